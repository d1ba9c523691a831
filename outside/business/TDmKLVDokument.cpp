#include "outside/business/TDmKLVDokument.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/connection/TKLVBazaDanych.h"

TDmKLVDokument::TDmKLVDokument(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

void TDmKLVDokument::WczytajTeksty(const AnsiString& ASQL) {
    FTeksty.clear();
    FTekstyZmienione = false;
    TKMQuery q(nullptr);
    GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(ASQL);
    q.Open();
    for (; !q.GetEof(); q.Next())
        FTeksty[q.FieldByName("Znaczenie")->GetAsInteger()] = q.FieldByName("Tekst")->GetAsString();
}

void TDmKLVDokument::Odczytaj(int AId) {
    TDmKLVElement::Odczytaj(AId);
    WczytajTeksty("select Znaczenie, Tekst from TekstDok where DokId = " + IntToStr(AId));
}

void TDmKLVDokument::OdczytajKopieZeSklepu(int ASklepId, int AId, bool AZablokuj) {
    TDmKLVElement::OdczytajKopieZeSklepu(ASklepId, AId, AZablokuj);
    WczytajTeksty("select Znaczenie, Tekst from SklepTekstDok where SklepId = " + IntToStr(ASklepId) +
                  " and SklepDokId = " + IntToStr(AId));
}

void TDmKLVDokument::OtworzNowy() {
    TDmKLVElement::OtworzNowy();
    FTeksty.clear();
    FTekstyZmienione = false;
}

void TDmKLVDokument::ZapiszZmiany() {
    TDmKLVElement::ZapiszZmiany();
    if (!FTekstyZmienione) return;
    TKLVBazaDanych* db = GetBazaDanych();
    db->ExecSQL("delete from TekstDok where DokId = " + IntToStr(GetId()));
    for (const auto& [meaning, text] : FTeksty)
        db->ExecSQL("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + IntToStr(GetId()) + ", " +
                    IntToStr(meaning) + ", " + TxTools(text).ToDBField(-1) + ")");
    FTekstyZmienione = false;
}

AnsiString TDmKLVDokument::GetTekst(int AZnaczenie) const {
    const auto found = FTeksty.find(AZnaczenie);
    return found == FTeksty.end() ? AnsiString() : found->second;
}

void TDmKLVDokument::SetTekst(int AZnaczenie, const AnsiString& ATekst) {
    FTeksty[AZnaczenie] = ATekst;
    FTekstyZmienione = true;
}
