#pragma once
// A customer's name, tax number and address as they were on a past day. When
// such data change, the retail package keeps the earlier values in table
// KontrHistoria with the day they stopped being in force (DataDo), so a
// document printed later still shows the data of its own day.
#include "platform/SysUtils.h"

class TDmKLVKontrahent;

class TKLVHistoryczneDaneKontrahenta {
public:
    // The day whose data a document of type ATypDok shows: its issue date.
    // The type and the sale date are accepted for the callers' sake.
    static TDateTime UstalDateDoSzukaniaDanychHistorycznychKontrahenta(int ATypDok, TDateTime AData,
                                                                       TDateTime ADataDod);
    // Puts into the read record the data in force on day ADzien (whole days):
    // the earliest history row that ended after that day; none (the data
    // have not changed since) leaves the record as read.
    static void UstawDaneNaDzien(TDmKLVKontrahent& AKontrahent, int ADzien);
};
