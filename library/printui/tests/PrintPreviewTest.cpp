// The preview control: its zoom rules, its geometry with and without a
// document, the pages in view, the keys through the toolkit, printing that
// hides the pages, and what it paints against reference pictures.
#include <QTest>

#include "platform/DeviceContext.h"

#include "library/printui/TMPrintPreview.h"
#include "library/printui/tests/PrintUiTestSupport.h"

using namespace printui_test;

namespace {

// The form owns the preview, so the plain pointer is not deleted here. The preview fills the form
// and can take the focus, which the key tests need, and its zoom event is counted in zoomChanges.
class PrintPreview : public TWindowsTest {
protected:
    void SetUp() override {
        TWindowsTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 500, 400);
        preview = new TMPrintPreview(form.get());
        preview->SetParent(form.get());
        preview->SetAlign(alClient);
        preview->SetTabStop(true);
        preview->OnZoomChange = [this](TObject*) { ++zoomChanges; };
    }
    // The control can take the focus once its form is visible, so the form is shown and messages
    // are handled first. The second round lets the focus settle before a test sends keys.
    void Show(TMPrintDocument* doc) {
        preview->SetPrintDoc(doc);
        form->Show();
        Application->ProcessMessages();
        preview->SetFocus();
        Application->ProcessMessages();
    }
    // Declared before the form, so it is made earlier and destroyed later than the form and the
    // preview that run on it.
    windows_test::TFakeClock clock;  // line and page scrolls step on it
    std::unique_ptr<TForm> form;
    TMPrintPreview* preview = nullptr;
    int zoomChanges = 0;
};

}  // namespace

TEST_F(PrintPreview, ZoomIsClampedAndOnlyAChangeIsReported) {
    struct TCase {
        int Asked, Zoom, Changes;
    };
    // The change count runs on from row to row, so the order matters. 5 is raised to 10 and 2000
    // cut to 1000, one change each; asking for 1000 again leaves the count at 2.
    const TCase cases[] = {{5, 10, 1}, {2000, 1000, 2}, {1000, 1000, 2}, {100, 100, 3}, {100, 100, 3}};
    for (const TCase& c : cases) {
        preview->SetZoom(c.Asked);
        EXPECT_EQ(preview->Zoom(), c.Zoom) << c.Asked;
        EXPECT_EQ(zoomChanges, c.Changes) << c.Asked;
    }
    preview->SetDistance(-4);
    EXPECT_EQ(preview->Distance(), 0);
    preview->SetFactor(150);
    EXPECT_EQ(preview->Factor(), 99);
}

TEST_F(PrintPreview, WithoutADocumentOneEmptySheetOf200By287Millimetres) {
    const int ppi = Screen->PixelsPerInch();
    // Sizes are in tenths of a millimetre, 254 to the inch. At 96 pixels per inch the width is 96
    // * 2000 / 254 = 755, with the fraction dropped.
    EXPECT_EQ(preview->PageWidthPx(), ppi * 2000 / 254);
    EXPECT_EQ(preview->PageHeightPx(), ppi * 2870 / 254);
    EXPECT_EQ(preview->PageCount(), 1);
    preview->SetZoom(50);
    EXPECT_EQ(preview->PixelsPerInchX(), ppi / 2);
    // The resolution is halved first and the page computed from it, so the expected value must
    // round in that order: 48 * 2000 / 254 = 377.
    EXPECT_EQ(preview->PageWidthPx(), ppi / 2 * 2000 / 254);
    EXPECT_EQ(preview->DistancePx(), 5);
    // Five spacings of 5 pixels are added to the page, which makes the 25.
    EXPECT_EQ(preview->GetTotalHeight(), preview->PageHeightPx() + 25);
    preview->SetColor(clGray);
    Show(nullptr);
    const QImage image = Picture(preview);
    const int d = preview->DistancePx();
    EXPECT_EQ(windows_test::PixelOf(image, d + 1, d + 1), clWhite) << "the sheet";
    EXPECT_EQ(windows_test::PixelOf(image, preview->CellWidth() - 2 * d + 1, 3 * d), clBlack) << "its shadow";
    EXPECT_EQ(windows_test::PixelOf(image, 1, 1), clGray) << "the background";
}

TEST_F(PrintPreview, PagesInViewLeaveOutMarginsAndStayWithinTheDocument) {
    TSampleDocument sample = GraphicDocument(12);
    // Client alignment would override the bounds, and the table below depends on the height of
    // 500.
    preview->SetAlign(alNone);
    preview->SetBounds(0, 0, 400, 500);
    preview->SetPrintDoc(sample.Doc.get());
    preview->SetZoom(20);
    ASSERT_EQ(preview->CellHeight(), 224) << "a 214-pixel page and five spacings of 2";
    struct TCase {
        int Position, First, Last;
        const char* Why;
    };
    // Cells are 224 pixels high, so page 3 starts at 672. From 173 the view ends at 673 and
    // touches just its upper margin, so page 2 is the last. Page 0's sheet ends at 216, so from
    // 220 the first is page 1. At 2460 page 10's sheet has ended at 2456, and the last page is
    // held to 11, the highest index of twelve pages.
    const TCase cases[] = {
        {0, 0, 2, "three pages fit"},
        {448, 2, 4, "from page 2"},
        {173, 0, 2, "only the upper margin of page 3 in view"},
        {220, 1, 3, "only the lower margin and shadow of page 0 in view"},
        {2460, 11, 11, "past the end"},
    };
    for (const TCase& c : cases) {
        int first = -1, last = -1;
        preview->VerticalPositionToPageRange(first, last, c.Position);
        EXPECT_EQ(first, c.First) << c.Why;
        EXPECT_EQ(last, c.Last) << c.Why;
    }
    preview->SetZoom(400);
    int first = -1, last = -1;
    preview->VerticalPositionToPageRange(first, last, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0) << "a control shorter than a cell";
}

TEST_F(PrintPreview, KeypadKeysZoomByTheBuiltInStep) {
    Show(nullptr);
    struct TCase {
        int From;
        Qt::Key Key;
        int To;
    };
    // Minus multiplies by 0.7 and plus divides by it: 100 / 0.7 gives 142 with the fraction
    // dropped. The limits still apply, so 10 does not fall to 7, and 800 stops at 1000 instead of
    // 1142.
    const TCase cases[] = {
        {100, Qt::Key_Minus, 70}, {10, Qt::Key_Minus, 10}, {100, Qt::Key_Plus, 142}, {800, Qt::Key_Plus, 1000}};
    for (const TCase& c : cases) {
        preview->SetZoom(c.From);
        Key(c.Key, Qt::KeypadModifier);
        EXPECT_EQ(preview->Zoom(), c.To) << c.From;
    }
    preview->SetZoom(100);
    Key(Qt::Key_Minus);  // the main keyboard's minus is not the zoom key
    EXPECT_EQ(preview->Zoom(), 100);
    bool asked = false;
    // The flag starts false and takes the direction, so finding it true shows both that the
    // handler ran and that it was told to zoom in.
    preview->OnSetNextZoom = [&](TMPrintPreview*, bool in) { asked = in; };
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(asked);
    EXPECT_EQ(preview->Zoom(), 100) << "the handler replaces the step";
}

TEST_F(PrintPreview, PagingKeysMoveByWholePages) {
    TSampleDocument sample = GraphicDocument(6);
    Show(sample.Doc.get());
    preview->SetZoom(30);
    const int p = preview->CellHeight();
    TMControlScrollBar* v = preview->VertScrollBar();
    // A paging key moves by a cell's height instead of the bar's own page step, so the step is
    // noted here to check that the key leaves it as it was.
    const int pageStep = v->PageStep();
    Key(Qt::Key_PageDown);
    EXPECT_EQ(v->Position(), preview->PageHeightPx() + 5 * preview->DistancePx());
    EXPECT_EQ(v->Position(), p);
    EXPECT_EQ(v->PageStep(), pageStep) << "the bar's own page comes back";
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(v->Position(), p);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(v->Position(), v->MaxPosition());
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(v->Position(), 0);
    // Page 3 would start at 3 * p, but the bar cannot pass its maximum, hence the smaller of the
    // two.
    preview->MoveToPage(3);
    EXPECT_EQ(v->Position(), std::min(3 * p, v->MaxPosition()));
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(v->Position(), 0);
    // This answer makes the arrow keys come to the control instead of moving the focus between the
    // form's controls.
    EXPECT_EQ(preview->Perform(WM_GETDLGCODE), DLGC_WANTARROWS);
}

TEST_F(PrintPreview, ZoomKeepsTheSamePlaceOfTheSamePageAtTheTop) {
    TSampleDocument sample = GraphicDocument(6);
    Show(sample.Doc.get());
    // Page 2 is brought to the top at half size and has to stay there at full size. Keeping the
    // old pixel position would not do: two cells at 50 percent are about one cell at 100, which
    // would show page 1. The cell height in the check is read after the zoom.
    preview->SetZoom(50);
    preview->MoveToPage(2);
    preview->SetZoom(100);
    EXPECT_EQ(preview->VertScrollBar()->Position(), 2 * preview->CellHeight());
}

TEST_F(PrintPreview, ATextPageIsAsWideAsItsNarrowerCharacterCountAtTheFullFont) {
    TSampleDocument sample = TextDocument(1);
    ASSERT_EQ(sample.Doc->TextCondensedWidth(), 135);
    preview->Font()->SetName("Courier New");
    preview->Font()->SetHeight(-13);
    preview->SetPrintDoc(sample.Doc.get());
    // The expected cell is measured apart from the preview, with the same font on a
    // screen-compatible context, and enlarged by an eighth: a character 8 pixels wide takes 9,
    // which makes a page of 80 columns 720 wide. The condensed 135 columns must fit that same
    // width, so their font has to be narrower.
    const std::unique_ptr<TDeviceContext> screen = TDeviceContext::CreateScreenCompatible();
    TCanvas canvas(screen.get());
    canvas.Font()->Assign(preview->Font());
    const int c = std::max(canvas.TextWidth("x") * 9 / 8, 1);
    const int h = std::max(canvas.TextHeight("Wg") * 9 / 8, 1);
    EXPECT_EQ(preview->PageWidthPx(), 80 * c);
    EXPECT_EQ(preview->PageHeightPx(), 20 * h);
    EXPECT_LT(preview->TextFontSizes()[2], preview->TextFontSizes()[0]) << "the condensed map is narrower";
}

TEST_F(PrintPreview, WhilePrintingOnlyTheBackgroundAndTheLastEndRepaints) {
    TSampleDocument sample = GraphicDocument(2);
    preview->SetColor(clGray);
    Show(sample.Doc.get());
    preview->SetZoom(20);
    const int d = preview->DistancePx();
    // Begins are counted, so two of them need two ends. The same point inside the first sheet is
    // sampled three times: grey while printing, still grey after one end, and white after the
    // second.
    preview->BeginPrinting();
    preview->BeginPrinting();
    preview->Invalidate();
    EXPECT_EQ(windows_test::PixelOf(Picture(preview), d + 2, d + 2), clGray) << "no sheet while printing";
    preview->EndPrinting();
    EXPECT_EQ(preview->PrintingCount(), 1);
    EXPECT_EQ(windows_test::PixelOf(Picture(preview), d + 2, d + 2), clGray);
    preview->EndPrinting();
    EXPECT_EQ(windows_test::PixelOf(Picture(preview), d + 2, d + 2), clWhite) << "the last end repaints";
}

TEST_F(PrintPreview, PaintsPagesAndSubpagesLikeTheReference) {
    TSampleDocument sample = GraphicDocument(3);
    Show(sample.Doc.get());
    preview->SetColor(clGray);
    // Asks for the zoom at which a page takes a third of the client width.
    preview->SetZoom(preview->CalculateZoomForPage(preview->ClientWidth() / 3, false));
    windows_test::ExpectLikeReference(Picture(preview), "library/printui/tests/reference/preview-graphic-width");
    preview->SetZoom(400);
    preview->MoveToPage(1);
    preview->MoveToSubpage(1);
    // Two centimetres in, where the sub-page's text starts.
    preview->VertScrollBar()->SetPosition(preview->VertScrollBar()->Position() + 300);
    // At 400 percent and 96 pixels per inch an inch is 384 pixels, so two centimetres are about
    // 302, close to the 300 used in both directions.
    preview->HorzScrollBar()->SetPosition(preview->HorzScrollBar()->Position() + 300);
    windows_test::ExpectLikeReference(Picture(preview), "library/printui/tests/reference/preview-graphic-400");
}

TEST_F(PrintPreview, PaintsATextPageLikeTheReference) {
    TSampleDocument sample = TextDocument(3);
    // A text page's size comes from the font, so the font is set before the document is shown and
    // before the zoom is calculated from the page. Naming it also keeps the picture independent of
    // the default font.
    preview->Font()->SetName("Courier New");
    preview->Font()->SetHeight(-13);
    Show(sample.Doc.get());
    preview->SetColor(clGray);
    preview->SetZoom(preview->CalculateZoomForPage(preview->ClientWidth(), false));
    windows_test::ExpectLikeReference(Picture(preview), "library/printui/tests/reference/preview-text-width");
}
