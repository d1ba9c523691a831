// Parameters: typed values and their conversions, null and long data, names,
// copying, the list's lookups, what a link attaches, and value fields.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMParams.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TBrlList.h"
#include "platform/SysUtils.h"

namespace {

// Exercises a parameter as a set of typed slots beside a null flag and a macro/input option: a
// setter fills a slot, and a getter answers from it or converts what is held. GoogleTest builds a
// new fixture for each test, so the shared list starts empty and parameters enter it by name
// through a helper. A second helper turns a raised data error into its number, which lets one line
// check a failure. The later tests move on to the objects a link attaches, binding to dataset
// fields, and the version counters. Steps inside a test build on one another, so their order
// matters.
class TMParamTest : public ::testing::Test {
protected:
    TMParamTest() : Params(nullptr) {}

    // Names the parameter after adding it, so the name is checked against the others in the list.
    // A name that is refused raises here and fails the calling test.
    TMParam* Named(const AnsiString& name) {
        TMParam* param = Params.Add();
        param->SetName(name);
        return param;
    }

    // The data error number a call raises, 0 when it raises none.
    static int ErrorOf(const std::function<void()>& call, AnsiString* detail = nullptr) {
        // Only EMDataError is turned into a number; another exception type passes through and
        // fails the test. The detail is written only on an error, so after a 0 it still holds the
        // text of an earlier call.
        try {
            call();
        } catch (const EMDataError& e) {
            if (detail) *detail = e.GetDetail();
            return e.GetNumber();
        }
        return 0;
    }

    TMParams Params;
};

// Day 45322 counted from 30 December 1899, plus about 0.524268 of a day for the time. The
// milliseconds are there so that a conversion that drops them shows up.
const TDateTime Moment = EncodeDate(2024, 1, 31) + EncodeTime(12, 34, 56, 789);

}  // namespace

TEST_F(TMParamTest, StartsAsNullMacro) {
    TMParam* p = Named("p");
    EXPECT_TRUE(p->GetIsNull());
    EXPECT_EQ(p->GetParamOption(), mpoMacro);
    EXPECT_EQ(p->GetDataType(), mftString);
    EXPECT_EQ(p->GetAsString(), "");
    EXPECT_EQ(p->GetAsInteger(), 0);
    EXPECT_EQ(p->GetAsExtended(), 0);
    EXPECT_EQ(p->GetAsDateTime(), 0);
    EXPECT_EQ(p->GetText(), "");
}

TEST_F(TMParamTest, TypedSettersMakeANonNullInput) {
    // Paired by index with the types array below, so a new setter needs its type at the same
    // position.
    const std::function<void(TMParam*)> setters[] = {
        [](TMParam* p) { p->SetAsString("x"); },      [](TMParam* p) { p->SetAsInteger(1); },
        [](TMParam* p) { p->SetAsFloat(1.5); },       [](TMParam* p) { p->SetAsExtended(2.5L); },
        [](TMParam* p) { p->SetAsDateTime(Moment); },
    };
    const TMFieldType types[] = {mftString, mftInteger, mftFloat, mftExtended, mftDateTime};
    for (size_t i = 0; i < std::size(setters); ++i) {
        // A new list for each setter, so each one has to turn a null macro into an input by
        // itself.
        TMParams params(nullptr);
        TMParam* p = params.Add();
        setters[i](p);
        EXPECT_EQ(p->GetParamOption(), mpoInput) << i;
        EXPECT_FALSE(p->GetIsNull()) << i;
        EXPECT_EQ(p->GetDataType(), types[i]) << i;
    }
}

// Each row: one typed value, and what the getters derive from it (a getter
// left out would raise for that value).
TEST_F(TMParamTest, ConversionsBetweenTypes) {
    struct TCase {
        const char* what;
        std::function<void(TMParam*)> set;
        AnsiString asString;
        std::optional<int> asInteger;
        std::optional<long double> asExtended;
        std::optional<TDateTime> asDateTime;
    };
    // Text uses a decimal comma. Blanks around "12" are ignored for the number but kept in the
    // string. -2.75 gives -2, where rounding or flooring would give -3. The date-time text is year
    // to millisecond without separators, 17 digits, and its integer is the whole day count.
    const TCase cases[] = {
        {"integer", [](TMParam* p) { p->SetAsInteger(-42); }, "-42", -42, -42, -42},
        {"text of an integer, blanks trimmed", [](TMParam* p) { p->SetAsString(" 12 "); }, " 12 ", 12, 12, {}},
        {"text of a number", [](TMParam* p) { p->SetAsString("-3,5"); }, "-3,5", {}, -3.5L, {}},
        {"extended truncates toward zero", [](TMParam* p) { p->SetAsExtended(-2.75L); }, "-2,75", -2, -2.75L, -2.75},
        {"float", [](TMParam* p) { p->SetAsFloat(1.25); }, "1,25", 1, 1.25L, 1.25},
        {"extended keeps 12 decimals in text", [](TMParam* p) { p->SetAsExtended(1.0L / 3); }, "0,333333333333", 0,
         1.0L / 3, static_cast<TDateTime>(1.0L / 3)},
        {"date-time", [](TMParam* p) { p->SetAsDateTime(Moment); }, "20240131123456789", 45322, Moment, Moment},
        {"compressed text of a date-time",
         [](TMParam* p) { p->SetAsString("20240131123456789"); },
         "20240131123456789",
         {},
         {},
         Moment},
    };
    for (const TCase& c : cases) {
        TMParams params(nullptr);
        TMParam* p = params.Add();
        // The getters below share this one parameter, so a later one runs after the earlier ones
        // have stored what they derived.
        c.set(p);
        EXPECT_EQ(p->GetAsString(), c.asString) << c.what;
        if (c.asInteger) {
            EXPECT_EQ(p->GetAsInteger(), *c.asInteger) << c.what;
        }
        if (c.asExtended) {
            EXPECT_NEAR(static_cast<double>(p->GetAsExtended()), static_cast<double>(*c.asExtended), 1e-9) << c.what;
        }
        if (c.asDateTime) {
            // The tolerance of 1e-9 day is about 0.09 ms, so an error of a single millisecond,
            // about 1.2e-8 day, still fails.
            EXPECT_NEAR(p->GetAsDateTime(), *c.asDateTime, 1e-9) << c.what;
        }
    }
}

// A derived value is kept: once read, the slot answers without converting.
TEST_F(TMParamTest, DerivedValuesAreKept) {
    TMParam* p = Named("p");
    p->SetAsExtended(2.5L);
    EXPECT_EQ(p->GetAsInteger(), 2);
    p->SetDataType(mftInteger);  // now prefers the integer slot for text
    // Derived from the extended slot the text would be "2,5"; "2" shows that the integer kept by
    // the earlier read was used.
    EXPECT_EQ(p->GetAsString(), "2");
}

TEST_F(TMParamTest, TextThatDoesNotConvertNamesTheParameter) {
    TMParam* p = Named("Ilosc");
    p->SetAsString("12x");
    AnsiString detail;
    // The error number tells which conversion failed: 351 for integer, 353 for both floating
    // types, 372 for date-time. The detail carries the parameter's name, not the text that failed.
    EXPECT_EQ(ErrorOf([&] { p->GetAsInteger(); }, &detail), 351);
    EXPECT_EQ(detail, "Ilosc");
    EXPECT_EQ(ErrorOf([&] { p->GetAsExtended(); }), 353);
    EXPECT_EQ(ErrorOf([&] { p->GetAsFloat(); }), 353);
    EXPECT_EQ(ErrorOf([&] { p->GetAsDateTime(); }), 372);
    // The conversion failure is kept as the cause.
    try {
        p->GetAsInteger();
    } catch (const EMDataError& e) {
        EXPECT_EQ(e.GetTopicCount(), 2);
    }
}

TEST_F(TMParamTest, NumbersOutsideTheIntegerRangeRaise) {
    TMParam* p = Named("p");
    // 3e9 is above the largest 32-bit integer, 2147483647, so it has to raise instead of wrapping.
    p->SetAsExtended(3e9L);
    EXPECT_EQ(ErrorOf([&] { p->GetAsInteger(); }), 351);
    // NaN compares false with both ends of a range, so a check written as "below the minimum or
    // above the maximum" would let it through.
    p->SetAsFloat(NAN);
    EXPECT_EQ(ErrorOf([&] { p->GetAsInteger(); }), 351);
    // The fraction is cut before the range matters: 2147483647.9 becomes 2147483647, which still
    // fits.
    p->SetAsExtended(2147483647.9L);
    EXPECT_EQ(p->GetAsInteger(), 2147483647);
    p->SetAsDateTime(-1e12);
    EXPECT_EQ(ErrorOf([&] { p->GetAsInteger(); }), 351);
}

TEST_F(TMParamTest, NullReadsAsDefaultsButKeepsTheSlots) {
    TMParam* p = Named("p");
    p->SetAsString("abc");
    // Null is a flag beside the slots: the typed getters look at it and give defaults, while
    // GetText reads the stored text regardless.
    p->SetNull();
    EXPECT_TRUE(p->GetIsNull());
    EXPECT_EQ(p->GetParamOption(), mpoInput);
    EXPECT_EQ(p->GetAsString(), "");
    EXPECT_EQ(p->GetAsInteger(), 0);
    EXPECT_EQ(p->GetAsDateTime(), 0);
    EXPECT_EQ(p->GetText(), "abc");  // the kept slot
    p->SetAsInteger(7);
    EXPECT_FALSE(p->GetIsNull());
    // "7" and not "abc": the new integer also discarded the text left over from before the null.
    EXPECT_EQ(p->GetAsString(), "7");
}

TEST_F(TMParamTest, SetNullOnAMacroMakesAnInput) {
    TMParam* p = Named("p");
    // The parameter was null already, so the option is the only thing that changes here.
    p->SetNull();
    EXPECT_EQ(p->GetParamOption(), mpoInput);
    EXPECT_TRUE(p->GetIsNull());
}

TEST_F(TMParamTest, SetTextTouchesOnlyTheValue) {
    TMParam* p = Named("p");
    // The text is stored, but the option and the null flag stay as they were, so GetAsString still
    // answers with the empty default.
    p->SetText("5");
    EXPECT_EQ(p->GetParamOption(), mpoMacro);
    EXPECT_TRUE(p->GetIsNull());
    EXPECT_EQ(p->GetText(), "5");
    EXPECT_EQ(p->GetAsString(), "");  // still null

    p->SetAsInteger(3);
    // On a parameter that has a value, the data type does change, from integer to string, along
    // with the text.
    p->SetText("8");
    EXPECT_EQ(p->GetParamOption(), mpoInput);
    EXPECT_FALSE(p->GetIsNull());
    EXPECT_EQ(p->GetDataType(), mftString);
    EXPECT_EQ(p->GetAsInteger(), 8);  // the integer slot went with the new text
}

TEST_F(TMParamTest, OptionsStoreMacroOrInput) {
    TMParam* p = Named("p");
    // Both output kinds are stored as plain input, so reading the option back does not return what
    // was set.
    p->SetOption(mpoInputOutput);
    EXPECT_EQ(p->GetParamOption(), mpoInput);
    p->SetOption(mpoOutput);
    EXPECT_EQ(p->GetParamOption(), mpoInput);
    p->SetOption(mpoMacro);
    EXPECT_EQ(p->GetParamOption(), mpoMacro);
}

TEST_F(TMParamTest, LongDataHoldsOnlyALength) {
    TMParam* p = Named("p");
    // Without a long-data option the length is ignored, and the call does not even make the
    // parameter an input.
    p->SetLongDataLength(10);
    EXPECT_EQ(p->GetLongDataLength(), 0);  // not a long-data parameter
    EXPECT_EQ(p->GetParamOption(), mpoMacro);

    p->SetLongDataOption(plongdataText);
    // A typed setter has no effect on a long-data parameter: it stays a null macro.
    p->SetAsInteger(5);
    EXPECT_EQ(p->GetParamOption(), mpoMacro);
    EXPECT_TRUE(p->GetIsNull());
    EXPECT_EQ(p->GetAsString(), "");

    // A negative length counts as 0, yet the call still makes a non-null input. Zero length and
    // null are therefore different states.
    p->SetLongDataLength(-3);
    EXPECT_EQ(p->GetParamOption(), mpoInput);
    EXPECT_FALSE(p->GetIsNull());
    EXPECT_EQ(p->GetLongDataLength(), 0);
    p->SetLongDataLength(300);
    EXPECT_EQ(p->GetLongDataLength(), 300);
    EXPECT_EQ(p->GetAsInteger(), 0);
    p->SetNull();
    EXPECT_EQ(p->GetLongDataLength(), 0);
}

TEST_F(TMParamTest, Names) {
    AnsiString detail;
    TMParam* p = Named(" p1 ");
    EXPECT_EQ(p->GetName(), "p1");
    // 382 is a leading digit, 381 a character not allowed in a name, 383 a name already taken.
    EXPECT_EQ(ErrorOf([&] { p->SetName("1abc"); }, &detail), 382);
    EXPECT_EQ(detail, "1abc");
    EXPECT_EQ(ErrorOf([&] { p->SetName("a-b"); }, &detail), 381);
    // With both faults present the forbidden character is reported, so that check wins over the
    // one for the leading digit.
    EXPECT_EQ(ErrorOf([&] { p->SetName("1a-b"); }), 381);
    // Changing only the case of its own name is no duplicate, because the parameter is not
    // compared with itself.
    EXPECT_EQ(ErrorOf([&] { p->SetName("P1"); }), 0);
    EXPECT_EQ(p->GetName(), "P1");

    TMParam* q = Named("q");
    // Blanks are trimmed and case ignored for the comparison, but the detail returns the name as
    // it was passed. The old name survives the failure.
    EXPECT_EQ(ErrorOf([&] { q->SetName(" p1"); }, &detail), 383);
    EXPECT_EQ(detail, " p1");
    EXPECT_EQ(q->GetName(), "q");
    // An empty name is allowed and never counts as taken, so a list can hold several unnamed
    // parameters.
    EXPECT_EQ(ErrorOf([&] { q->SetName(""); }), 0);

    EXPECT_TRUE(TMParam::IsTheSameName("Kod", "KOD"));
    // Two empty names do not match, which keeps unnamed parameters from clashing and from being
    // found by an empty name.
    EXPECT_FALSE(TMParam::IsTheSameName("", ""));
    EXPECT_FALSE(TMParam::IsTheSameName(" ", " "));
    EXPECT_TRUE(p->HasName("p1"));
}

TEST_F(TMParamTest, TypeFieldFollowsTheNameAndNamesAnUnnamedParameter) {
    TMParam* p = Named("Kod");
    EXPECT_EQ(p->GetTypeField(), "Kod");  // both were empty
    // The type field follows a rename as long as it equals the old name; setting it to something
    // else ends that.
    p->SetName("Symbol");
    EXPECT_EQ(p->GetTypeField(), "Symbol");
    p->SetTypeField("Indeks");
    p->SetName("Other");
    EXPECT_EQ(p->GetTypeField(), "Indeks");  // no longer following

    struct TCase {
        AnsiString column;
        AnsiString name;
    };
    // Polish letters lose their marks, blanks and hyphens are dropped, and a leading digit gets an
    // underscore. "Other" already belongs to p and "--" leaves nothing, so in both cases the
    // parameter stays unnamed without an error.
    const TCase cases[] = {
        {Ansi(" Ilość "), "Ilosc"}, {"2nd col", "_2ndcol"}, {"Cena-netto", "Cenanetto"}, {"Other", ""}, {"--", ""},
    };
    for (const TCase& c : cases) {
        TMParam* unnamed = Params.Add();
        unnamed->SetTypeField(c.column);
        EXPECT_EQ(unnamed->GetTypeField(), Trim(c.column));
        EXPECT_EQ(unnamed->GetName(), c.name) << c.column;
        // Removed so that a name derived in this round cannot be taken in a later one.
        Params.Delete(unnamed->Index());
    }
    p->SetTypeTable("  Towar ");
    EXPECT_EQ(p->GetTypeTable(), "Towar");
}

TEST_F(TMParamTest, AssignCopiesValuesAndTakesAFreeName) {
    TMParam* source = Named("src");
    source->SetAsDateTime(Moment);
    source->SetTypeTable("T");
    source->SetTypeField("F");
    source->SetLongDataOption(plongdataNone);

    TMParams other(nullptr);
    TMParam* copy = other.Add();
    copy->Assign(source);
    EXPECT_EQ(copy->GetName(), "src");
    EXPECT_EQ(copy->GetDataType(), mftDateTime);
    EXPECT_EQ(copy->GetParamOption(), mpoInput);
    EXPECT_FALSE(copy->GetIsNull());
    EXPECT_DOUBLE_EQ(copy->GetAsDateTime(), Moment);
    EXPECT_EQ(copy->GetTypeTable(), "T");
    EXPECT_EQ(copy->GetTypeField(), "F");

    // In the source's own list the name is taken.
    TMParam* twin = Params.Add();
    // A taken name is left out without raising 383, and the values are still copied.
    twin->Assign(source);
    EXPECT_EQ(twin->GetName(), "");
    EXPECT_DOUBLE_EQ(twin->GetAsDateTime(), Moment);

    // A whole list copies by collection assignment.
    TMParams whole(nullptr);
    whole.Assign(&Params);
    ASSERT_EQ(whole.Count(), 2);
    EXPECT_EQ(whole.GetParams(0)->GetName(), "src");

    // A source that is not a parameter is refused with an exception.
    TMDataSet notAParam(nullptr);
    EXPECT_THROW(copy->Assign(&notAParam), Exception);
}

TEST_F(TMParamTest, ListLookups) {
    Named("Kod");
    Named("Nazwa");
    EXPECT_EQ(Params.Find("kod"), Params.GetParams(0));
    EXPECT_EQ(Params.Find("Brak"), nullptr);
    // Find answers null for a missing or empty name, while ByName raises 386 for a missing one.
    // Index errors are 385, with the index as text in the detail.
    EXPECT_EQ(Params.Find(""), nullptr);
    AnsiString detail;
    EXPECT_EQ(ErrorOf([&] { Params.ByName("Brak"); }, &detail), 386);
    EXPECT_EQ(detail, "Brak");
    EXPECT_EQ(ErrorOf([&] { Params.GetParams(-1); }, &detail), 385);
    EXPECT_EQ(detail, "-1");
    EXPECT_EQ(ErrorOf([&] { Params.GetParams(2); }, &detail), 385);
    EXPECT_EQ(detail, "2");

    TMParams source(nullptr);
    TMParam* value = source.Add();
    value->SetAsInteger(9);
    // Copies into the existing item, name included: "Nazwa" is replaced by the source's empty
    // name.
    Params.SetParams(1, value);
    EXPECT_EQ(Params.GetParams(1)->GetAsInteger(), 9);
    EXPECT_EQ(Params.GetParams(1)->GetName(), "");  // the source has none
    EXPECT_EQ(ErrorOf([&] { Params.SetParams(5, value); }), 385);

    EXPECT_EQ(Params.GetParams(0)->GetParams(), &Params);
    EXPECT_EQ(Params.GetParams(0)->GetDisplayName(), "Kod");
    // An unnamed parameter shows its class name instead.
    EXPECT_EQ(Params.GetParams(1)->GetDisplayName(), "TMParam");
}

TEST_F(TMParamTest, OwnerQueryIsFoundByClassName) {
    TMDataSet notAQuery(nullptr);
    TMParams owned(&notAQuery);
    EXPECT_EQ(owned.GetOwner(), &notAQuery);
    // An owner that is not a query gives null, just as having no owner does.
    EXPECT_EQ(owned.GetOwnerQuery<TMCustomDataSet>(), nullptr);
    EXPECT_EQ(Params.GetOwnerQuery<TMCustomDataSet>(), nullptr);
}

namespace {

// Counts the attachments freed.
int Freed = 0;

class TCountedDef : public TMCustomParamDef {
    BRL_CLASS(TCountedDef, TMCustomParamDef)
    using TMCustomParamDef::TMCustomParamDef;
    ~TCountedDef() override { ++Freed; }
};

class TCountedBuf : public TMCustomParamBuf {
    BRL_CLASS(TCountedBuf, TMCustomParamBuf)
    using TMCustomParamBuf::TMCustomParamBuf;
    ~TCountedBuf() override { ++Freed; }
};

}  // namespace

TEST_F(TMParamTest, ParameterOwnsWhatTheLinkAttaches) {
    Freed = 0;
    TMParam* p = Named("p");
    // Attaching hands the object over to the parameter, which is why nothing here deletes it.
    auto* first = new TCountedDef(p);
    first->AssignDefToParam();
    // Replacing a definition frees the old one. Attaching the same object again must skip that, or
    // the parameter would keep a pointer to freed memory.
    first->AssignDefToParam();  // already attached: nothing freed
    EXPECT_EQ(Freed, 0);
    EXPECT_EQ(p->GetParamDef(), first);
    (new TCountedDef(p))->AssignDefToParam();
    EXPECT_EQ(Freed, 1);  // the first one

    (new TCountedBuf(p))->AssignBufToParam();
    TMCustomParamDef::ResetParamDefinitions(&Params);
    EXPECT_EQ(p->GetParamDef(), nullptr);
    // Two definitions have gone so far; the buffer attached just before is not touched by
    // resetting definitions.
    EXPECT_EQ(Freed, 2);
    // A null list is accepted and does nothing.
    TMCustomParamDef::ResetParamDefinitions(nullptr);

    Named("q");
    TMParam* q = Params.ByName("q");
    (new TCountedBuf(q))->AssignBufToParam();
    TMCustomParamBuf::ResetParamBuffers(&Params);
    // The buffers of both p and q were freed, taking the count from 2 to 4.
    EXPECT_EQ(Freed, 4);
    EXPECT_EQ(p->GetParamBuf(), nullptr);

    (new TCountedDef(q))->AssignDefToParam();
    (new TCountedBuf(q))->AssignBufToParam();
    // Deleting a parameter frees its definition and its buffer with it, hence 6.
    Params.Delete(q->Index());
    EXPECT_EQ(Freed, 6);

    // A copy takes none of it.
    (new TCountedDef(p))->AssignDefToParam();
    TMParam* copy = Params.Add();
    copy->Assign(p);
    EXPECT_EQ(copy->GetParamDef(), nullptr);
}

TEST_F(TMParamTest, ValueFieldsComeFromTheParameterOrTheGivenDataSet) {
    TMDataSet master(nullptr);
    TMDataSet own(nullptr);
    for (const char* name : {"Kod", "Cena"}) master.GetFields()->Add()->SetName(name);
    own.GetFields()->Add()->SetName("Cena");

    // Creates one parameter per marker in text order: kod at 0, cena at 1, brak at 2.
    Params.AdjustToQueryText(":kod :cena :brak", nullptr, false);
    // A parameter's own value dataset takes precedence over the one passed when binding, even
    // though master has a "Cena" as well.
    Params.ByName("cena")->SetValueDataSet(&own);

    Params.BindParamsWithValueFields(nullptr, &master);
    EXPECT_EQ(Params.ByName("kod")->GetValueField(), master.FindField("Kod"));
    EXPECT_EQ(Params.ByName("cena")->GetValueField(), own.FindField("Cena"));
    EXPECT_EQ(Params.ByName("brak")->GetValueField(), nullptr);

    // Only the parameters of the index list are bound again.
    Params.UnbindParamsFromValueFields();
    TBrlListOfIntegers markers(16);
    // Index 1 is cena, so kod must stay unbound although master has a field for it.
    markers.Add(1);
    Params.BindParamsWithValueFields(&markers, &master);
    EXPECT_EQ(Params.ByName("kod")->GetValueField(), nullptr);
    EXPECT_EQ(Params.ByName("cena")->GetValueField(), own.FindField("Cena"));

    // With no dataset given, only a parameter that has its own can be bound.
    Params.BindParamsWithValueFields(nullptr, nullptr);
    EXPECT_EQ(Params.ByName("kod")->GetValueField(), nullptr);
    EXPECT_EQ(Params.ByName("cena")->GetValueField(), own.FindField("Cena"));
}

// A link takes what it worked out from a list for its last run as long as
// the list's layout version stands: every change that may change that moves
// it, a value never does, and an attached buffer moves only the buffer
// version.
TEST_F(TMParamTest, EveryChangeALinkDependsOnMovesTheLayoutVersion) {
    TMParam* p = Named("p");
    TMParam* q = Named("q");
    TMDataSet dataSet(nullptr);
    TMParam* unnamed = Params.Add();
    TMParams others(nullptr);
    TMParam* twin = others.Add();
    // Both this one and its target are unnamed, so the type table is the difference that the copy
    // has to report.
    twin->SetTypeTable("other");
    struct TCase {
        const char* What;
        std::function<void()> Change;
        bool Layout;
        bool Buffers;
    };
    // The rows run in order on the same objects: a repeated type field needs the row that first
    // set it, and freeing a definition needs the row that attached it. The first row also turns p
    // from macro to input, and even that leaves the layout version alone. After the move and the
    // addition, Delete(2) removes the unnamed parameter, so no later row may use that pointer.
    const TCase cases[] = {
        {"a value", [&] { p->SetAsInteger(5); }, false, false},
        {"a null", [&] { p->SetNull(); }, false, false},
        {"a text value", [&] { p->SetAsString("x"); }, false, false},
        {"a type field", [&] { p->SetTypeField("col"); }, true, false},
        {"the same type field again", [&] { p->SetTypeField(" col "); }, false, false},
        {"a type table", [&] { p->SetTypeTable("tab"); }, true, false},
        {"the same type table again", [&] { p->SetTypeTable(" tab "); }, false, false},
        {"bound as text", [&] { p->SetBoundAsText(true); }, true, false},
        {"long data", [&] { q->SetLongDataOption(plongdataText); }, true, false},
        {"an input made a macro",
         [&] {
             // Makes q an input first, so that setting the macro option is a real change. q ends
             // as the macro it was before, and the version moves all the same.
             q->SetNull();
             q->SetOption(mpoMacro);
         },
         true, false},
        {"a value dataset", [&] { q->SetValueDataSet(&dataSet); }, true, false},
        {"a name", [&] { q->SetName("r"); }, true, false},
        {"a definition", [&] { (new TCountedDef(p))->AssignDefToParam(); }, true, false},
        {"the definition freed", [&] { TMCustomParamDef::ResetParamDefinition(p); }, true, false},
        {"a buffer", [&] { (new TCountedBuf(p))->AssignBufToParam(); }, false, true},
        {"the buffer freed", [&] { TMCustomParamBuf::ResetParamBuffer(p); }, false, true},
        {"an unnamed one copied from another list's unnamed one", [&] { unnamed->Assign(twin); }, true, false},
        {"a parameter moved", [&] { q->SetIndex(0); }, true, false},
        {"a parameter added", [&] { Named("s"); }, true, false},
        {"a parameter removed", [&] { Params.Delete(2); }, true, false},
        {"a change inside an update block",
         [&] {
             Params.BeginUpdate();
             Named("t");
             Params.EndUpdate();
         },
         true, false},
    };
    for (const TCase& c : cases) {
        // Read again before each change and compared only for being different, so a change may
        // move a version by more than one.
        const unsigned layout = Params.GetLayoutVersion();
        const unsigned buffers = Params.GetBufferVersion();
        c.Change();
        EXPECT_EQ(Params.GetLayoutVersion() != layout, c.Layout) << c.What;
        EXPECT_EQ(Params.GetBufferVersion() != buffers, c.Buffers) << c.What;
    }
}
