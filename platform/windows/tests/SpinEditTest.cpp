// The spin edit keeps its number within its bounds, whichever way it comes:
// set from code, typed, or stepped by the arrows.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTest>

#include "platform/windows/Forms.h"
#include "platform/windows/SpinEdit.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

// Drives one TCSpinEdit through SetValue, StepBy and keys sent to the QLineEdit inside its widget,
// reading Value() back after each. The value cases run first without a parent and then again in a
// shown form. Their order matters: the last case leaves 6000, which the change counter and the
// steps start from. The second test sets no bounds, and there the number passes through as given.
TEST(SpinEdit, TheNumberStaysWithinTheBoundsWhicheverWayItComes) {
    StartOffscreen();
    TForm form(nullptr);
    auto* spin = new TCSpinEdit(&form);
    int changes = 0;
    spin->OnChange = [&](TObject*) { ++changes; };
    spin->SetMinValue(5);
    spin->SetMaxValue(6000);
    EXPECT_EQ(spin->Value(), 5) << "a new lower bound lifts the number";

    // Without a window and with one, the same rule.
    for (bool windowed : {false, true}) {
        if (windowed) {
            spin->SetParent(&form);
            form.Show();
            Application->ProcessMessages();
        }
        struct {
            int set, expected;
        } cases[] = {{0, 5}, {-1, 5}, {30, 30}, {6000, 6000}, {6001, 6000}, {INT_MAX, 6000}};
        for (const auto& c : cases) {
            spin->SetValue(c.set);
            EXPECT_EQ(spin->Value(), c.expected) << c.set << (windowed ? " windowed" : "");
        }
    }
    EXPECT_EQ(spin->Text(), "6000");

    changes = 0;
    spin->SetValue(6000);
    EXPECT_EQ(changes, 0) << "the same number is no change";
    spin->SetIncrement(10);
    // Two steps of 10 down give 6000 - 20 = 5980; five up would give 6030 and stop at 6000. A
    // StepBy raises OnChange once however many steps it takes, so the count ends at 2.
    spin->StepBy(-2);
    EXPECT_EQ(spin->Value(), 5980);
    spin->StepBy(5);
    EXPECT_EQ(spin->Value(), 6000);
    EXPECT_EQ(changes, 2);

    auto* edit = spin->Widget()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "120");
    EXPECT_EQ(spin->Value(), 120) << "typed";
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(spin->Value(), 5) << "an empty field reads as the lower bound";
}

TEST(SpinEdit, EqualBoundsLeaveTheNumberOpen) {
    StartOffscreen();
    TForm form(nullptr);
    auto* spin = new TCSpinEdit(&form);
    spin->SetParent(&form);
    form.Show();
    Application->ProcessMessages();
    // No bound is set here, so even the negative value must come back unclamped.
    for (int value : {-70000, 0, 1200000}) {
        spin->SetValue(value);
        EXPECT_EQ(spin->Value(), value);
    }
}
