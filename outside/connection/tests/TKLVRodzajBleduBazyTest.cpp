/*
 * Checks how RodzajBleduBazy sorts an exception into a connection or server fault, a broken unique
 * key or anything else, and how CzyBladBazy tells database errors from other exceptions. Errors
 * built by hand from a table are judged first, with no database at hand; then the same function
 * judges what the SQLite and PostgreSQL drivers raise through TMOdbcLink. The tests on real
 * engines share the table name RodzajBledu and one PostgreSQL server, so they must not run side by
 * side on the same engine. Those that stop the server start it again before they check the result.
 */
#include "outside/connection/TKLVRodzajBleduBazy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/connection/EKLVExceptionBase.h"

namespace {

using Rodzaj = TKLVRodzajBleduBazy;
constexpr TKLVSilnik Pg = TKLVSilnik::Postgresql;
constexpr TKLVSilnik Lite = TKLVSilnik::Sqlite;

// One diagnostic record as a driver gives it. PostgreSQL rows are told apart by Stan; SQLite rows
// nearly all carry HY000, so there Natywny and, for a constraint, Tresc have to decide.
struct TRekord {
    const char* Stan;
    int Natywny;
    const char* Tresc;
};

// One row of the table. The same Opis may stand in rows of both engines, so a failure message has
// to name Silnik as well.
struct TPrzypadek {
    const char* Opis;
    TKLVSilnik Silnik;
    int Numer;  // the library's error number
    // May be empty: the error then has no driver record below it and Numer alone must decide.
    std::vector<TRekord> Rekordy;
    Rodzaj Oczekiwany;
};

// The library's database error as a statement raises it: the driver's
// records chained below it, first record first.
EMOdbcError Blad(int Numer, const std::vector<TRekord>& Rekordy) {
    // Built from the last record to the first, because a link takes the one below it in its
    // constructor. With two records the second is made first and numbered 2, then the first is
    // numbered 1 and put on top. An empty list leaves the pointer null.
    std::unique_ptr<EMOdbcDriverError> lancuch;
    // The assignment destroys the previous link once the new one is constructed, and the last link
    // goes when the function returns. The constructors therefore have to take what they need from
    // the pointer while they run.
    for (auto it = Rekordy.rbegin(); it != Rekordy.rend(); ++it)
        lancuch = std::make_unique<EMOdbcDriverError>(static_cast<int>(Rekordy.rend() - it), it->Stan, it->Tresc,
                                                      it->Natywny, lancuch.get());
    return EMOdbcError(Numer, SQL_ERROR, lancuch.get());
}

// Some rows pin down more than a single code. 53999 asks for the whole class 53, and HY000
// followed by 08S01 asks for a search past the first record. SQLite's extended codes keep the
// primary code in the low byte: 10 | (4 << 8) is 1034 and 19 | (8 << 8) is 2067, to be read as 10
// and 19. Code 19 covers unique, not-null and trigger refusals alike, so only the message text
// separates those rows. Number 459 is a connection fault on both engines without any record, while
// 416 without one is Inny.
const TPrzypadek Przypadki[] = {
    {"connection lost",
     Pg,
     416,
     {{"08S01", 35, "server closed the connection unexpectedly"}},
     Rodzaj::AwariaPolaczenia},
    {"connection failure", Pg, 412, {{"08006", 0, "terminating connection"}}, Rodzaj::AwariaPolaczenia},
    {"no connection at connect", Pg, 407, {{"08001", 101, "could not connect to server"}}, Rodzaj::AwariaPolaczenia},
    {"serialisation failure", Pg, 412, {{"40001", 7, "could not serialize access"}}, Rodzaj::AwariaPolaczenia},
    {"deadlock", Pg, 412, {{"40P01", 7, "deadlock detected"}}, Rodzaj::AwariaPolaczenia},
    {"administrator shutdown",
     Pg,
     416,
     {{"57P01", 7, "terminating connection due to administrator command"}},
     Rodzaj::AwariaPolaczenia},
    {"server starting up", Pg, 407, {{"57P03", 7, "the database system is starting up"}}, Rodzaj::AwariaPolaczenia},
    {"driver time-out", Pg, 416, {{"HYT00", 0, "timeout expired"}}, Rodzaj::AwariaPolaczenia},
    {"lock not available", Pg, 412, {{"55P03", 7, "could not obtain lock"}}, Rodzaj::AwariaPolaczenia},
    {"read-only transaction (a standby)",
     Pg,
     412,
     {{"25006", 7, "cannot execute INSERT in a read-only transaction"}},
     Rodzaj::AwariaPolaczenia},
    {"tablespace full",
     Pg,
     412,
     {{"53100", 7, "could not extend file: No space left on device"}},
     Rodzaj::AwariaPolaczenia},
    {"server out of memory", Pg, 412, {{"53200", 7, "out of memory"}}, Rodzaj::AwariaPolaczenia},
    {"too many connections", Pg, 407, {{"53300", 7, "too many clients already"}}, Rodzaj::AwariaPolaczenia},
    {"a state of class 53 not named", Pg, 412, {{"53999", 7, "x"}}, Rodzaj::AwariaPolaczenia},
    {"system I/O error", Pg, 412, {{"58030", 7, "could not write to file"}}, Rodzaj::AwariaPolaczenia},
    {"internal error", Pg, 412, {{"XX000", 7, "cache lookup failed"}}, Rodzaj::AwariaPolaczenia},
    {"data corrupted", Pg, 412, {{"XX001", 7, "invalid page in block"}}, Rodzaj::AwariaPolaczenia},
    {"database dropped", Pg, 407, {{"3D000", 7, "database does not exist"}}, Rodzaj::AwariaPolaczenia},
    {"password refused", Pg, 407, {{"28P01", 7, "password authentication failed"}}, Rodzaj::AwariaPolaczenia},
    {"rights revoked", Pg, 412, {{"42501", 7, "permission denied for table dok"}}, Rodzaj::AwariaPolaczenia},
    {"driver out of memory", Pg, 412, {{"HY001", 0, "memory allocation error"}}, Rodzaj::AwariaPolaczenia},
    // Follows an earlier error of the same transaction, which told.
    {"in a failed transaction", Pg, 412, {{"25P02", 7, "current transaction is aborted"}}, Rodzaj::Inny},
    {"value too long", Pg, 412, {{"22001", 7, "value too long for type"}}, Rodzaj::Inny},
    {"foreign key", Pg, 412, {{"23503", 7, "violates foreign key constraint"}}, Rodzaj::Inny},
    {"index row too large", Pg, 412, {{"54000", 7, "index row size exceeds maximum"}}, Rodzaj::Inny},
    {"the telling record behind another",
     Pg,
     416,
     {{"HY000", 1, "error"}, {"08S01", 35, "connection lost"}},
     Rodzaj::AwariaPolaczenia},
    {"unique violation",
     Pg,
     412,
     {{"23505", 7, "duplicate key value violates unique constraint \"dok_pkey\""}},
     Rodzaj::NaruszenieUnikalnosci},
    {"not-null violation", Pg, 412, {{"23502", 7, "null value in column"}}, Rodzaj::Inny},
    {"numeric out of range", Pg, 412, {{"22003", 7, "value out of range"}}, Rodzaj::Inny},
    {"a trigger's refusal", Pg, 412, {{"P0001", 7, "odmowa zapisu"}}, Rodzaj::Inny},
    {"syntax error", Pg, 416, {{"42601", 7, "syntax error at or near"}}, Rodzaj::Inny},
    {"general error", Pg, 416, {{"HY000", 1, "unknown"}}, Rodzaj::Inny},
    {"no driver record", Pg, 416, {}, Rodzaj::Inny},
    {"the link's own time-out", Pg, 459, {}, Rodzaj::AwariaPolaczenia},
    {"the link's own time-out", Lite, 459, {}, Rodzaj::AwariaPolaczenia},
    {"database is locked", Lite, 412, {{"HY000", 5, "database is locked (5)"}}, Rodzaj::AwariaPolaczenia},
    {"table locked", Lite, 412, {{"HY000", 6, "database table is locked (6)"}}, Rodzaj::AwariaPolaczenia},
    {"read-only file", Lite, 412, {{"HY000", 8, "attempt to write a readonly database (8)"}}, Rodzaj::AwariaPolaczenia},
    {"disk I/O error, extended code",
     Lite,
     409,
     {{"HY000", 10 | (4 << 8), "disk I/O error (1034)"}},
     Rodzaj::AwariaPolaczenia},
    {"disk full", Lite, 412, {{"HY000", 13, "database or disk is full (13)"}}, Rodzaj::AwariaPolaczenia},
    {"out of memory", Lite, 412, {{"HY000", 7, "out of memory (7)"}}, Rodzaj::AwariaPolaczenia},
    {"malformed database file",
     Lite,
     412,
     {{"HY000", 11, "database disk image is malformed (11)"}},
     Rodzaj::AwariaPolaczenia},
    {"cannot open the journal",
     Lite,
     412,
     {{"HY000", 14, "unable to open database file (14)"}},
     Rodzaj::AwariaPolaczenia},
    {"unique key",
     Lite,
     412,
     {{"HY000", 19, "UNIQUE constraint failed: Dok.Param1 (19)"}},
     Rodzaj::NaruszenieUnikalnosci},
    {"unique key, extended code",
     Lite,
     412,
     {{"HY000", 19 | (8 << 8), "UNIQUE constraint failed: Dok.DokId (2067)"}},
     Rodzaj::NaruszenieUnikalnosci},
    {"not-null constraint", Lite, 412, {{"HY000", 19, "NOT NULL constraint failed: Dok.TypDok (19)"}}, Rodzaj::Inny},
    {"a trigger's refusal", Lite, 412, {{"HY000", 19, "odmowa zapisu (19)"}}, Rodzaj::Inny},
    {"no such column", Lite, 416, {{"HY000", 1, "no such column: inf (1)"}}, Rodzaj::Inny},
    // A PostgreSQL state read on SQLite says nothing: SQLite's driver
    // reports every error as a general one and tells by its code.
    {"state without its code", Lite, 412, {{"40001", 1, "x (1)"}}, Rodzaj::Inny},
    {"driver manager: no connection", Lite, 407, {{"08001", 0, "unable to connect"}}, Rodzaj::AwariaPolaczenia},
};

TEST(RodzajBleduBazy, EachDriverStateAndCodeIsAServerFaultAUniqueKeyOrTheDataFault) {
    for (const TPrzypadek& p : Przypadki) {
        const EMOdbcError blad = Blad(p.Numer, p.Rekordy);
        EXPECT_EQ(RodzajBleduBazy(blad, p.Silnik), p.Oczekiwany)
            << p.Opis << (p.Silnik == Pg ? " (PostgreSQL)" : " (SQLite)");
        // Holds for the Inny rows and the row without records too: being a database error does not
        // depend on the kind found.
        EXPECT_TRUE(CzyBladBazy(blad)) << p.Opis;
    }
}

// The type found in the chain of causes decides, not the wording of a message.
TEST(RodzajBleduBazy, TheKindIsFoundBelowAWrappingErrorAndNeverInOtherExceptions) {
    const EMOdbcError utracone = Blad(416, {{"08S01", 35, "connection lost"}});
    // The database error is only the cause here, so a check of the outermost exception alone would
    // miss it.
    const EMException owiniety(&utracone);
    EXPECT_EQ(RodzajBleduBazy(owiniety, Pg), Rodzaj::AwariaPolaczenia);
    EXPECT_TRUE(CzyBladBazy(owiniety));
    // A message that merely reads like one is no database error.
    const EKLVExceptionBase wlasny(Ansi("server closed the connection unexpectedly (08S01)"));
    EXPECT_EQ(RodzajBleduBazy(wlasny, Pg), Rodzaj::Inny);
    EXPECT_FALSE(CzyBladBazy(wlasny));
    // The same text as the locked-database row of the table, which counts as a connection fault
    // there because an EMOdbcError with native code 5 carries it.
    const Exception zwykly(Ansi("database is locked (5)"));
    EXPECT_EQ(RodzajBleduBazy(zwykly, Lite), Rodzaj::Inny);
    EXPECT_FALSE(CzyBladBazy(zwykly));
}

// What the real drivers report, against the assumptions of the table.
class RodzajBleduSilnika : public ::testing::TestWithParam<std::string> {
protected:
    // Any parameter other than "postgresql" is taken as SQLite, so a further engine in the
    // instantiation below needs a case here.
    TKLVSilnik Silnik() const { return GetParam() == "postgresql" ? Pg : Lite; }
    // Runs a statement that is expected to fail and gives the kind of its error.
    Rodzaj RodzajBledu(TMOdbcLink& Link, const AnsiString& Sql) {
        try {
            Link.ExecSQL(Sql, nullptr);
        } catch (const Exception& e) {
            return RodzajBleduBazy(e, Silnik());
        }
        // Needed because the Inny returned next would satisfy the tests that expect Inny, and a
        // statement that wrongly succeeds would pass unnoticed.
        ADD_FAILURE() << "no error: " << Sql;
        return Rodzaj::Inny;
    }
};

// The statements run outside an explicit transaction. Inside one, PostgreSQL would refuse
// everything after the first failure with 25P02, which counts as Inny, and the second unique key
// check would fail.
TEST_P(RodzajBleduSilnika, AUniqueKeyAndFaultsOfTheDataAreToldApart) {
    // Clears what a run that broke off midway may have left, since the create below fails on an
    // existing table.
    OdbcTestEngines::DropTable(GetParam(), "RodzajBledu");
    OdbcTestEngines::Exec(GetParam(),
                          "create table RodzajBledu (Id integer not null, Nr integer, "
                          "Kod integer not null, primary key (Id))");
    // A partial index: only rows with Nr above 0 are held unique. The 5 inserted next falls under
    // it, so a key kept by an index is tried beside the primary key.
    OdbcTestEngines::Exec(GetParam(), "create unique index RodzajBledu_Nr on RodzajBledu (Nr) where Nr > 0");
    OdbcTestEngines::Exec(GetParam(), "insert into RodzajBledu (Id, Nr, Kod) values (1, 5, 0)");
    auto link = OdbcTestEngines::NewConnectedLink(GetParam());
    const Rodzaj unikalnosc = Rodzaj::NaruszenieUnikalnosci;
    // Id 1 is taken and Nr 6 is free, so only the primary key can refuse the row.
    EXPECT_EQ(RodzajBledu(*link, "insert into RodzajBledu (Id, Nr, Kod) values (1, 6, 0)"), unikalnosc);
    // The reverse: Id 2 is free and Nr 5 is taken, so the refusal comes from the partial index.
    EXPECT_EQ(RodzajBledu(*link, "insert into RodzajBledu (Id, Nr, Kod) values (2, 5, 0)"), unikalnosc);
    // Id 3 and Nr 7 are both free, which leaves the null in Kod as the one fault.
    EXPECT_EQ(RodzajBledu(*link, "insert into RodzajBledu (Id, Nr, Kod) values (3, 7, null)"), Rodzaj::Inny);
    EXPECT_EQ(RodzajBledu(*link, "insert into RodzajBledu (Id, Brak) values (4, 7)"), Rodzaj::Inny);
    EXPECT_EQ(RodzajBledu(*link, "select from where"), Rodzaj::Inny);
    OdbcTestEngines::DropTable(GetParam(), "RodzajBledu");
}

TEST(RodzajBleduSqlite, AWriteLockHeldByAnotherConnectionIsALinkFault) {
    OdbcTestEngines::DropTable("sqlite", "RodzajBledu");
    OdbcTestEngines::Exec("sqlite", "create table RodzajBledu (Id integer, primary key (Id))");
    auto trzymajacy = OdbcTestEngines::NewConnectedLink("sqlite");
    // The uncommitted insert keeps SQLite's write lock until the Rollback at the end of the test.
    trzymajacy->StartTransaction();
    trzymajacy->ExecSQL("insert into RodzajBledu (Id) values (1)", nullptr);
    // A short busy wait: the lock is held for the whole test.
    std::string napis = OdbcTestEngines::ConnectString("sqlite");
    // 13 is the length of "Timeout=10000". Should the connect string no longer hold that text,
    // find gives npos and replace throws, so the test fails instead of waiting out the long
    // time-out.
    napis.replace(napis.find("Timeout=10000"), 13, "Timeout=50");
    TMOdbcLink czekajacy(nullptr);
    // Puts the changed string in place of the usual one. The handler has to be set before
    // SetConnected, and it holds its own copy of the text.
    czekajacy.OnGetConnectString = [napis](TMOdbcLink*, AnsiString& text, const AnsiString&, const AnsiString&,
                                           const AnsiString&, TMOdbcConnectOption&, SQLHWND&) { text = napis; };
    czekajacy.SetConnected(true);
    try {
        czekajacy.ExecSQL("insert into RodzajBledu (Id) values (2)", nullptr);
        ADD_FAILURE() << "the write went through the other connection's lock";
    } catch (const Exception& e) {
        EXPECT_EQ(RodzajBleduBazy(e, Lite), Rodzaj::AwariaPolaczenia) << e.GetAnsiMessage();
    }
    // Frees the write lock first; the drop that follows is itself a write and would run into it.
    trzymajacy->Rollback();
    OdbcTestEngines::DropTable("sqlite", "RodzajBledu");
}

// A server that takes no writes (a standby after a failover, or a read-only
// default) fails a write as a passing fault, not as the row's.
TEST(RodzajBleduPostgresql, AWriteInAReadOnlyTransactionIsAServerFault) {
    OdbcTestEngines::DropTable("postgresql", "RodzajBledu");
    OdbcTestEngines::Exec("postgresql", "create table RodzajBledu (Id integer, primary key (Id))");
    auto link = OdbcTestEngines::NewConnectedLink("postgresql");
    // Applies to this session alone and to the transactions it begins from now on, so the insert
    // below is refused although no transaction is opened by hand.
    link->ExecSQL("set default_transaction_read_only = on", nullptr);
    // Starts as the kind that fails the check, so a write that raises nothing cannot pass for a
    // connection fault.
    Rodzaj rodzaj = Rodzaj::Inny;
    AnsiString tekst;
    try {
        link->ExecSQL("insert into RodzajBledu (Id) values (1)", nullptr);
        ADD_FAILURE() << "the write went through";
    } catch (const Exception& e) {
        rodzaj = RodzajBleduBazy(e, Pg);
        tekst = e.GetAnsiMessage();
    }
    EXPECT_EQ(rodzaj, Rodzaj::AwariaPolaczenia) << tekst;
    // Ends the read-only session before the table is dropped, so that nothing it may still hold
    // stands in the way.
    link.reset();
    OdbcTestEngines::DropTable("postgresql", "RodzajBledu");
}

// A read kept because its text came before fails as a link fault too, and
// never answers from its last run.
TEST(RodzajBleduPostgresql, AKeptReadWithoutParametersOnAStoppedServerIsALinkFault) {
    auto link = OdbcTestEngines::NewConnectedLink("postgresql");
    // Makes a new query on the same link each time, so whatever is kept between two reads is kept
    // outside the query object. Gives -1 for an empty result, which no expected value matches.
    auto Read = [&] {
        TKMQuery q(nullptr);
        q.SetLink(link.get());
        q.GetSQL()->SetText("select 7 as Siedem");
        q.Open();
        return q.GetEof() ? -1 : q.GetFields()->GetFields(0)->GetAsInteger();
    };
    // Two good reads, so that the text is already known when the server stops. ASSERT leaves the
    // test at once on a mismatch, which is harmless only while the server still runs.
    ASSERT_EQ(Read(), 7);
    ASSERT_EQ(Read(), 7);
    OdbcTestEngines::StopPostgres();
    Rodzaj rodzaj = Rodzaj::Inny;
    // Printed when the check fails: 7 means the read answered as if the server were there, 0 that
    // it threw and the kind was judged wrongly.
    int odczyt = 0;
    try {
        odczyt = Read();
    } catch (const Exception& e) {
        rodzaj = RodzajBleduBazy(e, Pg);
    }
    // Comes before the check, so the server is up again for later tests whatever the outcome.
    OdbcTestEngines::StartPostgres();
    EXPECT_EQ(rodzaj, Rodzaj::AwariaPolaczenia) << odczyt;
}

// Takes three errors during one stop of the server: the first statement after it, a repeat on the
// same link and a new connection. Each has its own variable, starting as Inny, so a step that
// raises nothing fails its own check.
TEST(RodzajBleduPostgresql, AServerStoppedUnderAnOpenConnectionIsALinkFault) {
    auto link = OdbcTestEngines::NewConnectedLink("postgresql");
    // Proves the connection works before the stop, so the later error can be laid to the stopped
    // server.
    link->ExecSQL("select 1", nullptr);
    OdbcTestEngines::StopPostgres();
    Rodzaj rodzaj = Rodzaj::Inny;
    AnsiString tekst;
    try {
        link->ExecSQL("select 1", nullptr);
    } catch (const Exception& e) {
        rodzaj = RodzajBleduBazy(e, Pg);
        tekst = e.GetAnsiMessage();
    }
    // A second statement on the dead connection, and a new connection while
    // the server is down, are link faults as well.
    Rodzaj ponownie = Rodzaj::Inny;
    try {
        link->ExecSQL("select 1", nullptr);
    } catch (const Exception& e) {
        ponownie = RodzajBleduBazy(e, Pg);
    }
    Rodzaj nowe = Rodzaj::Inny;
    try {
        // The link is thrown away at once; only the error raised while connecting matters.
        OdbcTestEngines::NewConnectedLink("postgresql");
    } catch (const Exception& e) {
        nowe = RodzajBleduBazy(e, Pg);
    }
    OdbcTestEngines::StartPostgres();
    EXPECT_EQ(rodzaj, Rodzaj::AwariaPolaczenia) << tekst;
    EXPECT_EQ(ponownie, Rodzaj::AwariaPolaczenia);
    EXPECT_EQ(nowe, Rodzaj::AwariaPolaczenia);
    // Shows that the restarted server takes connections and statements again; an exception here
    // fails the test.
    OdbcTestEngines::NewConnectedLink("postgresql")->ExecSQL("select 1", nullptr);
}

// Only the TEST_P above runs once for each name. The names go unchanged to OdbcTestEngines as well
// as to Silnik(), so both must know them.
INSTANTIATE_TEST_SUITE_P(Silniki, RodzajBleduSilnika, ::testing::Values("sqlite", "postgresql"));

}  // namespace
