#include "exchange/app/Program7z_p.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "exchange/app/FolderProgramu.h"
#include "platform/FileSystem.h"
#include "platform/SyncObjs.h"

extern char** environ;

namespace {

const char* const NazwyProgramu[] = {"7zz", "7z"};

bool JestProgramem(const std::string& sciezka) {
    struct stat st {};
    return stat(sciezka.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(sciezka.c_str(), X_OK) == 0;
}

std::string WFolderze(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    for (const char* nazwa : NazwyProgramu) {
        const std::string sciezka = folder + "/" + nazwa;
        if (JestProgramem(sciezka)) return sciezka;
    }
    return {};
}

std::string NaSciezce() {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    for (const char* nazwa : NazwyProgramu) {
        std::string lista = path;
        size_t poczatek = 0;
        while (poczatek <= lista.size()) {
            size_t koniec = lista.find(':', poczatek);
            if (koniec == std::string::npos) koniec = lista.size();
            const std::string folder = lista.substr(poczatek, koniec - poczatek);
            // An empty entry of the PATH means the current folder, which a
            // service does not choose: it is not searched.
            if (!folder.empty()) {
                const std::string sciezka = folder + "/" + nazwa;
                if (JestProgramem(sciezka)) return sciezka;
            }
            poczatek = koniec + 1;
        }
    }
    return {};
}

// Reaps the child when it has ended.
bool Zakonczyl(pid_t pid, int& kod) {
    int status = 0;
    pid_t r;
    do r = waitpid(pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r != pid) return false;
    kod = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return true;
}

enum class TKoniec { Zakonczyl, CzasMinal, Nieznany };

// Waits for the child's end, at most `ms` milliseconds, on a descriptor that
// the kernel makes readable the moment the child ends, so that a packer that
// ends in a few milliseconds is not waited for a whole step. Nieznany where
// the system gives no such descriptor, or the child ended but was reaped
// elsewhere (a host that ignores SIGCHLD): the caller then looks at each step.
TKoniec CzekajNaKoniec(pid_t pid, long long ms, int& kod) {
    // Through syscall: the C library's header for the call lacks the C
    // linkage a C++ caller needs.
    const int opis = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (opis < 0) return TKoniec::Nieznany;
    const auto termin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    TKoniec koniec = TKoniec::CzasMinal;
    for (;;) {
        const long long zostalo =
            std::chrono::duration_cast<std::chrono::milliseconds>(termin - std::chrono::steady_clock::now()).count();
        if (zostalo <= 0) {
            // One that ended just as the time ran out has still ended.
            if (Zakonczyl(pid, kod)) koniec = TKoniec::Zakonczyl;
            break;
        }
        pollfd p{opis, POLLIN, 0};
        // Plus one: the remainder is rounded down, and the wait must not end early.
        const int r = poll(&p, 1, static_cast<int>(std::min<long long>(zostalo + 1, 60000)));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            koniec = TKoniec::Nieznany;
            break;
        }
        if (r == 0) continue;
        koniec = Zakonczyl(pid, kod) ? TKoniec::Zakonczyl : TKoniec::Nieznany;
        break;
    }
    close(opis);
    return koniec;
}

void Zakoncz(pid_t pid) {
    kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

class TAkcjePotomka {
public:
    TAkcjePotomka() {
        posix_spawn_file_actions_init(&FAkcje);
        posix_spawnattr_init(&FAtrybuty);
    }
    ~TAkcjePotomka() {
        posix_spawn_file_actions_destroy(&FAkcje);
        posix_spawnattr_destroy(&FAtrybuty);
    }
    TAkcjePotomka(const TAkcjePotomka&) = delete;
    TAkcjePotomka& operator=(const TAkcjePotomka&) = delete;

    bool Przygotuj(const std::string& folder, int wyjscie) {
        if (posix_spawn_file_actions_addopen(&FAkcje, 0, "/dev/null", O_RDONLY, 0) != 0) return false;
        if (wyjscie >= 0) {
            if (posix_spawn_file_actions_adddup2(&FAkcje, wyjscie, 1) != 0) return false;
        } else if (posix_spawn_file_actions_addopen(&FAkcje, 1, "/dev/null", O_WRONLY, 0) != 0) {
            return false;
        }
        if (posix_spawn_file_actions_addopen(&FAkcje, 2, "/dev/null", O_WRONLY, 0) != 0) return false;
        if (posix_spawn_file_actions_addchdir_np(&FAkcje, folder.c_str()) != 0) return false;
        // Its own process group, and the signals a child expects: a caller
        // that ignores SIGPIPE or blocks signals must not hand that on.
        sigset_t pusty, domyslne;
        sigemptyset(&pusty);
        sigemptyset(&domyslne);
        sigaddset(&domyslne, SIGPIPE);
        sigaddset(&domyslne, SIGINT);
        sigaddset(&domyslne, SIGTERM);
        if (posix_spawnattr_setpgroup(&FAtrybuty, 0) != 0) return false;
        if (posix_spawnattr_setsigmask(&FAtrybuty, &pusty) != 0) return false;
        if (posix_spawnattr_setsigdefault(&FAtrybuty, &domyslne) != 0) return false;
        return posix_spawnattr_setflags(&FAtrybuty,
                                        POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }

    const posix_spawn_file_actions_t* Akcje() const { return &FAkcje; }
    const posix_spawnattr_t* Atrybuty() const { return &FAtrybuty; }

private:
    posix_spawn_file_actions_t FAkcje;
    posix_spawnattr_t FAtrybuty;
};

}  // namespace

TOczekiwanie7z& Oczekiwanie7z() {
    static TOczekiwanie7z oczekiwanie;
    return oczekiwanie;
}

std::string ZnajdzProgram7z(const AnsiString& Folder) {
    if (!Folder.empty()) {
        std::string wFolderze = WFolderze(SystemPath(Folder));
        if (!wFolderze.empty()) return wFolderze;
    }
    return NaSciezce();
}

TWynik7z Uruchom7z(const std::string& Program, const std::vector<std::string>& Argumenty, int Wyjscie) {
    TWynik7z wynik;
    TAkcjePotomka akcje;
    if (!akcje.Przygotuj(SystemPath(FolderProgramu()), Wyjscie)) return wynik;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(Program.c_str()));
    for (const std::string& a : Argumenty) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, Program.c_str(), akcje.Akcje(), akcje.Atrybuty(), argv.data(), environ) != 0) return wynik;

    const TOczekiwanie7z& czas = Oczekiwanie7z();
    const long long najdluzej = czas.PierwszaPrzerwaMs + static_cast<long long>(czas.LiczbaSprawdzen) * czas.OdstepMs;
    switch (CzekajNaKoniec(pid, najdluzej, wynik.KodWyjscia)) {
        case TKoniec::Zakonczyl: wynik.Stan = TStan7z::Zakonczony; return wynik;
        case TKoniec::CzasMinal:
            Zakoncz(pid);
            wynik.Stan = TStan7z::CzasMinal;
            return wynik;
        case TKoniec::Nieznany: break;
    }
    Sleep(czas.PierwszaPrzerwaMs);
    for (int sprawdzenie = 0;; ++sprawdzenie) {
        if (Zakonczyl(pid, wynik.KodWyjscia)) {
            wynik.Stan = TStan7z::Zakonczony;
            return wynik;
        }
        if (sprawdzenie >= czas.LiczbaSprawdzen) break;
        Sleep(czas.OdstepMs);
    }
    Zakoncz(pid);
    wynik.Stan = TStan7z::CzasMinal;
    return wynik;
}
