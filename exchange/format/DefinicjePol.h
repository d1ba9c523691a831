#pragma once
// One whole exchange-file definition: the root group "Wszystkie", an index
// from element number to element and level, and the flattened pre-order
// list that the export run walks from first to last entry.
//
// The list is rebuilt lazily: an add marks it stale and the next read
// rebuilds it, so a definition built once is walked by every run for free.
#include "exchange/format/IElement.h"

struct IndexElementu {
    IElement* Element;
    int Poziom;
};

class DefinicjePol {
public:
    DefinicjePol();
    ~DefinicjePol();
    DefinicjePol(const DefinicjePol&) = delete;
    DefinicjePol& operator=(const DefinicjePol&) = delete;

    // Adds under the group numbered Rodzic and takes ownership; false (and
    // the caller keeps the element) when that parent is absent, is a field,
    // or already has a child of this number.
    bool DodajElement(IElement* Element, int Rodzic);
    IElement* ZnajdzElement(int Numer) const;
    GrupaPol* ZnajdzGrupe(int Numer) const;
    // Entries of the flattened list, the root included (at least 1).
    int IloscElementow();
    // Entry i of the flattened list; null outside 0..IloscElementow()-1.
    IndexElementu* Element(int i);

    GrupaPol* Korzen() const { return FKorzen; }

private:
    void Przebuduj();
    void DodajDoListy(IElement* Element);
    void WyczyscListe();
    IndexElementu* Wpis(int Numer) const;

    bool FAktualna = false;
    int FIlosc = 0;
    GrupaPol* FKorzen;
    TBrlPointerIndex FIndeks;  // number -> IndexElementu*
    TBrlPointerIndex FLista;   // running number -> IndexElementu*
};

// The two builders of the definitions the session keeps per connection.
// Adding the rows marked for the lowest prices only with the flag set moves
// their later siblings up by four positions.
void UtworzDefinicjeWykazow(DefinicjePol* Definicja, bool NajnizszeCeny);
void ZbudujDefinicjeWykazow(DefinicjePol* Definicja, bool NajnizszeCeny);
void UtworzDefinicjePotwierdzen(DefinicjePol* Definicja);
void ZbudujDefinicjePotwierdzen(DefinicjePol* Definicja);
