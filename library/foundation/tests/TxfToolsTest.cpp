#include "library/foundation/TxfTools.h"

#include <gtest/gtest.h>

#include <cmath>

#include "library/foundation/EMException.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

class TxfToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FormatSettings = TFormatSettings::Polish();
        EMException::Language = 0;
    }
    void TearDown() override {
        FormatSettings = TFormatSettings::Polish();
        EMException::Language = 0;
    }
};

void ExpectNear(long double actual, long double expected) {
    EXPECT_LE(std::fabs(actual - expected), 1e-15L * (1 + std::fabs(expected)))
        << static_cast<double>(actual) << " vs " << static_cast<double>(expected);
}

// The extended tool rounds at the same steps and with the same tolerance as
// the double tool; the inputs are the doubles a caller widens.
TEST_F(TxfToolsTest, RoundingTable) {
    struct {
        char direction;  // n nearest, d down, u up
        double value;
        int places;
        long double expected;
    } cases[] = {
        {'n', 1.005, 2, 1.01L},           {'n', 2.5, 0, 3},           {'n', -2.5, 0, -3},
        {'n', 0.125, 2, 0.13L},           {'n', 1234.5, -2, 1200},    {'n', 0.123456789012345, 15, 0.123456789L},
        {'n', 12345678901.0, -15, 1e10L}, {'d', 1.99999999999, 0, 2}, {'d', -1.21, 1, -1.3L},
        {'u', 0.00000000005, 0, 0},       {'u', -1.21, 1, -1.2L},     {'u', 1.21, 1, 1.3L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.value << " " << c.places);
        const TxfTools tool(c.value);
        const long double got = c.direction == 'n'   ? tool.Round(c.places)
                                : c.direction == 'd' ? tool.RoundDown(c.places)
                                                     : tool.RoundUp(c.places);
        ExpectNear(got, c.expected);
    }
    EXPECT_FALSE(std::signbit(TxfTools(-0.004L).Round(2)));
    ExpectNear(TxfTools::Round(1.005L, 2), 1.01L);
}

// Near 2^62 an extended number keeps one fractional bit, from 2^63 on none:
// the whole part, the halves and the steps must come out exact there too.
TEST_F(TxfToolsTest, RoundingWhereTheFractionRunsOut) {
    const long double p62 = 0x1p62L, p63 = 0x1p63L;
    const struct {
        char direction;  // n nearest, d down, u up
        long double value;
        long double expected;
    } cases[] = {
        {'d', p62 - 0.25L, p62 - 1},
        {'n', p62 - 0.25L, p62},
        {'u', p62 - 0.25L, p62},
        {'d', p62 + 0.5L, p62},
        {'n', p62 + 0.5L, p62 + 1},
        {'u', p62 + 0.5L, p62 + 1},
        {'d', p62 + 1.5L, p62 + 1},
        {'n', -(p62 + 1.5L), -(p62 + 2)},
        {'u', -(p62 + 1.5L), -(p62 + 1)},
        {'d', p63 - 0.5L, p63 - 1},
        {'n', p63 - 0.5L, p63},
        {'u', -(p63 - 0.5L), -(p63 - 1)},
        {'d', p63, p63},
        {'u', p63 + 1, p63 + 1},
        {'n', -(0x1p64L + 2), -(0x1p64L + 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << static_cast<double>(c.value));
        const TxfTools tool(c.value);
        const long double got = c.direction == 'n'   ? tool.Round(0)
                                : c.direction == 'd' ? tool.RoundDown(0)
                                                     : tool.RoundUp(0);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(TxfToolsTest, HugeValuesSurviveRounding) { EXPECT_EQ(TxfTools(1e4930L).Round(10), 1e4930L); }

TEST_F(TxfToolsTest, DatabaseTextsAndOutputKeepExtendedPrecision) {
    // Accumulated in extended precision: the extended tenth, not the double.
    EXPECT_EQ(TxfTools::FromDBField("0.1").Value(), 1.0L / 10);
    EXPECT_NE(TxfTools::FromDBField("0.1").Value(), static_cast<long double>(0.1));
    EXPECT_EQ(TxfTools::FromDBField("-9007199254740993").Value(), -9007199254740993.0L);
    // 2^53 + 1 has no double; it is printed as it is held.
    EXPECT_EQ(TxfTools(9007199254740993.0L).ToString(0, 0), "9007199254740993");
    EXPECT_EQ(TxfTools(9007199254740993.0L).ToDBField(1, 2), "9007199254740993.0");
    EXPECT_EQ(TxfTools(-1234.5L).ToString(2, 4), "-1234,50");
    EXPECT_EQ(TxfTools(-0.001L).ToString(0, 2), "-0");
}

TEST_F(TxfToolsTest, UserInputIsReadAsADouble) {
    EXPECT_EQ(TxfTools::FromString("0,1", 12, true).Value(), static_cast<long double>(0.1));
    EXPECT_EQ(TxfTools::FromString(" 12.5 ", 0, false).Value(), 13.0L);
    try {
        static_cast<void>(TxfTools::FromString("-1", 2, false));
        ADD_FAILURE() << "a negative number was accepted";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.ClassNameIs("Exception"));
        EXPECT_EQ(e.GetAnsiMessage(), Ansi("[TfTools] Wprowadzona wartość liczbowa jest ujemna"));
    }
    EMException::Language = 1;
    try {
        static_cast<void>(TxfTools::FromString("x", 2, true));
        ADD_FAILURE() << "a text that is no number was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetAnsiMessage(), "[TfTools] Numeric value entering error");
    }
}

}  // namespace
