#pragma once
// The Emar and Torell printers: the thermal command language with the
// shorter receipt end "$x", deposits as ordinary receipt lines ("$l"), the
// buyer's tax number in three ways (NIPMode 1: the thermal "$y" end with the
// number in the cashier line; 2: a buyer line inside "$x"; 3: a "100;1$z"
// frame before "$x"), the shift report "#f" followed by a log-out "#k", a
// daily report dated by the computer, printer errors 140 to 159 of their own,
// and a cash drawer that is left alone unless ObslugaSzuflady allows it.

#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/DF_THERMAL_SES.h"

class DF_TORELL_LIB : public DF_THERMAL_LIB {
    BRL_CLASS(DF_TORELL_LIB, DF_THERMAL_LIB)
    using DF_THERMAL_LIB::DF_THERMAL_LIB;
};

class DF_TORELL_SES : public DF_THERMAL_SES {
    BRL_CLASS(DF_TORELL_SES, DF_THERMAL_SES)
    using DF_THERMAL_SES::DF_THERMAL_SES;

    /* 1 */ bool CheckStatus() override;
    /* 6 */ bool ReadConfig() override;
    /* 8 */ bool SprzedazZwrotAnulowanieOpakowania(int kind, const char* name, long double quantity,
                                                   long double price) override;
    /* 16 */ bool RozpoczecieTransakcji() override;
    /* 17 */ bool ZakonczenieTransakcji(int systemNumber, long double cash, long double cards, long double cheques,
                                        long double vouchers) override;
    /* 18 */ bool ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards, long double cheques,
                                            long double vouchers, long double euroValue, long double euroAmount,
                                            long double euroRate) override;
    /* 19 */ bool ZakonczenieTransakcjiFullWypas(int systemNumber, const char* extraName, long double cash,
                                                 long double cards, long double cheques, long double vouchers,
                                                 long double euroValue, long double euroAmount, long double euroRate,
                                                 long double extraAmount) override;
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
    /* 42 */ bool OtwarcieSzuflady(short drawer) override;

    // ---- Not in the slot table ------------------------------------------------
    // The buyer's tax number of this receipt (the thermal field is not used).
    void SetNip(const char* text);
    // The printer error texts: the thermal ones up to 51, the Torell ones
    // for 140 to 159, the unknown-number text for every other number.
    AnsiString GetErrMsgDev(int number) const;

protected:
    // The refusals every operation of the base class explains are this
    // family's own texts too.
    AnsiString DevErrorText(int number) const override { return GetErrMsgDev(number); }

public:
    // The "$y" receipt end with the buyer's number in the cashier line.
    bool ZakonczenieTransakcjiZNip(int systemNumber, long double cash, long double cards, long double cheques,
                                   long double vouchers);

    long double DepositStornoTotal = 0;  // the deposit stornos of this receipt
    AnsiString NipText;

private:
    // The "#f" report, then the cashier's login and log-out; `waitOnly`
    // (the Euro and full closes) waits for the status instead of insisting.
    void RaportZmiany(bool waitOnly, int thirdFlag, const AnsiString& lines, const std::array<AnsiString, 4>& group,
                      long double income, long double cash, long double cards, long double cheques, long double cashIn,
                      long double depositsTaken, long double cashOut, long double depositsReturned,
                      long double cashState, int receipts, int cancelled, int stornos);
};
