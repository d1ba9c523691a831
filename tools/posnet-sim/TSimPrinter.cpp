#include "tools/posnet-sim/TSimPrinter.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

std::string Readable(const std::string& frame) {
    std::string out;
    for (const unsigned char c : frame) {
        if (c == 0x02) out += "[STX]";
        else if (c == 0x03) out += "[ETX]";
        else if (c == '\t') out += "[TAB]";
        else if (c == '\n') out += "[LF]";
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Hundredths from a value the driver sent in hundredths, or with 3 places.
long long Number(const std::string& text) { return std::atoll(text.c_str()); }
double Decimal(const std::string& text) { return std::atof(text.c_str()); }

}  // namespace

TSimPrinter::~TSimPrinter() {
    if (FRecord) std::fclose(FRecord);
}

unsigned TSimPrinter::Crc(const std::string& bytes) {
    unsigned crc = 0;
    for (const unsigned char byte : bytes) {
        crc ^= static_cast<unsigned>(byte) << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return crc;
}

std::string TSimPrinter::Frame(const std::string& name, const std::vector<std::string>& fields, bool wrongCrc) {
    std::string body = name + '\t';
    for (const std::string& field : fields) body += field + '\t';
    char check[8];
    std::snprintf(check, sizeof check, "#%04X", (Crc(body) ^ (wrongCrc ? 0x5A5A : 0)) & 0xFFFF);
    return STX + body + check + ETX;
}

std::string TSimPrinter::TCommand::Param(const char* name) const {
    for (const std::string& field : Fields) {
        if (field.compare(0, 2, name) == 0) return field.substr(2);
    }
    return {};
}

bool TSimPrinter::OpenRecord(const std::string& path) {
    FRecord = std::fopen(path.c_str(), "a");
    return FRecord != nullptr;
}

void TSimPrinter::Record(bool crcOk, const std::string& frame) {
    if (!FRecord) return;
    std::fprintf(FRecord, "%s %s\n", crcOk ? "crc-ok" : "crc-bad", Readable(frame).c_str());
    std::fflush(FRecord);
}

void TSimPrinter::RecordConnection() {
    if (!FRecord) return;
    std::fputs("connection\n", FRecord);
    std::fflush(FRecord);
}

bool TSimPrinter::LoadScript(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (const std::size_t hash = line.find('#'); hash != std::string::npos && (hash == 0 || line[hash - 1] == ' '))
            line.erase(hash);
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        if (keyword == "rates") {
            std::string list;
            words >> list;
            const std::vector<std::string> rates = Split(list, ',');
            if (rates.size() != FRates.size()) {
                error = "line " + std::to_string(number) + ": rates need 7 values";
                return false;
            }
            for (std::size_t i = 0; i < rates.size(); ++i) FRates[i] = rates[i];
            continue;
        }
        if (keyword == "numbers") {
            std::string kind;
            words >> kind;
            FNumbersBn = kind == "bn";
            continue;
        }
        if (keyword != "on") {
            error = "line " + std::to_string(number) + ": unknown " + keyword;
            return false;
        }
        TRule rule;
        if (!(words >> rule.Command >> rule.Action)) {
            error = "line " + std::to_string(number) + ": on COMMAND ACTION";
            return false;
        }
        if (const std::size_t at = rule.Command.find('#'); at != std::string::npos) {
            rule.From = std::atoi(rule.Command.c_str() + at + 1);
            rule.Command.erase(at);
        }
        std::string word;
        while (words >> word) {
            if (word == "times") {
                words >> rule.Times;
                continue;
            }
            rule.Argument = std::atoi(word.c_str());
        }
        FRules.push_back(rule);
    }
    return true;
}

TSimPrinter::TOutput TSimPrinter::Feed(const char* data, std::size_t count) {
    TOutput output;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = data[i];
        if (c == STX) {
            FInput.assign(1, c);
            FInFrame = true;
            continue;
        }
        if (!FInFrame) continue;
        FInput += c;
        if (c != ETX) continue;
        FInFrame = false;
        TOutput one = OnFrame(FInput);
        output.Bytes += one.Bytes;
        if (one.Drop) {
            output.Drop = true;
            return output;
        }
    }
    return output;
}

TSimPrinter::TOutput TSimPrinter::OnFrame(const std::string& frame) {
    // STX BODY '#' HHHH ETX, the body ending with a TAB.
    bool crcOk = false;
    std::string body;
    if (frame.size() >= 8 && frame[frame.size() - 6] == '#') {
        body = frame.substr(1, frame.size() - 7);
        const std::string digits = frame.substr(frame.size() - 5, 4);
        char expected[8];
        std::snprintf(expected, sizeof expected, "%04X", Crc(body));
        crcOk = digits == expected && !body.empty() && body.back() == '\t';
    }
    Record(crcOk, frame);
    if (!crcOk) return {Frame("ERR", {"?5"}), false};

    TCommand command;
    std::vector<std::string> fields = Split(body, '\t');
    command.Name = fields.empty() ? std::string() : fields.front();
    command.Fields.assign(fields.size() > 1 ? fields.begin() + 1 : fields.end(), fields.end());
    if (!command.Name.empty() && command.Name[0] == '!') return OnStatus(command);
    return OnCommand(command);
}

TSimPrinter::TOutput TSimPrinter::OnStatus(const TCommand& command) {
    if (FStatusSilent) return {};
    if (command.Name == "!sprn") return {Frame("sprn", {"pr" + std::to_string(FPr)}), false};
    if (command.Name != "!sdev") return {Frame("ERR", {"?1"}), false};
    TOutput output{Frame("sdev", {"ds" + std::to_string(FDs), std::string("qe") + (FQe ? "T" : "F")}), false};
    if (FPolls == 0) {
        // A key wait that has ended lets the printer answer the command,
        // right after the status reply that shows it ready.
        output.Bytes += FPendingReply;
        FPendingReply.clear();
    } else if (--FPolls == 0) {
        FDs = FAfterDs;
        FQe = FAfterQe;
        FPr = FAfterPr;
    }
    return output;
}

TSimPrinter::TRule* TSimPrinter::MatchingRule(const std::string& name, int occurrence) {
    for (TRule& rule : FRules) {
        if (rule.Times < 0) continue;
        if (rule.Command != "*" && rule.Command != name) continue;
        if (rule.From > 0 && occurrence < rule.From) continue;
        if (rule.Times > 0 && --rule.Times == 0) rule.Times = -1;
        return &rule;
    }
    return nullptr;
}

TSimPrinter::TOutput TSimPrinter::OnCommand(const TCommand& command) {
    int occurrence = 1;
    bool counted = false;
    for (auto& [name, count] : FOccurrences) {
        if (name != command.Name) continue;
        occurrence = ++count;
        counted = true;
    }
    if (!counted) FOccurrences.emplace_back(command.Name, 1);

    // A new command finds the printer ready, whatever the last one left.
    FDs = 0;
    FQe = true;
    FPr = 0;
    FPolls = 0;
    FPendingReply.clear();
    FStatusSilent = false;

    const TRule* rule = MatchingRule(command.Name, occurrence);
    if (!rule) return {Execute(command), false};
    const std::string& action = rule->Action;
    const int n = rule->Argument;
    auto statusThen = [&](int polls, int ds, bool qe, int pr, int afterDs, bool afterQe, int afterPr) {
        FDs = ds;
        FQe = qe;
        FPr = pr;
        FPolls = polls;
        FAfterDs = afterDs;
        FAfterQe = afterQe;
        FAfterPr = afterPr;
    };
    if (action == "error") {
        char field[16];
        std::snprintf(field, sizeof field, "?%04d", n);
        return {Frame(command.Name, {field}), false};
    }
    if (action == "err") {
        std::string field = "?";
        field += std::to_string(n);
        return {Frame("ERR", {field}), false};
    }
    if (action == "silent") {
        Execute(command);
        return {};
    }
    if (action == "busy") {
        Execute(command);
        statusThen(n, 0, false, 0, 0, true, 0);
        return {};
    }
    if (action == "busy-paper") {
        statusThen(n, 0, false, 0, 3, false, 5);
        return {};
    }
    if (action == "keywait") {
        FPendingReply = Execute(command);
        statusThen(n, 2, false, 0, 0, true, 0);
        return {};
    }
    if (action == "paper") statusThen(0, 3, false, 5, 0, true, 0);
    else if (action == "paper-copy") statusThen(0, 3, false, 4, 0, true, 0);
    else if (action == "cover") statusThen(0, 3, false, 3, 0, true, 0);
    else if (action == "menu") statusThen(0, 1, false, 0, 0, true, 0);
    else if (action == "status-silent") FStatusSilent = true;
    if (action == "paper" || action == "paper-copy" || action == "cover" || action == "menu" ||
        action == "status-silent")
        return {};
    if (action == "partial") {
        const std::string reply = Execute(command);
        return {reply.substr(0, reply.size() / 2), false};
    }
    // Line noise, then the start of a reply that breaks off and starts again.
    if (action == "noise") {
        std::string bytes = "\x15\x7F" "garbage\t" "\x02" "old\t";
        bytes += Execute(command);
        return {bytes, false};
    }
    if (action == "badcrc") {
        const std::string reply = Execute(command);
        return {reply.substr(0, reply.size() - 5) + "0000\x03", false};
    }
    if (action == "malformed") return {std::string{STX, 'x', ETX}, false};
    if (action == "drop") return {{}, true};
    return {Execute(command), false};
}

std::string TSimPrinter::Execute(const TCommand& command) {
    const std::string& name = command.Name;
    if (name == "trinit" || name == "trpackinit") FReceiptOpen = true;
    if (name == "trend" || name == "prncancel") {
        if (name == "trend" && FReceiptOpen) ++FReceipts;
        FReceiptOpen = false;
    }
    if (name == "trline") {
        const int rate = std::atoi(command.Param("vt").c_str());
        long long value = static_cast<long long>(Number(command.Param("pr")) * Decimal(command.Param("il")) + 0.5);
        const long long discount = Number(command.Param("rw"));
        value += command.Param("rd") == "1" ? -discount : discount;
        if (rate >= 0 && rate < 7) FSales[rate] += command.Param("st") == "1" ? -value : value;
    }
    if (name == "dailyrep") {
        ++FDailyReports;
        FSales = {};
    }
    if (name == "strns") return Frame(name, {std::string("to") + (FReceiptOpen ? "1" : "0")});
    if (name == "vatget") {
        std::vector<std::string> fields;
        for (int i = 0; i < 7; ++i) fields.push_back(std::string("v") + static_cast<char>('a' + i) + FRates[i]);
        return Frame(name, fields);
    }
    if (name == "stot") {
        std::vector<std::string> fields;
        for (int i = 0; i < 7; ++i)
            fields.push_back(std::string("p") + static_cast<char>('a' + i) + std::to_string(FSales[i]));
        return Frame(name, fields);
    }
    if (name == "scnt") {
        return Frame(name, {(FNumbersBn ? "bn" : "bt") + std::to_string(FReceipts + 1),
                            "rd" + std::to_string(FDailyReports)});
    }
    return Frame(name, {});
}
