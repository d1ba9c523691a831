// A stored sale invoice printed whole by its template, on SQLite and on
// PostgreSQL: as a PDF through the real PDF library, read back with
// pdftotext, and as a text file in the retail code page, each equal to its
// golden file. Both use the system's own invoice template, made from its
// description as the demo makes it. Goods 1 and 2 share a merge key,
// so the invoice prints two lines of its three.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "exchange/print/TFmKLVWydrukDok.h"
#include "exchange/print/tests/BudowaDokumentuTestSupport.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "exchange/print/tests/WzoryDokumentowTestSupport.h"
#include "library/print/tests/CupsTestServer.h"
#include "library/print/tests/PrintTestSupport.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "platform/tests/DrawingTestSupport.h"

using namespace wydruktest;

namespace {

const std::filesystem::path Wzorce = std::filesystem::path(TEST_SOURCE_DIR) / "tests" / "golden";

std::string Plik(const std::filesystem::path& ASciezka) {
    std::ifstream in(ASciezka, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The words of a PDF's first page that a rule of the page runs through,
// or that a column's rule touches: each word as pdftotext places it (its
// box in points), the rules as the page renders. A rule is a line of dark
// pixels that reaches from beyond one side of the word's box to beyond the
// other; a letter never reaches outside its own box, so only a frame line
// does. A column's rule must keep a little off the word's sides as well,
// since a caption squeezed against its frame does not fit its cell either.
// Each hit is the word and the rule ("|" or "-").
std::vector<std::string> SlowaPrzecieteLinia(const std::string& APdf) {
    constexpr int Dpi = 200;
    constexpr double Skala = Dpi / 72.0;
    constexpr int Zapas = 2;   // pixels beyond the word's box
    constexpr int Odstep = 2;  // pixels a column's rule keeps off a word
    cairo_surface_t* obraz = RenderPdfPage(APdf, Dpi);
    if (obraz == nullptr) return {"<no render>"};
    cairo_surface_flush(obraz);
    const int szer = cairo_image_surface_get_width(obraz), wys = cairo_image_surface_get_height(obraz);
    auto ciemny = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= szer || y >= wys) return false;
        const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(obraz) +
                                                             y * cairo_image_surface_get_stride(obraz))[x];
        return ((p >> 16) & 0xFF) < 128 || ((p >> 8) & 0xFF) < 128 || (p & 0xFF) < 128;
    };
    std::vector<std::string> trafione;
    const std::string ramki = RunProgram({"pdftotext", "-bbox", "-f", "1", "-l", "1", APdf, "-"}).Output;
    static const std::regex slowo(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (std::sregex_iterator i(ramki.begin(), ramki.end(), slowo), koniec; i != koniec; ++i) {
        const int x0 = static_cast<int>(std::stod((*i)[1]) * Skala), y0 = static_cast<int>(std::stod((*i)[2]) * Skala);
        const int x1 = static_cast<int>(std::stod((*i)[3]) * Skala), y1 = static_cast<int>(std::stod((*i)[4]) * Skala);
        bool pion = false, poziom = false;
        for (int x = x0 - Odstep; x <= x1 + Odstep && !pion; ++x) {
            pion = true;
            for (int y = y0 - Zapas; y <= y1 + Zapas && pion; ++y) pion = ciemny(x, y);
        }
        for (int y = y0 + 1; y < y1 && !poziom; ++y) {
            poziom = true;
            for (int x = x0 - Zapas; x <= x1 + Zapas && poziom; ++x) poziom = ciemny(x, y);
        }
        if (pion) trafione.push_back((*i)[5].str() + " |");
        if (poziom) trafione.push_back((*i)[5].str() + " -");
    }
    cairo_surface_destroy(obraz);
    return trafione;
}

class ZlotyWydrukFaktury : public TWydrukBazy {
protected:
    void SetUp() override {
        TWydrukBazy::SetUp();
        TFmKLVWydrukDok::UstawKatalogProgramu(Folder.Path());
        Sesja->Exec("update Towar set Nazwa = 'Maka pszenna', IdScalania = 5 where TowId = 1");
        Sesja->Exec("update Towar set Nazwa = 'Maka zytnia', IdScalania = 5 where TowId = 2");
        Sesja->Exec("update Towar set Nazwa = 'Sol', IdScalania = null where TowId = 3");
        Sesja->Exec("delete from Parametr where Nr = 69");
        Sesja->Exec("insert into Parametr (Nr, Wartosc) values (69, '1')");
        Wykazy->WczytajKonfiguracje();
        std::filesystem::create_directories(Folder / "Dokumenty");
        std::filesystem::create_directories(Folder / "pdf");
        std::ofstream(Folder / "Dokumenty/DokDruki.def", std::ios::binary)
            << "FODB_ZBART;Faktura;Faktura sprzedazy\r\n";
        Drukarka = Wykazy->GetDmDrukarka();
        Pdf.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
        ASSERT_TRUE(Pdf.PodlaczDrukarke(Drukarka->Printer, "Jan"));
    }
    void ZapiszWzoryDokumentow() { wydruktest::ZapiszWzoryDokumentow(Folder / "Dokumenty"); }
    void TearDown() override {
        TFmKLVWydrukDok::UstawKatalogProgramu("");
        TWydrukBazy::TearDown();
    }
    // Flour of two kinds at 23 % and salt at 8 %, stored and read back.
    TDmKLVDokument* Faktura() {
        return ZapisanyDokument(33, [](TDmKLVDokument& ADok) {
            ADok.SetKontrId(2);
            ADok.SetNrDok("FV/12/2026");
            ADok.SetData(EncodeDate(2026, 6, 15));
            ADok.SetDataDod(EncodeDate(2026, 6, 12));
            ADok.SetFormaPlatnosci(1);
            ADok.SetInt("TerminPlat", 14);
            struct {
                int TowId, VatId, Stawka;
                double Cena, Ilosc;
            } const linie[] = {{1, 1, 2300, 4.5, 10}, {3, 2, 800, 1.2, 5}, {2, 1, 2300, 6.1, 4}};
            TDmKLVPozycjeDok* p = ADok.GetPozycje();
            for (const auto& l : linie) {
                p->Dodaj(l.TowId);
                p->Biezaca().VatId = l.VatId;
                p->Biezaca().Stawka = l.Stawka;
                p->UstawJakFakture(l.Cena, l.Ilosc, 0, 0, 0);
            }
            ADok.WysumujPozycje(false);
            ADok.SetLiczba("Razem", ADok.GetNetto() + ADok.GetPodatek());
            ADok.SetDoZaplaty(ADok.GetNetto() + ADok.GetPodatek());
        });
    }
    AnsiString Drukuj(int ATryb, const AnsiString& AWyjscie) {
        return TDmKLVWydrukDok::Wydrukuj(Faktura(), false, ATryb, nullptr, nullptr, AWyjscie, "faktura", true, nullptr);
    }
    // The golden file, or, when the test runs with ZLOTE_NOWE set, the
    // output written as the new golden file for review.
    void Porownaj(const std::string& AWynik, const char* AWzorzec) {
        if (getenv("ZLOTE_NOWE") != nullptr) std::ofstream(Wzorce / AWzorzec, std::ios::binary) << AWynik;
        EXPECT_EQ(AWynik, Plik(Wzorce / AWzorzec)) << AWzorzec;
    }

    TTestFolder Folder;
    TDmKLVDrukarka* Drukarka = nullptr;
    TDmKLVEksportDoPDF Pdf{nullptr, nullptr};
};

const std::vector<TWierszWzoru> Naglowek{
    {"W", "Faktura VAT %NrDok"}, {"N", "Nabywca: %KthNazwa"}, {"L", "Strona %Strona / %IleStron"}};
const std::vector<TWierszWzoru> Linie{{"_W_", "%PozLP. %PozNazwa  ilość %PozIlosc(ILOSC)"}};

TEST_P(ZlotyWydrukFaktury, ThePdfReadsAsTheGoldenInvoice) {
    ZapiszWzoryDokumentow();
    const std::string plik = S(Drukuj(TDmKLVWydrukDok::TrybPdfDoPliku, (Folder / "pdf").c_str()));
    ASSERT_TRUE(std::filesystem::exists(plik));
    EXPECT_EQ(RunProgram({"qpdf", "--check", plik}).ExitCode, 0);
    const std::string info = RunProgram({"pdfinfo", plik}).Output;
    EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
    Porownaj(RunProgram({"pdftotext", "-layout", plik, "-"}).Output, "faktura-pdf.txt");
}

TEST_P(ZlotyWydrukFaktury, TheTextFileIsTheGoldenInvoiceInTheRetailCodePage) {
    ZapiszWzoryDokumentow();
    const std::string plik = Folder / "faktura.txt";
    EXPECT_EQ(S(Drukuj(TDmKLVWydrukDok::TrybPlikTekstowy, plik.c_str())), "");
    const std::string tekst = Plik(plik);
    // "Słownie" in Windows-1250: ł is 0xB3.
    EXPECT_NE(tekst.find("S\xB3ownie"), std::string::npos);
    Porownaj(tekst, "faktura-tekst.txt");
}

TEST_P(ZlotyWydrukFaktury, ATransferFormTemplatePrintsTheFormAlone) {
    ZapiszWzor(Folder / "Dokumenty/Faktura.rvp", {{"BNaglowek", Naglowek},
                                                  {"BFormularz",
                                                   {{"O1", "Odbiorca: %SklepNaPrzelewie1"},
                                                    {"O2", "%SklepNaPrzelewie2"},
                                                    {"K", "Kwota: %Kwota(DOZAPLATY)"},
                                                    {"N1", "Nadawca: %KthNaPrzelewie1"},
                                                    {"N2", "%KthNaPrzelewie2"},
                                                    {"T", "Tytułem: %NrDok"}}},
                                                  {"BLinie", Linie}});
    const std::string plik = S(Drukuj(TDmKLVWydrukDok::TrybPdfDoPliku, (Folder / "pdf").c_str()));
    ASSERT_TRUE(std::filesystem::exists(plik));
    EXPECT_EQ(RunProgram({"qpdf", "--check", plik}).ExitCode, 0);
    Porownaj(RunProgram({"pdftotext", "-layout", plik, "-"}).Output, "przelew-pdf.txt");
}

// The transfer form of the system's templates, chosen for an invoice and
// printed to PDF, for an invoice whose shop and customer have their
// transfer names, accounts and banks: each box holds its text, and a bank
// and account the document names for its payment replace the shop's own.
TEST_P(ZlotyWydrukFaktury, TheTemplateSetsTransferFormPrintsTheShopAndCustomerInTheirBoxes) {
    Sesja->Exec(
        "update Kontrahent set NaPrzelewie1 = 'Sklep Demo Sp. z o.o.', NaPrzelewie2 = 'ul. Polna 1, Wola', "
        "Konto = '1020 3040 5060 7080 9010 1112', Bank = 'BankPKO' where KontrId = 1");
    Sesja->Exec(
        "update Kontrahent set NaPrzelewie1 = 'Jan Kowalski', NaPrzelewie2 = 'ul. Lipowa 2, Radom', "
        "Konto = '2030 4050 6070 8090 1011 1213', Bank = 'BankX ' where KontrId = 2");
    ZapiszWzoryDokumentow();
    std::ofstream(Folder / "Dokumenty/DokDruki.def", std::ios::binary) << "FODB_ZBART;Przelew;Polecenie przelewu\r\n";
    struct {
        const char *Bank, *Konto, *Odbiorca2, *Konto1;
    } const przypadki[] = {
        {"", "", "BankPKO", "102030405060708090101112"},
        {"mBank", "3333 4444 5555 6666 7777 8888", "mBank", "333344445555666677778888"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Bank);
        const std::string plik =
            S(TDmKLVWydrukDok::Wydrukuj(ZapisanyDokument(33,
                                                         [&](TDmKLVDokument& ADok) {
                                                             ADok.SetKontrId(2);
                                                             ADok.SetNrDok("FV/13/2026");
                                                             ADok.SetData(EncodeDate(2026, 6, 15));
                                                             ADok.SetLiczba("Zaplacono", 1234.5);
                                                             ADok.SetTekst(17, Utf8ToAnsi("Zapłata za FV/13/2026"));
                                                             ADok.SetTekst(221, Utf8ToAnsi(p.Bank));
                                                             ADok.SetTekst(222, p.Konto);
                                                         }),
                                        false, TDmKLVWydrukDok::TrybPdfDoPliku, nullptr, nullptr,
                                        (Folder / "pdf").c_str(), "przelew", true, nullptr));
        ASSERT_TRUE(std::filesystem::exists(plik));
        EXPECT_EQ(RunProgram({"qpdf", "--check", plik}).ExitCode, 0);
        // The form's text style sets every letter in a box of its own, so
        // the text reads back letter-spaced: compared without blanks, line
        // by line. A box shows what fits in it: the amount and the dashes
        // up to its twelfth box; the bank, in smaller letters that break
        // into lines in its seven boxes, reads as a line of its own.
        std::vector<std::string> linie;
        std::istringstream tekst(RunProgram({"pdftotext", "-layout", plik, "-"}).Output);
        for (std::string l; std::getline(tekst, l);) {
            std::erase_if(l, [](char c) { return c == ' ' || c == '\f'; });
            if (!l.empty()) linie.push_back(l);
        }
        EXPECT_EQ(linie, (std::vector<std::string>{
                             "SklepDemoSp.zo.o.",
                             "ul.Polna1,Wola",
                             p.Konto1,
                             p.Odbiorca2,
                             "WPPLN1234,50-----",
                             "203040506070809010111213",
                             "BankXJanKowalski",
                             "ul.Lipowa2,Radom",
                             "ZapłatazaFV/13/2026",
                         }));
    }
}

// The same form with the longest values its boxes hold: names of 27
// letters (Polish ones among them), 26-digit accounts and a 12-character
// amount each read back whole, not a letter lost at a box's edge.
TEST_P(ZlotyWydrukFaktury, TheTransferFormShowsTheLongestValuesWhole) {
    const std::string sklep1 = "Spółdzielnia Mleczarska Łąk", sklep2 = "ul. Żwirki i Wigury 127/13A";
    const std::string klient1 = "Jan Brzęczyszczykiewicz-Łoś", klient2 = "ul. Świętokrzyska 1234/567A";
    for (const std::string& nazwa : {sklep1, sklep2, klient1, klient2})
        ASSERT_EQ(Utf8ToAnsi(nazwa).size(), 27u) << nazwa;
    Sesja->Exec(Utf8ToAnsi("update Kontrahent set NaPrzelewie1 = '" + sklep1 + "', NaPrzelewie2 = '" + sklep2 +
                           "', Konto = '12 1020 3040 5060 7080 9010 1112', Bank = 'BankPKO' where KontrId = 1"));
    Sesja->Exec(Utf8ToAnsi("update Kontrahent set NaPrzelewie1 = '" + klient1 + "', NaPrzelewie2 = '" + klient2 +
                           "', Konto = '98 2030 4050 6070 8090 1011 1213', Bank = '' where KontrId = 2"));
    ZapiszWzoryDokumentow();
    std::ofstream(Folder / "Dokumenty/DokDruki.def", std::ios::binary) << "FODB_ZBART;Przelew;Polecenie przelewu\r\n";
    const std::string plik = S(TDmKLVWydrukDok::Wydrukuj(ZapisanyDokument(33,
                                                                          [&](TDmKLVDokument& ADok) {
                                                                              ADok.SetKontrId(2);
                                                                              ADok.SetNrDok("FV/14/2026");
                                                                              ADok.SetData(EncodeDate(2026, 6, 15));
                                                                              ADok.SetLiczba("Zaplacono", 999999999.99);
                                                                              ADok.SetTekst(17, "FV/14/2026");
                                                                          }),
                                                         false, TDmKLVWydrukDok::TrybPdfDoPliku, nullptr, nullptr,
                                                         (Folder / "pdf").c_str(), "przelew", true, nullptr));
    ASSERT_TRUE(std::filesystem::exists(plik));
    EXPECT_EQ(RunProgram({"qpdf", "--check", plik}).ExitCode, 0);
    std::vector<std::string> linie;
    std::istringstream tekst(RunProgram({"pdftotext", "-layout", plik, "-"}).Output);
    for (std::string l; std::getline(tekst, l);) {
        std::erase_if(l, [](char c) { return c == ' ' || c == '\f'; });
        if (!l.empty()) linie.push_back(l);
    }
    auto bezSpacji = [](std::string ATekst) {
        std::erase(ATekst, ' ');
        return ATekst;
    };
    EXPECT_EQ(linie, (std::vector<std::string>{
                         bezSpacji(sklep1),
                         bezSpacji(sklep2),
                         "12102030405060708090101112",
                         "BankPKO",
                         "WPPLN999999999,99",
                         "98203040506070809010111213",
                         bezSpacji(klient1),
                         bezSpacji(klient2),
                         "FV/14/2026",
                     }));
}

// The copy blocks follow the copy being printed: each job of a printer's
// queue is its copy's golden invoice, "ORYGINAŁ" and then "KOPIA". A PDF
// file is no printed copy and carries block 0, which the invoice leaves
// empty.
TEST_P(ZlotyWydrukFaktury, EachCopyCarriesItsOwnCopyBlock) {
    ZapiszWzoryDokumentow();
    TCupsTestServer& serwer = TCupsTestServer::Shared();
    serwer.RemoveAllQueues();
    serwer.AddQueue("Biuro");
    serwer.ClearCapture();
    // Without a window nobody could answer the page-range question.
    Drukarka->Printer->SetMinPageCountToQuery(10);
    EXPECT_EQ(S(Drukuj(TDmKLVWydrukDok::TrybDrukBezPodgladu, "")), "");
    Drukarka->Printer->SetMinPageCountToQuery(1);
    const std::vector<TCapturedJob> zadania = serwer.WaitForJobs(2);
    serwer.RemoveAllQueues();
    ASSERT_EQ(zadania.size(), 2u);
    const char* const zlote[] = {"faktura-oryginal-pdf.txt", "faktura-kopia-pdf.txt"};
    for (size_t i = 0; i < zadania.size(); ++i) {
        EXPECT_EQ(RunProgram({"qpdf", "--check", zadania[i].DataPath}).ExitCode, 0);
        Porownaj(RunProgram({"pdftotext", "-layout", zadania[i].DataPath, "-"}).Output, zlote[i]);
    }
    const std::string plik = S(Drukuj(TDmKLVWydrukDok::TrybPdfDoPliku, (Folder / "pdf").c_str()));
    ASSERT_TRUE(std::filesystem::exists(plik));
    Porownaj(RunProgram({"pdftotext", "-layout", plik, "-"}).Output, "faktura-podglad-pdf.txt");
}

// The tables of the template set's invoice and warehouse issue as they are
// drawn: every caption of a column's header, and every other text of the
// page, stays inside its cell; none runs over a frame line.
TEST_P(ZlotyWydrukFaktury, EveryTextOfTheInvoiceAndTheWarehouseIssueStaysInsideItsCell) {
    ZapiszWzoryDokumentow();
    struct {
        const char* Nazwa;
        TDmKLVDokument* Dokument;
    } const dokumenty[] = {
        {"faktura", Faktura()},
        {"wz", ZapisanyDokument(5,
                                [](TDmKLVDokument& ADok) {
                                    ADok.SetKontrId(2);
                                    ADok.SetNrDok("WZ/7/2026");
                                    ADok.SetData(EncodeDate(2026, 6, 15));
                                    TDmKLVPozycjeDok* p = ADok.GetPozycje();
                                    for (int tow = 1; tow <= 3; ++tow) {
                                        p->Dodaj(tow);
                                        p->UstawJakFakture(1234.56 * tow, 10, 0, 0, 0);
                                    }
                                    ADok.WysumujPozycje(false);
                                })},
    };
    for (const auto& d : dokumenty) {
        SCOPED_TRACE(d.Nazwa);
        const std::string plik =
            S(TDmKLVWydrukDok::Wydrukuj(d.Dokument, false, TDmKLVWydrukDok::TrybPdfDoPliku, nullptr, nullptr,
                                        (Folder / "pdf").c_str(), d.Nazwa, true, nullptr));
        ASSERT_TRUE(std::filesystem::exists(plik));
        const std::string tekst = RunProgram({"pdftotext", "-layout", plik, "-"}).Output;
        EXPECT_NE(tekst.find("brutto"), std::string::npos) << tekst;
        EXPECT_EQ(SlowaPrzecieteLinia(plik), std::vector<std::string>{}) << tekst;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ZlotyWydrukFaktury, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
