#pragma once
// The FP600 printer as a state machine, written from its protocol and
// sharing nothing with the driver: bytes from the line go in, the answers
// come out, every command is recorded with its time stamps and its fields
// decoded and checked.
//
// The line carries no lengths, so the printer knows each command's end by
// its command byte: ESC 0x06 (item line) is 51 bytes in all; ESC 0x07
// (receipt end) runs past its 4-byte total up to ESC 0x24; ESC 0x73
// (printouts) runs up to ESC 0x51; ESC 0x28 and ESC 0x29 (periodic reports)
// carry 12 date bytes; every other command is its two bytes. A byte that
// begins no command is recorded as stray.
//
// Answers: ACK (0x06) for the commands that are acknowledged, NAK (0x15)
// when a refusal is scripted (a refused begin or end does nothing) or the
// command is out of order (an item line with no receipt open answers
// nothing, as the printer does, but the second status byte then shows bit
// 4). ESC 'T' and ESC 'U' answer ACK and a status byte; ESC 0xFF the model
// byte (0x02 five groups, 0x11 seven), with or without a leading ACK; ESC
// 0x66 and ESC 0xD9 ACK and a 16-bit counter, low byte first (the receipt
// counter moves on by one with every receipt booked); ESC 0xD0 ACK and the
// rates of all groups but the last, high byte first, 0xFF 0xFF for a group
// not set.
//
// Decoding: 32-bit fields are little-endian; the quantity carries its
// decimals digit; the name is code page 852 and is shown in UTF-8; the
// value must equal price x quantity rounded to the hundredth; the receipt
// total of the end frame must equal the sum of its lines. Printout lines
// are two-digit codes, texts of at most 20 bytes without control bytes and
// 14-character amounts followed by 0x20 0x7A 0x88. What breaks a rule is
// marked "BAD(...)" in the decoded text, so a test sees it at once.
//
// Books: a receipt's lines reach the day's sales per rate letter (A to G,
// E exempt) only when its end comes with a receipt open and the lines'
// total; a cancelled receipt leaves nothing. An end with another total is
// acknowledged as any other and ends the receipt, booked nowhere: only the
// receipt counter tells. The end carries no payment forms, only the sum
// tendered: the books keep the receipts' totals.
// For a hostile line the printer loses the next command of a command byte
// unseen (recorded "lost", nothing done, no answer), carries out the next
// command or commands of one command byte and loses their answers
// ("unanswered"; a later mute replaces an earlier one), carries out the
// next commands whatever their command byte and loses their answers (a
// line that drops out for a while, across two commands), takes the
// next command of a command byte with one byte garbled (the line has no
// check bytes), refuses the next item line (not booked; the second status
// byte shows bit 4 once), and sends up to a megabyte of seeded noise before
// its next answer (TakeFlood).
//
// CTS: the printer lowers its CTS as scripted (for a while after each
// command, after each byte, at one byte of a frame, or for good) and counts
// as a violation every byte that arrives more than ViolationGrace after it
// lowered CTS. Where CTS goes is the caller's (the simulator writes it to
// its state file); the printer only says what it is at a moment.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TFp600Printer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto ViolationGrace = std::chrono::milliseconds(5);

    struct TRecord {
        double StartMs = 0;  // first byte, milliseconds since the printer was made
        double EndMs = 0;    // last byte
        std::string Bytes;
        std::string Decoded;
    };

    TFp600Printer();

    // Takes bytes from the line as they arrived at `now`; what to send back.
    std::string Receive(std::string_view bytes, Clock::time_point now);

    // One control line (see klvsim-fp600's usage); the reply line.
    std::string Control(const std::string& line);

    // Whether CTS is high at `now`, and when it next changes (max: never).
    bool CtsHigh(Clock::time_point now) const;
    Clock::time_point NextCtsChange(Clock::time_point now) const;

    // The records finished since the last call, the one being received
    // included once it has a byte.
    std::vector<TRecord> TakeRecords();
    // Every record finished so far, in order.
    const std::vector<TRecord>& AllRecords() const { return FAllRecords; }
    int Violations() const { return FViolations; }

    // The noise due before the answer Receive just gave (empty: none).
    std::string TakeFlood();

    static std::string Escape(std::string_view bytes);
    static std::string Unescape(std::string_view text);

private:
    enum class TCtsMode { High, Low, BusyAfterCommand, PerByte };

    std::string Command(const std::string& bytes, std::string& decoded);
    std::size_t CommandLength(const std::string& bytes) const;  // 0: not known yet
    std::string Acknowledge();
    std::string Status(unsigned char byte);
    std::string Counter(std::vector<unsigned>& sequence, std::size_t& position, bool moving, unsigned& moved,
                        unsigned booked);
    std::string DecodeItem(const std::string& bytes);
    std::string DecodeEnd(const std::string& bytes);
    std::string DecodePrintout(const std::string& bytes);
    void LowerCts(Clock::time_point now, std::chrono::milliseconds span);
    double Ms(Clock::time_point t) const;

    Clock::time_point FStart;
    std::string FPending;
    double FPendingStart = 0;
    std::vector<TRecord> FRecords;
    std::vector<TRecord> FAllRecords;

    bool FSilent = false;
    int FNaks = 0;
    int FNoise = 0;
    unsigned char FFirstStatus = 0;
    unsigned char FSecondStatus = 0;
    unsigned char FModel = 0x11;
    bool FModelAck = true;
    std::vector<int> FRates{2300, 800, 500, 0, 2200, -2};  // -2: not set
    std::vector<unsigned> FReceiptNumbers{41};
    std::size_t FReceiptAt = 0;
    bool FReceiptMoving = false;
    unsigned FReceiptMoved = 0;
    std::vector<unsigned> FDailyNumbers{7};
    std::size_t FDailyAt = 0;
    bool FDailyMoving = false;
    unsigned FDailyMoved = 0;

    bool FReceiptOpen = false;
    long long FReceiptTotal = 0;  // hundredths
    bool FReceiptBad = false;     // a line broke a rule: the end books nothing
    // Per rate letter A to G: the open receipt's sales and the day's.
    std::array<long long, 7> FOpenSales{};
    std::array<long long, 7> FSales{};
    long long FBookedTotal = 0;

    int FDropCommand = -1;    // the command byte whose next command is lost
    int FMuteCommand = -1;    // ... whose next commands are carried out, their answers lost
    int FMuteCount = 0;       // how many of them
    int FLoseAnswers = 0;     // the next commands of any command byte carried out, their answers lost
    int FGarbleCommand = -1;  // ... whose next command arrives with one byte garbled
    std::size_t FGarbleAt = 0;
    unsigned FReceiptsBooked = 0;  // since the receipt counter was scripted
    int FRefuseItems = 0;
    bool FRefusedStatus = false;  // the next second status byte shows bit 4
    std::string FFlood;
    bool FFloodDue = false;

    TCtsMode FCtsMode = TCtsMode::High;
    std::chrono::milliseconds FCtsSpan{0};
    long FCtsAtByte = -1;  // lower CTS after this many more bytes
    Clock::time_point FCtsLowFrom = Clock::time_point::min();
    Clock::time_point FCtsLowUntil = Clock::time_point::min();
    int FViolations = 0;
};
