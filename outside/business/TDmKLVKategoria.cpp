/*
 * Reads a category in two steps, the record and then its parameter list filtered by the same id.
 */
#include "outside/business/TDmKLVKategoria.h"

#include "outside/business/TDmKLVListaParametrowKategorii.h"

TDmKLVKategoria::TDmKLVKategoria(TComponent* AOwner, TDmKLVWDWykazy* AWykazy)
    : TDmKLVElement(AOwner, AWykazy),
      FParametry(std::make_unique<TDmKLVListaParametrowKategorii>(nullptr, AWykazy, false)) {}

// Defined here, where the list's type is complete, as the unique_ptr needs to delete it.
TDmKLVKategoria::~TDmKLVKategoria() = default;

void TDmKLVKategoria::Odczytaj(int AId) {
    TDmKLVElement::Odczytaj(AId);
    FParametry->FiltrKatId = AId;
    FParametry->WczytajZBazy();
}

TDmKLVListaElementow* TDmKLVKategoria::GetParametry() const { return FParametry.get(); }
