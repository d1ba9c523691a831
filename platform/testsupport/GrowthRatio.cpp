/*
 * Times a callable at two sizes and turns the two costs into a printable growth ratio.
 * MeasureGrowth has Cost read the chosen clock through Seconds before and after the work, and
 * keeps the lowest cost for each size. Ratio and the stream operator only read the TGrowth it
 * fills.
 */
#include "platform/testsupport/GrowthRatio.h"

#include <time.h>

#include <algorithm>
#include <limits>
#include <ostream>

namespace testsupport {

namespace {

double Seconds(TCostClock clock) {
    const clockid_t id = clock == TCostClock::ThreadCpu    ? CLOCK_THREAD_CPUTIME_ID
                         : clock == TCostClock::ProcessCpu ? CLOCK_PROCESS_CPUTIME_ID
                                                           : CLOCK_MONOTONIC;
    timespec now{};
    clock_gettime(id, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Cost(const std::function<void(int)>& work, int size, TCostClock clock) {
    const double start = Seconds(clock);
    work(size);
    return Seconds(clock) - start;
}

}  // namespace

double TGrowth::Ratio() const {
    constexpr double tick = 1e-6;
    // Raising both costs to at least a microsecond keeps the divisor above zero: 0 s against
    // 0.00005 s gives 50.
    return std::max(Large, tick) / std::max(Small, tick);
}

std::ostream& operator<<(std::ostream& out, const TGrowth& growth) {
    return out << growth.Small << " s at " << growth.SmallSize << ", " << growth.Large << " s at " << growth.LargeSize
               << ": " << growth.Ratio() << " times";
}

TGrowth MeasureGrowth(const std::function<void(int)>& Work, int SmallSize, int LargeSize, TCostClock Clock, int Runs) {
    TGrowth growth;
    growth.SmallSize = SmallSize;
    growth.LargeSize = LargeSize;
    // The largest double gives way to the first measured cost; even with Runs at 0 or below, one
    // round is measured.
    growth.Small = growth.Large = std::numeric_limits<double>::max();
    Work(SmallSize);
    for (int run = 0; run < std::max(Runs, 1); ++run) {
        growth.Small = std::min(growth.Small, Cost(Work, SmallSize, Clock));
        growth.Large = std::min(growth.Large, Cost(Work, LargeSize, Clock));
    }
    return growth;
}

}  // namespace testsupport
