// drvmur through the driver host: receipts and cash documents printed on the
// test print server, read back with qpdf and pdftotext.

#include <cups/cups.h>

#include <functional>
#include <sstream>

#include "drivers/targets/tests/DrvMurTestSupport.h"
#include "platform/Printer.h"

namespace {

int ActiveJobsOnTheServer() {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
}

using namespace drvmur_test;

class DrvMurTest : public TDrvMurFixture {};

void SellTheShowReceipt(TKLVDriverHost& host, void* s) {
    ASSERT_EQ(host.DFSprzedazTowaru(s, "Kawa", "szt", 2300, 1, 100, 0), 1);
    ASSERT_EQ(host.DFSprzedazTowaru(s, "Ser", "kg", 800, 2, 5.5L, 1), 1);                         // a discount
    ASSERT_EQ(host.DFSprzedazTowaru(s, Utf8ToAnsi("Mydło").c_str(), "szt", 2300, 1, 22, -1), 1);  // a surcharge
    ASSERT_EQ(host.DFSprzedazTowaru(s, "Gazeta", "szt", -1, 1, 5, 0), 1);
    ASSERT_EQ(host.DFSprzedazOpakowania(s, "Butelka", 2, 0.5L, 0), 1);
    ASSERT_EQ(host.DFSprzedazOpakowania(s, "Skrzynka", 1, 0.5L, 1), 1);
}

TEST_F(DrvMurTest, AReceiptWithItsBreakdownDepositsBuyerAndChange) {
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 0);
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 1);
    Host.DFUstawDodParamTransakcji(s, "JestKontr", 0, 0);
    Host.DFUstawTxtParamTransakcji(s, "KthNazwa", "Firma ABC");
    Host.DFUstawTxtParamTransakcji(s, "kthnazwa", "Zla Firma");
    Host.DFUstawTxtParamTransakcji(s, "NIP", "5260001122");
    SellTheShowReceipt(Host, s);
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 150, 0, 0, 0, 77, 0, 0, 0, 0, ""), 1) << LastError();
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 0);
    const TPrintout out = NextJob();
    const std::string& t = out.Text;

    // The chosen queue: the setting " paragony " names Paragony.
    EXPECT_EQ(AnsiToUtf8(Printer()->PrinterName()), "Paragony");
    // The buyer band comes first, then the header.
    ASSERT_TRUE(Has(t, "Nabywca: Firma ABC")) << t;
    EXPECT_LT(t.find("Nabywca: Firma ABC"), t.find("Sklep Pod Lipą")) << t;
    EXPECT_FALSE(Has(t, "Zla Firma"));
    EXPECT_TRUE(Has(t, "NIP nabywcy: 5260001122")) << t;
    EXPECT_TRUE(Has(t, "NIP: 5260001122")) << t;
    // The breakdown: 8 % before 23 %, the VAT taken out of the gross.
    const std::string rate8 = LineWith(t, "PTU 8%"), rate23 = LineWith(t, "PTU 23%");
    EXPECT_TRUE(Has(rate8, "10,00") && Has(rate8, "0,74")) << t;
    EXPECT_TRUE(Has(rate23, "123,00") && Has(rate23, "23,00")) << t;
    EXPECT_LT(t.find("PTU 8%"), t.find("PTU 23%"));
    EXPECT_TRUE(Has(LineWith(t, "Sprzedaż zwolniona"), "5,00")) << t;
    EXPECT_TRUE(Has(LineWith(t, "Kaucje pobrane"), "1,00")) << t;
    EXPECT_TRUE(Has(LineWith(t, "Kaucje zwrócone"), "0,50")) << t;
    EXPECT_TRUE(Has(LineWith(t, "Suma PTU"), "23,74")) << t;
    EXPECT_TRUE(Has(LineWith(t, "SUMA PLN"), "138,50")) << t;
    EXPECT_TRUE(Has(LineWith(t, "Gotówka"), "150,00")) << t;
    EXPECT_TRUE(Has(LineWith(t, "Reszta"), "11,50")) << t;
    EXPECT_TRUE(Has(t, "Nr sys. 77")) << t;
    // Discount and surcharge rows show, the other lines' discount rows hide.
    EXPECT_TRUE(Has(LineWith(t, "Rabat"), "1,00")) << t;
    EXPECT_TRUE(Has(LineWith(t, "Narzut"), "1,00")) << t;
    EXPECT_EQ(Count(t, "Rabat") + Count(t, "Narzut"), 2u) << t;
    // Optional rows whose token is blank are gone; one separator per run.
    EXPECT_FALSE(Has(t, "Karta")) << t;
    EXPECT_FALSE(Has(t, "Czek")) << t;
    // Header, breakdown (its separator row above the first rate only) and
    // summary.
    EXPECT_EQ(Count(t, "----------------------------------------------"), 3u) << t;
    EXPECT_TRUE(Has(t, "Kasa 3/12 Anna")) << t;
}

// Lines never went away in a session: the second receipt must print only
// its own, and a receipt that fails to print keeps its lines for the retry.
TEST_F(DrvMurTest, ASecondReceiptPrintsOnlyItsOwnLines) {
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    Host.DFRozpoczecieTransakcji(s);
    SellTheShowReceipt(Host, s);
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 150, 0, 0, 0, 1, 0, 0, 0, 0, ""), 1) << LastError();
    NextJob();
    Host.DFRozpoczecieTransakcji(s);
    Host.DFSprzedazTowaru(s, "Herbata", "szt", 2300, 1, 37.55L, 0);
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 50, 0, 0, 0, 2, 0, 0, 0, 0, ""), 1) << LastError();
    const std::string t = NextJob().Text;
    EXPECT_TRUE(Has(t, "Herbata")) << t;
    EXPECT_FALSE(Has(t, "Kawa")) << t;
    EXPECT_FALSE(Has(t, "Nabywca")) << t;
    EXPECT_TRUE(Has(LineWith(t, "SUMA PLN"), "37,55")) << t;
    EXPECT_TRUE(Has(LineWith(t, "Reszta"), "12,45")) << t;
    EXPECT_FALSE(Has(t, "Kaucje")) << t;
}

// Without a print queue the engine prints nothing: the host must hear it.
TEST_F(DrvMurTest, WithoutAPrintQueueTheReceiptEndFailsWithTheWarning) {
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    Host.DFRozpoczecieTransakcji(s);
    Host.DFSprzedazTowaru(s, "Herbata", "szt", 2300, 1, 37.55L, 0);
    UseServerWithoutQueues();
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 50, 0, 0, 0, 2, 0, 0, 0, 0, ""), 0);
    EXPECT_EQ(LastError(), "Operacja nie może zostać wykonana, brak drukarek w systemie!");
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 1);
    EXPECT_EQ(Host.DFPokwitowanieWplaty(s, 10, "Anna", "Bank", "Zasilenie"), 0);
    Server.Use();
    Host.DFSprzedazTowaru(s, "Kawa", "szt", 2300, 1, 2, 0);
    // The cash-in changed the document kind; a sale makes it a receipt again.
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 50, 0, 0, 0, 2, 0, 0, 0, 0, ""), 1) << LastError();
    const std::string t = NextJob().Text;
    EXPECT_TRUE(Has(t, "Herbata") && Has(t, "Kawa")) << t;
}

// An amount the printout cannot show with its grosze is refused before
// anything prints (each in a receipt of its own: a refused line breaks its
// receipt off); the receipt begun after them prints whole, its job named by
// its number, and a receipt paid with nothing shows no change.
TEST_F(DrvMurTest, AmountsBeyondThePrintoutAreRefusedAndReceiptJobsAreNamed) {
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    const struct {
        const char* what;
        std::function<int()> call;
    } refused[] = {
        {"a price", [&] { return Host.DFSprzedazTowaru(s, "Dom", "szt", 2300, 1, 1e16L, 0); }},
        {"a line's value", [&] { return Host.DFSprzedazTowaru(s, "Piasek", "kg", 2300, 1e12L, 10000, 0); }},
        {"a quantity", [&] { return Host.DFSprzedazTowaru(s, "Piasek", "kg", 2300, 1e22L, 0.01L, 0); }},
        {"a payment", [&] { return Host.DFZakonczenieTransakcjiFullWypas(s, 1e22L, 0, 0, 0, 5, 0, 0, 0, 0, ""); }},
        {"a cash-in", [&] { return Host.DFPokwitowanieWplaty(s, 1e16L, "Anna", "Bank", "Zasilenie"); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        Host.ClearMessages();
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(LastError().rfind("Kwota poza zakresem: ", 0), 0u) << LastError();
        EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(s), 1);
    }
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
    ASSERT_EQ(Host.DFSprzedazTowaru(s, "Herbata", "szt", 2300, 1, 12.50L, 0), 1) << LastError();
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 0, 0, 0, 0, 78, 0, 0, 0, 0, ""), 1) << LastError();
    const TPrintout out = NextJob();
    EXPECT_EQ(out.Title, "Paragon 78");
    EXPECT_TRUE(Has(LineWith(out.Text, "SUMA PLN"), "12,50")) << out.Text;
    EXPECT_FALSE(Has(out.Text, "E+") || Has(out.Text, "E2")) << out.Text;
    EXPECT_FALSE(Has(out.Text, "Reszta")) << out.Text;
    EXPECT_FALSE(Has(out.Text, "-12,50")) << out.Text;
}

TEST_F(DrvMurTest, APrintServerThatGoesAwayFailsTheReceiptAndTheNextOnePrints) {
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    Host.DFRozpoczecieTransakcji(s);
    Host.DFSprzedazTowaru(s, "Herbata", "szt", 2300, 1, 37.55L, 0);
    Server.StopServer();
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 50, 0, 0, 0, 2, 0, 0, 0, 0, ""), 0);
    // The queue list was read while the server was there: the receipt says
    // that the server does not answer, in the till's language.
    EXPECT_TRUE(Has(LastError(), "Serwer wydruku " + Server.Socket() + " nie odpowiada")) << LastError();
    EXPECT_FALSE(Has(LastError(), "No such file")) << LastError();
    Server.StartServer();
    EXPECT_EQ(ActiveJobsOnTheServer(), 0) << "nothing of the failed receipt waits there";
    // The receipt stays open for the retry: a begin must not drop it.
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(s), 0);
    EXPECT_TRUE(Has(LastError(), "Nie zamknięto poprzedniego paragonu")) << LastError();
    Server.ClearCapture();
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 50, 0, 0, 0, 2, 0, 0, 0, 0, ""), 1) << LastError();
    EXPECT_TRUE(Has(NextJob().Text, "Herbata"));
}

// A till started before the print server: the receipt says the server is
// not running; once the server is up, nobody telling the till, the next
// try prints.
TEST_F(DrvMurTest, ATillOpenedBeforeThePrintServerPrintsOnceTheServerIsUp) {
    Server.StopServer();
    Printer()->Refresh();
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    Host.DFRozpoczecieTransakcji(s);
    Host.DFSprzedazTowaru(s, "Herbata", "szt", 2300, 1, 37.55L, 0);
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 50, 0, 0, 0, 2, 0, 0, 0, 0, ""), 0);
    EXPECT_EQ(LastError(), "Operacja nie może zostać wykonana, serwer wydruku nie jest uruchomiony!");
    Server.StartServer(false);
    Server.ClearCapture();
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 50, 0, 0, 0, 2, 0, 0, 0, 0, ""), 1) << LastError();
    EXPECT_TRUE(Has(NextJob().Text, "Herbata"));
}

TEST_F(DrvMurTest, CashAndShiftDocuments) {
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    ASSERT_EQ(Host.DFPokwitowanieWplaty(s, 100, "Anna", "Bank", "Zasilenie"), 1) << LastError();
    std::string t = NextJob().Text;
    EXPECT_TRUE(Has(t, "WPŁATA DO KASY") && Has(LineWith(t, "Kwota"), "100,00")) << t;
    EXPECT_TRUE(Has(t, "Od kogo: Bank") && Has(t, "Tytułem: Zasilenie") && Has(t, "Przyjął: Anna")) << t;

    ASSERT_EQ(Host.DFPokwitowanieWyplaty(s, 20.5L, "Anna", "", "Drobne"), 1) << LastError();
    t = NextJob().Text;
    EXPECT_TRUE(Has(t, "WYPŁATA Z KASY") && Has(LineWith(t, "Kwota"), "20,50")) << t;
    EXPECT_FALSE(Has(t, "Komu")) << t;
    EXPECT_TRUE(Has(t, "Tytułem: Drobne")) << t;

    const std::array<long double, 11> amounts{1000, 50, 800, 0, 0, 0, 100, 5, 20, 2.5L, 877.5L};
    ASSERT_EQ(Host.DFZamkniecieZmianyKasjeraFullWypas(s, amounts, 12, 1, 3, 880, 43.2L, 10, 4.32L, 0, ""), 1)
        << LastError();
    t = NextJob().Text;
    EXPECT_TRUE(Has(t, "ZAMKNIĘCIE ZMIANY") && Has(LineWith(t, "Przychód"), "1000,00")) << t;
    EXPECT_TRUE(Has(LineWith(t, "Gotówka"), "800,00") && !Has(t, "Karta")) << t;
    EXPECT_TRUE(Has(t, "12/1/3") && Has(LineWith(t, "Stan kasy"), "877,50")) << t;
    EXPECT_TRUE(Has(t, "10,00 (43,20, 4,32)")) << t;

    ASSERT_EQ(Host.DFOtwarcieZmianyKasjera(s), 1) << LastError();
    t = NextJob().Text;
    EXPECT_TRUE(Has(t, "OTWARCIE ZMIANY") && Has(t, "Kasjer: Anna (12)")) << t;

    // A receipt begun and ended without lines after a cash document prints
    // that document again.
    ASSERT_EQ(Host.DFPokwitowanieWplaty(s, 7, "Anna", "", ""), 1) << LastError();
    NextJob();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 0, 0, 0, 0, 1, 0, 0, 0, 0, ""), 1) << LastError();
    t = NextJob().Text;
    EXPECT_TRUE(Has(t, "WPŁATA DO KASY") && Has(LineWith(t, "Kwota"), "7,00")) << t;
}

TEST_F(DrvMurTest, TheSpecificTemplateFolderWinsWhenItHasTheFile) {
    const std::filesystem::path description = Dir.Path / "firma.txt";
    std::ofstream(description) << "file DfParag.rvp\nband Naglowek\ncolumns 1000\nrow H1 45\n"
                                  "field H1 0 0 center SZABLON FIRMY\n";
    MakeTemplates(description.string(), Program() / "Dokumenty" / "Firma1");
    struct Case {
        const char* Answer;
        const char* Header;
    } cases[] = {{" Firma1 ", "SZABLON FIRMY"}, {"../Firma1", "PARAGON NIEFISKALNY"}, {"Inna", "PARAGON NIEFISKALNY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        Host.SetHostText(1, c.Answer);
        void* s = Open();
        ASSERT_TRUE(s) << LastError();
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
        Host.DFSprzedazTowaru(s, "Kawa", "szt", 2300, 1, 2, 0);
        ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 2, 0, 0, 0, 1, 0, 0, 0, 0, ""), 1) << LastError();
        const std::string t = NextJob().Text;
        EXPECT_TRUE(Has(t, c.Header)) << t;
        Host.DFZamknijSesje(s);
        Session = nullptr;
    }
    EXPECT_FALSE(Host.HostTextRequests().empty());
    EXPECT_EQ(Host.HostTextRequests().front(), 1);
}

// A template that is gone leaves the bands as the last document left them.
TEST_F(DrvMurTest, AMissingTemplatePrintsWhatTheBandsHold) {
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
    Host.DFSprzedazTowaru(s, "Kawa", "szt", 2300, 1, 2, 0);
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 2, 0, 0, 0, 1, 0, 0, 0, 0, ""), 1) << LastError();
    NextJob();
    std::filesystem::remove_all(Program() / "Dokumenty");
    ASSERT_EQ(Host.DFPokwitowanieWplaty(s, 10, "Anna", "Bank", ""), 1) << LastError();
    const std::string t = NextJob().Text;
    EXPECT_TRUE(Has(t, "PARAGON NIEFISKALNY")) << t;
}

TEST_F(DrvMurTest, PrinterChoiceAndWidthSettings) {
    // An unknown name keeps the printer selected at that moment.
    Printer()->SetPrinterIndex(2);
    const AnsiString before = Printer()->PrinterName();
    Host.SetSetting("Drukarka", "Nieznana");
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
    Host.DFSprzedazTowaru(s, "Kawa", "szt", 2300, 1, 2, 0);
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 2, 0, 0, 0, 1, 0, 0, 0, 0, ""), 1) << LastError();
    NextJob();
    EXPECT_EQ(Printer()->PrinterName(), before);
    Host.DFZamknijSesje(s);
    Session = nullptr;

    // The width: the right edge of the total moves with the setting.
    auto rightEdge = [&](const char* width) {
        Host.SetSetting("SzerokoscDruku", width);
        void* session = Open();
        EXPECT_TRUE(session) << LastError();
        if (!session) return 0.0;
        EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
        Host.DFSprzedazTowaru(session, "Kawa", "szt", 2300, 1, 2, 0);
        EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(session, 2, 0, 0, 0, 1, 0, 0, 0, 0, ""), 1) << LastError();
        const auto jobs = Server.WaitForJobs(1);
        Host.DFZamknijSesje(session);
        Session = nullptr;
        if (jobs.empty()) return 0.0;
        const std::string box = RunCommand("pdftotext -bbox " + Quoted(jobs.front().DataPath) + " -").Output;
        Server.ClearCapture();
        // The total stands right-aligned in the word after "PLN".
        const size_t label = box.find(">PLN</word>");
        const size_t at = label == std::string::npos ? label : box.find("xMax=\"", label);
        if (at == std::string::npos) return 0.0;
        return std::stod(box.substr(at + 6)) * 25.4 / 72;  // millimetres
    };
    const double at100 = rightEdge("100"), at60 = rightEdge("60");
    EXPECT_GT(at100, 90);
    EXPECT_LT(at100, 110);
    EXPECT_GT(at60, 50);
    EXPECT_LT(at60, 70);

    // A setting that is no whole number: no session, the conversion error.
    Host.SetSetting("SzerokoscDruku", "abc");
    Host.ClearMessages();
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(Has(LastError(), "abc")) << LastError();
}

}  // namespace
