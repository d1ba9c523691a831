// What a receipt of 20 lines costs drvaxo: the process's CPU time against
// the wall time of the exchange with the simulated printer, on TCP and on a
// pseudo-terminal. The driver waits for each reply without spinning, so its
// CPU time is a small part of the wall time of a printer that takes time to
// print (delay 10: each frame answered after 10 ms); against a printer that
// answers at once (delay 0) the wall time is only the round trips and the
// share shows what the driver's own work costs next to them.
//
// No other driver a user could run speaks to this printer, so the last line
// is the bench's own contrast: on TCP at delay 0, the processor time of a
// receipt over its wall time, in rounds after a warm-up receipt.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "drivers/targets/tests/PosnetSimSupport.h"
#include "library/data/bench/BenchRounds.h"
#include "outside/host/TKLVDriverHost.h"

namespace {

double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The driver on the simulator with the bench's rates, and its session
// (null when it did not open).
void* OpenSession(TKLVDriverHost& host, driver_test::TPosnetSim& sim) {
    sim.Configure(host);
    host.SetRates({1, 1, 1, 1, 1, 0, 0}, {2300, 800, 500, 0, -1, 0, 0});
    host.RejestrujBiblioteke(42);
    host.RejestrujCallbacks();
    return host.DFOtworzSesje(1);
}

// One receipt of 20 lines; the number of driver calls that failed.
int Receipt20Lines(TKLVDriverHost& host, void* session) {
    int failures = host.DFRozpoczecieTransakcji(session) != 1;
    for (int line = 0; line < 20; ++line) {
        const short rate = static_cast<short>(line % 2 ? 2300 : 800);
        failures += host.DFSprzedazTowaru(session, "Towar testowy", "szt", rate, 1 + line, 1.99L, 0) != 1;
    }
    failures += host.DFZakonczenieTransakcji(session, 500, 0, 0, 0, 1) != 1;
    return failures;
}

void Receipt20Lines(benchmark::State& state, driver_test::TPosnetMedium medium) {
    driver_test::TScratchDir dir("axo-bench");
    driver_test::TPosnetSim sim(medium, dir.Path, "", {"--delay", std::to_string(state.range(0))});
    TKLVDriverHost host(driver_test::PluginPath("drvaxo"));
    void* session = OpenSession(host, sim);
    if (!session) {
        state.SkipWithError("no session");
        return;
    }
    double cpu = 0;
    double wall = 0;
    int failures = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        failures += Receipt20Lines(host, session);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        cpu += ProcessCpuSeconds() - cpuStart;
    }
    host.DFZamknijSesje(session);
    if (failures != 0) state.SkipWithError("a driver call failed");
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    state.counters["wall_ms"] = benchmark::Counter(wall * 1000, benchmark::Counter::kAvgIterations);
    state.counters["cpu_percent_of_wall"] = wall > 0 ? 100 * cpu / wall : 0;
}

void ProcessorShare(benchmark::State& state) {
    driver_test::TScratchDir dir("axo-bench");
    driver_test::TPosnetSim sim(driver_test::TPosnetMedium::Tcp, dir.Path, "", {"--delay", "0"});
    TKLVDriverHost host(driver_test::PluginPath("drvaxo"));
    void* session = OpenSession(host, sim);
    if (!session) {
        state.SkipWithError("no session");
        return;
    }
    int failures = 0;
    for (auto _ : state) {
        const TBenchSpread share = RunBenchCpuShare("a 20-line receipt through drvaxo on TCP, delay 0", 15,
                                                    [&] { failures += Receipt20Lines(host, session); });
        BenchLastLine() = BenchContrastLine("wall time", "processor time of a 20-line receipt, drvaxo on TCP", share);
    }
    host.DFZamknijSesje(session);
    if (failures != 0) state.SkipWithError("a driver call failed");
}

BENCHMARK_CAPTURE(Receipt20Lines, Tcp, driver_test::TPosnetMedium::Tcp)
    ->Arg(0)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Receipt20Lines, Pty, driver_test::TPosnetMedium::Pty)
    ->Arg(0)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(ProcessorShare)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }
