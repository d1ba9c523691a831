#pragma once
// The warehouse record module: one row of Magazyn, or a shop's copy of it
// (SklepMagazyn).

#include "outside/business/TDmKLVElement.h"

class TDmKLVMagazyn : public TDmKLVElement {
    BRL_CLASS(TDmKLVMagazyn, TDmKLVElement)
    TDmKLVMagazyn(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }

protected:
    AnsiString Tabela() const override { return "Magazyn"; }
    AnsiString PoleId() const override { return "MagId"; }
    AnsiString TabelaKopiiZeSklepu() const override { return "SklepMagazyn"; }
};
