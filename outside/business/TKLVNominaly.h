#pragma once
// The denominations of a safe operation, per currency: for each currency
// the document counts (by its symbol, in the order they were added) the
// notes and coins of each value. The collection keeps its entries in the
// order they were added.
#include <vector>

#include "platform/Text.h"

struct TKLVNominal {
    long double Wartosc = 0;
    int Ilosc = 0;
};

using TKLVNominalyWaluty = std::vector<TKLVNominal>;

class TDmKLVWDWykazy;

class TKLVNominaly {
public:
    explicit TKLVNominaly(TDmKLVWDWykazy* AWykazy = nullptr) : FWykazy(AWykazy) {}
    // Replaces the denominations by those stored for document ADokId (of
    // shop ASklepId, -1 for a central document), in their stored order.
    void ZaladujZDokumentu(int ADokId, int ASklepId);
    // The denominations of the currency of ASymbol, added when it has none.
    TKLVNominalyWaluty& DodajWalute(const AnsiString& ASymbol);
    // The symbol of currency AIndeks; empty outside the currencies.
    AnsiString GetSymbolWaluty(int AIndeks) const;
    // The denominations of the currency of ASymbol; null when it has none.
    const TKLVNominalyWaluty* GetNominalyWaluty(const AnsiString& ASymbol) const;

private:
    struct TWaluta {
        AnsiString Symbol;
        TKLVNominalyWaluty Nominaly;
    };
    TDmKLVWDWykazy* FWykazy;
    std::vector<TWaluta> FWaluty;
};
