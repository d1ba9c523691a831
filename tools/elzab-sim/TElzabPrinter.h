#pragma once
// The Elzab printer as the simulator plays it, sharing no code with the
// drivers or with the library stand-in: the far end of the stand-in's text
// protocol and the printer's own non-fiscal printout peer, on one line.
//
// Two kinds of traffic arrive, never mixed within one stretch:
// - a library call, one line "NAME FIELD...": answered "= CODE FIELD..."
//   (the protocol is described in outside/elzab/elzabdr.cpp, the only
//   other place that speaks it). A field is a decimal integer or "'"
//   followed by the text's bytes with \xHH for blanks, control bytes, bytes
//   from 0x7F and "\".
// - a non-fiscal printout: ESC "s", answered ACK, NAK or nothing as
//   scripted, then a body up to ESC "Q". The body is checked: two-digit
//   codes, amount fields of 14 characters (a number right-aligned) followed
//   by 0x20 0x7A 0x88, texts of at most 20 bytes (32 for the cashier's
//   name, after code "81" or "45") without control bytes. A broken rule is
//   a violation.
//
// The receipt is kept here: ReceiptBegin opens it, ReceiptEnd and
// ReceiptCancel close it, ReceiptConditions answers 200 while it is open;
// an item, a deposit, a discount, a payment, a footer line, the tax number
// or an end with no receipt open is refused (code 50), a second begin too
// (code 51), and so is every call while the communication is not open
// (code 52; CommunicationInit opens it, CommunicationEnd ends it). A call
// of a function no driver should call ("NotCalled NAME") is refused and is
// a violation.
//
// The books: an item line's value (quantity x price, rounded to the grosz),
// a Mera discount or surcharge on the line before it, and each payment by
// its name count for the receipt and go to the day's books when it ends;
// a cancel drops them. The control "books" reads the day's sales per VAT
// index and its payments per name.
//
// The hostile line, scripted: a call lost on its way (the printer never
// sees it, so nothing changes and nothing answers), and a flood of noise
// written before an answer, the answer itself behind it, or a call carried
// out whose answer line arrives garbled.
//
// One ordered record of everything: "NAME FIELD... = CODE" per call, and
// "printout ESCAPED-BODY", "printout-nak" or "printout-silent" per
// printout, so a test sees CommunicationEnd before a printout and
// CommunicationInit after it.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TElzabPrinter {
public:
    enum class THeaderAnswer { Ack, Nak, Silent };

    // Bytes from the line; what to send back.
    std::string Receive(const std::string& bytes);

    // One control line (klvsim-elzab's usage); the reply line.
    std::string Control(const std::string& line);

    // The records since the last call.
    std::vector<std::string> TakeRecords();
    // Every record so far, taken or not.
    const std::vector<std::string>& Records() const { return FRecords; }
    const std::vector<std::string>& Violations() const { return FViolations; }

    static std::string Escape(const std::string& bytes);
    static std::string Unescape(const std::string& text);

private:
    std::string Call(const std::string& line);
    std::string Answer(const std::string& name, const std::vector<std::string>& fields);
    void CheckPrintout(const std::string& body);
    void BookItem(const std::vector<std::string>& fields);
    void BookDiscount(const std::vector<std::string>& fields);
    void BookPayment(const std::vector<std::string>& fields);
    std::string Books() const;
    void Record(const std::string& text);

    struct TRefusal {
        int Code = 0;
        std::string Text;
    };

    std::string FPending;
    bool FInPrintout = false;
    std::string FBody;
    THeaderAnswer FHeaderAnswer = THeaderAnswer::Ack;

    bool FCommunication = false;
    bool FReceiptOpen = false;
    int FReceiptNumber = 1;
    int FDailyNumber = 0;
    std::vector<int> FVat{7, 2300, 800, 500, 0, 10000, 25500, 25500};
    std::map<std::string, std::string> FSelTotals;
    // Sales per VAT index (1 to 7) and payments per name, in hundredths.
    std::array<long long, 8> FReceiptSales{}, FDaySales{};
    std::map<std::string, long long> FReceiptPayments, FDayPayments;
    std::size_t FLastIndex = 0;
    std::map<std::string, TRefusal> FRefusals;
    std::string FDropCall;  // the name of the next call the line loses
    std::size_t FFlood = 0;
    uint64_t FFloodSeed = 1;
    std::string FFloodCall;                       // the call whose answer the flood precedes; empty: the next one
    std::map<std::string, std::string> FGarbled;  // the next answer line of a call, as the line garbled it

    std::vector<std::string> FRecords;
    std::size_t FTaken = 0;
    std::vector<std::string> FViolations;
};
