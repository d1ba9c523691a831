// Rows per second of a bulk insert with the library's bulk update (TMUpdate
// over ODBC parameter arrays, in one transaction) against each engine's own
// bulk path on the same server and table:
// - PostgreSQL: COPY ... FROM STDIN through the psql client, timed with the
//   client's start;
// - SQLite: one transaction of prepared inserts through the SQLite library
//   itself (loaded at run time, so the benchmark needs no development files).
// Every run inserts the same rows: an integer key, a text with Polish
// letters, a NUMERIC(15,2), a timestamp and an integer.
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "library/data/TMOdbcLink.h"
#include "library/data/TMParams.h"
#include "library/data/TMUpdate.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

extern char** environ;

namespace {

constexpr int kRows = 50000;
const char* const kTable = "bench_bulk";

struct TRow {
    int Id;
    AnsiString Name;  // Windows-1250
    double Amount;
    int Year, Month, Day, Hour, Minute, Second;
    int Qty;
};

const std::vector<TRow>& Rows() {
    static const std::vector<TRow> rows = [] {
        std::vector<TRow> made;
        made.reserve(kRows);
        const AnsiString prefix = Ansi("Artykuł żółty nr ");
        for (int i = 0; i < kRows; ++i)
            made.push_back({i, prefix + IntToStr(i), (i % 100000) * 0.01, 2024, 1 + i % 12, 1 + i % 28, i % 24,
                            i % 60, (i * 7) % 60, i % 100});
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

void CheckCount(benchmark::State& state, const std::string& engine) {
    const auto rows = OdbcTestEngines::QueryRaw(engine, AnsiString("select count(*) from ") + kTable);
    if (rows.empty() || !rows[0][0] || std::stoi(*rows[0][0]) != kRows) state.SkipWithError("rows missing");
}

// ---- The library: TMUpdate in one transaction ----

void LibraryBulkInsert(benchmark::State& state, const std::string& engine) {
    const int arrayRows = static_cast<int>(state.range(0));
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    link->SetBulkParArrayLen(arrayRows);
    for (auto _ : state) {
        state.PauseTiming();
        ResetTable(engine);
        state.ResumeTiming();

        TMUpdate update(nullptr);
        update.SetLink(link.get());
        update.GetSQL()->SetText(AnsiString("insert into ") + kTable +
                                 " (id, name, amount, stamp, qty) values (:id, :name, :amount, :stamp, :qty)");
        update.SetTypeTable(kTable);
        update.SetBulkRowsetSize(arrayRows);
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
            stamp->SetAsDateTime(EncodeDate(row.Year, row.Month, row.Day) +
                                 EncodeTime(row.Hour, row.Minute, row.Second, 0));
            qty->SetAsInteger(row.Qty);
            update.ExecSQL();
        }
        update.Fetch();
        update.EndUpdate();
        link->Commit();

        state.PauseTiming();
        CheckCount(state, engine);
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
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

void SqliteOwnInsert(benchmark::State& state) {
    const TSqliteApi& api = TSqliteApi::Get();
    // What the ODBC link would send: UTF-8 texts, ISO date-times.
    std::vector<std::string> names;
    std::vector<std::string> stamps;
    for (const TRow& row : Rows()) {
        names.push_back(AnsiToUtf8(row.Name));
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", row.Year, row.Month, row.Day, row.Hour,
                      row.Minute, row.Second);
        stamps.emplace_back(text);
    }
    for (auto _ : state) {
        state.PauseTiming();
        ResetTable("sqlite");
        state.ResumeTiming();

        void* db = nullptr;
        if (api.Open(OdbcTestEngines::SqliteDatabasePath().c_str(), &db, kSqliteOpenReadWrite, nullptr) != 0) {
            state.SkipWithError("sqlite open failed");
            return;
        }
        api.BusyTimeout(db, 10000);
        api.Exec(db, "begin", nullptr, nullptr, nullptr);
        void* statement = nullptr;
        const std::string sql =
            std::string("insert into ") + kTable + " (id, name, amount, stamp, qty) values (?, ?, ?, ?, ?)";
        api.Prepare(db, sql.c_str(), -1, &statement, nullptr);
        const std::vector<TRow>& rows = Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            api.BindInt(statement, 1, rows[i].Id);
            api.BindText(statement, 2, names[i].c_str(), static_cast<int>(names[i].size()), kSqliteTransient);
            api.BindDouble(statement, 3, rows[i].Amount);
            api.BindText(statement, 4, stamps[i].c_str(), static_cast<int>(stamps[i].size()), kSqliteTransient);
            api.BindInt(statement, 5, rows[i].Qty);
            if (api.Step(statement) != kSqliteDone) state.SkipWithError("sqlite insert failed");
            api.Reset(statement);
        }
        api.Finalize(statement);
        api.Exec(db, "commit", nullptr, nullptr, nullptr);
        api.Close(db);

        state.PauseTiming();
        CheckCount(state, "sqlite");
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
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
    const std::string command = std::string("copy ") + kTable + " (id, name, amount, stamp, qty) from stdin with (format csv)";
    std::vector<std::string> argv{psql,           "-X",     "-q",          "-v", "ON_ERROR_STOP=1",
                                  "-h",           server.Host, "-p",       std::to_string(server.Port),
                                  "-U",           server.User, "-d",       server.Database,
                                  "-c",           command};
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

void PostgresOwnCopy(benchmark::State& state) {
    std::string csv;
    for (const TRow& row : Rows()) {
        char line[160];
        std::snprintf(line, sizeof line, ",%.2f,%04d-%02d-%02d %02d:%02d:%02d,%d\n", row.Amount, row.Year, row.Month,
                      row.Day, row.Hour, row.Minute, row.Second, row.Qty);
        csv += std::to_string(row.Id) + "," + CsvField(row.Name) + line;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ResetTable("postgresql");
        state.ResumeTiming();
        if (!RunPsqlCopy(csv)) {
            state.SkipWithError("psql copy failed");
            return;
        }
        state.PauseTiming();
        CheckCount(state, "postgresql");
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(SqliteOwnInsert)->Name("EngineOwn/sqlite/prepared_inserts")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(LibraryBulkInsert, sqlite, std::string("sqlite"))
    ->Arg(1)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(PostgresOwnCopy)->Name("EngineOwn/postgresql/psql_copy")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(LibraryBulkInsert, postgresql, std::string("postgresql"))
    ->Arg(1)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
