/*
 * Scrolls by moving the children themselves: FPos holds how far each axis has gone, and a child's
 * Left and Top already include that shift. A bar's message goes to Scroll, which turns its code
 * into a target, and on to ScrollTo, which clamps it, shifts the children and moves the thumb. A
 * new window, a resize or a changed child runs UpdateScrollRange, which sets both bars and then
 * brings the positions back into range.
 */
#include "platform/windows/ScrollBox.h"

#include <algorithm>

#include "platform/windows/ScrollCodes.h"
#include "platform/windows/WindowFrame.h"

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TScrollBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.HScroll = true;
    params.VScroll = true;
}

void TScrollBox::CreateWnd() {
    TWinControl::CreateWnd();
    UpdateScrollRange();
}

TPoint TScrollBox::ContentSize() const {
    TPoint size{0, 0};
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* child = Controls(i);
        if (!child->Visible()) continue;
        // Adding FPos undoes the shift: a child 100 wide at Left -40, with 40 scrolled, reaches
        // 100, as it did before scrolling.
        size.X = std::max(size.X, child->Left() + child->Width() + FPos[0]);
        size.Y = std::max(size.Y, child->Top() + child->Height() + FPos[1]);
    }
    return size;
}

int TScrollBox::MaxPosition(int bar) const {
    const TPoint content = ContentSize();
    const TRect client = ClientRect();
    return std::max(0, bar == 0 ? content.X - client.Width() : content.Y - client.Height());
}

void TScrollBox::UpdateScrollRange() {
    // Showing or hiding a bar changes the client area, which comes back here.
    if (FUpdating) return;
    FUpdating = true;
    const TPoint content = ContentSize();
    for (int bar = 0; bar < 2; ++bar) {
        // Read again for each bar, since setting the horizontal one may show or hide it and so
        // change the client's height.
        const TRect client = ClientRect();
        TScrollInfo info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // The range includes its end: 300 pixels of content give 0..299, and with a page of 100
        // the last position is 200, as in MaxPosition.
        info.nMax = std::max(0, (bar == 0 ? content.X : content.Y) - 1);
        info.nPage = static_cast<unsigned>(std::max(0, bar == 0 ? client.Width() : client.Height()));
        info.nPos = FPos[bar];
        if (HandleAllocated()) SetScrollInfo(Handle(), bar == 0 ? SB_HORZ : SB_VERT, info, true);
    }
    FUpdating = false;
    // Clamps against the final client area: content that shrinks from 300 to 150 in a client of
    // 100 brings position 200 back to 50.
    for (int bar = 0; bar < 2; ++bar) ScrollTo(bar, FPos[bar]);
}

void TScrollBox::ScrollTo(int bar, int pos) {
    pos = std::clamp(pos, 0, MaxPosition(bar));
    const int delta = pos - FPos[bar];
    if (delta == 0) return;
    FPos[bar] = pos;
    if (bar == 0) ScrollBy(-delta, 0);
    else ScrollBy(0, -delta);
    if (HandleAllocated()) SetScrollPos(Handle(), bar == 0 ? SB_HORZ : SB_VERT, pos, true);
}

void TScrollBox::Scroll(int bar, int code) {
    const TRect client = ClientRect();
    const int page = std::max(1, bar == 0 ? client.Width() : client.Height());
    const std::optional<int> target =
        scrollcodes::Target(HandleAllocated() ? Handle() : 0, bar, code, FPos[bar], MaxPosition(bar), page);
    if (target) ScrollTo(bar, *target);
}

void TScrollBox::WMHScroll(TMessage& m) { Scroll(0, static_cast<int>(m.WParam & 0xFFFF)); }
void TScrollBox::WMVScroll(TMessage& m) { Scroll(1, static_cast<int>(m.WParam & 0xFFFF)); }

void TScrollBox::WMSizeScrollBox(TMessage& m) {
    TWinControl::WMSize(m);
    UpdateScrollRange();
}
