/*
 * Draws a horizontal slider and turns keys, clicks and drags into positions. Changes of position
 * go through SetPosition, which keeps the value in range, repaints and fires OnChange. PositionToX
 * and XToPosition convert between values and pixels over the same channel, so painting and
 * dragging agree.
 */
#include "platform/windows/TrackBar.h"

#include <algorithm>

namespace {
constexpr int ThumbWidth = 11;
constexpr int ThumbHeight = 18;
constexpr int ChannelTop = 8;
constexpr int TickLength = 3;
}  // namespace

TTrackBar::TTrackBar(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 150, 45);
}

void TTrackBar::SetRange(int min, int max) {
    FMin = min;
    // std::clamp needs min <= max, so a reversed range collapses: (5, 2) becomes 5 to 5.
    FMax = std::max(max, min);
    SetPosition(FPosition);
    // The ticks move with the range even when the position stays the same.
    Invalidate();
}

void TTrackBar::SetPosition(int position) {
    position = std::clamp(position, FMin, FMax);
    // An unchanged position fires nothing, so a handler that sets the same value again does not
    // loop.
    if (position == FPosition) return;
    FPosition = position;
    Invalidate();
    if (OnChange) OnChange(this);
}

void TTrackBar::SetFrequency(int frequency) {
    // Paint steps its tick loop by this value, and a step of 0 would never end.
    FFrequency = std::max(frequency, 1);
    Invalidate();
}

void TTrackBar::SetTickMarks(TTickMark marks) {
    FTickMarks = marks;
    Invalidate();
}

int TTrackBar::ChannelLeft() const { return ThumbWidth / 2 + 4; }
// At a width of 150 the channel runs from 9 to 141; a very narrow control gets an empty channel,
// not a reversed one.
int TTrackBar::ChannelRight() const { return std::max(Width() - ThumbWidth / 2 - 4, ChannelLeft()); }

int TTrackBar::PositionToX(int position) const {
    // An empty range would divide by zero below.
    if (FMax == FMin) return ChannelLeft();
    return ChannelLeft() + (ChannelRight() - ChannelLeft()) * (position - FMin) / (FMax - FMin);
}

int TTrackBar::XToPosition(int x) const {
    const int span = std::max(ChannelRight() - ChannelLeft(), 1);
    // To the nearest step: half a step either side of a tick takes it.
    const int steps = FMax - FMin;
    // Adding half the divisor rounds to nearest. With range 0 to 10 and a channel from 9 to 141, x
    // = 48 gives 912 / 264 = 3 and x = 56 gives 1072 / 264 = 4.
    const int offset = ((x - ChannelLeft()) * steps * 2 + span) / (2 * span);
    return std::clamp(FMin + offset, FMin, FMax);
}

TRect TTrackBar::ThumbRect() const {
    const int x = PositionToX(FPosition);
    // Top ticks need room above the thumb, which then starts at 7 instead of 2.
    const int top = FTickMarks == tmBottomRight ? 2 : 2 + TickLength + 2;
    return TRect{x - ThumbWidth / 2, top, x - ThumbWidth / 2 + ThumbWidth, top + ThumbHeight};
}

void TTrackBar::Paint() {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    const TRect thumb = ThumbRect();
    const int channelY = thumb.Top + ChannelTop;
    TRect channel{ChannelLeft() - 2, channelY - 2, ChannelRight() + 2, channelY + 2};
    canvas->DrawEdge(channel, EDGE_SUNKEN, BF_RECT);
    canvas->Pen()->SetColor(clWindowText);
    for (int p = FMin; p <= FMax; p += FFrequency) {
        const int x = PositionToX(p);
        if (FTickMarks != tmTopLeft) {
            canvas->MoveTo(x, thumb.Bottom + 2);
            canvas->LineTo(x, thumb.Bottom + 2 + TickLength);
        }
        if (FTickMarks != tmBottomRight) {
            canvas->MoveTo(x, thumb.Top - 2 - TickLength);
            canvas->LineTo(x, thumb.Top - 2);
        }
    }
    // Drawn after the channel so that the thumb covers it.
    TRect face = thumb;
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(face);
    canvas->DrawEdge(face, EDGE_RAISED, BF_RECT);
    if (Focused()) canvas->DrawFocusRect(ClientRect());
}

void TTrackBar::KeyDown(int& key, TShiftState shift) {
    // The base class runs first and takes key by reference, so the switch sees any change it
    // makes.
    TCustomControl::KeyDown(key, shift);
    switch (key) {
        case VK_LEFT:
        case VK_UP: SetPosition(FPosition - 1); break;
        case VK_RIGHT:
        case VK_DOWN: SetPosition(FPosition + 1); break;
        case VK_PRIOR: SetPosition(FPosition - FPageSize); break;
        case VK_NEXT: SetPosition(FPosition + FPageSize); break;
        case VK_HOME: SetPosition(FMin); break;
        case VK_END: SetPosition(FMax); break;
        default: return;
    }
    // Zero marks the key as used; keys not handled here return above with their value intact.
    key = 0;
}

void TTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (CanFocus()) SetFocus();
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    const TRect thumb = ThumbRect();
    // Only x is compared, so a press above or below the thumb grabs it too. A press to either side
    // moves one page that way.
    if (x >= thumb.Left && x < thumb.Right) {
        FDragging = true;
        return;
    }
    SetPosition(FPosition + (x < thumb.Left ? -FPageSize : FPageSize));
}

void TTrackBar::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (FDragging) SetPosition(XToPosition(x));
}

void TTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    FDragging = false;
    TCustomControl::MouseUp(button, shift, x, y);
}

// Claims the arrow keys, which dialog navigation would otherwise use to move the focus.
void TTrackBar::WMGetDlgCodeTrackBar(TMessage& m) { m.Result = DLGC_WANTARROWS; }
