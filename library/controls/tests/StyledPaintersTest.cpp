// The shared painters of the styled controls against pixel maps written
// out from the painting rules, and the parent-colour rule.
#include <gtest/gtest.h>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/TKLVPanel.h"
#include "library/controls/tests/ControlsTestSupport.h"
#include "platform/windows/Forms.h"

using namespace controls_test;

namespace {

// A square of `size` with a frame on its border and face inside, as the
// frame rules give it with no corner cut.
Map FramedSquare(int size, char face, char frame) {
    // Starts with face everywhere; the loop then draws all four sides at once, writing the corners
    // twice with the same letter.
    Map rows(static_cast<size_t>(size), std::string(static_cast<size_t>(size), face));
    for (int i = 0; i < size; ++i) {
        rows[0][i] = rows[size - 1][i] = frame;
        rows[i][0] = rows[i][size - 1] = frame;
    }
    return rows;
}

}  // namespace

// In the maps, O is Outer, F Frame, B Back, A Face and S Symbol; a dot is a pixel nobody painted.
// With a corner of 2 the top row gives up two pixels at each end to the outer colour, and one
// frame pixel at (1, 1) joins the sides diagonally.
TEST(StyledPainters, ControlEdgesCutTwoPixelCornersInTheOuterColour) {
    TPixelCanvas p(6, 6);
    TKLVComboBox::PaintControlEdges(p.Canvas(), Rect(0, 0, 6, 6), Outer, Frame, 2, false, false, true, true, true, true,
                                    psSolid);
    EXPECT_EQ(p.Pixels(), (Map{"OOFFOO", "OF..FO", "F....F", "F....F", "OF..FO", "OOFFOO"}));
}

// The line leaves out its end point, as lines do in Windows drawing: a width of 5 gives pixels 0
// to 3. The corner is closed only when the neighbouring side is drawn too.
TEST(StyledPainters, ControlEdgesWithTheTopSideAloneLeaveTheLastPixel) {
    TPixelCanvas p(5, 2);
    TKLVComboBox::PaintControlEdges(p.Canvas(), Rect(0, 0, 5, 2), Outer, Frame, 0, false, false, false, true, false,
                                    false, psSolid);
    EXPECT_EQ(p.Pixels(), (Map{"FFFF.", "....."}));
}

// The outer colour takes the bottom row and the right column first. The frame then has only 3 × 2
// pixels left, which have no inside, so all of them are frame.
TEST(StyledPainters, ControlEdgesBottomAndRightLinesComeOffTheRectangle) {
    TPixelCanvas p(4, 3);
    TKLVComboBox::PaintControlEdges(p.Canvas(), Rect(0, 0, 4, 3), Outer, Frame, 0, true, true, true, true, true, true,
                                    psSolid);
    EXPECT_EQ(p.Pixels(), (Map{"FFFO", "FFFO", "OOOO"}));
}

// Cutting corners of 2 would leave nothing of a 2 × 2 frame, so all four pixels are frame and none
// shows Back.
TEST(StyledPainters, ATwoByTwoButtonDropsItsCorners) {
    TPixelCanvas p(2, 2);
    TKLVComboBox::PaintFunctionBtn(p.Canvas(), Rect(0, 0, 2, 2), TKLVComboBox::fbsNothing, Back, Frame, Face, Symbol, 2,
                                   true, true, true, true);
    EXPECT_EQ(p.Pixels(), (Map{"FF", "FF"}));
}

// The 20 × 12 check box: a centred 12 × 12 square, 4-pixel strips at both
// ends; each colour argument that is clNone takes its own layer away.
TEST(StyledPainters, AWideCheckBoxIsSquaredAndEachNoneColourDropsItsLayer) {
    // The three letters are what the strips, the border and the inside of the square should show
    // for the colours given.
    struct TCase {
        const char* Name;
        TColor BackColor, FrameColor, FaceColor;
        char Strip, Border, Inside;
    };
    // Without a frame colour the face reaches out to the border. Without a face colour the inside
    // stays unpainted while the frame is still drawn.
    const TCase cases[] = {
        {"all layers", Back, Frame, Face, 'B', 'F', 'A'},
        {"no back", clNone, Frame, Face, '.', 'F', 'A'},
        {"no frame", Back, clNone, Face, 'B', 'A', 'A'},
        {"no face", Back, Frame, clNone, 'B', 'F', '.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPixelCanvas p(20, 12);
        TKLVComboBox::PaintFunctionBtn(p.Canvas(), Rect(0, 0, 20, 12), TKLVComboBox::fbsCheckboxUnchecked, c.BackColor,
                                       c.FrameColor, c.FaceColor, Symbol, 0, true, true, true, true);
        Map expected;
        const Map square = FramedSquare(12, c.Inside, c.Border);
        // 4 + 12 + 4 gives the full width of 20.
        for (const auto& row : square) expected.push_back(std::string(4, c.Strip) + row + std::string(4, c.Strip));
        EXPECT_EQ(p.Pixels(), expected);
    }
}

// The two paintings differ only in the symbol colour, so a pixel that differs between them must
// belong to the check mark.
TEST(StyledPainters, TheCheckMarkIsDrawnOnlyWithASymbolColour) {
    TPixelCanvas with(20, 12), without(20, 12);
    TKLVComboBox::PaintFunctionBtn(with.Canvas(), Rect(0, 0, 20, 12), TKLVComboBox::fbsCheckboxChecked, Back, Frame,
                                   Face, Symbol, 0, true, true, true, true);
    TKLVComboBox::PaintFunctionBtn(without.Canvas(), Rect(0, 0, 20, 12), TKLVComboBox::fbsCheckboxChecked, Back, Frame,
                                   Face, clNone, 0, true, true, true, true);
    int marked = 0;
    const Map a = with.Pixels(), b = without.Pixels();
    for (size_t y = 0; y < a.size(); ++y)
        for (size_t x = 0; x < a[y].size(); ++x) {
            if (a[y][x] == b[y][x]) continue;
            EXPECT_EQ(a[y][x], 'S');
            // The square starts at x = 4 and is 12 wide; two pixels in from each side leave x 6 to
            // 13 and y 2 to 9 for the mark.
            EXPECT_TRUE(x >= 6 && x < 14 && y >= 2 && y < 10) << "inside the symbol box G at " << x << "," << y;
            ++marked;
        }
    // Without this, two equal pictures would pass although no mark was drawn.
    EXPECT_GT(marked, 0);
}

// The lines run through column 9 / 2 = 4 and row 7 / 2 = 3 in the frame colour. Back, Symbol and
// the corner of 2 are all given and must leave no trace.
TEST(StyledPainters, TreeBranchIsAFullCrossAndNothingElse) {
    TPixelCanvas p(9, 7);
    TKLVComboBox::PaintFunctionBtn(p.Canvas(), Rect(0, 0, 9, 7), TKLVComboBox::fbsTreeBranch, Back, Frame, clNone,
                                   Symbol, 2, true, true, true, true);
    EXPECT_EQ(p.Pixels(),
              (Map{"....F....", "....F....", "....F....", "FFFFFFFFF", "....F....", "....F....", "....F...."}));
}

TEST(StyledPainters, TreeExpandedHasTenPerCentArmsAndAChevronInTheMiddle) {
    // 20 × 20: arms of 20 × 20 / 200 = 2 pixels from each side, the symbol
    // box the central 16 × 16.
    TPixelCanvas p(20, 20);
    TKLVComboBox::PaintFunctionBtn(p.Canvas(), Rect(0, 0, 20, 20), TKLVComboBox::fbsTreeExpanded, Back, Frame, clNone,
                                   Symbol, 0, true, true, true, true);
    const Map m = p.Pixels();
    // The arms lie on the middle column and row, 20 / 2 = 10. Rows 0 and 1 belong to the upper
    // arm, 18 and 19 to the lower one, and the pixels next to them must be empty.
    EXPECT_EQ(m[0][10], 'F');
    EXPECT_EQ(m[1][10], 'F');
    EXPECT_EQ(m[2][10], '.');
    EXPECT_EQ(m[19][10], 'F');
    EXPECT_EQ(m[18][10], 'F');
    EXPECT_EQ(m[17][10], '.');
    EXPECT_EQ(m[10][0], 'F');
    EXPECT_EQ(m[10][19], 'F');
    // These start values cross each other, so the ASSERT_LE below fails if no symbol pixel was
    // found, before symbolBottom could be used as index -1.
    int symbolTop = 99, symbolBottom = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            if (m[y][x] != 'S') continue;
            EXPECT_TRUE(x >= 2 && x < 18 && y >= 2 && y < 18);
            symbolTop = std::min(symbolTop, y);
            symbolBottom = std::max(symbolBottom, y);
        }
    ASSERT_LE(symbolTop, symbolBottom);
    // A down chevron: its tip row is the lowest, where only the middle is drawn.
    const std::string& tipRow = m[symbolBottom];
    // The top row cuts through both strokes of the chevron and so has more symbol pixels than the
    // tip.
    EXPECT_LT(std::count(tipRow.begin(), tipRow.end(), 'S'), std::count(m[symbolTop].begin(), m[symbolTop].end(), 'S'));
}

// ScaleDist takes a percentage of a length and keeps the result between 0 and the length less one,
// so 150 % of 10 gives 9. The edge length follows the shorter side: 20 % of 12 is 2.4, cut to 2. A
// diagonal width is at least 1, even for an empty rectangle; 25 % of the shorter side 20 gives 5.
TEST(StyledPainters, SizeRules) {
    EXPECT_EQ(TKLVComboBox::ScaleDist(150, 10), 9);
    EXPECT_EQ(TKLVComboBox::ScaleDist(-5, 10), 0);
    EXPECT_EQ(TKLVComboBox::ScaleDist(50, 0), 0);
    EXPECT_EQ(TKLVComboBox::ComputeSquareEdgeLen(20, 12, 20), 2);
    EXPECT_EQ(TKLVComboBox::ComputeSquareEdgeLen(0, 12, 20), 0);
    EXPECT_EQ(TKLVComboBox::ComputeDiagWidth(Rect(0, 0, 0, 0), 25), 1);
    EXPECT_EQ(TKLVComboBox::ComputeDiagWidth(Rect(0, 0, 3, 3), 10), 1);
    EXPECT_EQ(TKLVComboBox::ComputeDiagWidth(Rect(0, 0, 40, 20), 25), 5);
}

TEST(StyledPainters, TextRectSizeOfAnEmptyTextIsNothing) {
    TPixelCanvas p(10, 10);
    // The 50s show that an empty text sets both sizes to 0 and does not leave them as they were.
    int w = 50, h = 50;
    EXPECT_FALSE(TKLVComboBox::CalcTextRectSize(p.Canvas(), "", w, h, false, false));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    w = h = 0;
    EXPECT_TRUE(TKLVComboBox::CalcTextRectSize(p.Canvas(), "&Ab", w, h, false, false));
    EXPECT_EQ(w, p.Canvas()->TextWidth("&Ab")) << "no prefix processing unless asked";
    // A rectangle without width has no room for text, so the painter reports false.
    EXPECT_FALSE(TKLVComboBox::PaintTextInRect(p.Canvas(), "x", Rect(0, 0, 0, 5), false, false));
}

TEST(StyledPainters, ParentColourRule) {
    TForm form(nullptr);
    form.SetColor(clTeal);
    auto* box = new TGroupBox(&form);
    box->SetColor(clMaroon);
    box->SetParent(&form);
    // With its own colour and ParentBackground off, this panel would normally supply the colour;
    // only IgnoreAsParentColor makes the search go past it.
    auto* ignored = new TKLVPanel(&form);
    ignored->SetParentBackground(false);
    ignored->SetColor(clOlive);
    ignored->SetIgnoreAsParentColor(true);
    ignored->SetParent(box);
    auto* inside = new TButton(&form);
    inside->SetParent(ignored);
    TColor color = clNone;
    EXPECT_TRUE(TKLVComboBox::GetColorOfControlsParent(color, inside));
    EXPECT_EQ(color, clTeal) << "the ignored panel and the group box are passed over";

    // The counterpart: a panel with ParentBackground off that is not ignored ends the search with
    // its own colour, before the form is reached.
    auto* plain = new TPanel(&form);
    plain->SetParentBackground(false);
    plain->SetColor(clNavy);
    plain->SetParent(&form);
    auto* onPlain = new TButton(&form);
    onPlain->SetParent(plain);
    EXPECT_TRUE(TKLVComboBox::GetColorOfControlsParent(color, onPlain));
    EXPECT_EQ(color, clNavy);

    // A control without a parent has no colour to find. The call returns false and must leave the
    // caller's value alone, which the fuchsia shows.
    TButton orphan(nullptr);
    color = clFuchsia;
    EXPECT_FALSE(TKLVComboBox::GetColorOfControlsParent(color, &orphan));
    EXPECT_EQ(color, clFuchsia);
}

// The corner is kept within 0 to 2 on both sides, so 5 becomes 2 and -1 becomes 0.
TEST(StyledPainters, PanelRingAndRoundedCorner) {
    TKLVPanel panel(nullptr);
    panel.SetRoundedCorner(5);
    EXPECT_EQ(panel.RoundedCorner(), 2);
    panel.SetRoundedCorner(-1);
    EXPECT_EQ(panel.RoundedCorner(), 0);
    EXPECT_EQ(panel.StyleElements(), 0u);
}
