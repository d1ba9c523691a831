// A receipt through drvmur on the test print server, from the first sale
// call until the captured job is whole: 1,000 lines against 100, in
// interleaved runs after a warm-up. The 1,000-line receipt should take at
// most 11 times the 100-line one (the document grows linearly with its
// lines) and well under a second. A printout of this driver's own band
// templates has no peer a user could run, so the last line is that
// contrast: per line, the 1,000-line receipt's time over the 100-line one's,
// the median of the rounds with their lowest and highest.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "drivers/targets/tests/DrvMurTestSupport.h"
#include "library/data/bench/BenchRounds.h"

namespace {

using Clock = std::chrono::steady_clock;

// The print server and a host on drvmur, set up once for the process.
struct TBench {
    TCupsTestServer& Server = TCupsTestServer::Shared();
    driver_test::TScratchDir Dir{"drvmur-bench"};
    TKLVDriverHost Host{driver_test::PluginPath("drvmur")};
    void* Session = nullptr;
    int Jobs = 0;

    TBench() {
        Server.RemoveAllQueues();
        Server.AddQueue("Paragony");
        Server.ClearCapture();
        TRegistry::SetStoreRoot((Dir.Path / "registry").string());
        {
            TRegistry registry(HKEY_LOCAL_MACHINE);
            registry.OpenKey("SOFTWARE\\VARNHOLT\\KLVWin\\Instalacja\\", true);
            registry.WriteString("Binaria", Dir.Path.string());
        }
        const auto folder = Dir.Path / "Dokumenty";
        std::filesystem::create_directories(folder);
        drvmur_test::RunCommand(drvmur_test::Quoted(driver_test::BuildDir() + "/bin/klv-band-templates") + " " +
                                drvmur_test::Quoted(drvmur_test::TemplateDescription()) + " " +
                                drvmur_test::Quoted(folder.string()));
        Host.SetSettings({{"Drukarka", "Paragony"},
                          {"SzerokoscDruku", "100"},
                          {"MarginesLewo", "0"},
                          {"MarginesPrawo", "0"},
                          {"MarginesGora", "0"},
                          {"MarginesDol", "0"},
                          {"DaneKontrahenta", "0"},
                          {"Nagl1", "Sklep"}});
        Host.SetCashier(1, "Anna", 1);
        Host.RejestrujBiblioteke(1);
        Host.RejestrujCallbacks();
        Session = Host.DFOtworzSesje(1);
    }

    // Seconds from the first sale to the job's data in the capture folder;
    // `printed` gets the seconds until the receipt end returned.
    double Receipt(int lines, double* printed = nullptr) {
        const auto start = Clock::now();
        int ok = Host.DFRozpoczecieTransakcji(Session);
        for (int line = 0; line < lines; ++line) {
            const std::string name = "Towar " + std::to_string(line);
            ok &= Host.DFSprzedazTowaru(Session, name.c_str(), "szt", line % 3 ? 2300 : 800, 1, 1.5L,
                                        line % 7 ? 0 : 0.1L);
        }
        ok &= Host.DFZakonczenieTransakcjiFullWypas(Session, 100000, 0, 0, 0, 1, 0, 0, 0, 0, "");
        if (!ok) return -1;
        if (printed) *printed = std::chrono::duration<double>(Clock::now() - start).count();
        ++Jobs;
        // The backend renames the job's data into place when it is whole.
        const std::filesystem::path data =
            std::filesystem::path(Server.CaptureFolder()) / ("job-" + std::to_string(Jobs) + ".data");
        while (!std::filesystem::exists(data)) ::usleep(1000);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

TBench& Bench() {
    static TBench bench;
    return bench;
}

// Interleaved: each iteration one 100-line and one 1,000-line receipt.
void ThousandAgainstHundredLines(benchmark::State& state) {
    TBench& bench = Bench();
    if (!bench.Session) {
        state.SkipWithError("no session");
        return;
    }
    bench.Receipt(100);  // warm-up: fonts, the server's first job
    double small = 0, large = 0, smallPrinted = 0, largePrinted = 0;
    int runs = 0;
    std::vector<double> perLine;
    for (auto _ : state) {
        double sp = 0, lp = 0;
        const double s = bench.Receipt(100, &sp);
        const double l = bench.Receipt(1000, &lp);
        if (s < 0 || l < 0) {
            state.SkipWithError("a receipt failed");
            return;
        }
        small += s;
        large += l;
        smallPrinted += sp;
        largePrinted += lp;
        ++runs;
        perLine.push_back(l / (10 * s));
    }
    state.counters["ms_100_lines"] = 1000 * small / runs;
    state.counters["ms_1000_lines"] = 1000 * large / runs;
    state.counters["ratio"] = large / small;
    // The driver's share: until the receipt end has handed the job over.
    state.counters["ms_100_sent"] = 1000 * smallPrinted / runs;
    state.counters["ms_1000_sent"] = 1000 * largePrinted / runs;
    BenchLastLine() = BenchContrastLine("a 100-line receipt, per line", "a 1,000-line receipt through drvmur, per line",
                                        BenchSpreadOf(perLine));
}
BENCHMARK(ThousandAgainstHundredLines)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }
