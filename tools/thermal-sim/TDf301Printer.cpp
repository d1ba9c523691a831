// The DF-301: the thermal printer with the information request "#s", a
// receipt end "1;0$e" that carries a three-character cashier code, the cash
// and the total only, a daily report "0#r" without a date, and the shift
// close "0#k". It never takes the thermal receipt end "$y" nor a shift
// report "#f".

#include <memory>

#include "tools/simline/TFixedPoint.h"
#include "tools/thermal-sim/TSlashInfoVariant_p.h"
#include "tools/thermal-sim/TThermalPrinter_p.h"

namespace thermal_sim {
namespace {

class TDf301Printer : public TSlashInfoVariant {
protected:
    bool FamilyCommand(const TCommandParts& p, bool& accepted) override {
        if (p.Command == "$e" && p.Params == "1;0") {
            accepted = ReceiptEnd(p);
            return true;
        }
        if (p.Command == "#r") {
            accepted = p.Params == "0" && p.Data.empty() ? (FDaySales = {}, true) : BadStructure(p);
            return true;
        }
        if (p.Command == "#k") {
            accepted = CountOf(p.Data, '\r') == 2 && p.Data.back() == '\r' ? true : BadStructure(p);
            return true;
        }
        if (p.Command == "$y" || p.Command == "#f") {
            Flag("never:" + p.Command);
            Refuse(ErrParameter);
            accepted = false;
            return true;
        }
        return false;
    }

    bool TrailingZero(const TCommandParts& p) const override { return p.Command != "$l"; }

private:
    // The cashier code (three characters), CR, cash '/', total '/'. The
    // total is the lines' and the deposits'.
    bool ReceiptEnd(const TCommandParts& p) {
        if (!FReceiptOpen) {
            Refuse(ErrNoTransaction);
            return false;
        }
        const std::size_t cr = p.Data.find('\r');
        const std::string tail = cr == std::string::npos ? std::string() : p.Data.substr(cr + 1);
        const std::vector<std::string> amounts = Split(tail, '/');
        long long cash = 0;
        const bool shape = cr == 3 && CountOf(p.Data, '\r') == 1 && CountOf(tail, '/') == 2 && tail.back() == '/' &&
                           amounts.size() == 2 && simline::ParseFixed(amounts[0], 2, cash) && cash >= 0;
        if (!shape) return BadStructure(p);
        return CloseReceipt(amounts[1]);  // all of it cash
    }
};

}  // namespace

std::unique_ptr<TThermalPrinter> MakeDf301Printer() { return std::make_unique<TDf301Printer>(); }

}  // namespace thermal_sim
