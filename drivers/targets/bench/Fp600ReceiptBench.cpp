// A 20-line receipt through drvpax against the FP600 simulator: wall time
// against the host process's processor time, and the wall time against the
// peer figure, the printer's mandated pauses plus the bytes' wire time at
// 9600 baud 8E1 (11 bits, about 1.15 ms a byte). The session sleeps through
// every wait (CTS, input, the pauses), so processor time should stay a small
// share of the wall time.
//
// Argument 0: the pseudo-terminal at full speed, CTS always high. Argument
// 1: the simulator lowers CTS for 1 ms after every byte, pacing the driver
// near the line's own rate.
//
// No other driver a user could run speaks to this printer: the last line is
// the receipt's wall time over that peer figure at full speed, the median
// of the receipts after an untimed warm-up receipt, with their lowest and
// highest.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>

#include "drivers/targets/tests/Fp600SimSupport.h"
#include "library/data/bench/BenchRounds.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The pauses the protocol mandates for one receipt of `lines` lines: the
// acknowledgement's 200 ms after the begin, 250 ms after each line, 3.5 s
// and the acknowledgement's 200 ms after the end, and the acknowledgement's
// 200 ms of each of the four receipt-counter reads that tell the receipt
// booked (two before the begin, two after the end).
constexpr double MandatedMs(int lines) { return 200 + 250.0 * lines + 3500 + 200 + 4 * 200; }
constexpr double WireMsPerByte = 11.0 / 9.6;

// The bytes both ways: what the driver sent, and the printer's answers.
std::size_t LineBytes(const std::vector<driver_test::TFp600Command>& commands) {
    std::size_t bytes = 0;
    for (const driver_test::TFp600Command& c : commands) {
        bytes += c.Bytes.size();
        if (c.Decoded.rfind("status", 0) == 0) bytes += 2;
        if (c.Decoded == "receipt-number") bytes += 3;
        if (c.Decoded == "begin" || c.Decoded.rfind("end ", 0) == 0) bytes += 1;
    }
    return bytes;
}

void Fp600TwentyLineReceipt(benchmark::State& state) {
    driver_test::TScratchDir scratch("fp600-bench");
    const std::string cts = (scratch.Path / "cts").string();
    driver_test::TFp600Sim sim({"--cts-file", cts});
    if (state.range(0) == 1) sim.Control("cts per-byte 1");
    TMSerialPort::SetPortPath("COM6", sim.Path);
    ::setenv("BRASSEL_MODEM_COM6", cts.c_str(), 1);
    TKLVDriverHost host(driver_test::PluginPath("drvpax"));
    host.SetSettings({{"PortDF", "COM6"}});
    host.SetRates({1, 1, 1, 1, 0, 0, 0}, {2300, 800, 500, 0, 0, 0, 0});
    host.RejestrujBiblioteke(1);
    host.RejestrujCallbacks();
    void* session = host.DFOtworzSesje(1);
    if (!session) {
        state.SkipWithError("no session");
        return;
    }
    const auto receipt = [&] {
        int ok = host.DFRozpoczecieTransakcji(session);
        for (int line = 0; line < 20; ++line) {
            const std::string name = "Towar " + std::to_string(line);
            ok &= host.DFSprzedazTowaru(session, name.c_str(), "szt", line % 2 ? 2300 : 800, 1, 1.5L, 0);
        }
        ok &= host.DFZakonczenieTransakcji(session, 30, 0, 0, 0, 1);
        return ok;
    };
    const auto close = [&] {
        host.DFZamknijSesje(session);
        ::unsetenv("BRASSEL_MODEM_COM6");
        TMSerialPort::SetPortPath("COM6", "");
    };
    if (!receipt()) {
        state.SkipWithError("the warm-up receipt failed");
        close();
        return;
    }
    sim.Commands();
    double wall = 0, cpu = 0;
    std::size_t bytes = 0;
    std::vector<double> toPeer;
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        const int ok = receipt();
        // The benchmark library allows no timing call once a run is
        // skipped: the loop is left at once.
        if (!ok) {
            state.SkipWithError("a call failed");
            break;
        }
        const double receiptWall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
        wall += receiptWall;
        cpu += 1000 * (ProcessCpuSeconds() - cpuStart);
        state.PauseTiming();
        const std::size_t receiptBytes = LineBytes(sim.Commands());
        bytes += receiptBytes;
        toPeer.push_back(receiptWall / (MandatedMs(20) + WireMsPerByte * static_cast<double>(receiptBytes)));
        state.ResumeTiming();
    }
    // A skipped run has no receipts to make figures of.
    if (state.error_occurred()) {
        close();
        return;
    }
    if (state.range(0) == 0)
        BenchLastLine() = BenchContrastLine("the mandated pauses and the bytes' wire time",
                                            "wall time of a 20-line receipt, drvpax", BenchSpreadOf(toPeer));
    const double receipts = static_cast<double>(state.iterations());
    const double peer = MandatedMs(20) + WireMsPerByte * static_cast<double>(bytes) / receipts;
    state.counters["cpu_share_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
    state.counters["wall_ms"] = wall / receipts;
    state.counters["mandated_ms"] = MandatedMs(20);
    state.counters["peer_ms"] = peer;
    state.counters["wall_to_peer"] = wall / receipts / peer;
    close();
}
BENCHMARK(Fp600TwentyLineReceipt)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }
