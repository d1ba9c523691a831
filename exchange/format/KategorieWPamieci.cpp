/*
 * Looks a category up by its id and, on a miss, reads one that the map then owns.
 */
#include "exchange/format/KategorieWPamieci.h"

#include "outside/business/TDmKLVKategoria.h"

TKategorieWPamieci::TKategorieWPamieci(TDmKLVWDWykazy* AWykazy) : FWykazy(AWykazy) {}

TKategorieWPamieci::~TKategorieWPamieci() = default;

TDmKLVKategoria& TKategorieWPamieci::Kategoria(int AKatId) {
    auto znaleziona = FKategorie.find(AKatId);
    if (znaleziona != FKategorie.end()) return *znaleziona->second;
    auto nowa = std::make_unique<TDmKLVKategoria>(nullptr, FWykazy);
    // The count rises before the read, so a read that raises counts too.
    ++FOdczyty;
    nowa->Odczytaj(AKatId);
    return *FKategorie.emplace(AKatId, std::move(nowa)).first->second;
}
