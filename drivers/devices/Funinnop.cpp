// The Innova Profit session: its item line, its receipt ends folded into
// the short end, its Euro shift close and its printer-error texts; the
// rest is the Innova Market session's (Funinnom.h).

#include "drivers/devices/Funinnop.h"

#include <algorithm>
#include <cmath>

#include "drivers/devices/Funinnom.h"
#include "drivers/devices/ThermalFamilyStatus.h"
#include "drivers/devices/ThermalRawFrameLog.h"
#include "drivers/devices/ThermalShortEnds.h"
#include "drivers/devices/ThermalSlashInfo.h"
#include "drivers/framework/KLVFormat.h"
#include "library/foundation/TxfTools.h"

namespace {

// Nearly all of the session's operations are thin overrides that regroup their arguments and hand
// them, with the session itself, to a shared KLV function. The quantity text and the item line are
// built here. A sale comes in through SendSaleLine and goes on to KLVProfitSaleLine, which builds
// the whole line, sends it, and then moves the line counter NrLinii and the running total
// SumaParagonu. Both belong to the session and build up from line to line, so lines must be sent
// in receipt order. Overrides that end in a plain true report nothing about the printer's answer
// through that result.
constexpr const char* Section = "drvcor_FunInnoP";
// 200 hundredths make two seconds, the limit KLVProfitSaleLine gives WaitStatus after each line.
constexpr int CommandWait = 200;  // centiseconds
constexpr int LastProfitError = 99;

}  // namespace

// The item line inserts this text as it stands, so the decimal mark has to be settled here: a
// quantity of one and a half leaves as "1.5" even when ToString writes "1,5".
AnsiString DF_INNOVA_P_SES::FormatujIlosc(long double quantity) {
    AnsiString text = TxfTools(quantity).ToString(0, 4);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

bool KLVProfitSaleLine(DF_THERMAL_SES& s, const char* name, short vatRate, bool storno, long double quantity,
                       long double price, long double discount) {
    // The value before any discount: the discount travels in a field of its own and is taken off
    // only in the running total.
    const long double value = s.WartoscPozycji(price, quantity);
    const AnsiString amount = DF_INNOVA_P_SES::FormatujIlosc(quantity);
    // The lookup runs ahead of SendText, so a rate it refuses leaves the counter and the total as
    // they were.
    const char letter = s.GetVatLetter(vatRate);
    // A storno is sent under line number 0, yet the counter below still moves on for it.
    const int line = storno ? 0 : s.NrLinii;
    // A null pointer must not reach "%s", so a line without a name carries an empty one.
    const char* safeName = name ? name : "";
    // The sign picks the kind and fabs drops it from the amount: 1.50 and -1.50 are both sent as
    // the same figure, told apart only by 1 or 3.
    const AnsiString text = discount == 0 ? KLVFormatTranslation(nullptr, "%d$l%s\r%s\r%c/%0.2Lf/%0.2Lf/", line,
                                                                 safeName, amount.c_str(), letter, price, value)
                                          : KLVFormatTranslation(nullptr, "%d;%d$l%s\r%s\r%c/%0.2Lf/%0.2Lf/%0.2Lf/",
                                                                 line, discount > 0 ? 1 : 3, safeName, amount.c_str(),
                                                                 letter, price, value, std::fabs(discount));
    // Sending comes before the bookkeeping: if it throws, the counter and the total still describe
    // the receipt without this line.
    s.SendText(text, false);
    ++s.NrLinii;
    // With a value of 10.00 and a discount of 2.00 a sale adds 8.00 and its storno takes the same
    // 8.00 off. A surcharge of 2.00 comes in as -2.00, so the sale adds 12.00.
    if (storno) s.SumaParagonu -= value - discount;
    else s.SumaParagonu += value - discount;
    s.WaitStatus(CommandWait);
    return true;
}

AnsiString DF_INNOVA_P_SES::GetErrMsgDev(int number) const {
    return KLVInnovaErrorText(*this, number, LastProfitError, Section);
}

// The shared check gets the text lookup as a function, so the errors it explains use this family's
// texts and number range.
bool DF_INNOVA_P_SES::CheckStatus() {
    return KLVCheckStatusWithTexts(*this, [this](int number) { return GetErrMsgDev(number); });
}

bool DF_INNOVA_P_SES::OdczytajInfoDrukarki() {
    // The request has to go out before ReadReply runs, as the reply read on the next line is the
    // answer to it.
    KLVSendSlashInfoRequest(*this);
    KLVStoreSlashInfo(*this, ReadReply(KLVSlashInfoReplyLimit, false), false);
    return true;
}

bool DF_INNOVA_P_SES::SendFrame(const char* bytes, int count) { return KLVSendFrameRawLogged(*this, bytes, count); }

bool DF_INNOVA_P_SES::SprzedazZwrotAnulowanieOpakowania(int kind, const char* name, long double quantity,
                                                        long double price) {
    KLVInnovaDepositFrame(*this, kind, name, quantity, price);
    return true;
}

bool DF_INNOVA_P_SES::SendSaleLine(const char* name, short vatRate, bool storno, long double quantity,
                                   long double price, long double discount) {
    return KLVProfitSaleLine(*this, name, vatRate, storno, quantity, price, discount);
}

bool DF_INNOVA_P_SES::SprzedazOpakowania(const char* name, bool returned, long double quantity, long double price) {
    KLVInnovaBookDeposit(*this, name, returned, quantity, price);
    return true;
}

// The price is left unnamed and unused: an entry is taken back by name, direction and quantity
// alone.
bool DF_INNOVA_P_SES::AnulowanieSprzedazyOpakowania(const char* name, bool returned, long double quantity,
                                                    long double) {
    KLVInnovaUnbookDeposit(*this, name, returned, quantity);
    return true;
}

bool DF_INNOVA_P_SES::ZakonczenieTransakcji(int, long double cash, long double cards, long double cheques,
                                            long double vouchers) {
    KLVInnovaShortEnd(*this, cash, cards, cheques, vouchers);
    return true;
}

// Only the Euro payment's value is passed on; the Euro amount and the rate play no part once the
// payment counts as cash.
bool DF_INNOVA_P_SES::ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards,
                                                long double cheques, long double vouchers, long double euroValue,
                                                long double, long double) {
    return KLVEuroEndAsCash(*this, systemNumber, cash, cards, cheques, vouchers, euroValue);
}

// The further payment's amount is passed on but its name is not, since the sum becomes part of the
// cash.
bool DF_INNOVA_P_SES::ZakonczenieTransakcjiFullWypas(int systemNumber, const char*, long double cash, long double cards,
                                                     long double cheques, long double vouchers, long double euroValue,
                                                     long double, long double, long double extraAmount) {
    return KLVFullEndAsCash(*this, systemNumber, cash, cards, cheques, vouchers, euroValue, extraAmount);
}

bool DF_INNOVA_P_SES::ZamkniecieZmianyKasjera(int receipts, int cancelled, long double income, long double,
                                              long double cash, long double cards, long double cheques,
                                              long double vouchers, long double cashIn, long double depositsTaken,
                                              long double cashOut, long double depositsReturned, long double cashState,
                                              int stornos, long double) {
    // The list is matched by position, and stornos moves up from near the end of the parameters to
    // third place. Swapping two neighbouring amounts would still compile and put them in the wrong
    // fields. The two unnamed parameters, outgoings and counted, are not used.
    KLVInnovaShiftClose(*this, {receipts, cancelled, stornos, income, cash, cards, cheques, vouchers, cashIn,
                                depositsTaken, cashOut, depositsReturned, cashState});
    return true;
}

bool DF_INNOVA_P_SES::ZamkniecieZmianyKasjeraEuro(int receipts, int cancelled, long double income, long double,
                                                  long double cash, long double cards, long double cheques,
                                                  long double vouchers, long double cashIn, long double depositsTaken,
                                                  long double cashOut, long double depositsReturned,
                                                  long double cashState, int stornos, long double,
                                                  long double euroValue, long double euroAmount, long double euroRate) {
    // Nothing is zeroed here, and the separator goes into the Euro line
    // when it leads, not when the vouchers do.
    KLVInnovaEuroShiftClose(*this,
                            {receipts, cancelled, stornos, income, cash, cards, cheques, vouchers, cashIn,
                             depositsTaken, cashOut, depositsReturned, cashState},
                            euroValue, euroAmount, euroRate, false, false);
    return true;
}

bool DF_INNOVA_P_SES::ZamkniecieZmianyKasjeraFullWypas(
    int receipts, int cancelled, long double income, long double, long double cash, long double cards,
    long double cheques, long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int stornos, long double, long double euroValue,
    long double euroAmount, long double euroRate, long double extraAmount, const char* extraName) {
    // Unlike the full receipt end, the shift close passes the name of the further payment along
    // with its amount.
    KLVInnovaFullShiftClose(*this,
                            {receipts, cancelled, stornos, income, cash, cards, cheques, vouchers, cashIn,
                             depositsTaken, cashOut, depositsReturned, cashState},
                            euroValue, euroAmount, euroRate, extraAmount, extraName);
    return true;
}
