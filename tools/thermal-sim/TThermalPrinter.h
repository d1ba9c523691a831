#pragma once
// A thermal-protocol fiscal printer as a state machine, written from the
// protocol and sharing nothing with the driver: bytes from the line go in,
// the printer's answers come out, and every frame is recorded as it came.
//
// The line: ENQ (0x05) asks for the status byte (0x60 always set, 0x04 the
// last command was accepted, 0x02 a receipt is open). A command frame is
// ESC "P" text check ESC "\", mostly followed by a zero byte; the check is
// 0xFF xor every text byte as two upper-case hexadecimal digits. Three
// frames carry no check: the information request "23#s", the clock request
// "0#c" and the drawer "1$d" followed by a zero byte. A frame with a wrong
// check is refused with printer error 2. The information reply
// ESC "P2#X" ... ESC "\" carries the error number of the last refusal.
//
// The printer keeps enough state to be believable: an open receipt, the
// sales per VAT letter of the open receipt and of the day, the cash in the
// drawer, the receipt number. It refuses what a printer refuses (a second
// receipt begin, a line outside a receipt, a letter without a rate, more
// cash out than in). A control interface (Control) scripts everything a
// test needs: refusals, silence, noise, late answers, raw replies.

#include <array>
#include <cstdint>
#include <deque>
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

    // Takes bytes from the line; the answers they caused, in order.
    std::vector<TAnswer> Receive(std::string_view bytes);

    // One control line (see klvsim-thermal's usage); the reply line.
    std::string Control(const std::string& line);

    // The records (a frame with its trailing zero byte, an ENQ, a run of
    // stray bytes) finished since the last call, the one still being
    // received included.
    std::vector<std::string> TakeRecords();
    // Every record finished so far, in order.
    const std::vector<std::string>& Records() const { return FRecords; }

    // Printable bytes as they are, "\\" doubled, every other byte \xHH.
    static std::string Escape(std::string_view bytes);
    // The inverse of Escape; also reads \r, \n, \e (ESC) and \0.
    static std::string Unescape(std::string_view text);

private:
    enum class TState { Idle, Escape, Frame, FrameEscape };

    void Byte(unsigned char byte, std::vector<TAnswer>& answers);
    void Enquiry(std::vector<TAnswer>& answers);
    void Frame(const std::string& body, std::vector<TAnswer>& answers);
    // Applies a checked command; false with FError set when refused.
    bool Command(const std::string& text);
    bool Sale(const std::string& params, const std::string& data);
    bool Deposit(int kind, const std::string& data);
    std::string InfoReply() const;
    std::string ClockReply() const;
    void Refuse(int error);
    void StartRecord(char first);
    void FinishRecord();

    // Line state.
    TState FState = TState::Idle;
    std::string FBody;
    std::string FRecord;   // the record being received
    bool FRecordOpen = false;
    bool FZeroAllowed = false;  // a zero byte now belongs to the last frame
    std::vector<std::string> FRecords;
    std::size_t FTaken = 0;

    // Printer state.
    bool FAccepted = true;
    int FError = 0;
    bool FReceiptOpen = false;
    std::array<double, 7> FRates{23, 8, 5, 0, 100, 101, 101};
    std::array<double, 7> FDaySales{};
    std::array<double, 7> FReceiptSales{};
    double FReceiptDeposits = 0;
    double FCash = 0;
    unsigned long FReceiptNumber = 1;
    std::string FInfoText = "ABC12345678";
    std::array<int, 5> FClock{24, 5, 17, 14, 3};

    // Script.
    std::deque<int> FRefusals;
    bool FSilent = false;
    int FMutedEnquiries = 0;
    int FNoise = 0;
    int FStatusOverride = -1;
    int FDelayMs = 0;
    std::string FInfoRaw;
    bool FInfoRawSet = false;
    std::string FClockRaw;
    bool FClockRawSet = false;
};
