/*
 * Scrolls content larger than its window, with one bar object for each direction whose position is
 * the offset between total and client coordinates. The total size becomes the bars' ranges in
 * CalcAutoRange; UpdateScrollBars then has both bars work out their largest position and pass it
 * to the flat scroll bar API. Scroll messages, the wheel and ScrollInView all end in SetPosition,
 * which limits the value, moves the image and reports the new position. Showing a bar changes the
 * client size, so a flag and a counter hold off nested updates.
 */
#include "library/controls/TMAutoScrollingControl.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/SyncObjs.h"
#include "platform/windows/FlatScrollBars.h"
#include "platform/windows/SystemMetrics.h"

namespace {

// A scroll message carries its position in 16 bits; when a bar can go beyond this value,
// ScrollMessage asks the bar itself for the thumb's position.
constexpr int LargestMessagePosition = 32767;

// Restores a flag or a counter when a scope ends, also through an exception.
struct TFlagScope {
    bool& Flag;
    explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
    ~TFlagScope() { Flag = false; }
};
// Being a count, it can be nested: CalcAutoRange does nothing until the last holder has let go.
struct TCountScope {
    int& Count;
    explicit TCountScope(int& count) : Count(count) { ++Count; }
    ~TCountScope() { --Count; }
};

}  // namespace

// --- TMControlScrollBar -------------------------------------------------------------------

TMControlScrollBar::TMControlScrollBar(TMAutoScrollingControl* control, TScrollBarKind kind)
    : FControl(control), FKind(kind) {}

void TMControlScrollBar::Assign(const TPersistent* source) {
    if (!source || !source->InheritsFrom("TMControlScrollBar")) return TPersistent::Assign(source);
    const auto* other = static_cast<const TMControlScrollBar*>(source);
    SetVisible(other->Visible());
    FRange = other->FRange;
    SetPosition(other->Position());
    FIncrement = other->FIncrement;
}

void TMControlScrollBar::CalcAutoRange() {
    DoSetRange(FKind == sbVertical ? FControl->GetTotalHeight() : FControl->GetTotalWidth());
}

void TMControlScrollBar::DoSetRange(int range) {
    FRange = std::max(range, 0);
    FControl->UpdateScrollBars();
}

// Reads the window's style, so it tells whether the bar is there now, while FVisible alone only
// says that it may be.
bool TMControlScrollBar::IsScrollBarVisible() const {
    if (!FVisible || !FControl->HandleAllocated()) return false;
    const uint32_t style = GetWindowLong(FControl->Handle(), GWL_STYLE);
    return style & (FKind == sbVertical ? WS_VSCROLL : WS_HSCROLL);
}

// Measures the client area as if the other bar were hidden, so that a bar which may yet go does
// not make this one necessary.
bool TMControlScrollBar::NeedsScrollBarVisible() const { return ControlSize(false, false) < FRange; }

// Gives the client size along this bar: as it is for controlSB, less the other bar's room if
// assumeSB and that bar is not shown yet, or with that room added back if neither flag is set and
// it is shown. With a client height of 200, a metric of 17 and no border, these give 200, 183 and
// 217. A border makes the room one pixel larger.
int TMControlScrollBar::ControlSize(bool controlSB, bool assumeSB) const {
    const uint32_t style = FControl->HandleAllocated() ? GetWindowLong(FControl->Handle(), GWL_STYLE) : 0;
    const int adjustment = style & WS_BORDER ? -1 : 0;
    const bool vertical = FKind == sbVertical;
    const int base = vertical ? FControl->ClientHeight() : FControl->ClientWidth();
    const bool otherShown = style & (vertical ? WS_HSCROLL : WS_VSCROLL);
    const int metric = GetSystemMetrics(vertical ? SM_CXHSCROLL : SM_CYVSCROLL);
    if (controlSB) return base;
    if (assumeSB && !otherShown) return base - (metric - adjustment);
    if (!assumeSB && otherShown) return base + (metric - adjustment);
    return base;
}

void TMControlScrollBar::Update(bool controlSB, bool assumeSB) {
    const int visibleSize = ControlSize(controlSB, assumeSB);
    FMaxPos = FVisible ? std::max(FRange - visibleSize, 0) : 0;
    TScrollInfo info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // A maximum of 0 leaves nothing to scroll, and Windows then hides the bar.
    info.nMax = FMaxPos > 0 ? FRange : 0;
    // Windows lets a bar reach nMax - nPage + 1, so the extra 1 makes its end equal FMaxPos: a
    // range of 500 and a visible size of 200 give 500 - 201 + 1 = 300.
    info.nPage = static_cast<unsigned>(std::max(visibleSize + 1, 0));
    info.nPos = FPosition;
    info.nTrackPos = FPosition;
    const HWND window = FControl->Handle();
    const bool vertical = FKind == sbVertical;
    FlatSB_SetScrollProp(window, vertical ? WSB_PROP_VSTYLE : WSB_PROP_HSTYLE, static_cast<intptr_t>(FStyle),
                         FUpdateNeeded);
    if (FButtonSize > 0)
        FlatSB_SetScrollProp(window, vertical ? WSB_PROP_CYVSCROLL : WSB_PROP_CXHSCROLL, FButtonSize, false);
    if (FThumbSize > 0)
        FlatSB_SetScrollProp(window, vertical ? WSB_PROP_CYVTHUMB : WSB_PROP_CXHTHUMB, FThumbSize, false);
    if (FSize > 0) FlatSB_SetScrollProp(window, vertical ? WSB_PROP_CXVSCROLL : WSB_PROP_CYHSCROLL, FSize, false);
    FlatSB_SetScrollProp(window, vertical ? WSB_PROP_VBKGCOLOR : WSB_PROP_HBKGCOLOR, ColorToRGB(FColor), false);
    FUpdateNeeded = false;
    FlatSB_SetScrollInfo(window, vertical ? SB_VERT : SB_HORZ, info, true);
    // The largest position may have shrunk, so the present one is put through the limits again.
    SetPosition(FPosition);
    // A page keeps a tenth of the view in sight, and a line is a ninth of a page: a client size of
    // 400 gives 360 and 40. Each update overwrites both increments.
    FPageIncrement = static_cast<uint16_t>(ControlSize(true, false) * 9 / 10);
    FIncrement = static_cast<uint16_t>(FPageIncrement / 9);
}

void TMControlScrollBar::SetPosition(int value) {
    // While loading, the value is kept without limits, as FMaxPos may not be worked out yet; a
    // later Update brings it into range.
    if (FControl->ComponentState().Contains(csLoading)) {
        FPosition = value;
        return;
    }
    value = std::clamp(value, 0, FMaxPos);
    if (value != FPosition) {
        const int old = FPosition;
        FPosition = value;
        if (FControl->CanScrollControlImage()) {
            // The image moves against the position: going from 100 to 140 shifts it by -40.
            if (FControl->HandleAllocated())
                FControl->ScrollBy(FKind == sbHorizontal ? old - value : 0, FKind == sbVertical ? old - value : 0);
        } else {
            FControl->Invalidate();
        }
    }
    if (FControl->HandleAllocated()) {
        const int bar = FKind == sbVertical ? SB_VERT : SB_HORZ;
        // The bar is written only when it disagrees, which spares a redraw when Windows already
        // shows this position.
        if (FlatSB_GetScrollPos(FControl->Handle(), bar) != FPosition)
            FlatSB_SetScrollPos(FControl->Handle(), bar, FPosition, true);
    }
    FControl->UpdatePosition();
}

// Paints at once, so that each part of a divided scroll is seen and not only the last.
void TMControlScrollBar::Step(int delta) {
    SetPosition(FPosition + delta);
    FControl->Update();
}

void TMControlScrollBar::ScrollMessage(const TWMScroll& message) {
    const int code = message.ScrollCode;
    if (FLineDiv >= 1 && code >= SB_LINEUP && code <= SB_PAGEDOWN) {
        const bool line = code == SB_LINEUP || code == SB_LINEDOWN;
        const int count = line ? FLineDiv : 3 * FLineDiv;
        const int total = line ? FIncrement : FPageIncrement;
        // A divided scroll must cover the same distance as a single one, so what the division
        // leaves over is added at the end: an increment of 40 in 3 steps moves 13, 13, 13 and then
        // 1.
        const int step = total / count, remainder = total % count;
        const int sign = code == SB_LINEUP || code == SB_PAGEUP ? -1 : 1;
        uint32_t previous = 0;
        for (int i = 0; i < count; ++i) {
            const uint32_t now = ClockTick();
            // Unsigned subtraction stays right when the tick count wraps. With previous at 0, the
            // first step waits only if the count itself is below FDelay.
            const uint32_t passed = now - previous;
            if (passed < static_cast<uint32_t>(FDelay)) Sleep(static_cast<uint32_t>(FDelay) - passed);
            previous = ClockTick();
            Step(sign * step);
        }
        if (remainder > 0) Step(sign * remainder);
        return;
    }
    switch (code) {
        case SB_LINEUP: return SetPosition(FPosition - FIncrement);
        case SB_LINEDOWN: return SetPosition(FPosition + FIncrement);
        case SB_PAGEUP: return SetPosition(FPosition - FPageIncrement);
        case SB_PAGEDOWN: return SetPosition(FPosition + FPageIncrement);
        case SB_TOP: return SetPosition(0);
        case SB_BOTTOM: return SetPosition(FMaxPos);
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            int target = message.Pos;
            TScrollInfo info;
            info.fMask = SIF_TRACKPOS;
            // In 16 bits a position of 70000 would arrive as 4464. If the bar cannot be asked, the
            // message's value is used.
            if (FMaxPos > LargestMessagePosition && FControl->HandleAllocated() &&
                FlatSB_GetScrollInfo(FControl->Handle(), FKind == sbVertical ? SB_VERT : SB_HORZ, info))
                target = info.nTrackPos;
            // Without FTracking a dragged thumb is only reported through TrackPosition, and the
            // content moves when the thumb is let go.
            if (code == SB_THUMBPOSITION || FTracking) SetPosition(target);
            else FControl->TrackPosition(FKind, target);
            return;
        }
        default: return;
    }
}

// A wheel step acts as a press on a line arrow, so it is divided by FLineDiv in the same way.
void TMControlScrollBar::WheelMessage(bool down) { ScrollMessage(TWMScroll{down ? SB_LINEDOWN : SB_LINEUP, 0, 0}); }

void TMControlScrollBar::SetButtonSize(int value) {
    SetLook(FButtonSize, value, FKind == sbVertical ? SM_CXVSCROLL : SM_CXHSCROLL);
}
void TMControlScrollBar::SetThumbSize(int value) {
    SetLook(FThumbSize, value, FKind == sbVertical ? SM_CYVTHUMB : SM_CXHTHUMB);
}
void TMControlScrollBar::SetSize(int value) {
    SetLook(FSize, value, FKind == sbVertical ? SM_CXVSCROLL : SM_CYHSCROLL);
}

// Zero stands for the system's size, but Update passes on only sizes above 0. The system metric is
// therefore put in the field for one update, to undo an earlier custom size, and then the field
// goes back to 0.
void TMControlScrollBar::SetLook(int& field, int value, int systemMetric) {
    const int stored = std::max(value, 0);
    if (stored == field) return;
    FUpdateNeeded = true;
    field = stored > 0 ? stored : GetSystemMetrics(systemMetric);
    FControl->UpdateScrollBars();
    field = stored;
}

void TMControlScrollBar::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    FParentColor = false;
    FUpdateNeeded = true;
    FControl->UpdateScrollBars();
}

void TMControlScrollBar::SetParentColor(bool value) {
    if (!value) {
        FParentColor = false;
        return;
    }
    // SetColor clears FParentColor when the colour changes, so the flag must be set after it.
    SetColor(clBtnHighlight);
    // The flag has no other effect on the bar; it says what was asked.
    FParentColor = true;
}

// Zero turns the divided scroll off, and ScrollMessage then moves in one jump.
void TMControlScrollBar::SetLineDiv(int value) { FLineDiv = std::clamp(value, 0, MaxLineDiv); }

void TMControlScrollBar::SetStyle(TScrollBarStyle value) {
    if (value == FStyle) return;
    FStyle = value;
    FUpdateNeeded = true;
    FControl->UpdateScrollBars();
}

// Hiding a bar makes its FMaxPos 0 in Update, which also takes its position back to 0 once a
// window exists.
void TMControlScrollBar::SetVisible(bool value) {
    FVisible = value;
    FControl->UpdateScrollBars();
}

// --- TMAutoScrollingControl ---------------------------------------------------------------

TMAutoScrollingControl::TMAutoScrollingControl(TComponent* owner)
    : TCustomControl(owner),
      FHorzScrollBar(std::make_unique<TMControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TMControlScrollBar>(this, sbVertical)) {}

TMAutoScrollingControl::~TMAutoScrollingControl() = default;

void TMAutoScrollingControl::CalcAutoRange() {
    if (FAutoRangeCount > 0) return;
    FHorzScrollBar->CalcAutoRange();
    FVertScrollBar->CalcAutoRange();
}

void TMAutoScrollingControl::UpdatePosition() {
    if (OnUpdatePosition) OnUpdatePosition(this, FHorzScrollBar->Position(), FVertScrollBar->Position());
}

// Pairs the dragged thumb's position with the other bar's current one; neither bar moves here.
void TMAutoScrollingControl::TrackPosition(TScrollBarKind kind, int position) {
    if (!OnTrackPosition) return;
    if (kind == sbHorizontal) OnTrackPosition(this, position, FVertScrollBar->Position());
    else OnTrackPosition(this, FHorzScrollBar->Position(), position);
}

void TMAutoScrollingControl::AutoScrollInView(const TRect& rect) {
    if (rect.Width() > 0 && rect.Height() > 0 && !ComponentState().Contains(csLoading)) ScrollInView(rect);
}

void TMAutoScrollingControl::SetTotalWidth(int value) { FTotalWidth = std::max(value, 0); }
void TMAutoScrollingControl::SetTotalHeight(int value) { FTotalHeight = std::max(value, 0); }
// Never less than the client area, so content smaller than the window gives a range that needs no
// scrolling.
int TMAutoScrollingControl::GetTotalWidth() const { return std::max(FTotalWidth, ClientWidth()); }
int TMAutoScrollingControl::GetTotalHeight() const { return std::max(FTotalHeight, ClientHeight()); }

// The bar updated first must allow for the other, whose coming or going changes the client size;
// the second can take that size as it is. With a client area of 300 by 200, ranges of 500 and 200
// and bars taking 17, the vertical range fits at first, but the horizontal bar leaves 183, so the
// vertical bar gets a largest position of 17.
void TMAutoScrollingControl::UpdateScrollBars() {
    if (FUpdatingScrollBars || !HandleAllocated()) return;
    {
        TFlagScope updating(FUpdatingScrollBars);
        if (FVertScrollBar->NeedsScrollBarVisible()) {
            FHorzScrollBar->Update(false, true);
            FVertScrollBar->Update(true, false);
        } else {
            FVertScrollBar->Update(false, FHorzScrollBar->NeedsScrollBarVisible());
            FHorzScrollBar->Update(true, false);
        }
    }
    UpdatePosition();
}

// Only the call that brings the count to 0 works out the ranges again; a call too many is ignored.
void TMAutoScrollingControl::EnableAutoRange() {
    if (FAutoRangeCount <= 0) return;
    --FAutoRangeCount;
    if (FAutoRangeCount == 0 && (FHorzScrollBar->Visible() || FVertScrollBar->Visible())) CalcAutoRange();
}

// With the vertical bar at 120, a total y of 150 becomes a client y of 30; ClientPoint2TotalPoint
// is the exact reverse.
void TMAutoScrollingControl::TotalPoint2ClientPoint(int& x, int& y) const {
    x -= FHorzScrollBar->Position();
    y -= FVertScrollBar->Position();
}

void TMAutoScrollingControl::ClientPoint2TotalPoint(int& x, int& y) const {
    x += FHorzScrollBar->Position();
    y += FVertScrollBar->Position();
}

void TMAutoScrollingControl::TotalRect2ClientRect(TRect& r) const {
    MoveRectByDist(r, -FHorzScrollBar->Position(), -FVertScrollBar->Position());
}

void TMAutoScrollingControl::ClientRect2TotalRect(TRect& r) const {
    MoveRectByDist(r, FHorzScrollBar->Position(), FVertScrollBar->Position());
}

void TMAutoScrollingControl::MoveRectByDist(TRect& r, int dx, int dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

bool TMAutoScrollingControl::IsRectNull(const TRect& r) { return r.Right - r.Left <= 0 || r.Bottom - r.Top <= 0; }

// All edges equal means no width or height, which IsRectNull recognises.
void TMAutoScrollingControl::SetRectNull(TRect& r) { r = TRect{-1, -1, -1, -1}; }

bool TMAutoScrollingControl::IsRectOutOfClientArea(const TRect& r) const {
    return r.Left >= ClientWidth() || r.Right < 0 || r.Top >= ClientHeight() || r.Bottom < 0;
}

void TMAutoScrollingControl::InvalidateTotalRect(const TRect& r) {
    TRect client = r;
    TotalRect2ClientRect(client);
    InvalidateClientRect(client);
}

void TMAutoScrollingControl::InvalidateClientRect(const TRect& r) {
    if (IsRectNull(r) || !HandleAllocated() || IsRectOutOfClientArea(r)) return;
    InvalidateRect(r, ShouldEraseControlBackground());
}

// Moves the bars no further than needed to show the rectangle with its margins, and returns
// whether either position changed; it can stay false when SetPosition's limits stop the move.
bool TMAutoScrollingControl::ScrollInView(const TRect& rect) {
    if (IsRectNull(rect)) return false;
    TRect r{rect.Left - FHorzScrollBar->Margin(), rect.Top - FVertScrollBar->Margin(),
            rect.Right + FHorzScrollBar->Margin(), rect.Bottom + FVertScrollBar->Margin()};
    TotalRect2ClientRect(r);
    const int h = FHorzScrollBar->Position(), v = FVertScrollBar->Position();
    const int width = ClientWidth(), height = ClientHeight();
    if (r.Left < 0) {
        // With the bar at 100 and a left edge 20 pixels outside the view, the new position is 80.
        FHorzScrollBar->SetPosition(h + r.Left);
    } else if (r.Right > width) {
        // A rectangle wider than the view is cut to its width, so its left edge comes into view:
        // in a width of 200, one from 50 to 350 is taken as 50 to 250 and scrolls by 50.
        if (r.Right - r.Left > width) r.Right = r.Left + width;
        FHorzScrollBar->SetPosition(h + r.Right - width);
    }
    if (r.Top < 0) {
        FVertScrollBar->SetPosition(v + r.Top);
    } else if (r.Bottom > height) {
        if (r.Bottom - r.Top > height) r.Bottom = r.Top + height;
        FVertScrollBar->SetPosition(v + r.Bottom - height);
    }
    return FHorzScrollBar->Position() != h || FVertScrollBar->Position() != v;
}

bool TMAutoScrollingControl::CanWheelUpOrDown() const { return FHorzScrollBar->Visible() || FVertScrollBar->Visible(); }

void TMAutoScrollingControl::Invalidate() {
    if (HandleAllocated()) InvalidateRect(ClientRect(), ShouldEraseControlBackground());
}

// The horizontal bar gets the wheel only when the vertical one is turned off. The result is true
// even if nothing moved, so the wheel counts as handled.
bool TMAutoScrollingControl::Wheel(bool down) {
    if (FVertScrollBar->Visible()) FVertScrollBar->WheelMessage(down);
    else if (FHorzScrollBar->Visible()) FHorzScrollBar->WheelMessage(down);
    return true;
}

bool TMAutoScrollingControl::DoMouseWheelDown(TShiftState, TPoint) { return Wheel(true); }
bool TMAutoScrollingControl::DoMouseWheelUp(TShiftState, TPoint) { return Wheel(false); }

bool TMAutoScrollingControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    // The base class goes first; the control scrolls by itself only if the wheel was not handled
    // there.
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    if (wheelDelta < 0) return DoMouseWheelDown(shift, mousePos);
    if (wheelDelta > 0) return DoMouseWheelUp(shift, mousePos);
    return true;
}

void TMAutoScrollingControl::CreateParams(TCreateParams& params) {
    // A resize repaints only what it uncovers: the layer has no class
    // styles that would redraw the whole window on a resize.
    TCustomControl::CreateParams(params);
}

void TMAutoScrollingControl::CreateWnd() {
    TCustomControl::CreateWnd();
    // Must run for each new window before UpdateScrollBars, whose FlatSB calls set properties that
    // only flat scroll bars have.
    InitializeFlatSB(Handle());
    UpdateScrollBars();
}

// Lets the base class handle the new size with range calculation held off, then sets both ranges
// with bar updates held off, and ends with a single UpdateScrollBars. Otherwise each range set
// would update both bars while the other range was still old.
void TMAutoScrollingControl::WMSizeScrolling(TMessage& m) {
    {
        TCountScope disabled(FAutoRangeCount);
        TCustomControl::Dispatch(m);
    }
    {
        TFlagScope updating(FUpdatingScrollBars);
        CalcAutoRange();
    }
    if (FHorzScrollBar->Visible() || FVertScrollBar->Visible()) UpdateScrollBars();
}

void TMAutoScrollingControl::ScrollFromBar(TMControlScrollBar& bar, TMessage& m) {
    // A nonzero LParam means the message comes from a scroll bar control and not from the window's
    // own bar, so it is passed on.
    if (m.LParam != 0 || !bar.Visible()) {
        TCustomControl::Dispatch(m);
        return;
    }
    // The low word is the scroll code and the high word the position: 0x00780005 gives code 5 and
    // position 120.
    bar.ScrollMessage(TWMScroll{static_cast<int>(m.WParam & 0xFFFF), static_cast<int>((m.WParam >> 16) & 0xFFFF),
                                static_cast<HWND>(m.LParam)});
}

void TMAutoScrollingControl::WMHScroll(TMessage& m) { ScrollFromBar(*FHorzScrollBar, m); }
void TMAutoScrollingControl::WMVScroll(TMessage& m) { ScrollFromBar(*FVertScrollBar, m); }
