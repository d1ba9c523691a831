/*
 * Checks how a driver's library object talks to its host: callbacks registered by type number are
 * called with the host value and context, and their answers come back trimmed, cut or translated.
 * The callbacks here record each call in the global Host and take their variable answers from it,
 * so a test sets Host's fields, calls the library and then compares Host.Calls. The fixture resets
 * Host before each test. The last tests run the parameter and list-text answers over a small table
 * of their own, with and without a language object.
 */
#include "drivers/framework/TKLVHostLink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/framework/DF_TEST_LIB.h"
#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/TKLVDriverIdentity.h"

namespace {

// What the fake host's callbacks saw and answer.
struct TFakeHost {
    std::vector<std::string> Calls;
    std::string SettingAnswer;
    bool FillWholeBuffer = false;
    std::string LanguageAnswer = "unknown";
};
// Global because the callbacks are plain function pointers and get no pointer to a test object.
TFakeHost Host;

std::string Record(const char* kind, int hostValue, int context, const char* text) {
    return std::string(kind) + " " + std::to_string(hostValue) + "/" + std::to_string(context) + " " + text;
}

int KLV_STDCALL OnSetting(int hv, int ctx, const char* name, char* answer) {
    Host.Calls.push_back(Record("setting", hv, ctx, name));
    // Leaves no terminator anywhere in the buffer, so the reader has to stop by length.
    if (Host.FillWholeBuffer) {
        std::memset(answer, 'z', KLV_SETTING_BUFFER);  // even past the 300 the host may fill
        return 0;
    }
    std::strcpy(answer, Host.SettingAnswer.c_str());
    return 0;
}
int KLV_STDCALL OnError(int hv, int ctx, const char* text) {
    Host.Calls.push_back(Record("error", hv, ctx, text));
    return 0;
}
int KLV_STDCALL OnOtherError(int hv, int ctx, const char* text) {
    Host.Calls.push_back(Record("other error", hv, ctx, text));
    return 0;
}
int KLV_STDCALL OnInfo(int hv, int ctx, const char* text) {
    Host.Calls.push_back(Record("info", hv, ctx, text));
    return 0;
}
int KLV_STDCALL OnCashier(int hv, int ctx, int* number, char* name, int* further) {
    Host.Calls.push_back(Record("cashier", hv, ctx, ""));
    *number = 4;
    std::strcpy(name, "Anna");
    *further = 8;
    return 0;
}
int KLV_STDCALL OnRates(int hv, int ctx, int* states, short* rates) {
    Host.Calls.push_back(Record("rates", hv, ctx, ""));
    states[0] = 1;
    rates[0] = 2300;
    return 0;
}
int KLV_STDCALL OnLanguage(char* buffer, int size, const char* section, const char* key) {
    Host.Calls.push_back(std::string("language ") + section + "/" + key);
    if (Host.LanguageAnswer == "unknown") return -1;
    // When the answer is as long as size or longer, strncpy writes no terminator, yet the return
    // value is still the full length. The caller must cope with both.
    std::strncpy(buffer, Host.LanguageAnswer.c_str(), size);
    return static_cast<int>(Host.LanguageAnswer.size());
}

template <class F>
KLVCallback Cb(F* f) {
    // One registration call takes callbacks of differing signatures, so the type number must match
    // the function given: calling it through another signature is undefined.
    return reinterpret_cast<KLVCallback>(f);
}

class TKLVHostLinkTest : public ::testing::Test {
protected:
    void SetUp() override { Host = TFakeHost{}; }
};

TEST_F(TKLVHostLinkTest, NothingRegisteredMeansNoCallIntoTheHost) {
    DF_THERMAL_LIB lib(5);
    EXPECT_EQ(lib.GetParam("PortDF"), "");
    // 17, "kept", 18 and the 9s are marks: they survive only if the library leaves the caller's
    // variables alone when no callback is there.
    int number = 17;
    char name[KLV_CASHIER_BUFFER] = "kept";
    int further = 18;
    lib.GetCashier(&number, name, &further);
    EXPECT_EQ(number, 17);
    EXPECT_STREQ(name, "kept");
    int states[KLV_RATE_COUNT] = {9};
    short rates[KLV_RATE_COUNT] = {9};
    lib.GetRates(states, rates);
    EXPECT_EQ(states[0], 9);
    lib.ReportError("lost");
    lib.ReportInfo("lost");
    EXPECT_EQ(lib.GetLgTools(), nullptr);
    EXPECT_TRUE(Host.Calls.empty());
}

TEST_F(TKLVHostLinkTest, CallbacksCarryHostValueAndContext) {
    DF_THERMAL_LIB lib(5);
    lib.RegisterCallback(Cb(&OnError), KLV_CB_ERROR);
    lib.RegisterCallback(Cb(&OnInfo), KLV_CB_INFO);
    lib.RegisterCallback(Cb(&OnCashier), KLV_CB_CASHIER);
    lib.RegisterCallback(Cb(&OnRates), KLV_CB_RATES);
    // Set after the registrations and still seen as 22 in the calls, so the context is read at
    // each call and not stored with the callback.
    lib.KontekstHosta = 22;
    lib.ReportError("bad");
    lib.ReportInfo("note");
    int number = 0, further = 0;
    char name[KLV_CASHIER_BUFFER] = {};
    lib.GetCashier(&number, name, &further);
    int states[KLV_RATE_COUNT] = {};
    short rates[KLV_RATE_COUNT] = {};
    lib.GetRates(states, rates);
    EXPECT_EQ(Host.Calls,
              (std::vector<std::string>{"error 5/22 bad", "info 5/22 note", "cashier 5/22 ", "rates 5/22 "}));
    EXPECT_EQ(number, 4);
    EXPECT_STREQ(name, "Anna");
    EXPECT_EQ(further, 8);
    EXPECT_EQ(rates[0], 2300);
}

TEST_F(TKLVHostLinkTest, TypesOutsideTheTableChangeNothing) {
    DF_THERMAL_LIB lib(1);
    // OnError would leave a record if one of these numbers landed in the error slot, and a
    // language slot hit would make GetLgTools non-null.
    for (int type : {5, 20, 33, 35, -1}) lib.RegisterCallback(Cb(&OnError), type);
    lib.ReportError("dropped");
    EXPECT_TRUE(Host.Calls.empty());
    EXPECT_EQ(lib.GetLgTools(), nullptr);

    lib.RegisterCallback(Cb(&OnError), KLV_CB_ERROR);
    lib.RegisterCallback(Cb(&OnOtherError), KLV_CB_ERROR);  // only the second hears
    lib.ReportError("x");
    lib.RegisterCallback(nullptr, KLV_CB_ERROR);  // missing again
    lib.ReportError("y");
    // Of the two reports only "x" arrives, once. The context is 0 because this test never sets
    // one.
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"other error 1/0 x"});
}

TEST_F(TKLVHostLinkTest, SettingsAreTrimmedBothWays) {
    DF_TEST_LIB lib(3);
    lib.RegisterCallback(Cb(&OnSetting), KLV_CB_SETTING);
    Host.SettingAnswer = "  COM3  ";
    // The name loses its blanks and tab before the host sees it, and the answer "  COM3  " loses
    // its own on the way back.
    EXPECT_EQ(lib.GetParam("  PortDF\t"), "COM3");
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"setting 3/0 PortDF"});

    Host.FillWholeBuffer = true;
    // The host filled the buffer with z, and exactly 300 of them are taken.
    EXPECT_EQ(lib.GetParam("PortDF"), AnsiString(300, 'z'));
}

TEST_F(TKLVHostLinkTest, TheTestLibraryHasNoLanguageObject) {
    DF_TEST_LIB lib(3);
    lib.RegisterCallback(Cb(&OnLanguage), KLV_CB_LANGUAGE);
    lib.RegisterCallback(Cb(&OnError), KLV_CB_ERROR);
    lib.ReportError("e");
    // Registering the language callback is harmless here: the host is not asked for a text, and
    // the error callback still works.
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"error 3/0 e"});
}

TEST_F(TKLVHostLinkTest, ALanguageProviderTranslatesKeyedTexts) {
    DF_THERMAL_LIB lib(1);
    lib.RegisterCallback(Cb(&OnLanguage), KLV_CB_LANGUAGE);
    TMLgExtTools* first = lib.GetLgTools();
    ASSERT_NE(first, nullptr);

    const TKLVText keyed{"Tak", "KLVDLLTestrcpytekst_00001"};
    // The host answers -1, so the table's own text is used. This still counts as a call.
    EXPECT_EQ(KLVTranslate(keyed, "drvhol_DLLTherm", lib.GetLgTools()), "Tak");  // the host does not know it
    Host.LanguageAnswer = "Yes";
    EXPECT_EQ(KLVTranslate(keyed, "drvhol_DLLTherm", lib.GetLgTools()), "Yes");
    EXPECT_EQ(KLVTranslate({"COM1"}, "drvhol_DLLTherm", lib.GetLgTools()), "COM1");  // fixed: not asked
    // Two keyed lookups, one unknown and one answered. The text without a key added none.
    EXPECT_EQ(Host.Calls.size(), 2u);
    EXPECT_EQ(Host.Calls.back(), "language drvhol_DLLTherm/KLVDLLTestrcpytekst_00001");

    lib.RegisterCallback(Cb(&OnLanguage), KLV_CB_LANGUAGE);  // replaces the language object
    EXPECT_NE(lib.GetLgTools(), nullptr);
}

// A part of the thermal driver's parameter list, for the copying rules.
constexpr TKLVParameter Parameters[] = {
    {"PortDF", {"Port drukarki", "KLVDLLPastrncpyopis"}, "COM1", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
    {"TimeoutRFsek",
     {"Czas oczekiwania na wykonanie Raportu Dobowego (sek)", "KLVDLLPastrcpyopis_00002"},
     "20",
     "0",
     "600000",
     KLV_PARAM_NUMBER},
};
// A row is found by setting name and value index together.
constexpr TKLVListText ListTexts[] = {
    {"JMiaryWNazwie", 0, {"Nie", "KLVDLLTestrcpytekst"}},
    {"JMiaryWNazwie", 1, {"Tak", "KLVDLLTestrcpytekst_00001"}},
};
const TKLVDriverIdentity Identity{"drvhol_DLLTherm", {}, {}, Parameters, ListTexts, nullptr};

// "-" and -1 mark what an answer left untouched; a test that needs clean marks makes a new object.
struct TBuffers {
    char Name[KLV_TEXT_BUFFER] = "-", Description[KLV_TEXT_BUFFER] = "-", Default[KLV_TEXT_BUFFER] = "-",
         Minimum[KLV_TEXT_BUFFER] = "-", Maximum[KLV_TEXT_BUFFER] = "-";
    int Flag = -1;
    int Ask(int group, int index, TMLgExtTools* lg = nullptr) {
        return KLVAnswerParameter(Identity, lg, group, index, Name, Description, Default, Minimum, Maximum, &Flag);
    }
};

TEST_F(TKLVHostLinkTest, ParameterAnswersWriteOnlyWhatTheKindNeeds) {
    TBuffers numeric;
    // Index 1 is the second row. Being numeric, it also fills the limits, which the list parameter
    // below leaves at "-".
    EXPECT_EQ(numeric.Ask(501, 1), KLV_PARAM_NUMBER);
    EXPECT_STREQ(numeric.Name, "TimeoutRFsek");
    EXPECT_STREQ(numeric.Minimum, "0");
    EXPECT_STREQ(numeric.Maximum, "600000");
    EXPECT_EQ(numeric.Flag, 0);

    TBuffers list;
    EXPECT_EQ(list.Ask(501, 0), KLV_PARAM_LIST_TEXT);
    EXPECT_STREQ(list.Description, "Port drukarki");
    EXPECT_STREQ(list.Minimum, "-");
    EXPECT_STREQ(list.Maximum, "-");

    // Index 2 is one past the last row, -1 lies before the first, and 500 is a group without this
    // table. All answer 0 and write nothing.
    for (auto [group, index] : {std::pair{501, 2}, {501, -1}, {500, 0}}) {
        TBuffers none;
        EXPECT_EQ(none.Ask(group, index), 0);
        EXPECT_STREQ(none.Name, "-");
        EXPECT_STREQ(none.Default, "-");
        EXPECT_EQ(none.Flag, -1);
    }
}

TEST_F(TKLVHostLinkTest, ListTextsAreTranslatedAndCut) {
    DF_THERMAL_LIB lib(1);
    lib.RegisterCallback(Cb(&OnLanguage), KLV_CB_LANGUAGE);
    char out[KLV_TEXT_BUFFER] = "-";
    EXPECT_EQ(KLVAnswerListText(Identity, nullptr, "JMiaryWNazwie", 1, out), 1);
    EXPECT_STREQ(out, "Tak");
    Host.LanguageAnswer = std::string(400, 'T');
    EXPECT_EQ(KLVAnswerListText(Identity, lib.GetLgTools(), "JMiaryWNazwie", 1, out), 1);
    // 400 letters are cut to 299, followed by the terminator.
    EXPECT_EQ(std::string(out), std::string(299, 'T'));
    // The mark is put back so that the two failing lookups, one for a name in the wrong case and
    // one for an index without a row, can be seen to write nothing.
    std::strcpy(out, "-");
    EXPECT_EQ(KLVAnswerListText(Identity, nullptr, "jmiarywnazwie", 1, out), 0);
    EXPECT_EQ(KLVAnswerListText(Identity, nullptr, "JMiaryWNazwie", 2, out), 0);
    EXPECT_STREQ(out, "-");
}

}  // namespace
