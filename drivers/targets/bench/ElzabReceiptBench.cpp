// drvopi through the library stand-in against the Elzab simulator: a
// 20-line receipt (argument 0) and one cash-in printout (argument 1), whose
// port goes from the library to the driver and back. Wall time and the host
// process's processor time (driver and stand-in; the simulator is a process
// of its own) per document, and the processor share of the wall time.
//
// No other driver a user could run speaks to this printer, so the last line
// is the bench's own contrast: the 20-line receipt's processor time over its
// wall time, the median of the receipts after an untimed warm-up one, with
// their lowest and highest.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

#include "drivers/targets/tests/ElzabSimSupport.h"
#include "library/data/bench/BenchRounds.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Registry.h"

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void ElzabDocument(benchmark::State& state) {
    driver_test::TScratchDir scratch("elzab-bench");
    TRegistry::SetStoreRoot(scratch.Path.string());
    driver_test::TElzabSim sim;
    TMSerialPort::SetPortPath("COM7", sim.Path);
    TKLVDriverHost host(driver_test::PluginPath("drvopi"));
    host.SetSettings({{"PortDF", "COM7"}, {"SpeedDF", "9600"}, {"NIPMode", "0"}});
    host.SetCashier(1, "Anna", 0);
    host.SetRates({1, 1, 0, 0, 0, 0, 0}, {2300, 800, 0, 0, 0, 0, 0});
    host.RejestrujBiblioteke(1);
    host.RejestrujCallbacks();
    void* session = host.DFOtworzSesje(1);
    if (!session) {
        state.SkipWithError("no session");
        return;
    }
    const auto document = [&] {
        int ok = 1;
        if (state.range(0) == 0) {
            ok &= host.DFRozpoczecieTransakcji(session);
            for (int line = 0; line < 20; ++line) {
                const std::string name = "Towar " + std::to_string(line);
                ok &= host.DFSprzedazTowaru(session, name.c_str(), "szt", line % 2 ? 2300 : 800, 1, 1.5L, 0);
            }
            ok &= host.DFZakonczenieTransakcji(session, 30, 0, 0, 0, 1);
        } else {
            ok &= host.DFPokwitowanieWplaty(session, 150, "Anna", "Jan Kowalski", "-");
        }
        return ok;
    };
    if (!document()) state.SkipWithError("the warm-up document failed");
    double wall = 0, cpu = 0;
    std::vector<double> shares;
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        const int ok = document();
        const double documentWall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
        const double documentCpu = 1000 * (ProcessCpuSeconds() - cpuStart);
        wall += documentWall;
        cpu += documentCpu;
        shares.push_back(documentWall > 0 ? documentCpu / documentWall : 0);
        if (!ok) state.SkipWithError("a call failed");
    }
    if (state.range(0) == 0)
        BenchLastLine() =
            BenchContrastLine("wall time", "processor time of a 20-line receipt, drvopi", BenchSpreadOf(shares));
    const double documents = static_cast<double>(state.iterations());
    state.counters["wall_ms"] = wall / documents;
    state.counters["cpu_ms"] = cpu / documents;
    state.counters["cpu_share_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
    host.DFZamknijSesje(session);
    TMSerialPort::SetPortPath("COM7", "");
    TRegistry::SetStoreRoot("");
}
BENCHMARK(ElzabDocument)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }
