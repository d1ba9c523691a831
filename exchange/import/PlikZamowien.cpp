// Taking an order file from the import folder: opened without following a
// link, read only once settled, and given the digest its orders are stored
// with.
#include <errno.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "exchange/import/detail/PlikZamowien_p.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace klv_import {

namespace {

struct TZamykanie {
    int Uchwyt;
    ~TZamykanie() {
        if (Uchwyt >= 0) ::close(Uchwyt);
    }
};

long long Nanosekundy(const timespec& Czas) {
    return static_cast<long long>(Czas.tv_sec) * 1000000000LL + static_cast<long long>(Czas.tv_nsec);
}

TStanPliku Stan(const struct stat& S) {
    TStanPliku stan;
    stan.Urzadzenie = S.st_dev;
    stan.Wezel = S.st_ino;
    stan.Rozmiar = static_cast<long long>(S.st_size);
    stan.Zmiana = Nanosekundy(S.st_mtim);
    // A writer that sets the modification time back (a copy keeping the
    // source's times) still changes this one, which nobody can set.
    stan.Status = Nanosekundy(S.st_ctim);
    return stan;
}

std::string FolderPliku(const std::string& Sciezka) {
    const size_t ukosnik = Sciezka.rfind('/');
    std::string folder = ukosnik == std::string::npos ? std::string(".") : Sciezka.substr(0, ukosnik);
    if (folder.empty()) folder.assign(1, '/');
    std::unique_ptr<char, decltype(&::free)> prawdziwy(::realpath(folder.c_str(), nullptr), &::free);
    return prawdziwy ? std::string(prawdziwy.get()) : folder;
}

bool CzytajCaly(int Uchwyt, long long Rozmiar, std::string& Bajty) {
    Bajty.clear();
    Bajty.resize(static_cast<size_t>(Rozmiar));
    size_t przeczytane = 0;
    while (przeczytane < Bajty.size()) {
        const ssize_t n = ::read(Uchwyt, Bajty.data() + przeczytane, Bajty.size() - przeczytane);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        przeczytane += static_cast<size_t>(n);
    }
    Bajty.resize(przeczytane);
    // Grown since the size was taken: the caller sees the change by the
    // second look at the file.
    return true;
}

}  // namespace

double TObserwacjePlikow::Niezmieniony(const std::string& Sciezka, const TStanPliku& Stan) {
    const uint32_t teraz = ClockTick();
    auto [it, nowa] = FPliki.try_emplace(Sciezka);
    TObserwacja& o = it->second;
    if (nowa || !(o.Stan == Stan)) {
        o.Stan = Stan;
        o.Niezmieniony = 0;
    } else {
        // Added look by look, so the tick's wrap never matters.
        o.Niezmieniony += static_cast<uint32_t>(teraz - o.Tik) / 1000.0;
    }
    o.Tik = teraz;
    return o.Niezmieniony;
}

void TObserwacjePlikow::Zostaw(const std::set<std::string>& Sciezki) {
    for (auto it = FPliki.begin(); it != FPliki.end();)
        it = Sciezki.count(it->first) ? std::next(it) : FPliki.erase(it);
}

// The lease is let go as soon as it is granted, never held over the read:
// while it is held, a writer's open for writing waits until the holder lets
// go (or the kernel's lease-break time, 45 s by default, runs out), and the
// shop's uploader must never be held up by the service looking at its
// file. A writer that opens the file in that moment breaks the lease, and
// the kernel signals the break to the holder: SIGIO unless told otherwise,
// whose default ends the process. The break is therefore signalled with
// SIGURG, which is ignored unless a handler is set; where the program has
// one of its own, no lease is taken at all.
TPisarzPliku PisarzPliku(int Uchwyt, bool* ABezPrawa) {
    if (ABezPrawa) *ABezPrawa = false;
    struct sigaction obsluga {};
    if (::sigaction(SIGURG, nullptr, &obsluga) != 0 || (obsluga.sa_flags & SA_SIGINFO) != 0 ||
        (obsluga.sa_handler != SIG_DFL && obsluga.sa_handler != SIG_IGN))
        return TPisarzPliku::NieWiadomo;
    if (::fcntl(Uchwyt, F_SETSIG, SIGURG) != 0) return TPisarzPliku::NieWiadomo;
    if (::fcntl(Uchwyt, F_SETLEASE, F_RDLCK) != 0) {
        if (errno == EAGAIN) return TPisarzPliku::Jest;
        // The kernel's answer to a file of another user without CAP_LEASE;
        // a file system without leases answers EINVAL.
        if (ABezPrawa) *ABezPrawa = errno == EACCES || errno == EPERM;
        return TPisarzPliku::NieWiadomo;
    }
    ::fcntl(Uchwyt, F_SETLEASE, F_UNLCK);
    return TPisarzPliku::Brak;
}

bool PierwszyBrakPrawaDzierzawy() {
    static std::atomic<bool> zgloszony{false};
    return !zgloszony.exchange(true);
}

TPisarzPliku PisarzPliku(const AnsiString& Sciezka) {
    TZamykanie plik{::open(SystemPath(Sciezka).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (plik.Uchwyt < 0) return TPisarzPliku::NieWiadomo;
    return PisarzPliku(plik.Uchwyt);
}

bool StanPliku(const AnsiString& Sciezka, TStanPliku& AStan) {
    struct stat s {};
    if (::lstat(SystemPath(Sciezka).c_str(), &s) != 0) return false;
    AStan = Stan(s);
    return true;
}

AnsiString SkrotSha256(std::string_view Bajty) {
    unsigned char skrot[EVP_MAX_MD_SIZE];
    unsigned int dlugosc = 0;
    if (EVP_Digest(Bajty.data(), Bajty.size(), skrot, &dlugosc, EVP_sha256(), nullptr) != 1)
        throw Exception(Ansi("Nie udało się obliczyć skrótu pliku zamówień"));
    static const char cyfry[] = "0123456789abcdef";
    AnsiString hex;
    for (unsigned int i = 0; i < dlugosc; ++i) {
        hex += cyfry[skrot[i] >> 4];
        hex += cyfry[skrot[i] & 15];
    }
    return hex;
}

TStanPlikuZamowien CzytajPlikZamowien(const AnsiString& Sciezka, double CzasUstalenia, long long MaksRozmiar,
                                      TObserwacjePlikow& Obserwacje, TPlikZamowien& Plik) {
    Plik = TPlikZamowien();
    const std::string sciezka = SystemPath(Sciezka);
    // O_NONBLOCK: a pipe planted under the name must not hold the run.
    TZamykanie plik{::open(sciezka.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (plik.Uchwyt < 0) {
        Plik.Blad = errno;
        if (errno == ELOOP) return TStanPlikuZamowien::Dowiazanie;
        if (errno == ENOENT) return TStanPlikuZamowien::Zniknal;
        return TStanPlikuZamowien::Niedostepny;
    }
    struct stat przed {};
    if (::fstat(plik.Uchwyt, &przed) != 0) {
        Plik.Blad = errno;
        return TStanPlikuZamowien::Niedostepny;
    }
    if (!S_ISREG(przed.st_mode)) {
        Plik.Blad = EINVAL;
        return TStanPlikuZamowien::Niedostepny;
    }
    Plik.Rozmiar = static_cast<long long>(przed.st_size);
    Plik.Stan = Stan(przed);
    Plik.Wiek = Obserwacje.Niezmieniony(sciezka, Plik.Stan);
    // No settle time takes the file at once.
    if (CzasUstalenia > 0 && Plik.Wiek < CzasUstalenia) return TStanPlikuZamowien::Zapisywany;
    // Unchanged, but its writer still holds it open: a pause, not the end.
    if (PisarzPliku(plik.Uchwyt, &Plik.BezPrawaDzierzawy) == TPisarzPliku::Jest) return TStanPlikuZamowien::Zapisywany;
    if (Plik.Rozmiar > MaksRozmiar) return TStanPlikuZamowien::ZaDuzy;
    if (!CzytajCaly(plik.Uchwyt, Plik.Rozmiar, Plik.Bajty)) {
        Plik.Blad = errno;
        return TStanPlikuZamowien::Niedostepny;
    }
    struct stat po {};
    if (::fstat(plik.Uchwyt, &po) != 0 || !(Stan(po) == Plik.Stan) ||
        static_cast<long long>(Plik.Bajty.size()) != Plik.Rozmiar) {
        // Seen in the writing: its settle time starts again.
        Obserwacje.Zapomnij(sciezka);
        return TStanPlikuZamowien::Zapisywany;
    }
    const size_t ukosnik = sciezka.rfind('/');
    const std::string nazwa = ukosnik == std::string::npos ? sciezka : sciezka.substr(ukosnik + 1);
    const std::string folder = FolderPliku(sciezka);
    const std::string tresc = std::string(1, '\0') + nazwa + '\0' + SkrotSha256(Plik.Bajty);
    Plik.SkrotTresci = SkrotSha256(tresc);
    // The folder by its inode number, which stays when the folder is
    // reached through another path, and still tells one folder from another.
    struct stat katalog {};
    const std::string wezel = ::stat(folder.c_str(), &katalog) == 0 ? std::to_string(katalog.st_ino) : folder;
    Plik.SkrotFolderu = SkrotSha256(wezel + tresc);
    Plik.SkrotDawny = SkrotSha256(folder + tresc);
    return TStanPlikuZamowien::Gotowy;
}

}  // namespace klv_import
