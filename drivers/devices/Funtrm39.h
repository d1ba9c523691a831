#pragma once
// The Posnet Thermal 39.1 printers: the thermal command language with five
// differences. The information request "#s" carries no parameter and its
// reply ("P1#X") holds only the rates in use, two to six of them; the number
// of '/' in the reply says how many, and a reply with another count is not
// read at all (no error then, but nothing may answer from it). A receipt
// ends with the short "$x"; deposits are not sent; the daily report "#r"
// has no parameters; a shift close only logs the cashier out ("#k"). The
// communication log shows each frame raw.

#include "drivers/devices/ThermalSlashInfo.h"
#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/DF_THERMAL_SES.h"

class DF_THERMAL39_LIB : public DF_THERMAL_LIB {
    BRL_CLASS(DF_THERMAL39_LIB, DF_THERMAL_LIB)
    using DF_THERMAL_LIB::DF_THERMAL_LIB;
};

class DF_THERMAL39_SES : public DF_THERMAL_SES {
    BRL_CLASS(DF_THERMAL39_SES, DF_THERMAL_SES)
    // The printer sells exempt goods at "G" whatever letter the host's
    // table gives the exempt rate.
    DF_THERMAL39_SES(DF_THERMAL_LIB* lib, int hostContext) : DF_THERMAL_SES(lib, hostContext) {
        LiteraZwolniona = KLVSlashInfoExemptLetter;
    }

    /* 3 */ bool OdczytajInfoDrukarki() override;
    /* 4 */ bool SendFrame(const char* bytes, int count) override;
    /* 17 */ bool ZakonczenieTransakcji(int systemNumber, long double cash, long double cards, long double cheques,
                                        long double vouchers) override;
    /* 18 */ bool ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards, long double cheques,
                                            long double vouchers, long double euroValue, long double euroAmount,
                                            long double euroRate) override;
    /* 19 */ bool ZakonczenieTransakcjiFullWypas(int systemNumber, const char* extraName, long double cash,
                                                 long double cards, long double cheques, long double vouchers,
                                                 long double euroValue, long double euroAmount, long double euroRate,
                                                 long double extraAmount) override;
    /* 26 */ bool SprzedazOpakowania(const char* name, bool returned, long double quantity, long double price) override;
    /* 27 */ bool AnulowanieSprzedazyOpakowania(const char* name, bool returned, long double quantity,
                                                long double price) override;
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
