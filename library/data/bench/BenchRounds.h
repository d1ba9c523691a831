#pragma once
// Interleaved rounds for the data benchmarks. Timings on a shared machine
// drift (caches, other processes, the first walk of a process); running every
// contender once per round, in an order that rotates from round to round,
// after an untimed warm-up round, exposes all of them to the same drift. The
// ratio of a contender is the median of its per-round ratios to the baseline
// of the same round; a second baseline, when named, adds a column of the
// per-round ratios to it. The CPU time of each run can be shown beside the
// wall clock: on a loaded machine it shows what the work itself spent, where
// the wall clock also holds waits for the disk, the engine and for cores. A
// run's CPU time is this process's and that of the programs the run started
// and waited for (a command-line client run through std::system), so a
// contender that is another program is measured as fully as one in here.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

struct TBenchContender {
    std::string Name;
    std::function<void()> Before;  // untimed, before every run (may be empty)
    std::function<void()> Run;     // the timed work
    std::function<void()> After;   // untimed check after every run (may be empty)
};

inline double BenchProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The user and system time of the children this process has waited for so
// far; a child still running counts only once it is waited for.
inline double BenchChildrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// This process's CPU time and that of its waited-for children.
inline double BenchCpuMs() { return BenchProcessCpuMs() + BenchChildrenCpuMs(); }

inline double BenchMedian(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of a contender's per-round ratios with the lowest and highest.
struct TBenchSpread {
    double Median = 0;
    double Lo = 0;
    double Hi = 0;
};

inline TBenchSpread BenchSpreadOf(const std::vector<double>& ARatios) {
    if (ARatios.empty()) return {};
    return {BenchMedian(ARatios), *std::min_element(ARatios.begin(), ARatios.end()),
            *std::max_element(ARatios.begin(), ARatios.end())};
}

// Prints one table: per contender the median, fastest and slowest round in
// milliseconds and the median ratio to ABaseline (a contender's name) with
// the lowest and highest of the per-round ratios; with AShowCpu the same for
// the CPU time of the runs (BenchCpuMs). Returns each contender's median
// wall-clock ratio to the baseline, in the contenders' order; ACpuRatios,
// when given, gets the CPU time's the same way, and ASpreads the wall-clock
// ratios with their lowest and highest.
inline std::vector<double> RunBenchRounds(const std::string& ATitle, const std::vector<TBenchContender>& AContenders,
                                          const std::string& ABaseline, int ARounds, double AItemsPerRun,
                                          bool AShowCpu = false, const std::string& ASecondBaseline = "",
                                          std::vector<double>* ACpuRatios = nullptr,
                                          std::vector<TBenchSpread>* ASpreads = nullptr) {
    const size_t n = AContenders.size();
    std::vector<std::vector<double>> ms(n);
    std::vector<std::vector<double>> cpu(n);
    size_t baseline = 0;
    size_t second = n;  // none
    for (size_t i = 0; i < n; ++i) {
        if (AContenders[i].Name == ABaseline) baseline = i;
        if (!ASecondBaseline.empty() && AContenders[i].Name == ASecondBaseline) second = i;
    }
    for (int round = -1; round < ARounds; ++round) {
        std::vector<double> times(n);
        std::vector<double> cpuTimes(n);
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (k + static_cast<size_t>(round + 1)) % n;
            const TBenchContender& c = AContenders[i];
            if (c.Before) c.Before();
            const double cpuStart = BenchCpuMs();
            const auto start = std::chrono::steady_clock::now();
            c.Run();
            times[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            cpuTimes[i] = BenchCpuMs() - cpuStart;
            if (c.After) c.After();
        }
        if (round < 0) continue;  // the warm-up round
        for (size_t i = 0; i < n; ++i) {
            ms[i].push_back(times[i]);
            cpu[i].push_back(cpuTimes[i]);
        }
    }
    // The median of the per-round ratios to the baseline, with their lowest
    // and highest.
    const auto ratioTo = [&](const std::vector<std::vector<double>>& values, size_t i, size_t base, double& lo,
                             double& hi) {
        std::vector<double> ratios;
        for (int r = 0; r < ARounds; ++r)
            ratios.push_back(values[i][static_cast<size_t>(r)] / values[base][static_cast<size_t>(r)]);
        lo = *std::min_element(ratios.begin(), ratios.end());
        hi = *std::max_element(ratios.begin(), ratios.end());
        return BenchMedian(ratios);
    };
    const auto ratioOf = [&](const std::vector<std::vector<double>>& values, size_t i, double& lo, double& hi) {
        return ratioTo(values, i, baseline, lo, hi);
    };
    std::printf("\n%s (%d rounds after a warm-up, order rotating)\n", ATitle.c_str(), ARounds);
    std::printf("  %-34s %10s %10s %10s %12s %9s  %-13s", "contender", "median ms", "min ms", "max ms", "items/s",
                "ratio", "(min-max)");
    if (AShowCpu) std::printf(" %9s %9s  %s", "cpu ms", "cpu ratio", "(min-max)");
    if (second < n) std::printf(" %9s  %s", "ratio 2", "(min-max)");
    std::printf("\n");
    std::vector<double> ratios(n);
    if (ACpuRatios) ACpuRatios->assign(n, 0);
    if (ASpreads) ASpreads->assign(n, {});
    for (size_t i = 0; i < n; ++i) {
        double lo = 0, hi = 0;
        const double ratio = ratioOf(ms, i, lo, hi);
        ratios[i] = ratio;
        if (ASpreads) (*ASpreads)[i] = {ratio, lo, hi};
        if (ACpuRatios) {
            double cpuLo = 0, cpuHi = 0;
            (*ACpuRatios)[i] = ratioOf(cpu, i, cpuLo, cpuHi);
        }
        const double median = BenchMedian(ms[i]);
        std::printf("  %-34s %10.1f %10.1f %10.1f %12.0f %8.2fx  (%.2f-%.2f)  ", AContenders[i].Name.c_str(), median,
                    *std::min_element(ms[i].begin(), ms[i].end()), *std::max_element(ms[i].begin(), ms[i].end()),
                    AItemsPerRun / (median / 1000.0), ratio, lo, hi);
        if (AShowCpu) {
            const double cpuRatio = ratioOf(cpu, i, lo, hi);
            std::printf(" %9.1f %8.2fx  (%.2f-%.2f)", BenchMedian(cpu[i]), cpuRatio, lo, hi);
        }
        if (second < n) {
            const double secondRatio = ratioTo(ms, i, second, lo, hi);
            std::printf(" %8.2fx  (%.2f-%.2f)", secondRatio, lo, hi);
        }
        std::printf("\n");
    }
    if (second < n) std::printf("  ratio 2: to %s\n", AContenders[second].Name.c_str());
    std::fflush(stdout);
    return ratios;
}

// The share of the wall time that this process's own work takes, for work
// whose cost is mostly waiting for a peer process or device (a printer, a
// line): AWork once untimed, then ARounds times, each round's processor time
// over its wall time. Prints the median, fastest and slowest round of both and
// returns the share with its lowest and highest.
inline TBenchSpread RunBenchCpuShare(const std::string& ATitle, int ARounds, const std::function<void()>& AWork) {
    AWork();
    std::vector<double> wall, cpu, share;
    for (int round = 0; round < ARounds; ++round) {
        const double cpuStart = BenchProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        AWork();
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(BenchProcessCpuMs() - cpuStart);
        share.push_back(cpu.back() / wall.back());
    }
    const TBenchSpread spread = BenchSpreadOf(share);
    std::printf("\n%s (%d rounds after a warm-up)\n", ATitle.c_str(), ARounds);
    std::printf("  %-10s %10s %10s %10s\n", "", "median ms", "min ms", "max ms");
    std::printf("  %-10s %10.2f %10.2f %10.2f\n", "wall", BenchMedian(wall),
                *std::min_element(wall.begin(), wall.end()), *std::max_element(wall.begin(), wall.end()));
    std::printf("  %-10s %10.2f %10.2f %10.2f\n", "processor", BenchMedian(cpu),
                *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()));
    std::printf("  processor / wall %.3fx (%.3f-%.3f)\n", spread.Median, spread.Lo, spread.Hi);
    std::fflush(stdout);
    return spread;
}

// The line every benchmark ends with: what was measured and its median ratio
// with the lowest and highest of the rounds, to the fastest peer a user has
// for the same work, or, where no such peer can exist, to the benchmark's own
// contrast (a second size, the wall time of the same run).
// A ratio as the last line writes it: two decimals, three below 0.1.
inline std::string BenchRatioText(const TBenchSpread& ARatio) {
    const char* format = ARatio.Lo < 0.1 ? "%.3fx (%.3f-%.3f)" : "%.2fx (%.2f-%.2f)";
    char text[96];
    std::snprintf(text, sizeof text, format, ARatio.Median, ARatio.Lo, ARatio.Hi);
    return text;
}

inline std::string BenchPeerLine(const std::string& APeer, const std::string& AWhat, const TBenchSpread& ARatio) {
    return "ratio to the fastest peer (" + APeer + "), " + AWhat + ": " + BenchRatioText(ARatio);
}

inline std::string BenchContrastLine(const std::string& AContrast, const std::string& AWhat,
                                     const TBenchSpread& ARatio) {
    return "ratio to the contrast (" + AContrast + "), " + AWhat + ": " + BenchRatioText(ARatio);
}

// The last line, set by the benchmark that measured it and printed by
// BenchMain after the benchmark library's own report.
inline std::string& BenchLastLine() {
    static std::string line;
    return line;
}

// A benchmark program's main: the benchmarks the command line chose, then
// the last line.
inline int BenchMain(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!BenchLastLine().empty()) std::printf("%s\n", BenchLastLine().c_str());
    std::fflush(stdout);
    return 0;
}
