#pragma once
// The Posnet transport: carries command frames to the printer and replies
// back, over a serial line (TMSerialPort) or TCP (TTcpClient), and keeps
// the optional communication log.
//
// A reply is read byte by byte: an STX starts it afresh (noise and the tail
// of an old reply are dropped), an ETX ends it and it is parsed (TPacketIn,
// which may raise). Silence is explained before it is reported: the status
// queries "!sdev" and "!sprn" tell paper out, an open cover or the printer's
// menu, else ELowLevelError 16 follows.
//
// Long commands (the daily report) go through sendAndReceive: silence there
// is polled; a printer that is busy or waits for a key is waited for in
// steps of 5 seconds, logged as "DF:" lines, for at most MaxWaits steps
// together (a printer that never leaves busy must not hang the host); after
// a busy phase only the ready state counts as done, anything else is a
// failure with the reason the status gives. The command is sent again only
// after a reply the printer rejected as a frame ("ERR") or one that could
// not be read, at most three times in all; once it met silence it is never
// sent again, since the printer may have carried it out (a second daily
// report would be a second fiscal record).
//
// The connection opens with the first command and stays open between
// commands; a command with another time-out reopens it. sendAndReceive
// opens and closes it around itself. A dropped connection closes the
// transport, so the next command connects anew.
//
// Communication log lines: "yyyy-mm-dd hh:nn:ss.mmm DIRECTION TEXT" and
// CR LF, with STX, ETX, TAB and LF written as [STX], [ETX], [TAB], [LF].

#include <memory>
#include <optional>
#include <vector>

#include "drivers/posnet/TPacketIn.h"
#include "drivers/posnet/TPacketOut.h"
#include "platform/Text.h"

class TMFile;
class TMLgExtTools;
class TMSerialPort;
class TTcpClient;

class TLowProtocol {
public:
    static constexpr int MediumSerial = 0;
    static constexpr int MediumTcp = 1;
    // Steps of BusyPauseMs that sendAndReceive waits for a busy printer at
    // most: ten minutes.
    static constexpr int MaxWaits = 120;
    static constexpr int BusyPauseMs = 5000;

    // Opens nothing. `lgTools` is borrowed and may be null.
    TLowProtocol(int medium, const AnsiString& portName, const AnsiString& address, int tcpPort, int timeoutMs,
                 TMLgExtTools* lgTools);
    TLowProtocol(const TLowProtocol&) = delete;
    TLowProtocol& operator=(const TLowProtocol&) = delete;
    ~TLowProtocol();

    void open(int timeoutMs);
    // Never raises.
    void close();
    bool isOpen() const;

    // Takes the opened log file (KLVOpenLogWhenPresent), writing the header
    // when it is empty; lines are appended.
    void openLog(std::unique_ptr<TMFile> file);
    // One log line; nothing without a log.
    void log(const AnsiString& direction, const AnsiString& text);

    // One command and its reply, with the default or the given time-out.
    // The reply stays valid until the next send or sendAndReceive.
    const TPacketIn& send(const TPacketOut& packet);
    const TPacketIn& send(const TPacketOut& packet, int timeoutMs);
    // A long command with status polling and busy waits; see the top.
    void sendAndReceive(const TPacketOut& packet, int timeoutMs);
    // The status command "!" + name, with the default time-out.
    const TPacketIn& query(const AnsiString& name);
    // Raises the text that explains the printer's state, when one does.
    void checkDeviceState();
    void clearReplies();
    // Drops what is left unread on the line (the serial port purges it),
    // then writes the frame.
    void write(const TPacketOut& packet);

    AnsiString GetText(int number) const;

    // The pause between two status polls of a busy printer. Lets a test
    // step through busy phases without waiting seconds each.
    void SetBusyPause(int milliseconds) { FBusyPause = milliseconds; }

private:
    enum class TAfterSilence { Done, ReadOn };

    // The next byte within `timeoutMs`, or nothing. `oneWait` reads the
    // serial port with a single Get (sendAndReceive).
    std::optional<uint8_t> readByte(int timeoutMs, bool oneWait);
    // Reads until ETX or silence; the raw reply, or nothing with the part
    // read so far left in `buffer`.
    std::optional<AnsiString> readReply(int timeoutMs, bool oneWait, AnsiString& buffer);
    const TPacketIn& keep(const AnsiString& raw);
    void logPartial(const AnsiString& buffer);
    // The status after silence in sendAndReceive; raises when it is a failure.
    TAfterSilence afterSilence(const AnsiString& buffer, int& waits);
    // Waits while the status (nowDs, nowQe) is (ds, qe), polling "!sdev";
    // leaves the status that ended the wait in nowDs and nowQe. Counts the
    // steps in `waits` and gives up after MaxWaits.
    void waitWhile(int ds, bool qe, int text, int& waits, int& nowDs, bool& nowQe);
    int openTimeout() const;

    int FMedium;
    AnsiString FPortName;
    AnsiString FAddress;
    int FTcpPort;
    int FTimeout;
    TMLgExtTools* FLgTools;
    int FBusyPause = BusyPauseMs;
    int FTcpTimeout = 0;

    std::unique_ptr<TMFile> FLog;
    std::unique_ptr<TMSerialPort> FPort;
    std::unique_ptr<TTcpClient> FSocket;
    std::vector<std::unique_ptr<TPacketIn>> FReplies;
};
