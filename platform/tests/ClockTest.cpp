// The one clock: the date the environment fixes, a source that replaces
// tick, sleep or date, and the scheduler's tick on the same seam.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/SyncObjs.h"
#include "platform/SysUtils.h"

namespace {

class ClockTest : public ::testing::Test {
protected:
    // SetClockSource hands back the source it replaces, so each test starts with an empty one and
    // TearDown can put the earlier one back.
    void SetUp() override { Saved = SetClockSource({}); }
    void TearDown() override {
        ::unsetenv(KLV_CLOCK_VARIABLE);
        SetClockSource(Saved);
    }
    TClockSource Saved;
};

// A TDateTime counts days, with the time of day as the fraction, so date and time simply add:
// 18:00 contributes 0.75.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

TEST_F(ClockTest, TheVariableFixesTheDateOnlyWhenItIsACompressedDateTime) {
    struct {
        const char* text;
        bool fixed;
        TDateTime moment;
    } cases[] = {
        {"20240305", true, At(2024, 3, 5)},
        {"202403051430", true, At(2024, 3, 5, 14, 30)},
        {"20250203090507", true, At(2025, 2, 3, 9, 5, 7)},
        {"20250203090507123", true, At(2025, 2, 3, 9, 5, 7, 123)},
        {"", false, 0},
        {"2024030", false, 0},         // too short for a date
        {"20240230", false, 0},        // no such day
        {"20240305256000", false, 0},  // no such hour
        {"2024030514", false, 0},      // an hour without its minutes
        {"20240305x", false, 0},
        {"20240305 ", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ::setenv(KLV_CLOCK_VARIABLE, c.text, 1);
        // No case expects -1, so an accepted text must really write the moment to pass.
        TDateTime moment = -1;
        EXPECT_EQ(FixedClockMoment(moment), c.fixed);
        // After a rejected text Now() follows the running system clock, so there is no fixed value
        // to compare.
        if (!c.fixed) continue;
        EXPECT_DOUBLE_EQ(moment, c.moment);
        EXPECT_DOUBLE_EQ(Now(), c.moment);
        EXPECT_DOUBLE_EQ(Date(), std::floor(c.moment));
    }
}

TEST_F(ClockTest, AnInvalidVariableLeavesTheSystemDate) {
    ::setenv(KLV_CLOCK_VARIABLE, "tomorrow", 1);
    // Two system readings bracket Now(), because an exact match is impossible while the clock
    // runs.
    const TDateTime before = SystemNow();
    const TDateTime now = Now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, SystemNow());
}

TDateTime Christmas() { return At(2026, 12, 24, 18); }

TEST_F(ClockTest, ADateSourceWinsOverTheVariable) {
    ::setenv(KLV_CLOCK_VARIABLE, "20240305", 1);
    SetClockSource({.Now = &Christmas});
    EXPECT_DOUBLE_EQ(Now(), Christmas());
    // Time() has to follow the replaced Now: the fraction of the Christmas moment, not of the
    // variable's midnight.
    EXPECT_DOUBLE_EQ(Time(), EncodeTime(18, 0, 0, 0));
}

uint32_t FakeTick = 0;
uint32_t ReadFakeTick() { return FakeTick; }
void AdvanceFakeTick(uint32_t milliseconds) { FakeTick += milliseconds; }

TEST_F(ClockTest, ASleepOnATestClockMovesItsTickInsteadOfWaiting) {
    SetClockSource({.Tick = &ReadFakeTick, .Sleep = &AdvanceFakeTick});
    // Sixteen below the 32-bit wrap, so the sleep carries the tick past zero to 3599984; the
    // expected sum wraps the same way.
    FakeTick = 0xFFFFFFF0u;
    Sleep(3600 * 1000);  // an hour, in no time
    EXPECT_EQ(ClockTick(), 0xFFFFFFF0u + 3600u * 1000u);
    EXPECT_EQ(SchedulerTick(), ClockTick());
}

TEST_F(ClockTest, TheSchedulerTickSetterReplacesOnlyTheTick) {
    SetClockSource({.Sleep = &AdvanceFakeTick, .Now = &Christmas});
    FakeTick = 7;
    // The setter returns the previous tick source, null here because only Sleep and Now were set.
    EXPECT_EQ(SetSchedulerTickSource(&ReadFakeTick), nullptr);
    EXPECT_EQ(SchedulerTick(), 7u);
    Sleep(5);
    EXPECT_EQ(SchedulerTick(), 12u);
    EXPECT_DOUBLE_EQ(Now(), Christmas());
    EXPECT_EQ(SetSchedulerTickSource(nullptr), &ReadFakeTick);
    // Swapping in an empty source returns the one in force, which shows that clearing the tick
    // left Sleep and Now alone.
    const TClockSource left = SetClockSource({});
    EXPECT_EQ(left.Tick, nullptr);
    EXPECT_EQ(left.Sleep, &AdvanceFakeTick);
    EXPECT_EQ(left.Now, &Christmas);
}

TEST_F(ClockTest, TheSystemSleepWaitsAtLeastItsTime) {
    const uint64_t before = GetTickCount64();
    Sleep(20);
    // Only a lower bound, since a busy machine may wake the thread late.
    EXPECT_GE(GetTickCount64() - before, 20u);
}

}  // namespace
