/*
 * Collects CR LF lines in a buffer and passes them to the file writer in batches of about a
 * megabyte. Zatwierdz sends what is left and commits, so it must be the last call; a failed open
 * or write raises.
 */
#include "exchange/format/detail/TPlikWierszy_p.h"

#include <errno.h>

#include "exchange/app/NazwaPliku.h"
#include "exchange/app/PlikWymiany.h"
#include "library/foundation/EMFileError.h"

namespace {
constexpr size_t RozmiarPaczki = 1 << 20;
}

TPlikWierszy::TPlikWierszy(const AnsiString& Sciezka) : FSciezka(Sciezka), FZapis(Sciezka, LinkiWFolderzeWymiany) {
    if (!FZapis.Open()) EMFileError::Generate({"TPlikWierszy", "", Sciezka}, 104, "open");
    // The extra room lets the line that crosses the batch size fit, as a rule, without a
    // reallocation.
    FBufor.reserve(RozmiarPaczki + 4096);
}

void TPlikWierszy::Linia(const AnsiString& Tekst) {
    FBufor += Tekst;
    KoniecLinii();
}

void TPlikWierszy::KoniecLinii() {
    FBufor += "\r\n";
    if (FBufor.size() >= RozmiarPaczki) Wyslij();
}

namespace {

bool BrakMiejsca() { return errno == ENOSPC || errno == EDQUOT; }

// A full disk is said in one line a person reads at once: which file, which
// folder, and why.
[[noreturn]] void ZglosBrakMiejsca(const AnsiString& Sciezka) {
    const AnsiString nazwa = NazwaPliku(Sciezka);
    const AnsiString katalog = Sciezka.substr(0, Sciezka.size() - nazwa.size());
    // The folder is shown without its closing separator, unless the separator is all there is, as
    // with the root folder.
    throw Exception(Ansi("Nie można zapisać pliku ") + nazwa + Ansi(" w katalogu ") +
                    (katalog.size() > 1 ? katalog.substr(0, katalog.size() - 1) : katalog) +
                    Ansi(": brak miejsca na dysku"));
}

}  // namespace

void TPlikWierszy::Wyslij() {
    if (FZapis.Write(FBufor)) {
        FBufor.clear();
        return;
    }
    // errno is looked at right after the failed write, before another call can change it.
    if (BrakMiejsca()) ZglosBrakMiejsca(FSciezka);
    EMFileError::Generate({"TPlikWierszy", "", FSciezka}, 109, "write");
}

bool TPlikWierszy::Zatwierdz() {
    Wyslij();
    return FZapis.Commit();
}
