#pragma once
// The printers whose information request is "#s" without parameter or
// check (Thermal 39, Innova, DF-301): the reply "P1#X" carries only the
// rates in use, as many as the control "rate-count N" (1 to 7) says, so
// that a reader meets every count its rule must tell apart. The thermal
// request "23#s" is another family's: refused with error 3 (the number of
// parameters), answered only as error mode 3 answers a refusal, and flagged.
// The rate table is the printer's: the first N letters carry the rates,
// "G" is the exempt rate, the letters between are not in use.

#include <string>
#include <vector>

#include "tools/thermal-sim/TThermalVariant_p.h"

namespace thermal_sim {

class TSlashInfoVariant : public TThermalVariant {
public:
    TSlashInfoVariant();
    std::string Control(const std::string& line) override;

protected:
    void Frame(const std::string& body, std::vector<TAnswer>& answers) override;
    // Nine integers, the rates in use, the receipt number, their totals,
    // total 7, the cash, the text.
    std::string InfoReply() const override;
    // The rates the reply carries and "G", the exempt rate whose total the
    // reply always carries; no other letter sells, so that every sale shows
    // in the day totals.
    bool TaxLetterInUse(std::size_t letter) const override;

    int FRateCount = 4;
};

}  // namespace thermal_sim
