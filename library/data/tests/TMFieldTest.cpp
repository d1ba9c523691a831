/*
 * Checks the value and definition rules of TMField and its list, TMFields, mostly on fields bound
 * to small in-memory sets. A table of cases writes a value in one kind, stores it in a column and
 * reads it back in a chosen kind, comparing the value or the error number. Later tests cover null,
 * change notices, names and their hashed lookup, assignment, comparison, SQL literals and editor
 * operations. A one-row set in the manner of a query shows how result columns are bound to fields
 * on opening and given up on closing.
 */
#include "library/data/TMField.h"
#include "library/data/tests/DataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/data/FieldNameIndex.h"
#include "library/data/TMCustomDataSet.h"
#include "library/data/TMDataInterface.h"
#include "library/data/TMDataSet.h"
#include "library/data/TMFields.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/EMException.h"
#include "library/foundation/TxTools.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/TStrings.h"

namespace {

// The format settings, the language and the literal style are global and would carry over from one
// test to the next, so SetUp puts them to known values; TearDown restores the format after a test
// that changed the separator.
class TMFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        FormatSettings = TFormatSettings::Polish();
        EMException::Language = 0;
        TxTools::DBLiterals = 0;
    }
    void TearDown() override { FormatSettings = TFormatSettings::Polish(); }
};

// Runs `action`; the EMDataError number it raised, or 0.
TMField* AddField(TMDataSet& set, const char* name, TMFieldType type) {
    // The field joins at the end of the list and belongs to it. Add it before Open: one that joins
    // an open set gets no dataset column.
    TMField* field = set.GetFields()->Add();
    field->SetName(name);
    field->SetType(type);
    return field;
}

// An open in-memory set with one empty row and a field named F of `type`.
struct TOneRow {
    explicit TOneRow(TMFieldType type, const char* name = "F") {
        // The order matters: the field must be there when Open binds columns, and Append supplies
        // the current record without which reads and writes raise 343.
        Field = AddField(Set, name, type);
        Set.Open();
        Set.Append();
    }
    TMDataSet Set{nullptr};
    TMField* Field;
};

// ---- Conversions -----------------------------------------------------------

// A value handed to a setter, in one of the five kinds.
struct TIn {
    // Kind picks the setter and decides which of Text and Number counts. A long double holds an
    // int or a double exactly, so the value reaches the setter unchanged.
    TMFieldType Kind;
    AnsiString Text;
    long double Number;
};
TIn Txt(const char* text) { return {mftString, text, 0}; }
TIn Int(int value) { return {mftInteger, {}, static_cast<long double>(value)}; }
TIn Flt(double value) { return {mftFloat, {}, value}; }
TIn Ext(long double value) { return {mftExtended, {}, value}; }
TIn Dt(double value) { return {mftDateTime, {}, value}; }

// What a getter gave: an error number, or the text or number read.
struct TOut {
    // Either an error number with the rest empty, or 0 and the value read. Numbers are compared
    // exactly, with no tolerance.
    int Error;
    AnsiString Text;
    long double Number;
    bool operator==(const TOut& o) const { return Error == o.Error && Text == o.Text && Number == o.Number; }
};
TOut Err(int code) { return {code, {}, 0}; }
TOut Says(const char* text) { return {0, text, 0}; }
TOut Is(long double number) { return {0, {}, number}; }

// Printing narrows Number to double, so two values that differ beyond the precision of double look
// alike in a failure message.
void PrintTo(const TOut& out, std::ostream* os) {
    *os << "{error " << out.Error << ", text \"" << out.Text << "\", number " << static_cast<double>(out.Number) << "}";
}

void Write(TMField* field, const TIn& in) {
    switch (in.Kind) {
        case mftString: field->SetAsString(in.Text); return;
        case mftInteger: field->SetAsInteger(static_cast<int>(in.Number)); return;
        case mftFloat: field->SetAsFloat(static_cast<double>(in.Number)); return;
        case mftExtended: field->SetAsExtended(in.Number); return;
        case mftDateTime: field->SetAsDateTime(static_cast<double>(in.Number)); return;
    }
}

TOut Read(const TMField* field, TMFieldType kind) {
    switch (kind) {
        case mftString: return {0, field->GetAsString(), 0};
        case mftInteger: return Is(field->GetAsInteger());
        case mftFloat: return Is(field->GetAsFloat());
        case mftExtended: return Is(field->GetAsExtended());
        case mftDateTime: return Is(field->GetAsDateTime());
    }
    // Reached for a kind outside the five; -1 matches no expected code, so the case fails.
    return Err(-1);
}

// One case is two conversions: Written into the Storage type, then Storage into ReadAs. With
// integer storage, 2.5 is rounded to 3 on the way in; with text storage it is kept as "2,5" and
// then read as integer 0.
struct TConversionCase {
    TMFieldType Storage;
    TIn Written;
    TMFieldType ReadAs;
    TOut Expected;
};

const double kMarch5 = 45356.0;                      // 2024-03-05
// The fraction is the part of the day gone by: 14.5 / 24 is about 0.604.
const double kMarch5At1430 = 45356.0 + 14.5 / 24.0;  // 2024-03-05 14:30

// The storage column is a field of that type in the in-memory set; the
// written value and the value read go through the conversions.
const std::vector<TConversionCase> kConversionCases = {
    // Text column.
    {mftString, Int(42), mftString, Says("42")},
    {mftString, Int(-7), mftInteger, Is(-7)},
    {mftString, Flt(2.5), mftString, Says("2,5")},                 // the locale's separator
    {mftString, Flt(1.0 / 3), mftString, Says("0,333333333333")},  // 12 places at most
    {mftString, Flt(2.5), mftInteger, Is(0)},                      // "2,5" is no integer: 0, no error
    {mftString, Ext(3.25L), mftExtended, Is(3.25L)},
    {mftString, Txt(" 12.5 "), mftFloat, Is(12.5)},  // trimmed; a dot reads as well
    {mftString, Txt("12,5"), mftFloat, Is(12.5)},
    {mftString, Txt("abc"), mftFloat, Err(302)},
    {mftString, Txt("abc"), mftExtended, Err(303)},
    {mftString, Txt(""), mftFloat, Err(302)},
    {mftString, Txt("abc"), mftDateTime, Err(322)},
    {mftString, Txt("42"), mftDateTime, Err(322)},  // only the compressed form is read
    {mftString, Dt(kMarch5At1430), mftString, Says("20240305143000000")},
    {mftString, Dt(kMarch5At1430), mftDateTime, Is(kMarch5At1430)},
    // Text to integer: the platform's reading with default 0.
    {mftString, Txt("  +17"), mftInteger, Is(17)},
    {mftString, Txt("$1F"), mftInteger, Is(31)},
    {mftString, Txt("x10"), mftInteger, Is(16)},
    {mftString, Txt("-0X10"), mftInteger, Is(-16)},
    {mftString, Txt("$FFFFFFFF"), mftInteger, Is(-1)},
    {mftString, Txt("$100000000"), mftInteger, Is(0)},
    {mftString, Txt("2147483647"), mftInteger, Is(INT_MAX)},
    {mftString, Txt("-2147483648"), mftInteger, Is(INT_MIN)},
    {mftString, Txt("2147483648"), mftInteger, Is(0)},
    {mftString, Txt("12 "), mftInteger, Is(0)},  // trailing blanks are not removed
    {mftString, Txt(""), mftInteger, Is(0)},
    // Integer column.
    {mftInteger, Txt("77"), mftInteger, Is(77)},
    {mftInteger, Txt("12,5"), mftInteger, Is(0)},
    {mftInteger, Txt("abc"), mftString, Says("0")},
    {mftInteger, Flt(2.5), mftInteger, Is(3)},  // halves away from zero
    {mftInteger, Flt(-2.5), mftInteger, Is(-3)},
    {mftInteger, Flt(2.4999), mftInteger, Is(2)},
    {mftInteger, Flt(1e12), mftInteger, Err(310)},
    {mftInteger, Ext(-1e12L), mftInteger, Err(314)},
    {mftInteger, Ext(7.5L), mftInteger, Is(8)},
    {mftInteger, Dt(kMarch5At1430), mftInteger, Is(45356)},  // the day number
    {mftInteger, Dt(-1.5), mftInteger, Is(-1)},              // truncated toward zero
    {mftInteger, Dt(1e12), mftInteger, Err(318)},
    {mftInteger, Int(45356), mftDateTime, Is(kMarch5)},  // midnight of that day
    {mftInteger, Int(5), mftFloat, Is(5)},
    {mftInteger, Int(-5), mftExtended, Is(-5)},
    // Double column.
    {mftFloat, Txt("1,25"), mftFloat, Is(1.25)},
    {mftFloat, Txt("1.25"), mftFloat, Is(1.25)},
    {mftFloat, Txt("1,2345678901234"), mftString, Says("1,2345678901")},  // rounded at 10 places, the tool's limit
    {mftFloat, Txt("x"), mftFloat, Err(302)},
    {mftFloat, Flt(1.25), mftString, Says("1,25")},
    {mftFloat, Flt(2.5), mftInteger, Is(3)},
    {mftFloat, Flt(1e12), mftInteger, Err(310)},
    {mftFloat, Flt(0.1), mftExtended, Is(static_cast<long double>(0.1))},  // exact, not re-rounded
    {mftFloat, Flt(kMarch5At1430), mftDateTime, Is(kMarch5At1430)},
    // Extended column.
    {mftExtended, Txt("3,5"), mftExtended, Is(3.5L)},
    {mftExtended, Txt("abc"), mftExtended, Err(303)},
    {mftExtended, Ext(1.0L / 3), mftExtended, Is(1.0L / 3)},  // all 64 bits kept
    {mftExtended, Ext(1.0L / 3), mftFloat, Is(static_cast<double>(1.0L / 3))},
    {mftExtended, Ext(1e400L), mftFloat, Err(315)},
    {mftExtended, Ext(1e400L), mftDateTime, Err(316)},
    {mftExtended, Ext(1e12L), mftInteger, Err(314)},
    {mftExtended, Flt(1e300), mftFloat, Is(1e300)},
    {mftExtended, Ext(3.5L), mftString, Says("3,5")},
    // Date-time column: shown and entered as text in the four-digit-year form.
    {mftDateTime, Txt("2024-03-05 14:30:00"), mftDateTime, Is(kMarch5At1430)},
    {mftDateTime, Txt("20240305143000000"), mftDateTime, Err(304)},
    {mftDateTime, Txt("nonsense"), mftDateTime, Err(304)},
    {mftDateTime, Dt(kMarch5At1430), mftString, Says("2024-03-05 14:30:00")},
    {mftDateTime, Dt(kMarch5At1430), mftInteger, Is(45356)},
    {mftDateTime, Dt(kMarch5At1430), mftFloat, Is(kMarch5At1430)},
    {mftDateTime, Int(45356), mftDateTime, Is(kMarch5)},
    {mftDateTime, Flt(1.75), mftExtended, Is(1.75)},
};

TEST_F(TMFieldTest, ConversionsFollowTheTableOfRulesAndCodes) {
    for (size_t i = 0; i < kConversionCases.size(); ++i) {
        const TConversionCase& c = kConversionCases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        // A new row for each case: a value left by the one before could be equal to the written
        // one, and an equal value is not stored again.
        TOneRow row(c.Storage);
        TOut got;
        try {
            // Write and read share the try, as either can raise. Flt(1e12) raises 310 on the write
            // into an integer column, but on the read as integer from a double column.
            Write(row.Field, c.Written);
            got = Read(row.Field, c.ReadAs);
        } catch (const EMDataError& e) {
            got = Err(e.GetNumber());
        }
        EXPECT_EQ(got, c.Expected);
    }
}

TEST_F(TMFieldTest, ConversionErrorNamesTheFieldAndKeepsTheCause) {
    TOneRow row(mftFloat, "CENA");
    try {
        row.Field->SetAsString("abc");
        FAIL() << "no error";
    } catch (const EMDataError& e) {
        EXPECT_EQ(e.GetNumber(), 302);
        EXPECT_EQ(e.GetDetail(), "CENA");
        EXPECT_EQ(e.GetTopicCount(), 2) << "the failed step is the cause";
    }
    // The text is converted before the column is touched, so the row stays as Append left it.
    EXPECT_TRUE(row.Field->GetIsNull()) << "a failed conversion stores nothing";
}

TEST_F(TMFieldTest, DoubleTextReadsTheSameWhateverTheLocaleSeparator) {
    // Reading takes a comma and a dot alike; writing to text follows the separator, now a dot, so
    // the last check expects "8.5" and not "8,5".
    FormatSettings.DecimalSeparator = '.';
    TOneRow row(mftFloat);
    row.Field->SetAsString("7,25");
    EXPECT_EQ(row.Field->GetAsFloat(), 7.25);
    row.Field->SetAsString("8.5");
    EXPECT_EQ(row.Field->GetAsFloat(), 8.5);
    EXPECT_EQ(row.Field->GetAsString(), "8.5");
}

// ---- Null values ---------------------------------------------------------------

TEST_F(TMFieldTest, NullReadsAsEmptyZeroAndTheFirstOfJanuary1970) {
    // Null as a date is day 25569, 19787 days before the 45356 of 2024-03-05, and not day 0,
    // though null reads as 0 in the number getters.
    const TDateTime jan1970 = EncodeDate(1970, 1, 1);
    for (TMFieldType type : {mftString, mftInteger, mftFloat, mftExtended, mftDateTime}) {
        SCOPED_TRACE(static_cast<int>(type));
        TOneRow row(type);
        EXPECT_TRUE(row.Field->GetIsNull());
        EXPECT_EQ(row.Field->GetAsString(), "");
        EXPECT_EQ(row.Field->GetAsInteger(), 0);
        EXPECT_EQ(row.Field->GetAsFloat(), 0);
        EXPECT_EQ(row.Field->GetAsExtended(), 0);
        EXPECT_EQ(row.Field->GetAsDateTime(), jan1970);
        EXPECT_EQ(row.Field->GetPreviousDateTime(), jan1970);

        // A null reads as 0, so a comparison of values alone would take this write for no change
        // and lose it.
        Write(row.Field, Int(0));
        EXPECT_FALSE(row.Field->GetIsNull()) << "0 over null is a value";
        row.Field->SetNull();
        EXPECT_TRUE(row.Field->GetIsNull());
        EXPECT_EQ(row.Field->GetAsDateTime(), jan1970);
    }
}

TEST_F(TMFieldTest, UnboundFieldReadsNullAndIgnoresWrites) {
    TOneRow row(mftInteger);
    TMField* late = AddField(row.Set, "Late", mftInteger);  // added while open: no dataset column
    EXPECT_EQ(late->GetDSIndex(), -1);
    // With dataset index -1 there is no column to write to; both calls return without an error.
    late->SetAsInteger(5);
    late->SetNull();
    EXPECT_TRUE(late->GetIsNull());
    EXPECT_EQ(late->GetAsInteger(), 0);
    EXPECT_EQ(late->GetAsDateTime(), EncodeDate(1970, 1, 1));
    EXPECT_TRUE(row.Field->GetIsNull()) << "the write reached no other column";
}

// ---- Change rules --------------------------------------------------------------

struct TChangeLog {
    explicit TChangeLog(TMCustomDataSet* set) : Interface(nullptr, nullptr) {
        Interface.OnNotify = [this](TMDataInterface*, TMDataInterfaceAction action, int param) {
            // Other actions are passed over, the detach among them. That one comes when Params is
            // already destroyed, since Params is declared after Interface, so the handler must not
            // touch it then.
            if (action == mdiaFieldChange) Params.push_back(param);
        };
        Interface.SetDataSet(set);
    }
    TMDataInterface Interface;
    std::vector<int> Params;
};

TEST_F(TMFieldTest, SameValueAgainIsNeitherCheckedNorAnnounced) {
    TMDataSet set(nullptr);
    AddField(set, "A", mftString);
    TMField* b = AddField(set, "B", mftInteger);
    set.Open();
    set.Append();
    TChangeLog log(&set);

    b->SetAsInteger(3);
    // The text is converted to 3 first and then compared with the stored value, so nothing is
    // announced.
    b->SetAsString("3");  // converts to the same integer
    EXPECT_EQ(log.Params, std::vector<int>{1}) << "one change, with the field's index";

    set.SetReadOnly(true);
    EXPECT_EQ(DataErrorOf([&] { b->SetAsInteger(3); }), 0) << "no change, no read-only check";
    EXPECT_EQ(DataErrorOf([&] { b->SetAsInteger(4); }), 344);
    EXPECT_EQ(DataErrorOf([&] { b->SetNull(); }), 344);
    EXPECT_EQ(b->GetAsInteger(), 3);

    set.SetReadOnly(false);
    b->SetNull();
    b->SetNull();  // already null: nothing
    EXPECT_EQ(log.Params, (std::vector<int>{1, 1}));
    // A refresh announces without a change: Refresh sends the field's index 1, RefreshAll sends
    // -1.
    b->Refresh();
    set.GetFields()->RefreshAll();
    EXPECT_EQ(log.Params, (std::vector<int>{1, 1, 1, -1}));
}

TEST_F(TMFieldTest, DataSetChecksComeBeforeAnyValueAccess) {
    // A list without a dataset: its field raises 331. With a set the checks go on in order, closed
    // first (341), then no current record (343).
    TMFields loose(nullptr);
    TMField* orphan = loose.Add();
    EXPECT_EQ(DataErrorOf([&] { orphan->GetAsString(); }), 331);

    TMDataSet set(nullptr);
    TMField* f = AddField(set, "F", mftString);
    EXPECT_EQ(DataErrorOf([&] { f->GetAsString(); }), 341);
    // Previous values need an open set as well, but no record.
    EXPECT_EQ(DataErrorOf([&] { f->GetPreviousString(); }), 341);
    set.Open();
    EXPECT_EQ(DataErrorOf([&] { f->GetAsString(); }), 343);
    EXPECT_EQ(DataErrorOf([&] { f->SetAsString("x"); }), 343);
    EXPECT_EQ(DataErrorOf([&] { f->GetIsNull(); }), 343);
    EXPECT_EQ(f->GetPreviousString(), "") << "previous values allow an empty dataset";
    EXPECT_TRUE(f->GetWasNull());
}

// ---- Names ------------------------------------------------------------------------

TEST_F(TMFieldTest, NamesAreTrimmedValidatedAndUniqueIgnoringCase) {
    TMFields list(nullptr);
    TMField* a = list.Add();
    TMField* b = list.Add();
    a->SetName("  Cena ");
    EXPECT_EQ(a->GetFieldName(), "Cena");
    // Codes by rule: 332 for a character that may not stand in a name, a blank or a Polish letter
    // here, 333 for a leading digit, 334 for a name another field of the list has.
    EXPECT_EQ(DataErrorOf([&] { b->SetName("Ce na"); }), 332);
    EXPECT_EQ(DataErrorOf([&] { b->SetName(Ansi("Ilość")); }), 332);
    EXPECT_EQ(DataErrorOf([&] { b->SetName("1abc"); }), 333);
    EXPECT_EQ(DataErrorOf([&] { b->SetName(" CENA"); }), 334);
    // The field itself is left out of the uniqueness check, or changing the case of its own name
    // would raise 334.
    a->SetName("CENA");  // its own name in other letter case
    EXPECT_EQ(a->GetFieldName(), "CENA");
    b->SetName("");
    EXPECT_EQ(b->GetFieldName(), "");

    try {
        b->SetName(" cena ");
    } catch (const EMDataError& e) {
        EXPECT_EQ(e.GetDetail(), " cena ") << "the name as given";
    }
    try {
        b->SetName(" 9x ");
    } catch (const EMDataError& e) {
        EXPECT_EQ(e.GetDetail(), "9x") << "the trimmed name validated";
    }
    EXPECT_TRUE(a->HasName(" cena"));
    // Two empty names do not count as the same, so unnamed fields can stand side by side in a
    // list.
    EXPECT_FALSE(TMField::IsTheSameName("", ""));
    EXPECT_EQ(list.ByName(" cEnA ")->GetFieldName(), "CENA");
    EXPECT_EQ(list.Find("nope"), nullptr);
    EXPECT_EQ(DataErrorOf([&] { list.ByName("nope"); }), 337);
    EXPECT_EQ(DataErrorOf([&] { list.GetFields(2); }), 336);
    EXPECT_EQ(DataErrorOf([&] { list.GetFields(-1); }), 336);
    EXPECT_EQ(DataErrorOf([&] { list.ByDSIndex(0); }), 338);
    // An unbound field has dataset index -1 itself; asking for -1 must raise all the same and not
    // find one.
    EXPECT_EQ(DataErrorOf([&] { list.ByDSIndex(-1); }), 338);
}

TEST_F(TMFieldTest, LookupByNameAgreesWithTheNameComparison) {
    TMFields list(nullptr);
    for (const char* name : {"Cena", "TowId", "Nazwa_1", "x"}) list.Add()->SetName(name);
    struct TCase {
        AnsiString Probe;
        const char* Found;  // null: no field
    };
    // Outer blanks, a tab and the character 1 are trimmed off, and case is ignored; a blank
    // inside, a missing character or an accented letter makes another name.
    const TCase cases[] = {
        {"Cena", "Cena"},
        {"cENA", "Cena"},
        {"  towid\t", "TowId"},
        {"NAZWA_1", "Nazwa_1"},
        {"Nazwa_ 1", nullptr},
        {"Nazwa1", nullptr},
        {"X", "x"},
        {" ", nullptr},
        {"", nullptr},
        {Ansi("Cęna"), nullptr},
        {Ansi("Céna"), nullptr},
        {"Cena\x01", "Cena"},
        {"CenaX", nullptr},
        {"Cen", nullptr},
    };
    for (const TCase& c : cases) {
        TMField* found = list.Find(c.Probe);
        EXPECT_EQ(found ? found->GetFieldName() : AnsiString("(none)"), AnsiString(c.Found ? c.Found : "(none)"))
            << "probe '" << c.Probe << "'";
        if (found) EXPECT_TRUE(TMField::IsTheSameName(found->GetFieldName(), c.Probe));
    }

    // The lookup follows renames, new fields and freed ones.
    list.Find("Cena")->SetName("Netto");
    EXPECT_EQ(list.Find("cena"), nullptr);
    EXPECT_EQ(list.Find("NETTO")->GetFieldName(), "Netto");
    list.Add()->SetName("Cena");
    EXPECT_EQ(list.Find("CENA")->GetFieldName(), "Cena");
    // Deleting a field takes it off the list and out of the lookup.
    delete list.Find("towid");
    EXPECT_EQ(list.Find("TowId"), nullptr);
    EXPECT_EQ(DataErrorOf([&] { list.Add()->SetName("NETTO"); }), 334) << "uniqueness still sees every field";
    // A field that joins in the middle and is named there is found, and
    // every other name still answers with its own field.
    auto* inserted = static_cast<TMField*>(list.Insert(0));
    // The field joins at 0 and pushes the others one index up, so a lookup by position would now
    // answer with the neighbour unless it is kept in step.
    inserted->SetName("Vat");
    EXPECT_EQ(list.Find("VAT"), inserted);
    // Unnamed fields are skipped; one is in the list, because the SetName("NETTO") above raised
    // after Add had run.
    for (int i = 0; i < list.Count(); ++i)
        if (!list.GetFields(i)->GetFieldName().empty())
            EXPECT_EQ(list.Find(list.GetFields(i)->GetFieldName()), list.GetFields(i)) << i;
}

TEST_F(TMFieldTest, FoldedBytesAreEqualExactlyWhenTheCollationIgnoresTheirCase) {
    // Every pair of one-byte texts: the fold and the comparison agree, so
    // the hashed lookup can neither miss a namesake nor invent one.
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b) {
            const char x = static_cast<char>(a), y = static_cast<char>(b);
            const bool same = AnsiSameText(std::string_view(&x, 1), std::string_view(&y, 1));
            // Stops at the first pair that disagrees rather than reporting up to 65536 of them.
            ASSERT_EQ(TFieldNameIndex::Fold(static_cast<unsigned char>(a)) ==
                          TFieldNameIndex::Fold(static_cast<unsigned char>(b)),
                      same)
                << a << " " << b;
        }
    // The three strings line up by index, which works because Ansi gives one byte per letter. A
    // Polish letter must fold to its own other case and stay apart from the plain letter: ą equals
    // Ą but not a.
    const AnsiString lower = Ansi("ąćęłńóśźż"), upper = Ansi("ĄĆĘŁŃÓŚŹŻ"), plain = "acelnoszz";
    for (size_t i = 0; i < lower.size(); ++i) {
        EXPECT_EQ(TFieldNameIndex::Fold(lower[i]), TFieldNameIndex::Fold(upper[i])) << i;
        EXPECT_NE(TFieldNameIndex::Fold(lower[i]), TFieldNameIndex::Fold(plain[i])) << i;
    }
}

TEST_F(TMFieldTest, CreateValidNameMakesANameOfAnyText) {
    // The rules behind the pairs: Polish letters lose their marks, other characters not allowed in
    // a name are dropped, and a result that is empty or starts with a digit gets an underscore in
    // front. "1abc" becomes "_1abc", and three blanks become "_".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Zażółć gęślą", "Zazolcgesla"},
        {"1abc", "_1abc"},
        {"   ", "_"},
        {"", "_"},
        {"a-b.c d", "abcd"},
        {"_ok_9", "_ok_9"},
        {"KontrId", "KontrId"},
        {"9", "_9"},
        {"aµz", "az"},
        {"Z_ł", "Z_l"},
    };
    for (const auto& c : cases) EXPECT_EQ(TMField::CreateValidName(Ansi(c.in)), c.out) << c.in;
}

TEST_F(TMFieldTest, NameAndTypeAreFixedWhileBoundToAnOpenDataSet) {
    TOneRow row(mftInteger);
    EXPECT_EQ(DataErrorOf([&] { row.Field->SetName("G"); }), 342);
    EXPECT_EQ(DataErrorOf([&] { row.Field->SetType(mftFloat); }), 342);
    row.Field->SetName(" F ");  // the same name: nothing to check
    row.Set.Close();
    row.Field->SetType(mftFloat);
    EXPECT_EQ(row.Field->GetDataType(), mftFloat);
    // With the set closed no column is bound, and SetType brings the column type along with the
    // declared one.
    EXPECT_EQ(row.Field->GetDBType(), mftFloat);
}

TEST_F(TMFieldTest, SettingsClampAndNamePathsUseTheFieldName) {
    TMFields list(nullptr);
    TMField* f = list.Add();
    // Both setters correct a value out of range without an error: a limit of -3 becomes 0, a
    // drop-down of 0 rows becomes 1.
    f->SetEditLimit(-3);
    f->SetDropDownRows(0);
    EXPECT_EQ(f->GetEditLimit(), 0);
    EXPECT_EQ(f->GetDropDownRows(), 1);
    EXPECT_EQ(f->GetDisplayName(), "TMField");
    f->SetName("Kod");
    EXPECT_EQ(f->GetDisplayName(), "Kod");
    EXPECT_EQ(f->GetNamePath(), "TMFields.Kod");
    EXPECT_EQ(f->GetDBColumnName(), "Kod") << "unbound: its own name";

    TMDataSet set(nullptr);
    set.SetName("Towary");
    set.GetFields()->Add()->SetName("Kod");
    // The path starts with the owner: the set's name here, the list's class name above, where no
    // set owns the list.
    EXPECT_EQ(set.FieldByName("Kod")->GetNamePath(), "Towary.Fields.Kod");
}

TEST_F(TMFieldTest, AssignCopiesTheDefinitionButNeverADuplicateName) {
    TMFields list(nullptr);
    TMField* source = list.Add();
    source->SetName("Kod");
    source->SetType(mftExtended);
    source->Param = 9;
    source->SetEditLimit(12);
    source->EditMask = "999";
    source->EditStyle = mesDrop;
    source->AllowEdit = false;
    source->SetDropDownRows(3);
    source->GetDropList()->Add("a");
    // Set to something other than the default, so that the check below can tell that Assign leaves
    // it alone.
    source->SetAlignment(maCenter);

    TMFields other(nullptr);
    TMField* copy = other.Add();
    copy->Assign(source);
    EXPECT_EQ(copy->GetFieldName(), "Kod");
    EXPECT_EQ(copy->GetDataType(), mftExtended);
    EXPECT_EQ(copy->Param, 9);
    EXPECT_EQ(copy->GetEditLimit(), 12);
    EXPECT_EQ(copy->EditMask, "999");
    EXPECT_EQ(copy->EditStyle, mesDrop);
    EXPECT_FALSE(copy->AllowEdit);
    EXPECT_EQ(copy->GetDropDownRows(), 3);
    EXPECT_EQ(copy->GetDropList()->Text(), "a\r\n");
    EXPECT_EQ(copy->GetAlignment(), maLeftTop) << "alignment is not copied";

    // A field that never had its drop list asked for has an empty one: it
    // empties the copy's, and hands out no lines.
    TMField* emptied = other.Add();
    emptied->Assign(source);
    ASSERT_EQ(emptied->GetDropList()->Text(), "a\r\n");
    emptied->Assign(other.Add());
    EXPECT_EQ(emptied->GetDropList()->Text(), "");
    TStringList shown;
    // A line that must go: GetDropList replaces the caller's list and does not add to it.
    shown.Add("stale");
    int shownRows = 0;
    other.Add()->GetDropList(&shown, shownRows);
    EXPECT_EQ(shown.Count(), 0);

    TMField* twin = list.Add();
    // The name is left empty rather than doubled; the type is still copied.
    twin->Assign(source);  // the list already holds "Kod"
    EXPECT_EQ(twin->GetFieldName(), "");
    EXPECT_EQ(twin->GetDataType(), mftExtended);
    // A named field that gives its name up for a copy's is no longer found
    // by it, and is found by the name it takes next.
    TMField* named = list.Add();
    named->SetName("Cena");
    EXPECT_EQ(list.Find("Cena"), named);
    // The copied name is taken by source, and the old one is given up too, so the field ends
    // without a name and the lookup must forget "Cena".
    named->Assign(source);
    EXPECT_EQ(named->GetFieldName(), "");
    EXPECT_EQ(list.Find("Cena"), nullptr);
    named->SetName("Netto");
    EXPECT_EQ(list.Find("netto"), named);
    EXPECT_EQ(list.Find("Kod"), source);

    TStringList notAField;
    // An object that is no field raises; a null source changes nothing.
    EXPECT_THROW(copy->Assign(&notAField), EConvertError);
    copy->Assign(nullptr);
    EXPECT_EQ(copy->GetFieldName(), "Kod");
}

// ---- Result columns ------------------------------------------------------------

// A one-row result in the manner of a query: columns with a name, a type and
// a value; opening offers the columns to the fields in three passes; values
// are read by result column in the column's type.
class TColumnSet : public TMCustomDataSet {
    BRL_CLASS(TColumnSet, TMCustomDataSet)
    struct TColumn {
        AnsiString Name;
        TMFieldType Type;
        // Text answers string reads, Number the other types.
        AnsiString Text;
        long double Number;
    };
    explicit TColumnSet(std::vector<TColumn> columns) : TMCustomDataSet(nullptr), Columns(std::move(columns)) {}
    ~TColumnSet() override { BeforeDestruction(); }

    void* GetExternalIndexData() override { return nullptr; }
    void* UseExternalIndex(void*) override { return nullptr; }
    // Makes a field's value be read in the column's type and then converted to the type declared
    // for the field.
    bool UseFieldDBTypes() const override { return true; }

    std::vector<TColumn> Columns;

protected:
    int DoGetCount() override { return 1; }
    void DoActivate() override {
        std::vector<bool> taken(Columns.size(), false);
        for (int pass = 1; pass <= 3; ++pass)
            for (size_t c = 0; c < Columns.size(); ++c)
                if (!taken[c])
                    taken[c] = GetFields()->AssignDBField(Columns[c].Name, Columns[c].Type, pass, static_cast<int>(c));
        // Added fields join in the order of the passes, not of the columns. In the test below ID
        // joins in pass 1 and Ilosc in pass 2, yet Ilosc has column 0 and must come before ID.
        GetFields()->SortImportedDBFields();
    }
    void DoDeactivate() override {}
    void DoSetPosition(int) override {}
    int GetRealPosition() override { return 0; }
    // A field without a column has index -1 and is null here. The getters below index Columns
    // without a check, so -1 has to be stopped at this point.
    bool IsCurrentFieldNull(int, int col) override { return col < 0; }
    AnsiString GetCurrentStringFieldValue(int, int col) override { return Columns[col].Text; }
    int GetCurrentIntegerFieldValue(int, int col) override { return static_cast<int>(Columns[col].Number); }
    double GetCurrentFloatFieldValue(int, int col) override { return static_cast<double>(Columns[col].Number); }
    long double GetCurrentExtendedFieldValue(int, int col) override { return Columns[col].Number; }
    TDateTime GetCurrentDateTimeFieldValue(int, int col) override { return static_cast<double>(Columns[col].Number); }
};

TEST_F(TMFieldTest, ResultColumnsBindInThreePassesAndAddedFieldsFollowColumnOrder) {
    // Pass 1 gives Cena to the declared field and adds the first ID. Pass 2 adds Ilość as Ilosc.
    // Pass 3 takes what is left: the second ID becomes ID_1 and 1col becomes _1col.
    TColumnSet set({{Ansi("Ilość"), mftFloat, "", 2.5L},
                    {"Cena", mftFloat, "", 12.5L},
                    {"ID", mftInteger, "", 7},
                    {"ID", mftInteger, "", 8},
                    {"1col", mftString, "x", 0}});
    TMField* cena = set.GetFields()->Add();
    cena->SetName("cena");  // declared, as text: read in the column's type and converted
    set.Open();

    std::vector<AnsiString> names;
    for (int i = 0; i < set.GetFieldCount(); ++i) names.push_back(set.GetFields()->GetFields(i)->GetFieldName());
    EXPECT_EQ(names, (std::vector<AnsiString>{"cena", "Ilosc", "ID", "ID_1", "_1col"}));
    EXPECT_FALSE(cena->GetImported());
    EXPECT_EQ(cena->GetDBIndex(), 1);
    EXPECT_EQ(cena->GetDataType(), mftString) << "binding keeps the declared type";
    EXPECT_EQ(cena->GetDBType(), mftFloat);
    EXPECT_EQ(cena->GetAsString(), "12,5");
    // 12.5 is rounded to 13 from the double column; read by way of the text "12,5" it would be 0,
    // as the table above shows.
    EXPECT_EQ(cena->GetAsInteger(), 13);

    TMField* ilosc = set.FieldByName("ilosc");
    EXPECT_TRUE(ilosc->GetImported());
    EXPECT_EQ(ilosc->GetDBColumnName(), Ansi("Ilość"));
    EXPECT_EQ(ilosc->GetAsFloat(), 2.5);
    EXPECT_EQ(set.FieldByName("ID")->GetAsInteger(), 7);
    EXPECT_EQ(set.FieldByName("ID_1")->GetAsInteger(), 8);
    EXPECT_EQ(set.FieldByName("_1col")->GetDSIndex(), 4);
    EXPECT_EQ(set.GetFields()->ByDSIndex(2)->GetFieldName(), "ID");

    set.Close();
    EXPECT_EQ(set.GetFieldCount(), 1) << "closing frees the added fields";
    // The declared field stays on the list but loses both indexes.
    EXPECT_EQ(cena->GetDBIndex(), -1);
    EXPECT_EQ(cena->GetDSIndex(), -1);
    EXPECT_EQ(cena->GetDBColumnName(), "Cena") << "the column name survives closing";
    set.Columns.erase(set.Columns.begin() + 1);  // no "Cena" column any more
    set.Open();
    EXPECT_EQ(cena->GetDBColumnName(), "cena") << "cleared on opening; unbound, so its own name";
    EXPECT_TRUE(cena->GetIsNull());
}

// Everything a field shows of itself, its value included, in one line.
std::string FieldState(TMField* f) {
    TStringList drop;
    int rows = 0;
    f->GetDropList(&drop, rows);
    // Serial and ID are left out, since they differ between the two sets that are compared. The
    // result is a string, so a failed comparison shows which part differs.
    return std::string(f->GetFieldName()) + " type " + std::to_string(f->GetDataType()) + "/" +
           std::to_string(f->GetDBType()) + " col " + std::to_string(f->GetDBIndex()) + "/" +
           std::to_string(f->GetDSIndex()) + " '" + std::string(f->GetDBColumnName()) + "' index " +
           std::to_string(f->Index()) + (f->GetImported() ? " added" : " declared") + " limit " +
           std::to_string(f->GetEditLimit()) + " align " + std::to_string(f->GetAlignment()) + " style " +
           std::to_string(f->EditStyle) + (f->AllowEdit ? " editable" : " locked") + " param " +
           std::to_string(f->Param) + " mask '" + std::string(f->EditMask) + "' drop " + std::to_string(drop.Count()) +
           "/" + std::to_string(rows) + (f->OnGetText ? " get-text" : "") + (f->OnSetText ? " set-text" : "") +
           (f->OnBtnClick ? " button" : "") + " value '" +
           std::string(f->GetIsNull() ? AnsiString("(null)") : f->GetAsString()) + "'";
}

// Of the fields after the first, the declared one.
std::vector<std::string> AddedFieldStates(TMCustomDataSet& set) {
    std::vector<std::string> states;
    for (int i = 1; i < set.GetFieldCount(); ++i) states.push_back(FieldState(set.GetFields()->GetFields(i)));
    return states;
}

TEST_F(TMFieldTest, FieldsAddedAtAnOpenAgainAreAsNewOnesWhateverChangedBetween) {
    using TColumns = std::vector<TColumnSet::TColumn>;
    // The declared field takes Cena, so Id and Nazwa are the added ones and at most two can come
    // back.
    const TColumns first = {{"Id", mftInteger, "", 7}, {"Nazwa", mftString, "mleko", 0}, {"Cena", mftFloat, "", 2.5L}};
    struct TCase {
        const char* What;
        TColumns Next;
        // What the open field list does to its added fields before closing.
        std::function<void(TMCustomDataSet&)> Touch;
        int KeptFields;  // how many of the fields of the first open come back
    };
    const auto none = [](TMCustomDataSet&) {};
    // An added field comes back when the next result has a column of its name and nobody changed
    // its settings or events; another type does not prevent it. In the renamed case Nazwa finds no
    // column, so just Id returns, which gives 1.
    const TCase cases[] = {
        {"the same columns", first, none, 2},
        {"a column of another type",
         {{"Id", mftInteger, "", 7}, {"Nazwa", mftInteger, "", 4}, {"Cena", mftFloat, "", 2.5L}},
         none,
         2},
        {"a renamed column",
         {{"Id", mftInteger, "", 7}, {"Opis", mftString, "mleko", 0}, {"Cena", mftFloat, "", 2.5L}},
         none,
         1},
        {"a new column in front",
         {{"Kod", mftString, "K1", 0},
          {"Id", mftInteger, "", 7},
          {"Nazwa", mftString, "", 0},
          {"Cena", mftFloat, "", 2.5L}},
         none,
         2},
        {"columns gone", {{"Nazwa", mftString, "chleb", 0}}, none, 1},
        {"namesakes", {{"Id", mftInteger, "", 1}, {"Id", mftInteger, "", 2}, {"Id_1", mftInteger, "", 3}}, none, 1},
        {"an added field given settings", first,
         [](TMCustomDataSet& set) {
             // These changes would show in FieldState if the field came back with them, so it must
             // be replaced; Id, left alone, still returns.
             TMField* f = set.FieldByName("Nazwa");
             f->SetEditLimit(5);
             f->SetAlignment(static_cast<TMAlignment>(1));
             f->GetDropList()->Add("a");
         },
         1},
        {"an added field given events", first,
         [](TMCustomDataSet& set) {
             // Both added fields are touched, so neither may return.
             set.FieldByName("Id")->OnGetText = [](TMField*, AnsiString& t, bool) { t = "x"; };
             set.FieldByName("Nazwa")->OnBtnClick = [](TMField*, bool&) {};
             set.FieldByName("Nazwa")->AllowEdit = false;
         },
         0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TColumnSet set(first);
        TMField* declared = set.GetFields()->Add();
        declared->SetName("cena");
        set.Open();
        c.Touch(set);
        // By serial, not address: a field freed at the close leaves its
        // memory to the next field made, which would look like it came back.
        std::vector<uint64_t> before;
        int lastId = 0;
        for (int i = 0; i < set.GetFieldCount(); ++i) {
            before.push_back(set.GetFields()->GetFields(i)->Serial());
            lastId = std::max(lastId, set.GetFields()->GetFields(i)->ID());
        }
        set.Close();
        EXPECT_EQ(set.GetFieldCount(), 1) << "closing takes the added fields off the list";
        // A field kept for reuse must not be found by name while the set is closed.
        EXPECT_EQ(set.FindField("Nazwa"), nullptr);
        set.Columns = c.Next;
        set.Open();

        // The measure: a set that has seen no earlier result. Fields that came back must look the
        // same as its fields.
        TColumnSet fresh(c.Next);
        fresh.GetFields()->Add()->SetName("cena");
        fresh.Open();
        EXPECT_EQ(AddedFieldStates(set), AddedFieldStates(fresh));
        int kept = 0;
        for (int i = 0; i < set.GetFieldCount(); ++i) {
            TMField* f = set.GetFields()->GetFields(i);
            // The declared field was there all the time and would add one to the count.
            if (f->Serial() != declared->Serial() &&
                std::find(before.begin(), before.end(), f->Serial()) != before.end())
                ++kept;
            // Fields that came back must be in the lookup again, under the name they have now.
            EXPECT_EQ(set.FindField(f->GetFieldName()), f) << f->GetFieldName();
        }
        EXPECT_EQ(kept, c.KeptFields) << "fields of the first open that came back";
        // An added field takes a new ID, whether it came back or is new.
        for (int i = 1; i < set.GetFieldCount(); ++i) EXPECT_GT(set.GetFields()->GetFields(i)->ID(), lastId) << i;
    }
}

TEST_F(TMFieldTest, LookupOfAWideListFindsEveryFieldAfterGrowing) {
    TMFields list(nullptr);
    std::vector<TMField*> fields;
    for (int i = 0; i < 300; ++i) {
        // Each joins without a name and takes one, so the built lookup grows in place.
        if (i == 1) list.Find("K0");
        fields.push_back(list.Add());
        fields.back()->SetName("K" + IntToStr(i));
    }
    // Probes in lower case, so a lookup that folded case differently after growing would miss.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(list.Find("k" + IntToStr(i)), fields[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(list.Find("K300"), nullptr);
    EXPECT_EQ(DataErrorOf([&] { list.Add()->SetName("k299"); }), 334) << "uniqueness sees the grown lookup";
}

TEST_F(TMFieldTest, AssignDBFieldPassesTakeOnlyTheirKindOfName) {
    TMFields list(nullptr);
    EXPECT_FALSE(list.AssignDBField(Ansi("Ilość"), mftFloat, 1, 0)) << "pass 1: valid names only";
    // Each pass refuses what belongs to another. The caller runs them in order so that a column
    // truly named "ab" gets the name before one whose name is made by dropping characters, like "a
    // b".
    EXPECT_FALSE(list.AssignDBField("a b", mftFloat, 2, 0)) << "pass 2: Polish letters only";
    EXPECT_FALSE(list.AssignDBField("ab", mftFloat, 2, 0));
    EXPECT_TRUE(list.AssignDBField("a b", mftFloat, 3, 0));
    EXPECT_EQ(list.GetFields(0)->GetFieldName(), "ab");
    EXPECT_EQ(list.GetFields(0)->GetDataType(), mftFloat);
    EXPECT_FALSE(list.AssignDBField("ab", mftInteger, 1, 1)) << "the namesake is bound";
    // The name is taken by the field of column 0, so a number is added: "ab_1".
    EXPECT_TRUE(list.AssignDBField("ab", mftInteger, 3, 1));
    EXPECT_EQ(list.GetFields(1)->GetFieldName(), "ab_1");
}

// ---- Comparison and SQL literals ------------------------------------------------

TEST_F(TMFieldTest, CompareTakesItsKindFromTheDeclaredTypes) {
    TMDataSet set(nullptr);
    TMField* i = AddField(set, "I", mftInteger);
    TMField* f = AddField(set, "F", mftFloat);
    TMField* s = AddField(set, "S", mftString);
    TMField* t = AddField(set, "T", mftString);
    TMField* n = AddField(set, "N", mftInteger);
    set.Open();
    set.Append();
    i->SetAsInteger(2);
    f->SetAsFloat(2.4);
    s->SetAsString("10");
    t->SetAsString("abc");

    // 2.4 is rounded to 2 for the comparison.
    EXPECT_EQ(i->Compare(f, false), 0) << "integer and double compare as integers";
    EXPECT_EQ(f->Compare(f, false), 0);
    // One side is text, so both are compared as text: '1' sorts before '2', although 10 is more
    // than 2.
    EXPECT_EQ(s->Compare(i, false), -1) << "text: \"10\" before \"2\"";
    EXPECT_EQ(i->Compare(s, false), 1);
    i->SetAsInteger(9);
    EXPECT_EQ(i->Compare(f, false), 1);
    EXPECT_EQ(n->Compare(i, false), -1) << "null first";
    EXPECT_EQ(i->Compare(n, false), 1);
    EXPECT_EQ(n->Compare(n, false), 0);
    s->SetAsString("ABD");
    // By bytes 'a' is 97 and 'A' is 65, so abc comes after; with case ignored the third letter
    // decides, c before d.
    EXPECT_EQ(t->Compare(s, false), 1) << "bytes: 'a' after 'A'";
    EXPECT_EQ(t->Compare(s, true), -1) << "case ignored: abc before ABD";
    s->SetAsString(Ansi("ą"));
    t->SetAsString("b");
    // ą is a byte above 127; taken as a signed char it would be negative and sort before b.
    EXPECT_EQ(s->Compare(t, false), 1) << "bytes unsigned";
    EXPECT_EQ(s->Compare(t, true), -1) << "the Polish collation";
}

TEST_F(TMFieldTest, SqlLiteralsOfValuesAndOfNull) {
    TMDataSet set(nullptr);
    TMField* s = AddField(set, "S", mftString);
    TMField* i = AddField(set, "I", mftInteger);
    TMField* f = AddField(set, "F", mftFloat);
    TMField* x = AddField(set, "X", mftExtended);
    TMField* d = AddField(set, "D", mftDateTime);
    set.Open();
    set.Append();
    for (TMField* field : {s, i, f, x, d}) {
        // Null is written as a bare word, without quotes, whatever the field's type and the
        // literal asked for.
        EXPECT_EQ(field->ToStringSQL(-1), "null");
        EXPECT_EQ(field->ToIntegerSQL(), "null");
        EXPECT_EQ(field->ToDateTimeSQL(TdtTools::fmtDateLN), "null");
    }
    s->SetAsString("O'Brien");
    i->SetAsInteger(-12);
    f->SetAsFloat(1.5);
    x->SetAsExtended(2.1L);
    d->SetAsDateTime(kMarch5);
    // The limit counts characters of the value, before quotes are doubled: O'B is three and is
    // written with four between the quotes.
    EXPECT_EQ(s->ToStringSQL(3), "'O''B'");
    EXPECT_EQ(s->ToStringSQL(-1), "'O''Brien'");
    EXPECT_EQ(i->ToIntegerSQL(), "-12");
    // 1.5 is filled up to two places, and the separator is a dot although the Polish settings use
    // a comma.
    EXPECT_EQ(f->ToFloatSQL(2, 4), "1.50");
    EXPECT_EQ(x->ToExtendedSQL(2, 4), "2.10");
    EXPECT_EQ(d->ToDateTimeSQL(TdtTools::fmtDateLN), "'2024-03-05'");
    EXPECT_EQ(i->ToStringSQL(-1), "'-12'") << "any field as text";
}

// ---- Editor operations -----------------------------------------------------------------

TEST_F(TMFieldTest, EditorOperationsPreferTheirEventsOverTheValue) {
    TOneRow row(mftInteger);
    TMField* f = row.Field;
    f->SetEditText("5");
    EXPECT_EQ(f->GetEditText(), "5");
    EXPECT_EQ(f->GetDisplayText(), "5");

    std::vector<AnsiString> calls;
    // The handler starts from an empty text and not from the stored 5; display tells showing from
    // editing.
    f->OnGetText = [&](TMField*, AnsiString& text, bool display) {
        EXPECT_EQ(text, "");
        text = display ? "shown" : "edited";
    };
    // Typed text comes with position -1, a choice from the drop list with its index.
    f->OnSetText = [&](TMField*, const AnsiString& value, int pos) { calls.push_back(value + "@" + IntToStr(pos)); };
    f->OnSetDateTime = [&](TMField*, TDateTime) { calls.push_back("date"); };
    EXPECT_EQ(f->GetEditText(), "edited");
    EXPECT_EQ(f->GetDisplayText(), "shown");
    f->SetEditText("7");
    f->SetFromDropList("8", 2);
    f->SetFromDateTimeEditor(1.0);
    EXPECT_EQ(calls, (std::vector<AnsiString>{"7@-1", "8@2", "date"}));
    EXPECT_EQ(f->GetAsInteger(), 5) << "the events took the values";

    f->GetDropList()->SetText("a\r\nb");
    f->SetDropDownRows(4);
    // Runs before the lines are handed over, so what it adds to the field's own list is in the
    // result.
    f->OnPrepareDropList = [](TMField* sender) { sender->GetDropList()->Add("c"); };
    TStringList list;
    int rows = 0;
    f->GetDropList(&list, rows);
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(rows, 4);

    // Start values unlike the field's own, so the handler's checks prove that the call fills both
    // in first.
    TMEditStyle style = mesStatic;
    bool allow = false;
    f->OnGetEditStyle = [](TMField*, TMEditStyle& s, bool& a) {
        EXPECT_EQ(s, mesEdit);
        EXPECT_TRUE(a);
        s = mesButton;
    };
    f->RetrieveEditStyle(style, allow);
    EXPECT_EQ(style, mesButton);
    EXPECT_TRUE(allow);
}

TEST_F(TMFieldTest, CheckBoxesStoreOneOrZeroAndSwallowReadErrors) {
    TOneRow row(mftFloat);
    TMField* f = row.Field;
    // Set against the expected answers, so a call that wrote nothing would fail.
    bool checked = true, enabled = false;
    f->GetCheckState(checked, enabled);
    EXPECT_FALSE(checked) << "null";
    EXPECT_TRUE(enabled);

    f->EditStyle = mesLeftCheck;
    bool seen = false;
    f->OnBtnClick = [&](TMField*, bool& down) { seen = down; };
    bool down = true;
    // In a check style the click stores the state as 1 or 0, next to calling the handler.
    f->RiseBtnClickEvent(down);
    EXPECT_TRUE(seen);
    EXPECT_EQ(f->GetAsFloat(), 1);
    f->GetCheckState(checked, enabled);
    EXPECT_TRUE(checked);

    // 1e12 does not fit an integer, and reading it as one raises 310; GetCheckState answers
    // unchecked instead.
    f->SetAsFloat(1e12);  // no integer: the read error is swallowed
    f->GetCheckState(checked, enabled);
    EXPECT_FALSE(checked);

    f->EditStyle = mesEdit;
    down = false;
    f->RiseBtnClickEvent(down);
    EXPECT_EQ(f->GetAsFloat(), 1e12) << "not a check box: the value stays";
}

TEST_F(TMFieldTest, DestroyingABoundFieldClosesItsDataSet) {
    TMDataSet set(nullptr);
    AddField(set, "A", mftInteger);
    TMField* b = AddField(set, "B", mftInteger);
    set.Open();
    // Frees a field the open set still uses: the set closes and the field leaves the list, so b
    // must not be used afterwards.
    delete b;
    EXPECT_FALSE(set.GetActive());
    EXPECT_EQ(set.GetFieldCount(), 1);
}

}  // namespace
