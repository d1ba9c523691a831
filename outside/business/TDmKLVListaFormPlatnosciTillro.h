#pragma once
// The point-of-sale program's payment forms, by id: what a web-shop
// payment name can stand for at the till beside the retail payment form.

#include "outside/business/TDmKLVListaElementow.h"

class TDmKLVListaFormPlatnosciTillro : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaFormPlatnosciTillro, TDmKLVListaElementow)
    using TDmKLVListaElementow::TDmKLVListaElementow;

protected:
    AnsiString Zapytanie() const override { return "select FormaPlatTillro, Nazwa from FormaPlatnosciTillro"; }
    AnsiString DomyslneSortowanie() const override { return "FormaPlatTillro"; }
};
