/*
 * Plays the printer's end of a serial line: it gathers incoming bytes into ESC commands, carries
 * them out, and gives back the reply bytes. Receive drives it all, asking CommandLength where a
 * command ends and passing the complete one to Command, which decodes it, moves the receipt and
 * the books, and picks the answer. Broken rules are written into the record text as "BAD(...)",
 * and that same mark keeps a receipt out of the books. Control scripts faults such as lost
 * commands, missing answers, refusals and a busy CTS line, which later calls of Receive use up.
 * The caller passes in the time and asks TakeFlood for noise after Receive.
 */
#include "tools/fp600-sim/TFp600Printer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/simline/TSimNoise.h"

namespace {

constexpr char ESC = 0x1B;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char LF = 0x0A;
constexpr char NoiseByte = 0x33;
// Garbling flips the lowest bit, so 0x20 becomes 0x21.
constexpr char GarbleBit = 0x01;
// Blank, "z" and the code page 852 byte for "ł": the ending by which DecodePrintout knows an
// amount line.
const std::string Zloty("\x20\x7A\x88", 3);

// Counts ESC and the command byte; the last field, the value, fills bytes 47 to 50.
constexpr std::size_t ItemLength = 51;
// ESC, the command byte and twelve digits, one a byte.
constexpr std::size_t PeriodicLength = 14;

// Reads four bytes, lowest first: E8 03 00 00 gives 1000. The work is done unsigned so that a byte
// from 0x80 up does not spread its sign over the others. The caller must see to it that at + 3
// lies within the string.
int32_t Int32At(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<int32_t>(value);
}

// Code page 852's Polish letters in UTF-8; every other byte as it is.
std::string FromCp852(std::string_view bytes) {
    struct Letter {
        unsigned char Code;
        const char* Utf8;
    };
    static constexpr Letter Letters[] = {
        {0xA4, "Ą"}, {0x8F, "Ć"}, {0xA8, "Ę"}, {0x9D, "Ł"}, {0xE3, "Ń"}, {0xE0, "Ó"},
        {0x97, "Ś"}, {0x8D, "Ź"}, {0xBD, "Ż"}, {0xA5, "ą"}, {0x86, "ć"}, {0xA9, "ę"},
        {0x88, "ł"}, {0xE4, "ń"}, {0xA2, "ó"}, {0x98, "ś"}, {0xAB, "ź"}, {0xBE, "ż"},
    };
    // Besides the letters, only 0x20 to 0x7F pass unchanged; the other bytes are written as \xHH.
    // The result is for reading in a record, and lengths must be checked on the bytes before this
    // conversion, as a Polish letter takes two bytes in UTF-8.
    std::string text;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const char* letter = nullptr;
        for (const Letter& l : Letters) {
            if (l.Code == b) letter = l.Utf8;
        }
        if (letter) {
            text += letter;
        } else if (b < 0x20 || b >= 0x80) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            text += hex;
        } else {
            text += c;
        }
    }
    return text;
}

// The cast matters where char is signed: without it 0x88, a Polish letter, would be negative and
// count as a control byte.
bool HasControlBytes(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) return true;
    }
    return false;
}

// True for an empty text, so a caller that needs at least one digit must check that itself.
bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// " 12.50" right-aligned: blanks, an optional minus, digits, ".", two digits.
bool IsAmountField(std::string_view field) {
    // For nine blanks and "12.50", i is 9, the point is at 11, and 11 + 3 is the length of 14. A
    // field of blanks, ".50" and "12.5" are refused. The width itself is left to the caller.
    std::size_t i = field.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    if (field[i] == '-') ++i;
    const std::size_t point = field.find('.', i);
    if (point == std::string_view::npos || point == i || point + 3 != field.size()) return false;
    return AllDigits(field.substr(i, point - i)) && AllDigits(field.substr(point + 1));
}

// Rounds halves away from zero, alike for both signs: 66267 / 1000 gives 66, 5 / 10 gives 1 and -5
// / 10 gives -1. The divisor must be positive.
long long RoundedDivide(long long value, long long divisor) {
    const long long half = divisor / 2;
    return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
}

// Base 0 lets the numbers be written in decimal or as 0x hex; a leading 0 alone means octal. An
// empty text gives an empty list, which Counter reads as 0.
std::vector<unsigned> NumberList(const std::string& text) {
    std::vector<unsigned> numbers;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
        numbers.push_back(static_cast<unsigned>(std::strtoul(item.c_str(), nullptr, 0)));
    return numbers;
}

}  // namespace

TFp600Printer::TFp600Printer() : FStart(Clock::now()) {}

// Times in the records are milliseconds since the printer was constructed.
double TFp600Printer::Ms(Clock::time_point t) const {
    return std::chrono::duration<double, std::milli>(t - FStart).count();
}

// --- CTS ----------------------------------------------------------------------------

bool TFp600Printer::CtsHigh(Clock::time_point now) const {
    // The scripted low mode outranks the timed window. The window includes its start and excludes
    // its end, so at FCtsLowUntil the line is high again.
    if (FCtsMode == TCtsMode::Low) return false;
    return !(now >= FCtsLowFrom && now < FCtsLowUntil);
}

// The far end of time means that no change is coming by itself: the line is held low by script, or
// the last window is over.
TFp600Printer::Clock::time_point TFp600Printer::NextCtsChange(Clock::time_point now) const {
    if (FCtsMode == TCtsMode::Low || now >= FCtsLowUntil) return Clock::time_point::max();
    return FCtsLowUntil;
}

// A call while the line is already low stretches the same low period and leaves its start alone,
// because Receive measures the grace from there. Low from 0 for 10 ms and lowered again at 5 ms
// for 10, it stays low from 0 to 15 ms.
void TFp600Printer::LowerCts(Clock::time_point now, std::chrono::milliseconds span) {
    if (CtsHigh(now)) FCtsLowFrom = now;
    FCtsLowUntil = std::max(FCtsLowUntil, now + span);
}

// --- The line -----------------------------------------------------------------------

std::string TFp600Printer::Receive(std::string_view bytes, Clock::time_point now) {
    std::string answer;
    for (char c : bytes) {
        // With the line held low by script each byte is a violation; in a timed window only those
        // later than the grace after its start are. All bytes of one call share the same time, so
        // a byte that lowers the line does not turn the rest of its own chunk into violations.
        const bool lowLongEnough =
            FCtsMode == TCtsMode::Low ? true : (!CtsHigh(now) && now - FCtsLowFrom > ViolationGrace);
        if (lowLongEnough) ++FViolations;
        if (FPending.empty()) FPendingStart = Ms(now);
        FPending += c;
        if (FCtsMode == TCtsMode::PerByte) LowerCts(now, FCtsSpan);
        // Counts down to the scripted byte and fires once; at zero or below it is off.
        if (FCtsAtByte > 0 && --FCtsAtByte == 0) LowerCts(now, FCtsSpan);
        if (FPending[0] != ESC) {
            // A stray byte: recorded alone, answered with nothing.
            FRecords.push_back({FPendingStart, Ms(now), FPending, "stray"});
            FAllRecords.push_back(FRecords.back());
            FPending.clear();
            continue;
        }
        // Asked again after each byte, so a command is taken at its very last byte and FPending
        // holds nothing of the next one when it is cleared.
        const std::size_t length = CommandLength(FPending);
        if (length == 0 || FPending.size() < length) continue;
        const auto command = static_cast<unsigned char>(FPending[1]);
        // A lost command is recorded but not carried out, so receipt and books stay as they were.
        // That is the difference from a muted one below, which takes effect without an answer.
        if (command == FDropCommand) {
            FDropCommand = -1;
            FRecords.push_back({FPendingStart, Ms(now), FPending, "lost"});
            FAllRecords.push_back(FRecords.back());
            FPending.clear();
            continue;
        }
        // The line has no check bytes: the printer takes a garbled byte as
        // it comes.
        if (command == FGarbleCommand && FGarbleAt < FPending.size()) {
            // The length was settled before the flip, so garbling cannot shift where the command
            // ends, and the record shows the altered byte. A command too short to have that
            // position passes unharmed and leaves the script waiting.
            FGarbleCommand = -1;
            FPending[FGarbleAt] = static_cast<char>(FPending[FGarbleAt] ^ GarbleBit);
        }
        // Carried out before it is known whether the answer will be withheld: the driver hears
        // nothing, but the printer has moved on.
        std::string decoded;
        std::string reply = Command(FPending, decoded);
        bool unanswered = false;
        if (command == FMuteCommand) {
            if (--FMuteCount == 0) FMuteCommand = -1;
            unanswered = true;
        }
        // Counts commands, not answers: an item, which has no reply anyway, uses one up too. A
        // mute and this count can both be spent on the same command.
        if (FLoseAnswers > 0) {
            --FLoseAnswers;
            unanswered = true;
        }
        if (unanswered) {
            reply.clear();
            decoded += " unanswered";
        }
        FRecords.push_back({FPendingStart, Ms(now), FPending, decoded});
        FAllRecords.push_back(FRecords.back());
        FPending.clear();
        if (FCtsMode == TCtsMode::BusyAfterCommand) LowerCts(now, FCtsSpan);
        // Silence holds back the reply alone; the command has been carried out and recorded by
        // now.
        if (!FSilent) answer += reply;
    }
    // The flood waits for a call that really gives an answer; until then it stays loaded.
    if (!answer.empty() && !FFlood.empty()) FFloodDue = true;
    return answer;
}

// Gives the noise once. The swap leaves FFlood empty, so later answers bring none until a new
// flood is scripted.
std::string TFp600Printer::TakeFlood() {
    if (!FFloodDue) return {};
    FFloodDue = false;
    std::string flood;
    flood.swap(FFlood);
    return flood;
}

// Gives the full length once it is known, or 0 while more bytes are needed. Commands with a fixed
// length give it at the second byte, those with an end mark only when the mark has come.
std::size_t TFp600Printer::CommandLength(const std::string& bytes) const {
    if (bytes.size() < 2) return 0;
    switch (static_cast<unsigned char>(bytes[1])) {
        case 0x06: return ItemLength;
        case 0x28:
        case 0x29: return PeriodicLength;
        case 0x07: {
            // The total's four bytes may hold any value, ESC 0x24 too.
            if (bytes.size() < 8) return 0;
            // The search starts at 6, behind ESC, the command byte and the total in bytes 2 to 5.
            const std::size_t end = bytes.find("\x1b\x24", 6);
            return end == std::string::npos ? 0 : end + 2;
        }
        case 0x73: {
            const std::size_t end = bytes.find("\x1bQ", 2);
            return end == std::string::npos ? 0 : end + 2;
        }
        // Unknown commands also count as two bytes, so Command refuses them at once and the line
        // does not hang waiting for more.
        default: return 2;
    }
}

// Takes one scripted refusal if there is one, and puts the scripted noise before ACK or NAK alike.
// Since it uses up FNaks, a command that must do nothing when refused has to look at FNaks before
// calling this.
std::string TFp600Printer::Acknowledge() {
    std::string noise(static_cast<std::size_t>(FNoise), NoiseByte);
    FNoise = 0;
    if (FNaks > 0) {
        --FNaks;
        return noise + NAK;
    }
    return noise + ACK;
}

std::string TFp600Printer::Status(unsigned char byte) { return std::string{ACK, static_cast<char>(byte)}; }

// Gives ACK and 16 bits, low byte first: 300 goes out as 2C 01. A moving counter grows with each
// reading. Otherwise the scripted list is read in order and its last number repeats: 5,6 gives 5,
// 6, 6. What has been booked is added in both cases, so 10 reads as 12 after two receipts.
std::string TFp600Printer::Counter(std::vector<unsigned>& sequence, std::size_t& position, bool moving, unsigned& moved,
                                   unsigned booked) {
    unsigned value = booked;
    if (moving) {
        value += ++moved;
    } else {
        value += sequence.empty() ? 0 : sequence[std::min(position, sequence.size() - 1)];
        ++position;
    }
    return std::string{ACK, static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Expects a complete command. The text for the record goes into decoded; the return value is the
// reply, empty for an item and a cancel, which this printer does not answer.
std::string TFp600Printer::Command(const std::string& bytes, std::string& decoded) {
    const auto command = static_cast<unsigned char>(bytes[1]);
    switch (command) {
        case 0x21:
            if (FReceiptOpen) {
                decoded = "begin BAD(receipt open)";
                return std::string(1, NAK);
            }
            // A refused begin opens nothing.
            if (FNaks > 0) {
                decoded = "begin refused";
                return Acknowledge();
            }
            // The total and the bad mark are reset here and not at the end, so the "state" control
            // still shows the last total after a receipt is over.
            FReceiptOpen = true;
            FReceiptTotal = 0;
            FReceiptBad = false;
            FOpenSales = {};
            decoded = "begin";
            return Acknowledge();
        case 0x06: decoded = DecodeItem(bytes); return std::string();
        case 0x07:
            // Decoded before the refusal is looked at, so the record of a refused end still shows
            // its total and lines.
            decoded = DecodeEnd(bytes);
            // A refused end leaves the receipt open, nothing booked.
            if (FNaks > 0) {
                decoded += " refused";
                return Acknowledge();
            }
            // An end with another total than its lines' is acknowledged all
            // the same, and the receipt is over, booked nowhere.
            if (decoded.find("BAD(") == std::string::npos && !FReceiptBad) {
                // Reached only if neither the end nor a counted line was marked bad. The sales
                // join the books here in one go, and FReceiptsBooked moves the receipt number on
                // by one.
                for (std::size_t i = 0; i < FSales.size(); ++i) FSales[i] += FOpenSales[i];
                FBookedTotal += FReceiptTotal;
                ++FReceiptsBooked;
            }
            FReceiptOpen = false;
            FOpenSales = {};
            return Acknowledge();
        case 0x23:
            FReceiptOpen = false;
            FOpenSales = {};
            decoded = "cancel";
            return std::string();
        case 0x2A: decoded = "finish"; return Acknowledge();
        case 0x25: decoded = "daily-report"; return Acknowledge();
        case 0x28:
        case 0x29: {
            // The digits are byte values 0 to 9, not characters. A dash goes before the seventh,
            // so 1 to 6 sent twice reads "123456-123456". A larger value shows as "?" with a mark
            // and is acknowledged all the same.
            decoded = command == 0x28 ? "periodic-fiscal " : "periodic-summary ";
            for (std::size_t i = 2; i < PeriodicLength; ++i) {
                const auto digit = static_cast<unsigned char>(bytes[i]);
                if (i == 8) decoded += '-';
                decoded += digit <= 9 ? static_cast<char>('0' + digit) : '?';
                if (digit > 9) decoded += "BAD(digit)";
            }
            return Acknowledge();
        }
        // A faulty printout is acknowledged like a good one; its faults show in the record alone.
        case 0x73: decoded = DecodePrintout(bytes); return Acknowledge();
        case 0x56:
        case 0x57:
        case 0x58:
        case 0x59: decoded = "drawer " + std::to_string(command - 0x56); return Acknowledge();
        case 0x66:
            decoded = "receipt-number";
            return Counter(FReceiptNumbers, FReceiptAt, FReceiptMoving, FReceiptMoved, FReceiptsBooked);
        case 0xD9: decoded = "daily-number"; return Counter(FDailyNumbers, FDailyAt, FDailyMoving, FDailyMoved, 0);
        case 0xD0: {
            decoded = "rates";
            std::string reply(1, ACK);
            // One more than the rates sent: four go out for model 0x02 and six for the others, as
            // many as DecodeItem has letters besides E.
            const std::size_t groups = FModel == 0x02 ? 5 : 7;
            for (std::size_t i = 0; i + 1 < groups; ++i) {
                const int rate = i < FRates.size() ? FRates[i] : -2;
                // A rate that is not set, or that the list does not reach, is sent as FF FF. The
                // others go high byte first, unlike the counters: 2300 is 08 FC.
                if (rate < 0) {
                    reply += "\xff\xff";
                    continue;
                }
                reply += static_cast<char>((rate >> 8) & 0xFF);
                reply += static_cast<char>(rate & 0xFF);
            }
            return reply;
        }
        case 0x54: decoded = "status1"; return Status(FFirstStatus);
        case 0x55: {
            decoded = "status2";
            // An item gets no answer, so its refusal shows here, as bit 0x10 of the second status.
            // One reading clears it.
            const unsigned char second = FRefusedStatus ? FSecondStatus | 0x10 : FSecondStatus;
            FRefusedStatus = false;
            return Status(second);
        }
        case 0xFF:
            decoded = "model";
            return FModelAck ? std::string{ACK, static_cast<char>(FModel)} : std::string(1, static_cast<char>(FModel));
        default: decoded = "unknown BAD(command)"; return std::string(1, NAK);
    }
}

// Reads the fields at their fixed places and adds a BAD mark for each broken rule, without
// stopping at the first, so one record can show several. Then the line is either refused or
// counted.
std::string TFp600Printer::DecodeItem(const std::string& bytes) {
    const bool sale = bytes[2] == 0x20;
    std::string text = sale ? "sale" : bytes[2] == 0x2D ? "storno" : "item BAD(kind)";
    const std::string name = bytes.substr(3, 28);
    const int32_t quantity = Int32At(bytes, 32);
    const int decimals = static_cast<unsigned char>(bytes[36]);
    const std::string unit = bytes.substr(37, 4);
    const int32_t price = Int32At(bytes, 41);
    const char letter = bytes[46];
    const int32_t value = Int32At(bytes, 47);
    text += " name='" + FromCp852(name) + "' qty=" + std::to_string(quantity) + "/" + std::to_string(decimals) +
            " unit='" + FromCp852(unit) + "' price=" + std::to_string(price) + " vat=" + letter +
            " value=" + std::to_string(value);
    if (bytes[31] != 0x30) text += " BAD(separator)";
    if (bytes[45] != ESC) text += " BAD(escape)";
    if (decimals > 3) text += " BAD(decimals)";
    if (HasControlBytes(name) || HasControlBytes(unit)) text += " BAD(control)";
    // Ten to the power of the decimals, held at 1000 so that a wild decimals byte cannot overflow
    // it. The product is taken in 64 bits: 333 with three decimals at 199 gives 66267, and 66
    // after rounding.
    long long divisor = 1;
    for (int i = 0; i < decimals && i < 3; ++i) divisor *= 10;
    if (RoundedDivide(static_cast<long long>(price) * quantity, divisor) != value) text += " BAD(value)";
    // A letter's place in this string is its place in FRates. E is left out and passes without a
    // rate, so F is 4 and G is 5.
    const std::string letters = FModel == 0x02 ? "ABCD" : "ABCDFG";
    const std::size_t group = letters.find(letter);
    if (letter != 'E' && (group == std::string::npos || group >= FRates.size() || FRates[group] < 0))
        text += " BAD(vat)";
    if (!FReceiptOpen) text += " BAD(no receipt)";
    // A refused line leaves before the total, the sales and the bad mark are touched. If the
    // driver still counts it, the end carries another total than the lines and is marked
    // BAD(total).
    if (FRefuseItems > 0) {
        --FRefuseItems;
        FRefusedStatus = true;
        return text + " refused";
    }
    const long long signedValue = sale ? static_cast<long long>(value) : -static_cast<long long>(value);
    // Even a line with a BAD mark moves the total, so the end can be checked against what was
    // sent; FReceiptBad is what keeps the receipt out of the books.
    FReceiptTotal += signedValue;
    if (text.find("BAD(") != std::string::npos) FReceiptBad = true;
    // Sales are kept under all seven letters, so the index differs from the one for rates: F is 5
    // here and 4 there.
    const std::size_t at = std::string("ABCDEFG").find(letter);
    if (at != std::string::npos) FOpenSales[at] += signedValue;
    return text;
}

// Puts the total sent beside the sum of the counted lines. Any BAD mark added here makes Command
// leave the receipt unbooked.
std::string TFp600Printer::DecodeEnd(const std::string& bytes) {
    const int32_t total = Int32At(bytes, 2);
    std::string text = "end total=" + std::to_string(total) + " lines=" + std::to_string(FReceiptTotal);
    if (total != FReceiptTotal) text += " BAD(total)";
    if (!FReceiptOpen) text += " BAD(no receipt)";
    // ESC 0x09 code text LF ..., then ESC 0x24.
    std::size_t at = 6;
    // CommandLength has made sure of at least eight bytes, so taking off the closing two is sound.
    // A line needs its three leading bytes before that close; its text may be empty.
    while (at + 3 <= bytes.size() - 2 && bytes[at] == ESC && bytes[at + 1] == 0x09) {
        const std::size_t end = bytes.find(LF, at + 3);
        if (end == std::string::npos) break;
        char code[4];
        std::snprintf(code, sizeof code, "%02X", static_cast<unsigned char>(bytes[at + 2]));
        text += std::string(" [") + code + "]'" + FromCp852(bytes.substr(at + 3, end - at - 3)) + "'";
        at = end + 1;
    }
    // The lines must reach exactly to the closing ESC 0x24; anything left between them is a layout
    // error.
    if (at != bytes.size() - 2) text += " BAD(layout)";
    return text;
}

std::string TFp600Printer::DecodePrintout(const std::string& bytes) {
    // Takes off ESC "s" in front and ESC "Q" behind, two bytes each.
    const std::string body = bytes.substr(2, bytes.size() - 4);
    // A cash-out ("30") carries its amounts in 13 characters, the others in 14.
    const std::size_t width = body.compare(0, 2, "30") == 0 ? 13 : 14;
    std::string text = "printout";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = body.find(LF, start);
        const std::string line = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.size() >= Zloty.size() && line.compare(line.size() - Zloty.size(), Zloty.size(), Zloty) == 0) {
            const std::string field = line.substr(0, line.size() - Zloty.size());
            // The amount is the last 14 (or 13) characters and the codes are what stands before
            // it: "40" with nine blanks and "12.50" is recorded as "40=12.50". A field that is too
            // short gives no codes and then fails the width test.
            const std::string codes = field.size() >= width ? field.substr(0, field.size() - width) : std::string();
            const std::string amount = field.substr(codes.size());
            text +=
                " " + codes + "=" +
                amount.substr(amount.find_first_not_of(' ') == std::string::npos ? 0 : amount.find_first_not_of(' '));
            if (codes.size() % 2 != 0 || !AllDigits(codes) || amount.size() != width || !IsAmountField(amount))
                text += "BAD(amount)";
        } else {
            // Takes leading digits two at a time as codes and the rest as text, so "5060Anna" is
            // recorded as "5060:'Anna'".
            std::size_t codes = 0;
            while (codes + 2 <= line.size() && AllDigits(line.substr(codes, 2))) codes += 2;
            const std::string words = line.substr(codes);
            text += " " + line.substr(0, codes);
            if (end != std::string::npos || !words.empty()) text += ":'" + FromCp852(words) + "'";
            // Counted in bytes as sent, before the conversion for the record makes Polish letters
            // longer.
            if (words.size() > 20) text += "BAD(long)";
            if (HasControlBytes(words)) text += "BAD(control)";
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return text;
}

// --- Controls -----------------------------------------------------------------------

std::string TFp600Printer::Control(const std::string& line) {
    // The first word is the verb. The rest of the line stays whole, blanks inside it included, and
    // is empty when nothing follows.
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::string rest;
    std::getline(words >> std::ws, rest);
    // A count: digits, at most simline::MaxFlood (noise is that many bytes
    // before the next acknowledgement); anything else is refused.
    const auto count = [&](int& AInto) {
        // The first character must be a digit because strtoull would take "-1" and wrap it to a
        // huge number. On a refusal the old count stays.
        if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest[0]))) return false;
        const unsigned long long value = std::strtoull(rest.c_str(), nullptr, 10);
        if (value > simline::MaxFlood) return false;
        AInto = static_cast<int>(value);
        return true;
    };
    if (verb == "silent" || verb == "talk") {
        FSilent = verb == "silent";
        return "ok";
    }
    if (verb == "nak") return count(FNaks) ? "ok" : "error: nak N (N at most 1048576)";
    if (verb == "noise") return count(FNoise) ? "ok" : "error: noise N (N at most 1048576)";
    if (verb == "status") {
        unsigned first = 0, second = 0;
        if (std::sscanf(rest.c_str(), "%x %x", &first, &second) != 2) return "error: status FIRST SECOND";
        FFirstStatus = static_cast<unsigned char>(first);
        FSecondStatus = static_cast<unsigned char>(second);
        return "ok";
    }
    if (verb == "model") {
        unsigned model = 0;
        // Holds "ack" unless a second word replaces it, so the model alone turns the ACK on. The
        // %15s leaves room for the closing zero.
        char ack[16] = "ack";
        if (std::sscanf(rest.c_str(), "%x %15s", &model, ack) < 1) return "error: model HEX [ack|noack]";
        FModel = static_cast<unsigned char>(model);
        FModelAck = std::string(ack) != "noack";
        return "ok";
    }
    if (verb == "rates") {
        // The new list replaces the old one, in the order A, B, C, D, F, G. "-" marks a rate as
        // not set, which Command sends as FF FF and DecodeItem refuses.
        FRates.clear();
        std::stringstream stream(rest);
        std::string item;
        while (std::getline(stream, item, ',')) FRates.push_back(item == "-" ? -2 : std::atoi(item.c_str()));
        return "ok";
    }
    if (verb == "receipt-numbers" || verb == "daily-numbers") {
        const bool receipt = verb == "receipt-numbers";
        (receipt ? FReceiptMoving : FDailyMoving) = rest == "moving";
        (receipt ? FReceiptNumbers : FDailyNumbers) = NumberList(rest);
        (receipt ? FReceiptAt : FDailyAt) = 0;
        // The booked receipts are added to the number read, so they start again from zero for the
        // scripted number to come out as given.
        if (receipt) FReceiptsBooked = 0;
        return "ok";
    }
    if (verb == "cts") {
        std::istringstream args(rest);
        std::string mode;
        int ms = 0;
        args >> mode >> ms;
        // A new mode starts clean: the running low window and a countdown from an earlier "at" are
        // both dropped.
        FCtsSpan = std::chrono::milliseconds(ms);
        FCtsLowUntil = Clock::time_point::min();
        FCtsAtByte = -1;
        if (mode == "high") {
            FCtsMode = TCtsMode::High;
        } else if (mode == "low") {
            FCtsMode = TCtsMode::Low;
        } else if (mode == "busy") {
            FCtsMode = TCtsMode::BusyAfterCommand;
        } else if (mode == "per-byte") {
            FCtsMode = TCtsMode::PerByte;
        } else if (mode == "at") {
            // cts at N MS: low for MS after the N-th byte from now.
            FCtsMode = TCtsMode::High;
            // In this mode the first number is the byte to wait for, not a time, so the span is
            // read anew from the second.
            FCtsAtByte = ms;
            int span = 0;
            args >> span;
            FCtsSpan = std::chrono::milliseconds(span);
        } else {
            return "error: cts high|low|busy MS|per-byte MS|at N MS";
        }
        return "ok";
    }
    if (verb == "drop") {
        unsigned command = 0;
        if (std::sscanf(rest.c_str(), "%x", &command) != 1 || command > 0xFF) return "error: drop HEX";
        FDropCommand = static_cast<int>(command);
        return "ok";
    }
    if (verb == "mute") {
        unsigned command = 0;
        int count = 1;
        if (std::sscanf(rest.c_str(), "%x %d", &command, &count) < 1 || command > 0xFF || count < 0)
            return "error: mute HEX [COUNT]";
        // A count of 0 takes back an earlier mute; without a count one answer is withheld.
        FMuteCommand = count > 0 ? static_cast<int>(command) : -1;
        FMuteCount = count;
        return "ok";
    }
    if (verb == "lose-answers") return count(FLoseAnswers) ? "ok" : "error: lose-answers N (N at most 1048576)";
    if (verb == "garble") {
        unsigned command = 0;
        int at = 0;
        // Positions 0 and 1 are ESC and the command byte, which have already been used to
        // recognise the command when the flip is made.
        if (std::sscanf(rest.c_str(), "%x %d", &command, &at) != 2 || command > 0xFF || at < 2)
            return "error: garble HEX AT (AT from 2)";
        FGarbleCommand = static_cast<int>(command);
        FGarbleAt = static_cast<std::size_t>(at);
        return "ok";
    }
    if (verb == "refuse") {
        if (rest != "item") return "error: refuse item";
        // Adds up: two of these refuse the next two items.
        ++FRefuseItems;
        return "ok";
    }
    if (verb == "flood") {
        unsigned long long count = 0, seed = 1;
        if (std::sscanf(rest.c_str(), "%llu %llu", &count, &seed) < 1 || count > simline::MaxFlood)
            return "error: flood N [SEED] (N at most 1048576)";
        // The noise is made now and kept until an answer goes out. Clearing the flag stops a flood
        // that was already due from handing over the new bytes early.
        FFlood = simline::NoiseBytes(static_cast<std::size_t>(count), seed);
        FFloodDue = false;
        return "ok";
    }
    if (verb == "books") {
        std::string reply = "ok";
        for (std::size_t i = 0; i < FSales.size(); ++i) {
            const long long v = FSales[i];
            char amount[48];
            // The sign is written apart from the number, because -50 / 100 is 0 and would lose it:
            // -50 must read "-0.50".
            std::snprintf(amount, sizeof amount, " %c=%s%lld.%02lld", static_cast<char>('A' + i), v < 0 ? "-" : "",
                          std::llabs(v) / 100, std::llabs(v) % 100);
            reply += amount;
        }
        char total[48];
        std::snprintf(total, sizeof total, " total=%s%lld.%02lld", FBookedTotal < 0 ? "-" : "",
                      std::llabs(FBookedTotal) / 100, std::llabs(FBookedTotal) % 100);
        return reply + total;
    }
    if (verb == "violations") return "ok " + std::to_string(FViolations);
    if (verb == "state")
        return std::string("ok open=") + (FReceiptOpen ? "1" : "0") + " total=" + std::to_string(FReceiptTotal);
    return "error: unknown control " + verb;
}

// Empties FRecords but not FAllRecords. A command still under way is shown as "incomplete" and
// stays pending, so it turns up again once it is finished.
std::vector<TFp600Printer::TRecord> TFp600Printer::TakeRecords() {
    std::vector<TRecord> records;
    records.swap(FRecords);
    if (!FPending.empty()) records.push_back({FPendingStart, FPendingStart, FPending, "incomplete"});
    return records;
}

// Blanks are escaped as well, so the result is one word on a line, and doubling the backslash lets
// Unescape give back the same bytes.
std::string TFp600Printer::Escape(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\') {
            text += "\\\\";
        } else if (b >= 0x21 && b < 0x7F) {
            text += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            text += hex;
        }
    }
    return text;
}

// Takes \xHH as a byte and a backslash before any other character as that character, so "\\" gives
// one backslash. A backslash at the very end stands for itself.
std::string TFp600Printer::Unescape(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            bytes += text[i];
            continue;
        }
        if (text[i + 1] == 'x' && i + 3 < text.size()) {
            bytes += static_cast<char>(std::strtol(std::string(text.substr(i + 2, 2)).c_str(), nullptr, 16));
            // Three here and one from the loop step over the four characters of \xHH.
            i += 3;
            continue;
        }
        bytes += text[i + 1];
        ++i;
    }
    return bytes;
}
