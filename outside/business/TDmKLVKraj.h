#pragma once
// The country record module: one row of Kraj (two-letter code, name, EU
// membership).

#include "outside/business/TDmKLVElement.h"

class TDmKLVKraj : public TDmKLVElement {
    BRL_CLASS(TDmKLVKraj, TDmKLVElement)
    TDmKLVKraj(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}
    // The flag (a read-only module) is accepted for the callers' sake.
    TDmKLVKraj(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, bool /*ATylkoOdczyt*/) : TDmKLVElement(AOwner, AWykazy) {}

    AnsiString GetKod() const { return GetTekst("Kod"); }
    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    bool GetUE() const { return GetFlaga("UE"); }

protected:
    AnsiString Tabela() const override { return "Kraj"; }
    AnsiString PoleId() const override { return "KrajId"; }
};
