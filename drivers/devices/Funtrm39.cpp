// The Thermal 39 session's own operations.

#include "drivers/devices/Funtrm39.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "drivers/devices/ThermalRawFrameLog.h"
#include "drivers/devices/ThermalShortEnds.h"
#include "drivers/devices/ThermalSlashInfo.h"
#include "drivers/framework/Funpomoc.h"

namespace {

// Ends receipts, prints the daily report and closes shifts for the Thermal 39 session. Deposits
// send nothing when they are sold or cancelled; the receipt end works out their totals from the
// KaucjePobrane and KaucjeZwrocone lists. The Euro and full shift closes add their further amounts
// to the cash and call the plain close. That close sends no shift figures, just a log-out followed
// by a new login.
constexpr int ReportWait = 100;  // centiseconds the printer may take to answer after "#r"
constexpr int LogoutWait = 750;  // centiseconds the log-out may take
// The footer texts go into the frame whole up to this length, never
// further, so no text can outgrow the printer's line.
constexpr std::size_t MaxFooterText = 40;

const char* Flag(bool condition) { return condition ? "1" : "0"; }

// Sums quantity times price over the first Licznik entries: 2 at 0.50 and 3 at 1.00 give 4.00. An
// empty list gives 0.
long double DepositValue(const TKaucje& list) {
    long double value = 0;
    for (int i = 0; i < list.Licznik; ++i) value += list.Pozycja(i)->Ilosc * list.Pozycja(i)->Cena;
    return value;
}

AnsiString FooterLine(DF_THERMAL_SES& s, const AnsiString& text) {
    // The cut is made after KLVThermalFieldText and before the conversion, which then changes the
    // local copy in place. The line end is added last, so the limit cannot cut it off.
    AnsiString line = KLVThermalFieldText(text.c_str()).substr(0, MaxFooterText);
    s.ToMazovia(line.data());
    return line + "\r";
}

}  // namespace

// Being the override of SendFrame, this also carries the single enquiry byte that the daily report
// sends.
bool DF_THERMAL39_SES::SendFrame(const char* bytes, int count) { return KLVSendFrameRawLogged(*this, bytes, count); }

bool DF_THERMAL39_SES::OdczytajInfoDrukarki() {
    KLVSendSlashInfoRequest(*this);
    // The request must be out before this line, as the reply is read and stored in one step.
    KLVStoreSlashInfo(*this, ReadReply(KLVSlashInfoReplyLimit, false), true);
    return true;
}

bool DF_THERMAL39_SES::ZakonczenieTransakcji(int, long double pay1, long double pay2, long double pay3,
                                             long double pay4) {
    // Both checks come before any text is built, so a receipt that is not open raises with nothing
    // sent.
    SprawdzNiePrzerwany();
    if (!CzyTransakcjaOtwarta()) ThrowSesError(sesBrakParagonu);
    const long double cash = pay1 < 0 ? 0 : pay1;
    const long double change = cash - SumaParagonu;
    const AnsiString footers[] = {Konfig.LiniaDodatkowa1, Konfig.LiniaDodatkowa2, Konfig.LiniaDodatkowa3};
    // Only filled footers are counted, yet all three lines are sent below, an empty one as a bare
    // line end.
    int footerCount = 0;
    for (const AnsiString& f : footers) footerCount += f.empty() ? 0 : 1;

    char cashier[16];
    // Cashier 7 gives "07x". Even the longest int with its sign and the "x" takes 12 characters,
    // so the buffer is large enough.
    std::snprintf(cashier, sizeof cashier, "%02dx", NrKasjera);
    AnsiString text = std::to_string(footerCount) + ";0;0;0;";
    // The deposit flags follow the number of entries, not their value, so a list worth 0.00 still
    // sets its flag. With two footers, cash only and no deposits the text up to the command is
    // "2;0;0;0;1;0;0;0;0;0;1$x".
    for (bool flag : {pay1 > 0, pay2 > 0, pay3 > 0, pay4 > 0, KaucjePobrane.Licznik > 0, KaucjeZwrocone.Licznik > 0})
        text += AnsiString(Flag(flag)) + ";";
    text += "1$x";
    text += AnsiString(cashier) + "\r";
    for (const AnsiString& f : footers) text += FooterLine(*this, f);
    // With the cashier line and the three footers this makes nine line ends before the amounts,
    // whichever footers are filled.
    text += AnsiString(5, '\r');
    // Position alone identifies the nine amounts, so the fixed zero in second place has to stay.
    for (long double amount : {SumaParagonu, 0.0L, cash, pay2, pay3, pay4, DepositValue(KaucjePobrane),
                               DepositValue(KaucjeZwrocone), change})
        text += Kwota(amount) + "/";
    WyslijKoniecParagonu(text);
    return true;
}

bool DF_THERMAL39_SES::ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards,
                                                 long double cheques, long double vouchers, long double euroValue,
                                                 long double, long double) {
    // The euro value is the one euro figure handed on; the amount and the rate are dropped.
    return KLVEuroEndAsCash(*this, systemNumber, cash, cards, cheques, vouchers, euroValue);
}

bool DF_THERMAL39_SES::ZakonczenieTransakcjiFullWypas(int systemNumber, const char*, long double cash,
                                                      long double cards, long double cheques, long double vouchers,
                                                      long double euroValue, long double, long double,
                                                      long double extraAmount) {
    return KLVFullEndAsCash(*this, systemNumber, cash, cards, cheques, vouchers, euroValue, extraAmount);
}

// Success without a frame lets the host carry on with the receipt; the deposit reaches the printer
// in the receipt end's flags and amounts.
bool DF_THERMAL39_SES::SprzedazOpakowania(const char*, bool, long double, long double) { return true; }

bool DF_THERMAL39_SES::AnulowanieSprzedazyOpakowania(const char*, bool, long double, long double) { return true; }

bool DF_THERMAL39_SES::RaportDobowyFiskalny() {
    SendText("#r");
    const char enq = 0x05;
    SendFrame(&enq, 1);
    // After one second of silence the operator gets a message, and the method still returns true.
    // The status is checked only when an answer has begun to arrive.
    if (WaitForInput(ReportWait)) CheckStatus();
    else Lib->ReportInfo(GetText(2));
    return true;
}

bool DF_THERMAL39_SES::ZamkniecieZmianyKasjera(int, int, long double income, long double, long double cash, long double,
                                               long double, long double, long double, long double, long double,
                                               long double, long double cashState, int, long double) {
    SendText("0#k" + KLVThermalFieldText(GetText(3).c_str()) + "\r" + NazwaKasjera + "\r");
    // Gives the log-out up to 7.5 seconds. The result of the wait is not looked at, so the status
    // check runs either way, and the login follows it.
    WaitForInput(LogoutWait);
    CheckStatus();
    LoginCashier();
    // The amounts serve this message alone; none of them goes to the printer.
    if (income < 0 || cash < 0 || cashState < 0) Lib->ReportInfo(GetTextKwoty(income, cash, cashState));
    return true;
}

bool DF_THERMAL39_SES::ZamkniecieZmianyKasjeraEuro(int receipts, int cancelled, long double income,
                                                   long double outgoings, long double cash, long double cards,
                                                   long double cheques, long double vouchers, long double cashIn,
                                                   long double depositsTaken, long double cashOut,
                                                   long double depositsReturned, long double cashState, int stornos,
                                                   long double counted, long double euroValue, long double,
                                                   long double) {
    // The sum affects just the test for negative amounts: cash of -10 with a euro value of 15
    // becomes 5 and brings no message on its own account.
    return ZamkniecieZmianyKasjera(receipts, cancelled, income, outgoings, cash + euroValue, cards, cheques, vouchers,
                                   cashIn, depositsTaken, cashOut, depositsReturned, cashState, stornos, counted);
}

bool DF_THERMAL39_SES::ZamkniecieZmianyKasjeraFullWypas(
    int receipts, int cancelled, long double income, long double outgoings, long double cash, long double cards,
    long double cheques, long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int stornos, long double counted, long double euroValue,
    long double, long double, long double extraAmount, const char*) {
    // The further payment joins the cash like the euro value, so the message shows the combined
    // sum.
    return ZamkniecieZmianyKasjera(receipts, cancelled, income, outgoings, cash + euroValue + extraAmount, cards,
                                   cheques, vouchers, cashIn, depositsTaken, cashOut, depositsReturned, cashState,
                                   stornos, counted);
}
