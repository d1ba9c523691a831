#pragma once
// The Innova Market printers: the thermal command language with an
// information request "#s" whose reply holds only the rates in use (see
// ThermalSlashInfo.h), printer errors 82 to 84 of their own, a raw
// communication log, deposits that are only booked while the receipt is
// built and go out as frames of their own ("6;1$d", "10;1$d") just before
// its end, a short receipt end "$x", full ends "$y" with a fixed "Euro"
// line, and shift reports "#f" followed by the cashier's login.
//
// The Innova Profit session takes most of this over; what both use is
// here as functions over any thermal session, so that neither holds a copy.

#include <array>
#include <cstddef>

#include "drivers/devices/ThermalSlashInfo.h"
#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/DF_THERMAL_SES.h"

class DF_INNOVA_M_LIB : public DF_THERMAL_LIB {
    BRL_CLASS(DF_INNOVA_M_LIB, DF_THERMAL_LIB)
    using DF_THERMAL_LIB::DF_THERMAL_LIB;
};

class DF_INNOVA_M_SES : public DF_THERMAL_SES {
    BRL_CLASS(DF_INNOVA_M_SES, DF_THERMAL_SES)
    // The printer sells exempt goods at "G" whatever letter the host's
    // table gives the exempt rate.
    DF_INNOVA_M_SES(DF_THERMAL_LIB* lib, int hostContext) : DF_THERMAL_SES(lib, hostContext) {
        LiteraZwolniona = KLVSlashInfoExemptLetter;
    }

    /* 1 */ bool CheckStatus() override;
    /* 3 */ bool OdczytajInfoDrukarki() override;
    /* 4 */ bool SendFrame(const char* bytes, int count) override;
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
    // The thermal texts up to 51, 82 to 84, the unknown-number text else.
    AnsiString GetErrMsgDev(int number) const;

protected:
    // The refusals every operation of the base class explains are this
    // family's own texts too.
    AnsiString DevErrorText(int number) const override { return GetErrMsgDev(number); }
};

// ---- What the Innova Market and Innova Profit sessions share ---------------

// The printer-error texts of both: the thermal ones up to 51, the family's
// own from 82 up to `lastOwn` (gaps read as unknown) in `section`, the
// unknown-number text for every other number.
AnsiString KLVInnovaErrorText(const DF_THERMAL_SES& session, int number, int lastOwn, const char* section);

// The deposit bookings: nothing goes to the printer until the receipt ends.
// A booking that would make 25 names is refused before it is booked.
void KLVInnovaBookDeposit(DF_THERMAL_SES& session, const char* name, bool returned, long double quantity,
                          long double price);
void KLVInnovaUnbookDeposit(DF_THERMAL_SES& session, const char* name, bool returned, long double quantity);
// One deposit frame: kind 6, 7, 10 or 11, the value, the name's position
// in its list, the quantity; then the status.
void KLVInnovaDepositFrame(DF_THERMAL_SES& session, int kind, const char* name, long double quantity,
                           long double price);

// The short receipt end "$x": session error 6 without an open receipt,
// then the booked deposits, then the end with the payment flags, the
// cashier as "NNx" and the nine amounts.
void KLVInnovaShortEnd(DF_THERMAL_SES& session, long double cash, long double cards, long double cheques,
                       long double vouchers);

// The shift amounts as the export passes them (expenses and the counted
// cash never reach the printer).
struct TKLVShiftAmounts {
    int Receipts, Cancelled, Stornos;
    long double Income, Cash, Cards, Cheques, Vouchers, CashIn, DepositsTaken, CashOut, DepositsReturned, CashState;
};
// The plain "#f" report with its 18 empty lines, then the login.
void KLVInnovaShiftClose(DF_THERMAL_SES& session, const TKLVShiftAmounts& a);
// The Euro report; with `zeroNegatives`, negative income, cash and cash
// state are printed as 0 and the host is told the amounts as passed.
void KLVInnovaEuroShiftClose(DF_THERMAL_SES& session, TKLVShiftAmounts a, long double euroValue, long double euroAmount,
                             long double euroRate, bool zeroNegatives, bool separatorWithVouchers);
void KLVInnovaFullShiftClose(DF_THERMAL_SES& session, TKLVShiftAmounts a, long double euroValue, long double euroAmount,
                             long double euroRate, long double extraAmount, const char* extraName);
// The further payment's name of the full shift close holds this much.
constexpr std::size_t KLVInnovaMaxExtraName = 23;
