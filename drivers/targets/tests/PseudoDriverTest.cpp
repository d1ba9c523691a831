// The eleven pseudo-drivers, through the host: who they are, that they have
// no settings, and that they refuse every session with their explanation.

#include <gtest/gtest.h>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "outside/host/TKLVDriverHost.h"

namespace {

// Runs one set of tests over a table of drivers that answer identity questions but open no
// session. Each table row supplies the plugin to load and the texts expected from it, and the
// fixture loads that plugin into a new host for each test. A null Section switches the
// expectations from translated to fixed texts. Tests that need callbacks register the library
// first, then the callbacks, and then read what the host recorded.
struct TPseudo {
    const char* Plugin;
    const char* Name;
    const char* Code;
    const char* Section;  // null: fixed texts
    const char* Description;
    // Expected in the error callback when a session is refused; with a Section it can be replaced
    // through the key FCBRejesarg2.
    const char* Message;
};

// The texts as the host should see them (UTF-8 here, Windows-1250 there).
const TPseudo Pseudos[] = {
    {"drvrok", "Gorvane Online", "DF_VTPG", "drvrok_DLL_vtpg",
     "Zewnętrzny program kasowy Gorvane pracujący on-line, na bazie danych Kelvora-a",
     "Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy Gorvane. W przypadku tego sterownika program "
     "Kelvora nie komunikuje się z drukarką fiskalną."},
    {"drvsul", "Novitus One Pro", "DF_ZINPO_ONEPRO", "drvsul_DLL_vtpa7",
     "Kasa Novitus One Pro pracująca on-line, na bazie danych Kelvora-a, przez Havlen.exe",
     "Wybrana \"drukarka\" reprezentuje kasę Novitus One Pro. W przypadku tego sterownika program Kelvora nie "
     "komunikuje się z drukarką fiskalną."},
    {"drvtam", "Gorvane NET Online", "DF_VTPN", "drvtam_DLL_vtpn",
     "Zewnętrzny program kasowy Gorvane NET pracujący on-line, na bazie danych Kelvora-a",
     "Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy Gorvane NET. W przypadku tego sterownika program "
     "Kelvora nie komunikuje się z drukarką fiskalną."},
    {"drvune", "Tillro 7 Online", "DF_TILLRO_7", "drvune_DLL_Tillro7",
     "Zewnętrzny program kasowy Tillro pracujący on-line, na bazie danych Kelvora-a",
     "Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy. W przypadku sterownika 'Tillro 7 online' program "
     "Kelvora nie komunikuje się z drukarką fiskalną."},
    {"drvvor", "Zinpo", "DF_ZINPO", "drvvor_DLL_vtpa1",
     "Zewnętrzny program kasowy Zinpo pracujący on-line, na bazie danych Kelvora-a, przez Havlen.exe",
     "Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy Zinpo. W przypadku tego sterownika program "
     "Kelvora nie komunikuje się z drukarką fiskalną."},
    {"drvwez", "Ambrel Online", "DF_VTPM", "drvwez_DLL_vtpm",
     "Zewnętrzny program kasowy Ambrel pracujący on-line, na bazie danych Kelvora-a",
     "Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy Ambrel. W przypadku tego sterownika program "
     "Kelvora nie komunikuje się z drukarką fiskalną."},
    {"drvxil", "Novitus Next", "DF_ZINPO_K17", "drvxil_DLL_vtpa2",
     "Kasa Novitus Next pracująca on-line, na bazie danych Kelvora-a, przez Havlen.exe",
     "Wybrana \"drukarka\" reprezentuje kasę Novitus Next. W przypadku tego sterownika program Kelvora nie "
     "komunikuje się z drukarką fiskalną."},
    {"drvyar", "Elzab elzAPP POS", "DF_ZINPO_ELZAPPOS", "drvyar_DLL_vtpa3",
     "Stanowisko Elzab elzAPP POS pracująca on-line, na bazie danych Kelvora-a, przez Havlen.exe",
     "Wybrana \"drukarka\" reprezentuje Stanowisko Elzab ElzAPPos. W przypadku tego sterownika program Kelvora nie "
     "komunikuje się z drukarką fiskalną."},
    {"drvzod", "Dornel Online", "DF_VTPP", "drvzod_DLL_vtpp",
     "Zewnętrzny program kasowy Dornel pracujący on-line, na bazie danych Kelvora-a",
     "Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy Dornel. W przypadku tego sterownika program "
     "Kelvora nie komunikuje się z drukarką fiskalną."},
    {"drvabu", "Novitus Next Pro", "DF_ZINPO_NEXTPRO", "drvabu_DLL_vtpa4",
     "Kasa Novitus Next Pro pracująca on-line, na bazie danych Kelvora-a, przez Havlen.exe",
     "Wybrana \"drukarka\" reprezentuje kasę Novitus Next Pro. W przypadku tego sterownika program Kelvora nie "
     "komunikuje się z drukarką fiskalną."},
    {"drvbix", "Drukarki na myjniach", "DF_MYJNIE", nullptr,
     "Sterownik współpracujący z usługą Lavintor dla drukarek Novitus instalowanych na myjniach",
     "Wybrana \"drukarka\" reprezentuje drukarkę na myjniach. W przypadku tego sterownika program Kelvora nie "
     "komunikuje się z drukarką fiskalną."},
};

// Google Test finds this overload through the argument's namespace and prints the plugin name in
// failures; without it the struct would be shown as raw bytes.
void PrintTo(const TPseudo& pseudo, std::ostream* os) { *os << pseudo.Plugin; }

class PseudoDriverTest : public ::testing::TestWithParam<TPseudo> {
protected:
    // GetParam is already usable here, because Google Test sets the parameter before it constructs
    // the fixture.
    TKLVDriverHost Host{driver_test::PluginPath(GetParam().Plugin)};
};

TEST_P(PseudoDriverTest, TellsWhoItIsWithoutARegistration) {
    const TPseudo& p = GetParam();
    EXPECT_EQ(Host.TypBiblioteki(), 5);
    EXPECT_EQ(Host.Wlasciwosci(1), Ansi(p.Name));
    EXPECT_EQ(Host.Wlasciwosci(2), Ansi(p.Code));
    EXPECT_EQ(Host.Wlasciwosci(3), Ansi(p.Description));
    // Code 510 answers 1 just for drivers whose texts can be translated, which ties it to a
    // non-null Section.
    EXPECT_EQ(Host.Wlasciwosci(510), p.Section ? "1" : "");
    // Several of these codes, such as 501 and 505, have values in drvaxo; here they must come back
    // empty.
    for (int code : {0, 4, 501, 505, 509, 511, 1502}) EXPECT_EQ(Host.Wlasciwosci(code), "") << code;
}

TEST_P(PseudoDriverTest, HasNoSettings) {
    const TKLVParameterAnswer answer = Host.Parametr(501, 0);
    EXPECT_EQ(answer.Kind, 0);
    EXPECT_EQ(answer.Name, TKLVDriverHost::Untouched);
    EXPECT_EQ(answer.Description, TKLVDriverHost::Untouched);
    // A missing setting leaves Flag at -1, while an existing one in drvaxo sets it to 0.
    EXPECT_EQ(answer.Flag, -1);
    AnsiString text;
    EXPECT_EQ(Host.TekstListyParametru("PortDF", 0, text), 0);
    EXPECT_EQ(text, TKLVDriverHost::Untouched);
}

TEST_P(PseudoDriverTest, RefusesASessionWithItsExplanationOnce) {
    // The registration value and the session argument differ on purpose: 4711 must return as
    // HostValue and 77 as Context, so swapping the two would fail.
    Host.RejestrujBiblioteke(4711);
    Host.RejestrujCallbacks();
    EXPECT_EQ(Host.DFOtworzSesje(77), nullptr);
    // This has to be an ASSERT, since the lines below index Errors()[0], which does not exist when
    // nothing was reported.
    ASSERT_EQ(Host.Errors().size(), 1u);
    EXPECT_EQ(Host.Errors()[0].HostValue, 4711);
    EXPECT_EQ(Host.Errors()[0].Context, 77);
    EXPECT_EQ(Host.Errors()[0].Text, Ansi(GetParam().Message));
    EXPECT_TRUE(Host.Infos().empty());
    // The refusal must come before any question to the host: no settings, cashier or rates are
    // requested.
    EXPECT_TRUE(Host.SettingRequests().empty());
    EXPECT_EQ(Host.CashierRequests() + Host.RateRequests(), 0);
}

TEST_P(PseudoDriverTest, WithoutAnErrorCallbackTheRefusalIsSilent) {
    Host.RejestrujBiblioteke(4712);
    // Callbacks are registered singly here, instead of through RejestrujCallbacks, so that the
    // refusal has no error callback to go to. The null session is then the caller's only sign of
    // it.
    for (int type : {6, 8, 9, 10}) Host.RejestrujCallback(type);  // these types change nothing
    EXPECT_EQ(Host.DFOtworzSesje(1), nullptr);
    EXPECT_TRUE(Host.Errors().empty());
    EXPECT_TRUE(Host.SettingRequests().empty());
}

TEST_P(PseudoDriverTest, TranslatesThroughTheHostUnlessItsTextsAreFixed) {
    const TPseudo& p = GetParam();
    Host.RejestrujBiblioteke(4713);
    Host.RejestrujCallbacks();
    // Without a Section there is no name to store strings under, so the fixed-text driver runs
    // with no translations.
    if (p.Section) {
        Host.SetLanguageString(p.Section, "KLVDLLWlresult", "External point of sale");
        Host.SetLanguageString(p.Section, "FCBRejesarg2", "No fiscal printer here");
    }
    EXPECT_EQ(Host.Wlasciwosci(3), p.Section ? "External point of sale" : Ansi(p.Description));
    EXPECT_EQ(Host.Wlasciwosci(1), Ansi(p.Name));  // fixed in every driver
    Host.DFOtworzSesje(5);
    ASSERT_EQ(Host.Errors().size(), 1u);
    EXPECT_EQ(Host.Errors()[0].Text, p.Section ? "No fiscal printer here" : Ansi(p.Message));
    if (!p.Section) {
        // Zero requests shows that a fixed-text driver never asks for a translation, rather than
        // asking and falling back to Polish.
        EXPECT_EQ(Host.LanguageRequests(), 0);
    }

    // Released, the library no longer lends its language object.
    Host.ZwolnijBiblioteke();
    // The host object still holds the translated string, so the Polish answer shows that releasing
    // the library ends the lookup.
    EXPECT_EQ(Host.Wlasciwosci(3), Ansi(p.Description));
}

TEST_P(PseudoDriverTest, OperationsAnswerWithoutASession) {
    Host.RejestrujBiblioteke(4714);
    Host.RejestrujCallbacks();
    // Recognisable starting values reveal any write: the call returns 1, yet 123 and 456 must
    // survive.
    int receipt = 123, daily = 456;
    EXPECT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(nullptr, receipt, daily), 1);
    EXPECT_EQ(receipt, 123);
    EXPECT_EQ(daily, 456);
    // Multiplying the arguments would give about 1.005, so 0 shows that no value is calculated
    // even though both are nonzero.
    EXPECT_EQ(Host.DFWartoscTowaru(3, 0.335L), 0);
    EXPECT_EQ(Host.DFWartoscOpakowania(3, 0.335L), 0);
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(nullptr), 0);
    EXPECT_EQ(Host.DFSprzedazTowaru(nullptr, "x", "szt", 2300, 1, 1, 0), 0);
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(nullptr, 1, 0, 0, 0, 1, 0, 0, 0, 0, ""), 0);
    // Starts at a nonzero value so that clearing the output would be noticed; the call returns 0
    // and cash stays 7.
    long double cash = 7;
    EXPECT_EQ(Host.DFPodajStanKasy(nullptr, cash), 0);
    EXPECT_EQ(cash, 7);
    std::array<int, KLV_RATE_COUNT> states{};
    std::array<short, KLV_RATE_COUNT> rates{};
    EXPECT_EQ(Host.DFPodajStawki(nullptr, states, rates), 0);
    // The rates call must answer by itself, without passing the question on to the host.
    EXPECT_EQ(Host.RateRequests(), 0);
    Host.UstawJezykKomponentow(1);
    // Closing a null session has to be accepted quietly, like the calls before it; the check below
    // covers the whole sequence.
    Host.DFZamknijSesje(nullptr);
    EXPECT_TRUE(Host.Errors().empty());
}

// The plugin name becomes the test name's suffix, as in All/PseudoDriverTest.HasNoSettings/drvrok,
// so each row needs a unique name made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(All, PseudoDriverTest, ::testing::ValuesIn(Pseudos),
                         [](const auto& info) { return std::string(info.param.Plugin); });

}  // namespace
