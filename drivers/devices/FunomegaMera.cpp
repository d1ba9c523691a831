// The Mera 3.01 session: the Omega session with one more library function
// (DiscountOrSurcharge), discounts sent as a call of their own after the
// item line, every payment of the full end handed to the library, and a
// larger shift report printout.

#include <dlfcn.h>

#include <cstdio>

#include "drivers/devices/Funomega.h"
#include "drivers/framework/Funpomoc.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

constexpr char LF = 0x0A;
// Padded fills to this width with spaces on the left and leaves longer text as it is, so it is a
// minimum and not a cut.
constexpr std::size_t PaddedWidth = 20;
constexpr std::size_t TextLimit = 20;
constexpr int LineKindFooter = 12;
// Windows-1250, as the printer shows these labels.
constexpr const char* DepositsSold = "SPRZEDA\xAF OPAK.";
constexpr const char* DepositsReturned = "ZWROT OPAK.";
// The hex escape ends at W because W is no hex digit. A label with a digit or a letter from A to F
// right after the escape would have to be split into two literals.
constexpr const char* Cash = "GOT\xD3WKA";

// Formats through a 15-byte buffer like AmountField of the Omega printouts, but adds no currency
// behind the number.
std::string Amount(long double value) {
    char text[15];
    FormatujKwote14(value, text, -2);
    return text;
}

// Right-aligns by adding spaces in front: the 14 characters of the report's date get 6 spaces.
// Text of 20 bytes or more comes back whole.
std::string Padded(const std::string& text) {
    return text.size() >= PaddedWidth ? text : std::string(PaddedWidth - text.size(), ' ') + text;
}

std::string Decimal(int value) { return std::to_string(value); }

}  // namespace

// The base class binds its functions first, then the extra one is looked up in the same handle. A
// library without it raises otBrakFunkcji here, not at the first discounted item.
void DF_MERA301_SES::BindDriverFunctions(void* handle) {
    DF_OMEGA_SES::BindDriverFunctions(handle);
    DiscountOrSurcharge = reinterpret_cast<decltype(DiscountOrSurcharge)>(::dlsym(handle, "DiscountOrSurcharge"));
    if (!DiscountOrSurcharge) Raise(otBrakFunkcji);
}

// The sign chooses the kind and the library gets the magnitude: 1.50 goes out as kind 1 with 150,
// -0.30 as kind 0 with 30. Zero sends nothing and counts as done. A refusal throws, so false is
// not a result to expect.
bool DF_MERA301_SES::ItemDiscount(long double amount) {
    if (amount == 0) return true;
    const int kind = amount > 0 ? 1 : 0;
    const int code = DiscountOrSurcharge(kind, Hundredths(amount < 0 ? -amount : amount));
    if (code == 0) return true;
    // The printer holds the line at its full price: the export cancels the
    // receipt on this exception rather than let it be paid so.
    Entry.pErrMessage(code, errText);
    // Ends the text inside the array whatever the library wrote, since AnsiString reads up to the
    // first zero byte.
    errText[sizeof errText - 1] = '\0';
    throw Exception(AnsiString(errText));
}

// Takes one of three ways. A storno with a discount goes out as a line at its net value, a line
// without a discount as a plain item, and a discounted sale as an item at full price followed by
// ItemDiscount. For 2 at 10.00 with 3.00 off, saleTotal gains 20.00 and then loses 3.00; the
// storno of that line takes back the same 17.00.
bool DF_MERA301_SES::SendSaleLine(const char* name, const char* unit, short rate, long double quantity,
                                  long double price, long double discount, bool storno) {
    RequireOpen();
    // A storno takes back the line's value after its discount, which has no
    // call of its own there.
    if (storno && discount != 0)
        return SendLineAtValue(name, unit, rate, quantity, WartoscPozycjiOmega(price, quantity) - discount, 0, true);
    // The item has to be accepted before its discount is sent. When it is refused, no discount
    // follows and saleTotal stays as it was.
    if (!SendItemCall(name, unit, rate, quantity, price, 0, storno)) return false;
    if (storno || discount == 0) return true;
    // Returns only on success. When it throws, the subtraction below is skipped and saleTotal
    // keeps the full price the printer holds.
    ItemDiscount(discount);
    // The change of the full end is the session's: what the line costs now.
    saleTotal -= discount;
    return true;
}

bool DF_MERA301_SES::SprzedazTowaru(const char* name, const char* unit, short rate, long double quantity,
                                    long double price, long double discount) {
    return SendSaleLine(name, unit, rate, quantity, price, discount, false);
}

bool DF_MERA301_SES::AnulowanieSprzedazyTowaru(const char* name, const char* unit, short rate, long double quantity,
                                               long double price, long double discount) {
    return SendSaleLine(name, unit, rate, quantity, price, discount, true);
}

void DF_MERA301_SES::FillPayment(int index, const char* name, long double amount) {
    Entry.pFillPayment(index, name, Hundredths(amount), 0);
}

// Unlike PaidEnd, this records cash as a payment too and prints no change line of its own. Footer
// lines and payments must be recorded before EndReceipt, which prints them.
bool DF_MERA301_SES::ZakonczenieTransakcjiFullWypas(long double cash, long double card, long double cheque,
                                                    long double voucher, int systemNumber, long double euroValue,
                                                    long double euroAmount, long double, long double extra,
                                                    const char* extraText) {
    RequireOpen();
    PrintNipFooter();
    int reserved = 0;
    char line[96];
    std::snprintf(line, sizeof line, "SYS. %06d", systemNumber);
    Entry.pFillLines(LineKindFooter, line, &reserved);
    std::snprintf(line, sizeof line, "KAS. %6s", cashierName);
    Entry.pFillLines(LineKindFooter, line, &reserved);
    int index = 1;
    // Cash takes index 1 even at zero. The later payments take the next index only when they are
    // not zero, so the numbers have no gaps: with cash, cheque and extra they are 1, 2 and 3.
    FillPayment(index++, GetText(otGotowka).c_str(), cash);
    const std::pair<AnsiString, long double> payments[] = {
        {GetText(otKarta), card}, {GetText(otCzek), cheque}, {GetText(otBon), voucher}};
    for (const auto& [name, amount] : payments)
        if (amount != 0) FillPayment(index++, name.c_str(), amount);
    if (extra != 0) FillPayment(index++, extraText ? extraText : "", extra);
    // The payment's name carries the euro amount and its value the worth in the receipt's
    // currency: 10 euro worth 43.00 is recorded as "10.00EUR" with 4300.
    if (euroAmount != 0) {
        std::snprintf(line, sizeof line, "%.2LfEUR", euroAmount);
        FillPayment(index++, line, euroValue);
    }
    return EndReceipt();
}

bool DF_MERA301_SES::ZamkniecieZmianyKasjeraFullWypas(long double, long double a2, long double a3, long double a4,
                                                      long double a5, long double a6, long double a7, long double a8,
                                                      long double a9, long double a10, long double a11, int i1, int i2,
                                                      int, long double, long double, long double, long double,
                                                      long double e4, const char* text) {
    return DirectPrintout([&] {
        // Must run before the body is put together, as cashierName goes into it.
        LoadCashier();
        std::string label;
        // Control bytes are dropped because LF ends a field in the body and 0x1B begins its
        // closing sequence. Dropped bytes do not count towards the limit, and a null text gives an
        // empty label.
        for (const char* p = text ? text : ""; *p && label.size() < TextLimit; ++p)
            if (static_cast<unsigned char>(*p) >= 0x20) label += *p;
        // Covers the five payment sums without a7, which is added only where the body prints total
        // + a7. With a3 100, a4 50, e4 10 and a7 20 the report shows 160 and later 180.
        const long double total = a3 + a4 + a5 + a6 + e4;
        const std::string date = FormatDateTime("yy-mm-dd hh:nn", Now());
        const std::string body =
            std::string("33") + "20" + "50" + Padded(date) + LF + "80" + "90" + "21" + Padded(Amount(total)) + LF +
            "41" + Padded(Amount(a7)) + LF + "02" + DepositsSold + LF + "12" + Padded(Amount(a8)) + LF + "22" + "32" +
            Padded(Amount(total + a7)) + LF + "52" + "82" + Padded(Amount(a9)) + LF + "63" + DepositsReturned + LF +
            "73" + Padded(Amount(a10)) + LF + "83" + "93" + Amount(a2) + LF + "14" + "24" + Cash + LF + "54" +
            Amount(a3 - a10) + LF + "64" + "24" + "KARTA" + LF + "54" + Amount(a4) + LF + "64" + "24" + "CZEK" + LF +
            "54" + Amount(a5) + LF + "64" + "24" + "BON" + LF + "54" + Amount(a6) + LF + "64" + "24" + label + LF +
            "54" + Amount(e4) + LF + "64" + "84" + Amount(a11) + LF + "05" + Decimal(i1) + LF + "15" + Decimal(i2) +
            LF + "35" + "45" + cashierName + LF + "55" + "\x1BQ";
        PrintNonFiscal("\x1Bs", body);
    });
}
