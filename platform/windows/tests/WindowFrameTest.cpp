// The non-client area: borders and the window's own scroll bars outside the
// client rectangle, their messages, the hit test and the frame's painting.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/windows/StdCtrls.h"
#include "platform/windows/SystemMetrics.h"
#include "platform/windows/WindowFrame.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;
using Lines = std::vector<std::string>;

namespace {

// A custom control with a frame of the test's choosing; it writes down its
// sizes, scroll messages and non-client presses, and paints its client lime.
class TFramed : public TCustomControl {
public:
    // Stores the frame's settings and no more; they take effect when CreateParams is asked for the
    // window's parameters.
    explicit TFramed(TComponent* owner, int border, bool hscroll = false, bool vscroll = false, bool grip = false)
        : TCustomControl(owner), FBorder(border), FH(hscroll), FV(vscroll), FGrip(grip) {}
    Lines Log;
    // The clip rectangle of the latest Paint, in client coordinates; it shows how much of the
    // client was redrawn.
    TRect LastClip;
    int NcPaints = 0;
    // When set, it takes the place of the default frame painting; when empty, the base class draws
    // the frame.
    std::function<void(TMessage&)> OnNcPaint;

protected:
    void CreateParams(TCreateParams& p) override {
        // The base class fills in its parameters first, so the four set after it are the ones that
        // stand.
        TCustomControl::CreateParams(p);
        p.BorderWidth = FBorder;
        p.HScroll = FH;
        p.VScroll = FV;
        p.SizeGrip = FGrip;
    }
    // Writes a message down before the base class acts on it. Sizes and presses go on to the base
    // class, which still does the layout and the mouse handling; scroll messages end here, so the
    // position moves when a test sets it and not by itself.
    void Dispatch(TMessage& m) override {
        switch (m.Msg) {
            case WM_SIZE:
                Log.push_back("size " + std::to_string(LoWordSigned(m.LParam)) + "x" +
                              std::to_string(HiWordSigned(m.LParam)));
                break;
            case WM_VSCROLL:
            case WM_HSCROLL: {
                // The message has 16 bits for the position, in the high word above the code, so
                // the full track position is asked for separately and logged beside it.
                TScrollInfo info;
                info.fMask = SIF_TRACKPOS;
                GetScrollInfo(Handle(), m.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, info);
                Log.push_back(std::string(m.Msg == WM_VSCROLL ? "v " : "h ") + std::to_string(m.WParam & 0xFFFF) + " " +
                              std::to_string((m.WParam >> 16) & 0xFFFF) + " track " + std::to_string(info.nTrackPos));
                return;
            }
            case WM_NCLBUTTONDOWN:
            case WM_NCLBUTTONDBLCLK: Log.push_back("nc down " + std::to_string(m.WParam)); break;
            case WM_LBUTTONDOWN:
                Log.push_back("down " + std::to_string(LoWordSigned(m.LParam)) + "," +
                              std::to_string(HiWordSigned(m.LParam)));
                break;
            case WM_NCPAINT:
                ++NcPaints;
                // A hook's painting is final: going on to the base class would let the default
                // frame be drawn over it.
                if (OnNcPaint) {
                    OnNcPaint(m);
                    return;
                }
                break;
            default: break;
        }
        TCustomControl::Dispatch(m);
    }
    void Paint() override {
        LastClip = Canvas()->Handle()->ClipRect();
        Canvas()->Brush()->SetColor(clLime);
        Canvas()->FillRect(ClientRect());
    }

private:
    int FBorder;
    bool FH, FV, FGrip;
};

class WindowFrame : public testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        form = new TForm(nullptr);
        form->SetBounds(50, 50, 300, 240);
        // White, so that the lime client of a TFramed stands out against the form.
        form->SetColor(clWhite);
    }
    void TearDown() override {
        delete form;
        // Handles what the deletion has left in the queue before the next test makes its own form.
        Application->ProcessMessages();
    }
    // Without bounds given, the control is 200 x 100 at 10, 10. The form owns it, so a test need
    // not delete it, even where it later gets another parent.
    TFramed* Add(int border, bool h, bool v, bool grip = false, TRect bounds = Rect(10, 10, 210, 110)) {
        auto* c = new TFramed(form, border, h, v, grip);
        c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        c->SetParent(form);
        return c;
    }
    void Show() {
        form->Show();
        Application->ProcessMessages();
    }
    // Fills all the fields, but SetScrollInfo takes those the mask names; a test can pass 0 for
    // the others.
    static TScrollInfo Info(unsigned mask, int min, int max, unsigned page, int pos = 0) {
        TScrollInfo i;
        i.fMask = mask;
        i.nMin = min;
        i.nMax = max;
        i.nPage = page;
        i.nPos = pos;
        return i;
    }
    // A window point as the screen point WM_NCHITTEST takes.
    static LPARAM Screen(TWinControl* c, int x, int y) {
        // The point counts from the window's own corner, border included, and not from the
        // client's.
        const QPoint g = c->Widget()->mapToGlobal(QPoint(x, y));
        return MakeLParam(g.x(), g.y());
    }
    TForm* form = nullptr;
};

}  // namespace

TEST_F(WindowFrame, TheClientShrinksWhenABarAppearsAndGrowsWhenItGoes) {
    TFramed* c = Add(2, false, false);
    auto* filler = new TPanel(form);
    filler->SetParent(c);
    filler->SetAlign(alClient);
    EXPECT_EQ(c->ClientRect(), Rect(0, 0, 200, 100)) << "without a window the whole control is client";
    Show();
    // The border of 2 comes off on both sides: 200 - 4 = 196 and 100 - 4 = 96.
    EXPECT_EQ(c->ClientRect(), Rect(0, 0, 196, 96));
    EXPECT_EQ(filler->BoundsRect(), Rect(0, 0, 196, 96));
    EXPECT_EQ(c->ClientOrigin().X - c->Parent()->ClientOrigin().X, 12) << "left 10 and the border 2";
    EXPECT_EQ(GetWindowLong(c->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0u);

    // Forgets the sizes logged while the form was shown, so the log holds only what the bar
    // causes.
    c->Log.clear();
    SetScrollInfo(c->Handle(), SB_VERT, Info(SIF_RANGE | SIF_PAGE, 0, 999, 96));
    EXPECT_EQ(c->ClientRect(), Rect(0, 0, 196 - GetSystemMetrics(SM_CXVSCROLL), 96));
    EXPECT_EQ(c->Width(), 200) << "the control keeps its size";
    // The bar is 17 wide, and 196 - 17 = 179.
    EXPECT_EQ(filler->Width(), 179) << "the children are laid out in the narrower client";
    EXPECT_TRUE(GetWindowLong(c->Handle(), GWL_STYLE) & WS_VSCROLL);
    SetScrollPos(c->Handle(), SB_VERT, 10);
    EXPECT_EQ(c->Log, (Lines{"size 179x96"})) << "one WM_SIZE, and none for a position";

    c->Log.clear();
    // The mask names the page alone, so the range stays 0 to 999 and the zeros passed for it are
    // not taken. A page of 1000 covers that range, which removes the bar and brings the position
    // from 10 back to 0.
    SetScrollInfo(c->Handle(), SB_VERT, Info(SIF_PAGE, 0, 0, 1000));
    EXPECT_EQ(c->ClientRect(), Rect(0, 0, 196, 96));
    EXPECT_EQ(c->Log, (Lines{"size 196x96"}));
    EXPECT_EQ(GetScrollPos(c->Handle(), SB_VERT), 0) << "the whole range fits: the position goes back";
}

TEST_F(WindowFrame, SetScrollInfoShowsHidesAndClampsAsTheRangeAndPageSay) {
    TFramed* c = Add(0, false, false);
    Show();
    struct TCase {
        const char* What;
        TScrollInfo Set;
        bool Shown;
        int Pos;
    };
    // A bar is needed when the range, max - min + 1, is longer than the page, and the furthest
    // position is max - page + 1: for 0 to 99 with a page of 50 that is 50, so 70 is cut to 50. A
    // page of 0 allows every position up to max. If the page covers the range, the position falls
    // to the minimum and the bar goes, unless SIF_DISABLENOSCROLL keeps it.
    const TCase cases[] = {
        {"range longer than the page", Info(SIF_ALL, 0, 99, 50, 70), true, 50},
        {"page as long as the range", Info(SIF_ALL, 0, 99, 100, 70), false, 0},
        {"empty range", Info(SIF_RANGE | SIF_POS, 5, 5, 0, 9), false, 5},
        {"no page: any position in range", Info(SIF_ALL, 0, 99, 0, 99), true, 99},
        {"kept but disabled", Info(SIF_ALL | SIF_DISABLENOSCROLL, 0, 9, 20, 3), true, 0},
        {"position below the minimum", Info(SIF_ALL, -50, 50, 10, -80), true, -50},
        {"32-bit range", Info(SIF_ALL, 0, 3000000, 1000, 2500000), true, 2500000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.What);
        // Takes away the bar the case before may have left, so that one seen below was put up by
        // this call.
        ShowScrollBar(c->Handle(), SB_HORZ, false);
        const int answered = SetScrollInfo(c->Handle(), SB_HORZ, k.Set);
        EXPECT_EQ(answered, k.Pos);
        EXPECT_EQ(GetScrollPos(c->Handle(), SB_HORZ), k.Pos);
        EXPECT_EQ(static_cast<bool>(GetWindowLong(c->Handle(), GWL_STYLE) & WS_HSCROLL), k.Shown);
        EXPECT_EQ(c->ClientHeight(), k.Shown ? 100 - GetSystemMetrics(SM_CYHSCROLL) : 100);
    }
    // Reads back what the last case left; these numbers do not fit in 16 bits, so the range and
    // position must be kept whole.
    TScrollInfo back;
    back.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(c->Handle(), SB_HORZ, back));
    EXPECT_EQ(back.nMax, 3000000);
    EXPECT_EQ(back.nPage, 1000u);
    EXPECT_EQ(back.nTrackPos, 2500000) << "not dragging: the track position is the position";
}

TEST_F(WindowFrame, ScrollCallsWithoutTheWindowAnswerNothing) {
    // Has neither a parent nor bounds, so it has no window; its client is empty, and the border of
    // 2 does not turn it negative.
    TFramed loose(nullptr, 2, true, true);
    TScrollInfo info;
    info.fMask = SIF_ALL;
    EXPECT_EQ(SetScrollInfo(0, SB_VERT, Info(SIF_ALL, 0, 10, 1, 5)), 0);
    EXPECT_FALSE(GetScrollInfo(0, SB_VERT, info));
    EXPECT_FALSE(ShowScrollBar(0, SB_BOTH, true));
    EXPECT_EQ(GetWindowLong(0, GWL_STYLE), 0u);
    EXPECT_EQ(GetWindowDC(0), nullptr);
    EXPECT_EQ(loose.ClientRect(), Rect(0, 0, 0, 0));
}

TEST_F(WindowFrame, HitTestAnswersThePartUnderThePointAndTheGripSizes) {
    // 200 x 100 with a border of 2: client 2..181 x 2..81, bars 17 wide.
    TFramed* gripped = Add(2, true, true, true);
    TFramed* plain = Add(2, true, true, false, Rect(10, 120, 210, 220));
    TFramed* gripOnly = Add(0, false, false, true, Rect(220, 10, 280, 60));
    Show();
    struct TCase {
        TFramed* Control;
        int X, Y;
        LRESULT Hit;
    };
    // The client is 179 x 79 and ends before x = 181 and y = 81. The bars then run to 197, and the
    // outer border is 198 and 199, so 197, 97 is the grip's last pixel and 200 is outside the
    // window. Where both bars meet without a grip the answer is HTSIZE. The 60 x 50 control has a
    // grip but no bars: its square of 17 starts at 60 - 17 = 43 and 50 - 17 = 33, so 42, 33 is
    // still client.
    const TCase cases[] = {
        {gripped, 50, 40, HTCLIENT},       {gripped, 190, 40, HTVSCROLL},     {gripped, 50, 90, HTHSCROLL},
        {gripped, 190, 90, HTBOTTOMRIGHT}, {gripped, 197, 97, HTBOTTOMRIGHT}, {gripped, 0, 40, HTBORDER},
        {gripped, 199, 99, HTBORDER},      {gripped, 200, 40, HTNOWHERE},     {plain, 190, 90, HTSIZE},
        {plain, 181, 81, HTSIZE},          {plain, 180, 80, HTCLIENT},        {gripOnly, 59, 49, HTBOTTOMRIGHT},
        {gripOnly, 43, 33, HTBOTTOMRIGHT}, {gripOnly, 42, 33, HTCLIENT},      {gripOnly, 0, 0, HTCLIENT},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.Control == gripped ? "gripped "
                                 : k.Control == plain ? "plain "
                                                      : "grip only ") +
                     std::to_string(k.X) + "," + std::to_string(k.Y));
        EXPECT_EQ(k.Control->Perform(WM_NCHITTEST, 0, Screen(k.Control, k.X, k.Y)), k.Hit);
    }
    // A press on the grip is a non-client press; in the client it is a client
    // press in client coordinates.
    QTest::mousePress(gripOnly->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(55, 45));
    QTest::mouseRelease(gripOnly->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(55, 45));
    // The border of 2 comes off both coordinates, so the control must see 10, 5.
    QTest::mousePress(gripped->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 7));
    QTest::mouseRelease(gripped->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 7));
    EXPECT_EQ(gripOnly->Log.back(), "nc down " + std::to_string(HTBOTTOMRIGHT));
    EXPECT_EQ(gripped->Log.back(), "down 10,5");
}

TEST_F(WindowFrame, PressesOnABarSendItsCodesAndAHeldArrowRepeatsOnTheClock) {
    // Stands in for the real time, so the repeat's delay is passed in exact steps and without
    // waiting.
    TFakeClock clock;
    TFramed* c = Add(0, false, true);  // 200 x 100: arrows 0..16 and 83..99, track between
    Show();
    SetScrollInfo(c->Handle(), SB_VERT, Info(SIF_ALL, 0, 99, 50, 0));
    Application->ProcessMessages();
    QWidget* w = c->Widget();
    // A full click: the press logs the non-client hit and the bar's code, the release logs the end
    // code 8.
    auto click = [&](int y) {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(190, y));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(190, y));
    };
    c->Log.clear();
    click(95);
    click(90);  // still the arrow
    click(70);  // the track below the thumb (thumb 17..50 at position 0)
    click(5);
    const std::string down = "nc down " + std::to_string(HTVSCROLL);
    // The codes are 1 for a line down, 3 for a page down, 0 for a line up and 8 for the end of
    // scrolling. The track position stays 0 because TFramed does not act on the messages; that
    // also keeps the thumb at 17 to 50, half of the 66-pixel track, so 70 is below it.
    EXPECT_EQ(c->Log, (Lines{down, "v 1 0 track 0", "v 8 0 track 0", down, "v 1 0 track 0", "v 8 0 track 0", down,
                             "v 3 0 track 0", "v 8 0 track 0", down, "v 0 0 track 0", "v 8 0 track 0"}));

    c->Log.clear();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(190, 95));
    clock.Advance(399);
    Application->ProcessMessages();
    // The two entries are the press itself and its first step, which is sent at once.
    EXPECT_EQ(c->Log.size(), 2u) << "no repeat before the delay";
    clock.Advance(1);
    Application->ProcessMessages();
    clock.Advance(50);
    Application->ProcessMessages();
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(190, 95));
    // Long enough for several more repeats; none may come once the button is up.
    clock.Advance(500);
    Application->ProcessMessages();
    // One step at the press, one after 400 ms and one 50 ms later, then the end code at the
    // release.
    EXPECT_EQ(c->Log, (Lines{down, "v 1 0 track 0", "v 1 0 track 0", "v 1 0 track 0", "v 8 0 track 0"}));
}

TEST_F(WindowFrame, ADraggedThumbReportsThirtyTwoBitTrackPositionsAndLeavesThePositionToTheControl) {
    TFramed* c = Add(0, false, true);
    Show();
    // The last position is max - page + 1 = 100099 - 100 + 1 = 100000, too large for the 16 bits
    // of a scroll message.
    SetScrollInfo(c->Handle(), SB_VERT, Info(SIF_ALL, 0, 100000 + 99, 100, 0));
    QWidget* w = c->Widget();
    // The thumb is the minimum 8 pixels at the top of the 66-pixel track (17..83).
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(190, 20));
    // Leaves out the press, so the log holds just the drag and its end.
    c->Log.clear();
    QTest::mouseMove(w, QPoint(190, 200));  // far below: the thumb stops at the end
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(190, 200));
    const int last = 100000;
    // 100000 - 65536 = 34464 is all the high word can carry; a control that took its position from
    // the message would scroll to the wrong place.
    const std::string low = std::to_string(last & 0xFFFF);
    // Code 5 follows the thumb, 4 gives the place where it was let go and 8 ends the scrolling. By
    // then the drag is over, so the track position is the real one again, still 0 because nobody
    // has set it.
    EXPECT_EQ(c->Log, (Lines{"v 5 " + low + " track " + std::to_string(last),
                             "v 4 " + low + " track " + std::to_string(last), "v 8 0 track 0"}))
        << "the message carries 16 bits, SIF_TRACKPOS the whole position";
    EXPECT_EQ(GetScrollPos(c->Handle(), SB_VERT), 0) << "the control sets the position itself";
}

TEST_F(WindowFrame, AChildWindowIsCutOffAtItsParentsClientEdge) {
    TFramed* parent = Add(0, false, true);
    auto* child = new TFramed(form, 0);
    // The child spans x = 150 to 249 in its parent, whose client ends at 183, so of the two points
    // checked below, 170 is on its visible part and 190 on the bar.
    child->SetBounds(150, 10, 100, 30);  // reaches under the bar at 183..199
    child->SetParent(parent);
    Show();
    const QImage image = parent->Widget()->grab().toImage();
    EXPECT_EQ(PixelOf(image, 170, 20), clLime) << "the child inside the client";
    EXPECT_NE(PixelOf(image, 190, 20), clLime) << "the bar stays above the child";
}

TEST_F(WindowFrame, TheFrameIsPaintedOnNcPaintAndKeptUntilItIsInvalidated) {
    // 20 x 16 with a border of 4 leaves a client of 12 x 8, starting at 4, 4.
    TFramed* c = Add(4, false, false, false, Rect(10, 10, 30, 26));
    // A ring: a black line round the window, red inside it up to the client.
    c->OnNcPaint = [c](TMessage& m) {
        // Covers the whole window with 0, 0 at its corner, so the frame can be reached; the lime
        // inside comes from Paint.
        TDeviceContext* dc = GetWindowDC(c->Handle());
        {
            // The inner block ends the canvas before ReleaseDC takes back the context it draws on.
            TCanvas canvas(dc);
            canvas.Brush()->SetColor(clRed);
            canvas.FillRect(Rect(0, 0, c->Width(), c->Height()));
            canvas.Brush()->SetColor(clBlack);
            canvas.FrameRect(Rect(0, 0, c->Width(), c->Height()));
        }
        ReleaseDC(c->Handle(), dc);
        m.Result = 0;
    };
    Show();
    const QImage image = c->Widget()->grab().toImage();
    ASSERT_EQ(image.width(), 20);
    ASSERT_EQ(image.height(), 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool edge = x == 0 || y == 0 || x == 19 || y == 15;
            const bool client = x >= 4 && x < 16 && y >= 4 && y < 12;
            ASSERT_EQ(PixelOf(image, x, y), edge ? clBlack : client ? clLime : clRed) << x << "," << y;
        }
    ExpectLikeReference(image, "platform/windows/tests/reference/frame-ring");

    const int painted = c->NcPaints;
    c->Invalidate();
    // Paints at once, so a needless frame paint would already be in the count below.
    c->Update();
    EXPECT_EQ(c->NcPaints, painted) << "a client invalidation leaves the frame's picture";
    EXPECT_EQ(c->LastClip, Rect(0, 0, 12, 8)) << "the client paints in its own coordinates";
    // RDW_FRAME marks the frame itself as out of date, and RDW_UPDATENOW has it painted before the
    // call returns.
    RedrawWindow(c->Handle(), RDW_FRAME | RDW_UPDATENOW);
    EXPECT_EQ(c->NcPaints, painted + 1);
}

TEST_F(WindowFrame, TheDefaultFrameDrawsTheBorderBarsAndGrip) {
    TFramed* c = Add(2, true, true, true, Rect(10, 10, 110, 80));
    Show();
    SetScrollInfo(c->Handle(), SB_VERT, Info(SIF_ALL, 0, 99, 25, 50));
    // A page of 20 covers the range of 10, so the bar would go; SIF_DISABLENOSCROLL keeps it, and
    // the picture shows a disabled bar beside a working one.
    SetScrollInfo(c->Handle(), SB_HORZ, Info(SIF_ALL | SIF_DISABLENOSCROLL, 0, 9, 20, 0));
    const QImage image = c->Widget()->grab().toImage();
    EXPECT_EQ(PixelOf(image, 0, 0), ColorToRGB(clBtnShadow)) << "the sunken edge";
    EXPECT_EQ(PixelOf(image, 40, 30), clLime);
    ExpectLikeReference(image, "platform/windows/tests/reference/frame-default");
}

TEST_F(WindowFrame, ScrollWindowMovesTheClientImageAndItsChildWindows) {
    TFramed* c = Add(2, false, true, false, Rect(10, 10, 110, 90));  // client 79 x 76 inside the border
    TFramed* holder = Add(0, false, false, false, Rect(150, 10, 250, 90));
    auto* child = new TFramed(form, 0);
    child->SetBounds(10, 40, 20, 10);
    child->SetParent(holder);
    Show();
    c->ScrollWindow(0, -10);
    // Emptied first, so the rectangle checked below can come only from a paint after the scroll.
    c->LastClip = TRect{};
    c->Update();
    // Moving the image up by 10 uncovers the bottom 10 rows of the client, 66 to 75 of 76.
    EXPECT_EQ(c->LastClip, Rect(0, c->ClientHeight() - 10, c->ClientWidth(), c->ClientHeight()))
        << "only the strip that came into view is painted";
    const QImage image = c->Widget()->grab().toImage();
    // The client ends at 2 + 79 = 81, so x = 90 is on the bar; lime there would mean the client's
    // image was moved over it or painted on it.
    EXPECT_NE(PixelOf(image, 90, 40), clLime) << "the bar is no part of the scrolled image";

    // The child's top goes from 40 to 30, and its size and left edge stay as they were.
    holder->ScrollWindow(0, -10);
    EXPECT_EQ(child->BoundsRect(), Rect(10, 30, 30, 40)) << "the child window moves with the image";
}
