// A 20-line receipt through the Novitus drivers against klvsim-novitus on
// the pseudo-terminal and on TCP, and through drvhol against klvsim-thermal
// in the same run as the peer: wall time, the host process's processor time
// (its share should stay small: every wait sleeps in a poll), and the bytes
// and status round trips of one receipt, counted from the simulator's record.
//
// NovitusAgainstDrvhol runs each Novitus driver and drvhol, both sessions
// open at once, in interleaved rounds after a warm-up at full speed; the
// last line is the slowest one's ratio to drvhol.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <map>

#include "drivers/targets/bench/ReceiptSession.h"
#include "drivers/targets/tests/ThermalSimSupport.h"
#include "outside/host/TKLVDriverHost.h"

namespace {

struct TPeer {
    const char* Driver;
    const char* Simulator;
    bool Tcp;
};

// The reference first, so that the others have it to compare with.
const TPeer Peers[] = {
    {"drvhol", "klvsim-thermal", false},
    {"drvjep", "klvsim-novitus", false},
    {"drvlot", "klvsim-novitus", false},
    {"drvlot", "klvsim-novitus", true},
};

// Wall and processor seconds per drvhol receipt, by line speed.
std::map<long, std::pair<double, double>> Reference;

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void TwentyLineReceipt(benchmark::State& state) {
    // Argument 0: the peer; argument 1: 0 for the line at full speed,
    // otherwise as fast as a serial line of that many baud.
    const TPeer& peer = Peers[state.range(0)];
    const long baud = state.range(1);
    state.SetLabel(std::string(peer.Driver) + (peer.Tcp ? " tcp" : " pty") +
                   (baud > 0 ? " " + std::to_string(baud) + " baud" : ""));
    std::vector<std::string> options;
    if (peer.Tcp) options = {"--tcp", "0"};
    if (baud > 0) options.insert(options.end(), {"--baud", std::to_string(baud)});
    TReceiptSession printer(peer.Driver, options, "COM6", peer.Simulator, peer.Tcp);
    if (!printer.Session) {
        state.SkipWithError("no session");
        return;
    }
    // A warm-up receipt, counted byte by byte from the record.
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
    const double receipts = static_cast<double>(state.iterations());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() / receipts;
    const double cpu = (ProcessCpuSeconds() - cpuStart) / receipts;
    if (state.range(0) == 0) Reference[baud] = {wall, cpu};
    state.counters["wall_ms_per_receipt"] = 1000 * wall;
    state.counters["cpu_ms_per_receipt"] = 1000 * cpu;
    state.counters["cpu_share_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
    state.counters["bytes_per_receipt"] = bytes;
    state.counters["round_trips_per_receipt"] = enquiries;
    const auto reference = Reference.find(baud);
    if (reference != Reference.end() && reference->second.first > 0 && reference->second.second > 0) {
        state.counters["wall_vs_drvhol"] = wall / reference->second.first;
        state.counters["cpu_vs_drvhol"] = cpu / reference->second.second;
    }
}
BENCHMARK(TwentyLineReceipt)->Unit(benchmark::kMillisecond)->Iterations(10)->ArgsProduct({{0, 1, 2, 3}, {0, 9600}});

void NovitusAgainstDrvhol(benchmark::State& state) {
    for (auto _ : state) {
        TReceiptSession peer("drvhol", {}, "COM6");
        bool ok = peer.Session != nullptr;
        TBenchSpread slowest;
        std::string slowestName;
        for (const TPeer& p : Peers) {
            if (std::string(p.Driver) == "drvhol") continue;
            const std::string name = std::string(p.Driver) + (p.Tcp ? " tcp" : " pty");
            TReceiptSession session(p.Driver,
                                    p.Tcp ? std::vector<std::string>{"--tcp", "0"} : std::vector<std::string>{}, "COM7",
                                    p.Simulator, p.Tcp, 2);
            ok = ok && session.Session != nullptr;
            if (!ok) break;
            const TBenchSpread ratio = ReceiptsAgainst("5 receipts of 20 lines, " + name + " against drvhol", "drvhol",
                                                       peer, name, session, ok);
            if (slowestName.empty() || ratio.Median > slowest.Median) {
                slowest = ratio;
                slowestName = name;
            }
        }
        if (!ok) state.SkipWithError("a session or a receipt failed");
        BenchLastLine() = BenchPeerLine("drvhol on the thermal printer",
                                        "a 20-line receipt, the slowest Novitus driver (" + slowestName + ")", slowest);
    }
}
BENCHMARK(NovitusAgainstDrvhol)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }
