#pragma once
// A thermal-protocol fiscal printer as a state machine, written from the
// protocol and sharing nothing with the driver: bytes from the line go in,
// the printer's answers come out, and every frame is recorded as it came.
//
// The line: ENQ (0x05) and DLE (0x10) ask for the status byte (0x60 always
// set, 0x04 the last command was accepted, 0x02 a receipt is open). A
// command frame is ESC "P" text check ESC "\", mostly followed by a zero
// byte; the check is 0xFF xor every text byte as two hexadecimal digits.
// Three frames carry no check: the information request "23#s", the clock
// request "0#c" and the drawer "1$d" followed by a zero byte. A frame with a
// wrong check is refused with printer error 2. The information reply
// ESC "P2#X" ... ESC "\" carries the error number of the last refusal and
// the VAT rates zero-padded to two integer digits ("08.00").
//
// Error mode: "N#e" sets it. In mode 3 every frame is answered with
// ESC "P" n "#Z" ESC "\", n the printer error of that frame (0: done), after
// the reply of a read command; in the other modes only the status byte
// tells. The control "z-replies always" answers so in every mode.
//
// Amounts are kept in hundredths (64 bits, read without floating point).
// A sale line's quantity has up to four decimals. It carries an optional
// discount kind: 0 none (its value is not looked at), 1 an amount off, 2 a
// percentage off, 3 an amount on top, 4 a percentage on top; any other kind
// is refused (error 4), and so is a line or a storno that would leave a
// negative value (errors 32, 22). The receipt end "$y" carries the receipt's
// total first among its amounts; it must equal the sum of the lines to the
// hundredth, else the receipt stays open and the end is refused (error 27).
// A day total never goes below zero.
//
// The books: a receipt end books each payment form it names (card, cheque,
// voucher, and code 4 for the foreign or other payment) to a counter of its
// own; the drawer takes only what is left to pay in cash, the change given
// back already out of it. The information reply's cash is the drawer.
//
// The printer keeps enough state to be believable: an open receipt, the
// sales per VAT letter of the open receipt and of the day, the cash in the
// drawer, the receipt number. It refuses what a printer refuses (a second
// receipt begin, a line outside a receipt, a letter without a rate, more
// cash out than in, a daily report inside a receipt with error 95). A command the family does not know ("$x" on the default
// printer) or a cancel other than "0$e" is refused with error 4: the error
// mode's "#Z" answer then carries that error, never 0. A control interface (Control) scripts everything a
// test needs: refusals, silence, noise, late answers, raw replies.
//
// Printers of the family that differ derive from this class: `Byte` is the
// line's parser, `Frame` judges a whole frame, `Command` carries a checked
// command out, `InfoReply` and `ClockReply` build the two read replies and
// `Control` takes the controls (a variant answers its own and passes the
// rest on). The state they work on is protected.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TThermalPrinter {
public:
    // What the printer sends back, and after how many milliseconds.
    struct TAnswer {
        std::string Bytes;
        int DelayMs = 0;
    };

    TThermalPrinter();
    virtual ~TThermalPrinter();
    TThermalPrinter(const TThermalPrinter&) = delete;
    TThermalPrinter& operator=(const TThermalPrinter&) = delete;

    // Takes bytes from the line; the answers they caused, in order.
    std::vector<TAnswer> Receive(std::string_view bytes);

    // One control line (see klvsim-thermal's usage); the reply line.
    virtual std::string Control(const std::string& line);

    // The records (a frame with its trailing zero byte, an ENQ, a DLE, a run
    // of stray bytes) finished since the last call, the one still being
    // received included.
    std::vector<std::string> TakeRecords();
    // Every record finished so far, in order, and the stamp of each (the
    // stamp function's text when its first byte came; empty without one).
    const std::vector<std::string>& Records() const { return FRecords; }
    const std::vector<std::string>& RecordStamps() const { return FRecordStamps; }
    void SetRecordStamp(std::function<std::string()> stamp) { FStamp = std::move(stamp); }

    // Printable bytes as they are, "\\" doubled, every other byte \xHH.
    static std::string Escape(std::string_view bytes);
    // The inverse of Escape; also reads \r, \n, \e (ESC) and \0.
    static std::string Unescape(std::string_view text);

protected:
    enum class TState { Idle, Escape, Frame, FrameEscape };

    virtual void Byte(unsigned char byte, std::vector<TAnswer>& answers);
    virtual void Frame(const std::string& body, std::vector<TAnswer>& answers);
    // Applies a checked command; false with FError set when refused.
    virtual bool Command(const std::string& text);
    virtual std::string InfoReply() const;
    virtual std::string ClockReply() const;

    void Enquiry(std::vector<TAnswer>& answers);
    // The "#Z" answer to a frame, when the error mode asks for one.
    void ErrorModeReply(std::vector<TAnswer>& answers);
    void Refuse(int error);
    void StartRecord(char first);
    void FinishRecord();

    bool Sale(const std::string& params, const std::string& data);
    bool Deposit(int kind, const std::string& data);
    bool ReceiptEnd(const std::string& params, const std::string& data);
    // Books a receipt that came to `due` (lines and deposits) and was paid
    // `nonCash` in the other forms: those to their counters, the rest to the
    // drawer.
    void BookPayments(long long due, const std::array<long long, 4>& nonCash);
    bool CashInOut(bool in, const std::string& data);
    std::string Rate(long long hundredths) const;
    // Whether the printer sells at this letter (0 for "A").
    virtual bool TaxLetterInUse(std::size_t letter) const;

    // Line state.
    TState FState = TState::Idle;
    std::string FBody;
    std::string FRecord;  // the record being received
    bool FRecordOpen = false;
    bool FZeroAllowed = false;  // a zero byte now belongs to the last frame
    std::vector<std::string> FRecords;
    std::vector<std::string> FRecordStamps;
    std::function<std::string()> FStamp;
    std::size_t FTaken = 0;

    // Printer state; amounts and rates in hundredths.
    bool FAccepted = true;
    int FError = 0;
    int FErrorMode = 0;
    bool FReceiptOpen = false;
    std::array<long long, 7> FRates{2300, 800, 500, 0, 10000, 10100, 10100};
    std::array<long long, 7> FDaySales{};
    std::array<long long, 7> FReceiptSales{};
    long long FReceiptDeposits = 0;
    long long FCash = 0;
    // The day's payments by card, cheque, voucher and code 4.
    std::array<long long, 4> FPayments{};
    unsigned long FReceiptNumber = 1;
    std::string FInfoText = "ABC12345678";
    std::array<int, 5> FClock{24, 5, 17, 14, 3};

    // Script.
    std::deque<int> FRefusals;
    bool FSilent = false;
    bool FZRepliesAlways = false;
    bool FShortRates = false;
    int FMutedEnquiries = 0;
    int FAnsweredBeforeMute = 0;
    int FNoise = 0;
    long FNoiseByte = 0x11;
    std::size_t FFlood = 0;
    uint64_t FFloodSeed = 1;
    std::string FDropCommand;  // the command of the next frame the line loses
    int FStatusOverride = -1;
    int FDelayMs = 0;
    std::string FInfoRaw;
    bool FInfoRawSet = false;
    std::string FClockRaw;
    bool FClockRawSet = false;
};
