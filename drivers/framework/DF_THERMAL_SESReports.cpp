// Thermal cash documents, reports, shift open and close, receipt numbers,
// the drawer and the VAT rates from the host and from the printer.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "drivers/framework/DF_THERMAL_SES.h"
#include "drivers/framework/Funpomoc.h"
#include "interfaces/KLVExtended.h"
#include "platform/SysUtils.h"

namespace {

// Two seconds, the limit handed to each WaitStatus call here except the one in the fiscal daily
// report, which takes its own from Konfig.
constexpr int CommandWait = 200;  // centiseconds
// RateExempt and RateUnused are markers that can stand in StawkiDrukarki in place of a percentage.
// They must be tested before Setne runs, or an exempt rate would go to the host as 10000.
constexpr long double RateExempt = 100;
constexpr long double RateUnused = 101;
// The shift report's title is the host's translation: no translation
// outgrows the printer's line.
constexpr std::size_t MaxTytulRaportu = 40;

// The format must take exactly one long long, as the default and the "%8lld" of
// OtwarcieZmianyKasjera do.
AnsiString Number(long long value, const char* format = "%lld") {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A negative amount also gives "1"; the test is for zero, not for sign.
const char* Flag(long double amount) { return amount != 0 ? "1" : "0"; }

// The printer's rate in percent as hundredths of a percent. Rounded, not
// cut: a rate such as 8.10 read from text is a hair below 8.1 in binary and
// would otherwise come out as 809.
short Setne(long double rate) { return static_cast<short>(std::lround(rate * 100)); }

// Year, month and day of a "yyyymmdd" text as the periodic reports send
// them: the year less 2000, month and day without a leading zero.
AnsiString DataRaportu(const char* date) {
    const AnsiString text = date ? date : "";
    auto part = [&](std::size_t from) {
        // The size test keeps substr from starting beyond the end of a short or null date; the
        // missing part then comes out empty.
        AnsiString two = from < text.size() ? text.substr(from, 2) : AnsiString();
        if (two.size() == 2 && two[0] == '0') two.erase(0, 1);
        return two;
    };
    // "20240305" gives "24;3;5;": the first four characters make the year, and the parts from
    // positions 4 and 6 each lose one leading zero.
    const long year = std::strtol(text.substr(0, 4).c_str(), nullptr, 10);
    return Number(year - 2000) + ";" + part(4) + ";" + part(6) + ";";
}

}  // namespace

// Gives local text such as "24-03-05 14:07", to the minute, which fills the pattern line sent just
// before it in the full shift close.
AnsiString DF_THERMAL_SES::Teraz() {
    const TDateTime now = Now();
    int year, month, day, hour, minute, second, millisecond;
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, millisecond);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d", year % 100, month, day, hour, minute);
    return text;
}

bool DF_THERMAL_SES::DrukujStanKasy(long double) {
    SendText("0#t");
    WaitStatus(CommandWait);
    return true;
}

// ReadInfoParsed has to come first, because StanKasy is read right after it as the printer's
// answer. A null cash skips the copy but still does the exchange.
bool DF_THERMAL_SES::PodajStanKasy(KLVExtended* cash) {
    ReadInfoParsed();
    if (cash) *cash = KLVExtendedFrom(StanKasy);
    WaitStatus(CommandWait);
    return true;
}

// Only the amount goes into the command; the three texts the interface passes are ignored. The
// payout below differs in its command letter alone.
bool DF_THERMAL_SES::PokwitowanieWplaty(long double amount, const char*, const char*, const char*) {
    SendText("0#i" + Kwota(amount) + "/");
    WaitStatus(CommandWait);
    return true;
}

bool DF_THERMAL_SES::PokwitowanieWyplaty(long double amount, const char*, const char*, const char*) {
    SendText("0#d" + Kwota(amount) + "/");
    WaitStatus(CommandWait);
    return true;
}

// The daily report is sent with the date that ReadClock delivers, not one from the caller. The
// array starts at zero, and its last two elements are read but not sent.
bool DF_THERMAL_SES::RaportDobowyFiskalny() {
    int date[5] = {};
    ReadClock(&date[0], &date[1], &date[2], &date[3], &date[4]);
    SendText("1;" + Number(date[0]) + ";" + Number(date[1]) + ";" + Number(date[2]) + ";#r");
    // Seconds become centiseconds, so 30 gives 3000. The product is formed in 64 bits and clamped
    // before the cast, so a large setting cannot overflow int and a negative one becomes 0.
    const long long wait = std::clamp<long long>(100LL * Konfig.TimeoutRFsek, 0, INT_MAX);
    // A wait that ends with false is not treated as a failure: the user gets the text about
    // finishing the operation on the printer's keyboard, and the method still returns true.
    if (!WaitStatus(static_cast<int>(wait))) Lib->ReportInfo(GetText(2));
    return true;
}

// From "20240101" to "20240131" the command is "24;1;1;24;1;31;0#o". The summary below sends the
// same dates with 1 in place of the 0 before "#o".
bool DF_THERMAL_SES::RaportOkresowyFiskalny(const char* from, const char* to) {
    SendText(DataRaportu(from) + DataRaportu(to) + "0#o");
    WaitStatus(CommandWait);
    return true;
}

bool DF_THERMAL_SES::RaportOkresowyPodsumowanie(const char* from, const char* to) {
    SendText(DataRaportu(from) + DataRaportu(to) + "1#o");
    WaitStatus(CommandWait);
    return true;
}

bool DF_THERMAL_SES::OtwarcieZmianyKasjera() {
    // The cashier's number is right-aligned in eight characters, so 7 is sent as seven blanks and
    // the digit.
    SendText(AnsiString("0#p") + NazwaKasjera + "\r" + Number(NrKasjera, "%8lld") + "\r");
    WaitStatus(CommandWait);
    return true;
}

// Builds the "#f" command as flags, text lines, amounts each closed by "/", and counts each closed
// by a carriage return. Fields are told apart by position alone, so an unused amount is still sent
// as zero: there are 23 amounts in all, and leaving one out would shift those after it.
AnsiString DF_THERMAL_SES::TekstRaportuZmiany(long double cards, long double cheques, int thirdFlag,
                                              const AnsiString& lines, const std::array<AnsiString, 4>& group,
                                              long double income, long double cash, long double cashIn,
                                              long double depositsTaken, long double cashOut,
                                              long double depositsReturned, long double cashState, int receipts,
                                              int cancelled, int stornos) {
    // The remainder keeps the third flag to a single digit.
    AnsiString text = AnsiString(Flag(cards)) + ";" + Flag(cheques) + ";" + Number(thirdFlag % 10) + "#f";
    // The title is cut after its conversion, so the limit applies to the characters that are
    // really sent.
    text += KLVThermalFieldText(InfoText(3).c_str()).substr(0, MaxTytulRaportu) + "\r" + NazwaKasjera + "\r" + lines;
    text += Kwota(income) + "/" + Kwota(cash) + "/" + Kwota(cards) + "/";
    for (int i = 0; i < 7; ++i) text += "0.00/";
    text += Kwota(cheques) + "/";
    for (int i = 0; i < 3; ++i) text += "0.00/";
    // The group amounts arrive already formatted, unlike the numbers around them, and must not
    // pass through Kwota again.
    for (const AnsiString& amount : group) text += amount + "/";
    for (long double amount : {cashIn, depositsTaken, cashOut, depositsReturned, cashState})
        text += Kwota(amount) + "/";
    text += Number(receipts) + "\r" + Number(cancelled) + "\r" + Number(stornos) + "\r";
    return text;
}

bool DF_THERMAL_SES::ZamkniecieZmianyKasjera(int receipts, int cancelled, long double income, long double,
                                             long double cash, long double cards, long double cheques,
                                             long double vouchers, long double cashIn, long double depositsTaken,
                                             long double cashOut, long double depositsReturned, long double cashState,
                                             int stornos, long double) {
    // Vouchers have no parameter of their own in the text: they take the first of the four group
    // amounts and switch on the third flag. The 18 carriage returns are 18 empty lines.
    SendText(TekstRaportuZmiany(cards, cheques, vouchers != 0 ? 1 : 0, AnsiString(18, '\r'),
                                {Kwota(vouchers), "0.00", "0.00", "0.00"}, income, cash, cashIn, depositsTaken, cashOut,
                                depositsReturned, cashState, receipts, cancelled, stornos));
    WaitStatus(CommandWait);
    // The cashier is logged in again once the close has been sent and its status awaited; the two
    // "#m" closes below keep the same order.
    LoginCashier();
    return true;
}

namespace {

// The amounts of the two "#m" shift closes; the full one adds the extra
// payment and may carry zeroed amounts.
struct TZamkniecie {
    // Both callers fill this structure by position, so a member that is moved or inserted here
    // must be moved in both initialisers too.
    long double Income, Outgoings, Cash, Cards, Cheques, Vouchers, CashIn, DepositsTaken, CashOut, DepositsReturned,
        CashState;
    int Receipts, Cancelled, Stornos;
    // EuroValue decides the count and code of the payment form, EuroAmount the currency line and
    // its amount field. They have to be both zero or both nonzero, or the announced forms would
    // not match the fields that follow.
    long double EuroValue, EuroAmount, EuroRate;
    bool Full = false;
    long double ExtraAmount = 0;
    AnsiString ExtraName;  // already cut and converted
};

// Each payment form in use appears in three places: as a code before "#m", as a text line, and as
// an amount. The conditions and their order must stay alike in all three. With cash, cards and
// cheques nonzero and no deposits, the command begins "0;0;2;1;1;2;#m": two forms, cash present,
// then codes 1 and 2.
AnsiString ZamkniecieM(DF_THERMAL_SES& s, const TZamkniecie& z) {
    int forms = 0;
    for (long double amount : {z.Cards, z.Cheques, z.Vouchers, z.EuroValue}) forms += amount != 0 ? 1 : 0;
    if (z.Full && z.ExtraAmount != 0) ++forms;
    AnsiString text = AnsiString(Flag(z.DepositsTaken)) + ";" + Flag(z.DepositsReturned) + ";" + Number(forms % 10) +
                      ";" + Flag(z.Cash) + ";";
    if (z.Cards != 0) text += "1;";
    if (z.Cheques != 0) text += "2;";
    if (z.Vouchers != 0) text += "3;";
    if (z.EuroValue != 0) text += "4;";
    if (z.Full && z.ExtraAmount != 0) text += "4;";
    text += "#m";

    text += "\r" + Number(s.NrKasjera).substr(0, 8) + "\r" + AnsiString(s.NazwaKasjera).substr(0, 32) + "\r";
    text += z.Full ? "?\?-?\?-?\? ?\?:?\?\r" + DF_THERMAL_SES::Teraz() + "\r" : AnsiString("\r\r");
    for (long double amount : {z.Cards, z.Cheques, z.Vouchers}) {
        if (amount != 0) text += "\r";
    }
    if (z.EuroAmount != 0) {
        AnsiString line =
            DF_THERMAL_SES::LiniaWaluty(z.EuroAmount, KLVThermalFieldText(s.Konfig.NazwaWaluty.c_str()), z.EuroRate);
        // The replacement is one character for one, so it can work directly in the string's own
        // buffer.
        PoprawSeparatorDziesietny(line.data());
        text += line + "\r";
    }
    if (z.Full && z.ExtraAmount != 0) text += z.ExtraName + "\r";
    if (z.DepositsTaken != 0) text += "\r";
    if (z.DepositsReturned != 0) text += "\r";

    for (long double amount : {z.Income, z.Cash, z.CashIn, z.Outgoings, z.CashOut}) text += s.Kwota(amount) + "/";
    for (long double amount : {z.Cards, z.Cheques, z.Vouchers}) {
        if (amount != 0) text += s.Kwota(amount) + "/";
    }
    if (z.EuroAmount != 0) text += s.Kwota(z.EuroValue) + "/";
    if (z.Full && z.ExtraAmount != 0) text += s.Kwota(z.ExtraAmount) + "/";
    // A nonzero deposit amount is sent twice and a zero one once; the second amount goes with the
    // empty line added for that deposit above.
    for (long double amount : {z.DepositsTaken, z.DepositsReturned}) {
        text += s.Kwota(amount) + "/";
        if (amount != 0) text += s.Kwota(amount) + "/";
    }
    text += s.Kwota(z.CashState) + "/";
    text += Number(z.Receipts) + "\r" + Number(z.Cancelled) + "\r" + Number(z.Stornos) + "\r";
    return text;
}

}  // namespace

// Passes false for Full, so the extra payment is left out and the amounts go to the printer as
// given, negative ones included.
bool DF_THERMAL_SES::ZamkniecieZmianyKasjeraEuro(int receipts, int cancelled, long double income, long double outgoings,
                                                 long double cash, long double cards, long double cheques,
                                                 long double vouchers, long double cashIn, long double depositsTaken,
                                                 long double cashOut, long double depositsReturned,
                                                 long double cashState, int stornos, long double, long double euroValue,
                                                 long double euroAmount, long double euroRate) {
    const TZamkniecie z{income,     outgoings, cash,          cards,   cheques,
                        vouchers,   cashIn,    depositsTaken, cashOut, depositsReturned,
                        cashState,  receipts,  cancelled,     stornos, euroValue,
                        euroAmount, euroRate,  false,         0,       {}};
    SendText(ZamkniecieM(*this, z));
    WaitStatus(CommandWait);
    LoginCashier();
    return true;
}

bool DF_THERMAL_SES::ZamkniecieZmianyKasjeraFullWypas(
    int receipts, int cancelled, long double income, long double outgoings, long double cash, long double cards,
    long double cheques, long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int stornos, long double, long double euroValue,
    long double euroAmount, long double euroRate, long double extraAmount, const char* extraName) {
    // Noted before the amounts are raised to zero. With income -5, cash 20 and cash state -3 the
    // printer gets 0, 20 and 0, while the closing message shows the original three.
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
    z.ExtraName = KLVThermalFieldText(extraName).substr(0, 16);
    ToMazovia(z.ExtraName.data());
    SendText(ZamkniecieM(*this, z));
    WaitStatus(CommandWait);
    LoginCashier();
    if (zeroed) Lib->ReportInfo(GetTextKwoty(income, cash, cashState));
    return true;
}

bool DF_THERMAL_SES::PodajNrBiezParagonuIRaportuDobowego(int* receiptNumber, int* dailyReportNumber) {
    if (receiptNumber) *receiptNumber = 0;
    if (dailyReportNumber) *dailyReportNumber = 0;
    // Clearing the member first keeps a receipt number from an earlier reading from being returned
    // if this one does not set it.
    NrParagonu = 0;
    ReadInfoParsed();
    if (receiptNumber) *receiptNumber = static_cast<int>(NrParagonu);
    WaitStatus(CommandWait);
    return true;
}

bool DF_THERMAL_SES::OtwarcieSzuflady(short) {
    // The text holds a zero byte after "d", so its length must come from sizeof; strlen would stop
    // after five bytes.
    static constexpr char Drawer[] = "\x1bP1$d\0\x1b\\";
    SendFrame(Drawer, sizeof Drawer);  // nine bytes, the last the terminating 0x00
    WaitStatus(CommandWait);
    return true;
}

// These are the host's rates, fetched without any exchange with the printer; SciagnijStawki below
// asks the printer.
bool DF_THERMAL_SES::PodajStawki(int* states, short* rates) {
    Lib->GetRates(states, rates);
    return true;
}

bool DF_THERMAL_SES::SciagnijStawki(int* states, short* rates) {
    ReadInfoParsed();
    // The smaller of the two counts keeps the loop inside StawkiDrukarki. The caller's elements
    // from count onwards are left untouched.
    const int count = std::min<int>(IloscStawek, static_cast<int>(StawkiDrukarki.size()));
    for (int i = 0; i < count; ++i) {
        const long double rate = StawkiDrukarki[i];
        const bool unused = rate == RateUnused;
        // A rate of 8.10 is returned as 810, an exempt one as -1, both with state 1; an unused one
        // as 101 with state 0.
        if (rates) rates[i] = rate == RateExempt ? -1 : unused ? 101 : Setne(rate);
        if (states) states[i] = unused ? 0 : 1;
    }
    return true;
}

bool DF_THERMAL_SES::PodajStawkiISprzedaz(int* states, short* rates, KLVExtended* vatAmounts, KLVExtended* netAmounts) {
    ReadInfoParsed();
    const int count = std::min<int>(IloscStawek, static_cast<int>(StawkiDrukarki.size()));
    for (int i = 0; i < count; ++i) {
        const long double rate = StawkiDrukarki[i];
        const long double gross = SprzedazStawek[i];
        // An unused rate keeps this 0, where SciagnijStawki returns 101 for it, so the two results
        // are not interchangeable.
        short out = 0;
        long double net = 0;
        int state = 1;
        if (rate == RateExempt) {
            out = -1;
            net = gross;
        } else if (rate == RateUnused) {
            state = 0;
        } else {
            out = Setne(rate);
            // The net is taken from the rounded rate that is returned: gross 123.00 at 23 percent
            // gives out 2300, divisor 1.23 and net 100.00.
            net = gross / (1 + (out / 100.0L) * 0.01L);
            Zaokraglij(&net, -2);
        }
        // Subtracting the already rounded net makes net and VAT add up to the gross exactly as
        // reported. For an unused rate both stay 0 whatever the gross is.
        const long double vat = state ? gross - net : 0;
        if (states) states[i] = state;
        if (rates) rates[i] = out;
        if (netAmounts) netAmounts[i] = KLVExtendedFrom(net);
        if (vatAmounts) vatAmounts[i] = KLVExtendedFrom(vat);
    }
    return true;
}
