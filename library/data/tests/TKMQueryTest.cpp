// The SQL query on both engines: the callers' loop in every fetch mode and
// both query modes, long-data columns, parameters, column matching, and the
// errors of misuse; its binding to a link.
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "library/data/TKMQuery.h"
#include "library/data/TMCustomResultSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParams.h"
#include "library/data/tests/DataTestSupport.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/EMDataError.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace {

using OdbcTestEngines::Exec;

// ---- The loop table: 45 rows with every kind of value ----

constexpr int kLoopRows = 45;
// That is 102400 bytes. The buffer of the portion test holds 8193, so one long note takes at least
// 13 reads there.
constexpr int kLongTextSize = 100 * 1024;

// The expected row, with an empty optional for a null column. Id and Qty are plain integers
// because their columns are declared not null. The same values are written as literals when the
// table is filled and compared again when a query reads it, so both sides must come from LoopRow.
struct TLoopRow {
    int Id = 0;
    std::optional<AnsiString> Name;
    std::optional<double> Amount;
    int Qty = 0;
    std::optional<TDateTime> Stamp;
    std::optional<AnsiString> Note;
};

AnsiString LongText(int id) {
    // Polish letters across the whole text, so a conversion that cuts a
    // letter anywhere shows.
    const AnsiString unit = Ansi("Zażółć gęślą jaźń ") + IntToStr(id) + " ";
    AnsiString text;
    while (text.size() < static_cast<size_t>(kLongTextSize)) text += unit;
    // The loop stops at the first whole unit that reaches the size, so the text is cut back to
    // give each long note exactly 102400 bytes. The id inside the unit makes the notes of two rows
    // differ, so a buffer left over from another row would show.
    text.resize(static_cast<size_t>(kLongTextSize));
    return text;
}

// Builds a row from its id alone, so a test can recompute what the table holds without reading it.
// The nulls follow different divisors and fall in changing combinations: row 8 has neither name
// nor amount, while row 5 lacks just the stamp. Changing a rule changes the table and the
// expectations together, but tests that dereference a value of a chosen row (0, 6, 11, 30) need it
// to stay non-null.
TLoopRow LoopRow(int id) {
    TLoopRow row;
    row.Id = id;
    if (id % 5 != 3) row.Name = Ansi("Łódź Ćma Źrebię ") + IntToStr(id);
    // Amounts are multiples of 0.25, so two decimals hold them exactly: row 0 gives -7.50, row 6
    // gives 0.00 and row 30 gives 30.00. Row 6 thus has a real zero, which must stay distinct from
    // null.
    if (id % 6 != 2) row.Amount = id * 1.25 - 7.5;
    row.Qty = id * 1000 - 20000;
    // The day stays within 1 to 28, valid in every month, and the milliseconds vary too. Row 30
    // gives 2020-07-03 06:30:30.110.
    if (id % 4 != 1)
        row.Stamp = EncodeDate(2020 + id % 5, 1 + id % 12, 1 + id % 28) +
                    EncodeTime(id % 24, (id * 7) % 60, (id * 13) % 60, (id * 37) % 1000);
    // The ids divisible by 7 (0, 7, 14 and so on to 42) carry the long text, ids with remainder 4
    // have null, and the others a short note. Long, short and null values therefore follow one
    // another within one result.
    if (id % 7 == 0) row.Note = LongText(id);
    else if (id % 7 != 4) row.Note = Ansi("krótka notatka ") + IntToStr(id);
    return row;
}

// Makes an SQL literal: a missing value becomes the bare word null, and a quote inside the text is
// doubled, so it's becomes 'it''s'. An empty string would give '', which is not the same as null.
AnsiString Literal(const std::optional<AnsiString>& text) {
    if (!text) return "null";
    AnsiString quoted = "'";
    for (char c : *text) quoted += c == '\'' ? AnsiString("''") : AnsiString(1, c);
    return quoted + "'";
}

// Writes the stamp with its milliseconds, which the equality search on row 30 depends on. Row 2
// becomes '2022-03-03 02:14:26.074', with the quotes already included.
AnsiString StampLiteral(const std::optional<TDateTime>& stamp) {
    if (!stamp) return "null";
    int y, m, d, h, n, s, ms;
    DecodeDate(*stamp, y, m, d);
    DecodeTime(*stamp, h, n, s, ms);
    char text[64];
    std::snprintf(text, sizeof text, "'%04d-%02d-%02d %02d:%02d:%02d.%03d'", y, m, d, h, n, s, ms);
    return text;
}

// Fills the table with plain literals through the test helper, not through TKMQuery, so a fault in
// the query's own parameters cannot hide in the data it is later checked against.
void CreateLoopTable(const std::string& engine) {
    OdbcTestEngines::DropTable(engine, "q_loop");
    Exec(engine,
         "create table q_loop (id integer not null primary key, name varchar(60), amount numeric(15,2), "
         "qty integer not null, stamp timestamp, note text)");
    for (int id = 0; id < kLoopRows; ++id) {
        const TLoopRow row = LoopRow(id);
        // The buffer starts as the word null and is overwritten when the row has an amount, so the
        // statement below can insert it unquoted in both cases.
        char amount[32] = "null";
        if (row.Amount) std::snprintf(amount, sizeof amount, "%.2f", *row.Amount);
        Exec(engine, "insert into q_loop (id, name, amount, qty, stamp, note) values (" + IntToStr(id) + ", " +
                         Literal(row.Name) + ", " + amount + ", " + IntToStr(row.Qty) + ", " + StampLiteral(row.Stamp) +
                         ", " + Literal(row.Note) + ")");
    }
}

// Creates the table once per engine and program.
void EnsureLoopTable(const std::string& engine) {
    static std::set<std::string> created;
    // The insert reports true for the first call with an engine and false afterwards. Sharing one
    // table works because the tests here just select from q_loop; a test that needs to write makes
    // a table of its own.
    if (created.insert(engine).second) CreateLoopTable(engine);
}

// Compares the current row of an open query with LoopRow(id). Null columns are checked twice: the
// null flag itself, and the value a null reads as, which is an empty string, zero or the date
// below. The upper-case ID in the first lookup also relies on field names being found in any case.
void ExpectRow(TKMQuery& q, int id) {
    const TLoopRow want = LoopRow(id);
    SCOPED_TRACE("row " + std::to_string(id));
    EXPECT_EQ(q.FieldByName("ID")->GetAsInteger(), id);

    TMField* name = q.FieldByName("name");
    EXPECT_EQ(name->GetIsNull(), !want.Name);
    EXPECT_EQ(name->GetAsString(), want.Name.value_or(""));

    TMField* amount = q.FieldByName("amount");
    EXPECT_EQ(amount->GetIsNull(), !want.Amount);
    EXPECT_NEAR(amount->GetAsFloat(), want.Amount.value_or(0), 1e-9);
    EXPECT_NEAR(static_cast<double>(amount->GetAsExtended()), want.Amount.value_or(0), 1e-9);

    EXPECT_EQ(q.FieldByName("qty")->GetAsInteger(), want.Qty);

    TMField* stamp = q.FieldByName("stamp");
    // The tolerance is half a millisecond expressed in days, as a day has 86400000 milliseconds.
    // It absorbs floating-point rounding but still catches a stamp that lost its milliseconds.
    EXPECT_EQ(stamp->GetIsNull(), !want.Stamp);
    // A null date-time reads as 1 January 1970.
    EXPECT_NEAR(stamp->GetAsDateTime(), want.Stamp.value_or(EncodeDate(1970, 1, 1)), 0.5 / 86400000.0);

    TMField* note = q.FieldByName("note");
    EXPECT_EQ(note->GetIsNull(), !want.Note);
    const AnsiString text = note->GetAsString();
    // The size is compared first because it gives a short, readable failure. The texts are then
    // compared as a plain bool, so a mismatch does not print two notes of 100 KB.
    EXPECT_EQ(text.size(), want.Note.value_or("").size());
    EXPECT_TRUE(text == want.Note.value_or("")) << "note of row " << id << " differs";
}

// ---- The callers' loop ----

enum TFetchMode { fmMultiRow, fmMultiRowForwardOnly, fmSingleRow, fmSingleRowForwardOnly };

// Gives the part of the test's name that tells the mode. The default branch stands for
// fmSingleRowForwardOnly, so a mode added to the enum needs its own case or two tests would get
// the same name.
const char* FetchModeName(TFetchMode mode) {
    switch (mode) {
        case fmMultiRow: return "MultiRow";
        case fmMultiRowForwardOnly: return "MultiRowForwardOnly";
        case fmSingleRow: return "SingleRow";
        default: return "SingleRowForwardOnly";
    }
}

using TLoopParam = std::tuple<std::string, int, TFetchMode, bool>;

// The getters take the tuple apart by position: engine, row count, fetch mode, cached or direct.
// The generators given to Combine must keep this order.
class QueryLoopTest : public testing::TestWithParam<TLoopParam> {
protected:
    std::string Engine() const { return std::get<0>(GetParam()); }
    int Rows() const { return std::get<1>(GetParam()); }
    TFetchMode Mode() const { return std::get<2>(GetParam()); }
    bool Cached() const { return std::get<3>(GetParam()); }
};

TEST_P(QueryLoopTest, WalksEveryRowWithItsValues) {
    EnsureLoopTable(Engine());
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    // The fetch mode is made of two separate settings: multi-row fetching belongs to the link and
    // forward-only to the query. Both are set before the query opens, and forward-only could not
    // be changed after that.
    link->SetMultiRowFetching(Mode() == fmMultiRow || Mode() == fmMultiRowForwardOnly);

    TKMQuery q(nullptr);
    q.SetLink(link.get());
    q.GetSQL()->SetText(
        "select id, name, amount, qty, stamp, note\r\n  from q_loop\r\n where id < :maxid\r\n"
        " order by id");
    ASSERT_EQ(q.GetParamCount(), 1);
    // The type table and the parameter's type field name the column the parameter is compared
    // with, here q_loop.id. They are set before the value and before the open.
    q.SetTypeTable("q_loop");
    q.ParamByName("maxid")->SetTypeField("id");
    // Ids start at 0 without gaps, so the condition id < :maxid returns exactly Rows() rows: 0
    // gives an empty result, 20 gives ids 0 to 19, and 45 the whole table.
    q.ParamByName("maxid")->SetAsInteger(Rows());
    q.SetForwardOnly(Mode() == fmMultiRowForwardOnly || Mode() == fmSingleRowForwardOnly);
    q.SetCachedUpdates(Cached());
    q.Open();
    ASSERT_TRUE(q.GetActive());
    EXPECT_EQ(q.GetFieldCount(), 6);
    EXPECT_EQ(q.GetIsEmpty(), Rows() == 0);

    int seen = 0;
    while (!q.GetEof()) {
        // Ends the test if the end of the data is not reported in time; without it a broken Eof
        // would keep the loop going. The row number also serves as the id, since the rows are
        // ordered by id from 0.
        ASSERT_LT(seen, Rows());
        EXPECT_EQ(q.GetPosition(), seen);
        ExpectRow(q, seen);
        q.Next();
        ++seen;
    }
    EXPECT_EQ(seen, Rows());
    // The count is asked after the walk, when the last row has been passed, so it has to hold in
    // the forward-only modes as well.
    EXPECT_EQ(q.GetCount(), Rows());
    q.Close();
    EXPECT_EQ(q.GetFieldCount(), 0) << "the fields added for the columns go with the closing";
}

// Produces names such as sqlite_20_MultiRow_Cached. GoogleTest requires parameter names to be
// unique and made of letters, digits and underscores, so each element of the tuple appears and
// engine names must keep to those characters.
std::string LoopName(const testing::TestParamInfo<TLoopParam>& info) {
    return std::get<0>(info.param) + "_" + std::to_string(std::get<1>(info.param)) + "_" +
           FetchModeName(std::get<2>(info.param)) + (std::get<3>(info.param) ? "_Cached" : "_Direct");
}

// Combines every engine with three row counts, four fetch modes and both query modes, which makes
// 24 tests for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, QueryLoopTest,
                         testing::Combine(testing::ValuesIn(OdbcTestEngines::Names()), testing::Values(0, 20, 45),
                                          testing::Values(fmMultiRow, fmMultiRowForwardOnly, fmSingleRow,
                                                          fmSingleRowForwardOnly),
                                          testing::Bool()),
                         LoopName);

// ---- On one engine at a time ----

class QueryTest : public testing::TestWithParam<std::string> {
protected:
    std::string Engine() const { return GetParam(); }
    void SetUp() override { EnsureLoopTable(Engine()); }
};

TEST_P(QueryTest, ReadsLongDataColumnsInPortions) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery q(nullptr);
    q.SetLink(link.get());
    q.GetSQL()->SetText("select id, note from q_loop order by id");
    q.SetForwardOnly(true);
    // The count is taken from the end of the select list: with 1, note is left to
    // ReadLongDataPortion and id remains an ordinary field.
    q.SetLongDataColumnCount(1);
    q.Open();
    EXPECT_EQ(q.GetFieldCount(), 1) << "the long-data column gets no field";
    int seen = 0;
    for (; !q.GetEof(); q.Next(), ++seen) {
        const TLoopRow want = LoopRow(seen);
        EXPECT_EQ(q.FieldByName("id")->GetAsInteger(), seen);
        AnsiString text;
        bool isNull = false;
        char buffer[8193];
        int read = 0;
        int remaining = 0;
        // Portions are appended until the call returns false, using the reported length rather
        // than a terminator. The text starts empty for every row, and isNull is checked separately
        // because a null note and an empty one would both leave it empty.
        while (q.ReadLongDataPortion(buffer, isNull, read, sizeof buffer, false, 0, &remaining))
            text.append(buffer, static_cast<size_t>(read));
        EXPECT_EQ(isNull, !want.Note) << seen;
        EXPECT_TRUE(text == want.Note.value_or("")) << "note of row " << seen;
    }
    EXPECT_EQ(seen, kLoopRows);
}

TEST_P(QueryTest, ParametersFollowTheStatementText) {
    TKMQuery q(nullptr);
    // Only :Id and :qty count as parameters. The colon inside the quoted text is skipped, and so
    // is the one after the two dashes, but the comment ends at the line break, so :qty on the next
    // line is found.
    q.GetSQL()->SetText("select * from q_loop where id = :Id and name <> ':quoted' -- :comment\r\n and qty > :qty");
    ASSERT_EQ(q.GetParamCount(), 2);
    q.ParamByName("id")->SetAsInteger(1);
    // Setting new text rebuilds the parameter list: id is gone, and QTY and stamp are there, found
    // in any case. For a missing name FindParam returns null, while ParamByName raises error 386.
    q.GetSQL()->SetText("select * from q_loop where qty > :QTY and stamp < :stamp");
    EXPECT_EQ(q.GetParamCount(), 2);
    EXPECT_EQ(q.FindParam("id"), nullptr);
    EXPECT_NE(q.FindParam("qty"), nullptr);
    EXPECT_NE(q.FindParam("stamp"), nullptr);
    EXPECT_EQ(DataErrorOf([&] { q.ParamByName("id"); }), 386);
    q.GetSQL()->Clear();
    EXPECT_EQ(q.GetParamCount(), 0);
}

TEST_P(QueryTest, ParameterValuesSelectRowsOfEveryType) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery q(nullptr);
    q.SetLink(link.get());
    // Row 11 is found by its name, which contains the id and so is unique. Row 30 is found by
    // amount 30.00 together with its stamp, so both values must reach the engine unchanged, down
    // to the milliseconds. A lost parameter drops a row from the result.
    q.GetSQL()->SetText(
        "select id from q_loop where name = :name or (amount = :amount and stamp = :stamp) order by id");
    q.SetTypeTable("q_loop");
    for (const char* name : {"name", "amount", "stamp"}) q.ParamByName(name)->SetTypeField(name);
    q.ParamByName("name")->SetAsString(*LoopRow(11).Name);
    q.ParamByName("amount")->SetAsFloat(*LoopRow(30).Amount);
    q.ParamByName("stamp")->SetAsDateTime(*LoopRow(30).Stamp);
    q.SetForwardOnly(true);
    q.Open();
    std::vector<int> ids;
    for (; !q.GetEof(); q.Next()) ids.push_back(q.FieldByName("id")->GetAsInteger());
    EXPECT_EQ(ids, (std::vector<int>{11, 30}));
}

TEST_P(QueryTest, MatchesColumnsToDeclaredAndAddedFields) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery q(nullptr);
    q.SetLink(link.get());
    // A declared field takes its column whatever its place; the others get
    // fields in column order: valid names first pass, names with Polish
    // letters the second, anything else and namesakes the third.
    TMField* declared = q.GetFields()->Add();
    declared->SetName("qty");
    declared->SetType(mftFloat);
    // The columns are numbered 0 to 4 in this order. The declared qty takes column 1 but stays the
    // first field; "a b" becomes ab, the Polish name becomes Zolw, column 3 gets id, and the last
    // column, a namesake, becomes id_1.
    q.GetSQL()->SetText(Ansi("select id as \"a b\", qty, id as \"Żółw\", id, qty as id from q_loop where id = 5"));
    q.Open();
    ASSERT_EQ(q.GetFieldCount(), 5);
    EXPECT_EQ(q.GetFields()->GetFields(0), declared);
    EXPECT_EQ(declared->GetDBIndex(), 1);
    EXPECT_EQ(q.FieldByName("ab")->GetDBIndex(), 0);
    EXPECT_EQ(q.FieldByName("Zolw")->GetDBIndex(), 2);
    EXPECT_EQ(q.FieldByName("id")->GetDBIndex(), 3);
    EXPECT_EQ(q.FieldByName("id_1")->GetDBIndex(), 4);
    EXPECT_EQ(q.FieldByName("id_1")->GetAsInteger(), LoopRow(5).Qty);
    // The column is an integer but the declared field is a float, and the declared type is kept.
    // For row 5 the value is 5 * 1000 - 20000 = -15000.
    EXPECT_DOUBLE_EQ(declared->GetAsFloat(), LoopRow(5).Qty);
    q.Close();
    EXPECT_EQ(q.GetFieldCount(), 1) << "only the declared field stays";
    // Opened again, the added fields are named anew and found by their
    // names in any case; the open took every field kept aside for it.
    q.Open();
    ASSERT_EQ(q.GetFieldCount(), 5);
    EXPECT_EQ(q.GetFields()->SpareFieldCount(), 0);
    EXPECT_EQ(q.FieldByName("AB")->GetDBIndex(), 0);
    EXPECT_EQ(q.FieldByName("zolw")->GetDBIndex(), 2);
    EXPECT_EQ(q.FieldByName("ID_1")->GetDBIndex(), 4);
    // Names were not counted on from the first open: had its fields still held their names, the
    // namesake might have ended up as id_2.
    EXPECT_EQ(q.GetFields()->Find("id_2"), nullptr);
    q.Close();
}

// A read opened again binds its columns to the very fields its last open
// added; whatever changed between the two opens (the columns, the declared
// fields, a field kept aside), it binds as a fresh query of its fields.
TEST_P(QueryTest, AReadOpenedAgainBindsAsAFreshQueryWouldWhateverChanged) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    const AnsiString first = "select id, name, qty, amount from q_loop where id = 6";
    // Every field of an open query in one line each.
    auto Binding = [](TKMQuery& q) {
        // The lines hold name, column number, column name, both types, origin and value, so
        // comparing two lists shows any difference in binding. Pointers are left out, since two
        // queries cannot share fields.
        std::vector<std::string> lines;
        for (int i = 0; i < q.GetFieldCount(); ++i) {
            TMField* f = q.GetFields()->GetFields(i);
            lines.push_back(std::string(f->GetFieldName()) + " col " + std::to_string(f->GetDBIndex()) + " '" +
                            std::string(f->GetDBColumnName()) + "' type " + std::to_string(f->GetDataType()) + "/" +
                            std::to_string(f->GetDBType()) + (f->GetImported() ? " added " : " declared ") +
                            std::string(f->GetIsNull() ? AnsiString("(null)") : f->GetAsString()));
        }
        return lines;
    };
    // One change between two opens. Next is the statement of the last open, and the two functions
    // act before and after the close in between.
    struct TCase {
        const char* What;
        AnsiString Next;
        // Done to the open query before it closes, and to the closed one
        // with the field its first open added for "name".
        std::function<void(TKMQuery&)> WhileOpen;
        std::function<void(TKMQuery&, TMField*)> Between;
        // When false, the identity check is just skipped; nothing then demands that the fields be
        // new ones. The comparison with a fresh query is made in either case.
        bool SameFields;  // every added field comes back
    };
    const auto open = [](TKMQuery&) {};
    const auto closed = [](TKMQuery&, TMField*) {};
    const TCase cases[] = {
        {"the same columns", first, open, closed, true},
        {"a column renamed", "select id, name as label, qty, amount from q_loop where id = 6", open, closed, false},
        {"names traded between columns of two types",
         "select name as id, id as name, qty, amount from q_loop where id = 6", open, closed, false},
        {"a declared field renamed", first, open, [](TKMQuery& q, TMField*) { q.FieldByName("qty")->SetName("name"); },
         false},
        {"a field declared", first, open, [](TKMQuery& q, TMField*) { q.GetFields()->Add()->SetName("amount"); },
         false},
        {"a field kept aside renamed", first, open, [](TKMQuery&, TMField* name) { name->SetName("label"); }, false},
        {"an added field given an event", first,
         [](TKMQuery& q) { q.FieldByName("name")->OnGetText = [](TMField*, AnsiString& t, bool) { t = "x"; }; }, closed,
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TKMQuery q(nullptr);
        q.SetLink(link.get());
        q.GetFields()->Add()->SetName("qty");
        q.GetSQL()->SetText(first);
        // Twice, so that the second open is already one that binds as the
        // first did.
        q.Open();
        q.Close();
        q.Open();
        std::vector<TMField*> before;
        for (int i = 0; i < q.GetFieldCount(); ++i) before.push_back(q.GetFields()->GetFields(i));
        // This pointer is used after the close below. That works because closing takes added
        // fields off the list but keeps them aside instead of freeing them, and one case renames
        // the field while it is there.
        TMField* name = q.FieldByName("name");
        c.WhileOpen(q);
        q.Close();
        c.Between(q, name);
        q.GetSQL()->SetText(c.Next);
        q.Open();

        // The reference query declares the same fields in the same order, taken from those in q
        // that are not marked as imported. It has no earlier open, so its binding cannot depend on
        // one.
        TKMQuery fresh(nullptr);
        fresh.SetLink(link.get());
        for (int i = 0; i < q.GetFieldCount(); ++i)
            if (!q.GetFields()->GetFields(i)->GetImported())
                fresh.GetFields()->Add()->SetName(q.GetFields()->GetFields(i)->GetFieldName());
        fresh.GetSQL()->SetText(c.Next);
        fresh.Open();
        EXPECT_EQ(Binding(q), Binding(fresh));
        for (int i = 0; i < q.GetFieldCount(); ++i) {
            TMField* f = q.GetFields()->GetFields(i);
            // Looks each field up by its own name, which catches a lookup that still points to a
            // field or name of the previous open.
            EXPECT_EQ(q.FindField(f->GetFieldName()), f) << f->GetFieldName();
        }
        if (c.SameFields) {
            std::vector<TMField*> after;
            for (int i = 0; i < q.GetFieldCount(); ++i) after.push_back(q.GetFields()->GetFields(i));
            EXPECT_EQ(after, before);
            EXPECT_EQ(q.FieldByName("name"), name) << "a field held from the last open reads the new row";
            EXPECT_EQ(name->GetAsString(), *LoopRow(6).Name);
        }
        q.Close();
        EXPECT_EQ(q.FindField("id"), nullptr) << "closing still takes the added fields off";
    }
}

TEST_P(QueryTest, DirectModeIsReadOnly) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery q(nullptr);
    q.SetLink(link.get());
    q.GetSQL()->SetText("select id, name from q_loop where id < 3 order by id");
    // Cached updates were not switched on, so the query is read-only: every attempt to edit raises
    // error 344 and the row keeps its value, as the reads after the attempts check.
    q.Open();
    EXPECT_TRUE(q.GetReadOnly());
    EXPECT_EQ(DataErrorOf([&] { q.Insert(); }), 344);
    EXPECT_EQ(DataErrorOf([&] { q.Append(); }), 344);
    EXPECT_EQ(DataErrorOf([&] { q.Delete(); }), 344);
    EXPECT_EQ(DataErrorOf([&] { q.FieldByName("name")->SetAsString("changed"); }), 344);
    EXPECT_EQ(q.GetData(), nullptr);
    EXPECT_EQ(q.FieldByName("name")->GetAsString(), *LoopRow(0).Name);
    EXPECT_EQ(q.FieldByName("name")->GetPreviousString(), *LoopRow(0).Name)
        << "without a cache the previous value is the current one";
    EXPECT_EQ(q.GetCount(), 3);
}

TEST_P(QueryTest, ExternalIndexReadsAnotherRowWithoutMoving) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "direct");
        TKMQuery q(nullptr);
        q.SetLink(link.get());
        q.GetSQL()->SetText("select id, name from q_loop where id < 30 order by id");
        q.SetCachedUpdates(cached);
        q.Open();
        // Positions equal ids here, so the id read tells which row the fields look at. The handle
        // is taken on row 22 and used while the query stands on row 4.
        q.SetPosition(22);
        void* handle = q.GetExternalIndexData();
        ASSERT_NE(handle, nullptr);
        q.SetPosition(4);
        // UseExternalIndex returns the handle that was in force before. The first call therefore
        // returns null, and passing null later returns this handle and lets the fields read row 4
        // again.
        EXPECT_EQ(q.UseExternalIndex(handle), nullptr);
        EXPECT_EQ(q.FieldByName("id")->GetAsInteger(), 22);
        EXPECT_EQ(q.GetPosition(), 4);
        EXPECT_EQ(q.UseExternalIndex(nullptr), handle);
        EXPECT_EQ(q.FieldByName("id")->GetAsInteger(), 4);
    }
    TKMQuery forwardOnly(nullptr);
    forwardOnly.SetLink(link.get());
    forwardOnly.GetSQL()->SetText("select id from q_loop");
    forwardOnly.SetForwardOnly(true);
    forwardOnly.Open();
    EXPECT_EQ(forwardOnly.GetExternalIndexData(), nullptr);
    // A forward-only query gives out no handles. The address passed here is not one either, and
    // the query must answer null without treating it as a row.
    EXPECT_EQ(forwardOnly.UseExternalIndex(&forwardOnly), nullptr);
}

TEST_P(QueryTest, ExecSQLRunsWithItsParametersWithoutOpening) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    OdbcTestEngines::DropTable(Engine(), "q_exec");
    Exec(Engine(), "create table q_exec (id integer, name varchar(20))");
    TKMQuery q(nullptr);
    q.SetLink(link.get());
    q.GetSQL()->SetText("insert into q_exec (id, name) values (:id, :name)");
    q.SetTypeTable("q_exec");
    q.ParamByName("id")->SetTypeField("id");
    q.ParamByName("name")->SetTypeField("name");
    q.ParamByName("id")->SetAsInteger(7);
    q.ParamByName("name")->SetAsString(Ansi("ósemka"));
    q.ExecSQL();
    EXPECT_FALSE(q.GetActive());
    const auto rows = OdbcTestEngines::QueryRaw(Engine(), "select id, name from q_exec");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0][0], "7");
    // The raw read shows the bytes as the engine stores them: SQLite holds UTF-8, so the expected
    // text is converted for it, while the other engine's result is compared in the program's own
    // encoding.
    EXPECT_EQ(*rows[0][1], Engine() == "sqlite" ? AnsiToUtf8(Ansi("ósemka")) : Ansi("ósemka"));
}

// Whatever way the lines change between two runs, the next run (opened or
// executed) runs the new text, never the one the query ran before: kept
// statements are kept by text, and the text is joined again after every
// change, in an update block of the lines at every run.
TEST_P(QueryTest, EachRunRunsTheLinesOfNow) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    OdbcTestEngines::DropTable(Engine(), "q_lines");
    Exec(Engine(), "create table q_lines (v integer)");
    TKMQuery q(nullptr);
    q.SetLink(link.get());
    // Opens, reads the first column of the first row and closes again, so each call is a complete
    // run and the lines may be changed in between.
    auto Value = [&] {
        q.Open();
        const std::string v = q.GetFields()->GetFields(0)->GetAsString();
        q.Close();
        return v;
    };
    TStringList other;
    other.Add("select 9 as v");
    struct TChange {
        const char* What;
        std::function<void(TStrings*)> Change;
        const char* Value;
    };
    // The changes are applied in turn to the same query, each to the lines the previous one left,
    // so their order matters. For instance, the added union line yields rows 3 and 0, and the
    // descending order keeps 3 as the first value.
    const TChange changes[] = {
        {"set as one text", [](TStrings* l) { l->SetText("select 1 as v"); }, "1"},
        {"the same text again", [](TStrings* l) { l->SetText("select 1 as v"); }, "1"},
        {"set as three lines", [](TStrings* l) { l->SetText("select\r\n2\r\nas v"); }, "2"},
        {"a line put", [](TStrings* l) { l->Put(1, "3"); }, "3"},
        {"a line added", [](TStrings* l) { l->Add("union all select 0 order by 1 desc"); }, "3"},
        {"a line deleted and one inserted",
         [](TStrings* l) {
             // The list is select, 3, as v and the union line. Deleting index 3 removes the union,
             // and the insert then gives select 3 + 1 as v, so 4. Inserting first would move as v
             // to index 3 and delete that instead.
             l->Delete(3);
             l->Insert(2, "+ 1");
         },
         "4"},
        {"assigned from another list", [&](TStrings* l) { l->Assign(&other); }, "9"},
        {"cleared and added",
         [](TStrings* l) {
             l->Clear();
             l->Add("select 5 as v");
         },
         "5"},
        {"changed inside an update block",
         [](TStrings* l) {
             l->BeginUpdate();
             l->Put(0, "select 6 as v");
             l->EndUpdate();
         },
         "6"},
    };
    for (const TChange& c : changes) {
        c.Change(q.GetSQL());
        EXPECT_EQ(Value(), c.Value) << c.What;
    }
    // The block stays open across two runs. No end of update has announced the change by then, so
    // the query has to join the lines at each run to see 7 and then 8.
    q.GetSQL()->BeginUpdate();
    q.GetSQL()->Put(0, "select 7 as v");
    EXPECT_EQ(Value(), "7") << "run inside an update block";
    q.GetSQL()->Put(0, "select 8 as v");
    EXPECT_EQ(Value(), "8") << "run again inside the same block";
    q.GetSQL()->EndUpdate();
    EXPECT_EQ(Value(), "8");

    q.GetSQL()->SetText("insert into q_lines (v) values (1)");
    q.ExecSQL();
    q.GetSQL()->Put(0, "insert into q_lines (v) values (2)");
    q.ExecSQL();
    q.GetSQL()->Put(0, "insert into q_lines (v) values (2 + 1)");
    q.ExecSQL();
    std::string stored;
    for (const auto& row : OdbcTestEngines::QueryRaw(Engine(), "select v from q_lines order by v")) stored += *row[0];
    // Each execution must insert its own value. If the second one had run the first text again,
    // the rows would be 1, 1 and 3, and the joined string 113.
    EXPECT_EQ(stored, "123");
}

TEST_P(QueryTest, SettingsRefusedWhileOpen) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery q(nullptr);
    q.SetLink(link.get());
    q.GetSQL()->SetText("select id from q_loop");
    // Negative limits are stored as 0. This is why setting -1 on the open query below raises
    // nothing: it becomes 0, which is the value already held.
    q.SetMaxRows(-5);
    EXPECT_EQ(q.GetMaxRows(), 0);
    q.SetLongDataColumnCount(-1);
    EXPECT_EQ(q.GetLongDataColumnCount(), 0);
    q.SetTypeTable("  q_loop  ");
    EXPECT_EQ(q.GetTypeTable(), "q_loop");
    q.Open();
    EXPECT_EQ(DataErrorOf([&] { q.SetForwardOnly(false); }), 0) << "an unchanged value is accepted";
    EXPECT_EQ(DataErrorOf([&] { q.SetForwardOnly(true); }), 342);
    // Unlike the settings that compare first, this one checks for an open query before looking at
    // the value, so callers must close the query even to set the same mode.
    EXPECT_EQ(DataErrorOf([&] { q.SetCachedUpdates(false); }), 342) << "refused even unchanged";
    EXPECT_EQ(DataErrorOf([&] { q.SetOpenEmpty(true); }), 342);
    EXPECT_EQ(DataErrorOf([&] { q.SetMaxRows(3); }), 342);
    EXPECT_EQ(DataErrorOf([&] { q.SetMaxRows(-1); }), 0);
    EXPECT_EQ(DataErrorOf([&] { q.SetLongDataColumnCount(1); }), 342);
    EXPECT_EQ(DataErrorOf([&] { q.SetLink(nullptr); }), 342);
    EXPECT_EQ(DataErrorOf([&] { q.SetLink(link.get()); }), 0) << "the same link again";
    q.Close();
    q.SetMaxRows(3);
    q.Open();
    EXPECT_EQ(q.GetCount(), 3);
}

TEST_P(QueryTest, OpeningWithoutAConnectedLinkFails) {
    TKMQuery q(nullptr);
    q.GetSQL()->SetText("select id from q_loop");
    EXPECT_EQ(DataErrorOf([&] { q.Open(); }), 396);
    EXPECT_FALSE(q.GetActive());
    EXPECT_EQ(DataErrorOf([&] { q.ExecSQL(); }), 396);

    // The link exists but is not connected, and the error is the same as with no link. It is
    // declared after q and so destroyed before it, which relies on a link unbinding its queries
    // when it goes.
    auto link = OdbcTestEngines::NewLink(Engine());
    q.SetLink(link.get());
    EXPECT_EQ(DataErrorOf([&] { q.Open(); }), 396);
    EXPECT_EQ(DataErrorOf([&] { q.ExecSQL(); }), 396);
    EXPECT_FALSE(q.GetActive());
    EXPECT_EQ(q.GetResultSet(), nullptr);

    bool isNull = false;
    int read = 0;
    char buffer[16];
    // Reading a portion from a query that is not open raises error 341 instead of returning false,
    // so a caller can tell it from the end of the data.
    EXPECT_EQ(DataErrorOf([&] { q.ReadLongDataPortion(buffer, isNull, read, 16, false, 0, nullptr); }), 341);
}

TEST_P(QueryTest, OpenEmptyNeedsNoLinkAndHasOnlyDeclaredFields) {
    for (const bool cached : {false, true}) {
        TKMQuery q(nullptr);
        q.GetSQL()->SetText("select id from q_loop");
        q.GetFields()->Add()->SetName("own");
        q.SetOpenEmpty(true);
        q.SetCachedUpdates(cached);
        q.Open();
        EXPECT_TRUE(q.GetActive());
        EXPECT_TRUE(q.GetIsEmpty());
        EXPECT_TRUE(q.GetEof());
        EXPECT_EQ(q.GetCount(), 0);
        EXPECT_EQ(q.GetFieldCount(), 1);
        EXPECT_EQ(q.GetResultSet(), nullptr);
        // The direct round ends here, because appending needs the cache. With it, the appended row
        // counts at once, both as a row and as a pending update, without any link.
        if (!cached) continue;
        q.Append();
        q.FieldByName("own")->SetAsString("local");
        EXPECT_EQ(q.GetCount(), 1);
        EXPECT_EQ(q.GetUpdatesCount(), 1);
    }
}

TEST_P(QueryTest, FailedOpeningLeavesNoResultSet) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    TKMQuery q(nullptr);
    q.SetLink(link.get());
    q.GetSQL()->SetText("select no_such_column from q_loop");
    // The error comes from the engine and its kind may differ, so any exception will do. What
    // matters is the state afterwards: closed, with no result set and no fields.
    EXPECT_ANY_THROW(q.Open());
    EXPECT_FALSE(q.GetActive());
    EXPECT_EQ(q.GetResultSet(), nullptr);
    EXPECT_EQ(q.GetFieldCount(), 0);
    // The link is still good for the next statement.
    q.GetSQL()->SetText("select count(*) as n from q_loop");
    q.Open();
    EXPECT_EQ(q.FieldByName("n")->GetAsInteger(), kLoopRows);
}

TEST_P(QueryTest, BindingFollowsTheLinkLifetime) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    auto q = std::make_unique<TKMQuery>(nullptr);
    auto other = std::make_unique<TKMQuery>(nullptr);
    q->SetLink(link.get());
    other->SetLink(link.get());
    ASSERT_EQ(link->GetQueryCount(), 2);
    EXPECT_EQ(link->GetQueries(0), q.get());
    q->GetSQL()->SetText("select id from q_loop");
    q->Open();

    // Disconnecting closes the bound queries.
    link->SetConnected(false);
    EXPECT_FALSE(q->GetActive());
    link->SetConnected(true);
    q->Open();

    // Freeing an open query frees its result set and unbinds it.
    q.reset();
    EXPECT_EQ(link->GetQueryCount(), 1);
    EXPECT_EQ(link->GetQueries(0), other.get());

    // A link that goes first leaves its queries unbound, not dangling.
    link.reset();
    EXPECT_EQ(other->GetLink(), nullptr);
    EXPECT_EQ(DataErrorOf([&] { other->Open(); }), 396);
}

TEST_P(QueryTest, ValueDataSetThatGoesFirstIsForgotten) {
    auto source = std::make_unique<TKMQuery>(nullptr);
    TKMQuery q(nullptr);
    q.SetValueDataSet(source.get());
    EXPECT_EQ(q.GetValueDataSet(), source.get());
    // The query holds a pointer to a data set it does not own. When that one is destroyed first,
    // the pointer must be cleared, or a later use would reach freed memory.
    source.reset();
    EXPECT_EQ(q.GetValueDataSet(), nullptr);
}

TEST_P(QueryTest, RecordsDriverInformationWhenAsked) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine());
    OdbcTestEngines::DropTable(Engine(), "q_info");
    Exec(Engine(), "create table q_info (id integer)");
    Exec(Engine(), "insert into q_info values (1)");
    Exec(Engine(), "insert into q_info values (2)");
    TKMQuery q(nullptr);
    q.SetLink(link.get());
    q.RecordDriverInfo = true;
    q.GetSQL()->SetText("update q_info set id = id + 10");
    q.ExecSQL();
    ASSERT_GE(q.GetDriverInfo()->Count(), 1);
    // Only the last line is compared, since a driver may record other messages before it. Both
    // rows match the update, which turns ids 1 and 2 into 11 and 12.
    EXPECT_EQ(q.GetDriverInfo()->Strings(q.GetDriverInfo()->Count() - 1), "2 row(s) affected");
    q.ClearDriverInfo();
    EXPECT_EQ(q.GetDriverInfo()->Count(), 0);
}

// The engine's name alone is the suffix of each test, so a failure tells at once which engine it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Engines, QueryTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
