/*
 * Answers the "#s" information request itself and passes every other frame but "23#s" to the
 * thermal variant. The rate count set through Control decides both which letters may sell and how
 * many rates and totals InfoReply writes, so the two stay in step.
 */
#include "tools/thermal-sim/TSlashInfoVariant_p.h"

#include <sstream>

#include "tools/thermal-sim/TThermalPrinter_p.h"

namespace thermal_sim {

namespace {
// Counted from A as 0; InfoReply writes the same index as a bare 6, so both must change together.
constexpr std::size_t ExemptLetter = 6;  // "G"
}  // namespace

TSlashInfoVariant::TSlashInfoVariant() { FRates[ExemptLetter] = Exempt; }

bool TSlashInfoVariant::TaxLetterInUse(std::size_t letter) const {
    // With a count of 4, A to D and G pass this test, while E and F fail; a passing letter whose
    // rate is unused is still turned down by the base.
    return (letter < static_cast<std::size_t>(FRateCount) || letter == ExemptLetter) &&
           TThermalVariant::TaxLetterInUse(letter);
}

std::string TSlashInfoVariant::Control(const std::string& line) {
    std::istringstream input(line);
    std::string command;
    input >> command;
    if (command != "rate-count") return TThermalVariant::Control(line);
    int count = 0;
    // The upper bound keeps InfoReply's loops inside the seven day totals; a rejected value leaves
    // the old count standing.
    if (!(input >> count) || count < 1 || count > 7) return "error rate-count needs 1 to 7";
    FRateCount = count;
    return "ok";
}

void TSlashInfoVariant::Frame(const std::string& body, std::vector<TAnswer>& answers) {
    if (body == "23#s") {
        // The request of another family: this printer's "#s" has no
        // parameter. Error mode 3 still answers it, as it answers every frame.
        Flag("never:23#s");
        Refuse(ErrParameterCount);
        ErrorModeReply(answers);
        return;
    }
    if (body != "#s") {
        TThermalVariant::Frame(body, answers);
        return;
    }
    if (FSilent) return;
    const std::string reply = FInfoRawSet ? FInfoRaw : InfoReply();
    // A raw reply serves one request; silence returns earlier and leaves it pending.
    FInfoRawSet = false;
    answers.push_back({std::string(1, ESC) + reply + ESC + '\\', FDelayMs});
    // A read is done once its reply is out; it changes no error state.
    if (FErrorMode == 3 || FZRepliesAlways) answers.push_back({std::string(1, ESC) + "P0#Z" + ESC + '\\', FDelayMs});
}

std::string TSlashInfoVariant::InfoReply() const {
    std::string text = "P1#X" + std::to_string(FError) + ";0;0;0;0;0;0;0;0";
    for (int i = 0; i < FRateCount; ++i) text += "/" + Rate(FRates[static_cast<std::size_t>(i)]);
    text += "/" + std::to_string(FReceiptNumber);
    for (int i = 0; i < FRateCount; ++i) text += "/" + Amount(FDaySales[static_cast<std::size_t>(i)]);
    text += "/" + Amount(FDaySales[6]) + "/" + Amount(FCash) + "/" + FInfoText;
    return text;
}

}  // namespace thermal_sim
