#pragma once
// User texts of the network clients: a localised lookup with the Polish
// default written as UTF-8 in the source, handed back as system text.

#include "library/foundation/TMLgTools.h"
#include "platform/Text.h"

inline AnsiString KlvTekst(const char* Sekcja, const char* Klucz, const char* DomyslnyUtf8) {
    return UnicodeToAnsi(TMLgTools::GetString(Sekcja, Klucz, 0, Utf8ToUtf16(DomyslnyUtf8)));
}

inline AnsiString KlvTekst(const char* Sekcja, const char* Klucz, const std::string& DomyslnyUtf8) {
    return KlvTekst(Sekcja, Klucz, DomyslnyUtf8.c_str());
}
