#pragma once
// The fees a document records in its texts (the sugar fee in meaning 256,
// the alcohol fee in 258): the text begins with the fee's amount, "." or ","
// as the decimal mark, optionally followed by ";" and further data.
#include "platform/Text.h"

class TKLVOplataCukrowa {
public:
    // The amount; 0 for an empty text or one that holds no amount.
    static long double OdczytajKwotaOplatyZTekstDok(const AnsiString& ATekst);
};
