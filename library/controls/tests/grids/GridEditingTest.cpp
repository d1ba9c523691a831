// The in-place editor as a user types into a grid: a typed character opens
// it with that character, Enter hands a changed text to OnAcceptText and
// moves on, Esc throws the text away, an unchanged text raises nothing.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "library/controls/TMCustomGrid.h"
#include "library/controls/TMInplaceEdit.h"
#include "library/controls/tests/grids/GridTestSupport.h"
#include "platform/windows/Cursors.h"

using namespace grid_test;

namespace {

// Sends key and mouse events to a shown grid and checks what its editor displays and what comes
// back as data. The fixture's callbacks read from and write to one array of strings and log every
// accepted text, so a test can tell a stored text from one that was only typed. Keys go to
// whichever widget has the focus, so they reach the grid first and the editor once it is open.
// Tests that need other cell styles, limits or lines replace the callbacks before they open the
// editor.
class GridEditing : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 500, 400);
        grid = new TMCustomGrid(form);
        grid->SetBounds(0, 0, 300, 200);
        grid->SetParent(form);
        grid->SetCols(3);
        grid->SetRows(5);
        grid->OnGetEditStyle = [](TMCustomGrid*, int, int, TMEditStyle& style, bool& allow) {
            style = mesEdit;
            allow = true;
        };
        // The array is indexed by row and then column, with bounds that match the 5 rows and 3
        // columns set above. Growing the grid means growing the array too.
        grid->OnGetText = [this](TMCustomGrid*, int col, int row, AnsiString& text) { text = cells[row][col]; };
        grid->OnAcceptText = [this](TMCustomGrid*, int col, int row, const AnsiString& value, int) {
            // The log puts the column first, unlike the array, so "0,0=xy" reads as column, row
            // and text.
            accepted.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + value);
            cells[row][col] = value;
        };
        form->SetActiveControl(grid);
        form->Show();
        Application->ProcessMessages();
        // The focus is set only after the form has been shown and its messages handled, so that
        // the first key typed by a test reaches the grid.
        grid->SetFocus();
        Application->ProcessMessages();
    }
    // Only the form is deleted; the grid was created with the form as its owner.
    void TearDown() override { delete form; }
    // Sends a press and a release, then handles the messages they raised. Keys that type no
    // character, such as F2, leave the text out.
    void Type(Qt::Key key, const char* text = "") {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : grid->Widget();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
        // The focus is looked up again because the press may have moved it: the first character
        // typed into the grid opens the editor, and the release then belongs there.
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &release);
        Application->ProcessMessages();
    }
    TForm* form = nullptr;
    TMCustomGrid* grid = nullptr;
    std::string cells[5][3] = {{"a", "b", "c"}};
    std::vector<std::string> accepted;
};

}  // namespace

TEST_F(GridEditing, ATypedCharacterOpensTheEditorAndEnterAcceptsTheText) {
    Type(Qt::Key_X, "x");
    ASSERT_TRUE(grid->EditorMode());
    TInplaceEdit* editor = grid->InplaceEditor();
    EXPECT_EQ(editor->Text(), "x") << "the typed character replaces the cell's text";
    const TRect cell = grid->CellRect(0, 0);
    EXPECT_EQ(editor->BoundsRect(), cell) << "laid on the cell";
    Type(Qt::Key_Y, "y");
    Type(Qt::Key_Return, "\r");
    // Two typed characters give a single entry, since the text is handed over once, on Enter.
    EXPECT_EQ(accepted, (std::vector<std::string>{"0,0=xy"}));
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->GetSelCol(), 1) << "Enter goes on to the next cell";
}

TEST_F(GridEditing, EscDiscardsAndAnUnchangedTextRaisesNothing) {
    Type(Qt::Key_Z, "z");
    Type(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_TRUE(accepted.empty());
    EXPECT_EQ(cells[0][0], "a");
    Type(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    // The editor opened by F2 starts with the stored text, which also shows that the z thrown away
    // by Esc left no trace.
    EXPECT_EQ(grid->InplaceEditor()->Text(), "a");
    Type(Qt::Key_Down);
    EXPECT_FALSE(grid->EditorMode()) << "a move closes the editor";
    EXPECT_EQ(grid->GetSelRow(), 1);
    EXPECT_TRUE(accepted.empty()) << "the text did not change";
}

TEST_F(GridEditing, ReadOnlyCellsShowTheirTextWithoutTakingKeys) {
    grid->SetReadOnly(true);
    Type(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode()) << "a read-only grid still shows the text in the editor";
    Type(Qt::Key_Q, "q");
    EXPECT_EQ(grid->InplaceEditor()->Text(), "a");
}

TEST_F(GridEditing, TheEditLimitStopsTheTextAndBackspaceTakesTheLastCharacter) {
    // Only column 0 is limited; the other columns return 0, which the second half of the test
    // uses.
    grid->OnGetEditLimit = [](TMCustomGrid*, int col, int, int& limit) { limit = col == 0 ? 32 : 0; };
    // The first key opens the editor with one character, the next 31 fill it to 32, and the last
    // has no room.
    for (int i = 0; i < 33; ++i) Type(Qt::Key_A, "a");
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->Text(), std::string(32, 'a')) << "the 33rd character is refused";
    Type(Qt::Key_Backspace, "\b");
    EXPECT_EQ(grid->InplaceEditor()->Text(), std::string(31, 'a'));
    Type(Qt::Key_Escape, "\x1b");

    grid->SetSelCol(1);
    for (int i = 0; i < 40; ++i) Type(Qt::Key_B, "b");
    // Forty characters go past the 32 of column 0, so a limit left over from that column would
    // show up here.
    EXPECT_EQ(grid->InplaceEditor()->Text().size(), 40u) << "a limit of 0 is none";
}

TEST_F(GridEditing, AMultiLineCellEditsOneLineAndShowsTheOthersRoundIt) {
    grid->SetLinesPerRow(2);
    // Lines count from 0, so this picks the second of the two lines for editing.
    grid->OnGetEditedLine = [](TMCustomGrid*, int, int, int& line) { line = 1; };
    grid->OnGetText = [](TMCustomGrid* g, int, int, AnsiString& text) {
        text = g->PaintedLine() == 0 ? "WWWWWW" : "second";
    };
    Type(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    auto* editor = grid->MInplaceEditor();
    ASSERT_NE(editor, nullptr);
    const int firstLine = grid->TextLineHeight(0);
    EXPECT_GE(editor->TextRect().Top, firstLine) << "the text is edited in the second line's band";
    EXPECT_LE(editor->TextRect().Bottom, firstLine + grid->TextLineHeight(1) + 1);
    // The editor covers the cell, so its own widget is grabbed: the first line has to be painted
    // by the editor, not show through from the grid.
    const QImage shot = editor->Widget()->grab().toImage();
    int dark = 0;
    // Only the band above the edited line is scanned, and the width test keeps the reads inside an
    // image narrower than 60 pixels.
    for (int y = 0; y < firstLine; ++y)
        for (int x = 0; x < 60 && x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 10) << "the first line's text is painted above the edited one";
    EXPECT_EQ(grid->PaintedLine(), 0) << "the painted line is given back";
    // Beside the edited line a click places no caret, and the pointer says so.
    SendMouse(editor->Widget(), QEvent::MouseMove, {5, firstLine / 2}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(WindowCursor(editor->Handle()), crArrow) << "over the first line";
    // Two pixels below the first line's height is already in the band of the edited line.
    SendMouse(editor->Widget(), QEvent::MouseMove, {5, firstLine + 2}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(WindowCursor(editor->Handle()), crIBeam) << "over the edited line";
}

TEST_F(GridEditing, TheTextReachesTheDataOnlyWhenTheEditorCloses) {
    Type(Qt::Key_X, "x");
    Type(Qt::Key_Y, "y");
    // Checked while the editor is still open, after two changes to its text, so a grid that stored
    // each keystroke would fail here.
    EXPECT_TRUE(accepted.empty()) << "EN_CHANGE is answered by the grid, not handed on";
    Type(Qt::Key_Return, "\r");
    EXPECT_EQ(accepted, (std::vector<std::string>{"0,0=xy"}));
}

TEST_F(GridEditing, ThePointerIsAnArrowOverTheButtonColumnAndTheTextPointerElsewhere) {
    grid->OnGetEditStyle = [](TMCustomGrid*, int col, int, TMEditStyle& style, bool& allow) {
        style = col == 1 ? mesButton : mesEdit;
        allow = true;
    };
    grid->SetSelCol(1);
    Type(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    // The button is known only to the derived editor class. The cast is not checked at run time,
    // so it relies on the grid creating that class.
    auto* editor = static_cast<TMInplaceEdit*>(grid->InplaceEditor());
    const TRect button = editor->ButtonRect();
    // With an empty button rectangle the cases below would have no button to point at, so the test
    // stops first.
    ASSERT_GT(button.Width(), 0);
    // The points are relative to the editor and are worked out after it opens, when the button has
    // its place. Right is exclusive, so Right - 1 is the button's last column, and the three cases
    // cover both of its edges and the text.
    const struct {
        const char* Name;
        QPoint At;
        TCursor Cursor;
    } cases[] = {
        {"over the button", {button.Left + 1, editor->Height() / 2}, crArrow},
        {"over the text", {3, editor->Height() / 2}, crIBeam},
        {"the button's last column", {button.Right - 1, editor->Height() / 2}, crArrow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SendMouse(editor->Widget(), QEvent::MouseMove, c.At, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(WindowCursor(editor->Handle()), c.Cursor);
    }
}
