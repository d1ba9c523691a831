// The demo data generator at its full size (the schema, 10,000 goods, 2,000
// customers, 200 orders) on each engine, the schema dropped and made afresh
// for every run: what a new user waits for on the first demo. The full
// range at that size and at twice it: the second should take about twice
// as long.
//
// AgainstSqliteClient sets the full-size data on SQLite against the fastest
// road a user has to the same database: the engine's own client loading a
// dump of the generator's schema and rows into a fresh file (the dump made
// once before, and its load checked to give the same dump back), in
// interleaved rounds after a warm-up. The last line is the generator's ratio
// to it.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "library/data/TMOdbcLink.h"
#include "library/data/bench/BenchRounds.h"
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

// The standard output of a shell command.
std::string Output(const std::string& ACommand) {
    std::string text;
    if (FILE* p = popen(ACommand.c_str(), "r")) {
        char buffer[65536];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        pclose(p);
    }
    return text;
}

std::set<std::string> Tables(const std::string& ADatabase) {
    const std::string list =
        Output("sqlite3 '" + ADatabase + "' \"select name from sqlite_master where type = 'table'\"");
    std::set<std::string> tables;
    for (size_t at = 0, end; at < list.size(); at = end + 1) {
        end = list.find('\n', at);
        if (end == std::string::npos) end = list.size();
        if (end > at) tables.insert(list.substr(at, end - at));
    }
    return tables;
}

void AgainstSqliteClient(benchmark::State& State) {
    auto link = OdbcTestEngines::NewConnectedLink("sqlite");
    const std::string database = OdbcTestEngines::SqliteDatabasePath();
    const std::string folder = "/tmp/klvdemobench-" + std::to_string(getpid());
    const std::string dump = folder + "/demo.sql", peer = folder + "/peer.db";
    (void)!std::system(("mkdir -p '" + folder + "'").c_str());
    UsunSchemat(link.get(), TKLVSilnik::Sqlite);
    const std::set<std::string> before = Tables(database);
    UtworzSchemat(link.get(), TKLVSilnik::Sqlite);
    WypelnijDanymiDemo(link.get(), TKLVSilnik::Sqlite, TKLVLicznikiDemo());
    std::string demoTables;
    for (const std::string& t : Tables(database))
        if (!before.count(t)) demoTables += " '" + t + "'";
    (void)!std::system(("sqlite3 '" + database + "' '.dump" + demoTables + "' > '" + dump + "'").c_str());
    const std::string load = "rm -f '" + peer + "' && sqlite3 '" + peer + "' < '" + dump + "'";
    (void)!std::system(load.c_str());
    const bool same = Output("sqlite3 '" + peer + "' .dump") == Output("cat '" + dump + "'") &&
                      Output("wc -c < '" + dump + "'") != "0\n";
    const std::vector<TBenchContender> contenders = {
        {"sqlite3 loading the dump", [&] { (void)!std::system(("rm -f '" + peer + "'").c_str()); },
         [&] { (void)!std::system(("sqlite3 '" + peer + "' < '" + dump + "'").c_str()); }, nullptr},
        {"the demo generator", [&] { UsunSchemat(link.get(), TKLVSilnik::Sqlite); },
         [&] {
             UtworzSchemat(link.get(), TKLVSilnik::Sqlite);
             WypelnijDanymiDemo(link.get(), TKLVSilnik::Sqlite, TKLVLicznikiDemo());
         },
         nullptr},
    };
    for (auto _ : State) {
        if (!same) State.SkipWithError("the client's load does not give the generator's data back");
        std::vector<TBenchSpread> spreads;
        RunBenchRounds("the full demo data on SQLite", contenders, contenders[0].Name, 5, 1, true, "", nullptr,
                       &spreads);
        BenchLastLine() = BenchPeerLine(contenders[0].Name, "the full demo data on SQLite", spreads[1]);
    }
    UsunSchemat(link.get(), TKLVSilnik::Sqlite);
    (void)!std::system(("rm -rf '" + folder + "'").c_str());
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

BENCHMARK(AgainstSqliteClient)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) { return BenchMain(argc, argv); }
