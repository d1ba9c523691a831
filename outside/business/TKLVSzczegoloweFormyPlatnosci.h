#pragma once
// The components of one payment form of a cash report (its vouchers, its
// cards): per component its name and its amounts over the report's period.
#include <array>
#include <vector>

#include "platform/Text.h"

class TDmKLVWDWykazy;

struct TKLVSkladnikFormyPlatnosci {
    AnsiString Nazwa;
    long double Otwarcie = 0, Zamkniecie = 0, Rozliczenie = 0, Odbiory = 0;
    long double Wplaty = 0, Wyplaty = 0, WyplatyBank = 0, WyplatyZwroty = 0;
};

class TKLVSzczegoloweFormyPlatnosci {
public:
    TKLVSzczegoloweFormyPlatnosci() = default;
    // The components of a payment form kind of the hub's database: 0 the
    // vouchers, 1 the cards; filled by the cash report that shows them.
    TKLVSzczegoloweFormyPlatnosci(TDmKLVWDWykazy* AWykazy, int ARodzaj) : FWykazy(AWykazy), FRodzaj(ARodzaj) {}
    TDmKLVWDWykazy* GetWykazy() const { return FWykazy; }
    int GetRodzaj() const { return FRodzaj; }
    // Replaces the components with those of this kind that the cash report
    // ARaportId of shop ASklepId (-1 a central one) stores for its period
    // (table RaportSkladnikFormy), in their stored order. The report's
    // stored amounts already gather its related documents: their ids
    // (opening, closing and the other kinds, -1 absent) and both flags are
    // accepted for the callers' sake. Raises what the database session
    // raises.
    void ZaladujZDokumentow(bool AFlaga1, int ASklepId, int ARaportId, const std::array<int, 16>& AIdDokumentow,
                            bool AFlaga2);
    std::vector<TKLVSkladnikFormyPlatnosci>& Skladniki() { return FSkladniki; }
    int GetIleSkladnikow() const { return static_cast<int>(FSkladniki.size()); }
    const AnsiString& GetNazwa(int i) const { return S(i).Nazwa; }
    long double GetOtwarcie(int i) const { return S(i).Otwarcie; }
    long double GetZamkniecie(int i) const { return S(i).Zamkniecie; }
    long double GetRozliczenie(int i) const { return S(i).Rozliczenie; }
    long double GetOdbiory(int i) const { return S(i).Odbiory; }
    long double GetWplaty(int i) const { return S(i).Wplaty; }
    long double GetWyplaty(int i) const { return S(i).Wyplaty; }
    long double GetWyplatyBank(int i) const { return S(i).WyplatyBank; }
    long double GetWyplatyZwroty(int i) const { return S(i).WyplatyZwroty; }

private:
    const TKLVSkladnikFormyPlatnosci& S(int i) const { return FSkladniki.at(static_cast<size_t>(i)); }
    std::vector<TKLVSkladnikFormyPlatnosci> FSkladniki;
    TDmKLVWDWykazy* FWykazy = nullptr;
    int FRodzaj = 0;
};
