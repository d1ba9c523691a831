// A statement whose text comes again runs on the handle the link prepared
// the first time, on both engines, until the link changes a definition or
// drops the connection; what the statement answers never differs from a
// fresh one.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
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

    // Statements without a result are kept too; a statement without
    // parameters carries its values in its text and runs directly.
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
    Link->ExecSQL("delete from kst_rows where id >= 10", nullptr);
    EXPECT_EQ(Prepared(), beforeInserts + 1);
    EXPECT_EQ(Rows(), 2);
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

TEST_P(KeptStatementTest, AChangeByAnotherProgramIsSeenOnTheNextRead) {
    ASSERT_EQ(Read(1), "2:one");
    // Behind the link's back: the kept statement was prepared for two
    // columns. SQLite's driver describes the first statement after such a
    // change by the old schema whether or not it was kept (a fresh one does
    // too); from then on the kept one sees what a fresh one sees.
    Exec(Engine(), "alter table kst_rows add column extra integer");
    const std::string first = Read(1);
    EXPECT_TRUE(first == "3:one" || (Engine() == "sqlite" && first == "2:one")) << first;
    EXPECT_EQ(Read(1), "3:one");
    EXPECT_EQ(Read(2), "3:two");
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
