// The Innova Market and Innova Profit printers: the information request
// "#s", deposits as frames of their own ("6;1$d" value/position CR quantity
// CR) that come only right before the receipt's end, the short end "$x"
// with the cashier as "NNx", the full end "$y" (Market only) and the shift
// report "#f".

#include <array>
#include <memory>

#include "tools/simline/TFixedPoint.h"
#include "tools/thermal-sim/TSlashInfoVariant_p.h"
#include "tools/thermal-sim/TThermalPrinter_p.h"

namespace thermal_sim {
namespace {

bool IsDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool IsFlag(const std::string& text) { return text == "0" || text == "1"; }

class TInnovaPrinter : public TSlashInfoVariant {
public:
    explicit TInnovaPrinter(bool profit) : FProfit(profit) {}

protected:
    bool FamilyCommand(const TCommandParts& p, bool& accepted) override {
        // Deposits go out together, just before the end: anything else
        // after a deposit frame means one was sent while the receipt was
        // still being built.
        if (FDepositsSent && p.Command != "$d" && p.Command != "$x" && p.Command != "$y" && p.Command != "$e") {
            Flag("never:$d-before-end");
            FDepositsSent = false;
        }
        if (p.Command == "$d" && p.Params != "1") return Done(accepted, DepositFrame(p));
        if (p.Command == "$x") return Done(accepted, ShortEnd(p));
        if (p.Command == "$y") {
            if (FProfit) {
                Flag("never:$y");
                Refuse(ErrParameter);
                return Done(accepted, false);
            }
            return Done(accepted, FullEnd(p));
        }
        if (p.Command == "#f") return Done(accepted, ShiftReport(p));
        if (p.Command == "$e") FDepositsSent = false;
        return false;
    }

    bool TrailingZero(const TCommandParts& p) const override { return p.Command != "$l"; }

private:
    static bool Done(bool& accepted, bool outcome) {
        accepted = outcome;
        return true;
    }

    // kind;1 then the value, '/', the position in its list, CR, the whole
    // quantity, CR.
    bool DepositFrame(const TCommandParts& p) {
        if (!FReceiptOpen) {
            Refuse(ErrNoTransaction);
            return false;
        }
        const std::vector<std::string> head = Split(p.Params, ';');
        const std::vector<std::string> lines = Split(p.Data, '\r');
        long long value = 0, position = 0, quantity = 0;
        const bool shape = head.size() == 2 && head[1] == "1" &&
                           (head[0] == "6" || head[0] == "7" || head[0] == "10" || head[0] == "11") &&
                           CountOf(p.Data, '\r') == 2 && lines.size() == 2 && CountOf(lines[0], '/') == 1 &&
                           simline::ParseFixed(lines[0].substr(0, lines[0].find('/')), 2, value) &&
                           IsDigits(lines[0].substr(lines[0].find('/') + 1)) &&
                           simline::ParseFixed(lines[0].substr(lines[0].find('/') + 1), 0, position) &&
                           simline::ParseFixed(lines[1], 0, quantity);
        if (!shape) return BadStructure(p);
        FDepositsSent = true;
        FReceiptDeposits += head[0] == "6" || head[0] == "11" ? value : -value;
        return true;
    }

    // The number of footer lines (0 to 3), 0;0;0; and seven flags (the last
    // one free: the family's printers take it for cash, change or a fixed
    // 1), the cashier "NNx" or nothing, nine empty lines, nine amounts:
    // the lines' total, zero, the four payments, the deposits sold and
    // returned, the change. An amount may be written with or without its
    // decimals ("0", "0.0", "0.00").
    bool ShortEnd(const TCommandParts& p) {
        if (!FReceiptOpen) {
            Refuse(ErrNoTransaction);
            return false;
        }
        const std::vector<std::string> head = Split(p.Params, ';');
        bool shape = head.size() == 11 && head[0].size() == 1 && head[0][0] >= '0' && head[0][0] <= '3' &&
                     head[1] == "0" && head[2] == "0" && head[3] == "0";
        for (std::size_t i = 4; shape && i < 11; ++i) shape = IsFlag(head[i]);
        const std::vector<std::string> lines = Split(p.Data, '\r');
        // The cashier field may be left empty.
        shape = shape && CountOf(p.Data, '\r') == 9 && lines.size() == 10 &&
                (lines[0].empty() ||
                 (lines[0].size() >= 2 && lines[0].back() == 'x' && IsDigits(lines[0].substr(0, lines[0].size() - 1))));
        const std::string tail = shape ? lines[9] : std::string();
        const std::vector<std::string> amounts = Split(tail, '/');
        long long zero = -1, sold = 0, returned = 0;
        std::array<long long, 4> nonCash{};
        shape = shape && CountOf(tail, '/') == 9 && tail.back() == '/' && amounts.size() == 9 &&
                simline::ParseFixed(amounts[1], 2, zero) && zero == 0 && simline::ParseFixed(amounts[6], 2, sold) &&
                simline::ParseFixed(amounts[7], 2, returned) && ShortEndPayments(amounts, nonCash);
        if (!shape) return BadStructure(p);
        // The deposits the end states are those its frames brought.
        if (sold - returned != FReceiptDeposits) {
            Refuse(ErrTotal);
            return false;
        }
        return Close(amounts[0], nonCash);
    }

    // N;0;0;flag;0;sold;returned;1;P;0;1; and P payment codes; then the
    // cashier, the cashier or buyer line, the system number, N footers, a
    // line per payment, the deposits' numbers and quantities; the amounts
    // with "0.0" before the deposits' own.
    bool FullEnd(const TCommandParts& p) {
        if (!FReceiptOpen) {
            Refuse(ErrNoTransaction);
            return false;
        }
        const std::vector<std::string> head = Split(p.Params, ';');
        long long footers = 0, sold = 0, returned = 0, forms = 0;
        bool shape = head.size() >= 11 && simline::ParseFixed(head[0], 0, footers) && footers <= 3 && head[1] == "0" &&
                     head[2] == "0" && IsFlag(head[3]) && head[4] == "0" && simline::ParseFixed(head[5], 0, sold) &&
                     simline::ParseFixed(head[6], 0, returned) && head[7] == "1" &&
                     simline::ParseFixed(head[8], 0, forms) && head[9] == "0" && head[10] == "1" &&
                     head.size() == 11 + static_cast<std::size_t>(forms);
        for (std::size_t i = 11; shape && i < head.size(); ++i)
            shape = head[i].size() == 1 && head[i][0] >= '1' && head[i][0] <= '4';
        const std::size_t lastLine = p.Data.rfind('\r');
        const std::string tail = lastLine == std::string::npos ? std::string() : p.Data.substr(lastLine + 1);
        const std::vector<std::string> amounts = Split(tail, '/');
        std::size_t zero = 0;
        while (zero < amounts.size() && amounts[zero] != "0.0") ++zero;
        const std::size_t deposits = static_cast<std::size_t>(sold + returned);
        const std::size_t payments = zero >= 4 ? zero - 4 : 0;
        shape = shape && !tail.empty() && tail.back() == '/' && zero >= 4 && zero < amounts.size() &&
                amounts.size() == zero + 1 + deposits &&
                CountOf(p.Data, '\r') == 3 + static_cast<std::size_t>(footers) + payments + 2 * deposits;
        std::array<long long, 4> nonCash{};
        for (std::size_t i = 11; shape && i < head.size(); ++i) {
            long long paid = 0;
            const std::size_t at = 4 + (i - 11);
            shape = at < zero && simline::ParseFixed(amounts[at], 2, paid);
            if (shape) nonCash[static_cast<std::size_t>(PaymentFormOf(head[i]))] += paid;
        }
        if (!shape) return BadStructure(p);
        return Close(amounts[0], nonCash);
    }

    // The total stated must be what the item lines came to; the drawer
    // takes the lines and the deposits.
    bool Close(const std::string& total, const std::array<long long, 4>& nonCash) {
        long long given = 0;
        if (!simline::ParseFixed(total, 2, given)) {
            Refuse(ErrParameter);
            return false;
        }
        long long lines = 0;
        for (long long sales : FReceiptSales) lines += sales;
        if (given != lines) {
            Refuse(ErrTotal);
            return false;
        }
        for (std::size_t i = 0; i < FDaySales.size(); ++i)
            FDaySales[i] = std::max(0LL, FDaySales[i] + FReceiptSales[i]);
        BookPayments(lines + FReceiptDeposits, nonCash);
        ++FReceiptNumber;
        FReceiptOpen = false;
        FDepositsSent = false;
        return true;
    }

    bool FProfit;
    bool FDepositsSent = false;
};

}  // namespace

std::unique_ptr<TThermalPrinter> MakeInnovaMarketPrinter() { return std::make_unique<TInnovaPrinter>(false); }
std::unique_ptr<TThermalPrinter> MakeInnovaProfitPrinter() { return std::make_unique<TInnovaPrinter>(true); }

}  // namespace thermal_sim
