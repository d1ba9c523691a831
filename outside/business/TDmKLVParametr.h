#pragma once
// The goods-parameter record module: one row of ParametrTow (name, type,
// the range of a numeric parameter) with its value list (ParametrTowWartosc,
// by order number), which the module reads with the record.

#include "outside/business/TDmKLVElement.h"
#include "outside/business/TKLVWartosciParametruListy.h"

class TDmKLVParametr : public TDmKLVElement {
    BRL_CLASS(TDmKLVParametr, TDmKLVElement)
    TDmKLVParametr(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

    // Reads the record and its value list.
    void Odczytaj(int AId) override;

    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    int GetTyp() const { return GetInt("Typ"); }
    int GetWartoscMin() const { return GetInt("WartoscMin"); }
    int GetWartoscMax() const { return GetInt("WartoscMax"); }
    // The value list as the module holds it (owned by the module).
    TKLVWartosciParametruListy* GetRoboczeWartosci() { return &FWartosci; }

protected:
    AnsiString Tabela() const override { return "ParametrTow"; }
    AnsiString PoleId() const override { return "ParId"; }

private:
    TKLVWartosciParametruListy FWartosci;
};
