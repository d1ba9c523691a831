// What the thermal printer does with a checked command: the receipt with
// its lines, discounts, deposits and end, the cash in and out, the error
// mode and the daily report. Every amount is whole hundredths.

#include <algorithm>
#include <cstdlib>

#include "tools/simline/TFixedPoint.h"
#include "tools/thermal-sim/TThermalPrinter.h"
#include "tools/thermal-sim/TThermalPrinter_p.h"

using namespace thermal_sim;
using simline::AddWithin;
using simline::MaxUnits;
using simline::MultiplyWithin;
using simline::ParseFixed;

namespace {

// The discount kinds of a sale line.
enum TDiscountKind { NoDiscount = 0, AmountOff = 1, PercentOff = 2, AmountOn = 3, PercentOn = 4 };

// The amount in front of the first "/" of a deposit or cash frame.
bool LeadingAmount(const std::string& data, long long& hundredths) {
    return ParseFixed(data.substr(0, data.find('/')), 2, hundredths);
}

// The commands the family's printer carries out; anything else is refused.
bool KnownCommand(const std::string& command) {
    static const char* const known[] = {"#e", "#s", "#c", "#q", "$f", "$h", "$l", "$d", "$y", "$z",
                                        "$e", "#t", "#r", "#o", "#i", "#d", "#f", "#m", "#p", "#k"};
    return std::find(std::begin(known), std::end(known), command) != std::end(known);
}

}  // namespace

bool TThermalPrinter::Command(const std::string& text) {
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] == '#' || text[i] == '$') && text[i + 1] >= 'a' && text[i + 1] <= 'z') {
            at = i;
            break;
        }
    }
    if (at == std::string::npos) {
        Refuse(ErrParameter);
        return false;
    }
    const std::string params = text.substr(0, at);
    const std::string command = text.substr(at, 2);
    const std::string data = text.substr(at + 2);
    if (!KnownCommand(command)) {
        Refuse(ErrParameter);
        return false;
    }
    // A daily report closes the day: never in the middle of a receipt.
    if (FReceiptOpen && command == "#r") {
        Refuse(ErrTransactionOpen);
        return false;
    }
    const bool needsReceipt = command == "$l" || command == "$y" || (command == "$d" && params != "1");
    if (needsReceipt && !FReceiptOpen) {
        Refuse(ErrNoTransaction);
        return false;
    }
    if (command == "$h") {
        if (FReceiptOpen) {
            Refuse(ErrTransactionOpen);
            return false;
        }
        FReceiptOpen = true;
        FReceiptSales = {};
        FReceiptDeposits = 0;
        return true;
    }
    if (command == "$l") return Sale(params, data);
    if (command == "$d" && params != "1") return Deposit(std::atoi(params.c_str()), data);
    if (command == "$y") return ReceiptEnd(params, data);
    // "0$e" cancels the receipt; the family knows no other form of it.
    if (command == "$e") {
        if (params != "0") {
            Refuse(ErrParameter);
            return false;
        }
        FReceiptOpen = false;
        return true;
    }
    if (command == "#i" || command == "#d") return CashInOut(command == "#i", data);
    if (command == "#e") {
        long long mode = 0;
        if (!ParseFixed(params, 0, mode) || mode < 0 || mode > 3) {
            Refuse(ErrParameter);
            return false;
        }
        FErrorMode = static_cast<int>(mode);
        return true;
    }
    if (command == "#r") {
        FDaySales = {};
        return true;
    }
    return true;  // cashier, text, reports, shifts, drawer
}

bool TThermalPrinter::Sale(const std::string& params, const std::string& data) {
    const std::vector<std::string> fields = Split(data, '\r');
    if (fields.size() != 3) {
        Refuse(ErrParameter);
        return false;
    }
    const std::vector<std::string> amounts = Split(fields[2], '/');
    const std::vector<std::string> head = Split(params, ';');
    long long quantity = 0, price = 0, value = 0, discount = 0, kind = 0;
    const bool withDiscount = head.size() == 2;
    if (head.empty() || head.size() > 2 || amounts.size() != (withDiscount ? 4u : 3u) || amounts[0].size() != 1 ||
        !ParseFixed(fields[1], 4, quantity) || !ParseFixed(amounts[1], 2, price) || !ParseFixed(amounts[2], 2, value) ||
        (withDiscount && !ParseFixed(amounts[3], 2, discount)) || (withDiscount && !ParseFixed(head[1], 0, kind)) ||
        value < 0 || discount < 0) {
        Refuse(ErrParameter);
        return false;
    }
    const int letter = amounts[0][0] - 'A';
    if (letter < 0 || letter >= 7 || !TaxLetterInUse(static_cast<std::size_t>(letter))) {
        Refuse(ErrTaxLetter);
        return false;
    }
    if (withDiscount && kind != NoDiscount) {
        long long change = discount;
        // A percentage (hundredths of a per cent: a fraction in 10^-4) is
        // of the line's value, rounded once to the hundredth.
        if ((kind == PercentOff || kind == PercentOn) && !MultiplyWithin(value, 2, discount, 4, 2, MaxUnits, change)) {
            Refuse(ErrParameter);
            return false;
        }
        if (kind == AmountOff || kind == PercentOff) {
            value -= change;
        } else if (kind == AmountOn || kind == PercentOn) {
            if (!AddWithin(value, change, MaxUnits, value)) {
                Refuse(ErrParameter);
                return false;
            }
        } else {
            Refuse(ErrParameter);
            return false;
        }
        if (value < 0) {
            Refuse(ErrNegative);
            return false;
        }
    }
    long long& sales = FReceiptSales[static_cast<std::size_t>(letter)];
    const bool storno = head[0] == "0";
    if (storno && value > sales) {
        Refuse(ErrStorno);  // more taken back than this receipt sold at that rate
        return false;
    }
    if (!AddWithin(sales, storno ? -value : value, MaxUnits, sales)) {
        Refuse(ErrParameter);
        return false;
    }
    return true;
}

bool TThermalPrinter::TaxLetterInUse(std::size_t letter) const { return FRates[letter] != Unused; }

bool TThermalPrinter::Deposit(int kind, const std::string& data) {
    long long amount = 0;
    if (!LeadingAmount(data, amount) || amount < 0) {
        Refuse(ErrParameter);
        return false;
    }
    long long change = 0;
    switch (kind) {
        case 6: change = amount; break;
        case 7: change = -amount; break;
        case 10: change = -amount; break;
        case 11: change = amount; break;
        default: Refuse(ErrParameter); return false;
    }
    if (!AddWithin(FReceiptDeposits, change, MaxUnits, FReceiptDeposits)) {
        Refuse(ErrParameter);
        return false;
    }
    return true;
}

bool TThermalPrinter::ReceiptEnd(const std::string& params, const std::string& data) {
    // The amounts follow the last line: the receipt's total, the balance,
    // 0.00, the cash, then one amount per payment code of the header.
    const std::size_t lastLine = data.rfind('\r');
    const std::vector<std::string> amounts =
        Split(lastLine == std::string::npos ? std::string() : data.substr(lastLine + 1), '/');
    const std::vector<std::string> head = Split(params, ';');
    long long stated = 0;
    if (amounts.empty() || !ParseFixed(amounts[0], 2, stated)) {
        Refuse(ErrParameter);
        return false;
    }
    std::array<long long, PaymentForms> nonCash{};
    for (std::size_t i = 11; i < head.size(); ++i) {
        const int form = PaymentFormOf(head[i]);
        const std::size_t at = 4 + (i - 11);
        long long paid = 0;
        if (form < 0 || at >= amounts.size() || !ParseFixed(amounts[at], 2, paid) ||
            !AddWithin(nonCash[static_cast<std::size_t>(form)], paid, MaxUnits,
                       nonCash[static_cast<std::size_t>(form)])) {
            Refuse(ErrParameter);
            return false;
        }
    }
    long long lines = 0;
    for (const long long sales : FReceiptSales) lines += sales;
    if (stated != lines) {
        Refuse(ErrTotal);
        return false;
    }
    std::array<long long, 7> days = FDaySales;
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (!AddWithin(days[i], FReceiptSales[i], MaxUnits, days[i]) || days[i] < 0) {
            Refuse(ErrNegative);
            return false;
        }
    }
    FDaySales = days;
    BookPayments(lines + FReceiptDeposits, nonCash);
    ++FReceiptNumber;
    FReceiptOpen = false;
    return true;
}

void TThermalPrinter::BookPayments(long long due, const std::array<long long, 4>& nonCash) {
    long long rest = due;
    for (std::size_t i = 0; i < nonCash.size(); ++i) {
        FPayments[i] = std::clamp(FPayments[i] + nonCash[i], -MaxUnits, MaxUnits);
        rest -= nonCash[i];
    }
    // More paid in the other forms than was due comes back out of the drawer.
    FCash = std::clamp(FCash + rest, -MaxUnits, MaxUnits);
}

bool TThermalPrinter::CashInOut(bool in, const std::string& data) {
    long long amount = 0;
    if (!LeadingAmount(data, amount) || amount < 0) {
        Refuse(ErrParameter);
        return false;
    }
    long long after = 0;
    if (!AddWithin(FCash, in ? amount : -amount, MaxUnits, after) || after < 0) {
        Refuse(ErrCashInOut);
        return false;
    }
    FCash = after;
    return true;
}
