/*
 * Dials, watches and hangs up a line by running pppd as a separate process. Wybierz starts it and
 * stores a TLinia under a new handle; Stan and Rozlacz take that handle and first let
 * SprawdzWybierajacego see whether the started process has ended. A line passes from a child
 * process that dials to a daemon that is not a child, so there are two ways to end a process. The
 * mutex covers the table of lines and the handle counter in all three calls.
 */
#include "exchange/net/TKLVLaczePppd.h"

#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// How long a hang-up waits for pppd to end before it kills it: pppd closes
// the link politely first (LCP terminate, a few seconds at most).
constexpr auto CzasNaZakonczenie = std::chrono::seconds(20);
constexpr auto Odstep = std::chrono::milliseconds(50);

bool Wykonywalny(const std::string& ASciezka) { return access(ASciezka.c_str(), X_OK) == 0; }

// Signal 0 delivers nothing and only asks whether the process exists; EPERM means that it does but
// belongs to another user. The test for a positive number comes first because kill with 0 would
// address the caller's whole process group.
bool Zyje(pid_t APid) { return APid > 0 && (kill(APid, 0) == 0 || errno == EPERM); }

// Ends a process that is not this one's child: SIGTERM, then SIGKILL once
// the wait is over; true when it is gone.
bool ZakonczObcy(pid_t APid) {
    if (!Zyje(APid)) return true;
    kill(APid, SIGTERM);
    const auto koniec = std::chrono::steady_clock::now() + CzasNaZakonczenie;
    while (Zyje(APid) && std::chrono::steady_clock::now() < koniec) std::this_thread::sleep_for(Odstep);
    if (Zyje(APid)) kill(APid, SIGKILL);
    // A process that is not a child cannot be collected with waitpid, so its end is polled: 100
    // waits of 50 ms, about 5 seconds after SIGKILL.
    for (int i = 0; i < 100 && Zyje(APid); ++i) std::this_thread::sleep_for(Odstep);
    return !Zyje(APid);
}

// Ends this process's child and collects it.
void ZakonczDziecko(pid_t APid) {
    int status = 0;
    // Collects a child that has already ended and returns before any signal is sent, since a
    // collected number may come to belong to another process.
    if (waitpid(APid, &status, WNOHANG) == APid) return;
    kill(APid, SIGTERM);
    const auto koniec = std::chrono::steady_clock::now() + CzasNaZakonczenie;
    while (std::chrono::steady_clock::now() < koniec) {
        if (waitpid(APid, &status, WNOHANG) == APid) return;
        std::this_thread::sleep_for(Odstep);
    }
    kill(APid, SIGKILL);
    while (waitpid(APid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string CzytajPlik(const std::string& ASciezka) {
    std::ifstream plik(ASciezka, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(plik), std::istreambuf_iterator<char>());
}

// A quoted word of a pppd options file: the backslash and the quote
// escaped, every control character as its octal code.
std::string Cytat(const AnsiString& ATekst) {
    std::string wynik = "\"";
    for (const char c : ATekst) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            wynik += '\\';
            wynik += c;
        } else if (b < 0x20 || b == 0x7f) {
            // Room for the backslash, three octal digits and the closing NUL: a line feed (10)
            // becomes \012, so a value cannot end its line of the options file.
            char kod[5];
            std::snprintf(kod, sizeof kod, "\\%03o", b);
            wynik += kod;
        } else {
            wynik += c;
        }
    }
    return wynik + "\"";
}

}  // namespace

TKLVLaczePppd::TKLVLaczePppd(std::string AProgram, std::string ASieci)
    : FProgram(std::move(AProgram)), FSieci(std::move(ASieci)) {}

std::string TKLVLaczePppd::ZnajdzPppd() {
    for (const char* sciezka : {"/usr/sbin/pppd", "/sbin/pppd"})
        if (Wykonywalny(sciezka)) return sciezka;
    return std::string();
}

bool TKLVLaczePppd::CzyNazwaPolaczenia(const AnsiString& ANazwa) {
    if (ANazwa.empty() || ANazwa == "." || ANazwa == ".." || ANazwa[0] == '-') return false;
    for (const char c : ANazwa)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

std::string TKLVLaczePppd::OpcjeLogowania(const AnsiString& AUzytkownik, const AnsiString& AHaslo) {
    std::string opcje;
    if (!AUzytkownik.empty()) opcje += "user " + Cytat(AUzytkownik) + "\n";
    if (!AHaslo.empty()) opcje += "password " + Cytat(AHaslo) + "\n";
    return opcje;
}

int TKLVLaczePppd::IloscAktywnych() {
    DIR* katalog = opendir(FSieci.c_str());
    if (katalog == nullptr) return -1;
    int ilosc = 0;
    while (const dirent* wpis = readdir(katalog)) {
        const std::string nazwa = wpis->d_name;
        if (nazwa.rfind("ppp", 0) != 0) continue;
        const std::string flagi = CzytajPlik(FSieci + "/" + nazwa + "/flags");
        // The flags file holds hexadecimal text. IFF_UP is bit 0x1, so 0x1091 counts as up and
        // 0x1090 does not; an interface that vanished meanwhile reads as empty and is passed over.
        if (!flagi.empty() && (std::strtoul(flagi.c_str(), nullptr, 16) & IFF_UP)) ++ilosc;
    }
    closedir(katalog);
    return ilosc;
}

long TKLVLaczePppd::Wybierz(const AnsiString& KsiazkaTelefoniczna, const AnsiString& Polaczenie,
                            const AnsiString& Uzytkownik, const AnsiString& Haslo, AnsiString& Opis) {
    if (!CzyNazwaPolaczenia(Polaczenie)) {
        Opis = Ansi(" Nieprawidłowa nazwa połączenia dodzwanianego. ");
        return 0;
    }
    std::lock_guard<std::mutex> straz(FBlokada);
    // Handles start at 1, which leaves 0 free to report a failure; a failed start uses up its
    // number.
    const long uchwyt = FNastepny++;
    TLinia linia;
    linia.Znacznik = "feldgate-" + std::to_string(getpid()) + "-" + std::to_string(uchwyt);
    // The marker first: a peer file's own ipparam still wins for its scripts.
    std::vector<std::string> argumenty{FProgram, "ipparam", linia.Znacznik};
    if (KsiazkaTelefoniczna.empty()) {
        argumenty.insert(argumenty.end(), {"call", Polaczenie});
    } else {
        std::string katalog = KsiazkaTelefoniczna;
        if (katalog.back() != '/') katalog += '/';
        argumenty.insert(argumenty.end(), {"file", katalog + Polaczenie});
    }
    const std::string logowanie = OpcjeLogowania(Uzytkownik, Haslo);
    int potok[2] = {-1, -1};
    if (!logowanie.empty()) {
        if (pipe2(potok, O_CLOEXEC) != 0 ||
            write(potok[1], logowanie.data(), logowanie.size()) != static_cast<ssize_t>(logowanie.size())) {
            for (const int d : potok)
                if (d >= 0) close(d);
            Opis = Ansi(" Błąd uruchomienia programu pppd. ");
            return 0;
        }
        // pppd sees the end of the options only when no write end is left open, so this one is
        // closed before the start.
        close(potok[1]);
        potok[1] = -1;
        argumenty.insert(argumenty.end(), {"file", "/dev/fd/3"});
    }
    argumenty.push_back("updetach");
    // These pointers lead into the strings of argumenty, so nothing may be added to that vector
    // from here until posix_spawn has returned.
    std::vector<char*> argv;
    for (auto& a : argumenty) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_addopen(&akcje, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&akcje, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&akcje, 2, "/dev/null", O_WRONLY, 0);
    // The copy at descriptor 3 does not carry the close-on-exec flag set by pipe2, so it stays
    // open in pppd as /dev/fd/3.
    if (potok[0] >= 0) posix_spawn_file_actions_adddup2(&akcje, potok[0], 3);
    pid_t pid = 0;
    const int blad = posix_spawn(&pid, FProgram.c_str(), &akcje, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&akcje);
    if (potok[0] >= 0) close(potok[0]);
    if (blad != 0) {
        Opis = Ansi(" Błąd uruchomienia programu pppd. ");
        return 0;
    }
    linia.Wybierajacy = pid;
    FLinie[uchwyt] = linia;
    return uchwyt;
}

void TKLVLaczePppd::SprawdzWybierajacego(TLinia& ALinia) {
    if (ALinia.Wybierajacy <= 0) return;
    int status = 0;
    const pid_t r = waitpid(ALinia.Wybierajacy, &status, WNOHANG);
    if (r == 0) return;
    // Exit status 0 leads to the search for the daemon; with status 8, Status becomes 8 and Demon
    // stays 0. An end by signal or a failed waitpid gives -1, which counts as a line that did not
    // come up.
    ALinia.Status = r == ALinia.Wybierajacy && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ALinia.Wybierajacy = 0;
    if (ALinia.Status == 0) ALinia.Demon = ZnajdzDemona(ALinia.Znacznik);
}

pid_t TKLVLaczePppd::ZnajdzDemona(const std::string& AZnacznik) const {
    DIR* procesy = opendir("/proc");
    if (procesy == nullptr) return 0;
    pid_t znaleziony = 0;
    while (const dirent* wpis = readdir(procesy)) {
        char* koniec = nullptr;
        const long pid = std::strtol(wpis->d_name, &koniec, 10);
        if (pid <= 0 || *koniec != '\0') continue;
        // The command line: its words separated by NUL bytes.
        const std::string linia = CzytajPlik("/proc/" + std::string(wpis->d_name) + "/cmdline");
        // The NUL on each side makes the marker match as a whole word: one ending in -500-1 does
        // not match -500-12. The length 9 is given because the text begins with a NUL, where a
        // plain C string would end.
        if (linia.rfind(FProgram + '\0', 0) == 0 &&
            linia.find(std::string("\0ipparam\0", 9) + AZnacznik + '\0') != std::string::npos) {
            znaleziony = static_cast<pid_t>(pid);
            break;
        }
    }
    closedir(procesy);
    return znaleziony;
}

bool TKLVLaczePppd::Stan(long Uchwyt, TStan& Stan) {
    std::lock_guard<std::mutex> straz(FBlokada);
    const auto it = FLinie.find(Uchwyt);
    if (it == FLinie.end()) {
        Stan = stRozlaczono;
        return true;
    }
    TLinia& linia = it->second;
    SprawdzWybierajacego(linia);
    if (linia.Wybierajacy > 0) Stan = stLaczenie;
    else Stan = linia.Status == 0 && Zyje(linia.Demon) ? stPolaczono : stRozlaczono;
    return true;
}

bool TKLVLaczePppd::Rozlacz(long Uchwyt) {
    std::lock_guard<std::mutex> straz(FBlokada);
    const auto it = FLinie.find(Uchwyt);
    if (it == FLinie.end()) return true;
    TLinia& linia = it->second;
    SprawdzWybierajacego(linia);
    // A line still dialling: its pppd gives up and ends.
    if (linia.Wybierajacy > 0) ZakonczDziecko(linia.Wybierajacy);
    if (linia.Demon == 0 && linia.Status == 0) linia.Demon = ZnajdzDemona(linia.Znacznik);
    // For a line that never came up Demon is 0, which counts as gone, so the entry is dropped. If
    // the daemon survives, the entry stays and the same handle can be tried again.
    const bool rozlaczone = ZakonczObcy(linia.Demon);
    if (rozlaczone) FLinie.erase(it);
    return rozlaczone;
}
