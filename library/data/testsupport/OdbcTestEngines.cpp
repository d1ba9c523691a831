#include "library/data/testsupport/OdbcTestEngines.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "library/data/TMOdbcLink.h"
#include "platform/testsupport/LoopbackPort.h"
#include "platform/testsupport/SystemUser.h"

extern char** environ;

namespace fs = std::filesystem;

namespace OdbcTestEngines {
namespace {

constexpr const char* ServerUser = "brasseltest";
constexpr const char* DatabaseName = "brassel";
constexpr const char* DatabaseUser = "brassel";

// --- Processes --------------------------------------------------------------

// Runs a program by its argument vector (never through a shell string), its
// output going to `log`; returns its exit status (-1 when it did not start).
int Run(const std::vector<std::string>& argv, const fs::path& log, const std::vector<std::string>& extraEnv = {}) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    for (const auto& e : extraEnv) envStore.push_back(e);
    std::vector<char*> env;
    for (auto& e : envStore) env.push_back(e.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& text, mode_t mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    chmod(path.c_str(), mode);
}

std::string FirstExisting(const std::vector<std::string>& candidates) {
    for (const auto& c : candidates)
        if (fs::exists(c)) return c;
    return candidates.front();
}

bool IsRoot() { return geteuid() == 0; }

// The unprivileged account the server runs as: brasseltest (created when
// missing), else nobody. Without root, the current user.
struct TAccount {
    std::string Name;
    uid_t Uid = 0;
    gid_t Gid = 0;
};

TAccount ServerAccount() {
    TAccount account;
    if (!IsRoot()) {
        const passwd* me = getpwuid(geteuid());
        account.Name = me ? me->pw_name : "";
        account.Uid = geteuid();
        account.Gid = getegid();
        return account;
    }
    // A machine where the user cannot be made at all runs the server as
    // nobody.
    const passwd* user =
        testsupport::MakeSystemUser(ServerUser, {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin"})
            ? getpwnam(ServerUser)
            : nullptr;
    if (!user) user = getpwnam("nobody");
    if (!user) throw std::runtime_error("no unprivileged account to run PostgreSQL");
    account.Name = user->pw_name;
    account.Uid = user->pw_uid;
    account.Gid = user->pw_gid;
    return account;
}

// The command run as the server's account.
std::vector<std::string> AsServer(const TAccount& account, std::vector<std::string> argv) {
    if (!IsRoot()) return argv;
    std::vector<std::string> full = {FirstExisting({"/usr/sbin/runuser", "/sbin/runuser"}), "-u", account.Name, "--"};
    full.insert(full.end(), argv.begin(), argv.end());
    return full;
}

void GiveTo(const TAccount& account, const fs::path& path) {
    if (IsRoot() && chown(path.c_str(), account.Uid, account.Gid) != 0)
        throw std::runtime_error("cannot hand " + path.string() + " to " + account.Name);
}

fs::path MakeTempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    chmod(pattern.c_str(), 0755);
    return pattern;
}

std::string RandomPassword() {
    unsigned char bytes[12] = {};
    std::ifstream random("/dev/urandom", std::ios::binary);
    random.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string PostgresBinDir() {
    if (fs::exists("/usr/lib/postgresql/15/bin/initdb")) return "/usr/lib/postgresql/15/bin";
    std::string best;
    if (fs::exists("/usr/lib/postgresql"))
        for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql"))
            if (fs::exists(entry.path() / "bin" / "initdb") && entry.path().string() > best)
                best = entry.path().string();
    if (best.empty()) throw std::runtime_error("PostgreSQL server programs not found (package postgresql)");
    return best + "/bin";
}

std::string DriverPath(const std::string& library) {
    return FirstExisting({"/usr/lib/x86_64-linux-gnu/odbc/" + library, "/usr/lib/aarch64-linux-gnu/odbc/" + library,
                          "/usr/lib/odbc/" + library});
}

// --- The PostgreSQL server ----------------------------------------------------

// An initialised cluster with the test database, made once per machine and
// copied by every test program: initdb is the slow part of starting. The
// copy is most of what a start costs after that, so the cluster holds no
// more than the tests use: write-ahead segments of 1 MB instead of 16, and
// no maintenance database (the tests connect to theirs only).
struct TTemplate {
    fs::path Data;
    std::string Password;
};

std::string ServerOptions(int port, const fs::path& socketDir, bool tcp) {
    std::string options = "-p " + std::to_string(port) + " -k " + socketDir.string();
    options += tcp ? " -c listen_addresses=127.0.0.1" : " -c listen_addresses=";
    // Commits are written before they are answered, so that a server stopped
    // at once (StopPostgres) keeps every commit it answered, as a server with
    // the default settings does; without fsync that costs only a write.
    options += " -c fsync=off -c synchronous_commit=on -c full_page_writes=off";
    options += " -c shared_buffers=16MB -c max_connections=40";
    return options;
}

// How long pg_ctl waits for a start or stop: it waits until the server
// accepts connections or has ended (a start that fails, on a taken port
// among others, ends at once), so this limit only guards against a server
// that hangs. A loaded machine running sanitized tests side by side can
// take well over pg_ctl's own minute to start one.
constexpr const char* PgCtlHangGuardSeconds = "600";

std::vector<std::string> PgCtl(const std::string& bin, const fs::path& data, std::vector<std::string> tail) {
    std::vector<std::string> argv = {bin + "/pg_ctl", "-D", data.string(), "-w", "-t", PgCtlHangGuardSeconds};
    argv.insert(argv.end(), tail.begin(), tail.end());
    return argv;
}

std::vector<std::string> StartCommand(const std::string& bin, const fs::path& data, const fs::path& work, int port,
                                      bool tcp) {
    return PgCtl(bin, data, {"-l", (work / "server.log").string(), "-o", ServerOptions(port, work, tcp), "start"});
}

// Starts the server of `data` on a port nobody listened on a moment ago;
// another process may take that port before the server binds it, so a
// start that fails is tried again on a new port. Answers the port, or 0.
int StartOnAFreePort(const TAccount& account, const std::string& bin, const fs::path& data, const fs::path& work,
                     bool tcp, const fs::path& log) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int port = testsupport::FreeLoopbackPort();
        if (Run(AsServer(account, StartCommand(bin, data, work, port, tcp)), log) == 0) return port;
        // A server that outlasted the hang guard must not hold the folder
        // against the next try.
        Run(AsServer(account, PgCtl(bin, data, {"-m", "immediate", "stop"})), log);
    }
    return 0;
}

TTemplate PrepareTemplate(const TAccount& account, const std::string& bin) {
    const fs::path root =
        fs::temp_directory_path() / ("brassel-pgtemplate-" + fs::path(bin).parent_path().filename().string() + "-" +
                                     std::to_string(geteuid()) + "-small");
    const fs::path lockPath = root.string() + ".lock";
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + lockPath.string());
    struct TUnlock {
        int Fd;
        ~TUnlock() {
            flock(Fd, LOCK_UN);
            close(Fd);
        }
    } unlock{lock};

    TTemplate result{root / "data", ""};
    if (fs::exists(root / "ready")) {
        result.Password = ReadFile(root / "password");
        return result;
    }
    fs::remove_all(root);
    fs::create_directories(root);
    chmod(root.c_str(), 0755);
    GiveTo(account, root);
    result.Password = RandomPassword();
    WriteFile(root / "password", result.Password, 0600);
    GiveTo(account, root / "password");
    const fs::path log = root / "setup.log";
    WriteFile(log, "", 0666);
    const std::vector<std::string> initdb = {bin + "/initdb",
                                             "-D",
                                             result.Data.string(),
                                             "-U",
                                             DatabaseUser,
                                             "--pwfile=" + (root / "password").string(),
                                             "-A",
                                             "scram-sha-256",
                                             "-E",
                                             "UTF8",
                                             "--locale=C",
                                             "--no-sync",
                                             "--no-instructions",
                                             "--wal-segsize=1"};
    if (Run(AsServer(account, initdb), log) != 0) throw std::runtime_error("initdb failed: " + ReadFile(log));

    const int port = StartOnAFreePort(account, bin, result.Data, root, false, log);
    if (port == 0)
        throw std::runtime_error("template server did not start: " + ReadFile(log) + ReadFile(root / "server.log"));
    const auto psql = [&](const std::string& database, const std::string& statement) {
        const std::vector<std::string> argv = {
            bin + "/psql", "-X",         "-q", "-h",     root.string(), "-p",     std::to_string(port),
            "-U",          DatabaseUser, "-d", database, "-c",          statement};
        return Run(argv, log, {"PGPASSWORD=" + result.Password});
    };
    const bool created =
        psql("postgres", std::string("CREATE DATABASE ") + DatabaseName +
                             " ENCODING 'WIN1250' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0") == 0 &&
        psql(DatabaseName, "DROP DATABASE postgres") == 0;
    // Copies of a cluster whose server is still running would not start.
    const int stopped = Run(AsServer(account, PgCtl(bin, result.Data, {"-m", "fast", "stop"})), log);
    if (!created) throw std::runtime_error("creating the test database failed: " + ReadFile(log));
    if (stopped != 0) throw std::runtime_error("template server did not stop: " + ReadFile(log));
    fs::remove(root / "server.log");
    WriteFile(root / "ready", "", 0644);
    return result;
}

class TServer {
public:
    TServer() {
        const TAccount account = ServerAccount();
        FInfo.BinDir = PostgresBinDir();
        const TTemplate base = PrepareTemplate(account, FInfo.BinDir);
        FWork = MakeTempDir("brassel-pg-");
        GiveTo(account, FWork);
        const fs::path log = FWork / "setup.log";
        WriteFile(log, "", 0666);
        FData = FWork / "data";
        if (Run(AsServer(account, {"/bin/cp", "-a", base.Data.string(), FData.string()}), log) != 0)
            throw std::runtime_error("copying the template cluster failed: " + ReadFile(log));
        FAccount = account;
        FInfo.Host = "127.0.0.1";
        FInfo.SocketDir = FWork.string();
        FInfo.Database = DatabaseName;
        FInfo.User = DatabaseUser;
        FInfo.Password = base.Password;
        FInfo.Port = StartOnAFreePort(account, FInfo.BinDir, FData, FWork, true, log);
        if (FInfo.Port == 0) throw std::runtime_error("PostgreSQL did not start: " + ReadFile(FWork / "server.log"));
        StartWatchdog();
    }
    TServer(const TServer&) = delete;
    TServer& operator=(const TServer&) = delete;
    ~TServer() {
        ReleasePortHold();
        Run(AsServer(FAccount, PgCtl(FInfo.BinDir, FData, {"-m", "fast", "stop"})), "/dev/null");
        std::error_code ignored;
        fs::remove_all(FWork, ignored);
    }
    const TPostgresServer& Info() const { return FInfo; }
    void Stop() {
        if (Run(AsServer(FAccount, PgCtl(FInfo.BinDir, FData, {"-m", "immediate", "stop"})), FWork / "setup.log") != 0)
            throw std::runtime_error("PostgreSQL did not stop: " + ReadFile(FWork / "setup.log"));
        // The port stays ours while the server is down: a client's port or
        // another test's server could take it otherwise.
        FPortHold = testsupport::HoldLoopbackPort(FInfo.Port);
    }
    void Start() {
        // Again on its own port: the connections the tests made know no other.
        // A process that took the port before the hold keeps it only while
        // its socket lasts, so a start that fails is tried again until the
        // hang guard of pg_ctl's own waits has passed.
        ReleasePortHold();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(PgCtlHangGuardSeconds));
        while (Run(AsServer(FAccount, StartCommand(FInfo.BinDir, FData, FWork, FInfo.Port, true)),
                   FWork / "setup.log") != 0) {
            if (std::chrono::steady_clock::now() > giveUp)
                throw std::runtime_error("PostgreSQL did not start again: " + ReadFile(FWork / "server.log"));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

private:
    void ReleasePortHold() {
        if (FPortHold >= 0) close(FPortHold);
        FPortHold = -1;
    }

    // Stops the server and removes its folder when this program ends without
    // running its destructors (a crash, a time-out kill).
    void StartWatchdog() {
        static const char* Script =
            "parent=$1; shift; data=$1; shift; work=$1; shift;"
            "while kill -0 \"$parent\" 2>/dev/null; do sleep 1; done;"
            "\"$@\" -D \"$data\" -m immediate -w stop >/dev/null 2>&1;"
            "rm -rf \"$work\"";
        std::vector<std::string> argv = {"/bin/sh",      "-c",          Script, "sh", std::to_string(getpid()),
                                         FData.string(), FWork.string()};
        for (const auto& a : AsServer(FAccount, {FInfo.BinDir + "/pg_ctl"})) argv.push_back(a);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        pid_t pid = 0;
        posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }

    TAccount FAccount;
    TPostgresServer FInfo;
    fs::path FWork;
    fs::path FData;
    int FPortHold = -1;  // a socket bound to FInfo.Port while the server is stopped
};

TServer& Server() {
    static TServer server;
    return server;
}

// --- SQLite -------------------------------------------------------------------------

class TSqliteFolder {
public:
    TSqliteFolder() : FWork(MakeTempDir("brassel-sqlite-")) {}
    TSqliteFolder(const TSqliteFolder&) = delete;
    TSqliteFolder& operator=(const TSqliteFolder&) = delete;
    ~TSqliteFolder() {
        std::error_code ignored;
        fs::remove_all(FWork, ignored);
    }
    std::string File() const { return (FWork / "brassel.sqlite").string(); }

private:
    fs::path FWork;
};

TSqliteFolder& SqliteFolder() {
    static TSqliteFolder folder;
    return folder;
}

// --- Plain ODBC connections of the fixture -----------------------------------------------

std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    std::string text;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length))) break;
        text += std::string(" [") + reinterpret_cast<char*>(state) + "] " + reinterpret_cast<char*>(message);
    }
    return text;
}

class TPlainConnections {
public:
    ~TPlainConnections() {
        for (auto& [name, dbc] : FConnections) {
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        }
        if (FEnv) SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    }
    void Forget(const std::string& engine) {
        auto found = FConnections.find(engine);
        if (found == FConnections.end()) return;
        SQLDisconnect(found->second);
        SQLFreeHandle(SQL_HANDLE_DBC, found->second);
        FConnections.erase(found);
    }
    SQLHDBC Get(const std::string& engine) {
        auto found = FConnections.find(engine);
        if (found != FConnections.end()) return found->second;
        if (!FEnv) {
            SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv);
            SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        }
        SQLHDBC dbc = nullptr;
        SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &dbc);
        std::string text = ConnectString(engine);
        const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr,
                                              0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) {
            const std::string why = Diagnostics(SQL_HANDLE_DBC, dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            throw std::runtime_error("connecting to " + engine + " failed:" + why);
        }
        FConnections[engine] = dbc;
        return dbc;
    }

private:
    SQLHENV FEnv = nullptr;
    std::map<std::string, SQLHDBC> FConnections;
};

TPlainConnections& Plain() {
    static TPlainConnections connections;
    return connections;
}

std::mutex& PlainLock() {
    static std::mutex lock;
    return lock;
}

std::string DriverText(const std::string& engine, const AnsiString& sql) {
    return engine == "sqlite" ? AnsiToUtf8(sql) : std::string(sql);
}

void CheckEngine(const std::string& engine) {
    if (engine != "sqlite" && engine != "postgresql") throw std::invalid_argument("unknown test engine " + engine);
}

}  // namespace

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {"sqlite", "postgresql"};
    return names;
}

std::string ConnectString(const std::string& engine) {
    CheckEngine(engine);
    if (engine == "sqlite")
        return "DRIVER=" + DriverPath("libsqlite3odbc.so") + ";Database=" + SqliteFolder().File() + ";Timeout=10000";
    const TPostgresServer& pg = Postgres();
    return "DRIVER=" + DriverPath("psqlodbca.so") + ";SERVER=" + pg.Host + ";PORT=" + std::to_string(pg.Port) +
           ";DATABASE=" + pg.Database + ";UID=" + pg.User + ";PWD=" + pg.Password +
           ";SSLmode=disable;UseServerSidePrepare=1;ConnSettings={SET client_encoding TO 'WIN1250';SET "
           "standard_conforming_strings TO on}";
}

std::unique_ptr<TMOdbcLink> NewLink(const std::string& engine) {
    const std::string connectString = ConnectString(engine);
    auto link = std::make_unique<TMOdbcLink>(nullptr);
    link->OnGetConnectString = [connectString](TMOdbcLink*, AnsiString& text, const AnsiString&, const AnsiString&,
                                               const AnsiString&, TMOdbcConnectOption&,
                                               SQLHWND&) { text = connectString; };
    return link;
}

std::unique_ptr<TMOdbcLink> NewConnectedLink(const std::string& engine) {
    auto link = NewLink(engine);
    link->SetConnected(true);
    return link;
}

void Exec(const std::string& engine, const AnsiString& sql) {
    CheckEngine(engine);
    std::lock_guard<std::mutex> guard(PlainLock());
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, Plain().Get(engine), &st);
    std::string text = DriverText(engine, sql);
    const SQLRETURN rc =
        SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    const std::string why = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA ? std::string() : Diagnostics(SQL_HANDLE_STMT, st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (!why.empty()) throw std::runtime_error(engine + ": " + text + " failed:" + why);
}

void DropTable(const std::string& engine, const AnsiString& table) { Exec(engine, "drop table if exists " + table); }

std::vector<TRawRow> QueryRaw(const std::string& engine, const AnsiString& sql) {
    CheckEngine(engine);
    std::lock_guard<std::mutex> guard(PlainLock());
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, Plain().Get(engine), &st);
    std::string text = DriverText(engine, sql);
    SQLRETURN rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    if (!SQL_SUCCEEDED(rc)) {
        const std::string why = Diagnostics(SQL_HANDLE_STMT, st);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        throw std::runtime_error(engine + ": " + text + " failed:" + why);
    }
    SQLSMALLINT columns = 0;
    SQLNumResultCols(st, &columns);
    std::vector<TRawRow> rows;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        TRawRow row;
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            std::string value;
            bool isNull = false;
            char chunk[4096];
            for (;;) {
                SQLLEN ind = 0;
                rc = SQLGetData(st, c, SQL_C_CHAR, chunk, sizeof chunk, &ind);
                if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(rc)) break;
                if (ind == SQL_NULL_DATA) {
                    isNull = true;
                    break;
                }
                const SQLLEN got =
                    ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof chunk) ? sizeof chunk - 1 : ind;
                value.append(chunk, static_cast<size_t>(got));
                if (rc == SQL_SUCCESS) break;
            }
            row.push_back(isNull ? std::nullopt : std::optional<std::string>(value));
        }
        rows.push_back(std::move(row));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rows;
}

const TPostgresServer& Postgres() {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    return Server().Info();
}

std::string SqliteDatabasePath() { return SqliteFolder().File(); }

void StopPostgres() {
    Postgres();
    std::lock_guard<std::mutex> guard(PlainLock());
    Plain().Forget("postgresql");
    Server().Stop();
}

void StartPostgres() { Server().Start(); }

}  // namespace OdbcTestEngines

// The PostgreSQL driver keeps a few bytes per connection until the process
// ends; that is the driver's, not ours, and must not fail the sanitizer runs.
// The window programs that read a database (the data grid over a query)
// also carry the toolkit's process-long caches.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:psqlodbca.so\n"
           "leak:libfontconfig.so\n"
           "leak:libQt6Core.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libQt6Widgets.so\n"
           "leak:libdbus-1.so\n";
}
