// The PDF run's progress window on the offscreen window system: the run
// renders its pages one step of the window's timer at a time, shows
// "Eksport do PDF" and "Strona n z m", and a press of its stop button ends
// the run at the next page, with the pages rendered until then in the file
// (the real PDF library, the file read back with the PDF tools).
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "library/print/tests/PrintTestSupport.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/window/TFmKLVProgressOkno.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/tests/DrawingTestSupport.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace {

constexpr int Strony = 5;

// A printer whose graphic document has five pages, one band each.
struct TPiecStron {
    TMPrinter Printer{nullptr};
    std::unique_ptr<TMPrintBand> Pasmo = GraphicTextBand("Strona raportu", 1500, 2000);
    TPiecStron() {
        Printer.JobTitle = "Raport";
        Printer.OnBuildDoc = [this](TObject*, TMPrintDocument* ADok) {
            if (!ADok->TextMode()) AddRecords(ADok, Pasmo.get(), Strony);
        };
    }
};

int StronyPliku(const std::string& APlik) {
    const std::string info = RunProgram({"pdfinfo", APlik}).Output;
    const size_t p = info.find("Pages:");
    return p == std::string::npos ? -1 : std::stoi(info.substr(p + 6));
}

class PostepEksportuPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() { windows_test::StartOffscreen(); }
    void TearDown() override { TFmKLVProgress::UstawOkno(nullptr); }

    // Installs the window with a look at it after each step; after
    // AZatrzymajPo steps the stop button is clicked (0: never).
    void Zainstaluj(int AZatrzymajPo) {
        TFmKLVProgress::UstawOkno([this, AZatrzymajPo](TDmKLVWDWykazy* AWykazy, bool APrzerywalne, int AInterwal,
                                                       const AnsiString& ATytul,
                                                       const TFmKLVProgress::TObsluga& AObsluga) {
            TFmKLVProgressOkno::Pokaz(AWykazy, APrzerywalne, AInterwal, ATytul,
                                      [&](TFmKLVProgress* AOkno, bool& AKoniec) {
                                          AObsluga(AOkno, AKoniec);
                                          auto* okno = dynamic_cast<TFmKLVProgressOkno*>(AOkno);
                                          ASSERT_NE(okno, nullptr);
                                          Okno = okno;
                                          EXPECT_TRUE(okno->Visible());
                                          Teksty.push_back(AnsiToUtf8(okno->LblTekst1->Caption()) + "|" +
                                                           AnsiToUtf8(okno->LblTekst2->Caption()));
                                          if (static_cast<int>(Teksty.size()) == AZatrzymajPo)
                                              QTest::mouseClick(okno->BtnPrzerwij->Widget(), Qt::LeftButton);
                                      });
        });
    }
    std::string Eksportuj(TDmKLVWDWykazy* AWykazy) {
        TPiecStron p;
        TDmKLVEksportDoPDF pdf(nullptr, AWykazy);
        pdf.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
        EXPECT_TRUE(pdf.PodlaczDrukarke(&p.Printer, "Jan Kowalski"));
        const std::string plik = Folder / "raport.pdf";
        windows_test::TRunningClock zegar;
        p.Printer.ExportToPDFWithoutPreview(plik);
        return plik;
    }

    TKLVBazaDanych Baza{0, "test", 0};
    TDmKLVWDWykazy Wykazy{nullptr, nullptr, &Baza, nullptr};
    TTestFolder Folder;
    std::vector<std::string> Teksty;
    TFmKLVProgressOkno* Okno = nullptr;
};

TEST_F(PostepEksportuPdf, TheWindowCountsThePagesAndTheRunEndsWithTheLast) {
    Zainstaluj(0);
    const std::string plik = Eksportuj(&Wykazy);
    std::vector<std::string> oczekiwane;
    for (int i = 0; i < Strony; ++i) oczekiwane.push_back("Eksport do PDF|Strona " + std::to_string(i) + " z 5");
    EXPECT_EQ(Teksty, oczekiwane);
    EXPECT_EQ(StronyPliku(plik), Strony);
}

TEST_F(PostepEksportuPdf, TheStopButtonEndsTheRunAtTheNextPage) {
    Zainstaluj(2);
    const std::string plik = Eksportuj(&Wykazy);
    ASSERT_EQ(Teksty.size(), 3u);
    EXPECT_EQ(Teksty.back(), "Eksport do PDF|Strona 2 z 5") << "the stopped step shows its count, renders nothing";
    EXPECT_EQ(StronyPliku(plik), 2);
    EXPECT_EQ(RunProgram({"qpdf", "--check", plik}).ExitCode, 0);
}

TEST_F(PostepEksportuPdf, WithoutAHubThereIsNoWindowAndTheRunGoesOn) {
    Zainstaluj(1);
    const std::string plik = Eksportuj(nullptr);
    EXPECT_TRUE(Teksty.empty());
    EXPECT_EQ(StronyPliku(plik), Strony);
}

}  // namespace
