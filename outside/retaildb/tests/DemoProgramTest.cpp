// The generator as a user runs it: by engine and file, or by the name of a
// connection whose password stays in the connections file; and its upgrade
// of a schema an earlier version made.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sql.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/retaildb/TKLVSchematBazy.h"
#include "platform/Exception.h"

extern char** environ;

namespace {

// The program's first line of a run's output, its error or its report: a
// sanitizer build may add a report of its own above or below it.
std::string ProgramLine(const std::string& AOutput) {
    std::istringstream in(AOutput);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("klvretail-demo: ", 0) == 0 || line.rfind("schema ", 0) == 0) return line;
    return "";
}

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

// The connection "test" of a connections file made here, naming the
// engine's test database, for the programs and the sessions the test starts.
void NameTestDatabase(const std::string& AEngine) {
    if (AEngine != "sqlite") return NamePostgresServer("polaczenia-test.ini", "test");
    const std::string connections = Folder() + "/polaczenia-test.ini";
    std::ofstream(connections) << "[test]\nSilnik=sqlite\nPlik=" << OdbcTestEngines::SqliteDatabasePath() << "\n";
    chmod(connections.c_str(), 0600);
    setenv("KELVORA_POLACZENIA", connections.c_str(), 1);
}

// The program's arguments that reach the engine's test database: the SQLite
// file, or the connection "test" (NameTestDatabase).
std::vector<std::string> TestDatabase(const std::string& AEngine) {
    NameTestDatabase(AEngine);
    if (AEngine == "sqlite") return {"sqlite", OdbcTestEngines::SqliteDatabasePath()};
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

class SchemaUpgrade : public testing::TestWithParam<std::string> {
protected:
    void TearDown() override {
        unsetenv("KELVORA_POLACZENIA");
        unsetenv("LSAN_OPTIONS");
    }
};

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

// The test database made anew by the program with a little demo data: the
// state an earlier version left, once the test takes from it what that
// version lacked.
std::vector<std::string> DemoDatabase(const std::string& AEngine) {
    std::vector<std::string> args = TestDatabase(AEngine);
    for (const char* option : {"--towary", "20", "--kontrahenci", "5", "--zamowienia", "1", "--nadpisz"})
        args.push_back(option);
    const TRun made = RunDemo(args);
    EXPECT_EQ(made.Status, 0) << made.Output;
    return TestDatabase(AEngine);
}

std::vector<std::string> WithUpgrade(std::vector<std::string> AArgs) {
    AArgs.push_back("--uaktualnij");
    return AArgs;
}

// What an upgrade's run says it added, a line each.
std::vector<std::string> Added(const std::string& AOutput) {
    std::vector<std::string> lines;
    std::istringstream in(AOutput);
    for (std::string line; std::getline(in, line);)
        for (const char* kind : {"  table ", "  column ", "  index ", "  sequence "})
            if (line.rfind(kind, 0) == 0) lines.push_back(line);
    return lines;
}

// What the service does first on the database of the connection "test":
// its session reads the retail configuration.
void StartTheServicesSession() {
    TKLVBazaDanych baza(21, "1.0", 0);
    baza.PolaczBezOkna("test", "", true);
    TKLVBiblioteki biblioteki(21);
    TDmKLVWDWykazy wykazy(nullptr, &biblioteki, &baza, nullptr);
    wykazy.WczytajKonfiguracje();
}

bool HasColumn(const std::string& AEngine, const std::string& ATable, const std::string& AColumn) {
    try {
        OdbcTestEngines::QueryRaw(AEngine, "select " + AColumn + " from " + ATable);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::string Value(const std::string& AEngine, const std::string& ASql) {
    return OdbcTestEngines::QueryRaw(AEngine, ASql).at(0).at(0).value_or("null");
}

// A database an earlier version made: its tables lack the columns they
// gained since, on which the service's first session failed. The upgrade
// adds them, their rows kept with null in the new columns, says so, and
// run again says that nothing was missing.
TEST_P(SchemaUpgrade, TheColumnsTablesGainedAreAddedWithTheirRowsKeptAndTheServiceStartsOnThem) {
    const std::string engine = GetParam();
    const std::vector<std::string> database = DemoDatabase(engine);
    const std::string goods = Value(engine, "select count(*) from Towar");
    OdbcTestEngines::Exec(engine, "alter table Instalacja drop column TrybCentrali");
    OdbcTestEngines::Exec(engine, "alter table Towar drop column FormatIlosci");
    EXPECT_THROW(StartTheServicesSession(), Exception) << "the earlier version's schema";

    const TRun upgraded = RunDemo(WithUpgrade(database));
    ASSERT_EQ(upgraded.Status, 0) << upgraded.Output;
    EXPECT_EQ(ProgramLine(upgraded.Output).rfind("schema upgraded in ", 0), 0u) << upgraded.Output;
    EXPECT_EQ(Added(upgraded.Output),
              (std::vector<std::string>{"  column Instalacja.TrybCentrali", "  column Towar.FormatIlosci"}))
        << upgraded.Output;
    EXPECT_NO_THROW(StartTheServicesSession());
    EXPECT_EQ(Value(engine, "select NrSeryjny from Instalacja"), "KLV-DEMO-0001");
    EXPECT_EQ(Value(engine, "select TrybCentrali from Instalacja"), "null");
    EXPECT_EQ(Value(engine, "select count(*) from Towar"), goods);
    EXPECT_EQ(Value(engine, "select count(*) from Towar where FormatIlosci is null"), goods);

    const TRun again = RunDemo(WithUpgrade(database));
    EXPECT_EQ(again.Status, 0) << again.Output;
    EXPECT_NE(ProgramLine(again.Output).find(": nothing was missing, nothing added"), std::string::npos)
        << again.Output;
    EXPECT_TRUE(Added(again.Output).empty()) << again.Output;
}

// A column the upgrade cannot add fails the whole upgrade in one line that
// names the table and the column, and the database stays as it was: the
// column and the table added before it in the same run are gone again.
TEST_P(SchemaUpgrade, AColumnThatCannotBeAddedIsNamedAndTheDatabaseStaysAsItWas) {
    struct TCase {
        const char* Name;
        std::vector<const char*> Setup;
        std::vector<const char*> Cleanup;
        std::string Refused;  // the start of the program's line
    };
    const std::vector<TCase> cases = {
        // An existing table cannot gain a column of its primary key, and
        // its rows could not take null there.
        {"a key column",
         {"create table KontrOpisStary as select KontrId, Znaczenie, Tekst from KontrOpis", "drop table KontrOpis",
          "create table KontrOpis (KontrId integer, Znaczenie integer, Tekst varchar(255))",
          "insert into KontrOpis select * from KontrOpisStary", "drop table KontrOpisStary"},
         {},
         "klvretail-demo: cannot add the column Nr to the table KontrOpis: it belongs to the table's primary key"},
        // The engine refuses: a view stands where the table was.
        {"the engine refuses",
         {"drop table Kasa", "create view Kasa as select 1 as KasaId, 2 as Numer"},
         {"drop view Kasa"},
         "klvretail-demo: cannot add the column Nazwa to the table Kasa: "},
    };
    const std::string engine = GetParam();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> database = DemoDatabase(engine);
        const std::string descriptions = Value(engine, "select count(*) from KontrOpis");
        // What comes before the refused column in the schema's order.
        OdbcTestEngines::Exec(engine, "alter table Instalacja drop column TrybCentrali");
        OdbcTestEngines::Exec(engine, "drop table SklepBank");
        for (const char* sql : c.Setup) OdbcTestEngines::Exec(engine, sql);

        const TRun refused = RunDemo(WithUpgrade(database));
        EXPECT_EQ(refused.Status, 1) << refused.Output;
        const std::string line = ProgramLine(refused.Output);
        EXPECT_EQ(line.rfind(c.Refused, 0), 0u) << refused.Output;
        EXPECT_NE(line.find("; the upgrade was rolled back, nothing was changed"), std::string::npos) << line;
        EXPECT_FALSE(HasColumn(engine, "Instalacja", "TrybCentrali"));
        EXPECT_FALSE(HasColumn(engine, "SklepBank", "SklepId"));
        EXPECT_EQ(Value(engine, "select count(*) from KontrOpis"), descriptions);
        for (const char* sql : c.Cleanup) OdbcTestEngines::Exec(engine, sql);
    }
}

// What the engine's catalogue holds of the test database, a line each:
// tables and views with their definitions (SQLite keeps a table's columns
// there), columns, indexes and sequences.
std::vector<std::string> Catalogue(const std::string& AEngine) {
    const char* sql = AEngine == "sqlite"
                          ? "select type || ' ' || name || ' ' || coalesce(sql, '') from sqlite_master order by 1"
                          : "select 'column ' || table_name || '.' || column_name from information_schema.columns "
                            "where table_schema = current_schema() "
                            "union all select 'index ' || indexname || ' ' || indexdef from pg_indexes "
                            "where schemaname = current_schema() "
                            "union all select 'sequence ' || sequence_name from information_schema.sequences "
                            "where sequence_schema = current_schema() order by 1";
    std::vector<std::string> lines;
    for (const auto& row : OdbcTestEngines::QueryRaw(AEngine, sql)) lines.push_back(row.at(0).value_or(""));
    return lines;
}

// Whatever the upgrade cannot add (a table, an index, a unique key, a
// sequence) fails it in one line that names what it was adding and where,
// with the database's own reason, not the link's "statement execution
// error"; the database stays as it was, the column added before in the same
// run gone again.
TEST_P(SchemaUpgrade, WhateverCannotBeAddedIsNamedWithTheDatabasesReasonAndTheDatabaseStaysAsItWas) {
    struct TCase {
        const char* Name;
        bool PostgresqlOnly;
        std::vector<const char*> Setup;
        std::vector<const char*> Cleanup;
        std::string Refused;                // the start of the program's line
        std::vector<std::string> Sqlite;    // what the engine's reason says
        std::vector<std::string> Postgres;  // (the line holds each)
    };
    const std::vector<TCase> cases = {
        // Two web-shop orders with one shop number, stored while the key
        // was not there.
        {"the unique key meets two orders of one number",
         false,
         {"drop index Dok_ZamowienieSklepu", "insert into Dok (DokId, TypDok, Opcja2, Param1) values (90001, 49, 1, 7)",
          "insert into Dok (DokId, TypDok, Opcja2, Param1) values (90002, 49, 1, 7)"},
         {},
         "klvretail-demo: cannot add the unique index Dok_ZamowienieSklepu to the table Dok: [",
         {"UNIQUE constraint failed: Dok.Param1"},
         {"could not create unique index \"dok_zamowieniesklepu\"", "Key (param1)=(7) is duplicated."}},
        // Tables and indexes share their names on both engines.
        {"an index has the table's name",
         false,
         {"drop table SklepBank", "create index SklepBank on Kasa (Numer)"},
         {},
         "klvretail-demo: cannot add the table SklepBank: [",
         {"there is already an index named SklepBank"},
         {"relation \"sklepbank\" already exists"}},
        {"a table has the index's name",
         false,
         {"drop index PlikImportu_Nazwa", "create table PlikImportu_Nazwa (Id integer)"},
         {"drop table PlikImportu_Nazwa"},
         "klvretail-demo: cannot add the index PlikImportu_Nazwa to the table PlikImportu: [",
         {"there is already a table named PlikImportu_Nazwa"},
         {"relation \"plikimportu_nazwa\" already exists"}},
        {"a table has the sequence's name",
         true,
         {"drop sequence towar_towid_seq", "create table towar_towid_seq (Id integer)"},
         {"drop table towar_towid_seq"},
         "klvretail-demo: cannot add the sequence towar_towid_seq to the table Towar: [",
         {},
         {"relation \"towar_towid_seq\" already exists"}},
    };
    const std::string engine = GetParam();
    for (const TCase& c : cases) {
        if (c.PostgresqlOnly && engine != "postgresql") continue;
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> database = DemoDatabase(engine);
        // The test's connection reads the tables the program made anew
        // before it changes them: SQLite's driver would prepare a change
        // against the tables of the case before.
        Catalogue(engine);
        // What comes before in the schema's order.
        OdbcTestEngines::Exec(engine, "alter table Instalacja drop column TrybCentrali");
        for (const char* sql : c.Setup) OdbcTestEngines::Exec(engine, sql);
        const std::vector<std::string> before = Catalogue(engine);
        const std::string rows = Value(engine, "select count(*) from Dok");

        const TRun refused = RunDemo(WithUpgrade(database));
        EXPECT_EQ(refused.Status, 1) << refused.Output;
        const std::string line = ProgramLine(refused.Output);
        EXPECT_EQ(line.rfind(c.Refused, 0), 0u) << refused.Output;
        for (const std::string& reason : engine == "sqlite" ? c.Sqlite : c.Postgres)
            EXPECT_NE(line.find(reason), std::string::npos) << "\"" << reason << "\" in " << line;
        const std::string end = "; the upgrade was rolled back, nothing was changed";
        EXPECT_TRUE(line.size() > end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0) << line;
        EXPECT_EQ(Catalogue(engine), before);
        EXPECT_EQ(Value(engine, "select count(*) from Dok"), rows);
        for (const char* sql : c.Cleanup) OdbcTestEngines::Exec(engine, sql);
    }
}

// The driver's records as they come, with their words taken away, or none.
SQLRETURN Wordless(SQLSMALLINT AType, SQLHANDLE AHandle, SQLSMALLINT ARecord, SQLCHAR* AState, SQLINTEGER* ANative,
                   SQLCHAR* AMessage, SQLSMALLINT ALength, SQLSMALLINT* AWritten) {
    const SQLRETURN rc = SQLGetDiagRec(AType, AHandle, ARecord, AState, ANative, AMessage, ALength, AWritten);
    if (SQL_SUCCEEDED(rc) && ALength > 0) {
        AMessage[0] = 0;
        *AWritten = 0;
    }
    return rc;
}

SQLRETURN NoRecords(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*) {
    return SQL_NO_DATA;
}

// A refusal the database gives no words for still ends in a reason that
// says so, not in an empty one.
TEST(SqliteSchemaUpgrade, ARefusalWithoutTheDatabasesWordsSaysItHasNone) {
    struct TCase {
        const char* Name;
        EMOdbcDriverError::TDiagRecReader Reader;
        std::string Reason;
    };
    const std::vector<TCase> cases = {
        {"records without text", &Wordless, "the database gave no reason beyond the state HY000"},
        {"no records", &NoRecords, "the database gave no reason"},
    };
    struct TDriverBack {
        ~TDriverBack() { EMOdbcDriverError::DiagRecReader = &SQLGetDiagRec; }
    } back;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        DemoDatabase("sqlite");
        Catalogue("sqlite");  // the tables made anew, read before they change (as above)
        OdbcTestEngines::Exec("sqlite", "drop index Dok_ZamowienieSklepu");
        OdbcTestEngines::Exec("sqlite", "insert into Dok (DokId, TypDok, Opcja2, Param1) values (90001, 49, 1, 7)");
        OdbcTestEngines::Exec("sqlite", "insert into Dok (DokId, TypDok, Opcja2, Param1) values (90002, 49, 1, 7)");
        const std::vector<std::string> before = Catalogue("sqlite");
        auto link = OdbcTestEngines::NewConnectedLink("sqlite");
        EMOdbcDriverError::DiagRecReader = c.Reader;
        try {
            UaktualnijSchemat(link.get(), TKLVSilnik::Sqlite);
            ADD_FAILURE() << "upgraded";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "cannot add the unique index Dok_ZamowienieSklepu to the table Dok: " +
                                                 c.Reason + "; the upgrade was rolled back, nothing was changed");
        }
        EMOdbcDriverError::DiagRecReader = &SQLGetDiagRec;
        link.reset();
        EXPECT_EQ(Catalogue("sqlite"), before);
    }
    unsetenv("KELVORA_POLACZENIA");
}

// The commit of an upgrade that another program's read transaction on the
// SQLite file holds up past the busy wait is refused like any statement:
// the line names the commit with the database's reason, and nothing of the
// upgrade stays.
TEST(SqliteSchemaUpgrade, ACommitThatAnotherProgramsReadHoldsUpIsNamedAndNothingIsChanged) {
    const std::vector<std::string> database = DemoDatabase("sqlite");
    Catalogue("sqlite");  // the tables made anew, read before they change (as above)
    OdbcTestEngines::Exec("sqlite", "alter table Instalacja drop column TrybCentrali");
    OdbcTestEngines::Exec("sqlite", "drop table SklepBank");
    const std::vector<std::string> before = Catalogue("sqlite");
    auto reader = OdbcTestEngines::NewConnectedLink("sqlite");
    reader->StartTransaction();
    // A read inside the transaction: it holds the file's shared lock until
    // the transaction ends, which no writer's commit can pass.
    EXPECT_EQ(Value("sqlite", "select count(*) from Kasa"), [&] {
        TKMQuery q(nullptr);
        q.SetLink(reader.get());
        q.GetSQL()->SetText("select count(*) from Kasa");
        q.Open();
        return q.GetFields()->GetFields(0)->GetAsString();
    }());

    const TRun refused = RunDemo(WithUpgrade(database));
    reader->Rollback();
    reader.reset();
    EXPECT_EQ(refused.Status, 1) << refused.Output;
    const std::string line = ProgramLine(refused.Output);
    EXPECT_EQ(line.rfind("klvretail-demo: cannot commit the upgrade: [", 0), 0u) << refused.Output;
    EXPECT_NE(line.find("locked"), std::string::npos) << "the database's reason in " << line;
    const std::string end = "; the upgrade was rolled back, nothing was changed";
    EXPECT_TRUE(line.size() > end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0) << line;
    EXPECT_EQ(Catalogue("sqlite"), before);
    EXPECT_FALSE(HasColumn("sqlite", "Instalacja", "TrybCentrali"));
    unsetenv("KELVORA_POLACZENIA");
}

// A database without the retail schema is named, and gets none.
TEST_P(SchemaUpgrade, ADatabaseWithoutTheSchemaIsNamedAndGetsNone) {
    const std::string engine = GetParam();
    const TKLVSilnik silnik = engine == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    UsunSchemat(link.get(), silnik);
    link.reset();
    const TRun none = RunDemo(WithUpgrade(TestDatabase(engine)));
    EXPECT_EQ(none.Status, 1) << none.Output;
    const std::string name = engine == "sqlite" ? "the SQLite database " + OdbcTestEngines::SqliteDatabasePath()
                                                : std::string("the database of the connection test");
    EXPECT_EQ(ProgramLine(none.Output), "klvretail-demo: " + name + " holds no retail schema to upgrade")
        << none.Output;
    EXPECT_FALSE(HasColumn(engine, "Instalacja", "InstId"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaUpgrade, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& AInfo) { return AInfo.param; });

}  // namespace

namespace {

// Opening a SQLite file that is not there would make an empty one: the
// upgrade names the file and leaves none behind.
TEST(DemoProgramTest, AnUpgradeOfASqliteFileThatIsNotThereNamesItAndMakesNone) {
    const std::string file = Folder() + "/nie-ma.sqlite";
    const TRun run = RunDemo({"sqlite", file, "--uaktualnij"});
    EXPECT_EQ(run.Status, 1) << run.Output;
    EXPECT_EQ(ProgramLine(run.Output),
              "klvretail-demo: the SQLite database " + file + " does not exist: there is no schema to upgrade")
        << run.Output;
    EXPECT_FALSE(std::filesystem::exists(file));
}

// New ids on PostgreSQL come from a table's sequence: one the upgrade gives
// to a table with rows starts after its largest key, so that the next
// record does not meet a taken id; on an empty table it starts at 1.
TEST(PostgresqlSchemaUpgrade, ASequenceGivenToATableWithRowsStartsAfterItsLargestKey) {
    const std::vector<std::string> database = DemoDatabase("postgresql");
    OdbcTestEngines::Exec("postgresql", "drop sequence towar_towid_seq");
    OdbcTestEngines::Exec("postgresql", "delete from Kurier");
    OdbcTestEngines::Exec("postgresql", "drop sequence kurier_id_seq");
    const std::string largest = Value("postgresql", "select max(TowId) from Towar");

    const TRun upgraded = RunDemo(WithUpgrade(database));
    EXPECT_EQ(upgraded.Status, 0) << upgraded.Output;
    EXPECT_EQ(Added(upgraded.Output),
              (std::vector<std::string>{"  sequence towar_towid_seq", "  sequence kurier_id_seq"}))
        << upgraded.Output;
    EXPECT_EQ(Value("postgresql", "select nextval('towar_towid_seq')"), std::to_string(std::stoi(largest) + 1));
    EXPECT_EQ(Value("postgresql", "select nextval('kurier_id_seq')"), "1");
    unsetenv("KELVORA_POLACZENIA");
    unsetenv("LSAN_OPTIONS");
}

}  // namespace
