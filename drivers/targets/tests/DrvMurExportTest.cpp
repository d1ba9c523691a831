// drvmur's export layer: identity, settings and their lists from the print
// queues, the receipt-open flag, the exports that answer without a session
// call; the plug-in's own links; a scripted receipt from the command-line
// host with no window system.

#include <set>

#include "drivers/targets/tests/DrvMurTestSupport.h"

namespace {

using namespace drvmur_test;

class DrvMurExportTest : public TDrvMurFixture {};

TEST_F(DrvMurExportTest, PropertiesAndSettings) {
    const std::pair<int, const char*> properties[] = {
        {1, "Drukarka systemowa Windows"},
        {2, "DF_SYSTEM"},
        {3, ""},
        {501, "1"},
        {502, "1"},
        {503, "1"},
        {504, "0"},
        {505, "240"},
        {506, "7"},
        {507, "0"},
        {508, "1"},
        {509, "0"},
        {510, ""},
    };
    for (const auto& [code, text] : properties) EXPECT_EQ(AnsiToUtf8(Host.Wlasciwosci(code)), text) << code;
    EXPECT_EQ(Host.WlasciwosciUrzadzenia(1502), "2");
    EXPECT_EQ(Host.WlasciwosciUrzadzenia(1), "");
    Host.SetLanguageString("drvmur_DLLSys", "KLVDLLWlresult", "System printer");
    Host.RejestrujCallback(KLV_CB_LANGUAGE);
    EXPECT_EQ(Host.Wlasciwosci(1), "System printer");

    const TKLVParameterAnswer width = Host.Parametr(501, 1);
    EXPECT_EQ(width.Kind, 4);
    EXPECT_EQ(width.Name, "SzerokoscDruku");
    EXPECT_EQ(width.Default, "100");
    EXPECT_EQ(width.Minimum, "40");
    EXPECT_EQ(width.Maximum, "200");
    EXPECT_EQ(width.Flag, 0);
    const TKLVParameterAnswer header = Host.Parametr(501, 9);
    EXPECT_EQ(header.Kind, 1);
    EXPECT_EQ(AnsiToUtf8(header.Description), "Treść czwartej linii nagłówka (Nagl4)?");
    EXPECT_EQ(header.Minimum, TKLVDriverHost::Untouched);
    EXPECT_EQ(Host.Parametr(501, 12).Kind, 7);
    EXPECT_EQ(Host.Parametr(501, 13).Kind, 0);
    EXPECT_EQ(Host.Parametr(502, 1).Kind, 0);
    // The printer list is the print server's queues, the first the default.
    const TKLVParameterAnswer printer = Host.Parametr(501, 0);
    EXPECT_EQ(printer.Kind, 2);
    EXPECT_EQ(printer.Default, Printer()->Printers().front());

    AnsiString text;
    EXPECT_EQ(Host.TekstListyParametru("DaneKontrahenta", 1, text), 1);
    EXPECT_EQ(text, "Tak");
    EXPECT_EQ(Host.TekstListyParametru("DaneKontrahenta", 2, text), 0);
    EXPECT_EQ(Host.TekstListyParametru("drukarka", 0, text), 0);
}

// The list texts of "Drukarka" for no, one and two print queues.
TEST_F(DrvMurExportTest, ThePrinterListIsThePrintQueues) {
    struct Case {
        std::vector<std::string> Queues;
    } cases[] = {{{}}, {{"Biuro"}}, {{"Biuro", "Kuchnia"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Queues.size());
        Server.RemoveAllQueues();
        for (const auto& queue : c.Queues) Server.AddQueue(queue);
        const int count = static_cast<int>(c.Queues.size());
        for (int index = -1; index <= count; ++index) {
            AnsiString text;
            const bool listed = index >= 0 && index < count;
            EXPECT_EQ(Host.TekstListyParametru("Drukarka", index, text), listed ? 1 : 0) << index;
            if (listed) EXPECT_EQ(text, c.Queues[static_cast<size_t>(index)]);
        }
        EXPECT_EQ(Host.Parametr(501, 0).Default, count ? c.Queues.front() : "");
    }
}

TEST_F(DrvMurExportTest, TheReceiptFlagAndTheExportsThatDoNothing) {
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    // The session asked for its settings once, in its order, and for the
    // cashier once.
    const std::vector<AnsiString> asked = {
        "Nagl1",        "Nagl2",         "Nagl3",        "Nagl4",       "Nagl5",    "Nagl6",          "SzerokoscDruku",
        "MarginesLewo", "MarginesPrawo", "MarginesGora", "MarginesDol", "Drukarka", "DaneKontrahenta"};
    EXPECT_EQ(Host.SettingRequests(), asked);
    EXPECT_EQ(Host.CashierRequests(), 1);
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 0);
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
    EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(s), 1);
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 0);
    long double cash = 12.34L;
    EXPECT_EQ(Host.DFPodajStanKasy(s, cash), 1);
    EXPECT_EQ(cash, 12.34L);
    int receipt = -5, report = -6;
    EXPECT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(s, receipt, report), 1);
    EXPECT_EQ(receipt, -5);
    EXPECT_EQ(report, -6);
    TKLVRateTable table;
    table.Rates[0] = 99;
    EXPECT_EQ(Host.DFPodajStawkiISprzedaz(s, table), 1);
    EXPECT_EQ(table.Rates[0], 99);
    for (int result :
         {Host.DFDrukujStanKasy(s, 5), Host.DFRaportDobowyFiskalny(s),
          Host.DFRaportOkresowyFiskalny(s, "2026-01-01", "2026-01-31"), Host.DFRaportOkresowyPodsumowanie(s, "a", "b"),
          Host.DFOtwarcieSzuflady(s, 1), Host.DFDokonczenieDrukowania(s)})
        EXPECT_EQ(result, 1);
    // The host's VAT rates pass through untouched.
    Host.SetRates({1, 1, 0, 0, 0, 0, 0}, {2300, 800, 0, 0, 0, 0, 0});
    std::array<int, KLV_RATE_COUNT> states{};
    std::array<short, KLV_RATE_COUNT> rates{};
    EXPECT_EQ(Host.DFPodajStawki(s, states, rates), 1);
    EXPECT_EQ(rates[1], 800);
    EXPECT_EQ(Host.DFWartoscTowaru(0.5L, 0.25L), 0.13L);
    EXPECT_EQ(Host.DFWartoscOpakowania(3, 0.5L), 1.5L);
    // Cash below zero counts as none: the change is what is missing. The
    // receipt's job is the only one: none of the exports above printed.
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
    Host.DFSprzedazTowaru(s, "Kawa", "szt", 2300, 1, 2, 0);
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, -5, 1, 0, 0, 1, 0, 0, 0, 0, ""), 1) << LastError();
    const std::string t = NextJob().Text;
    EXPECT_FALSE(Has(t, "Gotówka")) << t;
    EXPECT_TRUE(Has(t, "-1,00")) << t;
}

// A plug-in links Brassel only: no window toolkit, no controls library, no
// XML parser of the utility package.
TEST(DrvMurLinks, NeedsBrasselAndTheSystemOnly) {
    const TRun dynamic = RunCommand("readelf -d " + Quoted(driver_test::PluginPath("drvmur")));
    ASSERT_EQ(dynamic.Status, 0) << dynamic.Output;
    std::set<std::string> needed;
    for (size_t at = dynamic.Output.find("(NEEDED)"); at != std::string::npos;
         at = dynamic.Output.find("(NEEDED)", at + 1)) {
        const size_t open = dynamic.Output.find('[', at), close = dynamic.Output.find(']', open);
        needed.insert(dynamic.Output.substr(open + 1, close - open - 1));
    }
    EXPECT_TRUE(needed.count("libbrassel.so"));
    const std::set<std::string> system = {"libbrassel.so", "libstdc++.so.6", "libm.so.6",    "libgcc_s.so.1",
                                          "libc.so.6",     "libasan.so.8",   "libubsan.so.1"};
    for (const std::string& library : needed) EXPECT_TRUE(system.count(library)) << library;
}

// The command-line host prints a scripted receipt with no window system at
// all: no DISPLAY, the print server and the machine hive from the
// environment.
TEST_F(DrvMurExportTest, TheCommandLineHostPrintsWithoutADisplay) {
    const std::filesystem::path script = Dir.Path / "receipt.txt";
    std::ofstream(script) << "open 3\nbegin\nsale Chleb żytni;szt;800;2;3.49\nsale Woda;szt;2300;1;1.99;0.20\n"
                             "text KthNazwa;Firma ABC\nflag JestKontr\nend-full 20;0;0;0;15;0;0;0;0;\nclose\n";
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY CUPS_SERVER=" + Quoted(Server.Socket()) +
        " BRASSEL_REGISTRY_ROOT=" + Quoted((Dir.Path / "registry").string()) + " " +
        Quoted(driver_test::BuildDir() + "/bin/klvhost-cli") + " " + Quoted(driver_test::PluginPath("drvmur")) +
        " --set Drukarka=Kuchnia --set DaneKontrahenta=1 --cashier 2:Ewa --script " + Quoted(script.string());
    const TRun run = RunCommand(command);
    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_TRUE(Has(run.Output, "sale -> 1\ntext\nflag\nend-full -> 1")) << run.Output;  // a line each
    const std::string t = NextJob().Text;
    EXPECT_TRUE(Has(t, "Chleb żytni") && Has(t, "Nabywca: Firma ABC")) << t;
    EXPECT_TRUE(Has(LineWith(t, "SUMA PLN"), "8,77")) << t;
}

}  // namespace
