// The hub's printer module: PDF files named after the job in the automatic
// PDF folder without overwriting another printout's file, the set-up call
// before each output, the refusals of a PDF output that would write
// nothing, and the folder taken from the stored printer setting.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/print/TMPrintDocument.h"
#include "library/print/tests/PrintTestSupport.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "platform/Exception.h"

namespace {

std::string Name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

TEST(DmKLVDrukarka, PdfNamesAreOneNewFileOfTheFolderNamedAfterTheJob) {
    TTestFolder folder;
    const struct {
        const char* Job;
        const char* Expected;
    } cases[] = {
        {"FV 7/2024", "FV 7_2024.pdf"},
        {"FV 7/2024", "FV 7_2024_2.pdf"},  // taken: a suffix, never the same file
        {"../../etc/x", ".._.._etc_x.pdf"},
        {"a\\b:c", "a_b_c.pdf"},
        {"", "Dokument.pdf"},
        {"..", "Dokument_2.pdf"},
        {"Linia\r\n", "Linia.pdf"},
        // A job named after its file keeps that name, not "....pdf.pdf".
        {"1_900_FV 9_2024.pdf", "1_900_FV 9_2024.pdf"},
        {"1_900_FV 9_2024.PDF", "1_900_FV 9_2024_2.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Job);
        const std::string path = TDmKLVDrukarka::NowyPlikPdf(folder.Path(), c.Job);
        EXPECT_EQ(Name(path), c.Expected);
        EXPECT_EQ(std::filesystem::path(path).parent_path(), folder.Path());
    }
    // A link planted under the name is left alone and passed over.
    const std::string target = folder / "cel.txt";
    std::ofstream(target) << "nie nadpisywać";
    ASSERT_EQ(symlink(target.c_str(), (folder / "Zlacze.pdf").c_str()), 0);
    EXPECT_EQ(Name(TDmKLVDrukarka::NowyPlikPdf(folder.Path(), "Zlacze")), "Zlacze_2.pdf");
    EXPECT_EQ(FileBytes(target), "nie nadpisywać");
}

TEST(DmKLVDrukarka, PdfOutputSetsThePrinterUpAndRefusesWhatWouldWriteNothing) {
    TTestFolder folder;
    TDmKLVDrukarka drukarka;
    EXPECT_TRUE(TDmKLVDrukarka::SprawdzCzyDrukarkiDostepne());
    EXPECT_FALSE(drukarka.SprawdzCzyKatalogAutoPDFIstnieje(false));
    drukarka.KatalogAutoPDF = folder / "pdf";
    EXPECT_FALSE(drukarka.SprawdzCzyKatalogAutoPDFIstnieje(false));
    std::filesystem::create_directories(folder / "pdf");
    EXPECT_TRUE(drukarka.SprawdzCzyKatalogAutoPDFIstnieje(false));

    auto band = GraphicTextBand("Faktura");
    const TDmKLVDrukarka::TBudowaDokumentu build = [&](TMPrintDocument* doc) { AddRecords(doc, band.get(), 1); };
    int setUps = 0;
    drukarka.OnUstawDrukarke = [&](TDmKLVDrukarka* d) {
        EXPECT_EQ(d, &drukarka);
        EXPECT_EQ(d->Printer->JobTitle, "FV 1/2024");
        ++setUps;
    };
    // No PDF handler bound: refused, no file left.
    EXPECT_THROW(drukarka.EksportujDoPDFKLV(mpoGraphic, build, "Wydruk", "FV 1/2024", 1, ""), Exception);
    EXPECT_TRUE(std::filesystem::is_empty(folder / "pdf"));
    // A handler that writes: the file is where the name says.
    bool writeNothing = false;
    drukarka.Printer->SetOnPDFPrint([&](TObject*, const AnsiString& file, int, int, bool) {
        if (!writeNothing) std::ofstream(file) << "%PDF-1.4";
    });
    const std::string first = drukarka.EksportujDoPDFKLV(mpoGraphic, build, "Wydruk", "FV 1/2024", 1, "");
    EXPECT_EQ(first, folder / "pdf/FV 1_2024.pdf");
    EXPECT_EQ(FileBytes(first), "%PDF-1.4");
    // Into a folder of the caller's, and as a file of the caller's.
    EXPECT_EQ(drukarka.EksportujDoPDFKLV(mpoGraphic, build, "Wydruk", "FV 1/2024", 1, folder.Path()),
              folder / "FV 1_2024.pdf");
    EXPECT_EQ(drukarka.EksportujDoPDFKLV(mpoGraphic, build, "Wydruk", "FV 1/2024", 1, folder / "moj.pdf"),
              folder / "moj.pdf");
    // A handler that writes nothing: the reserved name is given back.
    writeNothing = true;
    EXPECT_THROW(drukarka.EksportujDoPDF(mpoGraphic, build, "Wydruk", "FV 1/2024", 1, false, false), Exception);
    EXPECT_FALSE(std::filesystem::exists(folder / "pdf/FV 1_2024_2.pdf"));
    EXPECT_EQ(setUps, 5);
}

TEST(DmKLVDrukarka, TheAutomaticPdfFolderIsTheStoredPrinterSetting) {
    const struct {
        const char* Uzytkownik;  // the user's stored folder; null none
        const char* Komputer;    // the machine's
        const char* Oczekiwany;
    } cases[] = {
        {nullptr, nullptr, ""},
        {"/srv/pdf", nullptr, "/srv/pdf"},
        {nullptr, "/var/pdf", "/var/pdf"},
        {"/srv/pdf", "/var/pdf", "/srv/pdf"},  // the user's own comes first
        {"  ", "/var/pdf", "/var/pdf"},        // a blank setting sets nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Uzytkownik ? c.Uzytkownik : "-") + " " + (c.Komputer ? c.Komputer : "-"));
        TTestFolder folder;
        if (c.Uzytkownik) TDmKLVDrukarka::ZapiszKatalogAutoPDF(c.Uzytkownik);
        if (c.Komputer) TDmKLVDrukarka::ZapiszKatalogAutoPDF(c.Komputer, true);
        EXPECT_EQ(TDmKLVDrukarka::ZapisanyKatalogAutoPDF(), c.Oczekiwany);
        TDmKLVDrukarka drukarka;
        EXPECT_EQ(drukarka.KatalogAutoPDF, c.Oczekiwany);
    }
    // A value of another type is no folder.
    TTestFolder folder;
    TRegistry rejestr;
    ASSERT_TRUE(rejestr.OpenKey("SOFTWARE\\VARNHOLT\\KLVWin\\Drukarka", true));
    rejestr.WriteInteger("KatalogAutoPDF", 7);
    EXPECT_EQ(TDmKLVDrukarka::ZapisanyKatalogAutoPDF(), "");
    // Nor is a store that cannot be read.
    TDmKLVDrukarka::ZapiszKatalogAutoPDF("/var/pdf", true);
    std::ofstream(TRegistry::HiveFile(HKEY_CURRENT_USER), std::ios::trunc) << "not a store";
    EXPECT_EQ(TDmKLVDrukarka::ZapisanyKatalogAutoPDF(), "/var/pdf");
    std::ofstream(TRegistry::HiveFile(HKEY_LOCAL_MACHINE), std::ios::trunc) << "not a store";
    EXPECT_EQ(TDmKLVDrukarka::ZapisanyKatalogAutoPDF(), "");
    std::filesystem::remove(TRegistry::HiveFile(HKEY_CURRENT_USER));
    std::filesystem::remove(TRegistry::HiveFile(HKEY_LOCAL_MACHINE));

    // The stored folder serves a PDF output without a target of its own.
    std::filesystem::create_directories(folder / "auto");
    TDmKLVDrukarka::ZapiszKatalogAutoPDF((folder / "auto").c_str());
    TDmKLVDrukarka drukarka;
    EXPECT_TRUE(drukarka.SprawdzCzyKatalogAutoPDFIstnieje(false));
    drukarka.Printer->SetOnPDFPrint(
        [&](TObject*, const AnsiString& file, int, int, bool) { std::ofstream(file) << "%PDF-1.4"; });
    auto band = GraphicTextBand("Faktura");
    const std::string plik = drukarka.EksportujDoPDFKLV(
        mpoGraphic, [&](TMPrintDocument* doc) { AddRecords(doc, band.get(), 1); }, "Wydruk", "FV 2/2024", 1, "");
    EXPECT_EQ(plik, folder / "auto/FV 2_2024.pdf");
    EXPECT_EQ(FileBytes(plik), "%PDF-1.4");
}
