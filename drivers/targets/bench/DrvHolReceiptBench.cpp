// A 20-line receipt through drvhol against the thermal printer simulator:
// wall time against the host process's processor time. The session waits
// for every status byte in the serial line's poll, so processor time
// should stay a small share of the wall time (no busy waiting).
//
// No other driver a user could run speaks to this printer, so the last line
// is the bench's own contrast: the processor time of a receipt at the
// pseudo-terminal's full speed, where waiting is shortest, over its wall
// time, in rounds after a warm-up receipt.

#include <benchmark/benchmark.h>

#include "drivers/targets/bench/ReceiptSession.h"

namespace {

// drvhol on the default printer; baud 0 is the pseudo-terminal at full
// speed.
std::vector<std::string> SimOptions(long baud) {
    return baud > 0 ? std::vector<std::string>{"--baud", std::to_string(baud)} : std::vector<std::string>{};
}

void TwentyLineReceipt(benchmark::State& state) {
    // Argument 0: the pseudo-terminal at full speed; otherwise a line of that many baud.
    TReceiptSession s("drvhol", SimOptions(state.range(0)), "COM5");
    if (!s.Session) {
        state.SkipWithError("no session");
        return;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = BenchProcessCpuMs();
    for (auto _ : state) {
        if (!s.Receipt()) state.SkipWithError("a call failed");
    }
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = BenchProcessCpuMs() - cpuStart;
    state.counters["cpu_share_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(TwentyLineReceipt)->Unit(benchmark::kMillisecond)->Iterations(10)->Arg(0)->Arg(9600);

void ProcessorShare(benchmark::State& state) {
    TReceiptSession s("drvhol", {}, "COM5");
    if (!s.Session) {
        state.SkipWithError("no session");
        return;
    }
    bool ok = true;
    for (auto _ : state) {
        const TBenchSpread share =
            RunBenchCpuShare("a 20-line receipt through drvhol at full speed", 15, [&] { ok = s.Receipt() && ok; });
        if (!ok) state.SkipWithError("a call failed");
        BenchLastLine() = BenchContrastLine("wall time", "processor time of a 20-line receipt, drvhol", share);
    }
}
BENCHMARK(ProcessorShare)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }
