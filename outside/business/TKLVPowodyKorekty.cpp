#include "outside/business/TKLVPowodyKorekty.h"

#include "outside/business/NazwaStawkiVat.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"

AnsiString TKLVPowodyKorekty::GetTekstStawkiDlaPozycjiDok(TDmKLVDokument* ADokument, bool AZeZnakiemProcentu) {
    if (ADokument == nullptr) return AnsiString();
    const TDmKLVPozycjeDok* p = ADokument->GetPozycje();
    if (p->GetIndeks() < 0) return AnsiString();
    return NazwaStawkiVat(static_cast<int16_t>(p->GetStawka()), AZeZnakiemProcentu);
}
