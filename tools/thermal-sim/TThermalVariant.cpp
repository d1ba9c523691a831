// The checks every thermal variant makes, and the choice of a variant by
// name.

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tools/simline/TFixedPoint.h"
#include "tools/thermal-sim/TThermalPrinter_p.h"
#include "tools/thermal-sim/TThermalVariant_p.h"
#include "tools/thermal-sim/TThermalVariants.h"

namespace thermal_sim {

// Sits between the plain thermal printer and the variants built on it. Each command frame is
// split, offered to the variant's FamilyCommand, and handed to TThermalPrinter when that declines.
// Structure faults are flagged and refused at once, while trailing zeros are judged later from the
// records, when the control "flags" asks. Both kinds of finding gather in FFindings until that
// call empties it.
std::unique_ptr<TThermalPrinter> MakeTorellPrinter();
std::unique_ptr<TThermalPrinter> MakeThermal39Printer();
std::unique_ptr<TThermalPrinter> MakeAndrosPrinter();
std::unique_ptr<TThermalPrinter> MakeInnovaMarketPrinter();
std::unique_ptr<TThermalPrinter> MakeInnovaProfitPrinter();
std::unique_ptr<TThermalPrinter> MakeEpsonPrinter();
std::unique_ptr<TThermalPrinter> MakeDf301Printer();

// The first '#' or '$' followed by a small letter wins: "1;25;3;7#r" gives Params "1;25;3;7",
// Command "#r" and empty Data. The bound i + 1 < size() holds for an empty text too, where size()
// - 1 would wrap round. On false, parts is left as it was.
bool SplitCommand(const std::string& text, TCommandParts& parts) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] == '#' || text[i] == '$') && text[i + 1] >= 'a' && text[i + 1] <= 'z') {
            parts = {text.substr(0, i), text.substr(i, 2), text.substr(i + 2)};
            return true;
        }
    }
    return false;
}

std::size_t CountOf(const std::string& text, char c) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

std::string TThermalVariant::Control(const std::string& line) {
    std::istringstream input(line);
    std::string command;
    input >> command;
    if (command == "flags") {
        // The zero check runs only here, so it must come before the list is read and emptied.
        CheckZeros();
        std::string reply = "ok";
        for (const std::string& finding : FFindings) reply += " " + finding;
        FFindings.clear();
        return reply;
    }
    if (command == "quiet-after-report") {
        int ms = -1;
        if (!(input >> ms) || ms < 0 || ms > 600000) return "error quiet-after-report needs milliseconds";
        FQuietAfterReportMs = ms;
        return "ok";
    }
    return TThermalPrinter::Control(line);
}

void TThermalVariant::Byte(unsigned char byte, std::vector<TAnswer>& answers) {
    // Only an enquiry outside a frame is swallowed, and it is still recorded. Other bytes reach
    // the base class during the quiet time too.
    if (byte == ENQ && FState == TState::Idle && std::chrono::steady_clock::now() < FQuietUntil) {
        StartRecord(static_cast<char>(byte));
        FinishRecord();
        return;
    }
    TThermalPrinter::Byte(byte, answers);
}

bool TThermalVariant::Command(const std::string& text) {
    TCommandParts parts;
    if (!SplitCommand(text, parts)) return TThermalPrinter::Command(text);
    bool accepted = false;
    if (!FamilyCommand(parts, accepted)) accepted = TThermalPrinter::Command(text);
    // Tested after both paths, so a "#r" taken by the family or by the base class starts the quiet
    // time, but a refused one does not.
    if (parts.Command == "#r" && accepted)
        FQuietUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(FQuietAfterReportMs);
    return accepted;
}

bool TThermalVariant::BadStructure(const TCommandParts& parts) {
    Flag("structure:" + parts.Command);
    Refuse(ErrParameter);
    return false;
}

bool TThermalVariant::ShortEndPayments(const std::vector<std::string>& amounts, std::array<long long, 4>& nonCash) {
    nonCash = {};
    for (std::size_t form = 0; form < 3; ++form) {
        // Amounts 3 to 5 fill entries 0 to 2, and the fourth stays zero. The size is tested before
        // the indexing, so a short list gives false.
        if (amounts.size() <= 3 + form || !simline::ParseFixed(amounts[3 + form], 2, nonCash[form])) return false;
    }
    return true;
}

bool TThermalVariant::CloseReceipt(const std::string& total, const std::array<long long, 4>& nonCash) {
    long long given = 0;
    if (!simline::ParseFixed(total, 2, given)) {
        Refuse(ErrParameter);
        return false;
    }
    long long sum = FReceiptDeposits;
    for (long long sales : FReceiptSales) sum += sales;
    // Sales of 1000 and 250 with a deposit of 50 need a given total of 1300. A mismatch returns
    // before anything is booked and leaves the receipt open.
    if (given != sum) {
        Refuse(ErrTotal);
        return false;
    }
    // A rate's day total stops at zero: 200 with receipt sales of -300 becomes 0, not -100.
    for (std::size_t i = 0; i < FDaySales.size(); ++i) FDaySales[i] = std::max(0LL, FDaySales[i] + FReceiptSales[i]);
    BookPayments(sum, nonCash);
    ++FReceiptNumber;
    FReceiptOpen = false;
    return true;
}

namespace {

bool IsDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool IsFlag(const std::string& text) { return text == "0" || text == "1"; }

}  // namespace

bool TThermalVariant::ShiftReport(const TCommandParts& p) {
    const std::vector<std::string> head = Split(p.Params, ';');
    // The 23 CRs are the title, the cashier, 18 lines and three counts (1 + 1 + 18 + 3). The
    // slashes are counted, not parsed as amounts.
    const bool shape = head.size() == 3 && IsFlag(head[0]) && IsFlag(head[1]) && head[2].size() == 1 &&
                       head[2][0] >= '0' && head[2][0] <= '3' && CountOf(p.Data, '\r') == 23 &&
                       CountOf(p.Data, '/') == 23;
    return shape ? true : BadStructure(p);
}

bool TThermalVariant::DatedDailyReport(const TCommandParts& p) {
    const std::vector<std::string> head = Split(p.Params, ';');
    bool shape = head.size() == 4 && head[0] == "1" && p.Data.empty();
    // "1;25;3;7" passes and "1;25;03;7" fails. IsDigits turns down an empty field, which keeps the
    // [0] in range.
    for (std::size_t i = 1; shape && i < 4; ++i) shape = IsDigits(head[i]) && head[i][0] != '0';
    if (!shape) return BadStructure(p);
    FDaySales = {};
    return true;
}

void TThermalVariant::CheckZeros() {
    if (FState == TState::Idle) FinishRecord();
    const std::string end = std::string(1, ESC) + "\\";
    // FZeroChecked outlives the call, so a record judged once is not flagged again by the next
    // "flags".
    for (; FZeroChecked < FRecords.size(); ++FZeroChecked) {
        const std::string& record = FRecords[FZeroChecked];
        if (record.size() < 4 || record[0] != ESC || record[1] != 'P') continue;
        const std::size_t close = record.rfind(end);
        if (close == std::string::npos || close < 2) continue;
        std::string text = record.substr(2, close - 2);
        // The drawer carries no check, with or without a zero inside.
        if (text == std::string("1$d\0", 4) || text == "1$d") text = "1$d";
        else if (text != "#s" && text != "23#s" && text != "0#c" && text.size() >= 2) text.resize(text.size() - 2);
        TCommandParts parts;
        if (!SplitCommand(text, parts)) continue;
        // The zero follows the closing ESC "\", outside the text split above, so it has to be read
        // from the record itself.
        const bool zero = close + 2 < record.size() && record[close + 2] == '\0';
        if (zero != TrailingZero(parts)) Flag("zero:" + parts.Command);
    }
}

}  // namespace thermal_sim

std::unique_ptr<TThermalPrinter> MakeThermalVariant(const std::string& name, std::string& error) {
    if (name == "torell") return thermal_sim::MakeTorellPrinter();
    if (name == "thermal39") return thermal_sim::MakeThermal39Printer();
    if (name == "andros") return thermal_sim::MakeAndrosPrinter();
    if (name == "innova-market") return thermal_sim::MakeInnovaMarketPrinter();
    if (name == "innova-profit") return thermal_sim::MakeInnovaProfitPrinter();
    if (name == "epson") return thermal_sim::MakeEpsonPrinter();
    if (name == "df301") return thermal_sim::MakeDf301Printer();
    // The names repeat the tests above and the usage text of klvsim-thermal, so a new variant
    // belongs in all three.
    error = "unknown variant " + name + " (torell, thermal39, andros, innova-market, innova-profit, epson, df301)";
    return nullptr;
}
