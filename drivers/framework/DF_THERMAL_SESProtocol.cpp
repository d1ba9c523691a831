// The thermal protocol of the session: frames and their check, the status
// byte after ENQ, reply frames and the commands that only talk protocol
// (printer information, clock, error mode, cashier login, text line).

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drivers/framework/DF_THERMAL_SES.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/KLVExportEdge.h"
#include "drivers/framework/KLVReplyScan.h"
#include "library/foundation/TMSerialPort.h"
#include "platform/Clock.h"
#include "platform/Exception.h"

namespace {

constexpr char ESC = 0x1B;
constexpr char ENQ = 0x05;
constexpr unsigned char StatusBits = 0x60;
constexpr unsigned char Accepted = 0x04;
constexpr unsigned char ReceiptOpen = 0x02;
constexpr int StatusTries = 10;
constexpr int ByteWait = 500;     // centiseconds
constexpr int CommandWait = 200;  // centiseconds
constexpr int InfoReplyLimit = 250;
constexpr int ClockReplyLimit = 100;
constexpr std::size_t TextLineLimit = 200;

bool IsStatus(unsigned char byte) { return (byte & StatusBits) == StatusBits; }

AnsiString Hex(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

AnsiString DF_THERMAL_SES::BuildFrame(const AnsiString& text, bool terminator) {
    unsigned char check = 0;
    CheckByte(text.data(), static_cast<int>(text.size()), check);
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", check);
    AnsiString frame;
    frame.reserve(text.size() + 7);
    frame += ESC;
    frame += 'P';
    frame += text;
    frame += digits;
    frame += ESC;
    frame += '\\';
    if (terminator) frame += '\0';
    return frame;
}

bool DF_THERMAL_SES::SendText(const AnsiString& text, bool terminator) {
    const AnsiString frame = BuildFrame(text, terminator);
    return SendFrame(frame.data(), static_cast<int>(frame.size()));
}

void DF_THERMAL_SES::CheckByte(const char* bytes, int count, unsigned char& check) {
    unsigned char value = 0xFF;
    for (int i = 0; i < count; ++i) value ^= static_cast<unsigned char>(bytes[i]);
    check = value;
}

char* DF_THERMAL_SES::ToMazovia(char* text) {
    KLVToMazovia(text);
    return text;
}

bool DF_THERMAL_SES::SendFrame(const char* bytes, int count) {
    LogData("PC:", bytes, count);
    PutFrame(bytes, count);
    return true;
}

void DF_THERMAL_SES::PutFrame(const char* bytes, int count) {
    // The purge before the first byte drops what waits in the line; the byte
    // the session held back is as stale.
    Odebrany.reset();
    bool written = false;
    try {
        written = LinkOpen() && LinkWrite(bytes, count);
    } catch (const Exception&) {
        written = false;
    }
    if (!written) ThrowSesError(sesWyslanie);
}

bool DF_THERMAL_SES::LinkOpen() const { return Port && Port->GetActive(); }

bool DF_THERMAL_SES::LinkWrite(const char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        Port->Put(static_cast<uint8_t>(bytes[i]), i == 0);
        if (Port->BytesWritten != 1) return false;
    }
    return true;
}

std::optional<unsigned char> DF_THERMAL_SES::LinkRead(int) {
    // The port's own read time-out (250 ms) bounds each read.
    const uint8_t byte = Port->Get();
    if (Port->BytesRead == 1) return byte;
    return std::nullopt;
}

bool DF_THERMAL_SES::WaitForInput(int centiseconds) {
    if (Odebrany) return true;
    if (!LinkOpen()) return false;
    // Measured on the platform clock's tick, modular across its wrap, so a
    // test can run a long wait on a faster clock. Each read sleeps in the
    // line's poll for at most a quarter of a second, so the loop ends close
    // to the deadline without spinning.
    const uint32_t start = ClockTick();
    const uint32_t limit = static_cast<uint32_t>(std::min<uint64_t>(10ull * std::max(centiseconds, 0), UINT32_MAX));
    constexpr uint32_t ReadSlice = 250;  // milliseconds
    do {
        const uint32_t spent = ClockTick() - start;
        const uint32_t left = spent < limit ? limit - spent : 0;
        const std::optional<unsigned char> byte = LinkRead(static_cast<int>(std::min(left, ReadSlice)));
        if (byte) {
            Odebrany = *byte;
            return true;
        }
    } while (ClockTick() - start < limit);
    return false;
}

unsigned char DF_THERMAL_SES::ReadByte() {
    bool arrived = false;
    try {
        arrived = WaitForInput(ByteWait);
    } catch (const Exception&) {
        arrived = false;
    }
    if (!arrived) {
        OdpowiedzSpozniona = true;
        ThrowSesError(sesBrakOdpowiedzi);
    }
    const unsigned char byte = *Odebrany;
    Odebrany.reset();
    return byte;
}

unsigned char DF_THERMAL_SES::ReadStatus(bool logged) {
    // A late answer arrives in order, before the answer to the ENQ just
    // sent, and reads like it; taken as it stands, every later status of the
    // session would be the one before, and a receipt the printer closed
    // would read as open. So after a missed answer a status byte only
    // counts when nothing follows it for a moment.
    constexpr int QuietWait = 20;  // centiseconds
    constexpr int InStepAsks = 3;
    for (int ask = 0;; ++ask) {
        unsigned char byte = 0;
        int tries = 0;
        do {
            byte = ReadByte();
            ++tries;
        } while (!IsStatus(byte) && tries < StatusTries);
        if (logged) LogLine("DF:", Hex(byte));
        if (!IsStatus(byte) || LinkHasInput()) break;
        if (!OdpowiedzSpozniona) return byte;
        if (!WaitForInput(QuietWait)) {
            OdpowiedzSpozniona = false;
            return byte;
        }
        OdrzucSmieci();
        if (ask + 1 >= InStepAsks) break;
        const char enq = ENQ;
        SendFrame(&enq, 1);
    }
    OdrzucSmieci();
    ThrowSesError(sesBlednaOdpowiedz);
}

void DF_THERMAL_SES::OdrzucSmieci() {
    // A flood can be longer than any buffer on the way: dropping what waits
    // once would leave the rest to answer the next command. The line has to
    // stay quiet for a moment, and the whole drain is bounded so that a
    // printer that never stops talking cannot hold the session for ever.
    constexpr int QuietWait = 20;           // centiseconds
    constexpr uint32_t DrainLimit = 30000;  // milliseconds
    const uint32_t start = ClockTick();
    do {
        Odebrany.reset();
        LinkDiscardInput();
        bool more = false;
        try {
            more = WaitForInput(QuietWait);
        } catch (const Exception&) {
            more = false;
        }
        if (!more) break;
    } while (ClockTick() - start < DrainLimit);
    Odebrany.reset();
}

bool DF_THERMAL_SES::LinkHasInput() {
    try {
        return Port && Port->GetActive() && Port->GetBytesInInBuf() > 0;
    } catch (const Exception&) {
        return false;
    }
}

void DF_THERMAL_SES::LinkDiscardInput() {
    KLVQuietly([&] {
        if (Port && Port->GetActive()) Port->PurgeInputBuffer();
    });
}

void DF_THERMAL_SES::ReadInfoParsed() {
    OdczytajInfoDrukarki();
    if (!InfoOdczytane) ThrowSesError(sesBlednaOdpowiedz);
}

bool DF_THERMAL_SES::CheckStatus() {
    const char enq = ENQ;
    SendFrame(&enq, 1);
    if (ReadStatus() & Accepted) return true;
    ReadInfoParsed();
    if (NrBleduDrukarki != 0) ThrowError(DevErrorText(NrBleduDrukarki));
    return true;
}

void DF_THERMAL_SES::PotwierdzKoniecParagonu(int centiseconds) {
    // Noise with the two status bits reads as a status byte, so one byte
    // proves nothing: the printer is asked until two answers in a row agree.
    constexpr unsigned char Meaning = Accepted | ReceiptOpen;
    constexpr int Asks = 6;
    const char enq = ENQ;
    int agreed = -1, previous = -1;
    for (int ask = 0; ask < Asks && agreed < 0; ++ask) {
        SendFrame(&enq, 1);
        if (!WaitForInput(centiseconds)) {
            OdpowiedzSpozniona = true;
            ThrowSesError(sesBrakOdpowiedzi);
        }
        int status = -1;
        const AnsiString errorsBefore = OstatniBlad;
        try {
            status = ReadStatus() & Meaning;
        } catch (const Exception&) {
            // Noise (drained by ReadStatus): the printer is asked again, and
            // the text of an answer that was not one is not the host's.
            OstatniBlad = errorsBefore;
            status = -1;
        }
        if (status >= 0 && status == previous) agreed = status;
        previous = status;
    }
    if (agreed < 0) ThrowSesError(sesBlednaOdpowiedz);
    if (!(agreed & Accepted)) {
        ReadInfoParsed();
        if (NrBleduDrukarki != 0) ThrowError(DevErrorText(NrBleduDrukarki));
    }
    if (agreed & ReceiptOpen) ThrowSesError(sesPoprzedniParagon);
}

void DF_THERMAL_SES::SprawdzNiePrzerwany() {
    if (ParagonPrzerwany) ThrowSesError(sesBrakParagonu);
}

bool DF_THERMAL_SES::WaitStatus(int centiseconds) {
    const char enq = ENQ;
    SendFrame(&enq, 1);
    if (!WaitForInput(centiseconds)) {
        OdpowiedzSpozniona = true;
        return false;
    }
    if (ReadStatus() & Accepted) return true;
    return CheckStatus();
}

AnsiString DF_THERMAL_SES::ReadReply(int limit, bool logged) {
    if (ReadByte() != ESC) ThrowSesError(sesBlednaOdpowiedz);
    AnsiString reply;
    while (static_cast<int>(reply.size()) < limit) {
        const char byte = static_cast<char>(ReadByte());
        reply += byte;
        if (byte == ESC) break;
    }
    if (reply.empty() || reply.back() != ESC) ThrowSesError(sesBlednaOdpowiedz);
    const char closing = static_cast<char>(ReadByte());
    reply += closing;
    if (closing != '\\') ThrowSesError(sesBlednaOdpowiedz);
    if (logged) LogData("DF:", reply.data(), static_cast<int>(reply.size()));
    reply.resize(reply.size() - 2);
    return reply;
}

bool DF_THERMAL_SES::OdczytajInfoDrukarki() {
    static constexpr char Request[] = "\x1bP23#s\x1b\\";
    InfoOdczytane = false;
    SendFrame(Request, sizeof Request);  // with the terminating 0x00
    const AnsiString reply = ReadReply(InfoReplyLimit);

    TKLVReplyScan scan(reply);
    int error = 0;
    std::array<int, 8> numbers{};
    std::array<double, 7> rates{}, sales{};
    unsigned long receipt = 0;
    double cash = 0;
    char text[14] = {};
    if (scan.Literal("P2#X") && scan.Int(error)) {
        for (int i = 0; i < 8 && scan.Literal(";") && scan.Int(numbers[i]); ++i) {
        }
        for (int i = 0; i < 7 && scan.Literal("/") && scan.Real(rates[i]); ++i) {
        }
        if (scan.Literal("/")) scan.Unsigned(receipt);
        for (int i = 0; i < 7 && scan.Literal("/") && scan.Real(sales[i]); ++i) {
        }
        if (scan.Literal("/")) scan.Real(cash);
        if (scan.Literal("/")) scan.Word(text, sizeof text - 1);
    }
    // The integer fields take what was read before a failure; the amounts
    // only a complete reply.
    if (scan.Count >= 1) NrBleduDrukarki = error;
    for (int i = 0; i < 8 && scan.Count >= 2 + i; ++i) InfoLiczby[i] = numbers[i];
    if (scan.Count >= 17) NrParagonu = static_cast<uint32_t>(receipt);
    if (scan.Count < 26) ThrowSesError(sesBlednaOdpowiedz);
    std::memcpy(InfoTekst, text, sizeof InfoTekst);
    for (int i = 0; i < 7; ++i) {
        StawkiDrukarki[i] = rates[i];
        SprzedazStawek[i] = sales[i];
        Zaokraglij(&SprzedazStawek[i], -2);
    }
    StanKasy = cash;
    Zaokraglij(&StanKasy, -2);
    InfoOdczytane = true;
    return true;
}

bool DF_THERMAL_SES::ReadClock(int* a, int* b, int* c, int* d, int* e) {
    static constexpr char Request[] = "\x1bP0#c\x1b\\";
    SendFrame(Request, sizeof Request);
    const AnsiString reply = ReadReply(ClockReplyLimit);
    TKLVReplyScan scan(reply);
    int values[5] = {};
    if (scan.Literal("P1#C") && scan.Int(values[0])) {
        for (int i = 1; i < 5 && scan.Literal(";") && scan.Int(values[i]); ++i) {
        }
    }
    if (scan.Count < 5) ThrowSesError(sesBlednaOdpowiedz);
    int* outputs[5] = {a, b, c, d, e};
    for (int i = 0; i < 5; ++i) {
        if (outputs[i]) *outputs[i] = values[i];
    }
    WaitStatus(CommandWait);
    return true;
}

bool DF_THERMAL_SES::SetErrorMode() {
    SendText("1#e");
    return true;
}

bool DF_THERMAL_SES::LoginCashier() {
    char number[16];
    std::snprintf(number, sizeof number, "%8d", NrKasjera);
    SendText(AnsiString("0#q") + NazwaKasjera + '\r' + number + '\r');
    return true;
}

bool DF_THERMAL_SES::SendTextF(const char* text) {
    AnsiString line = KLVThermalFieldText(text).substr(0, TextLineLimit);
    ToMazovia(line.data());
    SendText("0$f" + line + '\xFF');
    WaitStatus(CommandWait);
    return true;
}

bool DF_THERMAL_SES::CzyTransakcjaOtwarta() {
    const char enq = ENQ;
    SendFrame(&enq, 1);
    return (ReadStatus() & ReceiptOpen) != 0;
}
