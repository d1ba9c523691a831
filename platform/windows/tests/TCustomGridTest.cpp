// Named to run after the hierarchy test, whose child process must find the
// window system not yet started in this program.
// The platform grid driven by real key, mouse and scroll events: the
// current cell asks SelectCell and stays in view, the view follows the
// window's own scroll bars, whose appearance narrows the client area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "platform/windows/Grids.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace {

// Sends Qt key and mouse events and Windows scroll messages to a real grid and checks the cell,
// the view and the editor that result. The probe subclass overrides the grid's hooks and writes
// down what each was asked or told, so a test can see the calls as well as the outcome. The
// fixture shows a focused grid of 5 columns by 100 rows, in cells of 60 x 20 on an area of 400 x
// 300; the expected numbers follow from these sizes. Events are followed by ProcessMessages, so
// posted work is done before a test looks.
class TProbeGrid : public TCustomGrid {
public:
    using TCustomGrid::TCustomGrid;
    // Writes the question down before answering it, so a refused cell appears in Asked too.
    bool SelectCell(int col, int row) override {
        Asked.push_back({col, row});
        return !(col == RefusedCol && row == RefusedRow);
    }
    // Drawn is a set: a cell painted twice counts once, and its size is the number of different
    // cells painted.
    void DrawCell(int col, int row, const TRect&, TGridDrawState state) override {
        Drawn.insert({col, row});
        if (state.Contains(gdFocused)) FocusedCell = {col, row};
    }
    void TopLeftChanged() override { ++TopLeftChanges; }
    // Agrees to the editor each time; the editing tests still put goEditing into the options
    // before ShowEditor.
    bool CanEditShow() override { return true; }
    void SetEditText(int col, int row, const AnsiString& text) override {
        EditTexts.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + text);
    }
    std::vector<std::string> EditTexts;
    std::vector<std::pair<int, int>> Asked;
    std::set<std::pair<int, int>> Drawn;
    std::pair<int, int> FocusedCell{-1, -1};
    // No cell has the index -1, so nothing is refused until a test sets both.
    int RefusedCol = -1, RefusedRow = -1;
    int TopLeftChanges = 0;
};

class PlatformGrid : public ::testing::Test {
protected:
    // Sizes and counts are set before the grid gets its parent, so its window starts with them.
    // The focus is taken after the form is shown, and the queue is emptied after both steps.
    void SetUp() override {
        windows_test::StartOffscreen();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 500, 400);
        grid = new TProbeGrid(form);
        grid->SetBounds(0, 0, 400, 300);
        grid->SetDefaultRowHeight(20);
        grid->SetDefaultColWidth(60);
        grid->SetColCount(5);
        grid->SetRowCount(100);
        grid->SetParent(form);
        form->SetActiveControl(grid);
        form->Show();
        Application->ProcessMessages();
        grid->SetFocus();
        Application->ProcessMessages();
    }
    // The grid was made with the form as its owner and goes with it.
    void TearDown() override { delete form; }
    // Sends the events straight to the grid's widget, wherever the toolkit's focus is.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(grid->Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(grid->Widget(), &release);
        Application->ProcessMessages();
    }
    // The held argument is the button state after the event: the left button for a press or a
    // drag, none for a release. A move names no button of its own, as Qt expects.
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(p), grid->Widget()->mapToGlobal(QPointF(p)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(grid->Widget(), &e);
        Application->ProcessMessages();
    }
    TForm* form = nullptr;
    TProbeGrid* grid = nullptr;
};

}  // namespace

TEST_F(PlatformGrid, CountsStayAtLeastOne) {
    grid->SetColCount(0);
    grid->SetRowCount(-3);
    EXPECT_EQ(grid->ColCount(), 1);
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(grid->Row(), 0);
}

TEST_F(PlatformGrid, TheVerticalBarNarrowsTheClientAndTheHorizontalOneComesWhenColumnsOverflow) {
    EXPECT_TRUE(GetWindowLong(grid->Handle(), GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLong(grid->Handle(), GWL_STYLE) & WS_HSCROLL) << "five columns of 60 fit";
    // Read before the wide column is added: the vertical bar is already there for 100 rows of 20,
    // while five columns of 60 take 300 and fit.
    const int narrowed = grid->ClientWidth();
    EXPECT_LT(narrowed, 400);
    const int fullHeight = grid->ClientHeight();
    EXPECT_EQ(fullHeight, 300);
    // The columns now take 4 * 60 + 200 = 440, more than the grid's full 400.
    grid->SetColWidths(4, 200);
    Application->ProcessMessages();
    EXPECT_TRUE(GetWindowLong(grid->Handle(), GWL_STYLE) & WS_HSCROLL);
    EXPECT_LT(grid->ClientHeight(), fullHeight);
    // Counts whole rows: the division drops a row that is cut off at the bottom.
    EXPECT_EQ(grid->VisibleRowCount(), grid->ClientHeight() / 20);
    grid->SetRowCount(3);
    Application->ProcessMessages();
    EXPECT_FALSE(GetWindowLong(grid->Handle(), GWL_STYLE) & WS_VSCROLL) << "three rows need no bar";
}

TEST_F(PlatformGrid, KeysMoveTheCurrentCellIntoView) {
    struct TCase {
        const char* What;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        int Col, Row, TopRow;
    };
    const int page = 300 / 20;
    // Each case goes on from the cell and view the one before left. Page Down goes from row 1 to
    // 16, and the view moves just far enough to make 16 the last of 15 rows: 16 - 15 + 1 = 2.
    // Ctrl+End puts row 99 last, so the top is 85; Page Up goes to row 84, above that view, which
    // becomes the top row. Ctrl+Home keeps the column, and Home keeps the row.
    const TCase cases[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier, 0, 1, 0},
        {"Right", Qt::Key_Right, Qt::NoModifier, 1, 1, 0},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 1, 1 + page, 2},
        {"End", Qt::Key_End, Qt::NoModifier, 4, 1 + page, 2},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 4, 99, 100 - page},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, 4, 99 - page, 99 - page},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 4, 0, 0},
        {"Home", Qt::Key_Home, Qt::NoModifier, 0, 0, 0},
        {"Up at the top", Qt::Key_Up, Qt::NoModifier, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Key(c.Key, c.Mods);
        EXPECT_EQ(grid->Col(), c.Col);
        EXPECT_EQ(grid->Row(), c.Row);
        EXPECT_EQ(grid->TopRow(), c.TopRow);
    }
}

TEST_F(PlatformGrid, ARefusedCellKeepsTheCurrentOne) {
    grid->RefusedCol = 0;
    grid->RefusedRow = 1;
    // Drops the questions asked while the grid was set up, so the list below holds just the one
    // for the Down key.
    grid->Asked.clear();
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_EQ(grid->Asked, (std::vector<std::pair<int, int>>{{0, 1}}));
    grid->SetOptions(TGridOptions{goTabs});
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 1) << "Tab moves to the next cell with goTabs";
}

TEST_F(PlatformGrid, ScrollMessagesMoveTheViewByRows) {
    const int page = grid->VisibleRowCount();
    struct TCase {
        int Code;
        int TopRow;
    };
    // The positions run on from case to case: 0 to 1, a page of 15 to 16, one back to 15, the
    // bottom at 85, where another page down changes nothing, and back to 0.
    const TCase cases[] = {{SB_LINEDOWN, 1},        {SB_PAGEDOWN, 1 + page},   {SB_LINEUP, page},
                           {SB_BOTTOM, 100 - page}, {SB_PAGEDOWN, 100 - page}, {SB_TOP, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        grid->Perform(WM_VSCROLL, static_cast<WPARAM>(c.Code));
        EXPECT_EQ(grid->TopRow(), c.TopRow);
        EXPECT_EQ(GetScrollPos(grid->Handle(), SB_VERT), c.TopRow);
    }
    EXPECT_EQ(grid->Row(), 0) << "scrolling leaves the current cell where it is";
    // Six messages, five moves: the page down at the bottom must not call TopLeftChanged. The
    // counter is not reset first, so a call during the setup would show here as well.
    EXPECT_EQ(grid->TopLeftChanges, 5);
}

TEST_F(PlatformGrid, PaintWalksTheVisibleCellsAndTheMouseSelects) {
    grid->Drawn.clear();
    grid->Repaint();
    Application->ProcessMessages();
    // Five columns by 300 / 20 = 15 rows; the other 85 rows must not be drawn.
    EXPECT_EQ(grid->Drawn.size(), 5u * 15u);
    EXPECT_EQ(grid->FocusedCell, (std::pair<int, int>{0, 0}));

    // Column 130 / 60 = 2 and row 65 / 20 = 3, rounded down; the drag below to 190, 85 gives 3 and
    // 4 the same way.
    Mouse(QEvent::MouseButtonPress, QPoint(130, 65), Qt::LeftButton);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
    Mouse(QEvent::MouseMove, QPoint(190, 85), Qt::LeftButton);
    EXPECT_EQ(grid->Col(), 3) << "moving with the button held selects the cell under it";
    EXPECT_EQ(grid->Row(), 4);
    Mouse(QEvent::MouseButtonRelease, QPoint(190, 85), Qt::NoButton);
    // This point lies in cell 0, 0, so a grid still dragging would move its column from 3 to 0.
    Mouse(QEvent::MouseMove, QPoint(10, 5), Qt::NoButton);
    EXPECT_EQ(grid->Col(), 3) << "not after the release";
    // The last pixel row of the area: 299 / 20 = 14, the fifteenth row. The columns end at 300, so
    // x = 380 below is in none of them.
    const TGridCoord below = grid->MouseCoord(10, 299);
    EXPECT_EQ(below.Y, 14);
    EXPECT_EQ(grid->MouseCoord(380, 10).X, -1) << "past the last column";
}

TEST_F(PlatformGrid, EveryChangeOfTheEditorsTextReachesSetEditText) {
    TGridOptions options = grid->Options();
    options.Include(goEditing);
    grid->SetOptions(options);
    grid->FocusCell(1, 2);
    grid->ShowEditor();
    Application->ProcessMessages();
    ASSERT_TRUE(grid->EditorMode());
    // Leaves out whatever opening the editor has reported, so the list holds the typed changes
    // alone.
    grid->EditTexts.clear();
    for (const char* c : {"a", "b"}) {
        // The character typed comes from the event's text, so both presses can carry the same key
        // code.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromLatin1(c));
        QApplication::sendEvent(grid->InplaceEditor()->Widget(), &press);
        Application->ProcessMessages();
    }
    EXPECT_EQ(grid->EditTexts, (std::vector<std::string>{"1,2=a", "1,2=ab"})) << "the edit's EN_CHANGE, each time";
}

// The open editor keeps to its cell when a column before it widens and
// when a wider grid scrolls back to its first column, and keeps the text it
// has selected through that and new text margins: what is typed into it
// goes where it is drawn, over what is drawn selected.
TEST_F(PlatformGrid, TheOpenEditorFollowsItsCellAndKeepsItsSelection) {
    TGridOptions options = grid->Options();
    options.Include(goEditing);
    grid->SetOptions(options);
    // At 150 the five columns of 60 no longer fit, so focusing the fifth one has to scroll the
    // view sideways.
    grid->SetBounds(0, 0, 150, 300);
    Application->ProcessMessages();
    grid->FocusCell(4, 2);
    grid->ShowEditor();
    Application->ProcessMessages();
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_GT(grid->LeftCol(), 0) << "the fifth column is scrolled into the narrow grid";
    TInplaceEdit* editor = grid->InplaceEditor();
    editor->SetText("Nazwa");
    editor->SelectAll();
    // Asks the grid for the cell's rectangle anew each time, so the check holds wherever the cell
    // has moved. The length 5 is all of "Nazwa": a lost or shortened selection fails.
    auto expectOnItsCell = [&](const char* when) {
        SCOPED_TRACE(when);
        const TRect cell = grid->CellRect(4, 2);
        EXPECT_EQ(editor->BoundsRect(), cell);
        EXPECT_EQ(editor->SelLength(), 5) << "the text stays selected";
    };
    grid->SetColWidths(grid->LeftCol(), 80);
    Application->ProcessMessages();
    expectOnItsCell("a column before it widened");
    // The columns take 80 + 4 * 60 = 320, which fits in 400 even beside the vertical bar, so the
    // view returns to column 0 and the cell moves under the open editor.
    grid->SetBounds(0, 0, 400, 300);
    Application->ProcessMessages();
    EXPECT_EQ(grid->LeftCol(), 0) << "every column fits the wider grid";
    expectOnItsCell("the grid scrolled back");
    // The grid library's editor sets its text margins on every placement.
    editor->SetTextRect(TRect{2, 0, editor->Width() - 2, editor->Height()});
    expectOnItsCell("new text margins");
}
