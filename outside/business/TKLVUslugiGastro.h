#pragma once
// The services a restaurant sells instead of the dishes and drinks it
// serves: per kind (0 food, 1 the second set), in their order, each a goods
// of the service type whose VAT rate says which positions it stands for.
// Table UslugaGastro (Rodzaj, Kolejnosc, TowId); the rate is the goods'.
#include <vector>

class TDmKLVWDWykazy;

class TKLVUslugiGastro {
public:
    TKLVUslugiGastro(TDmKLVWDWykazy* AWykazy, int ARodzaj) : FWykazy(AWykazy), FRodzaj(ARodzaj) {}

    // Reads the services of the kind (the flag is accepted for the callers'
    // sake); a goods that is gone or has no rate is left out.
    void WczytajUslugiGastro(bool AFlaga);
    int GetIloscUslug() const { return static_cast<int>(FUslugi.size()); }
    // Of service AIndeks: its goods and its rate (hundredths of a percent,
    // -1 exempt). EListError outside 0..GetIloscUslug()-1.
    int GetTowId(int AIndeks) const;
    int GetStawka(int AIndeks) const;
    int GetRodzaj() const { return FRodzaj; }

private:
    struct TUsluga {
        int TowId;
        int Stawka;
    };
    const TUsluga& Usluga(int AIndeks) const;

    TDmKLVWDWykazy* FWykazy;
    int FRodzaj;
    std::vector<TUsluga> FUslugi;
};
