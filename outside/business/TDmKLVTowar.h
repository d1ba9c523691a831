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

protected:
    AnsiString Tabela() const override { return "Towar"; }
    AnsiString PoleId() const override { return "TowId"; }
    AnsiString TabelaKopiiZeSklepu() const override { return "SklepTowar"; }
};
