#pragma once
// What the thermal variants share: the findings list, the quiet time after
// a daily report, the trailing-zero check over the records, and the split of
// a command into its parameters, command and data.

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "tools/thermal-sim/TThermalPrinter.h"

namespace thermal_sim {

struct TCommandParts {
    std::string Params, Command, Data;
};

// False when the text holds no command ('$' or '#' and a small letter).
bool SplitCommand(const std::string& text, TCommandParts& parts);

std::size_t CountOf(const std::string& text, char c);

class TThermalVariant : public TThermalPrinter {
public:
    std::string Control(const std::string& line) override;

protected:
    void Byte(unsigned char byte, std::vector<TAnswer>& answers) override;
    bool Command(const std::string& text) override;

    // The family's own commands: true when `parts` was one of them, with
    // `accepted` its outcome (FError set when refused).
    virtual bool FamilyCommand(const TCommandParts& parts, bool& accepted) = 0;
    // Whether the family sends this command with a trailing zero byte.
    virtual bool TrailingZero(const TCommandParts& parts) const = 0;

    void Flag(const std::string& finding) { FFindings.push_back(finding); }
    // A structure finding and a refusal with the parameter error.
    bool BadStructure(const TCommandParts& parts);
    // The receipt's end: the total given must be what the lines and the
    // deposits came to; closes the receipt and books it, `nonCash` paid in
    // the other forms.
    bool CloseReceipt(const std::string& total, const std::array<long long, 4>& nonCash = {});
    // The card, cheque and voucher amounts of a short end's nine amounts
    // (total, 0.00, cash, card, cheque, voucher, deposits, change); false
    // when one is no amount.
    static bool ShortEndPayments(const std::vector<std::string>& amounts, std::array<long long, 4>& nonCash);
    // The shift report "#f": two flags and a digit, the title, the cashier,
    // 18 lines, 23 amounts and three counts.
    bool ShiftReport(const TCommandParts& parts);
    // The daily report dated by the sender, "1;yy;m;d#r": numbers without
    // leading zeros.
    bool DatedDailyReport(const TCommandParts& parts);

private:
    void CheckZeros();

    std::vector<std::string> FFindings;
    std::size_t FZeroChecked = 0;
    int FQuietAfterReportMs = 0;
    std::chrono::steady_clock::time_point FQuietUntil{};
};

}  // namespace thermal_sim
