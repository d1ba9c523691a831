/*
 * Reads fee amounts out of the semicolon-separated texts of the current position. The two
 * single-fee methods pick a text by its meaning and parse its first field, and the detailed method
 * combines them with a walk through the remaining fields. Nothing is stored between calls.
 */
#include "outside/business/TKLVOplataCukrowa.h"

#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

long double TKLVOplataCukrowa::OdczytajKwotaOplatyZTekstDok(const AnsiString& ATekst) {
    // Without a ";" find gives npos and substr takes the whole text; "12,50;3" gives "12,50".
    const AnsiString kwota = Trim(ATekst.substr(0, ATekst.find(';')));
    if (kwota.empty()) return 0;
    try {
        return TxfTools::FromString(kwota, 10, true).Value();
    } catch (const Exception&) {
        // An unreadable amount counts as 0, so callers cannot tell it from a missing fee.
        return 0;
    }
}

namespace {

constexpr int ZnaczenieOplatyCukrowej = 256;
constexpr int ZnaczenieOplatyOdMalpek = 258;

}  // namespace

long double TKLVOplataCukrowa::ObliczOplateCukrowaDlaPozycji(const TDmKLVPozycjeDok* APozycje, bool) {
    return OdczytajKwotaOplatyZTekstDok(APozycje->GetTekstyPoz(ZnaczenieOplatyCukrowej));
}

long double TKLVOplataCukrowa::ObliczOplateOdMalpekDlaPozycji(const TDmKLVPozycjeDok* APozycje) {
    return OdczytajKwotaOplatyZTekstDok(APozycje->GetTekstyPoz(ZnaczenieOplatyOdMalpek));
}

void TKLVOplataCukrowa::ObliczSzczegoloweOplatyDlaPozycji(const TDmKLVPozycjeDok* APozycje, long double& A1,
                                                          long double& A2, long double& A3, long double& A4,
                                                          long double& A5, long double& A6, long double& A7,
                                                          long double& A8, bool AFlaga) {
    // The order here is the order of the fields in the text.
    long double* czesci[] = {&A2, &A3, &A4, &A5, &A6, &A7};
    A1 = ObliczOplateCukrowaDlaPozycji(APozycje, AFlaga);
    AnsiString reszta = APozycje->GetTekstyPoz(ZnaczenieOplatyCukrowej);
    for (long double* czesc : czesci) {
        const size_t srednik = reszta.find(';');
        // Each turn cuts one leading field: "5;1;2" leaves "1;2" for A2 = 1, then "2" for A3 = 2,
        // then nothing, so A4 to A7 become 0. An empty field still holds its place.
        reszta = srednik == AnsiString::npos ? AnsiString() : reszta.substr(srednik + 1);
        *czesc = OdczytajKwotaOplatyZTekstDok(reszta);
    }
    A8 = ObliczOplateOdMalpekDlaPozycji(APozycje);
}
