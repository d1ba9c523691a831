#include "exchange/export/records/StanyWMagazynie.h"

#include <algorithm>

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

void StanyWMagazynie::Dodaj(int TowId, int Miejsce, const StanTowaru& Stan) {
    FWpisy.push_back(TWpis{TowId, Miejsce, Stan});
}

void StanyWMagazynie::Uporzadkuj() const {
    if (FUporzadkowane == FWpisy.size()) return;
    // Stable, so that of equal keys the one added first comes first and
    // stays; the sorted front keeps its place ahead of what came after it.
    std::stable_sort(FWpisy.begin(), FWpisy.end(), Wczesniej);
    const auto koniec = std::unique(FWpisy.begin(), FWpisy.end(), [](const TWpis& A, const TWpis& B) {
        return A.TowId == B.TowId && A.Miejsce == B.Miejsce;
    });
    FWpisy.erase(koniec, FWpisy.end());
    FUporzadkowane = FWpisy.size();
}

StanyWMagazynie::TMiejsca StanyWMagazynie::Znajdz(int TowId) const {
    Uporzadkuj();
    const auto od =
        std::lower_bound(FWpisy.begin(), FWpisy.end(), TowId, [](const TWpis& W, int Id) { return W.TowId < Id; });
    auto do_ = od;
    while (do_ != FWpisy.end() && do_->TowId == TowId) ++do_;
    if (od == do_) return TMiejsca();
    return TMiejsca(&*od, &*od + (do_ - od));
}

int StanyWMagazynie::GetCount() const {
    Uporzadkuj();
    return static_cast<int>(FWpisy.size());
}

void StanyWMagazynie::Zwolnij() {
    FWpisy.clear();
    FWpisy.shrink_to_fit();
    FUporzadkowane = 0;
}
