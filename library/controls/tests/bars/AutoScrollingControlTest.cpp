// The scrolling control base in a window: ranges and steps from the client
// size, the smooth line scroll on the clock, 32-bit thumb drags, bringing a
// rectangle into view, hidden bars and the wheel.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "library/controls/TMAutoScrollingControl.h"
#include "library/controls/tests/bars/BarsTestSupport.h"
#include "platform/windows/FlatScrollBars.h"

namespace {

// The fixture hosts one scrolling control in a form and records what it reports: `updates` takes
// each position change with its clock tick, `tracked` the positions announced during a thumb drag.
// A test calls Show first, which sets the sizes and clears `updates`, and then scrolls by message,
// mouse or method.
class ScrollingBase : public testing::Test {
protected:
    void SetUp() override {
        windows_test::StartOffscreen();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 500);
        control = new TMAutoScrollingControl(form.get());
        control->SetParent(form.get());
        control->OnUpdatePosition = [this](TMAutoScrollingControl*, int h, int v) {
            updates.push_back({h, v, ClockTick()});
        };
        control->OnTrackPosition = [this](TMAutoScrollingControl*, int h, int v) { tracked.push_back({h, v, 0}); };
    }
    void Show(int width, int height, int totalWidth, int totalHeight) {
        control->SetBounds(0, 0, width, height);
        control->SetTotalWidth(totalWidth);
        control->SetTotalHeight(totalHeight);
        form->Show();
        Application->ProcessMessages();
        // The ranges are computed again once the window is visible, and the messages this causes
        // are handled before `updates` is cleared, so a test counts only its own moves. `tracked`
        // is not cleared here.
        control->CalcAutoRange();
        Application->ProcessMessages();
        updates.clear();
    }
    void Scroll(UINT msg, int code, int pos = 0) {
        // The parameter is packed as a scroll message has it, the code in the low word and the
        // position in the high one.
        control->Perform(msg, static_cast<WPARAM>(code) | (static_cast<WPARAM>(pos) << 16), 0);
    }
    struct TUpdate {
        int H, V;
        uint32_t Tick;
    };
    std::unique_ptr<TForm> form;
    TMAutoScrollingControl* control = nullptr;
    std::vector<TUpdate> updates, tracked;
};

}  // namespace

TEST_F(ScrollingBase, PageAndLineStepsFollowTheClient) {
    Show(300, 400, 0, 2000);
    TMControlScrollBar* v = control->VertScrollBar();
    EXPECT_EQ(control->ClientHeight(), 400) << "no horizontal bar takes height";
    // The steps follow the client height of 400: a line is a tenth of it, 40, and a page is the
    // client less one line, 360. The last position is 2000 − 400 = 1600.
    EXPECT_EQ(v->PageStep(), 360);
    EXPECT_EQ(v->LineStep(), 40);
    EXPECT_EQ(v->MaxPosition(), 1600);
    EXPECT_TRUE(v->IsScrollBarVisible());
    EXPECT_FALSE(control->HorzScrollBar()->IsScrollBarVisible());
    intptr_t colour = 0;
    ASSERT_TRUE(FlatSB_GetScrollProp(control->Handle(), WSB_PROP_VBKGCOLOR, colour));
    EXPECT_EQ(colour, ColorToRGB(clBtnHighlight)) << "the bar's colour is kept on the window";
}

TEST_F(ScrollingBase, ALineScrollsSmoothlyInTenMillisecondSteps) {
    windows_test::TFakeClock clock;
    Show(300, 400, 0, 2000);
    // The start is read after Show, so the time taken by the layout does not count in the
    // differences below.
    const uint32_t start = ClockTick();
    Scroll(WM_VSCROLL, SB_LINEDOWN);
    ASSERT_EQ(updates.size(), 4u);
    // The line of 40 arrives as four moves of 10 at ticks 0, 10, 20 and 30: the first goes out at
    // once, and waits come only between moves.
    for (size_t i = 0; i < updates.size(); ++i) {
        EXPECT_EQ(updates[i].V, 10 * static_cast<int>(i + 1));
        EXPECT_EQ(updates[i].Tick - start, 10 * i) << "each step waits out the previous one's 10 ms";
    }
    struct TCase {
        int Asked, Stored, Moves;
    };
    // LineDiv is held within 0 to 10 and says into how many parts a line is split. 0 makes a
    // single jump, 10 gives ten moves of 4, and 3 gives three moves of 13 and one of 1.
    const TCase cases[] = {{0, 0, 1}, {11, 10, 10}, {-3, 0, 1}, {3, 3, 4}};  // 40 = 3 × 13 + 1: a remainder step
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Asked);
        control->VertScrollBar()->SetLineDiv(c.Asked);
        EXPECT_EQ(control->VertScrollBar()->LineDiv(), c.Stored);
        updates.clear();
        // The position carries over from case to case, so the move is measured from here. Five
        // lines of 40 come to 200, far from the end at 1600, so no line is cut short.
        const int before = control->VertScrollBar()->Position();
        Scroll(WM_VSCROLL, SB_LINEDOWN);
        EXPECT_EQ(static_cast<int>(updates.size()), c.Moves);
        EXPECT_EQ(control->VertScrollBar()->Position(), before + 40);
    }
}

TEST_F(ScrollingBase, ContentSmallerThanTheClientNeverScrolls) {
    Show(300, 400, 100, 100);
    for (TMControlScrollBar* bar : {control->HorzScrollBar(), control->VertScrollBar()}) {
        EXPECT_EQ(bar->MaxPosition(), 0);
        // The last position is 0, so the 50 asked for is clamped to it.
        bar->SetPosition(50);
        EXPECT_EQ(bar->Position(), 0);
    }
    EXPECT_EQ(control->VertScrollBar()->Range(), 400) << "the range is at least the client";
    // A negative total also ends at the client's height.
    control->SetTotalHeight(-5);
    control->CalcAutoRange();
    EXPECT_EQ(control->VertScrollBar()->Range(), 400);
}

TEST_F(ScrollingBase, AThumbDragBeyond32767WithoutTracking) {
    // The last position is 100000 − 100 = 99900. Its low 16 bits alone would read 34364, so a
    // position taken from the message could not pass.
    Show(200, 100, 0, 100000);
    QWidget* w = control->Widget();
    // Eight pixels in from the right edge lies on the vertical bar.
    const int barX = control->Width() - 8;
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(barX, 20));
    // The pointer goes to y = 200 on a control 100 high, well past the bar's end, so the drag asks
    // for the last position.
    QTest::mouseMove(w, QPoint(barX, 200));
    EXPECT_EQ(control->VertScrollBar()->Position(), 0) << "a drag with Tracking off leaves the position";
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(barX, 200));
    ASSERT_FALSE(tracked.empty());
    EXPECT_EQ(tracked.back().V, 99900) << "the 32-bit track position, not the message's 16 bits";
    EXPECT_EQ(control->VertScrollBar()->Position(), 99900) << "the release sets it";

    control->VertScrollBar()->SetTracking(true);
    tracked.clear();
    // The thumb goes back to the top, so the same press at y = 20 finds it where the first drag
    // did.
    control->VertScrollBar()->SetPosition(0);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(barX, 20));
    QTest::mouseMove(w, QPoint(barX, 200));
    EXPECT_EQ(control->VertScrollBar()->Position(), 99900) << "with Tracking the drag moves it";
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(barX, 200));
    // With Tracking on the position itself moves, and OnTrackPosition stays silent.
    EXPECT_TRUE(tracked.empty());
}

TEST_F(ScrollingBase, ScrollInView) {
    Show(200, 100, 2000, 1000);
    // The client size is read after Show, since the bars take part of the 200 × 100.
    const int width = control->ClientWidth(), height = control->ClientHeight();
    struct TCase {
        const char* What;
        TRect Rect;
        int H, V;
        bool Moved;
    };
    // The cases run in order and each starts where the one before stopped. The first rectangle
    // cannot fit: showing its right edge would hide the left one, so the position becomes 500. For
    // "below", the bottom edge 320 meets the client's bottom, at 320 − height. The null rectangle
    // has no width and moves nothing, although its left edge 0 lies left of the position 100.
    const TCase cases[] = {
        {"wider than the client: its left edge wins", Rect(500, 10, 500 + width + 100, 20), 500, 0, true},
        {"already in view", Rect(550, 0, 560, 10), 500, 0, false},
        {"to the left", Rect(100, 0, 120, 10), 100, 0, true},
        {"below", Rect(100, 300, 120, 320), 100, 320 - height, true},
        {"a null rectangle", Rect(0, 0, 0, 10), 100, 320 - height, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(control->ScrollInView(c.Rect), c.Moved);
        EXPECT_EQ(control->HorzScrollBar()->Position(), c.H);
        EXPECT_EQ(control->VertScrollBar()->Position(), c.V);
    }
}

TEST_F(ScrollingBase, AHiddenBarAndTheWheel) {
    Show(200, 100, 2000, 1000);
    control->VertScrollBar()->SetPosition(300);
    control->VertScrollBar()->SetVisible(false);
    EXPECT_EQ(control->VertScrollBar()->MaxPosition(), 0);
    EXPECT_EQ(control->VertScrollBar()->Position(), 0) << "a hidden bar falls to 0 at the update";
    // With LineDiv 0 a line is one move, and one notch down is one line.
    control->HorzScrollBar()->SetLineDiv(0);
    EXPECT_TRUE(control->DoMouseWheel({}, -WHEEL_DELTA, TPoint{5, 5}));
    EXPECT_EQ(control->HorzScrollBar()->Position(), control->HorzScrollBar()->LineStep())
        << "the wheel goes to the other bar";
    control->HorzScrollBar()->SetVisible(false);
    EXPECT_TRUE(control->DoMouseWheel({}, -WHEEL_DELTA, TPoint{5, 5})) << "no bar, and still taken";
    EXPECT_FALSE(control->CanWheelUpOrDown());
}

TEST_F(ScrollingBase, RangesWaitForTheLastEnable) {
    Show(200, 100, 2000, 1000);
    // An extra enable must not take the count below zero. Otherwise the disable that follows would
    // only bring it back to zero, and the ranges would not be suspended.
    control->EnableAutoRange();  // without a matching disable: nothing
    control->DisableAutoRange();
    control->SetTotalHeight(5000);
    control->CalcAutoRange();
    EXPECT_EQ(control->VertScrollBar()->Range(), 1000) << "suspended";
    // The last enable catches up by itself: the range becomes 5000 without another CalcAutoRange
    // from the test.
    control->EnableAutoRange();
    EXPECT_EQ(control->VertScrollBar()->Range(), 5000);

    control->Loading();
    // While loading, the position is not clamped, although 999999 is far beyond the range of 5000.
    control->VertScrollBar()->SetPosition(999999);
    EXPECT_EQ(control->VertScrollBar()->Position(), 999999) << "read from a stream: stored as it stands";
}
