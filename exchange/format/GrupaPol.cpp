/*
 * Keeps a group's children in two forms: an owning index by number, and a vector ordered by
 * position for the writers. UlozWedlugPozycji rebuilds the vector from the index; it runs after a
 * child is added and whenever a child that knows its group is given a position.
 */
#include "exchange/format/IElement.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int RozmiarBloku = 100;
}

GrupaPol::GrupaPol(int Numer, const std::string& IdPola, const std::string& Nazwa)
    : TElementBase(Numer, IdPola, Nazwa), FDzieci(RozmiarBloku) {}

GrupaPol::~GrupaPol() {
    for (int i = 0; i < FDzieci.GetCount(); ++i) delete static_cast<IElement*>(FDzieci.GetPointers(i));
    FDzieci.Clear();
}

bool GrupaPol::DodajElement(IElement* Element) {
    if (!Element || FDzieci.Contains(Element->Id())) return false;
    // From here on a position change reaches this group. Before that UstawPozycje tells nobody, so
    // a position set earlier takes effect through the sorting below.
    Element->UstawRodzica(this);
    FDzieci.Add(Element->Id(), Element);
    UlozWedlugPozycji();
    return true;
}

void TElementBase::UstawPozycje(int Pozycja) {
    FPozycja = Pozycja;
    if (FRodzic) FRodzic->UlozWedlugPozycji();
}

IElement* GrupaPol::ElementNaPozycji(int Pozycja) const {
    for (int i = 0; i < FDzieci.GetCount(); ++i) {
        auto* dziecko = static_cast<IElement*>(FDzieci.GetPointers(i));
        if (dziecko->Pozycja() == Pozycja) return dziecko;
    }
    return nullptr;
}

void GrupaPol::UlozWedlugPozycji() {
    std::vector<std::pair<int, IElement*>> byPosition;
    byPosition.reserve(static_cast<size_t>(FDzieci.GetCount()));
    // Children come by ascending number; the stable sort keeps the first of
    // a position first.
    for (int i = 0; i < FDzieci.GetCount(); ++i) {
        auto* dziecko = static_cast<IElement*>(FDzieci.GetPointers(i));
        if (dziecko->Pozycja() >= 0) byPosition.emplace_back(dziecko->Pozycja(), dziecko);
    }
    std::stable_sort(byPosition.begin(), byPosition.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<IElement*> elements;
    elements.reserve(byPosition.size());
    // Positions 0, 0 and 2 give two entries: the second child at 0 is left out, as in
    // ElementNaPozycji, and the unused 1 leaves no gap.
    for (size_t i = 0; i < byPosition.size(); ++i)
        if (i == 0 || byPosition[i].first != byPosition[i - 1].first) elements.push_back(byPosition[i].second);
    FWedlugPozycji = std::move(elements);
}

int GrupaPol::MaxPozycja() const {
    int max = -1;
    for (int i = 0; i < FDzieci.GetCount(); ++i) {
        auto* dziecko = static_cast<IElement*>(FDzieci.GetPointers(i));
        if (dziecko->Pozycja() > max) max = dziecko->Pozycja();
    }
    return max;
}
