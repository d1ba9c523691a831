#pragma once
// What the catalogue members of the exception family share: a table of
// description texts by number in both languages, and the choice of one text
// by EMException::Language. A catalogue class keeps its table in its .cpp as
//
//     constexpr EMCatalogueEntry Catalogue[] = {
//         {301, 322, "Field '{D}' type conversion error", "Błąd konwersji typu pola '{D}'"},
//         {331, 331, "Null DataSet for field", "Pole nie przypisane do obiektu DataSet"},
//     };
//
// and answers BrlDescription with EMCatalogueText(Catalogue, FNumber, FDetail).

#include <span>
#include <string_view>

#include "platform/Text.h"

// One entry covers the numbers First to Last. The texts are UTF-8 source
// literals; "{D}" marks where the carried detail text goes.
struct EMCatalogueEntry {
    int First;
    int Last;
    const char* English;
    const char* Polish;
};

// True when EMException::Language selects English (the value 1).
bool EMEnglish();

// The English or the Polish text, as 8-bit text, by EMException::Language.
AnsiString EMLanguageText(std::string_view english, std::string_view polish);

// The text of `number` in the current language with `detail` inserted at the
// marks; the empty text for a number that no entry covers.
AnsiString EMCatalogueText(std::span<const EMCatalogueEntry> catalogue, int number,
                           const AnsiString& detail = AnsiString());

// A code made of a family prefix and a number in decimal ("DT/" and 337 give
// "DT/337").
AnsiString EMCatalogueCode(std::string_view prefix, int number);
