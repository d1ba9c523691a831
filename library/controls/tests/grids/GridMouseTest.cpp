// The grid under the mouse: the hit test's bands as a table of points, and
// real presses, releases and double clicks deciding what a click does.
#include <gtest/gtest.h>

#include <set>

#include "library/controls/TMCustomGrid.h"
#include "library/controls/tests/grids/GridTestSupport.h"

using namespace grid_test;

namespace {

// Sends mouse events to a three-column grid shown offscreen and compares what its handlers report
// with expected strings and rows. The probe subclass makes the hit test and the tree button size
// public, so tests can ask about single points without sending an event. The fixture's handlers
// close a loop: a toggle or an expansion is logged and also stored, and the next state query
// answers from the stored value, so a second click sees the result of the first. Every test gets a
// new form and grid, so the logs start empty.
class TProbeGrid : public TMCustomGrid {
public:
    using TMCustomGrid::CellHit;
    using TMCustomGrid::GetTreeButtonSize;
    using TMCustomGrid::TMCustomGrid;
};

// Turns a hit into one comparable string. The names of the set flags are joined in the fixed order
// below, so the corner of both grid lines reads "vline+hline", never the reverse. When the hit
// test answered false, the fields are not read at all.
std::string Describe(bool answered, const TMCellHit& h) {
    if (!answered) return "outside";
    std::string s;
    const auto add = [&](bool flag, const char* name) {
        if (!flag) return;
        if (!s.empty()) s += "+";
        s += name;
    };
    add(h.InBorder, "border");
    add(h.OnVertLine, "vline");
    add(h.OnHorzLine, "hline");
    add(h.InFirstColTab, "tab");
    add(h.InTree, "tree");
    add(h.OnTreeButton, "button");
    add(h.InCheckArea, "checkarea");
    add(h.OnCheckbox, "checkbox");
    add(h.OnStateImage, "state");
    add(h.OnImage, "image");
    // A negative Line means no text line and adds nothing. The temporary string lives to the end
    // of the statement, so its pointer is still valid while `add` copies it.
    if (h.Line >= 0) add(true, ("line " + std::to_string(h.Line)).c_str());
    return s;
}

// `At` multiplies by these, so they must match the sizes set in SetUp, and the grid must stand
// unscrolled. It does: 3 * 80 by 8 * 20 is 240 by 160, which fits into 300 by 220.
constexpr int W = 80;  // every column
constexpr int H = 20;  // every row

}  // namespace

// Three columns: a tree in 0 (row 0 has the children 1 and 2, row 3 has
// none), a left check box in 1, a right one in 2; the boxes' states answer
// from `checked`, `enabled`.
class GridMouse : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 500, 400);
        grid = new TProbeGrid(form);
        grid->SetBounds(0, 0, 300, 220);
        grid->SetRowHeight(H);
        grid->SetParent(form);
        grid->SetCols(3);
        grid->SetRows(8);
        for (int c = 0; c < 3; ++c) grid->SetColWidths(c, W);
        grid->SetCheckboxWidth(16);
        grid->OnGetEditStyle = [](TMCustomGrid*, int col, int, TMEditStyle& style, bool& allow) {
            style = col == 1 ? mesLeftCheck : col == 2 ? mesRightCheck : mesStatic;
            allow = true;
        };
        // Reads the set that OnButtonClick writes, keyed by column, then row. `enabled` is one
        // switch for all boxes.
        grid->OnGetCheckStateEx = [this](TMCustomGrid*, int col, int row, bool& c, bool& e, bool&) {
            c = checked.count({col, row}) > 0;
            e = enabled;
        };
        // `down` is the state the box is going to. Without storing it, the next query would still
        // answer unchecked and a second click could not come out as "off".
        grid->OnButtonClick = [this](TMCustomGrid*, int col, int row, bool& down) {
            toggles.push_back(std::to_string(col) + "," + std::to_string(row) + (down ? " on" : " off"));
            if (down) checked.insert({col, row});
            else checked.erase({col, row});
        };
        grid->OnGetTreeNodeState = [this](TMCustomGrid*, int row, int& level, bool& children, bool& exp) {
            level = (row == 1 || row == 2) ? 1 : 0;
            children = row == 0;
            exp = row == 0 && expanded;
        };
        // Storing the flag is what turns a second click on the same button into a collapse.
        grid->OnExpandOrCollapseTreeBranch = [this](TMCustomGrid*, int row, int&, bool expand) {
            tree.push_back((expand ? "expand " : "collapse ") + std::to_string(row));
            expanded = expand;
        };
        // The row is logged as it comes, including the -1 of a click below the last row.
        grid->OnCellClick = [this](TMCustomGrid*, int col, int row, int, int, TMouseButton, TShiftState shift) {
            clicks.push_back(std::to_string(col) + "," + std::to_string(row) +
                             (shift.Contains(ssDouble) ? " double" : ""));
        };
        grid->OnNavigation = [this](TMCustomGrid*, TMGridNavigation nav, int&, int&, int&, int&, bool&, bool&) {
            seen.push_back(nav);
        };
        grid->OnDblClick = [this](TObject*) { ++dblClicks; };
        form->SetActiveControl(grid);
        form->Show();
        Application->ProcessMessages();
    }
    // Runs before the fixture's members are destroyed, so the handlers that capture `this` do not
    // outlive the logs they write to. The grid was constructed with the form as its owner and is
    // not deleted separately.
    void TearDown() override { delete form; }
    QWidget* W_() { return grid->Widget(); }
    // A point inside cell (col, row), dx/dy from its top-left corner.
    static QPoint At(int col, int row, int dx, int dy) { return {col * W + dx, row * H + dy}; }
    // Both halves use one point and the same modifiers; a test that needs them to differ calls
    // Press and Release itself.
    void Click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Press(W_(), p, m);
        Release(W_(), p, m);
    }
    // Keeps the grid's own index order. The tests expect ascending rows, not click order: row 4
    // and then row 1 give {1, 4}.
    std::vector<int> Selected() {
        std::vector<int> rows;
        for (int i = 0; i < grid->GetMultiSelectedRowCount(); ++i) rows.push_back(grid->GetMultiSelectedRows(i));
        return rows;
    }

    TForm* form = nullptr;
    TProbeGrid* grid = nullptr;
    std::set<std::pair<int, int>> checked;
    bool enabled = true;
    bool expanded = false;
    std::vector<std::string> toggles, tree, clicks;
    std::vector<TMGridNavigation> seen;
    int dblClicks = 0;
};

// Many points sit right at a band's edge. With 80 pixel columns and a 16 pixel box, the left box
// covers x 80 to 95 and 96 is text. The last grid line is at 239, so the right box covers 223 to
// 238 and 222 is text. A child at level 1 has two tree squares, so its text starts at 2 * b.
TEST_F(GridMouse, CellHitFindsTheBandUnderThePoint) {
    const int b = grid->GetTreeButtonSize();
    struct TCase {
        const char* What;
        int X, Y, Col, Row;
        std::string Expected;
    } cases[] = {
        {"the own-level square of a row with children", b / 2, 5, 0, 0, "tree+button"},
        {"the same square of a row without children", b / 2, 3 * H + 5, 0, 3, "tree"},
        {"a child's parent-level square", b / 2, H + 5, 0, 1, "tree"},
        {"a child's own square, no children", b + b / 2, H + 5, 0, 1, "tree"},
        {"just right of a child's squares", 2 * b, H + 5, 0, 1, "line 0"},
        {"the left check box", W + 3, 5, 1, 0, "checkarea+checkbox"},
        {"just right of it", W + 16, 5, 1, 0, "line 0"},
        {"the right check box", 3 * W - 1 - 16, 5, 2, 0, "checkarea+checkbox"},
        {"just left of it", 3 * W - 1 - 17, 5, 2, 0, "line 0"},
        {"the vertical grid line", 2 * W - 1, 5, 1, 0, "vline"},
        {"the horizontal grid line", W + 40, H - 1, 1, 0, "hline"},
        {"the corner where both lines meet", 2 * W - 1, H - 1, 1, 0, "vline+hline"},
        {"a point of another cell", W + 40, 5, 1, 1, "outside"},
        {"a column left of LeftCol", 5, 5, -1, 0, "outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // A new hit for each point, so no flag of the previous one is carried over.
        TMCellHit hit;
        const bool answered = grid->CellHit(c.X, c.Y, c.Col, c.Row, hit);
        EXPECT_EQ(Describe(answered, hit), c.Expected);
    }
}

TEST_F(GridMouse, CellHitSplitsATallRowIntoItsLinesFromTheBottom) {
    grid->SetLinesPerRow(3);
    grid->ComputeTextLineHeights();
    const int h0 = grid->TextLineHeight(0), h1 = grid->TextLineHeight(1), h2 = grid->TextLineHeight(2);
    // With a height of zero, the points for the last and the middle line would be the same pixel.
    ASSERT_GT(h2, 0);
    grid->SetRowHeight(h0 + h1 + h2 + grid->GridLineSize() + 6);
    const int bottom = grid->RowHeight() - grid->GridLineSize();
    grid->OnGetEditedLine = [](TMCustomGrid*, int, int, int& line) { line = 1; };
    struct TCase {
        const char* What;
        int X, Y;
        std::string Expected;
    } cases[] = {
        {"the last line", W + 40, bottom - 1, "line 2"},
        {"the middle line", W + 40, bottom - h2 - 1, "line 1"},
        {"above the lines below", W + 40, bottom - h2 - h1 - 1, "line 0"},
        {"the check box shows on the edited line", W + 3, bottom - h2 - 1, "checkarea+checkbox"},
        {"on another line its space is text", W + 3, bottom - 1, "line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TMCellHit hit;
        // Describe takes the hit by reference, so it reads the filled fields whichever argument is
        // evaluated first.
        EXPECT_EQ(Describe(grid->CellHit(c.X, c.Y, 1, 0, hit), hit), c.Expected);
    }
}

TEST_F(GridMouse, ACheckBoxTogglesOnlyWhenPressedAndReleasedOnOneCell) {
    // The box of a cell that is not current: the press makes it current.
    Click(At(1, 2, 3, 5));
    EXPECT_EQ(grid->GetSelCol(), 1);
    EXPECT_EQ(grid->GetSelRow(), 2);
    EXPECT_EQ(toggles, (std::vector<std::string>{"1,2 on"}));
    Click(At(1, 2, 3, 5));
    EXPECT_EQ(toggles.back(), "1,2 off");

    toggles.clear();
    Press(W_(), At(1, 2, 3, 5));
    Release(W_(), At(1, 3, 3, 5));
    EXPECT_TRUE(toggles.empty()) << "pressed on one box, released on another";

    enabled = false;
    Click(At(1, 2, 3, 5));
    EXPECT_TRUE(toggles.empty()) << "a disabled box";
    EXPECT_EQ(grid->PressedCol(), -1);
}

TEST_F(GridMouse, TreeButtonsExpandAndBareSquaresDoNothing) {
    const int b = grid->GetTreeButtonSize();
    // Row 5 is made current so that a selection of row 3 by the next click would show.
    grid->SetSelRow(5);
    Click(At(0, 3, b / 2, 5));
    EXPECT_TRUE(tree.empty());
    EXPECT_EQ(grid->GetSelRow(), 5) << "a square that is no button does not select the cell";
    EXPECT_TRUE(clicks.empty());

    Click(At(0, 0, b / 2, 5));
    EXPECT_EQ(tree, (std::vector<std::string>{"expand 0"}));
    Click(At(0, 0, b / 2, 5));
    EXPECT_EQ(tree.back(), "collapse 0");
}

TEST_F(GridMouse, ClicksThatSelectNothingAndClicksOutsideTheRows) {
    grid->SetRows(3);
    grid->SetSelCol(0);
    grid->SetSelRow(0);
    Click(At(1, 1, 40, H - 1));
    EXPECT_EQ(grid->GetSelRow(), 0) << "a grid line selects nothing";
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_TRUE(clicks.empty()) << "and reports no click";

    // Three rows end at y = 60, so y = 100 is empty space, while x = 40 still gives column 0.
    Click(QPoint(40, 5 * H));
    EXPECT_EQ(clicks, (std::vector<std::string>{"0,-1"})) << "below the last row";

    int col = 0, row = 0;
    // The columns end at x = 240. At 250 the column is -1 and the answer false, but the row is
    // still found from y.
    EXPECT_FALSE(grid->ClientToCell(3 * W + 10, 5, col, row));
    EXPECT_EQ(col, -1);
    EXPECT_EQ(row, 0);
}

TEST_F(GridMouse, ADoubleClickIsAClickThenADoubleClickNeverOnDblClick) {
    const QPoint p = At(0, 1, 60, 5);
    // Qt delivers a double click as press, release, double click, release: the third event takes
    // the place of a second press.
    Press(W_(), p);
    Release(W_(), p);
    SendMouse(W_(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    Release(W_(), p);
    // Drops other moves the hook may have logged, so only the order of the clicks is compared.
    const std::vector<TMGridNavigation> clicksSeen = [&] {
        std::vector<TMGridNavigation> v;
        for (auto n : seen)
            if (n == mgnClick || n == mgnDblClick) v.push_back(n);
        return v;
    }();
    EXPECT_EQ(clicksSeen, (std::vector<TMGridNavigation>{mgnClick, mgnDblClick}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"0,1", "0,1 double"}));
    EXPECT_EQ(dblClicks, 0);
}

// The cases build on each other, as the grid is not reset between them, so their order matters.
// For example, Ctrl on row 5 leaves {1, 2, 3, 5} with anchor 5; Ctrl+Shift on row 7 then adds 5 to
// 7 and keeps the anchor, and Ctrl on row 2 removes that row but still moves the anchor to it.
TEST_F(GridMouse, ModifiedClicksStepTheMultiRowSelection) {
    grid->SetStyle(mgsMultiRowSelect);
    struct TCase {
        const char* What;
        int Row;
        Qt::KeyboardModifiers Mods;
        std::vector<int> Selected;
        int Anchor;
    } cases[] = {
        {"a plain click selects only the row", 4, Qt::NoModifier, {4}, 4},
        {"Ctrl toggles the clicked row and anchors there", 1, Qt::ControlModifier, {1, 4}, 1},
        {"Shift selects exactly anchor to row", 3, Qt::ShiftModifier, {1, 2, 3}, 1},
        {"Ctrl again toggles and moves the anchor", 5, Qt::ControlModifier, {1, 2, 3, 5}, 5},
        {"Ctrl+Shift adds the range", 7, Qt::ControlModifier | Qt::ShiftModifier, {1, 2, 3, 5, 6, 7}, 5},
        {"Ctrl on a selected row takes it out", 2, Qt::ControlModifier, {1, 3, 5, 6, 7}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Click(At(0, c.Row, 60, 5), c.Mods);
        EXPECT_EQ(grid->GetSelRow(), c.Row);
        EXPECT_EQ(Selected(), c.Selected);
        EXPECT_EQ(grid->MRAnchor(), c.Anchor);
    }
}

TEST_F(GridMouse, DraggingDoesNotExtendTheSelection) {
    grid->SetStyle(mgsMultiRowSelect);
    Press(W_(), At(0, 1, 60, 5));
    // The button stays held over rows 2 to 4, yet both the current row and the selection must
    // remain at the pressed row 1.
    for (int row = 2; row <= 4; ++row) MoveHeld(W_(), At(0, row, 60, 5));
    Release(W_(), At(0, 4, 60, 5));
    EXPECT_EQ(grid->GetSelRow(), 1);
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
}
