// The Emar and Torell printers: the thermal printer with the short receipt
// end "$x", deposits as item lines, the buyer frame, the "#f" shift report
// with its log-out, and a dated daily report.

#include <cctype>
#include <memory>

#include "tools/simline/TFixedPoint.h"
#include "tools/thermal-sim/TThermalPrinter_p.h"
#include "tools/thermal-sim/TThermalVariant_p.h"

namespace thermal_sim {
namespace {

// Takes over the frames in which these printers differ from the plain thermal one: FamilyCommand
// picks them, checks their fields and reports the outcome through Done, and leaves the rest to the
// base class. Deposit lines change FReceiptDeposits, which CloseReceipt later counts into the
// total the receipt end must state. Deposit, buyer and end frames need an open receipt; without
// one they are refused before their structure is looked at, so no finding is flagged.
bool IsDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool IsFlag(const std::string& text) { return text == "0" || text == "1"; }

// The amounts after the last CR: exactly `count` of them, each ended by '/'.
bool Amounts(const std::string& data, std::size_t count, std::vector<std::string>& amounts) {
    // With no CR the whole text is the tail. "0\r1\rP/5.00/5.00/" leaves "P/5.00/5.00/", which
    // makes three amounts: "P", "5.00" and "5.00".
    const std::string tail = data.substr(data.rfind('\r') == std::string::npos ? 0 : data.rfind('\r') + 1);
    if (CountOf(tail, '/') != count || tail.empty() || tail.back() != '/') return false;
    amounts = Split(tail, '/');
    return amounts.size() == count;
}

class TTorellPrinter : public TThermalVariant {
protected:
    bool FamilyCommand(const TCommandParts& p, bool& accepted) override {
        // An item line that is no deposit matches nothing below and falls through to the plain
        // printer's own "$l".
        if (p.Command == "$l" && IsDepositLine(p.Data)) return Done(accepted, DepositLine(p));
        if (p.Command == "$x") return Done(accepted, ReceiptEnd(p));
        if (p.Command == "$z" && p.Params == "100;1") return Done(accepted, BuyerFrame(p));
        if (p.Command == "#f") return Done(accepted, ShiftReport(p));
        if (p.Command == "#k")
            return Done(accepted, CountOf(p.Data, '\r') == 2 && p.Data.back() == '\r' ? true : BadStructure(p));
        if (p.Command == "#r") return Done(accepted, DatedDailyReport(p));
        // Parameter "1" is left to the base class. Any other "$d" is refused here and still
        // reported as handled, or the base class would get to process it.
        if (p.Command == "$d" && p.Params != "1") {
            Flag("never:$d");
            Refuse(ErrParameter);
            return Done(accepted, false);
        }
        return false;
    }

    // Deposits share "$l" with the item lines, so the command alone cannot decide: the data must
    // be looked at as well.
    bool TrailingZero(const TCommandParts& p) const override { return p.Command != "$l" || IsDepositLine(p.Data); }

private:
    // Returns true even for a refusal, because the result says that the command was the family's,
    // while the outcome travels in accepted.
    static bool Done(bool& accepted, bool outcome) {
        accepted = outcome;
        return true;
    }

    static bool IsDepositLine(const std::string& data) { return data.find("\rP/") != std::string::npos; }

    // Line number (or 0 for a deposit taken back), the item "0", the
    // quantity, P/price/value/.
    bool DepositLine(const TCommandParts& p) {
        if (!FReceiptOpen) {
            Refuse(ErrNoTransaction);
            return false;
        }
        const std::vector<std::string> fields = Split(p.Data, '\r');
        std::vector<std::string> amounts;
        long long value = 0;
        // The tests run left to right: Amounts has to succeed before amounts[0] and amounts[2] may
        // be read. The value is taken as sent and not compared with price times quantity.
        if (!IsDigits(p.Params) || fields.size() != 3 || fields[0] != "0" || CountOf(p.Data, '\r') != 2 ||
            !Amounts(p.Data, 3, amounts) || amounts[0] != "P" || !simline::ParseFixed(amounts[2], 2, value))
            return BadStructure(p);
        // A value of 500 adds 500 under line number 3 and takes 500 off under line number 0.
        FReceiptDeposits += p.Params == "0" ? -value : value;
        return true;
    }

    // d;0;0;0 and seven flags, then the cashier, the receipt number, eight
    // lines and nine amounts.
    bool ReceiptEnd(const TCommandParts& p) {
        if (!FReceiptOpen) {
            Refuse(ErrNoTransaction);
            return false;
        }
        const std::vector<std::string> head = Split(p.Params, ';');
        bool shape = head.size() == 11 && head[0].size() == 1 && head[0][0] >= '1' && head[0][0] <= '4' &&
                     head[1] == "0" && head[2] == "0" && head[3] == "0";
        for (std::size_t i = 4; shape && i < 11; ++i) shape = IsFlag(head[i]);
        const std::vector<std::string> lines = Split(p.Data, '\r');
        std::vector<std::string> amounts;
        // The cashier, the receipt number and eight lines make 10 CRs, and the nine amounts after
        // the last CR are the eleventh field. The receipt number is '#' and six digits, as in
        // "#000123". The leading shape and the size tests guard the indexing.
        shape = shape && CountOf(p.Data, '\r') == 10 && lines.size() == 11 && lines[1].size() == 7 &&
                lines[1][0] == '#' && IsDigits(lines[1].substr(1)) && Amounts(p.Data, 9, amounts);
        std::array<long long, 4> nonCash{};
        if (!shape || !ShortEndPayments(amounts, nonCash)) return BadStructure(p);
        return CloseReceipt(amounts[0], nonCash);
    }

    bool BuyerFrame(const TCommandParts& p) {
        if (!FReceiptOpen) {
            Refuse(ErrNoTransaction);
            return false;
        }
        // Exactly one CR, and at the end. Counting first means that back() is not called on empty
        // data.
        if (CountOf(p.Data, '\r') != 1 || p.Data.back() != '\r') return BadStructure(p);
        return true;
    }
};

}  // namespace

std::unique_ptr<TThermalPrinter> MakeTorellPrinter() { return std::make_unique<TTorellPrinter>(); }

}  // namespace thermal_sim
