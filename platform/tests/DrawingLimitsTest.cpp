// Hostile values at the canvas and the PDF document: sizes no page can
// show are clamped before they reach cairo, so that what is drawn after
// them still arrives, and a context that cairo put into its error state is
// reported as a drawing failure where it is found, never as a write error.

#include <cairo.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "platform/DeviceContext.h"
#include "platform/PdfDocument.h"
#include "platform/Pictures.h"
#include "platform/TCanvas.h"
#include "platform/tests/DrawingTestSupport.h"

namespace {

// Runs a table of extreme canvas calls, one per PDF page and then one per small image, and checks
// that ordinary drawing after each call still arrives. Ordinary runs on both sides of a table
// entry, so the entry starts from known settings and the check after it is not drawn with its huge
// font, pen or clip. The other tests compare lines that start far outside a surface with the same
// lines drawn in range, check the clamped page sizes and resolutions, and tell a broken cairo
// context from a failed write by the exception that comes out.
struct THostileCall {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
};

// Each call on a canvas with the settings it needs; the canvas's settings
// are put back to ordinary ones after it.
const THostileCall HostileCalls[] = {
    {"font height -20000000",
     [](TCanvas& c) {
         c.Font()->SetHeight(-20000000);
         c.TextOut(10, 10, "Huge");
     }},
    {"font height INT_MIN",
     [](TCanvas& c) {
         // INT_MIN has no positive counterpart in int, so the sign of this height cannot simply be
         // flipped to get a size.
         c.Font()->SetHeight(INT_MIN);
         c.TextOut(10, 10, "Huge");
     }},
    {"font height INT_MAX",
     [](TCanvas& c) {
         c.Font()->SetHeight(INT_MAX);
         c.TextOut(10, 10, "Huge");
     }},
    {"font of 10 million points",
     [](TCanvas& c) {
         // At the 300 pixels per inch of the PDF test this is about 41.7 million pixels, and the
         // product 10000000 * 300 alone is past INT_MAX.
         c.Font()->SetSize(10000000);
         c.TextOut(10, 10, "Huge");
     }},
    {"font size INT_MIN",
     [](TCanvas& c) {
         c.Font()->SetSize(INT_MIN);
         c.TextOut(10, 10, "Huge");
     }},
    {"huge font, opaque, underlined, turned",
     [](TCanvas& c) {
         c.Font()->SetHeight(INT_MIN);
         c.Font()->SetStyle(TFontStyles{fsUnderline, fsStrikeOut});
         c.Font()->SetOrientation(INT_MIN);
         // Ordinary left the brush at bsClear; choosing a colour gives the text its opaque
         // background, so the background box is sized from the huge font too.
         c.Brush()->SetColor(clYellow);
         c.TextOut(10, 10, "Huge");
         // Measuring goes through the same font without drawing; the width is dropped because only
         // the absence of an exception counts.
         c.TextWidth("Huge");
     }},
    {"text at the int edges",
     [](TCanvas& c) {
         c.TextOut(INT_MIN, INT_MIN, "Far");
         c.TextOut(INT_MAX, INT_MAX, "Far");
     }},
    {"text in a rectangle of the int edges",
     [](TCanvas& c) { c.TextRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), INT_MAX, 0, "Far"); }},
    {"pen width INT_MAX across the int range",
     [](TCanvas& c) {
         c.Pen()->SetWidth(INT_MAX);
         c.MoveTo(INT_MIN, INT_MIN);
         // The line spans 4294967295 units each way, which does not fit in an int, so its length
         // has to be worked out in a wider type.
         c.LineTo(INT_MAX, INT_MAX);
     }},
    {"dashed pen of width INT_MAX",
     [](TCanvas& c) {
         c.Pen()->SetWidth(INT_MAX);
         c.Pen()->SetStyle(psDashDot);
         c.Rectangle(INT_MIN, 0, INT_MAX, 50);
     }},
    {"dotted line across the int range",
     [](TCanvas& c) {
         // Stroked whole, a thin dotted line of this length would break into a vast number of
         // dots, so here the time taken matters as well as the range.
         c.Pen()->SetStyle(psDot);
         c.MoveTo(INT_MIN, 5);
         c.LineTo(INT_MAX, 5);
     }},
    {"rectangle of the int edges", [](TCanvas& c) { c.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
    {"fill and frame of the int edges",
     [](TCanvas& c) {
         c.Brush()->SetColor(clWhite);
         c.FillRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
         c.FrameRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
     }},
    {"picture at and across the int edges",
     [](TCanvas& c) {
         TBitmap picture(4, 4);
         // The picture's right edge would be INT_MAX + 4, so position plus size overflows int even
         // for a tiny picture.
         c.Draw(INT_MAX, INT_MAX, &picture);
         TMetafile huge(INT_MAX, INT_MAX);
         huge.Canvas()->TextOut(0, 0, "Metafile");
         c.Draw(INT_MAX - 1, 0, &huge);
         c.StretchDraw(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), &picture);
     }},
    {"clip of the int edges",
     [](TCanvas& c) {
         // This clip outlasts the call; the ResetClip in Ordinary lifts it before the next text or
         // fill.
         c.SetClipRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
         c.IntersectClipRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
     }},
};

// Puts back the settings the table entries change, except the pen and brush colours: a caller that
// fills must choose its own colour afterwards. The clip is reset on the handle the canvas has at
// that moment, so a new page has to be set first.
void Ordinary(TCanvas& canvas) {
    canvas.ResetClip();
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetHeight(-40);
    canvas.Font()->SetStyle(TFontStyles{});
    canvas.Font()->SetOrientation(0);
    canvas.Font()->SetColor(clBlack);
    canvas.Pen()->SetWidth(1);
    canvas.Pen()->SetStyle(psSolid);
    canvas.Brush()->SetStyle(bsClear);
}

// Takes its folder from DrawingTest, whose TearDown also runs qpdf over the PDFs left there, so a
// damaged file fails a test even when its own checks pass.
class DrawingLimits : public DrawingTest {};

}  // namespace

TEST_F(DrawingLimits, HostileValuesOnAPdfPageLoseNothingDrawnAfterThem) {
    const std::string file = PathOf("hostile.pdf");
    TPdfDocument pdf(file);
    TPdfPageSetup setup;
    setup.InputXRes = setup.InputYRes = 300;
    pdf.BeginDoc(setup, {});
    TCanvas canvas;
    int page = 0;
    for (const auto& call : HostileCalls) {
        // BeginDoc has already opened the first page, so only later calls ask for a new one and
        // each call gets a page of its own.
        if (page++ > 0) pdf.NewPage();
        canvas.SetHandle(pdf.Page());
        Ordinary(canvas);
        EXPECT_NO_THROW(call.Draw(canvas)) << call.Name;
        Ordinary(canvas);
        EXPECT_NO_THROW(canvas.TextOut(100, 300, "Drawn after: " + AnsiString(call.Name))) << call.Name;
    }
    ASSERT_NO_THROW(pdf.EndDoc());
    // The marker texts are read back by an outside program after EndDoc has finished the file; if
    // pdftotext cannot run, the output is empty and the markers are reported missing.
    const std::string text = RunProgram({"pdftotext", "-enc", "UTF-8", file, "-"}).Output;
    for (const auto& call : HostileCalls)
        EXPECT_NE(text.find("Drawn after: " + std::string(call.Name)), std::string::npos) << call.Name;
}

// Each call gets a new image, so a context broken by one call cannot spoil the result of the next.
TEST_F(DrawingLimits, HostileValuesOnAnImageLeaveItDrawable) {
    for (const auto& call : HostileCalls) {
        TBitmap image(60, 40);
        TCanvas& canvas = *image.Canvas();
        Ordinary(canvas);
        EXPECT_NO_THROW(call.Draw(canvas)) << call.Name;
        Ordinary(canvas);
        // Setting the colour is enough to make the brush paint again after the bsClear of
        // Ordinary.
        canvas.Brush()->SetColor(clRed);
        EXPECT_NO_THROW(canvas.FillRect(Rect(50, 30, 60, 40))) << call.Name;
        // The middle of the filled corner; it stays unpainted if a clip or a failed context
        // survived the call.
        EXPECT_EQ(canvas.Pixel(55, 35), clRed) << call.Name;
    }
}

TEST_F(DrawingLimits, ALineFarPastTheSurfaceShowsWhatItWouldHaveShown) {
    // Only the part of a line that can show is stroked: its direction and
    // its dashes stay where the whole line would have put them.
    TBitmap clipped(200, 200), whole(200, 200);
    for (TBitmap* image : {&clipped, &whole}) {
        image->Canvas()->Brush()->SetColor(clWhite);
        image->Canvas()->FillRect(Rect(0, 0, 200, 200));
        image->Canvas()->Pen()->SetWidth(3);
    }
    // Both lines lie on the diagonal x = y and end at (150, 150), so inside the surface they
    // should cover the same pixels.
    clipped.Canvas()->MoveTo(-1000000, -1000000);
    clipped.Canvas()->LineTo(150, 150);
    whole.Canvas()->MoveTo(0, 0);
    whole.Canvas()->LineTo(150, 150);
    // On 200 × 200 pixels this allows fewer than 40 to differ, enough for a different line start
    // at the corner.
    EXPECT_LT(DifferingShare(clipped.Surface(), whole.Surface(), 48), 0.001);

    // A dashed line that starts 2,200 units to the left, against the same
    // line drawn whole on a surface wide enough for it.
    TBitmap narrow(200, 10), wide(2600, 10);
    for (TBitmap* image : {&narrow, &wide}) {
        image->Canvas()->Brush()->SetColor(clWhite);
        image->Canvas()->FillRect(Rect(0, 0, image->Width(), 10));
        image->Canvas()->Pen()->SetStyle(psDashDot);
    }
    // Both dashed lines are 2400 units long, so column x here and column x + 2200 on the wide
    // surface are equally far into the dash pattern.
    narrow.Canvas()->MoveTo(-2200, 5);
    narrow.Canvas()->LineTo(200, 5);
    wide.Canvas()->MoveTo(0, 5);
    wide.Canvas()->LineTo(2400, 5);
    int dark = 0;
    for (int x = 0; x < 200; ++x) {
        EXPECT_EQ(narrow.Canvas()->Pixel(x, 5), wide.Canvas()->Pixel(x + 2200, 5)) << x;
        dark += narrow.Canvas()->Pixel(x, 5) == clBlack;
    }
    // Guards the comparison above: two blank rows (0 dark) or two solid ones (200 dark) would also
    // match each other.
    EXPECT_GT(dark, 50);
    EXPECT_LT(dark, 150);
}

TEST_F(DrawingLimits, PageSetUpIsClampedToAPageOfSensiblePixels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = -2147483648.0 * 8.0;  // a margin of -2^31 % of a page
    struct Case {
        const char* Name;
        TPdfPageSetup Setup;
        int ResX, ResY;     // the page's resolution
        int Width, Height;  // its device size
    };
    auto setup = [](double w, double h, double l, double t, double r, double b, int xres, int yres) {
        TPdfPageSetup s;
        s.WidthPt = w, s.HeightPt = h;
        s.MarginLeftPt = l, s.MarginTopPt = t, s.MarginRightPt = r, s.MarginBottomPt = b;
        s.InputXRes = xres, s.InputYRes = yres;
        return s;
    };
    // Device size is the page less its margins, in inches, times the resolution. The ordinary case
    // gives (720 - 72) / 72 * 100 = 900 by (360 - 36) / 72 * 200 = 900. Resolutions are held to 1
    // … 9600, and negative or NaN margins count as 0. Margins that eat up the page leave one
    // pixel. In the last case 1920000 / 9600 is 200 inches, or 14400 points, and 134 is the next
    // whole pixel above one point (9600 / 72 = 133.3).
    const Case cases[] = {
        {"ordinary", setup(720, 360, 72, 36, 0, 0, 100, 200), 100, 200, 900, 900},
        {"resolution INT_MAX", setup(720, 360, 0, 0, 0, 0, INT_MAX, INT_MAX), 9600, 9600, 96000, 48000},
        {"resolution 260000", setup(720, 360, 0, 0, 0, 0, 260000, 96), 9600, 96, 96000, 480},
        {"resolution 0 and INT_MIN", setup(720, 360, 0, 0, 0, 0, 0, INT_MIN), 1, 1, 10, 5},
        {"negative margins", setup(720, 360, huge, huge, huge, huge, 72, 72), 72, 72, 720, 360},
        {"margins past the page", setup(720, 360, -huge, -huge, -huge, -huge, 72, 72), 72, 72, 1, 1},
        {"margins that are no number", setup(720, 360, nan, nan, nan, nan, 72, 72), 72, 72, 720, 360},
        {"a page beyond the PDF's limit", setup(1e12, -5, 0, 0, 0, 0, 9600, 9600), 9600, 9600, 1920000, 134},
    };
    for (const Case& c : cases) {
        // The case names hold blanks and an apostrophe; the qpdf check copes because RunProgram
        // passes arguments without a shell.
        const std::string file = PathOf(std::string(c.Name) + ".pdf");
        TPdfDocument pdf(file);
        ASSERT_NO_THROW(pdf.BeginDoc(c.Setup, {})) << c.Name;
        TDeviceContext* page = pdf.Page();
        EXPECT_EQ(page->PixelsPerInchX(), c.ResX) << c.Name;
        EXPECT_EQ(page->PixelsPerInchY(), c.ResY) << c.Name;
        EXPECT_EQ(page->Bounds(), Rect(0, 0, c.Width, c.Height)) << c.Name;
        TCanvas canvas(page);
        // About a quarter of an inch. The - 1 keeps the height from being zero at low resolutions:
        // for 1, -1 / 4 is 0 and the height becomes -1.
        canvas.Font()->SetHeight(-c.ResY / 4 - 1);
        EXPECT_NO_THROW(canvas.TextOut(0, 0, "Page")) << c.Name;
        EXPECT_NO_THROW(canvas.Rectangle(page->Bounds())) << c.Name;
        EXPECT_NO_THROW(pdf.EndDoc()) << c.Name;
    }
}

TEST_F(DrawingLimits, AFailedDrawingIsReportedAsSuchWhereItIsFound) {
    const std::string file = PathOf("broken.pdf");
    ASSERT_TRUE(ReplaceFileContents(file, "the older file"));
    // Cairo keeps the first error of a context and ignores later drawing on it, so one bad restore
    // is enough to break the page for good.
    auto damage = [](TDeviceContext* page) { cairo_restore(page->Cairo()); };  // a restore without a save
    // Passes only if the call throws EInvalidGraphicOperation naming both the method and cairo's
    // own reason. An exception of another type leaves the lambda and fails the test.
    auto expectDrawingError = [](const std::function<void()>& call, const std::string& where) {
        try {
            call();
            ADD_FAILURE() << where << " did not fail";
        } catch (const EInvalidGraphicOperation& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Drawing failed in " + where), std::string::npos) << message;
            EXPECT_NE(message.find(cairo_status_to_string(CAIRO_STATUS_INVALID_RESTORE)), std::string::npos) << message;
        }
    };

    {  // found by the next canvas call, and by every later one
        TPdfDocument pdf(file);
        pdf.BeginDoc(TPdfPageSetup{}, {});
        TCanvas canvas(pdf.Page());
        canvas.TextOut(10, 10, "Fine");
        damage(pdf.Page());
        expectDrawingError([&] { canvas.TextOut(10, 40, "Lost"); }, "TCanvas::TextOut");
        expectDrawingError([&] { canvas.LineTo(100, 100); }, "TCanvas::LineTo");
        expectDrawingError([&] { pdf.NewPage(); }, "TPdfDocument::NewPage");
        expectDrawingError([&] { pdf.EndDoc(); }, "TPdfDocument::EndDoc");
        // The document is closed even though EndDoc threw.
        EXPECT_FALSE(pdf.Active());
    }
    {  // drawn on the context by other means: found at the end at the latest
        TPdfDocument pdf(file);
        pdf.BeginDoc(TPdfPageSetup{}, {});
        // No canvas call follows, so EndDoc has to look at the context's status itself.
        damage(pdf.Page());
        expectDrawingError([&] { pdf.EndDoc(); }, "TPdfDocument::EndDoc");
    }
    // Both failed documents were aimed at this path, so the older contents show that neither
    // replaced it.
    EXPECT_EQ(ReadBytes(file), "the older file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder), {}), 1);  // no temporary left
}

TEST_F(DrawingLimits, AFailedWriteIsStillAWriteError) {
    // The folder goes away under the open document: the rename fails.
    const std::filesystem::path folder = PathOf("gone");
    std::filesystem::create_directory(folder);
    TPdfDocument pdf((folder / "x.pdf").string());
    pdf.BeginDoc(TPdfPageSetup{}, {});
    TCanvas(pdf.Page()).TextOut(10, 10, "Text");
    // A folder can only be removed once it is empty, so whatever the document has put there goes
    // first.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry);
    std::filesystem::remove(folder);
    // The context itself is healthy here, so the error must be the file's and not
    // EInvalidGraphicOperation.
    EXPECT_THROW(pdf.EndDoc(), EFCreateError);
}
