// The demo data generator at its full size (the schema, 10,000 goods, 2,000
// customers, 200 orders) on each engine, the schema dropped and made afresh
// for every run: what a new user waits for on the first demo.
#include <benchmark/benchmark.h>

#include <string>

#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"

namespace {

void PelneDaneDemo(benchmark::State& State, const std::string& Engine) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine);
    const TKLVSilnik engine = Engine == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
    for (auto _ : State) {
        State.PauseTiming();
        UsunSchemat(link.get(), engine);
        State.ResumeTiming();
        UtworzSchemat(link.get(), engine);
        WypelnijDanymiDemo(link.get(), engine, TKLVLicznikiDemo());
    }
    UsunSchemat(link.get(), engine);
}

}  // namespace

BENCHMARK_CAPTURE(PelneDaneDemo, sqlite, std::string("sqlite"))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PelneDaneDemo, postgresql, std::string("postgresql"))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
