#pragma once
// The advance invoices of a document: the advance payments it settles, in
// the document's payment currency.
#include <vector>

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;

class TKLVFakturyZaliczkowe {
public:
    explicit TKLVFakturyZaliczkowe(TDmKLVWDWykazy* AWykazy) : FWykazy(AWykazy) {}

    void DodajZaliczke(long double AKwota) { DodajZaliczke(AnsiString(), 0, AKwota); }
    void DodajZaliczke(const AnsiString& ANrDok, TDateTime AData, long double AKwota) {
        FZaliczki.push_back(AKwota);
        FNumery.push_back(ANrDok);
        FDaty.push_back(AData);
    }
    // The advance's number, date and amount; empty or 0 outside the list.
    AnsiString GetNumeryZaliczek(int AIndeks) const {
        return W(AIndeks) ? FNumery[static_cast<size_t>(AIndeks)] : AnsiString();
    }
    TDateTime GetDatyZaliczek(int AIndeks) const { return W(AIndeks) ? FDaty[static_cast<size_t>(AIndeks)] : 0; }
    long double GetKwotyZaliczek(int AIndeks) const { return W(AIndeks) ? FZaliczki[static_cast<size_t>(AIndeks)] : 0; }
    int GetIlosc() const { return static_cast<int>(FZaliczki.size()); }
    long double GetSumaZaliczek() const {
        long double suma = 0;
        for (long double z : FZaliczki) suma += z;
        return suma;
    }
    TDmKLVWDWykazy* GetWykazy() const { return FWykazy; }
    // Forgets the advances.
    void UsunZaliczki() {
        FZaliczki.clear();
        FNumery.clear();
        FDaty.clear();
    }
    // The payment split between the advances and the rest: whether one is
    // held, and forgetting it.
    bool CzyJestRozbicieZaplaty() const { return FJestRozbicie; }
    void WyczyscRozbicieZaplaty() { FJestRozbicie = false; }

private:
    bool W(int AIndeks) const { return AIndeks >= 0 && AIndeks < GetIlosc(); }

    TDmKLVWDWykazy* FWykazy;
    std::vector<long double> FZaliczki;
    std::vector<AnsiString> FNumery;
    std::vector<TDateTime> FDaty;
    bool FJestRozbicie = false;
};
