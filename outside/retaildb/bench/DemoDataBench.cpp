// The demo data generator at its full size (the schema, 10,000 goods, 2,000
// customers, 200 orders) on each engine, the schema dropped and made afresh
// for every run: what a new user waits for on the first demo. The full
// range at that size and at twice it: the second should take about twice
// as long.
#include <benchmark/benchmark.h>

#include <string>

#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"

namespace {

void DaneDemo(benchmark::State& State, const std::string& Engine, const TKLVLicznikiDemo& Liczniki) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine);
    const TKLVSilnik engine = Engine == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
    for (auto _ : State) {
        State.PauseTiming();
        UsunSchemat(link.get(), engine);
        State.ResumeTiming();
        UtworzSchemat(link.get(), engine);
        WypelnijDanymiDemo(link.get(), engine, Liczniki);
    }
    UsunSchemat(link.get(), engine);
}

void PelneDaneDemo(benchmark::State& State, const std::string& Engine) { DaneDemo(State, Engine, TKLVLicznikiDemo()); }

void PelnyZakres(benchmark::State& State, const std::string& Engine, int Razy) {
    TKLVLicznikiDemo liczniki;
    liczniki.Towary *= Razy;
    liczniki.Kontrahenci *= Razy;
    liczniki.Zamowienia *= Razy;
    liczniki.PelnyZakres = true;
    DaneDemo(State, Engine, liczniki);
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

BENCHMARK_CAPTURE(PelnyZakres, sqlite_x1, std::string("sqlite"), 1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PelnyZakres, sqlite_x2, std::string("sqlite"), 2)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PelnyZakres, postgresql_x1, std::string("postgresql"), 1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PelnyZakres, postgresql_x2, std::string("postgresql"), 2)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
