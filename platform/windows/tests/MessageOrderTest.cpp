// The order in which messages reach a control: posting, timers, keys,
// focus, mouse and wheel, compared with traces written out by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include <QTest>

#include "platform/windows/ActnList.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;
using Lines = std::vector<std::string>;

namespace {

// Lies between WM_USER and WM_APP, the range whose messages the traced control notes as posts.
constexpr UINT WM_TESTPOST = WM_USER + 401;

// Adds to the trace the posts, timer ticks and key methods of a control, each under its name.
// Posts, ticks and the dialog code question end here; everything else goes on to the base class.
class TTracedControl : public TTraced<TCustomControl> {
public:
    TTracedControl(TComponent* owner, TTrace& trace, const char* name) : TTraced(owner, trace, name) {
        SetTabStop(true);
    }
    // Called for posts and timer ticks alone, after their line is in the trace, so whatever the
    // handler adds follows it.
    std::function<void(TMessage&)> OnAny;

protected:
    void Dispatch(TMessage& m) override {
        // Answers with the code the test has chosen, which decides whether an arrow key goes to
        // the control or moves the focus.
        if (m.Msg == WM_GETDLGCODE) {
            m.Result = DlgCode;
            return;
        }
        if (m.Msg >= WM_USER && m.Msg < WM_APP) {
            FTrace.Add(std::string(Name()) + ":post " + std::to_string(m.WParam));
            if (OnAny) OnAny(m);
            return;
        }
        if (m.Msg == WM_TIMER) {
            FTrace.Add(std::string(Name()) + ":timer " + std::to_string(m.WParam));
            if (OnAny) OnAny(m);
            return;
        }
        TTraced::Dispatch(m);
    }
    // The line is written before the base class runs, so it shows the key as it arrived. The key
    // is passed by reference and a handler may change it.
    void KeyDown(int& key, TShiftState shift) override {
        FTrace.Add(std::string(Name()) + ":KeyDown " + std::to_string(key));
        TTraced::KeyDown(key, shift);
    }
    void KeyPress(char& key) override {
        // A char may be signed, and without the cast a letter above 127 would come out negative:
        // 185 as -71.
        FTrace.Add(std::string(Name()) + ":KeyPress " + std::to_string(static_cast<unsigned char>(key)));
        TTraced::KeyPress(key);
    }
    void KeyUp(int& key, TShiftState shift) override {
        FTrace.Add(std::string(Name()) + ":KeyUp " + std::to_string(key));
        TTraced::KeyUp(key, shift);
    }
};

class WindowMessages : public testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        form = new TTraced<TForm>(nullptr, trace, "form");
        form->SetName("form");
        form->SetBounds(100, 100, 300, 200);
        // Both controls are 80 wide, from 10 to 90 and from 110 to 190, so they stand side by side
        // without overlapping and an arrow to the right leads from the first to the second.
        a = Add("a", 10);
        b = Add("b", 110);
    }
    // The form goes first and the queue is emptied after it, so that no message of this test is
    // left for the next one. The application object outlives the test, so its handler is taken off
    // here.
    void TearDown() override {
        delete form;
        Application->OnMessage = nullptr;
        Application->ProcessMessages();
    }
    TTracedControl* Add(const char* name, int left) {
        auto* c = new TTracedControl(form, trace, name);
        c->SetBounds(left, 10, 80, 40);
        c->SetParent(form);
        return c;
    }
    // Clearing the trace last drops the lines of creating, showing and first painting, so a test
    // starts with an empty one.
    void ShowAndSettle() {
        form->Show();
        Application->ProcessMessages();
        trace.Clear();
    }
    // Sends a press and a release as the toolkit would. The text is what the key types; a key
    // given without it carries no character.
    void Key(TWinControl* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target->Widget(), &press);
        // The release goes wherever the focus went meanwhile.
        QWidget* focused = QApplication::focusWidget();
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(focused ? focused : target->Widget(), &release);
    }

    TTrace trace;
    TForm* form = nullptr;
    TTracedControl* a = nullptr;
    TTracedControl* b = nullptr;
};

}  // namespace

TEST_F(WindowMessages, PostedMessagesArriveAfterTheCurrentOneInOrderAndDieWithTheirWindow) {
    ShowAndSettle();
    // Watching WM_NULL alone keeps the ordinary window messages out, which leaves the lines the
    // control and the test add themselves.
    trace.Watched = {WM_NULL};
    a->OnAny = [&](TMessage& m) {
        // The post numbered 4 comes back to this same control. Without the test for 1 it would
        // post again, and the queue would not run empty.
        if (m.WParam != 1) return;
        PostMessage(b->Handle(), WM_TESTPOST, 3);
        PostMessage(a->Handle(), WM_TESTPOST, 4);
        trace.Add("a:handler of 1 ends");
    };
    PostMessage(a->Handle(), WM_TESTPOST, 1);
    PostMessage(b->Handle(), WM_TESTPOST, 2);
    EXPECT_TRUE(trace.Lines.empty()) << "nothing is delivered inside PostMessage";
    Application->ProcessMessages();
    // When 1 is handled, 2 is already waiting, so 3 and 4 queue up behind it. The end of the
    // handler is noted before any of them, which shows that posting inside a handler delivers
    // nothing on the spot.
    EXPECT_EQ(trace.Lines, (Lines{"a:post 1", "a:handler of 1 ends", "b:post 2", "b:post 3", "a:post 4"}));

    trace.Clear();
    // The handle is kept because the control is deleted while a message for it is still waiting.
    // That message is dropped, and the one posted after it to the other window still arrives.
    const HWND gone = b->Handle();
    PostMessage(gone, WM_TESTPOST, 5);
    PostMessage(a->Handle(), WM_TESTPOST, 6);
    delete b;
    b = nullptr;
    Application->ProcessMessages();
    EXPECT_EQ(trace.Lines, (Lines{"a:post 6"}));
    EXPECT_FALSE(PostMessage(gone, WM_TESTPOST, 7)) << "a dead window takes no post";
}

TEST_F(WindowMessages, TimersFireOnTheTestClockInOrderAndKillTimerInsideATickHolds) {
    TFakeClock clock;
    ShowAndSettle();
    trace.Watched = {WM_NULL};
    SetTimer(a->Handle(), 1, 100);
    SetTimer(a->Handle(), 2, 500);
    a->OnAny = [&](TMessage& m) {
        // The condition is first met on the tick that comes 1000 after the timers are set; the
        // tick at 500 must still be before it.
        if (m.Msg == WM_TIMER && m.WParam == 1 && clock.Now >= 2000) KillTimer(a->Handle(), 1);
    };
    // One short of the interval nothing may fire, and the one that follows makes it due.
    clock.Advance(99);
    Application->ProcessMessages();
    EXPECT_TRUE(trace.Lines.empty());
    clock.Advance(1);
    Application->ProcessMessages();
    EXPECT_EQ(trace.Lines, (Lines{"a:timer 1"}));
    // In these 400 the timer of 100 falls due four times, yet it ticks once: ticks that were
    // missed are not made up for. The timer of 500 is due at the same moment and comes after it.
    clock.Advance(400);
    Application->ProcessMessages();
    EXPECT_EQ(trace.Lines, (Lines{"a:timer 1", "a:timer 1", "a:timer 2"}));
    trace.Clear();
    clock.Advance(500);
    Application->ProcessMessages();
    EXPECT_EQ(trace.Lines, (Lines{"a:timer 1", "a:timer 2"})) << "the killed timer ticks no more";
    trace.Clear();
    // The timer of 500 goes on at its own pace, so killing the one did not touch the other.
    clock.Advance(500);
    Application->ProcessMessages();
    EXPECT_EQ(trace.Lines, (Lines{"a:timer 2"}));
}

TEST_F(WindowMessages, ATimerTickIsNeverReEntered) {
    TFakeClock clock;
    ShowAndSettle();
    SetTimer(a->Handle(), 7, 100);
    int depth = 0, deepest = 0, ticks = 0;
    a->OnAny = [&](TMessage& m) {
        if (m.Msg != WM_TIMER) return;
        // Counts how deep the handler is nested. A second tick delivered inside the first would
        // make it 2.
        deepest = std::max(deepest, ++depth);
        // The first tick alone makes the next one due and pumps the queue from inside the handler.
        // That tick has to wait until the handler is done and then comes from the outer loop,
        // which gives two ticks at depth 1.
        if (++ticks == 1) {
            clock.Advance(100);
            Application->ProcessMessages();  // a handler that pumps the loop
        }
        --depth;
    };
    clock.Advance(100);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 2) << "once inside, once more after it returned";
    EXPECT_EQ(deepest, 1);
}

TEST_F(WindowMessages, FocusMovesByTabClickAndSetFocusCarryTheOtherWindow) {
    trace.Watched = {WM_SETFOCUS, WM_KILLFOCUS, CM_ENTER, CM_EXIT};
    a->SetTabOrder(0);
    form->SetActiveControl(a);
    ShowAndSettle();
    ASSERT_TRUE(a->Focused());
    // The window messages come first, the old control losing the focus before the new one gets it,
    // and then the exit and the enter. The press leaves no KeyDown, as Tab was used for moving; 9
    // is its key code.
    Key(a, Qt::Key_Tab);
    EXPECT_EQ(trace.Lines, (Lines{"a:WM_KILLFOCUS", "b:WM_SETFOCUS", "a:CM_EXIT", "b:CM_ENTER", "b:KeyUp 9"}))
        << "the Tab's release reaches the control it moved to";
    EXPECT_TRUE(b->Focused());
    EXPECT_EQ(form->ActiveControl(), b);

    trace.Clear();
    a->SetFocus();
    // Checked without pumping the queue, so all four messages have to arrive inside SetFocus.
    EXPECT_EQ(trace.Lines, (Lines{"b:WM_KILLFOCUS", "a:WM_SETFOCUS", "b:CM_EXIT", "a:CM_ENTER"}));

    trace.Clear();
    QTest::mouseClick(b->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(trace.Lines.empty()) << "a custom control takes the focus only when it asks for it";
}

// The toolkit focuses a widget of its own choosing as a window comes up;
// the control the form was told to start on still gets the focus, and a
// control entered meanwhile is left again, so enters and exits pair up.
TEST_F(WindowMessages, AFormStartsOnTheControlSetBeforeItShows) {
    trace.Watched = {CM_ENTER, CM_EXIT};
    a->SetTabOrder(0);
    b->SetTabOrder(1);
    form->SetActiveControl(b);
    form->Show();
    Application->ProcessMessages();
    EXPECT_TRUE(b->Focused());
    EXPECT_EQ(form->ActiveControl(), b);
    // Counts lines and does not compare the whole trace, since the toolkit may or may not pass
    // through the first control on the way.
    const auto count = [&](const char* line) { return std::count(trace.Lines.begin(), trace.Lines.end(), line); };
    EXPECT_EQ(count("a:CM_ENTER"), count("a:CM_EXIT")) << "a was left as often as it was entered";
    // The control that has the focus in the end has been entered once more than it was left.
    EXPECT_EQ(count("b:CM_ENTER"), count("b:CM_EXIT") + 1);

    // Hidden and shown again, the form comes back on the control it left.
    form->Hide();
    // Chosen while the form is hidden, so the choice has to be remembered and carried out at the
    // next show.
    form->SetActiveControl(a);
    form->Show();
    Application->ProcessMessages();
    EXPECT_TRUE(a->Focused());

    // A handler of OnShow that picks a control has the last word.
    form->Hide();
    form->SetActiveControl(a);
    // The handler runs during the show and overrides the control set just before it.
    form->OnShow = [&](TObject*) { form->SetActiveControl(b); };
    form->Show();
    Application->ProcessMessages();
    EXPECT_TRUE(b->Focused());
    form->OnShow = nullptr;
}

TEST_F(WindowMessages, KillAndSetFocusNameTheWinnerAndTheLoser) {
    form->SetActiveControl(a);
    ShowAndSettle();
    HWND killedFor = 0, setFrom = 0;
    trace.Watched = {WM_KILLFOCUS, WM_SETFOCUS};
    // Notes the other window that each focus message names. WM_KILLFOCUS carries the window that
    // gets the focus and WM_SETFOCUS the one that loses it. A pointer left null means the message
    // is not noted.
    class TWatch : public TTraced<TCustomControl> {
    public:
        using TTraced::TTraced;
        HWND* Killed = nullptr;
        HWND* Set = nullptr;
        void WndProc(TMessage& m) override {
            if (m.Msg == WM_KILLFOCUS && Killed) *Killed = m.WParam;
            if (m.Msg == WM_SETFOCUS && Set) *Set = m.WParam;
            TTraced::WndProc(m);
        }
    };
    auto* x = new TWatch(form, trace, "x");
    x->SetTabStop(true);
    x->SetBounds(10, 100, 50, 30);
    x->SetParent(form);
    auto* y = new TWatch(form, trace, "y");
    y->SetTabStop(true);
    y->SetBounds(100, 100, 50, 30);
    y->SetParent(form);
    // One control watches its loss and the other its gain, so the first SetFocus below, which
    // takes the focus from an earlier control, does not disturb the result.
    x->Killed = &killedFor;
    y->Set = &setFrom;
    x->SetFocus();
    y->SetFocus();
    EXPECT_EQ(killedFor, y->Handle());
    EXPECT_EQ(setFrom, x->Handle());
}

TEST_F(WindowMessages, AnExitThatRaisesKeepsTheFocusAndTheErrorIsShown) {
    form->SetActiveControl(a);
    ShowAndSettle();
    std::vector<std::string> shown;
    // Collects the errors the application shows. It writes to a local vector, so it is taken off
    // again before the test ends.
    Application->OnException = [&](TObject*, const Exception& e) { shown.push_back(UnicodeToAnsi(e.GetMessage())); };
    // Raised while the focus is on its way to the other control. The exception does not come out
    // of SetFocus; it reaches the handler above, and the move is undone.
    a->OnExit = [](TObject*) { throw Exception(u"not valid"); };
    b->SetFocus();
    Application->ProcessMessages();
    Application->OnException = nullptr;
    EXPECT_EQ(shown, (Lines{"not valid"}));
    EXPECT_EQ(form->ActiveControl(), a);
    EXPECT_TRUE(a->Focused());
}

// A key can be taken by an action, declined by an action and passed on to the control, claimed by
// the control through its dialog code, or used by the form to move the focus. The traces show how
// far it gets in each case.
TEST_F(WindowMessages, TheFourWaysOfAKey) {
    form->SetActiveControl(a);
    auto* list = new TActionList(form);
    auto* taker = new TCustomAction(form);
    taker->SetActionList(list);
    // VK_F1 + 1 is F2, code 113, and VK_F1 + 2 is F3, code 114.
    taker->SetShortCut(ShortCut(VK_F1 + 1, {}));
    int taken = 0;
    taker->OnExecute = [&](TObject*) { ++taken; };
    auto* decliner = new TCustomAction(form);
    decliner->SetActionList(list);
    decliner->SetShortCut(ShortCut(VK_F1 + 2, {}));
    // An action that says it did not handle the key must not swallow it: F3 goes on as if no
    // action had the shortcut.
    decliner->OnExecuteHandled = [&](TObject*, bool& handled) { handled = false; };
    ShowAndSettle();
    trace.Watched = {WM_GETDLGCODE, WM_KEYDOWN, WM_CHAR, WM_KEYUP, CM_DIALOGKEY, WM_SETFOCUS};

    // No question for the dialog code and no WM_KEYDOWN are seen, so the action comes before both.
    // The release still reaches the control.
    Key(a, Qt::Key_F2);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(trace.Lines, (Lines{"a:WM_KEYUP", "a:KeyUp 113"})) << "an action took the key";

    trace.Clear();
    Key(a, Qt::Key_F3);
    EXPECT_EQ(trace.Lines, (Lines{"a:WM_GETDLGCODE", "a:WM_KEYDOWN", "a:KeyDown 114", "a:WM_KEYUP", "a:KeyUp 114"}))
        << "the action declined, the key goes on";

    trace.Clear();
    a->DlgCode = DLGC_WANTARROWS;
    Key(a, Qt::Key_Right);
    EXPECT_EQ(trace.Lines, (Lines{"a:WM_GETDLGCODE", "a:WM_KEYDOWN", "a:KeyDown 39", "a:WM_KEYUP", "a:KeyUp 39"}))
        << "the control claims the arrows";

    trace.Clear();
    a->DlgCode = 0;
    // With a dialog code of 0 the same arrow goes to the form as CM_DIALOGKEY and gives the focus
    // to the neighbour. The release, code 39, then arrives there and no KeyDown is noted at all.
    Key(a, Qt::Key_Right);
    EXPECT_EQ(trace.Lines, (Lines{"a:WM_GETDLGCODE", "form:CM_DIALOGKEY", "b:WM_SETFOCUS", "b:WM_KEYUP", "b:KeyUp 39"}))
        << "an arrow the control leaves moves among the siblings";
}

TEST_F(WindowMessages, KeyPreviewPolishLettersAndTheRemovedCharacter) {
    form->SetActiveControl(a);
    form->SetKeyPreview(true);
    Lines formKeys;
    // With key preview on, the form's handlers see each key before the control that has the focus
    // does.
    form->OnKeyDown = [&](TObject*, int& key, TShiftState) { formKeys.push_back("down " + std::to_string(key)); };
    form->OnKeyPress = [&](TObject*, char& key) {
        formKeys.push_back("press " + std::to_string(static_cast<unsigned char>(key)));
    };
    ShowAndSettle();
    trace.Watched = {WM_KEYDOWN, WM_CHAR};
    // The key code stays that of the A key, 65, while the character is the Polish letter as one
    // byte of the Windows-1250 code page, 185.
    Key(a, Qt::Key_A, Qt::NoModifier, QString::fromUtf8("ą"));
    EXPECT_EQ(formKeys, (Lines{"down 65", "press 185"}));
    // KeyUp is in the trace though WM_KEYUP is not watched, because the control's own method adds
    // that line.
    EXPECT_EQ(trace.Lines, (Lines{"a:WM_KEYDOWN", "a:KeyDown 65", "a:WM_CHAR", "a:KeyPress 185", "a:KeyUp 65"}));

    trace.Clear();
    // The character follows the key press as a message of its own, so a handler of the press can
    // still take it back. Then neither WM_CHAR nor KeyPress is seen, and the release comes as
    // usual.
    a->OnKeyDown = [](TObject*, int&, TShiftState) { Application->RemovePendingChar(); };
    Key(a, Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(trace.Lines, (Lines{"a:WM_KEYDOWN", "a:KeyDown 66", "a:KeyUp 66"}));
}

// The keypad modifier tells these keys from the same signs on the main keys. The codes are those
// of VK_ADD, VK_SUBTRACT, VK_MULTIPLY and VK_DIVIDE.
TEST_F(WindowMessages, NumericPadKeysHaveTheirOwnCodes) {
    form->SetActiveControl(a);
    ShowAndSettle();
    Lines keys;
    a->OnKeyDown = [&](TObject*, int& key, TShiftState) { keys.push_back(std::to_string(key)); };
    Key(a, Qt::Key_Plus, Qt::KeypadModifier, "+");
    Key(a, Qt::Key_Minus, Qt::KeypadModifier, "-");
    Key(a, Qt::Key_Asterisk, Qt::KeypadModifier, "*");
    Key(a, Qt::Key_Slash, Qt::KeypadModifier, "/");
    EXPECT_EQ(keys, (Lines{"107", "109", "106", "111"}));
}

TEST_F(WindowMessages, AltWithTheAcceleratorPressesTheButton) {
    auto* button = new TButton(form);
    button->SetCaption(Ansi("&Szczegóły"));
    button->SetBounds(10, 100, 90, 30);
    button->SetParent(form);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form->SetActiveControl(a);
    ShowAndSettle();
    trace.Watched = {WM_SYSKEYDOWN, WM_SYSCHAR, WM_CHAR};
    // The key is sent to the focused control and not to the button. The press is seen there as a
    // system key with code 83, the letter S, but no WM_SYSCHAR follows, as the accelerator has
    // used it.
    Key(a, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(trace.Lines, (Lines{"a:WM_SYSKEYDOWN", "a:KeyDown 83", "a:KeyUp 83"}));
}

// Both keys go to a control that is no button, and the form passes them on to the one marked as
// default or cancel. The form was opened with Show and not as a modal one, so the first result
// does not keep the second key from arriving.
TEST_F(WindowMessages, EnterAndEscapeReachTheDefaultAndCancelButtons) {
    auto* ok = new TButton(form);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    ok->SetParent(form);
    auto* cancel = new TButton(form);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->SetParent(form);
    form->SetActiveControl(a);
    ShowAndSettle();
    Key(a, Qt::Key_Return);
    EXPECT_EQ(form->ModalResult(), mrOk);
    Key(a, Qt::Key_Escape);
    EXPECT_EQ(form->ModalResult(), mrCancel);
}

TEST_F(WindowMessages, DoubleClickAndCapture) {
    ShowAndSettle();
    trace.Watched = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_CAPTURECHANGED};
    Lines mouse;
    a->OnMouseDown = [&](TObject*, TMouseButton, TShiftState s, int x, int y) {
        mouse.push_back(std::string(s.Contains(ssDouble) ? "double " : "down ") + std::to_string(x) + "," +
                        std::to_string(y));
    };
    int dbl = 0, clicks = 0;
    a->OnDblClick = [&](TObject*) { ++dbl; };
    a->OnClick = [&](TObject*) { ++clicks; };
    // Sends one mouse event at (5, 6) of the control. The buttons are those held after the event,
    // so a release passes none.
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        const QPointF p(5, 6);
        QMouseEvent e(type, p, a->Widget()->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(a->Widget(), &e);
    };
    // The toolkit's order of a double click, as the window system sends it.
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // The press captures the mouse, the release lets it go.
    EXPECT_EQ(trace.Lines, (Lines{"a:WM_LBUTTONDOWN", "a:WM_LBUTTONUP", "a:WM_CAPTURECHANGED", "a:WM_LBUTTONDBLCLK",
                                  "a:WM_LBUTTONUP", "a:WM_CAPTURECHANGED"}));
    // A double click brings a second OnMouseDown, marked with ssDouble, in place of a plain press.
    EXPECT_EQ(mouse, (Lines{"down 5,6", "double 5,6"}));
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(clicks, 1) << "the second release of a double click is no click";

    trace.Clear();
    SetCapture(a->Handle());
    SetCapture(b->Handle());
    // The window that loses the capture is told; the one that takes it gets no such message.
    EXPECT_EQ(trace.Lines, (Lines{"a:WM_CAPTURECHANGED"}));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(WindowMessages, TheWheelTurnsTheFocusedControlAndClimbsToTheForm) {
    form->SetActiveControl(a);
    ShowAndSettle();
    Lines turned;
    form->OnMouseWheel = [&](TObject* s, TShiftState, int delta, TPoint, bool& handled) {
        turned.push_back(std::string(static_cast<TControl*>(s)->Name()) + " " + std::to_string(delta));
        handled = true;
    };
    a->OnMouseWheel = [&](TObject* s, TShiftState, int delta, TPoint, bool& handled) {
        turned.push_back(std::string(static_cast<TControl*>(s)->Name()) + " " + std::to_string(delta));
        // Takes the turn up and declines the turn down, so that one of the two has to climb on to
        // the form.
        handled = delta > 0;
    };
    // The wheel is turned over the second control while the first has the focus, which shows that
    // the focus and not the mouse decides who gets it.
    auto wheel = [&](int delta) {
        const QPoint local(5, 5);
        QWheelEvent e(local, b->Widget()->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(b->Widget(), &e);
    };
    wheel(120);
    wheel(-120);
    EXPECT_EQ(turned, (Lines{"a 120", "a -120", "form -120"}));
}

TEST_F(WindowMessages, PaintSeesTheInvalidatedRectangleAsItsClip) {
    // Keeps the clip of each paint, so the size of the vector is also the number of paints.
    struct TPainter : TCustomControl {
        using TCustomControl::TCustomControl;
        std::vector<TRect> Clips;
        void Paint() override { Clips.push_back(Canvas()->ClipRect()); }
    };
    auto* p = new TPainter(form);
    p->SetBounds(0, 60, 100, 80);
    p->SetParent(form);
    ShowAndSettle();
    p->Clips.clear();
    // Update paints at once without waiting for the queue, so exactly one paint is there to
    // compare.
    p->InvalidateRect(Rect(10, 20, 30, 25), false);
    p->Update();
    ASSERT_EQ(p->Clips.size(), 1u);
    EXPECT_EQ(p->Clips[0], Rect(10, 20, 30, 25));
    p->Invalidate();
    p->Invalidate();
    Application->ProcessMessages();
    // One entry is left from the paint above, so 2 means that both invalidations were merged into
    // a single further paint.
    EXPECT_EQ(p->Clips.size(), 2u) << "two invalidations, one paint";
}

TEST_F(WindowMessages, CreationAndFirstShowGoParentFirstThenFocusThenPaint) {
    trace.Watched = {WM_CREATE, WM_SIZE, WM_SETFOCUS, CM_ENTER, WM_ERASEBKGND, WM_PAINT};
    // ShowAndSettle is not used here, as it would throw away the very lines this test compares.
    // What SetUp left behind is dropped before the form is shown.
    trace.Clear();
    a->SetTabOrder(0);
    form->Show();
    Application->ProcessMessages();
    // Each window is made after its parent and tells its size after its
    // creation; the form then gives the focus to its first tab stop, and
    // the windows paint parents first, each erasing inside its WM_PAINT.
    EXPECT_EQ(trace.Lines, (Lines{"form:WM_CREATE", "form:WM_SIZE", "a:WM_CREATE", "a:WM_SIZE", "b:WM_CREATE",
                                  "b:WM_SIZE", "a:WM_SETFOCUS", "a:CM_ENTER", "form:WM_PAINT", "form:WM_ERASEBKGND",
                                  "a:WM_PAINT", "a:WM_ERASEBKGND", "b:WM_PAINT", "b:WM_ERASEBKGND"}));
}
