#pragma once
// The cash-desk record module: one row of Kasa (its number and name), or a
// shop's copy of it (SklepKasa).

#include "outside/business/TDmKLVElement.h"

class TDmKLVKasa : public TDmKLVElement {
    BRL_CLASS(TDmKLVKasa, TDmKLVElement)
    TDmKLVKasa(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

    int GetNumer() const { return GetInt("Numer", 0); }

protected:
    AnsiString Tabela() const override { return "Kasa"; }
    AnsiString PoleId() const override { return "KasaId"; }
    AnsiString TabelaKopiiZeSklepu() const override { return "SklepKasa"; }
};
