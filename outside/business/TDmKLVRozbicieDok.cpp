/*
 * Groups a document's positions into rows by VAT id and keeps the rows ascending by rate. Przelicz
 * rebuilds them all, dropping retail and warehouse figures; ZnajdzLubDodajStawke adds single rows
 * and relies on that order.
 */
#include "outside/business/TDmKLVRozbicieDok.h"

#include <algorithm>

#include "outside/business/TDmKLVPozycjeDok.h"

void TDmKLVRozbicieDok::Przelicz(const TDmKLVPozycjeDok* APozycje) {
    FWiersze.clear();
    if (APozycje == nullptr) return;
    for (int i = 0; i < APozycje->GetIloscPozycji(); ++i) {
        const TKLVPozycjaDok& p = APozycje->Pozycja(i);
        auto it = std::find_if(FWiersze.begin(), FWiersze.end(),
                               [&](const TKLVWierszRozbicia& w) { return w.VatId == p.VatId; });
        // The first position of a VAT id sets its row's rate; later ones only add amounts.
        if (it == FWiersze.end()) {
            FWiersze.push_back({});
            it = FWiersze.end() - 1;
            it->VatId = p.VatId;
            it->Stawka = p.Stawka;
        }
        it->Netto += p.Netto;
        it->Podatek += p.Podatek;
    }
    std::stable_sort(FWiersze.begin(), FWiersze.end(),
                     [](const TKLVWierszRozbicia& a, const TKLVWierszRozbicia& b) { return a.Stawka < b.Stawka; });
}

int TDmKLVRozbicieDok::ZnajdzLubDodajStawke(int AVatId, int AStawka) {
    for (size_t i = 0; i < FWiersze.size(); ++i)
        if (FWiersze[i].VatId == AVatId) return static_cast<int>(i);
    // Goes behind rows of an equal rate: with rates -1, 800, 2300, a new id at 800 gets index 2.
    // Indexes from there on shift by one.
    const auto miejsce = std::upper_bound(FWiersze.begin(), FWiersze.end(), AStawka,
                                          [](int s, const TKLVWierszRozbicia& w) { return s < w.Stawka; });
    TKLVWierszRozbicia w;
    w.VatId = AVatId;
    w.Stawka = AStawka;
    // The insert may move the rows: the index is taken from what it returns.
    const auto wstawiony = FWiersze.insert(miejsce, w);
    return static_cast<int>(wstawiony - FWiersze.begin());
}
