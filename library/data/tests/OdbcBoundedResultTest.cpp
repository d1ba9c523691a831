// On a connection that reads results through the PostgreSQL driver's cursor
// in portions (UseDeclareFetch), a query marked as bounded comes whole with
// its statement, and the server holds no cursor for it; an unmarked query
// still goes through a cursor, also when a bounded one ran in between or
// shares its text. On SQLite and on a connection without the cursor the mark
// changes nothing. Every read answers all its rows either way.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParam.h"
#include "library/data/testsupport/OdbcTestEngines.h"

namespace {

using OdbcTestEngines::Exec;

constexpr int RowCount = 3000;

std::unique_ptr<TKMQuery> NewRead(TMOdbcLink* ALink, const AnsiString& ASql, bool ABounded) {
    auto query = std::make_unique<TKMQuery>(nullptr);
    query->SetLink(ALink);
    query->SetForwardOnly(true);
    query->SetBoundedResult(ABounded);
    query->GetSQL()->SetText(ASql);
    return query;
}

// The rows left of an open read, checked to come in id order from AFirst.
int RowsLeft(TKMQuery& AQuery, int AFirst) {
    int rows = 0;
    for (; !AQuery.GetEof(); AQuery.Next(), ++rows)
        if (AQuery.FieldByName("id")->GetAsInteger() != AFirst + rows) return -1;
    return rows;
}

class OdbcBoundedResult : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        OdbcTestEngines::DropTable(Engine(), "bnd_rows");
        Exec(Engine(), "create table bnd_rows (id integer, name varchar(20))");
        Exec(Engine(), "insert into bnd_rows (id, name) select g, 'n' || g from " + Series(RowCount));
        // A portion of 100 rows, so that every read here needs several.
        const std::string connectString = OdbcTestEngines::ConnectString(Engine()) + CursorOption();
        Link = std::make_unique<TMOdbcLink>(nullptr);
        Link->OnGetConnectString = [connectString](TMOdbcLink*, AnsiString& text, const AnsiString&, const AnsiString&,
                                                   const AnsiString&, TMOdbcConnectOption&,
                                                   SQLHWND&) { text = connectString; };
        Link->SetConnected(true);
    }
    void TearDown() override { Link.reset(); }
    const std::string& Engine() const { return GetParam(); }
    bool Postgres() const { return Engine() == "postgresql"; }
    std::string CursorOption() const { return Postgres() ? ";UseDeclareFetch=1;Fetch=100" : ""; }
    AnsiString Series(int ACount) const {
        if (Postgres()) return "generate_series(1, " + std::to_string(ACount) + ") g";
        return "(with recursive s(g) as (select 1 union all select g + 1 from s where g < " + std::to_string(ACount) +
               ") select g from s)";
    }

    // The cursors the link's session holds on the server now, asked by a
    // bounded read of its own; -1 where there is no such view.
    int OpenCursors() {
        if (!Postgres()) return -1;
        auto probe = NewRead(Link.get(), "select count(*) as n from pg_cursors", true);
        probe->Open();
        return probe->FieldByName("n")->GetAsInteger();
    }
    int NoCursor() const { return Postgres() ? 0 : -1; }
    int OneCursor() const { return Postgres() ? 1 : -1; }

    std::unique_ptr<TMOdbcLink> Link;
};

TEST_P(OdbcBoundedResult, TheLinkKnowsItsCursorOnlyWhereTheConnectStringAskedForIt) {
    EXPECT_EQ(Link->GetDriverFetchesByCursor(), Postgres());
    auto plain = OdbcTestEngines::NewConnectedLink(Engine());
    EXPECT_FALSE(plain->GetDriverFetchesByCursor());
    // The mark is harmless there: the read comes whole as before.
    auto read = NewRead(plain.get(), "select id from bnd_rows order by id", true);
    read->Open();
    EXPECT_EQ(RowsLeft(*read, 1), RowCount);
}

TEST_P(OdbcBoundedResult, ABoundedReadHoldsNoCursorAndAnUnmarkedOneStillDoes) {
    struct TCase {
        const char* Name;
        bool Bounded;
        int CursorsWhileOpen;
    };
    const TCase cases[] = {
        {"unmarked", false, OneCursor()},
        {"bounded", true, NoCursor()},
        {"unmarked after a bounded one", false, OneCursor()},
        {"bounded after an unmarked one", true, NoCursor()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto read = NewRead(Link.get(), "select id, name from bnd_rows order by id", c.Bounded);
        read->Open();
        ASSERT_FALSE(read->GetEof());
        EXPECT_EQ(OpenCursors(), c.CursorsWhileOpen);
        EXPECT_EQ(RowsLeft(*read, 1), RowCount);
        read->Close();
        EXPECT_EQ(OpenCursors(), NoCursor());
    }
}

TEST_P(OdbcBoundedResult, BoundedReadsBetweenTheFetchesOfAStreamingReadLeaveItStreaming) {
    auto walk = NewRead(Link.get(), "select id from bnd_rows order by id", false);
    walk->Open();
    int seen = 0;
    for (; !walk->GetEof() && seen < 250; walk->Next(), ++seen)
        ASSERT_EQ(walk->FieldByName("id")->GetAsInteger(), seen + 1);
    // A block read by listed ids, as a writer does between two rows.
    auto block = NewRead(Link.get(), "select id from bnd_rows where id in (7, 8, 9) order by id", true);
    block->Open();
    EXPECT_EQ(RowsLeft(*block, 7), 3);
    block->Close();
    EXPECT_EQ(OpenCursors(), OneCursor());
    EXPECT_EQ(RowsLeft(*walk, seen + 1), RowCount - seen);
}

TEST_P(OdbcBoundedResult, AKeptStatementRunsBoundedOrStreamingAsEachQueryAsks) {
    // One text with a parameter, which the link keeps prepared: the bounded
    // and the unmarked run keep a statement each.
    for (const bool bounded : {true, false, true, false}) {
        SCOPED_TRACE(bounded ? "bounded" : "unmarked");
        auto read = NewRead(Link.get(), "select id from bnd_rows where id >= :id order by id", bounded);
        read->SetTypeTable("bnd_rows");
        read->ParamByName("id")->SetTypeField("id");
        read->ParamByName("id")->SetAsInteger(11);
        read->Open();
        EXPECT_EQ(OpenCursors(), bounded ? NoCursor() : OneCursor());
        EXPECT_EQ(RowsLeft(*read, 11), RowCount - 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OdbcBoundedResult, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
