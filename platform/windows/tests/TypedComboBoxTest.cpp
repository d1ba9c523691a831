// The combo box's typed-in style: characters, the limit, the caret and its
// selection, the items reached by the arrows and the list, and which of
// these are changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/windows/ComboBox.h"
#include "platform/windows/StdEdits.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

namespace {

// Types into a focused drop-down combo box by sending key events to the widget that has the
// toolkit's focus, and checks its text, item, selection and change reports. The fixture gives it a
// limit of four characters and the items 500, 100, 64 and 10, and each OnChange adds the text of
// that moment to Changes. The second edit is there so that the focus can leave and come back. The
// steps of a test depend on each other, as the caret, selection and open list carry over from key
// to key.
class TypedComboBox : public testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(10, 100, 100, 22);
        Combo = new TCustomComboBox(Form.get());
        Combo->SetParent(Form.get());
        Combo->SetBounds(10, 10, 100, 22);
        Combo->SetStyle(csDropDown);
        Combo->SetMaxLength(4);
        for (const char* item : {"500", "100", "64", "10"}) Combo->Items()->Add(item);
        Combo->OnChange = [this](TObject*) { Changes.push_back(Combo->Text()); };
        Form->SetActiveControl(Combo);
        Form->Show();
        Application->ProcessMessages();
        ASSERT_TRUE(Combo->Focused());
    }
    // A key through the toolkit, as a user types it.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        // The press may have moved the focus, for instance by opening the list, so the release
        // goes to whatever holds it now, or to the first target if nothing does.
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &release);
        Application->ProcessMessages();
    }
    void Type(const char* text) {
        // The cast works for the digits typed here, because Qt's key codes for them equal their
        // character codes.
        for (const char* c = text; *c; ++c) Key(static_cast<Qt::Key>(*c), Qt::NoModifier, QString(QChar(*c)));
    }

    std::unique_ptr<TForm> Form;
    TEdit* Other = nullptr;
    TCustomComboBox* Combo = nullptr;
    std::vector<AnsiString> Changes;
};

}  // namespace

TEST_F(TypedComboBox, TypingChangesTheTextUpToTheLimitAndSelectsTheEqualItem) {
    Type("1500");
    EXPECT_EQ(Combo->Text(), "1500");
    EXPECT_EQ(Changes, (std::vector<AnsiString>{"1", "15", "150", "1500"})) << "every typed character is a change";
    EXPECT_EQ(Combo->ItemIndex(), -1);
    Type("7");
    EXPECT_EQ(Combo->Text(), "1500") << "a full field takes no more";
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(Combo->Text(), "15");
    // From "15" with the caret at the start, Delete leaves "5"; 6 is typed, erased and typed
    // again, giving "65" with the caret between the two.
    Key(Qt::Key_Home);
    Key(Qt::Key_Delete);
    Type("6");
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    Type("6");
    EXPECT_EQ(Combo->Text(), "65");
    // Selects from the caret to the end, that is the "5", so the 4 replaces it and gives "64".
    Key(Qt::Key_End, Qt::ShiftModifier);
    Type("4");
    EXPECT_EQ(Combo->Text(), "64") << "a selection is typed over";
    EXPECT_EQ(Combo->ItemIndex(), 2) << "the item equal to the text is selected";
    Combo->SetText("250");
    EXPECT_EQ(Changes.back(), "64") << "a text set by the program is no change";
    EXPECT_EQ(Combo->ItemIndex(), -1);
}

TEST_F(TypedComboBox, ArrowsAndTheListReplaceTheTextWithAnItem) {
    Type("64");
    // Typing "64" has selected item 2, so Up goes to item 1, "100".
    Key(Qt::Key_Up);
    EXPECT_EQ(Combo->Text(), "100");
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_EQ(Combo->SelLength(), 3) << "the item's text comes selected";
    Key(Qt::Key_F4);
    ASSERT_TRUE(Combo->DroppedDown());
    // From "100" one down is "64" again, and Return takes it.
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->Text(), "64");
    EXPECT_EQ(Changes.back(), "64");
    Key(Qt::Key_F4);
    Key(Qt::Key_Up);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Combo->Text(), "64") << "Esc drops the list without a choice";
    // Coming back with the focus, the text is selected and typed over.
    Other->SetFocus();
    Combo->SetFocus();
    Application->ProcessMessages();
    // With nothing selected, the 5 would be added to "64" or put into it; the whole text must have
    // been selected for "5" alone to remain.
    Type("5");
    EXPECT_EQ(Combo->Text(), "5");
}
