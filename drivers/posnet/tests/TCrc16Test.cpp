/*
 * Checks the frame's check code: CountCrc16 against known values, TCrc16 fed byte by byte against
 * CountCrc16, and the digits TPacketOut writes against both. The code covers the command name and
 * its TAB, but not STX.
 */
#include "drivers/posnet/TCrc16.h"

#include <gtest/gtest.h>

#include "drivers/posnet/TPacketOut.h"

namespace {

TEST(TCrc16Test, IsCrc16Xmodem) {
    EXPECT_EQ(CountCrc16("123456789"), 0x31C3u);
    EXPECT_EQ(CountCrc16(""), 0u);
    // The command the protocol's own example shows: strns and its TAB.
    EXPECT_EQ(CountCrc16("strns\t"), 0xFCA8u);
}

// Where char is signed, '\xE9' is negative, and its sign bits would spoil the code unless the byte
// is folded as 233.
TEST(TCrc16Test, FoldsBytesAsUnsignedValues) {
    TCrc16 crc;
    crc.Update(0xE9);
    const uint32_t high = crc.GetCrc();
    EXPECT_EQ(CountCrc16("\xE9"), high);
    crc.Reset();
    EXPECT_EQ(crc.GetCrc(), 0u);
    crc.Update(233);
    EXPECT_EQ(crc.GetCrc(), high);
    EXPECT_LE(CountCrc16(AnsiString(300, '\xFF')), 0xFFFFu);
}

TEST(TCrc16Test, FramesCarryFourUpperCaseDigits) {
    EXPECT_EQ(TPacketOut("strns").toText(), "\x02strns\t#FCA8\x03");
    // A code below 0x1000 keeps its leading zeros.
    bool found = false;
    // About one code in sixteen is below 0x1000, so the search ends at the first such name; the
    // final check fails if none turned up.
    for (int i = 0; i < 2000 && !found; ++i) {
        AnsiString name = "c";
        name += std::to_string(i);
        if (CountCrc16(name + "\t") >= 0x1000) continue;
        const AnsiString frame = TPacketOut(name.c_str()).toText();
        char expected[8];
        std::snprintf(expected, sizeof expected, "#%04X", static_cast<unsigned>(CountCrc16(name + "\t")));
        EXPECT_EQ(frame.substr(frame.size() - 6, 5), expected);
        EXPECT_EQ(frame[frame.size() - 5], '0');
        found = true;
    }
    EXPECT_TRUE(found);
}

}  // namespace
