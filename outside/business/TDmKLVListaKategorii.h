#pragma once
// The list of goods categories, by id; each row's record module is the
// category with its parameters.

#include "outside/business/TDmKLVKategoria.h"
#include "outside/business/TDmKLVListaElementow.h"

class TDmKLVListaKategorii : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaKategorii, TDmKLVListaElementow)
    using TDmKLVListaElementow::TDmKLVListaElementow;

protected:
    AnsiString Zapytanie() const override { return "select KatId, Nazwa from Kategoria"; }
    AnsiString DomyslneSortowanie() const override { return "KatId"; }
    std::unique_ptr<TDmKLVElement> NowyElement() const override {
        return std::make_unique<TDmKLVKategoria>(nullptr, GetWykazy());
    }
};
