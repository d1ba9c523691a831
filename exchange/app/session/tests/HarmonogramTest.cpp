// The rule of which exchange runs are due, read through the schedulers'
// clock with a tick the test sets.
#include <gtest/gtest.h>

#include "exchange/app/session/TKLVHarmonogram.h"
#include "platform/SyncObjs.h"

namespace {

// Each test feeds a chosen millisecond tick into the schedulers' clock and checks which exchanges
// that moment makes due. The fixture puts Zegar in as the tick source before a test and takes it
// out afterwards, so SchedulerTick() returns whatever TestowyTick holds at the time. TestowyTick
// is shared by the tests and must be set before the clock is read.
uint32_t TestowyTick = 0;
uint32_t Zegar() { return TestowyTick; }

class Harmonogram : public ::testing::Test {
protected:
    void SetUp() override { SetSchedulerTickSource(&Zegar); }
    // The source outlives the fixture object, so a later test would go on reading TestowyTick if
    // it stayed set.
    void TearDown() override { SetSchedulerTickSource(nullptr); }
    static TNalezneWymiany Teraz(uint32_t Tick, uint32_t OstE, double IntE, uint32_t OstI, double IntI) {
        TestowyTick = Tick;
        return NalezneWymiany(HarmonogramUslugi, SchedulerTick(), OstE, IntE, OstI, IntI);
    }
};

}  // namespace

TEST_F(Harmonogram, IntervalsTiesFractionsAndTheWrap) {
    struct TPrzypadek {
        const char* Opis;
        uint32_t Tick, OstE;
        double IntE;
        uint32_t OstI;
        double IntI;
        bool Eksport, Import, ImportPierwszy;
    };
    // Ticks are in milliseconds, intervals in seconds. At tick 700000 an export last run at 50000
    // is 50 s overdue and an import last run at 0 is 100 s overdue, so the import goes first.
    const TPrzypadek przypadki[] = {
        // The start values 0 and 12 after an hour of uptime with the defaults.
        {"hour up, 600 and 610 s", 3600000, 0, 600, 12, 610, true, true, false},
        {"equal intervals: export more overdue by 12 ms", 3600000, 0, 600, 12, 600, true, true, false},
        {"equal overdue: the import first", 700000, 0, 600, 0, 600, true, true, true},
        {"the more overdue import first", 700000, 50000, 600, 0, 600, true, true, true},
        {"neither yet", 500000, 0, 600, 12, 610, false, false, false},
        {"started within the interval of system start", 300000, 0, 600, 12, 610, false, false, false},
        {"600.9 s against 601", 600900, 0, 601, 0, 10000, false, false, false},
        {"exactly 601 s against 601", 601000, 0, 601, 0, 10000, false, false, false},
        {"601.001 s against 601", 601001, 0, 601, 0, 10000, true, false, false},
        // The counter wrapped 5 s after the last export: 605 s have passed.
        {"tick wrap", 5000, 0xFFFFFFFFu - 599999u, 600, 5000, 600, true, false, false},
        {"just before the wrap is not yet", 0xFFFFFFFFu, 0xFFFFFFFFu - 599000u, 600, 0xFFFFFFFFu, 600, false, false,
         false},
        {"zero intervals run every pass", 1001, 1000, 0, 1000, 0, true, true, true},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        const TNalezneWymiany n = Teraz(p.Tick, p.OstE, p.IntE, p.OstI, p.IntI);
        EXPECT_EQ(n.Eksport, p.Eksport);
        EXPECT_EQ(n.Import, p.Import);
        EXPECT_EQ(n.ImportPierwszy, p.ImportPierwszy);
    }
    // 605 s elapsed across the wrap, less the 600 s interval, leaves 5 s overdue.
    EXPECT_DOUBLE_EQ(Teraz(5000, 0xFFFFFFFFu - 599999u, 600, 0, 0).ZaleglyEksport, 5.0);
}

TEST_F(Harmonogram, TheSystemClockComesBackWhenTheTestsSourceIsRemoved) {
    TestowyTick = 7;
    EXPECT_EQ(SchedulerTick(), 7u);
    // The setter hands back the source it replaces.
    EXPECT_EQ(SetSchedulerTickSource(nullptr), &Zegar);
    const uint32_t przed = GetTickCount();
    const uint32_t tick = SchedulerTick();
    // Unsigned differences from the first reading keep the order right even if the counter wraps
    // between the readings.
    EXPECT_LE(static_cast<uint32_t>(tick - przed), static_cast<uint32_t>(GetTickCount() - przed));
}
