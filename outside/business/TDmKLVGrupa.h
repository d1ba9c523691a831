#pragma once
// The goods-group record module: one row of Grupa, a saved goods filter
// with a name and a description. A group narrows the goods to some
// categories (GrupaKategoria) and, per goods parameter it filters on, to
// some of the parameter's values (GrupaFiltr; a parameter may be filtered
// on with no value chosen, stored as the value -1).

#include "outside/business/TDmKLVElement.h"

class TBrlSetOfIntegers;

class TDmKLVGrupa : public TDmKLVElement {
    BRL_CLASS(TDmKLVGrupa, TDmKLVElement)
    TDmKLVGrupa(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    AnsiString GetOpis() const { return GetTekst("Opis"); }

    // Each of these replaces the content of the set it is given, so one set
    // can be reused from call to call.
    // The ids of the group's categories.
    void SpiszKategorie(TBrlSetOfIntegers* AKategorie) const;
    // The ids of the goods parameters the group filters on.
    void WypiszFiltrowaneParametry(TBrlSetOfIntegers* AParametry) const;
    // The value ids chosen for one parameter (none: the set is empty).
    void WypiszWartosciParametru(TBrlSetOfIntegers* AWartosci, int AParId) const;

protected:
    AnsiString Tabela() const override { return "Grupa"; }
    AnsiString PoleId() const override { return "GrupaId"; }

private:
    void Wypisz(TBrlSetOfIntegers* AZbior, const AnsiString& ASQL) const;
};
