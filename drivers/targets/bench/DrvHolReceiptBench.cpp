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

#include <memory>

#include "drivers/targets/tests/ThermalSimSupport.h"
#include "library/data/bench/BenchRounds.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"

namespace {

// A session of drvhol on a simulator; baud 0 is the pseudo-terminal at full
// speed.
struct TReceiptSession {
    driver_test::TThermalSim Sim;
    TKLVDriverHost Host{driver_test::PluginPath("drvhol")};
    void* Session = nullptr;

    explicit TReceiptSession(long baud)
        : Sim(baud > 0 ? std::vector<std::string>{"--baud", std::to_string(baud)} : std::vector<std::string>{}) {
        TMSerialPort::SetPortPath("COM5", Sim.Path);
        Host.SetSettings({{"PortDF", "COM5"}});
        Host.SetCashier(1, "Anna", 0);
        Host.SetRates({1, 1, 1, 1, 0, 0, 0}, {2300, 800, 500, 0, 0, 0, 0});
        Host.RejestrujBiblioteke(1);
        Host.RejestrujCallbacks();
        Session = Host.DFOtworzSesje(1);
    }
    ~TReceiptSession() {
        if (Session) Host.DFZamknijSesje(Session);
        TMSerialPort::SetPortPath("COM5", "");
    }
    bool Receipt() {
        int ok = Host.DFRozpoczecieTransakcji(Session);
        for (int line = 0; line < 20; ++line) {
            const std::string name = "Towar " + std::to_string(line);
            ok &= Host.DFSprzedazTowaru(Session, name.c_str(), "szt", line % 2 ? 2300 : 800, 1, 1.5L, 0);
        }
        ok &= Host.DFZakonczenieTransakcji(Session, 30, 0, 0, 0, 1);
        return ok != 0;
    }
};

void TwentyLineReceipt(benchmark::State& state) {
    // Argument 0: the pseudo-terminal at full speed; otherwise a line of that many baud.
    TReceiptSession s(state.range(0));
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
    TReceiptSession s(0);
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
