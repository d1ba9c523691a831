#include "exchange/format/KategorieWPamieci.h"

#include "outside/business/TDmKLVKategoria.h"

TKategorieWPamieci::TKategorieWPamieci(TDmKLVWDWykazy* AWykazy) : FWykazy(AWykazy) {}

TKategorieWPamieci::~TKategorieWPamieci() = default;

TDmKLVKategoria& TKategorieWPamieci::Kategoria(int AKatId) {
    auto Znaleziona = FKategorie.find(AKatId);
    if (Znaleziona != FKategorie.end()) return *Znaleziona->second;
    auto Nowa = std::make_unique<TDmKLVKategoria>(nullptr, FWykazy);
    ++FOdczyty;
    Nowa->Odczytaj(AKatId);
    return *FKategorie.emplace(AKatId, std::move(Nowa)).first->second;
}
