// The control lines that script the thermal printer, and the escaped form
// of bytes that they and the records use.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/simline/TFixedPoint.h"
#include "tools/thermal-sim/TThermalPrinter.h"
#include "tools/thermal-sim/TThermalPrinter_p.h"

using namespace thermal_sim;
using simline::ParseFixed;

// Bytes are printed as unsigned char, since a signed char would turn 0x9C into FFFFFF9C. ESC
// followed by P gives \x1BP; Unescape takes exactly two digits after the x, so the P is not read
// as part of the number.
std::string TThermalPrinter::Escape(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            text += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        }
    }
    return text;
}

std::string TThermalPrinter::Unescape(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            bytes += text[i];
            continue;
        }
        const char kind = text[++i];
        switch (kind) {
            case 'r': bytes += '\r'; break;
            case 'n': bytes += '\n'; break;
            case 'e': bytes += ESC; break;
            case '0': bytes += '\0'; break;
            case 'x':
                // Here i is at the x, so both digits must lie inside the text. With fewer than two
                // left the escape yields no byte, and a remaining digit is copied as an ordinary
                // character.
                if (i + 2 < text.size()) {
                    bytes += static_cast<char>(std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
                    i += 2;
                }
                break;
            // An unlisted letter stands for itself, which also turns a doubled backslash back into
            // one.
            default: bytes += kind;
        }
    }
    return bytes;
}

// The first word picks the command; one blank after it is removed and the remainder, further
// blanks included, is the argument. Its leading number is read once for the commands that want one
// and is 0 when there is none. Most settings are merely stored here and take effect when Enquiry,
// Frame or a reply builder looks at them.
std::string TThermalPrinter::Control(const std::string& line) {
    std::istringstream input(line);
    std::string command;
    input >> command;
    std::string rest;
    std::getline(input, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    const int number = std::atoi(rest.c_str());

    if (command == "refuse") {
        // Refusals queue up: "refuse 4" given twice makes Frame refuse the next two frames that
        // get past the check.
        FRefusals.push_back(number);
    } else if (command == "silent") {
        FSilent = true;
    } else if (command == "talk") {
        FSilent = false;
    } else if (command == "mute") {
        // "mute N after K": answer K enquiries first.
        FMutedEnquiries = number;
        // In "3 after 2" the match is at 1 and the 2 at 1 + 7, the length of " after "; two
        // enquiries are answered, then three are not.
        const std::size_t after = rest.find(" after ");
        FAnsweredBeforeMute = after == std::string::npos ? 0 : std::max(0, std::atoi(rest.c_str() + after + 7));
    } else if (command == "noise") {
        // "noise N [HEX]": N bytes of HEX (0x11 when not given).
        FNoise = std::clamp(number, 0, 1024);
        const std::size_t blank = rest.find(' ');
        // With "3 1B" the blank is at 1 and the text after it is read as hexadecimal; the mask
        // keeps it to one byte.
        FNoiseByte = blank == std::string::npos ? 0x11 : std::strtol(rest.c_str() + blank + 1, nullptr, 16) & 0xFF;
    } else if (command == "flood") {
        // "flood N [SEED]": N pseudo-random bytes, the same for the same seed.
        constexpr long long MaxFlood = 1 << 20;
        FFlood = static_cast<std::size_t>(std::clamp<long long>(std::atoll(rest.c_str()), 0, MaxFlood));
        const std::size_t blank = rest.find(' ');
        // The low bit is forced on, so the seed is never 0; seeds 6 and 7 therefore give the same
        // bytes.
        FFloodSeed = blank == std::string::npos ? 1 : std::strtoull(rest.c_str() + blank + 1, nullptr, 10) | 1;
    } else if (command == "drop") {
        if (rest.size() != 2 || (rest[0] != '$' && rest[0] != '#')) return "error drop needs a command such as $y";
        FDropCommand = rest;
    } else if (command == "status") {
        // Replaces the status byte of the next answered enquiry; a negative value means no
        // override.
        FStatusOverride = static_cast<int>(std::strtol(rest.c_str(), nullptr, 16));
    } else if (command == "delay") {
        FDelayMs = std::clamp(number, 0, 600000);
    } else if (command == "info-raw") {
        FInfoRaw = Unescape(rest);
        // The flag, not the text, says that a raw reply is waiting, so an empty one can be
        // scripted too.
        FInfoRawSet = true;
    } else if (command == "clock-raw") {
        FClockRaw = Unescape(rest);
        FClockRawSet = true;
    } else if (command == "clock") {
        const std::vector<std::string> parts = Split(rest, ';');
        // Split yields no part after a final separator, so "24;5;17;14;" has four parts and is
        // refused.
        if (parts.size() != 5) return "error clock needs Y;M;D;H;N";
        for (std::size_t i = 0; i < 5; ++i) FClock[i] = std::atoi(parts[i].c_str());
    } else if (command == "rates") {
        const std::vector<std::string> parts = Split(rest, '/');
        if (parts.size() != 7) return "error rates needs seven values";
        for (std::size_t i = 0; i < 7; ++i) {
            if (!ParseFixed(parts[i], 2, FRates[i])) return "error bad rate " + parts[i];
        }
    } else if (command == "sales") {
        const std::vector<std::string> parts = Split(rest, '/');
        if (parts.size() != 7) return "error sales needs seven values";
        for (std::size_t i = 0; i < 7; ++i) {
            if (!ParseFixed(parts[i], 2, FDaySales[i])) return "error bad amount " + parts[i];
        }
    } else if (command == "cash") {
        if (!ParseFixed(rest, 2, FCash)) return "error bad amount";
    } else if (command == "receipt") {
        FReceiptNumber = std::strtoul(rest.c_str(), nullptr, 10);
    } else if (command == "infotext") {
        FInfoText = rest;
    } else if (command == "error") {
        FError = number;
        // Set together with FError: the status byte reads FAccepted, while the information reply
        // reads FError.
        FAccepted = number == 0;
    } else if (command == "z-replies") {
        if (rest != "always" && rest != "mode") return "error z-replies always or mode";
        FZRepliesAlways = rest == "always";
    } else if (command == "rates-format") {
        if (rest != "padded" && rest != "short") return "error rates-format padded or short";
        FShortRates = rest == "short";
    } else if (command == "books") {
        // The names follow the payment codes: PaymentFormOf maps "1" to index 0, card, and "4" to
        // index 3, other.
        static const char* const forms[PaymentForms] = {"card", "cheque", "voucher", "other"};
        std::string reply = "ok cash=" + Amount(FCash);
        for (std::size_t i = 0; i < PaymentForms; ++i)
            reply += std::string(" ") + forms[i] + "=" + Amount(FPayments[i]);
        for (std::size_t i = 0; i < FDaySales.size(); ++i)
            reply += std::string(" ") + static_cast<char>('A' + i) + "=" + Amount(FDaySales[i]);
        return reply;
    } else if (command == "state") {
        return "ok open=" + std::to_string(FReceiptOpen ? 1 : 0) + " cash=" + Amount(FCash) +
               " receipt=" + std::to_string(FReceiptNumber) + " error=" + std::to_string(FError);
    } else {
        return "error unknown command " + command;
    }
    return "ok";
}
