/*
 * Checks the helpers that round and print amounts, trim texts and measure time. Most tests run
 * tables of inputs and expected results, with the edges of each range among them. The numeric
 * locale, FormatSettings and the clock source belong to the whole process, so a test that changes
 * one puts it back. The stopwatch tests run on a tick counter they set by hand; the wait tests at
 * the end use the real one.
 */
#include "drivers/framework/Funpomoc.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <ctime>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/SyncObjs.h"
#include "platform/SysUtils.h"

namespace {

// The exponent is the power of ten to round to: -2 prints hundredths, 2 rounds to hundreds, so
// 1250 gives 1300. A half goes upwards, so -1250 gives -1200. The field is 14 wide. With 999 it is
// 10 wide and the value decides the form: 5 prints without decimals, 5.5 with three.
TEST(FunpomocTest, FormatujLiczbeRoundsAndPads) {
    struct {
        long double amount;
        int exponent;
        const char* expected;
    } cases[] = {
        {12.345L, -2, "         12.35"},
        {-1.235L, -2, "         -1.23"},  // a remainder of one half goes up, also below zero
        {1.005L, -2, "          1.01"},
        {0.125L, -2, "          0.13"},
        {2.0049L, -2, "          2.00"},
        {7.5L, -3, "         7.500"},
        {1234, 2, "          1200"},
        {1250, 2, "          1300"},
        {-1250, 2, "         -1200"},
        {17.6L, 0, "            18"},
        {5, 999, "         5"},
        {5.5L, 999, "     5.500"},
        {123456789012345.0L, -2, "123456789012345.00"},  // wider than the field: nothing is cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(c.amount) << " " << c.exponent);
        EXPECT_EQ(FormatujLiczbe(c.amount, c.exponent), c.expected);
    }
}

TEST(FunpomocTest, FormatujLiczbeKeepsThePointWhateverTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text its returned pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(FormatujLiczbe(2.5L, -2), "          2.50");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// Whole hundredths and 14-character amount fields, as the printers' binary
// and text fields take them; what does not fit raises instead of going out
// wrong.
TEST(FunpomocTest, KwotaNaLiczbeReadsThePrintedAmountAsAWholeNumber) {
    struct Case {
        long double amount;
        int exponent;
        int32_t expected;
    };
    // The result is the amount in units of the exponent: 12.34 at -2 gives 1234. The last two rows
    // are the ends of the 32-bit range, and one hundredth beyond either of them must raise. Rows
    // with a product check that a factor applied by the caller still ends in a whole number.
    const Case cases[] = {
        {12.34L, -2, 1234},
        {-0.5L, -2, -50},
        {1234.5L * 100, 0, 123450},
        {0.0L, -2, 0},
        {398.0L, 0, 398},
        {2.5L * 10, 0, 25},
        {0.125L * 1000, 0, 125},
        {21474836.47L, -2, INT32_MAX},
        {-21474836.48L, -2, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(KwotaNaLiczbe(c.amount, c.exponent), c.expected) << (double)c.amount;
    for (const long double tooLarge : {21474836.48L, -21474836.49L, 1e12L})
        EXPECT_THROW(KwotaNaLiczbe(tooLarge, -2), Exception) << (double)tooLarge;
}

TEST(FunpomocTest, FormatujKwote14RightAlignsInFourteenOrRaises) {
    // Fourteen characters and the terminator. The largest amount that fits is 99999999999.99,
    // exactly 14 characters; 100000000000.00 would need 15 and raises.
    char out[15];
    EXPECT_EQ(FormatujKwote14(12.5L, out, -2), 0);
    EXPECT_STREQ(out, "         12.50");
    FormatujKwote14(150.0L, out, -2);
    EXPECT_STREQ(out, "        150.00");
    FormatujKwote14(-5.0L, out, -2);
    EXPECT_STREQ(out, "         -5.00");
    FormatujKwote14(99999999999.99L, out, -2);
    EXPECT_STREQ(out, "99999999999.99");
    // Ten bytes take the terminator along. The text must survive the exception, which shows that
    // the length is checked before the caller's buffer is written.
    std::memcpy(out, "untouched", 10);
    EXPECT_THROW(FormatujKwote14(100000000000.0L, out, -2), Exception);
    EXPECT_STREQ(out, "untouched");
}

// Unlike FormatujLiczbe, a half below zero moves away from zero: -3 x 0.335 = -1.005 gives -1.01,
// the mirror image of the positive line.
TEST(FunpomocTest, LineValuesRoundHalfAwayFromZero) {
    struct {
        long double a, b, expected;
    } cases[] = {
        {3, 0.335L, 1.01L},   {-3, 0.335L, -1.01L},      {2, 0.5L, 1},  {0.333L, 3, 1}, {1.5L, 0.33L, 0.5L},
        {10, 0.0049L, 0.05L}, {1e6L, 1.23456L, 1234560}, {0, 12.5L, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(c.a) << " x " << static_cast<double>(c.b));
        EXPECT_NEAR(static_cast<double>(WartoscPozycji(c.a, c.b)), static_cast<double>(c.expected), 1e-12);
    }
}

TEST(FunpomocTest, ZaokraglijRoundsInPlaceToTheExponent) {
    long double value = 1234.5L;
    EXPECT_EQ(Zaokraglij(&value, 2), 0);
    EXPECT_NEAR(static_cast<double>(value), 1200, 1e-9);
    value = 2.675L;
    Zaokraglij(&value, -2);
    EXPECT_NEAR(static_cast<double>(value), 2.68, 1e-12);
    // A null pointer is accepted and gives the same 0 as a successful rounding.
    EXPECT_EQ(Zaokraglij(nullptr, -2), 0);
}

TEST(FunpomocTest, GroszeNaKwote) {
    long double amount = -1;
    GroszeNaKwote(12345, &amount);
    EXPECT_NEAR(static_cast<double>(amount), 123.45, 1e-12);
    // All bits set is a marker for no amount and gives 0. The value one below it is still an
    // ordinary count of hundredths, 4294967294, and becomes 42949672.94.
    GroszeNaKwote(0xFFFFFFFFu, &amount);
    EXPECT_EQ(amount, 0);
    GroszeNaKwote(0xFFFFFFFEu, &amount);
    EXPECT_NEAR(static_cast<double>(amount), 42949672.94, 1e-6);
}

// Blanks go from both ends but stay between words. A tab is not a blank and stops the trimming, so
// "\tx \t" keeps even the blank inside it.
TEST(FunpomocTest, ObetnijSpacjeTrimsBlanksOnly) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"  Butelka  ", "Butelka"}, {"    ", ""}, {"", ""}, {"\tx \t", "\tx \t"}, {" a b ", "a b"}};
    for (const auto& c : cases) {
        char text[32];
        std::strcpy(text, c.in);
        ObetnijSpacje(text);
        EXPECT_STREQ(text, c.out) << "[" << c.in << "]";
    }
}

// Points and commas alike become the current separator, without regard to thousands: "1.234,5"
// turns into "1,234,5" or "1.234.5".
TEST(FunpomocTest, PoprawSeparatorDziesietnyFollowsTheLocale) {
    const TFormatSettings saved = FormatSettings;
    char text[16];
    FormatSettings.DecimalSeparator = ',';
    std::strcpy(text, "1.234,5");
    PoprawSeparatorDziesietny(text);
    EXPECT_STREQ(text, "1,234,5");
    FormatSettings.DecimalSeparator = '.';
    std::strcpy(text, "1.234,5");
    PoprawSeparatorDziesietny(text);
    EXPECT_STREQ(text, "1.234.5");
    FormatSettings = saved;
}

uint32_t FakeTicks = 0;
uint32_t ReadFakeTicks() { return FakeTicks; }

// Puts the stopwatch on FakeTicks. TearDown restores the whole saved source, including a sleep
// function that a test has replaced.
class StopwatchTest : public ::testing::Test {
protected:
    void SetUp() override { Saved = SetClockSource({.Tick = &ReadFakeTicks}); }
    void TearDown() override { SetClockSource(Saved); }
    TClockSource Saved;
};

// MierzCzas(false) starts the measurement and returns 0; MierzCzas(true) returns the hundredths
// passed since then. Parts are dropped: 255 ms give 25, and a single millisecond gives 0. Unsigned
// subtraction carries the difference over the wrap: from 0xFFFFFFFB to 5 are 10 ms, so 1.
TEST_F(StopwatchTest, MeasuresCentisecondsAndAcrossTheWrap) {
    struct {
        uint32_t start, now;
        unsigned centiseconds;
    } cases[] = {
        {1000, 1000, 0},
        {1000, 1250, 25},
        {0xFFFFFF00u, 0xFFFFFFFFu, 25},
        {0xFFFFFF00u, 0x00000100u, 51},  // 256 + 256 ms, the counter wrapped in between
        {0xFFFFFFFFu, 0x00000000u, 0},
        {0xFFFFFFFBu, 0x00000005u, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.start << " " << c.now);
        FakeTicks = c.start;
        EXPECT_EQ(MierzCzas(false), 0u);
        FakeTicks = c.now;
        EXPECT_EQ(MierzCzas(true), c.centiseconds);
    }
}

TEST_F(StopwatchTest, OneStartValueForTheModule) {
    FakeTicks = 100;
    MierzCzas(false);
    FakeTicks = 600;
    MierzCzas(false);  // a second user restarts it for everybody
    FakeTicks = 700;
    // Counted from the second start at 600, so 100 ms give 10; from the first start it would be
    // 60.
    EXPECT_EQ(MierzCzas(true), 10u);
}

void AdvanceFakeTicks(uint32_t milliseconds) { FakeTicks += milliseconds; }

TEST_F(StopwatchTest, AWaitSleepsOnThePlatformClock) {
    // With the clock's sleep replaced, a wait of a minute is measured by the
    // stopwatch as a minute and takes no time.
    SetClockSource({.Tick = &ReadFakeTicks, .Sleep = &AdvanceFakeTicks});
    // Starts 256 ms before the counter wraps, so the wait also crosses the wrap: 60000 ms are 6000
    // hundredths.
    FakeTicks = 0xFFFFFF00u;
    MierzCzas(false);
    CzekajMs(60000);
    EXPECT_EQ(MierzCzas(true), 6000u);
}

TEST(FunpomocWaitTest, CzekajMsWaitsOnTheRealCounter) {
    const uint64_t before = GetTickCount64();
    CzekajMs(30);
    EXPECT_GE(GetTickCount64() - before, 30u);
}

TEST(FunpomocWaitTest, CzekajMsSleepsInsteadOfSpinning) {
    // Processor time of a sleep is too noisy to judge on a busy machine; the
    // number of times the thread gave up the processor is not: one sleep to
    // the deadline gives it up once, a loop of one-millisecond sleeps about
    // three hundred times.
    auto wakeups = [] {
        // RUSAGE_THREAD limits the count to the calling thread, and ru_nvcsw counts only the times
        // it gave up the processor of its own accord, so being preempted on a loaded machine does
        // not matter.
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    };
    const long before = wakeups();
    const uint64_t start = GetTickCount64();
    CzekajMs(300);
    EXPECT_GE(GetTickCount64() - start, 300u);
    EXPECT_LT(wakeups() - before, 10);
}

}  // namespace
