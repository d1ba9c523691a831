#include "exchange/app/PlikLoguProgramu.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "exchange/app/FolderDanych.h"
#include "exchange/app/TSrvLog.h"

namespace {

// The file for appending, never through a link; -1 when it cannot be.
int OtworzDoDopisania(const AnsiString& Sciezka) {
    return open(AnsiToUtf8(Sciezka).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
}

}  // namespace

TPlikLoguProgramu::TPlikLoguProgramu() : FSciezka(FolderLogow() + "/" + NazwaPlikuLoguOkna) {}

bool TPlikLoguProgramu::Otworz() {
    const int f = OtworzDoDopisania(FSciezka);
    if (f < 0) return false;
    close(f);
    return true;
}

namespace {

bool PoczatekSciezki(const AnsiString& Tekst, size_t i) {
    if (Tekst[i] != '/') return false;
    if (i == 0) return true;
    const char przed = Tekst[i - 1];
    return przed == ' ' || przed == '\t' || przed == '"' || przed == '\'' || przed == '(' || przed == '[' ||
           przed == '=' || przed == ':';
}

bool KoniecSciezki(char c) { return c == ' ' || c == '\t' || c == '"' || c == '\'' || c == ')' || c == ']'; }

bool CyfraSzesnastkowa(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// "\xHH" with two upper-case hex digits is how a name's byte reaches the log
// (NazwaDoLogu.h): it is the name's, not a separator between a folder and a
// name.
bool BajtNazwy(const AnsiString& Tekst, size_t i) {
    return Tekst[i] == '\\' && i + 3 < Tekst.size() && Tekst[i + 1] == 'x' && CyfraSzesnastkowa(Tekst[i + 2]) &&
           CyfraSzesnastkowa(Tekst[i + 3]);
}

}  // namespace

// The system joins its folders and file names with "\" (and the platform
// layer turns them into "/" where they meet the file system): a path shown
// to people is written the way of this platform, "/" throughout. A path is
// what starts with "/" (every folder here is absolute) up to the next blank,
// quote or closing bracket; a "\" anywhere else in a message stays, and so
// does one that writes a byte of a name ("\x0A"), or the name shown would
// no longer tell its bytes.
AnsiString TPlikLoguProgramu::SciezkiZUkosnikami(const AnsiString& Tekst) {
    AnsiString tekst = Tekst;
    for (size_t i = 0; i < tekst.size(); ++i) {
        if (!PoczatekSciezki(tekst, i)) continue;
        for (; i < tekst.size() && !KoniecSciezki(tekst[i]); ++i) {
            if (BajtNazwy(tekst, i)) i += 3;
            else if (tekst[i] == '\\') tekst[i] = '/';
        }
    }
    return tekst;
}

std::vector<AnsiString> TPlikLoguProgramu::LinieTekstu(const AnsiString& Tekst) {
    std::vector<AnsiString> linie;
    AnsiString linia;
    auto zakoncz = [&] {
        if (!linia.empty()) linie.push_back(linia);
        linia.clear();
    };
    for (size_t i = 0; i < Tekst.size(); ++i) {
        const char c = Tekst[i];
        if (c == '\n') zakoncz();
        else if (c == '\r' && i + 1 < Tekst.size() && Tekst[i + 1] == '\n') continue;
        else linia += c == '\r' ? ' ' : c;
    }
    zakoncz();
    if (linie.empty()) linie.emplace_back();
    return linie;
}

AnsiString TPlikLoguProgramu::Linia(TDateTime Kiedy, int Poziom, const AnsiString& Tekst) {
    int rok = 0, miesiac = 0, dzien = 0, godzina = 0, minuta = 0, sekunda = 0, ms = 0;
    DecodeDate(Kiedy, rok, miesiac, dzien);
    DecodeTime(Kiedy, godzina, minuta, sekunda, ms);
    char poczatek[64];
    std::snprintf(poczatek, sizeof poczatek, "%02u-%02u-%02u|%02u:%02u:%02u|", unsigned(dzien), unsigned(miesiac),
                  unsigned(rok % 1000), unsigned(godzina), unsigned(minuta), unsigned(sekunda));
    const AnsiString kolumny = poczatek + NazwaPoziomuLogu(Poziom, true) + "|";
    AnsiString wynik;
    for (const AnsiString& linia : LinieTekstu(Tekst)) {
        if (!wynik.empty()) wynik += '\n';
        wynik += kolumny + SciezkiZUkosnikami(linia);
    }
    return wynik;
}

void TPlikLoguProgramu::Zapisz(const AnsiString& Tekst, int Poziom) {
    const int f = OtworzDoDopisania(FSciezka);
    if (f < 0) return;
    try {
        std::string bajty;
        struct stat st {};
        if (Tekst.find("Uruchomiono program") != AnsiString::npos && fstat(f, &st) == 0 && st.st_size > 0) bajty = "\n";
        // One write for the whole message: lines of two writers never mix.
        bajty += AnsiToUtf8(Linia(Now(), Poziom, Tekst)) + "\n";
        // A full disk loses the line, not the run.
        const ssize_t zapisano = write(f, bajty.data(), bajty.size());
        (void)zapisano;
    } catch (...) {
    }
    close(f);
}
