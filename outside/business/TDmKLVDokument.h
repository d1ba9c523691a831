#pragma once
// The document record module: one row of Dok with its texts (TekstDok, by
// meaning), or a shop's copy of it (SklepDok, SklepTekstDok). Web-shop
// orders are documents of type 49; their texts carry the order's id in the
// web shop (meaning 16), the link to the realizing document (29) and the
// request for automatic realization (281).

#include <map>

#include "outside/business/TDmKLVElement.h"

// Stored codes of documents.
constexpr int KLV_TYPDOK_ZAMOWIENIE_ZE_SKLEPU = 49;
constexpr int KLV_ZNTX_ID_W_SKLEPIE = 16;
constexpr int KLV_ZNTX_DOKUMENT_REALIZUJACY = 29;
constexpr int KLV_ZNTX_REALIZUJ_AUTOMATYCZNIE = 281;

class TDmKLVDokument : public TDmKLVElement {
    BRL_CLASS(TDmKLVDokument, TDmKLVElement)
    TDmKLVDokument(TComponent* AOwner, TDmKLVWDWykazy* AWykazy);

    void Odczytaj(int AId) override;
    void OdczytajKopieZeSklepu(int ASklepId, int AId, bool AZablokuj) override;
    void OtworzNowy() override;
    // Writes the row and replaces its stored texts with the module's.
    void ZapiszZmiany() override;

    int GetTypDok() const { return GetInt("TypDok", -1); }
    void SetTypDok(int AValue) { SetInt("TypDok", AValue); }
    AnsiString GetNrDok() const { return GetTekst("NrDok"); }
    int GetKontrId() const { return GetInt("KontrId", -1); }
    void SetKontrId(int AValue) { SetInt("KontrId", AValue); }
    int GetPlatnikId() const { return GetInt("PlatnikId", -1); }
    // The text of a meaning; empty when the document has none.
    AnsiString GetTekst(int AZnaczenie) const;
    void SetTekst(int AZnaczenie, const AnsiString& ATekst);
    using TDmKLVElement::GetTekst;
    using TDmKLVElement::SetTekst;

protected:
    AnsiString Tabela() const override { return "Dok"; }
    AnsiString PoleId() const override { return "DokId"; }
    AnsiString TabelaKopiiZeSklepu() const override { return "SklepDok"; }

private:
    void WczytajTeksty(const AnsiString& ASQL);

    std::map<int, AnsiString> FTeksty;
    bool FTekstyZmienione = false;
};
