#pragma once
// The Innova Profit and DF-1 printers: most of the Innova Market session
// (Funinnom.h) with four differences. The item line carries its quantity
// with up to four decimals and goes without the trailing zero; the Euro and
// full receipt ends fold the Euro payment (and the further payment) into
// the cash and end with the short "$x"; the Euro shift close zeroes
// nothing; printer errors 82 to 99 have texts of their own.

#include "drivers/devices/ThermalSlashInfo.h"
#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/DF_THERMAL_SES.h"

class DF_INNOVA_P_LIB : public DF_THERMAL_LIB {
    BRL_CLASS(DF_INNOVA_P_LIB, DF_THERMAL_LIB)
    using DF_THERMAL_LIB::DF_THERMAL_LIB;
};

class DF_INNOVA_P_SES : public DF_THERMAL_SES {
    BRL_CLASS(DF_INNOVA_P_SES, DF_THERMAL_SES)
    // The printer sells exempt goods at "G" whatever letter the host's
    // table gives the exempt rate.
    DF_INNOVA_P_SES(DF_THERMAL_LIB* lib, int hostContext) : DF_THERMAL_SES(lib, hostContext) {
        LiteraZwolniona = KLVSlashInfoExemptLetter;
    }

    /* 1 */ bool CheckStatus() override;
    /* 3 */ bool OdczytajInfoDrukarki() override;
    /* 4 */ bool SendFrame(const char* bytes, int count) override;
    /* 8 */ bool SprzedazZwrotAnulowanieOpakowania(int kind, const char* name, long double quantity,
                                                   long double price) override;
    /* 13 */ bool SendSaleLine(const char* name, short vatRate, bool storno, long double quantity, long double price,
                               long double discount) override;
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

    // ---- Not in the slot table ------------------------------------------------
    // The thermal texts up to 51, 82 to 99 (with gaps), the unknown text else.
    AnsiString GetErrMsgDev(int number) const;

protected:
    // The refusals every operation of the base class explains are this
    // family's own texts too.
    AnsiString DevErrorText(int number) const override { return GetErrMsgDev(number); }

public:
    // The quantity of an item line: at most four decimals, no trailing
    // zeros or separator, always ".".
    static AnsiString FormatujIlosc(long double quantity);
};

// The Innova Profit item line over any thermal session (the Epson's too):
// "n$l" or "n;k$l" (k 1 for a discount, 3 for a surcharge), the name, the
// quantity of FormatujIlosc, the letter, price, value and discount, sent
// through the session's own frame sending without the trailing zero; the
// line counter and the receipt's total follow it. Session error 12 for a
// rate the session does not know, before anything is sent.
bool KLVProfitSaleLine(DF_THERMAL_SES& session, const char* name, short vatRate, bool storno, long double quantity,
                       long double price, long double discount);
