#pragma once
// The printer behind klvsim-posnet: it reassembles the frames that arrive,
// checks each frame's check code with its own CRC-16, records every frame,
// keeps a little printer state (an open receipt, VAT rates, sales per rate,
// counters, the status that "!sdev" and "!sprn" report) and answers, or
// misbehaves as its script says.
//
// Script lines ('#' starts a comment):
//   rates R1,...,R7          what vatget answers (percent; 100 exempt, 101 unused)
//   numbers bn               scnt answers the receipt number as bn, not bt
//   on CMD[#N] ACTION [ARG] [times K]
// A rule fires for the command CMD ("*": any command but the status
// queries), from its N-th occurrence on when #N is given, K times (default
// 1; 0: always). The first rule that fits fires. Actions:
//   error NNNN     the reply's last field is "?NNNN" (the printer refuses)
//   err N          an "ERR" reply with "?N" (a frame error)
//   silent         no reply; the command is done
//   busy N         no reply; N status polls answer busy, then ready (done)
//   busy-paper N   no reply; N polls busy, then paper out (not done)
//   keywait N      no reply; N polls answer a key wait, then the reply comes
//   paper | paper-copy | cover | menu   no reply; the status tells why
//   status-silent  no reply, and no reply to the status queries either
//   partial        half of the reply, without its ETX
//   noise          line noise and a broken-off reply before the reply
//   badcrc         the reply with a wrong check code
//   malformed      a frame too short to be a reply
//   drop           the connection is closed without a reply (TCP)

#include <array>
#include <cstdio>
#include <string>
#include <vector>

class TSimPrinter {
public:
    struct TOutput {
        std::string Bytes;
        bool Drop = false;
    };

    TSimPrinter() = default;
    TSimPrinter(const TSimPrinter&) = delete;
    TSimPrinter& operator=(const TSimPrinter&) = delete;
    ~TSimPrinter();

    // False with `error` set for a line it does not understand.
    bool LoadScript(const std::string& path, std::string& error);
    // Appends one line per received frame: "crc-ok FRAME" or "crc-bad FRAME",
    // the frame with [STX], [ETX], [TAB], [LF] and \xNN for other bytes; and
    // one line "connection" for each TCP connection accepted.
    bool OpenRecord(const std::string& path);

    // Records "connection" for each connection a client opens (TCP).
    void RecordConnection();

    // Bytes from the driver; what goes back.
    TOutput Feed(const char* data, std::size_t count);

    // The check code of the frame's bytes, computed bit by bit.
    static unsigned Crc(const std::string& bytes);
    static std::string Frame(const std::string& name, const std::vector<std::string>& fields,
                             bool wrongCrc = false);

private:
    struct TRule {
        std::string Command;
        int From = 0;  // occurrence from which on it fires; 0: any
        std::string Action;
        int Argument = 0;
        int Times = 1;  // 0: always
    };
    struct TCommand {
        std::string Name;
        std::vector<std::string> Fields;
        std::string Param(const char* name) const;
    };

    TOutput OnFrame(const std::string& frame);
    TOutput OnStatus(const TCommand& command);
    TOutput OnCommand(const TCommand& command);
    // Carries the command out; its normal reply.
    std::string Execute(const TCommand& command);
    TRule* MatchingRule(const std::string& name, int occurrence);
    void Record(bool crcOk, const std::string& frame);

    std::string FInput;
    bool FInFrame = false;
    std::FILE* FRecord = nullptr;
    std::vector<TRule> FRules;
    std::vector<std::pair<std::string, int>> FOccurrences;

    std::array<std::string, 7> FRates{"23.00", "8.00", "5.00", "0.00", "100", "101", "101"};
    bool FNumbersBn = false;
    bool FReceiptOpen = false;
    std::array<long long, 7> FSales{};
    int FReceipts = 0;
    int FDailyReports = 0;

    // The status the queries report, and what follows once it counts down.
    int FDs = 0;
    bool FQe = true;
    int FPr = 0;
    int FPolls = 0;           // polls left in the present state
    int FAfterDs = 0, FAfterPr = 0;
    bool FAfterQe = true;
    std::string FPendingReply;  // sent when a key wait ends
    bool FStatusSilent = false;
};
