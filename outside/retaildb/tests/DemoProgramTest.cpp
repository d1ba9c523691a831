// The generator as a user runs it: by engine and file, or by the name of a
// connection whose password stays in the connections file; and its upgrade
// of a schema an earlier version made.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/retaildb/TKLVSchematBazy.h"

extern char** environ;

namespace {

// The program's line with its times.
std::string Times(const std::string& AOutput) {
    const size_t at = AOutput.find("schema ");
    if (at == std::string::npos) return "no times\n";
    return AOutput.substr(at, AOutput.find('\n', at) - at + 1);
}

std::string Folder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/klv-demo-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        return pattern;
    }();
    return folder;
}

struct TRun {
    int Status = -1;
    std::string Output;
};

// Runs the generator with the arguments, its output (both streams) kept.
TRun RunDemo(const std::vector<std::string>& AArgs) {
    std::vector<std::string> argv = {std::string(TEST_BINARY_DIR) + "/bin/klvretail-demo"};
    argv.insert(argv.end(), AArgs.begin(), AArgs.end());
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const std::string log = Folder() + "/run.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    TRun run;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.Output = text.str();
    return run;
}

// A connections file in the test's folder, AFile, naming the test server
// as the connection ASection, for the programs the test starts.
void NamePostgresServer(const std::string& AFile, const std::string& ASection) {
    const auto& pg = OdbcTestEngines::Postgres();
    const std::string connections = Folder() + "/" + AFile;
    std::ofstream(connections) << "[" << ASection << "]\nSilnik=postgresql\nSerwer=" << pg.Host << "\nPort=" << pg.Port
                               << "\nBaza=" << pg.Database << "\nLogin=" << pg.User << "\nHaslo=" << pg.Password
                               << "\n";
    chmod(connections.c_str(), 0600);
    setenv("KELVORA_POLACZENIA", connections.c_str(), 1);
    // The PostgreSQL driver keeps a few bytes to the end of a process, which a
    // sanitizer build of the program would report as its own failure (the
    // tests' support library suppresses the same for the test programs).
    const std::string suppressions = Folder() + "/lsan.supp";
    std::ofstream(suppressions) << "leak:psqlodbca.so\n";
    setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
}

TEST(DemoProgramTest, CreatesTheDemoDatabaseOnBothEngines) {
    const auto& pg = OdbcTestEngines::Postgres();
    NamePostgresServer("polaczenia.ini", "centrala");

    const std::string file = Folder() + "/demo.sqlite";
    const TRun sqlite = RunDemo({"sqlite", file});
    EXPECT_EQ(sqlite.Status, 0) << sqlite.Output;
    std::printf("[ klvretail-demo ] sqlite: %s", Times(sqlite.Output).c_str());
    const TRun again = RunDemo({"sqlite", file});
    EXPECT_EQ(again.Status, 1);
    EXPECT_NE(again.Output.find("--nadpisz"), std::string::npos) << again.Output;
    EXPECT_EQ(
        RunDemo({"sqlite", file, "--towary", "20", "--kontrahenci", "5", "--zamowienia", "1", "--nadpisz"}).Status, 0);
    EXPECT_EQ(RunDemo({"sqlite", file, "--towary", "x"}).Status, 2);
    EXPECT_EQ(RunDemo({"oracle", file}).Status, 2);

    const TRun postgres = RunDemo({"postgresql", "centrala", "--nadpisz"});
    EXPECT_EQ(postgres.Status, 0) << postgres.Output;
    std::printf("[ klvretail-demo ] postgresql: %s", Times(postgres.Output).c_str());
    EXPECT_EQ(postgres.Output.find(pg.Password), std::string::npos);
    EXPECT_EQ(RunDemo({"postgresql", "nieznana"}).Status, 1);

    // The whole goods table walked through a session's cursor fetch.
    TKLVBazaDanych baza(21, "1.0", 0);
    baza.PolaczBezOkna("centrala", "", true);
    TKMQuery q(nullptr);
    baza.PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select TowId, Kod, Nazwa from Towar order by TowId");
    q.Open();
    int rows = 0;
    int last = 0;
    for (; !q.GetEof(); q.Next()) {
        last = q.FieldByName("TowId")->GetAsInteger();
        ++rows;
    }
    EXPECT_EQ(rows, 10000);
    EXPECT_EQ(last, 10000);
    unsetenv("KELVORA_POLACZENIA");
    unsetenv("LSAN_OPTIONS");
}

}  // namespace

namespace {

// A database the driver cannot open: the user reads which file it was, what
// the driver said and, since SQLite's driver says only that the connect
// failed, why its folder does not take the file; not only that a database
// operation failed.
TEST(DemoProgramTest, AFileInAFolderThatIsNotThereIsNamedWithTheDriversReason) {
    const std::string file = Folder() + "/brak/a.sqlite";
    const TRun run = RunDemo({"sqlite", file});
    EXPECT_EQ(run.Status, 1) << run.Output;
    // One line of the program's (a sanitizer build may add a report below it).
    const std::string line = run.Output.substr(0, run.Output.find('\n'));
    EXPECT_EQ(line.rfind("klvretail-demo: cannot open the SQLite database " + file + ": ", 0), 0u) << run.Output;
    EXPECT_NE(line.find("[HY000] [SQLite]connect failed"), std::string::npos) << run.Output;
    EXPECT_NE(line.find(" (the folder " + Folder() + "/brak: No such file or directory)"), std::string::npos)
        << run.Output;
}

}  // namespace

namespace {

// The program's arguments that reach the engine's test database: the SQLite
// file, or a connection of a connections file made here for the server.
std::vector<std::string> TestDatabase(const std::string& AEngine) {
    if (AEngine == "sqlite") return {"sqlite", OdbcTestEngines::SqliteDatabasePath()};
    NamePostgresServer("polaczenia-test.ini", "test");
    return {"postgresql", "test"};
}

// The engine's plan for the import's lookup of the finished deliveries of an
// order file by its name, as the statement the import sends, in lower case.
// PostgreSQL is told to take an index wherever one serves, so that the plan
// does not hang on the table's size.
std::string PlanOfTheLookupByName(TMOdbcLink& ALink, const std::string& AEngine) {
    const bool sqlite = AEngine == "sqlite";
    if (!sqlite) ALink.ExecSQL("set enable_seqscan = off", nullptr);
    TKMQuery q(nullptr);
    q.SetLink(&ALink);
    q.GetSQL()->SetText(std::string(sqlite ? "explain query plan " : "explain ") +
                        "select SkrotPliku from PlikImportu where NazwaPliku = 'imp_dok_0001_20261201120000.xml'");
    q.Open();
    std::string plan;
    for (; !q.GetEof(); q.Next())
        for (int i = 0; i < q.GetFields()->Count(); ++i) plan += q.GetFields()->GetFields(i)->GetAsString() + " ";
    std::transform(plan.begin(), plan.end(), plan.begin(), [](unsigned char c) { return std::tolower(c); });
    return plan;
}

class SchemaUpgrade : public testing::TestWithParam<std::string> {};

// Every order file's reading looks up the deliveries of its name finished
// before; a million of them are read whole without an index. The index is
// there in a new schema, and the upgrade gives it to a database an earlier
// version made, its rows kept; the upgrade run again changes nothing.
TEST_P(SchemaUpgrade, TheLookupOfAFilesFinishedDeliveriesByNameUsesItsIndexInANewAndAnUpgradedDatabase) {
    const std::string engine = GetParam();
    const TKLVSilnik silnik = engine == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    UsunSchemat(link.get(), silnik);
    UtworzSchemat(link.get(), silnik);
    for (int i = 0; i < 50; ++i)
        link->ExecSQL("insert into PlikImportu (SkrotPliku, NazwaPliku) values ('" + std::to_string(i) +
                          "', 'imp_dok_0001_2026120112" + std::to_string(1000 + i) + ".xml')",
                      nullptr);
    EXPECT_NE(PlanOfTheLookupByName(*link, engine).find("plikimportu_nazwa"), std::string::npos)
        << "a new schema: " << PlanOfTheLookupByName(*link, engine);

    // The schema as versions without the index made it.
    link->ExecSQL("drop index if exists PlikImportu_Nazwa", nullptr);
    link.reset();
    std::vector<std::string> upgrade = TestDatabase(engine);
    upgrade.push_back("--uaktualnij");
    for (int run = 0; run < 2; ++run) {
        const TRun upgraded = RunDemo(upgrade);
        EXPECT_EQ(upgraded.Status, 0) << "run " << run << ": " << upgraded.Output;
    }
    link = OdbcTestEngines::NewConnectedLink(engine);
    EXPECT_NE(PlanOfTheLookupByName(*link, engine).find("plikimportu_nazwa"), std::string::npos)
        << "an upgraded schema: " << PlanOfTheLookupByName(*link, engine);
    EXPECT_EQ(*OdbcTestEngines::QueryRaw(engine, "select count(*) from PlikImportu").at(0).at(0), "50");
    EXPECT_EQ(*OdbcTestEngines::QueryRaw(engine, "select count(*) from Instalacja").at(0).at(0), "0");
    UsunSchemat(link.get(), silnik);
    link.reset();
    // No schema: nothing to upgrade, and none is made.
    const TRun none = RunDemo(upgrade);
    EXPECT_EQ(none.Status, 1) << none.Output;
    EXPECT_NE(none.Output.find("no retail schema to upgrade"), std::string::npos) << none.Output;
    unsetenv("KELVORA_POLACZENIA");
    unsetenv("LSAN_OPTIONS");
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaUpgrade, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& AInfo) { return AInfo.param; });

}  // namespace
