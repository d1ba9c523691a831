// Papyrel driven as its host drives it: loaded with dlopen from the folder
// "KLVPdf", its thirteen functions looked up by name, the pages drawn on a
// canvas of the host's own attached to the handle the library hands out,
// and the file checked with real PDF readers.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cairo.h>
#include <climits>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "interfaces/KLVPdfCreatorApi.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintDocument.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Pictures.h"
#include "platform/TCanvas.h"
#include "platform/tests/DrawingTestSupport.h"

namespace {

// The pieces after "/bin/" are joined as adjacent string literals, so the folder and library
// macros must stay literals and cannot become variables.
const std::string LibraryPath = std::string(TEST_BINARY_DIR) + "/bin/" KLV_PDF_FOLDER "/" KLV_PDF_LIBRARY;

// The library's functions as a table of typed pointers, filled by Load. None of the calls takes an
// engine argument, so there is one engine at a time, held inside the library, and the handle is
// not closed here. What one test leaves in the library could therefore reach the next, which is
// why the fixture deletes the engine after each test.
struct TPapyrel {
    void* Handle = nullptr;
    KLVCreatePdfCreatorFn Create = nullptr;
    KLVDeletePdfCreatorFn Delete = nullptr;
    KLVPdfCreatorBeginDocFn BeginDoc = nullptr;
    KLVPdfCreatorEndDocFn EndDoc = nullptr;
    KLVPdfCreatorCanvasFn Canvas = nullptr;
    KLVPdfCreatorAbortFn Abort = nullptr;
    KLVPdfCreatorNewPageFn NewPage = nullptr;
    KLVPdfCreatorInputXResFn InputXRes = nullptr;
    KLVPdfCreatorInputYResFn InputYRes = nullptr;
    KLVPdfCreatorSetInputXResFn SetInputXRes = nullptr;
    KLVPdfCreatorSetInputYResFn SetInputYRes = nullptr;
    KLVPdfCreatorPageWidthFn PageWidth = nullptr;
    KLVPdfCreatorPageHeightFn PageHeight = nullptr;

    // Fn is deduced from the member passed in, so the cast cannot drift from the declared pointer
    // type. A missing name is recorded with EXPECT, not ASSERT, so one run lists all the names
    // that are absent.
    template <class Fn>
    void Find(Fn& fn, const char* name) {
        fn = reinterpret_cast<Fn>(dlsym(Handle, name));
        EXPECT_NE(fn, nullptr) << name;
    }
    // False means only that dlopen failed; a missing function leaves its pointer null and marks
    // the test failed, yet Load still returns true. RTLD_NOW makes unresolved symbols fail here
    // instead of at a later call, and RTLD_LOCAL keeps the library's symbols out of the global
    // scope, so they are reached through dlsym.
    bool Load() {
        Handle = dlopen(LibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!Handle) return false;
        Find(Create, "KLVCreatePdfCreator");
        Find(Delete, "KLVDeletePdfCreator");
        Find(BeginDoc, "KLVPdfCreatorBeginDoc");
        Find(EndDoc, "KLVPdfCreatorEndDoc");
        Find(Canvas, "KLVPdfCreatorCanvas");
        Find(Abort, "KLVPdfCreatorAbort");
        Find(NewPage, "KLVPdfCreatorNewPage");
        Find(InputXRes, "KLVPdfCreatorInputXRes");
        Find(InputYRes, "KLVPdfCreatorInputYRes");
        Find(SetInputXRes, "KLVPdfCreatorSetInputXRes");
        Find(SetInputYRes, "KLVPdfCreatorSetInputYRes");
        Find(PageWidth, "KLVPdfCreatorPageWidth");
        Find(PageHeight, "KLVPdfCreatorPageHeight");
        return true;
    }
};

// Each test gets a fresh fixture and so loads the library anew through P before its body runs.
class Papyrel : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // dlerror gives the loader's own reason, so it has to be read right after the failed
        // dlopen.
        ASSERT_TRUE(P.Load()) << dlerror();
    }
    // GoogleTest runs this even when SetUp failed fatally, and then Delete may still be null.
    // Tests that have deleted their engine already are fine, since a second delete does nothing.
    void TearDown() override {
        if (P.Delete) P.Delete();
        DrawingTest::TearDown();
    }
    // Creates with the host's texts given as UTF-8 literals.
    unsigned char Create(const std::string& file, unsigned char keep = 0, int left = 0, int right = 0, int bottom = 0,
                         int top = 0, unsigned char orientation = KLV_PDF_PORTRAIT) {
        // The two strings are named locals so that the pointers from c_str stay valid for the
        // whole call. The library takes the margins in the order left, right, bottom, top, in
        // percent of the page.
        const AnsiString author = Ansi("Jan Kowalski, Łódź");
        const AnsiString title = Ansi("Faktura VAT – zażółć gęślą jaźń");
        return P.Create(author.c_str(), file.c_str(), title.c_str(), keep, left, right, bottom, top, orientation,
                        nullptr);
    }
    static std::string Info(const std::string& pdf) { return RunProgram({"pdfinfo", "-enc", "UTF-8", pdf}).Output; }
    // One field of pdfinfo's answer, without the padding.
    static std::string InfoField(const std::string& pdf, const std::string& key) {
        std::istringstream lines(Info(pdf));
        for (std::string line; std::getline(lines, line);) {
            // rfind with position 0 tests for a prefix only. The colon is part of the match, so a
            // key has to be the whole field name: "Pages" does not pick up the "Page size:" line.
            if (line.rfind(key + ":", 0) != 0) continue;
            // Skips the colon and the blanks that align the values: for "Pages:      2" the search
            // starts at index 6 and the result is "2". A field with nothing after its colon gives
            // an empty string.
            const auto start = line.find_first_not_of(' ', key.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
        // Differs from the empty string on purpose, so a failed comparison shows whether the field
        // was missing or merely blank.
        return "(none)";
    }
    TPapyrel P;
};

// Draws one invoice page with every position scaled from the canvas's own resolution, so the
// canvas must already be attached to a page. The logo may be null, and the page is then drawn
// without it.
void DrawInvoicePage(TCanvas& canvas, int page, TJPEGImage* logo) {
    const int res = canvas.PixelsPerInchX();
    // Turns tenths of a millimetre into pixels, 254 of them to the inch, dropping the fraction: at
    // 300 per inch, mm(100) is 30000 / 254 = 118.
    auto mm = [res](int tenths) { return tenths * res / 254; };
    canvas.Font()->SetName("Arial");
    // A point size as pixels, 14 * 300 / 72 = 58 at 300 per inch. The minus sign follows the
    // Windows convention in which a negative height measures the characters and not the line cell.
    canvas.Font()->SetHeight(-(14 * res / 72));
    canvas.Font()->SetColor(clBlack);
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut(mm(100), mm(100), Ansi("Faktura VAT nr FV/12/2024 – strona ") + std::to_string(page).c_str());
    canvas.Font()->SetName("Times New Roman");
    canvas.Font()->SetHeight(-(10 * res / 72));
    canvas.TextOut(mm(100), mm(250), Ansi("Sprzedawca: Przedsiębiorstwo Handlowe „Żółw” Sp. z o.o., Łódź"));
    canvas.TextOut(mm(100), mm(300), Ansi("Nabywca: Grześ Ślusarczyk, ul. Źródlana 5, Gdańsk"));
    // Below 85 pixels per inch mm(3) comes to 0, so the pen is held to at least one pixel.
    canvas.Pen()->SetWidth(std::max(1, mm(3)));
    canvas.MoveTo(mm(100), mm(400));
    canvas.LineTo(mm(1800), mm(400));
    for (int row = 0; row < 5; ++row) {
        const int y = mm(450 + row * 80);
        canvas.TextOut(mm(100), y, Ansi("Towar ąę ") + std::to_string(row + 1).c_str());
        canvas.TextOut(mm(1500), y, Ansi("12,50 zł"));
        canvas.MoveTo(mm(100), y + mm(70));
        canvas.LineTo(mm(1800), y + mm(70));
    }
    // The target is 400 by 300 tenths, the same 4:3 shape as the 80 by 60 bitmap the caller
    // supplies, so the logo is not distorted.
    if (logo) canvas.StretchDraw(Rect(mm(1400), mm(50), mm(1800), mm(350)), logo);
}

}  // namespace

// The set takes only symbols of kind T, global functions in the text section, so other exported
// kinds do not count. Two names are spot-checked here because Load has already looked up all
// thirteen by name; the size check is what catches an additional function.
TEST_F(Papyrel, ExportsExactlyTheThirteenFunctions) {
    const auto symbols = RunProgram({"nm", "-D", "--defined-only", LibraryPath});
    ASSERT_EQ(symbols.ExitCode, 0);
    std::set<std::string> exported;
    std::istringstream lines(symbols.Output);
    std::string address, kind, name;
    while (lines >> address >> kind >> name)
        if (kind == "T") exported.insert(name);
    EXPECT_EQ(exported.size(), 13u);
    EXPECT_TRUE(exported.count("KLVCreatePdfCreator"));
    EXPECT_TRUE(exported.count("KLVPdfCreatorPageHeight"));
}

TEST_F(Papyrel, TwoPagesWithPolishTextLinesAndAJpegPicture) {
    const std::string pdf = PathOf("faktura.pdf");
    // With the keep argument at 0 the engine starts at an input resolution of 300; with 1 it stays
    // at the engine's own, as CreatingTwiceLeavesTheSecondEngine checks.
    ASSERT_EQ(Create(pdf, 0, 5, 5, 5, 5), 1);
    EXPECT_EQ(P.InputXRes(), 300);
    EXPECT_EQ(P.InputYRes(), 300);
    TBitmap source(80, 60);
    source.Canvas()->Brush()->SetColor(RGB(20, 110, 60));
    source.Canvas()->FillRect(Rect(0, 0, 80, 60));
    source.Canvas()->Brush()->SetColor(clWhite);
    source.Canvas()->FillRect(Rect(20, 15, 60, 45));
    TJPEGImage logo;
    logo.Assign(&source);

    TCanvas canvas;  // the host's own canvas
    P.BeginDoc();
    // The handle can be taken only after BeginDoc, because Canvas answers null until a document is
    // open.
    canvas.SetHandle(static_cast<TDeviceContext*>(P.Canvas()));
    ASSERT_TRUE(canvas.HandleAllocated());
    EXPECT_EQ(canvas.PixelsPerInchX(), 300);
    DrawInvoicePage(canvas, 1, &logo);
    P.NewPage();
    // Canvas answers for the current page, so the host attaches its canvas again after each
    // NewPage before it draws.
    canvas.SetHandle(static_cast<TDeviceContext*>(P.Canvas()));
    DrawInvoicePage(canvas, 2, nullptr);
    // The file has to be complete before the readers below open it, so the end comes first and the
    // engine goes before any check.
    P.EndDoc();
    P.Delete();

    EXPECT_EQ(RunProgram({"qpdf", "--check", pdf}).ExitCode, 0);
    const std::string text = RunProgram({"pdftotext", "-enc", "UTF-8", pdf, "-"}).Output;
    // Polish letters come back from pdftotext only if the PDF maps its glyphs to Unicode, so this
    // checks more than that the text is visible.
    EXPECT_NE(text.find("Faktura VAT nr FV/12/2024 – strona 1"), std::string::npos) << text;
    EXPECT_NE(text.find("strona 2"), std::string::npos);
    EXPECT_NE(text.find("Przedsiębiorstwo Handlowe „Żółw” Sp. z o.o., Łódź"), std::string::npos);
    EXPECT_NE(text.find("Grześ Ślusarczyk, ul. Źródlana 5, Gdańsk"), std::string::npos);
    EXPECT_EQ(InfoField(pdf, "Creator"), "Kelvora Varnholt Sp. z o.o.");
    EXPECT_EQ(InfoField(pdf, "Title"), "Faktura VAT – zażółć gęślą jaźń");
    EXPECT_EQ(InfoField(pdf, "Author"), "Jan Kowalski, Łódź");
    EXPECT_EQ(InfoField(pdf, "Pages"), "2");
    // A4 in points: 210 / 25.4 * 72 = 595.276 and 297 / 25.4 * 72 = 841.89. The 5 % margins leave
    // the sheet's size alone.
    EXPECT_EQ(InfoField(pdf, "Page size"), "595.276 x 841.89 pts (A4)");
    EXPECT_EQ(RunProgram({"mutool", "info", pdf}).ExitCode, 0);
    // mutool replaces %d with the page number, so page2.png exists only if the second page could
    // be rendered too.
    EXPECT_EQ(RunProgram({"mutool", "draw", "-q", "-o", PathOf("page%d.png"), "-r", "50", pdf}).ExitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(PathOf("page2.png")));
    // DCTDecode is the PDF name of the JPEG filter, so finding it shows that the logo is stored as
    // JPEG data.
    EXPECT_NE(ReadBytes(pdf).find("/DCTDecode"), std::string::npos);
    // A look at the first page: the keep-drawings switch leaves it behind.
    cairo_surface_t* page = RenderPdfPage(pdf, 100);
    ASSERT_NE(page, nullptr);
    cairo_surface_destroy(page);
}

TEST_F(Papyrel, CreatingTwiceLeavesTheSecondEngine) {
    ASSERT_EQ(Create(PathOf("first.pdf"), 0), 1);
    P.BeginDoc();
    ASSERT_NE(P.Canvas(), nullptr);
    // The first document is still open at this point. Creating again drops it without an end,
    // which is why first.pdf must not exist below.
    ASSERT_EQ(Create(PathOf("second.pdf"), 1, 0, 0, 0, 0, KLV_PDF_LANDSCAPE), 1);
    EXPECT_EQ(P.Canvas(), nullptr);  // the first engine and its document are gone
    EXPECT_EQ(P.InputXRes(), KLV_PDF_ENGINE_RESOLUTION);
    // Landscape width is A4's long side, 297 / 25.4 * 96 = 1122.5 pixels, with the fraction
    // dropped.
    EXPECT_EQ(P.PageWidth(), 1122);
    P.BeginDoc();
    P.EndDoc();
    EXPECT_FALSE(std::filesystem::exists(PathOf("first.pdf")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("second.pdf")));
}

TEST_F(Papyrel, PageSizeDropsTheFractionAndFollowsTheOrientation) {
    ASSERT_EQ(Create(PathOf("a.pdf")), 1);
    EXPECT_EQ(P.PageWidth(), 793);  // 793.7 pixels
    EXPECT_EQ(P.PageHeight(), 1122);
    P.SetInputXRes(150);
    // Zero lies below the range and is clamped to 1. The two axes are set separately, so X keeps
    // its 150.
    P.SetInputYRes(0);
    EXPECT_EQ(P.InputXRes(), 150);
    EXPECT_EQ(P.InputYRes(), 1);
    ASSERT_EQ(Create(PathOf("b.pdf"), 0, 0, 0, 0, 0, KLV_PDF_LANDSCAPE), 1);
    EXPECT_EQ(P.PageWidth(), 1122);
    EXPECT_EQ(P.PageHeight(), 793);
}

TEST_F(Papyrel, MarginsMoveTheOriginByPercentsOfTheLandscapePage) {
    const std::string pdf = PathOf("margins.pdf");
    // Left is 10 % and top 20 %, in the order left, right, bottom, top. The unequal values on a
    // landscape page would expose swapped sides or percentages taken of the portrait size.
    ASSERT_EQ(Create(pdf, 1, 10, 0, 0, 20, KLV_PDF_LANDSCAPE), 1);
    P.BeginDoc();
    TCanvas canvas(static_cast<TDeviceContext*>(P.Canvas()));
    canvas.Brush()->SetColor(clBlack);
    // Drawn at the canvas origin, so on the sheet the square should cover about 112 to 132 across
    // and 159 to 179 down. The box sampled for darkness lies just inside that, clear of the
    // blurred edges.
    canvas.FillRect(Rect(0, 0, 20, 20));  // at the margin's corner
    P.EndDoc();
    EXPECT_EQ(InfoField(pdf, "Page size"), "841.89 x 595.276 pts (A4)");
    cairo_surface_t* page = RenderPdfPage(pdf, 96);  // one PDF pixel per engine pixel
    ASSERT_NE(page, nullptr);
    // Left margin 112.2 pixels (10 % of 1122.5), top 158.7 (20 % of 793.7).
    EXPECT_GT(DarkShare(page, 114, 161, 130, 176), 0.95);
    // This box ends at 110 and 156, short of both margins, so ink here would mean that the origin
    // had not moved far enough.
    EXPECT_LT(DarkShare(page, 100, 140, 110, 156), 0.05);
    cairo_surface_destroy(page);
}

TEST_F(Papyrel, AbortedDocumentWritesNothing) {
    const std::string pdf = PathOf("aborted.pdf");
    // An existing file under the target name shows that an aborted document neither overwrites nor
    // removes it.
    ReplaceFileContents(pdf, "an older file");
    ASSERT_EQ(Create(pdf), 1);
    P.BeginDoc();
    P.Abort();
    // The end is still called after the abort: the abort marks the document as unwanted, and the
    // end is where the engine drops it.
    P.EndDoc();
    EXPECT_EQ(ReadBytes(pdf), "an older file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder), {}), 1);  // no temporary left
}

TEST_F(Papyrel, SetUpFailuresLeaveNoEngine) {
    // A working engine comes first, so the zeros below show that a failed create also removes the
    // engine that was there before.
    ASSERT_EQ(Create(PathOf("ok.pdf")), 1);
    EXPECT_EQ(Create(""), 0);
    EXPECT_EQ(P.InputXRes(), 0);
    EXPECT_EQ(P.Canvas(), nullptr);
    // The last argument is an orientation of 2, which is neither portrait nor landscape and makes
    // the create fail.
    EXPECT_EQ(Create(PathOf("x.pdf"), 0, 0, 0, 0, 0, 2), 0);
    EXPECT_EQ(P.PageWidth(), 0);
    // Without an engine the document's calls fail as the interface says;
    // deleting twice is harmless.
    EXPECT_THROW(P.BeginDoc(), EFCreateError);
    EXPECT_THROW(P.NewPage(), EInvalidGraphicOperation);
    EXPECT_THROW(P.EndDoc(), EFCreateError);
    P.Abort();
    P.Delete();
    P.Delete();
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.pdf")));
}

// With an engine, a call its document is not ready for is the failure it
// comes to, and leaves the document as it was: a page or an end before
// the begin draws and writes nothing, a second begin keeps the first
// document, which still ends whole.
TEST_F(Papyrel, CallsOutOfOrderAreTheFailureTheyComeTo) {
    const std::string pdf = PathOf("order.pdf");
    ASSERT_EQ(Create(pdf), 1);
    EXPECT_THROW(P.NewPage(), EInvalidGraphicOperation) << "a page before the begin";
    EXPECT_THROW(P.EndDoc(), EFCreateError) << "an end before the begin";
    EXPECT_FALSE(std::filesystem::exists(pdf));
    P.BeginDoc();
    P.NewPage();
    // The engine checks for an open document before it changes anything, so both pages survive the
    // refused begin and the count below is 2.
    EXPECT_THROW(P.BeginDoc(), EFCreateError) << "a second begin";
    P.EndDoc();
    EXPECT_EQ(InfoField(pdf, "Pages"), "2");
    // The first end took the document out of the engine. With nothing open and no abort asked for,
    // the end is an error.
    EXPECT_THROW(P.EndDoc(), EFCreateError) << "a second end";
    // The end after an abort, as a host calls it when the begin failed,
    // is quiet.
    P.Abort();
    P.EndDoc();
}

// A page begun and left blank is a page of the document, the last one too.
TEST_F(Papyrel, BlankPagesStayPagesToTheLast) {
    struct {
        int NewPages;
        const char* Pages;
    } const cases[] = {{0, "1"}, {1, "2"}, {3, "4"}};
    // BeginDoc opens the first page itself, so each case expects one page more than its calls of
    // NewPage.
    for (const auto& c : cases) {
        const std::string pdf = PathOf("blank" + std::to_string(c.NewPages) + ".pdf");
        ASSERT_EQ(Create(pdf), 1);
        P.BeginDoc();
        for (int i = 0; i < c.NewPages; ++i) P.NewPage();
        P.EndDoc();
        EXPECT_EQ(InfoField(pdf, "Pages"), c.Pages) << c.NewPages << " new pages";
    }
}

TEST_F(Papyrel, AFileThatCannotBeMadeIsTheHostsException) {
    // The create succeeds because it does not touch the disk for the file; a missing folder shows
    // only when the document is begun.
    ASSERT_EQ(Create(PathOf("no/such/folder/x.pdf")), 1);
    EXPECT_THROW(P.BeginDoc(), EFCreateError);
    EXPECT_EQ(P.Canvas(), nullptr);
    // The abort is what makes the following end quiet. Without it, an end with no open document
    // would throw EFCreateError.
    P.Abort();
    P.EndDoc();
}

TEST_F(Papyrel, BandDocumentPaintedPageByPageAsTheHostDoes) {
    // A header band with the page number, a footer band and a lines band
    // with a rule under each record: 70 records over three pages.
    TMPrintBand header(nullptr), footer(nullptr), lines(nullptr);
    header.SetName("Naglowek");
    lines.SetName("Linie");
    // Adds a field spanning columns c0 to c1 in one row. It takes the band's first style as it is
    // at that moment, so the style must be added before the field.
    auto field = [](TMPrintBand& band, int c0, int c1, int row, TMAlignment alignment) {
        TMPrintField* f = band.Fields()->Add();
        f->SetColBegin(band.Columns()->GetColumns(c0));
        f->SetColEnd(band.Columns()->GetColumns(c1));
        f->SetRowBegin(band.Rows()->GetRows(row));
        f->SetStyle(band.Styles()->Count() ? band.Styles()->GetStyles(0) : nullptr);
        f->SetAlignmentH(alignment);
        f->SetAlignmentV(maCenter);
        return f;
    };
    for (TMPrintBand* band : {&header, &footer}) {
        band->Columns()->Add()->SetWidth(1890);
        band->Rows()->Add()->SetHeight(band == &header ? 240 : 150);
        band->Styles()->Add()->Font()->SetSize(band == &header ? 14 : 8);
        field(*band, 0, 0, 0, band == &header ? maLeftTop : maCenter);
    }
    footer.Fields()->GetFields(0)->GetLines()->SetText(Ansi("Stopka – wydruk próbny"));
    // The handlers capture the bands by reference and refill the same few fields for each record,
    // so the bands must outlive the laying out. The page count read here is not yet final while
    // pages are still being added.
    header.OnPlacement = [&](TMPrintBand*, TMPrintDocument* doc, TMPrintRecordDescription& d) {
        header.Fields()->GetFields(0)->GetLines()->SetText(Ansi("Zestawienie sprzedaży, strona ") +
                                                           std::to_string(d.PageIndex + 1).c_str() + " / " +
                                                           std::to_string(doc->GetPageCount()).c_str());
    };
    // The widths add up to 1890, the page width set below.
    for (int width : {120, 1010, 380, 380}) lines.Columns()->Add()->SetWidth(width);
    lines.Rows()->Add()->SetHeight(78);
    lines.Rows()->Add()->SetHeight(3);
    lines.Styles()->Add()->Font()->SetSize(10);
    lines.Styles()->GetStyles(0)->SetMargin(0, 0.5);  // half an "x" inside both sides
    lines.Styles()->GetStyles(0)->SetMargin(2, 0.5);
    field(lines, 0, 0, 0, maRightBottom);
    field(lines, 1, 1, 0, maLeftTop);
    field(lines, 2, 2, 0, maRightBottom);
    field(lines, 3, 3, 0, maRightBottom);
    // The rule is no drawn line but an empty field across all four columns, filled with grey in
    // the second row, which is 3 high.
    TMPrintField* rule = field(lines, 0, 3, 1, maLeftTop);
    rule->SetBackground(true);
    rule->SetBackgroundColor(clGray);
    lines.OnPlacement = [&](TMPrintBand*, TMPrintDocument*, TMPrintRecordDescription& d) {
        lines.Fields()->GetFields(0)->GetLines()->SetText((std::to_string(d.RecordIndex + 1) + ".").c_str());
        lines.Fields()->GetFields(1)->GetLines()->SetText(
            Ansi(d.RecordIndex % 2 ? "Żurek śląski 500 ml" : "Mąka pszenna 1 kg"));
        lines.Fields()->GetFields(2)->GetLines()->SetText(Ansi("2,000 szt."));
        lines.Fields()->GetFields(3)->GetLines()->SetText(Ansi("12,50 zł"));
    };
    TMPrintDocument doc(false);
    // Tenths of a millimetre: A4 less 5 % left and right is 2100 * 0.90 = 1890, and less 3 % top
    // and bottom 2970 * 0.94 = 2791.8, taken as 2790. These must agree with the percentages given
    // to Create below.
    doc.SetPageWidth(1890);
    doc.SetPageHeight(2790);
    int top = 0, bottom = 0;
    doc.AddRecordsInOneColumn(70, &lines, maCenter, &header, maLeftTop, &footer, maCenter, 0, "", &top, &bottom, false,
                              0);
    // Header and footer leave 2790 - 240 - 150 = 2400 for records of 78 + 3 = 81, so 29 fit on a
    // page and 70 records split into 29, 29 and 12.
    ASSERT_EQ(doc.GetPageCount(), 3);
    // The header shows the final page count: its records modified at the end.
    header.OnModification = header.OnPlacement;
    // One header record per page, so three are modified, and each now reads the final page count.
    EXPECT_EQ(doc.CountAndModifyRecords(&header), 3);

    const std::string pdf = PathOf("zestawienie.pdf");
    ASSERT_EQ(Create(pdf, 0, 5, 5, 3, 3), 1);
    // Larger than A4 at 300 per inch, about 2480 by 3508 pixels, so the clip cuts nothing off.
    const TRect clip{0, 0, 3000, 4000};
    TCanvas canvas;
    P.BeginDoc();
    for (int i = 0; i < doc.GetPageCount(); ++i) {
        // BeginDoc has opened the first page already; a NewPage at index 0 would put a blank sheet
        // in front.
        if (i > 0) P.NewPage();
        canvas.SetHandle(static_cast<TDeviceContext*>(P.Canvas()));
        doc.GetPages(i)->Paint(&canvas, 0, 0, P.InputXRes(), P.InputYRes(), pctxDocPreview, &clip);
    }
    P.EndDoc();
    P.Delete();
    EXPECT_EQ(RunProgram({"qpdf", "--check", pdf}).ExitCode, 0);
    EXPECT_EQ(InfoField(pdf, "Pages"), "3");
    const std::string text = RunProgram({"pdftotext", "-enc", "UTF-8", pdf, "-"}).Output;
    EXPECT_NE(text.find("Zestawienie sprzedaży, strona 1 / 3"), std::string::npos) << text;
    EXPECT_NE(text.find("Zestawienie sprzedaży, strona 3 / 3"), std::string::npos);
    EXPECT_NE(text.find("70."), std::string::npos);
    EXPECT_NE(text.find("Żurek śląski 500 ml"), std::string::npos);
    cairo_surface_t* page = RenderPdfPage(pdf, 100, 3);
    ASSERT_NE(page, nullptr);
    cairo_surface_destroy(page);
}

TEST_F(Papyrel, ResolutionsAndMarginsAtTheEdgesGiveAPageOfSensiblePixels) {
    struct Case {
        const char* Name;
        int SetRes;        // given to both setters
        int Margin;        // percent, on every side
        int Res;           // what the engine then answers
        double WidthInch;  // of the drawable area
    };
    const double a4 = 210 / 25.4;
    // Out-of-range values are clamped, not refused. Negative margins count as none, giving the
    // full A4 width, while margins that use up the page leave one point, 1 / 72 inch: 60 % on both
    // sides asks for 120 % and at 600 per inch still yields about 8 pixels.
    const Case cases[] = {
        {"ordinary", 300, 0, 300, a4},
        {"resolution INT_MAX", INT_MAX, 0, KLV_PDF_MAX_INPUT_RESOLUTION, a4},
        {"resolution 260000", 260000, 0, KLV_PDF_MAX_INPUT_RESOLUTION, a4},
        {"resolution INT_MIN", INT_MIN, 0, KLV_PDF_MIN_INPUT_RESOLUTION, a4},
        {"margins of -2^31 %", 600, INT_MIN, 600, a4},
        {"margins of 2^31 - 1 %", 600, INT_MAX, 600, 1 / 72.0},
        {"margins that overlap", 600, 60, 600, 1 / 72.0},
    };
    for (const Case& c : cases) {
        const std::string pdf = PathOf(std::string(c.Name) + ".pdf");
        ASSERT_EQ(Create(pdf, 1, c.Margin, c.Margin, c.Margin, c.Margin), 1) << c.Name;
        P.SetInputXRes(c.SetRes);
        P.SetInputYRes(c.SetRes);
        EXPECT_EQ(P.InputXRes(), c.Res) << c.Name;
        EXPECT_EQ(P.InputYRes(), c.Res) << c.Name;
        ASSERT_NO_THROW(P.BeginDoc()) << c.Name;
        auto* page = static_cast<TDeviceContext*>(P.Canvas());
        EXPECT_EQ(page->PixelsPerInchX(), c.Res) << c.Name;
        // The width must be a whole number of pixels, so one pixel of rounding is allowed: A4 at
        // 300 per inch is 2480.3.
        EXPECT_NEAR(page->Bounds().Width(), c.WidthInch * c.Res, 1.0) << c.Name;
        TCanvas canvas(page);
        // A sixth of an inch, but at a resolution of 1 the division gives 0, and a height of 0
        // would not ask for a one-pixel font.
        canvas.Font()->SetHeight(-std::max(c.Res / 6, 1));
        canvas.TextOut(0, 0, "Page");
        canvas.Rectangle(page->Bounds());
        ASSERT_NO_THROW(P.EndDoc()) << c.Name;
        P.Delete();
        EXPECT_TRUE(std::filesystem::exists(pdf)) << c.Name;
    }
}

TEST_F(Papyrel, AFailedDrawingReachesTheHostAsADrawingError) {
    const std::string pdf = PathOf("broken.pdf");
    ReplaceFileContents(pdf, "an older file");
    ASSERT_EQ(Create(pdf), 1);
    P.BeginDoc();
    auto* page = static_cast<TDeviceContext*>(P.Canvas());
    // A restore without its matching save puts the cairo context into an error state that cairo
    // does not clear, so the new page and the end both run into it.
    cairo_restore(page->Cairo());  // the host's own cairo call, gone wrong
    EXPECT_THROW(P.NewPage(), EInvalidGraphicOperation);
    // The exception type matters: with no open document the end would throw EFCreateError, so this
    // also shows that the failed NewPage left the document open.
    EXPECT_THROW(P.EndDoc(), EInvalidGraphicOperation);
    P.Delete();
    EXPECT_EQ(ReadBytes(pdf), "an older file");
}

TEST_F(Papyrel, TheReadmesExampleHostWritesItsPage) {
    const std::string pdf = PathOf("example.pdf");
    // The example host is a separate program, so its exit code and the file it writes are all that
    // can be checked.
    ASSERT_EQ(RunProgram({PAPYREL_EXAMPLE_HOST, pdf}).ExitCode, 0);
    const std::string text = RunProgram({"pdftotext", "-enc", "UTF-8", pdf, "-"}).Output;
    EXPECT_NE(text.find("Zażółć gęślą jaźń: a page from Papyrel"), std::string::npos) << text;
    EXPECT_NE(ReadBytes(pdf).find("/DCTDecode"), std::string::npos);
    // Where the file cannot be made, the host hears why and writes nothing.
    EXPECT_EQ(RunProgram({PAPYREL_EXAMPLE_HOST, PathOf("missing/example.pdf")}).ExitCode, 1);
}
