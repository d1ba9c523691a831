// The ODBC link against real drivers and engines: connecting, the shared
// environment, statements without a result, transactions, driver errors, the
// password in connect strings, and the thread gate.
#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParams.h"
#include "library/data/TMUpdate.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/EMDataError.h"
#include "platform/Exception.h"
#include "platform/SyncObjs.h"
#include "platform/Text.h"

namespace {

using OdbcTestEngines::Exec;
using OdbcTestEngines::QueryRaw;

// Every text of an error and its causes, as the user would see them.
std::string ChainText(const EMException& e) {
    std::string text;
    // Topic 0 is the error itself and its causes follow from 1, which is why the tests below look
    // for the driver's first record at GetTopics(1).
    for (int i = 0; i < e.GetTopicCount(); ++i) {
        const EMException* topic = e.GetTopics(i);
        text += topic->GetAnsiMessage() + "\n" + topic->GetCode() + "\n" + topic->GetDescription() + "\n";
    }
    return text;
}

// Counts through QueryRaw and not through the link under test, so the transaction tests see what
// has become visible outside the link's own transaction. A missing row makes at() throw instead of
// giving a wrong number.
int CountRows(const std::string& engine, const AnsiString& table) {
    return std::stoi(*QueryRaw(engine, "select count(*) from " + table).at(0).at(0));
}

// The parameter is the engine's name. Each TEST_P of this fixture runs once for every name that
// OdbcTestEngines::Names() returns.
class OdbcLinkTest : public testing::TestWithParam<std::string> {
protected:
    std::string Engine() const { return GetParam(); }
};

// --- Connecting ------------------------------------------------------------------------

TEST_P(OdbcLinkTest, ConnectsAndLearnsTheDriver) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    EXPECT_TRUE(link->GetConnected());
    EXPECT_NE(link->GetHDbc(), nullptr);
    EXPECT_FALSE(link->GetInTransaction());
    // What the link learns depends on the driver: with SQLite the values travel as UTF-8, with
    // PostgreSQL they need no recoding. Any engine added to Names() lands in the second branch and
    // needs one of its own.
    if (Engine() == "sqlite") {
        EXPECT_EQ(link->GetDbmsName(), "SQLite");
        EXPECT_EQ(link->GetValueCoding(), TMOdbcTextCoding::Utf8);
    } else {
        EXPECT_EQ(link->GetDbmsName(), "PostgreSQL");
        EXPECT_EQ(link->GetValueCoding(), TMOdbcTextCoding::None);
    }
    link->SetConnected(false);
    // Disconnecting gives up the connection handle as well; the link does not keep it for the next
    // connect.
    EXPECT_EQ(link->GetHDbc(), nullptr);
}

TEST_P(OdbcLinkTest, ConnectStringKeepsNoPassword) {
    const std::string full = OdbcTestEngines::ConnectString(Engine());
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    const AnsiString& kept = link->GetConnectString();
    EXPECT_FALSE(kept.empty());
    // Only the PostgreSQL connect string is checked for a password. The first check shows that the
    // real one is gone, the second that its key is kept with a mask as the value.
    if (Engine() == "postgresql") {
        const std::string password = OdbcTestEngines::Postgres().Password;
        EXPECT_EQ(kept.find(password), AnsiString::npos) << kept;
        EXPECT_NE(kept.find("PWD=*****"), AnsiString::npos) << kept;
    }
}

TEST(OdbcLinkConnectString, MaskingHonoursBracesAndKeyNames) {
    // Keys are recognised in any letter case and keep their spelling. The mask is always five
    // stars, even for an empty password, so it does not show the length. In "{se;c}}ret}" the
    // doubled brace stands for one brace inside the value, so masking goes on to the last brace
    // and "X=1" survives. A semicolon inside another key's braces starts no new key.
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {
        {"DSN=a;UID=u;PWD=secret", "DSN=a;UID=u;PWD=*****"},
        {"pwd=secret;DSN=a", "pwd=*****;DSN=a"},
        {"Password={se;c}}ret};X=1", "Password=*****;X=1"},
        {"PWD=;X=1", "PWD=*****;X=1"},
        {"ConnSettings={SET a TO 'b';SET c TO d};PWD=p", "ConnSettings={SET a TO 'b';SET c TO d};PWD=*****"},
        {"DRIVER=x;", "DRIVER=x;"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskConnectStringPassword(c.In), c.Out) << c.In;
}

TEST(OdbcLinkConnectString, HandlerIsOfferedTheTrimmedParts) {
    // Expected is the text offered to the handler: parts that are empty are left out with their
    // key, the others are trimmed and joined in the order DSN, UID, PWD. So " d ", " u" and "p "
    // give "DSN=d;UID=u;PWD=p".
    struct Case {
        const char* Dsn;
        const char* User;
        const char* Password;
        const char* Expected;
    } cases[] = {
        {"", "u", "", "UID=u"},
        {"", "", "  p ", "PWD=p"},
        {" d ", " u", "p ", "DSN=d;UID=u;PWD=p"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        auto link = OdbcTestEngines::NewLink("sqlite");
        link->SetDataSourceName(c.Dsn);
        AnsiString offered;
        AnsiString seenPassword;
        // The offered text names no usable source, so the handler puts this working connect string
        // in its place and the connect can succeed.
        const std::string real = OdbcTestEngines::ConnectString("sqlite");
        link->OnGetConnectString = [&](TMOdbcLink*, AnsiString& text, const AnsiString& dsn, const AnsiString&,
                                       const AnsiString& pwd, TMOdbcConnectOption& option, SQLHWND& window) {
            offered = text;
            seenPassword = pwd;
            // The separate arguments come as they were set, blanks included; only the joined text
            // is trimmed.
            EXPECT_EQ(dsn, c.Dsn);
            // Option and window are passed by reference for the handler to change; these are the
            // values they start with.
            EXPECT_EQ(option, 0);
            EXPECT_EQ(window, nullptr);
            text = real;
        };
        // Runs before OnGetConnectString, so the login filled in here is already part of the
        // offered text.
        link->OnBeforeConnect = [&](TMCustomDBLink*, AnsiString& user, AnsiString& password) {
            user = c.User;
            password = c.Password;
        };
        link->SetConnected(true);
        EXPECT_EQ(offered, c.Expected);
        EXPECT_EQ(seenPassword, c.Password) << "the handler sees the password untrimmed";
    }
}

TEST(OdbcLinkEnvironment, SharedByLinksAndFreedWithTheLast) {
    auto first = OdbcTestEngines::NewLink("sqlite");
    auto second = OdbcTestEngines::NewLink("sqlite");
    first->SetConnected(true);
    const SQLHENV env = TMOdbcLink::GetHEnv();
    ASSERT_NE(env, nullptr);
    second->SetConnected(true);
    EXPECT_EQ(TMOdbcLink::GetHEnv(), env);
    // The environment and its count belong to the whole process, not to a link. A link left
    // connected by another test would upset the numbers here and the checks for a null environment
    // elsewhere.
    EXPECT_EQ(TMOdbcLink::GetEnvUsageCount(), 2);
    first->SetConnected(false);
    // The link that created the environment has gone, yet the handle is the same: the last user
    // frees it, not the first.
    EXPECT_EQ(TMOdbcLink::GetHEnv(), env);
    second->SetConnected(false);
    EXPECT_EQ(TMOdbcLink::GetHEnv(), nullptr);
    EXPECT_EQ(TMOdbcLink::GetEnvUsageCount(), 0);

    // A new environment takes the version of the link that connects first.
    second->SetODBC3Compatibility(false);
    second->SetConnected(true);
    // This link would ask for ODBC 3, but it joins the existing environment and has to take the
    // version found there.
    first->SetConnected(true);
    SQLINTEGER version = 0;
    SQLGetEnvAttr(TMOdbcLink::GetHEnv(), SQL_ATTR_ODBC_VERSION, &version, 0, nullptr);
    EXPECT_EQ(version, SQL_OV_ODBC2);
}

TEST(OdbcLinkSettings, WriteRules) {
    auto link = OdbcTestEngines::NewLink("sqlite");
    // Values out of range are moved to the nearest limit without an error: the array length stays
    // within 1 to 4096, a negative connection timeout becomes 0, and the query timeout stops at
    // 86400.
    link->SetBulkParArrayLen(0);
    EXPECT_EQ(link->GetBulkParArrayLen(), 1);
    link->SetBulkParArrayLen(5000);
    EXPECT_EQ(link->GetBulkParArrayLen(), 4096);
    link->SetConnectionTimeout(-3);
    EXPECT_EQ(link->GetConnectionTimeout(), 0);
    link->SetQueryTimeout(90000);
    EXPECT_EQ(link->GetQueryTimeout(), 86400);
    link->SetDataSourceName("first");
    link->SetConnected(true);
    // On a connected link both of these settings are left as they were, silently, so the old
    // values are read back below.
    link->SetDataSourceName("second");
    link->SetODBC3Compatibility(false);
    EXPECT_EQ(link->GetDataSourceName(), "first");
    EXPECT_TRUE(link->GetODBC3Compatibility());
}

// The word check as it was first written: the whole text in upper case, then
// a search for each word with a word boundary on both sides.
bool ChangesDefinitionsByUpperCaseCopy(const AnsiString& AText) {
    static const char* const Words[] = {"CREATE", "ALTER", "DROP", "RENAME", "TRUNCATE"};
    const AnsiString text = AnsiUpperCase(AText);
    // The cast is needed because isalnum is undefined for negative values, and letters above 127
    // are negative where char is signed.
    auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const char* word : Words) {
        const size_t length = std::strlen(word);
        // The search goes on one character further after a hit that is not a whole word. In
        // "createcreate" the hit at 0 fails on the letter after it and the hit at 6 on the letter
        // before it, so the answer is false.
        for (size_t at = text.find(word); at != AnsiString::npos; at = text.find(word, at + 1)) {
            // The start and the end of the text count as boundaries. For "drop1" the word starts
            // well, but the character at index 4 is a digit, so it does not end there.
            const bool starts = at == 0 || !isWordChar(text[at - 1]);
            const bool ends = at + length >= text.size() || !isWordChar(text[at + length]);
            if (starts && ends) return true;
        }
    }
    return false;
}

// A definition-changing word drops the link's parameter types and kept
// statements; it counts only as a whole word, in any case, wherever it is.
TEST(OdbcLinkDefinitions, AChangingWordCountsOnlyAsAWholeWord) {
    // The text is not parsed as SQL, so a word in quotes or after a semicolon counts like any
    // other. A miss would leave outdated types and statements in use, while a false hit costs only
    // a refill.
    const struct {
        const char* Text;
        bool Changes;
    } cases[] = {
        {"create table T (a int)", true},
        {"  Alter TABLE T add b int", true},
        {"insert into T values (1); drop table U", true},
        {"select 1 from T where x = 'rename'", true},  // inside a literal still counts: a needless drop is cheap
        {"TRUNCATE", true},
        {"(drop)", true},
        {"select DropCount, created, altered, _drop, drop_, drop1 from T", false},
        {"select 1 from T", false},
        {"", false},
        {"dro", false},
        {"drop¹", true},  // a Polish letter is no word character
        {"¹"
         "drop",
         true},
        {"insert into T values ('CREATEx', 'xALTER')", false},
        {"a_create b-alter- c", true},
        // Each word's R is looked at from its own place in the word: an R at
        // the text's first or last letter, a word that would begin before
        // the text or end after it, an R beside the word.
        {"r", false},
        {"R", false},
        {"ALTER", true},
        {"ter", false},
        {"lter", false},
        {"xalter", false},
        {"ralter", false},
        {"alterr", false},
        {"rename", true},
        {"rrename", false},
        {"renamer", false},
        {"rename r", true},
        {"r rename", true},
        {"dr", false},
        {"creat", false},
        {"reate", false},
        {"createcreate", false},
        {"create,create", true},
        {"1drop", false},
        {"truncat", false},
        {"xtruncate", false},
        {"trunCATE(", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TMOdbcLink::MayChangeDefinitions(c.Text), c.Changes) << c.Text;
        // Compares the fast check with the plain one on the same text. Together with the line
        // above it also ties the plain check to the table, which the generated texts below rely
        // on.
        EXPECT_EQ(TMOdbcLink::MayChangeDefinitions(c.Text), ChangesDefinitionsByUpperCaseCopy(c.Text)) << c.Text;
    }
    // Texts put together from pieces on either side of every boundary agree
    // with the first form.
    const char* const pieces[] = {"drop", "DROP", "Rename", "x",    "_", "1", " ",  "(",    "¹",  "¥",
                                  "'",    "tr",   "uncate", "alte", "r", "R", "cr", "eate", "re", "name"};
    // The 20 pieces give 8000 texts of three. Some pieces are halves of words, so a word can also
    // arise across a joint: "tr", "uncate" and "(" make a whole word, while "alte", "r" and "_" do
    // not.
    const size_t n = std::size(pieces);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b)
            for (size_t c = 0; c < n; ++c) {
                const AnsiString text = AnsiString(pieces[a]) + pieces[b] + pieces[c];
                // ASSERT stops at the first difference; otherwise a single mistake could print
                // thousands of failures.
                ASSERT_EQ(TMOdbcLink::MayChangeDefinitions(text), ChangesDefinitionsByUpperCaseCopy(text)) << text;
            }
    // A long insert of many rows, with words that hold an r or an R, and
    // the word just at its start, in its middle and at its end.
    AnsiString insert = "insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values ";
    // Only the first row goes without a comma. The row text holds near misses such as "drops",
    // "creates" and "tRuncated", which begin with a searched word but run on, so the insert by
    // itself must give false.
    for (int row = 0; row < 200; ++row)
        insert += AnsiString(row ? ", " : "") + "('Serwer', " + std::to_string(row) + ", 'AdresRR_" +
                  std::to_string(row) + "', 'rrrr drops \xc6r creates tRuncated')";
    // The word in the middle is set between blanks, so it stays whole wherever the cut falls. In
    // the last case the underscore before "Rename" joins it to the text, and it does not count.
    const struct {
        AnsiString Text;
        bool Changes;
    } longCases[] = {
        {insert, false},
        {"drop " + insert, true},
        {insert.substr(0, insert.size() / 2) + " RENAME " + insert.substr(insert.size() / 2), true},
        {insert + ";alter", true},
        {insert + " trunCATE", true},
        {insert + "_Rename", false},
    };
    for (const auto& c : longCases) {
        // Prints just the last 40 characters. Every text here contains the whole insert, so the
        // subtraction cannot drop below zero.
        EXPECT_EQ(TMOdbcLink::MayChangeDefinitions(c.Text), c.Changes) << c.Text.substr(c.Text.size() - 40);
        EXPECT_EQ(ChangesDefinitionsByUpperCaseCopy(c.Text), c.Changes) << c.Text.substr(c.Text.size() - 40);
    }
}

TEST_P(OdbcLinkTest, FailedConnectLeavesNothingBehindAndHidesThePassword) {
    auto link = std::make_unique<TMOdbcLink>(nullptr);
    const std::string secret = "Sekret-123";
    // Each engine is made to fail in its own way: PostgreSQL gets its usual string with the
    // password replaced, the other a driver file that does not exist. Both strings carry the
    // secret, so both can show whether it leaks.
    std::string bad = OdbcTestEngines::ConnectString(Engine());
    if (Engine() == "postgresql")
        bad.replace(bad.find("PWD=") + 4, OdbcTestEngines::Postgres().Password.size(), secret);
    else bad = "DRIVER=/nonexistent/driver.so;PWD=" + secret;
    link->OnGetConnectString = [&](TMOdbcLink*, AnsiString& text, const AnsiString&, const AnsiString&,
                                   const AnsiString&, TMOdbcConnectOption&, SQLHWND&) { text = bad; };
    try {
        link->SetConnected(true);
        FAIL() << "connected with a wrong password";
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 407);
        EXPECT_EQ(e.GetRetCode(), SQL_ERROR);
        ASSERT_GE(e.GetTopicCount(), 2) << "the driver's records are the causes";
        // The driver's records come as typed topics after the link's own error, so a caller can
        // read the state and the driver's message from them.
        EXPECT_NE(dynamic_cast<const EMOdbcDriverError*>(e.GetTopics(1)), nullptr);
        // Searches the texts of the whole chain, since a driver or its manager may repeat parts of
        // the connect string in a message.
        EXPECT_EQ(ChainText(e).find(secret), std::string::npos) << ChainText(e);
    }
    EXPECT_FALSE(link->GetConnected());
    EXPECT_EQ(link->GetHDbc(), nullptr);
    // The failed connect has also given back its share of the environment, and as it was the only
    // user, the environment is gone.
    EXPECT_EQ(TMOdbcLink::GetHEnv(), nullptr);
    // Not even the masked string is kept after a failure.
    EXPECT_TRUE(link->GetConnectString().empty());
}

TEST(OdbcLinkConnect, PlainConnectToAMissingDataSourceFails) {
    TMOdbcLink link(nullptr);
    // No OnGetConnectString handler is set, so the link connects by the data source name alone.
    link.SetDataSourceName("no-such-data-source");
    try {
        link.SetConnected(true);
        FAIL();
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 407);
        EXPECT_GE(e.GetTopicCount(), 2);
    }
    EXPECT_EQ(TMOdbcLink::GetHEnv(), nullptr);
}

// --- Statements without a result ----------------------------------------------------------

TEST_P(OdbcLinkTest, ExecSQLReportsAffectedRows) {
    OdbcTestEngines::DropTable(Engine(), "link_rows");
    Exec(Engine(), "create table link_rows (id integer)");
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    // ExecSQL is given only the query's parameters, yet the row counts turn up in this query's
    // driver info. The parameters lead back to their query, and this switch makes it record.
    query.RecordDriverInfo = true;
    link->ExecSQL("insert into link_rows values (1), (2), (3)", query.GetParams());
    ASSERT_GE(query.GetDriverInfo()->Count(), 1);
    // Reads the last entry, because a driver may have added messages of its own before the count.
    EXPECT_EQ(query.GetDriverInfo()->Strings(query.GetDriverInfo()->Count() - 1), "3 row(s) affected");
    query.ClearDriverInfo();
    // A statement that touches nothing is reported too, with 0. The list was cleared just before,
    // so the earlier count cannot be taken for this one.
    link->ExecSQL("update link_rows set id = 5 where id > 100", query.GetParams());
    ASSERT_GE(query.GetDriverInfo()->Count(), 1);
    EXPECT_EQ(query.GetDriverInfo()->Strings(query.GetDriverInfo()->Count() - 1), "0 row(s) affected");
    EXPECT_EQ(CountRows(Engine(), "link_rows"), 3);
}

TEST_P(OdbcLinkTest, FailingStatementCarriesTheDriverRecords) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    try {
        link->ExecSQL("insert into no_such_table values (1)", nullptr);
        FAIL();
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 412);
        EXPECT_EQ(e.GetRetCode(), SQL_ERROR);
        ASSERT_GE(e.GetTopicCount(), 2);
        const auto* record = dynamic_cast<const EMOdbcDriverError*>(e.GetTopics(1));
        ASSERT_NE(record, nullptr);
        // Driver records are numbered from 1, as ODBC counts them.
        EXPECT_EQ(record->GetRecord(), 1);
        EXPECT_EQ(record->GetSqlState().size(), 5u);
        // Compared in lower case, so it does not matter how an engine spells the name in its
        // message.
        EXPECT_NE(AnsiLowerCase(record->GetDriverMessage()).find("no_such_table"), AnsiString::npos)
            << record->GetDriverMessage();
    }
    // The link still works.
    link->ExecSQL("select 1", nullptr);
}

// A driver that answers in UTF-8 (SQLite) must not leave its bytes in the
// Windows-1250 texts of the error; the name of a missing table shows it.
TEST_P(OdbcLinkTest, DriverMessagesAreInTheSystemsCoding) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    const AnsiString table = Ansi("półka_żółć");
    // These steps reach the driver by three different ways, a direct statement, a result set and a
    // bulk update, and the message must be recoded on each. The local objects are destroyed while
    // the error passes through, and the link must stay usable for the next case.
    auto runQuery = [&] {
        TKMQuery query(nullptr);
        query.SetLink(link.get());
        query.GetSQL()->SetText("select * from " + table);
        query.Open();
    };
    auto runUpdate = [&] {
        TMUpdate update(nullptr);
        update.SetLink(link.get());
        update.GetSQL()->SetText("delete from " + table);
        update.ExecSQL();
    };
    const struct {
        const char* what;
        std::function<void()> step;
    } cases[] = {
        {"statement", [&] { link->ExecSQL("delete from " + table, nullptr); }},
        {"result set", runQuery},
        {"bulk update", runUpdate},
    };
    for (const auto& c : cases) {
        try {
            c.step();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EMOdbcError& e) {
            ASSERT_GE(e.GetTopicCount(), 2) << c.what;
            const auto* record = dynamic_cast<const EMOdbcDriverError*>(e.GetTopics(1));
            ASSERT_NE(record, nullptr) << c.what;
            // The name must be there in Windows-1250 bytes, and the next check rules out its UTF-8
            // form. Either check alone would miss a message that holds both.
            EXPECT_NE(record->GetDriverMessage().find(table), AnsiString::npos)
                << c.what << ": " << record->GetDriverMessage();
            EXPECT_EQ(record->GetDriverMessage().find(AnsiToUtf8(table)), AnsiString::npos) << c.what;
            EXPECT_NE(ChainText(e).find(table), std::string::npos) << c.what;
        }
    }
}

TEST_P(OdbcLinkTest, TwoStatementsInOneCallRunBothOrNeither) {
    OdbcTestEngines::DropTable(Engine(), "link_two");
    Exec(Engine(), "create table link_two (id integer)");
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    const AnsiString text = "insert into link_two values (1); insert into link_two values (2)";
    // PostgreSQL accepts several statements in one call and runs both inserts, so the test ends
    // here for it.
    if (Engine() == "postgresql") {
        link->ExecSQL(text, nullptr);
        EXPECT_EQ(CountRows(Engine(), "link_two"), 2);
        return;
    }
    // SQLite takes one statement per call and refuses the text as a whole.
    try {
        link->ExecSQL(text, nullptr);
        FAIL();
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 412);
        EXPECT_GE(e.GetTopicCount(), 2);
    }
    // A count of 0 shows that the first insert was not run either before the text was refused.
    EXPECT_EQ(CountRows(Engine(), "link_two"), 0);
}

TEST_P(OdbcLinkTest, ExecSQLNeedsAConnection) {
    auto link = OdbcTestEngines::NewLink(Engine());
    try {
        link->ExecSQL("select 1", nullptr);
        FAIL();
    } catch (const EMDataError& e) {
        // The link itself finds that it is not connected, so this is the general data error and
        // carries no driver records.
        EXPECT_EQ(e.GetCode(), "DT/391");
    }
}

// --- Transactions --------------------------------------------------------------------------

TEST_P(OdbcLinkTest, CommitAndRollbackAsASecondConnectionSeesThem) {
    OdbcTestEngines::DropTable(Engine(), "link_tx");
    Exec(Engine(), "create table link_tx (id integer)");
    auto link = OdbcTestEngines::NewConnectedLink(Engine());

    link->StartTransaction();
    EXPECT_TRUE(link->GetInTransaction());
    link->ExecSQL("insert into link_tx values (1)", nullptr);
    // CountRows uses another connection, so it cannot see the row before the commit.
    EXPECT_EQ(CountRows(Engine(), "link_tx"), 0) << "not visible before the commit";
    link->Commit();
    EXPECT_FALSE(link->GetInTransaction());
    EXPECT_EQ(CountRows(Engine(), "link_tx"), 1);

    link->StartTransaction();
    link->ExecSQL("insert into link_tx values (2)", nullptr);
    link->Rollback();
    EXPECT_FALSE(link->GetInTransaction());
    EXPECT_EQ(CountRows(Engine(), "link_tx"), 1);

    // Autocommit is back after both.
    link->ExecSQL("insert into link_tx values (3)", nullptr);
    EXPECT_EQ(CountRows(Engine(), "link_tx"), 2);

    // Disconnecting inside a transaction rolls it back.
    link->StartTransaction();
    link->ExecSQL("insert into link_tx values (4)", nullptr);
    link->SetConnected(false);
    EXPECT_EQ(CountRows(Engine(), "link_tx"), 2);
}

TEST(OdbcLinkTransactions, FailedCommitRollsBackAndLeavesAutocommit) {
    // Tied to PostgreSQL because the test needs a constraint that is checked only at commit.
    const std::string engine = "postgresql";
    // The child table goes first, as its foreign key would stop the parent from being dropped.
    OdbcTestEngines::DropTable(engine, "link_child");
    OdbcTestEngines::DropTable(engine, "link_parent");
    Exec(engine, "create table link_parent (id integer primary key)");
    Exec(engine, "create table link_child (id integer references link_parent (id) deferrable initially deferred)");
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    link->StartTransaction();
    link->ExecSQL("insert into link_parent values (1)", nullptr);
    // There is no parent 99, but the deferred constraint lets the insert pass. The error therefore
    // comes from Commit, which is the case wanted here.
    link->ExecSQL("insert into link_child values (99)", nullptr);
    try {
        link->Commit();
        FAIL();
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 409);
        EXPECT_GE(e.GetTopicCount(), 2);
    }
    EXPECT_FALSE(link->GetInTransaction());
    link->Rollback();  // nothing to do, raises nothing
    // The valid parent row has gone together with the bad child row: the failed commit undid the
    // whole transaction.
    EXPECT_EQ(CountRows(engine, "link_parent"), 0);
    link->ExecSQL("insert into link_parent values (2)", nullptr);
    EXPECT_EQ(CountRows(engine, "link_parent"), 1) << "autocommit again";
}

// Without this the TEST_P cases above would not run for any engine. The gate tests below are plain
// tests, and those that need a database name PostgreSQL themselves.
INSTANTIATE_TEST_SUITE_P(Engines, OdbcLinkTest, testing::ValuesIn(OdbcTestEngines::Names()));

// --- The thread gate -------------------------------------------------------------------------

TEST(OdbcSynchronizer, WaitersAreAdmittedInTheOrderTheyStartedToWait) {
    TMOdbcSynchronizer gate;
    // The main thread holds the gate first, so that both B and C have to queue up before anyone is
    // admitted.
    gate.Enter(TMOdbcSynchronizer::skCall);
    std::vector<char> order;
    std::mutex orderLock;
    std::atomic<bool> bWaiting{false};
    std::thread b([&] {
        // Set before Enter, so it shows only that the thread has started. The pause after the loop
        // below gives B time to really be waiting.
        bWaiting = true;
        gate.Enter(TMOdbcSynchronizer::skCall);
        {
            std::lock_guard<std::mutex> guard(orderLock);
            order.push_back('B');
        }
        // B keeps the gate for a while after noting its turn, so C can follow only once B has
        // left.
        Sleep(120);
        gate.Leave(TMOdbcSynchronizer::skCall);
    });
    while (!bWaiting) Sleep(5);
    Sleep(120);  // B is waiting now
    std::thread c([&] {
        gate.Enter(TMOdbcSynchronizer::skCall);
        std::lock_guard<std::mutex> guard(orderLock);
        order.push_back('C');
        gate.Leave(TMOdbcSynchronizer::skCall);
    });
    Sleep(120);  // C is waiting behind B
    gate.Leave(TMOdbcSynchronizer::skCall);
    b.join();
    c.join();
    EXPECT_EQ(std::string(order.begin(), order.end()), "BC");
}

TEST(OdbcSynchronizer, OwnHoldsAreReentrant) {
    TMOdbcSynchronizer gate;
    gate.Enter(TMOdbcSynchronizer::skCall);
    // A thread that already holds the gate gets in again without waiting, for the same kind or
    // another. Each Enter is counted by kind and needs its own Leave.
    gate.Enter(TMOdbcSynchronizer::skCall);
    gate.Enter(TMOdbcSynchronizer::skTransaction);
    EXPECT_EQ(gate.HoldCount(TMOdbcSynchronizer::skCall), 2);
    gate.Leave(TMOdbcSynchronizer::skTransaction);
    gate.Leave(TMOdbcSynchronizer::skCall);
    gate.Leave(TMOdbcSynchronizer::skCall);
    // HoldCount tells the calling thread's own holds. The refusal test below depends on that, as
    // it expects 0 while the other thread may still hold its query.
    EXPECT_EQ(gate.HoldCount(TMOdbcSynchronizer::skCall), 0);
}

TEST(OdbcSynchronizer, QueriesOfOneThreadKeepOthersFromTransactionsOnly) {
    TMOdbcSynchronizer gate;
    gate.Enter(TMOdbcSynchronizer::skQuery);
    std::atomic<bool> queried{false};
    std::atomic<bool> transacted{false};
    std::thread other([&] {
        // Queries of different threads go side by side, so this passes while the main thread holds
        // one too. The transaction below has to wait until that foreign query has ended.
        gate.Enter(TMOdbcSynchronizer::skQuery);
        queried = true;
        gate.Leave(TMOdbcSynchronizer::skQuery);
        gate.Enter(TMOdbcSynchronizer::skTransaction);
        transacted = true;
        gate.Leave(TMOdbcSynchronizer::skTransaction);
    });
    // Long enough for the other thread to pass its query and reach the transaction. With a shorter
    // pause the first check could fail on a busy machine.
    Sleep(200);
    EXPECT_TRUE(queried);
    EXPECT_FALSE(transacted);
    gate.Leave(TMOdbcSynchronizer::skQuery);
    other.join();
    EXPECT_TRUE(transacted);
}

TEST(OdbcSynchronizer, TwoThreadsWaitingForEachOtherAreNotLeftWaitingForEver) {
    TMOdbcSynchronizer gate;
    std::atomic<int> refused{0};
    std::atomic<int> ready{0};
    auto worker = [&] {
        gate.Enter(TMOdbcSynchronizer::skQuery);
        // Neither thread may ask for the transaction before both hold a query. Otherwise one could
        // finish alone, and the mutual wait would never come about.
        ++ready;
        while (ready < 2) Sleep(5);
        try {
            gate.Enter(TMOdbcSynchronizer::skTransaction);
            gate.Leave(TMOdbcSynchronizer::skTransaction);
        } catch (const EMOdbcError& e) {
            EXPECT_EQ(e.GetNumber(), 443);
            ++refused;
        }
        // Stands outside the try, so the refused thread gives up its query as well. That is what
        // lets the other thread's transaction go ahead.
        gate.Leave(TMOdbcSynchronizer::skQuery);
    };
    std::thread a(worker);
    std::thread b(worker);
    a.join();
    b.join();
    EXPECT_EQ(refused, 1) << "one of them gives way, the other then gets its transaction";
}

// A gate that refuses (two threads each waiting for the other) must leave
// the refused thread holding nothing it took on the way, whatever the link
// was doing: running a statement or starting a transaction.
TEST(OdbcSynchronizer, ARefusedLinkStepHoldsNoGate) {
    auto link = OdbcTestEngines::NewConnectedLink("postgresql");
    link->SyncInit();
    TMOdbcSynchronizer* gate = link->GetSynchronizer();
    // Tries both kinds of step in turn: first a statement, then the start of a transaction.
    for (const bool transaction : {false, true}) {
        std::atomic<int> ready{0};
        std::atomic<int> refused{0};
        auto worker = [&] {
            link->EnteringQuery();  // as an open result set holds it
            ++ready;
            while (ready < 2) Sleep(5);
            try {
                if (transaction) {
                    link->StartTransaction();
                    // The thread that gets through must end its transaction, since this also gives
                    // back the hold that StartTransaction took.
                    link->Rollback();
                } else {
                    link->ExecSQL("select 1", nullptr);
                }
            } catch (const EMOdbcError& e) {
                EXPECT_EQ(e.GetNumber(), 443);
                ++refused;
                // Whatever the refused step had entered on its way must have been left again; the
                // query hold taken by the worker itself is still there and is given back below.
                EXPECT_EQ(gate->HoldCount(TMOdbcSynchronizer::skTransaction), 0);
                EXPECT_EQ(gate->HoldCount(TMOdbcSynchronizer::skCall), 0);
            }
            link->LeavingQuery();
            EXPECT_EQ(gate->HoldCount(TMOdbcSynchronizer::skQuery), 0);
        };
        std::thread a(worker);
        std::thread b(worker);
        a.join();
        b.join();
        EXPECT_EQ(refused, 1) << "one gives way and the other then runs; transaction " << transaction;
    }
    // Run from the main thread, which holds nothing. A hold left behind by one of the workers
    // would keep this statement from running.
    EXPECT_NO_THROW(link->ExecSQL("select 2", nullptr)) << "no gate was left held";
}

TEST(OdbcSynchronizer, LinkGatesWorkOnlyAfterSyncInit) {
    TMOdbcLink link(nullptr);
    link.EnteringCall();  // no gate: nothing happens
    link.LeavingCall();
    EXPECT_EQ(link.GetSynchronizer(), nullptr);
    link.SyncInit();
    TMOdbcSynchronizer* gate = link.GetSynchronizer();
    ASSERT_NE(gate, nullptr);
    // A second call keeps the existing gate. A new one would forget the holds of threads that are
    // already inside.
    link.SyncInit();
    EXPECT_EQ(link.GetSynchronizer(), gate);
    link.EnteringQuery();
    // EnteringQuery is counted as skQuery on the link's gate, which is how the tests here imitate
    // an open result set.
    EXPECT_EQ(gate->HoldCount(TMOdbcSynchronizer::skQuery), 1);
    link.LeavingQuery();
}

TEST(OdbcSynchronizer, AnotherThreadsExecSQLWaitsForAnOpenResult) {
    auto link = OdbcTestEngines::NewConnectedLink("postgresql");
    link->SyncInit();
    link->EnteringQuery();  // as an open result set holds it
    std::atomic<bool> done{false};
    std::thread other([&] {
        link->ExecSQL("select 1", nullptr);
        done = true;
    });
    Sleep(200);
    // After 200 ms the other thread's statement is still held back by the query hold of this
    // thread.
    EXPECT_FALSE(done);
    // One's own query hold does not block one's own statement, even with another thread already
    // waiting.
    link->ExecSQL("select 2", nullptr);  // the holder itself goes on
    // Must come before the join: the other thread cannot finish while this hold lasts.
    link->LeavingQuery();
    other.join();
    EXPECT_TRUE(done);
}

}  // namespace
