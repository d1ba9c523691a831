/*
 * Builds, writes, deletes and reads back one desktop entry per connection in the autostart folder.
 * Plik checks the connection name and yields the path, and writing, removal and reading all go
 * through it first, so a refused name raises before the disk is touched. On writing, the command
 * line is escaped twice: Argument quotes for the command line, then Wartosc escapes for the file's
 * string values. Reading undoes only the outer layer and searches the text for the delay.
 */
#include "exchange/app/session/AutostartOkna.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

const char* const NazwaDawnegoWpisu = "Feldgate.desktop";

[[noreturn]] void Blad(const AnsiString& Tekst) { throw Exception(Tekst); }

// One argument of the command line: in double quotes when it holds a
// character the command line reserves, with '"', '`', '$' and '\' escaped
// inside; '%' doubled, as it starts a field code.
AnsiString Argument(const AnsiString& Tekst, bool ZawszeWCudzyslowie) {
    // An empty text must be quoted too, or the argument would vanish from the line. A connection
    // "Sklep 2" gives "BAZA=Sklep 2" with the quotes around key and value together.
    const bool cudzyslow =
        ZawszeWCudzyslowie || Tekst.empty() || Tekst.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != AnsiString::npos;
    AnsiString wynik;
    if (cudzyslow) wynik += '"';
    for (char c : Tekst) {
        if (cudzyslow && (c == '"' || c == '`' || c == '$' || c == '\\')) wynik += '\\';
        if (c == '%') wynik += '%';
        wynik += c;
    }
    if (cudzyslow) wynik += '"';
    return wynik;
}

// A value of the file: '\' escaped, as the format reads escapes in every
// string value.
AnsiString Wartosc(const AnsiString& Tekst) {
    // Runs over text that Argument may have escaped already: a user a$b becomes a\$b there and
    // a\\$b in the file.
    AnsiString wynik;
    for (char c : Tekst) {
        if (c == '\\') wynik += '\\';
        wynik += c;
    }
    return wynik;
}

AnsiString BezEscape(const AnsiString& Tekst) {
    AnsiString wynik;
    for (size_t i = 0; i < Tekst.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is. An unlisted
        // escape yields its second character, which is also how a doubled backslash becomes one.
        if (Tekst[i] == '\\' && i + 1 < Tekst.size()) {
            const char n = Tekst[++i];
            wynik += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
        } else {
            wynik += Tekst[i];
        }
    }
    return wynik;
}

bool ZnakSterujacy(const AnsiString& Tekst) {
    // The bytes are taken as unsigned: as signed char, letters above 0x7F would be negative and
    // pass for control characters.
    for (unsigned char c : Tekst)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

void UsunPlik(const AnsiString& Sciezka) {
    // An entry that is already gone counts as removed, so removal can be repeated. The test relies
    // on errno as DeleteFile left it, so no call may come between them.
    if (!DeleteFile(Sciezka) && errno != ENOENT) Blad(Ansi("Nie można usunąć wpisu autostartu ") + Sciezka);
}

}  // namespace

AnsiString FolderAutostartu() {
    // A relative XDG_CONFIG_HOME is passed over as if it were unset.
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c == '/') return Utf8ToAnsi(c) + "/autostart";
    const char* dom = std::getenv("HOME");
    return Utf8ToAnsi(dom && *dom ? dom : "/") + "/.config/autostart";
}

AnsiString TAutostartOkna::Plik(const AnsiString& NazwaPolacznia) const {
    AnsiString sciezka;
    if (NazwaPolacznia.find_first_of("/\\") != AnsiString::npos || ZnakSterujacy(NazwaPolacznia) ||
        !JoinInFolder(FFolder, "Feldgate_" + NazwaPolacznia + ".desktop", sciezka))
        Blad(Ansi("Niepoprawna nazwa połączenia dla autostartu: ") + NazwaPolacznia);
    return sciezka;
}

AnsiString TAutostartOkna::LiniaExec(const AnsiString& Program, const AnsiString& NazwaPolacznia,
                                     const AnsiString& Uzytkownik, int Czekaj) {
    return Argument(Program, true) + " " + Argument("BAZA=" + NazwaPolacznia, false) + " " +
           Argument("IDENT=" + Uzytkownik, false) + " " + Argument("CZEKAJ=" + IntToStr(Czekaj), false);
}

void TAutostartOkna::Zapisz(const AnsiString& Program, const AnsiString& NazwaPolacznia, const AnsiString& Uzytkownik,
                            int Czekaj) const {
    const AnsiString plik = Plik(NazwaPolacznia);
    // A line break in either text would end the Exec line and begin another key of the entry. Plik
    // has already checked the connection name.
    if (ZnakSterujacy(Uzytkownik) || ZnakSterujacy(Program)) Blad(AnsiString("Niepoprawny wpis autostartu"));
    if (!ForceDirectories(FFolder)) Blad(Ansi("Nie można utworzyć folderu ") + FFolder);
    const AnsiString tresc = "[Desktop Entry]\nType=Application\nName=" + Wartosc("Feldgate (" + NazwaPolacznia + ")") +
                             "\nExec=" + Wartosc(LiniaExec(Program, NazwaPolacznia, Uzytkownik, Czekaj)) +
                             "\nTerminal=false\n";
    if (!ReplaceFileContents(plik, AnsiToUtf8(tresc))) Blad(Ansi("Nie można zapisać wpisu autostartu ") + plik);
    // The old entry goes only after the new one is in place, so a failed write leaves the user's
    // earlier autostart working.
    UsunPlik(FFolder + "/" + NazwaDawnegoWpisu);
}

void TAutostartOkna::Usun(const AnsiString& NazwaPolacznia) const {
    UsunPlik(Plik(NazwaPolacznia));
    UsunPlik(FFolder + "/" + NazwaDawnegoWpisu);
}

bool TAutostartOkna::Odczytaj(const AnsiString& NazwaPolacznia, int& Czekaj) const {
    const AnsiString plik = Plik(NazwaPolacznia);
    std::ifstream wejscie(AnsiToUtf8(plik), std::ios::binary);
    if (!wejscie) return false;
    AnsiString exec;
    for (std::string linia; std::getline(wejscie, linia);) {
        if (!linia.empty() && linia.back() == '\r') linia.pop_back();
        // With several Exec lines the last one counts.
        if (linia.rfind("Exec=", 0) == 0) exec = BezEscape(Utf8ToAnsi(linia.substr(5)));
    }
    const size_t klucz = AnsiUpperCase(exec).find("CZEKAJ=");
    if (klucz != AnsiString::npos && klucz > 0) {
        const AnsiString reszta = Trim(exec.substr(klucz + 7));
        // Only the leading digits count: "45 x" gives 45, while "-5" has none in front and leaves
        // Czekaj unchanged.
        size_t cyfry = 0;
        while (cyfry < reszta.size() && IsAsciiDigit(reszta[cyfry])) ++cyfry;
        if (cyfry > 0) Czekaj = StrToIntDef(reszta.substr(0, cyfry), 30);
    }
    return true;
}
