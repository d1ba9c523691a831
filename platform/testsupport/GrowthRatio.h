#pragma once
// How the cost of a piece of work grows with its size, measured within one
// run: the same work at a small and at a large size, each after a warm-up,
// the best of a few runs kept. The ratio of the two does not depend on how
// fast or how busy the machine is, so a test can demand linear growth
// (about 4 for four times the size, where a quadratic path gives 16)
// without naming a time. By default the cost is the calling thread's
// processor time, which other processes on a busy machine do not inflate.

#include <functional>
#include <iosfwd>

namespace testsupport {

enum class TCostClock {
    ThreadCpu,   // work done on the calling thread alone
    ProcessCpu,  // work shared with other threads of the test program
    Wall,        // work that waits for another process
};

struct TGrowth {
    int SmallSize = 0, LargeSize = 0;
    double Small = 0, Large = 0;  // seconds, the best run at each size

    // Large over Small; a cost too small to measure counts as one tick.
    double Ratio() const;
};

std::ostream& operator<<(std::ostream& out, const TGrowth& growth);

// Work(size) is run once at the small size to warm up, then Runs times at
// each size, the two sizes taking turns so that a slow spell of the
// machine falls on both.
TGrowth MeasureGrowth(const std::function<void(int)>& Work, int SmallSize, int LargeSize,
                      TCostClock Clock = TCostClock::ThreadCpu, int Runs = 3);

}  // namespace testsupport
