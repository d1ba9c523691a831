#pragma once
// The printer behind klvsim-posnet: it reassembles the frames that arrive,
// checks each frame's check code with its own CRC-16, records every frame,
// keeps a little printer state (an open receipt, VAT rates, the day's books
// per rate and per payment form, counters, the status that the status
// queries report) and answers, or misbehaves as its script says.
//
// The check code is a number: four hexadecimal digits are judged by value
// whatever their letter case (the record tells which case came). A frame
// whose code is wrong, or that has none, gets "ERR ?5".
//
// Status queries are answered with or without the "!" prefix, and never
// count as commands (they neither end a busy phase nor match a rule):
//   sdev   ds (device state), qe (T: the command queue is empty)
//   sprn   pr (printer mechanism state)
//   sid    nm (device name), vr (firmware version)
//   scomm  bd (baud), db (data bits), pa (parity), sb (stop bits)
//   sfsk   fs (T: fiscal), nu (unique number)
//
// Amounts are whole hundredths (quantities up to four decimals) read strictly: a
// field that is no number of its kind, or beyond what the printer holds,
// gets "ERR ?3" (a field conversion error); a price or quantity that is not
// above zero, a line beyond a receipt's range, a discount that leaves
// nothing, or a day total that would leave its range get the printer's
// error reply ("?2006", "?2007", "?1957", "?1985", "?2010").
//
// The receipt: trinit (or trpackinit) opens it, trend books it, prncancel
// drops it. A receipt's lines and payments reach the day's books only when
// its end is accepted; a cancelled receipt leaves no trace in them. With no
// receipt open, a line, a deposit, a payment and an end are refused with
// "?2005" (no transaction); trinit while one is open with "?2038". A line
// at a rate the printer does not have, or at an unused one (101), gets
// "?2000" or "?2102"; a storno beyond what its rate sold in the receipt
// "?1990"; an end whose total (to) is not the sum of the receipt's lines
// "?2008"; a payment of nothing "?1962". A line's discount or surcharge
// (rd 1 or 0) is an amount in hundredths (rw) or a percent of the line's
// value with up to two decimals (rp, "10" or "7.50"), rounded half away
// from zero to the grosz; a zero one gets "?1984". Payments (trpayment ty
// 0 to 9, and trpaymentcurr at the exchange rate ra in ten-thousandths)
// are booked per form. Each booked receipt appends "booked receipt N
// total T" to the record, each cancelled one "cancelled receipt".
//
// Script lines ('#' starts a comment):
//   rates R1,...,R7          what vatget answers (percent; 100 exempt, 101 unused)
//   rates-format comma|dot   vatget's decimal separator (default dot: 23.00);
//                            every rate has two decimals (100.00, 101,00)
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
//   flood N        N kilobytes of random bytes (the same on every run), as
//                  much of them as the line takes at once, then the reply;
//                  the command is done
//   lost           the frame never reached the printer: no reply, nothing
//                  done, the status queries say ready
//   badcrc         the reply with a wrong check code
//   malformed      a frame too short to be a reply
//   drop           the connection is closed without a reply (TCP)

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TSimPrinter {
public:
    struct TOutput {
        TOutput(std::string bytes = {}, bool drop = false, std::string noise = {})
            : Bytes(std::move(bytes)), Drop(drop), Noise(std::move(noise)) {}
        std::string Bytes;
        bool Drop = false;
        // Line noise before the reply: what the line cannot take is lost.
        std::string Noise;
    };

    TSimPrinter() = default;
    TSimPrinter(const TSimPrinter&) = delete;
    TSimPrinter& operator=(const TSimPrinter&) = delete;
    ~TSimPrinter();

    // False with `error` set for a line it does not understand.
    bool LoadScript(const std::string& path, std::string& error);
    // The same for script text given directly.
    bool LoadScriptText(const std::string& text, std::string& error);
    // One control line of klvsim-posnet --control; the reply line:
    //   on ...   a script rule, from now on ("ok", or "error TEXT")
    //   books    "ok A=X .. G=X ty0=X .. ty9=X currency=X",
    //            the day's sales per rate and payments per form in zł
    //   state    "ok open=0|1"
    std::string Control(const std::string& line);
    // Appends one line per received frame: "crc-ok FRAME", "crc-ok-lower
    // FRAME" (right, in lower-case digits) or "crc-bad FRAME", the frame with
    // [STX], [ETX], [TAB], [LF] and \xNN for other bytes; and one line
    // "connection" for each TCP connection accepted.
    bool OpenRecord(const std::string& path);
    // Each record line then begins with this text and a blank.
    void SetRecordStamp(std::function<std::string()> stamp) { FStamp = std::move(stamp); }

    // Records "connection" for each connection a client opens (TCP).
    void RecordConnection();

    // Bytes from the driver; what goes back.
    TOutput Feed(const char* data, std::size_t count);

    // The check code of the frame's bytes, computed bit by bit.
    static unsigned Crc(const std::string& bytes);
    static std::string Frame(const std::string& name, const std::vector<std::string>& fields, bool wrongCrc = false);

    // The forms a payment books under: ty 0 to 9, and the foreign currency.
    static constexpr std::size_t CurrencyForm = 10;
    using TPayments = std::array<long long, CurrencyForm + 1>;

    // What the printer has booked, for tests: gross sales per rate and
    // payments per form in hundredths, receipts ended and cancelled.
    const std::array<long long, 7>& Sales() const { return FSales; }
    const TPayments& Payments() const { return FPayments; }
    int Receipts() const { return FReceipts; }
    int Cancelled() const { return FCancelled; }
    bool ReceiptOpen() const { return FReceiptOpen; }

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
        bool Has(const char* name) const;
        std::string Param(const char* name) const;
    };

    bool ScriptLine(const std::string& line, int number, std::string& error);
    TOutput OnFrame(const std::string& frame);
    TOutput OnStatus(const TCommand& command);
    TOutput OnCommand(const TCommand& command);
    // Carries the command out; its normal reply, or its refusal.
    std::string Execute(const TCommand& command);
    std::string SaleLine(const TCommand& command);
    std::string Payment(const TCommand& command);
    std::string ReceiptEnd(const TCommand& command);
    void DropReceipt();
    std::string VatRates() const;
    TRule* MatchingRule(const std::string& name, int occurrence);
    void Record(const char* verdict, const std::string& frame);
    void RecordLine(const std::string& text);

    std::string FInput;
    bool FInFrame = false;
    std::FILE* FRecord = nullptr;
    std::function<std::string()> FStamp;
    std::vector<TRule> FRules;
    std::vector<std::pair<std::string, int>> FOccurrences;

    std::array<std::string, 7> FRates{"23.00", "8.00", "5.00", "0.00", "100", "101", "101"};
    bool FRatesComma = false;
    bool FNumbersBn = false;
    bool FReceiptOpen = false;
    // The open receipt: its sales per rate, its total and its payments.
    std::array<long long, 7> FOpenSales{};
    long long FOpenTotal = 0;
    TPayments FOpenPayments{};
    // The day's books.
    std::array<long long, 7> FSales{};
    TPayments FPayments{};
    int FReceipts = 0;
    int FCancelled = 0;
    int FDailyReports = 0;

    // The status the queries report, and what follows once it counts down.
    int FDs = 0;
    bool FQe = true;
    int FPr = 0;
    int FPolls = 0;  // polls left in the present state
    int FAfterDs = 0, FAfterPr = 0;
    bool FAfterQe = true;
    std::string FPendingReply;  // sent when a key wait ends
    bool FStatusSilent = false;
};
