#include "tools/thermal-sim/TThermalPrinter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr char ESC = 0x1B;
constexpr unsigned char ENQ = 0x05;
constexpr std::size_t MaxBody = 4096;
constexpr double Unused = 101;

// Printer error numbers the model refuses with.
constexpr int ErrCheck = 2;
constexpr int ErrParameter = 4;
constexpr int ErrTaxLetter = 18;
constexpr int ErrNoTransaction = 21;
constexpr int ErrCashInOut = 30;
constexpr int ErrTransactionOpen = 95;

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

unsigned char CheckOf(std::string_view text) {
    unsigned char check = 0xFF;
    for (char c : text) check ^= static_cast<unsigned char>(c);
    return check;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

bool ToDouble(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

std::string Amount(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

TThermalPrinter::TThermalPrinter() = default;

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
            if (i + 2 < text.size()) {
                bytes += static_cast<char>(std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
                i += 2;
            }
            break;
        default: bytes += kind;
        }
    }
    return bytes;
}

std::vector<std::string> TThermalPrinter::TakeRecords() {
    FinishRecord();
    std::vector<std::string> taken(FRecords.begin() + static_cast<std::ptrdiff_t>(FTaken), FRecords.end());
    FTaken = FRecords.size();
    return taken;
}

void TThermalPrinter::StartRecord(char first) {
    FinishRecord();
    FRecord.assign(1, first);
    FRecordOpen = true;
}

void TThermalPrinter::FinishRecord() {
    if (!FRecordOpen) return;
    FRecords.push_back(FRecord);
    FRecord.clear();
    FRecordOpen = false;
    FZeroAllowed = false;
}

std::vector<TThermalPrinter::TAnswer> TThermalPrinter::Receive(std::string_view bytes) {
    std::vector<TAnswer> answers;
    for (char c : bytes) Byte(static_cast<unsigned char>(c), answers);
    return answers;
}

void TThermalPrinter::Byte(unsigned char byte, std::vector<TAnswer>& answers) {
    switch (FState) {
    case TState::Idle:
        if (byte == ENQ) {
            StartRecord(static_cast<char>(byte));
            FinishRecord();
            Enquiry(answers);
            return;
        }
        if (byte == ESC) {
            StartRecord(ESC);
            FState = TState::Escape;
            return;
        }
        if (byte == 0 && FZeroAllowed && FRecordOpen) {
            FRecord += '\0';
            FinishRecord();
            return;
        }
        // Stray bytes gather in a record of their own.
        if (!FRecordOpen || FZeroAllowed) StartRecord(static_cast<char>(byte));
        else FRecord += static_cast<char>(byte);
        return;
    case TState::Escape:
        FRecord += static_cast<char>(byte);
        if (byte == 'P') {
            FBody.clear();
            FState = TState::Frame;
            return;
        }
        FState = TState::Idle;  // an ESC that starts no frame
        return;
    case TState::Frame:
        FRecord += static_cast<char>(byte);
        if (byte == ESC) {
            FState = TState::FrameEscape;
            return;
        }
        if (FBody.size() >= MaxBody) {
            // Longer than any frame: the printer drops it and says so.
            Refuse(ErrParameter);
            FinishRecord();
            FState = TState::Idle;
            return;
        }
        FBody += static_cast<char>(byte);
        return;
    case TState::FrameEscape:
        FRecord += static_cast<char>(byte);
        if (byte == '\\') {
            FState = TState::Idle;
            FZeroAllowed = true;
            Frame(FBody, answers);
            return;
        }
        // ESC inside a frame ends it broken; the printer waits for the next.
        Refuse(ErrCheck);
        FinishRecord();
        FState = TState::Idle;
        return;
    }
}

void TThermalPrinter::Enquiry(std::vector<TAnswer>& answers) {
    if (FSilent) return;
    if (FMutedEnquiries > 0) {
        --FMutedEnquiries;
        return;
    }
    std::string bytes(static_cast<std::size_t>(FNoise), '\x11');
    FNoise = 0;
    int status = 0x60 | (FAccepted ? 0x04 : 0) | (FReceiptOpen ? 0x02 : 0);
    if (FStatusOverride >= 0) {
        status = FStatusOverride;
        FStatusOverride = -1;
    }
    bytes += static_cast<char>(status);
    answers.push_back({bytes, FDelayMs});
}

void TThermalPrinter::Frame(const std::string& body, std::vector<TAnswer>& answers) {
    if (FSilent) return;
    if (body == "23#s") {
        std::string reply = FInfoRawSet ? FInfoRaw : InfoReply();
        FInfoRawSet = false;
        answers.push_back({std::string(1, ESC) + reply + ESC + '\\', FDelayMs});
        return;
    }
    if (body == "0#c") {
        std::string reply = FClockRawSet ? FClockRaw : ClockReply();
        FClockRawSet = false;
        answers.push_back({std::string(1, ESC) + reply + ESC + '\\', FDelayMs});
        return;
    }
    std::string text;
    if (body == std::string("1$d\0", 4)) {
        text = "1$d";  // the drawer carries no check
    } else {
        const std::size_t n = body.size();
        if (n < 2 || !IsHex(body[n - 2]) || !IsHex(body[n - 1])) {
            Refuse(ErrCheck);
            return;
        }
        text = body.substr(0, n - 2);
        const auto check = static_cast<unsigned char>(std::strtol(body.substr(n - 2).c_str(), nullptr, 16));
        if (check != CheckOf(text)) {
            Refuse(ErrCheck);
            return;
        }
    }
    if (!FRefusals.empty()) {
        Refuse(FRefusals.front());
        FRefusals.pop_front();
        return;
    }
    if (!Command(text)) return;
    FAccepted = true;
    FError = 0;
}

void TThermalPrinter::Refuse(int error) {
    FAccepted = false;
    FError = error;
}

bool TThermalPrinter::Command(const std::string& text) {
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] == '#' || text[i] == '$') && text[i + 1] >= 'a' && text[i + 1] <= 'z') {
            at = i;
            break;
        }
    }
    if (at == std::string::npos) {
        Refuse(ErrParameter);
        return false;
    }
    const std::string params = text.substr(0, at);
    const std::string command = text.substr(at, 2);
    const std::string data = text.substr(at + 2);
    const bool needsReceipt = command == "$l" || command == "$y" || (command == "$d" && params != "1");
    if (needsReceipt && !FReceiptOpen) {
        Refuse(ErrNoTransaction);
        return false;
    }
    if (command == "$h") {
        if (FReceiptOpen) {
            Refuse(ErrTransactionOpen);
            return false;
        }
        FReceiptOpen = true;
        FReceiptSales = {};
        FReceiptDeposits = 0;
        return true;
    }
    if (command == "$l") return Sale(params, data);
    if (command == "$d" && params != "1") return Deposit(std::atoi(params.c_str()), data);
    if (command == "$y") {
        double total = FReceiptDeposits;
        for (std::size_t i = 0; i < FDaySales.size(); ++i) {
            FDaySales[i] += FReceiptSales[i];
            total += FReceiptSales[i];
        }
        FCash += total;
        ++FReceiptNumber;
        FReceiptOpen = false;
        return true;
    }
    if (command == "$e") {
        FReceiptOpen = false;
        return true;
    }
    if (command == "#i" || command == "#d") {
        double amount = 0;
        if (!ToDouble(data.substr(0, data.find('/')), amount)) {
            Refuse(ErrParameter);
            return false;
        }
        const double after = command == "#i" ? FCash + amount : FCash - amount;
        if (after < -0.005) {
            Refuse(ErrCashInOut);
            return false;
        }
        FCash = after;
        return true;
    }
    if (command == "#r") {
        FDaySales = {};
        return true;
    }
    return true;  // error mode, cashier, text, reports, shifts, drawer
}

bool TThermalPrinter::Sale(const std::string& params, const std::string& data) {
    const std::vector<std::string> fields = Split(data, '\r');
    if (fields.size() != 3) {
        Refuse(ErrParameter);
        return false;
    }
    const std::vector<std::string> amounts = Split(fields[2], '/');
    const std::vector<std::string> head = Split(params, ';');
    double quantity = 0, price = 0, value = 0, discount = 0;
    const bool withDiscount = head.size() == 2;
    if (head.empty() || amounts.size() != (withDiscount ? 4u : 3u) || amounts[0].size() != 1 ||
        !ToDouble(fields[1], quantity) || !ToDouble(amounts[1], price) || !ToDouble(amounts[2], value) ||
        (withDiscount && !ToDouble(amounts[3], discount))) {
        Refuse(ErrParameter);
        return false;
    }
    const int letter = amounts[0][0] - 'A';
    if (letter < 0 || letter >= 7 || FRates[static_cast<std::size_t>(letter)] == Unused) {
        Refuse(ErrTaxLetter);
        return false;
    }
    if (withDiscount) value += head[1] == "3" ? discount : -discount;
    const bool storno = head[0] == "0";
    FReceiptSales[static_cast<std::size_t>(letter)] += storno ? -value : value;
    return true;
}

bool TThermalPrinter::Deposit(int kind, const std::string& data) {
    double amount = 0;
    if (!ToDouble(data.substr(0, data.find('/')), amount)) {
        Refuse(ErrParameter);
        return false;
    }
    switch (kind) {
    case 6: FReceiptDeposits += amount; return true;
    case 7: FReceiptDeposits -= amount; return true;
    case 10: FReceiptDeposits -= amount; return true;
    case 11: FReceiptDeposits += amount; return true;
    default: Refuse(ErrParameter); return false;
    }
}

std::string TThermalPrinter::InfoReply() const {
    std::string text = "P2#X" + std::to_string(FError) + ";0;0;0;0;0;0;0;0";
    for (double rate : FRates) text += "/" + Amount(rate);
    text += "/" + std::to_string(FReceiptNumber);
    for (double sales : FDaySales) text += "/" + Amount(sales);
    text += "/" + Amount(FCash) + "/" + FInfoText;
    return text;
}

std::string TThermalPrinter::ClockReply() const {
    std::string text = "P1#C";
    for (int value : FClock) text += std::to_string(value) + ";";
    return text + "0";
}

std::string TThermalPrinter::Control(const std::string& line) {
    std::istringstream input(line);
    std::string command;
    input >> command;
    std::string rest;
    std::getline(input, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    const int number = std::atoi(rest.c_str());

    if (command == "refuse") {
        FRefusals.push_back(number);
    } else if (command == "silent") {
        FSilent = true;
    } else if (command == "talk") {
        FSilent = false;
    } else if (command == "mute") {
        FMutedEnquiries = number;
    } else if (command == "noise") {
        FNoise = std::clamp(number, 0, 1024);
    } else if (command == "status") {
        FStatusOverride = static_cast<int>(std::strtol(rest.c_str(), nullptr, 16));
    } else if (command == "delay") {
        FDelayMs = std::clamp(number, 0, 600000);
    } else if (command == "info-raw") {
        FInfoRaw = Unescape(rest);
        FInfoRawSet = true;
    } else if (command == "clock-raw") {
        FClockRaw = Unescape(rest);
        FClockRawSet = true;
    } else if (command == "clock") {
        const std::vector<std::string> parts = Split(rest, ';');
        if (parts.size() != 5) return "error clock needs Y;M;D;H;N";
        for (std::size_t i = 0; i < 5; ++i) FClock[i] = std::atoi(parts[i].c_str());
    } else if (command == "rates") {
        const std::vector<std::string> parts = Split(rest, '/');
        if (parts.size() != 7) return "error rates needs seven values";
        for (std::size_t i = 0; i < 7; ++i) {
            if (!ToDouble(parts[i], FRates[i])) return "error bad rate " + parts[i];
        }
    } else if (command == "sales") {
        const std::vector<std::string> parts = Split(rest, '/');
        if (parts.size() != 7) return "error sales needs seven values";
        for (std::size_t i = 0; i < 7; ++i) {
            if (!ToDouble(parts[i], FDaySales[i])) return "error bad amount " + parts[i];
        }
    } else if (command == "cash") {
        if (!ToDouble(rest, FCash)) return "error bad amount";
    } else if (command == "receipt") {
        FReceiptNumber = std::strtoul(rest.c_str(), nullptr, 10);
    } else if (command == "infotext") {
        FInfoText = rest;
    } else if (command == "error") {
        FError = number;
        FAccepted = number == 0;
    } else if (command == "state") {
        return "ok open=" + std::to_string(FReceiptOpen ? 1 : 0) + " cash=" + Amount(FCash) +
               " receipt=" + std::to_string(FReceiptNumber) + " error=" + std::to_string(FError);
    } else {
        return "error unknown command " + command;
    }
    return "ok";
}
