/*
 * Gives the rate texts of corrections in two independent ways: from the document's current
 * position, or from the document's kind and options alone.
 */
#include "outside/business/TKLVPowodyKorekty.h"

#include "outside/business/NazwaStawkiVat.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"

AnsiString TKLVPowodyKorekty::GetTekstStawkiDlaPozycjiDok(TDmKLVDokument* ADokument, bool AZeZnakiemProcentu) {
    if (ADokument == nullptr) return AnsiString();
    const TDmKLVPozycjeDok* p = ADokument->GetPozycje();
    // A negative index means there is no current position to read a rate from.
    if (p->GetIndeks() < 0) return AnsiString();
    return NazwaStawkiVat(static_cast<int16_t>(p->GetStawka()), AZeZnakiemProcentu);
}

AnsiString TKLVPowodyKorekty::GetTekstStawki(int ATypDok, int AOpcja1, int AOpcja5, int AStawka, bool AFlaga) {
    (void)AStawka;
    (void)AFlaga;
    if (ATypDok < 33 || ATypDok > 38) return AnsiString();
    // Tested first, so it overrides AOpcja1: kind 33 with AOpcja1 = 2 gives "0% WDT", but "np."
    // once AOpcja5 is set.
    if (AOpcja5 != 0) return "np.";
    switch (AOpcja1) {
        case 1: return "zw.";
        case 2: return "0% WDT";
        case 3: return "0% EKS";
        default: return AnsiString();
    }
}
