// Export types: the built-in list, the PDF types that follow their handlers,
// the default PDF name, the hand-off of PDF output and of the mailed PDF, the
// flags of OnGetExportTypes, and one metafile per page that other programs
// render as the page.
#include <cairo.h>
#include <gtest/gtest.h>

#include <regex>

#include "library/foundation/EMException.h"
#include "library/print/TMPrintDialogs.h"
#include "library/print/tests/PrintTestSupport.h"
#include "platform/PdfDocument.h"
#include "platform/Pictures.h"
#include "platform/TCanvas.h"
#include "platform/tests/DrawingTestSupport.h"

namespace {

// Asks for the names one index after another until GetExportType returns an empty string, its
// answer for an index past the end. The result depends on PrintOptions at the moment of the call,
// so a test sets the option first and then compares the whole list, order included.
std::vector<AnsiString> VisibleTypes(const TMPrinter& printer) {
    std::vector<AnsiString> names;
    for (int i = 0; !printer.GetExportType(i).empty(); ++i) names.push_back(printer.GetExportType(i));
    return names;
}

// Switches the global message language for one scope and puts the earlier value back on leaving
// it. The names of the built-in export types follow it: with 1 the second type is "Plain text",
// with 0 it is the Polish name.
class TLanguage {
public:
    explicit TLanguage(int language) : FSaved(EMException::Language) { EMException::Language = language; }
    ~TLanguage() { EMException::Language = FSaved; }

private:
    int FSaved;
};

// The save dialog answered with a fixed name, as the controls library would
// after the operator typed it; the requests are kept.
class TSaveAnswer {
public:
    // The handler captures `this`, so the object has to stay alive, and at the same address, for
    // as long as a save dialog may be requested. A second instance replaces the handler of the
    // first, whose Requests then stop growing.
    explicit TSaveAnswer(const std::string& file) {
        PrintDialogs().SaveFile = [this, file](TMSaveDialogRequest& request) {
            // The copy is taken before FileName is filled in, so Requests shows what the printer
            // asked for and not the answer given here.
            Requests.push_back(request);
            request.FileName = file;
            return true;
        };
    }
    // Leaves no handler behind, so a save dialog requested later goes back to the windowless
    // answer, which is cancelled.
    ~TSaveAnswer() { PrintDialogs().SaveFile = nullptr; }
    std::vector<TMSaveDialogRequest> Requests;
};

// Stands in for an application's PDF handler: paints the graphic pages from … to, zero-based and
// both included, into a PDF at `file`.
void WritePdf(TMPrinter* printer, const AnsiString& file, int from, int to) {
    TPdfDocument pdf(file);
    TPdfPageSetup setup;
    // The same 300 goes to Paint below as horizontal and vertical resolution. The two must agree,
    // or the page would be drawn at the wrong scale.
    setup.InputXRes = setup.InputYRes = 300;
    pdf.BeginDoc(setup, TPdfMetadata{});
    TCanvas canvas(pdf.Page());
    for (int i = from; i <= to; ++i) {
        // BeginDoc has already opened the first page, so NewPage is called only between pages: for
        // 0 … 2 it runs twice and the file gets three pages.
        if (i > from) {
            pdf.NewPage();
            // The canvas was bound to the page before; without this line it would go on drawing
            // there.
            canvas.SetHandle(pdf.Page());
        }
        printer->GraphicDoc->GetPages(i)->Paint(&canvas, 0, 0, 300, 300, pctxDriver, nullptr);
    }
    // The canvas object lives until the function returns, so it lets go of the last page before
    // EndDoc completes the document.
    canvas.SetHandle(nullptr);
    pdf.EndDoc();
}

// The share of pixels (0 … 1) where the two images of one size differ by
// more than `delta` in a channel (1 when the sizes differ). A metafile drawn
// at the reference resolution renders pixel for pixel, so no neighbourhood
// needs searching.
double DifferingPixels(cairo_surface_t* a, cairo_surface_t* b, int delta) {
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 1;
    // Cairo may hold back drawing operations; a flush is required before the pixel memory is read
    // directly.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    long differing = 0;
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes and may be larger than w * 4, so the row offset is added to the
        // byte pointer before the cast to 32-bit pixels.
        const auto* ra =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        const auto* rb =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x) {
            // Shifts 0, 8 and 16 compare the three colour channels; the top byte is left out. With
            // delta 48, channel values 200 and 152 still count as equal, 200 and 151 do not. The
            // break makes a pixel count once, however many of its channels differ.
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = static_cast<int>((ra[x] >> shift) & 0xFF) - static_cast<int>((rb[x] >> shift) & 0xFF);
                if (d > delta || d < -delta) {
                    ++differing;
                    break;
                }
            }
        }
    }
    // Multiplying as double keeps the pixel count of a large image from overflowing an int.
    return static_cast<double>(differing) / (static_cast<double>(w) * h);
}

}  // namespace

TEST(PrinterExport, BuiltInTypesPerLanguageAndPrintOption) {
    {
        TLanguage english(1);
        TMPrinter p(nullptr);
        p.PrintOptions = mpoBoth;
        EXPECT_EQ(VisibleTypes(p), (std::vector<AnsiString>{"EMF", "Plain text", "Dot printer format"}));
        p.PrintOptions = mpoGraphic;
        EXPECT_EQ(VisibleTypes(p), (std::vector<AnsiString>{"EMF"}));
        p.PrintOptions = mpoText;
        // A text-only printout still offers EMF, so the list is as long as with mpoBoth; only
        // mpoGraphic shortens it.
        EXPECT_EQ(VisibleTypes(p).size(), 3u);
        EXPECT_EQ(p.GetExportType(3), "");
        // A negative index is answered like one past the end, with an empty name and without an
        // exception.
        EXPECT_EQ(p.GetExportType(-1), "");
        p.RunExportType(7);  // past the end: nothing
    }
    // The block above has ended, so the English setting is already undone when this one takes
    // hold.
    TLanguage polish(0);
    TMPrinter p(nullptr);
    p.PrintOptions = mpoBoth;
    EXPECT_EQ(VisibleTypes(p),
              (std::vector<AnsiString>{"EMF", Ansi("Tekst do przeglądania"), Ansi("Plik dla drukarki igłowej")}));
}

TEST(PrinterExport, PdfTypesFollowTheirHandlers) {
    TLanguage english(1);
    TMPrinter p(nullptr);
    p.PrintOptions = mpoBoth;
    const auto pdf = [](TObject*, const AnsiString&, int, int, bool) {};
    const auto mail = [](TObject*, const AnsiString&) {};
    const std::vector<AnsiString> builtIn{"EMF", "Plain text", "Dot printer format"};
    // Builds the expected list by appending to the built-in names, since the PDF types are
    // expected behind them.
    auto with = [&](std::vector<AnsiString> extra) {
        auto all = builtIn;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };

    p.SetOnSendPdfInEmail(mail);  // before OnPDFPrint: no e-mail type yet
    EXPECT_EQ(VisibleTypes(p), builtIn);
    p.SetOnPDFPrint(pdf);
    EXPECT_EQ(VisibleTypes(p), with({"PDF", "PDF in e-mail"}));
    p.SetOnPDFPrint(pdf);  // twice: still one of each
    p.SetOnSendPdfInEmail([](TObject*, const AnsiString&) {});
    EXPECT_EQ(VisibleTypes(p), with({"PDF", "PDF in e-mail"}));
    // Removing the PDF handler takes the e-mail type away as well, although nothing cleared the
    // mail handler: mailing needs a PDF to be produced first.
    p.SetOnPDFPrint(nullptr);
    EXPECT_EQ(VisibleTypes(p), builtIn);
    p.SetOnPDFPrint(pdf);
    p.SetOnSendPdfInEmail(nullptr);
    EXPECT_EQ(VisibleTypes(p), with({"PDF"}));

    // A registered handler under another name keeps its place and options.
    p.RegisterExportType(TMExportHandler(&p, &TMPrinter::DefaultExportTextToFile), "Tekst", mpoBoth);
    // The registration above passed mpoBoth, yet "Tekst" is missing from the graphic list. Under
    // mpoText it then appears at index 1, where "Plain text" used to be.
    p.PrintOptions = mpoGraphic;
    EXPECT_EQ(VisibleTypes(p), (std::vector<AnsiString>{"EMF", "PDF"}));
    p.PrintOptions = mpoText;
    EXPECT_EQ(VisibleTypes(p), (std::vector<AnsiString>{"EMF", "Tekst", "Dot printer format", "PDF"}));
    // A type is identified by its object and method together, not by its name. With EMF gone the
    // later types move up, so "Tekst" goes from index 1 to 0.
    p.UnregisterExportType(TMExportHandler(&p, &TMPrinter::DefaultExportToEMF));
    EXPECT_EQ(p.GetExportType(0), "Tekst");
    p.ClearExportTypes();
    EXPECT_EQ(p.GetExportType(0), "");
}

TEST(PrinterExport, ExportTypeFlagsChangeOnlyWhatTheHandlerSets) {
    TLanguage english(1);
    TMPrinter p(nullptr);
    p.PrintOptions = mpoBoth;
    p.SetOnPDFPrint([](TObject*, const AnsiString&, int, int, bool) {});
    std::vector<bool> seen;
    // The flags arrive holding the current state, and `seen` is filled before the change. The mail
    // flag is false because this printer has no mail handler.
    p.OnGetExportTypes = [&](bool& metafiles, bool& pdf, bool& mail, bool& plain) {
        seen = {metafiles, pdf, mail, plain};
        plain = false;  // only this one is set
    };
    p.Export(nullptr);  // several types: the windowless dialog chooses none
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, true}));
    // The cleared flag still hides "Plain text" after Export has returned.
    EXPECT_EQ(VisibleTypes(p), (std::vector<AnsiString>{"EMF", "Dot printer format", "PDF"}));

    // With one visible type left it runs without the dialog.
    int pdfCalls = 0;
    p.SetOnPDFPrint([&](TObject*, const AnsiString&, int, int, bool) { ++pdfCalls; });
    p.OnGetExportTypes = [](bool& metafiles, bool&, bool&, bool&) { metafiles = false; };
    // mpoGraphic hides the text types and the event switches EMF off, which leaves PDF as the only
    // visible type.
    p.PrintOptions = mpoGraphic;
    TTestFolder folder;
    TSaveAnswer answer(folder / "wynik.pdf");
    auto band = GraphicTextBand("x");
    p.OnBuildDoc = [&](TObject*, TMPrintDocument* doc) { AddRecords(doc, band.get(), 1); };
    // The pages have to exist before Export, since the handler is given a page range of the built
    // document.
    p.RebuildGraphicDoc();
    // Leaving the arguments untouched accepts the offered range. Without a handler the question
    // would go to the windowless dialog, which cancels.
    p.OnPageRange = [](TObject*, bool&, int&, int&, int, bool exportMode, int&) { EXPECT_TRUE(exportMode); };
    p.Export(nullptr);
    EXPECT_EQ(VisibleTypes(p), (std::vector<AnsiString>{"PDF"}));
    EXPECT_EQ(pdfCalls, 1);
    ASSERT_EQ(answer.Requests.size(), 1u);
    EXPECT_EQ(answer.Requests[0].DefaultExt, "pdf");
    EXPECT_EQ(answer.Requests[0].Filter, "Extended pdf (*.pdf)|*.PDF|All files (*.*)|*.*");
}

TEST(PrinterExport, DefaultPdfFileName) {
    TMPrinter p(nullptr);
    p.JobTitle = "Faktura 1/2024: kopia";
    // The slash and the colon each become an underscore while blanks stay, giving "Faktura 1_2024_
    // kopia_". The seventeen digits differ from call to call, so only their number is checked.
    EXPECT_TRUE(std::regex_match(p.DefaultPdfFileName(), std::regex("Faktura 1_2024_ kopia_[0-9]{17}\\.pdf")))
        << p.DefaultPdfFileName();
    p.JobTitle = "a\\b/c:d*e<f>g|h\"i'j&k^l";
    EXPECT_TRUE(std::regex_match(p.DefaultPdfFileName(), std::regex("a_b_c_d_e_f_g_h_i_j_k_l_[0-9]{17}\\.pdf")));
    // With an empty title a fixed name takes its place, so the file name never starts with the
    // bare underscore and digits.
    p.JobTitle = "";
    EXPECT_TRUE(std::regex_match(p.DefaultPdfFileName(), std::regex("Kelvora_7_[0-9]{17}\\.pdf")));
}

TEST(PrinterExport, PdfWithoutPreviewHandsOverTheGraphicDocument) {
    TTestFolder folder;
    TMPrinter p(nullptr);
    p.PrintOptions = mpoBoth;
    auto graphic = GraphicTextBand("Faktura graficzna");
    auto text = TextLineBand(20, "Faktura tekstowa");
    p.OnBuildDoc = [&](TObject*, TMPrintDocument* doc) {
        // The one event serves both documents; TextMode tells which is being built. The two bands
        // carry different words, so the text found in the PDF shows which document was painted.
        AddRecords(doc, doc->TextMode() ? text.get() : graphic.get(), 1);
    };
    // Starts with the wrong value on purpose: if the handler were never called, the check below
    // would fail.
    bool handedText = true;
    p.SetOnPDFPrint([&](TObject* sender, const AnsiString& file, int from, int to, bool textMode) {
        handedText = textMode;
        WritePdf(static_cast<TMPrinter*>(sender), file, from, to);
    });
    const std::string file = folder / "faktura.pdf";
    p.ExportToPDFWithoutPreview(file);
    EXPECT_FALSE(handedText);
    // qpdf judges the structure of the file and pdftotext its content; the "-" sends the extracted
    // text to standard output, where the search reads it.
    EXPECT_EQ(RunProgram({"qpdf", "--check", file}).ExitCode, 0);
    EXPECT_NE(RunProgram({"pdftotext", file, "-"}).Output.find("Faktura graficzna"), std::string::npos);
}

TEST(PrinterExport, TheMailedPdfIsPrivateAndGoneAfterwards) {
    TTestFolder folder;
    // Moves the temporary files into the test's folder, where the checks below can find one left
    // behind.
    setenv("TMPDIR", folder.Path().c_str(), 1);
    TMPrinter p(nullptr);
    p.JobTitle = "FV 7/2024";
    auto band = GraphicTextBand("Do klienta");
    p.OnBuildDoc = [&](TObject*, TMPrintDocument* doc) { AddRecords(doc, band.get(), 1); };
    p.SetOnPDFPrint([&](TObject* sender, const AnsiString& file, int from, int to, bool) {
        WritePdf(static_cast<TMPrinter*>(sender), file, from, to);
    });
    std::string handed;
    bool fail = false;
    p.SetOnSendPdfInEmail([&](TObject*, const AnsiString& file) {
        handed = file;
        struct stat info {};
        // Inside a lambda a failed ASSERT leaves only the lambda; the test itself goes on.
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        // The mask keeps the permission bits: the owner may read and write, group and others get
        // nothing. It has to be checked in here, since the file is gone once the export returns.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_NE(RunProgram({"pdftotext", file, "-"}).Output.find("Do klienta"), std::string::npos);
        if (fail) throw Exception(u"no mail server");
    });
    p.DefaultExportToMailPDF(&p);
    // rfind with position 0 can match only at the start, so this tests the prefix: the temporary
    // folder followed by the cleaned job title.
    EXPECT_EQ(handed.rfind(folder.Path() + "/FV 7_2024_", 0), 0u) << handed;
    EXPECT_FALSE(std::filesystem::exists(handed));

    fail = true;
    // An exception from the mail handler has to reach the caller, and the file must still be
    // deleted on the way out.
    EXPECT_THROW(p.DefaultExportToMailPDF(&p), Exception);
    EXPECT_FALSE(std::filesystem::exists(handed));
    // The folder disappears at the end of the test, so TMPDIR must not go on pointing to it for
    // later tests in this process.
    unsetenv("TMPDIR");
    // Catches a PDF left under some other name than the one last handed to the handler.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
}

TEST(PrinterExport, TextFileExportsAskForAFile) {
    TTestFolder folder;
    TMPrinter p(nullptr);
    p.PrintOptions = mpoText;
    p.SetTextHeight(1);
    p.SetCopies(2);
    auto band = TextLineBand(4, "abcd");
    p.OnBuildDoc = [&](TObject*, TMPrintDocument* doc) { AddRecords(doc, band.get(), 1); };
    p.RebuildTextDoc();
    // Without a page-range answer or a file, nothing is written.
    p.DefaultPrintTextToFile(&p);
    p.OnPageRange = [](TObject*, bool&, int&, int&, int, bool exportMode, int&) { EXPECT_TRUE(exportMode); };
    // The range is now answered but the save dialog is still cancelled, so each of the two
    // questions is shown to stop the export by itself.
    p.DefaultPrintTextToFile(&p);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    TSaveAnswer answer(folder / "wydruk.prn");
    p.DefaultPrintTextToFile(&p);
    // Copies is 2, so the printer file holds the document twice; the plain text export below holds
    // it once.
    EXPECT_EQ(Occurrences(FileBytes(folder / "wydruk.prn"), "abcd"), 2u);  // the document Copies times
    EXPECT_EQ(answer.Requests.back().Options,
              unsigned{msdOverwritePrompt | msdHideReadOnly | msdPathMustExist | msdEnableSizing});
    // Takes over the save dialog from `answer`, so the next request is recorded in `plain`.
    TSaveAnswer plain(folder / "wydruk.txt");
    p.DefaultExportTextToFile(&p);
    EXPECT_EQ(FileBytes(folder / "wydruk.txt"), "abcd\r\n");
    EXPECT_EQ(plain.Requests.back().DefaultExt, "txt");
}

TEST(PrinterExport, MetafilePagesRenderAsThePage) {
    TTestFolder folder;
    TLanguage english(1);
    TMPrinter p(nullptr);
    p.PreviewTitle = "Lista";
    // Records wider than the page continue on one sub-page each.
    auto band = GraphicTextBand("", 1000, 1200);
    std::vector<AnsiString> texts;
    // Six records on three pages are two per page, so the page with index p begins with text 2p +
    // 1: "Wiersz 1", "Wiersz 3" and "Wiersz 5".
    for (int i = 0; i < 6; ++i) texts.push_back("Wiersz " + std::to_string(i + 1));
    ShowTextsPerRecord(band.get(), texts);
    p.OnBuildDoc = [&](TObject*, TMPrintDocument* doc) {
        doc->AddMultipageRecords(1, 6, band.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, false, 0);
    };
    p.RebuildGraphicDoc();
    ASSERT_EQ(p.GraphicDoc->GetPageCount(), 3);
    ASSERT_EQ(p.GraphicDoc->GetPages(2)->GetSubpageCount(), 1);
    TSaveAnswer answer(folder / "list.emf");
    p.OnPageRange = [](TObject*, bool&, int&, int&, int, bool, int&) {};
    p.DefaultExportToEMF(&p);
    EXPECT_EQ(answer.Requests[0].Title, "File name prefix");

    // Page sizes are in tenths of a millimetre, 254 to the inch, and become pixels at 96 per inch.
    // A width of 2000 gives 2000 * 96 / 254 = 755, the fraction being dropped.
    const int width = p.GraphicDoc->PageWidth() * 96 / 254, height = p.GraphicDoc->PageHeight() * 96 / 254;
    for (int page = 0; page < 3; ++page) {
        // Sub-page -1 stands for the page itself and 0 for its first sub-page; the files mark them
        // with the letters A and B.
        for (int sub = -1; sub < 1; ++sub) {
            // The chosen name serves as a prefix: "list.emf" becomes "list0001A.emf" for the first
            // page and "list0001B.emf" for its sub-page.
            const std::string name = "list000" + std::to_string(page + 1) + (sub < 0 ? "A" : "B") + ".emf";
            SCOPED_TRACE(name);
            const std::string emf = folder / name;
            ASSERT_TRUE(std::filesystem::exists(emf));
            const std::string bytes = FileBytes(emf);
            // The description names the page: "Lista page 3A / 3".
            const std::string description = "Lista page " + std::to_string(page + 1) + (sub < 0 ? "A" : "B") + " / 3";
            // The metafile stores its description in 16-bit characters. Widening char by char is
            // enough because the text is plain ASCII; the search then compares two bytes for each
            // character.
            std::u16string wide(description.begin(), description.end());
            EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)),
                      std::string::npos);

            ASSERT_EQ(RunProgram({"emf2svg-conv", "-i", emf, "-o", emf + ".svg"}).ExitCode, 0);
            // Width, height and white background match the reference bitmap below; with another
            // size DifferingPixels would return 1 at once.
            ASSERT_EQ(RunProgram({"rsvg-convert", "-w", std::to_string(width), "-h", std::to_string(height), "-b",
                                  "white", "-o", emf + ".png", emf + ".svg"})
                          .ExitCode,
                      0);
            cairo_surface_t* rendered = cairo_image_surface_create_from_png((emf + ".png").c_str());
            ASSERT_EQ(cairo_surface_status(rendered), CAIRO_STATUS_SUCCESS);

            TBitmap expected(width, height);
            expected.Canvas()->Brush()->SetColor(clWhite);
            expected.Canvas()->FillRect(TRect{0, 0, width, height});
            TMPrintPage* shown = p.GraphicDoc->GetPages(page);
            if (sub >= 0) shown = shown->GetSubpages(sub);
            shown->Paint(expected.Canvas(), 0, 0, 96, 96, pctxEMF, nullptr);
            // This surface belongs to the bitmap's canvas and is not destroyed here, unlike
            // `rendered`, which the PNG loader handed to the caller.
            cairo_surface_t* reference = expected.Canvas()->Handle()->Surface();
            // Two blank images would pass this comparison too, which is why the share of dark
            // pixels is checked next.
            EXPECT_LT(DifferingPixels(reference, rendered, 48), 0.01);
            EXPECT_GT(DarkShare(rendered, 0, 0, width, height), 0.0005);  // the text is there
            // The page's texts are texts of the metafile, not pixels of a picture.
            EXPECT_NE(FileBytes(emf + ".svg").find("Wiersz " + std::to_string(2 * page + 1)), std::string::npos);
            cairo_surface_destroy(rendered);
            // The test folder is deleted at the end, so a picture wanted for inspection is copied
            // next to the test binary.
            if (page == 2 && sub == -1 && std::getenv("BRASSEL_KEEP_DRAWINGS"))
                RunProgram({"cp", emf + ".png", std::string(TEST_BINARY_DIR) + "/metafile-page.png"});
        }
    }
    // A sub-page that does not exist writes nothing.
    p.ExportGraphicToEMF(folder / "none.emf", 0, 1);
    p.ExportGraphicToEMF(folder / "none.emf", 3, -1);
    EXPECT_FALSE(std::filesystem::exists(folder / "none.emf"));
    // A file that cannot be created is an error, unlike a page that does not exist: number 981,
    // with the path as its info.
    ExpectPrintError([&] { p.ExportGraphicToEMF(folder / "missing/x.emf", 0, -1); }, 981, folder / "missing/x.emf");
}
