#include "tools/thermal-sim/TSlashInfoVariant_p.h"

#include <sstream>

#include "tools/thermal-sim/TThermalPrinter_p.h"

namespace thermal_sim {

std::string TSlashInfoVariant::Control(const std::string& line) {
    std::istringstream input(line);
    std::string command;
    input >> command;
    if (command != "rate-count") return TThermalVariant::Control(line);
    int count = 0;
    if (!(input >> count) || count < 1 || count > 7) return "error rate-count needs 1 to 7";
    FRateCount = count;
    return "ok";
}

void TSlashInfoVariant::Frame(const std::string& body, std::vector<TAnswer>& answers) {
    if (body == "23#s") {
        Flag("never:23#s");
        return;
    }
    if (body != "#s") {
        TThermalVariant::Frame(body, answers);
        return;
    }
    if (FSilent) return;
    const std::string reply = FInfoRawSet ? FInfoRaw : InfoReply();
    FInfoRawSet = false;
    answers.push_back({std::string(1, ESC) + reply + ESC + '\\', FDelayMs});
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
