/*
 * Plays a receipt printer towards a driver. Feed cuts the incoming bytes into frames, OnFrame
 * checks and records them, and OnStatus or OnCommand makes the reply. OnCommand looks for a script
 * rule first: the rule decides whether the command is carried out, what goes back, and which
 * status the following queries see. That status is the state both sides share: OnCommand resets it
 * and may set it anew, and the sdev polls in OnStatus count it down. Rules must be loaded before
 * the commands they are meant for, since occurrences are counted from the first command on.
 */
#include "tools/posnet-sim/TSimPrinter.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/posnet-sim/TSimPrinter_p.h"
#include "tools/simline/TSimNoise.h"

using posnet_sim::ETX;
using posnet_sim::Split;
using posnet_sim::STX;

namespace {

// The loop variable is unsigned so that bytes from 0x80 up compare as large values: 0x88 is
// written as \x88.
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

// The value of four hexadecimal digits of either case; -1 when they are not.
int HexValue(const std::string& digits, bool& lower) {
    // Each digit shifts the value by four bits, so "00e3" gives 0x0E, then 0x0E * 16 + 3 = 227,
    // with lower set. A code of decimal digits alone leaves lower false. The caller passes four
    // digits, so the value stays within 16 bits.
    int value = 0;
    lower = false;
    for (const char c : digits) {
        value <<= 4;
        if (c >= '0' && c <= '9') value |= c - '0';
        else if (c >= 'A' && c <= 'F') value |= c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') {
            value |= c - 'a' + 10;
            lower = true;
        } else {
            return -1;
        }
    }
    return value;
}

// The status queries; a driver may send them with or without "!".
bool IsStatusQuery(const std::string& name) {
    const std::string bare = !name.empty() && name[0] == '!' ? name.substr(1) : name;
    return bare == "sdev" || bare == "sprn" || bare == "sid" || bare == "scomm" || bare == "sfsk";
}

}  // namespace

TSimPrinter::~TSimPrinter() {
    if (FRecord) std::fclose(FRecord);
}

// CRC-16 with polynomial 0x1021, start value 0, high bit first and no final inversion. The single
// byte 0x01 enters as 0x0100, reaches 0x8000 after seven shifts, and the eighth leaves 0x1021. No
// bytes at all give 0.
unsigned TSimPrinter::Crc(const std::string& bytes) {
    unsigned crc = 0;
    for (const unsigned char byte : bytes) {
        crc ^= static_cast<unsigned>(byte) << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return crc;
}

// The name and every field are followed by a TAB, so the body ends with the TAB that OnFrame also
// demands of the driver. The code covers the body only, without STX and '#'. A wrong code is the
// right one XORed with a nonzero mask, so it can never match by chance.
std::string TSimPrinter::Frame(const std::string& name, const std::vector<std::string>& fields, bool wrongCrc) {
    std::string body = name + '\t';
    for (const std::string& field : fields) body += field + '\t';
    char check[8];
    std::snprintf(check, sizeof check, "#%04X", (Crc(body) ^ (wrongCrc ? 0x5A5A : 0)) & 0xFFFF);
    return STX + body + check + ETX;
}

// Compares two characters, so the name must be exactly two long. A field with nothing after its
// name still counts as present.
bool TSimPrinter::TCommand::Has(const char* name) const {
    for (const std::string& field : Fields) {
        if (field.compare(0, 2, name) == 0) return true;
    }
    return false;
}

// The first field of that name wins. A missing field and an empty one both give an empty string;
// Has tells them apart.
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

void TSimPrinter::RecordLine(const std::string& text) {
    if (!FRecord) return;
    const std::string line = (FStamp ? FStamp() + " " : std::string()) + text + "\n";
    std::fputs(line.c_str(), FRecord);
    // Flushed after each line, so that the record can be read while the simulator is still
    // running.
    std::fflush(FRecord);
}

void TSimPrinter::Record(const char* verdict, const std::string& frame) {
    RecordLine(std::string(verdict) + " " + Readable(frame));
}

void TSimPrinter::RecordConnection() { RecordLine("connection"); }

bool TSimPrinter::LoadScript(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return LoadScriptText(text.str(), error);
}

bool TSimPrinter::LoadScriptText(const std::string& text, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Loading stops at the first bad line, but the settings and rules of the lines before it
        // stay in force.
        if (!ScriptLine(line, ++number, error)) return false;
    }
    return true;
}

std::string TSimPrinter::Control(const std::string& line) {
    // The sign is written apart because the integer division would lose it: -5 hundredths divide
    // to 0, yet must read "-0.05".
    const auto amount = [](long long hundredths) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "", std::llabs(hundredths) / 100,
                      std::llabs(hundredths) % 100);
        return std::string(text);
    };
    if (line == "books") {
        std::string reply = "ok";
        for (std::size_t i = 0; i < FSales.size(); ++i)
            reply += std::string(" ") + static_cast<char>('A' + i) + "=" + amount(FSales[i]);
        for (std::size_t i = 0; i < CurrencyForm; ++i) reply += " ty" + std::to_string(i) + "=" + amount(FPayments[i]);
        return reply + " currency=" + amount(FPayments[CurrencyForm]);
    }
    if (line == "state") return std::string("ok open=") + (FReceiptOpen ? "1" : "0");
    if (line.rfind("on ", 0) == 0) {
        std::string error;
        return ScriptLine(line, 1, error) ? "ok" : "error " + error;
    }
    return "error unknown control: " + line;
}

bool TSimPrinter::ScriptLine(const std::string& text, int number, std::string& error) {
    std::string line = text;
    // A '#' starts a comment only at the start of the line or after a blank; in "on trend#2
    // silent" it belongs to the occurrence.
    if (const std::size_t hash = line.find('#'); hash != std::string::npos && (hash == 0 || line[hash - 1] == ' '))
        line.erase(hash);
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword)) return true;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (keyword == "rates") {
        std::string list;
        words >> list;
        const std::vector<std::string> rates = Split(list, ',');
        if (rates.size() != FRates.size()) {
            error = where + "rates need 7 values";
            return false;
        }
        // The rates are replaced only after the count was found right, so a refused line leaves
        // the old ones whole. They are kept as text.
        for (std::size_t i = 0; i < rates.size(); ++i) FRates[i] = rates[i];
        return true;
    }
    if (keyword == "rates-format") {
        std::string format;
        words >> format;
        if (format != "comma" && format != "dot") {
            error = where + "rates-format comma or dot";
            return false;
        }
        FRatesComma = format == "comma";
        return true;
    }
    if (keyword == "numbers") {
        std::string kind;
        words >> kind;
        FNumbersBn = kind == "bn";
        return true;
    }
    if (keyword != "on") {
        error = where + "unknown " + keyword;
        return false;
    }
    TRule rule;
    if (!(words >> rule.Command >> rule.Action)) {
        error = where + "on COMMAND ACTION";
        return false;
    }
    // "trend#2" becomes the command "trend" with From 2. Without digits after the '#', From is 0
    // and the rule fits any occurrence.
    if (const std::size_t at = rule.Command.find('#'); at != std::string::npos) {
        rule.From = std::atoi(rule.Command.c_str() + at + 1);
        rule.Command.erase(at);
    }
    std::string word;
    // In "on trend error 2005 times 3" the 2005 becomes the argument and the 3 the number of
    // firings. A word that is no number gives the argument 0.
    while (words >> word) {
        if (word == "times") {
            words >> rule.Times;
            continue;
        }
        rule.Argument = std::atoi(word.c_str());
    }
    FRules.push_back(rule);
    return true;
}

// The frame under way is kept between calls, so it may arrive in pieces. An STX inside a frame
// discards what came before it, and bytes outside a frame are ignored.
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
        // Noise after earlier replies belongs before this reply only.
        if (!one.Noise.empty()) {
            // With reply A before a flood N whose reply is B, Noise becomes A followed by N and
            // Bytes holds B, which keeps the order on the line.
            output.Noise = output.Bytes + one.Noise;
            output.Bytes.clear();
        }
        output.Bytes += one.Bytes;
        // Replies made before the drop are still handed back; the remaining bytes of this call are
        // not looked at.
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
    bool lower = false;
    std::string body;
    // Eight bytes are the shortest possible: STX, one body byte, '#', four digits, ETX. The size
    // is tested first because the unsigned subtractions below would wrap on a shorter frame.
    if (frame.size() >= 8 && frame[frame.size() - 6] == '#') {
        body = frame.substr(1, frame.size() - 7);
        const int sent = HexValue(frame.substr(frame.size() - 5, 4), lower);
        crcOk = sent >= 0 && static_cast<unsigned>(sent) == Crc(body) && !body.empty() && body.back() == '\t';
    }
    Record(!crcOk ? "crc-bad" : lower ? "crc-ok-lower" : "crc-ok", frame);
    // A bad frame ends here, so it neither counts as an occurrence nor changes the status or a
    // pending reply.
    if (!crcOk) return {Frame("ERR", {"?5"}), false};

    TCommand command;
    std::vector<std::string> fields = Split(body, '\t');
    command.Name = fields.empty() ? std::string() : fields.front();
    command.Fields.assign(fields.size() > 1 ? fields.begin() + 1 : fields.end(), fields.end());
    if (IsStatusQuery(command.Name) || (!command.Name.empty() && command.Name[0] == '!')) return OnStatus(command);
    return OnCommand(command);
}

TSimPrinter::TOutput TSimPrinter::OnStatus(const TCommand& command) {
    if (FStatusSilent) return {};
    const std::string name = command.Name[0] == '!' ? command.Name.substr(1) : command.Name;
    if (name == "sprn") return {Frame(name, {"pr" + std::to_string(FPr)}), false};
    if (name == "sid") return {Frame(name, {"nmKLVSIM POSNET", "vr1.00"}), false};
    if (name == "scomm") return {Frame(name, {"bd9600", "db8", "paN", "sb1"}), false};
    if (name == "sfsk") return {Frame(name, {"fsT", "nuABC12345678"}), false};
    if (name != "sdev") return {Frame("ERR", {"?1"}), false};
    // The reply is built before the countdown, so the poll that uses up the last count still shows
    // the old state. With "busy 2" two polls answer qeF and the third qeT. Only sdev counts; the
    // other queries leave FPolls alone.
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

// Spends one firing of the rule it returns. A rule used up is marked -1, since 0 means it fires
// always: with 3 firings Times runs 2, 1, then -1. The occurrence is tested before, so a rule
// still waiting for its N-th command loses nothing.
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
    // Occurrences are counted per command name, so "*#3" fits the third command of the same name,
    // not the third command overall. Lost and refused commands count too.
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
    // A reply still held back by a key wait is given up here, although its command was carried out
    // when it came.
    FPendingReply.clear();
    FStatusSilent = false;

    const TRule* rule = MatchingRule(command.Name, occurrence);
    if (!rule) return {Execute(command), false};
    const std::string& action = rule->Action;
    const int n = rule->Argument;
    // With 0 polls the after-values are never taken over, and the state set here lasts until the
    // next command.
    auto statusThen = [&](int polls, int ds, bool qe, int pr, int afterDs, bool afterQe, int afterPr) {
        FDs = ds;
        FQe = qe;
        FPr = pr;
        FPolls = polls;
        FAfterDs = afterDs;
        FAfterQe = afterQe;
        FAfterPr = afterPr;
    };
    // The refusal does not run the command, so the printer's state stays as it was. An argument of
    // 7 is padded to "?0007"; err below sends it as "?7".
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
        // The command is carried out now, so its effect shows before the key wait ends; only the
        // reply waits for OnStatus to send it.
        FPendingReply = Execute(command);
        statusThen(n, 2, false, 0, 0, true, 0);
        return {};
    }
    // None of these carries the command out. Paper, paper-copy and cover share device state 3, and
    // only the mechanism state 5, 4 or 3 from sprn tells them apart.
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
        std::string bytes =
            "\x15\x7F"
            "garbage\t"
            "\x02"
            "old\t";
        bytes += Execute(command);
        return {bytes, false};
    }
    if (action == "flood") {
        // The same bytes on every run, so that a failure repeats.
        const std::size_t count = std::min(static_cast<std::size_t>(std::max(n, 0)) * 1024, simline::MaxFlood);
        return {Execute(command), false, simline::NoiseBytes(count, 7)};
    }
    if (action == "lost") return {};
    if (action == "badcrc") {
        const std::string reply = Execute(command);
        // The last five bytes of a reply are the four digits and ETX; the body and the '#' before
        // them stay.
        return {reply.substr(0, reply.size() - 5) + "0000\x03", false};
    }
    if (action == "malformed") return {std::string{STX, 'x', ETX}, false};
    if (action == "drop") return {{}, true};
    // ScriptLine takes the action word unchecked, so a new action needs its branch above; a word
    // without one gets the normal reply.
    return {Execute(command), false};
}
