// The ODBC type rules, cells and parameter buffers: how each SQL type is
// bound, how cells read, how parameters are typed from the database, and how
// their values (long texts, long data in portions, decimals, date-times,
// values from a dataset's fields) reach both engines.
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "library/data/EMOdbcError.h"
#include "library/data/OdbcParamBinding.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMOdbcParamBuf.h"
#include "library/data/TMOdbcResultSet.h"
#include "library/data/TMParams.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/TBrlList.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

using OdbcTestEngines::Exec;
using OdbcTestEngines::QueryRaw;

// --- Type rules ------------------------------------------------------------------------------

TEST(OdbcTypeRules, EverySupportedTypeHasItsLayout) {
    // Element is the bytes of one cell. Text takes its size plus a terminator, at most 256:
    // varchar(40) gives 41, char(1000) gives 256. Numerics are fetched as text with 3 bytes over
    // the precision, for a sign, a point and the terminator: 9 gives 12, 15 gives 18. The field
    // type follows the precision: a whole number of 9 digits fits an int, 10 and 15 digits give
    // float, and 16 give extended. A scale rules out the integer, as decimal(9,2) shows.
    struct Case {
        SQLSMALLINT Type;
        SQLULEN Size;
        SQLSMALLINT Digits;
        SQLSMALLINT CType;
        SQLLEN Element;
        TMFieldType Field;
    } cases[] = {
        {SQL_VARCHAR, 40, 0, SQL_C_CHAR, 41, mftString},
        {SQL_CHAR, 1000, 0, SQL_C_CHAR, 256, mftString},
        {SQL_LONGVARCHAR, 0, 0, SQL_C_CHAR, 256, mftString},  // unknown size
        {SQL_WVARCHAR, 10, 0, SQL_C_CHAR, 11, mftString},
        {SQL_GUID, 36, 0, SQL_C_CHAR, 37, mftString},
        {-150, 8000, 0, SQL_C_CHAR, 256, mftString},
        {SQL_NUMERIC, 9, 0, SQL_C_CHAR, 12, mftInteger},
        {SQL_NUMERIC, 10, 0, SQL_C_CHAR, 13, mftFloat},
        {SQL_DECIMAL, 15, 2, SQL_C_CHAR, 18, mftFloat},
        {SQL_DECIMAL, 9, 2, SQL_C_CHAR, 12, mftFloat},
        {SQL_NUMERIC, 16, 0, SQL_C_CHAR, 19, mftExtended},
        {SQL_VARBINARY, 16, 0, SQL_C_CHAR, 34, mftString},
        {SQL_INTEGER, 10, 0, SQL_C_SBIGINT, 8, mftInteger},
        {SQL_BIGINT, 19, 0, SQL_C_SBIGINT, 8, mftInteger},
        {SQL_BIT, 1, 0, SQL_C_SBIGINT, 8, mftInteger},
        {SQL_DOUBLE, 15, 0, SQL_C_DOUBLE, 8, mftFloat},
        {SQL_REAL, 7, 0, SQL_C_DOUBLE, 8, mftFloat},
        {SQL_TYPE_TIMESTAMP, 26, 6, SQL_C_TIMESTAMP, 16, mftDateTime},
        {10, 8, 0, SQL_C_TIMESTAMP, 16, mftDateTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("SQL type " + std::to_string(c.Type) + " size " + std::to_string(c.Size));
        const TMOdbcTypeLayout layout = OdbcTypeLayoutOrRaise(c.Type, c.Size, c.Digits);
        EXPECT_EQ(layout.CType, c.CType);
        EXPECT_EQ(layout.ElementSize, c.Element);
        EXPECT_EQ(layout.FieldType, c.Field);
    }
    // A type without a layout must raise; a default layout would bind the column wrongly. Reaching
    // FAIL means that no exception came.
    for (int unsupported : {SQL_INTERVAL_DAY, -154, 0}) {
        try {
            OdbcTypeLayoutOrRaise(static_cast<SQLSMALLINT>(unsupported), 10, 0);
            FAIL() << unsupported;
        } catch (const EMOdbcError& e) {
            EXPECT_EQ(e.GetNumber(), 413);
        }
    }
}

// --- Cells --------------------------------------------------------------------------------------

void PutText(TMOdbcCells& cells, int row, const std::string& text) {
    // Fills a cell as the driver would: the terminator is copied as well, but the indicator counts
    // only the text. The text must be at least one byte shorter than the cell's element size;
    // numeric(9) cells hold 12 bytes, so "-12345.675" with its 10 characters fits.
    std::memcpy(cells.Cell(row), text.c_str(), text.size() + 1);
    cells.Indicators()[row] = static_cast<SQLLEN>(text.size());
}

TEST(OdbcCells, NumericTextReadsAsIntegerOnlyWhenWhole) {
    TMOdbcCells cells(OdbcTypeLayoutOrRaise(SQL_NUMERIC, 9, 0), 5);
    // A zero fraction still counts as whole, so "7.000" gives 7, while "12.5" gives 0 rather than
    // a rounded 12 or 13, and text that is no number gives 0 too.
    const std::pair<std::string, int> cases[] = {{"123", 123}, {"-42", -42}, {"7.000", 7}, {"12.5", 0}, {"abc", 0}};
    for (int i = 0; i < 5; ++i) {
        PutText(cells, i, cases[i].first);
        EXPECT_EQ(cells.GetInteger(i), cases[i].second) << cases[i].first;
    }
    PutText(cells, 0, "-12345.675");
    EXPECT_DOUBLE_EQ(cells.GetFloat(0), -12345.675);
}

TEST(OdbcCells, IntegerCellsOutside32BitsRaiseInsteadOfWrapping) {
    TMOdbcCells cells(OdbcTypeLayoutOrRaise(SQL_BIGINT, 19, 0), 2);
    // Cut to 32 bits, the first value would read as 5 and look valid, so GetInteger raises while
    // GetExtended still gives it in full. The second is the lowest int and must pass, which pins
    // the lower bound exactly.
    const SQLBIGINT values[] = {4294967296LL + 5, -2147483648LL};
    std::memcpy(cells.Cell(0), &values[0], 8);
    std::memcpy(cells.Cell(1), &values[1], 8);
    cells.Indicators()[0] = cells.Indicators()[1] = 0;
    EXPECT_THROW(cells.GetInteger(0), EMOdbcError);
    EXPECT_EQ(cells.GetExtended(0), 4294967301.0L);
    EXPECT_EQ(cells.GetInteger(1), -2147483647 - 1);
}

TEST(OdbcCells, DateTimePartsFollowTheColumnType) {
    // The last member counts nanoseconds, so 250000000 is the 250 ms given to EncodeTime below.
    const SQL_TIMESTAMP_STRUCT ts{2024, 2, 29, 13, 45, 30, 250000000u};
    auto read = [&](SQLSMALLINT type, SQL_TIMESTAMP_STRUCT value) {
        TMOdbcCells cells(OdbcTypeLayoutOrRaise(type, 0, 0), 1);
        std::memcpy(cells.Cell(0), &value, sizeof value);
        cells.Indicators()[0] = 0;
        return cells.GetDateTime(0);
    };
    const TDateTime date = EncodeDate(2024, 2, 29);
    const TDateTime time = EncodeTime(13, 45, 30, 250);
    // The tolerance is in days: 1e-9 is under 0.1 ms, so an error of one millisecond would fail.
    EXPECT_NEAR(read(SQL_TYPE_TIMESTAMP, ts), date + time, 1e-9);
    EXPECT_NEAR(read(SQL_TYPE_DATE, ts), date, 1e-9);
    EXPECT_NEAR(read(SQL_TYPE_TIME, ts), time, 1e-9);
    // Month 13 and hour 24 are out of range by themselves, so only their half, date or time, is
    // dropped and the other is still returned.
    SQL_TIMESTAMP_STRUCT badMonth = ts;
    badMonth.month = 13;
    EXPECT_NEAR(read(SQL_TYPE_TIMESTAMP, badMonth), time, 1e-9) << "an impossible date is left out";
    SQL_TIMESTAMP_STRUCT badTime = ts;
    badTime.hour = 24;
    EXPECT_NEAR(read(SQL_TYPE_TIMESTAMP, badTime), date, 1e-9);
    // Here the month and the day are each within range, and only together do they name no date
    // (February 2024 has 29 days), so the conversion raises instead of dropping the date.
    SQL_TIMESTAMP_STRUCT noSuchDay = ts;
    noSuchDay.month = 2;
    noSuchDay.day = 31;
    EXPECT_THROW(read(SQL_TYPE_TIMESTAMP, noSuchDay), EConvertError);
}

TEST(OdbcCells, WholeValuesTravelWithCopiesOfTheRows) {
    // varchar(4) gives a cell of 5 bytes. "ab" lies in its cell, while the 10 characters of row 1
    // cannot, so SetWhole keeps them outside it; a copy that took the cells alone would lose them.
    TMOdbcCells cells(OdbcTypeLayoutOrRaise(SQL_VARCHAR, 4, 0), 3);
    PutText(cells, 0, "ab");
    cells.Indicators()[1] = 10;  // as the driver leaves a cut value
    EXPECT_TRUE(cells.IsCut(1));
    cells.SetWhole(1, "0123456789");
    cells.Indicators()[2] = SQL_NULL_DATA;
    TMOdbcCells copy(cells.Layout(), 3);
    cells.CopyAllTo(copy);
    EXPECT_EQ(copy.GetString(0, TMOdbcTextCoding::None), "ab");
    EXPECT_EQ(copy.GetString(1, TMOdbcTextCoding::None), "0123456789");
    EXPECT_TRUE(copy.IsNull(2));
    EXPECT_EQ(copy.GetString(2, TMOdbcTextCoding::None), "");
    // A single row is copied over row 2, which was null until now: the copy must bring the value
    // and end the null state.
    TMOdbcCells one(cells.Layout(), 1);
    one.SetWhole(0, "abcdefghij");
    one.CopyRowTo(copy, 2);
    EXPECT_EQ(copy.GetString(2, TMOdbcTextCoding::None), "abcdefghij");
}

TEST(OdbcCells, Utf8CellsReadAsWindows1250) {
    TMOdbcCells cells(OdbcTypeLayoutOrRaise(SQL_VARCHAR, 20, 0), 1);
    // The d is written as \x64 because a hex escape takes in every hex digit after it, so a plain
    // d would join \xB3. The 7 bytes read as 4 characters, since Windows-1250 has one byte for
    // each letter.
    PutText(cells, 0, "\xC5\x81\xC3\xB3\x64\xC5\xBA");
    EXPECT_EQ(cells.GetString(0, TMOdbcTextCoding::Utf8), Ansi("Łódź"));
}

// --- Parameters against the engines -------------------------------------------------------------

class OdbcParamTest : public testing::TestWithParam<std::string> {
protected:
    std::string Engine() const { return GetParam(); }

    void SetUp() override {
        OdbcTestEngines::DropTable(Engine(), "par_t");
        Exec(Engine(),
             "create table par_t (id integer, name varchar(20), descr text, amount decimal(10,2), "
             "stamp timestamp, big bigint)");
        Link = OdbcTestEngines::NewConnectedLink(Engine());
    }

    // Names the table column whose type the parameter takes. ByName looks among the parameters
    // that Query has now, so Insert must have run first with a text that mentions the name.
    TMParam* Param(const AnsiString& name, const AnsiString& field, const AnsiString& table = "par_t") {
        TMParam* p = Query.GetParams()->ByName(name);
        p->SetTypeTable(table);
        p->SetTypeField(field);
        return p;
    }

    // Fits Query's parameters to those named in the text; nothing is executed, and texts that
    // select or update go through it as well. The tests then run the same text with these
    // parameters.
    void Insert(const AnsiString& text) { Query.GetParams()->AdjustToQueryText(text, nullptr, false); }

    std::vector<OdbcTestEngines::TRawRow> Rows(const AnsiString& columns) {
        return QueryRaw(Engine(), "select " + columns + " from par_t order by id");
    }

    std::unique_ptr<TMOdbcLink> Link;
    TKMQuery Query{nullptr};
};

TEST_P(OdbcParamTest, TypedValuesRoundTrip) {
    const AnsiString text = "insert into par_t values (:id, :name, :descr, :amount, :stamp, :big)";
    Insert(text);
    Param("id", "id")->SetAsInteger(7);
    Param("name", "name")->SetAsString(Ansi("Łódź"));
    Param("descr", "descr")->SetNull();
    Param("amount", "amount")->SetAsFloat(1.5);
    const TDateTime stamp = EncodeDate(2023, 12, 31) + EncodeTime(23, 59, 58, 987);
    Param("stamp", "stamp")->SetAsDateTime(stamp);
    Param("big", "big")->SetAsInteger(-2000000000);
    Link->ExecSQL(text, Query.GetParams());

    TMOdbcResultSet rs(Link.get(), &Query);
    rs.Open("select id, name, descr, amount, stamp, big from par_t", nullptr);
    EXPECT_EQ(rs.GetColumnInteger(0), 7);
    EXPECT_EQ(rs.GetColumnString(1), Ansi("Łódź"));
    EXPECT_TRUE(rs.IsColumnNull(2));
    EXPECT_DOUBLE_EQ(rs.GetColumnFloat(3), 1.5);
    EXPECT_NEAR(rs.GetColumnDateTime(4), stamp, 0.5 / 86400000.0);
    EXPECT_EQ(rs.GetColumnInteger(5), -2000000000);
    if (Engine() == "postgresql") {
        // DECIMAL(10,2) takes the decimal text with its scale.
        EXPECT_EQ(*Rows("amount").at(0).at(0), "1.50");
    }
}

TEST_P(OdbcParamTest, LongTextParametersAreNeverCut) {
    const AnsiString text = "insert into par_t (id, name, descr) values (:id, :name, :descr)";
    Insert(text);
    // The text grows past 100 KB, far beyond the 256 bytes that a text cell gets at most, so both
    // the parameter and the read must go past a single cell.
    AnsiString descr;
    while (descr.size() < 100 * 1024) descr += Ansi("Zażółć gęślą jaźń; ");
    // SQLite does not enforce varchar(20), so 300 characters there show that the declared size
    // cuts nothing; PostgreSQL refuses more than 20, so the column is filled exactly.
    const AnsiString name = Engine() == "sqlite" ? AnsiString(300, 'n') : AnsiString(20, 'n');
    Param("id", "id")->SetAsInteger(1);
    Param("name", "name")->SetAsString(name);
    Param("descr", "descr")->SetAsString(descr);
    Link->ExecSQL(text, Query.GetParams());

    TMOdbcResultSet rs(Link.get(), &Query);
    rs.Open("select name, descr from par_t", nullptr);
    EXPECT_EQ(rs.GetColumnString(0), name);
    // Compared as a bool, so that a mismatch does not print 100 KB twice; the size check after it
    // tells whether text was lost.
    EXPECT_TRUE(rs.GetColumnString(1) == descr);
    EXPECT_EQ(rs.GetColumnString(1).size(), descr.size());
}

// A statement run again takes the buffers of the run before where they
// serve as new ones would: each run stores its own values, whatever the
// last one held (a grown text, a null, a longer or shorter value).
TEST_P(OdbcParamTest, EachRunOfAStatementStoresItsOwnValues) {
    const AnsiString text = "insert into par_t (id, name, descr) values (:id, :name, :descr)";
    Insert(text);
    const AnsiString grown(3000, 'g');
    struct TRun {
        int Id;
        const char* Name;  // null: a null value
        AnsiString Descr;
        bool DescrNull;
    };
    // The order matters: the 3000 characters of run 2 make the buffer grow, run 3 puts a short
    // text after them, run 4 a null, run 5 an empty text, and run 6 a value after both. A length,
    // text or null mark left over from one run would show in the next row.
    const TRun runs[] = {
        {1, "abcdefgh", "first", false},
        {2, nullptr, grown, false},
        {3, "x", "short after grown", false},
        {4, "Zz", "", true},
        {5, "", "", false},
        {6, "abcdefghijklmnopqrst", "last", false},
    };
    // Buffer of the run before; null in run 1, where there is nothing to compare. Only the address
    // is compared, and the old buffer is not read through it.
    const TMCustomParamBuf* idBuffer = nullptr;
    for (const TRun& run : runs) {
        Param("id", "id")->SetAsInteger(run.Id);
        if (run.Name) Param("name", "name")->SetAsString(run.Name);
        else Param("name", "name")->SetNull();
        if (run.DescrNull) Param("descr", "descr")->SetNull();
        else Param("descr", "descr")->SetAsString(run.Descr);
        Link->ExecSQL(text, Query.GetParams());
        const TMCustomParamBuf* buffer = Query.GetParams()->ByName("id")->GetParamBuf();
        ASSERT_NE(buffer, nullptr) << "a run leaves its buffers for the next";
        if (idBuffer) {
            EXPECT_EQ(buffer, idBuffer) << run.Id << ": an unchanged parameter's buffer is taken again";
        }
        idBuffer = buffer;
    }
    const auto rows = Rows("id, name, descr");
    ASSERT_EQ(rows.size(), std::size(runs));
    for (size_t i = 0; i < rows.size(); ++i) {
        const TRun& run = runs[i];
        EXPECT_EQ(rows[i][0], std::to_string(run.Id));
        // PostgreSQL keeps an empty text; SQLite's driver may give it back
        // as null, as it does for a new buffer.
        if (run.Name && *run.Name) {
            EXPECT_EQ(rows[i][1], std::string(run.Name)) << run.Id;
        } else if (!run.Name) {
            EXPECT_FALSE(rows[i][1].has_value()) << run.Id;
        }
        if (run.DescrNull) {
            EXPECT_FALSE(rows[i][2].has_value()) << run.Id;
        } else if (!run.Descr.empty()) {
            EXPECT_EQ(rows[i][2], std::string(run.Descr)) << run.Id;
        }
    }
    // Another statement on the same parameters: the buffers of those it
    // does not use go, and the one it uses stores its value.
    const AnsiString update = "update par_t set name = :name where id = 6";
    Insert(update);
    Param("name", "name")->SetAsString("changed");
    Link->ExecSQL(update, Query.GetParams());
    EXPECT_EQ(Rows("name").back()[0], std::string("changed"));
}

TEST_P(OdbcParamTest, TooLongForTheColumnIsTheDatabasesCall) {
    if (Engine() == "sqlite") GTEST_SKIP() << "SQLite keeps any length in any column";
    const AnsiString text = "insert into par_t (id, name) values (1, :name)";
    Insert(text);
    // One character over the column's 20: the whole value must reach the server, which then
    // refuses it.
    Param("name", "name")->SetAsString(AnsiString(21, 'x'));
    try {
        Link->ExecSQL(text, Query.GetParams());
        FAIL() << "a value longer than varchar(20) was accepted (or cut)";
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 412);
        EXPECT_GE(e.GetTopicCount(), 2);
    }
}

TEST_P(OdbcParamTest, EveryTypeQueryMethodFindsTheColumns) {
    struct Case {
        TMOdbcParamDefinitionMethod Method;
        bool Works;
    } cases[] = {
        {pardefmetSQLColumns, true},
        {pardefmetSelect, true},
        {pardefmetSelectLimit0, true},
        {pardefmetSelectTop0, false},  // neither engine knows "top"
    };
    const AnsiString text = "insert into par_t (id, name) values (:id, :name)";
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Method));
        Link->SetParamDefMethod(c.Method);
        Insert(text);
        // ID, Name and PAR_T differ from the created names only in case, so a method that works
        // must find the column regardless of it.
        Param("id", "ID")->SetAsInteger(++id);
        Param("name", "Name", "PAR_T")->SetAsString("x");
        try {
            Link->ExecSQL(text, Query.GetParams());
            EXPECT_TRUE(c.Works);
        } catch (const EMOdbcError& e) {
            EXPECT_FALSE(c.Works);
            EXPECT_EQ(e.GetNumber(), 454);
            EXPECT_GE(e.GetTopicCount(), 2);
        }
    }
    EXPECT_EQ(Rows("id").size(), 3u);
}

TEST_P(OdbcParamTest, BackquotedTypeFieldMatchesTheColumn) {
    const AnsiString text = "insert into par_t (id) values (:id)";
    Insert(text);
    Param("id", "`id`")->SetAsInteger(3);
    Link->ExecSQL(text, Query.GetParams());
    EXPECT_EQ(*Rows("id").at(0).at(0), "3");
}

// A statement of several row groups names the same few fields again and
// again, spelt in every way the names compare alike, over two tables whose
// columns share a name but not a type: each parameter takes the type of its
// own table's column, as a statement of that one parameter gives it.
TEST_P(OdbcParamTest, EachParameterOfManyRowGroupsTakesTheTypeOfItsOwnColumn) {
    OdbcTestEngines::DropTable(Engine(), "par_u");
    Exec(Engine(), "create table par_u (code varchar(5), id decimal(12,3))");
    using TTyp = std::tuple<int, SQLULEN, int>;  // SQL type, column size, decimal digits; -1: none
    // GetParamDef may be null, and dynamic_cast passes a null through, so a parameter without a
    // definition gets a triple of its own instead of a crash.
    auto typeOf = [](const TMParam* p) {
        const auto* def = dynamic_cast<const TMOdbcParamDef*>(p->GetParamDef());
        return def ? TTyp{def->GetSqlType(), def->GetColumnSize(), def->GetDecimalDigits()} : TTyp{-1, 0, 0};
    };
    // Gives the reference: the type that a statement with this single parameter gets. The text is
    // adjusted twice, first to create p so that its table and field can be set, then to fill
    // markers, which RetrieveParamDefinitions needs.
    auto alone = [&](const AnsiString& table, const AnsiString& field) {
        TKMQuery single(nullptr);
        single.GetParams()->AdjustToQueryText("select :p", nullptr, false);
        TMParam* p = single.GetParams()->ByName("p");
        p->SetTypeTable(table);
        p->SetTypeField(field);
        p->SetNull();
        std::vector<int> markers;
        single.GetParams()->AdjustToQueryText("select :p", markers, false);
        RetrieveParamDefinitions(single.GetParams(), Link.get(), markers, "");
        return typeOf(p);
    };
    // A set keeps equal triples once, so a size of 5 proves that the five types differ pairwise.
    // The two id columns are integer and decimal(12,3), so mixing up the tables shows as well.
    const std::set<TTyp> columns = {alone("par_t", "id"), alone("par_t", "name"), alone("par_t", "amount"),
                                    alone("par_u", "code"), alone("par_u", "id")};
    ASSERT_EQ(columns.size(), 5u) << "the columns' types must differ for a wrong one to show";
    struct TCase {
        const char* Name;
        const char* Table;  // empty: the statement's default table, par_t
        const char* Field;
        const char* ItsTable;  // the column it stands for
        const char* ItsColumn;
    };
    // Spaces, case and backquotes vary, and both tables have an id: u1 after i2 must not take the
    // type found for par_t, nor i3 after u1 that of par_u.
    const TCase cases[] = {
        {"i1", "", "id", "par_t", "id"},
        {"n1", "", "name", "par_t", "name"},
        {"a1", "", "amount", "par_t", "amount"},
        {"i2", "", " ID ", "par_t", "id"},
        {"n2", "", "`NAME`", "par_t", "name"},
        {"a2", "par_t", "Amount", "par_t", "amount"},
        {"c1", " PAR_U ", "code", "par_u", "code"},
        {"u1", "par_u", "id", "par_u", "id"},
        {"i3", "", "id", "par_t", "id"},
        {"u2", "Par_U", "`ID`", "par_u", "id"},
        {"n3", "", "Name", "par_t", "name"},
    };
    // The unknown column stands first, so a failed lookup there must leave those after it
    // untouched. The statement is only described, not run: retrieval leaves nosuch without a
    // definition, while ExecSQL refuses such a column with 457, as DefaultTypeTableAndMissingNames
    // shows.
    AnsiString text = "select :nosuch";
    for (const TCase& c : cases) text += AnsiString(", :") + c.Name;
    text += " from par_t";
    Insert(text);
    for (const TCase& c : cases) Param(c.Name, c.Field, c.Table)->SetNull();
    Param("nosuch", "nosuch", "")->SetNull();
    std::vector<int> markers;
    TMParams* params = Query.GetParams();
    params->AdjustToQueryText(text, markers, false);
    RetrieveParamDefinitions(params, Link.get(), markers, "par_t");
    for (const TCase& c : cases) EXPECT_EQ(typeOf(params->ByName(c.Name)), alone(c.ItsTable, c.ItsColumn)) << c.Name;
    EXPECT_EQ(params->ByName("nosuch")->GetParamDef(), nullptr);
    OdbcTestEngines::DropTable(Engine(), "par_u");
}

TEST_P(OdbcParamTest, ParameterUsedTwiceHasOneBufferBoundAtBothMarkers) {
    // With k = 5, row 1 matches by big, row 5 by id and row 2 not at all. If the second marker
    // missed its value, row 1 would be gone from the result.
    Exec(Engine(), "insert into par_t (id, big) values (1, 5), (2, 6), (5, 9)");
    TMParams* params = Query.GetParams();
    const AnsiString text = "select id from par_t where id = :k or big = :k order by id";
    Insert(text);
    Param("k", "id")->SetAsInteger(5);
    std::vector<int> markers;
    params->AdjustToQueryText(text, markers, false);
    ASSERT_EQ(markers.size(), 2u);
    RetrieveParamDefinitions(params, Link.get(), markers, "");
    CreateParamBuffers(params, markers, 1, false);
    auto* buf = dynamic_cast<TMOdbcParamBuf*>(params->ByName("k")->GetParamBuf());
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(params->Count(), 1);

    TMOdbcResultSet rs(Link.get(), &Query);
    rs.Open(text, params);
    std::vector<int> ids;
    for (int p = 0; p < rs.GetCount(); ++p) {
        rs.SetPositionCommonCode(p);
        ids.push_back(rs.GetColumnInteger(0));
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 5}));
}

TEST_P(OdbcParamTest, DefaultTypeTableAndMissingNames) {
    const AnsiString text = "insert into par_t (id) values (:id)";
    Insert(text);
    TMParam* id = Query.GetParams()->ByName("id");
    id->SetTypeField("id");
    id->SetAsInteger(1);
    int executed = 0;
    Link->OnQuery = [&](TMCustomDBLink*, AnsiString&, TMParams*, TMQueryContext context, const Exception*) {
        if (context == qcExecuteSuccess) ++executed;
    };
    // The steps below share one parameter and build on each other: 451 without a table, then a run
    // once the query gives a default table, then 452 for an empty field name and 457 for a column
    // the table lacks.
    auto expectError = [&](int number) {
        try {
            Link->ExecSQL(text, Query.GetParams());
            FAIL() << number;
        } catch (const EMOdbcError& e) {
            EXPECT_EQ(e.GetNumber(), number);
        }
    };
    expectError(451);  // neither the parameter nor the statement names a table
    Query.SetTypeTable("par_t");
    Link->ExecSQL(text, Query.GetParams());
    EXPECT_EQ(executed, 1);
    id->SetTypeField("");
    expectError(452);
    id->SetTypeField("no_such_column");
    expectError(457);
    EXPECT_EQ(Rows("id").size(), 1u) << "nothing ran after the first";
}

TEST_P(OdbcParamTest, ValuesComeFromTheBoundDataSetField) {
    TMDataSet source(nullptr);
    TMField* kod = source.GetFields()->Add();
    kod->SetName("id");
    kod->SetType(mftInteger);
    TMField* name = source.GetFields()->Add();
    name->SetName("name");
    source.Open();
    source.Append();
    kod->SetAsInteger(42);
    name->SetNull();
    // From here the two parameters take their values from the id and name fields in source's
    // current row, over those set on them directly.
    Query.SetValueDataSet(&source);
    const AnsiString text = "insert into par_t (id, name) values (:id, :name)";
    Insert(text);
    Param("id", "id")->SetAsInteger(1);       // the field's value wins
    Param("name", "name")->SetAsString("x");  // the field's null wins
    Link->ExecSQL(text, Query.GetParams());
    const auto rows = Rows("id, name");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0][0], "42");
    EXPECT_FALSE(rows[0][1].has_value());
}

// Long data: a handler that hands out a fixed text in portions of `step`.
struct TPortions {
    std::string Text;
    int Step = 4;
    bool GivePointer = true;
    std::vector<std::tuple<int, int, int>> Calls;  // portion index, bytes sent, usage index
    // The handler keeps this object's address, so the object must stay in place for as long as the
    // query may ask for data.
    void Attach(TKMQuery& query) {
        query.OnParamGetLongData = [this](TMParam*, TMLongDataPortion* portion, int* length, int index, int sent,
                                          int usage) {
            Calls.emplace_back(index, sent, usage);
            if (!GivePointer) return;
            // The place in the text is found from sent alone. Once all is sent, left is 0 and so
            // is the length, which tells the caller to stop; max keeps it from going below 0.
            const int left = static_cast<int>(Text.size()) - sent;
            *portion = const_cast<char*>(Text.data() + sent);
            *length = std::min(Step, std::max(left, 0));
        };
    }
};

TEST_P(OdbcParamTest, LongDataParametersAreSentInPortions) {
    const AnsiString text = "insert into par_t (id, descr) values (:id, :descr)";
    TPortions portions;
    // In Windows-1250 the first letter is one byte, so the text has 10 bytes and agrees with
    // SetLongDataLength(10).
    portions.Text = Ansi("ąbcdefghij");
    portions.Attach(Query);
    Insert(text);
    Param("id", "id")->SetAsInteger(1);
    TMParam* descr = Param("descr", "descr");
    descr->SetLongDataOption(plongdataText);
    descr->SetLongDataLength(10);
    Link->ExecSQL(text, Query.GetParams());
    // With steps of 4 the 10 bytes go as 4, 4 and 2; the fourth call finds 10 sent and returns
    // length 0, which ends the value.
    EXPECT_EQ(portions.Calls, (std::vector<std::tuple<int, int, int>>{{0, 0, 0}, {1, 4, 0}, {2, 8, 0}, {3, 10, 0}}));

    // A null long-data value, and a handler that gives no pointer.
    portions.Calls.clear();
    Param("id", "id")->SetAsInteger(2);
    descr->SetNull();
    Link->ExecSQL(text, Query.GetParams());
    EXPECT_TRUE(portions.Calls.empty()) << "the handler is not asked for a null value";
    portions.GivePointer = false;
    Param("id", "id")->SetAsInteger(3);
    // Setting a length again ends the null state left by SetNull, so the handler is asked; as it
    // gives no pointer, the value is stored as an empty text, not as null.
    descr->SetLongDataLength(10);
    Link->ExecSQL(text, Query.GetParams());
    EXPECT_EQ(portions.Calls.size(), 1u);

    TMOdbcResultSet rs(Link.get(), &Query);
    rs.Open("select descr from par_t order by id", nullptr);
    EXPECT_EQ(rs.GetColumnString(0), Ansi("ąbcdefghij"));
    rs.SetPositionCommonCode(1);
    EXPECT_TRUE(rs.IsColumnNull(0));
    rs.SetPositionCommonCode(2);
    EXPECT_FALSE(rs.IsColumnNull(0));
    EXPECT_EQ(rs.GetColumnString(0), "");
}

// A long-data value has a length but no bytes in the parameter, so without OnParamGetLongData
// there is nothing to send and ExecSQL must refuse it.
TEST_P(OdbcParamTest, LongDataNeedsAHandler) {
    const AnsiString text = "insert into par_t (descr) values (:descr)";
    Insert(text);
    TMParam* descr = Param("descr", "descr");
    descr->SetLongDataOption(plongdataText);
    descr->SetLongDataLength(3);
    try {
        Link->ExecSQL(text, Query.GetParams());
        FAIL();
    } catch (const EMOdbcError& e) {
        EXPECT_EQ(e.GetNumber(), 450);
    }
}

// One statement run again and again: a parameter named at two markers
// carries its value to both, through grown cells and nulls; a statement
// with two faults is refused for the one found first when buffers are made
// (a long-data value without a handler), not for a value stored after it.
TEST_P(OdbcParamTest, AParameterAtTwoMarkersCarriesEachRunsValueToBoth) {
    OdbcTestEngines::DropTable(Engine(), "par_twice");
    Exec(Engine(), "create table par_twice (id integer, big bigint, a text, b text)");
    // id fills an integer and a bigint column, t two text columns; each parameter is typed by the
    // one column named below, and its value must arrive in both places.
    const AnsiString text = "insert into par_twice (id, big, a, b) values (:id, :id, :t, :t)";
    Insert(text);
    Param("id", "id", "par_twice");
    Param("t", "a", "par_twice");
    const std::string longText(700, 'w');
    struct TRun {
        int Id;
        const char* Value;  // null: a null value
        std::string Stored;
    };
    // Stored holds "null" for a null column, which the check below substitutes when a value is
    // absent. Long, null, short and empty values alternate so that each run must overwrite what
    // the last one left.
    const std::vector<TRun> runs = {
        {1, "short", "short"}, {2, longText.c_str(), longText}, {3, nullptr, "null"},
        {4, "x", "x"},         {5, longText.c_str(), longText}, {6, "", ""},
    };
    for (const TRun& run : runs) {
        Query.GetParams()->ByName("id")->SetAsInteger(run.Id);
        if (run.Value) Query.GetParams()->ByName("t")->SetAsString(run.Value);
        else Query.GetParams()->ByName("t")->SetNull();
        Link->ExecSQL(text, Query.GetParams());
    }
    const auto rows = QueryRaw(Engine(), "select id, big, a, b from par_twice order by id");
    ASSERT_EQ(rows.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(runs[i].Id));
        EXPECT_EQ(*rows[i][0], std::to_string(runs[i].Id));
        EXPECT_EQ(*rows[i][1], std::to_string(runs[i].Id));
        for (int column : {2, 3}) EXPECT_EQ(rows[i][column] ? *rows[i][column] : "null", runs[i].Stored);
    }

    const AnsiString faulty = "insert into par_twice (id, a, b) values (:id, :t, :d)";
    Insert(faulty);
    // The length is given because the text has a zero byte inside, one of the two faults; a plain
    // literal would end at a.
    Param("t", "a", "par_twice")->SetAsString(AnsiString("a\0b", 3));
    TMParam* d = Param("d", "b", "par_twice");
    d->SetLongDataOption(plongdataText);
    d->SetLongDataLength(3);
    // The second attempt must give the same answer: a refused run may not leave behind buffers
    // that change which fault is found.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Link->ExecSQL(faulty, Query.GetParams());
            FAIL() << "refused";
        } catch (const EMOdbcError& e) {
            EXPECT_EQ(e.GetNumber(), 450) << "attempt " << attempt;
        }
    }
    d->SetLongDataOption(plongdataNone);
    d->SetAsString("fine");
    Query.GetParams()->ByName("t")->SetAsString("ok");
    Query.GetParams()->ByName("id")->SetAsInteger(7);
    Link->ExecSQL(faulty, Query.GetParams());
    const auto last = QueryRaw(Engine(), "select a, b from par_twice where id = 7");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(*last[0][0], "ok");
    EXPECT_EQ(*last[0][1], "fine");
    OdbcTestEngines::DropTable(Engine(), "par_twice");
}

INSTANTIATE_TEST_SUITE_P(Engines, OdbcParamTest, testing::ValuesIn(OdbcTestEngines::Names()));

TEST(OdbcParamBuffers, BulkRowsGrowTogether) {
    const std::string engine = "postgresql";
    OdbcTestEngines::DropTable(engine, "par_bulk");
    Exec(engine, "create table par_bulk (t text)");
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    TMParams params(nullptr);
    const AnsiString text = "insert into par_bulk values (:t)";
    std::vector<int> markers;
    // The first call creates the parameter so that its type column can be set; the second, below,
    // fills markers and returns the text that is executed.
    params.AdjustToQueryText(text, nullptr, false);
    TMParam* t = params.ByName("t");
    t->SetTypeTable("par_bulk");
    t->SetTypeField("t");
    t->SetAsString("");
    const AnsiString odbcText = params.AdjustToQueryText(text, markers, false);
    RetrieveParamDefinitions(&params, link.get(), markers, "");
    CreateParamBuffers(&params, markers, 3, false);

    SQLHSTMT st = nullptr;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, link->GetHDbc(), &st)));
    SQLULEN processed = 0;
    // The ODBC call takes integer attributes in its pointer argument, hence the cast. The set size
    // must match the 3 rows the buffers are made for.
    SQLSetStmtAttr(st, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), 0);
    SQLSetStmtAttr(st, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
    // Binding comes before the values are stored, so the 5000 characters of row 1 make the cells
    // grow while already bound. Row 0 must keep its text through that, and the execution must read
    // all three rows from where they are then.
    BindParamBuffers(&params, markers, st);
    const AnsiString values[] = {"short", AnsiString(5000, 'L'), "mid"};
    for (int row = 0; row < 3; ++row) {
        t->SetAsString(values[row]);
        StoreParamValues(&params, row);
    }
    std::string sql = odbcText;
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)));
    // The statement has the addresses of the parameter buffers bound, so it is freed before they
    // are reset.
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    TMCustomParamBuf::ResetParamBuffers(&params);
    const auto rows = QueryRaw(engine, "select t from par_bulk order by length(t)");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(*rows[0][0], "mid");
    EXPECT_EQ(*rows[1][0], "short");
    EXPECT_EQ(*rows[2][0], std::string(5000, 'L'));
}

}  // namespace
