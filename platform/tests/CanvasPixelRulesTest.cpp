// The platform's pixel rules on an image: small exact maps, '.' for the
// white background and one letter per colour drawn.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/TCanvas.h"

namespace {

using Map = std::vector<std::string>;

// The pointers are null until Start runs, so a test calls Start before it draws. A Map comparison
// covers the whole image at once, so a stray pixel anywhere in it fails the test.
class PixelRules : public testing::Test {
protected:
    // A second call in the same test starts over: the image is new and white, and pens, modes and
    // clips set on the earlier canvas are gone with it.
    void Start(int width, int height) {
        context = TDeviceContext::CreateImage(width, height);
        canvas = std::make_unique<TCanvas>(context.get());
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(Rect(0, 0, width, height));
    }
    // Reads the image back top row first, one letter per pixel. A colour missing from the table
    // becomes '?', so a smoothed edge or a slightly wrong shade shows up as a mismatch.
    Map Pixels() const {
        const std::map<TColor, char> letters{{clWhite, '.'},
                                             {clBlack, '#'},
                                             {clRed, 'r'},
                                             {clBlue, 'b'},
                                             {clLime, 'g'},
                                             {RGB(160, 160, 160), 's'},
                                             {RGB(105, 105, 105), 'd'},
                                             {RGB(227, 227, 227), 'l'},
                                             {RGB(240, 240, 240), 'f'},
                                             {RGB(109, 109, 109), 'x'}};
        Map rows;
        const TRect b = context->Bounds();
        for (int y = 0; y < b.Bottom; ++y) {
            std::string row;
            for (int x = 0; x < b.Right; ++x) {
                const auto it = letters.find(canvas->Pixel(x, y));
                row += it == letters.end() ? '?' : it->second;
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Declared before the canvas, which is built on its raw pointer, so that at the end of a test
    // the canvas is destroyed first.
    std::unique_ptr<TDeviceContext> context;
    std::unique_ptr<TCanvas> canvas;
};

}  // namespace

// A line paints its start but not its end. From (0, 0) to (5, 0) it covers x 0 to 4, from (0, 1)
// to (3, 4) it covers three pixels, and the red one going up covers y 4, 3 and 2 but not 1.
TEST_F(PixelRules, LinesLeaveTheirEndPointAndAreNotSmoothed) {
    Start(6, 5);
    canvas->Pen()->SetColor(clBlack);
    canvas->MoveTo(0, 0);
    canvas->LineTo(5, 0);
    canvas->MoveTo(0, 1);
    canvas->LineTo(3, 4);
    canvas->Pen()->SetColor(clRed);
    canvas->MoveTo(5, 4);
    canvas->LineTo(5, 1);
    EXPECT_EQ(Pixels(), (Map{"#####.", "#.....", ".#...r", "..#..r", ".....r"}));
    // The pen still moves to the unpainted end, so a following LineTo would start there and fill
    // the joint.
    EXPECT_EQ(canvas->PenPos(), (TPoint{5, 1}));
}

// Rectangle(0, 0, 4, 4) stays within x and y 0 to 3, with the pen on the outermost pixels and the
// brush on the 2 by 2 left inside. FillRect from 5, 1 to 7, 3 paints x 5 and 6, y 1 and 2, and has
// no outline.
TEST_F(PixelRules, RectangleKeepsItsPenInsideAndFillRectIsHalfOpen) {
    Start(7, 5);
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clRed);
    canvas->Rectangle(0, 0, 4, 4);
    canvas->Brush()->SetColor(clBlue);
    canvas->FillRect(Rect(5, 1, 7, 3));
    EXPECT_EQ(Pixels(), (Map{"####...", "#rr#.bb", "#rr#.bb", "####...", "......."}));
}

TEST_F(PixelRules, TheFocusFrameInvertsEveryOtherPixelAndTwiceRestores) {
    Start(5, 4);
    canvas->DrawFocusRect(Rect(0, 0, 5, 4));
    EXPECT_EQ(Pixels(), (Map{"#.#.#", ".....", "#...#", ".#.#."})) << "inverted where x + y is even";
    // Inverting the same pixels again undoes the first call, so a frame can be removed without
    // saving what was under it.
    canvas->DrawFocusRect(Rect(0, 0, 5, 4));
    EXPECT_EQ(Pixels(), (Map{".....", ".....", ".....", "....."}));
}

TEST_F(PixelRules, RaisedAndSunkenEdges) {
    Start(4, 4);
    TRect r = Rect(0, 0, 4, 4);
    canvas->DrawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    EXPECT_EQ(Pixels(), (Map{"llld", "l.sd", "lssd", "dddd"}));
    // BF_ADJUST moves each side in by the two one-pixel lines of the edge: 0 to 4 becomes 2 to 2,
    // an empty rectangle.
    EXPECT_EQ(r, Rect(2, 2, 2, 2));
    Start(4, 4);
    // The first call shrank r to nothing, so it has to be set again before the next edge.
    r = Rect(0, 0, 4, 4);
    canvas->DrawEdge(r, EDGE_SUNKEN, BF_RECT);
    // The bottom-right colour takes the corners it shares with the top-left one.
    EXPECT_EQ(Pixels(), (Map{"sss.", "sdl.", "sll.", "...."}));
}

// With fsBorder the fill spreads until it meets the given colour, here the black frame. With
// fsSurface it spreads only over pixels of the given colour, so from (4, 0) it takes the white
// column and stops at the frame.
TEST_F(PixelRules, FloodFillStopsAtTheBorderOrFillsTheSurface) {
    Start(5, 4);
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(0, 0, 4, 4);
    // The brush was clear until here. The fill below is expected in red, so giving the colour is
    // enough to make it paint again.
    canvas->Brush()->SetColor(clRed);
    canvas->FloodFill(1, 1, clBlack, fsBorder);
    EXPECT_EQ(Pixels(), (Map{"####.", "#rr#.", "#rr#.", "####."}));
    canvas->Brush()->SetColor(clBlue);
    canvas->FloodFill(4, 0, clWhite, fsSurface);
    EXPECT_EQ(Pixels(), (Map{"####b", "#rr#b", "#rr#b", "####b"}));
}

// A white pen in xor mode over white gives black, since equal bits cancel.
TEST_F(PixelRules, XorPenTwiceRestoresAndClipHolds) {
    Start(5, 1);
    canvas->Pen()->SetColor(clWhite);
    canvas->Pen()->SetMode(pmXor);
    canvas->MoveTo(0, 0);
    canvas->LineTo(5, 0);
    EXPECT_EQ(Pixels(), (Map{"#####"}));
    // The number returned goes back to RestoreDC, which undoes the clip, the pen mode and the pen
    // colour set in between.
    const int saved = canvas->SaveDC();
    // Only x 1 and 2 stay open, so of the red line over x 0 to 4 just two pixels arrive.
    canvas->IntersectClipRect(Rect(1, 0, 3, 1));
    canvas->Pen()->SetMode(pmCopy);
    canvas->Pen()->SetColor(clRed);
    canvas->MoveTo(0, 0);
    canvas->LineTo(5, 0);
    canvas->RestoreDC(saved);
    EXPECT_EQ(Pixels(), (Map{"#rr##"}));
    EXPECT_EQ(canvas->Pen()->Mode(), pmXor) << "RestoreDC brings the pen back";
    EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 5, 1));
}

// DT_CALCRECT makes DrawText draw nothing and write the size of the text into r, which is why r is
// set again before each call.
TEST_F(PixelRules, DrawTextMeasuresBreaksAndMarksTheAccelerator) {
    Start(200, 60);
    canvas->Font()->SetName("Arial");
    canvas->Font()->SetHeight(-12);
    const int lineHeight = canvas->TextHeight("Wg");
    TRect r = Rect(0, 0, 1000, 0);
    canvas->DrawText("&Szczeg", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), canvas->TextWidth("Szczeg")) << "the prefix mark takes no room";
    EXPECT_EQ(r.Height(), lineHeight);
    r = Rect(0, 0, 1000, 0);
    canvas->DrawText("&Szczeg", r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.Width(), canvas->TextWidth("&Szczeg"));
    // The box is exactly as wide as the first two words, so "three" has to wrap and the result is
    // two lines.
    const int one = canvas->TextWidth("one two");
    r = Rect(0, 0, one, 0);
    canvas->DrawText("one two three", r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(r.Height(), 2 * lineHeight);
    EXPECT_EQ(r.Width(), one);
    r = Rect(0, 0, 1, 0);
    canvas->DrawText("unbreakable", r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(r.Height(), lineHeight) << "a word wider than the box stays whole";
}

TEST_F(PixelRules, ClipRegionsCutOutAndSaveDCKeepsThem) {
    Start(6, 4);
    canvas->ExcludeClipRect(Rect(1, 1, 3, 3));
    const int saved = canvas->SaveDC();
    // The first and last rectangles both cover x 1 in row 0. It must come out painted, which it
    // would not if overlaps cancelled each other.
    TRegion two{{Rect(0, 0, 2, 1), Rect(4, 2, 6, 4), Rect(1, 0, 3, 1)}};
    canvas->SelectClipRgn(&two);
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(Rect(0, 0, 6, 4));
    EXPECT_EQ(Pixels(), (Map{"rrr...", "......", "....rr", "....rr"})) << "overlapping rectangles join";
    // Brings back the clip with the hole at x and y 1 to 2. Of the black line in row 1 only x 0
    // and 3 to 5 appear, and of the two blue pixels only the one at x 3.
    canvas->RestoreDC(saved);
    canvas->Pen()->SetColor(clBlack);
    canvas->MoveTo(0, 1);
    canvas->LineTo(6, 1);
    canvas->SetPixel(2, 2, clBlue);
    canvas->SetPixel(3, 2, clBlue);
    canvas->Brush()->SetColor(clLime);
    canvas->FillRect(Rect(0, 3, 6, 4));
    EXPECT_EQ(Pixels(), (Map{"rrr...", "#..###", "...brr", "gggggg"})) << "the hole holds for lines, pixels and fills";
    // A null region removes the clip altogether, so the pixel at (1, 1), inside the former hole,
    // can be painted.
    canvas->SelectClipRgn(nullptr);
    canvas->FillRect(Rect(1, 1, 2, 2));
    EXPECT_EQ(canvas->Pixel(1, 1), clLime);
}

TEST_F(PixelRules, TheTextBackgroundFollowsSetBkModeUntilTheBrushChanges) {
    auto count = [&](TColor colour) {
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) n += canvas->Pixel(x, y) == colour;
        return n;
    };
    struct TCase {
        const char* What;
        TBrushStyle Brush;
        int Mode;  // 0: not set
        // Whether any pixel of the brush colour (blue) or of the colour given to SetBkColor (red)
        // is expected.
        bool Blue, Red;
    };
    const TCase cases[] = {
        {"solid brush: its colour behind", bsSolid, 0, true, false},
        {"clear brush: nothing behind", bsClear, 0, false, false},
        {"solid brush made transparent", bsSolid, TRANSPARENT, false, false},
        {"clear brush made opaque in the background colour", bsClear, OPAQUE, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.What);
        Start(40, 20);
        canvas->Brush()->SetColor(clBlue);
        canvas->Brush()->SetStyle(k.Brush);
        if (k.Mode) {
            // Has to follow the brush settings, because a change of the brush sets the background
            // mode and colour anew, as the end of this test shows.
            canvas->SetBkMode(k.Mode);
            canvas->SetBkColor(clRed);
        }
        canvas->TextOut(2, 2, "Wg");
        EXPECT_EQ(count(clBlue) > 0, k.Blue);
        EXPECT_EQ(count(clRed) > 0, k.Red);
    }
    Start(40, 20);
    canvas->SetBkMode(TRANSPARENT);
    canvas->Brush()->SetColor(clBlue);
    EXPECT_EQ(canvas->BkMode(), OPAQUE) << "a new brush decides again";
    EXPECT_EQ(canvas->BkColor(), clBlue);
}

TEST_F(PixelRules, BitBltCopiesABlockAndKnowsOnlySourceCopy) {
    Start(5, 3);
    auto other = TDeviceContext::CreateImage(3, 2);
    TCanvas source(other.get());
    source.Brush()->SetColor(clRed);
    source.FillRect(Rect(0, 0, 3, 2));
    source.SetPixel(1, 1, clBlue);
    // Takes the 2 by 2 block at (1, 0) of the source, so its blue pixel (1, 1) lands at (2, 2).
    EXPECT_TRUE(canvas->BitBlt(2, 1, 2, 2, &source, 1, 0, SRCCOPY));
    // Another raster operation returns false and leaves the target as it was.
    EXPECT_FALSE(canvas->BitBlt(0, 0, 2, 2, &source, 0, 0, 0x00EE0086));
    EXPECT_EQ(Pixels(), (Map{".....", "..rr.", "..br."}));
}

TEST_F(PixelRules, FrameControlsInTheClassicLook) {
    struct TCase {
        const char* What;
        int W, H;
        unsigned Kind, State;
        // An inactive arrow is drawn in shadow colour over a white copy one pixel right and down.
        // In the scroll right case the white shows at (4, 5) and (5, 5), while (4, 6) lies on the
        // edge and keeps the edge's colour.
        Map Expected;
    };
    // Letters: f face, s shadow, d dark shadow, l light, '.' white, '#' black, x grey text.
    const TCase cases[] = {
        {"checked box: sunken edge, white inside, the check mark in the middle",
         11,
         11,
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_CHECKED,
         {"ssssssssss.", "sddddddddl.", "sd......#l.", "sd.....##l.", "sd#...###l.", "sd##.###.l.", "sd#####..l.",
          "sd.###...l.", "sd..#....l.", "slllllllll.", "..........."}},
        {"flat inactive box: a shadow line round the face",
         5,
         5,
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_INACTIVE,
         {"sssss", "sfffs", "sfffs", "sfffs", "sssss"}},
        {"scroll up: raised edge, the arrow's tip above its base",
         8,
         8,
         DFC_SCROLL,
         DFCS_SCROLLUP,
         {"llllllld", "l.....sd", "l.ffffsd", "l.ff#fsd", "l.f###sd", "l.ffffsd", "lssssssd", "dddddddd"}},
        {"pushed scroll down: a shadow line, the arrow one pixel right and down",
         8,
         8,
         DFC_SCROLL,
         DFCS_SCROLLDOWN | DFCS_PUSHED,
         {"ssssssss", "sffffffs", "sffffffs", "sffffffs", "sfff###s", "sffff#fs", "sffffffs", "ssssssss"}},
        {"combo button: the down arrow",
         8,
         8,
         DFC_SCROLL,
         DFCS_SCROLLCOMBOBOX,
         {"llllllld", "l.....sd", "l.ffffsd", "l.f###sd", "l.ff#fsd", "l.ffffsd", "lssssssd", "dddddddd"}},
        {"inactive scroll right: embossed, kept inside the edges",
         8,
         8,
         DFC_SCROLL,
         DFCS_SCROLLRIGHT | DFCS_INACTIVE,
         {"llllllld", "l.....sd", "l.ffffsd", "l.fsffsd", "l.fssfsd", "l.fs..sd", "lssssssd", "dddddddd"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.What);
        Start(k.W, k.H);
        // No expected map contains red, so a control drawn with the caller's pen would be noticed,
        // as would a pen not put back.
        canvas->Pen()->SetColor(clRed);
        EXPECT_TRUE(canvas->DrawFrameControl(Rect(0, 0, k.W, k.H), k.Kind, k.State));
        EXPECT_EQ(Pixels(), k.Expected);
        EXPECT_EQ(canvas->Pen()->Color(), clRed) << "the canvas's tools are put back";
        EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, k.W, k.H));
    }
    Start(4, 4);
    EXPECT_FALSE(canvas->DrawFrameControl(Rect(0, 0, 4, 4), 99, 0));
}
