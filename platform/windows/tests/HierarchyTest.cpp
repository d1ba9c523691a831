// The object comes first, its window later: what a control without a
// window does, how windows are made and taken away.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <QTest>
#include <QWidget>

#include "platform/windows/StdCtrls.h"
#include "platform/windows/StdEdits.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

// Builds small control trees in code and checks what the tree itself keeps: alignment, inherited
// colour and font, tab order, the active control and the enabled state. Results are read straight
// after the setters with no message loop run between, so each setter must take effect at once.
// Only the last test starts the offscreen window system and types into a real widget.
TEST(WindowHierarchy, AFormIsBuiltFilledAndFreedWithoutAWindowSystem) {
    // A child process that never starts the window system, as the service
    // does: a fresh run of this test alone, since a forked child would
    // inherit a window system an earlier test of this process started.
    const std::string stylDotychczasowy = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed expectation in the child would not reach the parent process, so the checks are
    // gathered in bools and reported as the exit code. The form is deleted before the window
    // system is asked about, so freeing it is covered too.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("QT_QPA_PLATFORM");
            auto* form = new TForm(nullptr);
            auto* panel = new TPanel(form);
            panel->SetParent(form);
            panel->SetAlign(alClient);
            auto* button = new TButton(form);
            button->SetParent(panel);
            button->SetCaption("&OK");
            button->Invalidate();
            form->SetBounds(0, 0, 200, 100);
            const bool sized = panel->Width() == 200 && panel->Height() == 100;
            const bool windowless = !form->HandleAllocated() && !button->HandleAllocated();
            delete form;
            std::_Exit(sized && windowless && !Application->WindowSystemStarted() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The style is global to the process, so it is put back for later tests.
    GTEST_FLAG_SET(death_test_style, stylDotychczasowy);
}

TEST(WindowHierarchy, AControlWithoutParentHasNoWindowAndIgnoresInvalidation) {
    TButton button(nullptr);
    button.Invalidate();
    button.Repaint();
    EXPECT_FALSE(button.HandleAllocated());
    // Invalidate and Repaint do nothing without a window, but asking for the window outright is an
    // error, since a button's window needs a parent to live in.
    EXPECT_THROW(button.HandleNeeded(), EInvalidOperation);
}

TEST(WindowHierarchy, AlignmentGoesTopBottomLeftRightClientAndTiesByPosition) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto make = [&](TAlign align, int left, int top, int w, int h) {
        // The bounds come before the alignment because one size survives it: the height at the top
        // or bottom, the width at the left or right.
        auto* p = new TPanel(&form);
        p->SetBounds(left, top, w, h);
        p->SetParent(&form);
        p->SetAlign(align);
        return p;
    };
    // Made first but laid out last: the client gets what the others leave.
    TPanel* client = make(alClient, 0, 0, 10, 10);
    TPanel* topLower = make(alTop, 0, 50, 10, 20);
    TPanel* topUpper = make(alTop, 0, 0, 10, 30);
    TPanel* bottom = make(alBottom, 0, 0, 10, 40);
    TPanel* left = make(alLeft, 0, 0, 25, 10);
    TPanel* right = make(alRight, 0, 0, 35, 10);
    // The tops take 30 + 20 and the bottom 40 of the 200 rows, leaving 50 to 160. The sides then
    // take 25 and 35 of the 300 columns, leaving 25 to 265.
    EXPECT_EQ(topUpper->BoundsRect(), Rect(0, 0, 300, 30));
    EXPECT_EQ(topLower->BoundsRect(), Rect(0, 30, 300, 50));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 160, 300, 200));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 50, 25, 160));
    EXPECT_EQ(right->BoundsRect(), Rect(265, 50, 300, 160));
    EXPECT_EQ(client->BoundsRect(), Rect(25, 50, 265, 160));
}

TEST(WindowHierarchy, ParentColourAndFontReachTheChildrenThatFollowTheirParent) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* follower = new TLabel(&form);
    follower->SetParent(panel);
    auto* own = new TLabel(&form);
    own->SetParent(panel);
    own->SetColor(clRed);
    panel->SetColor(clYellow);
    EXPECT_EQ(follower->Color(), clYellow);
    EXPECT_EQ(own->Color(), clRed);
    form.Font()->SetHeight(-20);
    EXPECT_EQ(panel->Font()->Height(), -20);
    EXPECT_EQ(follower->Font()->Height(), -20);
    // Setting the name alone detaches the whole font: it keeps the height of -20 inherited so far
    // and misses the later -13.
    own->Font()->SetName("Courier New");
    form.Font()->SetHeight(-13);
    EXPECT_EQ(follower->Font()->Height(), -13);
    EXPECT_EQ(own->Font()->Height(), -20) << "a font of its own no longer follows";
}

TEST(WindowHierarchy, TabOrderListWalksNestedContainersDepthFirst) {
    TForm form(nullptr);
    auto* a = new TButton(&form);
    a->SetName("a");
    a->SetParent(&form);
    auto* box = new TPanel(&form);
    box->SetName("box");
    box->SetParent(&form);
    auto* b = new TButton(&form);
    b->SetName("b");
    b->SetParent(box);
    auto* c = new TButton(&form);
    c->SetName("c");
    c->SetParent(box);
    // Tab positions count within one parent: c moves ahead of b inside box and does not touch the
    // form's own order.
    c->SetTabOrder(0);
    auto* d = new TButton(&form);
    d->SetName("d");
    d->SetParent(&form);
    // d joins the form after a and box, then moves to the front. The walk lists a container before
    // its children, giving d, a, box, c, b.
    d->SetTabOrder(0);
    std::vector<TWinControl*> list;
    form.GetTabOrderList(list);
    std::vector<std::string> names;
    for (auto* w : list) names.push_back(w->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"d", "a", "box", "c", "b"}));
}

TEST(WindowHierarchy, AFreedWindowedControlLeavesItsParentsTabOrderAndItsFormsActiveControl) {
    TForm form(nullptr);
    auto* kept = new TButton(&form);
    kept->SetParent(&form);
    // It has a parent but no owner, so the test may delete it itself.
    auto* freed = new TButton(nullptr);
    freed->SetParent(&form);
    form.SetActiveControl(freed);
    // The destructor must take the control out of the parent's lists and clear the active control,
    // or both would keep a dangling pointer.
    delete freed;
    std::vector<TWinControl*> list;
    form.GetTabOrderList(list);
    EXPECT_EQ(list, (std::vector<TWinControl*>{kept}));
    EXPECT_EQ(form.ActiveControl(), nullptr);
    EXPECT_EQ(form.ControlCount(), 1);
}

TEST(WindowHierarchy, AnEditDisabledWhileItsWindowLivesTakesNoTypingUntilEnabledAgain) {
    windows_test::StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 100, 21);
    form.Show();
    edit->SetFocus();
    // Disabled after Show, so the change has to reach a window that already exists.
    edit->SetEnabled(false);
    // The keys are sent straight to the widget whatever has the focus, so it is the disabled state
    // that must drop them.
    QTest::keyClicks(edit->Widget(), "ab");
    EXPECT_EQ(edit->Text(), "");
    edit->SetEnabled(true);
    edit->SetFocus();
    QTest::keyClicks(edit->Widget(), "ab");
    // "ab" and not "abab": the earlier keys were dropped, not held back.
    EXPECT_EQ(edit->Text(), "ab");
}
