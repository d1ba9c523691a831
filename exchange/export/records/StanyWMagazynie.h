#pragma once
// Stocks and price schedules of the goods being sent, indexed by goods id
// and then by location (a warehouse id, or a shop number for the shops of a
// network) or by price-schedule id. Each index owns both of its levels.
#include <cstddef>
#include <string>
#include <vector>

#include "exchange/export/records/TIndeksWlasny.h"
#include "platform/SysUtils.h"

struct StanTowaru {
    double StanMag = 0;
    double BlokadaMag = 0;
    double CenaMag = 0;
    double StanMin = 0;
    double StanMax = 0;
    double RezerwacjaMag = 0;
};

// The stocks of the goods being sent, by goods id and then by place. One
// entry per goods item and place, in blocks of a fixed number of entries,
// sorted when first asked: a wholesaler's 1,000,000 goods in five shops are
// five million stocks, where an index of its own per goods item with a heap
// object per stock took a few hundred bytes for each, and one vector
// doubling its room held up to three times the stocks while it moved.
class StanyWMagazynie {
public:
    struct TWpis {
        int TowId;
        int Miejsce;
        StanTowaru Stan;
    };
    // The stocks of one goods item, by place; empty for goods without any.
    class TMiejsca {
    public:
        TMiejsca() = default;
        TMiejsca(const TWpis* AOd, const TWpis* ADo) : FOd(AOd), FDo(ADo) {}
        // Null when the goods item has no stock there.
        const StanTowaru* Znajdz(int Miejsce) const;
        int GetCount() const { return static_cast<int>(FDo - FOd); }
        bool GetIsEmpty() const { return FOd == FDo; }

    private:
        const TWpis* FOd = nullptr;
        const TWpis* FDo = nullptr;
    };

    // A place the goods item already has keeps its first stock. Stocks
    // added by goods and place, as a reader that sorts what it read adds
    // them, need no sort afterwards.
    void Dodaj(int TowId, int Miejsce, const StanTowaru& Stan);
    TMiejsca Znajdz(int TowId) const;
    bool Zawiera(int TowId) const { return !Znajdz(TowId).GetIsEmpty(); }
    // The number of stocks (goods and place) held.
    int GetCount() const;
    bool GetIsEmpty() const { return FIlosc == 0; }
    void Zwolnij();
    // From now on, a lookup forgets the stocks of the goods below the one it
    // looks up, a block at a time: for one reader that walks the goods once,
    // rising (the list writer), so that the stocks it has written hold no
    // memory while the rest of the list grows.
    void ZwalniajZaOdczytami() { FZwalniaj = true; }

private:
    using TBlok = std::vector<TWpis>;
    static constexpr size_t WpisowWBloku = 4096;

    // Appends to the last block; a full one passes the goods item's stocks
    // at its end on to the next, so that a goods item's stocks stay side by
    // side in one block.
    static void Dopisz(std::vector<TBlok>& ABloki, const TWpis& AWpis);
    // By goods and place, the first of equal keys kept; the entries come in
    // any order, and lookups follow the adding.
    void Uporzadkuj() const;

    mutable std::vector<TBlok> FBloki;
    mutable size_t FPierwszy = 0;  // the first block not forgotten by ZwalniajZaOdczytami
    mutable size_t FIlosc = 0;
    mutable size_t FUporzadkowane = 0;  // the sorted front, in entries
    bool FZwalniaj = false;
};

struct DanePromocji {
    int IdHarmonogramu = 0;
    // Set when the schedule is no longer active.
    bool DoUsuniecia = false;
    int TypHarmonogramu = 0;
    std::string NazwaHarmonogramu;
    TDateTime WaznyOd = 0;
    TDateTime WaznyDo = 0;
    double CenaDetaliczna = 0;
    double CenaHurtowa = 0;
    double CenaNocna = 0;
    double CenaDodatkowa = 0;
    double NajnizszaCenaDetaliczna = 0;
    double NajnizszaCenaHurtowa = 0;
    double NajnizszaCenaNocna = 0;
    double NajnizszaCenaDodatkowa = 0;
    TDateTime DataZmiany = 0;
};

using PointerIndexIndex = TIndeksWlasny<TIndeksWlasny<DanePromocji>>;

// The code of a goods item's `typ_towaru` element: goods types 1 to 3 stand
// for themselves, other goods are told apart by their batch-tracking kind.
int KodTypuTowaru(int TypTowaru, int SledzeniePartii);
