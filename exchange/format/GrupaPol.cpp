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
        auto* Dziecko = static_cast<IElement*>(FDzieci.GetPointers(i));
        if (Dziecko->Pozycja() == Pozycja) return Dziecko;
    }
    return nullptr;
}

int GrupaPol::MaxPozycja() const {
    int Max = -1;
    for (int i = 0; i < FDzieci.GetCount(); ++i) {
        auto* Dziecko = static_cast<IElement*>(FDzieci.GetPointers(i));
        if (Dziecko->Pozycja() > Max) Max = Dziecko->Pozycja();
    }
    return Max;
}
