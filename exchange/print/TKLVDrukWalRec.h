#pragma once
// One row of a cash document's currency list: a currency the document
// carries an amount in, with that amount, the rate and the amount in the
// home currency; WalId -1 is the home-currency row.
#include "platform/SysUtils.h"
#include "platform/Text.h"

struct TKLVDrukWalRec {
    int WalId = -1;
    AnsiString Nazwa;
    AnsiString Kod;
    long double KwotaWal = 0;
    long double Kurs = 1;
    long double KwotaPLN = 0;
    TDateTime DataKursu = 0;
    AnsiString NrTabeli;
};
