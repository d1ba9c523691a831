// What the Posnet printer does with a command once the frame is right: the
// receipt, its lines and the day's totals per rate, the counters and the
// replies that read them.

#include <cstdlib>

#include "tools/posnet-sim/TSimPrinter.h"
#include "tools/posnet-sim/TSimPrinter_p.h"
#include "tools/simline/TFixedPoint.h"

namespace {

// The printer's error numbers for the amounts it refuses.
constexpr const char* ErrPrice = "?2006";          // price not above zero
constexpr const char* ErrQuantity = "?2007";       // quantity not above zero
constexpr const char* ErrReceiptRange = "?1957";   // beyond a receipt's range
constexpr const char* ErrAfterDiscount = "?1985";  // nothing left after the discount
constexpr const char* ErrDayTotals = "?2010";      // a day total out of range
// A field that is no number of its kind, or out of range.
constexpr const char* FrameFieldError = "?3";

// What the printer holds: one line or receipt up to 99,999,999.99, a day's
// total per rate up to 9,999,999,999.99.
constexpr long long MaxLine = 9'999'999'999LL;
constexpr long long MaxDayTotal = 999'999'999'999LL;

}  // namespace

std::string TSimPrinter::Execute(const TCommand& command) {
    const std::string& name = command.Name;
    if (name == "trinit" || name == "trpackinit") FReceiptOpen = true;
    if (name == "trend" || name == "prncancel") {
        if (name == "trend" && FReceiptOpen) ++FReceipts;
        FReceiptOpen = false;
    }
    if (name == "trline") return SaleLine(command);
    if (name == "dailyrep") {
        ++FDailyReports;
        FSales = {};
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

std::string TSimPrinter::SaleLine(const TCommand& command) {
    const std::string& name = command.Name;
    long long rate = 0, price = 0, quantity = 0, discount = 0;
    const bool discounted = command.Has("rw");
    if (!simline::ParseFixed(command.Param("vt"), 0, rate) || !simline::ParseFixed(command.Param("pr"), 0, price) ||
        !simline::ParseFixed(command.Param("il"), 4, quantity) ||
        (discounted && !simline::ParseFixed(command.Param("rw"), 0, discount)) || price > MaxLine || discount < 0 ||
        discount > MaxLine)
        return Frame("ERR", {FrameFieldError});
    if (price <= 0) return Frame(name, {ErrPrice});
    if (quantity <= 0) return Frame(name, {ErrQuantity});
    long long value = 0;
    if (!simline::MultiplyWithin(price, 2, quantity, 4, 2, MaxLine, value)) return Frame(name, {ErrReceiptRange});
    if (discounted) {
        value += command.Param("rd") == "1" ? -discount : discount;
        if (value <= 0) return Frame(name, {ErrAfterDiscount});
        if (value > MaxLine) return Frame(name, {ErrReceiptRange});
    }
    if (rate < 0 || rate >= 7) return Frame(name, {});
    long long& total = FSales[static_cast<std::size_t>(rate)];
    if (!simline::AddWithin(total, command.Param("st") == "1" ? -value : value, MaxDayTotal, total))
        return Frame(name, {ErrDayTotals});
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
