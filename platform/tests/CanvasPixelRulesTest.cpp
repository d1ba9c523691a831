// The platform's pixel rules on an image: small exact maps, '.' for the
// white background and one letter per colour drawn.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/TCanvas.h"

namespace {

using Map = std::vector<std::string>;

class PixelRules : public testing::Test {
protected:
    void Start(int width, int height) {
        context = TDeviceContext::CreateImage(width, height);
        canvas = std::make_unique<TCanvas>(context.get());
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(Rect(0, 0, width, height));
    }
    Map Pixels() const {
        const std::map<TColor, char> letters{{clWhite, '.'}, {clBlack, '#'}, {clRed, 'r'},  {clBlue, 'b'},
                                             {clLime, 'g'},  {RGB(160, 160, 160), 's'}, {RGB(105, 105, 105), 'd'},
                                             {RGB(227, 227, 227), 'l'}};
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
    std::unique_ptr<TDeviceContext> context;
    std::unique_ptr<TCanvas> canvas;
};

}  // namespace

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
    EXPECT_EQ(canvas->PenPos(), (TPoint{5, 1}));
}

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
    canvas->DrawFocusRect(Rect(0, 0, 5, 4));
    EXPECT_EQ(Pixels(), (Map{".....", ".....", ".....", "....."}));
}

TEST_F(PixelRules, RaisedAndSunkenEdges) {
    Start(4, 4);
    TRect r = Rect(0, 0, 4, 4);
    canvas->DrawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    EXPECT_EQ(Pixels(), (Map{"llld", "l.sd", "lssd", "dddd"}));
    EXPECT_EQ(r, Rect(2, 2, 2, 2));
    Start(4, 4);
    r = Rect(0, 0, 4, 4);
    canvas->DrawEdge(r, EDGE_SUNKEN, BF_RECT);
    // The bottom-right colour takes the corners it shares with the top-left one.
    EXPECT_EQ(Pixels(), (Map{"sss.", "sdl.", "sll.", "...."}));
}

TEST_F(PixelRules, FloodFillStopsAtTheBorderOrFillsTheSurface) {
    Start(5, 4);
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(0, 0, 4, 4);
    canvas->Brush()->SetColor(clRed);
    canvas->FloodFill(1, 1, clBlack, fsBorder);
    EXPECT_EQ(Pixels(), (Map{"####.", "#rr#.", "#rr#.", "####."}));
    canvas->Brush()->SetColor(clBlue);
    canvas->FloodFill(4, 0, clWhite, fsSurface);
    EXPECT_EQ(Pixels(), (Map{"####b", "#rr#b", "#rr#b", "####b"}));
}

TEST_F(PixelRules, XorPenTwiceRestoresAndClipHolds) {
    Start(5, 1);
    canvas->Pen()->SetColor(clWhite);
    canvas->Pen()->SetMode(pmXor);
    canvas->MoveTo(0, 0);
    canvas->LineTo(5, 0);
    EXPECT_EQ(Pixels(), (Map{"#####"}));
    const int saved = canvas->SaveDC();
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
    const int one = canvas->TextWidth("one two");
    r = Rect(0, 0, one, 0);
    canvas->DrawText("one two three", r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(r.Height(), 2 * lineHeight);
    EXPECT_EQ(r.Width(), one);
    r = Rect(0, 0, 1, 0);
    canvas->DrawText("unbreakable", r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(r.Height(), lineHeight) << "a word wider than the box stays whole";
}
