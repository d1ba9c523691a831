// The ODBC result set on both engines: the callers' walk over 0, 20 and 45
// rows in every fetch mode with nulls, long texts, numerics, date-times and
// Polish letters; positioning, forward-only reads, long data in portions,
// row handles, and the values that do not fit their type.
#include <cmath>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMOdbcResultSet.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxTools.h"
#include "platform/SysUtils.h"

namespace {

using OdbcTestEngines::Exec;

// --- The walk table -------------------------------------------------------------------------

constexpr int LongEvery = 5;
// Used with remainder 3, so rows 3, 10, 17 and so on have no description. Row 31 is also a
// long-text row (31 % 5 is 1), and there the null wins.
constexpr int NullDescrEvery = 7;
constexpr int NullAmountEvery = 3;
constexpr size_t LongLength = 100 * 1024;

// At most 28 characters for the two-digit rows used here, so the value fits the varchar(40)
// column. The Polish letters take more bytes in UTF-8 than in the ANSI text.
AnsiString NameOf(int i) { return Ansi("Zażółć gęślą jaźń ŻÓŁW nr ") + IntToStr(i); }

// Gives texts of one fixed size whose content still differs by row, because the row number is part
// of the repeated unit. A value taken from the wrong row therefore shows up although its length is
// right.
AnsiString LongText(int i) {
    const AnsiString unit = Ansi("Opis artykułu ąęśćżźńół ") + IntToStr(i) + " ";
    AnsiString text;
    while (text.size() < LongLength) text += unit;
    // The last unit is usually cut. For row 1 the unit has 26 characters, 3939 copies make 102414,
    // and 14 are dropped to reach 102400.
    text.resize(LongLength);
    return text;
}

bool DescrIsNull(int i) { return i % NullDescrEvery == 3; }
bool DescrIsLong(int i) { return i % LongEvery == 1; }
// Takes no account of nulls: it returns a text for row 3 too, so callers ask DescrIsNull first.
AnsiString DescrOf(int i) { return DescrIsLong(i) ? LongText(i) : Ansi("krótki opis ") + IntToStr(i); }
bool AmountIsNull(int i) { return i % NullAmountEvery == 2; }
// Multiples of 1.25 are exact in binary and need no more than two decimals, so numeric(15,2) keeps
// them unrounded. Rows 0 to 5 are negative and row 6 is zero.
double AmountOf(int i) { return i * 1.25 - 7.5; }
// Each part changes with the row, milliseconds included, so a lost or swapped part is noticed. Row
// 44 gives 2024-02-14 20:44:08.628.
TDateTime StampOf(int i) {
    return EncodeDate(2024, 1, 1) + i + EncodeTime(i % 24, i % 60, (i * 7) % 60, (i * 37) % 1000);
}
// Above 2147483647 from row 0 on, so the value cannot pass through a signed 32-bit integer.
long long BigOf(int i) { return 3000000000LL + i; }

// Builds the literal from the same StampOf value the walk later expects. Row 1 gives '2024-01-02
// 01:01:07.037', quotes included, which is 25 characters and fits the buffer.
AnsiString StampLiteral(int i) {
    int y, mo, d, h, mi, s, ms;
    DecodeDate(StampOf(i), y, mo, d);
    DecodeTime(StampOf(i), h, mi, s, ms);
    char text[40];
    snprintf(text, sizeof text, "'%04d-%02d-%02d %02d:%02d:%02d.%03d'", y, mo, d, h, mi, s, ms);
    return text;
}

// Doubles each quote inside the text, as SQL literals require: a'b becomes 'a''b'.
AnsiString Quoted(const AnsiString& text) {
    AnsiString out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// Drops the table before creating it, so the rows of an earlier test with the same table name
// cannot mix with the new ones.
void CreateWalkTable(const std::string& engine, const AnsiString& table, int rows) {
    OdbcTestEngines::DropTable(engine, table);
    Exec(engine, "create table " + table +
                     " (id integer, name varchar(40), descr text, amount numeric(15,2), stamp timestamp, big bigint)");
    for (int i = 0; i < rows; ++i) {
        // The null test comes first, which settles row 31, where DescrOf would give a long text.
        const AnsiString descr = DescrIsNull(i) ? AnsiString("null") : Quoted(DescrOf(i));
        const AnsiString amount = AmountIsNull(i) ? AnsiString("null") : TfTools(AmountOf(i)).ToDBField(0, 4);
        Exec(engine, "insert into " + table + " values (" + IntToStr(i) + ", " + Quoted(NameOf(i)) + ", " + descr +
                         ", " + amount + ", " + StampLiteral(i) + ", " + IntToStr(BigOf(i)) + ")");
    }
}

// The column index of a name, case ignored (PostgreSQL reports names in
// lower case), as FieldByName finds its field.
int ColumnOf(TMOdbcResultSet& rs, const AnsiString& name) {
    for (int i = 0; i < rs.GetColumnCount(); ++i)
        if (AnsiSameText(rs.GetColumnName(i), name)) return i;
    // ADD_FAILURE marks the test as failed but does not stop it, as a fatal assertion cannot be
    // used in a function that returns a value. The caller gets -1.
    ADD_FAILURE() << "no column " << name;
    return -1;
}

// Next until the position stops moving, as the query's Next and Eof do.
template <class Visit>
int Walk(TMOdbcResultSet& rs, Visit visit) {
    // An empty result has no row to visit, so it must return before the loop, which visits before
    // it tests for the end.
    if (rs.GetIsEmpty()) return 0;
    int p = rs.GetPosition();
    int visited = 0;
    for (;;) {
        // The visit comes before the move because a forward-only result set may give up the row
        // once the position advances.
        visit(p);
        ++visited;
        rs.SetPositionCommonCode(p + 1);
        // Asking for a row past the end leaves the position where it was, and that is the end
        // signal. With 20 rows, p is 19, row 20 is asked for, the position stays 19 and 20 is
        // returned.
        if (rs.GetPosition() == p) return visited;
        p = rs.GetPosition();
    }
}

// Combines two independent switches: rowsets or single rows, and forward-only or cached reading.
enum class Mode { MultiForward, MultiCached, SingleForward, SingleCached };

// The result becomes part of the generated test names, so it must stay within letters, digits and
// underscores.
const char* ModeName(Mode m) {
    switch (m) {
        case Mode::MultiForward: return "MultiForward";
        case Mode::MultiCached: return "MultiCached";
        case Mode::SingleForward: return "SingleForward";
        case Mode::SingleCached: return "SingleCached";
    }
    return "";
}

using WalkParam = std::tuple<std::string, Mode, int>;

// Has no state of its own; the parameter holds the engine, the fetch mode and the row count.
class OdbcResultSetWalk : public testing::TestWithParam<WalkParam> {};

// Writes the table through the test engine helper, reads it back through a result set in the given
// mode, and recomputes each expected value from the row number. Fetching mode and forward-only are
// set before Open.
TEST_P(OdbcResultSetWalk, EveryRowAndValueArrivesWhole) {
    const auto [engine, mode, rows] = GetParam();
    const AnsiString table = "walk_" + IntToStr(rows);
    CreateWalkTable(engine, table, rows);
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    link->SetMultiRowFetching(mode == Mode::MultiForward || mode == Mode::MultiCached);
    TKMQuery query(nullptr);
    query.SetForwardOnly(mode == Mode::MultiForward || mode == Mode::SingleForward);
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open("select id, name, descr, amount, stamp, big from " + table + " order by id", query.GetParams());
    // Names and descriptions longer than their cells keep the rowsets on
    // both engines: SQLite's driver rereads the rows it cut.
    if (rows > 0) {
        EXPECT_EQ(rs.GetMultiRow(), mode == Mode::MultiForward || mode == Mode::MultiCached);
    }

    // The names are written in mixed case on purpose of the lookup: ColumnOf must find them
    // whatever case the engine reports.
    const int id = ColumnOf(rs, "ID"), name = ColumnOf(rs, "Name"), descr = ColumnOf(rs, "descr"),
              amount = ColumnOf(rs, "amount"), stamp = ColumnOf(rs, "stamp"), big = ColumnOf(rs, "big");
    EXPECT_EQ(rs.GetColumnType(id), mftInteger);
    EXPECT_EQ(rs.GetColumnType(name), mftString);
    EXPECT_EQ(rs.GetColumnType(amount), mftFloat);
    EXPECT_EQ(rs.GetColumnType(stamp), mftDateTime);

    const int visited = Walk(rs, [&](int p) {
        SCOPED_TRACE("row " + std::to_string(p));
        // The ids start at 0 and the query sorts by them, so id and position must agree. A skipped
        // or repeated row fails here first.
        EXPECT_EQ(rs.GetColumnInteger(id), p);
        EXPECT_EQ(rs.GetColumnString(name), NameOf(p));
        EXPECT_EQ(rs.IsColumnNull(descr), DescrIsNull(p));
        if (!DescrIsNull(p)) {
            const AnsiString got = rs.GetColumnString(descr);
            EXPECT_EQ(got.size(), DescrOf(p).size());
            // Compared as a condition, so a mismatch does not print two texts of 100 KB; the size
            // check above gives the first clue.
            EXPECT_TRUE(got == DescrOf(p));
        }
        EXPECT_EQ(rs.IsColumnNull(amount), AmountIsNull(p));
        if (!AmountIsNull(p)) {
            EXPECT_DOUBLE_EQ(rs.GetColumnFloat(amount), AmountOf(p));
        }
        // A date-time counts in days and a day has 86400000 milliseconds, so the tolerance is half
        // a millisecond.
        EXPECT_NEAR(rs.GetColumnDateTime(stamp), StampOf(p), 0.5 / 86400000.0);
        // Read as extended because the value is too large for GetColumnInteger.
        EXPECT_EQ(rs.GetColumnExtended(big), static_cast<long double>(BigOf(p)));
    });
    // For 0 rows the visitor never runs, so these closing checks are what the empty case tests on
    // the walk.
    EXPECT_EQ(visited, rows);
    EXPECT_TRUE(rs.GetFetchedAll());
    EXPECT_FALSE(rs.GetStatementOpen()) << "the statement is freed once every row is fetched";
}

// Four modes and three row counts make twelve tests per engine.
INSTANTIATE_TEST_SUITE_P(Engines, OdbcResultSetWalk,
                         testing::Combine(testing::ValuesIn(OdbcTestEngines::Names()),
                                          testing::Values(Mode::MultiForward, Mode::MultiCached, Mode::SingleForward,
                                                          Mode::SingleCached),
                                          testing::Values(0, 20, 45)),
                         [](const testing::TestParamInfo<WalkParam>& info) {
                             // Test names must be unique, so all three parameters go in, as in
                             // sqlite_MultiCached_20.
                             return std::get<0>(info.param) + "_" + ModeName(std::get<1>(info.param)) + "_" +
                                    std::to_string(std::get<2>(info.param));
                         });

// --- Positioning ---------------------------------------------------------------------------------

class OdbcResultSetTest : public testing::TestWithParam<std::string> {
protected:
    std::string Engine() const { return GetParam(); }

    // Fills the table with 0 to rows - 1, so in a result sorted by n the value equals the
    // position. Three rows give the list (0), (1), (2) in one insert.
    void Numbers(const AnsiString& table, int rows) {
        OdbcTestEngines::DropTable(Engine(), table);
        Exec(Engine(), "create table " + table + " (n integer)");
        AnsiString values;
        for (int i = 0; i < rows; ++i) values += (i ? ", (" : "(") + IntToStr(i) + ")";
        // Without rows the statement would end after the word values, which is not valid SQL, so
        // the table just stays empty.
        if (rows > 0) Exec(Engine(), "insert into " + table + " values " + values);
    }
};

TEST_P(OdbcResultSetTest, EmptyResultIsClosedAtOnce) {
    Numbers("rs_empty", 0);
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open("select n from rs_empty", nullptr);
    EXPECT_TRUE(rs.GetIsEmpty());
    EXPECT_EQ(rs.GetPosition(), -1);
    EXPECT_EQ(rs.GetCount(), 0);
    EXPECT_FALSE(rs.GetStatementOpen());
    EXPECT_EQ(rs.GetColumnCount(), 1) << "the columns of an empty result stay described";
    // With no current row a column reads as null instead of raising an error.
    EXPECT_TRUE(rs.IsColumnNull(0));
}

TEST_P(OdbcResultSetTest, ExactlyOneRowsetInMultiRowMode) {
    Numbers("rs_twenty", 20);
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open("select n from rs_twenty order by n", nullptr);
    EXPECT_TRUE(rs.GetMultiRow());
    // A full rowset does not tell whether more rows follow, so the result set cannot yet know that
    // it has everything.
    EXPECT_FALSE(rs.GetFetchedAll());
    // Row 20 does not exist. Asking for it forces the fetch that finds the end, and the position
    // settles on 19, the last row.
    rs.SetPositionCommonCode(20);
    EXPECT_TRUE(rs.GetFetchedAll());
    EXPECT_EQ(rs.GetPosition(), 19);
    EXPECT_EQ(rs.GetColumnInteger(0), 19);
    EXPECT_EQ(rs.GetCount(), 20);
}

TEST_P(OdbcResultSetTest, PositioningPastTheEndStopsOnTheLastRow) {
    Numbers("rs_45", 45);
    for (bool multi : {true, false}) {
        auto link = OdbcTestEngines::NewConnectedLink(Engine());
        link->SetMultiRowFetching(multi);
        TKMQuery query(nullptr);
        TMOdbcResultSet rs(link.get(), &query);
        rs.Open("select n from rs_45 order by n", nullptr);
        // One jump must fetch all the rows in between, in both fetch modes, and then stop on row
        // 44.
        rs.SetPositionCommonCode(1000);
        EXPECT_EQ(rs.GetPosition(), 44);
        EXPECT_EQ(rs.GetColumnInteger(0), 44);
        // Cached rows can be revisited.
        rs.SetPositionCommonCode(3);
        EXPECT_EQ(rs.GetColumnInteger(0), 3);
        EXPECT_EQ(rs.GetCount(), 45);
        // GetCount must not move the current row, so the position is still the 3 set before it.
        EXPECT_EQ(rs.GetPosition(), 3);
    }
}

TEST_P(OdbcResultSetTest, ForwardOnlyRefusesRowsItNoLongerHolds) {
    Numbers("rs_fwd", 45);
    for (bool multi : {false, true}) {
        auto link = OdbcTestEngines::NewConnectedLink(Engine());
        link->SetMultiRowFetching(multi);
        TKMQuery query(nullptr);
        query.SetForwardOnly(true);
        TMOdbcResultSet rs(link.get(), &query);
        rs.Open("select n from rs_fwd order by n", nullptr);
        EXPECT_FALSE(rs.ExternalIndexSupport());
        EXPECT_EQ(rs.GetColumnInteger(0), 0);
        // The target must lie far enough ahead that row 0 has left the buffers. With single rows 5
        // will do; with rowsets it takes 25, since row 5 would still be in the first one.
        rs.SetPositionCommonCode(multi ? 25 : 5);
        EXPECT_EQ(rs.GetColumnInteger(0), multi ? 25 : 5);
        // Moving back raises nothing by itself; the error comes when a value is read.
        rs.SetPositionCommonCode(0);
        try {
            rs.GetColumnInteger(0);
            FAIL() << "read a row the cursor no longer holds";
        } catch (const EMOdbcError& e) {
            EXPECT_EQ(e.GetNumber(), 426);
            // Return code 0: the refusal does not carry the code of a failed driver call.
            EXPECT_EQ(e.GetRetCode(), 0);
        }
    }
}

TEST_P(OdbcResultSetTest, RowHandlesReadOtherRowsWithoutMoving) {
    Numbers("rs_handles", 30);
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open("select n from rs_handles order by n", nullptr);
    ASSERT_TRUE(rs.ExternalIndexSupport());
    std::map<int, void*> handles;
    // Collects one handle per row during the walk. They have to stay valid while later rows are
    // fetched, which the reads below rely on.
    Walk(rs, [&](int p) { handles[p] = rs.GetExternalIndexData(); });
    ASSERT_EQ(handles.size(), 30u);
    // The order jumps back and forth, so a handle that merely followed the current position would
    // fail.
    for (int p : {27, 0, 21, 19}) {
        rs.SetExternalRow(handles[p]);
        EXPECT_EQ(rs.GetColumnInteger(0), p);
    }
    // A null handle returns reading to the current row, which the walk left at 29.
    rs.SetExternalRow(nullptr);
    EXPECT_EQ(rs.GetColumnInteger(0), 29);
}

TEST_P(OdbcResultSetTest, MaxRowsLimitsTheResult) {
    Numbers("rs_max", 45);
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    // Set before Open; 7 of the 45 rows must then be all that GetCount sees.
    query.SetMaxRows(7);
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open("select n from rs_max order by n", nullptr);
    EXPECT_EQ(rs.GetCount(), 7);
}

TEST_P(OdbcResultSetTest, StatementWithoutColumnsGivesAnEmptyResult) {
    Numbers("rs_update", 3);
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    // The update runs through Open like a query. It brings no columns, so asking for column 0
    // below must give an empty name and the string type, not an error.
    rs.Open("update rs_update set n = n + 1", nullptr);
    EXPECT_TRUE(rs.GetIsEmpty());
    EXPECT_EQ(rs.GetColumnCount(), 0);
    EXPECT_EQ(rs.GetColumnName(0), "");
    EXPECT_EQ(rs.GetColumnType(0), mftString);
}

TEST_P(OdbcResultSetTest, FailingQueryCarriesTheDriverRecords) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    try {
        rs.Open("select nothing from no_such_table", nullptr);
        FAIL();
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 416);
        // Fatal on purpose of the next line, which reads topic 1 and needs it to exist.
        ASSERT_GE(e.GetTopicCount(), 2);
        EXPECT_NE(dynamic_cast<const EMOdbcDriverError*>(e.GetTopics(1)), nullptr);
    }
}

// --- Values ----------------------------------------------------------------------------------------

TEST_P(OdbcResultSetTest, IntegersBeyond32BitsAreRefusedNotWrapped) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    // One value far outside the 32-bit range, then the largest and the smallest that still fit.
    rs.Open("select cast(5000000000 as bigint), cast(2147483647 as bigint), cast(-2147483648 as bigint)", nullptr);
    // The type is integer even for the value that does not fit, so the range can only be checked
    // when the value is read.
    EXPECT_EQ(rs.GetColumnType(0), mftInteger);
    try {
        rs.GetColumnInteger(0);
        FAIL() << "5000000000 read as a 32-bit integer";
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 468);
    }
    // The refusal concerns the 32-bit read alone; the same column still gives its full value as
    // extended and as text.
    EXPECT_EQ(rs.GetColumnExtended(0), 5000000000.0L);
    EXPECT_EQ(rs.GetColumnString(0), "5000000000");
    EXPECT_EQ(rs.GetColumnInteger(1), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int constant.
    EXPECT_EQ(rs.GetColumnInteger(2), -2147483647 - 1);
}

TEST_P(OdbcResultSetTest, VarcharLongerThan255ArrivesWhole) {
    OdbcTestEngines::DropTable(Engine(), "rs_varchar");
    Exec(Engine(), "create table rs_varchar (v varchar(1000))");
    // The Polish letters take places 251 to 266, across the 255 limit, and the different runs
    // around them make a cut or a shift visible.
    const AnsiString value =
        AnsiString(150, 'a') + AnsiString(100, 'b') + Ansi("ąęłńóśźżĄĘŁŃÓŚŹŻ") + AnsiString(34, 'c');
    // 150 + 100 + 16 + 34 is 300 only if each Polish letter is a single character in the ANSI
    // text.
    ASSERT_EQ(value.size(), 300u);
    Exec(Engine(), "insert into rs_varchar values (" + Quoted(value) + ")");
    for (bool multi : {true, false}) {
        auto link = OdbcTestEngines::NewConnectedLink(Engine());
        link->SetMultiRowFetching(multi);
        TKMQuery query(nullptr);
        TMOdbcResultSet rs(link.get(), &query);
        rs.Open("select v from rs_varchar", nullptr);
        EXPECT_EQ(rs.GetColumnString(0), value);
    }
}

TEST_P(OdbcResultSetTest, TimeColumnHasNoDatePart) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    OdbcTestEngines::DropTable(Engine(), "rs_time");
    Exec(Engine(), "create table rs_time (t time, d date)");
    Exec(Engine(), "insert into rs_time values ('13:14:15', '2023-02-28')");
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open("select t, d from rs_time", nullptr);
    // A time is a fraction of a day: 13:14:15 is 47655 of 86400 seconds, about 0.55156. Any date
    // part would add whole days and break the comparison.
    EXPECT_NEAR(rs.GetColumnDateTime(0), EncodeTime(13, 14, 15, 0), 1e-9);
    EXPECT_DOUBLE_EQ(rs.GetColumnDateTime(1), EncodeDate(2023, 2, 28));
}

// Nine digits without decimals fit a 32-bit integer, while ten may not, so they become float. A
// double carries 15 decimal digits reliably; the 16-digit column becomes extended.
TEST(OdbcResultSetNumeric, PrecisionAndScaleChooseTheFieldType) {
    const std::string engine = "postgresql";
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open(
        "select cast(123456789 as numeric(9,0)), cast(1234567890 as numeric(10,0)), "
        "cast(-12345.67 as numeric(15,2)), cast(1234567890123456 as numeric(16,0))",
        nullptr);
    EXPECT_EQ(rs.GetColumnType(0), mftInteger);
    EXPECT_EQ(rs.GetColumnType(1), mftFloat);
    EXPECT_EQ(rs.GetColumnType(2), mftFloat);
    EXPECT_EQ(rs.GetColumnType(3), mftExtended);
    EXPECT_EQ(rs.GetColumnInteger(0), 123456789);
    EXPECT_DOUBLE_EQ(rs.GetColumnFloat(1), 1234567890.0);
    EXPECT_DOUBLE_EQ(rs.GetColumnFloat(2), -12345.67);
    EXPECT_EQ(rs.GetColumnExtended(3), 1234567890123456.0L);
    EXPECT_EQ(rs.GetColumnString(2), "-12345.67");
}

TEST(OdbcResultSetNames, ColumnNameOf257CharactersIsRefused) {
    // PostgreSQL cuts identifiers at 63 characters itself; SQLite keeps them.
    auto link = OdbcTestEngines::NewConnectedLink("sqlite");
    TKMQuery query(nullptr);
    TMOdbcResultSet ok(link.get(), &query);
    // Tests both sides of the limit: 256 characters are accepted here and 257 are refused below.
    ok.Open("select 1 as \"" + AnsiString(256, 'n') + "\"", nullptr);
    EXPECT_EQ(ok.GetColumnName(0).size(), 256u);
    TMOdbcResultSet rs(link.get(), &query);
    try {
        rs.Open("select 1 as \"" + AnsiString(257, 'n') + "\"", nullptr);
        FAIL();
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 419);
        EXPECT_EQ(e.GetRetCode(), 0);
        // A single topic means that no driver record is attached, unlike the failing query above,
        // which has at least two.
        EXPECT_EQ(e.GetTopicCount(), 1);
    }
}

TEST_P(OdbcResultSetTest, PolishColumnNamesAndTextsCrossBothWays) {
    OdbcTestEngines::DropTable(Engine(), "rs_pl");
    Exec(Engine(), Ansi("create table rs_pl (\"Nazwa_żółw\" varchar(20))"));
    Exec(Engine(), Ansi("insert into rs_pl values ('Łódź Śląsk')"));
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    // The letters also stand in the condition, so a statement converted wrongly on its way in
    // would find no row, even if results were converted correctly.
    rs.Open(Ansi("select \"Nazwa_żółw\" from rs_pl where \"Nazwa_żółw\" like 'Łódź%'"), nullptr);
    EXPECT_EQ(rs.GetColumnName(0), Ansi("Nazwa_żółw"));
    EXPECT_EQ(rs.GetColumnString(0), Ansi("Łódź Śląsk"));
    // Reads the stored bytes as hex. Two wrong conversions that cancel each other out would pass
    // the checks above but not this one.
    if (Engine() == "sqlite") {
        // The file holds UTF-8.
        const auto raw = OdbcTestEngines::QueryRaw(Engine(), "select hex(\"Nazwa_" + Ansi("żółw") + "\") from rs_pl");
        EXPECT_EQ(*raw.at(0).at(0), "C581C3B364C5BA20C59A6CC485736B");
    }
}

// --- Long data -------------------------------------------------------------------------------------

TEST_P(OdbcResultSetTest, LongDataComesInPortions) {
    OdbcTestEngines::DropTable(Engine(), "rs_long");
    Exec(Engine(), "create table rs_long (id integer, t text, b text)");
    Exec(Engine(), "insert into rs_long values (1, '0123456789', null)");
    Exec(Engine(), Ansi("insert into rs_long values (2, 'ąę', 'x')"));
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    query.SetForwardOnly(true);
    // The last two columns, t and b, become long data. They leave the ordinary column count, which
    // is 1 below, and have their own index starting at 0.
    query.SetLongDataColumnCount(2);
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open("select id, t, b from rs_long order by id", nullptr);
    EXPECT_EQ(rs.GetColumnCount(), 1);
    EXPECT_EQ(rs.GetLongDataColumnCount(), 2);
    // Long data columns turn rowsets off, even though nothing here asked for single rows.
    EXPECT_FALSE(rs.GetMultiRow());

    // Room for three characters and the terminating zero.
    char buffer[4];
    bool isNull = false;
    int read = 0;
    int remaining = 0;
    std::vector<std::pair<std::string, int>> portions;
    // Each call continues where the previous one stopped, and false ends the loop once the text is
    // used up.
    while (rs.GetLongDataPortion(buffer, isNull, read, sizeof buffer, false, 0, &remaining)) {
        EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(read)) << "zero-terminated";
        portions.emplace_back(std::string(buffer, static_cast<size_t>(read)), remaining);
    }
    // Ten characters in portions of three: 7, 4, 1 and 0 remain, and the last portion is short.
    EXPECT_EQ(portions, (std::vector<std::pair<std::string, int>>{{"012", 7}, {"345", 4}, {"678", 1}, {"9", 0}}));
    // False is also the answer for a null value, so isNull is what tells a null from a text
    // already read to its end.
    EXPECT_FALSE(rs.GetLongDataPortion(buffer, isNull, read, sizeof buffer, false, 1, &remaining));
    EXPECT_TRUE(isNull);

    // Moving to the next row starts its long data afresh, so column 0 can be read again.
    rs.SetPositionCommonCode(1);
    EXPECT_EQ(rs.GetColumnInteger(0), 2);
    ASSERT_TRUE(rs.GetLongDataPortion(buffer, isNull, read, sizeof buffer, false, 0, &remaining));
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(read)), Ansi("ąę")) << "letters, not UTF-8 bytes";
    EXPECT_EQ(remaining, 0);

    try {
        // A buffer of one byte would hold only the terminating zero, so no call could make
        // progress; it is refused.
        rs.GetLongDataPortion(buffer, isNull, read, 1, false, 0, &remaining);
        FAIL();
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 445);
    }
    try {
        // With two long data columns the valid indexes are 0 and 1, so 2 is the first one refused.
        rs.GetLongDataPortion(buffer, isNull, read, sizeof buffer, false, 2, &remaining);
        FAIL();
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 446);
    }
}

TEST_P(OdbcResultSetTest, LongDataNeedsARowInTheBuffers) {
    OdbcTestEngines::DropTable(Engine(), "rs_long2");
    Exec(Engine(), "create table rs_long2 (t text)");
    Exec(Engine(), "insert into rs_long2 values ('a')");
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    query.SetForwardOnly(true);
    query.SetLongDataColumnCount(1);
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open("select t from rs_long2", nullptr);
    rs.SetPositionCommonCode(1);  // past the only row: at end
    char buffer[8];
    bool isNull = false;
    int read = 0;
    try {
        // The position has stayed on the last row, but the fetch that found the end left no row to
        // read long data from, so the call must raise an error.
        rs.GetLongDataPortion(buffer, isNull, read, sizeof buffer, false, 0, nullptr);
        FAIL();
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 447);
    }
}

TEST_P(OdbcResultSetTest, DriverInformationIsRecordedWhenAsked) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery query(nullptr);
    query.RecordDriverInfo = true;
    // Planted before Open, so that the loop below can tell whether the list was emptied.
    query.GetDriverInfo()->Add("left over");
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open("select 1", nullptr);
    // Looks for the planted entry instead of expecting an empty list, since the driver may add
    // records of its own.
    for (int i = 0; i < query.GetDriverInfo()->Count(); ++i)
        EXPECT_NE(query.GetDriverInfo()->Strings(i), "left over") << "cleared at every execution";
}

INSTANTIATE_TEST_SUITE_P(Engines, OdbcResultSetTest, testing::ValuesIn(OdbcTestEngines::Names()));

// A limit of one second against a sleep of five. It runs on PostgreSQL alone because pg_sleep is a
// function of that server.
TEST(OdbcResultSetServer, QueryTimeoutEndsALongQuery) {
    auto link = OdbcTestEngines::NewConnectedLink("postgresql");
    link->SetQueryTimeout(1);
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    try {
        rs.Open("select pg_sleep(5)", nullptr);
        FAIL() << "the query ran past its time-out";
    } catch (const EMOdbcError& e) {
        // The time-out is named; the driver's own record hangs below it.
        EXPECT_EQ(e.GetNumber(), 459);
        EXPECT_GE(e.GetTopicCount(), 2);
    }
}

TEST(OdbcResultSetServer, OemConversionTurnsStatementsAndResultsAround) {
    const std::string engine = "postgresql";
    OdbcTestEngines::DropTable(engine, "rs_oem");
    Exec(engine, "create table rs_oem (v varchar(20))");
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    link->SetOEMConversion(true);
    // Goes through the link that has the conversion switched on, so the text is converted on the
    // way in and back again in the query below.
    link->ExecSQL(Ansi("insert into rs_oem values ('Łódź')"), nullptr);
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open("select v from rs_oem", nullptr);
    // This would also hold with no conversion at all, so the raw read that follows is needed to
    // show that one took place.
    EXPECT_EQ(rs.GetColumnString(0), Ansi("Łódź"));
    // The database received the OEM code page's bytes.
    EXPECT_EQ(*OdbcTestEngines::QueryRaw(engine, "select v from rs_oem").at(0).at(0), TxTools(Ansi("Łódź")).ToOEM());
}

}  // namespace
