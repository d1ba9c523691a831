// Command frames byte for byte and the reading of replies.

#include <gtest/gtest.h>

#include "drivers/posnet/EHighLevelError.h"
#include "drivers/posnet/ELowLevelError.h"
#include "drivers/posnet/TCrc16.h"
#include "drivers/posnet/TPacketIn.h"
#include "drivers/posnet/TPacketOut.h"
#include "drivers/posnet/tests/PosnetTestSupport.h"
#include "platform/SysUtils.h"

namespace {

using posnet_test::MessageOf;

// Builds the expected frame around a body that must already end with its last TAB. The check code
// is counted over the body alone, without STX, and "#" plus four digits and the closing zero take
// 6 of the 8 bytes.
AnsiString Framed(const AnsiString& body) {
    char check[8];
    std::snprintf(check, sizeof check, "#%04X", static_cast<unsigned>(CountCrc16(body)));
    return "\x02" + body + check + "\x03";
}

// Nothing separates a parameter's name from its value; the TAB after the value ends it. With 3
// places 2.0 becomes "2.000", and false becomes "0".
TEST(FramesTest, ParametersInTheirOrderEachWithItsTab) {
    const TPacketOut packet("trline", {TParamOut("na", AnsiString("Chleb")), TParamOut("vt", 1), TParamOut("pr", 349),
                                       TParamOut("il", 2.0L, 3), TParamOut("st", false)});
    EXPECT_EQ(packet.toText(), Framed("trline\tnaChleb\tvt1\tpr349\til2.000\tst0\t"));
    // An empty value still sends its name and TAB.
    EXPECT_EQ(TPacketOut("trpayment", {TParamOut("na", AnsiString())}).toText(), Framed("trpayment\tna\t"));
    EXPECT_EQ(TPacketOut("x", {TParamOut("nk", -12)}).toText(), Framed("x\tnk-12\t"));
}

TEST(FramesTest, ValuesIgnoreTheLocale) {
    // Polish notation has a decimal comma, so a value formatted through these settings would not
    // match the "." expected below.
    FormatSettings = TFormatSettings::Polish();
    EXPECT_EQ(TParamOut("il", 1.2345L, 3).getValue(), "1.235");
    EXPECT_EQ(TParamOut("il", -0.5L, 3).getValue(), "-0.500");
    const TDateTime when = EncodeDate(2025, 2, 3) + EncodeTime(9, 5, 7, 0);
    EXPECT_EQ(TParamOut("da", when, true).getValue(), "2025-02-03");
    EXPECT_EQ(TParamOut("da", when, false).getValue(), "2025-02-03,09:05:07");
    EXPECT_EQ(TParamOut("fe", true).getValue(), "1");
}

TEST(FramesTest, HostTextsCannotBreakTheFrame) {
    const AnsiString hostile = "A\tvt6\x03\x02trinit\t#1234\nB";
    const AnsiString value = TParamOut("na", hostile).getValue();
    // Each mark becomes one blank, so the length stays the same: ETX and STX leave two blanks
    // after "vt6", TAB and "#" two before "1234". The line feed is kept.
    EXPECT_EQ(value, "A vt6  trinit  1234\nB");
    const AnsiString frame = TPacketOut("trline", {TParamOut("na", hostile)}).toText();
    // The first ETX is the last byte, the last STX is the first byte, and the first "#" stands 6
    // from the end, where "#HHHH" and ETX begin. So the only marks in the frame are its own.
    EXPECT_EQ(frame.find('\x03'), frame.size() - 1);
    EXPECT_EQ(frame.rfind('\x02'), 0u);
    EXPECT_EQ(frame.find('#'), frame.size() - 6);
}

TEST(FramesTest, AFrameOf2000BytesIsSentOneMoreIsRefused) {
    // STX + "x" + TAB + "na" + value + TAB + "#HHHH" + ETX = 12 + value.
    const TPacketOut fits("x", {TParamOut("na", AnsiString(1988, 'a'))});
    char buffer[POSNET_FRAME_CAPACITY];
    // 12 + 1988 gives the 2000 returned here; the 1989-byte value below makes 2001 and raises an
    // exception instead of a shortened frame.
    EXPECT_EQ(fits.toBytes(buffer, sizeof buffer), 2000);
    const TPacketOut tooLong("x", {TParamOut("na", AnsiString(1989, 'a'))});
    EXPECT_EQ(MessageOf<Exception>([&] { tooLong.toBytes(buffer, sizeof buffer); }),
              Ansi("Błąd programisty: TPacketOut::toBytes(...) - zbyt mały rozmiar _oBytes"));
    EXPECT_EQ(TPacketOut::GetText(2), "?");
}

// The expectation for the class that should not be raised is a number its errors do not give here,
// so the wrong class fails the comparison. For the printer's errors that is -2, because -1 already
// stands for an unreadable number.
struct TReplyCase {
    const char* name;
    AnsiString reply;
    int lowCode;     // expected ELowLevelError code, or -1
    int highNumber;  // expected EHighLevelError number, or -2 for none
};

// A broken frame gives 17. In an ERR reply the first field starting with "?" holds the transport
// code, so "?3" wins over "?7". In other replies "?" starts a printer error, which needs at least
// four digits and uses the first four: "?200699" is 2006, while "?12" gives 17.
TEST(FramesTest, RepliesThatAreErrors) {
    // STX is a separate literal where the next character is a hex digit, as in "ab" or "ERR";
    // joined, that character would be read as part of the \x escape.
    const TReplyCase cases[] = {
        {"too short",
         "\x02"
         "ab\x03",
         17, -2},
        {"no STX", "xtrinit\t#0000\x03", 17, -2},
        {"no ETX", "\x02trinit\t#0000x", 17, -2},
        {"one field", "\x02trinit#00\x03", 17, -2},
        {"ERR 5",
         "\x02"
         "ERR\t?5\t#0000\x03",
         5, -2},
        {"ERR 16",
         "\x02"
         "ERR\t?16\t#0000\x03",
         17, -2},
        {"ERR letter",
         "\x02"
         "ERR\t?x\t#0000\x03",
         17, -2},
        {"ERR without ?",
         "\x02"
         "ERR\tzz\t#0000\x03",
         17, -2},
        {"ERR first ? field",
         "\x02"
         "ERR\tab\t?3\t?7\t#0000\x03",
         3, -2},
        {"printer error", "\x02trline\t?0001\t#0000\x03", -1, 1},
        {"two digits", "\x02trline\t?12\t#0000\x03", 17, -2},
        {"six digits", "\x02trline\t?200699\t#0000\x03", -1, 2006},
        {"after a field", "\x02scnt\tbt4\t?2006\t#0000\x03", -1, 2006},
    };
    for (const TReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The constructor itself raises the error, so reaching the next line means a faulty
            // reply was accepted.
            TPacketIn packet(c.reply, nullptr);
            ADD_FAILURE() << "accepted";
        } catch (const ELowLevelError& e) {
            EXPECT_EQ(e.Code(), c.lowCode);
        } catch (const EHighLevelError& e) {
            EXPECT_EQ(e.Numer(), c.highNumber);
        }
    }
}

TEST(FramesTest, RepliesAreReadWithoutTheirCheckCode) {
    // The wrong check code is not compared.
    const TPacketIn packet("\x02scnt\tbt17\trd4\tqe1\tvl23,00\tvm23.00\tng-5\t#FFFF\x03", nullptr);
    EXPECT_EQ(packet.getName(), "scnt");
    // The six are bt, rd, qe, vl, vm and ng; the name and the check code are not counted as
    // parameters.
    EXPECT_EQ(packet.getParams().size(), 6u);
    EXPECT_EQ(packet.getInt("bt"), 17);
    EXPECT_EQ(packet.getInt("rd"), 4);
    // A flag in a reply is true as "T", tested below, and "1" reads as false, although TParamOut
    // writes true as "1".
    EXPECT_FALSE(packet.getBool("qe"));
    // Both a comma and a point are read as the decimal mark, so "23,00" and "23.00" give the same
    // amount.
    EXPECT_EQ(packet.getDouble("vl"), 23.0L);
    EXPECT_EQ(packet.getDouble("vm"), 23.0L);
    // A field the reply lacks raises the transport error with the text of code 17; it does not
    // read as empty or zero.
    EXPECT_EQ(MessageOf<ELowLevelError>([&] { packet.getParam("bn"); }),
              Ansi("Sterownik: Drukarka nie odpowiada lub odpowiada nieprawidłowo"));
    EXPECT_FALSE(MessageOf<Exception>([&] { packet.getDouble("ng"); }).empty());
    EXPECT_TRUE(TPacketIn("\x02sdev\tds0\tqeT\t#0000\x03", nullptr).getBool("qe"));
    EXPECT_EQ(TPacketIn("\x02trinit\t#0000\x03", nullptr).getText(), "\x02trinit\t#0000\x03");
}

}  // namespace
