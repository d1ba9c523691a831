#include "exchange/app/session/UslugaSystemd.h"

#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "exchange/app/session/NazwaUslugi.h"
#include "library/foundation/TxTools.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

extern char** environ;

namespace {

std::mutex BlokadaKatalogu;
AnsiString Katalog;

constexpr int MB_BLAD = 16;
constexpr int MB_INFO = 64;

// One argument of ExecStart, quoted as systemd reads it; '%' and '$' are
// doubled so that systemd expands nothing of the data.
std::string ArgumentJednostki(const std::string& A) {
    std::string s;
    bool cytuj = A.empty();
    for (char c : A) {
        switch (c) {
        case '%': s += "%%"; break;
        case '$': s += "$$"; break;
        case '"': s += "\\\""; cytuj = true; break;
        case '\\': s += "\\\\"; cytuj = true; break;
        case ' ': case '\'': case ';': s += c; cytuj = true; break;
        case '\t': s += "\\t"; cytuj = true; break;
        case '\n': s += "\\n"; cytuj = true; break;
        case '\r': s += "\\r"; cytuj = true; break;
        default: s += c;
        }
    }
    return cytuj ? "\"" + s + "\"" : s;
}

// Runs systemctl with the arguments; its exit status, or -1 when it could
// not be started (errno tells why).
int Systemctl(std::vector<std::string> Argumenty) {
    std::vector<char*> argv;
    std::string nazwa = "systemctl";
    argv.push_back(nazwa.data());
    for (std::string& a : Argumenty) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int kod = posix_spawnp(&pid, "systemctl", nullptr, nullptr, argv.data(), environ);
    if (kod != 0) {
        errno = kod;
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string SciezkaJednostki(const AnsiString& NazwaUslugi) {
    return AnsiToUtf8(KatalogJednostekSystemd()) + "/" + AnsiToUtf8(NazwaUslugi) + ".service";
}

}  // namespace

AnsiString KatalogJednostekSystemd() {
    std::lock_guard<std::mutex> b(BlokadaKatalogu);
    return Katalog.empty() ? AnsiString("/etc/systemd/system") : Katalog;
}

void UstawKatalogJednostekSystemd(const AnsiString& AKatalog) {
    std::lock_guard<std::mutex> b(BlokadaKatalogu);
    Katalog = AKatalog;
}

AnsiString NazwaUslugiBazy(const AnsiString& Baza) { return NazwaUslugiZSufiksem(SufiksUslugi(Baza)); }

AnsiString OpisUslugiBazy(const AnsiString& Baza) {
    return "FeldgateSrv - " + Baza + " - wymiana danych ze sklepem internetowym";
}

std::vector<AnsiString> LiniaPolecenUslugi(const AnsiString& Program, const AnsiString& Baza,
                                           const AnsiString& Ident, int Czekaj) {
    std::vector<AnsiString> linia = {Program, "-nazwa=" + SufiksUslugi(Baza), "-BAZA=" + Baza, "-IDENT=" + Ident,
                                     "-srv"};
    if (Czekaj > 0) linia.push_back("-CZEKAJ=" + IntToStr(Czekaj));
    return linia;
}

AnsiString TekstJednostki(const AnsiString& NazwaWyswietlana, const std::vector<AnsiString>& LiniaPolecen,
                          const AnsiString& Opis) {
    std::string exec;
    for (const AnsiString& a : LiniaPolecen) {
        if (!exec.empty()) exec += ' ';
        exec += ArgumentJednostki(AnsiToUtf8(a));
    }
    // One line each: a control character in a name cannot start a line of its own.
    std::string opis = AnsiToUtf8(Opis.empty() ? NazwaWyswietlana : Opis);
    for (char& c : opis)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    std::string nazwa = AnsiToUtf8(NazwaWyswietlana);
    for (char& c : nazwa)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    std::string t;
    t += "# " + nazwa + "\n";
    t += "[Unit]\n";
    t += "Description=" + opis + "\n";
    t += "After=network-online.target\nWants=network-online.target\n\n";
    t += "[Service]\nType=simple\n";
    t += "ExecStart=" + exec + "\n";
    // The stop waits for the run in progress and, at start, for the delay.
    t += "KillSignal=SIGTERM\nTimeoutStopSec=300\n\n";
    t += "[Install]\nWantedBy=multi-user.target\n";
    return Utf8ToAnsi(t);
}

bool ZainstalujUsluge(const AnsiString& NazwaUslugi, const AnsiString& NazwaWyswietlana,
                      const std::vector<AnsiString>& LiniaPolecen, bool /*Cudzyslow*/, const AnsiString& Opis) {
    const std::string sciezka = SciezkaJednostki(NazwaUslugi);
    std::error_code ec;
    if (!CzyPoprawnySufiks(NazwaUslugi) || LiniaPolecen.empty()) {
        TxTools::MsgBox("A parameter that was specified is invalid.", Ansi("Błąd"), MB_BLAD);
        return false;
    }
    if (std::filesystem::exists(sciezka, ec)) {
        TxTools::MsgBox("The specified service already exists in this database.", Ansi("Błąd"), MB_BLAD);
        return false;
    }
    const std::string tekst = AnsiToUtf8(TekstJednostki(NazwaWyswietlana, LiniaPolecen, Opis));
    TAtomicFileWriter plik(Utf8ToAnsi(sciezka));
    if (!plik.Open() || !plik.Write(tekst) || !plik.Commit()) {
        const int kod = errno;
        plik.Discard();
        if (kod == EACCES || kod == EPERM || kod == EROFS)
            TxTools::MsgBox(Ansi("Brak uprawnień do menadżera usług"), Ansi("Błąd"), MB_BLAD);
        else
            TxTools::MsgBox(Ansi("Nie udało się zainstalować usługi, kod błędu: ") + IntToStr(kod), Ansi("Błąd"),
                            MB_BLAD);
        return false;
    }
    // Automatic start: systemd learns of the unit and enables it.
    int kod = Systemctl({"daemon-reload"});
    if (kod == 0) kod = Systemctl({"enable", AnsiToUtf8(NazwaUslugi) + ".service"});
    if (kod != 0) {
        const int blad = kod < 0 ? errno : kod;
        std::filesystem::remove(sciezka, ec);  // a failed installation leaves no service behind
        Systemctl({"daemon-reload"});
        TxTools::MsgBox(Ansi("Nie udało się zainstalować usługi, kod błędu: ") + IntToStr(blad), Ansi("Błąd"),
                        MB_BLAD);
        return false;
    }
    TxTools::MsgBox(Ansi("Zainstalowano usługę: ") + NazwaWyswietlana, "Info", MB_INFO);
    return true;
}

bool UsunUsluge(const AnsiString& NazwaUslugi, const AnsiString& NazwaWyswietlana) {
    const std::string sciezka = SciezkaJednostki(NazwaUslugi);
    std::error_code ec;
    if (!CzyPoprawnySufiks(NazwaUslugi) || !std::filesystem::exists(sciezka, ec)) {
        TxTools::MsgBox(Ansi("Usługa o podanej nazwie nie istnieje -> kod błędu: 1060"), Ansi("Błąd"), MB_BLAD);
        return false;
    }
    // The service is not stopped: a running one goes on until it stops.
    Systemctl({"disable", AnsiToUtf8(NazwaUslugi) + ".service"});
    if (!std::filesystem::remove(sciezka, ec)) {
        const int kod = ec.value();
        if (kod == EACCES || kod == EPERM || kod == EROFS)
            TxTools::MsgBox(Ansi("Brak uprawnień do menadżera usług"), Ansi("Błąd"), MB_BLAD);
        else
            TxTools::MsgBox(Ansi("Nie udało się odinstalować usługi, kod błędu: ") + IntToStr(kod), Ansi("Błąd"),
                            MB_BLAD);
        return false;
    }
    Systemctl({"daemon-reload"});
    TxTools::MsgBox(Ansi("Usunięto usługę: ") + NazwaWyswietlana, "Info", MB_INFO);
    return true;
}
