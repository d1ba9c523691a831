#pragma once
// The fees a document records in its texts (the sugar fee in meaning 256,
// the alcohol fee in 258): the text begins with the fee's amount, "." or ","
// as the decimal mark, optionally followed by ";" and further data.
//
// A position keeps its fees in its texts of the same meanings: text 256
// holds the sugar fee and after it, ";" between them, the fee's parts in
// the order ObliczSzczegoloweOplatyDlaPozycji gives them (fixed part above
// 5 g, variable part above 5 g, fixed caffeine part, variable juice part,
// variable solution part, reduction above the limit); text 258 holds the
// small-bottle (alcohol) fee.
#include "platform/Text.h"

class TDmKLVPozycjeDok;

class TKLVOplataCukrowa {
public:
    // The amount; 0 for an empty text or one that holds no amount.
    static long double OdczytajKwotaOplatyZTekstDok(const AnsiString& ATekst);
    // The fees of the current position of APozycje; the flag is accepted
    // for the callers' sake.
    static long double ObliczOplateCukrowaDlaPozycji(const TDmKLVPozycjeDok* APozycje, bool AFlaga);
    static long double ObliczOplateOdMalpekDlaPozycji(const TDmKLVPozycjeDok* APozycje);
    // The eight amounts: the sugar fee, its six parts (a part the text
    // lacks or cannot be read is 0), the small-bottle fee.
    static void ObliczSzczegoloweOplatyDlaPozycji(const TDmKLVPozycjeDok* APozycje, long double& A1, long double& A2,
                                                  long double& A3, long double& A4, long double& A5, long double& A6,
                                                  long double& A7, long double& A8, bool AFlaga);
};
