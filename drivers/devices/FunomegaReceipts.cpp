// The Elzab receipt: item and deposit lines go to the library at once; the
// payments, the footer lines and the buyer's tax number are recorded and
// printed by ReceiptEnd. The session keeps the receipt's sums to print the
// change, and moves them only for a line the library took.

#include <cmath>
#include <cstdio>

#include "drivers/devices/Funomega.h"
#include "drivers/framework/Funpomoc.h"
#include "platform/Exception.h"

namespace {

constexpr std::size_t ItemNameLimit = 28;
constexpr std::size_t UnitLimit = 4;
// A minimum for the euro and extra lines: shorter ones are filled with spaces between text and
// amount, longer ones are not cut.
constexpr std::size_t FooterWidth = 26;
constexpr int LineKindFooter = 12;
constexpr int LineKindCash = 10;
constexpr int LineKindChange = 1;
constexpr int LineKindFree = 0;
// Only the two answers named here are told apart. With any other, CzyTransakcjaOtwarta says not
// open and EndReceipt does not take the receipt as closed either.
constexpr int ReceiptOpenAnswer = 200;
constexpr int ReceiptClosedAnswer = 0;

bool IsPolishLetter1250(unsigned char c) {
    static const unsigned char letters[] = {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF,
                                            0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF};
    for (unsigned char l : letters)
        if (c == l) return true;
    return false;
}

// Spaces, dashes and other signs do not count towards the minimum of FormatItemName. The letter
// table is Windows-1250, so this must see the text before ToCP852.
bool Significant(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ',' || c == '.' ||
           IsPolishLetter1250(c);
}

// The host's text without the control bytes that would break a line.
AnsiString WithoutControlBytes(const char* text) {
    AnsiString out;
    // Without the cast to unsigned, bytes from 0x80 up would be negative where char is signed, and
    // the national letters would be dropped as control bytes.
    for (const char* p = text ? text : ""; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x20) out += *p;
    return out;
}

// The format must hold exactly one conversion for a long double, as the compiler cannot check it
// here. Output past 127 characters is cut.
AnsiString Printf(const char* format, long double value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Turns an amount into the whole hundredths that the library's calls take: 12.34 becomes 1234.
int DF_OMEGA_SES::Hundredths(long double amount) { return KwotaNaLiczbe(amount * 100, 0); }

long double DF_OMEGA_SES::WartoscPozycjiOmega(long double a, long double b) { return WartoscPozycji(a, b); }

// The number is only stored here and printed at the end of the receipt. RozpoczecieTransakcji
// clears it, so it has to be set after the begin.
void DF_OMEGA_SES::UstawNIP(const char* text) { NIP = WithoutControlBytes(text); }

bool DF_OMEGA_SES::RozpoczecieTransakcji() {
    RequireOpen();
    // Sums and tax number are cleared before the library is asked, so a refused begin also leaves
    // nothing of the previous receipt behind.
    saleTotal = depositsSold = depositsReturned = 0;
    NIP.clear();
    // A begin the printer refused (it may still hold the broken receipt)
    // leaves nothing to add lines to.
    const bool begun = CheckResult(Entry.ReceiptBegin(), "0");
    receiptState = begun ? TReceiptState::Open : TReceiptState::Broken;
    return begun;
}

// Cuts the name, strips trailing blanks, then adds dots until it has minNameChars significant
// characters. A dot counts as one, so every dot added brings the count up by one: with a minimum
// of 5, "AB-1" has three and becomes "AB-1..". A null or empty name turns into dots alone.
AnsiString DF_OMEGA_SES::FormatItemName(const char* name) const {
    AnsiString text = AnsiString(name ? name : "").substr(0, ItemNameLimit);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
    int count = 0;
    for (unsigned char c : text)
        if (Significant(c)) ++count;
    for (; count < minNameChars; ++count) text += '.';
    ToCP852(text.data());
    return text;
}

// The number is the slot's position counted from 1, so a rate in the second slot gives 2. Slots
// with a zero flag are passed over, and a rate found nowhere raises an error instead of falling
// back to another one.
int DF_OMEGA_SES::VatIndex(short rate) const {
    for (int i = 0; i < rateCount && i < RateSlots; ++i)
        if (rates[i] == rate && rateFlags[i] != 0) return i + 1;
    Raise(otNiezdefiniowanaStawka);
}

// Everything that can be wrong with the rate shows up here, before the library is called, so the
// receipt and its sums are still unchanged when VatIndex raises.
DF_OMEGA_SES::TItemLine DF_OMEGA_SES::PrepareItemLine(const char* name, const char* unit, short rate,
                                                      long double quantity) const {
    TItemLine line;
    line.Name = FormatItemName(name);
    line.VatIndex = VatIndex(rate);
    line.Unit = AnsiString(unit ? unit : "").substr(0, UnitLimit);
    ToCP852(line.Unit.data());
    // As many decimals as the quantity printed with three has before its
    // trailing zeros: 2.5 is 25 with one, 3 is 3 with none.
    const AnsiString printed = Printf("%5.3Lf", quantity);
    long double scale = 1000;
    line.Decimals = 3;
    // Each trailing zero takes one decimal off and divides the scale by ten. 0.125 keeps all three
    // and gives 125. For 10 the text is "10.000": the loop ends once the three decimals are used
    // up, so the zero of the 10 itself stays.
    for (std::size_t i = printed.size(); line.Decimals > 0 && i > 0 && printed[i - 1] == '0'; --i) {
        scale /= 10;
        --line.Decimals;
    }
    line.Quantity = KwotaNaLiczbe(quantity * scale, 0);
    return line;
}

// Item lines of both kinds reach the library through this method, which also moves saleTotal, so
// the other methods need not count a line again. It adds the line at the price passed in; a
// discount sent separately is the caller's to subtract.
bool DF_OMEGA_SES::SendItemCall(const char* name, const char* unit, short rate, long double quantity,
                                long double unitPrice, int discountFlag, bool storno) {
    const TItemLine line = PrepareItemLine(name, unit, rate, quantity);
    int reserved = 0;
    const int code = Entry.pReceiptItem(storno ? 0 : 1, line.Name.c_str(), line.VatIndex, discountFlag, line.Quantity,
                                        line.Decimals, line.Unit.c_str(), Hundredths(unitPrice), &reserved);
    // Only a line the library took is counted. A storno subtracts the same value that the sale
    // added.
    if (code == 0) saleTotal += (storno ? -1 : 1) * WartoscPozycjiOmega(unitPrice, quantity);
    return CheckResult(code, "0");
}

// Sells a line for a given total where the library takes only a unit price. If the rounded price
// misses the total, the line is split and the last unit carries the difference: 3 for 10.00 gives
// 3.33 each, which makes 9.99, so 2 go out at 3.33 and 1 at 3.34.
bool DF_OMEGA_SES::SendLineAtValue(const char* name, const char* unit, short rate, long double quantity,
                                   long double value, int discountFlag, bool storno) {
    // Keeps a zero quantity out of the division below; the value is then passed on as the price.
    if (quantity <= 0) return SendItemCall(name, unit, rate, quantity, value, discountFlag, storno);
    long double unitPrice = value / quantity;
    Zaokraglij(&unitPrice, -2);
    // Up to one unit, some price in hundredths always comes to the value;
    // beyond it the rounded price can miss by a grosz or more.
    if (quantity <= 1 || Hundredths(WartoscPozycjiOmega(unitPrice, quantity)) == Hundredths(value))
        return SendItemCall(name, unit, rate, quantity, unitPrice, discountFlag, storno);
    // Works for fractions too: 2.5 for 10.01 gives a price of 4.00, so 1.5 go out at 4.00 and 1 at
    // 4.01. The quantity is above 1 here, so this part is greater than zero.
    const long double allButOne = quantity - 1;
    // If the first part is refused, the second is not sent.
    if (!SendItemCall(name, unit, rate, allButOne, unitPrice, discountFlag, storno)) return false;
    return SendItemCall(name, unit, rate, 1, value - WartoscPozycjiOmega(unitPrice, allButOne), discountFlag, storno);
}

bool DF_OMEGA_SES::SendSaleLine(const char* name, const char* unit, short rate, long double quantity, long double price,
                                long double discount, bool storno) {
    RequireOpen();
    // The flag marks a sale whose price already contains a discount. A storno goes out with 0 even
    // when its value is reduced by one.
    const int discountFlag = !storno && discount != 0 ? 1 : 0;
    if (discount == 0) return SendItemCall(name, unit, rate, quantity, price, discountFlag, storno);
    // The library takes no discount amount: the line goes out at the value
    // it comes to after its discount.
    return SendLineAtValue(name, unit, rate, quantity, WartoscPozycjiOmega(price, quantity) - discount, discountFlag,
                           storno);
}

bool DF_OMEGA_SES::SprzedazTowaru(const char* name, const char* unit, short rate, long double quantity,
                                  long double price, long double discount) {
    return SendSaleLine(name, unit, rate, quantity, price, discount, false);
}

bool DF_OMEGA_SES::AnulowanieSprzedazyTowaru(const char* name, const char* unit, short rate, long double quantity,
                                             long double price, long double discount) {
    return SendSaleLine(name, unit, rate, quantity, price, discount, true);
}

// A name keeps the first slot it was given: A, B, A get 1, 2 and 1. An empty slot is claimed by
// the first test and then matched by the second. The names are not cleared at a new receipt, so
// the numbers carry on from one to the next.
int DF_OMEGA_SES::PackageNumber(const AnsiString& name) {
    for (int i = 0; i < PackageSlots; ++i) {
        if (packageNames[i].empty()) packageNames[i] = name;
        if (packageNames[i] == name) return i + 1;
    }
    // Number 1 would book the deposit under another name's number.
    Raise(otZaDuzoOpakowan);
}

bool DF_OMEGA_SES::SendPackageLine(const char* name, long double quantity, long double price, bool returned,
                                   bool storno) {
    RequireOpen();
    // Rounding would book another quantity than the host sold.
    if (quantity != std::floor(quantity)) Raise(otUlamekOpakowan);
    const int number = PackageNumber(name ? name : "");
    const long double value = WartoscPozycjiOmega(price, quantity);
    // Gives 0 for a sale, 1 for a return, 2 for the storno of a sale and 3 for the storno of a
    // return.
    const int kind = (storno ? 2 : 0) + (returned ? 1 : 0);
    const int code = Entry.PackageItem(kind, number, KwotaNaLiczbe(quantity, 0), Hundredths(price));
    // Deposits are kept apart from saleTotal, and a storno lowers the same sum that its line
    // raised: taking back a return of 2 at 0.50 lowers depositsReturned by 1.00.
    if (code == 0) (returned ? depositsReturned : depositsSold) += storno ? -value : value;
    return CheckResult(code, "0");
}

bool DF_OMEGA_SES::SprzedazOpakowania(const char* name, long double quantity, long double price, bool returned) {
    return SendPackageLine(name, quantity, price, returned, false);
}

bool DF_OMEGA_SES::AnulowanieSprzedazyOpakowania(const char* name, long double quantity, long double price,
                                                 bool returned) {
    return SendPackageLine(name, quantity, price, returned, true);
}

// Konfig.NIPMode decides the way: 2 uses the library's own call, 1 a footer line, and with other
// values nothing is printed. It must run before the receipt is ended.
void DF_OMEGA_SES::PrintNipFooter() {
    if (NIP.empty()) return;
    if (Konfig.NIPMode == 2) {
        Entry.pReceiptPurchaserNIP(NIP.c_str());
        return;
    }
    if (Konfig.NIPMode != 1) return;
    int reserved = 0;
    Entry.pFillLines(LineKindFooter, ("NIP " + NIP).c_str(), &reserved);
}

// Shared by the three ends of the Omega session. It records payments and lines, works out the
// change from the sums kept since the begin, and leaves the closing to EndReceipt. With plain set,
// the euro and extra lines are left out.
bool DF_OMEGA_SES::PaidEnd(long double cash, long double card, long double cheque, long double voucher,
                           int systemNumber, long double euroValue, long double euroAmount, long double euroRate,
                           long double extra, const char* extraText, bool plain) {
    RequireOpen();
    // Returned deposits count like money paid in, and sold ones use part of it up. With goods for
    // 50.00, deposits sold 2.00 and returned 1.00, cash of 60.00 makes paid 59.00 and the change
    // 9.00.
    const long double paid = cash + euroValue + extra + card + cheque + voucher + depositsReturned - depositsSold;
    long double change = paid - saleTotal;
    int index = 1;
    const std::pair<int, long double> payments[] = {{otKarta, card}, {otCzek, cheque}, {otBon, voucher}};
    // Cash is not among these; it gets a line of its own below. Zero amounts are skipped without
    // using up an index.
    for (const auto& [text, amount] : payments) {
        if (amount == 0) continue;
        Entry.pFillPayment(index++, GetText(text).c_str(), Hundredths(amount), 0);
    }
    PrintNipFooter();
    int reserved = 0;
    char line[64];
    std::snprintf(line, sizeof line, "SYS. %06d", systemNumber);
    Entry.pFillLines(LineKindFooter, line, &reserved);
    Entry.pFillLines(LineKindCash, Printf("% 28.2Lf", cash).c_str(), &reserved);
    auto padded = [](AnsiString text, const AnsiString& amount) {
        while (text.size() + amount.size() < FooterWidth) text += ' ';
        return text + amount;
    };
    if (!plain && euroAmount != 0) {
        char head[128];
        // With 10 euro at 4.30 this head has 18 characters and "43.00" has 5, so padded puts 3
        // spaces between them.
        std::snprintf(head, sizeof head, "%.2LfEURO * %.2Lf =", euroAmount, euroRate);
        Entry.pFillLines(LineKindFree, padded(head, Printf("%.2Lf", euroValue)).c_str(), &reserved);
    }
    if (!plain && extra != 0) {
        // A copy is needed because ToCP852 writes into its argument and the host's text is const.
        AnsiString text = extraText ? extraText : "";
        ToCP852(text.data());
        Entry.pFillLines(LineKindFree, padded(text, Printf("%.2Lf", extra)).c_str(), &reserved);
    }
    // Removes both a remainder below one grosz, such as 0.004 from the floating-point sums, and a
    // negative change.
    if (change < 0.01L) change = 0;
    // The plain end prints the change line even at zero, the others only when there is change to
    // give.
    if (plain || change != 0) Entry.pFillLines(LineKindChange, Printf("% 29.2Lf", change).c_str(), &reserved);
    return EndReceipt();
}

// Ends the receipt and settles receiptState. On failure the state stays as it was, so the session
// still knows about the receipt when the host cancels it.
bool DF_OMEGA_SES::EndReceipt() {
    const int code = Entry.ReceiptEnd(0);
    // With its answer lost or drowned on the line, the end may or may not
    // have been carried out: the printer tells, as the receipt it had open
    // is either still open or closed.
    const bool answerLost = code == ELZAB_ERR_LINK || code == ELZAB_ERR_REPLY;
    // The printer is asked only after a lost answer, thanks to the short-circuit. Its "closed"
    // counts only if the session had a receipt open; otherwise it would say nothing about this
    // end.
    const bool closed = code == 0 || (answerLost && receiptState == TReceiptState::Open &&
                                      Entry.ReceiptConditions() == ReceiptClosedAnswer);
    // The code is not zero here, so CheckResult is given the failure of ReceiptEnd itself, not the
    // answer to the later question.
    if (!closed) return CheckResult(code, "0");
    receiptState = TReceiptState::None;
    return true;
}

// Has no euro or extra values, so zeros go in their place and add nothing to the paid sum.
bool DF_OMEGA_SES::ZakonczenieTransakcji(long double cash, long double card, long double cheque, long double voucher,
                                         int systemNumber) {
    return PaidEnd(cash, card, cheque, voucher, systemNumber, 0, 0, 0, 0, nullptr, true);
}

bool DF_OMEGA_SES::ZakonczenieTransakcjiEuro(long double cash, long double card, long double cheque,
                                             long double voucher, int systemNumber, long double euroValue,
                                             long double euroAmount, long double euroRate) {
    return PaidEnd(cash, card, cheque, voucher, systemNumber, euroValue, euroAmount, euroRate, 0, nullptr, false);
}

bool DF_OMEGA_SES::ZakonczenieTransakcjiFullWypas(long double cash, long double card, long double cheque,
                                                  long double voucher, int systemNumber, long double euroValue,
                                                  long double euroAmount, long double euroRate, long double extra,
                                                  const char* extraText) {
    return PaidEnd(cash, card, cheque, voucher, systemNumber, euroValue, euroAmount, euroRate, extra, extraText, false);
}

// When the cancel fails, receiptState is kept, so the receipt still counts as unfinished and can
// be cancelled again.
bool DF_OMEGA_SES::AnulowanieBiezacegoParagonu() {
    RequireOpen();
    const bool cancelled = CheckResult(Entry.ReceiptCancel(), "0");
    // Nothing is left open to go on with; what the host sends now is the
    // printer's to judge.
    if (cancelled) receiptState = TReceiptState::None;
    return cancelled;
}

// The session breaks off its receipt first and then has the printer cancel it.
void KLVCancelOpenReceipt(DF_OMEGA_SES& session) {
    session.BreakOffReceipt();
    session.PrzerwijTransakcje();
}

bool DF_OMEGA_SES::PrzerwijTransakcje() { return AnulowanieBiezacegoParagonu(); }

// Asks the printer instead of reading receiptState, so the answer holds even where the session's
// own record differs.
bool DF_OMEGA_SES::CzyTransakcjaOtwarta() {
    RequireOpen();
    return Entry.ReceiptConditions() == ReceiptOpenAnswer;
}

// Only has the printing resumed; receiptState and the sums stay as they are.
bool DF_OMEGA_SES::DokonczenieDrukowania() {
    RequireOpen();
    return CheckResult(Entry.PrintResume(), "0");
}
