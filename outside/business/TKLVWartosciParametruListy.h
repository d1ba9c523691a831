#pragma once
// The value list of a list-type goods parameter: texts and their numbers,
// in the parameter's own order.

#include <vector>

#include "platform/Text.h"

class TKLVWartosciParametruListy {
public:
    void Wyczysc() { FWartosci.clear(); }
    void Dodaj(const AnsiString& ATekst, int AWartosc) { FWartosci.push_back({ATekst, AWartosc}); }

    int GetIleWartosci() const { return static_cast<int>(FWartosci.size()); }
    // 0-based positions; out of range raises std::out_of_range.
    AnsiString GetTeksty(int AIndeks) const { return FWartosci.at(AIndeks).Tekst; }
    int GetWartosci(int AIndeks) const { return FWartosci.at(AIndeks).Wartosc; }

private:
    struct TWartosc {
        AnsiString Tekst;
        int Wartosc = 0;
    };
    std::vector<TWartosc> FWartosci;
};
