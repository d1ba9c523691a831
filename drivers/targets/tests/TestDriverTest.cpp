// The test driver drvqen, through the host: its identity and settings, the
// file it writes over a whole day, and the printer-like refusals.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/SysUtils.h"

namespace fs = std::filesystem;
using driver_test::ReadFile;

namespace {

// The driver's lines in the system's form: Windows-1250, CR LF.
AnsiString Lines(const std::string& utf8) {
    // The text is converted as a whole before the loop, so multi-byte UTF-8 letters are already
    // single bytes and only line ends are left to change. The input must use a bare LF: "a\n"
    // becomes "a\r\n", while a CR LF already in the input would come out as CR CR LF.
    AnsiString text;
    for (char c : Utf8ToAnsi(utf8)) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

// GoogleTest builds a new fixture for each test, so a test starts with its own host, its own
// folder and empty error and request lists. The environment and FormatSettings belong to the whole
// process instead, which is why SetUp and TearDown handle them by hand.
class TestDriverTest : public ::testing::Test {
protected:
    // Settings, clock and folder have to be in place before a session is opened. The fixed clock
    // 20250203090507 is what gives the expected output lines their stamp "2025-02-03 09:05:07", so
    // the files can be compared byte for byte.
    void SetUp() override {
        FormatSettings = TFormatSettings::Polish();
        ::setenv("KLV_DRVQEN_DIR", Dir.Path.c_str(), 1);
        ::setenv("KLV_CLOCK", "20250203090507", 1);
        // The session's file is named after this value, so it has to agree with the default port
        // of Output(): COM7 leads to Test_COM7.txt.
        Host.SetSetting("PortDF", "COM7");
        Host.SetCashier(3, Ansi("Anna Żak"), 0);
        // The first list holds the states and the second the rates, slot by slot. Slot 4 is
        // switched on with the rate -1, which the day test expects back unchanged, and the sales
        // pass 2300 and 800 from this table.
        Host.SetRates({1, 1, 1, 1, 1, 0, 0}, {2300, 800, 500, 0, -1, 0, 0});
    }
    void TearDown() override {
        ::unsetenv("KLV_DRVQEN_DIR");
        ::unsetenv("KLV_CLOCK");
        // AmountsFollowTheLocaleSeparator changes the separator of this global, and without the
        // reset the change would outlive its test.
        FormatSettings = TFormatSettings::Polish();
    }

    // Registers the library and the callbacks on the first call only, so that sessions opened
    // later in the same test share one registration. The context comes back with the errors and
    // infos of that session, and 900 comes back as the host value.
    void* Open(int context = 1) {
        if (!Host.Library()) {
            Host.RejestrujBiblioteke(900);
            Host.RejestrujCallbacks();
        }
        return Host.DFOtworzSesje(context);
    }
    // Gives the raw bytes of the file, so expectations go through Lines() to get the same encoding
    // and line ends. Tests call it after closing their sessions, because the closing itself writes
    // the last lines.
    AnsiString Output(const char* port = "COM7") const {
        return ReadFile(Dir.Path / (std::string("Test_") + port + ".txt"));
    }
    std::vector<AnsiString> ErrorTexts() const {
        std::vector<AnsiString> texts;
        for (const TKLVHostMessage& m : Host.Errors()) texts.push_back(m.Text);
        return texts;
    }

    // The order of these two members matters: the host is built after the folder and destroyed
    // before it, so the folder outlives the plug-in's host.
    driver_test::TScratchDir Dir{"drvqen"};
    TKLVDriverHost Host{driver_test::PluginPath("drvqen")};
};

TEST_F(TestDriverTest, TellsWhoItIs) {
    // No library is registered and no session is open here, so the type and the properties have to
    // be available from the bare plug-in.
    EXPECT_EQ(Host.TypBiblioteki(), 5);
    const std::pair<int, const char*> properties[] = {
        {1, "TEST"}, {2, "DF_TEST"}, {3, ""},    {501, "1"}, {502, "1"}, {503, "1"}, {504, "0"},
        {505, "80"}, {506, "7"},     {507, "0"}, {508, "1"}, {509, "0"}, {510, ""},  {4, ""},
    };
    for (const auto& [code, text] : properties) EXPECT_EQ(Host.Wlasciwosci(code), text) << code;
}

TEST_F(TestDriverTest, HasOnePortSettingWithFourPorts) {
    // Group 501, index 0 is the driver's single setting. Its limits must still hold the host's
    // marker, which shows that the driver did not write them. The next index and the neighbouring
    // group 500 both answer with kind 0.
    const TKLVParameterAnswer port = Host.Parametr(501, 0);
    EXPECT_EQ(port.Kind, 2);
    EXPECT_EQ(port.Name, "PortDF");
    EXPECT_EQ(port.Description, "Port drukarki");
    EXPECT_EQ(port.Default, "COM1");
    EXPECT_EQ(port.Minimum, TKLVDriverHost::Untouched);
    EXPECT_EQ(port.Maximum, TKLVDriverHost::Untouched);
    EXPECT_EQ(port.Flag, 0);
    EXPECT_EQ(Host.Parametr(501, 1).Kind, 0);
    EXPECT_EQ(Host.Parametr(500, 0).Kind, 0);

    // The name is matched loosely: "portdf" passes in another case and "PortDFx" passes with a
    // tail, but the shorter "Port" does not. Indexes 0 to 3 give COM1 to COM4, and 4 or -1 answers
    // 0 and leaves the text alone. The thermal-family drivers, in contrast, compare names exactly.
    const struct {
        const char* setting;
        int index;
        int result;
        const char* text;
    } lists[] = {
        {"portdf", 0, 1, "COM1"},
        {"PortDFx", 3, 1, "COM4"},
        {"PortDF", 4, 0, TKLVDriverHost::Untouched},
        {"Port", 0, 0, TKLVDriverHost::Untouched},
        {"NIPMode", 0, 0, TKLVDriverHost::Untouched},
        {"PORTDF", -1, 0, TKLVDriverHost::Untouched},
    };
    for (const auto& c : lists) {
        AnsiString text;
        EXPECT_EQ(Host.TekstListyParametru(c.setting, c.index, text), c.result) << c.setting << " " << c.index;
        EXPECT_EQ(text, c.text) << c.setting << " " << c.index;
    }
}

TEST_F(TestDriverTest, LineValuesAreRoundedHalfAwayFromZero) {
    // Goods and deposits must give exactly the same value for the same quantity and price, so the
    // cases below need to go through only one of the two calls.
    EXPECT_EQ(Host.DFWartoscTowaru(3, 0.335L), Host.DFWartoscOpakowania(3, 0.335L));
    // The products lie on the half: 3 × 0.335 = 1.005 becomes 1.01, its negative -1.01, and 0.5 ×
    // 0.01 = 0.005 becomes 0.01. Since 0.335 has no exact binary form, the computed product may
    // fall slightly under the half and must still round outwards. 2 × 1.125 = 2.25 needs no
    // rounding.
    const struct {
        long double a, b;
        double expected;
    } cases[] = {{3, 0.335L, 1.01}, {-3, 0.335L, -1.01}, {2, 1.125L, 2.25}, {0.5L, 0.01L, 0.01}, {7, 0, 0}};
    for (const auto& c : cases) EXPECT_NEAR(static_cast<double>(Host.DFWartoscTowaru(c.a, c.b)), c.expected, 1e-12);
}

// A whole day: shift, a receipt with goods and deposits, a refused sale,
// cash in and out, queries, reports and the shift close.
TEST_F(TestDriverTest, AWholeDayWritesTheGoldenFile) {
    // The calls below are in the order of the golden file, so adding, removing or moving one that
    // writes a line means changing that file too.
    void* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Host.DFOtwarcieZmianyKasjera(s), 1);
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(s, Ansi("Chleb żytni").c_str(), "szt", 800, 2, 3.49L, 0), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(s, Ansi("Masło").c_str(), "kg", 2300, 0.25L, 32.5L, 0.5L), 1);
    // The cancellation repeats the arguments of the butter sale, leaving only the bread, 2 × 3.49
    // = 6.98, among the goods.
    EXPECT_EQ(Host.DFAnulowanieSprzedazyTowaru(s, Ansi("Masło").c_str(), "kg", 2300, 0.25L, 32.5L, 0.5L), 1);
    EXPECT_EQ(Host.DFSprzedazOpakowania(s, "Butelka", 3, 0.5L, 0), 1);
    // The last argument tells a deposit sold, 0, from one returned, 1. The bottle cancelled next
    // therefore has to carry 0, like the three bottles sold above.
    EXPECT_EQ(Host.DFSprzedazOpakowania(s, "Skrzynka", 1, 12, 1), 1);
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(s, "Butelka", 1, 0.5L, 0), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(s, 4.98L, 2, 0, 0, 12), 1);
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 0);
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "Woda", "szt", 2300, 1, 2, 0), 0);  // the receipt is closed
    EXPECT_EQ(Host.DFPokwitowanieWplaty(s, 200, "Anna", "Bank", "Zasilenie kasy"), 1);
    EXPECT_EQ(Host.DFPokwitowanieWyplaty(s, 50.25L, "Anna", "Jan Nowak", "Zwrot zaliczki"), 1);
    EXPECT_EQ(Host.DFDrukujStanKasy(s, 1150.75L), 1);
    // Starting from 0 shows that the 1000 is written by the driver. The two counters below start
    // from 0 for the same reason.
    long double cash = 0;
    EXPECT_EQ(Host.DFPodajStanKasy(s, cash), 1);
    EXPECT_EQ(cash, 1000);
    int receipt = 0, daily = 0;
    EXPECT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(s, receipt, daily), 1);
    EXPECT_EQ(receipt, 3);
    EXPECT_EQ(daily, 5);
    std::array<int, KLV_RATE_COUNT> states{};
    std::array<short, KLV_RATE_COUNT> rates{};
    EXPECT_EQ(Host.DFPodajStawki(s, states, rates), 1);
    EXPECT_EQ(rates[4], -1);
    EXPECT_EQ(states[0], 1);
    // The nines are a marker: DFSciagnijStawki reports success here but must leave the rates as
    // they were passed. The states are not compared after this call.
    std::array<short, KLV_RATE_COUNT> untouched{9, 9, 9, 9, 9, 9, 9};
    rates = untouched;
    EXPECT_EQ(Host.DFSciagnijStawki(s, states, rates), 1);
    EXPECT_EQ(rates, untouched);
    TKLVRateTable table;
    // The same kind of marker for the larger table. The last slot has to keep its -5, so a
    // successful answer does not mean that the whole table was filled.
    table.VatAmounts.fill(-5);
    EXPECT_EQ(Host.DFPodajStawkiISprzedaz(s, table), 1);
    EXPECT_EQ(table.VatAmounts[6], -5);
    EXPECT_EQ(Host.DFOtwarcieSzuflady(s, 1), 1);
    EXPECT_EQ(Host.DFDokonczenieDrukowania(s), 1);
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(s), 1);
    EXPECT_EQ(Host.DFRaportOkresowyFiskalny(s, "2025-02-01", "2025-02-03"), 1);
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjera(s, {1234.56L, 50.25L, 1000, 2, 0, 0, 200, 1.5L, 50.25L, 12, 1150.75L}, 1,
                                             1, 1, 1150.75L),
              1);
    Host.DFZamknijSesje(s);

    // The sale on the closed receipt is the day's only refusal, so exactly one text is expected.
    // It carries context 1, the default of Open(), and the value 900 given at registration.
    EXPECT_EQ(ErrorTexts(), std::vector<AnsiString>{Ansi("Paragon nie został otwarty")});
    EXPECT_EQ(Host.Errors()[0].Context, 1);
    EXPECT_EQ(Host.Errors()[0].HostValue, 900);
    // One request for the whole day: the port name is asked for once and not again with later
    // calls.
    EXPECT_EQ(Host.SettingRequests(), std::vector<AnsiString>{"PortDF"});
    EXPECT_TRUE(Host.Infos().empty());
    EXPECT_EQ(Host.CashierRequests(), 1);
    EXPECT_EQ(Host.RateRequests(), 2);  // at open and for PodajStawki
    // The golden file lies beside this source and is found through __FILE__, so the source tree
    // must be present when the test runs. It is kept in UTF-8 with bare LF, and Lines() brings it
    // to the driver's form.
    EXPECT_EQ(Output(), Lines(ReadFile(fs::path(__FILE__).parent_path() / "golden" / "drvqen-day.txt")));
}

// Both sessions would write to Test_COM7.txt, and the first one holds it. The receipt begun in the
// second session must leave no line in that file, and neither must its closing, although it closes
// before the first.
TEST_F(TestDriverTest, ASecondConcurrentSessionGetsNoFile) {
    void* first = Open(1);
    void* second = Open(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);  // it works, only without output
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(second), 1);
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(second), 1);
    long double cash = 0;
    EXPECT_EQ(Host.DFPodajStanKasy(second, cash), 1);
    EXPECT_EQ(cash, 1000);
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(first), 1);
    Host.DFZamknijSesje(second);
    Host.DFZamknijSesje(first);
    EXPECT_TRUE(Host.Errors().empty());
    ASSERT_EQ(Host.Infos().size(), 1u);  // only the second session went without its file
    EXPECT_EQ(Host.Infos()[0].Context, 2);
    EXPECT_EQ(Output(), Lines("2025-02-03 09:05:07: OtworzPort()\n"
                              "2025-02-03 09:05:07: RaportDobowyFiskalny()\n"
                              "2025-02-03 09:05:07: ZamknijPort()\n"
                              "**********************\n"));
}

// The failures happen in the reverse order of opening, so the contexts must come as 22 and then
// 11. A driver that kept only the latest session's context would report 22 twice.
TEST_F(TestDriverTest, ErrorsCarryTheContextOfTheirSession) {
    void* first = Open(11);
    void* second = Open(22);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(second, 1, 0, 0, 0, 1), 0);
    EXPECT_EQ(Host.DFSprzedazTowaru(first, "Woda", "szt", 2300, 1, 2, 0), 0);
    Host.DFZamknijSesje(first);
    Host.DFZamknijSesje(second);
    ASSERT_EQ(Host.Errors().size(), 2u);
    EXPECT_EQ(Host.Errors()[0].Context, 22);
    EXPECT_EQ(Host.Errors()[1].Context, 11);
    // Each session keeps its own error text.
    EXPECT_EQ(Host.Errors()[1].Text, Ansi("Paragon nie został otwarty"));
}

// Closing the first session releases the file, so the second one gets it and adds to its end.
// Truncating at open would leave the three lines once instead of twice.
TEST_F(TestDriverTest, SessionsOneAfterAnotherAppend) {
    for (int i = 0; i < 2; ++i) {
        void* s = Open(i);
        ASSERT_NE(s, nullptr);
        Host.DFZamknijSesje(s);
    }
    const std::string once =
        "2025-02-03 09:05:07: OtworzPort()\n"
        "2025-02-03 09:05:07: ZamknijPort()\n"
        "**********************\n";
    EXPECT_EQ(Output(), Lines(once + once));
}

TEST_F(TestDriverTest, ThePortSettingNamesTheFileButNeverItsFolder) {
    // Outer blanks are removed before the name is built, and an empty setting is still valid.
    // Separators, a drive and ".." are refused as a whole, not cleaned, so no file with a changed
    // name may appear either.
    const struct {
        const char* setting;
        const char* file;  // null: no file at all
    } cases[] = {
        {"  COM3 ", "Test_COM3.txt"},  // the setting is trimmed
        {"", "Test_.txt"},
        {"../escape", nullptr},
        {"sub/dir", nullptr},
        {"a\\b", nullptr},
        {"..", nullptr},
        {"C:\\Test", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Each case gets its own folder, and the driver is pointed at "sub" inside it. A file
        // written one level up would then still lie under folder.Path, where the recursive search
        // finds it.
        driver_test::TScratchDir folder("port");
        fs::create_directories(folder.Path / "sub");
        ::setenv("KLV_DRVQEN_DIR", (folder.Path / "sub").c_str(), 1);
        // The setting has to change before Open(), since the session takes its file name when it
        // is opened.
        Host.SetSetting("PortDF", c.setting);
        void* s = Open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Host.DFRozpoczecieTransakcji(s), 1);  // the session works without a file
        Host.DFZamknijSesje(s);
        std::vector<std::string> written;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path)) {
            if (entry.is_regular_file()) written.push_back(fs::relative(entry.path(), folder.Path).string());
        }
        if (c.file) {
            EXPECT_EQ(written, std::vector<std::string>{std::string("sub/") + c.file});
        } else {
            EXPECT_TRUE(written.empty());
        }
    }
}

// The folder named in the variable does not exist. The driver must neither create it nor refuse
// the session, and the failure goes to the host as an info, so the error list stays empty.
TEST_F(TestDriverTest, AFileThatCannotBeOpenedLeavesAWorkingSession) {
    ::setenv("KLV_DRVQEN_DIR", (Dir.Path / "missing").c_str(), 1);
    void* s = Open();
    ASSERT_NE(s, nullptr);
    long double cash = 0;
    EXPECT_EQ(Host.DFPodajStanKasy(s, cash), 1);
    EXPECT_EQ(cash, 1000);
    EXPECT_TRUE(Host.Errors().empty());
    // The host hears once, as information, which file is not written and why.
    ASSERT_EQ(Host.Infos().size(), 1u);
    EXPECT_EQ(Host.Infos()[0].Context, 1);
    EXPECT_EQ(Host.Infos()[0].Text, Ansi("Sterownik testowy nie zapisuje pliku ") + (Dir.Path / "missing").string() +
                                        Ansi("/Test_COM7.txt: [F/104] Błąd operacji we/wy na pliku: "
                                             "No such file or directory"));
    Host.DFZamknijSesje(s);
    EXPECT_FALSE(fs::exists(Dir.Path / "missing"));
}

// Most refusals here also cancel the current receipt, which shows in the file. The second begin is
// the exception: it fails without a line, and the receipt already open stays open.
TEST_F(TestDriverTest, RefusesWhatAPrinterWouldRefuse) {
    void* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(s, 1, 0, 0, 0, 1), 0);  // not begun: cancels, writes nothing else
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(s), 0);  // no cancel for a begin
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 1);
    // Nothing was sold or returned before, so there is no entry to take back. The last argument
    // picks the list and with it the text: 0 for a sale, 1 for a return.
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(s, "Butelka", 1, 0.5L, 0), 0);
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(s, "Butelka", 1, 0.5L, 1), 0);
    Host.DFZamknijSesje(s);

    // Within a session the texts pile up, each new one after a CR LF, and the host gets the whole
    // pile every time. The fourth report thus holds four lines, the oldest first.
    const AnsiString first = Ansi("Paragon nie został otwarty");
    const AnsiString second = first + "\r\n" + Ansi("Nie zamknięto poprzedniego paragonu");
    const AnsiString third = second + "\r\n" + Ansi("Błąd storno sprzedaży opakowania");
    const AnsiString fourth = third + "\r\n" + Ansi("Błąd storno zwrotu opakowania");
    EXPECT_EQ(ErrorTexts(), (std::vector<AnsiString>{first, second, third, fourth}));
    // The three cancel lines come from the ending without a begin and from the two failed deposit
    // cancellations.
    EXPECT_EQ(Output(), Lines("2025-02-03 09:05:07: OtworzPort()\n"
                              "2025-02-03 09:05:07: AnulowanieBiezacegoParagonu()\n"
                              "2025-02-03 09:05:07: RozpoczecieTransakcji()\n"
                              "2025-02-03 09:05:07: AnulowanieBiezacegoParagonu()\n"
                              "2025-02-03 09:05:07: AnulowanieBiezacegoParagonu()\n"
                              "2025-02-03 09:05:07: ZamknijPort()\n"
                              "**********************\n"));
}

TEST_F(TestDriverTest, AccumulatedErrorsStayBoundedAndShowTheNewest) {
    void* s = Open();
    ASSERT_NE(s, nullptr);
    // The alternating last argument gives two texts of 32 and 29 characters. Thirty of them come
    // to more than 900, well over the limit of 300, so older ones have to be dropped along the
    // way.
    for (int i = 0; i < 30; ++i) Host.DFAnulowanieSprzedazyOpakowania(s, "Brak", 1, 1, i % 2);
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "Woda", "szt", 2300, 1, 2, 0), 0);
    Host.DFZamknijSesje(s);
    const AnsiString& last = Host.Errors().back().Text;
    EXPECT_LE(last.size(), 300u);
    const AnsiString newest = "\r\n" + Ansi("Paragon nie został otwarty");
    // The newest text must end the message complete, so room is made at the front, and by whole
    // texts: the message may not begin in the middle of one.
    EXPECT_EQ(last.substr(last.size() - newest.size()), newest);
    EXPECT_EQ(last.find(Ansi("Błąd storno")), 0u);  // whole older errors in front
}

// The limit counts sales and returns together: 12 + 12 = 24 entries pass, and the next one is
// refused. The names differ within each list, so that every call adds an entry of its own.
TEST_F(TestDriverTest, TwentyFiveDepositsAreTooMany) {
    void* s = Open();
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Host.DFSprzedazOpakowania(s, (std::string("S") + std::to_string(i)).c_str(), 1, 1, 0), 1);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Host.DFSprzedazOpakowania(s, (std::string("Z") + std::to_string(i)).c_str(), 1, 1, 1), 1);
    EXPECT_TRUE(Host.Errors().empty());
    EXPECT_EQ(Host.DFSprzedazOpakowania(s, "S12", 1, 1, 0), 0);             // the 25th entry
    // S0 is already in the list, yet it is refused too, because the refused S12 was kept and the
    // count stays at 25. A refusal therefore does not undo the entry; the caller has to cancel it.
    EXPECT_EQ(Host.DFSprzedazOpakowania(s, "S0", 1, 1, 0), 0);              // the lists still hold 25
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(s, "S12", 1, 1, 0), 1);  // it was stored
    Host.DFZamknijSesje(s);
    ASSERT_EQ(Host.Errors().size(), 2u);
    EXPECT_EQ(Host.Errors()[0].Text, Ansi("Przekroczona liczba opakowań"));
}

// The separator is read at each call, so a change in the middle of a session shows in the next
// line. At least one decimal is written, 3 giving "3,0", and no digits are cut from 0.125.
TEST_F(TestDriverTest, AmountsFollowTheLocaleSeparator) {
    void* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Host.DFDrukujStanKasy(s, 2.5L), 1);
    EXPECT_EQ(Host.DFDrukujStanKasy(s, 3), 1);
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(Host.DFDrukujStanKasy(s, 0.125L), 1);
    Host.DFZamknijSesje(s);
    EXPECT_EQ(Output(), Lines("2025-02-03 09:05:07: OtworzPort()\n"
                              "2025-02-03 09:05:07: DrukujStanKasy(...): 2,5\n"
                              "2025-02-03 09:05:07: DrukujStanKasy(...): 3,0\n"
                              "2025-02-03 09:05:07: DrukujStanKasy(...): 0.125\n"
                              "2025-02-03 09:05:07: ZamknijPort()\n"
                              "**********************\n"));
}

TEST_F(TestDriverTest, WorksWithoutAnyCallback) {
    // Open() is avoided on purpose, as it would register the callbacks. The COM7 set in SetUp
    // therefore never reaches the driver.
    Host.RejestrujBiblioteke(901);
    Host.RejestrujCallback(KLV_CB_LANGUAGE);  // ignored: no language object
    void* s = Host.DFOtworzSesje(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(s), 0);  // failure without an error callback: only the result
    Host.DFZamknijSesje(s);
    EXPECT_TRUE(Host.Errors().empty());
    EXPECT_EQ(Host.LanguageRequests(), 0);
    EXPECT_TRUE(Host.SettingRequests().empty());
    // No setting callback: an empty port name.
    EXPECT_TRUE(fs::exists(Dir.Path / "Test_.txt"));
}

}  // namespace
