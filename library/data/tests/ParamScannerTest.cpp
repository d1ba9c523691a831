// The named-parameter scan of statement texts: which names a text holds, the
// parameter list that follows it, and the text a link executes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/data/TMParams.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TBrlList.h"
#include "library/foundation/TxTools.h"
#include "platform/testsupport/GrowthRatio.h"

namespace {

struct TScan {
    AnsiString Executed;                // the text with "?" markers
    std::vector<AnsiString> Markers;    // the parameter name at each "?"
    std::vector<AnsiString> ListNames;  // the parameter list afterwards
};

// Brings a fresh list in line with the text, gives every parameter a typed
// value, then asks for the executed form, as a query and its link do.
TScan ScanAsExecuted(const AnsiString& text) {
    TMParams params(nullptr);
    params.AdjustToQueryText(text, nullptr, false);
    for (int i = 0; i < params.Count(); ++i) params.GetParams(i)->SetAsInteger(i);
    TBrlListOfIntegers markers(16);
    TScan scan;
    scan.Executed = params.AdjustToQueryText(text, &markers, false);
    for (int k = 0; k < markers.GetCount(); ++k)
        scan.Markers.push_back(params.GetParams(markers.GetValues(k))->GetName());
    for (int i = 0; i < params.Count(); ++i) scan.ListNames.push_back(params.GetParams(i)->GetName());
    return scan;
}

using Names = std::vector<AnsiString>;

struct TCase {
    const char* what;
    AnsiString text;
    AnsiString executed;
    Names markers;
    Names list;
};

const TCase Cases[] = {
    {"names, a repeated one, a quoted lookalike",
     "select * from T where A = :a and B = ':b' and C = :a",
     "select * from T where A = ? and B = ':b' and C = ?",
     {"a", "a"},
     {"a"}},
    {"names differ only in case: one parameter, first spelling kept",
     "where ID = :ID or Parent = :id",
     "where ID = ? or Parent = ?",
     {"ID", "ID"},
     {"ID"}},
    {"order of markers follows the text",
     "insert into T (a, b, c) values (:c, :a, :b)",
     "insert into T (a, b, c) values (?, ?, ?)",
     {"c", "a", "b"},
     {"c", "a", "b"}},
    {"a literal ending in a backslash closes there",
     "where Path = 'C:\\dir\\' and N = :n",
     "where Path = 'C:\\dir\\' and N = ?",
     {"n"},
     {"n"}},
    {"a backslash before a doubled quote does not escape it",
     "where A = 'x\\''' and B = :b",
     "where A = 'x\\''' and B = ?",
     {"b"},
     {"b"}},
    {"doubled quotes stay inside the literal",
     "where N = 'O''Brien :x' and K = :k",
     "where N = 'O''Brien :x' and K = ?",
     {"k"},
     {"k"}},
    {"a line break does not end a literal",
     "values ('line one\r\n:b', :c)",
     "values ('line one\r\n:b', ?)",
     {"c"},
     {"c"}},
    {"quoted identifiers are not scanned",
     "select \"Col:x\", \"a\"\"?\" from T where a = :a",
     "select \"Col:x\", \"a\"\"?\" from T where a = ?",
     {"a"},
     {"a"}},
    {"a line comment runs to the line's end",
     "select 1 -- :c it's ?\r\nfrom T where a = :a",
     "select 1 -- :c it's ?\r\nfrom T where a = ?",
     {"a"},
     {"a"}},
    {"a block comment", "select /* :c 'x */ :a, '*/'", "select /* :c 'x */ ?, '*/'", {"a"}, {"a"}},
    {"an unterminated block comment runs to the end", "select :a /* :b", "select ? /* :b", {"a"}, {"a"}},
    {"a single minus is no comment", "select :a - :b", "select ? - ?", {"a", "b"}, {"a", "b"}},
    {"casts keep both colons", "select x::int, :p::text from T", "select x::int, ?::text from T", {"p"}, {"p"}},
    {"a cast right after a parameter", "where d = :d::date", "where d = ?::date", {"d"}, {"d"}},
    {"question marks outside quotes are dropped", "where a = ? and b = '?'", "where a =  and b = '?'", {}, {}},
    // Taking a "?" out must not make a comment, a name or a cast of what
    // stood around it.
    {"a dropped mark does not open a line comment", "select -?- :a", "select - - ?", {"a"}, {"a"}},
    {"a dropped mark does not open a block comment", "select /?* :a */", "select / * ? */", {"a"}, {"a"}},
    {"a dropped mark does not make a name", "select :?a, :b", "select : a, ?", {"b"}, {"b"}},
    {"a dropped mark does not make a cast", "select 1:?:a", "select 1: ?", {"a"}, {"a"}},
    {"a dropped mark after a name", "where x = :a?b", "where x = ? b", {"a"}, {"a"}},
    {"marks in a row leave one space", "select 1??2", "select 1 2", {}, {}},
    {"a colon before a digit or blank is text", "select '12:30', 12:30, a : b", "select '12:30', 12:30, a : b", {}, {}},
    {"names take letters, digits and underscores",
     "where x=:a1_B,y=:_z;",
     "where x=?,y=?;",
     {"a1_B", "_z"},
     {"a1_B", "_z"}},
    {"a name ends at a Polish letter", "where x = :cena\xBF", "where x = ?\xBF", {"cena"}, {"cena"}},
    {"a name at the very end", "where x = :last", "where x = ?", {"last"}, {"last"}},
    {"an unterminated literal hides the rest", "where a = 'abc :x", "where a = 'abc :x", {}, {}},
    // Runs of plain text are copied whole; what may begin something else
    // ends them wherever it stands.
    {"a minus, a slash and a colon alone inside text", "select a-b/c, d : e, f:", "select a-b/c, d : e, f:", {}, {}},
    {"a comment straight after text, a name straight after it",
     "select x--c\n:a/*z*/:b",
     "select x--c\n?/*z*/?",
     {"a", "b"},
     {"a", "b"}},
    {"a literal and a name straight after a word", "where x='a':b", "where x='a'?", {"b"}, {"b"}},
    {"text ending in a minus", "select :a -", "select ? -", {"a"}, {"a"}},
    {"text ending in a slash", "select :a /", "select ? /", {"a"}, {"a"}},
    {"empty text", "", "", {}, {}},
};

}  // namespace

TEST(ParamScanner, StatementTexts) {
    for (const TCase& c : Cases) {
        const TScan scan = ScanAsExecuted(c.text);
        EXPECT_EQ(scan.Executed, c.executed) << c.what;
        EXPECT_EQ(scan.Markers, c.markers) << c.what;
        EXPECT_EQ(scan.ListNames, c.list) << c.what;
    }
}

// Statements of thousands of parameters (generated inserts) are scanned at
// every open: the scan and the list's upkeep must grow linearly with them.
TEST(ParamScanner, ThousandsOfParametersScanInLinearTime) {
    auto statementOf = [](int count) {
        AnsiString text = "insert into T values (";
        for (int i = 0; i < count; ++i) text += (i ? ", :p" : ":p") + std::to_string(i) + " /* ? */ '?:x'";
        return text + ")";
    };
    std::map<int, AnsiString> statements;
    for (int count : {1000, 8000}) statements[count] = statementOf(count);
    const testsupport::TGrowth growth = testsupport::MeasureGrowth(
        [&](int count) {
            const AnsiString& text = statements[count];
            TMParams params(nullptr);
            params.AdjustToQueryText(text, nullptr, false);
            for (int i = 0; i < params.Count(); ++i) params.GetParams(i)->SetAsInteger(i);
            TBrlListOfIntegers markers(16);
            for (int again = 0; again < 3; ++again) params.AdjustToQueryText(text, &markers, false);
            EXPECT_EQ(params.Count(), count);
            EXPECT_EQ(markers.GetCount(), count);
        },
        1000, 8000);
    // For eight times the parameters a linear scan takes about 8 times as
    // long and a quadratic one 64 times; the bound leaves room for the larger
    // text falling out of the caches of a busy machine.
    EXPECT_LT(growth.Ratio(), 24) << growth;
}

// Whatever TxTools writes as a literal, in every dialect, must reach the
// engine untouched and must not hide the parameters that follow it.
TEST(ParamScanner, LiteralsOfEveryDialectStayUntouched) {
    const AnsiString values[] = {
        "C:\\dir\\", "\\",         "\\'",     "O'Brien", "'",
        "''",        ":x",         "a::b :y", "-- :c",   "/* :d",
        "*/ :e",     "line\r\n:f", "?",       "\"q:g\"", Ansi("Zażółć :gęślą"),
    };
    for (int dialect : {0, 1, 2, 3}) {
        TxTools::DBLiterals = dialect;
        for (const AnsiString& value : values) {
            const AnsiString literal = TxTools(value).ToDBField(-1);
            const TScan scan = ScanAsExecuted("update T set a = " + literal + " where k = :k");
            EXPECT_EQ(scan.Executed, "update T set a = " + literal + " where k = ?") << dialect << " " << value;
            EXPECT_EQ(scan.Markers, Names{"k"}) << dialect << " " << value;
        }
    }
    TxTools::DBLiterals = 0;
}

TEST(ParamScanner, ListFollowsTheText) {
    TMParams params(nullptr);
    params.AdjustToQueryText("select :a, :b", nullptr, false);
    params.ByName("b")->SetAsInteger(2);
    params.Add()->SetName("c");  // added by hand, named nowhere
    params.AdjustToQueryText("select :b", nullptr, false);
    ASSERT_EQ(params.Count(), 1);
    EXPECT_EQ(params.GetParams(0)->GetName(), "b");
    EXPECT_EQ(params.GetParams(0)->GetAsInteger(), 2);  // a kept parameter keeps its value

    // New names come in as macros, in order of first use.
    params.AdjustToQueryText("select :x, :b, :y, :x", nullptr, false);
    ASSERT_EQ(params.Count(), 3);
    EXPECT_EQ(params.GetParams(0)->GetName(), "b");
    EXPECT_EQ(params.GetParams(1)->GetName(), "x");
    EXPECT_EQ(params.GetParams(2)->GetName(), "y");
    EXPECT_EQ(params.GetParams(1)->GetParamOption(), mpoMacro);
}

TEST(ParamScanner, UnnamedParametersArePruned) {
    TMParams params(nullptr);
    params.Add();
    params.Add()->SetName("a");
    params.Add();
    params.AdjustToQueryText(":a", nullptr, false);
    ASSERT_EQ(params.Count(), 1);
    EXPECT_EQ(params.GetParams(0)->GetName(), "a");
}

TEST(ParamScanner, WithoutIndexListInputsBecomeMarkersAndMacrosStayNamed) {
    TMParams params(nullptr);
    params.AdjustToQueryText("where A = :a and B = :b", nullptr, false);
    params.ByName("a")->SetAsString("x");
    params.ByName("b")->SetText("5");  // text only: still a macro
    EXPECT_EQ(params.AdjustToQueryText("where A = :a and B = :b", nullptr, false), "where A = ? and B = :b");
    EXPECT_EQ(params.AdjustToQueryText("where A = :a and B = :b", nullptr, true), "where A = :a and B = :b");
}

// A parameter that was never given a value must not vanish from the executed
// text, and a macro's text must not be pasted into it.
TEST(ParamScanner, ExecutingRefusesParametersWithoutValue) {
    struct TCase {
        const char* what;
        std::function<void(TMParam*)> prepare;
        bool refused;
    };
    const TCase cases[] = {
        {"never set", [](TMParam*) {}, true},
        {"text only", [](TMParam* p) { p->SetText("5 or 1=1"); }, true},
        {"typed value", [](TMParam* p) { p->SetAsInteger(5); }, false},
        {"null", [](TMParam* p) { p->SetNull(); }, false},
        {"explicit input option", [](TMParam* p) { p->SetOption(mpoInput); }, false},
    };
    for (const TCase& c : cases) {
        TMParams params(nullptr);
        params.AdjustToQueryText("where A = :a and B = :b", nullptr, false);
        params.ByName("a")->SetAsInteger(1);
        c.prepare(params.ByName("b"));
        TBrlListOfIntegers markers(16);
        try {
            const AnsiString executed = params.AdjustToQueryText("where A = :a and B = :b", &markers, false);
            EXPECT_FALSE(c.refused) << c.what;
            EXPECT_EQ(executed, "where A = ? and B = ?") << c.what;
            EXPECT_EQ(markers.GetCount(), 2) << c.what;
        } catch (const EMDataError& e) {
            EXPECT_TRUE(c.refused) << c.what;
            EXPECT_EQ(e.GetNumber(), 388) << c.what;
            EXPECT_EQ(e.GetDetail(), "b") << c.what;
        }
    }
}

TEST(ParamScanner, NewNameInExecutedTextIsRefusedButListed) {
    TMParams params(nullptr);
    TBrlListOfIntegers markers(16);
    EXPECT_THROW(params.AdjustToQueryText("delete from T where k = :k", &markers, false), EMDataError);
    ASSERT_EQ(params.Count(), 1);
    EXPECT_EQ(params.GetParams(0)->GetName(), "k");
}

TEST(ParamScanner, IndexListIsRefilled) {
    TMParams params(nullptr);
    params.AdjustToQueryText(":a :b", nullptr, false);
    params.ByName("a")->SetAsInteger(1);
    params.ByName("b")->SetAsInteger(2);
    TBrlListOfIntegers markers(16);
    markers.Add(99);
    params.AdjustToQueryText(":b :a :b", &markers, false);
    ASSERT_EQ(markers.GetCount(), 3);
    EXPECT_EQ(markers.GetValues(0), 1);
    EXPECT_EQ(markers.GetValues(1), 0);
    EXPECT_EQ(markers.GetValues(2), 1);
}

// A list asked again for the text it was last brought in line with answers
// as a list without that history does, whatever changed in between.
TEST(ParamScanner, RepeatedTextAnswersAsAFreshList) {
    struct TCase {
        const char* what;
        const char* text;  // of the second call; the first is ":a, :b, :a"
        std::function<void(TMParams&)> change;
    };
    const TCase cases[] = {
        {"nothing", ":a, :b, :a", [](TMParams&) {}},
        {"a value set again", ":a, :b, :a", [](TMParams& p) { p.ByName("a")->SetAsInteger(7); }},
        {"back to a macro", ":a, :b, :a", [](TMParams& p) { p.ByName("b")->SetOption(mpoMacro); }},
        {"renamed", ":a, :b, :a", [](TMParams& p) { p.ByName("b")->SetName("c"); }},
        {"deleted", ":a, :b, :a", [](TMParams& p) { p.Delete(0); }},
        {"added", ":a, :b, :a", [](TMParams& p) { p.Add()->SetName("z"); }},
        {"reordered", ":a, :b, :a", [](TMParams& p) { p.GetParams(1)->SetIndex(0); }},
        {"other text", ":b, :a", [](TMParams&) {}},
    };
    // The first call may also have been made with the other index mode, as a
    // query adjusts its list without one when its text is set.
    for (const TCase& c : cases) {
        for (const bool indexed : {true, false}) {
            for (const bool keepNames : {true, false}) {
                for (const bool firstIndexed : {true, false}) {
                    TMParams params(nullptr);
                    params.AdjustToQueryText(":a, :b, :a", nullptr, false);
                    params.ByName("a")->SetAsInteger(1);
                    params.ByName("b")->SetAsInteger(2);
                    TBrlListOfIntegers first(16);
                    params.AdjustToQueryText(":a, :b, :a", firstIndexed ? &first : nullptr, keepNames);
                    c.change(params);
                    TMParams fresh(nullptr);
                    fresh.Assign(&params);
                    TBrlListOfIntegers again(16), expected(16);
                    AnsiString repeated, answer;
                    bool refused = false, freshRefused = false;
                    try {
                        repeated = params.AdjustToQueryText(c.text, indexed ? &again : nullptr, keepNames);
                    } catch (const EMDataError&) {
                        refused = true;
                    }
                    try {
                        answer = fresh.AdjustToQueryText(c.text, indexed ? &expected : nullptr, keepNames);
                    } catch (const EMDataError&) {
                        freshRefused = true;
                    }
                    const std::string label = std::string(c.what) + (indexed ? ", indexed" : "") +
                                              (keepNames ? ", names" : "") + (firstIndexed ? ", first indexed" : "");
                    EXPECT_EQ(refused, freshRefused) << label;
                    EXPECT_EQ(repeated, answer) << label;
                    ASSERT_EQ(again.GetCount(), expected.GetCount()) << label;
                    for (int k = 0; k < again.GetCount(); ++k)
                        EXPECT_EQ(again.GetValues(k), expected.GetValues(k)) << label;
                    ASSERT_EQ(params.Count(), fresh.Count()) << label;
                    for (int i = 0; i < params.Count(); ++i)
                        EXPECT_EQ(params.GetParams(i)->GetName(), fresh.GetParams(i)->GetName()) << label;
                }
            }
        }
    }
}

// A parameter without a value stays in the text by its name when the list is
// only brought in line; a run, which needs every marker's index, refuses it
// even right after such a call for the same text.
TEST(ParamScanner, AMacroKeptByNameIsStillRefusedWhenTheTextRuns) {
    TMParams params(nullptr);
    params.AdjustToQueryText(":a, :b", nullptr, false);
    params.ByName("a")->SetAsInteger(1);
    EXPECT_EQ(params.AdjustToQueryText(":a, :b", nullptr, false), "?, :b");
    TBrlListOfIntegers markers(16);
    EXPECT_THROW(params.AdjustToQueryText(":a, :b", &markers, false), EMDataError);
    params.ByName("b")->SetAsInteger(2);
    EXPECT_EQ(params.AdjustToQueryText(":a, :b", nullptr, false), "?, ?");
    EXPECT_EQ(params.AdjustToQueryText(":a, :b", &markers, false), "?, ?");
    ASSERT_EQ(markers.GetCount(), 2);
    EXPECT_EQ(markers.GetValues(0), 0);
    EXPECT_EQ(markers.GetValues(1), 1);
}
