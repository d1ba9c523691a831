#pragma once
// The printout's own texts, looked up in its section of the language file.
#include "library/foundation/TMLgTools.h"
#include "platform/Text.h"

// The text under the key in the printout's section, or the default (given
// in UTF-8) when the language file has none.
inline AnsiString TekstWydruku(const char* AKlucz, const char* ADomyslny) {
    return UnicodeToAnsi(TMLgTools::GetString("KlvPrint_DKlvPrnD", AKlucz, 0, Utf8ToUtf16(ADomyslny)));
}
