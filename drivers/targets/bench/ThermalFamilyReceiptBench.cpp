// A 20-line receipt through each thermal-family driver against its variant
// of the printer simulator, and through drvhol against the default printer
// in the same run as the peer: wall time, the host process's processor
// time (its share should stay small: every wait sleeps in the line's poll),
// and the bytes and status round trips of one receipt, counted from the
// simulator's record.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>

#include "drivers/targets/bench/ReceiptSession.h"
#include "drivers/targets/tests/ThermalSimSupport.h"
#include "outside/host/TKLVDriverHost.h"

namespace {

struct TFamily {
    const char* Driver;
    const char* Variant;  // empty: the default printer
};

const TFamily Families[] = {{"drvhol", ""},       {"drvfam", "torell"},        {"drvgix", "thermal39"},
                            {"drvkim", "andros"}, {"drvbel", "innova-market"}, {"drvcor", "innova-profit"},
                            {"drvdun", "epson"},  {"drvely", "df301"}};

// Wall and processor seconds per receipt of each driver and line speed, for
// the ratios.
std::map<std::string, std::pair<double, double>> Measured;

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void TwentyLineReceipt(benchmark::State& state) {
    // Argument 0: the family; argument 1: 0 for the pseudo-terminal at full
    // speed, otherwise a line of that many baud.
    const TFamily& family = Families[state.range(0)];
    const long baud = state.range(1);
    state.SetLabel(std::string(family.Driver) + (baud > 0 ? " " + std::to_string(baud) + " baud" : ""));
    std::vector<std::string> options;
    if (*family.Variant) options = {"--variant", family.Variant};
    if (baud > 0) options.insert(options.end(), {"--baud", std::to_string(baud)});
    TReceiptSession printer(family.Driver, options, "COM6");
    if (!printer.Session) {
        state.SkipWithError("no session");
        return;
    }
    // One reference receipt, counted byte by byte from the record.
    printer.Sim.Frames();
    if (!printer.Receipt()) state.SkipWithError("the reference receipt failed");
    double bytes = 0, enquiries = 0;
    for (const std::string& frame : printer.Sim.Frames()) {
        bytes += static_cast<double>(frame.size());
        enquiries += frame == driver_test::Enq ? 1 : 0;
    }

    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        if (!printer.Receipt()) state.SkipWithError("a call failed");
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const double receipts = static_cast<double>(state.iterations());
    const std::string key = std::string(family.Driver) + "/" + std::to_string(baud);
    Measured[key] = {wall / receipts, cpu / receipts};
    state.counters["cpu_share_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
    state.counters["bytes_per_receipt"] = bytes;
    state.counters["round_trips_per_receipt"] = enquiries;
    const auto peer = Measured.find("drvhol/" + std::to_string(baud));
    if (peer != Measured.end() && peer->second.first > 0 && peer->second.second > 0) {
        state.counters["wall_vs_drvhol"] = (wall / receipts) / peer->second.first;
        state.counters["cpu_vs_drvhol"] = (cpu / receipts) / peer->second.second;
    }
}
BENCHMARK(TwentyLineReceipt)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 9600}});

void FamilyAgainstDrvhol(benchmark::State& state) {
    for (auto _ : state) {
        TReceiptSession peer("drvhol", {}, "COM6");
        bool ok = peer.Session != nullptr;
        TBenchSpread slowest;
        std::string slowestName;
        for (const TFamily& family : Families) {
            if (!*family.Variant) continue;
            TReceiptSession session(family.Driver, {"--variant", family.Variant}, "COM7", "klvsim-thermal", false, 2);
            ok = ok && session.Session != nullptr;
            if (!ok) break;
            const TBenchSpread ratio =
                ReceiptsAgainst(std::string("5 receipts of 20 lines, ") + family.Driver + " against drvhol", "drvhol",
                                peer, family.Driver, session, ok);
            if (slowestName.empty() || ratio.Median > slowest.Median) {
                slowest = ratio;
                slowestName = family.Driver;
            }
        }
        if (!ok) state.SkipWithError("a session or a receipt failed");
        BenchLastLine() = BenchPeerLine("drvhol on the default printer",
                                        "a 20-line receipt, the family's slowest (" + slowestName + ")", slowest);
    }
}
BENCHMARK(FamilyAgainstDrvhol)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }
