// drvaxo through the host against the Posnet printer simulator, on a
// pseudo-terminal and on TCP: the frames of every operation byte for byte
// (the simulator checks each check code with its own CRC), the printer's
// refusals and silences, the busy phases of the daily report, the
// communication log, and a connection that drops in the middle of a
// receipt.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "drivers/targets/tests/PosnetSimSupport.h"
#include "drivers/targets/tests/TwentyLineReceiptSupport.h"
#include "interfaces/KLVPosnetApi.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/SysUtils.h"

namespace fs = std::filesystem;
using driver_test::TPosnetMedium;
using driver_test::TPosnetSim;
using Frames = std::vector<std::string>;

namespace {

// The driver's text for a printer that gives no usable answer in time. A daily report that stays
// busy past the limit ends with it too.
constexpr const char* Unanswered = "Drukarka nie odpowiada";

// Runs its tests once per medium in a scratch directory, which becomes the working directory and
// holds both the driver's log and the simulator's frames.txt. SetUp starts no printer: a test
// calls Open with the script it needs. A test that starts a second printer and compares its frames
// has to remove frames.txt first, or the frames of the first one would be counted as well.
class PosnetDriverTest : public ::testing::TestWithParam<TPosnetMedium> {
protected:
    // The two variables are set before Open registers the driver, and TearDown removes them so
    // that other tests of the process do not inherit them.
    void SetUp() override {
        FormatSettings = TFormatSettings::Polish();
        ::setenv("KLV_DRVAXO_TIMEOUT_MS", "300", 1);
        ::setenv("KLV_DRVAXO_PAUSE_MS", "10", 1);
        Cwd = fs::current_path();
        // The log's name is relative, so the driver and this test find the same df.dbg only while
        // the working directory is the scratch directory.
        fs::current_path(Dir.Path);
        std::ofstream("df.dbg");  // the log is on when the file exists
        Host.SetCashier(4, Ansi("Anna Żak"), 0);
        // The position in these lists is the rate number in the frames: 2300 is vt0, 800 is vt1,
        // 500 is vt2 and the exempt rate -1 is vt4. The last two slots are off.
        Host.SetRates({1, 1, 1, 1, 1, 0, 0}, {2300, 800, 500, 0, -1, 0, 0});
    }
    void TearDown() override {
        // The old directory is restored here, while Dir still exists; the members are destroyed
        // after TearDown.
        fs::current_path(Cwd);
        ::unsetenv("KLV_DRVAXO_TIMEOUT_MS");
        ::unsetenv("KLV_DRVAXO_PAUSE_MS");
    }

    // Starts the printer with its script and opens a session on it.
    void* Open(const std::string& script = "", int context = 5) {
        // The new simulator is built before the assignment destroys the previous one, so for a
        // moment both exist. A test that needs the old one gone first calls Sim.reset itself.
        Sim = std::make_unique<TPosnetSim>(GetParam(), Dir.Path, script);
        Sim->Configure(Host);
        // The settings are written for each new simulator, but the driver is registered just once,
        // so a second Open in a test works with the library that is already loaded.
        if (!Host.Library()) {
            Host.RejestrujBiblioteke(700);
            Host.RejestrujCallbacks();
        }
        void* session = Host.DFOtworzSesje(context);
        EXPECT_NE(session, nullptr) << Error();
        return session;
    }
    // Gives the newest error, or an empty text when there is none. Messages stay until
    // ClearMessages, so after a later success this can still return an old one.
    AnsiString Error() const { return Host.Errors().empty() ? AnsiString() : Host.Errors().back().Text; }
    std::vector<AnsiString> ErrorTexts() const {
        std::vector<AnsiString> texts;
        for (const TKLVHostMessage& m : Host.Errors()) texts.push_back(m.Text);
        return texts;
    }
    Frames Bodies() const { return Sim->Bodies(); }
    std::string Log() const { return driver_test::ReadFile(Dir.Path / "df.dbg"); }
    // The search goes on one character after the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    int Count(const std::string& text, const std::string& part) const {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the simulator and the host go before the
    // directory they work in.
    driver_test::TScratchDir Dir{"drvaxo"};
    fs::path Cwd;
    TKLVDriverHost Host{driver_test::PluginPath("drvaxo")};
    std::unique_ptr<TPosnetSim> Sim;
};

// Follows one receipt through every kind of line. Money goes out in grosze and quantities with
// three decimals, so 3.49 is pr349 and 2 is il2.000. Payments of zero get no frame, which leaves
// cash (ty0) and card (ty2).
TEST_P(PosnetDriverTest, AReceiptWithDiscountsSurchargesDepositsAndTwoPayments) {
    void* s = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1) << Error();
    // A positive last argument is a discount, sent as rd1 with 150 grosze. The name is cut to 40
    // characters, ending in "boch".
    EXPECT_EQ(Host.DFSprzedazTowaru(s, Ansi("Chleb żytni krojony w plastry, duży bochenek").c_str(), "szt", 800, 2,
                                    3.49L, 1.5L),
              1)
        << Error();
    // A negative last argument is a surcharge, sent as rd0 with the amount 25 without its sign.
    // The unit is cut to four characters, "bute".
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "Woda", "butelka", 2300, 1, 2, -0.25L), 1) << Error();
    // The cancelled line must repeat the sale's values; its frame differs in st1 alone, and the
    // pair adds nothing to the total.
    EXPECT_EQ(Host.DFAnulowanieSprzedazyTowaru(s, "Woda", "butelka", 2300, 1, 2, -0.25L), 1) << Error();
    // Without a discount or surcharge the fields rd and rw are left out altogether.
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "Ser", "kg", 500, 0.25L, 39.9L, 0), 1) << Error();
    EXPECT_EQ(Host.DFSprzedazOpakowania(s, "Butelka", 3, 0.5L, 0), 1) << Error();
    // The last argument 1 marks packaging given back, sent as ne1. Its value goes into om1000,
    // apart from the op150 of the packaging sold, and neither is part of to1546.
    EXPECT_EQ(Host.DFSprzedazOpakowania(s, "Skrzynka", 1, 10, 1), 1) << Error();
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 10, 5, 0, 0, 77, 0, 0, 0, 0, ""), 1) << Error();
    Host.DFZamknijSesje(s);
    // 2 x 3.49 - 1.50 + 0.25 * 39.90 (9.98) = 15.46; deposits 1.50 sold, 10.00 returned.
    const Frames expected = {
        "trinit[TAB]bm0[TAB]",
        "trline[TAB]naChleb \\xBFytni krojony w plastry, du\\xBFy boch[TAB]vt1[TAB]pr349[TAB]il2.000[TAB]rd1[TAB]"
        "rw150[TAB]jmszt[TAB]st0[TAB]",
        "trline[TAB]naWoda[TAB]vt0[TAB]pr200[TAB]il1.000[TAB]rd0[TAB]rw25[TAB]jmbute[TAB]st0[TAB]",
        "trline[TAB]naWoda[TAB]vt0[TAB]pr200[TAB]il1.000[TAB]rd0[TAB]rw25[TAB]jmbute[TAB]st1[TAB]",
        "trline[TAB]naSer[TAB]vt2[TAB]pr3990[TAB]il0.250[TAB]jmkg[TAB]st0[TAB]",
        "trpack[TAB]ne0[TAB]st0[TAB]pr50[TAB]il3.000[TAB]",
        "trpack[TAB]ne1[TAB]st0[TAB]pr1000[TAB]il1.000[TAB]",
        "trpayment[TAB]ty0[TAB]wa1000[TAB]na[TAB]",
        "trpayment[TAB]ty2[TAB]wa500[TAB]na[TAB]",
        "trend[TAB]to1546[TAB]op150[TAB]om1000[TAB]fp1500[TAB]fe0[TAB]",
        "trpackprnend[TAB]ne0[TAB]pr50[TAB]il3.000[TAB]",
        "trpackprnend[TAB]ne1[TAB]pr1000[TAB]il1.000[TAB]",
        "trftrln[TAB]id0[TAB]na77[TAB]",
        "trftrend[TAB]",
    };
    // The packaging lines are repeated as trpackprnend after trend, and the receipt number 77
    // follows in the footer, which trftrend closes.
    EXPECT_EQ(Bodies(), expected);
}

TEST_P(PosnetDriverTest, EachTaxNumberModeAndTheDiscountFooter) {
    // One row for each tax number mode: the two settings and the frames they add at the two places
    // where the receipt can differ.
    struct TMode {
        const char* nipMode;
        const char* rabateMode;
        Frames between;  // after trinit..trline, before trpayment
        Frames footer;   // after trftrln id 0
    };
    const TMode modes[] = {
        {"0", "0", {}, {}},
        {"1", "0", {"ftrcfg[TAB]ccNIP 526-10-40-828[TAB]"}, {}},
        {"2", "1", {}, {"trftrln[TAB]id30[TAB]naNIP: 526-10-40-828[TAB]", "trftrln[TAB]id29[TAB]na12,50[TAB]"}},
        {"3", "1", {"trnipset[TAB]ni526-10-40-828[TAB]"}, {"trftrln[TAB]id29[TAB]na12,50[TAB]"}},
    };
    for (const TMode& mode : modes) {
        SCOPED_TRACE(mode.nipMode);
        Host.SetSetting("NIPMode", mode.nipMode);
        Host.SetSetting("RabateMode", mode.rabateMode);
        void* s = Open();
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1) << Error();
        Host.DFUstawTxtParamTransakcji(s, "NIP", "526-10-40-828");
        // Setting a parameter again under another spelling of its name leaves the first value in
        // force. The frames must show 526-10-40-828 and 12,50, not "ignored" and 99.
        Host.DFUstawTxtParamTransakcji(s, "nip", "ignored");
        Host.DFUstawDodParamTransakcji(s, "SumaRabatow", 12.5L, 1);
        Host.DFUstawDodParamTransakcji(s, "sumarabatow", 99, 1);
        ASSERT_EQ(Host.DFSprzedazTowaru(s, "Kawa", "szt", 2300, 1, 20, 0), 1) << Error();
        ASSERT_EQ(Host.DFZakonczenieTransakcjiEuro(s, 0, 0, 0, 0, 3, 20, 4.5L, 4.3211L), 1) << Error();
        Host.DFZamknijSesje(s);
        Frames expected = {"trinit[TAB]bm0[TAB]",
                           "trline[TAB]naKawa[TAB]vt0[TAB]pr2000[TAB]il1.000[TAB]jmszt[TAB]st0[TAB]"};
        expected.insert(expected.end(), mode.between.begin(), mode.between.end());
        // The currency amount is in hundredths and the exchange rate in ten-thousandths, so 4.50
        // at 4.3211 becomes wc450 and ra43211.
        expected.push_back("trpaymentcurr[TAB]wc450[TAB]ra43211[TAB]na1[TAB]sb1[TAB]");
        expected.push_back("trend[TAB]to2000[TAB]op0[TAB]om0[TAB]fp2000[TAB]fe0[TAB]");
        expected.push_back("trftrln[TAB]id0[TAB]na3[TAB]");
        expected.insert(expected.end(), mode.footer.begin(), mode.footer.end());
        expected.push_back("trftrend[TAB]");
        EXPECT_EQ(Bodies(), expected);
        // The next mode starts with a new printer and an empty record. The host and its settings
        // live on, which is why each pass sets both modes anew.
        Sim.reset();
        std::filesystem::remove(Dir.Path / "frames.txt");
    }
}

// Three times 0.10 sold and cancelled must come to exactly zero, with nothing left over from the
// fractions. The receipt then ends with fe1 instead of fe0, and no footer frames follow even
// though a receipt number was given.
TEST_P(PosnetDriverTest, AReceiptThatCancelsOutEndsWithoutFooter) {
    void* s = Open();
    ASSERT_EQ(Host.DFSprzedazTowaru(s, "Mleko", "l", 500, 3, 0.1L, 0), 1) << Error();
    ASSERT_EQ(Host.DFAnulowanieSprzedazyTowaru(s, "Mleko", "l", 500, 3, 0.1L, 0), 1) << Error();
    ASSERT_EQ(Host.DFZakonczenieTransakcji(s, 0, 0, 0, 0, 9), 1) << Error();
    const Frames bodies = Bodies();
    // The four frames are the opening, the sale, its cancellation and the end.
    ASSERT_EQ(bodies.size(), 4u);
    EXPECT_EQ(bodies[0], "trinit[TAB]bm0[TAB]");  // the item line opened the receipt itself
    EXPECT_EQ(bodies[3], "trend[TAB]to0[TAB]op0[TAB]om0[TAB]fp0[TAB]fe1[TAB]");
}

TEST_P(PosnetDriverTest, PackagingReturnTransaction) {
    void* s = Open();
    using Begin = int (*)(void*);
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so the function found
    // here belongs to the same instance that made the session. The dlclose below gives back just
    // this extra reference, and the host keeps its own.
    void* module = ::dlopen(Host.Path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    const auto beginPackaging = reinterpret_cast<Begin>(::dlsym(module, "KLVDLLDFRozpoczecieTransakcjiOpak"));
    ASSERT_NE(beginPackaging, nullptr);
    EXPECT_EQ(beginPackaging(s), 1) << Error();
    ::dlclose(module);
    EXPECT_EQ(Host.DFSprzedazOpakowania(s, "Butelka", 2, 0.5L, 1), 1) << Error();
    // Goods cannot be mixed into a packaging settlement. The refused sale sends no trline, but it
    // does cancel the settlement, which is the prncancel at the end of the expected frames.
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "Piwo", "szt", 2300, 1, 3, 0), 0);
    EXPECT_EQ(Error(), Ansi("W trybie rozliczania opakowań nie można sprzedawać towarów"));
    const Frames expected = {"trpackinit[TAB]", "trpack[TAB]ne1[TAB]st0[TAB]pr50[TAB]il2.000[TAB]", "prncancel[TAB]"};
    EXPECT_EQ(Bodies(), expected);
}

TEST_P(PosnetDriverTest, AFailedLineCancelsTheReceiptAndReportsTheFirstError) {
    // The script refuses the second item line and then the cancel that follows it. Only the first
    // refusal may reach the host, since the second would hide the cause.
    void* s = Open("on trline#2 error 2006\non prncancel error 2060\n");
    ASSERT_EQ(Host.DFSprzedazTowaru(s, "A", "szt", 2300, 1, 1, 0), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "B", "szt", 2300, 1, 0, 0), 0);
    EXPECT_EQ(ErrorTexts(), std::vector<AnsiString>{Ansi("Błąd pola cena ( cena <= 0 )")});
    // The context is the number given to DFOtworzSesje, 5 by default in Open, and tells the host
    // which session the error belongs to.
    EXPECT_EQ(Host.Errors().back().Context, 5);
    EXPECT_EQ(Bodies().back(), "prncancel[TAB]");
}

// When the printer refuses trinit, this session has no receipt of its own to cancel, so no
// prncancel may follow.
TEST_P(PosnetDriverTest, ABeginningThatFailsCancelsNothing) {
    void* s = Open("on trinit error 2038\n");
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(s), 0);
    EXPECT_EQ(Error(), Ansi("Urządzenie w trybie transakcji."));
    EXPECT_EQ(Bodies(), Frames{"trinit[TAB]bm0[TAB]"});
}

// The rate 700 is in none of the host's slots. The receipt is already open when the driver looks
// the rate up, so it is cancelled, and no item line is sent.
TEST_P(PosnetDriverTest, AnUnknownVatRateIsRefusedNotBookedAtTheFirstRate) {
    void* s = Open();
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "Usługa", "h", 700, 1, 100, 0), 0);
    EXPECT_EQ(Error(), Ansi("Niezdefiniowana stawka VAT"));
    EXPECT_EQ(Bodies(), (Frames{"trinit[TAB]bm0[TAB]", "prncancel[TAB]"}));
    // The exempt rate of the host is a rate like the others, in the next
    // receipt (the refused one is over).
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "Książka", "szt", -1, 1, 30, 0), 0);
    // An explicit beginning ends the failed state. The same sale was refused just before, as an
    // item line alone does not start a new receipt after a failure.
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1) << Error();
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "Książka", "szt", -1, 1, 30, 0), 1) << Error();
    // The exempt rate -1 sits in the host's fifth slot, which is number 4 when counted from zero.
    EXPECT_NE(Bodies().back().find("[TAB]vt4[TAB]"), std::string::npos);
}

// The tab, the # and the bytes 2 and 3 have a meaning in the frame itself. Left in a name, they
// could end a field or a frame early and pass for another command, here a different rate and a
// second trinit.
TEST_P(PosnetDriverTest, HostTextsCannotBreakAFrame) {
    void* s = Open();
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "Kawa\t#vt6\x03\x02trinit", "s\tz", 2300, 1, 2, 0), 1) << Error();
    Host.DFUstawTxtParamTransakcji(s, "NIP", "1#2\t3");
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 0, 0, 0, 0, 1, 0, 0, 0, 2, "Bon\t#x"), 1) << Error();
    const Frames bodies = Bodies();
    ASSERT_EQ(bodies.size(), 6u);  // every frame whole, every check code right
    // Each special character becomes one space, so the text keeps its length: tab and # give the
    // two spaces before vt6, bytes 3 and 2 the two after it.
    EXPECT_EQ(bodies[1], "trline[TAB]naKawa  vt6  trinit[TAB]vt0[TAB]pr200[TAB]il1.000[TAB]jms z[TAB]st0[TAB]");
    // The voucher's name is cleaned in the same way as the item's.
    EXPECT_EQ(bodies[2], "trpayment[TAB]ty6[TAB]wa200[TAB]naBon  x[TAB]");
}

// Codes the driver knows come back as their texts, sometimes with the number added as for 10. For
// codes it does not know, such as 25 and 4321, the text names the number so that it is not lost.
TEST_P(PosnetDriverTest, PrinterErrorsReachTheHostAsTheirTexts) {
    const std::pair<int, const char*> cases[] = {
        {1001, "Wypięta pamięć fiskalna"},
        {2006, "Błąd pola cena ( cena <= 0 )"},
        {50, "Błąd wykonywania operacji przez kasę."},
        {10, "Błąd nietypowy - rezygnacja, przerwanie funkcji (10)"},
        {25, "Drukarka przysłała nieznany kod błędu: 25"},
        {4321, "Drukarka przysłała nieznany kod błędu: 4321"},
    };
    // The script ties one error to each drawer command by its order: the first is answered with
    // 1001, the second with 2006, and so on through the six cases.
    std::string script;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        script += "on opendrwr#" + std::to_string(i + 1) + " error " + std::to_string(cases[i].first) + "\n";
    void* s = Open(script);
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(Host.DFOtwarcieSzuflady(s, 1), 0) << number;
        EXPECT_EQ(Error(), Ansi(text)) << number;
    }
    // The script has no rule for the seventh command, so it succeeds: earlier errors leave nothing
    // behind in the session.
    EXPECT_EQ(Host.DFOtwarcieSzuflady(s, 1), 1) << Error();
    EXPECT_EQ(Bodies().size(), std::size(cases) + 1);  // no cancels, no second attempts
}

// An err reply says that the printer did not accept the frame, so the same frame may be sent again
// without the risk of a second report. The driver makes three attempts in all.
TEST_P(PosnetDriverTest, TheDailyReportIsSentThreeTimesAfterFrameErrors) {
    void* s = Open("on dailyrep err 5 times 2\n");
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(s), 1) << Error();
    Host.DFZamknijSesje(s);
    int year, month, day;
    DecodeDate(Now(), year, month, day);
    char today[16];
    std::snprintf(today, sizeof today, "%04d-%02d-%02d", year, month, day);
    // Two refusals and the accepted attempt make three equal frames. Frames(3, text) is the vector
    // of three copies.
    EXPECT_EQ(Bodies(), Frames(3, std::string("dailyrep[TAB]da") + today + "[TAB]"));
    EXPECT_EQ(Count(Log(), Ansi("  <- Zła suma kontrolna")), 2);

    std::filesystem::remove(Dir.Path / "frames.txt");
    // Here the third attempt is refused as well, so the report fails with the printer's text and
    // no fourth frame is sent.
    void* again = Open("on dailyrep err 4 times 0\n");
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(again), 0);
    EXPECT_EQ(Error(), Ansi("Błędny token"));
    EXPECT_EQ(Bodies().size(), 3u);
    Host.DFZamknijSesje(again);
    // The log still holds the first run. The two runs use different errors so that their entries
    // can be counted apart.
    EXPECT_EQ(Count(Log(), Ansi("  <- Błędny token")), 3);
}

// Runs on TCP alone, because it counts connections. The simulator's count is compared after each
// step to show which commands share a connection and which open a new one.
TEST(PosnetConnectionTest, TheConnectionIsKeptUntilTheTimeOutChanges) {
    driver_test::TScratchDir dir("drvaxo-tcp");
    TPosnetSim sim(TPosnetMedium::Tcp, dir.Path, "");
    TKLVDriverHost host(driver_test::PluginPath("drvaxo"));
    sim.Configure(host);
    host.RejestrujBiblioteke(702);
    host.RejestrujCallbacks();
    void* s = host.DFOtworzSesje(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sim.Connections(), 0);  // opening a session sends nothing
    EXPECT_EQ(host.DFOtwarcieSzuflady(s, 0), 1);
    // The query goes over the connection the drawer command opened, so the count stays at 1.
    EXPECT_EQ(host.DFCzyTransakcjaOtwarta(s), 0);
    EXPECT_EQ(sim.Connections(), 1);
    // The period report waits longer: a new connection, and again for the
    // next ordinary command; the daily report opens and closes its own.
    EXPECT_EQ(host.DFRaportOkresowyFiskalny(s, "20250101", "20250102"), 1);
    EXPECT_EQ(sim.Connections(), 2);
    EXPECT_EQ(host.DFOtwarcieSzuflady(s, 0), 1);
    EXPECT_EQ(sim.Connections(), 3);
    EXPECT_EQ(host.DFRaportDobowyFiskalny(s), 1);
    EXPECT_EQ(host.DFOtwarcieSzuflady(s, 0), 1);
    // From 3, the daily report makes it 4, and the drawer command after it makes it 5 because the
    // report closed its connection.
    EXPECT_EQ(sim.Connections(), 5);
}

// The daily report takes long, so the driver polls the status with !sdev and extends its wait with
// each busy answer, while the report itself is sent once.
TEST_P(PosnetDriverTest, TheDailyReportWaitsThroughBusyAndKeyWaitToReady) {
    void* s = Open("on dailyrep busy 3\n");
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(s), 1) << Error();
    Host.DFZamknijSesje(s);
    std::string log = Log();
    EXPECT_EQ(Count(log, Ansi("DF: <Drukarka zajęta, wydłużono czas oczekiwania o 5 sekund>")), 3) << log;
    Frames bodies = Bodies();
    // Three busy answers and the ready one that ends the wait make four polls.
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "!sdev[TAB]"), 4);
    EXPECT_EQ(std::count_if(bodies.begin(), bodies.end(), [](auto& b) { return b.rfind("dailyrep", 0) == 0; }), 1);

    std::filesystem::remove(Dir.Path / "frames.txt");
    void* key = Open("on dailyrep keywait 2\n");
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(key), 1) << Error();
    Host.DFZamknijSesje(key);
    log = Log();
    // Waiting for a key extends the wait like a busy printer does, but with a log text of its own,
    // so the entries of the first run do not disturb this count.
    EXPECT_EQ(Count(log, Ansi("DF: <Oczekiwania na klawisz, wydłużono czas oczekiwania o 5 sekund>")), 2);
    EXPECT_NE(log.find("  <- [STX]dailyrep[TAB]#"), std::string::npos) << log;
}

// A missing reply does not show whether the report was printed, and sending it again could print a
// second one. The driver therefore asks for the status and decides by it: a ready printer means
// the report is done, while a reported fault, or a status that stays out too, is an error.
TEST_P(PosnetDriverTest, ADailyReportIsNeverSentTwiceAfterSilence) {
    const struct {
        const char* script;
        int result;
        const char* error;
    } cases[] = {
        {"on dailyrep silent\n", 1, ""},
        {"on dailyrep busy-paper 2\n", 0, "Zabrakło papieru - oryginał - drukowanie anulowane"},
        {"on dailyrep status-silent\n", 0, Unanswered},
        {"on dailyrep cover\n", 0, "Podniesiona pokrywa"},
        {"on dailyrep menu\n", 0, "Wyjdź z menu na drukarce"},
        {"on dailyrep partial\n", 1, ""},  // the printer then reports itself ready: done
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove(Dir.Path / "frames.txt");
        // Without this, the cases that expect no error would see the text of the case before.
        Host.ClearMessages();
        void* s = Open(c.script);
        EXPECT_EQ(Host.DFRaportDobowyFiskalny(s), c.result);
        EXPECT_EQ(Error(), Ansi(c.error));
        const Frames bodies = Bodies();
        // Whatever the outcome of the case, the report command appears once in the printer's
        // record.
        EXPECT_EQ(std::count_if(bodies.begin(), bodies.end(), [](auto& b) { return b.rfind("dailyrep", 0) == 0; }), 1);
        Host.DFZamknijSesje(s);
    }
}

TEST_P(PosnetDriverTest, APrinterThatStaysBusyIsGivenUpAfterTheLimit) {
    // The printer would answer busy to 100,000 polls: the count of busy
    // answers the driver took shows where it gave up, whatever the clock says.
    void* s = Open("on dailyrep busy 100000\n");
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(s), 0);
    EXPECT_EQ(Error(), Ansi(Unanswered));
    Host.DFZamknijSesje(s);
    // Each of these entries stands for an extension of 5 seconds, so 120 of them are 600 seconds
    // of nominal waiting.
    EXPECT_EQ(Count(Log(), Ansi("DF: <Drukarka zajęta")), 120);
}

// When a command gets no reply, the driver asks for the status and reports the cause it finds
// there: paper, cover or menu. If the status gives no cause or does not come, the general text is
// used. Unlike the daily report, a silent drawer command fails even when the printer then seems
// ready.
TEST_P(PosnetDriverTest, SilenceIsExplainedByTheStatus) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"on opendrwr paper\n", "Zabrakło papieru - oryginał - drukowanie anulowane"},
        {"on opendrwr paper-copy\n", "Zabrakło papieru - kopia - drukowanie anulowane"},
        {"on opendrwr cover\n", "Podniesiona pokrywa"},
        {"on opendrwr menu\n", "Wyjdź z menu na drukarce"},
        {"on opendrwr silent\n", Unanswered},
        {"on opendrwr status-silent\n", Unanswered},
        {"on opendrwr malformed\n", "Sterownik: Drukarka nie odpowiada lub odpowiada nieprawidłowo"},
        {"on opendrwr err 1\n", "Nierozpoznana komenda"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Host.ClearMessages();
        void* s = Open(c.script);
        EXPECT_EQ(Host.DFOtwarcieSzuflady(s, 0), 0);
        EXPECT_EQ(Error(), Ansi(c.error));
        Host.DFZamknijSesje(s);
    }
}

TEST_P(PosnetDriverTest, NoiseAndBadCheckCodesInRepliesAreNoFailure) {
    // Three replies are disturbed in three ways: stray bytes before the first, a wrong check code
    // in the second, and a third that breaks off. The first two are still accepted, and just the
    // broken one is an error.
    void* s = Open("on opendrwr noise\non strns badcrc\non scnt partial\n");
    EXPECT_EQ(Host.DFOtwarcieSzuflady(s, 0), 1) << Error();
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 0) << Error();
    // The value -5 cannot be a counter, so it shows whether the driver wrote to the two numbers.
    int receipt = -5, report = -5;
    EXPECT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(s, receipt, report), 0);
    EXPECT_EQ(Error(), Ansi(Unanswered));
    EXPECT_EQ(receipt, -5);  // a failure leaves both numbers alone
    EXPECT_EQ(report, -5);
    // The script spoils one scnt reply, so the same query now succeeds, and no rest of the broken
    // reply gets mixed into the new one.
    EXPECT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(s, receipt, report), 1) << Error();
    EXPECT_EQ(receipt, 1);
    EXPECT_EQ(report, 1);
    Host.DFZamknijSesje(s);
    // The partial reply is logged before the time-out.
    EXPECT_NE(Log().find("  <- [STX]scnt[TAB]bt"), std::string::npos);
}

TEST_P(PosnetDriverTest, PeriodicReports) {
    void* s = Open();
    // A time after the eight digits of the date is accepted and dropped: 20250131235959 is sent as
    // 2025-01-31. The field su tells the full report (0) from the summary (1).
    EXPECT_EQ(Host.DFRaportOkresowyFiskalny(s, "20250101", "20250131235959"), 1) << Error();
    EXPECT_EQ(Host.DFRaportOkresowyPodsumowanie(s, "20250201", "20250228"), 1) << Error();
    // The month 13 is refused before anything is sent, so the expected list has two frames and not
    // three.
    EXPECT_EQ(Host.DFRaportOkresowyFiskalny(s, "2025-13-01", "20250131"), 0);
    EXPECT_FALSE(Error().empty());
    const Frames expected = {
        "periodicrepbydates[TAB]fd2025-01-01[TAB]td2025-01-31[TAB]su0[TAB]",
        "periodicrepbydates[TAB]fd2025-02-01[TAB]td2025-02-28[TAB]su1[TAB]",
    };
    EXPECT_EQ(Bodies(), expected);
}

TEST_P(PosnetDriverTest, CashDocuments) {
    // The first document sends four formline frames and the second five, so number 12 is the third
    // line of the third document.
    void* s = Open("on formline#12 error 2063\n");
    EXPECT_EQ(Host.DFPokwitowanieWplaty(s, 1234.5L, "Anna", "Bank", "Wpłata"), 1) << Error();
    // Both documents use form 29, with fh0 for money in and fh1 for money out. The second one
    // prints the other party, cut to 19 characters, while the names given to the first do not
    // appear in its frames.
    EXPECT_EQ(Host.DFPokwitowanieWyplaty(s, 20, "Anna", "Hurtownia Owocowa Sp. z o.o.", "Zakup"), 1) << Error();
    const Frames expected = {
        "formstart[TAB]fn29[TAB]fh0[TAB]",
        "formcmd[TAB]fn29[TAB]cm0[TAB]",
        "formline[TAB]s11234.50z\\xB3[TAB]fn29[TAB]fl7[TAB]",
        "formcmd[TAB]fn29[TAB]cm0[TAB]",
        "formline[TAB]fn29[TAB]fl16[TAB]",
        "formcmd[TAB]fn29[TAB]cm0[TAB]",
        "formcmd[TAB]fn29[TAB]cm0[TAB]",
        "formline[TAB]fn29[TAB]fl17[TAB]",
        "formline[TAB]fn29[TAB]fl18[TAB]",
        "formend[TAB]fn29[TAB]",
        "formstart[TAB]fn29[TAB]fh1[TAB]",
        "formcmd[TAB]fn29[TAB]cm0[TAB]",
        "formline[TAB]s120.00z\\xB3[TAB]fn29[TAB]fl14[TAB]",
        "formline[TAB]s1Hurtownia Owocowa S[TAB]fn29[TAB]fl1[TAB]",
        "formcmd[TAB]fn29[TAB]cm0[TAB]",
        "formline[TAB]fn29[TAB]fl16[TAB]",
        "formcmd[TAB]fn29[TAB]cm0[TAB]",
        "formcmd[TAB]fn29[TAB]cm0[TAB]",
        "formline[TAB]fn29[TAB]fl17[TAB]",
        "formline[TAB]fn29[TAB]fl18[TAB]",
        "formend[TAB]fn29[TAB]",
    };
    // In these frames s1 is the name of the field and the value follows at once, so s11234.50
    // reads as 1234.50 in field s1.
    EXPECT_EQ(Bodies(), expected);
    // A line that fails still closes the form.
    EXPECT_EQ(Host.DFPokwitowanieWplaty(s, 1, "", "", ""), 0);
    // The error is that of the failed line, although formend was sent after it.
    EXPECT_EQ(Error(), Ansi("Błąd parametru"));
    EXPECT_EQ(Bodies().back(), "formend[TAB]fn29[TAB]");
}

TEST_P(PosnetDriverTest, ShiftOpenAndClose) {
    void* s = Open();
    EXPECT_EQ(Host.DFOtwarcieZmianyKasjera(s), 1) << Error();
    const std::array<long double, 11> a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11.5L};
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjera(s, a, 12, 1, 3, 999), 1) << Error();
    // The first 22 frames are the login and the 21 of the plain close. The count is kept to tell
    // them from the frames of the next close.
    const std::size_t plain = Bodies().size();
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraFullWypas(s, a, 12, 1, 3, 999, 1, 2, 3, 45.6L, "Bon podarunkowy sklepu"), 1)
        << Error();
    const Frames bodies = Bodies();
    const Frames expected = {
        "login[TAB]naAnna \\xAFak[TAB]nk4[TAB]dr1[TAB]",
        "formstart[TAB]fn26[TAB]fh0[TAB]",
        "formcmd[TAB]fn26[TAB]cm0[TAB]",
        "formline[TAB]s11.00[TAB]fn26[TAB]fl2[TAB]",
        "formline[TAB]s13.00[TAB]fn26[TAB]fl3[TAB]",
        "formline[TAB]s1[LF]4.00[TAB]fn26[TAB]fl4[TAB]",
        "formline[TAB]s1[LF]5.00[TAB]fn26[TAB]fl5[TAB]",
        "formline[TAB]s1[LF]6.00[TAB]fn26[TAB]fl6[TAB]",
        "formline[TAB]s17.00[TAB]fn26[TAB]fl7[TAB]",
        "formline[TAB]s18.00[TAB]fn26[TAB]fl8[TAB]",
        "formcmd[TAB]fn26[TAB]cm0[TAB]",
        "formline[TAB]s12.00[TAB]fn26[TAB]fl9[TAB]",
        "formline[TAB]s19.00[TAB]fn26[TAB]fl10[TAB]",
        "formline[TAB]s110.00[TAB]fn26[TAB]fl11[TAB]",
        "formcmd[TAB]fn26[TAB]cm0[TAB]",
        "formline[TAB]s111.50[TAB]fn26[TAB]fl19[TAB]",
        "formcmd[TAB]fn26[TAB]cm0[TAB]",
        "formline[TAB]s112[TAB]fn26[TAB]fl20[TAB]",
        "formline[TAB]s11[TAB]fn26[TAB]fl21[TAB]",
        "formline[TAB]s13[TAB]fn26[TAB]fl22[TAB]",
        "formcmd[TAB]fn26[TAB]cm0[TAB]",
        "formend[TAB]fn26[TAB]",
    };
    EXPECT_EQ(Frames(bodies.begin(), bodies.begin() + static_cast<long>(plain)), expected);
    // The fuller close repeats the 21 frames of the plain one and adds one line for the named
    // voucher.
    ASSERT_EQ(bodies.size(), plain + 22);
    EXPECT_EQ(bodies[plain + 6], "formline[TAB]s1[LF]6.00[TAB]fn26[TAB]fl6[TAB]");
    EXPECT_EQ(bodies[plain + 7], "formline[TAB]s1Bon podarunkowy [LF]45.60[TAB]fn26[TAB]fl6[TAB]");
}

TEST_P(PosnetDriverTest, VatRatesReadAndSet) {
    void* s = Open("rates 23.00,8.00,2.10,0.00,100,101,101\n");
    std::array<int, KLV_RATE_COUNT> states{};
    std::array<short, KLV_RATE_COUNT> rates{};
    // The printer sends 100 for the exempt rate and 101 for a slot that is off. Both come back as
    // -1, so the state is what tells them apart.
    EXPECT_EQ(Host.DFSciagnijStawki(s, states, rates), 1) << Error();
    EXPECT_EQ(states, (std::array<int, 7>{1, 1, 1, 1, 1, 0, 0}));
    // 2.10 % is 210 hundredths, not the 209 a truncation of its binary fraction gives.
    EXPECT_EQ(rates, (std::array<short, 7>{2300, 800, 210, 0, -1, -1, -1}));

    // Setting the rates is the host's: the session takes them from callback 10.
    Host.SetRates({1, 1, 1, 1, 1, 1, 0}, {2300, 800, 210, 0, -1, 500, 0});
    EXPECT_EQ(Host.DFPodajStawki(s, states, rates), 1);
    // The sixth slot shows where these values come from: 500 is what the host was given, while the
    // printer has that slot off.
    EXPECT_EQ(rates, (std::array<short, 7>{2300, 800, 210, 0, -1, 500, 0}));

    ASSERT_EQ(Host.DFSprzedazTowaru(s, "A", "szt", 2300, 1, 123, 0), 1) << Error();
    ASSERT_EQ(Host.DFSprzedazTowaru(s, "B", "szt", -1, 1, 50, 0), 1) << Error();
    ASSERT_EQ(Host.DFZakonczenieTransakcji(s, 173, 0, 0, 0, 1), 1) << Error();
    TKLVRateTable table;
    EXPECT_EQ(Host.DFPodajStawkiISprzedaz(s, table), 1) << Error();
    EXPECT_EQ(table.States, (std::array<int, 7>{1, 1, 1, 1, 1, 0, 0}));
    // The table is read from the printer again, so the host's 500 is absent, and slots that are
    // off hold 0 here and not the -1 of the plain read.
    EXPECT_EQ(table.Rates, (std::array<short, 7>{2300, 800, 210, 0, -1, 0, 0}));
    // The gross 123 at 23 % splits into 100 net and 23 VAT. The exempt 50 stays whole as the net
    // amount.
    EXPECT_NEAR(static_cast<double>(table.NetAmounts[0]), 100.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(table.VatAmounts[0]), 23.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(table.NetAmounts[4]), 50.0, 1e-9);
    EXPECT_EQ(table.VatAmounts[4], 0);
    EXPECT_EQ(table.NetAmounts[5], 0);
}

// The same rates written with a decimal comma must give the same numbers, both in the plain read
// and in the table after a sale.
TEST_P(PosnetDriverTest, RatesWithADecimalCommaAndAReceiptOnThem) {
    void* s = Open("rates 23.00,8.00,2.10,0.00,100,101,101\nrates-format comma\n");
    std::array<int, KLV_RATE_COUNT> states{};
    std::array<short, KLV_RATE_COUNT> rates{};
    EXPECT_EQ(Host.DFSciagnijStawki(s, states, rates), 1) << Error();
    EXPECT_EQ(states, (std::array<int, 7>{1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(rates, (std::array<short, 7>{2300, 800, 210, 0, -1, -1, -1}));

    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1) << Error();
    ASSERT_EQ(Host.DFSprzedazTowaru(s, "Chleb", "szt", 800, 2, 3.49L, 0), 1) << Error();
    ASSERT_EQ(Host.DFZakonczenieTransakcji(s, 10, 0, 0, 0, 1), 1) << Error();
    TKLVRateTable table;
    EXPECT_EQ(Host.DFPodajStawkiISprzedaz(s, table), 1) << Error();
    EXPECT_EQ(table.Rates, (std::array<short, 7>{2300, 800, 210, 0, -1, 0, 0}));
    // Two at 3.49 are 6.98 gross. The sum is compared because the net part at 8 % is not a round
    // number.
    EXPECT_NEAR(static_cast<double>(table.NetAmounts[1] + table.VatAmounts[1]), 6.98, 1e-9);
    const Frames bodies = Bodies();
    // One vatget belongs to each of the two reads, so the receipt between them asked for no rates.
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "vatget[TAB]"), 2);
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "trend[TAB]to698[TAB]op0[TAB]om0[TAB]fp1000[TAB]fe0[TAB]"), 1);
}

// One impossible rate spoils the whole reply, although the other six are good. As hundredths
// 999.99 would be 99999, more than a short can hold. The sevens put in beforehand show that the
// states are left untouched.
TEST_P(PosnetDriverTest, ARateThatCannotBeOneIsAReplyError) {
    void* s = Open("rates 23.00,8.00,5.00,0.00,100,101,999.99\n");
    std::array<int, KLV_RATE_COUNT> states{7, 7, 7, 7, 7, 7, 7};
    std::array<short, KLV_RATE_COUNT> rates{};
    EXPECT_EQ(Host.DFSciagnijStawki(s, states, rates), 0);
    EXPECT_EQ(Error(), Ansi("Sterownik: Drukarka nie odpowiada lub odpowiada nieprawidłowo"));
    EXPECT_EQ(states, (std::array<int, 7>{7, 7, 7, 7, 7, 7, 7}));  // nothing half-written
}

// These calls are answered by the driver alone. The cash state is written as 0 over the 55, and
// printing it reports success without a frame.
TEST_P(PosnetDriverTest, QueriesThatNeedNoPrinter) {
    void* s = Open();
    long double cash = 55;
    EXPECT_EQ(Host.DFPodajStanKasy(s, cash), 1);
    EXPECT_EQ(cash, 0);
    EXPECT_EQ(Host.DFDokonczenieDrukowania(s), 1);
    EXPECT_EQ(Host.DFDrukujStanKasy(s, 100), 1);
    // Values are rounded to the grosz: 3 times 0.125 is 0.375 and becomes 0.38.
    EXPECT_NEAR(static_cast<double>(Host.DFWartoscTowaru(3, 0.125L)), 0.38, 1e-12);
    EXPECT_NEAR(static_cast<double>(Host.DFWartoscOpakowania(2, 0.335L)), 0.67, 1e-12);
    Host.DFZamknijSesje(s);
    EXPECT_TRUE(Bodies().empty());
    // The operation is logged once when it begins and once when it ends, which makes two entries
    // for one call.
    EXPECT_EQ(Count(Log(), Ansi("DrukujStanKasy (nieobsługiwane)")), 2);
}

TEST_P(PosnetDriverTest, TheCommunicationLog) {
    void* s = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1) << Error();
    Host.DFZamknijSesje(s);
    // The second session appends to the same file, so the entries of both can be checked together.
    void* second = Open();
    ASSERT_EQ(Host.DFAnulowanieBiezacegoParagonu(second), 1) << Error();
    Host.DFZamknijSesje(second);
    const std::string log = Log();
    const std::string header = Ansi("====== Log komunikacji z drukarką. Ravencol - sterownik drvaxo.dll ======\r\n");
    EXPECT_EQ(log.substr(0, header.size()), header);
    EXPECT_EQ(Count(log, "====== Log"), 1);  // an existing log gets no second header
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )";
    // The check code of the sent frame is a fixed number because the frame is fixed. For the reply
    // any four hexadecimal digits will do. The pattern ties each entry to the start of a line and
    // to its CR LF.
    for (const std::string& line :
         {stamp + R"(-> RozpoczecieTransakcjiTowarow\r)",
          stamp + R"(  -> \[STX\]trinit\[TAB\]bm0\[TAB\]#4825\[ETX\]\r)",
          stamp + R"(  <- \[STX\]trinit\[TAB\]#[0-9A-F]{4}\[ETX\]\r)", stamp + R"(<- RozpoczecieTransakcjiTowarow\r)",
          stamp + R"(-> AnulowanieBiezacegoParagonu\r)"}) {
        EXPECT_TRUE(std::regex_search(log, std::regex("(^|\n)" + line + "\n"))) << line << "\n" << log;
    }
}

// An open session holds the log file for itself. A second one gets no handle and an error under
// its own context, 6, and once the first is closed a new session can open.
TEST_P(PosnetDriverTest, ALogThatAnotherSessionHoldsRefusesTheSession) {
    void* first = Open();
    void* second = Host.DFOtworzSesje(6);
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(Error().empty());
    EXPECT_EQ(Host.Errors().back().Context, 6);
    Host.DFZamknijSesje(first);
    void* third = Host.DFOtworzSesje(7);
    EXPECT_NE(third, nullptr) << Error();
}

TEST_P(PosnetDriverTest, ClosedPrinterAndBadSettings) {
    // On TCP this port is replaced below. On the serial line it stays as a bad value, and the
    // session must still open because the medium there is not TCP.
    Host.SetSetting("EthernetPort", "abc");
    // The printer is gone: a TCP port that was just closed, or a serial device
    // that does not exist. A closed pseudo-terminal would not do, as its number
    // goes to the next test that opens one.
    std::string where = (Dir.Path / "ttyGone").string();
    if (GetParam() == TPosnetMedium::Tcp) {
        // This simulator is started only to learn a port number that belonged to it and is closed
        // again, so a connection to it is refused.
        Sim = std::make_unique<TPosnetSim>(GetParam(), Dir.Path, "");
        where = Sim->Where;
        Sim.reset();
    }
    if (GetParam() == TPosnetMedium::Tcp) {
        Host.SetSetting("MediumDF", "TCP/IP");
        Host.SetSetting("EthernetIP", "127.0.0.1");
        Host.SetSetting("EthernetPort", where);
    } else {
        Host.SetSetting("MediumDF", "");
        Host.SetSetting("PortDF", where);
    }
    // Registers the driver directly, as Open would start a printer.
    Host.RejestrujBiblioteke(701);
    Host.RejestrujCallbacks();
    void* s = Host.DFOtworzSesje(2);
    ASSERT_NE(s, nullptr) << Error();  // nothing is sent when a session opens
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(s), 0);
    if (GetParam() == TPosnetMedium::Tcp) {
        EXPECT_EQ(Error(), Ansi("Nie można połączyć się z drukarką 127.0.0.1:" + where + ": połączenie odrzucone"));
    } else {
        EXPECT_FALSE(Error().empty());
    }
    // The quiet cancel of a failed line never reports a second error.
    Host.ClearMessages();
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "A", "szt", 2300, 1, 1, 0), 0);
    // The sale tries to open a receipt and then to cancel it, and both meet a printer that is
    // gone. Just the first failure is reported.
    EXPECT_EQ(Host.Errors().size(), 1u);
}

TEST_P(PosnetDriverTest, TheConnectionDropsInTheMiddleOfAReceipt) {
    // A pseudo-terminal has no connection to drop, so there the printer stops answering, the
    // status query included. The text of the error differs, but what follows is the same on both
    // media.
    void* s = Open(GetParam() == TPosnetMedium::Tcp ? "on trline#2 drop\n" : "on trline#2 status-silent\n");
    ASSERT_EQ(Host.DFSprzedazTowaru(s, "A", "szt", 2300, 1, 1, 0), 1) << Error();
    EXPECT_EQ(Host.DFSprzedazTowaru(s, "B", "szt", 2300, 1, 2, 0), 0);
    if (GetParam() == TPosnetMedium::Tcp) {
        EXPECT_EQ(Error(), Ansi("Zerwane połączenie z drukarką 127.0.0.1:" + Sim->Where +
                                ": połączenie zamknięte przez drukarkę"));
    } else {
        EXPECT_EQ(Error(), Ansi(Unanswered));
    }
    // The drop is reported once; the cancel sent after it adds no message of its own.
    EXPECT_EQ(Host.Errors().size(), 1u);
    // The cancel reached the printer on a new connection, and work goes on.
    EXPECT_EQ(Bodies().back(), "prncancel[TAB]");
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 0) << Error();
}

// The twenty-line receipt: the printer's day totals per rate, read back
// through the driver, and the receipt's end are the sale to the grosz.
TEST_P(PosnetDriverTest, TheTwentyLineReceiptIsTheSaleToTheGrosz) {
    // The order matches the slots set in SetUp, so line.Rate serves both as the index here and as
    // the slot in the printer's totals.
    const short rates[] = {2300, 800, 500, 0, -1};
    void* s = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1) << Error();
    std::array<long long, 7> perRate{};
    long long total = 0;
    int number = 0;
    for (const driver_test::TLine& line : driver_test::TwentyLines()) {
        const std::string name = "Towar " + std::to_string(++number);
        // The lines are kept in whole thousandths and grosze and divided just for the call. The
        // expected sums below are added up in integers and so collect no rounding errors.
        ASSERT_EQ(Host.DFSprzedazTowaru(s, name.c_str(), "szt", rates[line.Rate], line.Quantity / 1000.0L,
                                        line.Price / 100.0L, line.Discount / 100.0L),
                  1)
            << name << ": " << Error();
        perRate[static_cast<std::size_t>(line.Rate)] += driver_test::Value(line);
        total += driver_test::Value(line);
    }
    // The other three payments take 35.00 off the cash and 3.50 is added, so the four together are
    // the total plus 3.50 of change. The end frame must carry this larger sum as fp.
    const long long card = 2000, cheque = 1000, voucher = 500, cash = total - card - cheque - voucher + 350;
    ASSERT_EQ(Host.DFZakonczenieTransakcji(s, cash / 100.0L, card / 100.0L, cheque / 100.0L, voucher / 100.0L, 7), 1)
        << Error();
    TKLVRateTable table;
    ASSERT_EQ(Host.DFPodajStawkiISprzedaz(s, table), 1) << Error();
    // The two slots without sales are compared as well and must be zero.
    for (std::size_t i = 0; i < perRate.size(); ++i) {
        const long double gross = table.NetAmounts[i] + table.VatAmounts[i];
        // Half a grosz is added before the cut to a whole number; otherwise 12.34 stored slightly
        // too low would count as 1233.
        EXPECT_EQ(static_cast<long long>(gross * 100 + 0.5L), perRate[i]) << "rate " << i;
    }
    const std::string end = "trend[TAB]to" + std::to_string(total) + "[TAB]op0[TAB]om0[TAB]fp" +
                            std::to_string(cash + card + cheque + voucher) + "[TAB]fe0[TAB]";
    const Frames bodies = Bodies();
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), end), 1);
}

// A refusing printer or a hostile line in the middle of a receipt: no
// operation answers 1 for a receipt the printer did not book, once one
// failed the rest of that receipt fails without reaching the printer, the
// printer is not left with the receipt open, and the next receipt prints.
TEST_P(PosnetDriverTest, AReceiptThePrinterDidNotBookIsNeverReportedPrinted) {
    // Three cases fail at the second item and two at the end of the receipt, so both an early and
    // a late failure have to leave the printer ready for work.
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        {"a refused line", "on trline#2 error 2006\n"},
        {"a line lost on the way", "on trline#2 lost\n"},
        {"a flood of noise before a line's reply", "on trline#2 flood 1024\n"},
        {"a refused end", "on trend error 2008\n"},
        {"an end lost on the way", "on trend lost\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        void* s = Open(c.script);
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1) << Error();
        std::vector<int> answers;
        for (const char* name : {"A", "B", "C"})
            answers.push_back(Host.DFSprzedazTowaru(s, name, "szt", 2300, 1, 2, 0));
        answers.push_back(Host.DFZakonczenieTransakcji(s, 6, 0, 0, 0, 1));
        // With a refusal at the second line the answers are 1, 0, 0, 0, 0, with one at the end 1,
        // 1, 1, 1... up to the last, which is 0. After the first 0 no success may follow.
        const auto failed = std::find(answers.begin(), answers.end(), 0);
        ASSERT_NE(failed, answers.end()) << Error();
        EXPECT_TRUE(std::all_of(failed, answers.end(), [](int answer) { return answer == 0; }));
        EXPECT_EQ(Sim->Booked(), std::vector<std::string>{});
        const std::vector<std::string> record = Sim->Lines();
        // The printer's own record must show one cancelled receipt, so the cancel arrived and was
        // not sent for each later failure.
        EXPECT_EQ(std::count(record.begin(), record.end(), "cancelled receipt"), 1);
        const Frames bodies = Bodies();
        const auto cancel = std::find(bodies.begin(), bodies.end(), "prncancel[TAB]");
        ASSERT_NE(cancel, bodies.end());
        // The receipt commands begin with t, such as trline, trpayment and trend. None may follow
        // the cancel, which shows that the later calls failed inside the driver.
        EXPECT_EQ(std::count_if(cancel, bodies.end(), [](const std::string& body) { return body[0] == 't'; }), 0);
        EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 0) << Error();

        ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1) << Error();
        EXPECT_EQ(Host.DFSprzedazTowaru(s, "D", "szt", 2300, 1, 3, 0), 1) << Error();
        EXPECT_EQ(Host.DFZakonczenieTransakcji(s, 3, 0, 0, 0, 2), 1) << Error();
        // The new receipt is booked as number 1, so the failed one has not used up a number, and
        // its 300 holds none of the earlier items.
        EXPECT_EQ(Sim->Booked(), std::vector<std::string>{"booked receipt 1 total 300"});
        Host.DFZamknijSesje(s);
        // The next case needs a new printer with an empty record and a host without messages, as
        // its checks count from zero.
        Sim.reset();
        fs::remove(Dir.Path / "frames.txt");
        Host.ClearMessages();
    }
}

// The name of the medium becomes the end of each test's name, which tells the two runs of a test
// apart.
INSTANTIATE_TEST_SUITE_P(Media, PosnetDriverTest, ::testing::Values(TPosnetMedium::Pty, TPosnetMedium::Tcp),
                         [](const auto& info) { return std::string(driver_test::MediumName(info.param)); });

}  // namespace
