#include "outside/connection/TKLVPolaczenia.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "library/foundation/TxTools.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* SekcjaOgolna = "Polaczenia";
constexpr const char* NazwaDemo = "Demo";
constexpr char Utf8Bom[] = "\xEF\xBB\xBF";

std::string Lower(const AnsiString& AText) { return AnsiLowerCase(AText); }

std::string DataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return data;
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] == '/' ? home : "";
    if (base.empty()) {
        const passwd* entry = getpwuid(getuid());
        base = entry && entry->pw_dir ? entry->pw_dir : "/";
    }
    return base + "/.local/share";
}

// Whatever is wrong with the file, only its owner can mend it.
[[noreturn]] void Blad(const AnsiString& AText) { throw EKLVBladKonfiguracji(AText); }

AnsiString SystemError() { return Utf8ToAnsi(std::strerror(errno)); }

// The connect-string value in braces when it holds a character that would
// end it.
std::string Value(const std::string& AValue) {
    if (AValue.find_first_of(";{}=") == std::string::npos && AValue == Trim(AValue)) return AValue;
    std::string out = "{";
    for (char c : AValue) {
        if (c == '}') out += '}';
        out += c;
    }
    return out + "}";
}

std::string DriverPath(const char* ALibrary) {
    for (const char* folder :
         {"/usr/lib/x86_64-linux-gnu/odbc/", "/usr/lib/aarch64-linux-gnu/odbc/", "/usr/lib/odbc/"}) {
        const std::string path = std::string(folder) + ALibrary;
        if (access(path.c_str(), R_OK) == 0) return path;
    }
    return ALibrary;
}

// A line the reader skips: blank, or a comment (";" or "#" first).
bool Pominiety(const std::string& ATekst) { return ATekst.empty() || ATekst[0] == ';' || ATekst[0] == '#'; }

// The number of the first line that is read (a section, a key or a value)
// and is not well-formed UTF-8, 0 when every one is; numbered as the reader
// numbers them. A comment is never read, so whatever an older editor left in
// one says nothing of the names and paths below it.
int PierwszyWierszNieUtf8(const std::string& AContent) {
    std::istringstream in(AContent);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (!Pominiety(Trim(line)) && !IsWellFormedUtf8(line)) return number;
    return 0;
}

AnsiString DemoFile(const AnsiString& ABaza) {
    return AnsiString("[") + SekcjaOgolna + "]\nDomyslne=" + NazwaDemo + "\n\n[" + NazwaDemo +
           "]\nSilnik=sqlite\nPlik=" + ABaza + "\n";
}

}  // namespace

std::string TKLVPolaczenie::ConnectString() const {
    // The SQLite driver reads a value up to the next ";" and knows no braces,
    // so the path goes as it is (Znajdz refuses one holding a ";").
    if (Silnik == TKLVSilnik::Sqlite)
        return "DRIVER=" + DriverPath("libsqlite3odbc.so") + ";Database=" + SystemPath(Plik) + ";Timeout=10000";
    // The library's literals and texts need the Windows-1250 client coding
    // and standard strings; the cursor fetch keeps a walk over a large table
    // from holding the whole result in memory. A failed statement inside a
    // transaction fails the transaction, which every writer then rolls back
    // (Protocol 7.4-1): the driver's default, a savepoint set and released
    // around every statement, costs a second round trip per statement and
    // undoes nothing a writer keeps. A prepared statement is prepared on the
    // server, once: the library keeps a statement with parameters across the
    // runs of the same text, and the driver would otherwise send each run
    // with its values written in, for the server to plan again.
    return "DRIVER=" + DriverPath("psqlodbca.so") + ";SERVER=" + Value(Serwer) + ";PORT=" + std::to_string(Port) +
           ";DATABASE=" + Value(Baza) + ";UID=" + Value(Login) + ";PWD=" + Value(Haslo) +
           ";UseDeclareFetch=1;Fetch=1000;Protocol=7.4-1;UseServerSidePrepare=1"
           ";ConnSettings={SET client_encoding TO 'WIN1250';SET standard_conforming_strings TO on}";
}

AnsiString TKLVPolaczenia::SciezkaPliku() {
    const char* named = std::getenv("KELVORA_POLACZENIA");
    if (named && named[0]) return Utf8ToAnsi(named);
    return TxTools::WindowsDirectory() + "/kelvora/polaczenia.ini";
}

AnsiString TKLVPolaczenia::SciezkaBazyDemo() { return Utf8ToAnsi(DataFolder()) + "/kelvora/demo.sqlite"; }

TKLVPolaczenia TKLVPolaczenia::Wczytaj() {
    const AnsiString path = SciezkaPliku();
    const char* named = std::getenv("KELVORA_POLACZENIA");
    if ((!named || !named[0]) && !FileExists(path)) {
        // A new user: one connection, to the demo database.
        const AnsiString folder = TxTools::WindowsDirectory() + "/kelvora";
        if (!ForceDirectories(folder) || !ReplaceFileContents(path, AnsiToUtf8(DemoFile(SciezkaBazyDemo()))))
            Blad(Ansi("Nie można utworzyć pliku połączeń ") + path + ": " + SystemError());
        // Private from the start, so that a password added later is accepted.
        chmod(SystemPath(path).c_str(), 0600);
    }
    return WczytajPlik(path);
}

TKLVPolaczenia TKLVPolaczenia::WczytajPlik(const AnsiString& ASciezka) {
    struct stat info {};
    if (stat(SystemPath(ASciezka).c_str(), &info) != 0)
        Blad(Ansi("Brak pliku połączeń ") + ASciezka + ": " + SystemError());
    if (!S_ISREG(info.st_mode)) Blad(Ansi("Plik połączeń ") + ASciezka + Ansi(" nie jest zwykłym plikiem"));
    std::ifstream file(SystemPath(ASciezka), std::ios::binary);
    if (!file) Blad(Ansi("Nie można odczytać pliku połączeń ") + ASciezka + ": " + SystemError());
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) Blad(Ansi("Nie można odczytać pliku połączeń ") + ASciezka + ": " + SystemError());
    std::string content = bytes.str();
    // Every editor here writes UTF-8; a file written earlier in Windows-1250
    // is never well-formed UTF-8 once a name or a value holds a Polish
    // letter, and is read as it is. One rule for the whole file, since a line
    // cannot tell by itself; only the lines that are read decide it.
    const bool bom = content.rfind(Utf8Bom, 0) == 0;
    const int wierszWindows1250 = PierwszyWierszNieUtf8(bom ? content.substr(sizeof Utf8Bom - 1) : content);
    const bool utf8 = wierszWindows1250 == 0;
    if (utf8 && bom) content.erase(0, sizeof Utf8Bom - 1);
    std::istringstream in(content);
    TKLVPolaczenia result;
    result.FSciezka = ASciezka;
    result.FWierszWindows1250 = wierszWindows1250;
    result.FCzytelnyDlaInnych = (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    std::string line;
    TKLVPolaczenie* current = nullptr;
    bool general = false;
    int number = 0;
    auto malformed = [&](const char* AWhat) {
        Blad(Ansi("Błąd w pliku połączeń ") + ASciezka + Ansi(", wiersz ") + IntToStr(number) + ": " + Ansi(AWhat));
    };
    while (std::getline(in, line)) {
        ++number;
        // A NUL would end the value where the driver reads it, not where
        // the file does.
        if (line.find('\0') != std::string::npos) malformed("znak NUL w wierszu");
        const AnsiString text = Trim(utf8 ? Utf8ToAnsi(line) : line);
        if (Pominiety(text)) continue;
        // A name or a path with a character that the system's texts cannot
        // hold would name another connection or file than the one written.
        if (utf8 && AnsiToUtf8(text) != Trim(line)) malformed("znak, którego nie ma w Windows-1250");
        if (text[0] == '[') {
            if (text.back() != ']') malformed("niezamknięta nazwa sekcji");
            const AnsiString name = Trim(text.substr(1, text.size() - 2));
            if (name.empty()) malformed("pusta nazwa sekcji");
            general = AnsiSameText(name, SekcjaOgolna);
            current = nullptr;
            if (!general) {
                TKLVPolaczenie& entry = result.FPolaczenia[Lower(name)];
                entry.Nazwa = name;
                current = &entry;
            }
            continue;
        }
        const size_t eq = text.find('=');
        if (eq == AnsiString::npos) malformed("oczekiwano klucz=wartość");
        const AnsiString key = Trim(text.substr(0, eq));
        const AnsiString value = Trim(text.substr(eq + 1));
        auto nieznany = [&] {
            result.FOstrzezenia.push_back(Ansi("Nieznany klucz \"") + key + Ansi("\" w pliku połączeń ") + ASciezka +
                                          Ansi(", wiersz ") + IntToStr(number) + Ansi(" (pominięty)"));
        };
        if (general) {
            if (AnsiSameText(key, "Domyslne")) result.FDomyslne = value;
            else nieznany();
            continue;
        }
        if (!current) malformed("wpis poza sekcją");
        if (AnsiSameText(key, "Silnik")) {
            if (AnsiSameText(value, "sqlite")) current->Silnik = TKLVSilnik::Sqlite;
            else if (AnsiSameText(value, "postgresql")) current->Silnik = TKLVSilnik::Postgresql;
            else malformed("nieznany silnik (sqlite albo postgresql)");
        } else if (AnsiSameText(key, "Plik")) {
            current->Plik = value;
        } else if (AnsiSameText(key, "Serwer")) {
            current->Serwer = value;
        } else if (AnsiSameText(key, "Port")) {
            current->Port = StrToIntDef(value, -1);
            if (current->Port <= 0 || current->Port > 65535) malformed("niepoprawny port");
        } else if (AnsiSameText(key, "Baza")) {
            current->Baza = value;
        } else if (AnsiSameText(key, "Login")) {
            current->Login = value;
        } else if (AnsiSameText(key, "Haslo")) {
            current->Haslo = value;
        } else if (AnsiSameText(key, "Uzytkownik")) {
            current->Uzytkownik = value;
        } else {
            nieznany();
        }
    }
    return result;
}

TKLVPolaczenie TKLVPolaczenia::Znajdz(const AnsiString& ANazwa) const {
    const auto found = FPolaczenia.find(Lower(Trim(ANazwa)));
    if (found == FPolaczenia.end()) {
        // A name with a Polish letter, written today, is not found in a file
        // read as Windows-1250: the line that made it so is the one to mend.
        AnsiString dlaczego;
        if (FWierszWindows1250 > 0)
            dlaczego = Ansi(" (plik odczytano jako Windows-1250, bo wiersz ") + IntToStr(FWierszWindows1250) +
                       Ansi(" nie jest poprawnym tekstem UTF-8)");
        Blad(Ansi("Nieznane połączenie \"") + Trim(ANazwa) + Ansi("\" w pliku połączeń ") + FSciezka + dlaczego);
    }
    const TKLVPolaczenie& entry = found->second;
    if (entry.Silnik == TKLVSilnik::Sqlite && entry.Plik.empty())
        Blad(Ansi("Połączenie \"") + entry.Nazwa + Ansi("\" nie podaje pliku bazy (Plik=)"));
    if (entry.Silnik == TKLVSilnik::Sqlite && entry.Plik.find(';') != AnsiString::npos)
        Blad(Ansi("Połączenie \"") + entry.Nazwa +
             Ansi("\": nazwa pliku bazy SQLite nie może zawierać znaku \";\" (sterownik SQLite go nie przyjmuje)"));
    if (entry.Silnik == TKLVSilnik::Postgresql && (entry.Serwer.empty() || entry.Baza.empty()))
        Blad(Ansi("Połączenie \"") + entry.Nazwa + Ansi("\" nie podaje serwera i bazy (Serwer=, Baza=)"));
    if (!entry.Haslo.empty() && FCzytelnyDlaInnych)
        Blad(Ansi("Plik połączeń ") + FSciezka +
             Ansi(" zawiera hasło, a mogą go czytać inni użytkownicy: ustaw prawa dostępu 0600"));
    return entry;
}
