// A statement whose text comes again runs on the handle the link prepared
// the first time, on both engines, until the link changes a definition or
// drops the connection; what the statement answers never differs from a
// fresh one.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMOdbcResultSet.h"
#include "library/data/tests/DataTestSupport.h"
#include "library/data/testsupport/OdbcTestEngines.h"

namespace {

using OdbcTestEngines::Exec;

class KeptStatementTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        OdbcTestEngines::DropTable(Engine(), "kst_rows");
        Exec(Engine(), "create table kst_rows (id integer, name varchar(20))");
        Exec(Engine(), "insert into kst_rows values (1, 'one')");
        Exec(Engine(), "insert into kst_rows values (2, 'two')");
        Link = OdbcTestEngines::NewConnectedLink(Engine());
        Query = std::make_unique<TKMQuery>(nullptr);
        Query->SetLink(Link.get());
        Query->GetSQL()->SetText("select * from kst_rows where id = :id");
        Typed(*Query);
    }
    // The parameter's type comes from the table's column.
    static void Typed(TKMQuery& AQuery) {
        AQuery.SetTypeTable("kst_rows");
        AQuery.ParamByName("id")->SetTypeField("id");
    }
    void TearDown() override {
        Query.reset();
        Link.reset();
    }
    const std::string& Engine() const { return GetParam(); }
    int Prepared() const { return Link->Statements().GetPrepareCount(); }
    int Rows() const {
        return std::stoi(*OdbcTestEngines::QueryRaw(Engine(), "select count(*) from kst_rows").at(0).at(0));
    }

    // The columns and the name of the row with the id, the query closed again.
    std::string Read(int id) {
        Query->ParamByName("id")->SetAsInteger(id);
        Query->Open();
        std::string seen = std::to_string(Query->GetFields()->Count()) + ":";
        seen += Query->GetEof() ? "-" : Query->FieldByName("name")->GetAsString();
        Query->Close();
        return seen;
    }

    // A kept insert of an id and a name, both typed from their columns.
    void KeptInsert(TKMQuery& AInsert) {
        AInsert.SetLink(Link.get());
        AInsert.GetSQL()->SetText("insert into kst_rows (id, name) values (:id, :name)");
        AInsert.SetTypeTable("kst_rows");
        AInsert.ParamByName("id")->SetTypeField("id");
        AInsert.ParamByName("name")->SetTypeField("name");
    }
    // The row with the id and the name "n<id>".
    static void InsertRow(TKMQuery& AInsert, int AId) {
        AInsert.ParamByName("id")->SetAsInteger(AId);
        AInsert.ParamByName("name")->SetAsString("n" + std::to_string(AId));
        AInsert.ExecSQL();
    }

    std::unique_ptr<TMOdbcLink> Link;
    std::unique_ptr<TKMQuery> Query;
};

}  // namespace

TEST_P(KeptStatementTest, ARepeatedTextIsPreparedOnceAndAnswersEachRunAfresh) {
    const int before = Prepared();
    EXPECT_EQ(Read(1), "2:one");
    EXPECT_EQ(Read(2), "2:two");
    EXPECT_EQ(Read(3), "2:-");
    EXPECT_EQ(Read(1), "2:one");
    EXPECT_EQ(Prepared(), before + 1);

    // A second query of the same text while the first holds its handle.
    TKMQuery other(nullptr);
    other.SetLink(Link.get());
    other.GetSQL()->SetText("select * from kst_rows where id = :id");
    Typed(other);
    other.ParamByName("id")->SetAsInteger(2);
    Query->ParamByName("id")->SetAsInteger(1);
    Query->Open();
    other.Open();
    EXPECT_EQ(Query->FieldByName("name")->GetAsString(), "one");
    EXPECT_EQ(other.FieldByName("name")->GetAsString(), "two");
    other.Close();
    Query->Close();

    // Statements without a result are kept too; one without parameters
    // runs directly every time (only reads keep such a text).
    const int beforeInserts = Prepared();
    TKMQuery insert(nullptr);
    insert.SetLink(Link.get());
    insert.GetSQL()->SetText("insert into kst_rows values (:id, 'x')");
    Typed(insert);
    for (int id = 10; id < 13; ++id) {
        insert.ParamByName("id")->SetAsInteger(id);
        insert.ExecSQL();
    }
    EXPECT_EQ(Prepared(), beforeInserts + 1);
    EXPECT_EQ(Rows(), 5);
    Link->ExecSQL("delete from kst_rows where id >= 10", nullptr);
    EXPECT_EQ(Prepared(), beforeInserts + 1);
    EXPECT_EQ(Rows(), 2);
    Link->ExecSQL("insert into kst_rows values (20, 'x')", nullptr);
    for (int run = 0; run < 3; ++run) Link->ExecSQL("delete from kst_rows where id >= 10", nullptr);
    EXPECT_EQ(Prepared(), beforeInserts + 1);
    EXPECT_EQ(Rows(), 2);
}

// A kept read keeps the attributes, column description and bindings its
// last run gave its handle, so each run sets only what differs: one run
// after another on the same handle, each with settings of its own (rowsets
// or single rows, a time-out or none, fewer columns bound when the last one
// comes as long data), answers every row as a fresh statement would.
TEST_P(KeptStatementTest, EachRunOfAKeptReadTakesItsOwnSettings) {
    std::string names = "1:one 2:two ", doubled = "1:2 2:4 ";
    for (int id = 3; id <= 45; ++id) {
        // Every seventh fills its column.
        std::string name = id % 7 == 0 ? "a name of twenty ch" : "n";
        name += std::to_string(id % 7 == 0 ? id % 10 : id);
        Exec(Engine(), "insert into kst_rows values (" + std::to_string(id) + ", '" + name + "')");
        names += std::to_string(id) + ":" + name + " ";
        doubled += std::to_string(id) + ":" + std::to_string(2 * id) + " ";
    }
    struct TRun {
        const char* Name;
        bool MultiRow;
        int Timeout;
        bool SecondAsLongData;
        bool ForwardOnly;
    };
    const TRun runs[] = {
        {"rowsets, cached", true, 0, false, false},
        {"single rows, cached", false, 0, false, false},
        {"rowsets with a time-out", true, 30, false, true},
        {"the second column as long data", false, 0, true, true},
        {"rowsets without a time-out, after the long data", true, 0, false, false},
        {"single rows with a time-out", false, 30, false, true},
        {"the second column as long data once more", true, 30, true, true},
        {"rowsets, forward only", true, 0, false, true},
    };
    // Texts whose cells may be outgrown are read a row at a time on SQLite;
    // numbers only come in rowsets there too.
    const std::pair<const char*, const std::string&> texts[] = {
        {"select id, name from kst_rows order by id", names},
        {"select id, id * 2 as twice from kst_rows order by id", doubled},
    };
    for (const auto& [text, expected] : texts) {
        // The first run only makes the text one that is kept from its second.
        int before = 0;
        for (int round = 0; round < 2; ++round) {
            for (const TRun& run : runs) {
                if (round == 1 && &run == &runs[0]) before = Prepared();
                Link->SetMultiRowFetching(run.MultiRow);
                Link->SetQueryTimeout(run.Timeout);
                TKMQuery query(nullptr);
                query.SetForwardOnly(run.ForwardOnly);
                if (run.SecondAsLongData) query.SetLongDataColumnCount(1);
                TMOdbcResultSet rs(Link.get(), &query);
                rs.Open(text, nullptr);
                ASSERT_EQ(rs.GetColumnCount(), run.SecondAsLongData ? 1 : 2) << run.Name;
                std::string seen;
                if (!rs.GetIsEmpty()) {
                    for (int p = rs.GetPosition();; p = rs.GetPosition()) {
                        seen += std::to_string(rs.GetColumnInteger(0)) + ":";
                        if (run.SecondAsLongData) {
                            char buffer[8];
                            bool isNull = false;
                            int read = 0;
                            while (rs.GetLongDataPortion(buffer, isNull, read, sizeof buffer, false, 0, nullptr))
                                seen.append(buffer, static_cast<size_t>(std::clamp<int>(read, 0, sizeof buffer)));
                        } else {
                            seen += rs.GetColumnString(1);
                        }
                        seen += " ";
                        rs.SetPositionCommonCode(p + 1);
                        if (rs.GetPosition() == p) break;
                    }
                }
                EXPECT_EQ(seen, expected) << text << ": " << run.Name << ", round " << round;
            }
        }
        EXPECT_EQ(Prepared(), before) << text << ": every run of the second round on the kept handle";
    }
    Link->SetQueryTimeout(0);
}

// A kept read takes the cells its handle's last read bound, unless that read
// still holds them: one at its end gives the handle back and goes on
// answering from its last rows while the next read of the text runs.
TEST_P(KeptStatementTest, AReadAtItsEndKeepsItsRowsWhileTheNextReadOfItsTextRuns) {
    const char* const text = "select id, name from kst_rows where id <= 2 order by id";
    for (const bool forwardOnly : {true, false}) {
        Exec(Engine(), "update kst_rows set name = 'two' where id = 2");
        for (int run = 0; run < 2; ++run) {
            TKMQuery query(nullptr);
            TMOdbcResultSet rs(Link.get(), &query);
            rs.Open(text, nullptr);
        }
        TKMQuery firstQuery(nullptr);
        firstQuery.SetForwardOnly(forwardOnly);
        TMOdbcResultSet first(Link.get(), &firstQuery);
        first.Open(text, nullptr);
        // On the last row, and a step past it: the end is seen, the handle
        // given back.
        first.SetPositionCommonCode(1);
        first.SetPositionCommonCode(2);
        ASSERT_TRUE(first.GetFetchedAll()) << forwardOnly;
        ASSERT_FALSE(first.GetStatementOpen()) << forwardOnly;
        Exec(Engine(), "update kst_rows set name = 'deux' where id = 2");
        TKMQuery nextQuery(nullptr);
        TMOdbcResultSet next(Link.get(), &nextQuery);
        next.Open(text, nullptr);
        next.SetPositionCommonCode(1);
        EXPECT_EQ(first.GetColumnString(1), "two") << "forward only: " << forwardOnly;
        EXPECT_EQ(next.GetColumnString(1), "deux") << "forward only: " << forwardOnly;
    }
}

// A read without parameters whose text comes again is kept, and answers as
// a fresh one would: each text its own rows, the table's rows of the moment,
// and the columns the table has after a change of its definition by this
// link or by another program.
TEST_P(KeptStatementTest, AKeptReadWithoutParametersAnswersForItsOwnTextAndTheTableOfNow) {
    auto ReadText = [&](const std::string& AText) {
        TKMQuery q(nullptr);
        q.SetLink(Link.get());
        q.GetSQL()->SetText(AText);
        q.Open();
        std::string seen = std::to_string(q.GetFields()->Count()) + ":";
        for (; !q.GetEof(); q.Next()) seen += q.FieldByName("name")->GetAsString() + ",";
        return seen;
    };
    const std::string all = "select * from kst_rows order by id";
    const std::string second = "select * from kst_rows where id = 2";
    // A connection that prepares on the server (the PostgreSQL engine's)
    // runs such reads directly every time, and answers the same.
    EXPECT_EQ(Link->GetDriverPreparesOnServer(), Engine() == "postgresql");
    const int keptTexts = Link->GetDriverPreparesOnServer() ? 0 : 2;
    const int before = Prepared();
    EXPECT_EQ(ReadText(all), "2:one,two,");
    EXPECT_EQ(ReadText(second), "2:two,");
    EXPECT_EQ(Prepared(), before) << "a text seen once runs directly";
    EXPECT_EQ(ReadText(all), "2:one,two,");
    EXPECT_EQ(ReadText(second), "2:two,");
    EXPECT_EQ(Prepared(), before + keptTexts);
    const size_t kept = Link->Statements().GetKeptCount();
    EXPECT_EQ(ReadText(all), "2:one,two,");
    EXPECT_EQ(ReadText(second), "2:two,") << "never answered by the other text's handle";
    EXPECT_EQ(Prepared(), before + keptTexts) << "the kept handles answered";
    EXPECT_EQ(Link->Statements().GetKeptCount(), kept);

    Exec(Engine(), "insert into kst_rows values (3, 'three')");
    EXPECT_EQ(ReadText(all), "2:one,two,three,") << "another program's new row";

    // Behind the link's back: the first read after the change sees it.
    Exec(Engine(), "alter table kst_rows add column extra integer");
    EXPECT_EQ(ReadText(all), "3:one,two,three,");
    EXPECT_EQ(ReadText(all), "3:one,two,three,");
    EXPECT_EQ(ReadText(second), "3:two,");

    OdbcTestEngines::DropTable(Engine(), "kst_rows");
    Exec(Engine(), "create table kst_rows (name varchar(20), id integer)");
    Exec(Engine(), "insert into kst_rows values ('again', 2)");
    EXPECT_EQ(ReadText(second), "2:again,");
    EXPECT_EQ(ReadText(second), "2:again,");

    // A change of definition by the link itself drops what it kept.
    ReadText(all);
    Link->ExecSQL("alter table kst_rows add column more integer", nullptr);
    EXPECT_EQ(Link->Statements().GetKeptCount(), 0u);
    EXPECT_EQ(ReadText(second), "3:again,");
}

TEST_P(KeptStatementTest, AlteringATableOrReconnectingPreparesAgain) {
    ASSERT_EQ(Read(1), "2:one");
    const int before = Prepared();

    Link->ExecSQL("alter table kst_rows add column extra integer", nullptr);
    EXPECT_EQ(Link->Statements().GetKeptCount(), 0u);
    EXPECT_EQ(Read(1), "3:one") << "the new column is seen, so the statement was prepared again";
    EXPECT_EQ(Prepared(), before + 1) << "the select prepared again";

    const int beforeReconnect = Prepared();
    Link->Close();
    Link->Open();
    EXPECT_EQ(Link->Statements().GetKeptCount(), 0u);
    EXPECT_EQ(Read(2), "3:two");
    EXPECT_EQ(Prepared(), beforeReconnect + 1) << "the new connection prepares its own";
}

// More texts than the link keeps: each is run from a text of its own that is
// gone by the next run, the least recently used handle gives way to the
// newest, and every other text finds its handle again, newest to oldest,
// answering as a fresh one would.
TEST_P(KeptStatementTest, TheOldestOfMoreTextsThanAreKeptIsPreparedAgain) {
    const int texts = static_cast<int>(TOdbcStatementCache::Capacity) + 1;
    auto ReadText = [&](int n) {
        TKMQuery q(nullptr);
        q.SetLink(Link.get());
        q.GetSQL()->SetText(AnsiString("select name from kst_rows where id = :id and ") + IntToStr(n) + " = " +
                            IntToStr(n));
        Typed(q);
        q.ParamByName("id")->SetAsInteger(1 + n % 2);
        q.Open();
        const std::string name = q.GetEof() ? "-" : q.FieldByName("name")->GetAsString();
        q.Close();
        return name;
    };
    const int before = Prepared();
    for (int n = 0; n < texts; ++n) ASSERT_EQ(ReadText(n), n % 2 ? "two" : "one") << n;
    EXPECT_EQ(Prepared(), before + texts);
    EXPECT_EQ(Link->Statements().GetKeptCount(), TOdbcStatementCache::Capacity);
    for (int n = texts - 1; n >= 1; --n) ASSERT_EQ(ReadText(n), n % 2 ? "two" : "one") << n;
    EXPECT_EQ(Prepared(), before + texts) << "every text but the oldest found its handle";
    EXPECT_EQ(ReadText(0), "one");
    EXPECT_EQ(Prepared(), before + texts + 1) << "the oldest had given way";
    EXPECT_EQ(Link->Statements().GetKeptCount(), TOdbcStatementCache::Capacity);
}

TEST_P(KeptStatementTest, AChangeByAnotherProgramIsSeenOnTheNextRead) {
    ASSERT_EQ(Read(1), "2:one");
    // Behind the link's back: the kept statement was prepared for two
    // columns, and the next read describes three.
    Exec(Engine(), "alter table kst_rows add column extra integer");
    EXPECT_EQ(Read(1), "3:one");
    EXPECT_EQ(Read(2), "3:two");
}

// Another program renames a column and adds one, later renames it again,
// between two runs of the same text: the next run describes the columns of
// now, whether its statement is kept, never kept (a row limit), a text
// without parameters seen once before, or the link's connection had not
// read the table at all since it connected.
TEST_P(KeptStatementTest, ColumnsRenamedOrAddedByAnotherProgramAreSeenAtTheNextRead) {
    struct TCase {
        const char* Name;
        const char* Text;
        int MaxRows;
        bool FreshLink;
    };
    const TCase cases[] = {
        {"kept, with a parameter", "select * from kst_rows where id = :id", 0, false},
        {"never kept, a row limit", "select * from kst_rows where id = :id", 5, false},
        {"a text without parameters", "select * from kst_rows where id = 1", 0, false},
        {"the first read of a new connection", "select * from kst_rows where id = :id", 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OdbcTestEngines::DropTable(Engine(), "kst_rows");
        Exec(Engine(), "create table kst_rows (id integer, name varchar(20))");
        Exec(Engine(), "insert into kst_rows values (1, 'one')");
        auto link = OdbcTestEngines::NewConnectedLink(Engine());
        TKMQuery q(nullptr);
        q.SetLink(link.get());
        q.GetSQL()->SetText(c.Text);
        q.SetMaxRows(c.MaxRows);
        const bool parameter = q.GetParams()->Count() > 0;
        if (parameter) Typed(q);
        auto Columns = [&] {
            if (parameter) q.ParamByName("id")->SetAsInteger(1);
            q.Open();
            std::string seen;
            for (int i = 0; i < q.GetFields()->Count(); ++i) {
                const TMField* field = q.GetFields()->GetFields(i);
                seen += field->GetFieldName() + "=" + (q.GetEof() ? "-" : field->GetAsString()) + " ";
            }
            q.Close();
            return seen;
        };
        if (!c.FreshLink) {
            EXPECT_EQ(Columns(), "id=1 name=one ");
            EXPECT_EQ(Columns(), "id=1 name=one ");
        }
        Exec(Engine(), "alter table kst_rows rename column name to title");
        Exec(Engine(), "alter table kst_rows add column extra integer");
        Exec(Engine(), "update kst_rows set extra = 7");
        EXPECT_EQ(Columns(), "id=1 title=one extra=7 ");
        EXPECT_EQ(Columns(), "id=1 title=one extra=7 ");
        Exec(Engine(), "alter table kst_rows rename column title to label");
        EXPECT_EQ(Columns(), "id=1 label=one extra=7 ");
        if (c.MaxRows == 0 && parameter) {
            EXPECT_GT(link->Statements().GetKeptCount(), 0u) << "kept again after the change";
        }
    }
}

// A kept write needs no second attempt when another program changes its
// table, as a kept select may: the engines plan it again by the names in
// its text, so it writes as a fresh one would. What a fresh statement could
// not do either still fails, and writes nothing.
TEST_P(KeptStatementTest, AKeptWriteFollowsAnotherProgramsChangeOfItsTable) {
    TKMQuery insert(nullptr);
    KeptInsert(insert);
    auto Insert = [&](int id) { InsertRow(insert, id); };
    Insert(10);
    const int prepared = Prepared();
    Exec(Engine(), "alter table kst_rows add column extra integer");
    Insert(11);
    OdbcTestEngines::DropTable(Engine(), "kst_rows");
    Exec(Engine(), "create table kst_rows (name varchar(20), id integer, more integer)");
    Insert(12);
    // PostgreSQL plans the kept handle again itself; on SQLite the link
    // prepares afresh once it sees the new schema version.
    if (Engine() == "postgresql") {
        EXPECT_EQ(Prepared(), prepared) << "the kept handle went on";
    }
    EXPECT_EQ(OdbcTestEngines::QueryRaw(Engine(), "select id, name from kst_rows").at(0).at(1), "n12");
    EXPECT_EQ(Rows(), 1) << [&] {
        std::string all;
        for (const auto& row : OdbcTestEngines::QueryRaw(Engine(), "select * from kst_rows"))
            for (const auto& cell : row) all += (cell ? *cell : std::string("null")) + " ";
        return all;
    }();

    OdbcTestEngines::DropTable(Engine(), "kst_rows");
    Exec(Engine(), "create table kst_rows (id integer, title varchar(20))");
    EXPECT_NE(OdbcErrorOf([&] { Insert(13); }), 0);
    EXPECT_EQ(Rows(), 0);
}

TEST_P(KeptStatementTest, AFailedStatementIsNotKept) {
    Query->GetSQL()->SetText("select * from kst_missing where id = :id");
    Typed(*Query);
    EXPECT_NE(OdbcErrorOf([&] { Read(1); }), 0);
    EXPECT_EQ(Link->Statements().GetKeptCount(), 0u);
    Exec(Engine(), "create table kst_missing (id integer, name varchar(20))");
    Exec(Engine(), "insert into kst_missing values (1, 'late')");
    EXPECT_EQ(Read(1), "2:late");
    OdbcTestEngines::DropTable(Engine(), "kst_missing");
}

// A text that may change a definition is never kept, so each of its runs
// forgets the link's parameter types and kept statements, read or write; a
// kept text, which could not hold such a word, forgets nothing at its runs.
TEST_P(KeptStatementTest, EveryRunOfATextThatMayChangeADefinitionForgets) {
    struct TCase {
        const char* Text;
        bool Forgets;
    };
    const TCase cases[] = {
        {"select * from kst_rows where id = :id", false},
        {"select * from kst_rows where id = :id and name <> 'Drop'", true},
        {"update kst_rows set name = name where id = :id", false},
        {"update kst_rows set name = 'alter' where id = :id and 1 = 0", true},
    };
    for (const TCase& c : cases) {
        for (int run = 0; run < 3; ++run) {
            TKMQuery q(nullptr);
            q.SetLink(Link.get());
            q.GetSQL()->SetText(c.Text);
            Typed(q);
            q.ParamByName("id")->SetAsInteger(1);
            const unsigned before = Link->GetParamTypesGeneration();
            if (std::string(c.Text).rfind("select", 0) == 0) {
                q.Open();
                EXPECT_EQ(q.FieldByName("name")->GetAsString(), "one") << c.Text;
                q.Close();
            } else {
                q.ExecSQL();
            }
            EXPECT_EQ(Link->GetParamTypesGeneration() != before, c.Forgets) << c.Text << ", run " << run;
            if (c.Forgets) {
                EXPECT_EQ(Link->Statements().GetKeptCount(), 0u) << c.Text << ", run " << run;
            } else if (run > 0) {
                EXPECT_GT(Link->Statements().GetKeptCount(), 0u) << c.Text << ", run " << run;
            }
        }
    }
}

// A kept statement's markers stay bound to the buffers of the list that ran
// it last; every run stores and reads its own values whatever moved between
// two runs: another list ran the same kept statement, a value outgrew its
// buffer, the buffer was made again for another type field, the list's
// parameters were made again or copied from another list.
TEST_P(KeptStatementTest, AKeptStatementBindsAgainEveryMarkerWhoseBufferMoved) {
    OdbcTestEngines::DropTable(Engine(), "kst_bind");
    Exec(Engine(), "create table kst_bind (id integer, name text)");
    const AnsiString insertText = "insert into kst_bind (id, name) values (:id, :name)";
    const AnsiString readText = "select name from kst_bind where id = :id";
    auto Prepare = [&](TKMQuery& AQuery, const AnsiString& AText) {
        AQuery.SetLink(Link.get());
        AQuery.GetSQL()->SetText(AText);
        AQuery.SetTypeTable("kst_bind");
        for (int i = 0; i < AQuery.GetParamCount(); ++i)
            AQuery.GetParams()->GetParams(i)->SetTypeField(AQuery.GetParams()->GetParams(i)->GetName());
    };
    TKMQuery insert(nullptr), other(nullptr), read(nullptr), otherRead(nullptr);
    Prepare(insert, insertText);
    Prepare(other, insertText);
    Prepare(read, readText);
    Prepare(otherRead, readText);
    auto Insert = [&](TKMQuery& AQuery, int AId, const AnsiString& AName) {
        AQuery.ParamByName("id")->SetAsInteger(AId);
        AQuery.ParamByName("name")->SetAsString(AName);
        AQuery.ExecSQL();
    };
    auto Read = [&](TKMQuery& AQuery, int AId) {
        AQuery.ParamByName("id")->SetAsInteger(AId);
        AQuery.Open();
        const std::string name = AQuery.GetEof() ? "-" : AQuery.FieldByName("name")->GetAsString();
        AQuery.Close();
        return name;
    };
    const AnsiString grown(300, 'g');
    struct TStep {
        const char* What;
        std::function<void()> Before;
        int Id;
        AnsiString Name;
    };
    const TStep steps[] = {
        {"the first run", [] {}, 1, "first"},
        {"the same buffers again", [] {}, 2, "second"},
        {"another list ran the kept statements",
         [&] {
             Insert(other, 90, "other");
             EXPECT_EQ(Read(otherRead, 90), "other");
         },
         3, "third"},
        {"a value outgrew its buffer", [] {}, 4, grown},
        {"the run after the growth", [] {}, 5, "fifth"},
        {"the type field written otherwise",
         [&] {
             insert.ParamByName("name")->SetTypeField(" NAME ");
             read.ParamByName("id")->SetTypeField(" ID ");
         },
         6, "sixth"},
        {"the parameters made again",
         [&] {
             Prepare(insert, "insert into kst_bind (id) values (:other)");
             Prepare(insert, insertText);
             Prepare(read, "select name from kst_bind where id = :other");
             Prepare(read, readText);
         },
         7, "seventh"},
        {"the parameters copied from another list",
         [&] {
             insert.SetParams(other.GetParams());
             read.SetParams(otherRead.GetParams());
         },
         8, "eighth"},
        {"once more", [] {}, 9, "ninth"},
    };
    for (const TStep& step : steps) {
        step.Before();
        Insert(insert, step.Id, step.Name);
        EXPECT_EQ(Read(read, step.Id), step.Name) << step.What;
        EXPECT_EQ(Read(read, step.Id - 1), step.Id == 1 ? "-" : std::string(steps[step.Id - 2].Name)) << step.What;
    }
    EXPECT_EQ(*OdbcTestEngines::QueryRaw(Engine(), "select count(*) from kst_bind").at(0).at(0), "10");
    EXPECT_EQ(*OdbcTestEngines::QueryRaw(Engine(), "select count(*) from kst_bind where name = 'other'").at(0).at(0),
              "1");
    OdbcTestEngines::DropTable(Engine(), "kst_bind");
}

// Each kind of write, kept and run again, stores what a fresh statement of
// the same text stores, inside and outside a transaction; a rolled-back
// transaction keeps none of it, a refused row is refused with the engine's
// own words, and a caller that records the row counts gets them for a text
// that ran before without them. A write that names a table like the
// driver's kept form of a write still writes to that table.
TEST_P(KeptStatementTest, EachKindOfKeptWriteStoresWhatAFreshOneStores) {
    Exec(Engine(), "create unique index kst_rows_id on kst_rows (id)");
    auto Run = [&](TKMQuery& AQuery, const std::string& AText, int AId) {
        if (AQuery.GetSQL()->Text() != AText + "\r\n") {
            AQuery.SetLink(Link.get());
            AQuery.GetSQL()->SetText(AText);
            AQuery.SetTypeTable("kst_rows");
            AQuery.ParamByName("id")->SetTypeField("id");
        }
        AQuery.ParamByName("id")->SetAsInteger(AId);
        AQuery.ExecSQL();
    };
    auto Names = [&] {
        std::string all;
        for (const auto& row : OdbcTestEngines::QueryRaw(Engine(), "select id, name from kst_rows order by id"))
            all += *row.at(0) + "=" + (row.at(1) ? *row.at(1) : std::string("null")) + " ";
        return all;
    };
    TKMQuery insert(nullptr), update(nullptr), remove(nullptr);
    const std::string insertText = "insert into kst_rows (id, name) values (:id, 'new')";
    const std::string updateText = "  UPDATE kst_rows set name = 'changed' where id = :id";
    const std::string removeText = "delete from kst_rows where id = :id";
    for (int id = 10; id < 14; ++id) Run(insert, insertText, id);
    Run(update, updateText, 10);
    Run(update, updateText, 12);
    Run(remove, removeText, 11);
    Run(remove, removeText, 13);
    EXPECT_EQ(Names(), "1=one 2=two 10=changed 12=changed ");

    Link->StartTransaction();
    Run(insert, insertText, 20);
    Run(update, updateText, 1);
    Run(remove, removeText, 2);
    Link->Rollback();
    EXPECT_EQ(Names(), "1=one 2=two 10=changed 12=changed ") << "the transaction keeps none of its writes";
    Link->StartTransaction();
    Run(insert, insertText, 20);
    Run(remove, removeText, 12);
    Link->Commit();
    EXPECT_EQ(Names(), "1=one 2=two 10=changed 20=new ");

    std::string refused;
    try {
        Run(insert, insertText, 20);
    } catch (const Exception& e) {
        refused = e.GetAnsiMessage();
    }
    std::string refusedFresh;
    try {
        Link->ExecSQL("insert into kst_rows (id, name) values (20, 'new')", nullptr);
    } catch (const Exception& e) {
        refusedFresh = e.GetAnsiMessage();
    }
    EXPECT_FALSE(refused.empty());
    EXPECT_EQ(refused.substr(refused.find(']') + 1), refusedFresh.substr(refusedFresh.find(']') + 1));
    EXPECT_EQ(Names(), "1=one 2=two 10=changed 20=new ");

    update.RecordDriverInfo = true;
    Run(update, updateText, 20);
    EXPECT_EQ(update.GetDriverInfo()->Text(), "1 row(s) affected\r\n");
    update.ClearDriverInfo();
    Run(update, updateText, 99);
    EXPECT_EQ(update.GetDriverInfo()->Text(), "0 row(s) affected\r\n");

    OdbcTestEngines::DropTable(Engine(), "klv_kept_write");
    Exec(Engine(), "create table klv_kept_write (id integer, name varchar(20))");
    TKMQuery named(nullptr);
    named.SetLink(Link.get());
    named.GetSQL()->SetText("insert into klv_kept_write (id, name) values (:id, 'x')");
    named.SetTypeTable("klv_kept_write");
    named.ParamByName("id")->SetTypeField("id");
    for (int id = 1; id <= 2; ++id) {
        named.ParamByName("id")->SetAsInteger(id);
        named.ExecSQL();
    }
    EXPECT_EQ(*OdbcTestEngines::QueryRaw(Engine(), "select count(*) from klv_kept_write").at(0).at(0), "2");
    OdbcTestEngines::DropTable(Engine(), "klv_kept_write");
}

// A kept write whose list is as its last run left it stores only the new
// values into the cells it bound then. Run after run, whatever changes in
// between (a null after a value, a value after a null, a text that outgrows
// its cells and one that fits again, values of other types, a parameter
// retyped or bound as text, the list made again), it stores what a fresh
// statement given the same settings and values stores.
TEST_P(KeptStatementTest, AKeptWriteRunAgainStoresWhatAFreshOneStores) {
    OdbcTestEngines::DropTable(Engine(), "kst_kinds");
    Exec(Engine(), "create table kst_kinds (id integer, n integer, t text, d numeric(10,2), w timestamp)");
    const AnsiString text = "insert into kst_kinds (id, n, t, d, w) values (:id, :n, :t, :d, :w)";
    auto Typed = [&](TKMQuery& AQuery) {
        AQuery.SetLink(Link.get());
        AQuery.GetSQL()->SetText(text);
        AQuery.SetTypeTable("kst_kinds");
        for (const char* name : {"id", "n", "t", "d", "w"}) AQuery.ParamByName(name)->SetTypeField(name);
    };
    const TDateTime when = EncodeDate(2024, 5, 17) + EncodeTime(13, 45, 30, 250);
    using TSet = std::function<void(TKMQuery&)>;
    auto Values = [&](int n, const AnsiString& t, double d) {
        return [=](TKMQuery& AQuery) {
            AQuery.ParamByName("n")->SetAsInteger(n);
            AQuery.ParamByName("t")->SetAsString(t);
            AQuery.ParamByName("d")->SetAsFloat(d);
            AQuery.ParamByName("w")->SetAsDateTime(when + n);
        };
    };
    struct TStep {
        const char* What;
        TSet Settings;  // kept from this step on
        TSet Values;
    };
    const TSet none = [](TKMQuery&) {};
    const TStep steps[] = {
        {"the first run", none, Values(1, "one", 1.5)},
        {"the same layout again", none, Values(2, "two", 2.25)},
        {"nulls after values", none,
         [](TKMQuery& AQuery) {
             for (const char* name : {"n", "t", "d", "w"}) AQuery.ParamByName(name)->SetNull();
         }},
        {"values after nulls", none, Values(4, "four", 4.75)},
        {"a text that outgrows its cells", none, Values(5, AnsiString(300, 'g'), 5)},
        {"a text that fits again", none, Values(6, "six", 6)},
        {"values of other types", none,
         [&](TKMQuery& AQuery) {
             AQuery.ParamByName("n")->SetAsString("77");
             AQuery.ParamByName("t")->SetAsInteger(78);
             AQuery.ParamByName("d")->SetAsString("7.5");
             AQuery.ParamByName("w")->SetAsFloat(when + 7);
         }},
        {"the values' own types again", none, Values(8, "eight", 8)},
        {"a parameter typed by another column", [](TKMQuery& AQuery) { AQuery.ParamByName("d")->SetTypeField("n"); },
         Values(9, "nine", 9)},
        {"a parameter bound as text", [](TKMQuery& AQuery) { AQuery.ParamByName("n")->SetBoundAsText(true); },
         Values(10, "ten", 10)},
        {"the list made again for another text and back",
         [&](TKMQuery& AQuery) {
             AQuery.GetSQL()->SetText("insert into kst_kinds (id) values (:id)");
             Typed(AQuery);
         },
         Values(11, "eleven", 11)},
        {"once more", none, Values(12, "twelve", 12.125)},
    };
    auto Row = [&](int AId) {
        const auto rows =
            OdbcTestEngines::QueryRaw(Engine(), "select n, t, d, w from kst_kinds where id = " + std::to_string(AId));
        std::string row;
        for (const auto& cell : rows.at(0)) row += (cell ? *cell : std::string("null")) + "|";
        return row;
    };
    TKMQuery kept(nullptr);
    Typed(kept);
    const int before = Prepared();
    for (size_t s = 0; s < std::size(steps); ++s) {
        const int id = static_cast<int>(s) + 1;
        steps[s].Settings(kept);
        kept.ParamByName("id")->SetAsInteger(id);
        steps[s].Values(kept);
        kept.ExecSQL();

        TKMQuery fresh(nullptr);
        Typed(fresh);
        for (size_t k = 0; k <= s; ++k) steps[k].Settings(fresh);
        fresh.ParamByName("id")->SetAsInteger(1000 + id);
        steps[s].Values(fresh);
        fresh.ExecSQL();
        EXPECT_EQ(Row(id), Row(1000 + id)) << steps[s].What;
    }
    EXPECT_EQ(Row(3), "null|null|null|null|");
    EXPECT_EQ(Row(5).substr(0, 5), "5|ggg");
    OdbcTestEngines::DropTable(Engine(), "kst_kinds");
}

INSTANTIATE_TEST_SUITE_P(Engines, KeptStatementTest, testing::ValuesIn(OdbcTestEngines::Names()));

// Inside a transaction the connection holds the database from its first
// statement on: SQLite's schema version is asked once per transaction, not
// before every kept statement, and a change made between two transactions
// is still followed.
TEST_P(KeptStatementTest, ATransactionAsksForTheSchemaVersionOnce) {
    TKMQuery insert(nullptr);
    KeptInsert(insert);
    auto Insert = [&](int id) { InsertRow(insert, id); };
    const bool sqlite = Engine() == "sqlite";
    const int before = Link->GetSchemaChecks();
    Link->StartTransaction();
    for (int id = 10; id < 30; ++id) Insert(id);
    EXPECT_EQ(Read(15), "2:n15");
    Link->Commit();
    EXPECT_EQ(Link->GetSchemaChecks() - before, sqlite ? 1 : 0);
    EXPECT_EQ(Rows(), 22);

    Exec(Engine(), "alter table kst_rows add column extra integer");
    Link->StartTransaction();
    Insert(30);
    Link->Commit();
    EXPECT_EQ(Link->GetSchemaChecks() - before, sqlite ? 2 : 0);
    EXPECT_EQ(Read(30), "3:n30") << "the new column is seen after the change";
    Insert(31);
    EXPECT_EQ(Link->GetSchemaChecks() - before, sqlite ? 4 : 0) << "outside a transaction every statement asks";
    EXPECT_EQ(Rows(), 24);
}

// SQLite: between two checks in which nobody committed anything, the file's
// change counter stands still and the engine is not asked; any commit, by
// another program or by the link itself, whatever it changed, has the engine
// asked again, and only a new version drops the kept statements.
TEST_P(KeptStatementTest, TheEngineIsAskedForTheSchemaOnlyAfterSomebodyCommitted) {
    if (Engine() != "sqlite") GTEST_SKIP() << "PostgreSQL refuses a stale plan itself";
    TKMQuery insert(nullptr);
    KeptInsert(insert);
    ASSERT_EQ(Read(1), "2:one");
    struct TStep {
        const char* Name;
        std::function<void()> Before;
        bool Asks;
        const char* Seen;
    };
    const TStep steps[] = {
        {"nothing committed", [] {}, false, "2:one"},
        {"again nothing", [] {}, false, "2:two"},
        {"another program's row", [&] { Exec(Engine(), "insert into kst_rows values (3, 'three')"); }, true, "2:three"},
        {"nothing since", [] {}, false, "2:three"},
        {"the link's own row", [&] { InsertRow(insert, 4); }, true, "2:n4"},
        {"another program's column", [&] { Exec(Engine(), "alter table kst_rows add column extra integer"); }, true,
         "3:n4"},
        {"nothing after the change", [] {}, false, "3:one"},
    };
    const int ids[] = {1, 2, 3, 3, 4, 4, 1};
    int step = 0;
    for (const TStep& s : steps) {
        s.Before();
        const int reads = Link->GetSchemaVersionReads();
        EXPECT_EQ(Read(ids[step++]), s.Seen) << s.Name;
        EXPECT_EQ(Link->GetSchemaVersionReads() - reads, s.Asks ? 1 : 0) << s.Name;
    }
    EXPECT_GT(Link->Statements().GetKeptCount(), 0u);
}

// A kept read given back leaves the database free: on SQLite another
// connection and another process write at once with a busy time-out of a
// millisecond; on PostgreSQL the link's session is idle, not idle in a
// transaction. A transaction whose first kept statements touch no table
// holds no lock either, so another writer still writes before it.
TEST_P(KeptStatementTest, AKeptReadGivenBackLeavesNoReadTransactionBehind) {
    const bool sqlite = Engine() == "sqlite";
    for (int id = 3; id <= 6; ++id) Exec(Engine(), "insert into kst_rows values (" + std::to_string(id) + ", 'r')");
    std::string impatient = OdbcTestEngines::ConnectString(Engine());
    if (sqlite) impatient.replace(impatient.find("Timeout=10000"), 13, "Timeout=1");
    auto Impatient = [impatient] {
        auto link = std::make_unique<TMOdbcLink>(nullptr);
        link->OnGetConnectString = [impatient](TMOdbcLink*, AnsiString& text, const AnsiString&, const AnsiString&,
                                               const AnsiString&, TMOdbcConnectOption&, SQLHWND&) { text = impatient; };
        link->SetConnected(true);
        return link;
    };
    int nextId = 100;
    // Another connection of this process, then another process, each
    // writing one row.
    auto OthersWrite = [&](const std::string& AWhen) {
        const std::string insert = "insert into kst_rows values (" + std::to_string(nextId++) + ", 'w')";
        try {
            Impatient()->ExecSQL(insert, nullptr);
        } catch (const Exception& e) {
            ADD_FAILURE() << AWhen << ": another connection could not write: " << e.GetAnsiMessage();
        }
        const std::string second = "insert into kst_rows values (" + std::to_string(nextId++) + ", 'w')";
        const pid_t child = fork();
        if (child == 0) {
            try {
                Impatient()->ExecSQL(second, nullptr);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << AWhen << ": another process could not write";
    };
    TKMQuery pid(nullptr);
    pid.SetLink(Link.get());
    pid.GetSQL()->SetText("select pg_backend_pid() as pid");
    int backend = 0;
    if (!sqlite) {
        pid.Open();
        backend = pid.GetFields()->GetFields(0)->GetAsInteger();
        pid.Close();
    }
    auto SessionState = [&] {
        if (sqlite) return std::string("idle");
        const auto rows = OdbcTestEngines::QueryRaw(
            Engine(), "select state from pg_stat_activity where pid = " + std::to_string(backend));
        return rows.empty() || !rows[0][0] ? std::string("gone") : *rows[0][0];
    };

    // Each text run twice, so that the second run is a kept one. A read
    // with a row limit is never kept: SQLite's driver stops at the limit
    // without resetting the engine's statement, and closing it does not
    // reset it either, so a kept one would go on holding the lock.
    struct TCase {
        const char* Name;
        const char* Text;
        bool Bound;
        bool ToTheEnd;
        int MaxRows;
    };
    const TCase cases[] = {
        {"a bound read to its end", "select * from kst_rows where id = :id", true, true, 0},
        {"a bound read closed at its first row", "select * from kst_rows where id >= :id order by id", true, false, 0},
        {"a read without parameters to its end", "select * from kst_rows where id = 2", false, true, 0},
        {"a read without parameters closed at its first row", "select * from kst_rows where id >= 2 order by id", false,
         false, 0},
        {"a bound read to its row limit", "select * from kst_rows where id >= :id order by id", true, true, 2},
        {"a read without parameters to its row limit", "select * from kst_rows where id >= 2 order by id", false, true,
         2},
    };
    for (const TCase& c : cases) {
        const int before = Prepared();
        for (int run = 0; run < 2; ++run) {
            TKMQuery q(nullptr);
            q.SetLink(Link.get());
            q.GetSQL()->SetText(c.Text);
            q.SetMaxRows(c.MaxRows);
            if (c.Bound) {
                Typed(q);
                q.ParamByName("id")->SetAsInteger(2);
            }
            q.Open();
            ASSERT_FALSE(q.GetEof()) << c.Name;
            EXPECT_EQ(q.FieldByName("id")->GetAsInteger(), 2) << c.Name;
            if (c.ToTheEnd)
                while (!q.GetEof()) q.Next();
            q.Close();
        }
        const bool kept = c.MaxRows == 0 && (c.Bound || !Link->GetDriverPreparesOnServer());
        EXPECT_EQ(Prepared(), before + (kept ? 1 : 0)) << c.Name << ": kept from its second run";
        EXPECT_EQ(SessionState(), "idle") << c.Name;
        OthersWrite(c.Name);
    }

    // A kept write is given back without closing it: the end of its results
    // leaves it where it was prepared, holding nothing on the database.
    struct TWrite {
        const char* Name;
        const char* Text;
    };
    const TWrite writes[] = {
        {"a kept insert", "insert into kst_rows (id, name) values (:id, :name)"},
        {"a kept update", "update kst_rows set name = :name where id = :id"},
        {"a kept delete", "delete from kst_rows where id = :id or name = :name"},
    };
    for (const TWrite& w : writes) {
        const int before = Prepared();
        TKMQuery write(nullptr);
        KeptInsert(write);
        write.GetSQL()->SetText(w.Text);
        write.SetTypeTable("kst_rows");
        write.ParamByName("id")->SetTypeField("id");
        write.ParamByName("name")->SetTypeField("name");
        for (int id = 50; id < 52; ++id) InsertRow(write, id);
        EXPECT_EQ(Prepared(), before + 1) << w.Name;
        EXPECT_EQ(SessionState(), "idle") << w.Name;
        OthersWrite(w.Name);
    }

    // The time of day and the last row id touch no table: kept, they must
    // not make a transaction read the database before it writes.
    const char* const noTable = sqlite ? "select julianday('now') as t" : "select now() as t";
    for (int round = 0; round < 2; ++round) {
        Link->StartTransaction();
        TKMQuery q(nullptr);
        q.SetLink(Link.get());
        q.GetSQL()->SetText(noTable);
        q.Open();
        q.Close();
        OthersWrite(std::string("inside a transaction, round ") + std::to_string(round));
        Link->ExecSQL("insert into kst_rows values (" + std::to_string(nextId++) + ", 'own')", nullptr);
        Link->Commit();
        EXPECT_EQ(SessionState(), "idle");
    }
    OthersWrite("after the transactions");
    EXPECT_EQ(Rows(), 6 + (nextId - 100));
}
