// A 20-line receipt through drvhol against the thermal printer simulator:
// wall time against the host process's processor time. The session waits
// for every status byte in the serial line's poll, so processor time
// should stay a small share of the wall time (no busy waiting).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "drivers/targets/tests/ThermalSimSupport.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void TwentyLineReceipt(benchmark::State& state) {
    // Argument 0: the pseudo-terminal at full speed; otherwise a line of that many baud.
    const std::vector<std::string> options = state.range(0) > 0
                                                 ? std::vector<std::string>{"--baud", std::to_string(state.range(0))}
                                                 : std::vector<std::string>{};
    driver_test::TThermalSim sim(options);
    TMSerialPort::SetPortPath("COM5", sim.Path);
    TKLVDriverHost host(driver_test::PluginPath("drvhol"));
    host.SetSettings({{"PortDF", "COM5"}});
    host.SetCashier(1, "Anna", 0);
    host.SetRates({1, 1, 1, 1, 0, 0, 0}, {2300, 800, 500, 0, 0, 0, 0});
    host.RejestrujBiblioteke(1);
    host.RejestrujCallbacks();
    void* session = host.DFOtworzSesje(1);
    if (!session) {
        state.SkipWithError("no session");
        return;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        int ok = host.DFRozpoczecieTransakcji(session);
        for (int line = 0; line < 20; ++line) {
            const std::string name = "Towar " + std::to_string(line);
            ok &= host.DFSprzedazTowaru(session, name.c_str(), "szt", line % 2 ? 2300 : 800, 1, 1.5L, 0);
        }
        ok &= host.DFZakonczenieTransakcji(session, 30, 0, 0, 0, 1);
        if (!ok) state.SkipWithError("a call failed");
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    state.counters["cpu_share_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
    host.DFZamknijSesje(session);
    TMSerialPort::SetPortPath("COM5", "");
}
BENCHMARK(TwentyLineReceipt)->Unit(benchmark::kMillisecond)->Iterations(10)->Arg(0)->Arg(9600);

}  // namespace

BENCHMARK_MAIN();
