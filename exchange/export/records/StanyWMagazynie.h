#pragma once
// Stocks and price schedules of the goods being sent, indexed by goods id
// and then by location (a warehouse id, or a shop number for the shops of a
// network) or by price-schedule id. Each index owns both of its levels.
#include <string>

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

using StanyWMagazynie = TIndeksWlasny<TIndeksWlasny<StanTowaru>>;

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
