// The print entry over stored documents, on SQLite and on PostgreSQL: the
// template the document's kind selects through the definition file, the
// PDF through the real PDF library, the text file, and the choices that
// print nothing.
#include <filesystem>
#include <fstream>

#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "exchange/print/TFmKLVWydrukDok.h"
#include "exchange/print/tests/BudowaDokumentuTestSupport.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "library/foundation/TBrlList.h"
#include "library/foundation/TMCfgParam.h"
#include "library/print/tests/CupsTestServer.h"
#include "library/print/tests/PrintTestSupport.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVListaElementow.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "platform/tests/DrawingTestSupport.h"

using namespace wydruktest;

namespace {

// Adds to the database fixture what the print entry needs on disk: a program folder with the
// definition file and the templates, and a PDF exporter attached to the session's printer. Tests
// replace the definitions or a template before printing, and the next print follows the new files.
class WydrukDokumentu : public TWydrukBazy {
protected:
    // The base runs first, because the session and Wykazy used below come from it.
    void SetUp() override {
        TWydrukBazy::SetUp();
        // The program folder is static and outlives the fixture, so TearDown has to clear it
        // again.
        TFmKLVWydrukDok::UstawKatalogProgramu(Folder.Path());
        // Goods 1 and 3 get short names without Polish letters, easy to find in extracted text.
        // Goods 2 keeps its demo name, so the tests look for its line number at most.
        Sesja->Exec("update Towar set Nazwa = 'Maka' where TowId = 1");
        Sesja->Exec("update Towar set Nazwa = 'Sol' where TowId = 3");
        std::filesystem::create_directories(Folder / "Dokumenty");
        std::filesystem::create_directories(Folder / "pdf");
        // A definition line holds the template key, the file name without its extension and a
        // title. FODB is the key UstalRodzajWydruku gives a plain sales invoice, so such an
        // invoice prints by Faktura.rvp.
        Definicje("FODB;Faktura;Faktura sprzedazy\r\n");
        // The bands starting with B serve the page output, to PDF or to a printer; the text file
        // uses bands starting with T, which the tests for it write themselves.
        ZapiszWzor(Folder / "Dokumenty/Faktura.rvp",
                   {{"BNaglowek", {{"W", "Faktura %NrDok"}, {"L", "Strona %Strona / %IleStron"}}},
                    {"BLinie", {{"_W_", "%PozLP. %PozNazwa"}}},
                    {"BPodsumowanie", {{"W", "Razem pozycji"}}}});
        Drukarka = Wykazy->GetDmDrukarka();
        Pdf.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
        // The exporter must be attached to the printer before a test prints to PDF; if that fails,
        // the test stops here.
        ASSERT_TRUE(Pdf.PodlaczDrukarke(Drukarka->Printer, "Jan"));
    }
    void TearDown() override {
        TFmKLVWydrukDok::UstawKatalogProgramu("");
        TWydrukBazy::TearDown();
    }
    // Replaces the whole definition file, so a test that needs the default line as well has to
    // repeat it. Binary mode keeps the line ends exactly as given.
    void Definicje(const std::string& ALinie) {
        std::ofstream(Folder / "Dokumenty/DokDruki.def", std::ios::binary) << ALinie;
    }
    // Hides the base fixture's Drukuj, which builds a module: this one goes through the static
    // print entry as a caller of the program would. The dialog is off by default, since no window
    // could answer it.
    AnsiString Drukuj(TDmKLVDokument* ADok, int ATryb, const AnsiString& AWyjscie, const AnsiString& AZadanie = "",
                      bool ABezDialogu = true) {
        return TDmKLVWydrukDok::Wydrukuj(ADok, false, ATryb, nullptr, nullptr, AWyjscie, AZadanie, ABezDialogu,
                                         nullptr);
    }

    TTestFolder Folder;
    TDmKLVDrukarka* Drukarka = nullptr;
    TDmKLVEksportDoPDF Pdf{nullptr, nullptr};
};

// The text is extracted from the finished PDF, so this covers the whole path from the definition
// line through the template to the file. The job name becomes the file name.
TEST_P(WydrukDokumentu, AnInvoicePrintsToPdfByTheTemplateItsKindSelects) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    const std::string plik = S(Drukuj(dok, TDmKLVWydrukDok::TrybPdfDoPliku, (Folder / "pdf").c_str(), "fv-1"));
    EXPECT_EQ(plik, Folder / "pdf/fv-1.pdf");
    ASSERT_TRUE(std::filesystem::exists(plik));
    EXPECT_EQ(RunProgram({"qpdf", "--check", plik}).ExitCode, 0);
    const std::string tekst = RunProgram({"pdftotext", "-layout", plik, "-"}).Output;
    for (const char* oczekiwane : {"Faktura FV/1/2026", "Strona 1 / 1", "1. Maka", "3. Sol", "Razem pozycji"})
        EXPECT_NE(tekst.find(oczekiwane), std::string::npos) << oczekiwane << " in:\n" << tekst;
    // After the print no printer-setting handler may be left on the shared printer, as a later
    // print would call into a module already gone.
    EXPECT_EQ(Drukarka->OnUstawDrukarke, nullptr);
    // Without a job name the file is named after the document.
    const std::string druga = S(Drukuj(dok, TDmKLVWydrukDok::TrybPdfDoPliku, (Folder / "pdf").c_str()));
    // The slashes of FV/1/2026 cannot stand in a file name and become underscores.
    EXPECT_EQ(druga, Folder / "pdf/FV_1_2026.pdf");
}

// The output argument is a full file path here, not a folder as for PDF. The result stays empty
// although the file is written, so a caller cannot tell success by it.
TEST_P(WydrukDokumentu, ATextFilePrintsTheTextBandsAndReturnsNothing) {
    ZapiszWzor(Folder / "Dokumenty/Faktura.rvp",
               {{"TNaglowek", {{"W", "Faktura %NrDok"}}}, {"TLinie", {{"_W_", "%PozLP. %PozNazwa"}}}});
    TDmKLVDokument* dok = ZapisanaFaktura();
    const std::string plik = Folder / "faktura.txt";
    EXPECT_EQ(S(Drukuj(dok, TDmKLVWydrukDok::TrybPlikTekstowy, plik.c_str())), "");
    const std::string tekst = FileBytes(plik);
    for (const char* oczekiwane : {"Faktura FV/1/2026", "1. Maka", "2. ", "3. Sol"})
        EXPECT_NE(tekst.find(oczekiwane), std::string::npos) << oczekiwane << " in:\n" << tekst;
}

// The job travels through a real print queue, and the captured data are checked with the same
// tools and the same texts as the PDF output.
TEST_P(WydrukDokumentu, APrintWithoutPreviewReachesThePrintServersQueueWithTheSamePages) {
    TCupsTestServer& serwer = TCupsTestServer::Shared();
    // The server is shared between tests, so queues and captured jobs of an earlier one are
    // cleared first; otherwise they could be counted here.
    serwer.RemoveAllQueues();
    serwer.AddQueue("Biuro");
    serwer.ClearCapture();
    // Without a window nobody could answer the page-range question: the
    // printer is set to ask only for documents of many pages.
    Drukarka->Printer->SetMinPageCountToQuery(10);
    TDmKLVDokument* dok = ZapisanaFaktura();
    EXPECT_EQ(S(Drukuj(dok, TDmKLVWydrukDok::TrybDrukBezPodgladu, "")), "");
    // The printer setting goes back to 1 as soon as the job is sent.
    Drukarka->Printer->SetMinPageCountToQuery(1);
    const std::vector<TCapturedJob> zadania = serwer.WaitForJobs(1);
    ASSERT_EQ(zadania.size(), 1u);
    // The job title is the document number with its slashes kept, unlike the PDF file name.
    EXPECT_EQ(zadania[0].Title, "FV/1/2026");
    // The queue received the document the PDF output shows.
    const std::string tekst = RunProgram({"pdftotext", "-layout", zadania[0].DataPath, "-"}).Output;
    for (const char* oczekiwane : {"Faktura FV/1/2026", "Strona 1 / 1", "1. Maka", "3. Sol", "Razem pozycji"})
        EXPECT_NE(tekst.find(oczekiwane), std::string::npos) << oczekiwane << " in:\n" << tekst;
    EXPECT_EQ(RunProgram({"qpdf", "--check", zadania[0].DataPath}).ExitCode, 0);
    EXPECT_EQ(Drukarka->OnUstawDrukarke, nullptr);
    serwer.RemoveAllQueues();
}

// The block %Kopia0 belongs to the preview, 1 and 2 to the printed copies. No number of copies is
// passed: the blocks in the template decide it.
TEST_P(WydrukDokumentu, EachPrintedCopyCarriesItsOwnCopyBlock) {
    ZapiszWzor(Folder / "Dokumenty/Faktura.rvp",
               {{"BNaglowek", {{"K", "%Kopia0{PODGLĄD}%Kopia1{ORYGINAŁ}%Kopia2{KOPIA}"}, {"W", "Faktura %NrDok"}}},
                {"BLinie", {{"_W_", "%PozLP. %PozNazwa"}}}});
    TCupsTestServer& serwer = TCupsTestServer::Shared();
    serwer.RemoveAllQueues();
    serwer.AddQueue("Biuro");
    serwer.ClearCapture();
    Drukarka->Printer->SetMinPageCountToQuery(10);
    EXPECT_EQ(S(Drukuj(ZapisanaFaktura(), TDmKLVWydrukDok::TrybDrukBezPodgladu, "")), "");
    Drukarka->Printer->SetMinPageCountToQuery(1);
    // The template's blocks name two copies: two jobs, each its own block.
    const std::vector<TCapturedJob> zadania = serwer.WaitForJobs(2);
    ASSERT_EQ(zadania.size(), 2u);
    std::vector<std::string> bloki;
    for (const TCapturedJob& z : zadania) {
        const std::string tekst = RunProgram({"pdftotext", "-layout", z.DataPath, "-"}).Output;
        EXPECT_NE(tekst.find("Faktura FV/1/2026"), std::string::npos) << tekst;
        // The preview block must not reach paper, whichever copy this is.
        EXPECT_EQ(tekst.find("PODGLĄD"), std::string::npos) << tekst;
        // Each job is reduced to the block found in it. A job with neither block gives "?", which
        // fails the comparison below; that comparison also fixes the order, original before copy.
        bloki.push_back(tekst.find("ORYGINAŁ") != std::string::npos ? "ORYGINAŁ"
                        : tekst.find("KOPIA") != std::string::npos  ? "KOPIA"
                                                                    : "?");
    }
    EXPECT_EQ(bloki, (std::vector<std::string>{"ORYGINAŁ", "KOPIA"}));
    serwer.RemoveAllQueues();
}

// The payment currency selects the FODBWAL template, and the figures printed must come from what
// the database holds, because the document is stored and read back before it is printed.
TEST_P(WydrukDokumentu, AStoredSaleInAForeignCurrencyPrintsItsCurrencyFigures) {
    Definicje("FODB;Faktura;Faktura sprzedazy\r\nFODBWAL;FakturaWal;Faktura walutowa\r\n");
    ZapiszWzor(Folder / "Dokumenty/FakturaWal.rvp",
               {{"TNaglowek", {{"W", "Faktura %NrDok kurs %WalutaKurs %KursyKodWalutyLubPLN(0)"}}},
                {"TLinie", {{"_W_", "%PozLP. %PozNazwa %PozPrec(WALCENAN) %PozKwota(WALNETTO) / %PozKwota(NETTO)"}}},
                {"TPodsumowanie", {{"W", "Razem %Kwota(WALNETTO) + %Kwota(WALPODATEK) = %Kwota(WALBRUTTO)"}}}});
    // A sale in euro at 4.0, made as the order import makes one: each
    // position priced in the currency, the home figures following.
    //   goods 1: 25.00 less 10 % x 2, 23 %: EUR net 45.00, tax 10.35; PLN net 180.00
    //   goods 3:  2.50 x 3, 8 %:             EUR net  7.50, tax  0.60; PLN net  30.00
    TDmKLVDokument* dok = ZapisanyDokument(33, [](TDmKLVDokument& ADok) {
        ADok.SetKontrId(2);
        ADok.SetNrDok("FV/7/2026");
        ADok.SetWalIdPlatnosci(2);
        ADok.GetKursy()->SetWalId(0, 2);
        ADok.GetKursy()->SetKurs(0, 4.0L);
        ADok.GetKursy()->SetData(0, EncodeDate(2026, 3, 4));
        // The currency view is opened after the currency and its rate are set and before the first
        // position is added, since each position is priced through it.
        ADok.InicjujDokumentWalutowy(nullptr, false, false);
        TKLVDokumentWalutowy* waluta = ADok.GetDokumentWalutowy();
        const struct {
            int TowId, VatId, Stawka;
            double Cena, Ilosc, Rabat;
        } pozycje[] = {{1, 1, 2300, 25, 2, 10}, {3, 2, 800, 2.5, 3, 0}};
        for (const auto& p : pozycje) {
            // Dodaj makes the new position the current one. Its VAT id and rate are set before the
            // currency position is made from it, so that the tax can follow them.
            ADok.GetPozycje()->Dodaj(p.TowId);
            ADok.GetPozycje()->Biezaca().VatId = p.VatId;
            ADok.GetPozycje()->Biezaca().Stawka = p.Stawka;
            waluta->UtworzPozycjeWalutowaNaPodstawieNowejPozycjiWWalucieDomyslnej(ADok.GetPozycje()->GetIndeks(), 0);
            waluta->UstawPozycjeJakFaktureWWalucie(p.Cena, p.Ilosc, p.Rabat, 0, 0);
        }
        // The totals are summed once all positions are in; the summary band prints the document's
        // totals, not a sum of its lines.
        ADok.WysumujPozycje(false);
    });
    // Read back, the document has no currency view until the printout
    // makes one from what it stored.
    ASSERT_FALSE(dok->CzyZainicjowanoDokumentWalutowy());
    const std::string plik = Folder / "faktura-wal.txt";
    EXPECT_EQ(S(Drukuj(dok, TDmKLVWydrukDok::TrybPlikTekstowy, plik.c_str())), "");
    const std::string tekst = FileBytes(plik);
    // Goods 1: 25 less 10 % is 22.50, x 2 = 45.00 EUR, x 4.0 = 180.00 PLN. The summary adds 45.00
    // + 7.50 = 52.50 net and 10.35 + 0.60 = 10.95 tax, which makes 63.45 gross.
    for (const char* oczekiwane : {"Faktura FV/7/2026 kurs 4,0000 EUR", "1. Maka 22,5000 45,00 / 180,00",
                                   "2. Sol 2,5000 7,50 / 30,00", "Razem 52,50 + 10,95 = 63,45"})
        EXPECT_NE(tekst.find(oczekiwane), std::string::npos) << oczekiwane << " in:\n" << tekst;

    // Paid in the home currency, the same document prints by the home
    // template.
    Sesja->Exec("update Dok set WalIdPlatnosci = null where DokId = " + IntToStr(dok->GetId()));
    auto krajowa = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    // The payment currency was cleared in the database alone, so a fresh object has to read it;
    // dok still holds the old value.
    krajowa->Odczytaj(dok->GetId());
    ZapiszWzor(Folder / "Dokumenty/Faktura.rvp", {{"TNaglowek", {{"W", "Krajowa %NrDok"}}}});
    const std::string drugi = Folder / "faktura.txt";
    Drukuj(krajowa.get(), TDmKLVWydrukDok::TrybPlikTekstowy, drugi.c_str());
    EXPECT_NE(FileBytes(drugi).find("Krajowa FV/7/2026"), std::string::npos) << FileBytes(drugi);
    // No currency view may be made for a document paid in the home currency.
    EXPECT_FALSE(krajowa->CzyZainicjowanoDokumentWalutowy());
}

// First the choice is checked on unsaved documents, then on stored ones, and at last through the
// print entry. Invoice and correction follow the same rules and differ only in the template names.
TEST_P(WydrukDokumentu, APurchaseInvoiceAndItsCorrectionPrintByTheirVatRrFormOrTheirPurchaseKind) {
    struct TPrzypadek {
        int VatRR;      // 0 none, 1 the current form, 2 the earlier one
        int Rodzaj;     // the purchase kind
        int Platnik;    // the payer's id; the customer is 2
        int Znaczenie;  // a document text holding Tekst; 0 none
        const char* Tekst;
        const char* Faktura;  // the template of type 31, "" none
        const char* Korekta;  // of type 32
    };
    // Form 1 gives VATRR when an identifier is found and VATRR_02 when none is; form 2 gives
    // VATRR_03 without one. The identifier is text 212 or 93 for the customer, but 213 or 162 when
    // the payer is someone else.
    const TPrzypadek przypadki[] = {
        // The VAT-RR forms come before the purchase kinds.
        {1, 4, -1, 212, "PL5260300291", "VATRR", "KORRR"},
        {1, 0, -1, 93, "ABC123", "VATRR", "KORRR"},
        {1, 0, -1, 0, "", "VATRR_02", "KORRR_02"},
        {1, 0, -1, 212, "   ", "VATRR_02", "KORRR_02"},  // blanks alone name nobody
        // A payer of its own: only the payer's identifier counts.
        {1, 0, 5, 212, "PL5260300291", "VATRR_02", "KORRR_02"},
        {1, 0, 5, 213, "PL5260300291", "VATRR", "KORRR"},
        {1, 0, 5, 162, "ABC123", "VATRR", "KORRR"},
        // A payer id of 0, or the customer's own, is no payer of its own.
        {1, 0, 0, 213, "PL5260300291", "VATRR_02", "KORRR_02"},
        {1, 0, 2, 212, "PL5260300291", "VATRR", "KORRR"},
        {2, 4, -1, 0, "", "VATRR_03", "KORRR_03"},
        // The purchase kinds.
        {0, 4, -1, 0, "", "FW_V0", "FKORW_V0"},
        {0, 5, -1, 0, "", "FWIMP", "FKORWIMP"},
        {0, 2, -1, 0, "", "FWEWN", "FKORWEWN"},
        {0, 3, -1, 0, "", "FWEWN", "FKORWEWN"},
        {0, 6, -1, 0, "", "FDOO", "FKORDOO"},
        {0, 7, -1, 0, "", "FDPP", "FKORDPP"},
        // None of them: nothing to print by.
        {0, 0, -1, 212, "PL5260300291", "", ""},
        {0, 1, -1, 0, "", "", ""},
        {0, 8, -1, 0, "", "", ""},
    };
    // Merging is switched on, so that the 0 expected for it below comes from the document's kind
    // and not from the configuration.
    Wykazy->Parametr(69, true)->SetAsInteger(1);
    for (const TPrzypadek& p : przypadki) {
        for (int typ : {31, 32}) {
            SCOPED_TRACE(std::to_string(typ) + " RR " + std::to_string(p.VatRR) + " kind " + std::to_string(p.Rodzaj) +
                         " payer " + std::to_string(p.Platnik) + " text " + std::to_string(p.Znaczenie));
            auto d = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
            d->OtworzNowy();
            d->SetTypDok(typ);
            d->SetKontrId(2);
            d->SetPlatnikId(p.Platnik);
            d->SetInt("FakturaVatRR", p.VatRR);
            d->SetRodzajZakupu(p.Rodzaj);
            if (p.Znaczenie > 0) d->SetTekst(p.Znaczenie, p.Tekst);
            TDmKLVWydrukDok m(d.get(), false);
            // Both results start at -1, a value no case expects, so a result left unset would be
            // noticed.
            int rodzaj = -1, scalanie = -1;
            AnsiString szablon;
            m.UstalRodzajWydruku(rodzaj, scalanie, szablon);
            const std::string oczekiwany = typ == 31 ? p.Faktura : p.Korekta;
            EXPECT_EQ(S(szablon), oczekiwany);
            // Without a template the print kind is 0, the value that makes the print entry refuse
            // the document; with any of these templates it is 6.
            EXPECT_EQ(rodzaj, oczekiwany.empty() ? 0 : 6);
            EXPECT_EQ(scalanie, 0);
        }
    }
    // The form is kept with the stored invoice: read back, it still
    // chooses its VAT-RR template, not the ordinary purchase one.
    const struct {
        int VatRR;
        const char* Szablon;
    } zapisane[] = {{1, "VATRR"}, {2, "VATRR_03"}, {0, "FW_V0"}};
    for (const auto& z : zapisane) {
        SCOPED_TRACE("stored RR " + std::to_string(z.VatRR));
        // Purchase kind 4 and the identifier are the same in all three cases, so the stored form
        // alone decides. With form 0 the identifier has no effect and the purchase template FW_V0
        // is chosen.
        TDmKLVDokument* d = ZapisanyDokument(31, [&](TDmKLVDokument& ADok) {
            ADok.SetKontrId(2);
            ADok.SetFakturaVatRR(z.VatRR);
            ADok.SetRodzajZakupu(4);
            ADok.SetTekst(212, "PL5260300291");
        });
        TDmKLVWydrukDok m(d, false);
        int rodzaj = -1, scalanie = -1;
        AnsiString szablon;
        m.UstalRodzajWydruku(rodzaj, scalanie, szablon);
        EXPECT_EQ(S(szablon), z.Szablon);
        EXPECT_EQ(rodzaj, 6);
    }
    // Printed, such an invoice is refused as a kind without a printout.
    auto zadna = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    zadna->OtworzNowy();
    zadna->SetTypDok(31);
    zadna->SetRodzajZakupu(1);
    EXPECT_EQ(KodBledu([&] { Drukuj(zadna.get(), TDmKLVWydrukDok::TrybPdfDoPliku, (Folder / "pdf").c_str()); }), 4003);
    // The refusal comes before any output: the folder must still be empty after the error.
    EXPECT_TRUE(std::filesystem::is_empty(Folder / "pdf"));
    // With a template of its own it prints.
    zadna->SetRodzajZakupu(6);
    Definicje("FDOO;Faktura;Faktura zakupu\r\n");
    const std::string plik = S(Drukuj(zadna.get(), TDmKLVWydrukDok::TrybPdfDoPliku, (Folder / "pdf").c_str(), "fz"));
    EXPECT_EQ(plik, Folder / "pdf/fz.pdf");
    EXPECT_TRUE(std::filesystem::exists(plik));
}

// Printing nothing takes two forms: a cancelled choice returns an empty name without an error,
// while a kind that no template serves raises error 4003.
TEST_P(WydrukDokumentu, ChoicesThatPrintNothing) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    // Two templates and a mode that would ask which: without a window the
    // choice is a cancel, and nothing is written.
    Definicje("FODB;Faktura;Pierwsza\r\nFODB;Faktura;Druga\r\n");
    // The last argument allows the dialog, which is why the two definitions of FODB lead to a
    // question here and not in the next call.
    EXPECT_EQ(S(Drukuj(dok, TDmKLVWydrukDok::TrybPdfZOknem, (Folder / "pdf").c_str(), "nic", false)), "");
    EXPECT_FALSE(std::filesystem::exists(Folder / "pdf/nic.pdf"));
    // Without the dialog the first template is taken.
    EXPECT_EQ(S(Drukuj(dok, TDmKLVWydrukDok::TrybPdfZOknem, (Folder / "pdf").c_str(), "nic", true)),
              Folder / "pdf/nic.pdf");
    // A kind no template serves.
    auto obcy = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    obcy->OtworzNowy();
    obcy->SetTypDok(999);
    EXPECT_EQ(KodBledu([&] { Drukuj(obcy.get(), TDmKLVWydrukDok::TrybPdfDoPliku, (Folder / "pdf").c_str()); }), 4003);
    // Neither the cancel nor the error may leave the handler on the printer.
    EXPECT_EQ(Drukarka->OnUstawDrukarke, nullptr);
}

// Each case sets at most one column on a new document; an empty column name sets none. Rodzaj,
// Scalanie and Szablon are the three results expected from UstalRodzajWydruku.
TEST_P(WydrukDokumentu, TheKindChoosesThePrintKindTheTemplateAndTheMerge) {
    struct TPrzypadek {
        int Typ;
        const char* Kolumna;
        int Wartosc;
        int Rodzaj, Scalanie;
        const char* Szablon;
    };
    // Often one column decides everything. Type 6 with RodzajMW 1 prints by MWZAK and merges,
    // without it by MWSP and does not; type 2 paid in currency 2 prints by PZWAL instead of PZ.
    const TPrzypadek przypadki[] = {
        {33, "", 0, 6, 2, "FODB"},
        {33, "RodzajSprzedazy", 1, 6, 2, "RODB"},
        {33, "RodzajSprzedazy", 5, 6, 2, "FODBEXPT"},
        {34, "RodzajSprzedazy", 1, 3, 0, "FKORODB"},
        {2, "", 0, 6, 1, "PZ"},
        {6, "RodzajMW", 1, 6, 1, "MWZAK"},
        {6, "", 0, 6, 0, "MWSP"},
        {16, "", 0, 2, 0, "REM"},
        {48, "", 0, 5, 0, "POTWZAM"},
        {51, "RodzajPlatnosci", 1, 6, 0, "KW"},
        {51, "FormaPlat", 1, 6, 0, "PLP"},
        {2, "WalIdPlatnosci", 2, 6, 1, "PZWAL"},
        {26, "", 0, 4, 1, "ROZBDOST"},
        {31, "RodzajZakupu", 6, 6, 0, "FDOO"},
        {32, "FakturaVatRR", 2, 6, 0, "KORRR_03"},
        {31, "", 0, 0, 0, ""},  // neither VAT-RR nor a purchase kind with a printout
        {8, "InterpretacjaZwrotu", 5, 6, 0, "ZWPAR450"},
        {9, "PlanProdukcjiId", 3, 6, 1, "PWProd"},
        {80, "", 0, 6, 0, "ROZBWYDSP"},
        {80, "RodzajMW", 1, 6, 1, "ROZBWYDZAK"},
        {63, "RodzajMW", 1, 6, 0, "CENTRMWZAK"},
        {37, "", 0, 3, 0, "FKORPAR"},
        {121, "TypPlatnosciBank", 5, 6, 0, "BKom"},
        {121, "RodzajPlatnosciBank", 1, 6, 0, "BW"},
        {140, "TypOperacjiSejfowej", 2, 6, 0, "SR"},
        {140, "", 0, 0, 0, ""},  // no safe operation type
        {999, "", 0, 0, 0, ""},
    };
    // Parameter 69 allows merging. It must be on for the table, or each expected 1 and 2 would
    // come out as 0.
    Wykazy->Parametr(69, true)->SetAsInteger(1);
    for (const TPrzypadek& p : przypadki) {
        auto d = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        d->OtworzNowy();
        d->SetTypDok(p.Typ);
        if (*p.Kolumna) d->SetInt(p.Kolumna, p.Wartosc);
        TDmKLVWydrukDok m(d.get(), false);
        int rodzaj = -1, scalanie = -1;
        AnsiString szablon;
        m.UstalRodzajWydruku(rodzaj, scalanie, szablon);
        EXPECT_EQ(rodzaj, p.Rodzaj) << p.Typ << " " << p.Kolumna;
        EXPECT_EQ(scalanie, p.Scalanie) << p.Typ << " " << p.Kolumna;
        EXPECT_EQ(S(szablon), p.Szablon) << p.Typ << " " << p.Kolumna;
        // Only a compensation prints both sides' settled documents.
        EXPECT_EQ(m.FKompensata, S(szablon) == "BKom") << p.Typ << " " << p.Kolumna;
    }
    // Merging switched off in the configuration.
    Wykazy->Parametr(69, true)->SetAsInteger(0);
    auto pz = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    pz->OtworzNowy();
    pz->SetTypDok(2);
    TDmKLVWydrukDok m(pz.get(), false);
    int rodzaj = -1, scalanie = -1;
    AnsiString szablon;
    m.UstalRodzajWydruku(rodzaj, scalanie, szablon);
    EXPECT_EQ(scalanie, 0);
    EXPECT_EQ(S(szablon), "PZ");
}

// The payment form is looked up in the database: form 7 is stored with Rodzaj 5 and counts as a
// compensation. The direction then picks the last letter, P for 0 and W for 1.
TEST_P(WydrukDokumentu, ACashDocumentPaidByACompensationFormPrintsAsACompensation) {
    Sesja->Exec(
        "insert into FormaPlatnosci (FormaPlat, Nazwa, Rodzaj, ZmianaDozwolona, Aktywny) values "
        "(7, 'kompensata', 5, 1, 1)");
    const struct {
        int Kierunek, Forma;
        const char* Szablon;
    } przypadki[] = {
        {0, 7, "KKP"}, {1, 7, "KKW"},  // the compensation form either way
        {0, 2, "KP"},  {1, 0, "KW"},   // another stored form
        {1, 1, "PLW"},                 // the transfer form wins
        {0, 42, "KP"},                 // a form the database does not hold
    };
    // A form that is not stored, such as 42, is no error: the document prints by the ordinary KP.
    for (const auto& p : przypadki) {
        auto d = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        d->OtworzNowy();
        d->SetTypDok(51);
        d->SetInt("RodzajPlatnosci", p.Kierunek);
        d->SetFormaPlatnosci(p.Forma);
        TDmKLVWydrukDok m(d.get(), false);
        int rodzaj = -1, scalanie = -1;
        AnsiString szablon;
        m.UstalRodzajWydruku(rodzaj, scalanie, szablon);
        EXPECT_EQ(S(szablon), p.Szablon) << p.Kierunek << " " << p.Forma;
        EXPECT_EQ(rodzaj, 6) << p.Kierunek << " " << p.Forma;
        // Among the expected names only KKP and KKW have K as their second letter, so that letter
        // tells whether the compensation flag must be set.
        EXPECT_EQ(m.FKompensata, p.Szablon[1] == 'K') << p.Kierunek << " " << p.Forma;
    }
}

// A return carries the number of its receipt as text 29, and the flight data stand in the
// receipt's text 87. The number must be matched literally, although it may hold characters that
// are wildcards in SQL.
TEST_P(WydrukDokumentu, FlightDataComeFromTheReceiptOfExactlyTheStoredNumber) {
    Sesja->Exec("create table Lotnisko (Kod varchar(10), Nazwa varchar(60))");
    Sesja->Exec("insert into Lotnisko (Kod, Nazwa) values ('WAW', 'Okecie'), ('FCO', 'Fiumicino')");
    // Stores a receipt of type 21. The flight text is split at semicolons: from
    // "LO;123;K9;12A;Paryz;WAW" the first two parts make "LO 123", and the last is the airport
    // code, whose name comes from the table Lotnisko.
    auto paragon = [&](const char* ANr, const char* ALot) {
        auto d = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        d->OtworzNowy();
        d->SetTypDok(21);
        d->SetNrDok(ANr);
        d->SetTekst(87, ALot);
        d->ZapiszZmiany();
        Dokumenty.push_back(std::move(d));
    };
    // Stored first, so that a number read as a pattern would find it.
    paragon("PARX1", "XX;999;K0;1;Rzym;FCO");
    paragon("PAR_1", "LO;123;K9;12A;Paryz;WAW");
    // Flight handling is switched on just for this test and off again at its end.
    Wykazy->ObslugaLotow = true;
    struct TPrzypadek {
        const char* Numer;
        const char* Lotnisko;
        const char* Lot;
    };
    // As a pattern, PAR_1 could also match the five characters of another number, and % would
    // match everything. PAR!_1 checks that an escaping character in the number itself is taken
    // literally too.
    for (const TPrzypadek& p :
         {TPrzypadek{"PAR_1", "WAW Okecie", "LO 123"}, TPrzypadek{"PARX1", "FCO Fiumicino", "XX 999"},
          TPrzypadek{"%", "", ""}, TPrzypadek{"PAR%", "", ""}, TPrzypadek{"PAR!_1", "", ""}}) {
        auto zwrot = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        zwrot->OtworzNowy();
        zwrot->SetTypDok(8);
        zwrot->SetTekst(29, p.Numer);
        TDmKLVWydrukDok m(zwrot.get(), false);
        // Called directly, without printing; the results are left in FLotnisko and FNrLotu, and
        // both stay empty when no receipt has the number.
        m.PrzygotujDaneLotu();
        EXPECT_EQ(S(m.FLotnisko), p.Lotnisko) << p.Numer;
        EXPECT_EQ(S(m.FNrLotu), p.Lot) << p.Numer;
    }
    Wykazy->ObslugaLotow = false;
}

// A price list of the invoice prints a line per goods the user keeps
// picked, by the price-list template, under the price list's own title.
TEST_P(WydrukDokumentu, APriceListOfTheInvoicePrintsItsLines) {
    Definicje("CEN;Cennik;Cennik z dokumentu\r\n");
    ZapiszWzor(Folder / "Dokumenty/Cennik.rvp", {{"BNaglowek", {{"W", "Cennik do %NrDok"}}},
                                                 {"BLinie", {{"_W_", "%CenLP. %CenNazwa %CenKwota(CENAN)"}}}});
    // Stands in for the selection window: the handler confirms and leaves the picked set as it
    // was, so all goods stay. The handler is static, so the destructor clears it even when an
    // ASSERT leaves the test early.
    struct TWybor {
        TWybor() {
            TDmKLVListaElementow::OknoWyboru = [](TDmKLVListaElementow&, TBrlSetOfIntegers&) { return true; };
        }
        ~TWybor() { TDmKLVListaElementow::OknoWyboru = nullptr; }
    } wybor;
    TDmKLVDokument* dok = ZapisanaFaktura();
    // The second argument asks for the price list of the same invoice; the template is then found
    // under the key CEN and not under FODB.
    const std::string plik = S(TDmKLVWydrukDok::Wydrukuj(dok, true, TDmKLVWydrukDok::TrybPdfDoPliku, nullptr, nullptr,
                                                         (Folder / "pdf").c_str(), "", true, nullptr));
    ASSERT_TRUE(std::filesystem::exists(plik)) << plik;
    const std::string tekst = RunProgram({"pdftotext", "-layout", plik, "-"}).Output;
    // The price 10,00 is the one ZapisanaFaktura gives each position. The third line number shows
    // that no goods were dropped.
    for (const char* oczekiwane : {"Cennik do FV/1/2026", "Maka 10,00", "Sol 10,00", "3. "})
        EXPECT_NE(tekst.find(oczekiwane), std::string::npos) << oczekiwane << " in:\n" << tekst;
}

// Runs each print test once per engine, since the choice of a template and the printed figures
// depend on what is read back from the database.
INSTANTIATE_TEST_SUITE_P(Engines, WydrukDokumentu, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
