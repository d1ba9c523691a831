/*
 * Splits a position's EDI text and hands out its fields once all of them have passed the checks.
 */
#include "outside/business/TKLVSubsys.h"

#include "outside/utility/KLVTeksty.h"
#include "platform/SysUtils.h"
#include "platform/TStrings.h"

bool TKLVSubsys::DekodujSubsysZEdi(AnsiString& ATekst1, AnsiString& ATekst2, int& AWartosc1, int& AWartosc2,
                                   const AnsiString& ADane) {
    TStringList pola;
    if (PodzielTekst(ADane, ';', &pola) != 4 || pola.Strings(0).empty()) return false;
    int w1 = 0, w2 = 0;
    // Both numbers are parsed into locals, so a bad fourth field leaves AWartosc1 unchanged too.
    if (!TryStrToInt(pola.Strings(2), w1) || !TryStrToInt(pola.Strings(3), w2)) return false;
    ATekst1 = pola.Strings(0);
    ATekst2 = pola.Strings(1);
    AWartosc1 = w1;
    AWartosc2 = w2;
    return true;
}
