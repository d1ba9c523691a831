/*
 * Checks the cell grid that holds characters and frame lines: its limits, the joining of lines
 * between neighbouring cells, its drawing and its size arithmetic. The tests fill cells through
 * Chars; the junction cases then ask for a final frame, which depends on the cell's own weights
 * and on its neighbours'. Drawing is judged by reading pixels back from an image in memory, while
 * the size tests call static functions and need no map.
 */
#include <gtest/gtest.h>

#include "library/print/TMPrintCharMap.h"
#include "platform/DeviceContext.h"
#include "platform/TCanvas.h"

namespace {

// Returns the weights in the order left, top, right, bottom. The cell must lie inside the map,
// since Chars gives null outside it and the result is used unchecked.
std::vector<int> Final(const TMPrintCharMap& map, int column, int line) {
    int l = 0, t = 0, r = 0, b = 0;
    map.Chars(column, line)->GetFinalFrame(l, t, r, b);
    return {l, t, r, b};
}

}  // namespace

TEST(CharMap, SizesAndOutsideCells) {
    // Sizes below 1 are raised to 1, so the only cell is (0, 0); column 1 is already outside, and
    // a line outside counts as empty.
    TMPrintCharMap map(0, -3);
    EXPECT_EQ(map.ColumnCount(), 1);
    EXPECT_EQ(map.LineCount(), 1);
    EXPECT_EQ(map.Chars(1, 0), nullptr);
    EXPECT_TRUE(map.IsLineEmpty(5));
    map.Chars(0, 0)->PutFrame(1, 0, 0, 0);
    EXPECT_FALSE(map.IsLineEmpty(0));
    map.Clear();
    EXPECT_TRUE(map.IsLineEmpty(0));
}

// Each case: cells put into a 5 × 5 map (column, line, left, top, right,
// bottom), the cell asked about and its final frame.
TEST(CharMap, FrameJunctions) {
    // The last four numbers are line weights: 0 for no line, 1 for a single and 2 for a double
    // one.
    struct TPut {
        int Column, Line, L, T, R, B;
    };
    // For the T, the cell has right 1 and bottom 1, and its left neighbour ends with right 1, so
    // it gains left 1. For the join to the right, the cell's own right is 0 and becomes 2, the
    // left weight of the neighbour.
    struct {
        const char* What;
        std::vector<TPut> Puts;
        int Column, Line;
        std::vector<int> Expected;
    } cases[] = {
        {"a lone half line becomes whole", {{2, 2, 0, 0, 1, 0}}, 2, 2, {1, 0, 1, 0}},
        {"a lone vertical half line too", {{2, 2, 0, 2, 0, 0}}, 2, 2, {0, 2, 0, 2}},
        {"frames sharing a cell merge by the maximum", {{2, 2, 1, 0, 1, 0}, {2, 2, 2, 0, 2, 0}}, 2, 2, {2, 0, 2, 0}},
        {"a corner next to a horizontal line becomes a T",
         {{2, 2, 0, 0, 1, 1}, {1, 2, 1, 0, 1, 0}},
         2,
         2,
         {1, 0, 1, 1}},
        {"a straight vertical line past a line end stays straight",
         {{2, 2, 0, 1, 0, 1}, {1, 2, 1, 0, 1, 0}},
         2,
         2,
         {0, 1, 0, 1}},
        {"a corner joins the line to its right", {{2, 2, 1, 0, 0, 1}, {3, 2, 2, 0, 2, 0}}, 2, 2, {1, 0, 2, 1}},
        {"a straight line does not join a line below it", {{2, 2, 1, 0, 1, 0}, {2, 3, 0, 2, 0, 2}}, 2, 2, {1, 0, 1, 0}},
        {"a cell without frames has none", {}, 2, 2, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TMPrintCharMap map(5, 5);
        for (const auto& p : c.Puts) map.Chars(p.Column, p.Line)->PutFrame(p.L, p.T, p.R, p.B);
        EXPECT_EQ(Final(map, c.Column, c.Line), c.Expected) << c.What;
    }
}

TEST(CharMap, CharactersAndFramesReplaceEachOther) {
    TMPrintCharMap map(3, 3);
    TMPrintChar* cell = map.Chars(1, 1);
    cell->PutFrame(1, 1, 1, 1);
    cell->PutCharacter(TFontStyles{fsBold}, 'A');
    EXPECT_FALSE(cell->FramesUsed());  // the character hides the lines
    // Even a frame with no lines removes the character and marks the cell as used by frames.
    cell->PutFrame(0, 0, 0, 0);
    EXPECT_EQ(cell->Character, 0);
    EXPECT_TRUE(cell->FramesUsed());
    // Weights are limited to the range in use, so 5 is stored as 2.
    cell->PutFrame(5, -1, 0, 0);
    EXPECT_EQ(cell->WeightLeft, 2);
}

TEST(CharMap, DrawingCoversTheInnerCellsOnly) {
    auto image = TDeviceContext::CreateImage(90, 90);
    TCanvas canvas(image.get());
    canvas.Brush()->SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, 90, 90));
    TMPrintCharMap map(3, 3);  // one visible cell over the whole rectangle
    map.Chars(1, 1)->PutFrame(2, 2, 2, 2);
    map.Chars(0, 0)->PutFrame(1, 1, 1, 1);  // the border: never drawn
    map.Draw(&canvas, Rect(0, 0, 90, 90), 10, 20, pctxDocPreview);
    // Double lines: bars at 1/4 … 11/16 of the cell; the corner stays white.
    EXPECT_EQ(canvas.Pixel(24, 10), clBlack);  // the top segment's left bar
    EXPECT_EQ(canvas.Pixel(10, 25), clBlack);  // the left segment's upper bar
    EXPECT_EQ(canvas.Pixel(2, 2), clWhite);
    EXPECT_EQ(canvas.Pixel(45, 45), clWhite);  // the centre stays open
    EXPECT_EQ(canvas.Pixel(30, 2), clWhite);   // between the two bars
    TMPrintCharMap text(3, 3);
    text.Chars(1, 1)->PutCharacter(TFontStyles{}, 'W');
    // Paints over the frames of the first map, which would otherwise be counted as part of the
    // letter.
    canvas.FillRect(Rect(0, 0, 90, 90));
    text.Draw(&canvas, Rect(0, 0, 90, 90), 10, 40, pctxDocPreview);
    int dark = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) dark += canvas.Pixel(x, y) != clWhite;
    // The exact shape depends on the font, so only a minimum of dark pixels is asked.
    EXPECT_GT(dark, 50);
}

TEST(CharMap, FontSizesNegotiatedWithinTheTolerance) {
    auto image = TDeviceContext::CreateImage(10, 10);
    TCanvas canvas(image.get());
    canvas.Font()->SetName("Courier New");
    int normalWidth = 0, normalHeight = 0, condensedWidth = 0, condensedHeight = 0;
    TMPrintCharMap::NegotiateFontSizes(&canvas, 800, 1000, 80, 135, 50, normalWidth, normalHeight, condensedWidth,
                                       condensedHeight, 150);  // taken as 99
    EXPECT_LE(condensedHeight, normalHeight);
    int w0 = 0, h0 = 0;
    TMPrintCharMap::ComputeFontSize(&canvas, 800, 1000, 50, 135, w0, h0);
    // A tolerance of 99 percent lets the height grow to 199/100 of the computed one, rounded down,
    // but not past the normal height: 10 would give at most 19.
    EXPECT_EQ(condensedHeight, std::min(h0 * 199 / 100, normalHeight));
    // Eighty columns must stay strictly under 800, so the normal width can be at most 9.
    EXPECT_LT(normalWidth * 80, 800);
}

TEST(CharMap, RequiredPartForAClip) {
    TRect map, draw;
    ASSERT_TRUE(TMPrintCharMap::GetRequiredMapSize(map, draw, Rect(0, 0, 800, 1000), Rect(0, 0, 800, 1000), 80, 50));
    // A cell measures 800/80 by 1000/50, that is 10 by 20. The map reaches two cells beyond the
    // clip and the drawing one, 10 and 20 units, since the map's outermost cells are never drawn.
    EXPECT_EQ(map, Rect(-2, -2, 82, 52));
    EXPECT_EQ(draw, Rect(-10, -20, 810, 1020));
    TRect graphic;
    EXPECT_TRUE(TMPrintCharMap::TextRectToGraphRect(graphic, Rect(1, 2, 3, 4), 10, 20, 5, 6));
    // Text positions are scaled by the cell and then shifted: 1*10+5 is 15, 2*20+6 is 46, 3*10+5
    // is 35 and 4*20+6 is 86.
    EXPECT_EQ(graphic, Rect(15, 46, 35, 86));
}
