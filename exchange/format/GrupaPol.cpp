#include "exchange/format/IElement.h"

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
    Element->UstawRodzica(this);
    FDzieci.Add(Element->Id(), Element);
    return true;
}

IElement* GrupaPol::ElementNaPozycji(int Pozycja) const {
    for (int i = 0; i < FDzieci.GetCount(); ++i) {
        auto* dziecko = static_cast<IElement*>(FDzieci.GetPointers(i));
        if (dziecko->Pozycja() == Pozycja) return dziecko;
    }
    return nullptr;
}

int GrupaPol::MaxPozycja() const {
    int max = -1;
    for (int i = 0; i < FDzieci.GetCount(); ++i) {
        auto* dziecko = static_cast<IElement*>(FDzieci.GetPointers(i));
        if (dziecko->Pozycja() > max) max = dziecko->Pozycja();
    }
    return max;
}
