/*
 * Appends window messages to a log file, opening and closing it for each one, so no descriptor is
 * held between calls. Zapisz has Linia build the dated columns, and Linia passes the text through
 * PrzygotujTekst. A failed open drops the message silently; Otworz reports beforehand whether the
 * file can be opened.
 */
#include "exchange/app/PlikLoguOkna.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "exchange/app/FolderDanych.h"
#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/TSrvLog.h"

namespace {

// The file for appending, never through a link; -1 when it cannot be.
int OtworzDoDopisania(const AnsiString& Sciezka) {
    return open(AnsiToUtf8(Sciezka).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0640);
}

}  // namespace

TPlikLoguOkna::TPlikLoguOkna() : FSciezka(FolderLogow() + "/" + NazwaPlikuLoguOkna) {}

bool TPlikLoguOkna::Otworz() {
    const int f = OtworzDoDopisania(FSciezka);
    if (f < 0) return false;
    close(f);
    return true;
}

AnsiString TPlikLoguOkna::PrzygotujTekst(const AnsiString& Tekst) {
    AnsiString tekst;
    tekst.reserve(Tekst.size());
    for (size_t i = 0; i < Tekst.size(); ++i) {
        // Only the CR LF pair goes, with nothing put in its place; a lone CR or LF stays.
        if (Tekst[i] == '\r' && i + 1 < Tekst.size() && Tekst[i + 1] == '\n') {
            ++i;
            continue;
        }
        tekst += Tekst[i];
    }
    // Cutting at the first "|" keeps the text from adding a column: "Blad\r\nkod|7" becomes
    // "Bladkod".
    const size_t kreska = tekst.find('|');
    if (kreska != AnsiString::npos) tekst.erase(kreska);
    return tekst;
}

AnsiString TPlikLoguOkna::Linia(TDateTime Kiedy, int Poziom, const AnsiString& Tekst) {
    int rok = 0, miesiac = 0, dzien = 0, godzina = 0, minuta = 0, sekunda = 0, ms = 0;
    DecodeDate(Kiedy, rok, miesiac, dzien);
    DecodeTime(Kiedy, godzina, minuta, sekunda, ms);
    char poczatek[64];
    std::snprintf(poczatek, sizeof poczatek, "%02u-%02u-%02u|%02u:%02u:%02u|", unsigned(dzien), unsigned(miesiac),
                  unsigned(rok % 1000), unsigned(godzina), unsigned(minuta), unsigned(sekunda));
    return poczatek + NazwaPoziomuLogu(Poziom, true) + "|" + PrzygotujTekst(Tekst);
}

void TPlikLoguOkna::Zapisz(const AnsiString& Tekst, int Poziom) {
    const int f = OtworzDoDopisania(FSciezka);
    if (f < 0) return;
    AnsiString bajty;
    struct stat st {};
    // The prepared text is searched, so a start phrase after a "|" does not count. An empty file
    // gets no blank line.
    if (PrzygotujTekst(Tekst).find("Uruchomiono program") != AnsiString::npos && fstat(f, &st) == 0 && st.st_size > 0)
        bajty = "\r\n";
    bajty += TekstNaUtf8(Linia(Now(), Poziom, Tekst)) + "\r\n";
    // A full disk loses the line, not the run.
    const ssize_t zapisano = write(f, bajty.data(), bajty.size());
    (void)zapisano;
    close(f);
}
