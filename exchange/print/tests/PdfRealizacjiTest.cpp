// The export run's confirmations with the real printout, on both engines:
// the shop order's realising invoice, a shop copy, printed by its template
// through the PDF library into the folder the shop's files are carried
// from, and the confirmation naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "exchange/export/SklIntEksporter.h"
#include "exchange/export/tests/PotwierdzeniaTestSupport.h"
#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "exchange/print/TFmKLVWydrukDok.h"
#include "exchange/print/tests/WzoryDokumentowTestSupport.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "platform/tests/DrawingTestSupport.h"

namespace {

using namespace potwierdzeniatest;

// Runs the export against a demo database made new for the engine under test. SetUp builds in
// dependency order: database, session, templates, printer, exporter. TearDown takes it apart
// backwards.
class PdfRealizacji : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        setenv("KELVORA_POLACZENIA", ConnectionsFile(GetParam()).c_str(), 1);
        NowaBazaDemo(GetParam());
        // The name of a parameterised test ends in /0, /1 and so on, so each engine works in a
        // folder of its own.
        Katalog = CzystyKatalog(testing::UnitTest::GetInstance()->current_test_info()->name());
        Sesja = std::make_unique<TSesjaEksportu>(GetParam(), Katalog);
        Sesja->Konfig.WykonujImport = true;
        Sesja->Konfig.RodzWysPotw = 2;
        Sesja->Konfig.WysylajPotwPdfFtp = true;
        Sesja->Konfig.KatLokalnyPotwPdf = Katalog + "/pdf";
        std::filesystem::create_directories(Sesja->Konfig.KatLokalnyPotwPdf);
        ZbudujDefinicjePotwierdzen(&DefinicjaPotwierdzen);
        Dane = std::make_unique<TDaneZamowien>(*Sesja);
        // The program's own templates: the shop's invoice prints as an
        // installation prints it.
        TFmKLVWydrukDok::UstawKatalogProgramu(Katalog);
        wydruktest::ZapiszWzoryDokumentow(Katalog + "/Dokumenty");
        // Both copies in the test hold goods 3, so this is the name searched for in the printed
        // text.
        Sesja->Exec("update Towar set Nazwa = 'Sol' where TowId = 3");
        // The shop's copies name the shop's user 1, whose copy the shop sent
        // with them.
        Sesja->Exec(
            "insert into SklepUzytkownik (SklepId, SklepUzId, Login, Nazwisko, NrKasjera) values "
            "(1, 1, 'sklep', 'Sprzedawca sklepu', '1')");
        Sesja->Wykazy->SetWydrukBezposredniDoPDF(true);
        Pdf.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
        // A failure here ends SetUp and skips the test body, but TearDown still runs, with
        // Eksporter still null.
        ASSERT_TRUE(Pdf.PodlaczDrukarke(Sesja->Wykazy->GetDmDrukarka()->Printer, "Jan"));
        // The exporter is given bare pointers into the session and this fixture, so both must
        // outlive it.
        Eksporter = std::make_unique<SklIntEksporter>(Sesja->Wykazy.get(), &Sesja->Konfig, Sesja->Zapisuj(),
                                                      &Sesja->Definicja, &DefinicjaPotwierdzen, &Mail);
        Eksporter->WczytajStan();
    }
    void TearDown() override {
        // The program folder is set on the class, not on an object, so it would otherwise carry
        // over into later tests.
        TFmKLVWydrukDok::UstawKatalogProgramu("");
        // The exporter and Dane both refer to the session, so they go before it.
        Eksporter.reset();
        Dane.reset();
        Sesja.reset();
        (void)!system(("rm -rf '" + Katalog + "'").c_str());
        unsetenv("KELVORA_POLACZENIA");
    }

    std::string Katalog;
    std::unique_ptr<TSesjaEksportu> Sesja;
    std::unique_ptr<TDaneZamowien> Dane;
    DefinicjePol DefinicjaPotwierdzen;
    TPdf2EmailDubel Mail;
    TDmKLVEksportDoPDF Pdf{nullptr, nullptr};
    std::unique_ptr<SklIntEksporter> Eksporter;
};

TEST_P(PdfRealizacji, TheRealisingInvoiceIsPrintedByItsTemplateForTheShop) {
    Dane->Zamowienie(202, 7002, 0);
    Dane->Kopia(22, 202, 7002, 4);
    Dane->TekstKopii(22, 29, "900");
    Dane->Pozycja(22, 1, 3, 6);
    // The ids tie the records together: the text of order copy 22 names 900, and Realizuje links
    // that invoice copy back to 22.
    Dane->Kopia(900, TDaneZamowien::Brak, 0, 0, 33);
    Dane->Pozycja(900, 1, 3, 6);
    Dane->Realizuje(900, 1, 22, {1});
    Eksporter->WykonajEksport();
    const auto pliki = Pliki(Sesja->Konfig.KatLokalnyPotwPdf, ".pdf");
    // Two copies are stored but only the invoice may give a PDF; the check must be fatal because
    // pliki[0] follows.
    ASSERT_EQ(pliki.size(), 1u) << "log:\n" << Sesja->CalyLog();
    const std::string& pdf = pliki[0];
    // rfind from position 0 tests only the start of the name. The slash of FV 900/2024 appears as
    // an underscore, and whatever follows the year is left open.
    EXPECT_EQ(std::filesystem::path(pdf).filename().string().rfind("1_900_FV 900_2024_", 0), 0u) << pdf;
    EXPECT_EQ(RunProgram({"qpdf", "--check", pdf}).ExitCode, 0);
    const std::string tekst = RunProgram({"pdftotext", "-layout", pdf, "-"}).Output;
    for (const char* oczekiwane : {"Faktura VAT nr FV 900/2024", "Sol", "Strona 1 / 1"})
        EXPECT_NE(tekst.find(oczekiwane), std::string::npos) << oczekiwane << " in:\n" << tekst;
    // Stays empty when no confirmation file is found, which makes the last check fail.
    std::string potwierdzenie;
    for (const auto& p : Pliki(Sesja->Konfig.KatExportu))
        if (p.find("/exp_dok_") != std::string::npos) potwierdzenie = Tresc(p);
    // The name comes from the file found on disk, so the confirmation must name the PDF really
    // printed.
    EXPECT_NE(potwierdzenie.find("<nazwa_pliku_pdf>" + std::filesystem::path(pdf).filename().string()),
              std::string::npos)
        << potwierdzenie;
}

INSTANTIATE_TEST_SUITE_P(Engines, PdfRealizacji, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
