#pragma once
// The list of goods groups, by id; each row's record module is the group.

#include "outside/business/TDmKLVGrupa.h"
#include "outside/business/TDmKLVListaElementow.h"

class TDmKLVListaGrup : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaGrup, TDmKLVListaElementow)
    using TDmKLVListaElementow::TDmKLVListaElementow;

protected:
    AnsiString Zapytanie() const override { return "select GrupaId, Nazwa from Grupa"; }
    AnsiString DomyslneSortowanie() const override { return "GrupaId"; }
    std::unique_ptr<TDmKLVElement> NowyElement() const override {
        return std::make_unique<TDmKLVGrupa>(nullptr, GetWykazy());
    }
};
