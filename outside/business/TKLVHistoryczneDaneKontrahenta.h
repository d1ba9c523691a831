#pragma once
// A customer's name, tax number and address as they were on a past day. When
// such data change, the retail package keeps the earlier values in table
// KontrHistoria with the day they stopped being in force (DataDo), so a
// document printed later still shows the data of its own day. An issuer's
// data are kept as numbered versions too (DaneWystawcy), and each document
// names the version it was issued with.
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
    // Puts into the read issuer record the version ADaneWystId of its data
    // (table DaneWystawcy), the one a document was issued with; an unknown
    // version leaves the record as read. The shop is accepted for the
    // callers' sake: the versions of every shop are kept at the head office.
    static void UstawWKontrahencieDaneHistoryczne(TDmKLVKontrahent* AKontrahent, int ADaneWystId, int ASklepId);
};
