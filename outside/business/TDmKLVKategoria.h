#pragma once
// The goods-category record module: one row of Kategoria, with the list of
// the parameters its goods are described by, read with the record.

#include <memory>

#include "outside/business/TDmKLVElement.h"

class TDmKLVListaElementow;
class TDmKLVListaParametrowKategorii;

class TDmKLVKategoria : public TDmKLVElement {
    BRL_CLASS(TDmKLVKategoria, TDmKLVElement)
    TDmKLVKategoria(TComponent* AOwner, TDmKLVWDWykazy* AWykazy);
    ~TDmKLVKategoria() override;

    // Reads the record and its parameter list.
    void Odczytaj(int AId) override;

    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    // The category's parameters in its order (owned by the category).
    TDmKLVListaElementow* GetParametry() const;

protected:
    AnsiString Tabela() const override { return "Kategoria"; }
    AnsiString PoleId() const override { return "KatId"; }

private:
    std::unique_ptr<TDmKLVListaParametrowKategorii> FParametry;
};
