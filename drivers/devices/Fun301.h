#pragma once
// The Posnet DF-301 printers: the thermal command language with shorter
// commands. The information read is the Innova Market's (ThermalSlashInfo.h);
// a receipt ends with "1;0$e", a three-character cashier code, the cash and
// the total only, so card, cheque and voucher payments never reach the
// printer; the Euro and full ends fold their payments into the cash; the
// daily report "0#r" carries no date; a shift close is the cashier's
// log-out "0#k" and a new login.

#include "drivers/devices/ThermalSlashInfo.h"
#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/DF_THERMAL_SES.h"

class DF_301_LIB : public DF_THERMAL_LIB {
    BRL_CLASS(DF_301_LIB, DF_THERMAL_LIB)
    using DF_THERMAL_LIB::DF_THERMAL_LIB;
};

class DF_301_SES : public DF_THERMAL_SES {
    BRL_CLASS(DF_301_SES, DF_THERMAL_SES)
    // The printer sells exempt goods at "G" whatever letter the host's
    // table gives the exempt rate.
    DF_301_SES(DF_THERMAL_LIB* lib, int hostContext) : DF_THERMAL_SES(lib, hostContext) {
        LiteraZwolniona = KLVSlashInfoExemptLetter;
    }

    /* 3 */ bool OdczytajInfoDrukarki() override;
    /* 17 */ bool ZakonczenieTransakcji(int systemNumber, long double cash, long double cards, long double cheques,
                                        long double vouchers) override;
    /* 18 */ bool ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards, long double cheques,
                                            long double vouchers, long double euroValue, long double euroAmount,
                                            long double euroRate) override;
    /* 19 */ bool ZakonczenieTransakcjiFullWypas(int systemNumber, const char* extraName, long double cash,
                                                 long double cards, long double cheques, long double vouchers,
                                                 long double euroValue, long double euroAmount, long double euroRate,
                                                 long double extraAmount) override;
    /* 20 */ bool PrzerwijTransakcje() override;
    /* 31 */ bool RaportDobowyFiskalny() override;
    /* 37 */ bool ZamkniecieZmianyKasjera(int receipts, int cancelled, long double income, long double outgoings,
                                          long double cash, long double cards, long double cheques,
                                          long double vouchers, long double cashIn, long double depositsTaken,
                                          long double cashOut, long double depositsReturned, long double cashState,
                                          int stornos, long double counted) override;
    /* 38 */ bool ZamkniecieZmianyKasjeraEuro(int receipts, int cancelled, long double income, long double outgoings,
                                              long double cash, long double cards, long double cheques,
                                              long double vouchers, long double cashIn, long double depositsTaken,
                                              long double cashOut, long double depositsReturned, long double cashState,
                                              int stornos, long double counted, long double euroValue,
                                              long double euroAmount, long double euroRate) override;
    /* 39 */ bool ZamkniecieZmianyKasjeraFullWypas(
        int receipts, int cancelled, long double income, long double outgoings, long double cash, long double cards,
        long double cheques, long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
        long double depositsReturned, long double cashState, int stornos, long double counted, long double euroValue,
        long double euroAmount, long double euroRate, long double extraAmount, const char* extraName) override;
};
