#pragma once
// The element tree that gives every exchange file its shape.
//
// The writers never name an XML node themselves: they look a group up by its
// element number, visit its children by position and name each node after
// the child. Element numbers are therefore the stable keys of the format,
// while the tree order (the order in which the builder adds elements) decides
// the order of the lines in a file. A field (`Pole`) is a leaf; a group
// (`GrupaPol`) owns its children.
#include <string>
#include <vector>

#include "library/foundation/TBrlList.h"

class GrupaPol;

class IElement {
public:
    IElement() = default;
    IElement(const IElement&) = delete;
    IElement& operator=(const IElement&) = delete;

    // 0 for a field, 1 for a group.
    virtual int Typ() const = 0;
    virtual int Id() const = 0;
    // The XML element name; the node name holds the same text.
    virtual const std::string& Nazwa() const = 0;
    virtual const std::string& NazwaWezla() const = 0;
    virtual int Pozycja() const = 0;
    virtual void UstawPozycje(int Pozycja) = 0;
    virtual GrupaPol* Rodzic() const = 0;
    virtual void UstawRodzica(GrupaPol* Rodzic) = 0;
    virtual const std::string& IdPola() const = 0;
    virtual ~IElement() = default;
};

inline constexpr int TypPola = 0;
inline constexpr int TypGrupy = 1;

// What a field and a group both hold.
class TElementBase : public IElement {
public:
    TElementBase(int Numer, const std::string& IdPola, const std::string& Nazwa)
        : FNumer(Numer), FNazwa(Nazwa), FIdPola(IdPola), FNazwaWezla(Nazwa) {}

    int Id() const override { return FNumer; }
    const std::string& Nazwa() const override { return FNazwa; }
    const std::string& NazwaWezla() const override { return FNazwaWezla; }
    int Pozycja() const override { return FPozycja; }
    // The group that holds the element hears of its new position.
    void UstawPozycje(int Pozycja) override;
    GrupaPol* Rodzic() const override { return FRodzic; }
    void UstawRodzica(GrupaPol* Rodzic) override { FRodzic = Rodzic; }
    const std::string& IdPola() const override { return FIdPola; }

private:
    int FNumer;
    std::string FNazwa;
    std::string FIdPola;
    std::string FNazwaWezla;
    int FPozycja = 0;
    GrupaPol* FRodzic = nullptr;
};

class Pole : public TElementBase {
public:
    using TElementBase::TElementBase;
    int Typ() const override { return TypPola; }
};

class GrupaPol : public TElementBase {
public:
    GrupaPol(int Numer, const std::string& IdPola, const std::string& Nazwa);
    ~GrupaPol() override;

    int Typ() const override { return TypGrupy; }

    // Takes ownership and returns true, unless a child with the same number
    // is already there (then nothing changes and the caller keeps it).
    bool DodajElement(IElement* Element);
    // The first child, by ascending number, at that position; null if none.
    IElement* ElementNaPozycji(int Pozycja) const;
    // -1 for a group without children.
    int MaxPozycja() const;
    // ElementNaPozycji of every position from 0 to MaxPozycja that has a
    // child, in that order; kept from the last change of the children or of
    // a child's position, so the writers' visit of a group per record costs
    // no sorting.
    const std::vector<IElement*>& ElementyWedlugPozycji() const { return FWedlugPozycji; }
    int IloscDzieci() const { return FDzieci.GetCount(); }
    // What a child calls when its position changes.
    void UlozWedlugPozycji();

private:
    // Child number -> child; the group owns the children.
    TBrlPointerIndex FDzieci;
    std::vector<IElement*> FWedlugPozycji;
};
