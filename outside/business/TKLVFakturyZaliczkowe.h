#pragma once
// The advance invoices of a document: the advance payments it settles, in
// the document's payment currency.
#include <vector>

class TDmKLVWDWykazy;

class TKLVFakturyZaliczkowe {
public:
    explicit TKLVFakturyZaliczkowe(TDmKLVWDWykazy* AWykazy) : FWykazy(AWykazy) {}

    void DodajZaliczke(long double AKwota) { FZaliczki.push_back(AKwota); }
    int GetIlosc() const { return static_cast<int>(FZaliczki.size()); }
    long double GetSumaZaliczek() const {
        long double suma = 0;
        for (long double z : FZaliczki) suma += z;
        return suma;
    }
    TDmKLVWDWykazy* GetWykazy() const { return FWykazy; }

private:
    TDmKLVWDWykazy* FWykazy;
    std::vector<long double> FZaliczki;
};
