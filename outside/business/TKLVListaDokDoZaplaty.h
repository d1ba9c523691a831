#pragma once
// The documents a document lists as still to be paid (an interest note's
// receivables and liabilities), in every currency.
#include <vector>

#include "platform/SysUtils.h"
#include "platform/Text.h"

struct TKLVDokDoZaplaty {
    bool Naleznosc = true;  // true a receivable, false a liability
    long double Wartosc = 0;
    long double PozostaloDoZaplaty = 0;
    AnsiString NrDok;
    TDateTime Data = 0;
    TDateTime Termin = 0;
    int DniSpoznienia = 0;
};

class TKLVListaDokDoZaplaty {
public:
    // The code of the currency of the documents listed.
    AnsiString KodWaluty;
    void Dodaj(const TKLVDokDoZaplaty& ADok) { FDokumenty.push_back(ADok); }
    // The lists by currency: the stand-in holds the documents of one
    // currency, list 0, which is always selected.
    int GetIloscList() const { return 1; }
    bool UstawListe(int AIndeks) const { return AIndeks == 0; }
    int GetIloscWszystkichWWalucie() const { return static_cast<int>(FDokumenty.size()); }
    // Null outside 0..GetIloscWszystkichWWalucie()-1.
    const TKLVDokDoZaplaty* GetDokDoZaplatyWWalucie(int AIndeks) const {
        if (AIndeks < 0 || AIndeks >= GetIloscWszystkichWWalucie()) return nullptr;
        return &FDokumenty[static_cast<size_t>(AIndeks)];
    }

private:
    std::vector<TKLVDokDoZaplaty> FDokumenty;
};
