#include "outside/business/TKLVPozycjeParagonow.h"

#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"

namespace {
constexpr int TypParagonu = 21;

void Dopisz(AnsiString& ATekst, const AnsiString& AWartosc) {
    if (!ATekst.empty()) ATekst += ",";
    ATekst += AWartosc;
}
}  // namespace

void TKLVPozycjeParagonow::UstalNrPargonowIInneDaneDoWyruku(TDmKLVDokument* ADokument, AnsiString& ANumery,
                                                            AnsiString& ADaty, AnsiString& AKasy) {
    ANumery.clear();
    ADaty.clear();
    AKasy.clear();
    TDmKLVListaDokumentowBase* lista = ADokument->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        if (lista->GetTypDok() != TypParagonu) continue;
        int dokId = -1, sklepId = -1;
        if (!lista->ZidentyfikujDokument(dokId, sklepId)) continue;
        TDmKLVDokument paragon(nullptr, ADokument->GetWykazy());
        if (sklepId >= 0)
            paragon.OdczytajKopieZeSklepu(sklepId, dokId, false);
        else
            paragon.Odczytaj(dokId);
        Dopisz(ANumery, paragon.GetNrDok());
        Dopisz(ADaty, FormatDateTime("yyyy-mm-dd", paragon.GetData()));
        Dopisz(AKasy, IntToStr(paragon.GetMagId()));
    }
}
