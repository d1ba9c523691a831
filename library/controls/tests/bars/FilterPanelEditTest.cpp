// The filter panel's in-place editor under real toolkit keys and focus
// changes on the offscreen platform: the order of the edit events, where the
// focus goes when editing ends, Tab through the editable filters, and the
// editor following its button.
#include <gtest/gtest.h>

#include <QTest>
#include <cctype>

#include "library/controls/TMAdvFilterPanel.h"
#include "library/controls/TMFilterEdit.h"
#include "library/controls/tests/bars/BarsTestSupport.h"
#include "platform/windows/StdEdits.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace {

using bars_test::Key;

// Gives the word that opens each recorded event, so a whole edit can be compared as a list of
// strings. The "?" is reached only by a value outside the four cases.
const char* StatusName(TMFilterEditStatus status) {
    switch (status) {
        case fesInit: return "init";
        case fesEdit: return "edit";
        case fesExit: return "exit";
        case fesCancel: return "cancel";
    }
    return "?";
}

// A form with an edit that has the focus before editing, the panel with
// the editable filters Kolor and Cena round the fixed Magazyn, and a
// second edit to click into.
class FilterPanelEdit : public testing::Test {
protected:
    static void SetUpTestSuite() { windows_test::StartOffscreen(); }
    // The filters are added in the order Kolor, Magazyn, Cena, which puts the fixed one between
    // the two editable ones for the Tab tests. The closing assertion matters because many tests
    // check that the focus comes back to `before`, which means nothing unless it was there at the
    // start.
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 500, 300);
        before = new TEdit(form.get());
        before->SetBounds(10, 10, 100, 21);
        before->SetParent(form.get());
        panel = new TMAdvFilterPanel(form.get());
        panel->SetBounds(0, 40, 400, 150);
        panel->SetParent(form.get());
        other = new TEdit(form.get());
        other->SetBounds(10, 200, 100, 21);
        other->SetParent(form.get());
        colour = Add("Kolor", "czerwony", true);
        store = Add("Magazyn", "glowny", false);
        price = Add("Cena", "> 100", true);
        form->Show();
        before->SetFocus();
        Settle();
        ASSERT_TRUE(before->Focused());
    }
    // The button is created by the panel's own collection, and the fixture never frees it. Later
    // calls use Index() rather than a fixed number, so they hold whatever was added before.
    TMFilterButton* Add(const AnsiString& caption, const AnsiString& text, bool editable) {
        TMFilterButton* b = panel->Buttons()->Add();
        b->SetCaption(caption);
        b->SetText(text);
        b->SetEditable(editable);
        return b;
    }
    // Turns each event into one string such as "edit Kolor 'czerwonyx'". Assigning the handler
    // also changes the panel's behaviour: with it a button keeps its text while the editor
    // changes, without it typed text goes into the button. That is why tests call this themselves
    // and SetUp does not.
    void Record() {
        panel->OnFilterButtonEdit = [this](TObject*, TMFilterButton* b, const AnsiString& text,
                                           TMFilterEditStatus status) {
            fired.push_back(std::string(StatusName(status)) + " " + b->Name() + " '" + text + "'");
        };
    }
    // Runs the message loop three times, so a message posted while an earlier one is handled gets
    // its turn too. The end of an edit by key is posted, so call this before checking what the key
    // led to.
    static void Settle() {
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    }
    // Asks the panel afresh each time. The editor is null once an edit has ended and Tab replaces
    // it with another one, so a pointer kept across Settle() may be stale.
    TMFilterEdit* Editor() const { return panel->FilterEdit(); }
    // Letters and digits as the keyboard sends them: the key and its text.
    void Type(const std::string& text) {
        for (char c : text) {
            // Qt numbers letter keys by their capitals, so 'x' is sent with the code of 'X' while
            // the event's text stays "x". The cast is needed because toupper is undefined for
            // negative char values.
            const int key = std::toupper(static_cast<unsigned char>(c));
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
            QApplication::sendEvent(Editor()->Widget(), &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
            // The editor is looked up again for the release. It is still there even when the press
            // ended the edit, because the end waits for the message loop.
            QApplication::sendEvent(Editor()->Widget(), &release);
        }
    }
    // Enter carries its character, which is what ends the edit.
    void Enter() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(Editor()->Widget(), &press);
    }
    // The form is passed as owner to both edits and the panel; the fixture itself deletes none of
    // the raw pointers below.
    std::unique_ptr<TForm> form;
    TEdit* before = nullptr;
    TEdit* other = nullptr;
    TMAdvFilterPanel* panel = nullptr;
    TMFilterButton* colour = nullptr;
    TMFilterButton* store = nullptr;
    TMFilterButton* price = nullptr;
    // Events in the order they came. Most tests compare the whole list, so an extra event fails
    // them just as a lost one does.
    std::vector<std::string> fired;
};

}  // namespace

TEST_F(FilterPanelEdit, OpeningPutsAFocusedEditorOverTheTextPart) {
    Record();
    // No Settle() follows: the editor, its focus and the "init" event must all be there when the
    // call returns.
    panel->SetFilterEdit(colour->Index(), true, false);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->Focused());
    EXPECT_EQ(Editor()->Text(), "czerwony");
    EXPECT_EQ(Editor()->EditStatus(), fesEdit);
    EXPECT_EQ(Editor()->ControlDrawStyle(), klvcdsAero);
    EXPECT_EQ(Editor()->AeroColor(TKLVAeroColor::FocusFrame), panel->FocusColor);
    EXPECT_EQ(Editor()->PreviousControl(), before);
    // Setting the text while starting reports no change.
    EXPECT_EQ(fired, (std::vector<std::string>{"init Kolor 'czerwony'"}));

    TRect shortcut, picture, caption, text, close;
    // The expected bounds come from the panel's own layout of the button. The editor reaches 2
    // pixels past the text part on the left, top and right and 3 at the bottom, so it is 4 wider
    // and 5 higher than that part.
    panel->RecalculateBtnParts(shortcut, picture, caption, text, close, colour);
    EXPECT_EQ(Editor()->BoundsRect(), (TRect{text.Left - 2, text.Top - 2, text.Right + 2, text.Bottom + 3}));
    // Tab order on the panel: the trap before, the editor, the trap after.
    EXPECT_EQ(Editor()->TrapBefore()->TabOrder(), 0);
    EXPECT_EQ(Editor()->TabOrder(), 1);
    EXPECT_EQ(Editor()->TrapAfter()->TabOrder(), 2);
}

// All four keys run on the same button one after another, so each pass also shows that a new edit
// can open after the last one ended.
TEST_F(FilterPanelEdit, KeysThatEndTheEditReportTheStatusAndGiveTheFocusBack) {
    struct TCase {
        Qt::Key Key;
        const char* Last;
    };
    // Even a cancel carries the text as typed so far, 'czerwonyx', and not the text the edit began
    // with. Only the status word tells the handler to drop it.
    const TCase cases[] = {
        {Qt::Key_Escape, "cancel Kolor 'czerwonyx'"},
        {Qt::Key_Return, "exit Kolor 'czerwonyx'"},
        {Qt::Key_Up, "exit Kolor 'czerwonyx'"},
        {Qt::Key_Down, "exit Kolor 'czerwonyx'"},
    };
    Record();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Last);
        // Without this the list would still hold the three events of the pass before.
        fired.clear();
        panel->SetFilterEdit(colour->Index(), true, false);
        ASSERT_NE(Editor(), nullptr);
        Type("x");
        // Return goes through Enter() because the edit ends on the "\r" in the event's text; the
        // other keys are recognised without one.
        if (c.Key == Qt::Key_Return) Enter();
        else Key(Editor(), c.Key);
        // The end is posted: the editor is still there inside the key.
        EXPECT_NE(Editor(), nullptr);
        Settle();
        EXPECT_EQ(Editor(), nullptr);
        // The typed letter lands after the existing text, so one key gives exactly one "edit"
        // between "init" and the closing event.
        EXPECT_EQ(fired, (std::vector<std::string>{"init Kolor 'czerwony'", "edit Kolor 'czerwonyx'", c.Last}));
        EXPECT_TRUE(before->Focused());
        // With a handler the panel stores nothing itself.
        EXPECT_EQ(colour->Text(), "czerwony");
    }
}

// Record() is left out on purpose. The "0" turns "> 100" into "> 1000" in the button at once,
// before any key ends the edit, and Escape closes the editor without putting the old text back.
TEST_F(FilterPanelEdit, WithoutAHandlerTypingGoesStraightIntoTheButtonAndCancelKeepsIt) {
    panel->SetFilterEdit(price->Index(), true, false);
    Type("0");
    EXPECT_EQ(price->Text(), "> 1000");
    Key(Editor(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(price->Text(), "> 1000");
}

// Walks Kolor to Cena with Tab and back with Shift+Tab, stepping over Magazyn each time. The full
// list at the end fixes the order: the old filter reports "exit" before the new one reports
// "init", and an edit with no typing reports no "edit".
TEST_F(FilterPanelEdit, TabWalksTheEditableFiltersBothWaysAndTheFocusReturnsToTheFirstControl) {
    Record();
    panel->SetFilterEdit(colour->Index(), true, false);
    Key(Editor(), Qt::Key_Tab);
    Settle();
    ASSERT_NE(Editor(), nullptr);
    int index;
    EXPECT_EQ(Editor()->FindYourButton(index), price);
    EXPECT_TRUE(Editor()->Focused());
    // The earlier control passes from the old editor to the new one.
    EXPECT_EQ(Editor()->PreviousControl(), before);
    // Backwards from Cena wraps past the fixed Magazyn to Kolor.
    Key(Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    Settle();
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->FindYourButton(index), colour);
    Enter();
    Settle();
    EXPECT_EQ(fired, (std::vector<std::string>{"init Kolor 'czerwony'", "exit Kolor 'czerwony'", "init Cena '> 100'",
                                               "exit Cena '> 100'", "init Kolor 'czerwony'", "exit Kolor 'czerwony'"}));
    // The focus goes to the control that had it before the first editor, although two more editors
    // were opened since.
    EXPECT_TRUE(before->Focused());
}

TEST_F(FilterPanelEdit, TabWithNoOtherEditableFilterEndsTheEdit) {
    // Done before the editor opens, so Kolor is the only filter left that Tab could reach. Tab
    // then ends the edit like Enter instead of reopening the same button.
    price->SetEditable(false);
    Record();
    panel->SetFilterEdit(colour->Index(), true, false);
    Key(Editor(), Qt::Key_Tab);
    Settle();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(fired, (std::vector<std::string>{"init Kolor 'czerwony'", "exit Kolor 'czerwony'"}));
    EXPECT_TRUE(before->Focused());
}

TEST_F(FilterPanelEdit, AClickOnAnotherControlEndsTheEditAndTheFocusStaysThere) {
    Record();
    panel->SetFilterEdit(colour->Index(), true, false);
    // Through the window system: only a click from there moves the focus.
    QTest::mouseClick(other->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Settle();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(fired.back(), "exit Kolor 'czerwony'");
    // Unlike an end by key, the focus is not taken back to `before`: the control the user clicked
    // keeps it.
    EXPECT_TRUE(other->Focused());
}

TEST_F(FilterPanelEdit, AClickOnTheTextOfAnEditableButtonOpensTheEditor) {
    TRect shortcut, picture, caption, text, close;
    panel->RecalculateBtnParts(shortcut, picture, caption, text, close, price);
    // The layout gives the text part in the coordinates of the whole scrollable content, while
    // mouse events need client coordinates.
    panel->TotalRect2ClientRect(text);
    const int x = text.Left + 3, y = (text.Top + text.Bottom) / 2;
    // The pointer first moves over the button with no mouse button down, as it would before a real
    // click.
    bars_test::Move(panel, x - 3, y, Qt::NoButton);
    bars_test::Press(panel, x, y);
    bars_test::Release(panel, x, y);
    ASSERT_NE(Editor(), nullptr);
    int index;
    EXPECT_EQ(Editor()->FindYourButton(index), price);
    EXPECT_TRUE(Editor()->Focused());
}

TEST_F(FilterPanelEdit, OpeningTheEditedButtonAgainChangesNothing) {
    Record();
    panel->SetFilterEdit(colour->Index(), true, false);
    // The same pointer afterwards shows that the running edit was kept, not closed and reopened;
    // the single event shows that no second "init" was sent.
    TMFilterEdit* first = Editor();
    panel->SetFilterEdit(colour->Index(), true, false);
    EXPECT_EQ(Editor(), first);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(FilterPanelEdit, CancelEditOfAnotherButtonIsRefused) {
    Record();
    // No edit is open yet, so a null button is refused as well and nothing is reported.
    EXPECT_FALSE(panel->CancelEdit(nullptr, true));
    panel->SetFilterEdit(colour->Index(), true, false);
    EXPECT_FALSE(panel->CancelEdit(price, true));
    EXPECT_NE(Editor(), nullptr);
    EXPECT_EQ(fired.size(), 1u);
    // For the button being edited the end is immediate: the editor is gone and the focus is back
    // without Settle().
    EXPECT_TRUE(panel->CancelEdit(colour, true));
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(fired.back(), "cancel Kolor 'czerwony'");
    EXPECT_TRUE(before->Focused());
}

TEST_F(FilterPanelEdit, RemovingTheEditedButtonEndsTheEditAtTheRelayout) {
    Record();
    panel->SetFilterEdit(price->Index(), true, false);
    // Deleting the button takes it out of the panel and ends the edit inside the delete, so no
    // Settle() is needed. `price` dangles from here on and must not be used again in this test.
    delete price;
    EXPECT_EQ(Editor(), nullptr);
    // The button is gone, so no handler hears of it.
    EXPECT_EQ(fired, (std::vector<std::string>{"init Cena '> 100'"}));
    EXPECT_TRUE(before->Focused());
}

TEST_F(FilterPanelEdit, TheEditorFollowsItsButtonWhenTheLayoutChanges) {
    panel->SetFilterEdit(price->Index(), true, false);
    const TRect was = Editor()->BoundsRect();
    // Kolor stands before Cena, so its longer text pushes Cena to the right. The editor has to
    // move along with it and keep its width.
    colour->SetText("czerwony i zielony");
    EXPECT_GT(Editor()->Left(), was.Left);
    EXPECT_EQ(Editor()->Width(), was.Width());
}

TEST_F(FilterPanelEdit, AKeyTheApplicationMapsMovesToThatFilter) {
    // The handler gets the index by reference. Pointing it at another editable filter moves the
    // edit there and swallows the key; leaving it alone, or pointing it at a fixed filter, lets
    // the key be typed. So "m" ends up in the text and "n" does not.
    panel->OnGetNextFilterEditOnKey = [this](TObject*, int& index, char16_t key) {
        if (key == u'n') index = price->Index();
        if (key == u'm') index = store->Index();  // not editable: ignored
    };
    panel->SetFilterEdit(colour->Index(), true, false);
    Type("m");
    Settle();
    int index;
    EXPECT_EQ(Editor()->FindYourButton(index), colour);
    EXPECT_EQ(Editor()->Text(), "czerwonym");
    Type("n");
    Settle();
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->FindYourButton(index), price);
    // The key that moved on was not typed.
    EXPECT_EQ(colour->Text(), "czerwonym");
}

TEST_F(FilterPanelEdit, NoEditorOpensOnAFixedButtonOrWithoutAWindow) {
    panel->SetFilterEdit(store->Index(), true, false);
    EXPECT_EQ(Editor(), nullptr);
    panel->SetFilterEdit(99, true, false);
    EXPECT_EQ(Editor(), nullptr);
    // This panel has no parent and so no window. Its button is editable and index 0 is valid,
    // which leaves the missing window as the only reason for the refusal.
    TMAdvFilterPanel loose(nullptr);
    TMFilterButton* b = loose.Buttons()->Add();
    b->SetEditable(true);
    loose.SetFilterEdit(0, true, false);
    EXPECT_EQ(loose.FilterEdit(), nullptr);
}
