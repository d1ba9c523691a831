// How controls size and place themselves: anchors, constraints, automatic
// size and scaling. None of it needs a window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/windows/StdCtrls.h"
#include "platform/windows/WindowFrame.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace {

// The bounds are given as edges and turned into a position and a size, so Rect(10, 10, 60, 30)
// makes a panel of 50 x 20. The parent is passed as the owner too, and the tests here delete no
// panel themselves.
TPanel* PanelOn(TWinControl* parent, TRect bounds) {
    auto* p = new TPanel(parent);
    p->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    p->SetParent(parent);
    return p;
}

}  // namespace

// Each case starts from a child of 50 x 20 whose right edge is 140 from the parent's right and
// whose bottom is 70 from its foot. An anchored edge keeps its distance: with the parent at 300 x
// 150, a right anchor puts the right edge at 300 - 140 = 160 and a bottom anchor the bottom edge
// at 150 - 70 = 80. Opposite anchors together stretch the child, a single one moves it.
TEST(ControlLayout, AnchorsKeepTheirDistancesAndReturnExactlyWhenTheParentDoes) {
    struct TCase {
        const char* What;
        TAnchors Anchors;
        TRect Grown;  // after the parent went from 200 x 100 to 300 x 150
    };
    // Without anchors the centre is scaled and the size kept. The centre (35, 20) in 200 x 100
    // goes to (52.5, 30) in 300 x 150, so the left is 52.5 - 25 = 27.5, rounded to 28, and the top
    // is 30 - 10 = 20.
    const TCase cases[] = {
        {"left top", {akLeft, akTop}, Rect(10, 10, 60, 30)},
        {"right", {akRight, akTop}, Rect(110, 10, 160, 30)},
        {"left and right", {akLeft, akTop, akRight}, Rect(10, 10, 160, 30)},
        {"none: the centre keeps its share", {}, Rect(28, 20, 78, 40)},
        {"bottom", {akLeft, akBottom}, Rect(10, 60, 60, 80)},
        {"top and bottom", {akLeft, akTop, akBottom}, Rect(10, 10, 60, 80)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.What);
        TPanel parent(nullptr);
        parent.SetBounds(0, 0, 200, 100);
        TPanel* child = PanelOn(&parent, Rect(10, 10, 60, 30));
        child->SetAnchors(k.Anchors);
        parent.SetBounds(0, 0, 300, 150);
        EXPECT_EQ(child->BoundsRect(), k.Grown);
        // An odd size between forces rounding. Without anchors the centre's height would be 20 x
        // 0.77 = 15.4 and the top 5; working back from that rounded top gives 15 / 0.77 - 10,
        // about 9 instead of 10. With top and bottom anchored, the bottom edge would belong at 77
        // - 70 = 7, above the top at 10. Both come back exactly when the layout is worked out from
        // remembered distances and not from the last bounds.
        parent.SetBounds(0, 0, 251, 77);
        parent.SetBounds(0, 0, 200, 100);
        EXPECT_EQ(child->BoundsRect(), Rect(10, 10, 60, 30)) << "no drift from the steps between";
    }
}

TEST(ControlLayout, ConstraintsBoundEverySizeTheControlIsGiven) {
    TPanel p(nullptr);
    p.SetBounds(0, 0, 100, 50);
    // Setting a bound resizes the control without a further SetBounds: the width goes from 100 to
    // 80 here, and the height from 50 to 60 with the minimum below.
    p.Constraints()->SetMaxWidth(80);
    EXPECT_EQ(p.Width(), 80) << "a new bound applies at once";
    p.Constraints()->SetMinHeight(60);
    EXPECT_EQ(p.Height(), 60);
    // Height 200 is above the minimum of 60 and has no maximum. Width 10 is below the maximum of
    // 80 and has no minimum yet, so both pass unchanged.
    p.SetBounds(0, 0, 10, 200);
    EXPECT_EQ(p.BoundsRect(), Rect(0, 0, 10, 200));
    // The bounds now contradict each other, 90 at least and 80 at most. The width of 10 goes up to
    // 90, so the minimum is the one that counts.
    p.Constraints()->SetMinWidth(90);
    EXPECT_EQ(p.Width(), 90) << "a maximum below the minimum gives way";
    // The bounds are opened again with 0. Taken as a real maximum, 0 would leave the control no
    // width or height; the 500 x 500 that follows shows that it counts as no bound. The minimum
    // height of 60 is still set and does not matter at 500.
    p.Constraints()->SetMaxHeight(0);
    p.Constraints()->SetMinWidth(0);
    p.Constraints()->SetMaxWidth(0);
    p.SetBounds(0, 0, 500, 500);
    EXPECT_EQ(p.BoundsRect(), Rect(0, 0, 500, 500)) << "0 leaves the bound open";
}

TEST(ControlLayout, ALabelSizesItselfToItsText) {
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 400, 300);
    // Measures with a canvas on a memory device context whose font is left as it comes, so the
    // comparison holds for labels that keep their default font.
    auto measure = [](const AnsiString& text) {
        auto screen = TDeviceContext::CreateScreenCompatible();
        TCanvas c(screen.get());
        // The height is that of a line, taken from a capital and a letter with a descender, and
        // does not depend on the letters in the text.
        return TSize{c.TextWidth(text), c.TextHeight("Wg")};
    };
    auto* label = new TLabel(&parent);
    label->SetParent(&parent);
    // The 5 x 5 is too small on purpose: the caption set next has to replace both measures.
    label->SetBounds(20, 10, 5, 5);
    label->SetCaption("Kwota netto");
    EXPECT_EQ(label->Width(), measure("Kwota netto").cx);
    EXPECT_EQ(label->Height(), measure("Kwota netto").cy);

    auto* right = new TLabel(&parent);
    right->SetParent(&parent);
    right->SetAlignment(taRightJustify);
    right->SetCaption("A");
    // The short caption has already sized the label, so its own width can be used to put the right
    // edge at 300. The longer caption then has to grow to the left, because a right-justified
    // label that kept its left edge would run past 300.
    right->SetBounds(300 - right->Width(), 40, right->Width(), right->Height());
    right->SetCaption("Razem do zapłaty");
    EXPECT_EQ(right->Left() + right->Width(), 300) << "the right edge stays";

    auto* wrapped = new TLabel(&parent);
    wrapped->SetParent(&parent);
    // Wrapping is switched on before the bounds, so the width of 60 is the measure the lines are
    // broken at. Without it the label would take the width of its whole text, as the first one
    // does.
    wrapped->SetWordWrap(true);
    wrapped->SetBounds(0, 80, 60, 10);
    wrapped->SetCaption("jeden dwa trzy cztery pięć sześć");
    EXPECT_EQ(wrapped->Width(), 60);
    // How many lines the text takes depends on the font, so the check asks for three at least and
    // not for an exact height.
    EXPECT_GE(wrapped->Height(), 3 * measure("Wg").cy) << "the width stays, the lines grow downwards";

    auto* fixed = new TLabel(&parent);
    fixed->SetParent(&parent);
    // Automatic size goes off before the bounds and the caption, so the 33 x 44 given here has to
    // outlast a text that needs more room.
    fixed->SetAutoSize(false);
    fixed->SetBounds(0, 200, 33, 44);
    fixed->SetCaption("Długi napis, który się nie mieści");
    EXPECT_EQ(fixed->BoundsRect(), Rect(0, 200, 33, 244));
}

// The box reaches from its own corner to the far edges of its child, the gap of 10 before the
// child included. The child ends at (60, 30), so the box at (5, 5) ends at (65, 35); grown to 100
// x 50 the child ends at (110, 60) and the box at (115, 65). The corner of the box does not move.
TEST(ControlLayout, AnAutoSizedContainerWrapsItsChildren) {
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 400, 300);
    TPanel* box = PanelOn(&parent, Rect(5, 5, 305, 205));
    TPanel* inner = PanelOn(box, Rect(10, 10, 60, 30));
    box->SetAutoSize(true);
    EXPECT_EQ(box->BoundsRect(), Rect(5, 5, 65, 35));
    inner->SetBounds(10, 10, 100, 50);
    EXPECT_EQ(box->BoundsRect(), Rect(5, 5, 115, 65)) << "a child that grows takes its container along";
}

TEST(ControlLayout, ChangeScaleScalesEdgesFontsAndKeepsAnchorsInStep) {
    TForm form(nullptr);
    form.SetBounds(40, 30, 200, 100);
    // The client size is set after the outer bounds, so the children are laid out in exactly 200 x
    // 100 whatever the frame takes.
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    // The two panels share the edge at 31, which times 3/2 falls on a half. Both must round it the
    // same way, or a gap or an overlap of one pixel would open between them.
    TPanel* a = PanelOn(&form, Rect(10, 10, 31, 31));
    TPanel* b = PanelOn(&form, Rect(31, 10, 52, 31));
    // Its right and bottom edges are 10 from the edges of the client. Scaling makes that 15: 300 -
    // 285 across and 150 - 135 down.
    TPanel* anchored = PanelOn(&form, Rect(150, 60, 190, 90));
    anchored->SetAnchors({akRight, akBottom});
    auto* own = new TLabel(&form);
    own->SetParent(&form);
    // A size set on the label itself gives it a font of its own, so it scales from 10 to 15, while
    // the panels take the form's font from 8 to 12.
    own->Font()->SetSize(10);
    form.Font()->SetSize(8);

    // Scaling also enlarges the client by 100 x 50, which on its own would make the anchors move
    // the third panel. Applied on top of the scaling, that would put its left at 225 + 100 = 325
    // instead of 225.
    form.ChangeScale(3, 2);
    EXPECT_EQ(form.Left(), 40) << "the form stays where it is";
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 150);
    EXPECT_EQ(a->BoundsRect(), Rect(15, 15, 47, 47)) << "31 × 1.5 = 46.5 goes to 47";
    EXPECT_EQ(b->Left(), a->Left() + a->Width()) << "neighbours stay joined";
    EXPECT_EQ(anchored->BoundsRect(), Rect(225, 90, 285, 135)) << "scaled once, not moved again by its anchors";
    EXPECT_EQ(form.Font()->Size(), 12);
    EXPECT_EQ(a->Font()->Size(), 12) << "a child with its parent's font follows";
    EXPECT_EQ(own->Font()->Size(), 15);

    // Growing the client from 300 to 310 moves the panel by those 10, from 225 to 235. Distances
    // still kept from before the scaling would give another place.
    form.SetClientWidth(310);
    EXPECT_EQ(anchored->Left(), 235) << "the anchors work from the scaled layout";
}

TEST(ControlLayout, ANegativeRatioScalesNothingAndTwoNegativesScaleAsPositives) {
    TForm form(nullptr);
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    TPanel* a = PanelOn(&form, Rect(10, 10, 31, 31));
    form.Font()->SetSize(8);
    // A ratio below zero would turn sizes and font negative, so either sign alone has to leave
    // everything as it was. Both calls run before the checks, so neither may leave a trace.
    form.ChangeScale(3, -2);
    form.ChangeScale(-3, 2);
    EXPECT_EQ(form.ClientWidth(), 200);
    EXPECT_EQ(a->BoundsRect(), Rect(10, 10, 31, 31));
    EXPECT_EQ(form.Font()->Size(), 8);
    // The signs cancel out and the ratio is 3/2 again: 200 becomes 300, the edge at 31 becomes 47
    // and the font goes from 8 to 12.
    form.ChangeScale(-3, -2);
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(a->BoundsRect(), Rect(15, 15, 47, 47));
    EXPECT_EQ(form.Font()->Size(), 12);
}

// Halves go away from zero on both sides: 1 x 1 / 2 = 0.5 gives 1, and 7 x -3 / 2 = -10.5 gives
// -11. The product must be held in more than 32 bits, as 2000000000 x 3 does not fit there though
// the quotient 1500000000 does. A divisor of 0 gives -1, which is also the proper result of -1 x 1
// / 2, so a caller cannot tell the two apart by the value.
TEST(ControlLayout, MulDivRoundsHalvesAwayFromZero) {
    struct TCase {
        int A, B, C, Result;
    };
    const TCase cases[] = {{10, 3, 2, 15},  {1, 1, 2, 1}, {-1, 1, 2, -1},
                           {7, -3, 2, -11}, {0, 5, 3, 0}, {2000000000, 3, 4, 1500000000},
                           {5, 5, 0, -1}};
    for (const auto& k : cases) EXPECT_EQ(MulDiv(k.A, k.B, k.C), k.Result) << k.A << "*" << k.B << "/" << k.C;
}

namespace {

// A form a little larger than the work area each way, made with the
// bounds it would have on a larger screen.
struct TLargeForm {
    // The work area is read first, as the body builds the form's bounds from it; Work is declared
    // before Form and so is initialised before it.
    TLargeForm() : Work(Screen->WorkAreaRect()) {
        Form.SetBorderStyle(bsSingle);
        Form.SetBounds(Work.Left + 40, Work.Top + 30, Work.Width() + 200, Work.Height() + 300);
        // The client size is read before the form is shown, as showing fits it into the work area.
        // The tests use these two values as the size of the whole layout, cut-off parts included.
        Width = Form.ClientWidth();
        Height = Form.ClientHeight();
    }
    // A child's position is relative to the client area and moves with the scrolling, so a control
    // scrolled off to the left or the top has a negative position. A control counts as in view
    // when all four edges are inside.
    bool InView(TControl* c) const {
        return c->Left() >= 0 && c->Top() >= 0 && c->Left() + c->Width() <= Form.ClientWidth() &&
               c->Top() + c->Height() <= Form.ClientHeight();
    }
    TRect Work;
    TForm Form{nullptr};
    int Width = 0, Height = 0;  // the client size it was made with
};

// Presses and releases Tab on the widget that has the focus. The ASSERT ends this function alone,
// so the callers check the focus themselves afterwards.
void Tab() {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focused, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    // The press may have moved the focus, so the release goes to the widget that has it now, or to
    // the old one when none has.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : focused, &release);
    Application->ProcessMessages();
}

}  // namespace

// A form larger than the screen's work area (a big font, a scale factor)
// is fitted into it when shown and scrolls what was cut off: its children
// keep the layout of the size it was made with (the bottom bar at the foot
// of the scrolled area, an anchored panel where it was), its own bars show,
// and the bars and the wheel move that area, realigning or not. The work
// area wins over the smallest size the form was given. One that fits keeps
// its bounds and shows no bar.
TEST(Layout, AFormLargerThanTheWorkAreaIsFittedIntoItAndScrollsToWhatWasCutOff) {
    windows_test::StartOffscreen();
    TLargeForm large;
    TForm& form = large.Form;
    TPanel* bar = PanelOn(&form, Rect(0, 0, 10, 30));
    bar->SetAlign(alBottom);
    TPanel* body = PanelOn(&form, Rect(0, 0, 10, 10));
    body->SetAlign(alClient);
    // A panel of 50 x 30 in the far corner, 10 from the right edge and 40 from the foot, which
    // leaves 10 between it and the bottom bar of 30.
    const TRect corner = Rect(large.Width - 60, large.Height - 70, large.Width - 10, large.Height - 40);
    TPanel* anchored = PanelOn(&form, corner);
    anchored->SetAnchors({akRight, akBottom});
    // The smallest size is set to the full outer size, larger than the work area, so the fitting
    // has to go against the constraints to succeed.
    form.Constraints()->SetMinWidth(form.Width());
    form.Constraints()->SetMinHeight(form.Height());
    form.Show();
    Application->ProcessMessages();
    const TRect work = large.Work;
    EXPECT_LE(form.Width(), work.Width());
    EXPECT_LE(form.Height(), work.Height());
    EXPECT_GE(form.Left(), work.Left);
    EXPECT_GE(form.Top(), work.Top);
    EXPECT_LE(form.Left() + form.Width(), work.Right);
    EXPECT_LE(form.Top() + form.Height(), work.Bottom);
    ASSERT_TRUE(form.Scrolls());
    const uint32_t style = GetWindowLong(form.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_TRUE(style & WS_HSCROLL);

    // Checks the three panels against the size the form was made with, moved left by x and up by
    // y. The client-aligned body has to end where the bar begins, 30 above the foot of that size.
    auto expectLayoutAt = [&](int x, int y, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(bar->BoundsRect(), Rect(-x, large.Height - 30 - y, large.Width - x, large.Height - y));
        EXPECT_EQ(body->BoundsRect(), Rect(-x, -y, large.Width - x, large.Height - 30 - y));
        EXPECT_EQ(anchored->BoundsRect(), Rect(corner.Left - x, corner.Top - y, corner.Right - x, corner.Bottom - y));
    };
    expectLayoutAt(0, 0, "as made");
    form.Perform(WM_VSCROLL, SB_BOTTOM);
    // SB_BOTTOM has the same value as SB_RIGHT, so across it means the right end, as SB_TOP
    // further down means the left end.
    form.Perform(WM_HSCROLL, SB_BOTTOM);
    // The furthest position is the size of the layout less what the client shows of it, so at the
    // end the last row and column touch the client's edges.
    const int maxX = large.Width - form.ClientWidth(), maxY = large.Height - form.ClientHeight();
    EXPECT_EQ(form.HorzScrollPosition(), maxX);
    EXPECT_EQ(form.VertScrollPosition(), maxY);
    EXPECT_EQ(bar->Top() + bar->Height(), form.ClientHeight()) << "the bar is reached at the foot";
    expectLayoutAt(maxX, maxY, "scrolled to the far corner");
    // Aligning again works out the positions of the bar and the body anew. It has to take the
    // scroll position into account, or both would jump back to where they stand at position 0.
    form.Realign();
    expectLayoutAt(maxX, maxY, "realigned");
    // The high word of the parameter holds the turn of the wheel, 120 for one notch up. Three
    // lines make 48, so a line is 16.
    form.Perform(WM_MOUSEWHEEL, WPARAM(120) << 16);
    EXPECT_EQ(form.VertScrollPosition(), maxY - 48) << "a notch up is three lines";
    // The line and the page together have to cover the 48 that are left and stop at the end.
    form.Perform(WM_VSCROLL, SB_LINEDOWN);
    form.Perform(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(form.VertScrollPosition(), maxY) << "never past the end";
    form.Perform(WM_VSCROLL, SB_TOP);
    form.Perform(WM_HSCROLL, SB_TOP);
    expectLayoutAt(0, 0, "back at the top");

    TForm small(nullptr);
    small.SetBounds(work.Left + 10, work.Top + 10, 200, 100);
    small.Show();
    Application->ProcessMessages();
    EXPECT_EQ(small.BoundsRect(), (TRect{work.Left + 10, work.Top + 10, work.Left + 210, work.Top + 110}));
    EXPECT_FALSE(small.Scrolls());
    // Both scroll bar bits have to be clear in the window style itself, besides what Scrolls()
    // says.
    EXPECT_EQ(GetWindowLong(small.Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0u);
}

// A form that fits by its size, larger than the work area, is made as
// small as the work area when its smallest size allows it: its bottom bar
// at the foot of its client, no bar of its own. One whose smallest size
// the work area cannot hold keeps that size and scrolls what it cuts off.
// Stored bounds taken through BoundsOnWorkArea lie on the work area.
TEST(Layout, AFormThatFitsByItsSizeIsMadeSmallerAndScrollsOnlyBelowItsSmallestSize) {
    windows_test::StartOffscreen();
    struct TCase {
        const char* Name;
        // A negative value makes the smallest size larger than the work area: -50 asks for a
        // height of 50 more than it has.
        int MinWidthLess, MinHeightLess;  // the smallest size: the work area less these
        bool Scrolls;
    };
    const TCase cases[] = {{"smallest size within the work area", 100, 100, false},
                           {"smallest size taller than the work area", 100, -50, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLargeForm large;
        TForm& form = large.Form;
        const TRect work = large.Work;
        form.SetBorderStyle(bsSizeable);
        form.SetFitsBySize(true);
        TPanel* bar = PanelOn(&form, Rect(0, 0, 10, 30));
        bar->SetAlign(alBottom);
        // The form was made 200 wider and 300 higher than the work area, so it is too large in
        // both cases; the smallest size alone decides whether it may shrink to fit.
        form.Constraints()->SetMinWidth(work.Width() - c.MinWidthLess);
        form.Constraints()->SetMinHeight(work.Height() - c.MinHeightLess);
        form.Show();
        Application->ProcessMessages();
        EXPECT_EQ(form.Scrolls(), c.Scrolls);
        EXPECT_GE(form.Left(), work.Left);
        EXPECT_GE(form.Top(), work.Top);
        EXPECT_LE(form.Left() + form.Width(), work.Right);
        EXPECT_LE(form.Top() + form.Height(), work.Bottom);
        if (c.Scrolls) {
            form.Perform(WM_VSCROLL, SB_BOTTOM);
            EXPECT_EQ(bar->Top() + bar->Height(), form.ClientHeight()) << "reached at the foot of its smallest size";
            // The checks below hold for a form that was made smaller; one that scrolls is still
            // laid out at its smallest size, which its client does not show whole.
            continue;
        }
        EXPECT_EQ(form.BoundsRect(), form.BoundsOnWorkArea(work)) << "as large as the work area with the frame";
        // The form shrinks as far as the work area demands and not down to its smallest size,
        // which is 100 less.
        EXPECT_GT(form.Width(), work.Width() - c.MinWidthLess);
        EXPECT_EQ(GetWindowLong(form.Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0u);
        EXPECT_EQ(bar->BoundsRect(), Rect(0, form.ClientHeight() - 30, form.ClientWidth(), form.ClientHeight()));
    }
    TForm form(nullptr);
    const TRect work = Screen->WorkAreaRect();
    // Four kinds of stored bounds: inside the work area they stay; 200 x 100 hanging over the far
    // corner is moved back with its size kept; larger than the work area they become the work
    // area; with right and bottom before left and top, they shrink to an empty rectangle at their
    // corner.
    const struct {
        TRect Stored, OnWorkArea;
    } stored[] = {
        {TRect{work.Left + 10, work.Top + 20, work.Left + 210, work.Top + 120},
         TRect{work.Left + 10, work.Top + 20, work.Left + 210, work.Top + 120}},
        {TRect{work.Right - 50, work.Bottom - 40, work.Right + 150, work.Bottom + 60},
         TRect{work.Right - 200, work.Bottom - 100, work.Right, work.Bottom}},
        {TRect{-500, -400, work.Right + 300, work.Bottom + 200}, work},
        {TRect{work.Left + 5, work.Top + 5, work.Left - 20, work.Top - 30},
         TRect{work.Left + 5, work.Top + 5, work.Left + 5, work.Top + 5}},
    };
    for (const auto& k : stored) EXPECT_EQ(form.BoundsOnWorkArea(k.Stored), k.OnWorkArea);
}

// The focus moving by Tab to a control the fitted form has cut off
// scrolls it into view, across and down, and back. A control larger than
// the client area (a client-aligned view under its tool bar) scrolls
// nothing away while it fills most of the client, and comes into view
// with its near edges first when it does not.
TEST(Layout, TabScrollsAFittedFormToTheControlItFocuses) {
    windows_test::StartOffscreen();
    TLargeForm large;
    TForm& form = large.Form;
    // Makes a button at the given edges. The order is passed in because the test goes through the
    // buttons by Tab and needs them in a known sequence.
    auto button = [&](TRect bounds, int order) {
        auto* b = new TButton(&form);
        b->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        b->SetParent(&form);
        b->SetTabOrder(order);
        return b;
    };
    TButton* top = button(Rect(8, 8, 83, 33), 0);
    // The second button lies 8 above the foot of the full layout and the third 8 from its right
    // edge, so both start outside the fitted client and each needs scrolling in another direction.
    TButton* bottom = button(Rect(8, large.Height - 33, 83, large.Height - 8), 1);
    TButton* right = button(Rect(large.Width - 83, 8, large.Width - 8, 33), 2);
    form.SetActiveControl(top);
    form.Show();
    Application->ProcessMessages();
    ASSERT_TRUE(top->Focused());
    EXPECT_FALSE(large.InView(bottom));
    Tab();
    ASSERT_TRUE(bottom->Focused());
    EXPECT_TRUE(large.InView(bottom));
    // The lower edge of the button ends exactly on the client's edge; scrolling further would hide
    // more at the top for nothing.
    EXPECT_EQ(bottom->Top() + bottom->Height(), form.ClientHeight()) << "scrolled no further than needed";
    Tab();
    ASSERT_TRUE(right->Focused());
    EXPECT_TRUE(large.InView(right));
    // From the last button in the tab order Tab goes round to the first, and the form has to
    // scroll back both ways.
    Tab();
    ASSERT_TRUE(top->Focused());
    EXPECT_TRUE(large.InView(top));

    // Larger than the client both ways, so it cannot be brought wholly into view. Its near edges
    // are already showing here.
    TButton* view = button(Rect(8, 40, large.Width - 8, large.Height - 40), 3);
    const int x = form.HorzScrollPosition(), y = form.VertScrollPosition();
    view->SetFocus();
    Application->ProcessMessages();
    ASSERT_TRUE(view->Focused());
    EXPECT_EQ(form.HorzScrollPosition(), x);
    EXPECT_EQ(form.VertScrollPosition(), y);
    EXPECT_TRUE(large.InView(top)) << "what lies above the view stays in view";
    // The focus is taken away first, so that focusing the view again is a real change. The two
    // scrolls then put its left and top edges outside the client, and focusing it has to bring
    // both to 0.
    top->SetFocus();
    form.Perform(WM_VSCROLL, SB_BOTTOM);
    form.Perform(WM_HSCROLL, SB_BOTTOM);
    view->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(view->Left(), 0);
    EXPECT_EQ(view->Top(), 0);
}
