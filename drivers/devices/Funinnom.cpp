// The Innova Market session's own operations, and what the Innova Profit
// session takes over from it.

#include "drivers/devices/Funinnom.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "drivers/devices/ThermalFamilyStatus.h"
#include "drivers/devices/ThermalRawFrameLog.h"
#include "drivers/devices/ThermalShiftBlocks.h"
#include "drivers/devices/ThermalSlashInfo.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/KLVFormat.h"

namespace {

// Builds the frames that end a receipt, report its deposits and close a shift, and picks the
// printer's error texts. Deposits are only booked in the session's two lists while a receipt is
// built; both kinds of receipt end start with BeginEnd, which checks the receipt and sends those
// bookings, and then read the same lists again for counts and totals. The shift closings all
// finish in SendShiftReport, which sends the report and logs the cashier in. The session's methods
// at the end mostly choose the arguments for these shared functions.
constexpr const char* Section = "drvbel_FunInnoM";
constexpr int CommandWait = 200;  // centiseconds
// Numbers up to here are left to the thermal base class; 52 to 81 belong to neither range and get
// the unknown-number text.
constexpr int LastThermalError = 51;
// Number of the first row of OwnErrors, so the row is the number minus 82. Gaps in that table have
// to stay as null rows, or the later numbers would move.
constexpr int FirstOwnError = 82;
// The Market session uses just the first three rows, 82 to 84; the later rows serve callers that
// pass a higher last number.
constexpr int LastMarketError = 84;
// Compared with >=, so the two lists together hold at most 24 names.
constexpr int MaxDeposits = 25;
// Includes the "NIP:" in front, which leaves 13 characters for the number itself.
constexpr std::size_t MaxNipLine = 17;
// Applies to the receipt end; the shift close cuts the same kind of name at KLVInnovaMaxExtraName,
// 23.
constexpr std::size_t MaxExtraName = 16;
// No setting fills the footer texts; were one to, no text outgrows the
// printer's line.
constexpr std::size_t MaxFooterText = 40;

// The family's own texts from 82 on; null where the printer has none.
constexpr TKLVText OwnErrors[] = {
    {"Rabat już wysłany", "DF_INNOVGetErrMsreturn"},
    {"Nieokreślone stawki PTU", "DF_INNOVGetErrMsreturn_00001"},
    {"Przekr. ilość zmian stawek", "DF_INNOVGetErrMsreturn_00002"},
    {"Zapełnienie bazy towarowej.", "DF_INNOVGetErrMsreturn_00003"},
    {"Zapełnienie Pamięci Podręcznej drukarki", "DF_INNOVGetErrMsreturn_00004"},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"Operacja tylko z kaucjami – nie można wysyłać towarów", "DF_INNOVGetErrMsreturn_00005"},
    {"Była wysłana forma płatności – nie można wysyłać towarów", "DF_INNOVGetErrMsreturn_00006"},
    {"Przepełnienie bazy towarowej", "DF_INNOVGetErrMsreturn_00007"},
    {"Błąd anulowania formy płatności", "DF_INNOVGetErrMsreturn_00008"},
    {"Przekroczenie maksymalnej kwoty sprzedaży", "DF_INNOVGetErrMsreturn_00009"},
    {"Drukarka w trybie transakcji – operacja niedozwolona", "DF_INNOVGetErrMsreturn_00010"},
    {"Przekroczony limit czasu na wydruk paragonu (15 minut)", "DF_INNOVGetErrMsreturn_00011"},
    {nullptr, nullptr},
    {"Blokada sprzedaży z powodu założenia zwory serwisowej", "DF_INNOVGetErrMsreturn_00012"},
    {"Rozkaz nierozpoznany lub tryb \"tylko do odczytu\" lub wysłano powtórnie sekwencje rozpoczęcia transakcji",
     "DF_INNOVGetErrMsreturn_00013"},
};
constexpr TKLVText UnknownError{"Nieznany błąd przysłany przez drukarkę: %d", "DF_INNOVGetErrMssprintf"};

const char* Flag(bool condition) { return condition ? "1" : "0"; }

// The format must take exactly one long long. The buffer is ample for a 64-bit number, and
// snprintf would cut a longer result rather than overrun it.
AnsiString Number(long long value, const char* format = "%lld") {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

AnsiString Trimmed(AnsiString text) {
    ObetnijSpacje(text.data());
    // ObetnijSpacje works on the raw buffer and cannot change the string's own length, so the
    // length is set again from the terminating zero. Without this the old tail would go into the
    // frame.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

// A host text for a frame: safe, cut, in Mazovia.
AnsiString FrameText(DF_THERMAL_SES& s, const char* text, std::size_t limit) {
    // The limit counts the text as KLVThermalFieldText returns it, and the conversion then runs in
    // place on the cut copy, so the host's own text stays untouched.
    AnsiString safe = KLVThermalFieldText(text).substr(0, limit);
    s.ToMazovia(safe.data());
    return safe;
}

// Sends the receipt's booked deposits, sold ones first, each a frame of
// its own; lists whose total is not above 0 send nothing.
void SendBookedDeposits(DF_THERMAL_SES& s) {
    // Kind 6 goes with the sold list and kind 10 with the returned one, the same pairing by which
    // KLVInnovaDepositFrame finds the name's position again.
    for (const auto& [list, kind] : {std::pair{&s.KaucjePobrane, 6}, std::pair{&s.KaucjeZwrocone, 10}}) {
        if (!(list->Suma > 0)) continue;
        for (int i = 0; i < list->Licznik; ++i) {
            const TJednaKaucja& entry = *list->Pozycja(i);
            s.SprzedazZwrotAnulowanieOpakowania(kind, entry.Nazwa.c_str(), entry.Ilosc, entry.Cena);
        }
    }
}

// Before every receipt end: the receipt must be open, the deposits go out.
void BeginEnd(DF_THERMAL_SES& s) {
    // The checks come before the deposits, so that a call without an open receipt throws before a
    // deposit frame has gone out.
    s.SprawdzNiePrzerwany();
    if (!s.CzyTransakcjaOtwarta()) s.ThrowSesError(sesBrakParagonu);
    SendBookedDeposits(s);
}

// The full end "$y": the footers, the cashier or the buyer's number, the
// system number, a line per payment form, the Euro line and the deposit
// positions. `full` adds the further payment and writes the deposits'
// values where the Euro end writes their prices.
void FullEnd(DF_THERMAL_SES& s, int systemNumber, long double cash, long double cards, long double cheques,
             long double vouchers, long double euroValue, long double euroAmount, long double euroRate, bool full,
             const char* extraName, long double extraAmount) {
    BeginEnd(s);
    if (cash < 0) cash = 0;
    // What is still due after the payments other than cash. With a receipt of 100, deposits of 5
    // sold and 2 returned, and 120 by card, it is 103 - 120 = -17: the header then carries flag 1
    // and the amount field 17 without its sign.
    const long double rest =
        (s.SumaParagonu + s.KaucjePobrane.Suma - s.KaucjeZwrocone.Suma) - (cards + cheques + vouchers + euroValue);
    const AnsiString footers[] = {s.Konfig.LiniaDodatkowa1, s.Konfig.LiniaDodatkowa2, s.Konfig.LiniaDodatkowa3};
    int footerCount = 0;
    // Empty footers are neither counted here nor written below; the count in the header must equal
    // the number of footer lines that follow.
    for (const AnsiString& f : footers) footerCount += f.empty() ? 0 : 1;
    const bool extra = full && extraAmount != 0;
    int forms = 0;
    for (bool counted : {cards != 0, cheques != 0, vouchers != 0, euroAmount > 0, full && extraAmount > 0})
        forms += counted ? 1 : 0;

    // The header announces how many footers, deposits and payment forms follow. One footer, no
    // deposits and a card payment that does not exceed the sum give "1;0;0;0;0;0;0;1;1;0;1;1;$y",
    // where the last 1 before "$y" is the card's type digit.
    AnsiString text = Number(footerCount) + ";0;0;" + Flag(rest < 0) + ";0;" + Number(s.KaucjePobrane.Licznik) + ";" +
                      Number(s.KaucjeZwrocone.Licznik) + ";1;" + Number(forms % 10) + ";0;1;";
    // One type digit per payment form, in the order cards, cheques, vouchers, Euro, further
    // payment. The name lines and the amounts below keep this order, since nothing else ties a
    // name or amount to its type. Euro and the further payment share digit 4.
    if (cards != 0) text += "1;";
    if (cheques != 0) text += "2;";
    if (vouchers != 0) text += "3;";
    if (euroAmount > 0) text += "4;";
    if (full && extraAmount > 0) text += "4;";
    text += "$y";

    text += Number(s.NrKasjera).substr(0, 8) + "\r";
    // The buyer's number takes the place of the cashier's name, so there is one line here in
    // either case and the lines after it do not shift.
    if (s.Konfig.NIPMode == 1 && !s.NipNabywcy.empty())
        text += FrameText(s, ("NIP:" + s.NipNabywcy).c_str(), MaxNipLine) + "\r";
    else text += AnsiString(s.NazwaKasjera) + "\r";
    // The host's number is a 32-bit integer, and so is its conversion.
    char system[16];
    // Padded with zeros to at least six digits: 42 becomes "000042".
    std::snprintf(system, sizeof system, "%06d", systemNumber);
    text += AnsiString(system) + "\r";
    for (const AnsiString& f : footers) {
        if (!f.empty()) text += FrameText(s, f.c_str(), MaxFooterText) + "\r";
    }
    // These three forms are told apart by their type digit alone, so their name line stays empty
    // but must still be there; Euro and the further payment send a name.
    for (long double form : {cards, cheques, vouchers}) {
        if (form != 0) text += "\r";
    }
    if (euroAmount != 0) text += KLVEuroLine(euroAmount, euroRate, true) + "\r";
    if (extra) text += FrameText(s, extraName, MaxExtraName) + "\r";
    for (const TKaucje* list : {&s.KaucjePobrane, &s.KaucjeZwrocone}) {
        for (int i = 0; i < list->Licznik; ++i) text += Number(i + 1) + "\r";
        for (int i = 0; i < list->Licznik; ++i) text += s.Kwota(list->Pozycja(i)->Ilosc) + "\r";
    }

    // The receipt total goes out without the deposits, although the rest includes them. The rest
    // is written without a sign because the flag in the header already tells its direction.
    text += s.Kwota(s.SumaParagonu) + "/" + s.Kwota(std::fabs(rest)) + "/0.00/" + s.Kwota(cash) + "/";
    for (long double form : {cards, cheques, vouchers}) {
        if (form != 0) text += s.Kwota(form) + "/";
    }
    if (euroAmount != 0) text += s.Kwota(euroValue) + "/";
    if (extra) text += s.Kwota(extraAmount) + "/";
    text += "0.0/";
    for (const TKaucje* list : {&s.KaucjePobrane, &s.KaucjeZwrocone}) {
        for (int i = 0; i < list->Licznik; ++i) {
            const TJednaKaucja& entry = *list->Pozycja(i);
            // For 3 pieces at 0.50 the full end writes 1.50 and the Euro end 0.50.
            text += s.Kwota(full ? entry.Cena * entry.Ilosc : entry.Cena) + "/";
        }
    }
    s.WyslijKoniecParagonu(text);
}

void SendShiftReport(DF_THERMAL_SES& s, const TKLVShiftAmounts& a, int thirdFlag, const AnsiString& lines,
                     const std::array<AnsiString, 4>& group) {
    // Returned deposits may arrive as a negative amount, and the report shows them as positive:
    // -12.50 is sent as 12.50.
    s.SendText(s.TekstRaportuZmiany(a.Cards, a.Cheques, thirdFlag, lines, group, a.Income, a.Cash, a.CashIn,
                                    a.DepositsTaken, a.CashOut, std::fabs(a.DepositsReturned), a.CashState, a.Receipts,
                                    a.Cancelled, a.Stornos));
    // The status is awaited for up to 200 centiseconds, 2 seconds, between the report and the
    // login, so the login does not follow directly on the report frame.
    s.WaitStatus(CommandWait);
    s.LoginCashier();
}

// Negative income, cash and cash state are printed as 0; the text for the
// host, with the amounts as passed, when one was.
AnsiString ZeroNegatives(DF_THERMAL_SES& s, TKLVShiftAmounts& a) {
    // An empty result means that nothing was negative and the amounts were left alone; the callers
    // use it to decide whether to inform the host.
    if (!(a.Income < 0 || a.Cash < 0 || a.CashState < 0)) return {};
    // Has to be built before the loop below, which overwrites the amounts. With cash of -20 the
    // text names -20 while the report shows 0.
    const AnsiString text = s.GetTextKwoty(a.Income, a.Cash, a.CashState);
    for (long double* amount : {&a.Income, &a.Cash, &a.CashState}) {
        if (*amount < 0) *amount = 0;
    }
    return text;
}

}  // namespace

AnsiString KLVInnovaErrorText(const DF_THERMAL_SES& s, int number, int lastOwn, const char* section) {
    // The qualified name keeps the call in the base class; the Market session's function of the
    // same name calls this one, so reaching it from here would loop. Zero and negative numbers
    // take this way too.
    if (number <= LastThermalError) return s.DF_THERMAL_SES::GetErrMsgDev(number);
    const int own = number - FirstOwnError;
    // With a last number of 84, 83 reads row 1, while 85 is past the limit and 60 gives a negative
    // row, so both end in the unknown-number text. A null key marks a gap, such as 87 for a caller
    // with a higher limit.
    if (number <= lastOwn && own >= 0 && own < static_cast<int>(std::size(OwnErrors)) && OwnErrors[own].Key)
        return KLVTranslate(OwnErrors[own], section, s.GetLgTools());
    return KLVFormatText(UnknownError, section, s.GetLgTools(), number);
}

void KLVInnovaBookDeposit(DF_THERMAL_SES& s, const char* name, bool returned, long double quantity, long double price) {
    TKaucje& list = returned ? s.KaucjeZwrocone : s.KaucjePobrane;
    const AnsiString key = name ? name : "";
    // Refused before it is booked: a refused deposit must not go out with
    // the receipt end when the cancel that follows fails.
    const int added = list.Znajdz(key) < 0 ? 1 : 0;
    // Only a new name needs room. With 24 names in both lists a further booking of a known one
    // passes, as 24 + 0 is below 25, and a new name is refused. The lookup covers one list, so a
    // name both sold and returned counts twice.
    if (s.KaucjePobrane.Licznik + s.KaucjeZwrocone.Licznik + added >= MaxDeposits) s.ThrowSesError(sesLiczbaOpakowan);
    list.Dodaj(key, quantity, price);
}

void KLVInnovaUnbookDeposit(DF_THERMAL_SES& s, const char* name, bool returned, long double quantity) {
    TKaucje& list = returned ? s.KaucjeZwrocone : s.KaucjePobrane;
    // Takes the quantity off the booking without sending anything, as the printer has not heard of
    // the deposit yet. When the list refuses, the session error tells whether a returned or a sold
    // deposit was meant.
    if (!list.Odejmij(name ? name : "", quantity)) s.ThrowSesError(returned ? sesStornoZwroconej : sesStornoPobranej);
}

void KLVInnovaDepositFrame(DF_THERMAL_SES& s, int kind, const char* name, long double quantity, long double price) {
    // Kinds 6 and 7 look the name up in the sold list, any other kind in the returned one. A kind
    // outside the four leaves the first field of the frame empty.
    const bool sold = kind == 6 || kind == 7;
    const bool known = sold || kind == 10 || kind == 11;
    const TKaucje& list = sold ? s.KaucjePobrane : s.KaucjeZwrocone;
    // Positions in the frame count from 1, list indexes from 0. The name must therefore be booked
    // already, which holds for the frames sent at the receipt end.
    const int position = list.Znajdz(name ? name : "") + 1;
    // The quantity format has no decimals, so 2.6 pieces go out as 3, while the value before it is
    // worked out from the unrounded quantity.
    const AnsiString text = (known ? Number(kind) : AnsiString()) + ";1$d" +
                            s.Kwota(s.WartoscPozycji(quantity, price)) + "/" + Trimmed(Number(position, "%4lld")) +
                            "\r" + Trimmed(KLVFormatTranslation(nullptr, "%5.0Lf", quantity)) + "\r";
    s.SendText(text);
    // The line is counted once the frame is sent and before the status check, whatever that check
    // finds.
    ++s.NrLinii;
    s.CheckStatus();
}

void KLVInnovaShortEnd(DF_THERMAL_SES& s, long double cash, long double cards, long double cheques,
                       long double vouchers) {
    BeginEnd(s);
    if (cash < 0) cash = 0;
    const long double sold = s.KaucjePobrane.Suma;
    const long double returned = s.KaucjeZwrocone.Suma;
    // Here cash counts as paid, unlike in FullEnd. A receipt of 20 with deposits of 5 sold and 2
    // returned makes 23 due, so 50 in cash gives 27 change; an underpayment gives 0 instead of a
    // negative amount.
    long double change = (cash + cards + cheques + vouchers) - (s.SumaParagonu + sold - returned);
    if (change < 0) change = 0;
    AnsiString text = "1;0;0;0;";
    // Same order as the amounts in the last loop. The seventh flag stands where the change does
    // but follows cash, so a cash payment with no change sets it as well.
    const bool flags[] = {cash > 0, cards > 0, cheques > 0, vouchers > 0, sold > 0, returned > 0, cash > 0};
    // The separator goes before each flag but the first, so none is left before "$x": cash alone
    // gives "1;0;0;0;1;0;0;0;0;0;1$x".
    for (std::size_t i = 0; i < std::size(flags); ++i) text += AnsiString(i ? ";" : "") + Flag(flags[i]);
    // Cashier 7 is written as "07x", followed by nine empty lines.
    text += "$x" + Number(s.NrKasjera, "%02lldx") + AnsiString(9, '\r');
    text += s.Kwota(s.SumaParagonu) + "/0.00/";
    for (long double amount : {cash, cards, cheques, vouchers, sold, returned, change}) text += s.Kwota(amount) + "/";
    s.WyslijKoniecParagonu(text);
}

void KLVInnovaShiftClose(DF_THERMAL_SES& s, const TKLVShiftAmounts& a) {
    // Without Euro or a further payment the group of four amounts holds the vouchers and three
    // zeros, and the third flag tells whether there were vouchers.
    SendShiftReport(s, a, a.Vouchers != 0 ? 1 : 0, AnsiString(18, '\r'), {s.Kwota(a.Vouchers), "0.00", "0.00", "0.00"});
}

void KLVInnovaEuroShiftClose(DF_THERMAL_SES& s, TKLVShiftAmounts a, long double euroValue, long double euroAmount,
                             long double euroRate, bool zeroNegatives, bool separatorWithVouchers) {
    // The amounts came in by value, so zeroing them changes this copy and not the caller's.
    const AnsiString info = zeroNegatives ? ZeroNegatives(s, a) : AnsiString();
    const TKLVShiftBlock block =
        KLVEuroShiftBlock(s, a.Vouchers, euroValue, euroAmount, euroRate, separatorWithVouchers);
    SendShiftReport(s, a, block.ThirdFlag, block.Lines, block.Group);
    // The host is told only after the report and the login have gone through; an exception from
    // either skips the message.
    if (!info.empty()) s.Lib->ReportInfo(info);
}

void KLVInnovaFullShiftClose(DF_THERMAL_SES& s, TKLVShiftAmounts a, long double euroValue, long double euroAmount,
                             long double euroRate, long double extraAmount, const char* extraName) {
    // Negative amounts are always zeroed here, with no switch as in the Euro close.
    const AnsiString info = ZeroNegatives(s, a);
    const TKLVShiftBlock block = KLVFullShiftBlock(s, a.Vouchers, euroValue, euroAmount, euroRate, extraAmount,
                                                   FrameText(s, extraName, KLVInnovaMaxExtraName), "\r\r");
    SendShiftReport(s, a, block.ThirdFlag, block.Lines, block.Group);
    if (!info.empty()) s.Lib->ReportInfo(info);
}

// ---- The Innova Market session ---------------------------------------------

AnsiString DF_INNOVA_M_SES::GetErrMsgDev(int number) const {
    return KLVInnovaErrorText(*this, number, LastMarketError, Section);
}

bool DF_INNOVA_M_SES::CheckStatus() {
    // Hands over this family's texts, so that a printer error found by the shared check reads the
    // same as one explained by the base class through DevErrorText.
    return KLVCheckStatusWithTexts(*this, [this](int number) { return GetErrMsgDev(number); });
}

bool DF_INNOVA_M_SES::OdczytajInfoDrukarki() {
    // The request has to go out first, as the next line reads the printer's reply to it and stores
    // what it holds in the session.
    KLVSendSlashInfoRequest(*this);
    KLVStoreSlashInfo(*this, ReadReply(KLVSlashInfoReplyLimit, false), false);
    return true;
}

bool DF_INNOVA_M_SES::SendFrame(const char* bytes, int count) { return KLVSendFrameRawLogged(*this, bytes, count); }

// Called by the receipt end for each booked deposit. Like the methods below it returns true
// whenever it returns; errors raised on the way leave as exceptions.
bool DF_INNOVA_M_SES::SprzedazZwrotAnulowanieOpakowania(int kind, const char* name, long double quantity,
                                                        long double price) {
    KLVInnovaDepositFrame(*this, kind, name, quantity, price);
    return true;
}

bool DF_INNOVA_M_SES::RozpoczecieTransakcji() {
    DF_THERMAL_SES::RozpoczecieTransakcji();
    // Cleared after the base class has started the receipt, so one buyer's number cannot reach the
    // next receipt. A number set before the start is lost; it has to be set between start and end.
    NipNabywcy.clear();
    return true;
}

// Only books; the frame goes out with the receipt end, so a booking can still be taken back until
// then.
bool DF_INNOVA_M_SES::SprzedazOpakowania(const char* name, bool returned, long double quantity, long double price) {
    KLVInnovaBookDeposit(*this, name, returned, quantity, price);
    return true;
}

// The price is ignored, since a booking is found by its name and list.
bool DF_INNOVA_M_SES::AnulowanieSprzedazyOpakowania(const char* name, bool returned, long double quantity,
                                                    long double) {
    KLVInnovaUnbookDeposit(*this, name, returned, quantity);
    return true;
}

// The system number is ignored: the short end has no field for it.
bool DF_INNOVA_M_SES::ZakonczenieTransakcji(int, long double cash, long double cards, long double cheques,
                                            long double vouchers) {
    KLVInnovaShortEnd(*this, cash, cards, cheques, vouchers);
    return true;
}

bool DF_INNOVA_M_SES::ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards,
                                                long double cheques, long double vouchers, long double euroValue,
                                                long double euroAmount, long double euroRate) {
    // With the full switch off the further payment is skipped before its name is read, so the null
    // name is not touched.
    FullEnd(*this, systemNumber, cash, cards, cheques, vouchers, euroValue, euroAmount, euroRate, false, nullptr, 0);
    return true;
}

bool DF_INNOVA_M_SES::ZakonczenieTransakcjiFullWypas(int systemNumber, const char* extraName, long double cash,
                                                     long double cards, long double cheques, long double vouchers,
                                                     long double euroValue, long double euroAmount,
                                                     long double euroRate, long double extraAmount) {
    FullEnd(*this, systemNumber, cash, cards, cheques, vouchers, euroValue, euroAmount, euroRate, true, extraName,
            extraAmount);
    return true;
}

bool DF_INNOVA_M_SES::ZamkniecieZmianyKasjera(int receipts, int cancelled, long double income, long double,
                                              long double cash, long double cards, long double cheques,
                                              long double vouchers, long double cashIn, long double depositsTaken,
                                              long double cashOut, long double depositsReturned, long double cashState,
                                              int stornos, long double) {
    // The braces fill TKLVShiftAmounts by position, and stornos comes third there though late
    // among the parameters. Nearly all fields are long double, so two swapped amounts would
    // compile and print in each other's place. Expenses and counted cash are dropped.
    KLVInnovaShiftClose(*this, {receipts, cancelled, stornos, income, cash, cards, cheques, vouchers, cashIn,
                                depositsTaken, cashOut, depositsReturned, cashState});
    return true;
}

bool DF_INNOVA_M_SES::ZamkniecieZmianyKasjeraEuro(int receipts, int cancelled, long double income, long double,
                                                  long double cash, long double cards, long double cheques,
                                                  long double vouchers, long double cashIn, long double depositsTaken,
                                                  long double cashOut, long double depositsReturned,
                                                  long double cashState, int stornos, long double,
                                                  long double euroValue, long double euroAmount, long double euroRate) {
    // The first true turns on the zeroing of negative amounts and the message to the host; the
    // second goes on to KLVEuroShiftBlock as its separator choice.
    KLVInnovaEuroShiftClose(*this,
                            {receipts, cancelled, stornos, income, cash, cards, cheques, vouchers, cashIn,
                             depositsTaken, cashOut, depositsReturned, cashState},
                            euroValue, euroAmount, euroRate, true, true);
    return true;
}

bool DF_INNOVA_M_SES::ZamkniecieZmianyKasjeraFullWypas(
    int receipts, int cancelled, long double income, long double, long double cash, long double cards,
    long double cheques, long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int stornos, long double, long double euroValue,
    long double euroAmount, long double euroRate, long double extraAmount, const char* extraName) {
    // The further payment's amount and name come last, and the name is cut and converted in the
    // shared function, so it is passed on here as the host gave it.
    KLVInnovaFullShiftClose(*this,
                            {receipts, cancelled, stornos, income, cash, cards, cheques, vouchers, cashIn,
                             depositsTaken, cashOut, depositsReturned, cashState},
                            euroValue, euroAmount, euroRate, extraAmount, extraName);
    return true;
}
