// The FP600 simulator's printer, byte by byte with frames typed by hand:
// where each command ends, what it answers, how its fields decode, and the
// CTS it plays with the violations it counts.

#include "tools/fp600-sim/TFp600Printer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = TFp600Printer::Clock;

const std::string Ack("\x06", 1);
const std::string Nak("\x15", 1);

std::string Le(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    return std::string{static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
                       static_cast<char>(bits >> 24)};
}

std::string Item(char kind, int32_t quantity, char decimals, int32_t price, char letter, int32_t value) {
    return std::string("\x1b\x06") + kind + "Ser......." + std::string(18, ' ') + "0" + Le(quantity) +
           std::string(1, decimals) + "  kg" + Le(price) + "\x1b" + letter + Le(value);
}

TEST(TFp600PrinterTest, CommandsEndByTheirOwnRules) {
    TFp600Printer printer;
    const Clock::time_point now = Clock::now();
    EXPECT_EQ(printer.Receive("\x1b!", now), Ack);
    // The item line answers nothing; fed in two parts it is one command.
    const std::string item = Item(0x20, 25, 1, 398, 'A', 995);
    EXPECT_EQ(printer.Receive(item.substr(0, 30), now), "");
    EXPECT_EQ(printer.Receive(item.substr(30), now), "");
    // A total whose bytes hold ESC 0x24 does not end the frame early:
    // 0x241B hundredths is 92.43.
    const std::string end = "\x1b\x07" + Le(0x241B) + "\x1b\x09\x30" + "     92.43 z\x88\n" + "\x1b\x09<1\n\x1b$";
    EXPECT_EQ(printer.Receive(end, now), Ack);
    EXPECT_EQ(printer.Receive(std::string("\x1b\x28\x02\x04\x00\x01\x00\x01\x02\x04\x00\x01\x03\x01", 14), now), Ack);
    EXPECT_EQ(printer.Receive("x", now), "");
    const std::vector<TFp600Printer::TRecord> records = printer.TakeRecords();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].Decoded, "begin");
    EXPECT_EQ(records[1].Decoded,
              "sale name='Ser.......                  ' qty=25/1 unit='  kg' price=398 vat=A value=995");
    EXPECT_EQ(records[2].Decoded, "end total=9243 lines=995 BAD(total) [30]'     92.43 zł' [3C]'1'");
    EXPECT_EQ(records[3].Decoded, "periodic-fiscal 240101-240131");
    EXPECT_EQ(records[4].Decoded, "stray");
}

// The books take a receipt only from an end that comes with the lines'
// total; what the line lost, what the printer refused and what was
// cancelled leave nothing in them.
TEST(TFp600PrinterTest, OnlyAWholeReceiptReachesTheBooks) {
    const Clock::time_point now = Clock::now();
    const auto end = [](int32_t total) {
        return "\x1b\x07" + Le(total) + "\x1b\x09\x30" + "      9.95 z\x88\n" + "\x1b\x09<1\n\x1b$";
    };
    const std::string sale = Item(0x20, 25, 1, 398, 'A', 995);
    const std::string exempt = Item(0x20, 1, 0, 250, 'E', 250);
    const std::string status2("\x1bU", 2);
    const std::string none = "ok A=0.00 B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00 total=0.00";
    const struct {
        const char* what;
        const char* control;
        std::vector<std::string> frames;
        std::string lastAnswer;
        std::string books;
    } cases[] = {
        {"a whole receipt",
         "",
         {sale, exempt, end(1245)},
         Ack,
         "ok A=9.95 B=0.00 C=0.00 D=0.00 E=2.50 F=0.00 G=0.00 total=12.45"},
        {"an end with another total", "", {sale, end(1000)}, Ack, none},
        {"a cancelled receipt", "", {sale, "\x1b#"}, "", none},
        {"the end lost on the line", "drop 07", {sale, end(995)}, "", none},
        {"a refused line", "refuse item", {sale, status2}, Ack + "\x10", none},
        {"the begin refused", "nak 1", {sale, end(995)}, Ack, none},
        {"the begin's answer lost",
         "mute 21",
         {sale, end(995)},
         Ack,
         "ok A=9.95 B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00 total=9.95"},
        // 995 is 0x03E3: the printer reads 994.
        {"the end's total garbled", "garble 07 2", {sale, end(995)}, Ack, none},
        {"the end's answer lost",
         "mute 07",
         {sale, end(995)},
         "",
         "ok A=9.95 B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00 total=9.95"},
    };
    for (const auto& c : cases) {
        TFp600Printer printer;
        if (*c.control) EXPECT_EQ(printer.Control(c.control), "ok") << c.what;
        std::string answer = printer.Receive("\x1b!", now);
        for (const std::string& frame : c.frames) answer = printer.Receive(frame, now);
        EXPECT_EQ(answer, c.lastAnswer) << c.what;
        EXPECT_EQ(printer.Control("books"), c.books) << c.what;
    }
    // After a refusal the status is clean again, and the next line is booked.
    TFp600Printer printer;
    printer.Control("refuse item");
    printer.Receive("\x1b!", now);
    printer.Receive(sale, now);
    EXPECT_EQ(printer.Receive(status2, now), Ack + "\x10");
    EXPECT_EQ(printer.Receive(status2, now), Ack + std::string(1, '\0'));
    printer.Receive(sale, now);
    printer.Receive(end(995), now);
    EXPECT_EQ(printer.Control("books"), "ok A=9.95 B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00 total=9.95");
}

// The receipt counter moves on with the receipts booked, and with nothing
// else: an end the printer acknowledged without booking leaves it, and so
// does an end it refused, which leaves the receipt open.
TEST(TFp600PrinterTest, TheReceiptCounterCountsBookedReceipts) {
    const Clock::time_point now = Clock::now();
    const auto end = [](int32_t total) {
        return "\x1b\x07" + Le(total) + "\x1b\x09\x30" + "      1.00 z\x88\n" + "\x1b\x09<1\n\x1b$";
    };
    const std::string sale = Item(0x20, 1, 0, 100, 'A', 100);
    const std::string counter("\x1b\x66", 2);
    const auto number = [](unsigned value) {
        return Ack + std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    };
    TFp600Printer printer;
    printer.Control("receipt-numbers 0xFFFF");
    const struct {
        const char* what;
        const char* control;
        std::vector<std::string> frames;
        unsigned counter;
        const char* state;
    } steps[] = {
        {"a whole receipt", "", {"\x1b!", sale, end(100)}, 0, "ok open=0 total=100"},  // wraps at 16 bits
        {"another total", "", {"\x1b!", sale, end(200)}, 0, "ok open=0 total=100"},
        {"a cancelled receipt", "", {"\x1b!", sale, "\x1b#"}, 0, "ok open=0 total=100"},
        {"a receipt begun", "", {"\x1b!", sale}, 0, "ok open=1 total=100"},
        {"its end refused", "nak 1", {end(100)}, 0, "ok open=1 total=100"},
        {"the refused receipt ended", "", {end(100)}, 1, "ok open=0 total=100"},
    };
    for (const auto& s : steps) {
        if (*s.control) EXPECT_EQ(printer.Control(s.control), "ok") << s.what;
        for (const std::string& frame : s.frames) printer.Receive(frame, now);
        EXPECT_EQ(printer.Receive(counter, now), number(s.counter)) << s.what;
        EXPECT_EQ(printer.Control("state"), s.state) << s.what;
    }
    // Scripted anew, the counter starts from the script.
    printer.Control("receipt-numbers 5");
    EXPECT_EQ(printer.Receive(counter, now), number(5));
}

// The flood comes once, before the next answer, the same for the same seed.
TEST(TFp600PrinterTest, AFloodPrecedesTheNextAnswerOnce) {
    const Clock::time_point now = Clock::now();
    TFp600Printer printer;
    EXPECT_EQ(printer.Control("flood 1048577"), "error: flood N [SEED] (N at most 1048576)");
    EXPECT_EQ(printer.Control("flood 300 7"), "ok");
    EXPECT_EQ(printer.TakeFlood(), "");  // no answer yet
    EXPECT_EQ(printer.Receive(Item(0x20, 1, 0, 100, 'A', 100), now), "");
    EXPECT_EQ(printer.TakeFlood(), "");  // an item line answers nothing
    EXPECT_EQ(printer.Receive("\x1b!", now), Ack);
    const std::string flood = printer.TakeFlood();
    EXPECT_EQ(flood.size(), 300u);
    EXPECT_EQ(printer.TakeFlood(), "");
    TFp600Printer again;
    again.Control("flood 300 7");
    again.Receive("\x1b!", now);
    EXPECT_EQ(again.TakeFlood(), flood);
}

TEST(TFp600PrinterTest, DecodingMarksWhatBreaksTheRules) {
    TFp600Printer printer;
    const Clock::time_point now = Clock::now();
    printer.Receive("\x1b!", now);
    struct Case {
        std::string bytes;
        const char* mark;
    };
    const Case cases[] = {
        {Item(0x20, 25, 1, 398, 'A', 996), "BAD(value)"},
        {Item(0x20, 1, 0, 100, 'H', 100), "BAD(vat)"},
        {Item(0x20, 1, 4, 100, 'A', 0), "BAD(decimals)"},
        {std::string("\x1bs2020") + std::string(21, 'a') + "\n70\x1bQ", "BAD(long)"},
        {std::string("\x1bs2020a\tb\n70\x1bQ"), "BAD(control)"},
        {std::string("\x1bs2040      1.00 z\x88\n70\x1bQ"), "BAD(amount)"},  // 13 wide outside a cash-out
    };
    for (const Case& c : cases) {
        printer.Receive(c.bytes, now);
        const std::vector<TFp600Printer::TRecord> records = printer.TakeRecords();
        ASSERT_FALSE(records.empty());
        EXPECT_NE(records.back().Decoded.find(c.mark), std::string::npos) << records.back().Decoded;
    }
}

TEST(TFp600PrinterTest, AnswersAsScripted) {
    TFp600Printer printer;
    const Clock::time_point now = Clock::now();
    EXPECT_EQ(printer.Control("status 05 82"), "ok");
    EXPECT_EQ(printer.Receive("\x1bT", now), std::string("\x06\x05"));
    EXPECT_EQ(printer.Receive("\x1bU", now), std::string("\x06\x82"));
    EXPECT_EQ(printer.Control("model 02 noack"), "ok");
    EXPECT_EQ(printer.Receive("\x1b\xff", now), std::string("\x02"));
    EXPECT_EQ(printer.Control("rates 2300,-,800,0"), "ok");
    EXPECT_EQ(printer.Receive("\x1b\xd0", now), std::string("\x06\x08\xfc\xff\xff\x03\x20\x00\x00", 9));
    EXPECT_EQ(printer.Control("nak 1"), "ok");
    EXPECT_EQ(printer.Receive("\x1b\x2a", now), Nak);
    EXPECT_EQ(printer.Control("noise 2"), "ok");
    EXPECT_EQ(printer.Receive("\x1b\x2a", now), "33" + Ack);
    // A count past the flood's bound, negative or none is refused and
    // changes nothing (a count that overflowed once made a noise string of
    // an impossible size).
    for (const char* refused : {"noise 8177777777777777777777", "noise 1048577", "noise -1", "nak -2", "nak"})
        EXPECT_EQ(printer.Control(refused).rfind("error", 0), 0u) << refused;
    EXPECT_EQ(printer.Receive("\x1b\x2a", now), Ack);
    EXPECT_EQ(printer.Control("receipt-numbers 5,0x12A"), "ok");
    EXPECT_EQ(printer.Receive("\x1b\x66", now), std::string("\x06\x05\x00", 3));
    EXPECT_EQ(printer.Receive("\x1b\x66", now), std::string("\x06\x2a\x01", 3));
    EXPECT_EQ(printer.Receive("\x1b\x66", now), std::string("\x06\x2a\x01", 3));
    EXPECT_EQ(printer.Receive("\x1b!", now), Ack);
    EXPECT_EQ(printer.Receive("\x1b!", now), Nak);  // a receipt is open already
    EXPECT_EQ(printer.Control("mute 2a"), "ok");
    EXPECT_EQ(printer.Receive("\x1b\x2a", now), "");
    EXPECT_EQ(printer.Receive("\x1b\x2a", now), Ack);  // the next one only
    // A count of them, until a later mute replaces it; 0 ends it.
    EXPECT_EQ(printer.Control("mute 2a 2"), "ok");
    EXPECT_EQ(printer.Receive("\x1b\x2a", now), "");
    EXPECT_EQ(printer.Receive("\x1b\x2a", now), "");
    EXPECT_EQ(printer.Receive("\x1b\x2a", now), Ack);
    EXPECT_EQ(printer.Control("mute 2a 9"), "ok");
    EXPECT_EQ(printer.Control("mute 56"), "ok");
    EXPECT_EQ(printer.Receive("\x1b\x2a", now), Ack);
    EXPECT_EQ(printer.Control("mute 2a 9"), "ok");
    EXPECT_EQ(printer.Control("mute 2a 0"), "ok");
    EXPECT_EQ(printer.Receive("\x1b\x2a", now), Ack);
    EXPECT_EQ(printer.Control("mute 2a -1").rfind("error", 0), 0u);
    // The next answers whatever their command, beside a mute of its own.
    EXPECT_EQ(printer.Control("mute 56"), "ok");
    EXPECT_EQ(printer.Control("lose-answers 2"), "ok");
    EXPECT_EQ(printer.Receive("\x1b\x2a", now), "");
    EXPECT_EQ(printer.Receive("\x1b\x66", now), "");
    EXPECT_EQ(printer.Receive("\x1b\x66", now), std::string("\x06\x2a\x01", 3));
    EXPECT_EQ(printer.Receive("\x1b\x56", now), "");
    EXPECT_EQ(printer.Receive("\x1b\x56", now), Ack);
    EXPECT_EQ(printer.Control("lose-answers -1").rfind("error", 0), 0u);
    EXPECT_EQ(printer.Control("garble 07 1").rfind("error", 0), 0u);
    EXPECT_EQ(printer.Control("silent"), "ok");
    EXPECT_EQ(printer.Receive("\x1bT", now), "");
    EXPECT_EQ(printer.Control("frobnicate").rfind("error", 0), 0u);
}

// A byte that comes while CTS has been low for longer than the grace is a
// violation; one that was under way as CTS fell is not.
TEST(TFp600PrinterTest, CtsAndItsViolations) {
    TFp600Printer printer;
    const Clock::time_point t = Clock::now();
    struct Step {
        const char* control;  // null: none
        std::string bytes;
        std::chrono::milliseconds at;
        int violations;
        bool ctsAfter;
    };
    const Step steps[] = {
        {"cts busy 50", "\x1b\x2a", 0ms, 0, false},
        {nullptr, "\x1b", 3ms, 0, false},     // within the grace
        {nullptr, "\x2a", 20ms, 1, false},    // CTS low for 20 ms
        {nullptr, "\x1bT", 100ms, 0, false},  // high again; the command lowers it anew
        {"cts per-byte 10", "\x1b", 200ms, 0, false},
        {nullptr, "T", 204ms, 0, false},
        {nullptr, "\x1b", 230ms, 0, false},
        {"cts at 2 30", "\x1b", 300ms, 0, true},
        {nullptr, "\x2a", 301ms, 0, false},
        {nullptr, "\x1b", 320ms, 1, false},
        {nullptr, "\x2a", 340ms, 0, true},
        {"cts low", "\x1b", 400ms, 1, false},
    };
    int total = 0;
    for (const Step& s : steps) {
        if (s.control) {
            ASSERT_EQ(printer.Control(s.control), "ok");
        }
        printer.Receive(s.bytes, t + s.at);
        total += s.violations;
        EXPECT_EQ(printer.Violations(), total) << s.at.count();
        EXPECT_EQ(printer.CtsHigh(t + s.at), s.ctsAfter) << s.at.count();
    }
    EXPECT_EQ(printer.Control("cts high"), "ok");
    EXPECT_TRUE(printer.CtsHigh(t + 500ms));
}

}  // namespace
