// The Torell Andros: the thermal command set unchanged, with the variants'
// checks of trailing zeros and findings.

#include <memory>

#include "tools/thermal-sim/TThermalVariant_p.h"

namespace thermal_sim {
namespace {

class TAndrosPrinter : public TThermalVariant {
protected:
    bool FamilyCommand(const TCommandParts&, bool&) override { return false; }
    bool TrailingZero(const TCommandParts& p) const override { return p.Command != "$l"; }
};

}  // namespace

std::unique_ptr<TThermalPrinter> MakeAndrosPrinter() { return std::make_unique<TAndrosPrinter>(); }

}  // namespace thermal_sim
