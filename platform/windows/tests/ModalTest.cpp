// Modal loops, closing and releasing forms, hints.
#include <gtest/gtest.h>

#include "platform/windows/ComboBox.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/StdEdits.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

// SetUp runs before each test body, so the offscreen window system is started before a test
// creates its first form.
class ModalForms : public testing::Test {
protected:
    void SetUp() override { StartOffscreen(); }
};

// At about 50 ms the opener's handler enters the inner loop and stays there. The closer ticks at
// about 200 ms inside that loop and ends it, then ticks again at about 400 ms and ends the outer
// one.
TEST_F(ModalForms, AModalFormClosedFromATimerAndANestedOneInside) {
    TRunningClock clock;
    TForm outer(nullptr);
    TForm inner(nullptr);
    std::vector<std::string> steps;
    TTimer opener(nullptr);
    opener.SetInterval(50);
    opener.OnTimer = [&](TObject*) {
        // Switched off before ShowModal, because that call does not return until the inner form
        // closes, and further 50 ms ticks in its loop would open the form again.
        opener.SetEnabled(false);
        steps.push_back("inner opens");
        steps.push_back("inner gave " + std::to_string(inner.ShowModal()));
    };
    TTimer closer(nullptr);
    closer.SetInterval(200);
    closer.OnTimer = [&](TObject*) {
        // Picks the innermost modal form, so the same handler closes the inner form on one tick
        // and the outer form on a later one.
        TForm& top = inner.Modal() ? inner : outer;
        steps.push_back(&top == &inner ? "inner closes" : "outer closes");
        top.SetModalResult(&top == &inner ? mrYes : mrOk);
    };
    const int result = outer.ShowModal();
    EXPECT_EQ(result, mrOk);
    // The 6 is the number behind mrYes; it stands before "outer closes" because the opener's
    // handler resumes as soon as the inner loop ends.
    EXPECT_EQ(steps, (std::vector<std::string>{"inner opens", "inner closes", "inner gave 6", "outer closes"}));
    EXPECT_FALSE(outer.Visible());
}

TEST_F(ModalForms, CloseQueryCanRefuseAndOnCloseCanKeepTheFormOpen) {
    TRunningClock clock;
    TForm form(nullptr);
    int asked = 0;
    // The first question computes 1 > 1 and refuses, the second 2 > 1 and agrees.
    form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
    TTimer timer(nullptr);
    timer.SetInterval(20);
    // The timer stays enabled on purpose: after the refusal, it is the next 20 ms tick that sets
    // the result again and brings the second question.
    timer.OnTimer = [&](TObject*) { form.SetModalResult(mrCancel); };
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(asked, 2) << "the first refusal kept the loop running";
}

TEST_F(ModalForms, ReleaseFreesTheFormAfterTheCurrentMessage) {
    // The form has no owner and is not deleted here; Release ends its life, so the pointer must
    // not be used once the messages have been processed.
    auto* form = new TForm(nullptr);
    form->Show();
    bool freed = false;
    struct TWatcher : TComponent {
        using TComponent::TComponent;
        bool* Freed = nullptr;
        void Notification(TComponent* c, TOperation op) override {
            // The flag goes up for the removal of whichever component is reported; the form is the
            // one this watcher registers with.
            if (op == opRemove && Freed) *Freed = true;
            TComponent::Notification(c, op);
        }
    } watcher(nullptr);
    watcher.Freed = &freed;
    form->FreeNotification(&watcher);
    form->Release();
    EXPECT_FALSE(freed) << "not inside Release";
    Application->ProcessMessages();
    EXPECT_TRUE(freed);
}

TEST_F(ModalForms, HintsAreSetReadBackAndCancelled) {
    Application->SetHintPause(300);
    Application->SetHintHidePause(4000);
    EXPECT_EQ(Application->HintPause(), 300);
    EXPECT_EQ(Application->HintHidePause(), 4000);
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    // The button's own ShowHint is not set anywhere, so the value read from it below has to come
    // from the panel.
    panel->SetShowHint(true);
    panel->SetParent(&form);
    auto* button = new TButton(&form);
    button->SetParent(panel);
    EXPECT_TRUE(button->ShowHint()) << "ParentShowHint follows the parent";
    Application->ActivateHint(TPoint{10, 10}, "tip");
    EXPECT_TRUE(Application->HintShown());
    Application->CancelHint();
    EXPECT_FALSE(Application->HintShown());
}

// The toolkit gives a window that comes up the focus on a widget of its own
// choosing; a modal form still starts on the control it was told to.
TEST_F(ModalForms, AModalFormStartsOnTheControlItWasToldTo) {
    // The edit is created first and lies above the list, so a focus that merely followed creation
    // order or position would land on the edit and fail the test.
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 100, 22);
    auto* list = new TCustomComboBox(&form);
    list->SetParent(&form);
    list->SetBounds(10, 50, 100, 22);
    list->Items()->Add("Biuro");
    list->SetItemIndex(0);
    form.SetActiveControl(list);
    TRunningClock clock;
    TTimer probe(nullptr);
    probe.SetInterval(10);
    // Stays null if the probe never runs, which the failure message below allows for before it
    // asks for a class name.
    TWinControl* started = nullptr;
    bool focused = false;
    // The state is read from inside the modal loop, while the form is up; setting the result
    // afterwards lets ShowModal return.
    probe.OnTimer = [&](TObject*) {
        probe.SetEnabled(false);
        started = form.ActiveControl();
        focused = list->Focused();
        form.SetModalResult(mrOk);
    };
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(started, static_cast<TWinControl*>(list)) << (started ? started->ClassName() : "none");
    EXPECT_TRUE(focused);
}
