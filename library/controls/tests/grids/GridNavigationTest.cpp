// The grid's navigation as users drive it: real key and wheel events into
// a shown grid, one table of (mode, style, keys) to (current cell, editor,
// selection, anchor, the moves the navigation hook saw).
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWheelEvent>

#include "library/controls/TMCustomGrid.h"
#include "library/controls/tests/grids/GridTestSupport.h"

using namespace grid_test;

namespace {

// Drives a shown grid with Qt key and wheel events and compares where it ends up. For each table
// case the loop resets the one shared grid, runs the case's setup, focuses the grid and sends the
// steps one by one; then it compares the current cell and the editor and, where given, the
// selection, anchor and moves. Events go to the focused widget, so a key sent after the editor has
// opened reaches the editor first. The tests after the table use the same sender for sideways
// scrolling, the check box and the tree keys.
struct TStep {
    Qt::Key Key = Qt::Key_unknown;
    Qt::KeyboardModifiers Mods = Qt::NoModifier;
    int Wheel = 0;  // +120 up, -120 down, instead of a key
    // What the key types, passed on as the event's text: "a", a space or "\r". Arrows and function
    // keys leave it empty.
    const char* Text = "";
};

// Setup receives a grid the loop has just reset, so it states only what differs from an empty
// cell-select grid in normal mode. Col, Row and Editing are compared in every case, after the last
// step.
struct TNavCase {
    const char* What;
    std::function<void(TMCustomGrid&)> Setup;
    std::vector<TStep> Steps;
    int Col, Row;
    bool Editing;
    std::vector<int> Selected;           // empty: not checked
    int Anchor;                          // -2: not checked
    std::vector<TMGridNavigation> Seen;  // the moves of the last step; empty: not checked
};

// The counts come before the current cell: the loop has set both to zero, so until then there is
// no cell to select.
void Shape(TMCustomGrid& g, int cols, int rows, int col, int row) {
    g.SetCols(cols);
    g.SetRows(rows);
    g.SetSelCol(col);
    g.SetSelRow(row);
}

// Makes every cell an edit cell. The loop clears this handler before each case, so a case that
// needs an editor has to call this itself.
void Editable(TMCustomGrid& g) {
    g.OnGetEditStyle = [](TMCustomGrid*, int, int, TMEditStyle& style, bool& allow) {
        style = mesEdit;
        allow = true;
    };
}

// A tree of rows: 0 (level 0, children 1 and 2), 3 (level 0, no children).
struct TTree {
    // Written by the expand handler and read by the state handler; this is how a second Right key
    // finds row 0 already open.
    bool Expanded = false;
    std::vector<std::string> Log;
    void Attach(TMCustomGrid& g) {
        g.OnGetTreeNodeState = [this](TMCustomGrid*, int row, int& level, bool& children, bool& expanded) {
            level = (row == 1 || row == 2) ? 1 : 0;
            children = row == 0;
            expanded = row == 0 && Expanded;
        };
        g.OnExpandOrCollapseTreeBranch = [this](TMCustomGrid*, int row, int&, bool expand) {
            Log.push_back((expand ? "expand " : "collapse ") + std::to_string(row));
            // Taken over whatever the row is, so the "collapse -1" of Shift+Left closes the branch
            // of row 0 too.
            Expanded = expand;
        };
    }
};

}  // namespace

class GridNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 500, 400);
        grid = new TMCustomGrid(form);
        // 200 pixels at 20 a row show ten rows, and the Page Down cases depend on it: from row 3
        // the first press lands on 9, the last row shown, and the second goes nine further, to 18.
        // Changing either size changes those expectations.
        grid->SetBounds(0, 0, 300, 200);
        grid->SetRowHeight(20);
        grid->SetParent(form);
        grid->OnNavigation = [this](TMCustomGrid*, TMGridNavigation nav, int&, int&, int&, int&, bool&, bool&) {
            seen.push_back(nav);
        };
        form->SetActiveControl(grid);
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override { delete form; }
    // To the widget with the keyboard focus, as the window system does:
    // the grid, or its editor once that is open.
    void Send(const TStep& s) {
        // Looked up anew for each step, because the step before may have moved the focus into the
        // editor.
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : grid->Widget();
        if (s.Wheel != 0) {
            // Qt counts 120 for one notch of a common wheel. Only the vertical angle is given, the
            // pixel delta stays null, and the step's Key is not used.
            QWheelEvent wheel(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, s.Wheel),
                              Qt::NoButton, s.Mods, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &wheel);
        } else {
            // sendEvent delivers before it returns and does not take ownership, so the events can
            // live on the stack.
            QKeyEvent press(QEvent::KeyPress, s.Key, s.Mods, QString::fromLatin1(s.Text));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, s.Key, s.Mods, QString::fromLatin1(s.Text));
            QApplication::sendEvent(w, &release);
        }
        // Lets posted events run before the next step or the expectations look at the grid.
        Application->ProcessMessages();
    }
    TForm* form = nullptr;
    TMCustomGrid* grid = nullptr;
    std::vector<TMGridNavigation> seen;
};

TEST_F(GridNavigation, KeysAndWheelThroughTheNavigationHook) {
    const TNavCase cases[] = {
        {"Tab on a row's last cell goes to the next row",
         [](TMCustomGrid& g) {
             // Column 2 is the last of three, so the move wraps to column 0 of row 1. Only the two
             // Tab cases turn the tab stop off.
             Shape(g, 3, 3, 2, 0);
             g.SetTabStop(false);
         },
         {{Qt::Key_Tab}},
         0,
         1,
         false,
         {},
         -2,
         {mgnNext}},
        {"Tab on the last cell stays",
         [](TMCustomGrid& g) {
             // The hook still sees mgnNext though the cell stays: it logs the move asked for, not
             // its result.
             Shape(g, 3, 3, 2, 2);
             g.SetTabStop(false);
         },
         {{Qt::Key_Tab}},
         2,
         2,
         false,
         {},
         -2,
         {mgnNext}},
        {"Page Down from row 3 of ten shown",
         [](TMCustomGrid& g) { Shape(g, 3, 30, 0, 3); },
         {{Qt::Key_PageDown}},
         0,
         9,
         false,
         {},
         -2,
         {mgnPgDown}},
        {"a second Page Down",
         [](TMCustomGrid& g) { Shape(g, 3, 30, 0, 3); },
         {{Qt::Key_PageDown}, {Qt::Key_PageDown}},
         0,
         18,
         false,
         {},
         -2,
         {}},
        {"Ctrl+Page Down is the last row",
         [](TMCustomGrid& g) { Shape(g, 3, 30, 1, 3); },
         {{Qt::Key_PageDown, Qt::ControlModifier}},
         1,
         29,
         false,
         {},
         -2,
         {mgnLastRow}},
        {"Enter in a static row grid moves down",
         [](TMCustomGrid& g) {
             // Enter is logged as a move of its own, mgnReturn, although it ends one row down as
             // the Down key would.
             Shape(g, 3, 5, 0, 0);
             g.SetMode(mgmStatic);
             g.SetStyle(mgsRowSelect);
         },
         {{Qt::Key_Return, Qt::NoModifier, 0, "\r"}},
         0,
         1,
         false,
         {},
         -2,
         {mgnReturn}},
        {"F2 opens the editor, Down closes it in the normal mode",
         [](TMCustomGrid& g) {
             // F2 moves the focus into the editor, so Down is sent there and must still arrive as
             // a move of the grid.
             Shape(g, 3, 5, 0, 0);
             Editable(g);
         },
         {{Qt::Key_F2}, {Qt::Key_Down}},
         0,
         1,
         false,
         {},
         -2,
         {mgnDown}},
        {"in the prefer-edit mode Down keeps it open",
         [](TMCustomGrid& g) {
             // The same keys as in the case before with only the mode changed, so the difference
             // in Editing comes from the mode alone. The editor is still open when this case ends.
             Shape(g, 3, 5, 0, 0);
             Editable(g);
             g.SetMode(mgmPreferEdit);
         },
         {{Qt::Key_F2}, {Qt::Key_Down}},
         0,
         1,
         true,
         {},
         -2,
         {mgnDown}},
        {"Esc cancels the edit",
         [](TMCustomGrid& g) {
             // Starts at (1, 1), so a cancel that also put the cell back to (0, 0) would show.
             Shape(g, 3, 5, 1, 1);
             Editable(g);
         },
         {{Qt::Key_F2}, {Qt::Key_Escape}},
         1,
         1,
         false,
         {},
         -2,
         {mgnEditCancelled}},
        {"a typed letter opens the editor",
         [](TMCustomGrid& g) {
             // No F2 here: the letter alone has to open the editor.
             Shape(g, 3, 5, 1, 1);
             Editable(g);
         },
         {{Qt::Key_A, Qt::NoModifier, 0, "a"}},
         1,
         1,
         true,
         {},
         -2,
         {}},
        {"a letter the key-press handler takes opens nothing",
         [](TMCustomGrid& g) {
             Shape(g, 3, 5, 1, 1);
             Editable(g);
             g.SetAlwaysWantChars(true);
             // Writing 0 to the referenced key is how the handler consumes it. The "a" falls in
             // the range, so the editor that opened in the case before stays closed here.
             g.OnKeyPress = [](TObject*, char& key) {
                 if (key >= 'a' && key <= 'z') key = 0;
             };
         },
         {{Qt::Key_A, Qt::NoModifier, 0, "a"}},
         1,
         1,
         false,
         {},
         -2,
         {}},
        {"the wheel moves a row",
         [](TMCustomGrid& g) { Shape(g, 3, 30, 0, 3); },
         {{Qt::Key_unknown, {}, -120}},
         0,
         4,
         false,
         {},
         -2,
         {mgnDown}},
        {"Shift+wheel in a cell grid does nothing",
         [](TMCustomGrid& g) { Shape(g, 3, 30, 0, 3); },
         {{Qt::Key_unknown, Qt::ShiftModifier, -120}},
         0,
         3,
         false,
         {},
         -2,
         {}},
        {"Down in a multi-row grid selects only the new row",
         [](TMCustomGrid& g) {
             g.SetStyle(mgsMultiRowSelect);
             Shape(g, 3, 10, 0, 2);
         },
         {{Qt::Key_Down}},
         0,
         3,
         false,
         {3},
         3,
         {mgnDown}},
        {"Shift+Down twice selects three rows from the anchor",
         [](TMCustomGrid& g) {
             // Down goes from row 2 to 3 and sets the anchor there; the two Shift steps reach 4
             // and 5 and stretch the selection to {3, 4, 5}. Row 2, the starting row, is not part
             // of it.
             g.SetStyle(mgsMultiRowSelect);
             Shape(g, 3, 10, 0, 2);
         },
         {{Qt::Key_Down}, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}},
         0,
         5,
         false,
         {3, 4, 5},
         3,
         {}},
        {"Ctrl+Down moves alone, Ctrl+Space adds the row",
         [](TMCustomGrid& g) {
             // After Down the selection is {3}. Ctrl+Down makes row 4 current without selecting
             // it, then Ctrl+Space adds it and moves the anchor to 4.
             g.SetStyle(mgsMultiRowSelect);
             Shape(g, 3, 10, 0, 2);
         },
         {{Qt::Key_Down}, {Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Space, Qt::ControlModifier, 0, " "}},
         0,
         4,
         false,
         {3, 4},
         4,
         {}},
        {"Shift+wheel in a multi-row grid extends the selection",
         [](TMCustomGrid& g) {
             // The same wheel step leaves a cell grid where it is; here it goes from 3 to 4 and
             // keeps the anchor at 3.
             g.SetStyle(mgsMultiRowSelect);
             Shape(g, 3, 10, 0, 2);
         },
         {{Qt::Key_Down}, {Qt::Key_unknown, Qt::ShiftModifier, -120}},
         0,
         4,
         false,
         {3, 4},
         3,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // All cases share one grid, so whatever a Setup changes must be put back here. A new case
        // that touches another property needs a line for it, or the cases after it inherit the
        // change.
        grid->SetCols(0);
        grid->SetRows(0);
        grid->SetMode(mgmNormal);
        grid->SetStyle(mgsCellSelect);
        grid->SetTabStop(true);
        grid->SetAlwaysWantChars(false);
        grid->OnKeyPress = nullptr;
        grid->OnGetEditStyle = nullptr;
        grid->OnGetTreeNodeState = nullptr;
        grid->OnExpandOrCollapseTreeBranch = nullptr;
        // Some cases end with the editor open, and the next one must not start in it.
        grid->HideEditor();
        c.Setup(*grid);
        // Comes after Setup, so the first step goes to the fully configured grid.
        grid->SetFocus();
        Application->ProcessMessages();
        for (const auto& step : c.Steps) {
            // Emptied before every step, so Seen is compared with the moves of the last step only:
            // after F2 and Down that is just mgnDown.
            seen.clear();
            Send(step);
        }
        EXPECT_EQ(grid->GetSelCol(), c.Col);
        EXPECT_EQ(grid->GetSelRow(), c.Row);
        EXPECT_EQ(grid->EditorMode(), c.Editing);
        if (!c.Selected.empty()) {
            std::vector<int> selected;
            for (int i = 0; i < grid->GetMultiSelectedRowCount(); ++i)
                selected.push_back(grid->GetMultiSelectedRows(i));
            EXPECT_EQ(selected, c.Selected);
        }
        if (c.Anchor != -2) {
            EXPECT_EQ(grid->MRAnchor(), c.Anchor);
        }
        if (!c.Seen.empty()) {
            EXPECT_EQ(seen, c.Seen);
        }
    }
}

TEST_F(GridNavigation, StaticRowGridsScrollSidewaysAndShortGridsStayAtTheTop) {
    grid->SetMode(mgmStatic);
    grid->SetStyle(mgsRowSelect);
    grid->SetCols(6);
    grid->SetRows(5);
    // Six columns of 100 pixels are 600 wide in a grid of 300, so there is something to scroll to.
    for (int c = 0; c < 6; ++c) grid->SetColWidths(c, 100);
    grid->SetFocus();
    Application->ProcessMessages();
    Send({Qt::Key_Right});
    EXPECT_EQ(grid->LeftCol(), 1);
    EXPECT_EQ(grid->Col(), grid->LeftCol()) << "the current column stays the first shown";
    // Called directly, without a key. Ten rows fit and only five exist, so showing the last row
    // needs no scrolling and the top row stays 0.
    grid->Navigate(mgnScrollLastRow);
    EXPECT_EQ(grid->TopRow(), 0) << "five rows in a view of ten";
}

TEST_F(GridNavigation, SpaceTogglesAnEnabledBoxOnly) {
    grid->SetCols(2);
    grid->SetRows(3);
    bool checked = true, enabled = true;
    std::vector<bool> clicks;
    grid->OnGetEditStyle = [](TMCustomGrid*, int, int, TMEditStyle& style, bool& allow) {
        style = mesLeftCheck;
        allow = true;
    };
    grid->OnGetCheckState = [&](TMCustomGrid*, int, int, bool& c, bool& e) {
        c = checked;
        e = enabled;
    };
    // Records the state offered but leaves `checked` true, so the first Space must report false,
    // the opposite of the current state.
    grid->OnButtonClick = [&](TMCustomGrid*, int, int, bool& down) { clicks.push_back(down); };
    grid->SetFocus();
    Application->ProcessMessages();
    Send({Qt::Key_Space, Qt::NoModifier, 0, " "});
    EXPECT_EQ(clicks, (std::vector<bool>{false})) << "the negated state";
    enabled = false;
    Send({Qt::Key_Space, Qt::NoModifier, 0, " "});
    // The count is still the 1 of the first Space, so the second one did not reach the handler.
    EXPECT_EQ(clicks.size(), 1u) << "a grayed box takes nothing";
}

TEST_F(GridNavigation, TreeKeysExpandWalkAndCollapse) {
    TTree tree;
    tree.Attach(*grid);
    grid->SetStyle(mgsRowSelect);
    grid->SetCols(2);
    grid->SetRows(4);
    grid->SetFocus();
    Application->ProcessMessages();
    // The first Right opens row 0 and the second walks to its child, row 1. Left then returns to
    // the parent without collapsing it, which is why the log holds no entry for that step.
    Send({Qt::Key_Right});
    Send({Qt::Key_Right});
    EXPECT_EQ(grid->GetSelRow(), 1) << "the first child";
    Send({Qt::Key_Left});
    EXPECT_EQ(grid->GetSelRow(), 0) << "back to the parent";
    Send({Qt::Key_Left, Qt::ShiftModifier});
    EXPECT_EQ(tree.Log, (std::vector<std::string>{"expand 0", "collapse -1"}));
    EXPECT_EQ(grid->GetSelCol(), 0) << "tree keys move no column";
}
