// drvaxo's identity, capabilities, settings and list texts, in Polish and
// through the host's translations.

#include <gtest/gtest.h>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "library/foundation/EMException.h"
#include "outside/host/TKLVDriverHost.h"

namespace {

// Loads the drvaxo plugin through a test host and compares its answers with literal Polish texts
// converted by Ansi. Google Test builds the fixture anew for each test, so strings and
// registrations placed on one Host do not carry over to the next test. Where translations are
// tested, strings are stored first, then RejestrujBiblioteke and RejestrujCallbacks are called,
// and then the same question is asked again.
class PosnetIdentityTest : public ::testing::Test {
protected:
    TKLVDriverHost Host{driver_test::PluginPath("drvaxo")};
};

TEST_F(PosnetIdentityTest, Properties) {
    EXPECT_EQ(Host.TypBiblioteki(), 5);
    // The row for code 3 has to stay at index 2, because the translation checks below reuse
    // properties[2] as the Polish description. Codes 0 and 510 expect an empty answer.
    const std::pair<int, const char*> properties[] = {
        {1, "Posnet Thermal HS/HD (proto. POSNET)"},
        {2, "DF_POSNET"},
        {3, "Sterownik drukarek Posnet (HS/HD i nowszych), pracujących na protokole \"POSNET\"."},
        {501, "1"},
        {502, "1"},
        {503, "1"},
        {504, "0"},
        {505, "250"},
        {506, "7"},
        {507, "0"},
        {508, "1"},
        {509, "1"},
        {0, ""},
        {510, ""},
    };
    for (const auto& [code, text] : properties) EXPECT_EQ(Host.Wlasciwosci(code), Ansi(text)) << code;
    EXPECT_EQ(Host.WlasciwosciUrzadzenia(1502), "2");
    EXPECT_EQ(Host.WlasciwosciUrzadzenia(1501), "");

    // The string is stored before either registration, so asking for code 3 after each step shows
    // which one switches the text: RejestrujBiblioteke alone does not, RejestrujCallbacks does.
    Host.SetLanguageString("drvaxo_DLLPosnet", "KLVDLLWlresult", "Posnet printers driver");
    Host.RejestrujBiblioteke(10);
    EXPECT_EQ(Host.Wlasciwosci(3), Ansi(properties[2].second));  // no provider registered yet
    Host.RejestrujCallbacks();
    EXPECT_EQ(Host.Wlasciwosci(3), "Posnet printers driver");
    Host.ZwolnijBiblioteke();  // no current library: Polish again
    EXPECT_EQ(Host.Wlasciwosci(3), Ansi(properties[2].second));
}

TEST_F(PosnetIdentityTest, Settings) {
    const struct {
        int index, kind;
        const char *name, *description, *defaultValue;
    } settings[] = {
        {0, 2, "MediumDF", "Złącze", "RS232"},
        {1, 2, "PortDF", "RS232 - port drukarki", "COM1"},
        {2, 1, "EthernetIP", "TCP/IP - adres IP drukarki", "192.168.0.100"},
        {3, 4, "EthernetPort", "TCP/IP - port IP drukarki", "5001"},
        {4, 7, "NIPMode", "Sposób drukowania NIP klienta", "0"},
        {5, 7, "RabateMode", "Całkowita kwota rabatu w stopce paragonu", "1"},
    };
    for (const auto& s : settings) {
        const TKLVParameterAnswer answer = Host.Parametr(501, s.index);
        EXPECT_EQ(answer.Kind, s.kind) << s.index;
        EXPECT_EQ(answer.Name, s.name);
        EXPECT_EQ(answer.Description, Ansi(s.description));
        EXPECT_EQ(answer.Default, s.defaultValue);
        // Untouched marks an output the driver did not write, so no setting, not even the
        // numeric-looking EthernetPort, may report a limit.
        EXPECT_EQ(answer.Minimum, TKLVDriverHost::Untouched);
        EXPECT_EQ(answer.Maximum, TKLVDriverHost::Untouched);
        EXPECT_EQ(answer.Flag, 0);
    }
    // Kind 0 means no such setting: a different code, the index one past the last (6), and a
    // negative index.
    EXPECT_EQ(Host.Parametr(500, 0).Kind, 0);
    EXPECT_EQ(Host.Parametr(501, 6).Kind, 0);
    EXPECT_EQ(Host.Parametr(501, -1).Kind, 0);

    // The key suffix is not the setting's index: _00002 renames index 3 to Port, while the key
    // without a suffix serves index 0. Index 1 has no string here and keeps its built-in name.
    Host.SetLanguageString("drvaxo_DLLPosnet", "KLVDLLPastrncpynazwa", "Medium");
    Host.SetLanguageString("drvaxo_DLLPosnet", "KLVDLLPastrncpywart_dom", "TCP/IP");
    Host.SetLanguageString("drvaxo_DLLPosnet", "KLVDLLPastrncpynazwa_00002", "Port");
    Host.RejestrujBiblioteke(11);
    Host.RejestrujCallbacks();
    EXPECT_EQ(Host.Parametr(501, 0).Name, "Medium");
    EXPECT_EQ(Host.Parametr(501, 0).Default, "TCP/IP");
    EXPECT_EQ(Host.Parametr(501, 3).Name, "Port");
    EXPECT_EQ(Host.Parametr(501, 1).Name, "PortDF");
}

TEST_F(PosnetIdentityTest, ListTexts) {
    // MediumDF matches in any letter case and with trailing characters, as MediumDFx shows, but
    // the shorter Medium fails. PortDF in lower case fails too. PortDF index 8 gives COM9, and 9
    // is past the end.
    const struct {
        const char* setting;
        int index, result;
        const char* text;
    } items[] = {
        {"MediumDF", 0, 1, "RS232"},   {"mediumdf", 1, 1, "TCP/IP"},   {"MEDIUMDF", 0, 1, "RS232"},
        {"MediumDFx", 1, 1, "TCP/IP"}, {"Medium", 0, 0, nullptr},      {"MediumDF", 2, 0, nullptr},
        {"PortDF", 0, 1, "COM1"},      {"PortDF", 8, 1, "COM9"},       {"PortDF", 9, 0, nullptr},
        {"portdf", 0, 0, nullptr},     {"NIPMode", 0, 1, "Wyłączone"}, {"NIPMode", 3, 1, "W polu NIP"},
        {"NIPMode", 4, 0, nullptr},    {"RabateMode", 0, 1, "Nie"},    {"RabateMode", 1, 1, "Tak"},
        {"EthernetIP", 0, 0, nullptr},
    };
    for (const auto& item : items) {
        AnsiString text;
        EXPECT_EQ(Host.TekstListyParametru(item.setting, item.index, text), item.result)
            << item.setting << " " << item.index;
        // With result 0 the driver must leave the output alone, so the marker is expected instead
        // of an empty text.
        EXPECT_EQ(text, item.text ? Ansi(item.text) : AnsiString(TKLVDriverHost::Untouched));
    }
}

TEST_F(PosnetIdentityTest, TheLanguageOfTheClassLibrary) {
    // The value set through the plugin is read back from the test's own EMException::Language, so
    // both must share one variable. Ending on 0 leaves that value for later tests in the process.
    Host.UstawJezykKomponentow(1);
    EXPECT_EQ(EMException::Language, 1);
    Host.UstawJezykKomponentow(0);
    EXPECT_EQ(EMException::Language, 0);
}

}  // namespace
