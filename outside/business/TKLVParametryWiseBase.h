#pragma once
// The product-data parameters: a tree of parameter groups (GrupaWB), each
// holding its parameters (ParametrWB), both in their order, and the values
// one goods item gives some of them (TowWartoscWB).
//
// The tree is walked by rows: a group's row, then its parameters' rows.
// A tree loaded once keeps what it read: a later WczytajZBazy of the same
// object restores the whole tree without asking the database again, so that
// a writer may reload it per goods item and prune it to that item's values.

#include <memory>
#include <vector>

#include "library/foundation/TBrlList.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;

class TKLVGrupaParametrowWiseBase {
public:
    TKLVGrupaParametrowWiseBase(int AId, const AnsiString& ANazwa) : FId(AId), FNazwa(ANazwa) {}
    int GetId() const { return FId; }
    const AnsiString& GetNazwaGrupy() const { return FNazwa; }

private:
    int FId;
    AnsiString FNazwa;
};

struct TKLVParametrWiseBase {
    int Id = 0;
    AnsiString Nazwa;
};

class TKLVParametryWiseBase {
public:
    explicit TKLVParametryWiseBase(TDmKLVWDWykazy* AWykazy) : FWykazy(AWykazy) {}

    void WczytajZBazy();
    // Drops every parameter whose id is not in AUzywane, and every group
    // left without parameters.
    void UsunParametryBezWartosci(const TBrlSetOfIntegers& AUzywane);
    int IleWierszyDrzewka() const { return static_cast<int>(FWiersze.size()); }
    // The group of row ARow, or null when the row is a parameter.
    const TKLVGrupaParametrowWiseBase* Wiersz2GrupaJesliGrupa(int ARow) const;
    // The parameter of row ARow, or null when the row is a group.
    const TKLVParametrWiseBase* Wiersz2ParametrJesliParametr(int ARow) const;

private:
    struct TWiersz {
        int Grupa;     // index in FGrupy
        int Parametr;  // index in FParametry; -1 for the group's own row
    };
    TDmKLVWDWykazy* FWykazy;
    bool FWczytane = false;
    std::vector<TKLVGrupaParametrowWiseBase> FGrupy;
    std::vector<std::vector<TKLVParametrWiseBase>> FParametry;  // per group
    std::vector<TWiersz> FWiersze;
};

class TKLVWartoscWiseBase {
public:
    TKLVWartoscWiseBase(int AParamId, const AnsiString& ATekst) : FParamId(AParamId), FTekst(ATekst) {}
    int GetParamId() const { return FParamId; }
    const AnsiString& GetTekst() const { return FTekst; }

private:
    int FParamId;
    AnsiString FTekst;
};

// One goods item's values, by parameter id.
class TKLVWartosciWiseBase {
public:
    void Dodaj(int AParamId, const AnsiString& ATekst) { FWartosci.emplace_back(AParamId, ATekst); }
    // Replaces the content of ASet with the parameter ids of the values.
    void SpiszParametryUzywane(TBrlSetOfIntegers& ASet) const;
    // The index of the value of that parameter, -1 when there is none.
    int Znajdz(int AParamId) const;
    int GetIle() const { return static_cast<int>(FWartosci.size()); }
    // Null outside the values.
    const TKLVWartoscWiseBase* GetKolejna(int AIndeks) const;

private:
    std::vector<TKLVWartoscWiseBase> FWartosci;
};
