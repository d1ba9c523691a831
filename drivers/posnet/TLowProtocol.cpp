/*
 * Moves a command frame out and its reply back, over the medium given to the constructor. send and
 * sendAndReceive both drop the old replies, make sure the line is open, write, read up to the ETX
 * and let keep parse, store and log the reply. When the line stays silent, both ask the printer
 * for its state with query, which uses the same open connection and adds its replies to FReplies.
 * send normally leaves the connection to the next command, while sendAndReceive starts and ends
 * with it closed.
 */
#include "drivers/posnet/TLowProtocol.h"

#include <cstdio>

#include "drivers/framework/KLVDriverText.h"
#include "drivers/posnet/EHighLevelError.h"
#include "drivers/posnet/ELowLevelError.h"
#include "library/foundation/TMFile.h"
#include "library/foundation/TMSerialPort.h"
#include "platform/Exception.h"
#include "platform/SyncObjs.h"
#include "platform/SysUtils.h"
#include "platform/TcpClient.h"

namespace {

constexpr const char* Section = "drvaxo_LowProto";

// GetText counts from 1, so its number is the position here plus one; the constants below follow
// that count and must move with the entries.
constexpr TKLVText Texts[] = {
    {"====== Log komunikacji z drukarką. Ravencol - sterownik drvaxo.dll ======", "TLowProtGetTextreturn"},
    {"Błąd programisty w funkcji TLowProtocol::sendAndReceive", "TLowProtGetTextreturn_00001"},
    {"<Drukarka zajęta, wydłużono czas oczekiwania o 5 sekund>", "TLowProtGetTextreturn_00002"},
    {"Zabrakło papieru - oryginał - drukowanie anulowane", "TLowProtGetTextreturn_00003"},
    {"Zabrakło papieru - kopia - drukowanie anulowane", "TLowProtGetTextreturn_00004"},
    {"Podniesiona pokrywa", "TLowProtGetTextreturn_00005"},
    {"Wyjdź z menu na drukarce", "TLowProtGetTextreturn_00006"},
    {"<Oczekiwania na klawisz, wydłużono czas oczekiwania o 5 sekund>", "TLowProtGetTextreturn_00007"},
};

constexpr int TextBusy = 3;
constexpr int TextPaperOriginal = 4;
constexpr int TextPaperCopy = 5;
constexpr int TextCover = 6;
constexpr int TextMenu = 7;
constexpr int TextKeyWait = 8;

// The printer's device states (ds of "sdev") and mechanism states (pr of
// "sprn") that the driver tells apart.
constexpr int DeviceReady = 0;
constexpr int DeviceMenu = 1;
constexpr int DeviceKeyWait = 2;
constexpr int DeviceStopped = 3;
constexpr int MechanismCover = 3;
constexpr int MechanismPaperCopy = 4;
constexpr int MechanismPaperOriginal = 5;

constexpr int Attempts = 3;
constexpr int SerialQueue = 2048;
constexpr int SerialByteMs = 50;

AnsiString Readable(const AnsiString& text) {
    AnsiString out;
    out.reserve(text.size() + 16);
    for (const char c : text) {
        switch (c) {
            case '\x02': out += "[STX]"; break;
            case '\x03': out += "[ETX]"; break;
            case '\t': out += "[TAB]"; break;
            case '\n': out += "[LF]"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

TLowProtocol::TLowProtocol(int medium, const AnsiString& portName, const AnsiString& address, int tcpPort,
                           int timeoutMs, TMLgExtTools* lgTools)
    : FMedium(medium),
      FPortName(portName),
      FAddress(address),
      FTcpPort(tcpPort),
      FTimeout(timeoutMs),
      FLgTools(lgTools) {}

TLowProtocol::~TLowProtocol() {
    close();
    clearReplies();
    if (FLog) FLog->Close();
}

AnsiString TLowProtocol::GetText(int number) const {
    if (number < 1 || number > static_cast<int>(std::size(Texts))) return "?";
    return KLVTranslate(Texts[number - 1], Section, FLgTools);
}

bool TLowProtocol::isOpen() const {
    if (FMedium == MediumSerial) return FPort && FPort->GetActive();
    return FSocket && FSocket->Connected();
}

int TLowProtocol::openTimeout() const {
    // Reads back the slot that open fills with its time-out, so send can tell whether the open
    // port suits the next command.
    if (FMedium == MediumSerial) return FPort ? static_cast<int>(FPort->GetTo(2)) : 0;
    return FTcpTimeout;
}

void TLowProtocol::open(int timeoutMs) {
    if (isOpen()) return;
    if (FMedium == MediumSerial) {
        FPort = std::make_unique<TMSerialPort>(nullptr);
        FPort->SetPortName(FPortName);
        FPort->SetBaudRate(br__9600);
        FPort->SetParity(parNone);
        FPort->SetByteSize(bs8);
        FPort->SetStopBits(sb1_0);
        FPort->SetBufSize(0, SerialQueue);
        FPort->SetBufSize(1, SerialQueue);
        FPort->SetTo(0, SerialByteMs);
        FPort->SetTo(1, SerialByteMs);
        FPort->SetTo(2, static_cast<uint32_t>(timeoutMs));
        FPort->SetTo(3, SerialByteMs);
        FPort->SetTo(4, static_cast<uint32_t>(timeoutMs));
        FPort->SetActive(true);
        FPort->SetRTS(true);
        FPort->SetDTR(true);
        return;
    }
    auto socket = std::make_unique<TTcpClient>();
    // Connecting a local socket first leaves FSocket as it was when Connect raises.
    socket->Connect(FAddress, FTcpPort, timeoutMs);
    FSocket = std::move(socket);
    FTcpTimeout = timeoutMs;
}

void TLowProtocol::close() {
    // close also runs in destructors, during unwinding too, where an escaping exception would end
    // the program; the pointers are reset even when SetActive raises.
    try {
        if (FPort) FPort->SetActive(false);
    } catch (...) {
    }
    FPort.reset();
    FSocket.reset();
}

void TLowProtocol::openLog(std::unique_ptr<TMFile> file) {
    if (file->GetSize() == 0) file->WriteLine(GetText(1), "\r\n");
    FLog = std::move(file);
}

void TLowProtocol::log(const AnsiString& direction, const AnsiString& text) {
    if (!FLog) return;
    const TDateTime now = Now();
    int year, month, day, hour, minute, second, millisecond;
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, millisecond);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03u", year, month, day, hour, minute, second,
                  static_cast<unsigned>(millisecond));
    FLog->WriteLine(AnsiString(stamp) + " " + direction + " " + Readable(text), "\r\n");
}

void TLowProtocol::clearReplies() { FReplies.clear(); }

void TLowProtocol::write(const TPacketOut& packet) {
    char bytes[POSNET_FRAME_CAPACITY];
    const int length = packet.toBytes(bytes, sizeof bytes);
    if (FMedium == MediumSerial) {
        FPort->Transmit(bytes, static_cast<uint32_t>(length), true);
        return;
    }
    // As the serial port's purge: what is left on the line (line noise, the
    // rest of a reply that came too late) must not be read as the reply to
    // this command.
    FSocket->DiscardInput();
    FSocket->Write(bytes, static_cast<std::size_t>(length));
}

std::optional<uint8_t> TLowProtocol::readByte(int timeoutMs, bool oneWait) {
    if (FMedium == MediumTcp) return FSocket->ReadByte(timeoutMs);
    const uint64_t start = GetTickCount64();
    do {
        // BytesRead tells a received zero byte from no byte at all. The time is tested after Get,
        // so the port is asked once even with a time-out of 0.
        const uint8_t byte = FPort->Get();
        if (FPort->BytesRead != 0) return byte;
    } while (!oneWait && GetTickCount64() - start < static_cast<uint64_t>(timeoutMs));
    return std::nullopt;
}

// The time-out applies to each byte, not to the whole reply, so a slow reply may take longer than
// timeoutMs in total. The buffer is the caller's, so a second call carries on with the part the
// first one left.
std::optional<AnsiString> TLowProtocol::readReply(int timeoutMs, bool oneWait, AnsiString& buffer) {
    for (;;) {
        const std::optional<uint8_t> byte = readByte(timeoutMs, oneWait);
        if (!byte) return std::nullopt;
        // The STX itself is added next, as TPacketIn demands it in front: the bytes a, STX, b,
        // STX, c, ETX yield STX, c, ETX.
        if (*byte == 0x02) buffer.clear();
        buffer += static_cast<char>(*byte);
        if (*byte == 0x03) {
            AnsiString reply;
            reply.swap(buffer);
            return reply;
        }
    }
}

const TPacketIn& TLowProtocol::keep(const AnsiString& raw) {
    // Parsing comes first, so a reply that makes TPacketIn raise is not stored. Each packet has
    // its own allocation, so references returned earlier survive growth of the vector, until
    // clearReplies.
    FReplies.push_back(std::make_unique<TPacketIn>(raw, FLgTools));
    log("  <-", FReplies.back()->getText());
    return *FReplies.back();
}

void TLowProtocol::logPartial(const AnsiString& buffer) {
    if (!buffer.empty()) log("  <-", buffer);
}

const TPacketIn& TLowProtocol::send(const TPacketOut& packet) { return send(packet, FTimeout); }

const TPacketIn& TLowProtocol::send(const TPacketOut& packet, int timeoutMs) {
    clearReplies();
    if (isOpen() && openTimeout() != timeoutMs) close();
    try {
        open(timeoutMs);
        log("  ->", packet.toText());
        write(packet);
        AnsiString buffer;
        if (const std::optional<AnsiString> raw = readReply(timeoutMs, false, buffer)) return keep(*raw);
        // Raises a plain Exception when the state explains the silence; the last handler then
        // closes the line. Otherwise control falls through to error 16 below, outside the try, and
        // the connection stays open.
        checkDeviceState();
        logPartial(buffer);
    } catch (const ELowLevelError&) {
        throw;
    } catch (const EHighLevelError&) {
        throw;
    } catch (...) {
        // A reply that refuses the command leaves the line as it was;
        // anything else (a dropped connection, a port that failed, a printer
        // stopped for paper) closes it, and the next command opens it anew.
        close();
        throw;
    }
    throw ELowLevelError(POSNET_LOW_NO_REPLY, FLgTools);
}

// Neither opens the connection nor clears FReplies, so it can run in the middle of a command; the
// caller must have opened the line.
const TPacketIn& TLowProtocol::query(const AnsiString& name) {
    const TPacketOut packet(("!" + name).c_str());
    log("  ->", packet.toText());
    write(packet);
    AnsiString buffer;
    if (const std::optional<AnsiString> raw = readReply(FTimeout, false, buffer)) return keep(*raw);
    logPartial(buffer);
    throw ELowLevelError(POSNET_LOW_NO_REPLY, FLgTools);
}

void TLowProtocol::checkDeviceState() {
    const int ds = query("sdev").getInt("ds");
    const int pr = query("sprn").getInt("pr");
    // Paper and cover count only while ds is 3, but ds 1 gives the menu text whatever pr holds.
    // With ds 3 and pr 5 text 4 is raised; with ds 0 the method returns quietly.
    int text = 0;
    if (ds == DeviceStopped && pr == MechanismPaperOriginal) text = TextPaperOriginal;
    else if (ds == DeviceStopped && pr == MechanismPaperCopy) text = TextPaperCopy;
    else if (ds == DeviceStopped && pr == MechanismCover) text = TextCover;
    else if (ds == DeviceMenu) text = TextMenu;
    if (text != 0) throw Exception(GetText(text));
}

void TLowProtocol::waitWhile(int ds, bool qe, int text, int& waits, int& nowDs, bool& nowQe) {
    // Returns at once when the status already differs. The count is not reset between waits, so a
    // printer that alternates between busy and key wait still meets the limit: with waits at 120,
    // the next step raises error 16.
    while (nowDs == ds && nowQe == qe) {
        if (waits >= MaxWaits) throw ELowLevelError(POSNET_LOW_NO_REPLY, FLgTools);
        ++waits;
        log("DF:", GetText(text));
        Sleep(static_cast<uint32_t>(FBusyPause));
        const TPacketIn& status = query("sdev");
        nowDs = status.getInt("ds");
        nowQe = status.getBool("qe");
    }
}

TLowProtocol::TAfterSilence TLowProtocol::afterSilence(const AnsiString& buffer, int& waits) {
    const TPacketIn& status = query("sdev");
    int ds = status.getInt("ds");
    bool qe = status.getBool("qe");
    // ds 0 with qe false is a busy printer, with qe true a finished one. A busy phase may end in a
    // key wait, so the tests further down work on the ds and qe that waitWhile updated.
    if (ds == DeviceReady && !qe) {
        waitWhile(DeviceReady, false, TextBusy, waits, ds, qe);
        // Only a printer that came back ready has done the command; paper
        // out or an open cover after the busy phase is reported below.
        if (ds == DeviceReady && qe) return TAfterSilence::Done;
    }
    if (ds == DeviceReady && qe) return TAfterSilence::Done;
    if (ds == DeviceKeyWait && !qe) {
        waitWhile(DeviceKeyWait, false, TextKeyWait, waits, ds, qe);
        // The status after a key wait is not judged here: the caller reads for the reply again,
        // and further silence brings it back to this method.
        return TAfterSilence::ReadOn;
    }
    checkDeviceState();
    logPartial(buffer);
    throw ELowLevelError(POSNET_LOW_NO_REPLY, FLgTools);
}

void TLowProtocol::sendAndReceive(const TPacketOut& packet, int timeoutMs) {
    clearReplies();
    close();
    // Declared before open, so the connection is closed on every way out, a failed open included.
    struct TCloseAtEnd {
        TLowProtocol& Protocol;
        ~TCloseAtEnd() { Protocol.close(); }
    } closeAtEnd{*this};
    open(timeoutMs);
    int waits = 0;
    for (int attempt = 1;; ++attempt) {
        bool silence = false;
        try {
            log("  ->", packet.toText());
            write(packet);
            AnsiString buffer;
            for (;;) {
                if (const std::optional<AnsiString> raw = readReply(timeoutMs, true, buffer)) {
                    keep(*raw);
                    return;
                }
                // Set before afterSilence, so an ELowLevelError from its status queries counts as
                // silence too and is not followed by another attempt.
                silence = true;
                if (afterSilence(buffer, waits) == TAfterSilence::Done) return;
            }
        } catch (const ELowLevelError& e) {
            log("  <-", e.GetAnsiMessage());
            // After silence the printer may have run the command: it is
            // never sent twice.
            if (silence || attempt >= Attempts) throw;
        }
    }
}
