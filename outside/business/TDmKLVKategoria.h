#pragma once
// The goods-category record module: one row of Kategoria, with its
// parameters in their order (KategoriaParametr): a list whose rows give the
// parameter id and, in the column "WartDom", the parameter's default value
// in this category.

#include <memory>

#include "outside/business/TDmKLVElement.h"

class TDmKLVListaElementow;

class TDmKLVKategoria : public TDmKLVElement {
    BRL_CLASS(TDmKLVKategoria, TDmKLVElement)
    TDmKLVKategoria(TComponent* AOwner, TDmKLVWDWykazy* AWykazy);
    ~TDmKLVKategoria() override;

    void Odczytaj(int AId) override;
    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    // The category's parameters, loaded by Odczytaj; owned by the module.
    TDmKLVListaElementow* GetParametry() const { return FParametry.get(); }

protected:
    AnsiString Tabela() const override { return "Kategoria"; }
    AnsiString PoleId() const override { return "KatId"; }

private:
    std::unique_ptr<TDmKLVListaElementow> FParametry;
};
