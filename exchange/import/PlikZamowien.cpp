// Taking an order file from the import folder: opened without following a
// link, read only once settled, and given the digest its orders are stored
// with.
#include <errno.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <memory>

#include "exchange/import/detail/PlikZamowien_p.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace klv_import {

namespace {

constexpr double SekundWDobie = 86400.0;

struct TZamykanie {
    int Uchwyt;
    ~TZamykanie() {
        if (Uchwyt >= 0) ::close(Uchwyt);
    }
};

// A file time as the platform clock's local date-time, to set against Now().
TDateTime CzasLokalny(const timespec& Czas) {
    tm lokalny{};
    localtime_r(&Czas.tv_sec, &lokalny);
    return EncodeDate(lokalny.tm_year + 1900, lokalny.tm_mon + 1, lokalny.tm_mday) +
           EncodeTime(lokalny.tm_hour, lokalny.tm_min, lokalny.tm_sec, 0) +
           static_cast<double>(Czas.tv_nsec) / 1e9 / SekundWDobie;
}

bool Pozniej(const timespec& A, const timespec& B) {
    return A.tv_sec != B.tv_sec ? A.tv_sec > B.tv_sec : A.tv_nsec > B.tv_nsec;
}

bool Rowne(const timespec& A, const timespec& B) { return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec; }

// A write changes the modification time and the status change time; a
// writer that sets the modification time back (a copy keeping the source's
// times) still changes the other, which nobody can set.
const timespec& OstatniaZmiana(const struct stat& S) { return Pozniej(S.st_ctim, S.st_mtim) ? S.st_ctim : S.st_mtim; }

bool TenSamStan(const struct stat& A, const struct stat& B) {
    return A.st_size == B.st_size && Rowne(A.st_mtim, B.st_mtim) && Rowne(A.st_ctim, B.st_ctim);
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
                                      TPlikZamowien& Plik) {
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
    Plik.Wiek = (Now() - CzasLokalny(OstatniaZmiana(przed))) * SekundWDobie;
    // No settle time takes the file at once, whatever the clocks' rounding.
    if (CzasUstalenia > 0 && Plik.Wiek < CzasUstalenia) return TStanPlikuZamowien::Zapisywany;
    if (Plik.Rozmiar > MaksRozmiar) return TStanPlikuZamowien::ZaDuzy;
    if (!CzytajCaly(plik.Uchwyt, Plik.Rozmiar, Plik.Bajty)) {
        Plik.Blad = errno;
        return TStanPlikuZamowien::Niedostepny;
    }
    struct stat po {};
    if (::fstat(plik.Uchwyt, &po) != 0 || !TenSamStan(przed, po) ||
        static_cast<long long>(Plik.Bajty.size()) != Plik.Rozmiar)
        return TStanPlikuZamowien::Zapisywany;
    const size_t ukosnik = sciezka.rfind('/');
    const std::string nazwa = ukosnik == std::string::npos ? sciezka : sciezka.substr(ukosnik + 1);
    std::string tozsamosc = FolderPliku(sciezka);
    tozsamosc += '\0';
    tozsamosc += nazwa;
    tozsamosc += '\0';
    tozsamosc += SkrotSha256(Plik.Bajty);
    Plik.Skrot = SkrotSha256(tozsamosc);
    return TStanPlikuZamowien::Gotowy;
}

}  // namespace klv_import
