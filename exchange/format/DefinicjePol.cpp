#include "exchange/format/DefinicjePol.h"
#include "exchange/format/detail/WierszDefinicji_p.h"

namespace {
constexpr int RozmiarBloku = 100;
constexpr int NumerKorzenia = -1;
}  // namespace

DefinicjePol::DefinicjePol()
    : FKorzen(new GrupaPol(NumerKorzenia, "sipDaneSklepu", "Wszystkie")), FIndeks(RozmiarBloku), FLista(RozmiarBloku) {
    FIndeks.Add(NumerKorzenia, new IndexElementu{FKorzen, 0});
}

DefinicjePol::~DefinicjePol() {
    for (int i = 0; i < FIndeks.GetCount(); ++i) delete static_cast<IndexElementu*>(FIndeks.GetPointers(i));
    FIndeks.Clear();
    delete FKorzen;
    WyczyscListe();
}

IndexElementu* DefinicjePol::Wpis(int Numer) const {
    void* Wskaznik = nullptr;
    FIndeks.IndexOf(Numer, &Wskaznik);
    return static_cast<IndexElementu*>(Wskaznik);
}

bool DefinicjePol::DodajElement(IElement* Element, int Rodzic) {
    if (!Element) return false;
    IndexElementu* WpisRodzica = Wpis(Rodzic);
    if (!WpisRodzica || WpisRodzica->Element->Typ() != TypGrupy) return false;
    auto* Grupa = static_cast<GrupaPol*>(WpisRodzica->Element);
    const int PoprzedniaPozycja = Element->Pozycja();
    Element->UstawPozycje(Grupa->MaxPozycja() + 1);
    if (!Grupa->DodajElement(Element)) {
        Element->UstawPozycje(PoprzedniaPozycja);
        return false;
    }
    // A number another group already holds stays with its first element for
    // lookups and levels; the new element still belongs to its group.
    if (!FIndeks.Contains(Element->Id()))
        FIndeks.Add(Element->Id(), new IndexElementu{Element, WpisRodzica->Poziom + 1});
    FAktualna = false;
    return true;
}

IElement* DefinicjePol::ZnajdzElement(int Numer) const {
    IndexElementu* Znaleziony = Wpis(Numer);
    return Znaleziony ? Znaleziony->Element : nullptr;
}

GrupaPol* DefinicjePol::ZnajdzGrupe(int Numer) const {
    IElement* Element = ZnajdzElement(Numer);
    if (!Element || Element->Typ() != TypGrupy) return nullptr;
    return static_cast<GrupaPol*>(Element);
}

int DefinicjePol::IloscElementow() {
    if (!FAktualna) Przebuduj();
    return FLista.GetCount();
}

IndexElementu* DefinicjePol::Element(int i) {
    if (!FAktualna) Przebuduj();
    if (i < 0 || i >= FLista.GetCount()) return nullptr;
    void* Wskaznik = nullptr;
    FLista.IndexOf(i, &Wskaznik);
    return static_cast<IndexElementu*>(Wskaznik);
}

void DefinicjePol::WyczyscListe() {
    for (int i = FLista.GetCount() - 1; i >= 0; --i) delete static_cast<IndexElementu*>(FLista.GetPointers(i));
    FLista.Clear();
}

void DefinicjePol::Przebuduj() {
    WyczyscListe();
    FIlosc = 0;
    DodajDoListy(FKorzen);
    FAktualna = true;
}

void DefinicjePol::DodajDoListy(IElement* Element) {
    IndexElementu* WpisElementu = Wpis(Element->Id());
    if (!WpisElementu) return;
    FLista.Add(FIlosc, new IndexElementu{Element, WpisElementu->Poziom});
    ++FIlosc;
    if (Element->Typ() != TypGrupy) return;
    auto* Grupa = static_cast<GrupaPol*>(Element);
    const int Max = Grupa->MaxPozycja();
    for (int p = 0; p <= Max; ++p)
        if (IElement* Dziecko = Grupa->ElementNaPozycji(p)) DodajDoListy(Dziecko);
}

void detail::DodajWiersze(DefinicjePol& Definicja, std::span<const WierszDefinicji> Wiersze, bool NajnizszeCeny) {
    for (const WierszDefinicji& W : Wiersze) {
        if (W.TylkoNajnizszeCeny && !NajnizszeCeny) continue;
        IElement* Element = W.Grupa ? static_cast<IElement*>(new GrupaPol(W.Numer, W.IdPola, W.Nazwa))
                                    : new Pole(W.Numer, W.IdPola, W.Nazwa);
        // Every parent precedes its children in the tables, so a refusal
        // only happens to a malformed table; the element must not leak then.
        if (!Definicja.DodajElement(Element, W.Rodzic)) delete Element;
    }
}
