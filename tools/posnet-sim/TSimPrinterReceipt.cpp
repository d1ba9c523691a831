// What the Posnet printer does with a command once the frame is right: the
// receipt, its lines and the day's totals per rate, the counters and the
// replies that read them.

#include <cstdlib>

#include "tools/posnet-sim/TSimPrinter.h"
#include "tools/posnet-sim/TSimPrinter_p.h"
#include "tools/simline/TFixedPoint.h"

namespace {

// The printer's error numbers for what it refuses.
constexpr const char* ErrPrice = "?2006";          // price not above zero
constexpr const char* ErrQuantity = "?2007";       // quantity not above zero
constexpr const char* ErrReceiptRange = "?1957";   // beyond a receipt's range
constexpr const char* ErrAfterDiscount = "?1985";  // nothing left after the discount
constexpr const char* ErrZeroDiscount = "?1984";   // a discount or surcharge of nothing
constexpr const char* ErrDayTotals = "?2010";      // a day total out of range
constexpr const char* ErrNoTransaction = "?2005";  // no receipt open
constexpr const char* ErrInTransaction = "?2038";  // a receipt is open already
constexpr const char* ErrVatField = "?2000";       // no such rate
constexpr const char* ErrRateUnused = "?2102";     // a rate not in use
constexpr const char* ErrStorno = "?1990";         // a storno of more than was sold
constexpr const char* ErrTotal = "?2008";          // the end's total is not the receipt's
constexpr const char* ErrZeroPayment = "?1962";    // a payment of nothing
constexpr const char* ErrPaymentRange = "?1951";   // a payment beyond the printer's
// A field that is no number of its kind, or out of range.
constexpr const char* FrameFieldError = "?3";

// What the printer holds: one line or receipt up to 99,999,999.99, a day's
// total per rate up to 9,999,999,999.99.
constexpr long long MaxLine = 9'999'999'999LL;
constexpr long long MaxDayTotal = 999'999'999'999LL;

constexpr long long UnusedRate = 10100;  // 101.00

}  // namespace

std::string TSimPrinter::Execute(const TCommand& command) {
    const std::string& name = command.Name;
    if (name == "trinit" || name == "trpackinit") {
        if (FReceiptOpen) return Frame(name, {ErrInTransaction});
        FReceiptOpen = true;
        return Frame(name, {});
    }
    if (name == "prncancel") {
        if (FReceiptOpen) {
            DropReceipt();
            ++FCancelled;
            RecordLine("cancelled receipt");
        }
        return Frame(name, {});
    }
    if (name == "trline" || name == "trpack" || name == "trpayment" || name == "trpaymentcurr" || name == "trend") {
        if (!FReceiptOpen) return Frame(name, {ErrNoTransaction});
        if (name == "trline") return SaleLine(command);
        if (name == "trend") return ReceiptEnd(command);
        if (name != "trpack") return Payment(command);
        return Frame(name, {});
    }
    if (name == "dailyrep") {
        ++FDailyReports;
        FSales = {};
        FPayments = {};
    }
    if (name == "strns") return Frame(name, {std::string("to") + (FReceiptOpen ? "1" : "0")});
    if (name == "vatget") return VatRates();
    if (name == "stot") {
        std::vector<std::string> fields;
        for (int i = 0; i < 7; ++i)
            fields.push_back(std::string("p") + static_cast<char>('a' + i) + std::to_string(FSales[i]));
        return Frame(name, fields);
    }
    if (name == "scnt") {
        return Frame(
            name, {(FNumbersBn ? "bn" : "bt") + std::to_string(FReceipts + 1), "rd" + std::to_string(FDailyReports)});
    }
    return Frame(name, {});
}

void TSimPrinter::DropReceipt() {
    FReceiptOpen = false;
    FOpenSales = {};
    FOpenTotal = 0;
    FOpenPayments = {};
}

std::string TSimPrinter::SaleLine(const TCommand& command) {
    const std::string& name = command.Name;
    long long rate = 0, price = 0, quantity = 0, amount = 0, percent = 0;
    const bool byAmount = command.Has("rw");
    const bool byPercent = !byAmount && command.Has("rp");
    if (!simline::ParseFixed(command.Param("vt"), 0, rate) || !simline::ParseFixed(command.Param("pr"), 0, price) ||
        !simline::ParseFixed(command.Param("il"), 4, quantity) ||
        (byAmount && !simline::ParseFixed(command.Param("rw"), 0, amount)) ||
        (byPercent && !simline::ParseFixed(command.Param("rp"), 2, percent)) || price > MaxLine || amount < 0 ||
        amount > MaxLine || percent < 0 || percent > 10000)
        return Frame("ERR", {FrameFieldError});
    if (rate < 0 || rate >= 7) return Frame(name, {ErrVatField});
    if (long long hundredths = 0;
        simline::ParseFixed(FRates[static_cast<std::size_t>(rate)], 2, hundredths) && hundredths == UnusedRate)
        return Frame(name, {ErrRateUnused});
    if (price <= 0) return Frame(name, {ErrPrice});
    if (quantity <= 0) return Frame(name, {ErrQuantity});
    long long value = 0;
    if (!simline::MultiplyWithin(price, 2, quantity, 4, 2, MaxLine, value)) return Frame(name, {ErrReceiptRange});
    // A percent of the line's value: percent hundredths are a fraction in
    // ten-thousandths.
    if (byPercent && !simline::MultiplyWithin(value, 2, percent, 4, 2, MaxLine, amount))
        return Frame(name, {ErrReceiptRange});
    if (byAmount || byPercent) {
        if (amount == 0) return Frame(name, {ErrZeroDiscount});
        value += command.Param("rd") == "1" ? -amount : amount;
        if (value <= 0) return Frame(name, {ErrAfterDiscount});
        if (value > MaxLine) return Frame(name, {ErrReceiptRange});
    }
    const std::size_t at = static_cast<std::size_t>(rate);
    const bool storno = command.Param("st") == "1";
    if (storno && value > FOpenSales[at]) return Frame(name, {ErrStorno});
    const long long signedValue = storno ? -value : value;
    long long receiptTotal = 0, dayTotal = 0;
    if (!simline::AddWithin(FOpenTotal, signedValue, MaxLine, receiptTotal)) return Frame(name, {ErrReceiptRange});
    if (!simline::AddWithin(FSales[at], FOpenSales[at] + signedValue, MaxDayTotal, dayTotal))
        return Frame(name, {ErrDayTotals});
    FOpenTotal = receiptTotal;
    FOpenSales[at] += signedValue;
    return Frame(name, {});
}

std::string TSimPrinter::Payment(const TCommand& command) {
    const std::string& name = command.Name;
    long long amount = 0, form = 0;
    if (name == "trpayment") {
        if (!simline::ParseFixed(command.Param("ty"), 0, form) || form < 0 ||
            form >= static_cast<long long>(CurrencyForm) || !simline::ParseFixed(command.Param("wa"), 0, amount))
            return Frame("ERR", {FrameFieldError});
    } else {
        // The currency's amount at its exchange rate, in the receipt's money.
        long long foreign = 0, rate = 0;
        form = static_cast<long long>(CurrencyForm);
        if (!simline::ParseFixed(command.Param("wc"), 0, foreign) || !simline::ParseFixed(command.Param("ra"), 0, rate))
            return Frame("ERR", {FrameFieldError});
        if (foreign > 0 && rate > 0 && !simline::MultiplyWithin(foreign, 2, rate, 4, 2, MaxLine, amount))
            return Frame(name, {ErrPaymentRange});
    }
    if (amount <= 0) return Frame(name, {ErrZeroPayment});
    long long& booked = FOpenPayments[static_cast<std::size_t>(form)];
    if (amount > MaxLine || !simline::AddWithin(booked, amount, MaxLine, booked)) return Frame(name, {ErrPaymentRange});
    return Frame(name, {});
}

std::string TSimPrinter::ReceiptEnd(const TCommand& command) {
    const std::string& name = command.Name;
    long long total = 0;
    if (!simline::ParseFixed(command.Param("to"), 0, total)) return Frame("ERR", {FrameFieldError});
    if (total != FOpenTotal) return Frame(name, {ErrTotal});
    for (std::size_t i = 0; i < FSales.size(); ++i) FSales[i] += FOpenSales[i];
    for (std::size_t i = 0; i < FPayments.size(); ++i) {
        // Day payment totals stop at the printer's range rather than wrap.
        if (!simline::AddWithin(FPayments[i], FOpenPayments[i], MaxDayTotal, FPayments[i])) FPayments[i] = MaxDayTotal;
    }
    ++FReceipts;
    RecordLine("booked receipt " + std::to_string(FReceipts) + " total " + std::to_string(total));
    DropReceipt();
    return Frame(name, {});
}

std::string TSimPrinter::VatRates() const {
    std::vector<std::string> fields;
    for (int i = 0; i < 7; ++i) {
        // Every rate, the exempt 100 and the unused 101 too, with two decimals
        // in the separator of the form asked for.
        std::string rate = FRates[i];
        long long hundredths = 0;
        if (simline::ParseFixed(rate, 2, hundredths) && hundredths >= 0)
            rate = std::to_string(hundredths / 100) + "." + (hundredths % 100 < 10 ? "0" : "") +
                   std::to_string(hundredths % 100);
        if (FRatesComma) {
            for (char& c : rate) c = c == '.' ? ',' : c;
        }
        fields.push_back(std::string("v") + static_cast<char>('a' + i) + rate);
    }
    return Frame("vatget", fields);
}
