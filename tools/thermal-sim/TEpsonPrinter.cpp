// The Epson TM-T801FV: the thermal printer with a daily report dated by the sender
// without a trailing zero, and a drawer command of seven bytes, ESC "P1$d"
// ESC "\", that carries neither a check nor a zero and is never answered.

#include <memory>

#include "tools/thermal-sim/TThermalPrinter_p.h"
#include "tools/thermal-sim/TThermalVariant_p.h"

namespace thermal_sim {
namespace {

class TEpsonPrinter : public TThermalVariant {
protected:
    void Frame(const std::string& body, std::vector<TAnswer>& answers) override {
        if (body == "1$d") return;  // the drawer opens; nothing is answered
        if (body == std::string("1$d\0", 4)) {
            // The thermal printer's drawer frame is not this printer's.
            Flag("never:1$d0");
            return;
        }
        TThermalVariant::Frame(body, answers);
    }

    bool FamilyCommand(const TCommandParts& p, bool& accepted) override {
        if (p.Command == "#r") {
            accepted = DatedDailyReport(p);
            return true;
        }
        return false;
    }

    bool TrailingZero(const TCommandParts& p) const override {
        return p.Command != "$l" && p.Command != "#r" && !(p.Command == "$d" && p.Params == "1");
    }
};

}  // namespace

std::unique_ptr<TThermalPrinter> MakeEpsonPrinter() { return std::make_unique<TEpsonPrinter>(); }

}  // namespace thermal_sim
