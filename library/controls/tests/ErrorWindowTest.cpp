// The error window, driven while it is shown: the test's clock moves by
// itself, so a timer of the loop looks at the window and presses its
// buttons without any real waiting.
#include <gtest/gtest.h>

#include "library/controls/errors/TFmBrlErrorDetails.h"
#include "library/controls/errors/TMExceptionDialog.h"
#include "library/foundation/EMClassicException.h"
#include "library/foundation/EMFileError.h"
#include "platform/Clock.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/Forms.h"

namespace {

// Every read of the clock is a millisecond later.
struct TRunningClock {
    // Static because the clock source is given plain function pointers. It is not reset between
    // tests, so time never jumps back from one showing to the next.
    static inline uint32_t Now = 0;
    static uint32_t Read() { return ++Now; }
    // Moves time on by the requested amount instead of waiting, so a sleeping loop returns at
    // once.
    static void Sleep(uint32_t ms) { Now += ms; }
    // Keeps the source that was in force, so the destructor can put it back even when a test
    // leaves early.
    TRunningClock() { Previous = SetClockSource(TClockSource{&TRunningClock::Read, &TRunningClock::Sleep, nullptr}); }
    ~TRunningClock() { SetClockSource(Previous); }
    TClockSource Previous;
};

// Filled from inside the modal loop and checked after the window is gone, when its controls can no
// longer be asked.
struct TSeen {
    bool Shown = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<int> ClientHeights;
    std::vector<std::string> Steps;  // "topic prev-enabled next-enabled"
};

class ErrorWindow : public testing::Test {
protected:
    void SetUp() override {
        // Chooses Qt's offscreen platform, so no display is needed; it has to be set before
        // Initialize starts the application.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Application->Initialize();
        // The language is global to the process, so it is kept here and put back in TearDown for
        // tests that change it.
        language = EMException::Language;
    }
    void TearDown() override { EMException::Language = language; }

    // Shows `e` and lets `drive` work the window once it is up; the window
    // is closed with OK afterwards.
    TSeen Show(TMExceptionDialog& dialog, const Exception* e, std::function<void(TFmBrlErrorDetails&, TSeen&)> drive) {
        // Declared before the timer, so it is destroyed after it and the timer lives wholly under
        // the running clock.
        TRunningClock clock;
        TSeen seen;
        TTimer timer(nullptr);
        timer.SetInterval(10);
        // Capturing by reference works because ShowException returns only after the modal window
        // closes, while these locals still exist.
        timer.OnTimer = [&](TObject*) {
            // Switched off first, so the window is driven once, even if a click in drive lets the
            // loop run again.
            timer.SetEnabled(false);
            // Another active form, or none, gives null; seen.Shown then stays false.
            auto* window = dynamic_cast<TFmBrlErrorDetails*>(Screen->ActiveForm());
            if (!window) return;
            seen.Shown = true;
            seen.Left = window->Left();
            seen.Top = window->Top();
            seen.Width = window->Width();
            seen.Height = window->Height();
            // Taken before drive runs, so the list starts with the height of the window as it
            // opened, with the details hidden.
            seen.ClientHeights.push_back(window->ClientHeight());
            if (drive) drive(*window, seen);
            // Sets the modal result, which ends ShowModal and lets ShowException return.
            window->OkButton->Click();
        };
        timer.SetEnabled(true);
        // Nothing may keep the loop waiting: a window that never came up
        // ends the showing from the next tick on.
        dialog.ShowException(e);
        return seen;
    }
    static std::string Step(TFmBrlErrorDetails& w) {
        // A middle topic with both directions open reads "1 prev next"; a dash stands for a
        // disabled button.
        return std::to_string(w.Topic()) + (w.PreviousButton->Enabled() ? " prev" : " -") +
               (w.NextButton->Enabled() ? " next" : " -");
    }
    int language = 0;
};

}  // namespace

TEST_F(ErrorWindow, AnAbortedErrorShowsNothingUnlessTheHandlerForcesIt) {
    TMExceptionDialog dialog(nullptr);
    EAbort abort(u"");
    // Without a handler the aborted error is left unshown, so the timer finds no error window to
    // mark as seen.
    EXPECT_FALSE(Show(dialog, &abort, nullptr).Shown);
    dialog.OnDlgShow = [](TObject*, int&, int&, const EMException& e, bool& show) {
        EXPECT_TRUE(e.GetAborted());
        show = true;
    };
    EXPECT_TRUE(Show(dialog, &abort, nullptr).Shown);
    EXPECT_EQ(dialog.Shown(), nullptr) << "the converted error goes once shown";
}

TEST_F(ErrorWindow, TheHandlerMovesTheCentre) {
    TMExceptionDialog dialog(nullptr);
    // A centre that keeps the window on the screen, where the window
    // system leaves it.
    dialog.OnDlgShow = [](TObject*, int& x, int& y, const EMException&, bool&) { x = y = 300; };
    Exception e(u"boom");
    const TSeen seen = Show(dialog, &e, nullptr);
    ASSERT_TRUE(seen.Shown);
    // 355 / 2 is 177 in whole numbers, so the left edge is 123; the top is 300 - 148 = 152. The
    // check takes the outer size as equal to the client size.
    EXPECT_EQ(seen.Left, 300 - 355 / 2);
    EXPECT_EQ(seen.Top, 300 - 297 / 2) << "placed by the height before the first refresh";
    EXPECT_EQ(seen.ClientHeights, std::vector<int>{104});
}

TEST_F(ErrorWindow, ASingleTopicShowsOnlyTheDescription) {
    TMExceptionDialog dialog(nullptr);
    Exception e(u"single");
    const TSeen seen = Show(dialog, &e, [](TFmBrlErrorDetails& w, TSeen& s) {
        w.DetailsButton->Click();
        s.ClientHeights.push_back(w.ClientHeight());
        s.Steps.push_back(Step(w));
        EXPECT_TRUE(w.DescriptionBox->Visible());
        EXPECT_FALSE(w.PreviousButton->Visible());
        EXPECT_FALSE(w.NextButton->Visible());
    });
    // 104 on opening, then 104 + 145 + 8 = 257, because a lone topic leaves out the row of
    // stepping buttons.
    EXPECT_EQ(seen.ClientHeights, (std::vector<int>{104, 257}));
}

TEST_F(ErrorWindow, AChainOfThreeStepsBetweenCauseAndConsequence) {
    // Fixes the language, because the captions checked below are the English ones.
    EMException::Language = 1;
    Exception root(u"disk full");
    // Each error takes the one before as its cause, so topic 0 is top, 1 is middle and 2 is root.
    EMFileError middle(1, &root);
    EMFileError top(2, &middle);
    TMExceptionDialog dialog(nullptr);
    const TSeen seen = Show(dialog, &top, [](TFmBrlErrorDetails& w, TSeen& s) {
        EXPECT_EQ(w.DetailsButton->Caption(), "&Details");
        w.DetailsButton->Click();
        EXPECT_EQ(w.DetailsButton->Caption(), "No &details");
        s.ClientHeights.push_back(w.ClientHeight());
        s.Steps.push_back(Step(w));
        w.PreviousButton->Click();
        s.Steps.push_back(Step(w));
        w.PreviousButton->Click();
        s.Steps.push_back(Step(w));
        // Hiding and showing again goes back from topic 2 to topic 0, which the last recorded step
        // confirms.
        w.DetailsButton->Click();
        w.DetailsButton->Click();
        s.Steps.push_back(Step(w));
    });
    // Two steps towards the cause pass through all three topics: the ends each have one button
    // enabled and the middle has both.
    EXPECT_EQ(seen.Steps, (std::vector<std::string>{"0 prev -", "1 prev next", "2 - next", "0 prev -"}));
    EXPECT_EQ(seen.ClientHeights, (std::vector<int>{104, 297}));
}

TEST_F(ErrorWindow, SingleDetailsPutsTheChainIntoOneDescription) {
    Exception root(u"root cause");
    EMClassicException top(&root);
    EMFileError outer(3, &top);
    TMExceptionDialog dialog(nullptr);
    dialog.SetSingleDetails(true);
    // The checks run inside the handler because the converted chain exists only during
    // ShowException. Refusing the window afterwards is enough, as the texts are asked for
    // directly.
    dialog.OnDlgShow = [&](TObject*, int&, int&, const EMException&, bool& show) {
        show = false;
        // A valid-looking index on purpose: single details must bring it back to 0.
        int index = 2;
        AnsiString title, message, description;
        TMSingleErrorFlags flags;
        dialog.ShowSingleError(index, title, message, description, flags);
        EXPECT_EQ(index, 0);
        EXPECT_FALSE(flags.HasCause);
        // Each topic after the first adds one ### line, so a chain of three would give 3 * 2 = 6
        // marks. This relies on the error texts holding no such mark themselves.
        EXPECT_EQ(std::count(description.begin(), description.end(), '#'), 3 * (outer.GetTopicCount() - 1));
    };
    Show(dialog, &outer, nullptr);
}

TEST_F(ErrorWindow, TheDialogInstalledAsHandlerLetsGoWhenFreed) {
    {
        TMExceptionDialog dialog(nullptr);
        dialog.SetUsed(true);
        EXPECT_TRUE(dialog.Used());
    }
    EXPECT_FALSE(Application->OnException) << "no handler points at a freed dialog";
}

TEST_F(ErrorWindow, ShowExceptionNowGoesThroughTheApplicationsHandler) {
    std::vector<const Exception*> handled;
    // Takes the place of the window: with a handler set, the presenter passes the error on and
    // opens no dialog.
    Application->OnException = [&](TObject* sender, const Exception& e) {
        EXPECT_EQ(sender, nullptr);
        handled.push_back(&e);
    };
    Exception e(u"x");
    EMException::ShowExceptionNow(&e);
    // Must leave no trace: the presenter drops a null exception before the handler is called.
    EMException::ShowExceptionNow(nullptr);
    // Cleared before the test ends, because the lambda refers to the local list.
    Application->OnException = nullptr;
    EXPECT_EQ(handled, std::vector<const Exception*>{&e});
}
