#pragma once
// The list of goods parameters, by id; each row's record module is the
// parameter with its value list.

#include "outside/business/TDmKLVListaElementow.h"
#include "outside/business/TDmKLVParametr.h"

class TDmKLVListaParametrow : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaParametrow, TDmKLVListaElementow)
    using TDmKLVListaElementow::TDmKLVListaElementow;

protected:
    AnsiString Zapytanie() const override { return "select ParId, Nazwa from ParametrTow"; }
    AnsiString DomyslneSortowanie() const override { return "ParId"; }
    std::unique_ptr<TDmKLVElement> NowyElement() const override {
        return std::make_unique<TDmKLVParametr>(nullptr, GetWykazy());
    }
};
