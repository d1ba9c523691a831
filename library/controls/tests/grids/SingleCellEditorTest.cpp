// The one-cell editors as a user meets them on a form: the value's check
// box, acceptance with and without a handler, read-only styles, an edit
// mask refusing a text, the drop-down list (keys, double-click cycling,
// type-ahead on the test clock), the button's flash, and the data editor
// following its dataset.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "library/controls/TKLVPanel.h"
#include "library/controls/TMEditor.h"
#include "library/controls/TMInplaceEdit.h"
#include "library/controls/TMPopupListbox.h"
#include "library/controls/tests/grids/GridTestSupport.h"
#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/foundation/EMMaskEditError.h"
#include "platform/Clock.h"
#include "platform/SysUtils.h"

using namespace grid_test;

namespace {

// The test clock: the tick moves only when a test says so, and a sleep
// writes down its length and what the editor showed meanwhile.
uint32_t testTick = 1000;
// The lengths of the sleeps asked for, in order. The test clock returns at once instead of
// waiting, so the tests run without real pauses and can still check how long and how often the
// editor meant to sleep.
std::vector<uint32_t> sleeps;
// Runs inside a sleep, while the editor is halfway through its flash; this is how a test sees the
// state between press and release. It may be empty, so the clock checks it before calling.
std::function<void()> onSleep;

// An editor that writes down the pressed state of every check box it paints.
class TRecordingEditor : public TMEditor {
public:
    using TMEditor::TMEditor;
    // Notes the pressed flag and then paints as usual, so recording changes nothing on screen. The
    // last entry is the state the box was most recently painted in.
    void DoPaintCheckbox(TCanvas* canvas, const TRect& r, int col, int row, bool checked, bool triState, bool grayed,
                         bool pressed) override {
        PaintedPressed.push_back(pressed);
        TMEditor::DoPaintCheckbox(canvas, r, col, row, checked, triState, grayed, pressed);
    }
    std::vector<bool> PaintedPressed;
};

// Puts two editors on a shown form, the second one to take the focus away from the first. The
// clock and the application's exception handler are global, so SetUp replaces them and TearDown
// puts the former ones back.
class SingleCellEditor : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        // The clock is replaced before the controls are made, so that they live on the test clock
        // from the start. The tick is not reset between tests; a test may therefore rely on
        // differences between ticks but not on their absolute value.
        saved = SetClockSource(TClockSource{[] { return testTick; },
                                            [](uint32_t ms) {
                                                sleeps.push_back(ms);
                                                if (onSleep) onSleep();
                                            },
                                            nullptr});
        sleeps.clear();
        // An earlier test may have left a function here that refers to its own local variables,
        // which are gone by now.
        onSleep = nullptr;
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 300);
        editor = new TRecordingEditor(form);
        editor->SetBounds(10, 10, 200, 24);
        editor->SetParent(form);
        other = new TMEditor(form);
        other->SetBounds(10, 60, 200, 24);
        other->SetParent(form);
        form->Show();
        Application->ProcessMessages();
        savedHandler = Application->OnException;
        // An exception that reaches the application's handler is written down as a word instead of
        // being reported to a user. A test can then check that a mask error, and not some other
        // one, came out of a key press.
        Application->OnException = [this](TObject*, const Exception& e) {
            errors.push_back(dynamic_cast<const EMMaskEditError*>(&e) ? "mask" : "other");
        };
    }
    void TearDown() override {
        // The handler goes first because it holds a pointer to this fixture. The form then frees
        // the controls it owns while the test clock is still in place, and the former clock comes
        // back last.
        Application->OnException = savedHandler;
        delete form;
        SetClockSource(saved);
    }
    // Leaves the editor and comes back, so that its cell is edited anew.
    void Reenter() {
        // Leaving the editor ends the edit in progress. Settings that are read when editing
        // starts, such as the mask and the length limit, need this round trip before they count.
        other->SetFocus();
        Application->ProcessMessages();
        Focus();
    }
    void Focus() {
        form->SetActiveControl(editor);
        editor->SetFocus();
        Application->ProcessMessages();
    }
    // Sends a press and a release to whatever has the focus, or to the editor if nothing has. The
    // text is what the key types, and it stays empty for keys such as the arrows.
    void Key(Qt::Key key, const char* text = "", Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : editor->Widget();
        QKeyEvent press(QEvent::KeyPress, key, m, QString::fromLatin1(text));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, m, QString::fromLatin1(text));
        // The focus is asked for again because the press may have moved it; the release goes to
        // the new holder, as it would with a real keyboard.
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &release);
        Application->ProcessMessages();
    }
    void TypeText(const char* text) {
        // For ASCII letters and digits, Qt's key codes equal the code of the upper-case character,
        // so 'a' gives Key_A and '1' gives Key_1. The text keeps the case as written.
        for (const char* c = text; *c; ++c) Key(Qt::Key(QChar(*c).toUpper().unicode()), std::string(1, *c).c_str());
    }
    TMInplaceEdit* Inplace() const { return editor->MInplaceEditor(); }

    TClockSource saved;
    TForm* form = nullptr;
    TRecordingEditor* editor = nullptr;
    TMEditor* other = nullptr;
    std::vector<std::string> errors;
    std::function<void(TObject*, const Exception&)> savedHandler;
};

}  // namespace

// The box is checked when the text reads as a number other than 0, with blanks around it ignored.
// Text that is no number counts as unchecked and raises no error. Read-only leaves the check mark
// and changes how the box is offered: disabled and grayed.
TEST_F(SingleCellEditor, TheTextReadAsANumberChecksTheBox) {
    editor->SetEditStyle(mesRightCheck);
    struct Case {
        const char* text;
        bool readOnly;
        bool checked, enabled, grayed;
    };
    const Case cases[] = {
        {"1", false, true, true, false}, {" 7 ", false, true, true, false}, {"abc", false, false, true, false},
        {"", false, false, true, false}, {"0", false, false, true, false},  {"1", true, true, false, true},
    };
    for (const Case& c : cases) {
        editor->SetText(c.text);
        editor->SetReadOnly(c.readOnly);
        // The third-state flag starts as true, so finding it false afterwards proves that the call
        // wrote it.
        bool checked = false, tri = true, enabled = false, grayed = false;
        editor->GetCheckState(0, 0, checked, tri, enabled, grayed);
        EXPECT_EQ(checked, c.checked) << "text '" << c.text << "'";
        EXPECT_EQ(enabled, c.enabled) << "text '" << c.text << "'";
        EXPECT_EQ(grayed, c.grayed) << "text '" << c.text << "'";
        EXPECT_FALSE(tri);
    }
}

TEST_F(SingleCellEditor, SpaceTogglesTheBoxWithAFlashAndNoSpaceTyped) {
    editor->SetEditStyle(mesRightCheck);
    editor->SetText("0");
    std::vector<bool> downs;
    // The handler stores the value itself. It is given the state the box is about to take, so a
    // box showing "0" passes true and the text becomes "1".
    editor->OnButtonClick = [&](TMCustomGrid* g, int, int, bool& down) {
        downs.push_back(down);
        static_cast<TMEditor*>(g)->SetText(down ? "1" : "0");
    };
    bool pressedDuringFlash = false;
    // At the time of the pause, the last painted state must be the pressed one. If the repaint
    // were merely requested and not carried out before the sleep, the user would not see the
    // flash, and this would stay false.
    onSleep = [&] {
        const auto& painted = editor->PaintedPressed;
        pressedDuringFlash = !painted.empty() && painted.back();
    };
    Focus();
    ASSERT_TRUE(editor->EditorMode()) << "a one-cell editor edits while it has the focus";
    Key(Qt::Key_Space, " ");
    EXPECT_EQ(downs, (std::vector<bool>{true}));
    EXPECT_EQ(editor->Text(), "1");
    EXPECT_EQ(sleeps, (std::vector<uint32_t>{100})) << "the 100 ms flash waits on the platform clock";
    EXPECT_TRUE(pressedDuringFlash) << "the box was painted pressed before the pause";
    EXPECT_FALSE(Inplace()->Pressed()) << "and is not pressed after it";
    EXPECT_EQ(Inplace()->Text(), "1") << "the cell's new text, no space typed into it";

    editor->SetReadOnly(true);
    Key(Qt::Key_Space, " ");
    EXPECT_EQ(downs.size(), 1u) << "a read-only box cannot be toggled";
}

// A handler takes over the storing of the value: the editor offers the text and leaves its own
// alone unless the handler sets it. The index tells where the value came from, and -1 marks text
// typed by hand instead of an item picked from a list.
TEST_F(SingleCellEditor, AHandlerDecidesWhetherTheTypedValueIsTaken) {
    editor->SetText("old");
    std::vector<std::string> offered;
    editor->OnAcceptText = [&](TMCustomGrid*, int, int, const AnsiString& value, int index) {
        offered.push_back(value + "/" + std::to_string(index));
    };
    Focus();
    Inplace()->SetText("new");
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(offered, (std::vector<std::string>{"new/-1"}));
    EXPECT_EQ(editor->Text(), "old") << "the handler did not take it";

    editor->OnAcceptText = nullptr;
    Focus();
    Inplace()->SetText("taken");
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(editor->Text(), "taken") << "without a handler the value becomes the text";
}

// The grid beneath is held to one cell, so asking for five columns or rows changes nothing. The
// style shown may differ from the style set: read-only turns drop and button cells into a plain
// field, and static mode turns a button cell into static text, while a check box keeps its look
// and merely refuses editing.
TEST_F(SingleCellEditor, OneCellWhateverIsAskedAndReadOnlyStylesBecomeAPlainField) {
    editor->SetCols(5);
    editor->SetRows(5);
    EXPECT_EQ(editor->Cols(), 1);
    EXPECT_EQ(editor->Rows(), 1);
    struct Case {
        TMEditStyle style;
        bool readOnly;
        TMGridMode mode;
        TMEditStyle shown;
        bool allowed;
    };
    const Case cases[] = {
        {mesDrop, true, mgmPreferEdit, mesEdit, false},          {mesButton, true, mgmPreferEdit, mesEdit, false},
        {mesDrop, false, mgmPreferEdit, mesDrop, true},          {mesButton, false, mgmStatic, mesStatic, false},
        {mesRightCheck, false, mgmStatic, mesRightCheck, false}, {mesStatic, false, mgmPreferEdit, mesStatic, false},
    };
    for (const Case& c : cases) {
        editor->SetEditStyle(c.style);
        editor->SetReadOnly(c.readOnly);
        editor->SetMode(c.mode);
        TMEditStyle style = mesEdit;
        // Starts as true, so the rows that expect false show that the editor wrote the answer.
        bool allow = true;
        editor->DoGetEditStyle(0, 0, style, allow);
        EXPECT_EQ(style, c.shown) << "style " << c.style << " read-only " << c.readOnly;
        EXPECT_EQ(allow, c.allowed) << "style " << c.style << " read-only " << c.readOnly;
    }
    editor->SetMode(mgmPreferEdit);
    editor->SetReadOnly(true);
    editor->SetEditStyle(mesButton);
    // Read-only refuses changes but does not keep the in-place editor from opening. It opens as a
    // plain read-only field, without the button that the set style would bring.
    Focus();
    ASSERT_TRUE(editor->EditorMode());
    EXPECT_EQ(Inplace()->EditStyle(), mesEdit) << "no button on a read-only editor";
    EXPECT_TRUE(Inplace()->ReadOnly());
}

// The mask has three parts divided by semicolons: the pattern, the flag for saving literals and
// the character shown in open places. "12" fills two of the four digits, so Enter raises the mask
// error and the stored text stays empty.
TEST_F(SingleCellEditor, AMaskRefusesATextThatDoesNotFitAndKeepsTheEditorOpen) {
    editor->SetEditMask("00-00;1;_");
    // The mask counts from the next edit on, so the cell is left and entered again before typing.
    Reenter();
    TypeText("12");
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(errors, (std::vector<std::string>{"mask"}));
    EXPECT_TRUE(editor->EditorMode()) << "the text stays for mending";
    EXPECT_EQ(editor->Text(), "");
    // Goes on where the first two digits ended. The error count staying at 1 shows that the second
    // Enter was accepted without a new complaint.
    TypeText("34");
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(editor->Text(), "12-34") << "the literal is kept (save-literals 1)";
}

// The limit is taken over when the cell starts to be edited. Setting it to 3 during an edit still
// lets six characters in; after leaving and returning, "abcdef" is cut to "abc".
TEST_F(SingleCellEditor, EditMaskAndLimitTakeEffectTheNextTimeTheCellIsEdited) {
    Focus();
    editor->SetEditLimit(3);
    Inplace()->SetText("abcdef");
    EXPECT_EQ(Inplace()->Text(), "abcdef") << "the open editor keeps its limit";
    Reenter();
    Inplace()->SetText("abcdef");
    EXPECT_EQ(Inplace()->Text(), "abc");
}

// While the list is open, the focus stays with the editor, and keys such as the arrows and Enter
// are passed on to the list. Enter offers the selected item together with its index, which here is
// Gamma/2; closing by Escape or Alt+Up offers nothing.
TEST_F(SingleCellEditor, TheDropListOpensWithAltDownTakesWithEnterAndDiscardsWithEscape) {
    editor->SetEditStyle(mesDrop);
    TStringList items;
    for (const char* item : {"Alpha", "Beta", "Gamma"}) items.Add(item);
    editor->SetDropList(&items);
    editor->SetText("beta");
    std::vector<std::string> offered;
    // Stores the value as well as noting it, so the list opens at Gamma the next time.
    editor->OnAcceptText = [&](TMCustomGrid* g, int, int, const AnsiString& value, int index) {
        offered.push_back(value + "/" + std::to_string(index));
        static_cast<TMEditor*>(g)->SetText(value);
    };
    Focus();
    Key(Qt::Key_Down, "", Qt::AltModifier);
    ASSERT_TRUE(editor->GetExtendedEdition()) << "Alt+Down opens the list";
    TMPopupListbox* list = Inplace()->PopupList();
    EXPECT_EQ(list->ItemIndex(), 1) << "the text matches an item in another case";
    // A row is 11 pixels high and the frame adds 4, so three items make 37.
    EXPECT_EQ(list->Height(), 11 * 3 + 4) << "three items, fewer than seven rows";
    EXPECT_TRUE(editor->Focused() || Inplace()->Focused()) << "the editor keeps the focus";
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 2) << "keys go on to the list";
    Key(Qt::Key_Return, "\r");
    EXPECT_FALSE(editor->GetExtendedEdition());
    EXPECT_EQ(offered, (std::vector<std::string>{"Gamma/2"}));

    Key(Qt::Key_Down, "", Qt::AltModifier);
    ASSERT_TRUE(editor->GetExtendedEdition());
    // Moves the selection away from the stored item first; otherwise a closing key that wrongly
    // took the selection would be harder to tell from one that discards it.
    Key(Qt::Key_Up);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(editor->GetExtendedEdition()) << "Escape closes";
    EXPECT_EQ(offered.size(), 1u) << "without a value";
    Key(Qt::Key_Down, "", Qt::AltModifier);
    Key(Qt::Key_Up, "", Qt::AltModifier);
    EXPECT_FALSE(editor->GetExtendedEdition()) << "Alt+Up on an open list closes it";
    EXPECT_EQ(offered.size(), 1u);
}

// Without items, the list still opens, just its 4-pixel frame high, and Enter finds no selection
// to offer. With items, a handler that asks for 0 rows still gets one, so the height is 11 + 4 =
// 15.
TEST_F(SingleCellEditor, AnEmptyListOpensWithNoRowsAndARowCountOfZeroBecomesOne) {
    editor->SetEditStyle(mesDrop);
    editor->SetText("none");
    int dropped = 0;
    editor->OnAcceptText = [&](TMCustomGrid*, int, int, const AnsiString&, int) { ++dropped; };
    Focus();
    Key(Qt::Key_Down, "", Qt::AltModifier);
    ASSERT_TRUE(editor->GetExtendedEdition());
    EXPECT_EQ(Inplace()->PopupList()->Height(), 4) << "zero rows";
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(dropped, 0) << "nothing selected, nothing taken";

    TStringList items;
    items.Add("A");
    items.Add("B");
    editor->SetDropList(&items);
    // The handler can change the number of rows through its reference argument just before the
    // list opens. The text "none" matches neither item, so the list starts with no selection,
    // index -1.
    editor->OnGetDropList = [](TMCustomGrid*, int, int, TStrings*, int& rows) { rows = 0; };
    Key(Qt::Key_Down, "", Qt::AltModifier);
    EXPECT_EQ(Inplace()->PopupList()->Height(), 11 + 4) << "a row count of 0 with items becomes 1";
    EXPECT_EQ(Inplace()->PopupList()->ItemIndex(), -1);
}

// A double click takes the item after the current one and wraps at the end: B gives C, and C gives
// A. A text that is not in the list gives the first item, as if its index were -1 and the next one
// 0.
TEST_F(SingleCellEditor, DoubleClickingADropCellStepsThroughTheList) {
    editor->SetEditStyle(mesDrop);
    TStringList items;
    for (const char* item : {"A", "B", "C"}) items.Add(item);
    editor->SetDropList(&items);
    const std::pair<const char*, const char*> cases[] = {{"B", "C"}, {"C", "A"}, {"X", "A"}};
    for (const auto& [before, after] : cases) {
        editor->SetText(before);
        Focus();
        ASSERT_TRUE(editor->EditorMode());
        QWidget* w = Inplace()->Widget();
        // These four events are the order in which Qt delivers a double click: the second press
        // arrives as the double-click event and not as another plain press.
        SendMouse(w, QEvent::MouseButtonPress, QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseButtonRelease, QPoint(20, 10), Qt::LeftButton, Qt::NoButton);
        SendMouse(w, QEvent::MouseButtonDblClick, QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseButtonRelease, QPoint(20, 10), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(editor->Text(), after) << "from " << before;
        EXPECT_FALSE(editor->GetExtendedEdition());
    }
}

// Letters typed close together are joined into one search text, and the pause is measured from the
// previous letter. 1500 ms is short enough, so a and b make "ab" and find abacus at index 2. After
// 2001 ms the b stands alone and finds banana, the first item that begins with it.
TEST_F(SingleCellEditor, TypeAheadSearchesWithinTwoSecondsOnThePlatformClock) {
    editor->SetEditStyle(mesDrop);
    TStringList items;
    for (const char* item : {"apple", "banana", "abacus", "berry"}) items.Add(item);
    editor->SetDropList(&items);
    Focus();
    Key(Qt::Key_Down, "", Qt::AltModifier);
    TMPopupListbox* list = Inplace()->PopupList();
    ASSERT_TRUE(editor->GetExtendedEdition());
    Key(Qt::Key_A, "a");
    testTick += 1500;
    Key(Qt::Key_B, "b");
    EXPECT_EQ(list->SearchText(), "ab");
    EXPECT_EQ(list->ItemIndex(), 2) << "the first item beginning with ab";
    testTick += 2001;
    Key(Qt::Key_B, "b");
    EXPECT_EQ(list->SearchText(), "b") << "a longer pause starts again";
    EXPECT_EQ(list->ItemIndex(), 1);
    // The clock stands still here, so the letters join the "b" already there. The text stops
    // growing at 32 characters, which is that b and 31 of the 40 x.
    for (int i = 0; i < 40; ++i) Key(Qt::Key_X, "x");
    EXPECT_EQ(list->SearchText().size(), 32u) << "the 33rd character is not appended";
    Key(Qt::Key_Backspace, "\b");
    EXPECT_EQ(list->SearchText(), "") << "Backspace clears the whole search";
    // While the list is open the letters belong to its search, so none of them may reach the text
    // being edited.
    EXPECT_EQ(Inplace()->Text(), "") << "the editor's text took none of it";
}

// One handler serves both button styles and learns the direction from its flag. Ctrl+Down and
// Alt+Up press the two halves of an up-down button and give true and false; a plain button has one
// action and passes false.
TEST_F(SingleCellEditor, TheButtonStylesClickThroughTheKeysAndTheMouse) {
    std::vector<std::string> clicks;
    editor->OnButtonClick = [&](TMCustomGrid*, int, int, bool& down) { clicks.push_back(down ? "down" : "up"); };
    editor->SetEditStyle(mesUpDown);
    Focus();
    Key(Qt::Key_Down, "", Qt::ControlModifier);
    Key(Qt::Key_Up, "", Qt::AltModifier);
    EXPECT_EQ(clicks, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(sleeps.size(), 2u) << "each one flashed";

    clicks.clear();
    editor->SetEditStyle(mesButton);
    // The style was changed while the cell was being edited, so the focus is asked for again
    // before the button is used.
    Focus();
    Key(Qt::Key_Return, "\r", Qt::ControlModifier);
    EXPECT_EQ(clicks, (std::vector<std::string>{"up"}));
    QWidget* w = Inplace()->Widget();
    const TRect b = Inplace()->ButtonRect();
    // The rectangle is in the in-place editor's own coordinates, the same that the mouse helpers
    // send to its widget, so its centre can be used without conversion.
    const QPoint onButton((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    Press(w, onButton);
    EXPECT_TRUE(Inplace()->Pressed());
    Release(w, onButton);
    EXPECT_EQ(clicks.size(), 2u) << "a press and release on the button clicks";
    // A click takes both halves on the button. The press alone shows it pressed; dragging away
    // raises it, and the release outside is then no click, so the count stays at 2.
    Press(w, onButton);
    MoveHeld(w, QPoint(5, 5));
    EXPECT_FALSE(Inplace()->Pressed()) << "leaving the button raises it";
    Release(w, QPoint(5, 5));
    EXPECT_EQ(clicks.size(), 2u) << "a release off the button clicks nothing";

    clicks.clear();
    editor->SetEditStyle(mesEdit);
    Focus();
    Key(Qt::Key_Return, "\r", Qt::ControlModifier);
    EXPECT_TRUE(clicks.empty()) << "Ctrl+Enter in a plain text cell does nothing";
}

// Three sources of colour are tried in order of rank. A disabled Aero editor takes the background
// of the panel it stands on, a handler for disabled colours outranks the panel, and enabling the
// editor sets both aside.
TEST_F(SingleCellEditor, ADisabledAeroEditorOnAPanelTakesThePanelsColour) {
    auto* panel = new TKLVPanel(form);
    panel->SetBounds(0, 100, 300, 100);
    panel->SetParent(form);
    panel->SetColor(RGB(10, 120, 200));
    panel->SetParentBackground(false);
    auto* onPanel = new TMEditor(form);
    // The form owns the editor and the panel is its parent: the parent decides where it is shown
    // and whose colour it takes, the owner frees it.
    onPanel->SetParent(panel);
    onPanel->SetBounds(5, 5, 150, 24);
    onPanel->SetControlDrawStyle(klvcdsAero);
    onPanel->SetEnabled(false);
    EXPECT_EQ(onPanel->BackgroundColor(false), RGB(10, 120, 200));
    EXPECT_EQ(onPanel->ForegroundColor(false), onPanel->AeroColor(TKLVAeroColor::DisabledText));
    onPanel->OnGetDisabledColors = [](TWinControl*, TColor& fg, TColor& bg) {
        fg = clRed;
        bg = clYellow;
    };
    EXPECT_EQ(onPanel->BackgroundColor(false), TColor(clYellow));
    // The handler is still assigned, so the window colour below shows that it isn't used for an
    // enabled editor.
    onPanel->SetEnabled(true);
    EXPECT_EQ(onPanel->BackgroundColor(false), TColor(clWindow)) << "an enabled editor keeps its own colour";
}

namespace {

// Adds an editor bound to one field of a dataset. The dataset starts closed and each test opens it
// itself, so the closed state can be checked too.
class DataEditor : public SingleCellEditor {
protected:
    void SetUp() override {
        // The base fixture has to run first, because the data editor needs the form as its owner
        // and parent.
        SingleCellEditor::SetUp();
        name = set.GetFields()->Add();
        name->SetName("Name");
        data = new TMDataEditor(form);
        data->SetBounds(10, 120, 200, 24);
        data->SetParent(form);
        data->SetFieldName("  Name ");
        data->SetDataSet(&set);
        Application->ProcessMessages();
    }
    void TearDown() override {
        // Deleted before the form that owns it, which takes it off the form's list, so the form
        // doesn't free it again. The dataset is a member of the fixture and outlives both, so the
        // editor can still detach from it.
        delete data;
        SingleCellEditor::TearDown();
    }
    TMDataSet set{nullptr};
    TMField* name = nullptr;
    TMDataEditor* data = nullptr;
};

}  // namespace

// While the dataset is closed there is no record to read: the text argument is left untouched and
// editing is refused. Once a record exists, its value shows and the cell can be edited, even
// though the new record has not been posted yet.
TEST_F(DataEditor, AClosedDatasetShowsAnEmptyReadOnlyCellUntilItOpens) {
    EXPECT_EQ(data->FieldName(), "Name") << "trimmed";
    // A value that the dataset can't supply, which tells an untouched argument from one that was
    // set to an empty text.
    AnsiString text = "unset";
    data->DoGetText(0, 0, text);
    EXPECT_EQ(text, "unset") << "nothing is answered for a closed dataset";
    TMEditStyle style = mesDrop;
    bool allow = true;
    data->DoGetEditStyle(0, 0, style, allow);
    EXPECT_FALSE(allow);
    const int before = data->RepaintRequests();
    set.Open();
    set.Append();
    name->SetAsString("first");
    EXPECT_GT(data->RepaintRequests(), before) << "opening the dataset repaints";
    data->DoGetText(0, 0, text);
    EXPECT_EQ(text, "first");
    data->DoGetEditStyle(0, 0, style, allow);
    EXPECT_EQ(style, mesEdit);
    EXPECT_TRUE(allow);
}

// Each move would normally ask the editor to repaint. Within the bracket such requests are held
// back, so that a run of moves costs no painting in between, and closing the bracket makes up for
// them.
TEST_F(DataEditor, MovesInsideAScrollBracketDoNotRepaintUntilItCloses) {
    set.Open();
    for (const char* n : {"a", "b", "c"}) {
        set.Append();
        name->SetAsString(n);
    }
    set.First();
    Application->ProcessMessages();
    // Taken after the pending messages have been handled, so that filling the dataset and going to
    // the first record don't count as repaints of the moves below.
    const int before = data->RepaintRequests();
    set.BeginScrollUpdate();
    set.Next();
    set.Next();
    EXPECT_EQ(data->RepaintRequests(), before) << "no repaint while the bracket is open";
    set.EndScrollUpdate();
    EXPECT_GT(data->RepaintRequests(), before) << "closing the bracket repaints";
}

// The name is checked before it is stored, so a refused one leaves the editor bound to the field
// it had.
TEST_F(DataEditor, AnInvalidFieldNameIsRefusedAndTheOldOneKept) {
    EXPECT_ANY_THROW(data->SetFieldName("no good!"));
    EXPECT_EQ(data->FieldName(), "Name");
}

// Works out where the three squares should lie and reads single pixels from a picture of the
// editor. The positions come from the editor's own measures, so the test goes along with a
// different height or button width.
TEST_F(SingleCellEditor, TheClassicEllipsisButtonDrawsThreeSquaresInItsColumn) {
    editor->SetEditStyle(mesButton);
    Focus();
    ASSERT_TRUE(editor->EditorMode());
    TMInplaceEdit* inplace = Inplace();
    const QImage shot = inplace->Widget()->grab().toImage();
    // The cell border (2 pixels a side) frames the paint area; the button
    // column is its right end.
    const int paintTop = 2, paintHeight = inplace->ClientHeight() - 4;
    // A square's side is an eighth of the paint height and at least 1, so that a very low editor
    // still shows dots. A paint height of 16, for instance, gives a side of 2.
    const int side = std::max(paintHeight / 8, 1);
    const int buttonLeft = inplace->ClientWidth() - 2 - inplace->ButtonWidth();
    const int x = (inplace->ButtonWidth() - side) / 2, y = (paintHeight - side) / 2;
    // The middle square is centred in the column, and the outer ones lie two sides to the left and
    // right, which leaves gaps one side wide. With a side of 2 they start at x - 4, x and x + 4.
    for (int k = -2; k <= 2; k += 2) {
        const int left = buttonLeft + x + k * side;
        EXPECT_EQ(PixelOf(shot, left + side / 2, paintTop + y + side / 2), TColor(clBlack)) << "square " << k / 2;
    }
    // Half a side left of the middle square, which is the centre of the first gap; a solid bar
    // instead of three squares would be black here.
    EXPECT_NE(PixelOf(shot, buttonLeft + x - side / 2, paintTop + y + side / 2), TColor(clBlack))
        << "a gap between the squares";
    // Three pixels in from the column's corner: past the raised edge and still away from the
    // squares, so the plain face shows.
    EXPECT_EQ(PixelOf(shot, buttonLeft + 3, paintTop + 3), ColorToRGB(clBtnFace)) << "the button's face";
    EXPECT_EQ(PixelOf(shot, 6, inplace->ClientHeight() / 2), ColorToRGB(clWindow)) << "the text area";

    editor->SetReadOnly(true);
    // The open editor keeps its button until the cell is edited anew. The same in-place editor
    // serves both times, so the pointer taken above can be used for the second picture.
    Reenter();
    ASSERT_TRUE(editor->EditorMode());
    const QImage plain = inplace->Widget()->grab().toImage();
    EXPECT_EQ(PixelOf(plain, buttonLeft + x + side / 2, paintTop + y + side / 2), ColorToRGB(clWindow))
        << "a read-only editor has no button";
}

// The pixels are read at x = 0, halfway down the left side, which is the outermost line of the
// border. The same point is compared in the classic style, in Aero and in Aero when disabled.
TEST_F(SingleCellEditor, TheCellBorderIsSunkenInClassicAndFramedByTheStateInAero) {
    // The border of the cell itself (not the open editor): the other editor, not active.
    other->SetEditStyle(mesEdit);
    Application->ProcessMessages();
    QImage shot = other->Widget()->grab().toImage();
    EXPECT_EQ(PixelOf(shot, 0, 10), ColorToRGB(clBtnShadow)) << "classic: the sunken edge's outer shadow";
    other->SetControlDrawStyle(klvcdsAero);
    other->Invalidate();
    shot = other->Widget()->grab().toImage();
    const TColor inactive = PixelOf(shot, 0, 10);
    EXPECT_NE(inactive, ColorToRGB(clBtnShadow)) << "Aero draws its own frame";
    other->SetEnabled(false);
    shot = other->Widget()->grab().toImage();
    EXPECT_EQ(PixelOf(shot, 0, 10), other->AeroColor(TKLVAeroColor::DisabledFrame)) << "a disabled cell's frame";
    EXPECT_EQ(other->GetMAutoSize(), true);
    // SetUp asked for a height of 24, but with automatic sizing the height follows the row, so the
    // two must be equal whatever was asked for.
    EXPECT_EQ(other->Height(), other->RowHeight()) << "AutoSize: the box is one row high";
}
