/*
 * Builds one tree of format elements and walks it. DodajElement hangs an element under its parent
 * group, enters its number in the index with a level and marks the flattened list stale; Element
 * and IloscElementow rebuild a stale list by a depth-first walk from the root. The tree owns the
 * elements, while the index and the list own just their small entries. DodajWiersze fills a
 * definition from a table of rows.
 */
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
    // Deleting the root frees the whole tree. WyczyscListe can still run afterwards because it
    // frees the list entries without reading the elements they point to.
    delete FKorzen;
    WyczyscListe();
}

IndexElementu* DefinicjePol::Wpis(int Numer) const {
    void* wskaznik = nullptr;
    FIndeks.IndexOf(Numer, &wskaznik);
    return static_cast<IndexElementu*>(wskaznik);
}

bool DefinicjePol::DodajElement(IElement* Element, int Rodzic) {
    if (!Element) return false;
    IndexElementu* wpisRodzica = Wpis(Rodzic);
    if (!wpisRodzica || wpisRodzica->Element->Typ() != TypGrupy) return false;
    auto* grupa = static_cast<GrupaPol*>(wpisRodzica->Element);
    const int poprzedniaPozycja = Element->Pozycja();
    // The position is set before the group takes the element, so that the group's sorting already
    // sees it. An empty group has MaxPozycja -1, so its first child gets 0. A refusal puts the old
    // position back.
    Element->UstawPozycje(grupa->MaxPozycja() + 1);
    if (!grupa->DodajElement(Element)) {
        Element->UstawPozycje(poprzedniaPozycja);
        return false;
    }
    // A number another group already holds stays with its first element for
    // lookups and levels; the new element still belongs to its group.
    if (!FIndeks.Contains(Element->Id()))
        FIndeks.Add(Element->Id(), new IndexElementu{Element, wpisRodzica->Poziom + 1});
    FAktualna = false;
    return true;
}

IElement* DefinicjePol::ZnajdzElement(int Numer) const {
    IndexElementu* znaleziony = Wpis(Numer);
    return znaleziony ? znaleziony->Element : nullptr;
}

GrupaPol* DefinicjePol::ZnajdzGrupe(int Numer) const {
    IElement* element = ZnajdzElement(Numer);
    if (!element || element->Typ() != TypGrupy) return nullptr;
    return static_cast<GrupaPol*>(element);
}

int DefinicjePol::IloscElementow() {
    if (!FAktualna) Przebuduj();
    return FLista.GetCount();
}

// An entry is valid until the next rebuild, which deletes the old entries, so do not keep the
// pointer across an add.
IndexElementu* DefinicjePol::Element(int i) {
    if (!FAktualna) Przebuduj();
    if (i < 0 || i >= FLista.GetCount()) return nullptr;
    void* wskaznik = nullptr;
    FLista.IndexOf(i, &wskaznik);
    return static_cast<IndexElementu*>(wskaznik);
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
    IndexElementu* wpisElementu = Wpis(Element->Id());
    if (!wpisElementu) return;
    FLista.Add(FIlosc, new IndexElementu{Element, wpisElementu->Poziom});
    ++FIlosc;
    if (Element->Typ() != TypGrupy) return;
    auto* grupa = static_cast<GrupaPol*>(Element);
    const int max = grupa->MaxPozycja();
    for (int p = 0; p <= max; ++p)
        if (IElement* dziecko = grupa->ElementNaPozycji(p)) DodajDoListy(dziecko);
}

void detail::DodajWiersze(DefinicjePol& Definicja, std::span<const WierszDefinicji> Wiersze, bool NajnizszeCeny) {
    for (const WierszDefinicji& w : Wiersze) {
        // A skipped row uses up no position, since positions are handed out on adding.
        if (w.TylkoNajnizszeCeny && !NajnizszeCeny) continue;
        IElement* element = w.Grupa ? static_cast<IElement*>(new GrupaPol(w.Numer, w.IdPola, w.Nazwa))
                                    : new Pole(w.Numer, w.IdPola, w.Nazwa);
        // Every parent precedes its children in the tables, so a refusal
        // only happens to a malformed table; the element must not leak then.
        if (!Definicja.DodajElement(element, w.Rodzic)) delete element;
    }
}
