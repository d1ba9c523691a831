/*
 * Gives the base list the Temat of each PodpisEmail row as its description, ordered by PodpisId
 * unless another column is chosen.
 */
#pragma once
// The list of all e-mail signatures, by id.

#include "outside/business/TDmKLVListaElementow.h"

class TDmKLVListaPodpisEmail : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaPodpisEmail, TDmKLVListaElementow)
    using TDmKLVListaElementow::TDmKLVListaElementow;

protected:
    AnsiString Zapytanie() const override { return "select PodpisId, Temat from PodpisEmail"; }
    AnsiString DomyslneSortowanie() const override { return "PodpisId"; }
};
