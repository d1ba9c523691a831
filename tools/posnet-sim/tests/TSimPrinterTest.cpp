// The Posnet printer simulator fed frames typed here, with check codes from
// this file's own CRC routine, as a driver written elsewhere would send
// them: what it accepts, what it refuses and what it books.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/posnet-sim/TSimPrinter.h"

namespace {

// CRC-16, polynomial 0x1021, initial 0, no reflection, no final xor: a
// table made once, then one look-up per byte.
unsigned short Crc16(const std::string& bytes) {
    // Built by the first call and shared by the later ones.
    static const auto table = [] {
        std::vector<unsigned short> t(256);
        for (unsigned n = 0; n < 256; ++n) {
            unsigned value = n << 8;
            // Bits above the sixteenth pile up here and are cut off by the cast below. For n = 1,
            // value starts at 0x0100, reaches 0x8000 after seven shifts, and the eighth gives
            // 0x11021, stored as 0x1021.
            for (int bit = 0; bit < 8; ++bit) value = (value << 1) ^ ((value & 0x8000) ? 0x1021 : 0);
            t[n] = static_cast<unsigned short>(value);
        }
        return t;
    }();
    unsigned short crc = 0;
    // The top byte of the running value, mixed with the input byte, picks the table entry, while
    // the low byte moves up to take its place.
    for (const unsigned char byte : bytes)
        crc = static_cast<unsigned short>((crc << 8) ^ table[((crc >> 8) ^ byte) & 0xFF]);
    return crc;
}

enum class TCheck { Upper, Lower, Wrong };

// STX name TAB (field TAB)... '#' four hexadecimal digits ETX.
std::string PosnetFrame(const std::string& name, const std::vector<std::string>& fields, TCheck check = TCheck::Upper) {
    // The tab after the name is there even without fields, and the check code covers everything up
    // to the last tab, but neither STX nor '#'.
    std::string body = name + "\t";
    for (const std::string& field : fields) body += field + "\t";
    unsigned short crc = Crc16(body);
    // Flips one bit in each half of the code, so the result differs from the right one whatever
    // that was.
    if (check == TCheck::Wrong) crc ^= 0x0101;
    char digits[8];
    // Padded to four digits, since a small code such as 0xA3 must still go out as 00A3.
    std::snprintf(digits, sizeof digits, check == TCheck::Lower ? "%04x" : "%04X", crc);
    return "\x02" + body + "#" + digits + "\x03";
}

// Returns the reply bytes alone; an empty string means that the printer kept silent.
std::string Send(TSimPrinter& printer, const std::string& frame) {
    return printer.Feed(frame.data(), frame.size()).Bytes;
}

std::string Send(TSimPrinter& printer, const std::string& name, const std::vector<std::string>& fields) {
    return Send(printer, PosnetFrame(name, fields));
}

// The frames sent and the replies expected below both come from Crc16, so this published check
// value of CRC-16/XMODEM is what ties them to the real code rather than to each other.
TEST(PosnetSimCrc, TheTestsRoutineIsTheKnownCheck) { EXPECT_EQ(Crc16("123456789"), 0x31C3); }

TEST(PosnetSimFrames, CheckCodesAreJudgedByValueInEitherCase) {
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the
    // X's.
    char path[] = "/tmp/posnet-sim-record-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    struct {
        TCheck check;
        std::string reply;
        std::string verdict;
    } cases[] = {
        {TCheck::Upper, PosnetFrame("sprn", {"pr0"}), "crc-ok"},
        {TCheck::Lower, PosnetFrame("sprn", {"pr0"}), "crc-ok-lower"},
        {TCheck::Wrong, PosnetFrame("ERR", {"?5"}), "crc-bad"},
    };
    {
        // The inner block destroys the printer before the record is read back, so no writer is
        // left by then.
        TSimPrinter printer;
        ASSERT_TRUE(printer.OpenRecord(path));
        printer.SetRecordStamp([] { return std::string("7.250"); });
        // The check code of "!sprn" holds letters (CEED), so the case shows.
        for (const auto& c : cases) EXPECT_EQ(Send(printer, PosnetFrame("!sprn", {}, c.check)), c.reply) << c.verdict;
        // A frame whose check code is no hexadecimal number at all.
        EXPECT_EQ(Send(printer, std::string("\x02!sdev\t#12G4\x03")), PosnetFrame("ERR", {"?5"}));
    }
    std::ifstream record(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(record, line);) lines.push_back(line);
    ::unlink(path);
    // Three cases and the malformed frame. Feed is called directly here, so no connection line
    // comes first.
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Compares all the text before the frame, so "crc-ok" cannot pass where "crc-ok-lower" is
        // due.
        EXPECT_EQ(lines[i].substr(0, lines[i].find(" [STX]")), "7.250 " + cases[i].verdict);
        EXPECT_NE(lines[i].find("[STX]!sprn[TAB]#"), std::string::npos) << lines[i];
    }
}

TEST(PosnetSimFrames, StatusQueriesAreAnsweredWithOrWithoutTheMark) {
    const struct {
        const char* name;
        std::vector<std::string> fields;
    } queries[] = {
        {"sdev", {"ds0", "qeT"}},
        {"sprn", {"pr0"}},
        {"sid", {"nmKLVSIM POSNET", "vr1.00"}},
        {"scomm", {"bd9600", "db8", "paN", "sb1"}},
        {"sfsk", {"fsT", "nuABC12345678"}},
    };
    TSimPrinter printer;
    for (const auto& q : queries) {
        const std::string expected = PosnetFrame(q.name, q.fields);
        EXPECT_EQ(Send(printer, q.name, {}), expected) << q.name;
        // The reply carries the name without the mark, so one expected frame serves both ways of
        // asking.
        EXPECT_EQ(Send(printer, std::string("!") + q.name, {}), expected) << q.name;
    }
    EXPECT_EQ(Send(printer, "!sxyz", {}), PosnetFrame("ERR", {"?1"}));

    // A query without the mark is no command: it does not end a busy phase.
    std::string error;
    ASSERT_TRUE(printer.LoadScriptText("on dailyrep busy 2\n", error)) << error;
    // The busy printer sends nothing for the report. The unmarked query then sees qeF and leaves
    // the phase as it is, so the marked one still gets qeF; that one uses the phase up, and the
    // last query gets qeT.
    EXPECT_EQ(Send(printer, "dailyrep", {"da2026-12-17"}), "");
    EXPECT_EQ(Send(printer, "sdev", {}), PosnetFrame("sdev", {"ds0", "qeF"}));
    EXPECT_EQ(Send(printer, "!sdev", {}), PosnetFrame("sdev", {"ds0", "qeF"}));
    EXPECT_EQ(Send(printer, "sdev", {}), PosnetFrame("sdev", {"ds0", "qeT"}));
}

TEST(PosnetSimFrames, VatRatesInEitherDecimalForm) {
    // The last form shows that rates are rewritten and not echoed: "2.1" parses to 210 hundredths,
    // which VatRates writes as 2.10 and then, with the comma form set, as 2,10.
    const struct {
        const char* script;
        std::vector<std::string> fields;
    } forms[] = {
        {"", {"va23.00", "vb8.00", "vc5.00", "vd0.00", "ve100.00", "vf101.00", "vg101.00"}},
        {"rates-format dot\n", {"va23.00", "vb8.00", "vc5.00", "vd0.00", "ve100.00", "vf101.00", "vg101.00"}},
        // The exempt and unused rates in the comma form too, as a reader
        // looking for "100,00" finds them.
        {"rates-format comma\n", {"va23,00", "vb8,00", "vc5,00", "vd0,00", "ve100,00", "vf101,00", "vg101,00"}},
        {"rates 23,8.0,2.1,0.00,100,101,101\nrates-format comma\n",
         {"va23,00", "vb8,00", "vc2,10", "vd0,00", "ve100,00", "vf101,00", "vg101,00"}},
    };
    // Each form gets a fresh printer, so the empty script shows the default rates and separator
    // and not those left by another form.
    for (const auto& form : forms) {
        TSimPrinter printer;
        std::string error;
        ASSERT_TRUE(printer.LoadScriptText(form.script, error)) << error;
        EXPECT_EQ(Send(printer, "vatget", {}), PosnetFrame("vatget", form.fields)) << form.script;
    }
    TSimPrinter printer;
    std::string error;
    EXPECT_FALSE(printer.LoadScriptText("rates-format semicolon\n", error));
}

// One line's fields: rate, price in hundredths, quantity, and the rest.
std::vector<std::string> Line(const std::string& vt, const std::string& pr, const std::string& il,
                              const std::vector<std::string>& more = {}) {
    // SaleLine looks its fields up by key and reads neither na nor jm, so the extra fields may
    // stand anywhere among these.
    std::vector<std::string> fields = {"naTowar", "vt" + vt, "pr" + pr, "il" + il};
    fields.insert(fields.end(), more.begin(), more.end());
    fields.push_back("jmszt");
    return fields;
}

TEST(PosnetSimAmounts, OutOfRangeAmountsGetThePrintersRefusal) {
    const std::string ok = PosnetFrame("trline", {});
    const std::string fieldError = PosnetFrame("ERR", {"?3"});
    // Two kinds of refusal meet here. A field that does not parse, or a price or discount above
    // 9999999999 by itself, is answered by an ERR frame with ?3. Fields that are fine one by one
    // but break a rule together are answered under the command's name: 9999999999 at quantity
    // 2.000 parses, but its product passes the receipt's limit and gets ?1957.
    const struct {
        const char* what;
        std::vector<std::string> fields;
        std::string reply;
    } cases[] = {
        {"a plain line", Line("0", "349", "2.000", {"st0"}), ok},
        {"a discount", Line("0", "349", "2.000", {"rd1", "rw150", "st0"}), ok},
        {"the largest price and quantity 1", Line("0", "9999999999", "1.000"), ok},
        {"a price beyond 64 bits", Line("0", "9223372036854775807", "1.000"), fieldError},
        {"a price beyond the printer's", Line("0", "10000000000", "1.000"), fieldError},
        {"a quantity in exponent form", Line("0", "100", "1e300"), fieldError},
        {"a quantity of inf", Line("0", "100", "inf"), fieldError},
        {"a quantity with four places", Line("0", "100", "1.0005"), ok},
        {"a weighed quantity with four places", Line("0", "1299", "0.5195"), ok},
        {"a quantity with five places", Line("0", "100", "1.00005"), fieldError},
        {"a price with a comma", Line("0", "12,34", "1.000"), fieldError},
        {"a rate that is no number", Line("x", "100", "1.000"), fieldError},
        {"a discount beyond 64 bits", Line("0", "100", "1.000", {"rd0", "rw99999999999999999999"}), fieldError},
        {"a price of zero", Line("0", "0", "1.000"), PosnetFrame("trline", {"?2006"})},
        {"a negative price", Line("0", "-5", "1.000"), PosnetFrame("trline", {"?2006"})},
        {"a quantity of zero", Line("0", "100", "0.000"), PosnetFrame("trline", {"?2007"})},
        {"a line beyond a receipt", Line("0", "9999999999", "2.000"), PosnetFrame("trline", {"?1957"})},
        {"a surcharge beyond a receipt", Line("0", "9999999999", "1.000", {"rd0", "rw1"}),
         PosnetFrame("trline", {"?1957"})},
        {"a discount taking all", Line("0", "100", "1.000", {"rd1", "rw100"}), PosnetFrame("trline", {"?1985"})},
    };
    for (const auto& c : cases) {
        // A new printer for each case, because accepted lines add up: after the line of 9999999999
        // the same receipt would refuse any further sale with ?1957.
        TSimPrinter printer;
        // Without an open receipt each of these lines would get ?2005 before its fields were
        // looked at.
        Send(printer, "trinit", {"bm0"});
        EXPECT_EQ(Send(printer, "trline", c.fields), c.reply) << c.what;
    }
}

TEST(PosnetSimAmounts, DayTotalsAddUpAndNeverWrap) {
    TSimPrinter printer;
    const std::string ok = PosnetFrame("trline", {});
    Send(printer, "trinit", {"bm0"});
    // 3.49 x 2.000 is 6.98, less the discount of 1.50: 548 for rate 1.
    EXPECT_EQ(Send(printer, "trline", Line("1", "349", "2.000", {"rd1", "rw150", "st0"})), ok);
    EXPECT_EQ(Send(printer, "trline", Line("0", "200", "1.000", {"rd0", "rw25", "st0"})), ok);
    // The same line as a storno: the surcharge is added first, 200 + 25 = 225, and then the whole
    // 225 is taken off, which brings rate 0 back to zero.
    EXPECT_EQ(Send(printer, "trline", Line("0", "200", "1.000", {"rd0", "rw25", "st1"})), ok);
    // 39.90 x 0.250 is 9.975, rounded to 9.98.
    EXPECT_EQ(Send(printer, "trline", Line("2", "3990", "0.250")), ok);
    // 0.5195 x 12.99 = 6.748305: 6.75.
    EXPECT_EQ(Send(printer, "trline", Line("4", "1299", "0.5195")), ok);
    // Nothing reaches the day's totals before the receipt ends.
    EXPECT_EQ(Send(printer, "stot", {}), PosnetFrame("stot", {"pa0", "pb0", "pc0", "pd0", "pe0", "pf0", "pg0"}));
    // The end must name the sum of the lines, 548 + 998 + 675 = 2221, or it is refused and nothing
    // is booked.
    EXPECT_EQ(Send(printer, "trend", {"to2221", "op0", "om0", "fp2221", "fe0"}), PosnetFrame("trend", {}));
    EXPECT_EQ(Send(printer, "stot", {}), PosnetFrame("stot", {"pa0", "pb548", "pc998", "pd0", "pe675", "pf0", "pg0"}));

    // A day total stops at its range with the printer's refusal; what was
    // booked stays.
    int accepted = 0;
    std::string reply;
    // 200 is just a bound that keeps a failing test from looping on. A hundred receipts make
    // 999,999,999,900, which is within the day's limit of 999,999,999,999; one more would make
    // 1,009,999,999,899.
    for (int i = 0; i < 200; ++i) {
        Send(printer, "trinit", {"bm0"});
        // The day's limit is tested when the line is sold, against booked and open sales together,
        // so the refusal comes here and not at the end of the receipt.
        reply = Send(printer, "trline", Line("3", "9999999999", "1.000"));
        if (reply != ok) break;
        Send(printer, "trend", {"to9999999999", "op0", "om0", "fp0", "fe0"});
        ++accepted;
    }
    EXPECT_EQ(reply, PosnetFrame("trline", {"?2010"}));
    EXPECT_EQ(accepted, 100);
    EXPECT_EQ(printer.Sales()[3], 100 * 9999999999LL);
    // The first receipt's sale under another rate is untouched by the refusal.
    EXPECT_EQ(printer.Sales()[1], 548);
}

// Books per rate and per payment form, in hundredths: what a test expects
// after a run of frames.
struct TBooks {
    // The braces zero each array, so a TBooks written as {} stands for a printer that has booked
    // nothing.
    std::array<long long, 7> Sales{};
    TSimPrinter::TPayments Payments{};
    int Receipts = 0;
    int Cancelled = 0;
};

void ExpectBooks(const TSimPrinter& printer, const TBooks& books, const char* what) {
    EXPECT_EQ(printer.Sales(), books.Sales) << what;
    EXPECT_EQ(printer.Payments(), books.Payments) << what;
    EXPECT_EQ(printer.Receipts(), books.Receipts) << what;
    EXPECT_EQ(printer.Cancelled(), books.Cancelled) << what;
}

using TFrames = std::vector<std::pair<std::string, std::vector<std::string>>>;

TEST(PosnetSimBooks, OnlyAnAcceptedEndBooksAReceipt) {
    // The lines come to 1850 + 450 = 2300 and the payments to 2000 + 300, each kept under its ty
    // number.
    const TFrames sale = {
        {"trinit", {"bm0"}},
        {"trline", Line("0", "1000", "2.000", {"rd1", "rw150", "st0"})},  // 18.50
        {"trline", Line("1", "450", "1.000", {"st0"})},                   // 4.50
        {"trpayment", {"ty0", "wa2000", "na"}},
        {"trpayment", {"ty2", "wa300", "na"}},
    };
    TBooks sold;
    sold.Sales = {1850, 450, 0, 0, 0, 0, 0};
    sold.Payments[0] = 2000;
    sold.Payments[2] = 300;
    sold.Receipts = 1;
    TBooks cancelled;
    cancelled.Cancelled = 1;
    // The refused 2450 is the receipt without its discount, 2000 + 450. ReceiptEnd returns before
    // it touches a total and leaves the receipt open, which is why a cancel after a refused end
    // still counts as one cancelled receipt. Where no end is sent, the reply compared is that of
    // the last payment.
    const struct {
        const char* what;
        TFrames end;
        std::string reply;  // of the last frame
        TBooks books;
    } cases[] = {
        {"an end with the lines' total",
         {{"trend", {"to2300", "op0", "om0", "fp2300", "fe0"}}},
         PosnetFrame("trend", {}),
         sold},
        {"an end with another total",
         {{"trend", {"to2450", "op0", "om0", "fp2450", "fe0"}}},
         PosnetFrame("trend", {"?2008"}),
         {}},
        {"an end that never came", {}, PosnetFrame("trpayment", {}), {}},
        {"a cancel", {{"prncancel", {}}}, PosnetFrame("prncancel", {}), cancelled},
        {"a cancel after a refused end",
         {{"trend", {"to1", "op0", "om0", "fp1", "fe0"}}, {"prncancel", {}}},
         PosnetFrame("prncancel", {}),
         cancelled},
    };
    for (const auto& c : cases) {
        TSimPrinter printer;
        std::string reply;
        // Only the last reply is kept; a sale frame wrongly refused shows up in the books instead.
        for (const auto& [name, fields] : sale) reply = Send(printer, name, fields);
        for (const auto& [name, fields] : c.end) reply = Send(printer, name, fields);
        EXPECT_EQ(reply, c.reply) << c.what;
        ExpectBooks(printer, c.books, c.what);
    }
}

// The control lines a test scripts the running printer with: a rule from
// now on, the books as text, the receipt state.
TEST(PosnetSimBooks, ControlsScriptTheNextCommandAndShowTheBooks) {
    TSimPrinter printer;
    EXPECT_EQ(printer.Control("state"), "ok open=0");
    Send(printer, "trinit", {"bm0"});
    EXPECT_EQ(printer.Control("state"), "ok open=1");
    // Without "times" the rule serves one command: the first line below is refused and the second
    // goes through.
    EXPECT_EQ(printer.Control("on trline error 2006"), "ok");
    EXPECT_EQ(Send(printer, "trline", Line("0", "100", "1.000", {"st0"})), PosnetFrame("trline", {"?2006"}));
    EXPECT_EQ(Send(printer, "trline", Line("0", "250", "1.000", {"st0"})), PosnetFrame("trline", {}));
    Send(printer, "trpayment", {"ty2", "wa250", "na"});
    // The total is 250 and not 350, so this end is accepted only if the line refused by the rule
    // left nothing on the receipt.
    EXPECT_EQ(Send(printer, "trend", {"to250", "op0", "om0", "fp250", "fe0"}), PosnetFrame("trend", {}));
    // A cancelled receipt leaves nothing.
    Send(printer, "trinit", {"bm0"});
    Send(printer, "trline", Line("1", "999", "1.000", {"st0"}));
    Send(printer, "prncancel", {});
    // Amounts appear here as decimals, while the frames carry hundredths: the 250 sold and paid
    // shows as 2.50 under A and ty2, and the cancelled 999 nowhere.
    EXPECT_EQ(printer.Control("books"),
              "ok A=2.50 B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00 ty0=0.00 ty1=0.00 ty2=2.50 ty3=0.00 ty4=0.00 "
              "ty5=0.00 ty6=0.00 ty7=0.00 ty8=0.00 ty9=0.00 currency=0.00");
    EXPECT_EQ(printer.Control("state"), "ok open=0");
    // A malformed rule is answered with an error text, so whoever sends controls still gets one
    // line for each.
    EXPECT_EQ(printer.Control("on trline"), "error line 1: on COMMAND ACTION");
    EXPECT_EQ(printer.Control("fly"), "error unknown control: fly");
}

TEST(PosnetSimBooks, WhatThePrinterRefusesLeavesNothing) {
    // Rates run from 0 to 6, so 7 does not exist, while 5 exists but holds 101.00, the mark of a
    // rate not in use. An end with to0 right after the beginning is accepted, as an empty
    // receipt's total is 0; it takes the second end to be refused.
    const struct {
        const char* what;
        TFrames frames;  // the last one is refused
        std::string refusal;
    } cases[] = {
        {"a line with no receipt open", {{"trline", Line("0", "100", "1.000")}}, "?2005"},
        {"a payment with no receipt open", {{"trpayment", {"ty0", "wa100", "na"}}}, "?2005"},
        {"an end with no receipt open", {{"trend", {"to0", "op0", "om0", "fp0", "fe1"}}}, "?2005"},
        {"a line after the receipt was cancelled",
         {{"trinit", {"bm0"}},
          {"trline", Line("0", "100", "1.000")},
          {"prncancel", {}},
          {"trline", Line("0", "100", "1.000")}},
         "?2005"},
        {"an end after the receipt ended",
         {{"trinit", {"bm0"}}, {"trend", {"to0", "op0", "om0", "fp0", "fe1"}}, {"trend", {"to0", "fe1"}}},
         "?2005"},
        {"a second beginning", {{"trinit", {"bm0"}}, {"trinit", {"bm0"}}}, "?2038"},
        {"a rate the printer lacks", {{"trinit", {"bm0"}}, {"trline", Line("7", "100", "1.000")}}, "?2000"},
        {"an unused rate", {{"trinit", {"bm0"}}, {"trline", Line("5", "100", "1.000")}}, "?2102"},
        {"a storno of more than was sold",
         {{"trinit", {"bm0"}}, {"trline", Line("0", "100", "1.000")}, {"trline", Line("0", "100", "2.000", {"st1"})}},
         "?1990"},
        {"a zero discount", {{"trinit", {"bm0"}}, {"trline", Line("0", "100", "1.000", {"rd1", "rw0"})}}, "?1984"},
        {"a payment of nothing", {{"trinit", {"bm0"}}, {"trpayment", {"ty0", "wa0", "na"}}}, "?1962"},
    };
    for (const auto& c : cases) {
        TSimPrinter printer;
        std::string reply;
        for (const auto& [name, fields] : c.frames) reply = Send(printer, name, fields);
        EXPECT_EQ(reply, PosnetFrame(c.frames.back().first, {c.refusal})) << c.what;
        // Whatever was open is cancelled: none of it is booked.
        Send(printer, "prncancel", {});
        // The empty receipt that ended properly counts as a receipt although it sold nothing. The
        // std::string makes this a comparison of text; two plain char pointers would compare
        // addresses.
        EXPECT_EQ(printer.Receipts(), c.what == std::string("an end after the receipt ended") ? 1 : 0) << c.what;
        EXPECT_EQ(printer.Sales(), (std::array<long long, 7>{})) << c.what;
        EXPECT_EQ(printer.Payments(), TSimPrinter::TPayments{}) << c.what;
    }
}

TEST(PosnetSimBooks, PercentDiscountsAndCurrencyAreBooked) {
    TSimPrinter printer;
    const std::string ok = PosnetFrame("trline", {});
    Send(printer, "trinit", {"bm0"});
    // 10% off 19.99 is 2.00 (1.999): 17.99; 7.5% on 4.00 is 0.30: 4.30.
    EXPECT_EQ(Send(printer, "trline", Line("0", "1999", "1.000", {"rd1", "rp10"})), ok);
    EXPECT_EQ(Send(printer, "trline", Line("1", "400", "1.000", {"rd0", "rp7.50"})), ok);
    // The discount equals the whole 4.00, nothing is left, and the refused line adds nothing to
    // rate 1, which stays at 430.
    EXPECT_EQ(Send(printer, "trline", Line("1", "400", "1.000", {"rd1", "rp100"})), PosnetFrame("trline", {"?1985"}));
    // 5.00 in a currency at 4.3215: 21.61 (21.6075).
    EXPECT_EQ(Send(printer, "trpaymentcurr", {"wc500", "ra43215", "na1", "sb1"}), PosnetFrame("trpaymentcurr", {}));
    // 1799 + 430 = 2229: the end is checked against the lines and not against what was paid.
    EXPECT_EQ(Send(printer, "trend", {"to2229", "op0", "om0", "fp2161", "fe0"}), PosnetFrame("trend", {}));
    EXPECT_EQ(printer.Sales()[0], 1799);
    EXPECT_EQ(printer.Sales()[1], 430);
    // The amount has two decimals and the exchange rate four: 500 x 43215 / 10000 = 2160.75,
    // rounded to 2161 and kept in the slot after the numbered forms.
    EXPECT_EQ(printer.Payments()[TSimPrinter::CurrencyForm], 2161);
}

}  // namespace
