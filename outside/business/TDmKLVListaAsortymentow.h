#pragma once
// The list of assortments, with the assortment tree built from it (see
// TKLVAsTreeNode.h). The tree is rebuilt by every WczytajZBazy, its
// children in the list's order, and is owned by the list.

#include <memory>

#include "outside/business/TDmKLVListaElementow.h"
#include "outside/business/TKLVAsTreeNode.h"

class TDmKLVListaAsortymentow : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaAsortymentow, TDmKLVListaElementow)
    TDmKLVListaAsortymentow(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, bool AZWyborem);
    ~TDmKLVListaAsortymentow() override;

    // Filters of the next WczytajZBazy. A: the service assortments (kind 3)
    // are read too. B: only assortments that some goods belong to.
    bool FiltrOpcjaA = false;
    bool FiltrOpcjaB = false;

    void WczytajZBazy() override;
    // The root of the tree (kind 0), closed after a read.
    TKLVAsTreeNode* Drzewo() const { return FDrzewo.get(); }

protected:
    AnsiString Zapytanie() const override;
    AnsiString DomyslneSortowanie() const override { return "AsId"; }

private:
    std::unique_ptr<TKLVAsTreeNode> FDrzewo;
};
