/*
 * Splits a receipt's discount text into its four values, with the outputs reset first and filled
 * only once both numbers have parsed.
 */
#include "outside/business/TDmKLVRabatyKasowe.h"

#include "outside/utility/KLVTeksty.h"
#include "platform/SysUtils.h"
#include "platform/TStrings.h"

bool TDmKLVRabatyKasowe::Dekoduj(AnsiString& ARodzaj, AnsiString& ANrKarty, int& ANumer, long double& AProcent,
                                 const AnsiString& ATekst) {
    ARodzaj.clear();
    ANrKarty.clear();
    ANumer = 0;
    AProcent = 0;
    TStringList pola;
    // Parts beyond the fourth are ignored.
    if (PodzielTekst(ATekst, ';', &pola) < 4) return false;
    int numer = 0;
    long double procent = 0;
    // Parsing into locals keeps a half-read text out of the outputs.
    if (!TryStrToInt(Trim(pola.Strings(2)), numer) || !TryStrToFloat(Trim(pola.Strings(3)), procent)) return false;
    ARodzaj = Trim(pola.Strings(0));
    ANrKarty = Trim(pola.Strings(1));
    ANumer = numer;
    AProcent = procent;
    return true;
}
