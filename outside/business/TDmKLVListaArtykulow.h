#pragma once
// The list of articles (the shop's generic names that goods are sold
// under): id and name, by id.

#include "outside/business/TDmKLVListaElementow.h"

class TDmKLVListaArtykulow : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaArtykulow, TDmKLVListaElementow)
    using TDmKLVListaElementow::TDmKLVListaElementow;

protected:
    AnsiString Zapytanie() const override { return "select ArtId, Nazwa from Artykul"; }
    AnsiString DomyslneSortowanie() const override { return "ArtId"; }
};
