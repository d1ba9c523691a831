// The Posnet Thermal 39.1: the thermal printer with its own information
// request "#s" and reply "P1#X" (only the rates in use), the short receipt
// end "$x", the daily report without parameters and no deposits at all.

#include <cctype>
#include <memory>

#include "tools/thermal-sim/TSlashInfoVariant_p.h"
#include "tools/thermal-sim/TThermalPrinter_p.h"

namespace thermal_sim {
namespace {

bool IsFlag(const std::string& text) { return text == "0" || text == "1"; }

class TThermal39Printer : public TSlashInfoVariant {
protected:
    bool FamilyCommand(const TCommandParts& p, bool& accepted) override {
        if (p.Command == "$d" && p.Params != "1") {
            Flag("never:$d");
            Refuse(ErrParameter);
            accepted = false;
            return true;
        }
        if (p.Command == "$x") {
            accepted = ReceiptEnd(p);
            return true;
        }
        if (p.Command == "#r") {
            accepted = p.Params.empty() && p.Data.empty() ? (FDaySales = {}, true) : BadStructure(p);
            return true;
        }
        if (p.Command == "#k") {
            accepted = CountOf(p.Data, '\r') == 2 && p.Data.back() == '\r' ? true : BadStructure(p);
            return true;
        }
        if (p.Command == "#f") {
            Flag("never:#f");
            accepted = true;
            return true;
        }
        return false;
    }

    bool TrailingZero(const TCommandParts& p) const override { return p.Command != "$l"; }

private:
    // d;0;0;0, six flags and 1; the cashier "NNx", three footers, five empty
    // lines and nine amounts.
    bool ReceiptEnd(const TCommandParts& p) {
        if (!FReceiptOpen) {
            Refuse(ErrNoTransaction);
            return false;
        }
        const std::vector<std::string> head = Split(p.Params, ';');
        bool shape = head.size() == 11 && head[0].size() == 1 && head[0][0] >= '0' && head[0][0] <= '3' &&
                     head[1] == "0" && head[2] == "0" && head[3] == "0" && head[10] == "1";
        for (std::size_t i = 4; shape && i < 10; ++i) shape = IsFlag(head[i]);
        const std::vector<std::string> lines = Split(p.Data, '\r');
        shape =
            shape && CountOf(p.Data, '\r') == 9 && lines.size() == 10 && lines[0].size() >= 3 && lines[0].back() == 'x';
        for (std::size_t i = 0; shape && i + 1 < lines[0].size(); ++i)
            shape = std::isdigit(static_cast<unsigned char>(lines[0][i])) != 0;
        const std::string& tail = shape ? lines[9] : p.Data;
        shape = shape && CountOf(tail, '/') == 9 && tail.back() == '/';
        const std::vector<std::string> amounts = Split(tail, '/');
        std::array<long long, 4> nonCash{};
        if (!shape || !ShortEndPayments(amounts, nonCash)) return BadStructure(p);
        return CloseReceipt(amounts[0], nonCash);
    }
};

}  // namespace

std::unique_ptr<TThermalPrinter> MakeThermal39Printer() { return std::make_unique<TThermal39Printer>(); }

}  // namespace thermal_sim
