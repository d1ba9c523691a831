#include "exchange/app/session/UslugaSystemd.h"

#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "exchange/app/session/NazwaUslugi.h"
#include "exchange/app/session/TFeldgateServiceThread.h"
#include "library/foundation/TxTools.h"
#include "outside/connection/TKLVPolaczenia.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

extern char** environ;

namespace {

std::mutex BlokadaKatalogu;
AnsiString Katalog;
AnsiString KatalogGlowny;
TDostepUslugi UstawionyDostep;

constexpr int MB_BLAD = 16;
constexpr int MB_UWAGA = 48;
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
            case '"':
                s += "\\\"";
                cytuj = true;
                break;
            case '\\':
                s += "\\\\";
                cytuj = true;
                break;
            case ' ':
            case '\'':
            case ';':
                s += c;
                cytuj = true;
                break;
            case '\t':
                s += "\\t";
                cytuj = true;
                break;
            case '\n':
                s += "\\n";
                cytuj = true;
                break;
            case '\r':
                s += "\\r";
                cytuj = true;
                break;
            default: s += c;
        }
    }
    return cytuj ? "\"" + s + "\"" : s;
}

// Runs the program found on the PATH with the arguments; its exit status,
// or -1 when it could not be started (errno tells why).
int Program(std::string nazwa, std::vector<std::string> Argumenty) {
    std::vector<char*> argv;
    argv.push_back(nazwa.data());
    for (std::string& a : Argumenty) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int kod = posix_spawnp(&pid, nazwa.c_str(), nullptr, nullptr, argv.data(), environ);
    if (kod != 0) {
        errno = kod;
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// systemctl for the system installed into: offline for a root of its own,
// where a reload has nothing to tell.
int Systemctl(std::vector<std::string> Argumenty) {
    const AnsiString glowny = KatalogGlownySystemu();
    if (!glowny.empty()) {
        if (Argumenty.front() == "daemon-reload") return 0;
        Argumenty.insert(Argumenty.begin(), "--root=" + AnsiToUtf8(glowny));
    }
    return Program("systemctl", std::move(Argumenty));
}

// The user database of the system installed into.
std::string PlikUzytkownikow() { return AnsiToUtf8(KatalogGlownySystemu()) + "/etc/passwd"; }

// Whether the service's user is in the user database.
bool JestUzytkownik() {
    std::ifstream plik(PlikUzytkownikow());
    const std::string poczatek = std::string(UzytkownikUslugi) + ":";
    std::string linia;
    while (std::getline(plik, linia))
        if (linia.rfind(poczatek, 0) == 0) return true;
    return false;
}

// Removes the service's user that a failed installation made.
int UsunUzytkownika() {
    std::vector<std::string> argumenty = {UzytkownikUslugi};
    const AnsiString glowny = KatalogGlownySystemu();
    if (!glowny.empty()) argumenty.insert(argumenty.begin(), {"--root", AnsiToUtf8(glowny)});
    return Program("userdel", std::move(argumenty));
}

// The service's own user, made once.
int UtworzUzytkownika() {
    std::vector<std::string> argumenty = {
        "--inline",
        std::string("u ") + UzytkownikUslugi + " - \"Kelvora exchange service\" /var/lib/" + UzytkownikUslugi};
    const AnsiString glowny = KatalogGlownySystemu();
    if (!glowny.empty()) {
        // systemd-sysusers takes the user database's folder as given.
        ForceDirectories(glowny + "/etc");
        argumenty.insert(argumenty.begin(), "--root=" + AnsiToUtf8(glowny));
    }
    return Program("systemd-sysusers", std::move(argumenty));
}

// The log rotation rule every service's log shares. The service opens its
// log for each line, so a rotated file is simply left behind and the next
// line makes a new one ("create"); logrotate works as the service's user
// because the log folder belongs to it.
const char RegulaLogrotate[] =
    "/var/log/kelvora/*.log {\n"
    "    su kelvora kelvora\n"
    "    weekly\n"
    "    rotate 8\n"
    "    maxsize 50M\n"
    "    compress\n"
    "    delaycompress\n"
    "    missingok\n"
    "    notifempty\n"
    "    create 0640 kelvora kelvora\n"
    "}\n";

// Where the rule goes: logrotate's folder of the system installed into; a
// unit folder of the caller's own (a test's) holds it beside the unit.
std::string SciezkaRegulyLogrotate(bool& TworzFolder) {
    std::lock_guard<std::mutex> b(BlokadaKatalogu);
    TworzFolder = !Katalog.empty();
    const AnsiString folder = !Katalog.empty() ? Katalog : KatalogGlowny + "/etc/logrotate.d";
    return AnsiToUtf8(folder) + "/kelvora";
}

enum class TRegula { Byla, Zapisana, BrakLogrotate, Blad };

// Writes the rule when it is missing; a system without logrotate (no
// folder for it) gets none. Blad, errno set, when it cannot be written.
TRegula ZapiszRegulaLogrotate(std::string& Sciezka) {
    bool tworz = false;
    Sciezka = SciezkaRegulyLogrotate(tworz);
    std::error_code ec;
    if (std::filesystem::exists(Sciezka, ec)) return TRegula::Byla;
    const std::string folder = Sciezka.substr(0, Sciezka.rfind('/'));
    if (tworz) ForceDirectories(Utf8ToAnsi(folder));
    if (!std::filesystem::is_directory(folder, ec)) return TRegula::BrakLogrotate;
    TAtomicFileWriter plik(Utf8ToAnsi(Sciezka));
    if (plik.Open() && plik.Write(RegulaLogrotate) && plik.Commit()) return TRegula::Zapisana;
    const int kod = errno;
    plik.Discard();
    errno = kod;
    return TRegula::Blad;
}

std::string SciezkaJednostki(const AnsiString& NazwaUslugi) {
    return AnsiToUtf8(KatalogJednostekSystemd()) + "/" + AnsiToUtf8(NazwaUslugi) + ".service";
}

std::string MaleLitery(std::string Tekst) {
    for (char& c : Tekst)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return Tekst;
}

// The unit of the service, its name matched without regard to letter case,
// as the connections file matches a connection's name: a name's letters
// are kept by its encoding and every other character becomes an escape of
// its own, so names that differ only in case are one connection and one
// unit. Empty when there is none.
std::string ZnajdzJednostke(const AnsiString& NazwaUslugi) {
    std::error_code ec;
    const std::string dokladna = SciezkaJednostki(NazwaUslugi);
    if (std::filesystem::exists(dokladna, ec)) return dokladna;
    const std::string szukana = MaleLitery(AnsiToUtf8(NazwaUslugi) + ".service");
    for (const auto& wpis : std::filesystem::directory_iterator(AnsiToUtf8(KatalogJednostekSystemd()), ec)) {
        if (MaleLitery(wpis.path().filename().string()) != szukana) continue;
        if (wpis.is_regular_file(ec)) return wpis.path().string();
    }
    return std::string();
}

std::string NazwaPliku(const std::string& Sciezka) { return Sciezka.substr(Sciezka.rfind('/') + 1); }
std::string NazwaFolderu(const std::string& Sciezka) { return Sciezka.substr(0, Sciezka.rfind('/')); }

}  // namespace

AnsiString KatalogJednostekSystemd() {
    std::lock_guard<std::mutex> b(BlokadaKatalogu);
    if (!Katalog.empty()) return Katalog;
    return KatalogGlowny + "/etc/systemd/system";
}

AnsiString KatalogGlownySystemu() {
    std::lock_guard<std::mutex> b(BlokadaKatalogu);
    return KatalogGlowny;
}

void UstawKatalogGlownySystemu(const AnsiString& AKatalog) {
    std::lock_guard<std::mutex> b(BlokadaKatalogu);
    KatalogGlowny = AKatalog;
    while (KatalogGlowny.size() > 1 && KatalogGlowny.back() == '/') KatalogGlowny.pop_back();
    if (KatalogGlowny == "/") KatalogGlowny.clear();
}

void UstawKatalogJednostekSystemd(const AnsiString& AKatalog) {
    std::lock_guard<std::mutex> b(BlokadaKatalogu);
    Katalog = AKatalog;
}

AnsiString NazwaUslugiBazy(const AnsiString& Baza) { return NazwaUslugiZSufiksem(SufiksUslugi(Baza)); }

AnsiString OpisUslugiBazy(const AnsiString& Baza) {
    return "FeldgateSrv - " + Baza + " - wymiana danych ze sklepem internetowym";
}

std::vector<AnsiString> LiniaPolecenUslugi(const AnsiString& Program, const AnsiString& Baza, const AnsiString& Ident,
                                           int Czekaj) {
    std::vector<AnsiString> linia = {Program, "-nazwa=" + SufiksUslugi(Baza), "-BAZA=" + Baza};
    if (!Trim(Ident).empty()) linia.push_back("-IDENT=" + Ident);
    linia.push_back("-srv");
    // The service waits 30 seconds unless told: a delay of 0 is written too.
    if (Czekaj >= 0) linia.push_back("-CZEKAJ=" + IntToStr(Czekaj));
    return linia;
}

const char UzytkownikUslugi[] = "kelvora";

void UstawDostepUslugi(const TDostepUslugi& ADostep) {
    std::lock_guard<std::mutex> b(BlokadaKatalogu);
    UstawionyDostep = ADostep;
}

namespace {

// The sandbox every unit gets; what a service of this program never needs
// is taken away.
const char Piaskownica[] =
    "NoNewPrivileges=yes\n"
    "ProtectSystem=strict\n"
    "ProtectHome=read-only\n"
    "PrivateTmp=yes\n"
    "PrivateDevices=yes\n"
    "ProtectKernelTunables=yes\n"
    "ProtectKernelModules=yes\n"
    "ProtectKernelLogs=yes\n"
    "ProtectControlGroups=yes\n"
    "ProtectClock=yes\n"
    "ProtectHostname=yes\n"
    "ProtectProc=invisible\n"
    "RestrictNamespaces=yes\n"
    "RestrictRealtime=yes\n"
    "RestrictSUIDSGID=yes\n"
    "LockPersonality=yes\n"
    "MemoryDenyWriteExecute=yes\n"
    "RemoveIPC=yes\n"
    // One capability is kept: the lease by which the import tells an order
    // file the shop's uploader still holds open for writing, which the
    // kernel grants without it only on files the service's user owns, and
    // the FTP server writes them as its own user.
    "CapabilityBoundingSet=CAP_LEASE\n"
    "AmbientCapabilities=CAP_LEASE\n"
    "SystemCallArchitectures=native\n"
    "SystemCallFilter=@system-service\n"
    "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6\n"
    "UMask=0027\n";

// A path of a list setting (ReadWritePaths): quoted as systemd reads it,
// specifiers doubled.
std::string SciezkaWLiscie(const AnsiString& Sciezka) { return ArgumentJednostki(AnsiToUtf8(Sciezka)); }

// A path that is a setting's whole value (LoadCredential): specifiers
// doubled, no line of its own for a control character.
std::string SciezkaWartosci(const AnsiString& Sciezka) {
    std::string s;
    for (char c : AnsiToUtf8(Sciezka)) {
        if (c == '%') s += "%%";
        else s += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return s;
}

}  // namespace

AnsiString TekstJednostki(const AnsiString& NazwaWyswietlana, const std::vector<AnsiString>& LiniaPolecen,
                          const AnsiString& Opis, const TDostepUslugi& Dostep) {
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
    t += "After=network-online.target\nWants=network-online.target\n";
    // A database file on a file system mounted late is waited for, not
    // taken for a missing one.
    if (!Dostep.FolderBazy.empty()) t += "RequiresMountsFor=" + SciezkaWLiscie(Dostep.FolderBazy) + "\n";
    // The restarts below are paced by their pause, not counted out.
    t += "StartLimitIntervalSec=0\n\n";
    t += "[Service]\nType=simple\n";
    t += "ExecStart=" + exec + "\n";
    t += std::string("User=") + UzytkownikUslugi + "\nGroup=" + UzytkownikUslugi + "\n";
    t += std::string("StateDirectory=") + UzytkownikUslugi + "\nLogsDirectory=" + UzytkownikUslugi + "\n";
    t += "StateDirectoryMode=0750\nLogsDirectoryMode=0750\n";
    AnsiString polaczenia = Dostep.PlikPolaczen.empty() ? TKLVPolaczenia::SciezkaPliku() : Dostep.PlikPolaczen;
    // systemd reads the file from its own working folder, the root.
    if (!polaczenia.empty() && polaczenia[0] != '/') {
        std::error_code ec;
        const std::filesystem::path tutaj = std::filesystem::current_path(ec);
        if (!ec) polaczenia = Utf8ToAnsi((tutaj / AnsiToUtf8(polaczenia)).lexically_normal().string());
    }
    t += "LoadCredential=polaczenia.ini:" + SciezkaWartosci(polaczenia) + "\n";
    t += "Environment=KELVORA_POLACZENIA=%d/polaczenia.ini\n";
    for (const AnsiString& folder : Dostep.FolderyZapisu) {
        if (folder.empty()) continue;
        // "-": a folder that is missing does not stop the service from starting.
        t += "ReadWritePaths=" + SciezkaWLiscie("-" + folder) + "\n";
    }
    t += Piaskownica;
    // A memory restart of the service's own, or a failure: started again
    // after a pause, never in a tight loop.
    t +=
        "Restart=on-failure\nRestartSec=10\nRestartForceExitStatus=" + std::to_string(KodWyjsciaRestartuPamieci) + "\n";
    // A configuration that can never work is not retried: the unit shows as
    // failed until the operator mends it.
    t += "RestartPreventExitStatus=" + std::to_string(KodWyjsciaBleduKonfiguracji) + "\n";
    // The stop waits for the run in progress and, at start, for the delay.
    t += "KillSignal=SIGTERM\nTimeoutStopSec=300\n\n";
    t += "[Install]\nWantedBy=multi-user.target\n";
    return Utf8ToAnsi(t);
}

namespace {

// A step's failure, as the second line of the installation's message.
std::string PowodKroku(const std::string& Krok, int Kod, int Blad) {
    if (Kod < 0) return "nie udało się uruchomić " + Krok + ": " + std::strerror(Blad);
    return Krok + " zakończył się kodem " + std::to_string(Kod);
}

void BladInstalacji(int Kod, const std::string& Powod) {
    TxTools::MsgBox(Ansi("Nie udało się zainstalować usługi, kod błędu: ") + IntToStr(Kod) + "\n" + Utf8ToAnsi(Powod),
                    Ansi("Błąd"), MB_BLAD);
}

}  // namespace

bool ZainstalujUsluge(const AnsiString& NazwaUslugi, const AnsiString& NazwaWyswietlana,
                      const std::vector<AnsiString>& LiniaPolecen, bool /*Cudzyslow*/, const AnsiString& Opis) {
    const std::string sciezka = SciezkaJednostki(NazwaUslugi);
    std::error_code ec;
    if (!CzyPoprawnaNazwaUslugi(NazwaUslugi) || LiniaPolecen.empty()) {
        TxTools::MsgBox("A parameter that was specified is invalid.", Ansi("Błąd"), MB_BLAD);
        return false;
    }
    if (!ZnajdzJednostke(NazwaUslugi).empty()) {
        TxTools::MsgBox("The specified service already exists in this database.", Ansi("Błąd"), MB_BLAD);
        return false;
    }
    // Another system's tree may not have its unit folder yet.
    if (!KatalogGlownySystemu().empty()) ForceDirectories(KatalogJednostekSystemd());
    TDostepUslugi dostep;
    {
        std::lock_guard<std::mutex> b(BlokadaKatalogu);
        dostep = UstawionyDostep;
    }
    const std::string tekst = AnsiToUtf8(TekstJednostki(NazwaWyswietlana, LiniaPolecen, Opis, dostep));
    // What this installation made is undone when a later step fails: the
    // rule and the user are kept only when they were there before.
    std::string sciezkaReguly;
    const TRegula regula = ZapiszRegulaLogrotate(sciezkaReguly);
    auto cofnijRegule = [&] {
        if (regula == TRegula::Zapisana) std::filesystem::remove(sciezkaReguly, ec);
    };
    if (regula == TRegula::Blad) {
        const int kod = errno;
        if (kod == EACCES || kod == EPERM || kod == EROFS)
            TxTools::MsgBox(Ansi("Brak uprawnień do menadżera usług"), Ansi("Błąd"), MB_BLAD);
        else BladInstalacji(kod, "nie udało się zapisać " + sciezkaReguly + ": " + std::strerror(kod));
        return false;
    }
    TAtomicFileWriter plik(Utf8ToAnsi(sciezka));
    if (!plik.Open() || !plik.Write(tekst) || !plik.Commit()) {
        const int kod = errno;
        plik.Discard();
        cofnijRegule();
        if (kod == EACCES || kod == EPERM || kod == EROFS)
            TxTools::MsgBox(Ansi("Brak uprawnień do menadżera usług"), Ansi("Błąd"), MB_BLAD);
        else BladInstalacji(kod, "nie udało się zapisać " + sciezka + ": " + std::strerror(kod));
        return false;
    }
    // The service's own user, made once; then the automatic start: systemd
    // learns of the unit and enables it.
    const bool bylUzytkownik = JestUzytkownik();
    const std::string jednostka = AnsiToUtf8(NazwaUslugi) + ".service";
    std::string krok = "systemd-sysusers (użytkownik " + std::string(UzytkownikUslugi) + ")";
    int kod = UtworzUzytkownika();
    if (kod == 0) {
        krok = "systemctl daemon-reload";
        kod = Systemctl({"daemon-reload"});
    }
    if (kod == 0) {
        krok = "systemctl enable " + jednostka;
        kod = Systemctl({"enable", jednostka});
    }
    if (kod != 0) {
        const int blad = kod < 0 ? errno : kod;
        std::filesystem::remove(sciezka, ec);  // a failed installation leaves no service behind
        Systemctl({"daemon-reload"});
        cofnijRegule();
        if (!bylUzytkownik && JestUzytkownik()) UsunUzytkownika();
        BladInstalacji(blad, PowodKroku(krok, kod, blad));
        return false;
    }
    TxTools::MsgBox(Ansi("Zainstalowano usługę: ") + NazwaWyswietlana, "Info", MB_INFO);
    if (regula == TRegula::BrakLogrotate)
        TxTools::MsgBox(Ansi("Brak katalogu ") + Utf8ToAnsi(NazwaFolderu(sciezkaReguly)) +
                            Ansi(" (program logrotate nie jest zainstalowany): logi usługi w /var/log/") +
                            UzytkownikUslugi + Ansi(" nie będą rotowane"),
                        Ansi("Uwaga"), MB_UWAGA);
    return true;
}

bool UsunUsluge(const AnsiString& NazwaUslugi, const AnsiString& NazwaWyswietlana) {
    const std::string sciezka = CzyPoprawnaNazwaUslugi(NazwaUslugi) ? ZnajdzJednostke(NazwaUslugi) : std::string();
    std::error_code ec;
    if (sciezka.empty()) {
        TxTools::MsgBox(Ansi("Usługa o podanej nazwie nie istnieje -> kod błędu: 1060"), Ansi("Błąd"), MB_BLAD);
        return false;
    }
    // The service is not stopped: a running one goes on until it stops.
    const std::string jednostka = NazwaPliku(sciezka);
    Systemctl({"disable", jednostka});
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
    // The name the unit has: the one asked for may differ in letter case.
    const AnsiString nazwa = sciezka == SciezkaJednostki(NazwaUslugi)
                                 ? NazwaWyswietlana
                                 : Utf8ToAnsi(jednostka.substr(0, jednostka.size() - 8));
    TxTools::MsgBox(Ansi("Usunięto usługę: ") + nazwa, "Info", MB_INFO);
    return true;
}
