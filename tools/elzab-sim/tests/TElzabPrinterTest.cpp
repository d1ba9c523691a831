// The simulator's own rules, typed by hand: the receipt and communication
// states it keeps, and what it finds wrong in a printout.

#include "tools/elzab-sim/TElzabPrinter.h"

#include <gtest/gtest.h>

namespace {

// The steps share one printer, so their order is the test: each answer depends on the state the
// earlier calls left.
TEST(TElzabPrinterTest, CallsOutOfOrderAreRefused) {
    TElzabPrinter printer;
    struct Step {
        const char* line;
        const char* answer;
    };
    // Text fields come back with "'" in front and blanks as \x20. The receipt number is 2 near the
    // end because it starts at 1 and one receipt has ended by then.
    const Step steps[] = {
        {"ReceiptBegin\n", "= 52 'Brak\\x20komunikacji\n"},
        {"CommunicationInit 1 9600 5\n", "= 0\n"},
        {"pReceiptItem 1 'A 1 0 1 0 'szt 100 0\n", "= 50 'Brak\\x20otwartego\\x20paragonu\n"},
        {"ReceiptConditions\n", "= 0 0\n"},
        {"ReceiptBegin\n", "= 0\n"},
        {"ReceiptBegin\n", "= 51 'Paragon\\x20jest\\x20otwarty\n"},
        {"ReceiptConditions\n", "= 0 200\n"},
        {"ReceiptEnd 0\n", "= 0\n"},
        {"ReceiptNumber\n", "= 0 2\n"},
        {"NotCalled pReadClock\n", "= 53 'Funkcja\\x20niedostepna\n"},
    };
    for (const Step& s : steps) EXPECT_EQ(printer.Receive(s.line), s.answer) << s.line;
    EXPECT_EQ(printer.Violations(), std::vector<std::string>{"called pReadClock"});
}

// The control takes the text with plain blanks, while the answer carries them as \x20; the byte
// 0xEA is escaped in both. The second call shows that the refusal is used up.
TEST(TElzabPrinterTest, ScriptedRefusalsCarryTheirTextOnce) {
    TElzabPrinter printer;
    EXPECT_EQ(printer.Control("refuse CommunicationInit 7 Port zaj\\xEAty"), "ok");
    EXPECT_EQ(printer.Receive("CommunicationInit 1 9600 5\n"), "= 7 'Port\\x20zaj\\xEAty\n");
    EXPECT_EQ(printer.Receive("CommunicationInit 1 9600 5\n"), "= 0\n");
}

// The three scripted line faults run one after another on a printer with an open receipt, so
// ReceiptConditions can tell whether a call was carried out: 200 while the receipt is open, 0
// after its end.
TEST(TElzabPrinterTest, ALostCallIsNeverSeenAndNoiseGoesBeforeOrInPlaceOfAnAnswer) {
    TElzabPrinter printer;
    printer.Receive("CommunicationInit 1 9600 5\n");
    printer.Receive("ReceiptBegin\n");
    // Throws away the records of the setup, so that the comparison below sees only what follows
    // the drop.
    printer.TakeRecords();
    // Only the next end is lost, and the printer knows nothing of it.
    EXPECT_EQ(printer.Control("drop ReceiptEnd"), "ok");
    EXPECT_EQ(printer.Receive("ReceiptEnd 0\n"), "");
    EXPECT_EQ(printer.Receive("ReceiptConditions\n"), "= 0 200\n");
    // The lost ReceiptEnd leaves no record either, only the call that came after it.
    EXPECT_EQ(printer.TakeRecords(), std::vector<std::string>{"ReceiptConditions = 0"});
    EXPECT_EQ(printer.Receive("ReceiptEnd 0\n"), "= 0\n");
    // A flood for the end passes the other calls by; the same seed gives
    // the same noise, and without a name the next answer gets it.
    EXPECT_EQ(printer.Control("flood 1000 7 ReceiptEnd"), "ok");
    EXPECT_EQ(printer.Receive("ReceiptBegin\n"), "= 0\n");
    const std::string flooded = printer.Receive("ReceiptEnd 0\n");
    // 1000 bytes of noise and the four of "= 0\n".
    ASSERT_EQ(flooded.size(), 1004u);
    EXPECT_EQ(flooded.substr(1000), "= 0\n");
    EXPECT_EQ(printer.Control("flood 1000 7"), "ok");
    const std::string next = printer.Receive("ReceiptConditions\n");
    EXPECT_EQ(next.substr(0, 1000), flooded.substr(0, 1000));
    EXPECT_EQ(next.substr(1000), "= 0 0\n");
    // The flood was spent on one answer; the next comes without noise.
    EXPECT_EQ(printer.Receive("ReceiptConditions\n"), "= 0 0\n");
    // A garbled answer: the call is carried out all the same.
    EXPECT_EQ(printer.Control("garble ReceiptBegin =\\x20\\x85"), "ok");
    EXPECT_EQ(printer.Receive("ReceiptBegin\n"), "= \x85\n");
    EXPECT_EQ(printer.Receive("ReceiptConditions\n"), "= 0 200\n");
    // A missing count, one above the limit of 1048576, a negative one, one in exponent form, and a
    // drop without a name.
    for (const char* bad : {"flood", "flood 1048577", "flood -1", "flood 1e3", "drop"})
        EXPECT_EQ(printer.Control(bad).rfind("error", 0), 0u) << bad;
}

// A body begins with a two-digit printout number, then codes with their values, lines parted by a
// line feed. In the good amount nine blanks and "12.50" make the 14 characters.
TEST(TElzabPrinterTest, PrintoutsAreCheckedFieldByField) {
    const std::string amount = "         12.50 \x7A\x88";
    struct Case {
        std::string body;
        std::string violation;  // empty: none
    };
    // The first name has 22 bytes, over the 20 allowed, while the cashier's name after code 81 has
    // 30 and fits its limit of 32. Of the two bad amounts one has a comma for the point, the other
    // has 12 characters instead of 14.
    const Case cases[] = {
        {"2020Jan\n40" + amount + "\n5060Anna\n70\x1BQ", ""},
        {"2020Jan Kowalski z Radomia\n40" + amount + "\n70\x1BQ",
         "printout: text longer than 20: Jan Kowalski z Radomia"},
        {"2020J\tan\n70\x1BQ", "printout: control byte in J\\x09an"},
        {"2040         12,50 \x7A\x88\n70\x1BQ", "printout: amount field          12,50 z\\x88"},
        {"2040       12.50 \x7A\x88\n70\x1BQ", "printout: amount field        12.50 z\\x88"},
        {"2081Anna Maria Kowalska-Nowakowska\n70\x1BQ", ""},
        {"2070x\x1BQ", "printout: a value after the last code: x"},
        {"xx\x1BQ", "printout: no printout number"},
    };
    // A new printer for each case, since violations add up over a printer's life. The header is
    // answered by ACK on its own; the body gets no answer, and a faulty one is recorded all the
    // same.
    for (const Case& c : cases) {
        TElzabPrinter printer;
        EXPECT_EQ(printer.Receive("\x1Bs"), "\x06");
        EXPECT_EQ(printer.Receive(c.body), "");
        const std::vector<std::string> expected =
            c.violation.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.violation};
        EXPECT_EQ(printer.Violations(), expected) << TElzabPrinter::Escape(c.body);
        EXPECT_EQ(printer.TakeRecords(), std::vector<std::string>{"printout " + TElzabPrinter::Escape(c.body)});
    }
}

// CommunicationInit without a CommunicationEnd leaves the library holding the line when the
// printout comes. The header answer is scripted separately: 0x15 is NAK.
TEST(TElzabPrinterTest, APrintoutWhileTheLibraryHoldsTheLineIsAViolation) {
    TElzabPrinter printer;
    printer.Receive("CommunicationInit 1 9600 5\n");
    printer.Receive("\x1Bs2070\x1BQ");
    EXPECT_EQ(printer.Violations(), std::vector<std::string>{"printout while the library holds the line"});
    EXPECT_EQ(printer.Control("header nak"), "ok");
    EXPECT_EQ(printer.Receive("\x1Bs"), "\x15");
}

// Index 1 gets 10.00 less the storno of 1.00, index 2 gets 5.49, and index 3 gets 0.66 - 0.50 +
// 0.30 = 0.46. Had the cancelled Kawa been booked, index 1 would show 18.99.
TEST(TElzabPrinterTest, TheBooksKeepEachRateAndPaymentOfAnEndedReceipt) {
    TElzabPrinter printer;
    const char* const calls[] = {
        "CommunicationInit 1 9600 5\n",
        // A cancelled receipt books nothing.
        "ReceiptBegin\n",
        "pReceiptItem 1 'Kawa 1 0 1 0 'szt 999 0\n",
        "ReceiptCancel\n",
        "ReceiptBegin\n",
        // 2.5 x 4.00, 3 x 1.83 and 0.333 x 1.99 (0.66), a storno of 1.00.
        "pReceiptItem 1 'Chleb 1 0 25 1 'szt 400 0\n",
        "pReceiptItem 1 'Bulki 2 1 3 0 'szt 183 0\n",
        "pReceiptItem 1 'Ser 3 0 333 3 'kg 199 0\n",
        // 0.50 off the Ser, 0.30 on top of it.
        "DiscountOrSurcharge 1 50\n",
        "DiscountOrSurcharge 0 30\n",
        "pReceiptItem 0 'Chleb 1 0 1 0 'szt 100 0\n",
        "pFillPayment 1 'KARTA 500 0\n",
        "pFillPayment 2 'BON 200 0\n",
        "ReceiptEnd 0\n",
    };
    // The payments make 7.00 against sales of 14.95, and the end is accepted all the same. BON is
    // listed before KARTA, though paid later, because the payments are kept sorted by name.
    for (const char* call : calls) EXPECT_EQ(printer.Receive(call), "= 0\n") << call;
    EXPECT_EQ(printer.Control("books"), "ok 1=9.00 2=5.49 3=0.46 4=0.00 5=0.00 6=0.00 7=0.00 BON=2.00 KARTA=5.00");
}

}  // namespace
