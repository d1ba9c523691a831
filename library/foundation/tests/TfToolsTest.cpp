/*
 * Checks the TfTools number wrapper: decimal rounding, reading numbers from user input and
 * database text, and writing them back as text. Rounding cases run as table rows through Apply,
 * which picks the member function for the row's direction; the text cases use local tables in the
 * same way. Parsing and formatting depend on two process-wide settings, FormatSettings and
 * EMException::Language, so the tests share a fixture that puts both back around each test. A test
 * may therefore change either one midway without restoring it.
 */
#include "library/foundation/TfTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "library/foundation/EMException.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

class TfToolsTest : public ::testing::Test {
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

// Down and Up mean toward minus and plus infinity, not toward and away from zero: at one place
// -1.21 goes Down to -1.3 and Up to -1.2.
enum class TDir { Nearest, Down, Up };

// A negative places rounds left of the decimal point: 1250 at -2 becomes 1300.
struct TRoundCase {
    TDir direction;
    double value;
    int places;
    double expected;
};

double Apply(const TRoundCase& c) {
    switch (c.direction) {
        case TDir::Nearest: return TfTools(c.value).Round(c.places);
        case TDir::Down: return TfTools(c.value).RoundDown(c.places);
        case TDir::Up: return TfTools(c.value).RoundUp(c.places);
    }
    // The switch has no default, so this covers a direction outside the enumerators.
    return 0;
}

// Decimal rounding with a fixed tolerance, not the binary value's nearest
// and not the C library's halves to even.
const TRoundCase kRoundCases[] = {
    {TDir::Nearest, 1.005, 2, 1.01},  // the double lies just below 1.005
    {TDir::Nearest, 2.675, 2, 2.68},  // likewise
    {TDir::Nearest, 0.125, 2, 0.13},  // an exact half: away from zero, not to even
    {TDir::Nearest, 2.5, 0, 3},
    {TDir::Nearest, -2.5, 0, -3},
    {TDir::Nearest, 0.5, 0, 1},
    {TDir::Nearest, 2.4999, 0, 2},
    {TDir::Nearest, -1.005, 2, -1.01},
    {TDir::Nearest, 1234.5, -2, 1200},
    {TDir::Nearest, 1250, -2, 1300},
    {TDir::Nearest, 0.123456789012345, 15, 0.123456789},  // 15 places act as 10
    {TDir::Nearest, 12345678901.0, -15, 10000000000.0},   // -15 places act as -10
    {TDir::Nearest, 7.0, 2, 7.0},
    {TDir::Down, 1.99999999999, 0, 2},  // within 1e-10 of the next whole number
    {TDir::Down, 1.29, 1, 1.2},
    {TDir::Down, -1.21, 1, -1.3},
    {TDir::Up, 0.00000000005, 0, 0},  // within 1e-10 of the step below
    {TDir::Up, 1.21, 1, 1.3},
    {TDir::Up, -1.21, 1, -1.2},
    {TDir::Up, 2.0000000000001, 0, 2},
};

TEST_F(TfToolsTest, RoundingTable) {
    for (const TRoundCase& c : kRoundCases) {
        // A scoped enum has no stream output of its own, hence the cast; a failure shows 0 for
        // Nearest, 1 for Down and 2 for Up.
        SCOPED_TRACE(testing::Message() << "value " << c.value << " places " << c.places << " direction "
                                        << static_cast<int>(c.direction));
        EXPECT_DOUBLE_EQ(Apply(c), c.expected);
    }
}

TEST_F(TfToolsTest, RoundingToZeroGivesPositiveZero) {
    // The sign bit is tested because -0.0 == 0.0 holds, so an equality check would let a negative
    // zero through.
    EXPECT_FALSE(std::signbit(TfTools(-0.004).Round(2)));
    EXPECT_FALSE(std::signbit(TfTools(-0.0).Round(2)));
    EXPECT_FALSE(std::signbit(TfTools(-0.3).RoundUp(0)));
    EXPECT_EQ(TfTools(-0.3).RoundUp(0), 0.0);
    EXPECT_EQ(TfTools(-0.3).RoundDown(0), -1.0);
}

TEST_F(TfToolsTest, StaticFormsRoundTheGivenValue) {
    // These inputs also stand in kRoundCases, which holds the static and the member forms to the
    // same results.
    EXPECT_DOUBLE_EQ(TfTools::Round(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(TfTools::RoundDown(-1.21, 1), -1.3);
    EXPECT_DOUBLE_EQ(TfTools::RoundUp(-1.21, 1), -1.2);
}

// Near 2^52 a double keeps one fractional bit, from 2^53 on none.
TEST_F(TfToolsTest, RoundingWhereTheFractionRunsOut) {
    const double p51 = 0x1p51, p52 = 0x1p52;
    const TRoundCase cases[] = {
        {TDir::Down, p52 - 0.5, 0, p52 - 1},          {TDir::Nearest, p52 - 0.5, 0, p52},
        {TDir::Up, -(p52 - 0.5), 0, -(p52 - 1)},      {TDir::Down, p51 + 0.5, 0, p51},
        {TDir::Nearest, p51 + 0.5, 0, p51 + 1},       {TDir::Up, -(p51 + 0.5), 0, -p51},
        {TDir::Nearest, -(p51 + 1.5), 0, -(p51 + 2)}, {TDir::Down, p52 + 1, 0, p52 + 1},
        {TDir::Up, 0x1p53 + 2, 0, 0x1p53 + 2},
    };
    for (const TRoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " direction " << static_cast<int>(c.direction));
        // Exact comparison is needed here: EXPECT_DOUBLE_EQ accepts 4 units in the last place,
        // which just below 2^52 is a difference of 2, so a result off by one would pass.
        EXPECT_EQ(Apply(c), c.expected);
    }
}

TEST_F(TfToolsTest, HugeAndNonFiniteValuesSurviveRounding) {
    // Scaling 1e300 by 1e10 overflows; the number must not become infinite.
    EXPECT_EQ(TfTools(1e300).Round(10), 1e300);
    EXPECT_EQ(TfTools(-1e300).RoundUp(10), -1e300);
    EXPECT_TRUE(std::isinf(TfTools(std::numeric_limits<double>::infinity()).Round(2)));
    // NaN compares unequal even to itself, so it needs isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(TfTools(std::numeric_limits<double>::quiet_NaN()).Round(2)));
}

TEST_F(TfToolsTest, FromStringReadsUserInput) {
    struct {
        const char* text;
        int places;
        double expected;
    } cases[] = {
        {" 12,5 ", 0, 13}, {"12.5", 1, 12.5}, {"1,005", 2, 1.01},
        {"-2.5", 0, -3},   {"1e3", 0, 1000},  {"3.14159", 20, 3.14159},  // places above 12 act as 12
        {"2.7", -3, 3},                                                  // places below 0 act as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(TfTools::FromString(c.text, c.places, true).Value(), c.expected);
    }
    // With the point as the locale's separator a comma must still be read as the decimal mark,
    // just as "12.5" is read above under the Polish settings.
    FormatSettings.DecimalSeparator = '.';
    EXPECT_DOUBLE_EQ(TfTools::FromString("12,25", 2, false).Value(), 12.25);
}

// The error is the platform's base class itself, with the tool's name first.
void ExpectError(const AnsiString& text, bool negativeAllowed, const AnsiString& message) {
    try {
        static_cast<void>(TfTools::FromString(text, 2, negativeAllowed));
        // Without this a call that returns normally would let the test pass unnoticed.
        ADD_FAILURE() << "no error for " << text;
    } catch (const Exception& e) {
        // The handler also catches classes derived from Exception, so the exact class name is
        // checked separately.
        EXPECT_TRUE(e.ClassNameIs("Exception")) << e.ClassName();
        EXPECT_EQ(e.GetAnsiMessage(), message);
    }
}

TEST_F(TfToolsTest, FromStringErrorsInBothLanguages) {
    const AnsiString notNumberPl = Ansi("[TfTools] Błąd wprowadzania wartości liczbowej");
    const AnsiString negativePl = Ansi("[TfTools] Wprowadzona wartość liczbowa jest ujemna");
    ExpectError("abc", true, notNumberPl);
    ExpectError("", true, notNumberPl);
    ExpectError("1,2,3", true, notNumberPl);
    ExpectError("1e400", true, notNumberPl);  // beyond a double
    ExpectError("-3", false, negativePl);
    EMException::Language = 1;
    ExpectError("abc", true, "[TfTools] Numeric value entering error");
    ExpectError(" -0,5 ", false, "[TfTools] The numeric value is less than zero");
    EMException::Language = 2;  // every value but 1 is Polish
    ExpectError("-3", false, negativePl);
}

// Reads the longest usable start of the text and ignores the rest, giving 0 when there is no
// number. The first separator is the decimal mark and a second one ends the number, so "1,234.5"
// gives 1.234. Blanks may follow the sign but not the point: "- 5" is -5, while "1. 5" is 1.
TEST_F(TfToolsTest, FromDBFieldNeverFails) {
    struct {
        const char* text;
        double expected;
    } cases[] = {
        {"-3,50", -3.5}, {"12abc", 12}, {"1.2.3", 1.2}, {"abc", 0},     {".5", 0.5}, {"1,234.5", 1.234}, {" \t+7", 7},
        {"- 5", -5},     {"--5", 0},    {"5 6", 5},     {"0.05", 0.05}, {"", 0},     {"1. 5", 1},        {"12.-5", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(TfTools::FromDBField(c.text).Value(), c.expected);
    }
    // The locale's own separator counts as a point as well.
    FormatSettings.DecimalSeparator = '#';
    EXPECT_DOUBLE_EQ(TfTools::FromDBField("2#5").Value(), 2.5);
}

// The value is written with the maximum number of decimals, then trailing zeros go until the
// minimum is left: 1.5 with 2 and 4 passes from 1,5000 to 1,50. A minimum above the maximum gives
// way to it, so 3 and 1 yield 1,5. Unlike Round, a value that rounds to zero keeps its minus sign.
TEST_F(TfToolsTest, ToStringTrimsDecimalsDownToTheMinimum) {
    struct {
        double value;
        int minimum, maximum;
        const char* expected;
    } cases[] = {
        {1.5, 2, 4, "1,50"},
        {3, 0, 2, "3"},
        {100, 0, 2, "100"},
        {-0.001, 0, 2, "-0"},
        {2.6, 0, 0, "3"},
        {1.5, 3, 1, "1,5"},
        {1.5, -5, 20, "1,5"},
        {0.1, 1, 1, "0,1"},
        {1.23456, 1, 10, "1,23456"},
        {-12.5, 0, 1, "-12,5"},
        {1e6, 2, 2, "1000000,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(TfTools(c.value).ToString(c.minimum, c.maximum), c.expected);
    }
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(TfTools(1.5).ToString(2, 2), "1.50");
}

TEST_F(TfToolsTest, ToStringCutsLongTextsToFiftyCharacters) {
    const AnsiString text = TfTools(1e40).ToString(12, 12);
    // 1e40 has 41 digits before the separator, so with 12 decimals the full text would take 54
    // characters; the cut leaves 8 decimals.
    EXPECT_EQ(text.size(), 50u);
    EXPECT_EQ(text.substr(0, 5), "10000");
}

TEST_F(TfToolsTest, ToDBFieldAlwaysWritesAPoint) {
    EXPECT_EQ(TfTools(1234.5).ToDBField(2, 2), "1234.50");
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(TfTools(1234.5).ToDBField(2, 2), "1234.50");
    FormatSettings.DecimalSeparator = '-';  // never confused with the sign
    // Replacing each '-' in the finished text would also turn the leading sign into a point.
    EXPECT_EQ(TfTools(-1234.5).ToDBField(0, 3), "-1234.5");
}

}  // namespace
