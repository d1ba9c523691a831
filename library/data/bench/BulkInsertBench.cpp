// A bulk insert of 50,000 rows (an integer key, a text with Polish letters, a
// NUMERIC(15,2), a timestamp and an integer; one transaction per run) with
// the library's bulk update (TMUpdate) against each engine's own bulk path
// and against direct ODBC doing the same work:
// - SQLite: one transaction of prepared inserts through the SQLite library
//   itself (loaded at run time, so the benchmark needs no development files);
// - PostgreSQL: COPY ... FROM STDIN through the psql client, timed with the
//   client's start;
// - direct ODBC: the statement prepared once, the values converted as the
//   library converts them (UTF-8 text for SQLite, NUMERIC as text, timestamp
//   structures from the same date-time values the library is given) and
//   bound column-wise into arrays of 100 rows, and in the
//   multi-row form the library sends full batches in (100 row groups in one
//   statement).
//
// Interleaved rounds after a warm-up (BenchRounds.h); run it in a Release
// build: build-rel/bench/BulkInsertBench [rounds [engine]]. The last line is
// the library's ratio (100 rows per batch) to the engine's own path, for the
// last engine run.
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <memory>

#include "library/data/OdbcMultiRowInsert.h"
#include "library/data/TMOdbcFieldData.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParams.h"
#include "library/data/TMUpdate.h"
#include "library/data/bench/BenchRounds.h"
#include "library/data/bench/DirectOdbc.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

extern char** environ;

namespace {

constexpr int kRows = 50000;
constexpr int kBatchRows = 100;
const char* const kTable = "bench_bulk";

struct TRow {
    int Id;
    AnsiString Name;  // Windows-1250
    double Amount;
    int Year, Month, Day, Hour, Minute, Second;
    int Qty;
    // The same moment as the library's callers hold it: the library and
    // direct ODBC both start from it, as the engines' own paths start from
    // the parts above.
    TDateTime Stamp = 0;
};

const std::vector<TRow>& Rows() {
    static const std::vector<TRow> rows = [] {
        std::vector<TRow> made;
        made.reserve(kRows);
        const AnsiString prefix = Ansi("Artykuł żółty nr ");
        for (int i = 0; i < kRows; ++i)
            made.push_back({i, prefix + IntToStr(i), (i % 100000) * 0.01, 2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60,
                            (i * 7) % 60, i % 100});
        for (TRow& row : made)
            row.Stamp = EncodeDate(row.Year, row.Month, row.Day) + EncodeTime(row.Hour, row.Minute, row.Second, 0);
        return made;
    }();
    return rows;
}

void ResetTable(const std::string& engine) {
    OdbcTestEngines::DropTable(engine, kTable);
    OdbcTestEngines::Exec(engine, AnsiString("create table ") + kTable +
                                      " (id integer not null, name varchar(40), amount numeric(15,2), "
                                      "stamp timestamp, qty integer)");
}

void CheckCount(const std::string& engine) {
    const auto rows = OdbcTestEngines::QueryRaw(engine, AnsiString("select count(*) from ") + kTable);
    if (rows.empty() || !rows[0][0] || std::stoi(*rows[0][0]) != kRows)
        throw std::runtime_error(engine + ": rows missing after a run");
}

const std::string& InsertText() {
    static const std::string text =
        std::string("insert into ") + kTable + " (id, name, amount, stamp, qty) values (?, ?, ?, ?, ?)";
    return text;
}

// ---- The library: TMUpdate in one transaction ----

void LibraryBulkInsert(TMOdbcLink* link, int batchRows) {
    link->SetBulkParArrayLen(batchRows);
    TMUpdate update(nullptr);
    update.SetLink(link);
    update.GetSQL()->SetText(AnsiString("insert into ") + kTable +
                             " (id, name, amount, stamp, qty) values (:id, :name, :amount, :stamp, :qty)");
    update.SetTypeTable(kTable);
    update.SetBulkRowsetSize(batchRows);
    TMParam* id = update.ParamByName("id");
    TMParam* name = update.ParamByName("name");
    TMParam* amount = update.ParamByName("amount");
    TMParam* stamp = update.ParamByName("stamp");
    TMParam* qty = update.ParamByName("qty");
    for (TMParam* p : {id, name, amount, stamp, qty}) {
        p->SetTypeField(p->GetName());
        p->SetOption(mpoInput);
    }
    link->StartTransaction();
    update.BeginUpdate();
    for (const TRow& row : Rows()) {
        id->SetAsInteger(row.Id);
        name->SetAsString(row.Name);
        amount->SetAsFloat(row.Amount);
        stamp->SetAsDateTime(row.Stamp);
        qty->SetAsInteger(row.Qty);
        update.ExecSQL();
    }
    update.Fetch();
    update.EndUpdate();
    link->Commit();
}

// ---- Direct ODBC: the same statement, values and arrays by hand ----

SQLPOINTER Attr(SQLULEN value) { return reinterpret_cast<SQLPOINTER>(value); }

void Check(SQLRETURN rc, const char* what) {
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) throw std::runtime_error(std::string("direct ODBC: ") + what);
}

// Column-wise arrays of one batch, laid out as the library lays out its
// parameter buffers.
struct TBatch {
    static constexpr SQLLEN TextBytes = 256;
    std::vector<SQLBIGINT> Id, Qty;
    std::vector<char> Name, Amount;
    std::vector<SQL_TIMESTAMP_STRUCT> Stamp;
    std::vector<SQLLEN> IdInd, NameInd, AmountInd, StampInd, QtyInd;
    explicit TBatch(int rows)
        : Id(rows),
          Qty(rows),
          Name(static_cast<size_t>(rows * TextBytes)),
          Amount(static_cast<size_t>(rows * TextBytes)),
          Stamp(rows),
          IdInd(rows),
          NameInd(rows),
          AmountInd(rows),
          StampInd(rows),
          QtyInd(rows) {}

    // Binds row `row` of the arrays at markers first+1 .. first+5.
    void Bind(SQLHSTMT st, int first, int row) {
        Check(SQLBindParameter(st, first + 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_INTEGER, 0, 0, &Id[row], 0,
                               &IdInd[row]),
              "bind");
        Check(SQLBindParameter(st, first + 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 255, 0, &Name[row * TextBytes],
                               TextBytes, &NameInd[row]),
              "bind");
        Check(SQLBindParameter(st, first + 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_NUMERIC, 15, 2, &Amount[row * TextBytes],
                               TextBytes, &AmountInd[row]),
              "bind");
        Check(SQLBindParameter(st, first + 4, SQL_PARAM_INPUT, SQL_C_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &Stamp[row],
                               0, &StampInd[row]),
              "bind");
        Check(SQLBindParameter(st, first + 5, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_INTEGER, 0, 0, &Qty[row], 0,
                               &QtyInd[row]),
              "bind");
    }

    void Store(int r, const TRow& row, TMOdbcTextCoding coding) {
        Id[r] = row.Id;
        IdInd[r] = 0;
        const std::string name = OdbcEncodeText(row.Name, coding);
        std::memcpy(&Name[r * TextBytes], name.c_str(), name.size() + 1);
        NameInd[r] = static_cast<SQLLEN>(name.size());
        AmountInd[r] = std::snprintf(&Amount[r * TextBytes], TextBytes, "%.2f", row.Amount);
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
        DecodeDateTime(row.Stamp, year, month, day, hour, minute, second, ms);
        Stamp[r] = SQL_TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(year),         static_cast<SQLUSMALLINT>(month),
                                        static_cast<SQLUSMALLINT>(day),         static_cast<SQLUSMALLINT>(hour),
                                        static_cast<SQLUSMALLINT>(minute),      static_cast<SQLUSMALLINT>(second),
                                        static_cast<SQLUINTEGER>(ms) * 1000000u};
        StampInd[r] = 0;
        Qty[r] = row.Qty;
        QtyInd[r] = 0;
    }
};

// AMultiRow: one statement of kBatchRows row groups executed once per batch;
// else the one-row statement with parameter arrays of kBatchRows rows.
void DirectBulkInsert(SQLHDBC dbc, TMOdbcTextCoding coding, bool multiRow) {
    Check(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, Attr(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER), "autocommit");
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    std::vector<SQLUSMALLINT> status(kBatchRows);
    SQLULEN processed = 0;
    std::string text = multiRow ? OdbcMultiRowInsert(InsertText(), kBatchRows).Text : InsertText();
    TBatch batch(kBatchRows);
    if (!multiRow) {
        Check(SQLSetStmtAttr(st, SQL_ATTR_PARAM_BIND_TYPE, Attr(SQL_PARAM_BIND_BY_COLUMN), 0), "bind type");
        Check(SQLSetStmtAttr(st, SQL_ATTR_PARAMSET_SIZE, Attr(kBatchRows), 0), "paramset");
        Check(SQLSetStmtAttr(st, SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0), "status");
        Check(SQLSetStmtAttr(st, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0), "processed");
    }
    Check(SQLPrepare(st, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size())), "prepare");
    if (multiRow)
        for (int g = 0; g < kBatchRows; ++g) batch.Bind(st, 5 * g, g);
    else batch.Bind(st, 0, 0);
    const std::vector<TRow>& rows = Rows();
    for (size_t first = 0; first < rows.size(); first += kBatchRows) {
        for (int r = 0; r < kBatchRows; ++r) batch.Store(r, rows[first + static_cast<size_t>(r)], coding);
        Check(SQLExecute(st), "execute");
        SQLFreeStmt(st, SQL_CLOSE);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    Check(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), "commit");
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, Attr(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER);
}

// ---- SQLite's own path: prepared inserts in one transaction ----

// The few entry points of the SQLite library the benchmark uses.
struct TSqliteApi {
    using TOpen = int (*)(const char*, void**, int, const char*);
    using TClose = int (*)(void*);
    using TExec = int (*)(void*, const char*, void*, void*, char**);
    using TPrepare = int (*)(void*, const char*, int, void**, const char**);
    using TBindInt = int (*)(void*, int, int);
    using TBindDouble = int (*)(void*, int, double);
    using TBindText = int (*)(void*, int, const char*, int, void (*)(void*));
    using TStep = int (*)(void*);
    using TReset = int (*)(void*);
    using TFinalize = int (*)(void*);
    using TBusy = int (*)(void*, int);

    TOpen Open = nullptr;
    TClose Close = nullptr;
    TExec Exec = nullptr;
    TPrepare Prepare = nullptr;
    TBindInt BindInt = nullptr;
    TBindDouble BindDouble = nullptr;
    TBindText BindText = nullptr;
    TStep Step = nullptr;
    TReset Reset = nullptr;
    TFinalize Finalize = nullptr;
    TBusy BusyTimeout = nullptr;

    static const TSqliteApi& Get() {
        static const TSqliteApi api = [] {
            TSqliteApi a;
            void* lib = dlopen("libsqlite3.so.0", RTLD_NOW);
            if (!lib) throw std::runtime_error("libsqlite3.so.0 not found");
            auto sym = [lib](const char* name) {
                void* p = dlsym(lib, name);
                if (!p) throw std::runtime_error(std::string("missing ") + name);
                return p;
            };
            a.Open = reinterpret_cast<TOpen>(sym("sqlite3_open_v2"));
            a.Close = reinterpret_cast<TClose>(sym("sqlite3_close"));
            a.Exec = reinterpret_cast<TExec>(sym("sqlite3_exec"));
            a.Prepare = reinterpret_cast<TPrepare>(sym("sqlite3_prepare_v2"));
            a.BindInt = reinterpret_cast<TBindInt>(sym("sqlite3_bind_int"));
            a.BindDouble = reinterpret_cast<TBindDouble>(sym("sqlite3_bind_double"));
            a.BindText = reinterpret_cast<TBindText>(sym("sqlite3_bind_text"));
            a.Step = reinterpret_cast<TStep>(sym("sqlite3_step"));
            a.Reset = reinterpret_cast<TReset>(sym("sqlite3_reset"));
            a.Finalize = reinterpret_cast<TFinalize>(sym("sqlite3_finalize"));
            a.BusyTimeout = reinterpret_cast<TBusy>(sym("sqlite3_busy_timeout"));
            return a;
        }();
        return api;
    }
};

constexpr int kSqliteOpenReadWrite = 0x00000002;
constexpr int kSqliteDone = 101;
void (*const kSqliteTransient)(void*) = reinterpret_cast<void (*)(void*)>(-1);

void SqliteOwnInsert() {
    const TSqliteApi& api = TSqliteApi::Get();
    void* db = nullptr;
    if (api.Open(OdbcTestEngines::SqliteDatabasePath().c_str(), &db, kSqliteOpenReadWrite, nullptr) != 0)
        throw std::runtime_error("sqlite open failed");
    api.BusyTimeout(db, 10000);
    api.Exec(db, "begin", nullptr, nullptr, nullptr);
    void* statement = nullptr;
    api.Prepare(db, InsertText().c_str(), -1, &statement, nullptr);
    // The same conversions as the other sides: UTF-8 texts, NUMERIC as text,
    // ISO date-times.
    for (const TRow& row : Rows()) {
        const std::string name = AnsiToUtf8(row.Name);
        char amount[32];
        const int amountLength = std::snprintf(amount, sizeof amount, "%.2f", row.Amount);
        char stamp[32];
        const int stampLength = std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.000", row.Year,
                                              row.Month, row.Day, row.Hour, row.Minute, row.Second);
        api.BindInt(statement, 1, row.Id);
        api.BindText(statement, 2, name.c_str(), static_cast<int>(name.size()), kSqliteTransient);
        api.BindText(statement, 3, amount, amountLength, kSqliteTransient);
        api.BindText(statement, 4, stamp, stampLength, kSqliteTransient);
        api.BindInt(statement, 5, row.Qty);
        if (api.Step(statement) != kSqliteDone) throw std::runtime_error("sqlite insert failed");
        api.Reset(statement);
    }
    api.Finalize(statement);
    api.Exec(db, "commit", nullptr, nullptr, nullptr);
    api.Close(db);
}

// ---- PostgreSQL's own path: COPY FROM STDIN through psql ----

std::string CsvField(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Runs psql with the COPY command, writing ACsv to its standard input; true
// when it exits with 0.
bool RunPsqlCopy(const std::string& ACsv) {
    const OdbcTestEngines::TPostgresServer& server = OdbcTestEngines::Postgres();
    const std::string psql = server.BinDir + "/psql";
    const std::string command =
        std::string("copy ") + kTable + " (id, name, amount, stamp, qty) from stdin with (format csv)";
    std::vector<std::string> argv{psql,
                                  "-X",
                                  "-q",
                                  "-v",
                                  "ON_ERROR_STOP=1",
                                  "-h",
                                  server.Host,
                                  "-p",
                                  std::to_string(server.Port),
                                  "-U",
                                  server.User,
                                  "-d",
                                  server.Database,
                                  "-c",
                                  command};
    // The password travels in the environment, never on the command line.
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    envStore.push_back("PGPASSWORD=" + server.Password);
    envStore.push_back("PGCLIENTENCODING=WIN1250");
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<char*> env;
    for (auto& e : envStore) env.push_back(e.data());
    env.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, psql.c_str(), &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    if (rc != 0) {
        close(pipeFds[1]);
        return false;
    }
    size_t written = 0;
    while (written < ACsv.size()) {
        const ssize_t n = write(pipeFds[1], ACsv.data() + written, ACsv.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    close(pipeFds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return written == ACsv.size() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The CSV is built inside the timed run: the other sides convert their
// values inside theirs.
void PostgresOwnCopy() {
    std::string csv;
    csv.reserve(static_cast<size_t>(kRows) * 64);
    for (const TRow& row : Rows()) {
        char line[160];
        std::snprintf(line, sizeof line, ",%.2f,%04d-%02d-%02d %02d:%02d:%02d,%d\n", row.Amount, row.Year, row.Month,
                      row.Day, row.Hour, row.Minute, row.Second, row.Qty);
        csv += std::to_string(row.Id) + "," + CsvField(row.Name) + line;
    }
    if (!RunPsqlCopy(csv)) throw std::runtime_error("psql copy failed");
}

void BulkInserts(const std::string& engine, int rounds) {
    Rows();
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    TDirectConnection direct(engine);
    const TMOdbcTextCoding coding = link->GetValueCoding();
    auto reset = [&] { ResetTable(engine); };
    auto check = [&] { CheckCount(engine); };
    std::vector<TBenchContender> contenders;
    std::string baseline;
    if (engine == "sqlite") {
        baseline = "engine's own: C API prepared inserts";
        contenders.push_back({baseline, reset, [] { SqliteOwnInsert(); }, check});
    } else {
        baseline = "engine's own: psql COPY";
        contenders.push_back({baseline, reset, [] { PostgresOwnCopy(); }, check});
    }
    // The form the library sends a full batch in on both engines.
    contenders.push_back(
        {"direct ODBC, 100-row multi-row insert", reset, [&] { DirectBulkInsert(direct.Dbc(), coding, true); }, check});
    contenders.push_back({"direct ODBC, 100-row parameter arrays", reset,
                          [&] { DirectBulkInsert(direct.Dbc(), coding, false); }, check});
    contenders.push_back(
        {"library TMUpdate, 100 rows per batch", reset, [&] { LibraryBulkInsert(link.get(), 100); }, check});
    contenders.push_back(
        {"library TMUpdate, 20 rows per batch", reset, [&] { LibraryBulkInsert(link.get(), 20); }, check});
    // The library's own share shows against direct ODBC sending the same form.
    std::vector<TBenchSpread> spreads;
    RunBenchRounds("Bulk insert of " + std::to_string(kRows) + " rows, " + engine + " (ratio to " + baseline + ")",
                   contenders, baseline, rounds, kRows, false, "direct ODBC, 100-row multi-row insert", nullptr,
                   &spreads);
    BenchLastLine() = BenchPeerLine(baseline, "bulk insert of 50,000 rows by TMUpdate, " + engine, spreads[3]);
    OdbcTestEngines::DropTable(engine, kTable);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    try {
        // An engine name as the second argument runs that engine alone.
        for (const std::string& engine : OdbcTestEngines::Names())
            if (argc <= 2 || engine == argv[2]) BulkInserts(engine, rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "benchmark failed\n");
        return 1;
    }
    std::printf("%s\n", BenchLastLine().c_str());
    return 0;
}
