// Walking 1,000,000 rows with the library's read path (a forward-only
// TKMQuery: FieldByName, the field getters, Next to Eof) against a direct
// ODBC loop doing the same work: the same columns bound with the same C
// types into the same cells, the same text, number and date conversions
// (the library's cell readers), fetched one row per call and in blocks of
// 20 rows. The library fetches blocks on PostgreSQL and single rows on
// SQLite (whose driver cannot complete a cut value inside a block), so the
// matching direct loop is each engine's baseline.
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
#include "library/data/testsupport/OdbcTestEngines.h"
#include "platform/Text.h"

namespace {

constexpr int Rows = 1000000;
constexpr SQLULEN BlockRows = 20;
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

class TDirectConnection {
public:
    explicit TDirectConnection(const std::string& engine) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv);
        SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc);
        std::string connect = OdbcTestEngines::ConnectString(engine);
        if (!SQL_SUCCEEDED(SQLDriverConnect(FDbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr,
                                            0, nullptr, SQL_DRIVER_NOPROMPT)))
            throw std::runtime_error("direct connect failed");
    }
    ~TDirectConnection() {
        SQLDisconnect(FDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
        SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    }
    SQLHDBC Dbc() const { return FDbc; }

private:
    SQLHENV FEnv = nullptr;
    SQLHDBC FDbc = nullptr;
};

SQLPOINTER Attr(SQLULEN value) { return reinterpret_cast<SQLPOINTER>(value); }

void DirectWalk(SQLHDBC dbc, TMOdbcTextCoding coding, SQLULEN arrayRows) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLULEN fetched = 0;
    SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, Attr(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, Attr(arrayRows), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLSetStmtAttr(st, SQL_ATTR_CURSOR_TYPE, Attr(SQL_CURSOR_FORWARD_ONLY), 0);
    SQLSetStmtAttr(st, SQL_ATTR_CONCURRENCY, Attr(SQL_CONCUR_READ_ONLY), 0);
    // The row statuses the library asks for too.
    std::vector<SQLUSMALLINT> statuses(arrayRows);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_STATUS_PTR, statuses.data(), 0);
    std::string text = OdbcEncodeText(Select, coding);
    if (!SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS)))
        throw std::runtime_error("direct select failed");
    std::vector<std::unique_ptr<TMOdbcCells>> cells;
    for (SQLUSMALLINT c = 1; c <= 5; ++c) {
        SQLCHAR name[256];
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(st, c, name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
        cells.push_back(
            std::make_unique<TMOdbcCells>(OdbcTypeLayoutOrRaise(type, size, digits), static_cast<int>(arrayRows)));
        const TMOdbcTypeLayout& layout = cells.back()->Layout();
        SQLBindCol(st, c, layout.CType, cells.back()->Data(), layout.ElementSize, cells.back()->Indicators());
    }
    TTotals t;
    while (SQL_SUCCEEDED(SQLFetchScroll(st, SQL_FETCH_NEXT, 0))) {
        const int rows = static_cast<int>(arrayRows == 1 ? 1 : fetched);
        for (int r = 0; r < rows; ++r) {
            t.Sum += cells[0]->GetInteger(r) + cells[4]->GetInteger(r);
            t.Chars += cells[1]->GetString(r, coding).size();
            t.Total += cells[2]->GetFloat(r) + cells[3]->GetDateTime(r);
            ++t.Rows;
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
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
        {"library (TKMQuery forward-only)", nullptr, [&] { LibraryWalk(link.get()); }, nullptr},
    };
    const std::string baseline =
        engine == "postgresql" ? "direct ODBC, 20-row blocks" : "direct ODBC, one row per fetch";
    RunBenchRounds("Walk of " + std::to_string(Rows) + " rows, " + engine + " (ratio to " + baseline + ")", contenders,
                   baseline, rounds, Rows, true);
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
