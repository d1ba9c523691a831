// Parameter sets: the default text forms of every value kind, the name rules,
// the change notices a grid hears, Assign between sets and the release of
// the application's Data pointers.

#include "library/foundation/TMConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/foundation/EMCtrlsError.h"
#include "library/foundation/EMException.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/TStrings.h"

namespace {

using TLog = std::vector<std::string>;

// A grid as the controls will build it: it keeps its own attachment and
// writes down everything the configuration asks of it.
class TFakeGrid : public TMCfgGridLink {
public:
    // The log is held by reference and the destructor still writes to it, so a test has to declare
    // its log before the grid; locals are destroyed in reverse order.
    explicit TFakeGrid(TLog& Log) : FLog(Log) {}
    // Passing null makes the configuration drop its pointer to this grid before the grid's memory
    // goes. A grid that is already detached returns at the first test in SetConfig and logs
    // nothing.
    ~TFakeGrid() override { SetConfig(nullptr); }

    // Detaches from the old configuration before FConfig changes and attaches to the new one
    // after, then recounts the rows. Handing over the configuration already held returns at once,
    // so nothing is attached twice.
    void SetConfig(TMConfig* Config) override {
        if (Config == FConfig) return;
        if (FConfig) FConfig->DetachGrid(this);
        FConfig = Config;
        FLog.push_back(Config ? "attach" : "detach");
        if (FConfig) FConfig->AttachGrid(this);
        AdjustToConfig();
    }
    void ReapplyEditState() override { FLog.push_back("reapply"); }
    void InvalidateRowEx(int Row) override { FLog.push_back("row " + std::to_string(Row)); }
    void AdjustToConfig() override {
        // Rows counts visible parameters only, and is 0 without a configuration. On a detach
        // FConfig is already null here, so a configuration that is being destroyed is not asked
        // for its parameters.
        Rows = FConfig ? FConfig->GetParams()->GetVisibleCount() : 0;
        FLog.push_back("rows " + std::to_string(Rows));
    }

    TMConfig* Config() const { return FConfig; }
    int Rows = 0;

private:
    TLog& FLog;
    TMConfig* FConfig = nullptr;
};

// GoogleTest builds a new fixture for each test, so Config starts without parameters every time.
// As a member it outlives the locals of the test body: grids made there detach from a live
// configuration, and handlers that capture locals by reference must not be called once the body
// has ended.
class TMConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // FormatSettings and the language are globals shared by the whole process. The Polish
        // settings make the comma the decimal separator, which the expected texts below rely on.
        FormatSettings = TFormatSettings::Polish();
        EMException::Language = 0;
    }
    // One test changes the decimal separator; putting the settings back here works even when an
    // assertion ends that test early.
    void TearDown() override { FormatSettings = TFormatSettings::Polish(); }

    // Adds at the end of the list, so the order of the calls gives the indexes the tests use: the
    // first call makes index 0, the second index 1.
    TMCfgParam* Add(const AnsiString& Name) {
        TMCfgParam* param = Config.GetParams()->Add();
        param->SetName(Name);
        return param;
    }

    TMConfig Config{nullptr};
};

// The error number and detail text of what `call` raises; 0 when it raises
// no EMCtrlsError.
template <class F>
std::pair<int, AnsiString> CtrlsError(F call) {
    try {
        // An exception of another class passes through and fails the test, so a result of 0 does
        // mean that the call returned normally.
        call();
    } catch (const EMCtrlsError& e) {
        return {e.GetNumber(), e.GetDetail()};
    }
    return {0, ""};
}

// A TDateTime counts days, with the time of day as the fraction, so the two parts can be added.
// Noon on 31 January 2024 is 45322 + 0.5. The sum holds from the day-zero date on; before it the
// fraction would have to be subtracted.
TDateTime Moment(int y, int mo, int d, int h, int mi, int s, int ms) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

// ---- Typed access ----

TEST_F(TMConfigTest, DefaultEncodingWritesTheFixedFormOfEachType) {
    TMCfgParam* p = Config.GetParams()->Add();
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* stored;
    };
    // INT_MIN has no positive counterpart in an int, so writing it by negating first would
    // overflow. One third is cut to twelve decimals, and 1e-13 rounds to zero at the twelfth,
    // which leaves a plain "0" with neither separator nor trailing zeros.
    const Case cases[] = {
        {"string unchanged", [&] { p->SetAsString(" a;b "); }, " a;b "},
        {"negative integer", [&] { p->SetAsInteger(-42); }, "-42"},
        {"smallest integer", [&] { p->SetAsInteger(INT_MIN); }, "-2147483648"},
        {"float with locale separator", [&] { p->SetAsFloat(2.5); }, "2,5"},
        {"whole float has no separator", [&] { p->SetAsFloat(3.0); }, "3"},
        {"no thousands separator", [&] { p->SetAsFloat(-1234567.125); }, "-1234567,125"},
        {"twelve decimals at most", [&] { p->SetAsFloat(1.0 / 3); }, "0,333333333333"},
        {"below the twelfth decimal", [&] { p->SetAsFloat(1e-13); }, "0"},
        {"extended", [&] { p->SetAsExtended(2.5L); }, "2,5"},
        {"extended twelve decimals", [&] { p->SetAsExtended(2.0L / 3); }, "0,666666666667"},
        {"date-time, 17 digits", [&] { p->SetAsDateTime(Moment(2024, 1, 31, 23, 59, 59, 123)); }, "20240131235959123"},
        {"date-time zero-padded", [&] { p->SetAsDateTime(Moment(2001, 2, 3, 4, 5, 6, 7)); }, "20010203040506007"},
    };
    for (const Case& c : cases) {
        // The setters run here and not while the table is built. They all write to the same
        // parameter, so its text has to be checked before the next case overwrites it.
        c.set();
        EXPECT_EQ(p->GetValue(), c.stored) << c.what;
    }

    // The separator is looked up at the moment of encoding: the same parameter writes "2.5" as
    // soon as the global changes.
    FormatSettings.DecimalSeparator = '.';
    p->SetAsFloat(2.5);
    EXPECT_EQ(p->GetValue(), "2.5");
}

TEST_F(TMConfigTest, DefaultDecodingReadsBackAndFallsToZero) {
    TMCfgParam* p = Config.GetParams()->Add();
    struct Case {
        const char* value;
        int asInteger;
        double asFloat;
    };
    // Both separators are read as decimals whatever the current setting. An integer needs the
    // whole text to be one, so "2.5" gives 0 and not 2, and "12abc" gives 0 and not 12. "$1F" is 1
    // * 16 + 15 = 31 as an integer but no float.
    const Case cases[] = {
        {"-17", -17, -17},     {"2.5", 0, 2.5}, {"2,5", 0, 2.5}, {"  2,5  ", 0, 2.5},
        {"-0.125", 0, -0.125}, {"$1F", 31, 0},  // the platform's hexadecimal prefix
        {"abc", 0, 0},         {"", 0, 0},      {"12abc", 0, 0},
    };
    for (const Case& c : cases) {
        p->SetValue(c.value);
        EXPECT_EQ(p->GetAsInteger(), c.asInteger) << c.value;
        EXPECT_DOUBLE_EQ(p->GetAsFloat(), c.asFloat) << c.value;
        EXPECT_NEAR(static_cast<double>(p->GetAsExtended()), c.asFloat, 1e-15) << c.value;
        // The stored text is never normalised by reading it as a number; even the blanks of "  2,5
        // " come back.
        EXPECT_EQ(p->GetAsString(), c.value);
    }

    p->SetValue("20240131235959123");
    // The tolerance of 1e-9 day is about 0.09 ms, so an error of a single millisecond, about
    // 1.2e-8 day, would still show.
    EXPECT_NEAR(p->GetAsDateTime(), Moment(2024, 1, 31, 23, 59, 59, 123), 1e-9);
    // After the empty and the non-numeric text come one with too few digits, then 17-digit texts
    // with month 13, 30 February and hour 25. The right length is not enough: each field has to be
    // in range, and a refused text gives exactly 0.
    for (const char* bad : {"", "abc", "2024013", "20241331000000000", "20240230120000000", "20240131250000000"}) {
        p->SetValue(bad);
        EXPECT_EQ(p->GetAsDateTime(), 0.0) << bad;
    }
}

TEST_F(TMConfigTest, EveryTypeSurvivesItsOwnRoundTrip) {
    TMCfgParam* p = Config.GetParams()->Add();
    p->SetAsInteger(INT_MAX);
    EXPECT_EQ(p->GetAsInteger(), INT_MAX);
    p->SetAsFloat(-98765.4321);
    EXPECT_DOUBLE_EQ(p->GetAsFloat(), -98765.4321);
    p->SetAsExtended(123456.789012L);
    EXPECT_NEAR(static_cast<double>(p->GetAsExtended()), 123456.789012, 1e-9);
    // One millisecond past midnight gives a time part of eight zeros and a final 1, so a field
    // written without its leading zeros would shift the digits and show up here.
    const TDateTime moment = Moment(1999, 12, 31, 0, 0, 0, 1);
    p->SetAsDateTime(moment);
    EXPECT_NEAR(p->GetAsDateTime(), moment, 1e-9);
}

// ---- Names ----

TEST_F(TMConfigTest, ValidateNameTrimsAndRefusesWithTheNameGiven) {
    struct Case {
        const char* name;
        int error;
        const char* result;
    };
    // A null result marks the refused names, for which the final comparison uses the error detail
    // instead. Blanks and tabs around a name are dropped before it is checked, so a text of blanks
    // alone counts as the empty name, which is allowed.
    const Case cases[] = {
        {"  Kasa\t", 0, "Kasa"},  {"", 0, ""},
        {"   ", 0, ""},           {"_1abc", 0, "_1abc"},
        {"Abc_09", 0, "Abc_09"},  {"1abc", 522, nullptr},
        {" 9x ", 522, nullptr},   {"a-b", 521, nullptr},
        {"a b", 521, nullptr},    {"1-a", 521, nullptr},  // a bad character is reported before a leading digit
        {"Kasa.1", 521, nullptr},
    };
    for (const Case& c : cases) {
        AnsiString result;
        const auto [number, detail] = CtrlsError([&] { result = TMCfgParam::ValidateName(c.name); });
        EXPECT_EQ(number, c.error) << c.name;
        // ValidateName reports the text exactly as it was given: " 9x " keeps its blanks in the
        // detail, unlike the same error raised through SetName in the next test.
        EXPECT_EQ(c.error ? detail : result, c.error ? c.name : c.result) << c.name;
    }
    // Polish letters are refused in a name, although IsTheSameName does fold their case.
    EXPECT_EQ(CtrlsError([] { TMCfgParam::ValidateName(Ansi("Żółw")); }).first, 521);
}

TEST_F(TMConfigTest, SetNameStoresTrimmedAndLeavesTheNameOnErrors) {
    TMCfgParam* kasa = Add("  Kasa ");
    TMCfgParam* other = Add("Druk");
    EXPECT_EQ(kasa->GetName(), "Kasa");

    // The details differ by error: 522 carries the trimmed name here, while the clash 523 carries
    // the text with its blanks.
    EXPECT_EQ(CtrlsError([&] { other->SetName(" 9x "); }), std::make_pair(522, AnsiString("9x")));
    EXPECT_EQ(CtrlsError([&] { other->SetName("a b"); }), std::make_pair(521, AnsiString("a b")));
    EXPECT_EQ(CtrlsError([&] { other->SetName(" KASA "); }), std::make_pair(523, AnsiString(" KASA ")));
    // Three refusals in a row have left the old name in place, so the checks come before the name
    // is stored.
    EXPECT_EQ(other->GetName(), "Druk");

    // Renaming itself in another letter case is no clash.
    kasa->SetName("KASA");
    EXPECT_EQ(kasa->GetName(), "KASA");

    // The empty name may be held by any number of parameters.
    kasa->SetName("");
    // Blanks alone are trimmed to the empty name, and this is no clash with the empty name the
    // other parameter has just taken.
    other->SetName("  ");
    EXPECT_EQ(kasa->GetName(), "");
    EXPECT_EQ(other->GetName(), "");
}

TEST_F(TMConfigTest, LookupIgnoresCaseWithPolishLetters) {
    EXPECT_TRUE(TMCfgParam::IsTheSameName(Ansi("Żółw"), Ansi(" żÓŁW ")));
    EXPECT_TRUE(TMCfgParam::IsTheSameName(Ansi("ĄĘ"), Ansi("ąę")));
    EXPECT_FALSE(TMCfgParam::IsTheSameName(Ansi("ą"), "a"));
    // An empty name equals nothing, not even another empty one. That is why a lookup of "" finds
    // no parameter although one without a name stands first in the list below.
    EXPECT_FALSE(TMCfgParam::IsTheSameName("", ""));
    EXPECT_FALSE(TMCfgParam::IsTheSameName(" ", " "));

    Config.GetParams()->Add();  // without a name
    TMCfgParam* first = Add("CenaNetto");
    Add("Druk");
    EXPECT_EQ(Config.FindParam("cenanetto"), first);
    EXPECT_EQ(Config.FindParam(" CENANETTO "), first);
    EXPECT_TRUE(first->HasName("CENAnetto"));
    EXPECT_EQ(Config.FindParam(""), nullptr);
    // The beginning of a name is no match; the whole name has to agree.
    EXPECT_EQ(Config.FindParam("Cena"), nullptr);
    EXPECT_EQ(Config.ParamByName("DRUK")->GetName(), "Druk");
    // ParamByName raises 526 where FindParam returns null, with the missing name as the detail.
    EXPECT_EQ(CtrlsError([&] { Config.ParamByName("Kasa"); }), std::make_pair(526, AnsiString("Kasa")));
}

TEST_F(TMConfigTest, IndexedAccessIsChecked) {
    Add("A");
    Add("B");
    TMCfgParams* params = Config.GetParams();
    EXPECT_EQ(params->GetParams(1)->GetName(), "B");
    EXPECT_EQ(CtrlsError([&] { params->GetParams(-1); }), std::make_pair(525, AnsiString("-1")));
    EXPECT_EQ(CtrlsError([&] { params->GetParams(2); }), std::make_pair(525, AnsiString("2")));
    // The source is a valid parameter of another set, so the index alone can be what is refused:
    // with two parameters, 2 is the first one past the end.
    TMCfgParams stranger(nullptr);
    EXPECT_EQ(CtrlsError([&] { params->SetParams(2, stranger.Add()); }).first, 525);
}

TEST_F(TMConfigTest, TitleFollowsTheNameOnlyWhileItEqualsIt) {
    TMCfgParam* p = Add("Kasa");
    EXPECT_EQ(p->GetTitle(), "Kasa");  // empty title and name: the first name
    // The title is now set explicitly, but it still equals the name apart from letter case, so the
    // rename below takes it along.
    p->SetTitle("KASA");
    p->SetName("Drukarka");
    EXPECT_EQ(p->GetTitle(), "Drukarka");  // equal in any letter case

    // From here on the title differs from the name, and renaming leaves it alone.
    p->SetTitle("Opis drukarki");
    p->SetName("Printer");
    EXPECT_EQ(p->GetTitle(), "Opis drukarki");
}

TEST_F(TMConfigTest, TitleGivesANameToAParameterWithout) {
    TMCfgParams* params = Config.GetParams();
    struct Case {
        std::string title;
        const char* name;
    };
    // In the first title the Polish letters become plain ones, blanks and the hyphen are dropped
    // and the digit stays. "7 dni" would begin with a digit, which a name may not, so an
    // underscore goes in front. Nothing usable remains of "---", and the parameter stays without a
    // name.
    const Case cases[] = {
        {Ansi("Łódź 2 stacja-główna"), "Lodz2stacjaglowna"},
        {"7 dni", "_7dni"},
        {"---", ""},
    };
    for (const Case& c : cases) {
        TMCfgParam* p = params->Add();
        p->SetTitle(c.title);
        EXPECT_EQ(p->GetName(), c.name) << c.name;
        EXPECT_EQ(p->GetTitle(), c.title);
    }

    TMCfgParam* clash = params->Add();
    // With a blank for the hyphen and a small first letter, this title leads to the name the first
    // case already holds, apart from letter case. The clash raises no error: the title is set and
    // the name stays empty.
    clash->SetTitle(Ansi("łódź 2 stacja główna"));
    EXPECT_EQ(clash->GetName(), "");
}

TEST_F(TMConfigTest, DisplayNameAndNamePath) {
    Config.SetName("Cfg");
    TMCfgParam* kasa = Add("Kasa");
    TMCfgParam* unnamed = Config.GetParams()->Add();
    EXPECT_EQ(kasa->GetDisplayName(), "Kasa");
    EXPECT_EQ(kasa->GetNamePath(), "Cfg.Params.Kasa");
    // Without a name the class name stands in for display, and the path falls back to the index in
    // brackets.
    EXPECT_EQ(unnamed->GetDisplayName(), "TMCfgParam");
    EXPECT_EQ(unnamed->GetNamePath(), "Cfg.Params[1]");
    EXPECT_EQ(kasa->GetConfig(), &Config);
    EXPECT_EQ(kasa->GetCfgParams(), Config.GetParams());

    // A parameter outside any collection has neither an index nor a configuration, so its path is
    // just the class name, even though it has a name of its own.
    TMCfgParam loose(nullptr);
    loose.SetName("Sam");
    EXPECT_EQ(loose.GetNamePath(), "TMCfgParam");
    EXPECT_EQ(loose.GetConfig(), nullptr);
    EXPECT_EQ(loose.GetVisibleIndex(), -1);
}

// ---- Change notices ----

TEST_F(TMConfigTest, GridHearsRowRepaintsAndRecounts) {
    TLog log;
    TFakeGrid grid(log);
    TMCfgParam* a = Add("A");
    TMCfgParam* b = Add("B");
    TMCfgParam* c = Add("C");
    // Attached only after the three parameters exist, so the log starts with the attachment and
    // not with the notices of adding them.
    grid.SetConfig(&Config);
    EXPECT_EQ(log, (TLog{"attach", "rows 3"}));
    EXPECT_EQ(Config.GetGridCount(), 1);
    EXPECT_EQ(Config.GetGrids(0), &grid);

    log.clear();
    b->SetVisible(false);
    EXPECT_EQ(log, (TLog{"rows 2"}));
    // Visible indexes count only what is shown: with B hidden, C moves up from row 1 + 1 to row 1,
    // and B itself has none.
    EXPECT_EQ(c->GetVisibleIndex(), 1);
    EXPECT_EQ(b->GetVisibleIndex(), -1);

    log.clear();
    b->SetValue("x");  // invisible: no grid hears it
    b->SetVisible(false);
    c->SetValue("x");
    c->SetValue("x");  // the same text reports nothing
    a->SetTag(5);      // a plain field
    a->SetAlignment(maLeftTop);
    a->SetAlignment(maCenter);
    // The first entry is C's change of text at its visible row. The two alignment calls give one
    // entry: a parameter starts out as maLeftTop, so only the change to maCenter repaints row 0.
    EXPECT_EQ(log, (TLog{"row 1", "row 0"}));

    log.clear();
    // Values out of range are brought to the nearest allowed one without an error: a negative
    // limit becomes 0, and a drop list shows at least one row.
    a->SetEditLimit(-3);
    a->SetDropDownRows(0);
    a->SetEditMask("");
    a->SetEditStyle(mesEdit);
    a->SetAllowEdit(true);
    a->SetDropList(nullptr);
    EXPECT_EQ(a->GetEditLimit(), 0);
    EXPECT_EQ(a->GetDropDownRows(), 1);
    EXPECT_EQ(log, TLog(6, "row 0"));  // these report even when nothing changed

    log.clear();
    Config.GetParams()->Add();
    EXPECT_EQ(log, (TLog{"rows 3", "rows 3"}));  // the new parameter, then the collection
    log.clear();
    // A, C and the unnamed parameter were visible and A goes, which leaves two rows. B is still in
    // the list but hidden.
    Config.GetParams()->Delete(0);
    EXPECT_EQ(log, (TLog{"rows 2"}));

    log.clear();
    Config.SetReadOnly(true);
    EXPECT_TRUE(Config.GetReadOnly());
    EXPECT_EQ(log, (TLog{"reapply"}));
}

TEST_F(TMConfigTest, UpdateBlockGathersItemNoticesIntoOneRecount) {
    TLog log;
    TFakeGrid grid(log);
    TMCfgParam* a = Add("A");
    grid.SetConfig(&Config);
    log.clear();
    // Between the two calls the value and title changes reach no grid; EndUpdate then asks for a
    // full recount instead of single rows. Each BeginUpdate needs its EndUpdate, or the grid would
    // go on showing the old state.
    Config.GetParams()->BeginUpdate();
    a->SetValue("1");
    a->SetTitle("T");
    Config.GetParams()->EndUpdate();
    EXPECT_EQ(log, (TLog{"rows 1"}));
}

TEST_F(TMConfigTest, GridsDetachWhenEitherSideGoesAway) {
    TLog log;
    auto config = std::make_unique<TMConfig>(nullptr);
    TFakeGrid first(log), second(log);
    {
        // This grid attaches first and goes first, so the remaining one has to move from index 1
        // to index 0 in the configuration's list.
        TFakeGrid shortLived(log);
        shortLived.SetConfig(config.get());
        first.SetConfig(config.get());
        EXPECT_EQ(config->GetGridCount(), 2);
    }
    EXPECT_EQ(config->GetGridCount(), 1);
    EXPECT_EQ(config->GetGrids(0), &first);

    second.SetConfig(config.get());
    log.clear();
    // The dying configuration calls SetConfig(nullptr) on each grid, and the grid answers with
    // DetachGrid. The list of grids therefore shrinks while the destructor works through it, and a
    // loop there has to allow for that.
    config.reset();
    EXPECT_EQ(first.Config(), nullptr);
    EXPECT_EQ(second.Config(), nullptr);
    EXPECT_EQ(log, (TLog{"detach", "rows 0", "detach", "rows 0"}));
}

TEST_F(TMConfigTest, EncodeAndDecodeEventsAreDetachedWhileTheyRun) {
    TMCfgParam* p = Add("P");
    TLog log;
    p->OnEncode = [&](TMCfgParam* Sender, TMFieldType DataType, const AnsiString& AString, int AInteger, double,
                      long double, TDateTime) {
        log.push_back("encode " + std::to_string(DataType) + " " + AString + " " + std::to_string(AInteger));
        // The handler is taken off the parameter while it runs. The SetAsInteger below therefore
        // stores the default form, 4 * 10 as "40", instead of calling the handler again without
        // end.
        EXPECT_FALSE(Sender->OnEncode);
        Sender->SetAsInteger(AInteger * 10);  // the default form
    };
    p->OnDecode = [&](TMCfgParam* Sender, TMFieldType DataType, AnsiString& AString, int& AInteger, double& AFloat,
                      long double&, TDateTime& ADateTime) {
        log.push_back("decode " + std::to_string(DataType));
        EXPECT_TRUE(AString.empty());
        EXPECT_EQ(AFloat, 0.0);
        EXPECT_EQ(ADateTime, 0.0);
        // The nested read finds no decoder and parses the stored "40", so the caller gets 41.
        AInteger = Sender->GetAsInteger() + 1;
    };
    p->SetAsInteger(4);
    EXPECT_EQ(p->GetValue(), "40");
    EXPECT_EQ(p->GetAsInteger(), 41);
    // The double blank after "encode 1" is the empty string argument: an integer is being encoded,
    // so the text carries nothing.
    EXPECT_EQ(log, (TLog{"encode 1  4", "decode 1"}));
    EXPECT_TRUE(p->OnEncode);
    EXPECT_TRUE(p->OnDecode);

    // An exception from a handler reaches the caller, and the handler must be back in place
    // afterwards all the same.
    p->OnDecode = [](TMCfgParam*, TMFieldType, AnsiString&, int&, double&, long double&, TDateTime&) {
        throw std::runtime_error("decoder failed");
    };
    EXPECT_THROW(p->GetAsFloat(), std::runtime_error);
    EXPECT_TRUE(p->OnDecode);
}

TEST_F(TMConfigTest, EditorPathsPreferTheirEvents) {
    TMCfgParam* p = Add("P");
    p->SetValue(Ansi("zażółć"));
    EXPECT_EQ(p->GetEditText(), Ansi("zażółć"));
    EXPECT_EQ(p->GetDisplayText(), u"zażółć");

    TLog log;
    // The handler receives an empty text and not the stored value, and whatever it leaves there is
    // shown. The flag tells the display call from the edit call.
    p->OnGetText = [&](TMCfgParam*, AnsiString& Text, bool DisplayText) {
        log.push_back("text '" + Text + "' " + (DisplayText ? "display" : "edit"));
        Text = Ansi("Łąka");
    };
    p->OnSetText = [&](TMCfgParam*, const AnsiString& Text, int DropPos) {
        log.push_back("set " + Text + " " + std::to_string(DropPos));
    };
    p->OnSetDateTime = [&](TMCfgParam*, TDateTime DT) { log.push_back("date " + std::to_string(DT)); };
    EXPECT_EQ(p->GetEditText(), Ansi("Łąka"));
    EXPECT_EQ(p->GetDisplayText(), u"Łąka");
    // Typed text reports the drop position -1, since no line of the list was picked; a pick from
    // the list passes its position.
    p->SetEditText("a");
    p->SetFromDropList("b", 3);
    p->SetFromDateTimeEditor(2);
    // With handlers assigned, none of the three setters stores anything itself; keeping the new
    // value is up to the handler.
    EXPECT_EQ(p->GetValue(), Ansi("zażółć"));
    EXPECT_EQ(log, (TLog{"text '' edit", "text '' display", "set a -1", "set b 3", "date 2.000000"}));

    p->OnSetText = nullptr;
    p->OnSetDateTime = nullptr;
    // Once the handlers are gone the same calls store directly: the picked text as it is, the date
    // in the 17-digit form.
    p->SetFromDropList("drop", 0);
    EXPECT_EQ(p->GetValue(), "drop");
    p->SetFromDateTimeEditor(Moment(2024, 1, 31, 0, 0, 0, 0));
    EXPECT_EQ(p->GetValue(), "20240131000000000");
}

TEST_F(TMConfigTest, DropListIsPreparedThenCopiedOut) {
    TMCfgParam* p = Add("P");
    p->SetDropDownRows(4);
    // The handler fills the parameter's own list through the overload without arguments. The call
    // with two arguments raises the event first and then copies, so the lines set here already
    // reach the caller and replace the stale one.
    p->OnPrepareDropList = [](TMCfgParam* Sender) { Sender->GetDropList()->SetText("raz\r\ndwa"); };
    TStringList strings;
    strings.Add("stale");
    int rows = 0;
    p->GetDropList(&strings, rows);
    EXPECT_EQ(strings.Text(), "raz\r\ndwa\r\n");
    EXPECT_EQ(rows, 4);
}

TEST_F(TMConfigTest, CheckStyleClickStoresTheSwitchBeforeTheEvent) {
    TMCfgParam* p = Add("P");
    TLog log;
    p->OnEncode = [&](TMCfgParam* Sender, TMFieldType, const AnsiString&, int AInteger, double, long double,
                      TDateTime) {
        log.push_back("encode " + std::to_string(AInteger));
        Sender->SetAsInteger(AInteger);
    };
    p->OnBtnClick = [&](TMCfgParam* Sender, bool& Down) {
        log.push_back("click " + Sender->GetValue());
        Down = !Down;
    };
    bool down = true;
    // The flag goes in by reference and the handler turns it over, so the caller sees the result.
    // That is also why the flag is set afresh before each of the later clicks.
    p->RiseBtnClickEvent(down);  // mesEdit: no switch stored
    EXPECT_EQ(p->GetValue(), "");
    EXPECT_FALSE(down);

    p->SetEditStyle(mesLeftCheck);
    down = true;
    p->RiseBtnClickEvent(down);
    p->SetEditStyle(mesRightCheck);
    down = false;
    p->RiseBtnClickEvent(down);
    // For both check styles the switch is encoded before the click handler runs, so the handler
    // already reads the new value: true gives "encode 1" and then "click 1". The first entry comes
    // from the plain edit style, where no encoding takes place.
    EXPECT_EQ(log, (TLog{"click ", "encode 1", "click 1", "encode 0", "click 0"}));
}

TEST_F(TMConfigTest, CheckStateReadsAnyNonzeroIntegerAsChecked) {
    TMCfgParam* p = Add("P");
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"-7", true}, {"0", false}, {"", false}, {"tak", false}};
    for (const auto& [value, checked] : cases) {
        p->SetValue(value);
        // Both flags start out opposite to what is expected, so a call that left them untouched
        // would fail.
        bool c = !checked, enabled = false;
        p->GetCheckState(c, enabled);
        EXPECT_EQ(c, checked) << value;
        EXPECT_TRUE(enabled);
    }
    p->OnGetCheckState = [](TMCfgParam*, bool& AChecked, bool& AEnabled) {
        EXPECT_FALSE(AChecked);
        EXPECT_TRUE(AEnabled);
        AChecked = true;
        AEnabled = false;
    };
    bool c = false, enabled = true;
    p->GetCheckState(c, enabled);
    EXPECT_TRUE(c);
    EXPECT_FALSE(enabled);
}

TEST_F(TMConfigTest, CalendarQuestionsGoToTheirEvents) {
    TMCfgParam* p = Add("P");
    TMCalendarData data;
    p->PrepareCalendar(data);  // nothing set: nothing happens
    p->GetBoldDays(2024, 2, nullptr);
    p->OnPrepareCalendar = [](TMCfgParam*, TMCalendarData& CalData) { CalData.ShowWeekNumbers = true; };
    int seen = 0;
    // Year and month are packed into one number, 2024 * 100 + 2 = 202402, so swapped arguments
    // would show as well.
    p->OnGetBoldDays = [&](TMCfgParam*, int Year, int Month, TBrlSetOfIntegers*) { seen = Year * 100 + Month; };
    p->PrepareCalendar(data);
    p->GetBoldDays(2024, 2, nullptr);
    EXPECT_TRUE(data.ShowWeekNumbers);
    EXPECT_EQ(seen, 202402);
}

// ---- Assign ----

void Dress(TMCfgParam* p, const AnsiString& value) {
    p->SetValue(value);
    // Setting a title gives a name to a parameter without one, so callers that care about the name
    // set it before calling this helper.
    p->SetTitle(Ansi("Tytuł ") + value);
    p->SetAlignment(maRightBottom);
    // A copy made from a dressed parameter is hidden too, which is what the row counts expected
    // after an assignment depend on.
    p->SetVisible(false);
    p->SetTag(9);
    p->SetEditLimit(12);
    p->SetEditMask("000");
    p->SetEditStyle(mesDrop);
    p->SetAllowEdit(false);
    p->GetDropList()->SetText("x\r\ny");
    p->SetDropDownRows(3);
}

// Checks everything Dress sets. The name is left out because the rules for copying it depend on
// the other names in the target set, and each test checks it for itself.
void ExpectDressed(const TMCfgParam* p, const AnsiString& value) {
    EXPECT_EQ(p->GetValue(), value);
    EXPECT_EQ(p->GetTitle(), Ansi("Tytuł ") + value);
    EXPECT_EQ(p->GetAlignment(), maRightBottom);
    EXPECT_FALSE(p->GetVisible());
    EXPECT_EQ(p->GetTag(), 9);
    EXPECT_EQ(p->GetEditLimit(), 12);
    EXPECT_EQ(p->GetEditMask(), "000");
    EXPECT_EQ(p->GetEditStyle(), mesDrop);
    EXPECT_FALSE(p->GetAllowEdit());
    EXPECT_EQ(p->GetDropList()->Text(), "x\r\ny\r\n");
    EXPECT_EQ(p->GetDropDownRows(), 3);
}

TEST_F(TMConfigTest, AssignCopiesAWholeSetWithoutEventsOrData) {
    TMConfig source(nullptr);
    TMCfgParam* kasa = source.GetParams()->Add();
    kasa->SetName("Kasa");
    Dress(kasa, "1");
    kasa->OnGetText = [](TMCfgParam*, AnsiString&, bool) {};
    int data = 0;
    kasa->Data = &data;
    source.GetParams()->Add()->SetName("Druk");

    std::vector<void*> released;
    Config.OnDeleteData = [&](TMConfig* Sender, void* Data) {
        EXPECT_EQ(Sender, &Config);
        released.push_back(Data);
    };
    int old = 0;
    Add("Stary")->Data = &old;

    TLog log;
    TFakeGrid grid(log);
    grid.SetConfig(&Config);
    log.clear();
    Config.SetParams(source.GetParams());
    // Two parameters arrive, but Kasa is hidden, so the grid counts one row.
    EXPECT_EQ(log, (TLog{"rows 1"}));  // one recount for the whole copy
    EXPECT_EQ(released, (std::vector<void*>{&old}));

    ASSERT_EQ(Config.GetParams()->Count(), 2);
    TMCfgParam* copy = Config.ParamByName("Kasa");
    ExpectDressed(copy, "1");
    EXPECT_FALSE(copy->OnGetText);
    // Data belongs to the set it was given to. If it were copied, Config would hand the same
    // pointer to its hook when the fixture is destroyed, and by then the vector the hook writes to
    // is gone.
    EXPECT_EQ(copy->Data, nullptr);
    EXPECT_EQ(Config.GetParams()->GetParams(1)->GetName(), "Druk");
    // The integer is declared after the source set and so goes before it; clearing the pointer
    // keeps the set from holding a dangling one.
    kasa->Data = nullptr;
}

// A parameter makes its drop list only when something asks for one; a copy
// carries the source's lines whether either side has made its list or not.
TEST_F(TMConfigTest, AssignCopiesTheDropListWhicheverSideHasOne) {
    struct TCase {
        const char* What;
        const char* Source;  // null: the source never asked for its list
        const char* Target;
        const char* Expected;
    };
    // The target's old lines have to go even when the source never made a list: "x" becomes empty.
    // A source list that was made but is empty has the same effect.
    const TCase cases[] = {
        {"neither has one", nullptr, nullptr, ""}, {"the source only", "a\r\nb", nullptr, "a\r\nb\r\n"},
        {"the target only", nullptr, "x", ""},     {"both", "a", "x\r\ny", "a\r\n"},
        {"the source's empty one", "", "x", ""},
    };
    for (const TCase& c : cases) {
        // A new pair for each case, since asking for a list creates it and would spoil the "never
        // asked" state of the next one.
        TMConfig source(nullptr), target(nullptr);
        TMCfgParam* from = source.GetParams()->Add();
        TMCfgParam* to = target.GetParams()->Add();
        if (c.Source) from->GetDropList()->SetText(c.Source);
        if (c.Target) to->GetDropList()->SetText(c.Target);
        to->Assign(from);
        EXPECT_EQ(to->GetDropList()->Text(), c.Expected) << c.What;
        TStringList shown;
        int rows = 0;
        to->GetDropList(&shown, rows);
        EXPECT_EQ(shown.Text(), c.Expected) << c.What;
        // The source still has its own lines afterwards, so they were copied and not moved over.
        EXPECT_EQ(from->GetDropList()->Text(), AnsiString(c.Source ? c.Expected : "")) << c.What;
    }
}

TEST_F(TMConfigTest, AssignDropsANameTakenByAnotherParameter) {
    TMCfgParam* target = Add("Cel");
    Add("Kasa");
    TMCfgParams other(nullptr);
    TMCfgParam* source = other.Add();
    source->SetName("KASA");
    Dress(source, "7");

    // SetParams copies into the parameter already at that index, so the pointer to the target
    // stays valid.
    Config.GetParams()->SetParams(0, source);
    // "KASA" clashes with "Kasa" at index 1, so the name is emptied without an error while
    // everything else is copied. The title that comes along does not give the target a new name
    // either.
    EXPECT_EQ(target->GetName(), "");
    ExpectDressed(target, "7");
}

TEST_F(TMConfigTest, AssignKeepsANameOnlyThisParameterHolds) {
    TMCfgParam* target = Add("Kasa");
    TMCfgParams other(nullptr);
    TMCfgParam* source = other.Add();
    source->SetName("kasa");
    Dress(source, "3");
    target->Assign(source);
    // The only holder of the name is the target itself, so this is no clash, and the source's
    // spelling replaces the old one.
    EXPECT_EQ(target->GetName(), "kasa");
    ExpectDressed(target, "3");

    // Assigning a parameter to itself must keep its content; a copy that first cleared the target
    // would lose the drop list here.
    target->Assign(target);
    EXPECT_EQ(target->GetName(), "kasa");
    ExpectDressed(target, "3");
}

TEST_F(TMConfigTest, AssignFromAForeignClassFails) {
    TMCfgParam* p = Add("P");
    TStringList strings;
    EXPECT_THROW(p->Assign(&strings), EConvertError);
    EXPECT_THROW(p->Assign(nullptr), EConvertError);
    EXPECT_EQ(p->GetName(), "P");
}

// ---- Data ----

TEST_F(TMConfigTest, DeleteDataSeesEachDataPointerOnce) {
    // Declared outside the block because the configuration's destructor still calls the hook,
    // which writes to it.
    std::vector<void*> released;
    int one = 1, two = 2, three = 3;
    {
        TMConfig config(nullptr);
        config.OnDeleteData = [&](TMConfig* Sender, void* Data) {
            EXPECT_EQ(Sender, &config);
            // The hook may still ask the sender for its parameters, also while the configuration
            // is being destroyed, so the pointer to the set has to remain valid until the last
            // release.
            EXPECT_NE(Sender->GetParams(), nullptr);
            released.push_back(Data);
        };
        config.GetParams()->Add()->Data = &one;
        config.GetParams()->Add();  // no Data: not reported
        config.GetParams()->Add()->Data = &two;
        config.GetParams()->Add()->Data = &three;
        // The parameter without Data takes index 1, so index 2 is the one that holds the second
        // pointer.
        config.GetParams()->Delete(2);
        EXPECT_EQ(released, (std::vector<void*>{&two}));
    }
    // The other two are released when the block ends. Their order is left open; what counts is
    // that each pointer comes once.
    EXPECT_EQ(released.size(), 3u);
    EXPECT_EQ(std::count(released.begin(), released.end(), &one), 1);
    EXPECT_EQ(std::count(released.begin(), released.end(), &three), 1);

    // Without a configuration, or without the hook, nothing is called.
    TMCfgParams loose(nullptr);
    loose.Add()->Data = &one;
    TMConfig silent(nullptr);
    silent.GetParams()->Add()->Data = &one;
}

}  // namespace
