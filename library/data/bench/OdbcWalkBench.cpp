// Walking 1,000,000 rows with the library's read path (a forward-only
// TKMQuery: FieldByName, the field getters, Next to Eof) against a direct
// ODBC loop doing the same work: the same columns bound with the same C
// types into the same cells, the same text, number and date conversions
// (the library's cell readers), fetched one row per call and in blocks of
// 20 and of 64 rows. The library fetches its rowsets of 20 rows on both
// engines (on SQLite through a static cursor, which reads the result whole
// at execution as the forward-only one does, so that a cut value's row can
// be fetched again); the baseline is the fastest direct form, the 64-row
// blocks with the columns' native types, on both engines, and the last line
// is the library's ratio to it. Both read the same five columns of every
// row through the same cell readers, and run the same text; the library's
// read runs prepared on SQLite from its second run on, as a kept read does,
// and directly on PostgreSQL.
//
// Interleaved rounds after a warm-up (BenchRounds.h), with the wall clock and
// this process's CPU time (the engine's server runs apart); run it in a Release
// build: build-rel/bench/OdbcWalkBench [rounds [engine]].
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMOdbcFieldData.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/bench/BenchRounds.h"
#include "library/data/bench/DirectOdbc.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "platform/Text.h"

namespace {

constexpr int Rows = 1000000;
constexpr SQLULEN BlockRows = 20;
constexpr SQLULEN LargeBlockRows = 64;
const char* const Select = "select id, name, amount, stamp, qty from bench_walk";

void MakeTable(const std::string& engine) {
    OdbcTestEngines::DropTable(engine, "bench_walk");
    OdbcTestEngines::Exec(engine,
                          "create table bench_walk (id integer, name varchar(40), amount numeric(15,2), "
                          "stamp timestamp, qty integer)");
    const AnsiString count = std::to_string(Rows);
    if (engine == "postgresql")
        OdbcTestEngines::Exec(engine, Ansi("insert into bench_walk select g, 'Artykuł nr ' || g, g * 0.01, "
                                           "timestamp '2024-01-01' + g * interval '1 second', g % 100 "
                                           "from generate_series(1, ") +
                                          count + ") g");
    else
        OdbcTestEngines::Exec(engine, Ansi("insert into bench_walk with recursive c(g) as (select 1 union all "
                                           "select g + 1 from c where g < ") +
                                          count +
                                          Ansi(") select g, 'Artykuł nr ' || g, g * 0.01, "
                                               "datetime('2024-01-01', '+' || g || ' seconds'), g % 100 from c"));
}

// What every walk computes from every row, so that no side skips a value.
struct TTotals {
    long long Sum = 0;
    size_t Chars = 0;
    double Total = 0;
    long long Rows = 0;
};
volatile long long Sink = 0;

void Publish(const TTotals& t) {
    Sink = Sink + t.Sum + static_cast<long long>(t.Chars) + static_cast<long long>(t.Total) + t.Rows;
    if (t.Rows != Rows) throw std::runtime_error("walk saw " + std::to_string(t.Rows) + " rows");
}

void LibraryWalk(TMOdbcLink* link) {
    TKMQuery query(nullptr);
    query.SetLink(link);
    query.GetSQL()->SetText(Select);
    query.SetForwardOnly(true);
    query.Open();
    TMField* id = query.FieldByName("id");
    TMField* name = query.FieldByName("name");
    TMField* amount = query.FieldByName("amount");
    TMField* stamp = query.FieldByName("stamp");
    TMField* qty = query.FieldByName("qty");
    TTotals t;
    while (!query.GetEof()) {
        t.Sum += id->GetAsInteger() + qty->GetAsInteger();
        t.Chars += name->GetAsString().size();
        t.Total += amount->GetAsFloat() + stamp->GetAsDateTime();
        ++t.Rows;
        query.Next();
    }
    query.Close();
    Publish(t);
}

void DirectWalk(SQLHDBC dbc, TMOdbcTextCoding coding, SQLULEN arrayRows) {
    TTotals t;
    DirectOdbcWalk(dbc, OdbcEncodeText(Select, coding), arrayRows,
                   [&](const std::vector<std::unique_ptr<TMOdbcCells>>& cells, int r) {
                       t.Sum += cells[0]->GetInteger(r) + cells[4]->GetInteger(r);
                       t.Chars += cells[1]->GetString(r, coding).size();
                       t.Total += cells[2]->GetFloat(r) + cells[3]->GetDateTime(r);
                       ++t.Rows;
                   });
    Publish(t);
}

void Walks(const std::string& engine, int rounds) {
    MakeTable(engine);
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    TDirectConnection direct(engine);
    const TMOdbcTextCoding coding = link->GetStatementCoding();
    const std::vector<TBenchContender> contenders = {
        {"direct ODBC, one row per fetch", nullptr, [&] { DirectWalk(direct.Dbc(), coding, 1); }, nullptr},
        {"direct ODBC, 20-row blocks", nullptr, [&] { DirectWalk(direct.Dbc(), coding, BlockRows); }, nullptr},
        {"direct ODBC, 64-row blocks", nullptr, [&] { DirectWalk(direct.Dbc(), coding, LargeBlockRows); }, nullptr},
        {"library (TKMQuery forward-only)", nullptr, [&] { LibraryWalk(link.get()); }, nullptr},
    };
    const std::string baseline = "direct ODBC, 64-row blocks";
    const std::vector<double> ratios =
        RunBenchRounds("Walk of " + std::to_string(Rows) + " rows, " + engine + " (ratio to " + baseline + ")",
                       contenders, baseline, rounds, Rows, true);
    std::printf("ratio to the fastest peer (%s), library walk, %s: %.2fx\n", baseline.c_str(), engine.c_str(),
                ratios.back());
    OdbcTestEngines::DropTable(engine, "bench_walk");
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        // An engine name as the second argument runs that engine alone.
        for (const std::string& engine : OdbcTestEngines::Names())
            if (argc <= 2 || engine == argv[2]) Walks(engine, rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "benchmark failed\n");
        return 1;
    }
    return 0;
}
