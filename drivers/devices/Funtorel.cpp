// The Torell session's own operations.

#include "drivers/devices/Funtorel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "drivers/devices/ThermalFamilyStatus.h"
#include "drivers/devices/ThermalShiftBlocks.h"
#include "drivers/devices/ThermalShortEnds.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/KLVFormat.h"
#include "platform/SysUtils.h"

namespace {

// Builds the receipt, deposit and report frames of the Torell session on top of the thermal base
// class. RozpoczecieTransakcji clears the receipt's buyer number and deposit storno sum; SetNip
// and the deposit lines fill them, and ZakonczenieTransakcji uses them. SetNip therefore has to
// come after the receipt's start and before its end. The three shift closes prepare their own
// figures and meet in RaportZmiany, which sends the report, logs the cashier in and sends the
// log-out.
constexpr const char* Section = "drvfam_FunTorel";
constexpr char Enq = 0x05;
constexpr int CommandWait = 200;      // centiseconds
constexpr int ReportWait = 1000;      // centiseconds the printer may take to answer after "#r"
constexpr int LastThermalError = 51;  // the thermal texts this printer shares
constexpr int FirstOwnError = 140;
constexpr std::size_t MaxCashierName = 25;
constexpr std::size_t MaxNip = 25;
constexpr std::size_t MaxDepositName = 40;
// Texts that no frame limits get a bound of their own, so that no text
// outgrows the printer's line: the footer texts and the further payment's
// name in the full shift close.
constexpr std::size_t MaxFooterText = 40;
constexpr std::size_t MaxPaymentName = 16;

// The position is the error number minus 140, so 144 is entry 4, "Błąd wprowadzania NIPu". The
// three equal texts serve 154, 155 and 156; merging them would shift the texts after them to wrong
// numbers.
constexpr TKLVText OwnErrors[] = {
    {"Niedozwolona operacja", "DF_TORELGetErrMsreturn"},
    {"Niedozwolona zmiana stawki", "DF_TORELGetErrMsreturn_00001"},
    {"Zapełniony rejestr stawek", "DF_TORELGetErrMsreturn_00002"},
    {"Błędny NIP lub numer unik.", "DF_TORELGetErrMsreturn_00003"},
    {"Błąd wprowadzania NIPu", "DF_TORELGetErrMsreturn_00004"},
    {"Brak numeru unikatowego", "DF_TORELGetErrMsreturn_00005"},
    {"Brak NIPu", "DF_TORELGetErrMsreturn_00006"},
    {"Brak danych podatnika", "DF_TORELGetErrMsreturn_00007"},
    {"Drukarka w trybie serw.", "DF_TORELGetErrMsreturn_00008"},
    {"PF w stanie tylko do odczytu", "DF_TORELGetErrMsreturn_00009"},
    {"Błąd pamięci flash", "DF_TORELGetErrMsreturn_00010"},
    {"Błąd pamięci EEPROM", "DF_TORELGetErrMsreturn_00011"},
    {"Błąd bazy towarowej", "DF_TORELGetErrMsreturn_00012"},
    {"Baza towarowa skasowana", "DF_TORELGetErrMsreturn_00013"},
    {"Wykonaj raport fisk. dobowy", "DF_TORELGetErrMsreturn_00014"},
    {"Wykonaj raport fisk. dobowy", "DF_TORELGetErrMsreturn_00015"},
    {"Wykonaj raport fisk. dobowy", "DF_TORELGetErrMsreturn_00016"},
    {"Błędny klucz PF", "DF_TORELGetErrMsreturn_00017"},
    {"Błędny parametr: klucz", "DF_TORELGetErrMsreturn_00018"},
    {"Włącz tryb serwisowy", "DF_TORELGetErrMsreturn_00019"},
};
constexpr TKLVText UnknownError{"Nieznany błąd przysłany przez drukarkę: %d", "DF_TORELGetErrMssprintf"};

const char* Flag(bool condition) { return condition ? "1" : "0"; }

// The format must take exactly one long long; "%02lld" turns 7 into "07".
AnsiString Number(long long value, const char* format = "%lld") {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A host text for a frame: safe, cut, in Mazovia.
AnsiString FrameText(DF_THERMAL_SES& s, const char* text, std::size_t limit) {
    // The cut comes after KLVThermalFieldText, so the limit counts the characters that really go
    // into the frame.
    AnsiString safe = KLVThermalFieldText(text).substr(0, limit);
    // The conversion works in place on the local copy, leaving the host's text as it was.
    s.ToMazovia(safe.data());
    return safe;
}

}  // namespace

// Null is stored as empty, which the receipt end treats as no buyer number.
void DF_TORELL_SES::SetNip(const char* text) { NipText = text ? text : ""; }

AnsiString DF_TORELL_SES::GetErrMsgDev(int number) const {
    // Numbers up to 51, negative ones included, take the base class's text.
    if (number <= LastThermalError) return DF_THERMAL_SES::GetErrMsgDev(number);
    const int own = number - FirstOwnError;
    // The lower bound catches the gap from 52 to 139, where the index would be negative, and the
    // upper one catches 160 and above; both fall through to the unknown-error text.
    if (own >= 0 && own < static_cast<int>(std::size(OwnErrors)))
        return KLVTranslate(OwnErrors[own], Section, GetLgTools());
    return KLVFormatText(UnknownError, Section, GetLgTools(), number);
}

bool DF_TORELL_SES::CheckStatus() {
    // Passing this class's lookup makes the status check show Torell texts for numbers from 140 to
    // 159.
    return KLVCheckStatusWithTexts(*this, [this](int number) { return GetErrMsgDev(number); });
}

bool DF_TORELL_SES::ReadConfig() {
    DF_THERMAL_SES::ReadConfig();
    // A parameter that is not a number reads as 0, which turns the drawer off and leaves NIPMode
    // without buyer number handling. The base settings are read first, so these assignments have
    // the last word.
    Konfig.ObslugaSzuflady = StrToIntDef(Lib->GetParam("ObslugaSzuflady"), 0) != 0;
    Konfig.JMiaryWNazwie = StrToIntDef(Lib->GetParam("JMiaryWNazwie"), 0) != 0;
    Konfig.NIPMode = StrToIntDef(Lib->GetParam("NIPMode"), 0);
    return true;
}

bool DF_TORELL_SES::OtwarcieSzuflady(short drawer) {
    // A drawer switched off counts as success, so the caller sees no error and nothing is sent.
    if (!Konfig.ObslugaSzuflady) return true;
    return DF_THERMAL_SES::OtwarcieSzuflady(drawer);
}

bool DF_TORELL_SES::RozpoczecieTransakcji() {
    DF_THERMAL_SES::RozpoczecieTransakcji();
    // Both fields belong to one receipt; left over, they would add old stornos to the next deposit
    // totals or put the previous buyer's number on it.
    DepositStornoTotal = 0;
    NipText.clear();
    return true;
}

bool DF_TORELL_SES::SprzedazZwrotAnulowanieOpakowania(int kind, const char*, long double quantity, long double price) {
    AnsiString prefix;
    // Kinds 6 and 11 carry the current line number, 7 and 10 carry "0", and other kinds have no
    // prefix. This is not the storno split, which further down takes 7 and 11.
    if (kind == 6 || kind == 11) prefix = Number(NrLinii);
    else if (kind == 7 || kind == 10) prefix = "0";
    // The printer knows no deposit by name: every deposit line is the item "0".
    const AnsiString name = FrameText(*this, "0", MaxDepositName);
    AnsiString amount = KLVFormatTranslation(nullptr, "%5.3Lf", quantity);
    ObetnijSpacje(amount.data());
    // ObetnijSpacje edits the raw buffer and cannot change the string's own length. Without this
    // the old tail and its terminator would end up inside the frame.
    amount.resize(std::char_traits<char>::length(amount.c_str()));
    const long double value = WartoscPozycji(price, quantity);
    SendText(prefix + "$l" + name + "\r" + amount + "\rP/" + Kwota(price) + "/" + Kwota(value) + "/");
    // Collects the value of storno lines; the receipt end adds the sum to both deposit totals.
    if (kind == 7 || kind == 11) DepositStornoTotal += value;
    // The line number moves on before the status is checked, for every kind of line.
    ++NrLinii;
    CheckStatus();
    return true;
}

bool DF_TORELL_SES::ZakonczenieTransakcjiZNip(int systemNumber, long double cash, long double cards,
                                              long double cheques, long double vouchers) {
    WyslijKoniecParagonu(TekstKoncaParagonu(systemNumber, cash, cards, cheques, vouchers, NipText));
    return true;
}

bool DF_TORELL_SES::ZakonczenieTransakcji(int systemNumber, long double pay1, long double pay2, long double pay3,
                                          long double pay4) {
    SprawdzNiePrzerwany();
    if (!CzyTransakcjaOtwarta()) ThrowSesError(sesBrakParagonu);
    // Mode 1 leaves before the deposit totals and the receipt sum are changed, because that work
    // belongs to the "$x" end below.
    if (Konfig.NIPMode == 1 && !NipText.empty()) return ZakonczenieTransakcjiZNip(systemNumber, pay1, pay2, pay3, pay4);
    // Mode 3 sends the number in a frame of its own and checks the status before the receipt end
    // follows.
    if (Konfig.NIPMode == 3 && !NipText.empty()) {
        SendText("100;1$z" + FrameText(*this, NipText.c_str(), MaxNip) + "\r");
        CheckStatus();
    }
    // Negative cash is sent as 0, while the change below still uses the signed pay1. With a sum of
    // 20, pay1 -5 and pay2 25 the change is 0, not 5.
    const long double cash = pay1 < 0 ? 0 : pay1;
    // Adding the stornos to both sides keeps the balance. With 10 taken, 4 returned and 3 in
    // stornos the totals become 13 and 7, and the receipt sum still grows by 6. This has to
    // precede the change, which is taken from the new sum.
    KaucjePobrane.Suma += DepositStornoTotal;
    KaucjeZwrocone.Suma += DepositStornoTotal;
    SumaParagonu += KaucjePobrane.Suma - KaucjeZwrocone.Suma;
    const long double change = std::max<long double>(pay1 + pay2 + pay3 + pay4 - SumaParagonu, 0);

    const AnsiString footers[] = {Konfig.LiniaDodatkowa1, Konfig.LiniaDodatkowa2, Konfig.LiniaDodatkowa3};
    // The count starts at 1, so two filled footers give 3 and none gives 1.
    int footerCount = 1;
    for (const AnsiString& f : footers) footerCount += f.empty() ? 0 : 1;
    AnsiString text = Number(footerCount) + ";0;0;0;";
    const bool flags[] = {cash > 0,  pay2 > 0, pay3 > 0, pay4 > 0, KaucjePobrane.Suma > 0, KaucjeZwrocone.Suma > 0,
                          change > 0};
    // Separators go between the flags only, since "$x" must follow the last one directly.
    for (std::size_t i = 0; i < std::size(flags); ++i) text += AnsiString(i ? ";" : "") + Flag(flags[i]);
    text += "$x";
    text += Number(NrKasjera, "%02lld") + " " + AnsiString(NazwaKasjera).substr(0, MaxCashierName) + "\r";
    // The host's number is a 32-bit integer, and so is its conversion.
    char receipt[16];
    // Pads to six digits, so 123 gives "#000123". The longest result, "#-2147483648", is 12
    // characters and fits the buffer.
    std::snprintf(receipt, sizeof receipt, "#%06d", systemNumber);
    text += AnsiString(receipt) + "\r";
    const bool buyerLine = Konfig.NIPMode == 2 && !NipText.empty();
    if (buyerLine)
        text += "^4 ." + FrameText(*this, "NIP-klienta", MaxNip) + "^26 ." + FrameText(*this, NipText.c_str(), MaxNip) +
                "\r";
    // Empty footers still send their bare line end, which keeps the later lines in place.
    for (const AnsiString& f : footers) text += FrameText(*this, f.c_str(), MaxFooterText) + "\r";
    // The buyer line replaces one empty line, so the text part has ten line ends either way: 2 + 3
    // + 2 + 3 without it, 2 + 1 + 3 + 1 + 3 with it.
    text += buyerLine ? "\r" : "\r\r";
    text += "\r\r\r";
    // The amounts are told apart by position alone, so the order and the fixed zero in second
    // place must stay. The receipt sum here already includes the deposit balance.
    for (long double amount :
         {SumaParagonu, 0.0L, cash, pay2, pay3, pay4, KaucjePobrane.Suma, KaucjeZwrocone.Suma, change})
        text += Kwota(amount) + "/";
    WyslijKoniecParagonu(text);
    return true;
}

bool DF_TORELL_SES::ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards,
                                              long double cheques, long double vouchers, long double euroValue,
                                              long double, long double) {
    // Only the euro value is passed on; the euro amount and rate do not reach the receipt end.
    return KLVEuroEndAsCash(*this, systemNumber, cash, cards, cheques, vouchers, euroValue);
}

bool DF_TORELL_SES::ZakonczenieTransakcjiFullWypas(int systemNumber, const char*, long double cash, long double cards,
                                                   long double cheques, long double vouchers, long double euroValue,
                                                   long double, long double, long double extraAmount) {
    // The further payment goes on as an amount without its name, next to the euro value.
    return KLVFullEndAsCash(*this, systemNumber, cash, cards, cheques, vouchers, euroValue, extraAmount);
}

bool DF_TORELL_SES::RaportDobowyFiskalny() {
    int year, month, day;
    DecodeDate(Now(), year, month, day);
    // The year goes out as two digits: 15 March 2024 gives "1;24;3;15#r".
    SendText("1;" + Number(year % 100) + ";" + Number(month) + ";" + Number(day) + "#r");
    SendFrame(&Enq, 1);
    // The status is checked only once the printer has sent something. Silence for 10 seconds gives
    // a message to the operator, not a failure, and the method still returns true.
    if (WaitForInput(ReportWait)) CheckStatus();
    else Lib->ReportInfo(GetText(2));
    return true;
}

void DF_TORELL_SES::RaportZmiany(bool waitOnly, int thirdFlag, const AnsiString& lines,
                                 const std::array<AnsiString, 4>& group, long double income, long double cash,
                                 long double cards, long double cheques, long double cashIn, long double depositsTaken,
                                 long double cashOut, long double depositsReturned, long double cashState, int receipts,
                                 int cancelled, int stornos) {
    // TekstRaportuZmiany takes its arguments in another order than this method, with cards and
    // cheques first. Most are long double, so a swapped pair would compile without warning.
    SendText(TekstRaportuZmiany(cards, cheques, thirdFlag, lines, group, income, cash, cashIn, depositsTaken, cashOut,
                                depositsReturned, cashState, receipts, cancelled, stornos));
    if (waitOnly) WaitStatus(CommandWait);
    else CheckStatus();
    // The login comes after the report and before the log-out frame; all three shift closes share
    // this order.
    LoginCashier();
    // The printer does not answer the log-out.
    SendText("0#k" + KLVThermalFieldText(GetText(3).c_str()) + "\r" + NazwaKasjera + "\r");
}

bool DF_TORELL_SES::ZamkniecieZmianyKasjera(int receipts, int cancelled, long double income, long double,
                                            long double cash, long double cards, long double cheques,
                                            long double vouchers, long double cashIn, long double depositsTaken,
                                            long double cashOut, long double depositsReturned, long double cashState,
                                            int stornos, long double) {
    // The plain close has no block helper, so it sends 18 empty lines, the vouchers as first
    // amount of the group and three fixed zeros. The third flag is 1 for any voucher sum other
    // than 0.
    RaportZmiany(false, vouchers != 0 ? 1 : 0, AnsiString(18, '\r'), {Kwota(vouchers), "0.00", "0.00", "0.00"}, income,
                 cash, cards, cheques, cashIn, depositsTaken, cashOut, depositsReturned, cashState, receipts, cancelled,
                 stornos);
    return true;
}

bool DF_TORELL_SES::ZamkniecieZmianyKasjeraEuro(int receipts, int cancelled, long double income, long double,
                                                long double cash, long double cards, long double cheques,
                                                long double vouchers, long double cashIn, long double depositsTaken,
                                                long double cashOut, long double depositsReturned,
                                                long double cashState, int stornos, long double, long double euroValue,
                                                long double euroAmount, long double euroRate) {
    const TKLVShiftBlock block = KLVEuroShiftBlock(*this, vouchers, euroValue, euroAmount, euroRate, true);
    // The returned deposits go in without their sign, so -12.50 is reported as 12.50.
    RaportZmiany(true, block.ThirdFlag, block.Lines, block.Group, income, cash, cards, cheques, cashIn, depositsTaken,
                 cashOut, std::fabs(depositsReturned), cashState, receipts, cancelled, stornos);
    return true;
}

bool DF_TORELL_SES::ZamkniecieZmianyKasjeraFullWypas(
    int receipts, int cancelled, long double income, long double, long double cash, long double cards,
    long double cheques, long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int stornos, long double, long double euroValue,
    long double euroAmount, long double euroRate, long double extraAmount, const char* extraName) {
    // Taken from the incoming amounts, because the report below replaces negative ones with 0.
    const bool zeroed = income < 0 || cash < 0 || cashState < 0;
    const AnsiString name = FrameText(*this, extraName, MaxPaymentName);
    const TKLVShiftBlock block = KLVFullShiftBlock(*this, vouchers, euroValue, euroAmount, euroRate, extraAmount, name,
                                                   "?\?-?\?-?\? ?\?:?\?\r" + Teraz() + "\r");
    RaportZmiany(true, block.ThirdFlag, block.Lines, block.Group, std::max<long double>(income, 0),
                 std::max<long double>(cash, 0), cards, cheques, cashIn, depositsTaken, cashOut,
                 std::fabs(depositsReturned), std::max<long double>(cashState, 0), receipts, cancelled, stornos);
    // The operator is shown the amounts as they came in, since the printed report has 0 in place
    // of the negative ones.
    if (zeroed) Lib->ReportInfo(GetTextKwoty(income, cash, cashState));
    return true;
}
