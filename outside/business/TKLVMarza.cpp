/*
 * Turns pairs of prices into a percentage kept in FWartosc, which TekstFormatowany then renders; a
 * failed calculation leaves the earlier percentage there, so its result has to be tested first.
 */
#include "outside/business/TKLVMarza.h"

#include "library/foundation/TxfTools.h"

AnsiString TKLVModyfikatorBase::TekstFormatowany(int ADziesietne, bool AZnakProcentu, bool) const {
    AnsiString tekst = TxfTools(TxfTools::Round(FWartosc, ADziesietne)).ToString(ADziesietne, ADziesietne);
    for (char& c : tekst)
        if (c == '.') c = ',';
    return AZnakProcentu ? tekst + "%" : tekst;
}

bool TKLVRabatKontrahenta::ObliczRabat(double APrzedRabatem, double APoRabacie, void*) {
    if (!(APrzedRabatem > 0)) return false;
    FWartosc = (APrzedRabatem - APoRabacie) / APrzedRabatem * 100.0;
    return true;
}

bool TKLVMarza::ObliczMarze(double ACenaSprzedazy, double ACenaZakupu, void*) {
    // Prices 100 and 80 give 20 on the sale price and 25 in mode 1; any mode but 1 acts as mode 0.
    const double podstawa = FTryb == 1 ? ACenaZakupu : ACenaSprzedazy;
    if (!(podstawa > 0)) return false;
    FWartosc = (ACenaSprzedazy - ACenaZakupu) / podstawa * 100.0;
    return true;
}

bool TKLVMarzaNB::ObliczMarze(double ACenaSprzedazyBrutto, double ACenaZakupuNetto, int AStawka, void*) {
    // 2300 becomes 0.23 and the exempt -1 counts as 0; a gross 123 is then a net 100, and a
    // purchase price of 80 gives a margin of 20.
    const double stawka = AStawka > 0 ? AStawka / 10000.0 : 0.0;
    const double netto = ACenaSprzedazyBrutto / (1.0 + stawka);
    if (!(netto > 0)) return false;
    FWartosc = (netto - ACenaZakupuNetto) / netto * 100.0;
    return true;
}
