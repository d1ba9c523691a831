#include "exchange/export/records/StanyWMagazynie.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

bool Wczesniej(const StanyWMagazynie::TWpis& A, const StanyWMagazynie::TWpis& B) {
    return A.TowId != B.TowId ? A.TowId < B.TowId : A.Miejsce < B.Miejsce;
}

}  // namespace

const StanTowaru* StanyWMagazynie::TMiejsca::Znajdz(int Miejsce) const {
    // A goods item has a handful of places: a walk is all it takes.
    for (const TWpis* w = FOd; w != FDo; ++w)
        if (w->Miejsce == Miejsce) return &w->Stan;
    return nullptr;
}

void StanyWMagazynie::Dopisz(std::vector<TBlok>& ABloki, const TWpis& AWpis) {
    if (ABloki.empty() || ABloki.back().size() >= WpisowWBloku) {
        TBlok nowy;
        nowy.reserve(WpisowWBloku);
        if (!ABloki.empty()) {
            TBlok& pelny = ABloki.back();
            auto od = pelny.end();
            while (od != pelny.begin() && (od - 1)->TowId == AWpis.TowId) --od;
            // A goods item with a whole block of places grows its block.
            if (od == pelny.begin()) {
                pelny.push_back(AWpis);
                return;
            }
            nowy.insert(nowy.end(), od, pelny.end());
            pelny.erase(od, pelny.end());
        }
        ABloki.push_back(std::move(nowy));
    }
    ABloki.back().push_back(AWpis);
}

void StanyWMagazynie::Dodaj(int TowId, int Miejsce, const StanTowaru& Stan) {
    Dopisz(FBloki, TWpis{TowId, Miejsce, Stan});
    ++FIlosc;
}

void StanyWMagazynie::Uporzadkuj() const {
    if (FUporzadkowane == FIlosc) return;
    // Entries that came in order, from the last sorted one on, stay where
    // they are: each follows the one before it in key, none twice.
    bool wPorzadku = true;
    const TWpis* poprzedni = nullptr;
    size_t nr = 0;
    for (const TBlok& blok : FBloki) {
        if (nr + blok.size() < FUporzadkowane) {
            nr += blok.size();
            continue;
        }
        for (size_t i = FUporzadkowane > nr + 1 ? FUporzadkowane - nr - 1 : 0; wPorzadku && i < blok.size(); ++i) {
            if (poprzedni && !Wczesniej(*poprzedni, blok[i])) wPorzadku = false;
            poprzedni = &blok[i];
        }
        nr += blok.size();
        if (!wPorzadku) break;
    }
    if (!wPorzadku) {
        std::vector<TWpis> wszystkie;
        wszystkie.reserve(FIlosc);
        for (TBlok& blok : FBloki) {
            wszystkie.insert(wszystkie.end(), blok.begin(), blok.end());
            TBlok().swap(blok);
        }
        FBloki.clear();
        FPierwszy = 0;
        // Stable, so that of equal keys the one added first comes first and
        // stays; the sorted front keeps its place ahead of what came after it.
        std::stable_sort(wszystkie.begin(), wszystkie.end(), Wczesniej);
        const auto koniec = std::unique(wszystkie.begin(), wszystkie.end(), [](const TWpis& A, const TWpis& B) {
            return A.TowId == B.TowId && A.Miejsce == B.Miejsce;
        });
        FIlosc = static_cast<size_t>(koniec - wszystkie.begin());
        for (auto w = wszystkie.begin(); w != koniec; ++w) Dopisz(FBloki, *w);
    }
    FUporzadkowane = FIlosc;
}

StanyWMagazynie::TMiejsca StanyWMagazynie::Znajdz(int TowId) const {
    Uporzadkuj();
    // The last block starting at or before the goods item holds all of its
    // stocks.
    const auto pierwszy = FBloki.begin() + static_cast<std::ptrdiff_t>(FPierwszy);
    auto blok =
        std::upper_bound(pierwszy, FBloki.end(), TowId, [](int Id, const TBlok& B) { return Id < B.front().TowId; });
    if (blok == pierwszy) return TMiejsca();
    --blok;
    if (FZwalniaj) {
        // A goods item's stocks never span two blocks: those before its
        // block are all of goods below it.
        for (auto b = pierwszy; b != blok; ++b) {
            FIlosc -= b->size();
            FUporzadkowane -= b->size();
            TBlok().swap(*b);
        }
        FPierwszy = static_cast<size_t>(blok - FBloki.begin());
    }
    const auto od =
        std::lower_bound(blok->begin(), blok->end(), TowId, [](const TWpis& W, int Id) { return W.TowId < Id; });
    auto do_ = od;
    while (do_ != blok->end() && do_->TowId == TowId) ++do_;
    if (od == do_) return TMiejsca();
    return TMiejsca(&*od, &*od + (do_ - od));
}

int StanyWMagazynie::GetCount() const {
    Uporzadkuj();
    return static_cast<int>(FIlosc);
}

void StanyWMagazynie::Zwolnij() {
    FBloki.clear();
    FBloki.shrink_to_fit();
    FPierwszy = 0;
    FIlosc = 0;
    FUporzadkowane = 0;
}
