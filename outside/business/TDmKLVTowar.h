#pragma once
// The goods record module: one row of Towar, or a shop's goods row
// (SklepTowar, keyed by the shop's own goods id).

#include "outside/business/TDmKLVElement.h"

class TDmKLVTowar : public TDmKLVElement {
    BRL_CLASS(TDmKLVTowar, TDmKLVElement)
    TDmKLVTowar(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

    AnsiString GetKod() const { return GetTekst("Kod"); }
    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    int GetTypTowaru() const { return GetInt("TypTowaru"); }
    double GetCenaHurt() const { return GetLiczba("CenaHurt"); }
    double GetCenaEw() const { return GetLiczba("CenaEw"); }
    // --- Prices and kinds the order import reads -----------------------------
    int GetVatId() const { return GetInt("VatId", -1); }
    double GetCenaDet() const { return GetLiczba("CenaDet"); }
    double GetCenaNoc() const { return GetLiczba("CenaNoc"); }
    double GetCenaDod() const { return GetLiczba("CenaDod"); }
    // 5 pattern, 6 recipe; other values track batches otherwise or not at all.
    int GetSledzeniePartii() const { return GetInt("SledzeniePartii"); }

protected:
    AnsiString Tabela() const override { return "Towar"; }
    AnsiString PoleId() const override { return "TowId"; }
    AnsiString TabelaKopiiZeSklepu() const override { return "SklepTowar"; }
};
