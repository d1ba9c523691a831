/*
 * Draws and works the part of a window around its client area: the border, the two scroll bars and
 * the size box or grip. PartsOf splits the window into these parts, and painting, hit testing and
 * mouse tracking all go by its result. FrameDefault answers the non-client messages; a press on a
 * bar starts tracking there, and from then on FrameTrackMouse takes the window's mouse events
 * until the left button is released. The state lives in the TWindowFrame of the window's bridge,
 * and the calls at the end look it up by handle. Scroll calls that show or hide a bar go through
 * FrameChanged, which can send WM_SIZE, so a program's handler may run inside them.
 */
#include "platform/windows/WindowFrame.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/windows/Controls.h"
#include "platform/windows/SystemMetrics.h"
#include "platform/windows/detail/MessageLoop_p.h"
#include "platform/windows/detail/WindowBridge_p.h"
#include "platform/windows/detail/WindowFrame_p.h"

using namespace brassel_windows_detail;

namespace {

// The scroll bar's track colour of the light theme (system colour 0).
constexpr TColor ScrollBarColor = clSystemColor | 0;
// A held arrow or page repeats after this long, then at this pace.
constexpr unsigned RepeatDelay = 400;
constexpr unsigned RepeatPace = 50;

// Looked up by handle each time, so code that has just run a program's handler or a timer can ask
// again whether the window still has its frame.
TWindowFrame* FrameOf(HWND window) {
    TWindowBridge* bridge = TWindowBridge::Of(FindControl(window));
    return bridge ? &bridge->Frame : nullptr;
}

// Asks the window to show its frame's picture again, leaving the client alone.
void UpdateFrameArea(TWinControl* control) {
    QWidget* w = control->Widget();
    TWindowBridge* bridge = TWindowBridge::Of(control);
    if (!w || !bridge) return;
    const TRect c = PartsOf(bridge->Frame, control->Width(), control->Height()).Client;
    w->update(QRegion(0, 0, w->width(), w->height()) - QRegion(c.Left, c.Top, c.Width(), c.Height()));
}

// Clearing Valid is what makes the next paint send WM_NCPAINT; UpdateFrameArea alone would only
// show the kept picture again.
void InvalidateFrame(TWinControl* control, TWindowFrame& frame) {
    frame.Valid = false;
    UpdateFrameArea(control);
}

bool IsBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }
uint32_t BarStyle(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// The last position a bar can show: the page's last line at the maximum.
int MaxPosition(const TScrollBarState& s) {
    // With 0 to 99 and a page of 10 the last position is 99 - 9 = 90; with no page it is 99. The
    // 64-bit arithmetic keeps a range that spans most of int from overflowing.
    const int64_t last = static_cast<int64_t>(s.Max) - std::max<int64_t>(static_cast<int64_t>(s.Page) - 1, 0);
    return static_cast<int>(std::max<int64_t>(last, s.Min));
}

// A bar has nothing to scroll when the page covers the whole range. For 0 to 9 a page of 10 does
// (10 > 9), while a page of 9 still leaves the positions 0 and 1.
bool Unneeded(const TScrollBarState& s) {
    return s.Max <= s.Min || static_cast<int64_t>(s.Page) > static_cast<int64_t>(s.Max) - s.Min;
}

// Where the parts of one bar are: along the bar, the two arrow buttons,
// the track between them and the thumb on it (empty when the bar shows none).
struct TBarLayout {
    TRect Bar, Back, Forward, Track, Thumb;
    bool Vertical = false;
    int Along(TPoint p) const { return Vertical ? p.Y : p.X; }
    int TrackStart() const { return Vertical ? Track.Top : Track.Left; }
    int TrackLength() const { return Vertical ? Track.Height() : Track.Width(); }
    int ThumbLength() const { return Vertical ? Thumb.Height() : Thumb.Width(); }
};

TRect Along(const TRect& bar, bool vertical, int from, int to) {
    return vertical ? TRect{bar.Left, from, bar.Right, to} : TRect{from, bar.Top, to, bar.Bottom};
}

// Works out one bar from its ends inwards. A bar 200 long with arrows of 16 has a track of 168;
// for 0 to 99 with a page of 10 the thumb is 168 * 10 / 100 = 16 long, and position 45 of at most
// 90 puts it (168 - 16) * 45 / 90 = 76 into the track.
TBarLayout LayoutOf(const TWindowFrame& frame, const TWindowParts& parts, int bar) {
    TBarLayout l;
    l.Vertical = bar == SB_VERT;
    l.Bar = l.Vertical ? parts.VScroll : parts.HScroll;
    const int start = l.Vertical ? l.Bar.Top : l.Bar.Left;
    const int end = l.Vertical ? l.Bar.Bottom : l.Bar.Right;
    const int length = end - start;
    // On a bar too short for both arrows each gets half of it, so they never overlap and the track
    // shrinks to nothing.
    const int arrow = std::min(GetSystemMetrics(l.Vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
    l.Back = Along(l.Bar, l.Vertical, start, start + arrow);
    l.Forward = Along(l.Bar, l.Vertical, end - arrow, end);
    l.Track = Along(l.Bar, l.Vertical, start + arrow, end - arrow);
    const TScrollBarState& s = frame.Bars[bar];
    if (s.Disabled || Unneeded(s)) return l;
    const int track = l.TrackLength();
    const int64_t range = static_cast<int64_t>(s.Max) - s.Min + 1;
    int thumb = GetSystemMetrics(l.Vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    // The thumb is in proportion to the page but at least 8 pixels long, so that a huge range
    // still leaves something to grab. Without a page it keeps the system's size.
    if (s.Page > 0) thumb = static_cast<int>(std::max<int64_t>(track * static_cast<int64_t>(s.Page) / range, 8));
    if (thumb > track) return l;
    // During a drag the thumb is drawn at the dragged position, even when the program has not
    // taken that position over into Pos.
    const int pos = frame.Tracking && frame.TrackBar == bar ? frame.TrackPos : s.Pos;
    const int64_t span = static_cast<int64_t>(MaxPosition(s)) - s.Min;
    const int offset = span > 0 ? static_cast<int>((track - thumb) * (static_cast<int64_t>(pos) - s.Min) / span) : 0;
    const int at = l.TrackStart() + std::clamp(offset, 0, track - thumb);
    l.Thumb = Along(l.Bar, l.Vertical, at, at + thumb);
    return l;
}

// The right and bottom edges lie outside, so neighbouring parts share no pixel and an empty
// rectangle contains no point.
bool Contains(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// A track without a thumb answers None, so a press on it starts nothing. Otherwise the side of the
// thumb on which the point lies decides between the two page parts.
TBarPart PartAt(const TBarLayout& l, TPoint p) {
    if (Contains(l.Back, p)) return TBarPart::LineBack;
    if (Contains(l.Forward, p)) return TBarPart::LineForward;
    if (!Contains(l.Track, p) || l.Thumb.IsEmpty()) return TBarPart::None;
    if (Contains(l.Thumb, p)) return TBarPart::Thumb;
    return l.Along(p) < (l.Vertical ? l.Thumb.Top : l.Thumb.Left) ? TBarPart::PageBack : TBarPart::PageForward;
}

// The SB_LINEUP and SB_PAGEUP family has the same values as the left and right codes, so one table
// serves both bars. Callers sort out Thumb and None beforehand.
int CodeOf(TBarPart part) {
    switch (part) {
        case TBarPart::LineBack: return SB_LINEUP;
        case TBarPart::LineForward: return SB_LINEDOWN;
        case TBarPart::PageBack: return SB_PAGEUP;
        case TBarPart::PageForward: return SB_PAGEDOWN;
        default: return SB_ENDSCROLL;
    }
}

// The message has only 16 bits for the position: 70000 arrives as 4464. A handler with a larger
// range reads the full value through GetScrollInfo with SIF_TRACKPOS.
void SendScroll(TWinControl* control, int bar, int code, int pos = 0) {
    const WPARAM w = static_cast<WPARAM>(code & 0xFFFF) | (static_cast<WPARAM>(pos & 0xFFFF) << 16);
    control->Perform(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, w, 0);
}

// The coordinates are unpacked as signed words, because a monitor left of or above the primary one
// has negative screen positions.
TPoint WindowPoint(TWinControl* control, LPARAM screen) {
    QWidget* w = control->Widget();
    if (!w) return TPoint{};
    const QPoint p = w->mapFromGlobal(QPoint(LoWordSigned(screen), HiWordSigned(screen)));
    return TPoint{p.x(), p.y()};
}

// --- Default painting -------------------------------------------------------------

void FillWith(TCanvas& c, const TRect& r, TColor color) {
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(color);
    c.FillRect(r);
}

void PaintBar(TCanvas& c, const TWindowFrame& frame, const TBarLayout& l, int bar) {
    const TScrollBarState& s = frame.Bars[bar];
    const unsigned inactive = !s.Disabled && !Unneeded(s) ? 0 : DFCS_INACTIVE;
    const bool pressedHere = frame.TrackBar == bar;
    // The pressed part is fixed at the press, so an arrow stays drawn as pushed until the release
    // even when the pointer leaves it.
    auto pushed = [&](TBarPart part) { return pressedHere && frame.TrackPart == part ? DFCS_PUSHED : 0u; };
    FillWith(c, l.Track, ScrollBarColor);
    c.DrawFrameControl(l.Back, DFC_SCROLL,
                       (l.Vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive | pushed(TBarPart::LineBack));
    c.DrawFrameControl(l.Forward, DFC_SCROLL,
                       (l.Vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive | pushed(TBarPart::LineForward));
    if (!l.Thumb.IsEmpty()) {
        FillWith(c, l.Thumb, clBtnFace);
        TRect edge = l.Thumb;
        c.DrawEdge(edge, EDGE_RAISED, BF_RECT);
    }
}

// A border of 1 is a flat line. From 2 on it is a sunken edge, and BF_ADJUST moves the rectangle
// inside that edge; each further pixel becomes a ring in the button colour, so a border of 4 has
// two such rings.
void PaintBorder(TCanvas& c, const TWindowParts& parts, int border) {
    if (border <= 0) return;
    TRect r = parts.Window;
    if (border == 1) {
        c.Brush()->SetColor(clWindowFrame);
        c.FrameRect(r);
        return;
    }
    c.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    for (int i = 2; i < border; ++i) {
        c.Brush()->SetColor(clBtnFace);
        c.FrameRect(r);
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
}

void DefaultNcPaint(TWinControl* control, TWindowFrame& frame, TMessage& m) {
    const HWND window = control->Handle();
    TDeviceContext* dc = GetWindowDC(window);
    if (!dc) return;
    {
        // The canvas lives in a block of its own so that it is gone before the context it draws on
        // is released.
        TCanvas c(dc);
        const TWindowParts parts = GetWindowParts(window);
        PaintBorder(c, parts, frame.Border);
        for (int bar : {SB_HORZ, SB_VERT})
            if (frame.Style & BarStyle(bar)) PaintBar(c, frame, LayoutOf(frame, parts, bar), bar);
        if (!parts.SizeBox.IsEmpty()) FillWith(c, parts.SizeBox, clBtnFace);
        if (!parts.SizeGrip.IsEmpty() && parts.SizeGrip == parts.SizeBox)
            c.DrawFrameControl(parts.SizeGrip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
    ReleaseDC(window, dc);
    m.Result = 0;
}

// --- Default hit test and presses ------------------------------------------------

LRESULT DefaultHitTest(TWinControl* control, LPARAM screen) {
    const TWindowParts parts = GetWindowParts(control->Handle());
    const TPoint p = WindowPoint(control, screen);
    if (!Contains(parts.Window, p)) return HTNOWHERE;
    if (Contains(parts.SizeGrip, p)) return HTBOTTOMRIGHT;
    if (Contains(parts.Client, p)) return HTCLIENT;
    if (Contains(parts.VScroll, p)) return HTVSCROLL;
    if (Contains(parts.HScroll, p)) return HTHSCROLL;
    if (Contains(parts.SizeBox, p)) return HTSIZE;
    return HTBORDER;
}

void StopRepeat(TWindowFrame& frame);

void RepeatTick(HWND window) {
    TWinControl* control = FindControl(window);
    TWindowFrame* frame = FrameOf(window);
    // The timer knows only the handle, so each tick checks again that the window exists and an
    // arrow or page is still held. A held thumb does not repeat.
    if (!control || !frame || frame->TrackBar < 0 || frame->TrackPart == TBarPart::Thumb) {
        if (frame) StopRepeat(*frame);
        return;
    }
    if (frame->RepeatPaced == false) {
        // The first tick comes from the long delay timer, which is replaced here by the quick one.
        // That same tick goes on to scroll, so the repeats fall about 400, 450 and 500
        // milliseconds after the press.
        StopRepeat(*frame);
        frame->RepeatPaced = true;
        frame->RepeatTimer = SetCallbackTimer(RepeatPace, [window] { RepeatTick(window); });
    }
    // A page press repeats only while the pointer is still beyond the thumb.
    const TWindowParts parts = GetWindowParts(window);
    const TBarLayout l = LayoutOf(*frame, parts, frame->TrackBar);
    if (PartAt(l, frame->TrackPoint) != frame->TrackPart) return;
    SendScroll(control, frame->TrackBar, CodeOf(frame->TrackPart));
}

void StopRepeat(TWindowFrame& frame) {
    KillCallbackTimer(frame.RepeatTimer);
    frame.RepeatTimer = 0;
}

// The thumb's last position goes out while the drag still shows it, so
// SIF_TRACKPOS answers it during SB_THUMBPOSITION too.
void EndTracking(TWinControl* control, TWindowFrame& frame) {
    // The handle is taken now because the handler of SB_THUMBPOSITION may destroy the window, and
    // then neither the control nor the frame may be touched.
    const HWND window = control->Handle();
    const int bar = frame.TrackBar;
    StopRepeat(frame);
    if (frame.Tracking) {
        SendScroll(control, bar, SB_THUMBPOSITION, frame.TrackPos);
        if (FrameOf(window) != &frame) return;  // the window went meanwhile
    }
    // The drag is over before SB_ENDSCROLL goes out. From here the thumb shows Pos again, so it
    // jumps back if the program did not set the new position in its handlers.
    frame.TrackBar = -1;
    frame.TrackPart = TBarPart::None;
    frame.Tracking = false;
    InvalidateFrame(control, frame);
    SendScroll(control, bar, SB_ENDSCROLL);
}

// Records the bar, the part and the point of a press, which is all that RepeatTick and
// FrameTrackMouse go by later. Tracking stays false until the thumb really moves, so a mere click
// on the thumb sends SB_ENDSCROLL and no position.
void PressBar(TWinControl* control, TWindowFrame& frame, int bar, LPARAM screen) {
    if (frame.TrackBar >= 0) return;
    const TBarLayout l = LayoutOf(frame, GetWindowParts(control->Handle()), bar);
    const TPoint p = WindowPoint(control, screen);
    const TBarPart part = PartAt(l, p);
    const TScrollBarState& s = frame.Bars[bar];
    if (part == TBarPart::None || s.Disabled || Unneeded(s)) return;
    frame.TrackBar = bar;
    frame.TrackPart = part;
    frame.TrackPoint = p;
    frame.TrackPos = s.Pos;
    InvalidateFrame(control, frame);
    if (part == TBarPart::Thumb) {
        // Remembers how far into the thumb the press was, so that the thumb does not jump to the
        // pointer at the first move.
        frame.TrackGrab = l.Along(p) - (l.Vertical ? l.Thumb.Top : l.Thumb.Left);
        return;
    }
    const HWND window = control->Handle();
    frame.RepeatPaced = false;
    frame.RepeatTimer = SetCallbackTimer(RepeatDelay, [window] { RepeatTick(window); });
    // Sent last, with the timer already set: the handler may change the frame or destroy the
    // window, and nothing here uses either afterwards.
    SendScroll(control, bar, CodeOf(part));
}

// The resize is handed to the window system and acts on the top-level window, even when the grip
// belongs to a child control.
void StartResize(TWinControl* control) {
    QWidget* w = control->Widget();
    if (!w || !w->window()->windowHandle()) return;
    w->window()->windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
}

}  // namespace

// --- The frame's geometry ------------------------------------------------------------

namespace brassel_windows_detail {

// Stops a repeat still running for a button held down while the window goes.
TWindowBridge::~TWindowBridge() { StopRepeat(Frame); }

// Only windowed children whose handle exists are placed.
void TWindowBridge::PlaceChildWidgets(TWinControl* control) {
    for (int i = 0; i < control->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(control->Controls(i)); child && child->HandleAllocated())
            child->PlaceWidget();
}

// Takes the border off first, then the bars, and gives the rest to the client. A 200 by 100 window
// with a border of 2 and two bars of 16 has its client from 2,2 to 182,82 and its size box from
// 182,82 to 198,98.
TWindowParts PartsOf(const TWindowFrame& frame, int width, int height) {
    TWindowParts p;
    p.Window = TRect{0, 0, width, height};
    // A border wider than half the window is cut down, so the inner rectangle never turns inside
    // out.
    const int b = std::min({frame.Border, width / 2, height / 2});
    const TRect inner{b, b, width - b, height - b};
    const int v = frame.Style & WS_VSCROLL ? std::min(GetSystemMetrics(SM_CXVSCROLL), inner.Width()) : 0;
    const int h = frame.Style & WS_HSCROLL ? std::min(GetSystemMetrics(SM_CYHSCROLL), inner.Height()) : 0;
    p.Client = TRect{inner.Left, inner.Top, inner.Right - v, inner.Bottom - h};
    if (v) p.VScroll = TRect{inner.Right - v, inner.Top, inner.Right, inner.Bottom - h};
    if (h) p.HScroll = TRect{inner.Left, inner.Bottom - h, inner.Right - v, inner.Bottom};
    if (v && h) p.SizeBox = TRect{inner.Right - v, inner.Bottom - h, inner.Right, inner.Bottom};
    if (frame.SizeGrip) {
        // With both bars the grip takes the corner between them; otherwise it lies over the
        // client's bottom-right corner without making the client smaller.
        if (v && h) p.SizeGrip = p.SizeBox;
        else
            p.SizeGrip = TRect{std::max(p.Client.Right - GetSystemMetrics(SM_CXVSCROLL), p.Client.Left),
                               std::max(p.Client.Bottom - GetSystemMetrics(SM_CYHSCROLL), p.Client.Top), p.Client.Right,
                               p.Client.Bottom};
    }
    return p;
}

bool FrameDefault(TWinControl* control, TWindowFrame& frame, TMessage& m) {
    switch (m.Msg) {
        case WM_NCPAINT: DefaultNcPaint(control, frame, m); return true;
        case WM_NCHITTEST: m.Result = DefaultHitTest(control, m.LParam); return true;
        case WM_NCLBUTTONDOWN:
        // The second press of a double click counts as a press of its own, so quick clicks on an
        // arrow each scroll.
        case WM_NCLBUTTONDBLCLK:
            if (m.WParam == static_cast<WPARAM>(HTVSCROLL)) PressBar(control, frame, SB_VERT, m.LParam);
            if (m.WParam == static_cast<WPARAM>(HTHSCROLL)) PressBar(control, frame, SB_HORZ, m.LParam);
            if (m.WParam == static_cast<WPARAM>(HTBOTTOMRIGHT)) StartResize(control);
            return true;
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONUP:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP: return true;
        default: return false;
    }
}

bool FrameTrackMouse(TWinControl* control, TWindowFrame& frame, QMouseEvent* event) {
    // False hands the event back to the bridge's normal mouse handling; while a part is held,
    // every mouse event ends here.
    if (frame.TrackBar < 0) return false;
    const QPoint q = event->position().toPoint();
    // Kept up to date for every held part, because RepeatTick compares this point with the pressed
    // part before it scrolls.
    frame.TrackPoint = TPoint{q.x(), q.y()};
    if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton) {
        EndTracking(control, frame);
        return true;
    }
    if (event->type() != QEvent::MouseMove || frame.TrackPart != TBarPart::Thumb) return true;
    const int bar = frame.TrackBar;
    const TScrollBarState& s = frame.Bars[bar];
    const TBarLayout l = LayoutOf(frame, GetWindowParts(control->Handle()), bar);
    const int room = l.TrackLength() - l.ThumbLength();
    const int64_t span = static_cast<int64_t>(MaxPosition(s)) - s.Min;
    // Without room to move the thumb there is no position to work out, and the division below
    // would be by zero.
    if (room <= 0 || span <= 0) return true;
    const int at = std::clamp(l.Along(frame.TrackPoint) - l.TrackStart() - frame.TrackGrab, 0, room);
    // The reverse of LayoutOf, rounded to the nearest position. With 152 pixels of room and 90
    // positions, pixel 77 gives (77 * 90 + 76) / 152 = 46.
    const int pos = static_cast<int>(s.Min + (static_cast<int64_t>(at) * span + room / 2) / room);
    // Mouse moves within the same position send nothing; the first move of a drag always goes out.
    if (frame.Tracking && pos == frame.TrackPos) return true;
    frame.Tracking = true;
    // Stored before the message is sent, so a handler that asks for SIF_TRACKPOS gets the new
    // position.
    frame.TrackPos = pos;
    InvalidateFrame(control, frame);
    SendScroll(control, bar, SB_THUMBTRACK, pos);
    return true;
}

void FrameChanged(TWinControl* control, TWindowFrame& frame) {
    frame.Valid = false;
    if (QWidget* w = control->Widget()) w->update();
    TWindowBridge::PlaceChildWidgets(control);
    const TRect c = control->ClientRect();
    if (c.Width() == frame.ClientWidth && c.Height() == frame.ClientHeight) return;
    // The new size is stored before WM_SIZE goes out. A handler that sets the scroll bars comes
    // back into this function, and it ends at the comparison above as soon as the client's size
    // stays the same.
    frame.ClientWidth = c.Width();
    frame.ClientHeight = c.Height();
    control->Perform(WM_SIZE, 0, MakeLParam(c.Width(), c.Height()));
}

}  // namespace brassel_windows_detail

// --- The calls ----------------------------------------------------------------------

uint32_t GetWindowLong(HWND window, int index) {
    TWinControl* control = FindControl(window);
    TWindowFrame* frame = FrameOf(window);
    if (!frame || index != GWL_STYLE) return 0;
    // Visible and disabled are read from the widget and the control at each call, so whatever the
    // stored style holds for those two bits is ignored. Any index but GWL_STYLE answers 0.
    uint32_t style = frame->Style & ~(WS_VISIBLE | WS_DISABLED);
    if (QWidget* w = control->Widget(); w && w->isVisible()) style |= WS_VISIBLE;
    if (!control->Enabled()) style |= WS_DISABLED;
    return style;
}

TWindowParts GetWindowParts(HWND window) {
    TWinControl* control = FindControl(window);
    TWindowFrame* frame = FrameOf(window);
    if (!frame) return TWindowParts{};
    return PartsOf(*frame, control->Width(), control->Height());
}

namespace {

// Shows or hides one bar; true when the style changed.
bool SetBarShown(TWindowFrame& frame, int bar, bool show) {
    const uint32_t bit = BarStyle(bar);
    if (static_cast<bool>(frame.Style & bit) == show) return false;
    frame.Style = show ? frame.Style | bit : frame.Style & ~bit;
    return true;
}

// A bar that came or went changes the client area, so the window is laid out and painted again
// even when redraw is false. The flag only matters while the style stays the same.
void BarChanged(HWND window, bool styleChanged, bool redraw) {
    TWinControl* control = FindControl(window);
    TWindowFrame* frame = FrameOf(window);
    if (styleChanged) {
        FrameChanged(control, *frame);
        return;
    }
    if (redraw) InvalidateFrame(control, *frame);
}

}  // namespace

// Takes the fields named in fMask, then brings page and position back into range in that order,
// since the last position depends on the page. Returns the position that resulted, which may
// differ from the one asked for.
int SetScrollInfo(HWND window, int bar, const TScrollInfo& info, bool redraw) {
    TWindowFrame* frame = FrameOf(window);
    if (!frame || !IsBar(bar)) return 0;
    TScrollBarState& s = frame->Bars[bar];
    if (info.fMask & SIF_RANGE) {
        s.Min = info.nMin;
        s.Max = std::max(info.nMax, info.nMin);
    }
    if (info.fMask & SIF_PAGE) s.Page = info.nPage;
    const int64_t range = static_cast<int64_t>(s.Max) - s.Min + 1;
    // For 0 to 9 a page of 20 becomes 10, which still covers the range and so leaves the bar
    // unneeded.
    if (static_cast<int64_t>(s.Page) > range) s.Page = static_cast<unsigned>(range);
    if (info.fMask & SIF_POS) s.Pos = info.nPos;
    // Runs whatever the mask was: if 0 to 99 gets a page of 10 while the position is 95, the
    // position drops to 90.
    s.Pos = std::clamp(s.Pos, s.Min, MaxPosition(s));
    bool styleChanged = false;
    // Only a new range or page shows or hides the bar; setting the position alone leaves it as it
    // is. With SIF_DISABLENOSCROLL an unneeded bar stays in place, greyed and without a thumb.
    if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
        const bool unneeded = Unneeded(s);
        const bool keep = unneeded && (info.fMask & SIF_DISABLENOSCROLL);
        s.Disabled = keep;
        styleChanged = SetBarShown(*frame, bar, !unneeded || keep);
    }
    BarChanged(window, styleChanged, redraw);
    return s.Pos;
}

bool GetScrollInfo(HWND window, int bar, TScrollInfo& info) {
    TWindowFrame* frame = FrameOf(window);
    if (!frame || !IsBar(bar)) return false;
    const TScrollBarState& s = frame->Bars[bar];
    if (info.fMask & SIF_RANGE) {
        info.nMin = s.Min;
        info.nMax = s.Max;
    }
    if (info.fMask & SIF_PAGE) info.nPage = s.Page;
    if (info.fMask & SIF_POS) info.nPos = s.Pos;
    // Outside a drag of this very bar the track position is simply the current one.
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = frame->Tracking && frame->TrackBar == bar ? frame->TrackPos : s.Pos;
    return true;
}

// Returns the position before the call, unlike SetScrollInfo, which returns the new one.
int SetScrollPos(HWND window, int bar, int pos, bool redraw) {
    TWindowFrame* frame = FrameOf(window);
    if (!frame || !IsBar(bar)) return 0;
    const int previous = frame->Bars[bar].Pos;
    TScrollInfo info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(window, bar, info, redraw);
    return previous;
}

// A result of 0 can be a real position or mean that the window or bar was not found.
int GetScrollPos(HWND window, int bar) {
    TScrollInfo info;
    info.fMask = SIF_POS;
    return GetScrollInfo(window, bar, info) ? info.nPos : 0;
}

// The page set earlier still counts, so a new range that fits within it hides the bar.
bool SetScrollRange(HWND window, int bar, int minPos, int maxPos, bool redraw) {
    TScrollInfo info;
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    if (!FrameOf(window) || !IsBar(bar)) return false;
    SetScrollInfo(window, bar, info, redraw);
    return true;
}

// On failure both output values are left as the caller had them.
bool GetScrollRange(HWND window, int bar, int& minPos, int& maxPos) {
    TScrollInfo info;
    info.fMask = SIF_RANGE;
    if (!GetScrollInfo(window, bar, info)) return false;
    minPos = info.nMin;
    maxPos = info.nMax;
    return true;
}

// Changes only the style, not the range, page or disabled state. The next SetScrollInfo with a
// range or page decides anew whether the bar shows.
bool ShowScrollBar(HWND window, int bar, bool show) {
    TWindowFrame* frame = FrameOf(window);
    if (!frame) return false;
    bool changed = false;
    if (bar == SB_HORZ || bar == SB_BOTH) changed |= SetBarShown(*frame, SB_HORZ, show);
    if (bar == SB_VERT || bar == SB_BOTH) changed |= SetBarShown(*frame, SB_VERT, show);
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) return false;
    BarChanged(window, changed, true);
    return true;
}

// The context belongs to the frame and is the kept picture itself, so the caller gives it back
// through ReleaseDC and does not delete it. It is reused with its old contents until the window's
// size changes, when a new surface takes its place.
TDeviceContext* GetWindowDC(HWND window) {
    TWinControl* control = FindControl(window);
    TWindowFrame* frame = FrameOf(window);
    if (!frame) return nullptr;
    const int width = std::max(control->Width(), 1);
    const int height = std::max(control->Height(), 1);
    if (!frame->Surface || !(frame->Surface->Bounds() == TRect{0, 0, width, height}))
        frame->Surface = TDeviceContext::CreateImage(width, height);
    // A clip left by an earlier user of the picture would otherwise cut off the next drawing.
    frame->Surface->ResetClip();
    return frame->Surface.get();
}

// While WM_NCPAINT is being answered no update is asked for, because the paint that sent it shows
// the picture right afterwards; asking here would have each paint cause another.
bool ReleaseDC(HWND window, TDeviceContext* dc) {
    TWinControl* control = FindControl(window);
    TWindowFrame* frame = FrameOf(window);
    if (!frame || !dc || dc != frame->Surface.get()) return false;
    // Painted outside WM_NCPAINT: the window shows it at its next paint.
    if (!frame->Painting) UpdateFrameArea(control);
    return true;
}

bool RedrawWindow(HWND window, unsigned flags) {
    TWinControl* control = FindControl(window);
    TWindowFrame* frame = FrameOf(window);
    if (!frame) return false;
    // The flags are taken in this order so that RDW_UPDATENOW comes after the areas are marked.
    // RDW_ERASE has an effect only together with RDW_INVALIDATE.
    if (flags & RDW_FRAME) InvalidateFrame(control, *frame);
    if (flags & RDW_INVALIDATE) control->InvalidateRect(control->ClientRect(), flags & RDW_ERASE);
    if (flags & RDW_UPDATENOW) control->Update();
    return true;
}
