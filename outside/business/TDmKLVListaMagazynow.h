#pragma once
// The list of warehouses: id and name of every active warehouse, by id.

#include "outside/business/TDmKLVListaElementow.h"

class TDmKLVListaMagazynow : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaMagazynow, TDmKLVListaElementow)
    using TDmKLVListaElementow::TDmKLVListaElementow;

protected:
    AnsiString Zapytanie() const override { return "select MagId, Nazwa from Magazyn where Aktywny <> 0"; }
    AnsiString DomyslneSortowanie() const override { return "MagId"; }
};
