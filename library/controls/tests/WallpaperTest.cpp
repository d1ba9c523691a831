// The wallpaper painter: blending, the bitmap cache, placement.
#include <gtest/gtest.h>

#include "library/controls/TMWallpaper.h"
#include "library/controls/tests/ControlsTestSupport.h"
#include "platform/windows/Forms.h"
#include "platform/windows/StdCtrls.h"

using namespace controls_test;

namespace {

// A picture whose every column has a colour of its own.
std::unique_ptr<TBitmap> Stripes(int width, int height) {
    // Each pixel carries its own position: red is ten times the column, blue ten times the row.
    // Column 10, row 3 is RGB(100, 100, 30). The widths used here stay at 20 or less, so red ends
    // at 190; from column 26 on it would no longer fit in a byte.
    auto b = std::make_unique<TBitmap>(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) b->Canvas()->SetPixel(x, y, RGB(x * 10, 100, y * 10));
    return b;
}

std::vector<TColor> Row(TCanvas* canvas, int y, int width) {
    std::vector<TColor> row;
    for (int x = 0; x < width; ++x) row.push_back(canvas->Pixel(x, y));
    return row;
}

}  // namespace

TEST(Wallpaper, BlendingOfOneChannel) {
    TMWallpaper w(nullptr);
    struct TCase {
        int Intensity, Treshold, Base, Pict, Expected;
    };
    // Without a treshold the results fit Base + (Pict − Base) × Intensity / 100, so an intensity
    // of −100 gives 100 − 50 = 50. A channel that falls under the treshold keeps its distance from
    // the base but changes sides: 40 + 40 = 80, and 200 − 55 = 145.
    const TCase cases[] = {
        {0, 0, 40, 200, 40},       // the background alone
        {100, 0, 40, 200, 200},    // the picture unchanged
        {100, 50, 40, 0, 80},      // 0 is below 40 × 50 / 100 = 20: reflected about 40
        {-100, 0, 100, 150, 50},   // pushed away from the picture
        {100, 50, 200, 255, 145},  // light: 255 − 255 = 0 < 55 × 50 / 100 = 27, reflected to 145
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Intensity) + "/" + std::to_string(c.Treshold));
        w.SetIntensity(c.Intensity);
        w.SetTreshold(c.Treshold);
        EXPECT_EQ(w.ModifyOneColor(c.Base, c.Pict), c.Expected);
    }
    // Both setters clamp a value out of range instead of refusing it.
    w.SetIntensity(500);
    EXPECT_EQ(w.Intensity(), 100);
    w.SetTreshold(-3);
    EXPECT_EQ(w.Treshold(), 0);
}

TEST(Wallpaper, TheCacheKeepsTheLastColoursWithinItsSize) {
    TMWallpaper w(nullptr);
    // The bitmap made by Stripes is destroyed at the end of this statement, so the pointer passed
    // here is good only during the call.
    w.Picture()->SetGraphic(Stripes(4, 4).get());
    w.SetBmpBufferSize(0);
    EXPECT_EQ(w.BmpBufferSize(), 1);
    w.SetBmpBufferSize(2);
    TForm form(nullptr);
    TPixelCanvas target(4, 4);
    // Cached bitmaps are looked up by background colour. Three colours meet a limit of two, so
    // red, painted first, has to go. No colour is painted twice, so dropping the oldest and
    // dropping the least recently used one would both pass.
    for (TColor c : {clRed, clLime, clBlue}) w.PaintControlBackground(&form, target.Canvas(), Rect(0, 0, 4, 4), {}, c);
    EXPECT_EQ(w.CachedBitmaps(), 2);
    EXPECT_EQ(w.FindBmp(clRed), nullptr);
    EXPECT_NE(w.FindBmp(clLime), nullptr);
    EXPECT_NE(w.FindBmp(clBlue), nullptr);
}

TEST(Wallpaper, UntiledAreaBeyondThePictureShowsTheBackground) {
    TMWallpaper w(nullptr);
    w.Picture()->SetGraphic(Stripes(10, 5).get());
    TForm form(nullptr);
    TPixelCanvas target(5, 5);
    // The offset of 12 starts past the picture's 10 columns, so no stripe may show. The height of
    // 5 matches the target, which leaves the horizontal offset as the only cause.
    w.PaintControlBackground(&form, target.Canvas(), Rect(0, 0, 5, 5), TPoint{12, 0}, clYellow);
    EXPECT_EQ(Row(target.Canvas(), 0, 5), std::vector<TColor>(5, clYellow));
}

TEST(Wallpaper, TwoControlsAnchoredAtTheFormShowOneContinuousPicture) {
    TMWallpaper w(nullptr);
    w.Picture()->SetGraphic(Stripes(20, 10).get());
    w.SetFormPosition(true);
    TForm form(nullptr);
    auto* left = new TPanel(&form);
    left->SetBounds(0, 0, 10, 10);
    left->SetParent(&form);
    auto* right = new TPanel(&form);
    right->SetBounds(10, 0, 10, 10);
    right->SetParent(&form);
    // The two narrow canvases stand for the controls' own surfaces; the wide one is the form
    // painted in one go and serves as the reference.
    TPixelCanvas a(10, 10), b(10, 10), whole(20, 10);
    w.PaintControlBackground(left, a.Canvas(), Rect(0, 0, 10, 10), {}, clWhite);
    w.PaintControlBackground(right, b.Canvas(), Rect(0, 0, 10, 10), {}, clWhite);
    w.PaintControlBackground(&form, whole.Canvas(), Rect(0, 0, 20, 10), {}, clWhite);
    std::vector<TColor> joined = Row(a.Canvas(), 3, 10);
    const std::vector<TColor> second = Row(b.Canvas(), 3, 10);
    joined.insert(joined.end(), second.begin(), second.end());
    // Row 3 of both halves, joined to 20 pixels, has to equal the same row of the whole, so a
    // shift at the seam shows up.
    EXPECT_EQ(joined, Row(whole.Canvas(), 3, 20));
    EXPECT_EQ(second.front(), RGB(100, 100, 30)) << "column 10 of the picture";

    w.SetFormPosition(false);
    TPixelCanvas own(10, 10);
    // The same control at Left = 10 now starts at column 0, so red falls from 100 to 0, while row
    // 3 still gives blue 30.
    w.PaintControlBackground(right, own.Canvas(), Rect(0, 0, 10, 10), {}, clWhite);
    EXPECT_EQ(own.Canvas()->Pixel(0, 3), RGB(0, 100, 30)) << "anchored at the control itself";
}

TEST(Wallpaper, TiledCellsRepeatThePicture) {
    TMWallpaper w(nullptr);
    w.Picture()->SetGraphic(Stripes(4, 2).get());
    w.SetTile(true);
    TForm form(nullptr);
    TPixelCanvas target(10, 2);
    w.PaintControlBackground(&form, target.Canvas(), Rect(0, 0, 10, 2), {}, clWhite);
    // The cell is 4 × 2, so x = 5 and x = 9 both fall on column 1, red 10. The second point lies
    // in the third cell, which the target's width of 10 cuts after two columns.
    EXPECT_EQ(target.Canvas()->Pixel(5, 1), RGB(10, 100, 10));
    EXPECT_EQ(target.Canvas()->Pixel(9, 0), RGB(10, 100, 0));
}

TEST(Wallpaper, ControlsComeAndGo) {
    // Made with new, so that the test can delete the wallpaper while the form and the panel are
    // still alive.
    auto* w = new TMWallpaper(nullptr);
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    int detached = 0;
    TMWallpaper* used = w;
    // The callback does what a control has to do when its wallpaper goes: unregister and forget
    // the pointer, for which `used` stands. It runs during the wallpaper's destruction, so the
    // registration list changes while the destructor is still working through it.
    auto detach = [&](TMWallpaper* wp) {
        ++detached;
        wp->UnregisterControl(panel);
        used = nullptr;
    };
    // A repeated registration adds no second entry, a null control is ignored, and a control
    // without a callback is not registered.
    w->RegisterControl(panel, detach);
    w->RegisterControl(panel, detach);
    w->RegisterControl(nullptr, detach);
    w->RegisterControl(&form, nullptr);
    EXPECT_TRUE(w->IsRegistered(panel));
    EXPECT_FALSE(w->IsRegistered(&form));
    delete w;
    EXPECT_EQ(detached, 1) << "one entry, detached once";
    EXPECT_EQ(used, nullptr);
}

TEST(Wallpaper, TransparencyLeavesAnIconAloneButStillRepaints) {
    TMWallpaper w(nullptr);
    TIcon icon(4, 4);
    w.Picture()->SetGraphic(&icon);
    TForm form(nullptr);
    TPixelCanvas target(4, 4);
    w.PaintControlBackground(&form, target.Canvas(), Rect(0, 0, 4, 4), {}, clRed);
    EXPECT_EQ(w.CachedBitmaps(), 1);
    w.SetTransparent(true);
    EXPECT_FALSE(w.Picture()->Graphic()->Transparent());
    // The graphic itself did not change, yet the cached bitmap is dropped, so the next painting
    // builds it anew.
    EXPECT_EQ(w.CachedBitmaps(), 0);

    w.Picture()->SetGraphic(Stripes(4, 4).get());
    // Transparent is still true from the icon, so it is switched off first to make the next call a
    // real change.
    w.SetTransparent(false);
    w.SetTransparent(true);
    EXPECT_TRUE(w.Picture()->Graphic()->Transparent()) << "a bitmap follows the setting";
}
