/*
 * Turns the bytes of the line into answers and records. Receive feeds Byte, whose state lives in
 * members, so a frame may be spread over several calls. Byte copies what arrives into the current
 * record and hands an enquiry to Enquiry and a complete body to Frame. Frame answers the two read
 * requests itself and passes other bodies, once checked, to Command; the outcome is left in
 * FAccepted and FError, from which later status bytes and "#Z" answers are built. Scripted faults
 * are used up along this path, so the order of the tests decides which frame or enquiry meets
 * them.
 */
#include "tools/thermal-sim/TThermalPrinter.h"

#include <cstdio>
#include <cstdlib>

#include "tools/simline/TSimNoise.h"
#include "tools/thermal-sim/TThermalPrinter_p.h"

using namespace thermal_sim;

namespace {

// Upper case is required: strtol would read "8a" as well, but Frame refuses such a check.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// For "3#e" the value runs FF, CC, EF, 8A, so the frame body is "3#e8A".
unsigned char CheckOf(std::string_view text) {
    unsigned char check = 0xFF;
    for (char c : text) check ^= static_cast<unsigned char>(c);
    return check;
}

// The command letters of a frame: the first "$" or "#" and the letter after.
std::string CommandOf(const std::string& body) {
    const std::size_t at = body.find_first_of("$#");
    return at == std::string::npos ? std::string() : body.substr(at, 2);
}

}  // namespace

TThermalPrinter::TThermalPrinter() = default;
TThermalPrinter::~TThermalPrinter() = default;

// Taken records stay in FRecords; FTaken marks where the next call begins. Closing the open record
// also ends the wait for a frame's trailing zero, which would then start a record of its own, so
// call this when the line is quiet.
std::vector<std::string> TThermalPrinter::TakeRecords() {
    FinishRecord();
    std::vector<std::string> taken(FRecords.begin() + static_cast<std::ptrdiff_t>(FTaken), FRecords.end());
    FTaken = FRecords.size();
    return taken;
}

// The previous record is closed before the new stamp is added. Every start adds one stamp and its
// finish one record, so both lists share their indexes, with one stamp more while a record is
// open.
void TThermalPrinter::StartRecord(char first) {
    FinishRecord();
    FRecord.assign(1, first);
    FRecordOpen = true;
    FRecordStamps.push_back(FStamp ? FStamp() : std::string());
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
            // Enquiries are recognised between frames; inside a frame the same byte values belong
            // to the body. StartRecord also closes a frame record still waiting for its zero.
            if (byte == ENQ || byte == DLE) {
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
            // A frame's record stays open after its end for this one byte. Any other byte closes
            // it and begins a new record.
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
            // The byte after the ESC is used up here, so an ENQ in this place gets no answer. The
            // record stays open and stray bytes that follow join it.
            FState = TState::Idle;  // an ESC that starts no frame
            return;
        case TState::Frame:
            FRecord += static_cast<char>(byte);
            if (byte == ESC) {
                FState = TState::FrameEscape;
                return;
            }
            // A body may hold 4096 bytes; one more has it refused, and the parser goes back to
            // Idle in the middle of the frame.
            if (FBody.size() >= MaxBody) {
                // Longer than any frame: the printer drops it and says so.
                Refuse(ErrParameter);
                ErrorModeReply(answers);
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
            ErrorModeReply(answers);
            FinishRecord();
            FState = TState::Idle;
            return;
    }
}

void TThermalPrinter::Enquiry(std::vector<TAnswer>& answers) {
    if (FSilent) return;
    // With 3 muted after 2, the first two enquiries lower FAnsweredBeforeMute and are answered,
    // the next three lower FMutedEnquiries and are not.
    if (FMutedEnquiries > 0 && FAnsweredBeforeMute > 0) {
        --FAnsweredBeforeMute;
    } else if (FMutedEnquiries > 0) {
        --FMutedEnquiries;
        return;
    }
    // Noise and flood go in front of the status byte in the same answer, and their counts are
    // cleared so that one enquiry carries them.
    std::string bytes(static_cast<std::size_t>(FNoise), static_cast<char>(FNoiseByte));
    FNoise = 0;
    bytes += simline::NoiseBytes(FFlood, FFloodSeed);
    FFlood = 0;
    // An accepted command with an open receipt gives 0x66, a refused one without a receipt 0x60.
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
    if (!FDropCommand.empty() && CommandOf(body) == FDropCommand) {
        // Lost on the line: the printer never knew of it, so nothing changes.
        FDropCommand.clear();
        return;
    }
    // Reads come before the check and the refusal queue, so a scripted refusal waits for a later
    // frame.
    if (body == "23#s" || body == "0#c") {
        const bool info = body == "23#s";
        // A raw reply serves one request, then its flag is cleared. It must bring its own "P...",
        // as just the ESC and the closing ESC "\" are added around it.
        std::string reply = info ? (FInfoRawSet ? FInfoRaw : InfoReply()) : (FClockRawSet ? FClockRaw : ClockReply());
        (info ? FInfoRawSet : FClockRawSet) = false;
        answers.push_back({std::string(1, ESC) + reply + ESC + '\\', FDelayMs});
        // A read is done once its reply is out; it changes no error state.
        if (FErrorMode == 3 || FZRepliesAlways)
            answers.push_back({std::string(1, ESC) + "P0#Z" + ESC + '\\', FDelayMs});
        return;
    }
    std::string text;
    // The explicit length 4 makes the zero byte part of the comparison; a plain literal would end
    // before it.
    if (body == std::string("1$d\0", 4)) {
        text = "1$d";  // the drawer carries no check
    } else {
        const std::size_t n = body.size();
        if (n < 2 || !IsHex(body[n - 2]) || !IsHex(body[n - 1])) {
            Refuse(ErrCheck);
            ErrorModeReply(answers);
            return;
        }
        text = body.substr(0, n - 2);
        const auto check = static_cast<unsigned char>(std::strtol(body.substr(n - 2).c_str(), nullptr, 16));
        if (check != CheckOf(text)) {
            Refuse(ErrCheck);
            ErrorModeReply(answers);
            return;
        }
    }
    if (!FRefusals.empty()) {
        Refuse(FRefusals.front());
        FRefusals.pop_front();
    } else if (Command(text)) {
        // A successful command clears the last error; when Command returns false, the error it
        // left stands.
        FAccepted = true;
        FError = 0;
    }
    ErrorModeReply(answers);
}

// Call this after the outcome is stored: a refusal with error 4 sends "P4#Z", an accepted frame
// "P0#Z".
void TThermalPrinter::ErrorModeReply(std::vector<TAnswer>& answers) {
    if (FSilent || (FErrorMode != 3 && !FZRepliesAlways)) return;
    const int error = FAccepted ? 0 : FError;
    answers.push_back({std::string(1, ESC) + "P" + std::to_string(error) + "#Z" + ESC + '\\', FDelayMs});
}

void TThermalPrinter::Refuse(int error) {
    FAccepted = false;
    FError = error;
}

// 800 gives "08.00", or "8.00" in the short form; 2300 is "23.00" in both.
std::string TThermalPrinter::Rate(long long hundredths) const {
    const std::string text = Amount(hundredths);
    // Printers give at least two integer digits ("08.00"); some readers
    // expect the short form ("8.00"), which the control can ask for.
    return !FShortRates && hundredths >= 0 && hundredths < 1000 ? "0" + text : text;
}

// Fields are told apart by position: the error and eight zeros, seven rates, the receipt number,
// seven day totals, the cash and the text. Frame adds the ESC framing.
std::string TThermalPrinter::InfoReply() const {
    std::string text = "P2#X" + std::to_string(FError) + ";0;0;0;0;0;0;0;0";
    for (const long long rate : FRates) text += "/" + Rate(rate);
    text += "/" + std::to_string(FReceiptNumber);
    for (const long long sales : FDaySales) text += "/" + Amount(sales);
    text += "/" + Amount(FCash) + "/" + FInfoText;
    return text;
}

// The default clock gives "P1#C24;5;17;14;3;0"; the last 0 is fixed.
std::string TThermalPrinter::ClockReply() const {
    std::string text = "P1#C";
    for (int value : FClock) text += std::to_string(value) + ";";
    return text + "0";
}
