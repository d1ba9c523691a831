// Novitus reports, shift closes and rates: where they differ from the
// thermal printer's.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "drivers/devices/Funvivo.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVFormat.h"

namespace {

// Reports build a short command from dates, either the printer's clock or the host's checked text,
// and send it. Both shift closes pack their arguments into a TZamkniecie, which ShiftCloseText
// turns into one frame of header, text lines and amounts; SendShiftClose sends it and then logs
// the cashier in. The optional parts of that frame depend on which amounts are not zero. The rate
// query only exchanges two result arrays on the way to the thermal session.
constexpr int StatusWait = 200;  // centiseconds
constexpr std::size_t MaxNazwaKasjera = 32;
// The printer's own "date error", the clearest text for a date the host got wrong.
constexpr int BladDaty = 7;

AnsiString Number(long long value) { return std::to_string(value); }

// Any amount other than zero counts as present, a negative one too.
const char* Flag(long double amount) { return amount != 0 ? "1" : "0"; }

}  // namespace

// Both shift closes fill this by position, so the field order is part of their code: two amounts
// exchanged here would still compile and print under each other's heading. The host's counted cash
// has no field and is not sent.
struct DF_VIVO_SES::TZamkniecie {
    long double Income, Outgoings, Cash, Cards, Cheques, Vouchers, CashIn, DepositsTaken, CashOut, DepositsReturned,
        CashState;
    int Receipts, Cancelled, Stornos;
    long double EuroValue, EuroAmount, EuroRate;
    bool Full = false;
    long double ExtraAmount = 0;
    AnsiString ExtraName;  // already made safe and converted
};

bool DF_VIVO_SES::RaportDobowyFiskalny() {
    int date[5] = {};
    // Five values are read, but only the first three go into the command.
    ReadClock(&date[0], &date[1], &date[2], &date[3], &date[4]);
    SendText("1;" + Number(date[0]) + ";" + Number(date[1]) + ";" + Number(date[2]) + ";#r");
    // A missing answer is reported as information and the method still returns true.
    if (!WaitStatus(StatusWait)) Lib->ReportInfo(GetText(2));
    return true;
}

AnsiString DF_VIVO_SES::ReportDate(const char* date) {
    // A null date becomes an empty text and fails the length test below, so it ends in the same
    // date error as a malformed one.
    const AnsiString text = date ? date : "";
    const bool digits = text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
                            return std::isdigit(static_cast<unsigned char>(c)) != 0;
                        });
    if (!digits) ThrowError(GetErrMsgDev(BladDaty));
    // Drops one leading zero: "03" gives "3" and "12" stays "12".
    auto part = [&](std::size_t from) { return text[from] == '0' ? text.substr(from + 1, 1) : text.substr(from, 2); };
    // "20240305" becomes "24;3;5;".
    return Number(std::atoi(text.substr(0, 4).c_str()) - 2000) + ";" + part(4) + ";" + part(6) + ";";
}

bool DF_VIVO_SES::RaportOkresowyFiskalny(const char* from, const char* to) {
    // Both dates are converted before SendText, so an error in the second leaves nothing sent.
    // From 5 March to 12 April 2024 the frame is "24;3;5;24;4;12;0#o".
    const AnsiString dates = ReportDate(from) + ReportDate(to);
    SendText(dates + "0#o");
    WaitStatus(StatusWait);
    return true;
}

bool DF_VIVO_SES::RaportOkresowyPodsumowanie(const char* from, const char* to) {
    const AnsiString dates = ReportDate(from) + ReportDate(to);
    // The summary differs from the full period report only in this 1 before "#o".
    SendText(dates + "1#o");
    WaitStatus(StatusWait);
    return true;
}

bool DF_VIVO_SES::PodajStawkiISprzedaz(int* states, short* rates, KLVExtended* first, KLVExtended* second) {
    // The thermal session takes the two arrays in the opposite order; passed straight through, the
    // host would find VAT amounts where it expects net ones.
    return DF_THERMAL_SES::PodajStawkiISprzedaz(states, rates, second, first);
}

AnsiString DF_VIVO_SES::ShiftCloseText(const TZamkniecie& z) const {
    // ExtraAmount counts only for the full variant, so the currency variant can't produce an extra
    // form.
    const bool extra = z.Full && z.ExtraAmount != 0;
    int forms = 0;
    for (long double amount : {z.Cards, z.Cheques, z.Vouchers, z.EuroValue}) forms += amount != 0 ? 1 : 0;
    if (extra) ++forms;
    AnsiString text = AnsiString(Flag(z.DepositsTaken)) + ";" + Flag(z.DepositsReturned) + ";" + Number(forms % 10) +
                      ";" + Flag(z.Cash) + ";";
    if (z.Cards != 0) text += "1;";
    if (z.Cheques != 0) text += "2;";
    if (z.Vouchers != 0) text += "3;";
    if (z.EuroValue != 0) text += "4;";
    if (extra) text += "4;";
    // The header always ends with a semicolon here, and that one becomes the start of the command:
    // cash and cards alone turn "0;0;1;1;1;" into "0;0;1;1;1#m".
    text.back() = '#';
    text += "m";

    // The first carriage return after the name ends its line; the other two are empty lines.
    text += "\r" + Number(NrKasjera) + "\r" + AnsiString(NazwaKasjera).substr(0, MaxNazwaKasjera) + "\r\r\r";
    // Each of these forms that is used has an empty line, in the same order as its code in the
    // header.
    for (long double amount : {z.Cards, z.Cheques, z.Vouchers}) {
        if (amount != 0) text += "\r";
    }
    if (z.EuroAmount != 0)
        text += LiniaWaluty(z.EuroAmount, KLVThermalFieldText(Konfig.NazwaWaluty.c_str()), z.EuroRate) + "\r";
    if (extra) text += z.ExtraName + "\r";
    if (z.DepositsTaken != 0) text += "\r";
    if (z.DepositsReturned != 0) text += "\r";

    // This order is the frame's own and not that of the struct: outgoings come after cash in.
    for (long double amount : {z.Income, z.Cash, z.CashIn, z.Outgoings, z.CashOut}) text += Kwota(amount) + "/";
    for (long double amount : {z.Cards, z.Cheques, z.Vouchers}) {
        if (amount != 0) text += Kwota(amount) + "/";
    }
    if (z.EuroAmount != 0) text += Kwota(z.EuroValue) + "/";
    if (extra) text += Kwota(z.ExtraAmount) + "/";
    for (long double amount : {z.DepositsTaken, z.DepositsReturned}) {
        // Sent once in any case and a second time when not zero: 5.00 goes out twice, zero once.
        text += Kwota(amount) + "/";
        if (amount != 0) text += Kwota(amount) + "/";
    }
    text += Kwota(z.CashState) + "/";
    // The three counts end with carriage returns, unlike the amounts before them, which end with a
    // slash.
    text += Number(z.Receipts) + "\r" + Number(z.Cancelled) + "\r" + Number(z.Stornos) + "\r";
    return text;
}

bool DF_VIVO_SES::SendShiftClose(const TZamkniecie& z) {
    SendText(ShiftCloseText(z));
    WaitStatus(StatusWait);
    // Must follow the close, since it logs the cashier in for what comes next.
    LoginCashier();
    return true;
}

bool DF_VIVO_SES::ZamkniecieZmianyKasjeraEuro(int receipts, int cancelled, long double income, long double outgoings,
                                              long double cash, long double cards, long double cheques,
                                              long double vouchers, long double cashIn, long double depositsTaken,
                                              long double cashOut, long double depositsReturned, long double cashState,
                                              int stornos, long double, long double euroValue, long double euroAmount,
                                              long double euroRate) {
    // The last three values switch the extra form off.
    return SendShiftClose({income,     outgoings, cash,          cards,   cheques,
                           vouchers,   cashIn,    depositsTaken, cashOut, depositsReturned,
                           cashState,  receipts,  cancelled,     stornos, euroValue,
                           euroAmount, euroRate,  false,         0,       {}});
}

bool DF_VIVO_SES::ZamkniecieZmianyKasjeraFullWypas(
    int receipts, int cancelled, long double income, long double outgoings, long double cash, long double cards,
    long double cheques, long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int stornos, long double, long double euroValue,
    long double euroAmount, long double euroRate, long double extraAmount, const char* extraName) {
    // Taken from the host's amounts before they are raised to zero below; afterwards the
    // difference could not be seen.
    const bool zeroed = income < 0 || cash < 0 || cashState < 0;
    TZamkniecie z{std::max<long double>(income, 0),
                  outgoings,
                  std::max<long double>(cash, 0),
                  cards,
                  cheques,
                  vouchers,
                  cashIn,
                  depositsTaken,
                  cashOut,
                  depositsReturned,
                  std::max<long double>(cashState, 0),
                  receipts,
                  cancelled,
                  stornos,
                  euroValue,
                  euroAmount,
                  euroRate,
                  true,
                  extraAmount,
                  {}};
    // ShiftCloseText inserts this name as it stands, so it has to be cleaned and converted before
    // the frame is built.
    z.ExtraName = KLVThermalFieldText(extraName);
    ToMazovia(z.ExtraName.data());
    SendShiftClose(z);
    // Comes after the close is sent and shows the host's own figures: a cash state of -12.50 goes
    // to the printer as zero and is reported here as -12.50.
    if (zeroed) Lib->ReportInfo(GetTextKwotyVivo(income, cash, cashState));
    return true;
}
