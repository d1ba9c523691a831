#pragma once
// The goods parameters of one category (KategoriaParametr), in the
// category's own order: id and name of each parameter, and in "WartDom" the
// parameter's default value in this category.

#include "outside/business/TDmKLVListaElementow.h"
#include "platform/SysUtils.h"

class TDmKLVListaParametrowKategorii : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaParametrowKategorii, TDmKLVListaElementow)
    using TDmKLVListaElementow::TDmKLVListaElementow;

    // The category whose parameters the next WczytajZBazy reads.
    int FiltrKatId = -1;

protected:
    AnsiString Zapytanie() const override {
        return "select k.ParId, p.Nazwa, k.Kolejnosc, k.WartDom from KategoriaParametr k left join ParametrTow p on "
               "p.ParId = "
               "k.ParId where k.KatId = " +
               IntToStr(FiltrKatId);
    }
    AnsiString DomyslneSortowanie() const override { return "k.Kolejnosc"; }
};
