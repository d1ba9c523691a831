// Every printer of the thermal family fed frames typed here as a driver
// written from the protocol's description sends them, with check bytes from
// this file's own routine: item lines with discount kind 0 and quantities of
// four decimals, receipts paid in four forms with the printer's books read
// back, exempt sales in the day totals, the information request of another
// family in error mode 3, receipt ends with footer lines and with either
// form of a zero amount.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/thermal-sim/TNovitusPrinter.h"
#include "tools/thermal-sim/TThermalVariants.h"

namespace {

const std::string Esc = "\x1b";
const std::string Zero(1, '\0');
const std::string SlashInfoRequest = Esc + "P#s" + Esc + "\\" + Zero;
const std::string ThermalInfoRequest = Esc + "P23#s" + Esc + "\\" + Zero;

std::string Cmd(const std::string& text, bool zero = true) {
    unsigned check = 0xFF;
    for (const unsigned char c : text) check ^= c;
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", check & 0xFF);
    return Esc + "P" + text + digits + Esc + "\\" + (zero ? Zero : "");
}

std::string ZReply(int error) { return Esc + "P" + std::to_string(error) + "#Z" + Esc + "\\"; }

std::string Send(TThermalPrinter& printer, const std::string& bytes) {
    std::string out;
    for (const TThermalPrinter::TAnswer& answer : printer.Receive(bytes)) out += answer.Bytes;
    return out;
}

// "thermal" is the default printer, "novitus" the Novitus printer, any other
// name a variant.
std::unique_ptr<TThermalPrinter> Printer(const std::string& name) {
    if (name == "thermal") return std::make_unique<TThermalPrinter>();
    if (name == "novitus") return MakeNovitusPrinter();
    std::string error;
    auto printer = MakeThermalVariant(name, error);
    EXPECT_TRUE(printer) << error;
    return printer;
}

// The error number of the last refusal (0 after a command done).
std::string ErrorOf(TThermalPrinter& printer) {
    const std::string state = printer.Control("state");
    return state.substr(state.find("error=") + 6);
}

// The books' payment counters ("ok cash=.. card=.. cheque=.. voucher=..
// other=..") and their day sales per letter ("A=.. .. G=..").
std::string PaymentBooks(TThermalPrinter& printer) {
    const std::string books = printer.Control("books");
    return books.substr(0, books.find(" A="));
}
std::string SalesBooks(TThermalPrinter& printer) {
    const std::string books = printer.Control("books");
    return books.substr(books.find(" A=") + 1);
}

const char* const Everyone[] = {"thermal",       "novitus",       "torell", "thermal39", "andros",
                                "innova-market", "innova-profit", "epson",  "df301"};
const char* const SlashInfoPrinters[] = {"thermal39", "innova-market", "innova-profit", "df301"};

// The receipt end of each printer for lines worth `total`, paid 3.00 by
// card, 1.50 by cheque, 1.00 by voucher and 5.00 in cash (0.50 back when the
// total is 10.00), as its family's driver lays it out.
std::string PaidEnd(const std::string& printer, const std::string& total) {
    const std::string payments = "/0.00/5.00/3.00/1.50/1.00/";
    if (printer == "thermal39")
        return Cmd("0;0;0;0;1;1;1;1;0;0;1$x07x" + std::string(9, '\r') + total + payments + "0.00/0.00/0.50/");
    if (printer == "torell")
        return Cmd("1;0;0;0;1;1;1;1;0;0;1$x01 Anna\r#000001" + std::string(9, '\r') + total + payments +
                   "0.00/0.00/0.50/");
    if (printer == "innova-market" || printer == "innova-profit")
        return Cmd("1;0;0;0;1;1;1;1;0;0;1$x01x" + std::string(9, '\r') + total + payments + "0.00/0.00/0.50/");
    if (printer == "df301") return Cmd("1;0$e7Ew\r5.00/" + total + "/");
    // The full end: three payment codes, an empty name line each, the
    // balance left to pay in cash second.
    return Cmd("0;0;0;0;0;0;0;1;3;0;1;1;2;3;$y1\rAnna\r000001\r\r\r\r" + total + "/4.50/0.00/5.00/3.00/1.50/1.00/0.0/");
}

TEST(ThermalOutsideFramesTest, ItemLinesWithKindZeroAndFourDecimals) {
    struct {
        const char* what;
        std::string line;
        const char* error;
    } cases[] = {
        {"kind 0 is no discount", "1;0$lA\r1.0\rA/1.00/1.00/0.0/", "0"},
        {"a quantity of four decimals", "2$lB\r1.0000\rA/1.00/1.00/", "0"},
        {"a weighed quantity", "3$lC\r0.3069\rA/10.00/3.07/", "0"},
        {"five decimals are too many", "4$lD\r0.30690\rA/10.00/3.07/", "4"},
        {"an unknown kind", "5;7$lE\r1.000\rA/1.00/1.00/0.00/", "4"},
    };
    for (const char* name : Everyone) {
        auto printer = Printer(name);
        Send(*printer, Cmd("0$h"));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            Send(*printer, Cmd(c.line, false));
            EXPECT_EQ(ErrorOf(*printer), c.error);
        }
    }
}

TEST(ThermalOutsideFramesTest, EachPaymentFormIsBookedToItsOwnCounter) {
    for (const char* name : Everyone) {
        SCOPED_TRACE(name);
        auto printer = Printer(name);
        ASSERT_EQ(printer->Control("cash 100.00"), "ok");
        Send(*printer, Cmd("0$h") + Cmd("1$lKawa\r2.000\rA/5.00/10.00/", false) + PaidEnd(name, "10.00"));
        EXPECT_EQ(ErrorOf(*printer), "0");
        // The printer that takes cash and the total only books it all as cash.
        const std::string paid = std::string(name) == "df301" ? "cash=110.00 card=0.00 cheque=0.00 voucher=0.00"
                                                              : "cash=104.50 card=3.00 cheque=1.50 voucher=1.00";
        EXPECT_EQ(printer->Control("books"),
                  "ok " + paid + " other=0.00 A=10.00 B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00");
        // The cash state the drivers hand the host is the drawer's.
        EXPECT_EQ(printer->Control("state"), std::string("ok open=0 cash=") +
                                                 (std::string(name) == "df301" ? "110.00" : "104.50") +
                                                 " receipt=2 error=0");
    }
}

TEST(ThermalOutsideFramesTest, TheForeignPaymentHasACounterToo) {
    auto printer = Printer("thermal");
    Send(*printer, Cmd("0$h") + Cmd("1$lKawa\r1.000\rA/20.00/20.00/", false) +
                       Cmd("0;0;0;0;0;0;0;1;2;0;1;1;4;$y1\rAnna\r000001\r\r2.00EUR*4.3150\r20.00/3.37/0.00/5.00/"
                           "8.00/8.63/0.0/"));
    EXPECT_EQ(ErrorOf(*printer), "0");
    EXPECT_EQ(PaymentBooks(*printer), "ok cash=3.37 card=8.00 cheque=0.00 voucher=0.00 other=8.63");
}

TEST(ThermalOutsideFramesTest, ExemptSalesShowInTheDayTotals) {
    for (const char* name : SlashInfoPrinters) {
        SCOPED_TRACE(name);
        auto printer = Printer(name);
        Send(*printer, Cmd("0$h"));
        // The printer's rate table: four rates, "G" exempt, "E" and "F" not in use.
        Send(*printer, Cmd("1$lWoda\r1.000\rE/30.79/30.79/", false));
        EXPECT_EQ(ErrorOf(*printer), "18");
        Send(*printer, Cmd("1$lWoda\r1.000\rG/30.79/30.79/", false));
        EXPECT_EQ(ErrorOf(*printer), "0");
        Send(*printer, Cmd("2$lChleb\r1.000\rA/4.21/4.21/", false));
        Send(*printer, PaidEnd(name, "35.00"));
        EXPECT_EQ(ErrorOf(*printer), "0");
        // Four rates, the receipt number, their four totals, total 7 (the
        // exempt rate's), the cash, the text.
        const std::string reply = Send(*printer, SlashInfoRequest);
        const std::string fields = Esc + "P1#X0;0;0;0;0;0;0;0;0/23.00/08.00/05.00/00.00/2/4.21/0.00/0.00/0.00/30.79/";
        EXPECT_EQ(reply.substr(0, fields.size()), fields);
        EXPECT_EQ(SalesBooks(*printer), "A=4.21 B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=30.79");
    }
    // The other printers keep "E" as their exempt rate.
    for (const char* name : {"thermal", "torell", "andros", "epson"}) {
        SCOPED_TRACE(name);
        auto printer = Printer(name);
        Send(*printer, Cmd("0$h") + Cmd("1$lWoda\r1.000\rE/30.79/30.79/", false) + PaidEnd(name, "30.79"));
        EXPECT_EQ(ErrorOf(*printer), "0");
        EXPECT_EQ(SalesBooks(*printer), "A=0.00 B=0.00 C=0.00 D=0.00 E=30.79 F=0.00 G=0.00");
    }
}

TEST(ThermalOutsideFramesTest, ModeThreeAnswersTheOtherFamilysInformationRequest) {
    for (const char* name : SlashInfoPrinters) {
        SCOPED_TRACE(name);
        auto printer = Printer(name);
        EXPECT_EQ(Send(*printer, Cmd("3#e")), ZReply(0));
        // The request has a parameter this printer's "#s" has not.
        EXPECT_EQ(Send(*printer, ThermalInfoRequest), ZReply(3));
        const std::string reply = Send(*printer, SlashInfoRequest);
        EXPECT_EQ(reply.substr(0, 8), Esc + "P1#X3;0");
        EXPECT_EQ(reply.substr(reply.size() - ZReply(0).size()), ZReply(0));
        EXPECT_EQ(printer->Control("flags"), "ok never:23#s");
    }
}

TEST(ThermalOutsideFramesTest, NovitusReceiptEndsWithFooterLines) {
    struct {
        const char* what;
        std::string end;
        const char* error;
    } cases[] = {
        {"no footer", "0;0;0;0;0;0;0;1;1;0;1;1;$y1\rAnna\r000001\r\r10.00/5.00/0.00/5.00/5.00/0.0/", "0"},
        {"three footer lines",
         "3;0;0;0;0;0;0;1;1;0;1;1;$y1\rAnna\r000001\rDzi\x88kujemy\rZapraszamy\rponownie\r\r"
         "10.00/5.00/0.00/5.00/5.00/0.0/",
         "0"},
        {"a footer declared, none sent", "1;0;0;0;0;0;0;1;1;0;1;1;$y1\rAnna\r000001\r\r10.00/5.00/0.00/5.00/5.00/0.0/",
         "4"},
        {"four footers are more than the printer has",
         "4;0;0;0;0;0;0;1;1;0;1;1;$y1\rAnna\r000001\rA\rB\rC\rD\r\r"
         "10.00/5.00/0.00/5.00/5.00/0.0/",
         "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto printer = Printer("novitus");
        Send(*printer, Cmd("0$h") + Cmd("1$lKawa\r1.000\rA/10.00/10.00/", false) + Cmd(c.end));
        EXPECT_EQ(ErrorOf(*printer), c.error);
        EXPECT_EQ(printer->Control("state").substr(0, 9), std::string("ok open=") + (*c.error == '0' ? "0" : "1"));
    }
}

TEST(ThermalOutsideFramesTest, InnovaShortEndsInEitherNumberForm) {
    const std::string lines = "$x01x" + std::string(9, '\r');
    struct {
        const char* what;
        std::string end;
        const char* error;
    } cases[] = {
        {"our drivers' form", "1;0;0;0;1;1;0;0;0;0;1" + lines + "10.00/0.00/5.00/5.50/0.00/0.00/0.00/0.00/0.50/", "0"},
        {"no footer line, zeros without decimals", "0;0;0;0;1;1;0;0;0;0;1" + lines + "10.00/0/5.00/5.50/0/0/0/0/0.50/",
         "0"},
        {"zeros with one decimal", "2;0;0;0;1;1;0;0;0;0;1" + lines + "10.00/0.0/5.00/5.50/0.0/0.0/0.0/0.0/0.50/", "0"},
        {"the second amount is no zero", "1;0;0;0;1;1;0;0;0;0;1" + lines + "10.00/1.00/5.00/5.50/0/0/0/0/0.50/", "4"},
        {"four footer lines", "4;0;0;0;1;1;0;0;0;0;1" + lines + "10.00/0.00/5.00/5.50/0/0/0/0/0.50/", "4"},
    };
    for (const char* name : {"innova-market", "innova-profit"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            auto printer = Printer(name);
            Send(*printer, Cmd("0$h") + Cmd("1$lKawa\r1.000\rA/10.00/10.00/", false) + Cmd(c.end));
            EXPECT_EQ(ErrorOf(*printer), c.error);
            if (*c.error != '0') continue;
            EXPECT_EQ(PaymentBooks(*printer), "ok cash=4.50 card=5.50 cheque=0.00 voucher=0.00 other=0.00");
        }
    }
}

// The default printer carries out only the family's own commands: a receipt
// end of another variant, a cancel in another form, or a daily report
// inside a receipt is refused with its error in mode 3, never
// answered done, and the receipt stays open and unbooked.
TEST(ThermalOutsideFramesTest, TheDefaultPrinterNeverAnswersDoneToWhatItDidNotDo) {
    const std::string sale = Cmd("1$lKawa\r1.000\rA/10.00/10.00/", false);
    const struct {
        const char* what;
        std::string frame;
        int error;
    } cases[] = {
        {"a short end",
         Cmd("1;0;0;0;1;0;0;0;0;0;1$x01x" + std::string(9, '\r') + "10.00/0.00/10.00/0.00/0.00/0.00/0.00/0.00/0.00/"),
         4},
        {"an end in the cancel's place", Cmd("1;0;$e"), 4},
        {"another printer's end", Cmd("1;0$e7Ew\r10.00/10.00/"), 4},
        {"a command no printer of the family has", Cmd("0$w"), 4},
        {"a daily report", Cmd("#r"), 95},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto printer = Printer("thermal");
        ASSERT_EQ(Send(*printer, Cmd("3#e") + Cmd("0$h") + sale), ZReply(0) + ZReply(0) + ZReply(0));
        EXPECT_EQ(Send(*printer, c.frame), ZReply(c.error));
        // Not accepted, the receipt open.
        EXPECT_EQ(Send(*printer, "\x05"), "\x62");
        EXPECT_EQ(printer->Control("state"), "ok open=1 cash=0.00 receipt=1 error=" + std::to_string(c.error));
        EXPECT_EQ(SalesBooks(*printer), "A=0.00 B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00");
        // The family's cancel still cancels.
        EXPECT_EQ(Send(*printer, Cmd("0$e")), ZReply(0));
        EXPECT_EQ(printer->Control("state"), "ok open=0 cash=0.00 receipt=1 error=0");
    }
}

// Layouts the family's protocol allows beside those our drivers send: the
// Innova short end without its cashier and with a last flag of its own, the
// Novitus end with any of its free flags set and its zero in any form.
TEST(ThermalOutsideFramesTest, EndsInEveryLayoutTheProtocolAllows) {
    const std::string lines = std::string(9, '\r');
    const std::string amounts = "10.00/0.00/5.00/5.50/0.00/0.00/0.00/0.00/0.50/";
    const struct {
        const char* printer;
        const char* what;
        std::string end;
        const char* error;
    } cases[] = {
        {"innova-market", "no cashier", "1;0;0;0;1;1;0;0;0;0;1$x" + lines + amounts, "0"},
        {"innova-profit", "no cashier", "1;0;0;0;1;1;0;0;0;0;1$x" + lines + amounts, "0"},
        {"innova-market", "a last flag unlike the first", "1;0;0;0;1;1;0;0;0;0;0$x03x" + lines + amounts, "0"},
        {"innova-market", "a cashier of three digits", "1;0;0;0;1;1;0;0;0;0;1$x103x" + lines + amounts, "0"},
        {"innova-market", "a cashier without its x", "1;0;0;0;1;1;0;0;0;0;1$x03" + lines + amounts, "4"},
        {"innova-market", "a flag that is no flag", "1;0;0;0;1;2;0;0;0;0;1$x03x" + lines + amounts, "4"},
        {"novitus", "the zero written 0", "0;0;0;0;0;0;0;1;1;0;1;1;$y1\rAnna\r000001\r\r10.00/5.00/0.00/5.00/5.50/0/",
         "0"},
        {"novitus", "the zero written 0.00",
         "0;0;0;0;0;0;0;1;1;0;1;1;$y1\rAnna\r000001\r\r10.00/5.00/0.00/5.00/5.50/0.00/", "0"},
        {"novitus", "the free flags set", "0;0;1;0;1;0;0;1;1;1;1;1;$y1\rAnna\r000001\r\r10.00/5.00/0/5/5.5/0.0/", "0"},
        {"novitus", "no zero before the deposits",
         "0;0;0;0;0;0;0;1;1;0;1;1;$y1\rAnna\r000001\r\r10.00/5.00/0.00/5.00/5.50/1.00/", "4"},
        {"novitus", "a free flag that is no flag",
         "0;0;2;0;0;0;0;1;1;0;1;1;$y1\rAnna\r000001\r\r10.00/5.00/0.00/5.00/5.50/0.0/", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + ": " + c.what);
        auto printer = Printer(c.printer);
        Send(*printer, Cmd("0$h") + Cmd("1$lKawa\r1.000\rA/10.00/10.00/", false) + Cmd(c.end));
        EXPECT_EQ(ErrorOf(*printer), c.error);
        if (*c.error != '0') continue;
        EXPECT_EQ(PaymentBooks(*printer), "ok cash=4.50 card=5.50 cheque=0.00 voucher=0.00 other=0.00");
        EXPECT_EQ(SalesBooks(*printer), "A=10.00 B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00");
    }
}

// The family's protocol has no CAN: the printer takes it as a stray byte
// and answers nothing, so no driver may wait for an answer to it.
TEST(ThermalOutsideFramesTest, CanIsNoCommandAndGetsNoAnswer) {
    for (const char* name : {"novitus", "thermal"}) {
        SCOPED_TRACE(name);
        auto printer = Printer(name);
        EXPECT_EQ(Send(*printer, Cmd("3#e")), ZReply(0));
        EXPECT_EQ(Send(*printer, "\x18"), "");
        EXPECT_EQ(Send(*printer, "\x05"), "\x64");
        EXPECT_EQ(printer->TakeRecords(), (std::vector<std::string>{Cmd("3#e"), "\x18", "\x05"}));
    }
}

}  // namespace
