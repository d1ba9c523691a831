#include "exchange/app/Pakowanie7z.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/Program7z_p.h"
#include "platform/FileSystem.h"

namespace {

const char* const BrakProgramu = "We wskazanym katalogu nie znaleziono programu 7z.exe";

// --- Names and masks ---------------------------------------------------------

bool Pasuje(const char* wzor, const char* nazwa) {
    const char* gwiazdka = nullptr;
    const char* powrot = nullptr;
    while (*nazwa) {
        if (*wzor == '*') {
            gwiazdka = wzor++;
            powrot = nazwa;
        } else if (*wzor == '?' || *wzor == *nazwa) {
            ++wzor;
            ++nazwa;
        } else if (gwiazdka) {
            wzor = gwiazdka + 1;
            nazwa = ++powrot;
        } else {
            return false;
        }
    }
    while (*wzor == '*') ++wzor;
    return *wzor == '\0';
}

bool NieFolder(const std::string& sciezka) {
    struct stat st {};
    return stat(sciezka.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The path with the extension of its file name (from the last dot on)
// replaced, or the extension appended when the name has none.
AnsiString ZmienRozszerzenie(const AnsiString& sciezka, const AnsiString& rozszerzenie) {
    const size_t separator = sciezka.find_last_of("\\/");
    const size_t poczatekNazwy = separator == AnsiString::npos ? 0 : separator + 1;
    const size_t kropka = sciezka.rfind('.');
    if (kropka == AnsiString::npos || kropka < poczatekNazwy) return sciezka + rozszerzenie;
    return sciezka.substr(0, kropka) + rozszerzenie;
}

// The packer runs in the program's folder, not in ours: a relative path is
// made absolute here so that both mean the same file.
std::string Bezwzgledna(const std::string& sciezka) {
    if (sciezka.empty() || sciezka[0] == '/') return sciezka;
    std::error_code blad;
    const std::filesystem::path biezacy = std::filesystem::current_path(blad);
    return blad ? sciezka : (biezacy / sciezka).string();
}

std::string FolderSciezki(const std::string& sciezka) {
    const size_t ukosnik = sciezka.rfind('/');
    if (ukosnik == std::string::npos) return ".";
    if (ukosnik == 0) return "/";
    return sciezka.substr(0, ukosnik);
}

std::string NazwaZeSciezki(const std::string& sciezka) {
    const size_t ukosnik = sciezka.rfind('/');
    return ukosnik == std::string::npos ? sciezka : sciezka.substr(ukosnik + 1);
}

// An archive entry may name a folder of its own, but none that starts at
// the root or climbs above the folder it is unpacked into; the packer's
// archives come from Windows too, so both separators count.
bool BezpiecznaNazwa(const std::string& nazwa) {
    if (nazwa.empty() || nazwa[0] == '/' || nazwa[0] == '\\') return false;
    if (nazwa.size() >= 2 && nazwa[1] == ':') return false;
    size_t poczatek = 0;
    while (poczatek <= nazwa.size()) {
        size_t koniec = nazwa.find_first_of("/\\", poczatek);
        if (koniec == std::string::npos) koniec = nazwa.size();
        if (nazwa.compare(poczatek, koniec - poczatek, "..") == 0) return false;
        poczatek = koniec + 1;
    }
    return true;
}

// --- Running the packer ------------------------------------------------------

struct TTeksty {
    const char* CzasMinal;
    const char* Blad;
};
const TTeksty TekstyPakowania = {"Nie udało się spakować pliku eksportu!", "Wystąpił błąd podczas pakowania pliku"};
const TTeksty TekstyRozpakowania = {"Nie udało się rozpakować pliku importu!",
                                    "Wystąpił błąd podczas rozpakowywania pliku"};

// True when the packer ended with exit code 0; otherwise the error text
// says why, or stays when the program could not be started.
bool Wykonaj(const std::string& program, const std::vector<std::string>& argumenty, const TTeksty& teksty,
             AnsiString& blad, int wyjscie = -1) {
    const TWynik7z wynik = Uruchom7z(program, argumenty, wyjscie);
    switch (wynik.Stan) {
        case TStan7z::NieUruchomiony: return false;
        case TStan7z::CzasMinal: blad = Ansi(teksty.CzasMinal); return false;
        case TStan7z::Zakonczony: break;
    }
    if (wynik.KodWyjscia == 0) return true;
    blad = Ansi(teksty.Blad);
    return false;
}

struct TZamknijPlik {
    void operator()(FILE* f) const { std::fclose(f); }
};

struct TPozycjaArchiwum {
    std::string Sciezka;
    bool Folder = false;
    bool Lacze = false;  // a symbolic or hard link: never unpacked
};

// A listing line that says its entry is a link, which an unpacking could
// follow out of its folder: "Symbolic Link = target" or "Hard Link =
// target" (tar and the like), or a Unix mode "lrwxrwxrwx" on its own
// ("Mode = ") or after the Windows attributes ("Attributes = ", zip).
bool JestLaczem(const std::string& linia) {
    for (const char* klucz : {"Symbolic Link = ", "Hard Link = ", "Link = "})
        if (linia.rfind(klucz, 0) == 0 && linia.size() > std::char_traits<char>::length(klucz)) return true;
    if (linia.rfind("Mode = ", 0) != 0 && linia.rfind("Attributes = ", 0) != 0) return false;
    const std::string tryb = linia.substr(linia.find_last_of(' ') + 1);
    return tryb.size() == 10 && tryb[0] == 'l';
}

// Where the packer writes its listing: a file in memory, read back at once,
// which no disk or journal slows; a temporary file where the system has none.
std::FILE* PlikListy() {
    const int opis = memfd_create("lista-7z", MFD_CLOEXEC);
    if (opis < 0) return std::tmpfile();
    if (std::FILE* plik = fdopen(opis, "w+")) return plik;
    close(opis);
    return std::tmpfile();
}

// The entries of the archive, as the packer's technical listing names them.
bool Wypisz(const std::string& program, const std::string& archiwum, std::vector<TPozycjaArchiwum>& pozycje,
            AnsiString& blad) {
    std::unique_ptr<FILE, TZamknijPlik> lista(PlikListy());
    if (!lista) return false;
    if (!Wykonaj(program, {"l", "-slt", "-ba", "--", archiwum}, TekstyRozpakowania, blad, fileno(lista.get())))
        return false;
    std::rewind(lista.get());
    std::string linia;
    for (int c; (c = std::fgetc(lista.get())) != EOF;) {
        if (c != '\n') {
            linia += static_cast<char>(c);
            continue;
        }
        if (linia.rfind("Path = ", 0) == 0) pozycje.push_back({linia.substr(7), false});
        if (linia == "Folder = +" && !pozycje.empty()) pozycje.back().Folder = true;
        if (!pozycje.empty() && JestLaczem(linia)) pozycje.back().Lacze = true;
        linia.clear();
    }
    return true;
}

// A private folder beside the archive, removed with what is left in it.
class TFolderRozpakowania {
public:
    explicit TFolderRozpakowania(const std::string& obok) {
        std::string wzor = obok + "/.rozpakowanie-XXXXXX";
        if (mkdtemp(wzor.data())) FSciezka = wzor;
    }
    // Links inside are removed, never followed.
    ~TFolderRozpakowania() {
        std::error_code blad;
        if (!FSciezka.empty()) std::filesystem::remove_all(FSciezka, blad);
    }
    TFolderRozpakowania(const TFolderRozpakowania&) = delete;
    TFolderRozpakowania& operator=(const TFolderRozpakowania&) = delete;

    const std::string& Sciezka() const { return FSciezka; }

    std::vector<std::string> Zawartosc() const {
        std::vector<std::string> nazwy;
        DIR* folder = opendir(FSciezka.c_str());
        if (!folder) return nazwy;
        while (const dirent* pozycja = readdir(folder)) {
            const std::string nazwa = pozycja->d_name;
            if (nazwa != "." && nazwa != "..") nazwy.push_back(nazwa);
        }
        closedir(folder);
        return nazwy;
    }

private:
    std::string FSciezka;
};

bool ZwyklyPlik(const std::string& sciezka) {
    struct stat st {};
    return lstat(sciezka.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PustyFolder(const std::string& sciezka) {
    struct stat st {};
    if (lstat(sciezka.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::error_code blad;
    return std::filesystem::is_empty(sciezka, blad) && !blad;
}

bool Istnieje(const std::string& sciezka) {
    struct stat st {};
    return lstat(sciezka.c_str(), &st) == 0 || errno != ENOENT;
}

// Moves without ever replacing: the kernel refuses when the name is taken.
bool PrzeniesBezZastepowania(const std::string& z, const std::string& na) {
    if (renameat2(AT_FDCWD, z.c_str(), AT_FDCWD, na.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link refuses a taken name too.
    if (link(z.c_str(), na.c_str()) != 0) return false;
    unlink(z.c_str());
    return true;
}

}  // namespace

AnsiString ParametryArchiwum7z(int Typ, AnsiString& Rozszerzenie) {
    struct TTyp {
        const char* Przelacznik;
        const char* Rozszerzenie;
    };
    static const TTyp typy[] = {
        {"-tzip", ".zip"}, {"-t7z", ".7z"},   {"-tgzip", ".gz"}, {"-tbzip2", ".bzip2"},
        {"-ttar", ".tar"}, {"-tiso", ".iso"}, {"-tudf", ".udf"}, {"-tgzip", ".tar.gz"},
    };
    Rozszerzenie.clear();
    if (Typ < 0 || Typ >= static_cast<int>(std::size(typy))) return {};
    Rozszerzenie = typy[Typ].Rozszerzenie;
    return typy[Typ].Przelacznik;
}

bool CzyIstniejaPliki(const AnsiString& Maska) {
    const std::string sciezka = SystemPath(Maska);
    if (sciezka.empty()) return false;
    const std::string wzor = NazwaZeSciezki(sciezka);
    if (wzor.find_first_of("*?") == std::string::npos) return NieFolder(sciezka);
    const std::string folder = FolderSciezki(sciezka);
    DIR* katalog = opendir(folder.c_str());
    if (!katalog) return false;
    bool znaleziony = false;
    while (const dirent* pozycja = readdir(katalog)) {
        const std::string nazwa = pozycja->d_name;
        if (nazwa == "." || nazwa == ".." || !Pasuje(wzor.c_str(), nazwa.c_str())) continue;
        if (NieFolder(folder + "/" + nazwa)) {
            znaleziony = true;
            break;
        }
    }
    closedir(katalog);
    return znaleziony;
}

bool SpakujPlik7z(const AnsiString& Folder, const AnsiString& Plik, AnsiString& Archiwum, int Typ, AnsiString& Blad) {
    const AnsiString plik = Plik;  // the caller may pass one variable twice
    return SpakujDoArchiwum7z(Folder, plik, plik, Typ, Blad, Archiwum);
}

bool SpakujDoArchiwum7z(const AnsiString& Folder, const AnsiString& Maska, const AnsiString& NazwaArchiwum, int Typ,
                        AnsiString& Blad, AnsiString& Archiwum) {
    const AnsiString maska = Maska;
    const AnsiString nazwa = NazwaArchiwum;
    if (!CzyIstniejaPliki(maska)) {
        Blad = Ansi("Nie znaleziono plików do spakosania: ") + maska;
        return false;
    }
    AnsiString rozszerzenie;
    const AnsiString przelacznik = ParametryArchiwum7z(Typ, rozszerzenie);
    Archiwum = ZmienRozszerzenie(nazwa, rozszerzenie);

    const std::string program = ZnajdzProgram7z(Folder);
    if (program.empty()) {
        Blad = Ansi(BrakProgramu);
        return false;
    }
    // "--" ends the switches: a file name may begin with "-" or "@".
    std::vector<std::string> argumenty{"a"};
    if (!przelacznik.empty()) argumenty.push_back(przelacznik);
    argumenty.insert(argumenty.end(), {"--", Bezwzgledna(SystemPath(Archiwum)), Bezwzgledna(SystemPath(maska))});
    return Wykonaj(program, argumenty, TekstyPakowania, Blad);
}

bool RozpakujPlik7z(const AnsiString& Folder, const AnsiString& Archiwum, const AnsiString&, AnsiString& Blad) {
    return RozpakujPlik7z(Folder, Archiwum, Blad);
}

bool RozpakujPlik7z(const AnsiString& Folder, const AnsiString& Archiwum, AnsiString& Blad) {
    if (!FileExists(Archiwum)) return false;
    const std::string program = ZnajdzProgram7z(Folder);
    if (program.empty()) {
        Blad = Ansi(BrakProgramu);
        return false;
    }
    const std::string archiwum = Bezwzgledna(SystemPath(Archiwum));
    const std::string cel = FolderSciezki(archiwum);

    std::vector<TPozycjaArchiwum> pozycje;
    if (!Wypisz(program, archiwum, pozycje, Blad)) return false;
    std::set<std::string> oczekiwane, foldery;
    for (const TPozycjaArchiwum& p : pozycje) {
        if (!BezpiecznaNazwa(p.Sciezka)) {
            Blad = Ansi("Archiwum zawiera plik o niedozwolonej nazwie: ") + NazwaDoLoguZBajtow(p.Sciezka);
            return false;
        }
        if (p.Lacze) {
            Blad = Ansi("Archiwum zawiera element, który nie jest zwykłym plikiem: ") + NazwaDoLoguZBajtow(p.Sciezka);
            return false;
        }
        if (p.Folder) {
            foldery.insert(NazwaZeSciezki(p.Sciezka));
            continue;
        }
        // Unpacked without their folders, two entries of one name would
        // overwrite each other.
        if (!oczekiwane.insert(NazwaZeSciezki(p.Sciezka)).second) {
            Blad = Ansi("Archiwum zawiera kilka plików o nazwie: ") + NazwaDoLoguZBajtow(NazwaZeSciezki(p.Sciezka));
            return false;
        }
    }

    TFolderRozpakowania tymczasowy(cel);
    if (tymczasowy.Sciezka().empty()) {
        Blad = Ansi("Nie można utworzyć katalogu do rozpakowania w ") + Utf8ToAnsi(cel);
        return false;
    }
    if (!Wykonaj(program, {"e", "-y", "-o" + tymczasowy.Sciezka(), "--", archiwum}, TekstyRozpakowania, Blad))
        return false;

    // The packer makes an empty folder for each folder entry even when it
    // drops the entries' paths; those stay behind.
    std::vector<std::string> rozpakowane;
    for (const std::string& nazwa : tymczasowy.Zawartosc()) {
        if (!foldery.count(nazwa) || !PustyFolder(tymczasowy.Sciezka() + "/" + nazwa)) rozpakowane.push_back(nazwa);
    }
    for (const std::string& nazwa : rozpakowane) {
        if (!oczekiwane.count(nazwa) || !ZwyklyPlik(tymczasowy.Sciezka() + "/" + nazwa)) {
            Blad = Ansi("Archiwum zawiera element, który nie jest zwykłym plikiem: ") + NazwaDoLoguZBajtow(nazwa);
            return false;
        }
        if (Istnieje(cel + "/" + nazwa)) {
            Blad = Ansi("Rozpakowany plik zastąpiłby istniejący plik: ") + NazwaDoLoguZBajtow(nazwa);
            return false;
        }
    }
    for (const std::string& nazwa : rozpakowane) {
        if (!PrzeniesBezZastepowania(tymczasowy.Sciezka() + "/" + nazwa, cel + "/" + nazwa)) {
            Blad = Ansi(errno == EEXIST ? "Rozpakowany plik zastąpiłby istniejący plik: "
                                        : "Nie można przenieść rozpakowanego pliku: ") +
                   NazwaDoLoguZBajtow(nazwa);
            return false;
        }
    }
    return true;
}
