/*
 * Exercises TxfTools, which rounds, parses and prints extended numbers. Rounding is tested from
 * three sides: a table of chosen cases, values so large that fractions run out, and a sweep that
 * compares the tool with RoundAsDefined, a plain reference computed in this file. The later tests
 * cover database texts, printed texts and user input with its error messages. Parsing and messages
 * depend on global settings, so the fixture puts those back around each test.
 */
#include "library/foundation/TxfTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "library/foundation/EMException.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

// The format settings and the language are global, and the last test switches the language.
// Resetting them both before and after keeps a test independent of whatever ran earlier, and
// TearDown runs even when an expectation has failed.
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

// The allowance grows with the expected number: about 1e-15 near zero and about 1.2e-12 at 1200.
// The message prints doubles, so a failure in the last extended bits can show two equal numbers.
void ExpectNear(long double actual, long double expected) {
    EXPECT_LE(std::fabs(actual - expected), 1e-15L * (1 + std::fabs(expected)))
        << static_cast<double>(actual) << " vs " << static_cast<double>(expected);
}

// The extended tool rounds at the same steps and with the same tolerance as
// the double tool; the inputs are the doubles a caller widens.
TEST_F(TxfToolsTest, RoundingTable) {
    // The value is a double on purpose. The double nearest to 1.005 lies slightly below it, so
    // scaled by 100 it falls just short of 100.5, and only the tolerance lifts it to 1.01. Places
    // beyond 10 either way count as 10: 15 places leave 0.123456789, and -15 rounds 12345678901 to
    // 1e10.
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
    // A negative number that rounds to zero must give plain zero. Comparing with 0 would not show
    // this, because -0 equals 0.
    EXPECT_FALSE(std::signbit(TxfTools(-0.004L).Round(2)));
    ExpectNear(TxfTools::Round(1.005L, 2), 1.01L);
}

// Near 2^62 an extended number keeps one fractional bit, from 2^63 on none:
// the whole part, the halves and the steps must come out exact there too.
TEST_F(TxfToolsTest, RoundingWhereTheFractionRunsOut) {
    // Just below 2^62 neighbouring extended numbers are 0.25 apart, from there 0.5 and from 2^63
    // on 1, so every input here is held exactly. Down and up mean toward minus and plus infinity,
    // while a half goes away from zero.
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
        // The comparison has to be exact: at 2^62 the relative allowance of ExpectNear would let
        // an error of some 4600 pass.
        EXPECT_EQ(got, c.expected);
    }
}

// The rounding as it is defined, step by step with the library's floorl: the
// tool finds the floor its own way and must give the very same number.
long double RoundAsDefined(long double value, int places, char direction) {
    // This also catches -0, so both zeros come back as positive zero.
    if (value == 0) return 0;
    // These are doubles, and the negative powers among them are inexact. Holding them in extended
    // precision could change the last bits of the result, and the sweep compares exactly.
    static const double scales[21] = {1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
                                      1e1,   1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10};
    const bool negative = value < 0;
    // The work is done on the magnitude, so the direction flips for negative numbers. Rounding
    // -1.21 up at one place handles 1.21 between 1.2 and 1.3, takes the smaller and returns -1.2;
    // rounding down takes 1.3 and returns -1.3.
    const bool towardLarger = (direction == 'u') != negative;
    const long double a = negative ? -value : value;
    const long double s = scales[std::clamp(places, -10, 10) + 10];
    const long double tolerance = 1e-10;
    const long double h = a * s;
    // Scaling can overflow, as 1e4930 times 1e10 does. Such a number has no digits at those
    // places, so it is returned unchanged.
    if (!std::isfinite(h)) return value;
    const long double l = floorl(h);
    const long double lo = l / s, hi = (l + 1) / s;
    long double result;
    // The order of the tests decides. A value within the tolerance of a step snaps to it whatever
    // the direction, and the lower step is asked first. At 10 places a step is as wide as the
    // tolerance: 1.5e-10 is near both 1e-10 and 2e-10 and becomes 1e-10, even when rounding up.
    // The first two tests measure in units of the value, the one for halves in scaled units.
    if (a - lo < tolerance) result = lo;
    else if (hi - a < tolerance) result = hi;
    else if (direction != 'n') result = towardLarger ? hi : lo;
    else result = (l + 0.5L - h < tolerance) ? hi : lo;
    if (result == 0) return 0;
    return negative ? -result : result;
}

// Halves and the numbers next to them, steps, the tolerance's edges, whole
// numbers where the extended number's fraction runs out, at every count of
// places and in every direction, and thirty thousand random numbers of every size:
// each rounds to exactly the number of the definition, its sign included.
TEST_F(TxfToolsTest, RoundingGivesExactlyTheDefinedNumber) {
    std::vector<long double> values = {0.5L,
                                       1.5L,
                                       2.5L,
                                       0.125L,
                                       1.005L,
                                       0.005L,
                                       1234.5L,
                                       1e-10L,
                                       5e-11L,
                                       1.5e-10L,
                                       1e10L,
                                       123456789.5L,
                                       0x1p62L - 0.5L,
                                       0x1p62L,
                                       0x1p63L,
                                       0x1p63L - 0.5L,
                                       0x1p63L - 1,
                                       0x1p63L + 1,
                                       0x1p64L,
                                       1e20L,
                                       1e30L,
                                       1e300L,
                                       1e4930L,
                                       0.49999999999999999997L,
                                       0.9999999999999999999L};
    for (int places = -10; places <= 10; ++places) {
        // One unit of the last kept place, 0.01 for two places. With k = 12345 the inner loop then
        // visits 123.45, the half 123.455 and the next step 123.46.
        const long double step = powl(10.0L, -places);
        for (long double k : {0.0L, 1.0L, 7.0L, 12345.0L, 99999999.0L, 4503599627370495.0L}) {
            for (long double at : {k * step, (k + 0.5L) * step, (k + 1) * step}) {
                values.push_back(at);
                // The closest representable neighbours, then offsets exactly at the tolerance and
                // just inside it, since the outcome may change there.
                values.push_back(nextafterl(at, 0));
                values.push_back(nextafterl(at, HUGE_VALL));
                values.push_back(at + 1e-10L);
                values.push_back(at - 1e-10L);
                values.push_back(at + 0.99e-10L);
                values.push_back(at - 0.99e-10L);
            }
        }
    }
    // The fixed seed repeats the same numbers on each run, so a failure can be reproduced.
    std::mt19937_64 random(77);
    for (int i = 0; i < 30000; ++i) {
        // Four kinds in turn: integers scaled down by up to 99 binary places, doubles made from
        // raw bits, amounts in hundredths, and numbers lying on a half at three places.
        switch (i % 4) {
            case 0:
                values.push_back(std::ldexp(static_cast<long double>(random()), -static_cast<int>(random() % 100)));
                break;
            case 1: {
                double d;
                const uint64_t bits = random();
                std::memcpy(&d, &bits, sizeof d);
                // Raw bits can also form infinities and NaN. A NaN equals nothing, so it would
                // count as a difference even if both sides agreed.
                if (std::isfinite(d)) values.push_back(d);
                break;
            }
            case 2: values.push_back(static_cast<long double>(random() % 100000000) / 100); break;
            default: values.push_back(static_cast<long double>(random() % 2000000) / 1000 + 0.0005L); break;
        }
    }
    int differing = 0;
    for (long double v : values) {
        for (long double value : {v, -v}) {
            // The range goes one beyond the clamp on each side, so -11 and 11 must act like -10
            // and 10.
            for (int places = -11; places <= 11; ++places) {
                for (char direction : {'n', 'd', 'u'}) {
                    const TxfTools tool(value);
                    const long double got = direction == 'n'   ? tool.Round(places)
                                            : direction == 'd' ? tool.RoundDown(places)
                                                               : tool.RoundUp(places);
                    const long double expected = RoundAsDefined(value, places, direction);
                    // The sign bit is compared separately because == treats -0 and 0 as equal.
                    if (got == expected && std::signbit(got) == std::signbit(expected)) continue;
                    // Every difference is counted but only the first ten are printed, which keeps
                    // a broad failure readable.
                    if (++differing <= 10)
                        ADD_FAILURE() << direction << " " << static_cast<double>(value) << " at " << places << ": "
                                      << static_cast<double>(got) << " against " << static_cast<double>(expected);
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(TxfToolsTest, HugeValuesSurviveRounding) { EXPECT_EQ(TxfTools(1e4930L).Round(10), 1e4930L); }

TEST_F(TxfToolsTest, DatabaseTextsAndOutputKeepExtendedPrecision) {
    // Accumulated in extended precision: the extended tenth, not the double.
    EXPECT_EQ(TxfTools::FromDBField("0.1").Value(), 1.0L / 10);
    // Proves that the text did not pass through a double on its way, which would leave an error of
    // about 5.6e-18.
    EXPECT_NE(TxfTools::FromDBField("0.1").Value(), static_cast<long double>(0.1));
    EXPECT_EQ(TxfTools::FromDBField("-9007199254740993").Value(), -9007199254740993.0L);
    // 2^53 + 1 has no double; it is printed as it is held.
    EXPECT_EQ(TxfTools(9007199254740993.0L).ToString(0, 0), "9007199254740993");
    // Database text uses a point, display text the Polish comma. The first argument acts as the
    // least number of decimals: 1234.5 with (2, 4) prints two.
    EXPECT_EQ(TxfTools(9007199254740993.0L).ToDBField(1, 2), "9007199254740993.0");
    EXPECT_EQ(TxfTools(-1234.5L).ToString(2, 4), "-1234,50");
    // Unlike Round, the printed text keeps the sign of a negative number that rounds to zero.
    EXPECT_EQ(TxfTools(-0.001L).ToString(0, 2), "-0");
}

TEST_F(TxfToolsTest, UserInputIsReadAsADouble) {
    // Contrast with FromDBField: the same tenth typed by a user must equal the widened double.
    EXPECT_EQ(TxfTools::FromString("0,1", 12, true).Value(), static_cast<long double>(0.1));
    // Surrounding blanks and a decimal point are accepted despite the Polish comma, and rounding
    // to 0 places takes 12.5 to 13.
    EXPECT_EQ(TxfTools::FromString(" 12.5 ", 0, false).Value(), 13.0L);
    try {
        static_cast<void>(TxfTools::FromString("-1", 2, false));
        // Reached only when nothing was thrown; without it the test would pass silently.
        ADD_FAILURE() << "a negative number was accepted";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.ClassNameIs("Exception"));
        EXPECT_EQ(e.GetAnsiMessage(), Ansi("[TfTools] Wprowadzona wartość liczbowa jest ujemna"));
    }
    // Language 1 selects the English message, where 0 gave the Polish one.
    EMException::Language = 1;
    try {
        static_cast<void>(TxfTools::FromString("x", 2, true));
        ADD_FAILURE() << "a text that is no number was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetAnsiMessage(), "[TfTools] Numeric value entering error");
    }
}

}  // namespace
