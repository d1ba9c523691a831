#pragma once
// A document's amounts per currency (a cash report's documents carry one
// entry for each currency they hold): the amount in the home currency and
// in the currency itself, and the document's own rate of it.
#include <vector>

class TDmKLVWDWykazy;

struct TKLVKwotaWaluty {
    int WalId = -1;
    long double DokKwota = 0;  // in the home currency
    long double WalKwota = 0;  // in the currency
    long double Kurs = 1;
};

class TKLVWalutyDokumentu {
public:
    explicit TKLVWalutyDokumentu(TDmKLVWDWykazy* AWykazy = nullptr) : FWykazy(AWykazy) {}
    // The lists hub of the document the amounts belong to.
    TDmKLVWDWykazy* GetWykazy() const { return FWykazy; }
    void Dodaj(const TKLVKwotaWaluty& AKwota) { FKwoty.push_back(AKwota); }
    int GetIlosc() const { return static_cast<int>(FKwoty.size()); }
    // The entry of the currency; -1 when the document holds none.
    int IndeksWaluty(int AWalId) const {
        for (size_t i = 0; i < FKwoty.size(); ++i)
            if (FKwoty[i].WalId == AWalId) return static_cast<int>(i);
        return -1;
    }
    long double GetDokKwota(int AIndeks) const { return FKwoty.at(static_cast<size_t>(AIndeks)).DokKwota; }
    long double GetWalKwota(int AIndeks) const { return FKwoty.at(static_cast<size_t>(AIndeks)).WalKwota; }
    int GetWalId(int AIndeks) const { return FKwoty.at(static_cast<size_t>(AIndeks)).WalId; }
    long double GetKurs(int AIndeks) const { return FKwoty.at(static_cast<size_t>(AIndeks)).Kurs; }
    // The entries' amounts in the home currency, summed.
    long double ObliczSumeDokKwota() const {
        long double suma = 0;
        for (const TKLVKwotaWaluty& k : FKwoty) suma += k.DokKwota;
        return suma;
    }

private:
    TDmKLVWDWykazy* FWykazy;
    std::vector<TKLVKwotaWaluty> FKwoty;
};
