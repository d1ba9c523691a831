// The thermal family's printers fed frames typed here, with check bytes from
// this file's own routine: what each variant answers, and what it flags.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/thermal-sim/TThermalVariants.h"

namespace {

const std::string Esc = "\x1b";
const std::string Enq = "\x05";
const std::string Zero(1, '\0');

std::string Cmd(const std::string& text, bool zero = true) {
    unsigned check = 0xFF;
    for (const unsigned char c : text) check ^= c;
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", check & 0xFF);
    return Esc + "P" + text + digits + Esc + "\\" + (zero ? Zero : "");
}

std::string Send(TThermalPrinter& printer, const std::string& bytes) {
    std::string out;
    for (const TThermalPrinter::TAnswer& answer : printer.Receive(bytes)) out += answer.Bytes;
    return out;
}

std::unique_ptr<TThermalPrinter> Variant(const std::string& name) {
    std::string error;
    auto printer = MakeThermalVariant(name, error);
    EXPECT_TRUE(printer) << error;
    return printer;
}

TEST(ThermalVariantsTest, AnUnknownNameIsRefused) {
    std::string error;
    EXPECT_EQ(MakeThermalVariant("innova", error), nullptr);
    EXPECT_NE(error.find("innova"), std::string::npos);
}

TEST(ThermalVariantsTest, Thermal39AnswersItsOwnRequestWithTheRatesInUse) {
    auto printer = Variant("thermal39");
    EXPECT_EQ(printer->Control("rate-count 2"), "ok");
    EXPECT_EQ(Send(*printer, Esc + "P#s" + Esc + "\\" + Zero),
              Esc + "P1#X0;0;0;0;0;0;0;0;0/23.00/08.00/1/0.00/0.00/0.00/0.00/ABC12345678" + Esc + "\\");
    EXPECT_EQ(printer->Control("rate-count 8"), "error rate-count needs 1 to 7");
    // The thermal request is not this printer's: no answer, and flagged.
    EXPECT_EQ(Send(*printer, Esc + "P23#s" + Esc + "\\" + Zero), "");
    EXPECT_EQ(printer->Control("flags"), "ok never:23#s");
}

TEST(ThermalVariantsTest, WhatEachVariantFlags) {
    struct {
        const char* variant;
        std::string bytes;
        const char* flags;
    } cases[] = {
        // A deposit frame is never sent to a Thermal 39.
        {"thermal39", Cmd("0$h") + Cmd("6$d1.00/"), "ok never:$d"},
        // A receipt end whose lines a CR inside a name has shifted.
        {"thermal39",
         Cmd("0$h") +
             Cmd("0;0;0;0;1;0;0;0;0;0;1$x07x\r\r\r\r\r\r\r\r\r\r1.00/0.00/1.00/0.00/0.00/0.00/0.00/0.00/0.00/"),
         "ok structure:$x"},
        // An item line goes without the zero byte, the receipt begin with it.
        {"thermal39", Cmd("0$h", false) + Cmd("1$lA\r1.000\rA/1.00/1.00/"), "ok zero:$h zero:$l"},
        {"torell", Cmd("0$h") + Cmd("1$lA\r1.000\rA/1.00/1.00/", false) + Cmd("2$l0\r1.000\rP/0.50/0.50/"), "ok"},
        {"torell", Cmd("0$h") + Cmd("2$l0\r1.000\rP/0.50/0.50/", false), "ok zero:$l"},
        {"torell", Cmd("0$h") + Cmd("2$lX\r1.000\rP/0.50/0.50/"), "ok structure:$l"},
        {"torell", Cmd("1;24;03;5#r"), "ok structure:#r"},
        {"torell", Cmd("1;0;1#fkasjera\rAnna\rB\r" + std::string(18, '\r') + "1.00/"), "ok structure:#f"},
        {"andros", Cmd("0$h") + Cmd("1$lA\r1.000\rA/1.00/1.00/", false) + Cmd("6$d1.00/"), "ok"},
        // Innova deposits come only right before the receipt's end, in their own form.
        {"innova-market", Cmd("0$h") + Cmd("6;1$d1.00/1\r2\r") + Cmd("1$lA\r1.000\rA/1.00/1.00/", false),
         "ok never:$d-before-end"},
        {"innova-market", Cmd("0$h") + Cmd("6$d1.00/"), "ok structure:$d"},
        {"innova-market", Esc + "P23#s" + Esc + "\\" + Zero, "ok never:23#s"},
        {"innova-market",
         Cmd("0$h") + Cmd("1;0;0;0;1;0;0;0;0;0;1$x03x\r\r1.00/0.00/1.00/0.00/0.00/0.00/0.00/0.00/0.00/"),
         "ok structure:$x"},
        // The Profit ends only with "$x"; its quantities have four decimals,
        // and a line's value is the sender's, as the thermal printer takes it.
        {"innova-profit", Cmd("0$h") + Cmd("0;0;0;0;0;0;0;1;0;0;1;$y1\rA\r000001\r0.00/0.00/0.00/0.00/0.0/"),
         "ok never:$y"},
        {"innova-profit", Cmd("0$h") + Cmd("1$lA\r0.3333\rA/3.00/1.00/", false), "ok"},
        {"innova-profit", Cmd("0$h") + Cmd("1$lA\r0.3333\rA/3.00/1.50/", false), "ok"},
        // The Epson's daily report and drawer go without a zero byte, its drawer without a check.
        {"epson", Cmd("1;24;3;5#r", false) + Esc + "P1$d" + Esc + "\\", "ok"},
        {"epson", Cmd("1;24;3;5#r"), "ok zero:#r"},
        {"epson", Esc + "P1$d" + Zero + Esc + "\\" + Zero, "ok never:1$d0 zero:$d"},
        // The DF-301 ends with "1;0$e" and a three-character cashier code; never with "$y".
        {"df301", Cmd("0$h") + Cmd("1$lA\r1.000\rA/1.00/1.00/", false) + Cmd("1;0$e7Ew\r2.00/1.00/"), "ok"},
        {"df301", Cmd("0$h") + Cmd("1;0$e7Ewa\r2.00/1.00/"), "ok structure:$e"},
        {"df301", Cmd("0$h") + Cmd("0;0;0;0;0;0;0;1;0;0;1;$y1\rA\r000001\r0.00/0.00/0.00/0.00/0.0/"), "ok never:$y"},
        {"df301", Cmd("1;24;3;5#r"), "ok structure:#r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variant) + " " + c.flags);
        auto printer = Variant(c.variant);
        Send(*printer, c.bytes);
        EXPECT_EQ(printer->Control("flags"), c.flags);
        EXPECT_EQ(printer->Control("flags"), "ok");  // each finding is told once
    }
}

TEST(ThermalVariantsTest, TheTorellReceiptEndMustCarryTheTotalOfItsLines) {
    auto printer = Variant("torell");
    Send(*printer, Cmd("0$h") + Cmd("1$lA\r1.000\rA/10.00/10.00/", false) + Cmd("2$l0\r2.000\rP/0.50/1.00/") +
                       Cmd("0$l0\r1.000\rP/5.00/5.00/"));
    const std::string end = "$x01 Anna\r#000001\r" + std::string(8, '\r');
    Send(*printer, Cmd("1;0;0;0;1;0;0;0;1;1;1" + end + "7.00/0.00/20.00/0.00/0.00/0.00/1.00/5.00/13.00/"));
    EXPECT_EQ(printer->Control("state"), "ok open=1 cash=0.00 receipt=1 error=27");
    Send(*printer, Cmd("1;0;0;0;1;0;0;0;1;1;1" + end + "6.00/0.00/20.00/0.00/0.00/0.00/1.00/5.00/14.00/"));
    EXPECT_EQ(printer->Control("state"), "ok open=0 cash=6.00 receipt=2 error=0");
    EXPECT_EQ(printer->Control("flags"), "ok");
}

TEST(ThermalVariantsTest, TheEpsonDrawerIsNeverAnswered) {
    auto printer = Variant("epson");
    EXPECT_EQ(Send(*printer, Esc + "P1$d" + Esc + "\\"), "");
    EXPECT_EQ(Send(*printer, Enq).size(), 1u);
}

TEST(ThermalVariantsTest, EnquiriesAfterADailyReportGoUnansweredForTheQuietTime) {
    auto printer = Variant("torell");
    EXPECT_EQ(printer->Control("quiet-after-report 60000"), "ok");
    EXPECT_EQ(Send(*printer, Enq).size(), 1u);
    Send(*printer, Cmd("1;24;3;5#r"));
    EXPECT_EQ(Send(*printer, Enq), "");
    EXPECT_EQ(printer->Control("quiet-after-report x"), "error quiet-after-report needs milliseconds");
}

}  // namespace
