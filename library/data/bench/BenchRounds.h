#pragma once
// Interleaved rounds for the data benchmarks. Timings on a shared machine
// drift (caches, other processes, the first walk of a process); running every
// contender once per round, in an order that rotates from round to round,
// after an untimed warm-up round, exposes all of them to the same drift. The
// ratio of a contender is the median of its per-round ratios to the baseline
// of the same round.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct TBenchContender {
    std::string Name;
    std::function<void()> Before;  // untimed, before every run (may be empty)
    std::function<void()> Run;     // the timed work
    std::function<void()> After;   // untimed check after every run (may be empty)
};

inline double BenchMedian(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Prints one table: per contender the median, fastest and slowest round in
// milliseconds and the median ratio to ABaseline (a contender's name) with
// the lowest and highest of the per-round ratios.
inline void RunBenchRounds(const std::string& ATitle, const std::vector<TBenchContender>& AContenders,
                           const std::string& ABaseline, int ARounds, double AItemsPerRun) {
    const size_t n = AContenders.size();
    std::vector<std::vector<double>> ms(n);
    size_t baseline = 0;
    for (size_t i = 0; i < n; ++i)
        if (AContenders[i].Name == ABaseline) baseline = i;
    for (int round = -1; round < ARounds; ++round) {
        std::vector<double> times(n);
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (k + static_cast<size_t>(round + 1)) % n;
            const TBenchContender& c = AContenders[i];
            if (c.Before) c.Before();
            const auto start = std::chrono::steady_clock::now();
            c.Run();
            times[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (c.After) c.After();
        }
        if (round < 0) continue;  // the warm-up round
        for (size_t i = 0; i < n; ++i) ms[i].push_back(times[i]);
    }
    std::printf("\n%s (%d rounds after a warm-up, order rotating)\n", ATitle.c_str(), ARounds);
    std::printf("  %-34s %10s %10s %10s %12s %9s  %s\n", "contender", "median ms", "min ms", "max ms", "items/s",
                "ratio", "(round ratios min-max)");
    for (size_t i = 0; i < n; ++i) {
        std::vector<double> ratios;
        for (int r = 0; r < ARounds; ++r)
            ratios.push_back(ms[i][static_cast<size_t>(r)] / ms[baseline][static_cast<size_t>(r)]);
        const double median = BenchMedian(ms[i]);
        std::printf("  %-34s %10.1f %10.1f %10.1f %12.0f %8.2fx  (%.2f-%.2f)\n", AContenders[i].Name.c_str(), median,
                    *std::min_element(ms[i].begin(), ms[i].end()), *std::max_element(ms[i].begin(), ms[i].end()),
                    AItemsPerRun / (median / 1000.0), BenchMedian(ratios),
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    }
    std::fflush(stdout);
}
