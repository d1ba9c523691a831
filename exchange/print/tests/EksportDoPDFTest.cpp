// The binding of the printer component to the PDF creator library: how it
// finds and loads the library, the order of its calls (against a stand-in
// library that logs every call), and a real document through the real
// library, read back with the PDF tools.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "library/foundation/TxTools.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "library/print/tests/PrintTestSupport.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TFmKLVProgress.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"
#include "platform/tests/DrawingTestSupport.h"

namespace {

using TLogFn = const char* (*)();
using TSetModeFn = void (*)(const char*, int, int);

// The stand-in library, held open for the whole test so that its log
// outlives the binding that loads and frees it.
class EksportDoPDF : public ::testing::Test {
protected:
    void SetUp() override {
        FFake = dlopen(FAKE_PAPYREL_DIR "/KLVPdf/Papyrel.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(FFake, nullptr) << dlerror();
        FLog = reinterpret_cast<TLogFn>(dlsym(FFake, "FakePapyrelLog"));
        FSetMode = reinterpret_cast<TSetModeFn>(dlsym(FFake, "FakePapyrelSetMode"));
        FSetMode("", 2480, 3508);
        TxTools::OnMsgBox = [this](int& result, const AnsiString& text, const AnsiString& caption, int flags) {
            Boxes.push_back(caption + "|" + text + "|" + std::to_string(flags));
            result = 1;
        };
    }
    void TearDown() override {
        TxTools::OnMsgBox = nullptr;
        if (FFake) dlclose(FFake);
    }
    std::string Log() const { return FLog(); }
    void Mode(const char* mode, int width = 2480, int height = 3508) { FSetMode(mode, width, height); }

    // A binding that finds only the stand-in.
    void BindFake(TDmKLVEksportDoPDF& binding, TMPrinter& printer) {
        binding.UstawKatalogi(FAKE_PAPYREL_DIR, FAKE_PAPYREL_DIR);
        ASSERT_TRUE(binding.PodlaczDrukarke(&printer, "Jan Kowalski"));
    }

    std::vector<AnsiString> Boxes;
    TTestFolder Folder;

private:
    void* FFake = nullptr;
    TLogFn FLog = nullptr;
    TSetModeFn FSetMode = nullptr;
};

std::string CurrentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// A printer whose graphic document has two pages, the second with a
// sub-page, and a text document of one page.
struct TTwoPagePrinter {
    TMPrinter Printer{nullptr};
    std::unique_ptr<TMPrintBand> Graphic = GraphicTextBand("Faktura VAT 7/2024");
    std::unique_ptr<TMPrintBand> Wide = GraphicTextBand("Zestawienie", 1500, 300);
    std::unique_ptr<TMPrintBand> Text = TextLineBand(20, "Faktura tekstowa");
    TTwoPagePrinter() {
        Printer.JobTitle = "FV 7/2024";
        Printer.PrintOptions = mpoBoth;
        Printer.OnBuildDoc = [this](TObject*, TMPrintDocument* doc) {
            if (doc->TextMode()) {
                AddRecords(doc, Text.get(), 1);
                return;
            }
            AddRecords(doc, Graphic.get(), 1);
            int top = doc->FullHeight(), bottom = 0;
            const TMPrintNewPageEvent newPage = [doc](TMPrintDocument* d, TMPrintPage* page, int tag,
                                                      const AnsiString& title, int& t,
                                                      int& b) { doc->SimpleNewPage(d, page, tag, title, t, b); };
            doc->AddMultipageRecords(1, 1, Wide.get(), maLeftTop, newPage, 0, "", &top, &bottom, false, 0);
        };
    }
    int PdfPages() const {
        int pages = 0;
        for (int i = 0; i < Printer.GraphicDoc->GetPageCount(); ++i)
            pages += 1 + Printer.GraphicDoc->GetPages(i)->GetSubpageCount();
        return pages;
    }
};

size_t Count(const std::string& text, const std::string& line) { return Occurrences(text, line + "\n"); }

}  // namespace

TEST_F(EksportDoPDF, GraphicRunCallsTheLibraryInOrderAndEverySubpageIsAPage) {
    TTwoPagePrinter p;
    TDmKLVEksportDoPDF binding(nullptr, nullptr);
    BindFake(binding, p.Printer);
    const std::string file = Folder / "fv.pdf";
    p.Printer.ExportToPDFWithoutPreview(file);
    ASSERT_EQ(p.Printer.GraphicDoc->GetPageCount(), 2);
    ASSERT_GT(p.Printer.GraphicDoc->GetPages(1)->GetSubpageCount(), 0);
    const std::string log = Log();
    // No queue is current: the built-in printer's portrait, the printer's
    // dead margins, and the library's own resolution (keep flag 0).
    EXPECT_EQ(log.rfind("Create author=Jan Kowalski file=" + file +
                            " title=FV 7/2024 keep=0 margins=1,1,1,1 "
                            "orientation=0\nInputXRes\nInputYRes\nBeginDoc\nCanvas\n",
                        0),
              0u)
        << log;
    const int pages = p.PdfPages();
    EXPECT_EQ(Count(log, "NewPage"), static_cast<size_t>(pages - 1)) << log;
    EXPECT_EQ(Count(log, "Canvas"), static_cast<size_t>(pages)) << log;
    EXPECT_NE(log.find("EndDoc\nDelete\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Abort"), std::string::npos);
}

TEST_F(EksportDoPDF, FailuresAbortEndAndDeleteOrStopBeforeTheDocument) {
    const struct {
        const char* Mode;
        size_t NameLength;
        const char* Tail;  // the log's end; empty: nothing after the create
        bool Raises;
    } cases[] = {
        // A page that cannot be drawn: the document is aborted, ended and
        // the engine deleted; the error reaches the caller.
        {"newpage-raises-1", 0, "NewPage\nAbort\nEndDoc\nDelete\n", true},
        // The engine was not made: nothing is begun on it.
        {"create-fails", 0, "Delete\n", true},
        // The longest name the library takes passes whole.
        {"", 299, "EndDoc\nDelete\n", false},
        // A longer one would be cut into another file's name: refused
        // before the library is asked.
        {"", 300, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Mode) + " " + std::to_string(c.NameLength));
        Mode(c.Mode);
        TTwoPagePrinter p;
        TDmKLVEksportDoPDF binding(nullptr, nullptr);
        BindFake(binding, p.Printer);
        const std::string folder = Folder.Path() + "/";
        std::string file = folder + "fv.pdf";
        if (c.NameLength > file.size()) file = folder + std::string(c.NameLength - folder.size() - 4, 'x') + ".pdf";
        bool raised = false;
        try {
            p.Printer.ExportToPDFWithoutPreview(file);
        } catch (const Exception&) {
            raised = true;
        }
        EXPECT_EQ(raised, c.Raises);
        const std::string log = Log();
        if (std::string(c.Tail).empty()) {
            EXPECT_EQ(log, "") << log;
            continue;
        }
        EXPECT_GE(log.size(), std::strlen(c.Tail));
        EXPECT_EQ(log.substr(log.size() - std::strlen(c.Tail)), c.Tail) << log;
        if (std::string(c.Mode) == "create-fails") {
            EXPECT_EQ(log.find("BeginDoc"), std::string::npos) << log;
        }
        if (c.NameLength == 299) {
            EXPECT_NE(log.find(" file=" + file + " "), std::string::npos) << log;
        }
    }
}

TEST_F(EksportDoPDF, TextRunUsesTheEnginesResolutionAndTheAreaInsideTheMargins) {
    // 1 % of 2480 pixels: from pixel 24 to 2432, as the library's text
    // pages have always been laid out; no margins: the whole page.
    const TRect area = TDmKLVEksportDoPDF::ObszarTekstowy(2480, 3508, 1, 1, 1, 1);
    EXPECT_EQ(area.Left, 24);
    EXPECT_EQ(area.Right, 2432);
    EXPECT_EQ(area.Top, 35);
    EXPECT_EQ(area.Bottom, 3508 - 35 - 35);
    const TRect whole = TDmKLVEksportDoPDF::ObszarTekstowy(2480, 3508, 0, 0, 0, 0);
    EXPECT_EQ(whole, (TRect{0, 0, 2480, 3508}));

    TTwoPagePrinter p;
    p.Printer.PrintOptions = mpoText;
    TDmKLVEksportDoPDF binding(nullptr, nullptr);
    BindFake(binding, p.Printer);
    p.Printer.ExportToPDFWithoutPreview(Folder / "tekst.pdf");
    const std::string log = Log();
    EXPECT_NE(log.find(" keep=1 "), std::string::npos) << log;
    EXPECT_NE(log.find("PageWidth\nPageHeight\nBeginDoc\nCanvas\nEndDoc\nDelete\n"), std::string::npos) << log;

    // A page without a printable area begins no document.
    Mode("", 2480, 0);
    p.Printer.ExportToPDFWithoutPreview(Folder / "maly.pdf");
    EXPECT_EQ(Log().find("BeginDoc"), std::string::npos) << Log();
}

TEST_F(EksportDoPDF, LoadingFindsTheLibraryOnceAndLeavesTheCurrentFolderAlone) {
    const std::string before = CurrentFolder();
    {
        // Not beside the program, but in the retail product's folder.
        TDmKLVEksportDoPDF binding(nullptr, nullptr);
        binding.UstawKatalogi(Folder.Path(), FAKE_PAPYREL_DIR);
        EXPECT_TRUE(binding.ZaladujDLL());
        EXPECT_EQ(binding.GetSciezkaBiblioteki(), FAKE_PAPYREL_DIR "/KLVPdf/Papyrel.so");
        EXPECT_TRUE(binding.ZaladujDLL());
        EXPECT_EQ(CurrentFolder(), before);
    }
    {
        // No "KLVPdf" anywhere: no library, no message, no PDF export.
        TMPrinter printer(nullptr);
        printer.SetOnPDFPrint([](TObject*, const AnsiString&, int, int, bool) {});
        TDmKLVEksportDoPDF binding(nullptr, nullptr);
        binding.UstawKatalogi(Folder.Path(), Folder.Path());
        EXPECT_FALSE(binding.PodlaczDrukarke(&printer, "Jan"));
        EXPECT_FALSE(printer.OnPDFPrint());
        EXPECT_TRUE(Boxes.empty());
    }
    // A library of the other processor width, and one that is no library.
    const struct {
        const char* Folder;
        std::string Bytes;
        bool ArchitectureLine;
    } broken[] = {
        {"wrong-class",
         std::string("\x7f"
                     "ELF\x01\x01\x01",
                     7) +
             std::string(300, '\0'),
         true},
        {"not-a-library", "tekst, nie biblioteka\n", false},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.Folder);
        Boxes.clear();
        const std::string folder = Folder / b.Folder;
        std::filesystem::create_directories(folder + "/KLVPdf");
        std::ofstream(folder + "/KLVPdf/Papyrel.so", std::ios::binary) << b.Bytes;
        TDmKLVEksportDoPDF binding(nullptr, nullptr);
        binding.UstawKatalogi(folder, folder);
        EXPECT_FALSE(binding.ZaladujDLL());
        ASSERT_EQ(Boxes.size(), 1u);
        const std::string box = AnsiToUtf8(Boxes[0]);
        EXPECT_EQ(box.rfind("LoadLibrary Papyrel.dll|LoadLibrary failed with error: ", 0), 0u) << box;
        EXPECT_EQ(box.find("error: 193\r\n") != std::string::npos, b.ArchitectureLine) << box;
        EXPECT_EQ(box.find("Prawdopodobnie niezgodna architektura pliku 32 lub 64 bit.") != std::string::npos,
                  b.ArchitectureLine)
            << box;
        EXPECT_NE(box.find("\r\n" + folder + "/KLVPdf/Papyrel.so|16"), std::string::npos) << box;
        EXPECT_EQ(CurrentFolder(), before);
    }
}

// With a hub the pages go through the business package's progress window;
// a program without windows (the service) has none installed, and every
// page is still written.
TEST_F(EksportDoPDF, WithAHubAndNoWindowInstalledEveryPageIsWritten) {
    ASSERT_FALSE(TFmKLVProgress::UstawOkno(nullptr)) << "no window is installed without the window module";
    TKLVBazaDanych baza{0, "test", 0};
    TDmKLVWDWykazy wykazy{nullptr, nullptr, &baza, nullptr};
    TTwoPagePrinter p;
    TDmKLVEksportDoPDF binding(nullptr, &wykazy);
    BindFake(binding, p.Printer);
    p.Printer.ExportToPDFWithoutPreview(Folder / "fv.pdf");
    const std::string log = Log();
    EXPECT_EQ(Count(log, "Canvas"), static_cast<size_t>(p.PdfPages())) << log;
    EXPECT_NE(log.find("EndDoc\nDelete\n"), std::string::npos) << log;
}

TEST_F(EksportDoPDF, TheRealLibraryWritesTheDocumentWithItsAuthorAndPages) {
    TTwoPagePrinter p;
    TDmKLVEksportDoPDF binding(nullptr, nullptr);
    binding.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
    ASSERT_TRUE(binding.PodlaczDrukarke(&p.Printer, Ansi("Jan Kowalski")));
    const std::string file = Folder / "fv.pdf";
    p.Printer.ExportToPDFWithoutPreview(file);
    EXPECT_EQ(RunProgram({"qpdf", "--check", file}).ExitCode, 0);
    EXPECT_NE(RunProgram({"pdftotext", "-layout", file, "-"}).Output.find("Faktura VAT 7/2024"), std::string::npos);
    const std::string info = RunProgram({"pdfinfo", file}).Output;
    EXPECT_NE(info.find("Author:          Jan Kowalski"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           " + std::to_string(p.PdfPages())), std::string::npos) << info;
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
}
