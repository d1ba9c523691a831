// Decorations painted into cells, checked on the grab of a shown grid.
#include <gtest/gtest.h>

#include <map>

#include "library/controls/TMCustomGrid.h"
#include "library/controls/TMPicList.h"
#include "library/controls/tests/grids/GridTestSupport.h"
#include "library/foundation/TxTools.h"
#include "platform/windows/ImgList.h"

using namespace grid_test;

namespace {

// Paints grids on an offscreen form and checks what lands in their cells. Each test builds a form
// with a grid, sets the callbacks that supply the cell data, shows the form and pumps messages so
// that the layout is settled. Most then grab the widget into an image and compare pixels at
// offsets from CellRect, while the cell status test asks the grid directly and the branch test
// records the arguments of a paint method. The callbacks are in place before Show, so the first
// painting already uses them. The table that follows is indexed by row number from the first
// test's check box callback.
struct TBox {
    bool Checked, TriState, Grayed;
};

// Rows 0-3 of column 0 are left check boxes: unchecked, checked,
// tri-state (not checked), grayed and checked.
const TBox Boxes[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, false, true}};

}  // namespace

// Each case builds its own form and grid, then counts the pixels of one exact colour in the check
// box strip of one row. A mark passes when at least one such pixel is found, an absent mark only
// when there are none.
TEST(GridDecoration, CheckBoxesShowTheirStateInEachDrawStyle) {
    StartOffscreen();
    struct TCase {
        const char* What;
        TKLVControlDrawStyle Style;
        int Row;
        TColor Mark;  // a colour that must (Count > 0) or must not show in the box
        bool Shows;
    };
    // TColor holds blue in the high byte and red in the low one, so this is pure blue and not red.
    const TColor blue = TColor(0xFF0000);
    const TColor disabledBk = DefaultAeroColorDisabledBk;
    // System colour constants are only references, so ColorToRGB turns them into the actual
    // colours that a grabbed pixel can be compared with.
    const TColor black = ColorToRGB(clWindowText);
    const TColor face = ColorToRGB(clBtnFace);
    // Row 3 is both checked and grayed, which is why it gets two Aero cases: the disabled
    // background must appear, and the blue of a checked box must not, although its checked flag is
    // set.
    const TCase cases[] = {
        {"Aero unchecked: no mark", klvcdsAero, 0, blue, false},
        {"Aero checked: the blue mark", klvcdsAero, 1, blue, true},
        {"Aero tri-state: its symbol in blue", klvcdsAero, 2, blue, true},
        {"Aero grayed: the disabled background", klvcdsAero, 3, disabledBk, true},
        {"Aero grayed: no blue mark", klvcdsAero, 3, blue, false},
        {"classic unchecked: no mark", klvcdsClassic, 0, black, false},
        {"classic checked: the mark", klvcdsClassic, 1, black, true},
        {"classic tri-state shows its checked flag only", klvcdsClassic, 2, black, false},
        {"classic grayed: the button face", klvcdsClassic, 3, face, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 200);
        auto* grid = new TMCustomGrid(&form);
        grid->SetBounds(0, 0, 200, 150);
        grid->SetParent(&form);
        grid->SetCols(2);
        grid->SetRows(4);
        grid->SetRowHeight(22);
        grid->SetCheckboxWidth(18);
        grid->SetControlDrawStyle(c.Style);
        grid->SetSelRow(3);  // away from the rows looked at, except the last
        // Column 1 keeps the current cell off the check boxes, which matters for row 3, where the
        // selected row is also the row looked at.
        grid->SetSelCol(1);
        grid->OnGetEditStyle = [](TMCustomGrid*, int col, int, TMEditStyle& style, bool& allow) {
            style = col == 0 ? mesLeftCheck : mesStatic;
            allow = true;
        };
        grid->OnGetCheckTriState = [](TMCustomGrid*, int, int row, bool& checked, bool& tri, bool& enabled,
                                      bool& grayed) {
            // The row is used as an index without a check, so SetRows must not ask for more rows
            // than the table has entries (four).
            const TBox& b = Boxes[row];
            checked = b.Checked;
            tri = b.TriState;
            grayed = b.Grayed;
            // A grayed box is also reported as disabled, so row 3 comes out checked, grayed and
            // not enabled.
            enabled = !b.Grayed;
        };
        form.Show();
        Application->ProcessMessages();
        const QImage image = grid->Widget()->grab().toImage();
        const TRect cell = grid->CellRect(0, c.Row);
        int count = 0;
        // CellRect includes the grid line at the bottom, so the scan stops short of it. Otherwise
        // a line colour equal to the searched one would be counted as a mark.
        for (int y = cell.Top; y < cell.Bottom - grid->GridLineSize(); ++y)
            for (int x = cell.Left; x < cell.Left + grid->CheckboxWidth(); ++x)
                if (PixelOf(image, x, y) == c.Mark) ++count;
        // The unbraced if and else are fine here, because the gtest macros are written so that
        // they do not capture a following else.
        if (c.Shows) EXPECT_GT(count, 0);
        else EXPECT_EQ(count, 0);
        // The name depends on the style alone, so later cases overwrite earlier ones. Nothing is
        // lost, since all cases of one style paint the same four rows.
        image.save(QString::fromStdString(std::string(TEST_BINARY_DIR) + "/grid-checkbox-" +
                                          (c.Style == klvcdsAero ? "aero" : "classic") + ".png"));
    }
}

// Rows: 0 (level 0, children 1 and 2), 1 and 2 (level 1), 3 (level 0, no
// children). Each case looks at one tree square of one row.
TEST(GridDecoration, TreeSquaresShowButtonsAndBranchesPerDrawStyle) {
    StartOffscreen();
    struct TCase {
        const char* What;
        TKLVControlDrawStyle Style;
        bool Expanded;
        int Row, Square;
        bool Ink;            // any pixel of the mark or line colour in the square
        int Dx = 0, Dy = 0;  // and, when not both 0, this pixel from (cx, cy) has it
    };
    // The row and square pick the place: row 2 with square 1 is the second child's own level,
    // while row 1 with square 0 is the column of its parent's level. The classic style must leave
    // that parent square blank, and Aero must carry a line through it.
    const TCase cases[] = {
        {"classic collapsed node: the triangle's tip", klvcdsClassic, false, 0, 0, true, 3, 0},
        {"classic expanded node: the right-angle corner", klvcdsClassic, true, 0, 0, true, 5, 5},
        {"classic leaf: no mark and no branch lines", klvcdsClassic, true, 3, 0, false},
        {"classic child: the parent's square is blank", klvcdsClassic, true, 1, 0, false},
        {"Aero leaf: its branch", klvcdsAero, true, 3, 0, true},
        {"Aero child: the parent level's line goes on", klvcdsAero, true, 1, 0, true},
        {"Aero child: its own branch", klvcdsAero, true, 2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 200);
        auto* grid = new TMCustomGrid(&form);
        grid->SetBounds(0, 0, 250, 150);
        grid->SetParent(&form);
        grid->SetCols(1);
        grid->SetColWidths(0, 200);
        grid->SetRows(4);
        grid->SetRowHeight(24);
        grid->SetControlDrawStyle(c.Style);
        grid->OnGetTreeNodeState = [&](TMCustomGrid*, int row, int& level, bool& children, bool& expanded) {
            // Rows 0 to 3 get the levels 0, 1, 1, 0. The row count is fixed, so the children keep
            // their rows even when row 0 is reported as collapsed; only the flag, and so the
            // button, changes.
            level = (row == 1 || row == 2) ? 1 : 0;
            children = row == 0;
            expanded = row == 0 && c.Expanded;
        };
        grid->OnExpandOrCollapseTreeBranch = [](TMCustomGrid*, int, int&, bool) {};
        grid->OnGetText = [](TMCustomGrid*, int, int, AnsiString& text) { text = ""; };
        form.Show();
        Application->ProcessMessages();
        const QImage image = grid->Widget()->grab().toImage();
        const TColor fg = ColorToRGB(grid->Font()->Color()), bg = ColorToRGB(grid->Color());
        // Aero lines are expected in the font colour shifted against the background, classic marks
        // in the plain font colour. The shift has to be computed just as the grid does it, because
        // pixels are compared for equality.
        const TColor ink = c.Style == klvcdsAero ? BrlShiftColor(fg, bg, 80, 0) : fg;
        const int button = grid->GetTreeButtonSize();
        const TRect cell = grid->CellRect(0, c.Row);
        // Squares are one button wide and stand side by side from the cell's left edge, so square
        // 1 starts one button width in.
        const int left = cell.Left + c.Square * button;
        int count = 0;
        // Both colours count as ink, so an Aero square passes with a shifted line as well as with
        // a mark in the font colour. In the classic style the two are the same.
        for (int y = cell.Top; y < cell.Bottom - grid->GridLineSize(); ++y)
            for (int x = left; x < left + button; ++x)
                if (PixelOf(image, x, y) == ink || PixelOf(image, x, y) == fg) ++count;
        // Comparing two booleans covers both kinds of case, and the pixel count is printed on
        // failure.
        EXPECT_EQ(count > 0, c.Ink) << count;
        if (c.Dx != 0 || c.Dy != 0) {
            // The centre leaves the grid line out of the height: with a cell 24 high and a line of
            // 1, cy is 23 / 2 = 11 below the top. Integer division rounds down, and the offsets in
            // the table are counted from that pixel.
            const int cx = left + button / 2, cy = cell.Top + (cell.Height() - grid->GridLineSize()) / 2;
            EXPECT_EQ(PixelOf(image, cx + c.Dx, cy + c.Dy), fg);
        }
        // Unlike the check box shots, these differ within a style: the collapsed classic tree is
        // written first and then replaced by the expanded one.
        image.save(QString::fromStdString(std::string(TEST_BINARY_DIR) + "/grid-tree-" +
                                          (c.Style == klvcdsAero ? "aero" : "classic") + ".png"));
    }
}

// The cell status of every cell of a 3 x 3 grid whose current cell is
// (1, 1) and whose multi-selected rows are 0 and 1, written row by row:
// H highlighted, F focused, W focus joining the row, . nothing.
TEST(GridDecoration, TheCellStatusTableBySelectionStyleModeFocusAndHideSelection) {
    StartOffscreen();
    struct TCase {
        TMGridStyle Style;
        TMGridMode Mode;
        bool Active, Hide;
        const char* Expected;
    };
    // Hiding the selection does not just remove the highlight. In cell select with the focus it
    // drops F and keeps H, and without the focus it swaps H for F. Multi-row select is not row
    // select over more rows either: in static mode with focus and hiding, the current row keeps
    // HFW where row select shows only H.
    const TCase cases[] = {
        {mgsCellSelect, mgmNormal, true, false, "...|.HF.|..."},
        {mgsCellSelect, mgmNormal, true, true, "...|.H.|..."},
        {mgsCellSelect, mgmNormal, false, false, "...|.H.|..."},
        {mgsCellSelect, mgmNormal, false, true, "...|.F.|..."},
        {mgsRowSelect, mgmNormal, false, true, "...|FW FW FW|..."},
        {mgsRowSelect, mgmNormal, false, false, "...|H H H|..."},
        {mgsRowSelect, mgmNormal, true, false, "...|H HF H|..."},
        {mgsRowSelect, mgmStatic, true, false, "...|HFW HFW HFW|..."},
        {mgsRowSelect, mgmStatic, true, true, "...|H H H|..."},
        {mgsMultiRowSelect, mgmNormal, true, false, "H H H|H HF H|..."},
        {mgsMultiRowSelect, mgmStatic, true, true, "H H H|HFW HFW HFW|..."},
        {mgsMultiRowSelect, mgmNormal, false, true, "...|FW FW FW|..."},
        {mgsMultiRowSelect, mgmNormal, false, false, "H H H|H H H|..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Style) + " mode " + std::to_string(c.Mode) + (c.Active ? " active" : "") +
                     (c.Hide ? " hide" : ""));
        TForm form(nullptr);
        form.SetBounds(0, 0, 400, 200);
        auto* grid = new TMCustomGrid(&form);
        grid->SetBounds(0, 0, 200, 100);
        grid->SetParent(&form);
        // A second grid gives the focus somewhere to go, so an inactive case has the form shown
        // with another control active instead of no active control.
        auto* other = new TMCustomGrid(&form);
        other->SetBounds(210, 0, 100, 100);
        other->SetParent(&form);
        grid->SetCols(3);
        grid->SetRows(3);
        grid->SetStyle(c.Style);
        grid->SetMode(c.Mode);
        grid->SetHideSelection(c.Hide);
        grid->SetSelCol(1);
        grid->SetSelRow(1);
        if (c.Style == mgsMultiRowSelect) {
            // Row 0 is selected without being the current row. It shows that F and W stay with the
            // current row, and that hiding without the focus takes the highlight away from the
            // other selected rows.
            grid->MultiSelectRow(0, true, true);
            grid->MultiSelectRow(1, true, false);
        }
        form.SetActiveControl(c.Active ? grid : other);
        form.Show();
        Application->ProcessMessages();
        std::string table;
        for (int row = 0; row < 3; ++row) {
            if (row) table += "|";
            std::string cells[3];
            for (int col = 0; col < 3; ++col) {
                // The flags start as false for each cell, so nothing is carried over from the cell
                // before.
                bool h = false, f = false, w = false;
                grid->DoGetCellStatus(col, row, h, f, w);
                cells[col] = std::string(h ? "H" : "") + (f ? "F" : "") + (w ? "W" : "");
            }
            // Three spellings keep the table short: an empty row is "...", a row with only its
            // middle cell set is ".HF." without spaces, and any other row has its cells separated
            // by spaces, as in "H HF H". New expected strings must follow the same forms.
            if (cells[0].empty() && cells[1].empty() && cells[2].empty()) {
                table += "...";
            } else if (cells[0].empty() && cells[2].empty()) {
                table += "." + cells[1] + ".";
            } else {
                table += (cells[0].empty() ? "." : cells[0]) + " " + (cells[1].empty() ? "." : cells[1]) + " " +
                         (cells[2].empty() ? "." : cells[2]);
            }
        }
        EXPECT_EQ(table, c.Expected);
    }
}

// A static row-select grid with the focus: the current row's focus frames
// meet over the grid lines, so the row shows one frame.
TEST(GridDecoration, TheFocusFramesOfARowJoinIntoOne) {
    StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 200);
    auto* grid = new TMCustomGrid(&form);
    grid->SetBounds(0, 0, 300, 120);
    grid->SetParent(&form);
    grid->SetCols(3);
    grid->SetRows(3);
    // Three columns of 80 take 240 of the 300 pixels, so the whole row is in view and no scrolling
    // moves the cells.
    for (int c = 0; c < 3; ++c) grid->SetColWidths(c, 80);
    grid->SetRowHeight(24);
    grid->SetStyle(mgsRowSelect);
    // Static mode, the focus and a visible selection together give the HFW HFW HFW row of the
    // status table, the state in which the frames join.
    grid->SetMode(mgmStatic);
    grid->SetHideSelection(false);
    grid->SetSelRow(1);
    form.SetActiveControl(grid);
    form.Show();
    Application->ProcessMessages();
    const QImage image = grid->Widget()->grab().toImage();
    image.save(QString::fromStdString(std::string(TEST_BINARY_DIR) + "/grid-row-focus.png"));
    const TRect first = grid->CellRect(0, 1);
    // Ten pixels in from the left and top is clear of the frame edges, so this is the highlight
    // itself.
    const TColor back = PixelOf(image, first.Left + 10, first.Top + 10);
    // Right is exclusive and the cell includes its grid line, so Right - 1 is the line and Right -
    // 2 the last column of the cell proper.
    const TColor line = PixelOf(image, first.Right - 1, first.Top + 10);
    // If the line had the same colour as the highlight, the loop below could not tell a joined row
    // from a broken one, so the test stops here.
    ASSERT_NE(back, line);
    // No frame edge runs down between the cells: the last pixel column of
    // the first cell keeps the highlight, the grid line its own colour.
    for (int y = first.Top + 2; y < first.Bottom - 3; ++y) {
        // The loop leaves out the rows near the top and bottom, where the horizontal frame edges
        // run. In a cell 24 high it covers the offsets 2 to 20.
        EXPECT_EQ(PixelOf(image, first.Right - 2, y), back) << y;
        EXPECT_EQ(PixelOf(image, first.Right - 1, y), line) << y;
    }
    // The top edge is there, dotted.
    int dots = 0;
    // For a cell 80 wide this looks at 76 pixels. An edge dotted at every other pixel would give
    // 38, so a limit of 10 leaves room for the pattern while still ruling out stray pixels.
    for (int x = first.Left + 2; x < first.Right - 2; ++x)
        if (PixelOf(image, x, first.Top) != back) ++dots;
    EXPECT_GT(dots, 10);
}

namespace {

// A grid that writes down the down-branch flag of every tree square it paints.
class TBranchGrid : public TMCustomGrid {
public:
    using TMCustomGrid::TMCustomGrid;
    // The flag is noted first and the call then goes on to the base class unchanged, so watching
    // does not alter what is painted.
    void DoPaintTreeStructure(TCanvas* canvas, const TRect& r, int row, bool up, bool down, bool right, bool children,
                              bool expanded, bool highlighted, bool focused) override {
        Down[row].push_back(down);
        TMCustomGrid::DoPaintTreeStructure(canvas, r, row, up, down, right, children, expanded, highlighted, focused);
    }
    // Keyed by row, with one entry for each call in painting order, so a row's list reads from
    // level 0 upwards. Entries pile up over repeated paintings.
    std::map<int, std::vector<bool>> Down;
};

}  // namespace

// Row 1 gets its flags from the handler and row 2 from the grid's own scan. For row 1 the scan
// would give false, true; the handler answers true, false, so neither entry can pass by accident
// if the handler is ignored.
TEST(GridDecoration, ATreeBranchesHandlerDecidesWhichLevelsGoOn) {
    StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* grid = new TBranchGrid(&form);
    grid->SetBounds(0, 0, 250, 150);
    grid->SetParent(&form);
    grid->SetCols(1);
    grid->SetColWidths(0, 200);
    grid->SetRows(3);
    // Row 0 at level 0, rows 1 and 2 at level 1: scanning, row 1's level 1
    // goes on (row 2) and its level 0 does not.
    grid->OnGetTreeNodeState = [](TMCustomGrid*, int row, int& level, bool& children, bool& expanded) {
        level = row == 0 ? 0 : 1;
        children = row == 0;
        expanded = true;
    };
    grid->OnExpandOrCollapseTreeBranch = [](TMCustomGrid*, int, int&, bool) {};
    std::vector<std::pair<int, int>> asked;
    grid->OnTreeBranches = [&](int row, unsigned char* branches, int allocated, int level) {
        asked.emplace_back(row, level);
        // The buffer has one byte for each level from 0 to the row's own, so a row at level 1 gets
        // two. Writing beyond that count would overrun it.
        EXPECT_EQ(allocated, level + 1);
        // Returning false leaves the row to the grid's scan, which is how row 2 gets its flags.
        if (row != 1) return false;
        branches[0] = 1;  // the handler knows of a later sibling of the parent
        branches[1] = 0;
        return true;
    };
    form.Show();
    Application->ProcessMessages();
    // Showing the form may already have painted, and those entries would make the lists longer
    // than the two levels expected. Clearing right before the grab leaves just one painting in
    // them.
    grid->Down.clear();
    grid->Widget()->grab();
    EXPECT_EQ(grid->Down[1], (std::vector<bool>{true, false})) << "the handler's flags";
    EXPECT_EQ(grid->Down[2], (std::vector<bool>{false, false})) << "scanned: nothing below the last row";
    EXPECT_FALSE(asked.empty());
}

TEST(GridDecoration, ImageListsPaintStateImageThenImageAndTheHitTestFindsThem) {
    StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    // Two 8 x 8 lists: red and blue squares in one, a green one in the other.
    TCustomImageList states(&form), pictures(&form);
    states.SetSize(8, 8);
    pictures.SetSize(8, 8);
    // Builds a bitmap with one 8 x 8 square for each colour, side by side: two colours give 16 x
    // 8. The caller owns the result.
    auto strip = [](std::initializer_list<TColor> colours) {
        auto bmp = std::make_unique<TBitmap>(8 * static_cast<int>(colours.size()), 8);
        int left = 0;
        for (TColor c : colours) {
            bmp->Canvas()->Brush()->SetColor(c);
            bmp->Canvas()->FillRect(TRect{left, 0, left + 8, 8});
            left += 8;
        }
        return bmp;
    };
    // AddMasked returns the index of the first picture added, 0 for an empty list, and cuts the
    // strip by the list's width, so red becomes 0 and blue 1. Fuchsia is the mask colour and does
    // not occur in the strips, so the squares stay solid. The temporary bitmap lives only until
    // the end of the call.
    ASSERT_EQ(states.AddMasked(strip({clRed, clBlue}).get(), clFuchsia), 0);
    ASSERT_EQ(pictures.AddMasked(strip({clGreen}).get(), clFuchsia), 0);
    auto* grid = new TMCustomGrid(&form);
    grid->SetBounds(0, 0, 250, 150);
    grid->SetParent(&form);
    grid->SetCols(2);
    grid->SetRows(3);
    grid->SetColWidths(0, 100);
    grid->SetColWidths(1, 100);
    grid->SetRowHeight(20);
    grid->SetStateImages(&states);
    grid->SetImages(&pictures);
    grid->OnGetText = [](TMCustomGrid*, int, int, AnsiString& text) { text = ""; };
    // Row 1 shows the blue state picture; row 2 asks for no picture but keeps its place.
    grid->OnGetImagesEx = [](TMCustomGrid*, int col, int row, bool& showStat, bool& showPic, int& statPic, int&,
                             int& pic, int&, bool) {
        // Other columns leave the arguments as the grid passed them, and the check on column 1
        // below relies on no picture being shown for those.
        if (col != 0) return;
        // Rows 0, 1 and 2 get the state pictures 0, 1 and -1.
        statPic = row == 1 ? 1 : row == 2 ? -1 : 0;
        pic = row == 2 ? -1 : 0;
        showStat = showStat && true;
        // Row 0 switches its picture off, so the space closes up, while row 2 leaves it on with an
        // index of -1, so the space stays but nothing is drawn.
        showPic = showPic && row != 0;
    };
    grid->FocusCell(1, 2);  // the highlighted cell out of the way
    form.Show();
    Application->ProcessMessages();
    const QImage shot = grid->Widget()->grab().toImage();
    struct Case {
        int row, x;
        TColor colour;
        const char* what;
    };
    const int y0 = 10;  // the middle of an 8-pixel picture in a 20-pixel row, less the line
    // Each x is a left margin of 1 plus half a picture: 1 + 4 = 5 is the middle of the first
    // picture and 1 + 8 + 4 = 13 the middle of the second.
    const Case cases[] = {
        {0, 1 + 4, clRed, "row 0: the state picture 0"},
        {0, 1 + 8 + 4, clWhite, "row 0: no picture asked for, text space"},
        {1, 1 + 4, clBlue, "row 1: the state picture 1"},
        {1, 1 + 8 + 4, clGreen, "row 1: then the picture"},
        {2, 1 + 4, clWhite, "row 2: an index of -1 draws nothing"},
    };
    for (const Case& c : cases) {
        const TRect cell = grid->CellRect(0, c.row);
        EXPECT_EQ(PixelOf(shot, cell.Left + c.x, cell.Top + y0 - 1), ColorToRGB(c.colour)) << c.what;
    }
    EXPECT_EQ(PixelOf(shot, grid->CellRect(1, 1).Left + 5, grid->CellRect(1, 1).Top + y0 - 1), ColorToRGB(clWhite))
        << "other columns show no pictures";

    TMCellHit hit;
    const TRect cell = grid->CellRect(0, 1);
    // With the margin of 1, the state picture covers the offsets 1 to 8 and the picture 9 to 16.
    // Offsets 3, 11 and 30 therefore fall on the state picture, the picture and the text.
    ASSERT_TRUE(grid->CellHit(cell.Left + 3, cell.Top + 5, 0, 1, hit));
    EXPECT_TRUE(hit.OnStateImage);
    ASSERT_TRUE(grid->CellHit(cell.Left + 11, cell.Top + 5, 0, 1, hit));
    EXPECT_TRUE(hit.OnImage);
    ASSERT_TRUE(grid->CellHit(cell.Left + 30, cell.Top + 5, 0, 1, hit));
    EXPECT_EQ(hit.Line, 0) << "past the pictures is the text";
    // Offset 11 was the picture in row 1 but is text here, so the hit test has to ask for the
    // images of each row and cannot assume fixed places.
    ASSERT_TRUE(grid->CellHit(cell.Left + 11, grid->CellRect(0, 0).Top + 5, 0, 0, hit));
    EXPECT_EQ(hit.Line, 0) << "row 0 shows no picture, so its place is text";
}

TEST(GridDecoration, NamedPicturesAndOwnerDrawnImagesTakeTheImageSpace) {
    StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    TMPicList pictures(&form);
    TMNamedPicture* ok = pictures.Pictures()->Add();
    ok->SetName("Ok");
    TBitmap red(8, 8);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect{0, 0, 8, 8});
    // The bottom left pixel of a bitmap gives its transparent colour, so it is set after the fill,
    // which would otherwise paint over it. Without the blue pixel the key would be red and the
    // whole picture would vanish.
    red.Canvas()->SetPixel(0, 7, clBlue);  // the key colour, shown as the background
    ok->Picture()->SetGraphic(&red);
    auto* grid = new TMCustomGrid(&form);
    grid->SetBounds(0, 0, 250, 150);
    grid->SetParent(&form);
    grid->SetCols(1);
    grid->SetRows(3);
    grid->SetColWidths(0, 200);
    grid->SetRowHeight(20);
    grid->SetPictureList(&pictures);
    grid->OnGetText = [](TMCustomGrid*, int, int, AnsiString& text) { text = ""; };
    grid->OnGetGraphicNames = [](TMCustomGrid*, int& w1, int& h1, AnsiString& name1, AnsiString&, bool& gray1, int& w2,
                                 int& h2, AnsiString& name2, AnsiString&, bool&, int, int row) {
        w1 = h1 = 8;
        // Rows 0 and 1 find the picture called Ok despite the spaces and lower case, while row 2
        // asks for a name the list does not have.
        name1 = row == 2 ? "Missing" : " ok ";
        gray1 = row == 1;
        w2 = h2 = 0;
        name2 = "";
    };
    // The current cell goes to row 2, so its highlight does not colour the pixels read in rows 0
    // and 1.
    grid->FocusCell(0, 2);
    form.Show();
    Application->ProcessMessages();
    QImage shot = grid->Widget()->grab().toImage();
    const int y = 10 - 1;
    const int x = 1 + 4;
    EXPECT_EQ(PixelOf(shot, grid->CellRect(0, 0).Left + x, grid->CellRect(0, 0).Top + y), TColor(clRed))
        << "the picture found by its trimmed name, any case";
    const TColor grayed = PixelOf(shot, grid->CellRect(0, 1).Left + x, grid->CellRect(0, 1).Top + y);
    // White also has three equal parts, so the two gray checks below would pass on an empty cell.
    // This one rules that out.
    EXPECT_NE(grayed, TColor(clWhite)) << "the grayed picture is painted";
    EXPECT_EQ(GetRValue(grayed), GetGValue(grayed)) << "grayed";
    EXPECT_EQ(GetGValue(grayed), GetBValue(grayed)) << "grayed";
    TMCellHit hit;
    ASSERT_TRUE(grid->CellHit(grid->CellRect(0, 0).Left + 4, grid->CellRect(0, 0).Top + 5, 0, 0, hit));
    EXPECT_TRUE(hit.OnImage) << "the picture space is the image";

    int painted = 0;
    // The names handler stays set, so what follows also shows that owner drawing takes precedence
    // over it. Row 0 asks for 12 pixels and the other rows for -4.
    grid->OnOwnerDrawImagesGetSpace = [](TMCustomGrid*, int& space, int, int row) { space = row == 0 ? 12 : -4; };
    grid->OnOwnerDrawImagesPaint = [&](TMCustomGrid*, TCanvas* canvas, const TRect& r, int, int, bool) {
        ++painted;
        EXPECT_EQ(r.Width(), 12);
        canvas->Brush()->SetColor(clGreen);
        canvas->FillRect(r);
    };
    grid->Invalidate();
    shot = grid->Widget()->grab().toImage();
    // The count holds because no messages are pumped between Invalidate and the grab; an extra
    // painting would raise it above 1.
    EXPECT_EQ(painted, 1) << "only the row with space is painted; a negative space is none";
    // Offset 11 lies beyond the 8-pixel picture painted there before, so green here shows that the
    // wider owner-drawn space is used.
    EXPECT_EQ(PixelOf(shot, grid->CellRect(0, 0).Left + 11, grid->CellRect(0, 0).Top + y), TColor(clGreen));
    ASSERT_TRUE(grid->CellHit(grid->CellRect(0, 1).Left + 4, grid->CellRect(0, 1).Top + 5, 0, 1, hit));
    EXPECT_EQ(hit.Line, 0) << "no space, no image";
}

TEST(GridDecoration, AWallpaperShowsUnderTheCellsAndScrollsWithThem) {
    StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    // A tall picture whose every row has a colour of its own.
    auto picture = std::make_unique<TBitmap>(8, 200);
    // Green carries the picture's row, while red and blue are the same everywhere. A grabbed pixel
    // thus tells both that it comes from the picture and which row of it is shown.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 8; ++x) picture->Canvas()->SetPixel(x, y, RGB(200, y, 50));
    TMWallpaper wallpaper(&form);
    wallpaper.Picture()->SetGraphic(picture.get());
    // The picture is only 8 pixels wide, so it has to repeat to reach the pixel read at x = 50.
    wallpaper.SetTile(true);
    auto* grid = new TMCustomGrid(&form);
    grid->SetBounds(0, 0, 250, 100);
    grid->SetParent(&form);
    grid->SetCols(1);
    grid->SetRows(20);
    grid->SetColWidths(0, 200);
    grid->SetRowHeight(20);
    grid->SetWallpaper(&wallpaper);
    grid->OnGetText = [](TMCustomGrid*, int, int, AnsiString& text) { text = ""; };
    // The current cell goes to the last row to keep its highlight out of view. Focusing it can
    // scroll the grid, so the top row is set back to 0 afterwards.
    grid->FocusCell(0, 19);
    grid->SetTopRow(0);
    form.Show();
    Application->ProcessMessages();
    const QImage top = grid->Widget()->grab().toImage();
    // With rows 20 high, y = 25 is a few pixels into the second visible row, clear of the grid
    // lines.
    const TColor under = PixelOf(top, 50, 25);
    EXPECT_EQ(GetRValue(under), 200) << "the picture under a cell";
    EXPECT_EQ(GetBValue(under), 50) << "the picture under a cell";
    grid->SetTopRow(1);
    Application->ProcessMessages();
    const QImage scrolled = grid->Widget()->grab().toImage();
    EXPECT_EQ(GetRValue(PixelOf(scrolled, 50, 25)), 200);
    // Scrolling by one row moves the picture by 20 pixels. If it starts at the grid's top, green
    // goes from 25 to 45 at this point; a wallpaper fixed to the window would give the same colour
    // twice.
    EXPECT_NE(PixelOf(scrolled, 50, 25), under) << "one row down, the picture moved with the cells";
}
