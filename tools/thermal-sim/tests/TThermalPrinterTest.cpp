// The thermal printer simulator fed frames typed here, with check bytes from
// this file's own routine, as a driver written elsewhere would send them:
// the status bytes, the error-mode replies, discounts of every kind, the
// receipt total and the rates of the information reply.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/thermal-sim/TThermalPrinter.h"

namespace {

const std::string Esc = "\x1b";
const std::string Enq = "\x05";
const std::string Dle = "\x10";
const std::string InfoRequest = Esc + "P23#s" + Esc + "\\" + std::string(1, '\0');

// ESC "P" text, the check byte (0xFF xor every text byte) in two hex
// digits, ESC "\" and the zero byte.
std::string Cmd(const std::string& text, bool wrongCheck = false) {
    unsigned check = 0xFF;
    for (const unsigned char c : text) check ^= c;
    if (wrongCheck) check ^= 0x11;
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", check & 0xFF);
    return Esc + "P" + text + digits + Esc + "\\" + std::string(1, '\0');
}

std::string ZReply(int error) { return Esc + "P" + std::to_string(error) + "#Z" + Esc + "\\"; }

// Everything the printer answered to the bytes, joined.
std::string Send(TThermalPrinter& printer, const std::string& bytes) {
    std::string out;
    for (const TThermalPrinter::TAnswer& answer : printer.Receive(bytes)) out += answer.Bytes;
    return out;
}

unsigned char Status(TThermalPrinter& printer, const std::string& request = Enq) {
    const std::string out = Send(printer, request);
    return out.size() == 1 ? static_cast<unsigned char>(out[0]) : 0;
}

// The information reply's fields after "P2#X", split at ";" and "/".
std::vector<std::string> Info(TThermalPrinter& printer) {
    const std::string reply = Send(printer, InfoRequest);
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = 5; i < reply.size() && reply[i] != '\x1b'; ++i) {
        if (reply[i] == ';' || reply[i] == '/') {
            fields.push_back(field);
            field.clear();
        } else {
            field += reply[i];
        }
    }
    fields.push_back(field);
    return fields;
}

// The information reply's day sales of letter A..G.
std::string DaySales(TThermalPrinter& printer, char letter) { return Info(printer).at(17 + (letter - 'A')); }

TEST(ThermalSimStatus, EnqAndDleAreAnsweredWithTheStatusByte) {
    TThermalPrinter printer;
    EXPECT_EQ(Status(printer, Enq), 0x64);
    EXPECT_EQ(Status(printer, Dle), 0x64);
    EXPECT_EQ(Send(printer, Cmd("0$h")), "");
    EXPECT_EQ(Status(printer, Enq), 0x66);
    EXPECT_EQ(Status(printer, Dle), 0x66);
    EXPECT_EQ(Send(printer, Cmd("0$h", true)), "");
    EXPECT_EQ(Status(printer, Dle), 0x62);  // refused, receipt still open
    EXPECT_EQ(Info(printer).at(0), "2");
    EXPECT_EQ(printer.TakeRecords(),
              (std::vector<std::string>{Enq, Dle, Cmd("0$h"), Enq, Dle, Cmd("0$h", true), Dle, InfoRequest}));
}

// The two hostile-line controls: a frame the line loses changes nothing in
// the printer, and a flood is the same noise for the same seed, once.
TEST(ThermalSimHostileLine, ALostFrameAndAFlood) {
    TThermalPrinter printer;
    EXPECT_EQ(printer.Control("drop $h"), "ok");
    EXPECT_EQ(printer.Control("drop h"), "error drop needs a command such as $y");
    EXPECT_EQ(Send(printer, Cmd("0$h")), "");
    EXPECT_EQ(Status(printer), 0x64);  // never seen: no receipt open
    EXPECT_EQ(Send(printer, Cmd("0$h")), "");
    EXPECT_EQ(Status(printer), 0x66);  // only the next frame of it is lost

    EXPECT_EQ(printer.Control("flood 5000 3"), "ok");
    const std::string flood = Send(printer, Enq);
    ASSERT_EQ(flood.size(), 5001u);
    EXPECT_EQ(static_cast<unsigned char>(flood.back()), 0x66);
    EXPECT_EQ(Status(printer), 0x66);
    EXPECT_EQ(printer.Control("flood 5000 3"), "ok");
    EXPECT_EQ(Send(printer, Enq), flood);
    EXPECT_EQ(printer.Control("flood 5000 5"), "ok");
    EXPECT_NE(Send(printer, Enq), flood);
    EXPECT_EQ(printer.Control("flood 99999999"), "ok");
    EXPECT_EQ(Send(printer, Enq).size(), (1u << 20) + 1);
}

TEST(ThermalSimErrorMode, ModeThreeAnswersEveryFrameWithItsError) {
    struct {
        const char* what;
        std::string frame;
        std::string reply;
    } cases[] = {
        {"a command done", Cmd("0$h"), ZReply(0)},
        {"a wrong check", Cmd("0$e", true), ZReply(2)},
        {"a second receipt begin", Cmd("0$h"), ZReply(95)},
        {"a line with a letter not in use", Cmd("1$lA\r1.000\rG/1.00/1.00/"), ZReply(18)},
        {"a line", Cmd("1$lA\r1.000\rA/1.00/1.00/"), ZReply(0)},
        {"the clock", Esc + "P0#c" + Esc + "\\" + std::string(1, '\0'),
         Esc + "P1#C24;5;17;14;3;0" + Esc + "\\" + ZReply(0)},
        {"the drawer", Esc + "P1$d" + std::string(1, '\0') + Esc + "\\" + std::string(1, '\0'), ZReply(0)},
        {"a cancel", Cmd("0$e"), ZReply(0)},
        {"a line outside a receipt", Cmd("1$lA\r1.000\rA/1.00/1.00/"), ZReply(21)},
    };
    TThermalPrinter printer;
    EXPECT_EQ(Send(printer, Cmd("3#e")), ZReply(0));
    for (const auto& c : cases) EXPECT_EQ(Send(printer, c.frame), c.reply) << c.what;
    // The status byte still comes alone.
    EXPECT_EQ(Status(printer), 0x60);

    // Back in mode 1 only the status tells, unless the replies are forced.
    EXPECT_EQ(Send(printer, Cmd("1#e")), "");
    EXPECT_EQ(Send(printer, Cmd("0$e", true)), "");
    EXPECT_EQ(printer.Control("z-replies always"), "ok");
    EXPECT_EQ(Send(printer, Cmd("0$e", true)), ZReply(2));
    EXPECT_EQ(Send(printer, Cmd("0$e")), ZReply(0));
    const std::string info = Send(printer, InfoRequest);
    EXPECT_EQ(info.substr(info.size() - ZReply(0).size()), ZReply(0));
    EXPECT_EQ(printer.Control("z-replies mode"), "ok");
    EXPECT_EQ(Send(printer, Cmd("0$e")), "");
    EXPECT_EQ(printer.Control("z-replies sometimes").rfind("error", 0), 0u);
}

TEST(ThermalSimReceipt, DiscountKindsOnATenLine) {
    struct {
        const char* kind;
        const char* amount;
        int error;           // 0: the line is taken
        const char* booked;  // letter A's day total after the receipt
    } cases[] = {
        {"1", "1.00", 0, "9.00"},                               // an amount off
        {"2", "50.00", 0, "5.00"},                              // a percentage off
        {"2", "33.33", 0, "6.67"},                              // 3.333 off, rounded to the hundredth
        {"3", "1.00", 0, "11.00"},                              // an amount on top
        {"4", "12.50", 0, "11.25"},                             // a percentage on top
        {"1", "10.00", 0, "0.00"},                              // all of it off
        {"1", "12.00", 32, "0.00"},                             // more off than the line is worth
        {"2", "150.00", 32, "0.00"}, {"5", "1.00", 4, "0.00"},  // a kind the printer does not know
        {"x", "1.00", 4, "0.00"},    {"0", "0.0", 0, "10.00"},  // kind 0: no discount, its value not looked at
        {"0", "1.00", 0, "10.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.amount);
        TThermalPrinter printer;
        Send(printer, Cmd("0$h"));
        Send(printer, Cmd(std::string("1;") + c.kind + "$lKawa\r1.000\rA/10.00/10.00/" + c.amount + "/"));
        EXPECT_EQ(Status(printer), c.error ? 0x62 : 0x66);
        EXPECT_EQ(Info(printer).at(0), std::to_string(c.error));
        Send(printer, Cmd(std::string("0;0;0;0;0;0;0;1;0;0;1;$y1\rAnna\r000001\r") + c.booked + "/" + c.booked +
                          "/0.00/" + c.booked + "/0.0/"));
        EXPECT_EQ(Status(printer), 0x64) << "the receipt did not end";
        EXPECT_EQ(DaySales(printer, 'A'), c.booked);
    }
}

TEST(ThermalSimReceipt, TheTotalMustBeTheSumOfTheLines) {
    TThermalPrinter printer;
    Send(printer, Cmd("0$h"));
    Send(printer, Cmd("1$lChleb\r2.000\rA/4.50/9.00/"));
    Send(printer, Cmd("2;1$lKawa\r1.000\rB/9.00/9.00/1.00/"));
    Send(printer, Cmd("0$lChleb\r1.000\rA/4.50/4.50/"));
    // 9.00 + 8.00 - 4.50 = 12.50
    for (const char* wrong : {"12.49", "12.51", "17.00", "12,50", "1e3"}) {
        Send(printer, Cmd(std::string("0;0;0;0;0;0;0;1;0;0;1;$y1\rAnna\r000001\r") + wrong + "/0.00/0.00/20.00/0.0/"));
        EXPECT_EQ(Status(printer), 0x62) << wrong;
        EXPECT_EQ(Info(printer).at(0), std::string(wrong) == "12,50" || std::string(wrong) == "1e3" ? "4" : "27");
    }
    Send(printer, Cmd("0;0;0;0;0;0;0;1;0;0;1;$y1\rAnna\r000001\r12.50/7.50/0.00/20.00/0.0/"));
    EXPECT_EQ(Status(printer), 0x64);
    const std::vector<std::string> info = Info(printer);
    EXPECT_EQ(info.at(16), "2");  // the next receipt number
    EXPECT_EQ(info.at(17), "4.50");
    EXPECT_EQ(info.at(18), "8.00");
    EXPECT_EQ(info.at(24), "12.50");  // the cash
}

TEST(ThermalSimReceipt, AStornoNeverTakesBackMoreThanWasSold) {
    TThermalPrinter printer;
    Send(printer, Cmd("0$h"));
    Send(printer, Cmd("1$lMleko\r1.000\rB/3.00/3.00/"));
    Send(printer, Cmd("0$lMleko\r2.000\rB/3.00/6.00/"));
    EXPECT_EQ(Status(printer), 0x62);
    EXPECT_EQ(Info(printer).at(0), "22");
    Send(printer, Cmd("0$lMleko\r1.000\rB/3.00/3.00/"));
    EXPECT_EQ(Status(printer), 0x66);
    Send(printer, Cmd("0;0;0;0;0;0;0;1;0;0;1;$y1\rAnna\r000001\r0.00/0.00/0.00/0.00/0.0/"));
    EXPECT_EQ(Status(printer), 0x64);
    EXPECT_EQ(DaySales(printer, 'B'), "0.00");
}

TEST(ThermalSimReceipt, HugeAmountsAreRefusedNotWrapped) {
    const char* lines[] = {
        "1$lA\r1.000\rA/1e300/1e300/",
        "1$lA\r1.000\rA/inf/inf/",
        "1$lA\r1.000\rA/99999999999999999999.00/1.00/",
        "1$lA\r1.000\rA/1.00/-1.00/",
        "1;4$lA\r1.000\rA/9999999999999.99/9999999999999.99/9999999999999.99/",
    };
    for (const char* line : lines) {
        TThermalPrinter printer;
        Send(printer, Cmd("0$h"));
        Send(printer, Cmd(line));
        EXPECT_EQ(Info(printer).at(0), "4") << line;
    }
    TThermalPrinter printer;
    EXPECT_EQ(printer.Control("cash 9999999999999.99"), "ok");
    Send(printer, Cmd("0#i9999999999999.99/"));
    EXPECT_EQ(Info(printer).at(0), "30");
    EXPECT_EQ(printer.Control("cash 1e9").rfind("error", 0), 0u);
}

TEST(ThermalSimInfo, RatesAreZeroPaddedUnlessTheShortFormIsAsked) {
    TThermalPrinter printer;
    ASSERT_EQ(printer.Control("rates 23/8/5/0/100/101/8.5"), "ok");
    std::vector<std::string> info = Info(printer);
    EXPECT_EQ(std::vector<std::string>(info.begin() + 9, info.begin() + 16),
              (std::vector<std::string>{"23.00", "08.00", "05.00", "00.00", "100.00", "101.00", "08.50"}));
    ASSERT_EQ(printer.Control("rates-format short"), "ok");
    info = Info(printer);
    EXPECT_EQ(std::vector<std::string>(info.begin() + 9, info.begin() + 16),
              (std::vector<std::string>{"23.00", "8.00", "5.00", "0.00", "100.00", "101.00", "8.50"}));
    EXPECT_EQ(printer.Control("rates-format long").rfind("error", 0), 0u);
}

TEST(ThermalSimRecords, EachRecordIsStampedWhenItsFirstByteCame) {
    TThermalPrinter printer;
    int tick = 0;
    printer.SetRecordStamp([&tick] { return std::to_string(++tick); });
    Send(printer, Enq + Cmd("0$h"));
    Send(printer, "\x7f\x7f");
    printer.TakeRecords();
    EXPECT_EQ(printer.Records(), (std::vector<std::string>{Enq, Cmd("0$h"), "\x7f\x7f"}));
    EXPECT_EQ(printer.RecordStamps(), (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace
