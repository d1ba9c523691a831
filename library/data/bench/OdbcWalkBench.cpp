// Rows per second of walking 1,000,000 rows with the library's read path (a
// forward-only TKMQuery: FieldByName, the field getters, Next to Eof) against
// a minimal direct ODBC loop (bound columns, SQLFetch) over the same table,
// on SQLite and on a PostgreSQL server started for the run.
#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "platform/Text.h"

namespace {

constexpr int Rows = 1000000;
const char* const Select = "select id, name, amount, stamp, qty from bench_walk";

// The table, made once per engine and program.
void EnsureTable(const std::string& engine) {
    static std::map<std::string, bool> made;
    if (made[engine]) return;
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
    made[engine] = true;
}

void LibraryWalk(benchmark::State& state, const std::string& engine) {
    EnsureTable(engine);
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    int64_t rows = 0;
    for (auto _ : state) {
        TKMQuery query(nullptr);
        query.SetLink(link.get());
        query.GetSQL()->SetText(Select);
        query.SetForwardOnly(true);
        query.Open();
        TMField* id = query.FieldByName("id");
        TMField* name = query.FieldByName("name");
        TMField* amount = query.FieldByName("amount");
        TMField* stamp = query.FieldByName("stamp");
        TMField* qty = query.FieldByName("qty");
        int64_t sum = 0;
        size_t chars = 0;
        double total = 0;
        while (!query.GetEof()) {
            sum += id->GetAsInteger() + qty->GetAsInteger();
            chars += name->GetAsString().size();
            total += amount->GetAsFloat() + stamp->GetAsDateTime();
            query.Next();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        benchmark::DoNotOptimize(total);
        query.Close();
    }
    state.SetItemsProcessed(rows);
}

void DirectWalk(benchmark::State& state, const std::string& engine) {
    EnsureTable(engine);
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string connect = OdbcTestEngines::ConnectString(engine);
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        state.SkipWithError("connect failed");
        return;
    }
    int64_t rows = 0;
    for (auto _ : state) {
        SQLHSTMT st = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        SQLINTEGER id = 0, qty = 0;
        char name[41 * 3] = {};
        double amount = 0;
        SQL_TIMESTAMP_STRUCT stamp{};
        SQLLEN ind[5] = {};
        SQLBindCol(st, 1, SQL_C_SLONG, &id, 0, &ind[0]);
        SQLBindCol(st, 2, SQL_C_CHAR, name, sizeof name, &ind[1]);
        SQLBindCol(st, 3, SQL_C_DOUBLE, &amount, 0, &ind[2]);
        SQLBindCol(st, 4, SQL_C_TIMESTAMP, &stamp, 0, &ind[3]);
        SQLBindCol(st, 5, SQL_C_SLONG, &qty, 0, &ind[4]);
        std::string text = Select;
        SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
        int64_t sum = 0;
        size_t chars = 0;
        double total = 0;
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            sum += id + qty;
            chars += static_cast<size_t>(ind[1]);
            total += amount + stamp.second;
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        benchmark::DoNotOptimize(total);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    }
    state.SetItemsProcessed(rows);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

BENCHMARK_CAPTURE(DirectWalk, sqlite, std::string("sqlite"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LibraryWalk, sqlite, std::string("sqlite"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(DirectWalk, postgresql, std::string("postgresql"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LibraryWalk, postgresql, std::string("postgresql"))->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
