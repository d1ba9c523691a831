#pragma once
// A document's amounts per currency (a cash report's documents carry one
// entry for each currency they hold): the amount in the home currency and
// in the currency itself.
#include <vector>

struct TKLVKwotaWaluty {
    int WalId = -1;
    long double DokKwota = 0;  // in the home currency
    long double WalKwota = 0;  // in the currency
};

class TKLVWalutyDokumentu {
public:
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

private:
    std::vector<TKLVKwotaWaluty> FKwoty;
};
