#pragma once
// The list of units of measure: id, name and the number of decimal places
// a quantity in the unit may have, by id.

#include "outside/business/TDmKLVListaElementow.h"
#include "platform/SysUtils.h"

class TDmKLVListaJednostek : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaJednostek, TDmKLVListaElementow)
    using TDmKLVListaElementow::TDmKLVListaElementow;

    // Of the current row.
    AnsiString GetNazwa() const { return GetOpis(); }
    int GetPrecyzja() const { return StrToIntDef(Pole("Precyzja"), 0); }

protected:
    AnsiString Zapytanie() const override { return "select JmId, Nazwa, Precyzja from Jednostka"; }
    AnsiString DomyslneSortowanie() const override { return "JmId"; }
};
