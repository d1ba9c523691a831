#pragma once
// The VAT breakdown of a document: one row per VAT rate of its positions,
// in ascending order of the rate, each with the net and the tax in the
// document's prices, in retail prices and in warehouse prices.
#include <cstddef>
#include <vector>

class TDmKLVPozycjeDok;

struct TKLVWierszRozbicia {
    int VatId = -1;
    int Stawka = 0;  // hundredths of a percent; -1 exempt
    long double Netto = 0, Podatek = 0;
    long double NettoDet = 0, PodatekDet = 0;
    long double NettoMag = 0, PodatekMag = 0;
};

class TDmKLVRozbicieDok {
public:
    // Rebuilds the sale figures from the positions (retail and warehouse
    // figures stay 0 until set).
    void Przelicz(const TDmKLVPozycjeDok* APozycje);
    std::vector<TKLVWierszRozbicia>& Wiersze() { return FWiersze; }
    // The row of VAT id AVatId; an empty one of that rate, in its place by
    // the rate, when there is none. Returns its index.
    int ZnajdzLubDodajStawke(int AVatId, int AStawka);
    // Takes ARozbicie's rows (none for null).
    void KopiujRozbicie(const TDmKLVRozbicieDok* ARozbicie) {
        FWiersze = ARozbicie != nullptr ? ARozbicie->FWiersze : std::vector<TKLVWierszRozbicia>();
    }

    int GetIloscStawek() const { return static_cast<int>(FWiersze.size()); }
    long double GetNetto(int AIndeks) const { return Wiersz(AIndeks).Netto; }
    long double GetPodatek(int AIndeks) const { return Wiersz(AIndeks).Podatek; }
    long double GetNettoDet(int AIndeks) const { return Wiersz(AIndeks).NettoDet; }
    long double GetPodatekDet(int AIndeks) const { return Wiersz(AIndeks).PodatekDet; }
    long double GetNettoMag(int AIndeks) const { return Wiersz(AIndeks).NettoMag; }
    long double GetPodatekMag(int AIndeks) const { return Wiersz(AIndeks).PodatekMag; }
    // The rate of a row (0 outside the rows) and the first row of a rate
    // (-1 when none has it).
    int GetStawka(int AIndeks) const { return Wiersz(AIndeks).Stawka; }
    int IndeksStawki(int AStawka) const {
        for (int i = 0; i < GetIloscStawek(); ++i)
            if (FWiersze[static_cast<std::size_t>(i)].Stawka == AStawka) return i;
        return -1;
    }

private:
    // An index outside the rows reads an empty row.
    const TKLVWierszRozbicia& Wiersz(int AIndeks) const {
        static const TKLVWierszRozbicia pusty;
        if (AIndeks < 0 || AIndeks >= GetIloscStawek()) return pusty;
        return FWiersze[static_cast<std::size_t>(AIndeks)];
    }
    std::vector<TKLVWierszRozbicia> FWiersze;
};
