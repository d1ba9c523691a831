// Who the thermal-family drivers are without a session: their properties,
// settings and list texts, each driver a row of data run through the same
// checks, with the translation through the host's language provider.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Text.h"

namespace {

// One setting as the driver should describe it. Its place in TFamily::settings is the index the
// driver is asked for, so the rows must keep the driver's order.
struct TSetting {
    const char* name;
    const char* description;
    const char* defaultValue;
    // In the table below, the settings of kind 7 are those with a choice of texts, and kind 4 is
    // the one with limits. The port is 2 or 3, depending on the driver.
    int kind;
    // Only a number's limits are written; null: left alone.
    const char* minimum = nullptr;
    const char* maximum = nullptr;
};

// Texts are written in UTF-8 and converted with Ansi() when compared. In the translated row the
// text is the English one that the host is given.
struct TListCase {
    const char* setting;
    int index;
    const char* text;  // null: no such text, the answer 0
};

// The strings are literals, so the pointers stay valid for the whole run and GoogleTest may copy a
// row freely. An optional part that a driver lacks is a null pointer, and the tests skip it.
struct TFamily {
    const char* driver;
    const char* section;
    std::vector<std::pair<int, const char*>> properties;
    const char* device1502;  // null: the driver has no device properties
    std::vector<TSetting> settings;
    std::vector<TListCase> lists;
    // One translated list text: setting, index, key.
    TListCase translated;
    // Null skips the translation test. When it is set, the same setting and index must also stand
    // in lists with a text, since the Polish original is looked up there.
    const char* translatedKey;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TFamily.
// Without it a failure would print the raw bytes of the row instead of the driver's name.
void PrintTo(const TFamily& family, std::ostream* out) { *out << family.driver; }

// The list cases probe the edge of each range: the last valid index and the first one past it.
// COM9 at 8 and nothing at 9 means nine ports, COM4 at 3 and nothing at 4 means four. Names in
// another case, or of settings the driver lacks, expect no text. A property code left out of a
// row, such as 510 for some drivers, is simply not checked.
const TFamily Families[] = {
    {"drvfam",
     "drvfam_DLLTorel",
     {{1, "Emar/Torell DuoPro, Emar Printo 57T, Tempo 3, Line"},
      {2, "DF_TORELL"},
      {3, ""},
      {501, "1"},
      {502, "0"},
      {503, "0"},
      {504, "1"},
      {505, "80"},
      {506, "7"},
      {507, "0"},
      {508, "1"},
      {509, "1"},
      {510, ""}},
     "2",
     {{"PortDF", "Port drukarki", "COM1", 2},
      {"ObslugaSzuflady", "Obsługa szuflady przez program", "1", 7},
      {"JMiaryWNazwie", "Czy umieszczać jednostkę miary na końcu nazwy?", "0", 7},
      {"NIPMode", "Sposób drukowania NIP klienta", "0", 7}},
     {{"PortDF", 8, "COM9"},
      {"PortDF", 9, nullptr},
      {"ObslugaSzuflady", 1, "Tak"},
      {"JMiaryWNazwie", 1, "Tak"},
      {"JMiaryWNazwie", 2, nullptr},
      {"NIPMode", 0, "Wyłączone"},
      {"NIPMode", 1, "W polu kasjera"},
      {"NIPMode", 2, "W stopce paragonu"},
      {"NIPMode", 3, "W polu NIP"},
      {"NIPMode", 4, nullptr},
      {"nipmode", 3, nullptr},
      {"DlugaNazwaTow", 0, nullptr}},
     {"NIPMode", 3, "In the NIP field"},
     "KLVDLLTestrcpyAnsiStri"},
    {"drvgix",
     "drvgix_DLLTrm39",
     {{1, "Posnet Thermal 39.1"},
      {2, "DF_THERMAL_39"},
      {3, ""},
      {501, "0"},
      {502, "0"},
      {503, "0"},
      {504, "1"},
      {505, "80"},
      {506, "7"},
      {507, "0"},
      {508, "1"},
      {509, "1"}},
     nullptr,
     {{"PortDF", "Port drukarki", "COM1", 2}},
     {{"PortDF", 0, "COM1"},
      {"PortDF", 8, "COM9"},
      {"PortDF", 9, nullptr},
      {"NIPMode", 0, nullptr},
      {"NIPMode", 1, nullptr},
      {"portdf", 0, nullptr}},
     {nullptr, 0, nullptr},
     nullptr},
    {"drvkim",
     "drvkim_DLLAndro",
     {{1, "Torell Andros"},
      {2, "DF_ANDROS"},
      {3, ""},
      {501, "1"},
      {502, "0"},
      {503, "0"},
      {504, "1"},
      {505, "80"},
      {506, "7"},
      {507, "0"},
      {508, "1"},
      {509, "1"}},
     "2",
     {{"PortDF", "Port drukarki", "COM1", 2}, {"NIPMode", "Sposób drukowania NIP klienta", "0", 7}},
     {{"PortDF", 3, "COM4"},
      {"PortDF", 4, nullptr},
      {"NIPMode", 1, "W polu kasjera"},
      {"NIPMode", 2, "W stopce paragonu"},
      {"NIPMode", 3, nullptr},
      {"NIPMODE", 0, nullptr}},
     {"NIPMode", 1, "In the cashier field"},
     "KLVDLLTestrcpytekst_00001"},
    {"drvbel",
     "drvbel_DLLInnoM",
     {{1, "Innova Market"},
      {2, "DF_INNOVA_MARKET"},
      {3, ""},
      {501, "1"},
      {502, "0"},
      {503, "0"},
      {504, "1"},
      {505, "80"},
      {506, "7"},
      {507, "0"},
      {508, "1"},
      {509, "1"},
      {510, ""}},
     "2",
     {{"PortDF", "Port drukarki", "COM1", 2}, {"NIPMode", "Sposób drukowania NIP klienta", "0", 7}},
     {{"PortDF", 8, "COM9"},
      {"PortDF", 9, nullptr},
      {"NIPMode", 0, "Wyłączone"},
      {"NIPMode", 1, "W polu kasjera"},
      {"NIPMode", 2, nullptr},
      {"nipmode", 0, nullptr},
      {"DlugaNazwaTow", 0, nullptr}},
     {"NIPMode", 0, "Off"},
     "KLVDLLTestrcpytekst"},
    {"drvcor",
     "drvcor_DLLInnoP",
     {{1, "Innova Profit, DF-1 IBM"},
      {2, "DF_INNOVA_PROFIT"},
      {3, "Profit 1.11, DF-1 01.1, DF-1FV 02.1"},
      {501, "1"},
      {502, "0"},
      {503, "0"},
      {504, "1"},
      {505, "250"},
      {506, "7"},
      {507, "0"},
      {508, "1"},
      {509, "1"}},
     "2",
     // The port's kind is 3 here, where the Innova Market driver says 2.
     {{"PortDF", "Port drukarki", "COM1", 3}},
     {{"PortDF", 0, "COM1"},
      {"PortDF", 8, "COM9"},
      {"PortDF", 9, nullptr},
      {"NIPMode", 0, nullptr},
      {"portdf", 0, nullptr}},
     {nullptr, 0, nullptr},
     nullptr},
    {"drvdun",
     "drvdun_DLLEpson",
     {{1, "EPSON TM-T801FV"},
      {2, "DF_EPSON801"},
      {3, "Tested on:\r\nEPSON TM-801FV ver. 01.00.PL"},
      {501, "1"},
      {502, "0"},
      {503, "0"},
      {504, "1"},
      {505, "250"},
      {506, "7"},
      {507, "0"},
      {508, "1"},
      {509, "1"}},
     "2",
     {{"PortDF", "Port drukarki", "COM1", 2},
      {"NazwaWaluty", "Nazwa waluty", "EUR", 1},
      {"DlugaNazwaTow", "Czy drukować nazwę w osobnej linii?", "0", 7},
      {"JMiaryWNazwie", "Czy umieszczać jednostkę miary na końcu nazwy?", "0", 7},
      {"TimeoutRFsek", "Czas oczekiwania na wykonanie Raportu Dobowego (sek)", "20", 4, "0", "600000"},
      {"NIPMode", "Sposób drukowania NIP klienta", "0", 7}},
     {{"PortDF", 8, "COM9"},
      {"PortDF", 9, nullptr},
      {"DlugaNazwaTow", 0, "Nie"},
      {"JMiaryWNazwie", 1, "Tak"},
      {"JMiaryWNazwie", 2, nullptr},
      {"NIPMode", 2, "W stopce paragonu"},
      {"NIPMode", 3, nullptr},
      {"NazwaWaluty", 0, nullptr},
      {"timeoutrfsek", 0, nullptr}},
     {"NIPMode", 2, "In the receipt footer"},
     "KLVDLLTestrcpytekst_00004"},
    {"drvely",
     "drvely_DLL301",
     {{1, "Posnet DF-301"},
      {2, "DF_301"},
      {3, ""},
      {501, "0"},
      {502, "0"},
      {503, "0"},
      {504, "1"},
      {505, "80"},
      {506, "7"},
      {507, "0"},
      {508, "1"},
      {509, "1"}},
     nullptr,
     {{"PortDF", "Port drukarki", "COM1", 2}},
     {{"PortDF", 0, "COM1"},
      {"PortDF", 3, "COM4"},
      {"PortDF", 4, nullptr},
      {"NIPMode", 0, nullptr},
      {"portdf", 0, nullptr}},
     {nullptr, 0, nullptr},
     nullptr},
};

// Each test and driver pair gets its own host, so a library registered in one test cannot affect
// another. GetParam() works in the initializer because GoogleTest sets the parameter before it
// builds the fixture.
class ThermalFamilyIdentityTest : public ::testing::TestWithParam<TFamily> {
protected:
    TKLVDriverHost Host{driver_test::PluginPath(GetParam().driver)};
};

TEST_P(ThermalFamilyIdentityTest, Properties) {
    const TFamily& f = GetParam();
    EXPECT_EQ(Host.TypBiblioteki(), 5);
    for (const auto& [code, text] : f.properties) EXPECT_EQ(Host.Wlasciwosci(code), text) << code;
    // Drivers without device properties stop here, so their answer to such a question is left
    // open. For the others, code 1501 must answer with an empty text.
    if (!f.device1502) return;
    EXPECT_EQ(Host.WlasciwosciUrzadzenia(1502), f.device1502);
    EXPECT_EQ(Host.WlasciwosciUrzadzenia(1501), "");
}

TEST_P(ThermalFamilyIdentityTest, SettingsInGroup501Only) {
    const TFamily& f = GetParam();
    // The index in the table goes straight to the driver, so a setting reported in another order
    // fails by name as well as by value.
    for (std::size_t i = 0; i < f.settings.size(); ++i) {
        const TSetting& s = f.settings[i];
        SCOPED_TRACE(s.name);
        const TKLVParameterAnswer answer = Host.Parametr(501, static_cast<int>(i));
        EXPECT_EQ(answer.Kind, s.kind);
        EXPECT_EQ(answer.Name, s.name);
        EXPECT_EQ(answer.Description, Ansi(s.description));
        EXPECT_EQ(answer.Default, s.defaultValue);
        EXPECT_EQ(answer.Flag, 0);
        // A null limit expects the host's marker and not an empty text, which tells "not written"
        // from "written as empty". TimeoutRFsek is the row with real limits, 0 and 600000.
        EXPECT_EQ(answer.Minimum, s.minimum ? s.minimum : TKLVDriverHost::Untouched);
        EXPECT_EQ(answer.Maximum, s.maximum ? s.maximum : TKLVDriverHost::Untouched);
    }
    // One past the last setting, so 4 for a driver with four settings. Together with -1 and the
    // foreign group 500 it must give kind 0 and leave the name unwritten, which is how a caller
    // can tell where the settings end.
    const int past = static_cast<int>(f.settings.size());
    for (const auto& [group, index] : {std::pair{501, past}, std::pair{501, -1}, std::pair{500, 0}}) {
        const TKLVParameterAnswer answer = Host.Parametr(group, index);
        EXPECT_EQ(answer.Kind, 0) << group << " " << index;
        EXPECT_EQ(answer.Name, TKLVDriverHost::Untouched);
    }
}

TEST_P(ThermalFamilyIdentityTest, ListTextsCompareNamesExactly) {
    for (const TListCase& c : GetParam().lists) {
        SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.index));
        AnsiString text;
        // The answer and the text are checked together: on 0 the text must still hold the marker,
        // so a refused question writes nothing.
        EXPECT_EQ(Host.TekstListyParametru(c.setting, c.index, text), c.text ? 1 : 0);
        EXPECT_EQ(text, c.text ? Ansi(c.text) : AnsiString(TKLVDriverHost::Untouched));
    }
}

// The same question is repeated while the host goes through its stages: no library, a library
// alone, a language provider added, and the library released. Only the third stage may give the
// translated text, so the driver has to look it up at each call and not keep an earlier answer.
TEST_P(ThermalFamilyIdentityTest, TranslatedOnlyWhileALibraryWithALanguageIsRegistered) {
    const TFamily& f = GetParam();
    // This has to come before the translated row is used, because its setting name is null for
    // these drivers.
    if (!f.translatedKey) GTEST_SKIP() << "no translated list text";
    const TListCase& c = f.translated;
    // Takes the untranslated text from the list cases, so that it is written once per driver. If
    // the row is missing there, the result is empty and the first comparison below fails.
    const auto polish = [&] {
        for (const TListCase& l : f.lists) {
            if (std::string(l.setting) == c.setting && l.index == c.index) return Ansi(l.text);
        }
        return AnsiString();
    }();
    // Both strings are known to the host from the start, so the Polish answers that follow can
    // only come from the missing library or provider, not from a missing translation.
    Host.SetLanguageString(f.section, f.translatedKey, c.text);
    Host.SetLanguageString(f.section, "KLVDLLPastrncpyopis", "Printer port");
    AnsiString text;
    Host.TekstListyParametru(c.setting, c.index, text);
    EXPECT_EQ(text, polish) << "no library";
    Host.RejestrujBiblioteke(7);
    Host.TekstListyParametru(c.setting, c.index, text);
    EXPECT_EQ(text, polish) << "no language provider";
    Host.RejestrujCallback(KLV_CB_LANGUAGE);
    Host.TekstListyParametru(c.setting, c.index, text);
    EXPECT_EQ(text, c.text);
    // Setting descriptions go through the same section and provider as list texts, under a key
    // that the tested drivers share.
    EXPECT_EQ(Host.Parametr(501, 0).Description, "Printer port");
    Host.TekstListyParametru("PortDF", 0, text);
    EXPECT_EQ(text, "COM1");  // port texts are never translated
    // The provider goes with the library: after the release the driver must fall back to its own
    // text, with no leftover of the translation.
    Host.ZwolnijBiblioteke();
    Host.TekstListyParametru(c.setting, c.index, text);
    EXPECT_EQ(text, polish) << "library released";
}

// The driver's name becomes the last part of the test name, as in
// Drivers/ThermalFamilyIdentityTest.Properties/drvfam. It must therefore be unique in the table
// and consist of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Drivers, ThermalFamilyIdentityTest, ::testing::ValuesIn(Families),
                         [](const auto& info) { return std::string(info.param.driver); });

}  // namespace
