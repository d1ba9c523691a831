/*
 * Collects non-blocking advisory locks for a list of folders and one database. Zablokuj goes
 * through the folders first and the database last, stopping at the first refusal. File locks are
 * kept as open descriptors in FPliki, keyed by resolved path, so a repeated call opens only files
 * it does not hold yet. The PostgreSQL lock has no such record: the server is asked about it at
 * each call.
 */
#include "exchange/app/session/TKLVBlokadaWymiany.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/FileSystem.h"

namespace {

// The advisory lock's key on PostgreSQL, one for every exchange service:
// "KLVF" and 1 (the two-number form, so no other user of a one-number key
// can meet it by chance).
constexpr const char* KluczBlokady = "1263294022, 1";

// A path that cannot be resolved, such as one that does not exist, comes back unchanged.
std::string RzeczywistaSciezka(const std::string& Sciezka) {
    char* r = ::realpath(Sciezka.c_str(), nullptr);
    if (!r) return Sciezka;
    std::string wynik = r;
    ::free(r);
    return wynik;
}

// The query must name its column N; a result without rows counts as 0.
int Liczba(TKLVBazaDanych* Baza, const AnsiString& Sql) {
    TKMQuery q(nullptr);
    Baza->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(Sql);
    q.Open();
    return q.GetEof() ? 0 : q.FieldByName("N")->GetAsInteger();
}

}  // namespace

TKLVBlokadaWymiany::~TKLVBlokadaWymiany() { Odblokuj(); }

std::string TKLVBlokadaWymiany::PlikBlokadyFolderu(const AnsiString& Folder) {
    std::string folder = SystemPath(Folder.empty() ? AnsiString(".") : Folder);
    folder = RzeczywistaSciezka(folder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "/.feldgate.lock";
}

bool TKLVBlokadaWymiany::Zablokuj(const std::vector<AnsiString>& Foldery, TKLVBazaDanych* Baza) {
    FBlad.clear();
    FBrakDostepu = false;
    FPrzejeto = false;
    bool wszystkie = true;
    // After a refusal the remaining folders are skipped, so FBlad describes the first obstacle.
    // Blank entries are passed over.
    for (const AnsiString& folder : Foldery)
        if (wszystkie && !Trim(folder).empty())
            wszystkie = ZablokujPlik(PlikBlokadyFolderu(folder), Ansi("w katalogu ") + folder);
    if (wszystkie && Baza) wszystkie = ZablokujBaze(Baza);
    if (!wszystkie) {
        FOdmowa = true;
        return false;
    }
    // FOdmowa outlives the call: refused, then granted gives FPrzejeto true, and the next granted
    // call gives false again.
    FPrzejeto = FOdmowa;
    FOdmowa = false;
    return true;
}

bool TKLVBlokadaWymiany::ZablokujPlik(const std::string& Sciezka, const AnsiString& Czego) {
    // flock belongs to the open file description, so opening a held file again would be refused by
    // this object's own lock.
    if (FPliki.count(Sciezka)) return true;
    // The exchange folders are the shop side's too: the lock file is never
    // opened through a link planted under its name.
    const int plik = ::open(Sciezka.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (plik < 0) {
        // Saved first, because the text conversions below may change errno.
        const int blad = errno;
        FBrakDostepu = true;
        FBlad = Ansi("Nie można zapisywać ") + Czego + Ansi(": nie można utworzyć pliku blokady ") +
                Utf8ToAnsi(Sciezka) + ": " + Utf8ToAnsi(strerror(blad));
        return false;
    }
    if (::flock(plik, LOCK_EX | LOCK_NB) != 0) {
        FBlad = Ansi("Wymianę danych ") + Czego + Ansi(" wykonuje inny proces (blokada ") + Utf8ToAnsi(Sciezka) + ")";
        ::close(plik);
        return false;
    }
    // The descriptor stays open, since closing it would drop the lock.
    FPliki[Sciezka] = plik;
    return true;
}

bool TKLVBlokadaWymiany::ZablokujBaze(TKLVBazaDanych* Baza) {
    if (Baza->GetSilnik() == TKLVSilnik::Sqlite) {
        if (Baza->PlikBazy.empty()) return true;
        return ZablokujPlik(RzeczywistaSciezka(SystemPath(Baza->PlikBazy)) + ".feldgate.lock",
                            Ansi("na bazie ") + Baza->PlikBazy);
    }
    // The server drops the lock with the connection: a session connected
    // again since the last run asks for it anew.
    const AnsiString trzymana = AnsiString("select count(*) as N from pg_locks where locktype = 'advisory' and ") +
                                "pid = pg_backend_pid() and granted and classid = 1263294022 and objid = 1";
    // A session may take the same advisory lock repeatedly and each take is counted, so it is
    // requested only when not yet held. For a two-number key pg_locks shows the first number as
    // classid and the second as objid; both must match KluczBlokady.
    if (Liczba(Baza, trzymana) > 0) return true;
    if (Liczba(Baza,
               AnsiString("select case when pg_try_advisory_lock(") + KluczBlokady + ") then 1 else 0 end as N") == 1)
        return true;
    FBlad =
        Ansi("Wymianę danych na bazie ") + Baza->NazwaPolaczenia + Ansi(" wykonuje inny proces (blokada serwera bazy)");
    return false;
}

void TKLVBlokadaWymiany::Odblokuj() {
    for (const auto& [sciezka, plik] : FPliki) {
        ::flock(plik, LOCK_UN);
        ::close(plik);
    }
    // With the map empty, the destructor after an explicit call closes no descriptor twice.
    FPliki.clear();
}
