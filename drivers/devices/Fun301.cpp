// The DF-301 session's own operations.

#include "drivers/devices/Fun301.h"

#include <cstdio>

#include "drivers/devices/ThermalShortEnds.h"
#include "drivers/devices/ThermalSlashInfo.h"

namespace {

constexpr char Enq = 0x05;
constexpr int CommandWait = 200;  // centiseconds
constexpr int ReportWait = 100;   // centiseconds the printer may take to answer after "#r"
constexpr std::size_t CashierNameInCode = 25;
constexpr std::size_t CashierCode = 3;
// The translated title of the log-out frame: no translation outgrows the
// printer's line.
constexpr std::size_t MaxTitle = 40;

}  // namespace

// The request has to go out before the reply is read; the reply, read up to the slash-info limit,
// is then stored in the session.
bool DF_301_SES::OdczytajInfoDrukarki() {
    KLVSendSlashInfoRequest(*this);
    KLVStoreSlashInfo(*this, ReadReply(KLVSlashInfoReplyLimit, false), false);
    return true;
}

bool DF_301_SES::ZakonczenieTransakcji(int, long double cash, long double, long double, long double) {
    // The printer's end takes the cash and the total only: card, cheque and
    // voucher payments and the system number do not reach it.
    SprawdzNiePrzerwany();
    // The broken-off check comes first, so a receipt that was broken off is reported as such
    // before the test for an open one.
    if (!CzyTransakcjaOtwarta()) ThrowSesError(sesBrakParagonu);
    // A negative cash amount is sent as zero.
    if (cash < 0) cash = 0;
    // The printer is given one total including deposits: goods of 50.00 with 3.00 taken and 1.00
    // returned make 52.00.
    SumaParagonu += KaucjePobrane.Suma - KaucjeZwrocone.Suma;
    char code[48];
    // Number and name run together and the first three characters form the code: cashier 7 "Anna"
    // gives "7An", cashier 12 gives "12A". The padding to two keeps the code at three characters
    // even for a one-letter name: "7 A". Cutting the name to 25 keeps the text within the buffer.
    std::snprintf(code, sizeof code, "%d%2s", NrKasjera, AnsiString(NazwaKasjera).substr(0, CashierNameInCode).c_str());
    WyslijKoniecParagonu("1;0$e" + AnsiString(code).substr(0, CashierCode) + "\r" + Kwota(cash) + "/" +
                         Kwota(SumaParagonu) + "/");
    return true;
}

bool DF_301_SES::ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards, long double cheques,
                                           long double vouchers, long double euroValue, long double, long double) {
    // The euro value goes to the helper with the other payments; the last two euro arguments are
    // not used.
    return KLVEuroEndAsCash(*this, systemNumber, cash, cards, cheques, vouchers, euroValue);
}

bool DF_301_SES::ZakonczenieTransakcjiFullWypas(int systemNumber, const char*, long double cash, long double cards,
                                                long double cheques, long double vouchers, long double euroValue,
                                                long double, long double, long double extraAmount) {
    // As in the euro end, but the extra amount is handed on too, while the name that belongs to it
    // is dropped.
    return KLVFullEndAsCash(*this, systemNumber, cash, cards, cheques, vouchers, euroValue, extraAmount);
}

bool DF_301_SES::PrzerwijTransakcje() { return AnulowanieBiezacegoParagonu(); }

bool DF_301_SES::RaportDobowyFiskalny() {
    static constexpr char Report[] = "\x1bP0#r9E\x1b\\";
    SendFrame(Report, sizeof Report);  // ten bytes with the terminating 0x00
    // The enquiry goes out right behind the report frame to draw an answer from the printer.
    SendFrame(&Enq, 1);
    // The status is read only once something has arrived. If the printer stays silent for a
    // second, the host gets an information text and the call still returns true.
    if (WaitForInput(ReportWait)) WaitStatus(CommandWait);
    else Lib->ReportInfo(GetText(2));
    return true;
}

bool DF_301_SES::ZamkniecieZmianyKasjera(int, int, long double, long double, long double, long double, long double,
                                         long double, long double, long double, long double, long double, long double,
                                         int, long double) {
    // None of the shift's figures are sent: the frame carries just the title, cut to 40
    // characters, and the cashier's name.
    SendText("0#k" + KLVThermalFieldText(GetText(3).c_str()).substr(0, MaxTitle) + "\r" + NazwaKasjera + "\r");
    WaitStatus(CommandWait);
    // Closing the shift logs the cashier out, so after the printer's status the same session logs
    // in again and can go on selling.
    LoginCashier();
    return true;
}

bool DF_301_SES::ZamkniecieZmianyKasjeraEuro(int receipts, int cancelled, long double income, long double outgoings,
                                             long double cash, long double cards, long double cheques,
                                             long double vouchers, long double cashIn, long double depositsTaken,
                                             long double cashOut, long double depositsReturned, long double cashState,
                                             int stornos, long double counted, long double, long double, long double) {
    // The three euro values are dropped, since the plain close has no place for them.
    return ZamkniecieZmianyKasjera(receipts, cancelled, income, outgoings, cash, cards, cheques, vouchers, cashIn,
                                   depositsTaken, cashOut, depositsReturned, cashState, stornos, counted);
}

bool DF_301_SES::ZamkniecieZmianyKasjeraFullWypas(int receipts, int cancelled, long double income,
                                                  long double outgoings, long double cash, long double cards,
                                                  long double cheques, long double vouchers, long double cashIn,
                                                  long double depositsTaken, long double cashOut,
                                                  long double depositsReturned, long double cashState, int stornos,
                                                  long double counted, long double, long double, long double,
                                                  long double, const char*) {
    // Here the extra amount and its name are dropped along with the euro values, so all three
    // forms of the close send the same frame.
    return ZamkniecieZmianyKasjera(receipts, cancelled, income, outgoings, cash, cards, cheques, vouchers, cashIn,
                                   depositsTaken, cashOut, depositsReturned, cashState, stornos, counted);
}
