#include "outside/business/TDmKLVListaDokumentowBase.h"

#include "outside/business/TDmKLVDokument.h"

TDmKLVListaDokumentowBase::TDmKLVListaDokumentowBase(TComponent* AOwner, TDmKLVWDWykazy* AWykazy,
                                                     const TDmKLVDokument* ADokument)
    : TDmKLVListaElementow(AOwner, AWykazy, false), FDokId(ADokument->GetId()), FSklepId(ADokument->SklepId()) {}

AnsiString TDmKLVListaDokumentowBase::Zapytanie() const {
    return "select RozDokId, '' as Opis, RozSklepId, RozTypDok, Nr from DokRozliczenie where DokId = " +
           IntToStr(FDokId) + " and SklepId = " + IntToStr(FSklepId);
}

bool TDmKLVListaDokumentowBase::ZidentyfikujDokument(int& ADokId, int& ASklepId) const {
    if (GetPozycja() < 0) return false;
    ADokId = GetId();
    ASklepId = StrToIntDef(Pole("RozSklepId"), -1);
    return true;
}

int TDmKLVListaDokumentowBase::GetTypDok() const { return StrToIntDef(Pole("RozTypDok"), -1); }

TDmKLVListaDokumentowBase* TDmKLVDokument::GetDokumentyRozliczane() {
    if (!FRozliczane) {
        FRozliczane = std::make_unique<TDmKLVListaDokumentowBase>(nullptr, GetWykazy(), this);
        FRozliczane->WczytajZBazy();
    }
    return FRozliczane.get();
}
