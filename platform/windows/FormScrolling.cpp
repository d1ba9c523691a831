// The scrolling of a form that was fitted into a smaller work area: its
// children keep the layout of the client size it was made with, and the
// form's own scroll bars, the wheel and the focus move that area in its
// client area. Moving the area moves every child (ScrollBy); the alignment
// and the anchors work in the scrolled area (LayoutArea), so a realign
// never undoes the scrolling.
#include <algorithm>

#include "platform/windows/Forms.h"
#include "platform/windows/ScrollCodes.h"
#include "platform/windows/WindowFrame.h"
#include "platform/windows/detail/WindowBridge_p.h"

namespace {
// The wheel moves three arrow presses a notch.
constexpr int WheelLines = 3;
constexpr int WheelNotch = 120;
}  // namespace

TRect TCustomForm::LayoutArea() const {
    const TRect client = ClientRect();
    if (!Scrolls()) return client;
    const int width = std::max(FScrollExtent.X, client.Width());
    const int height = std::max(FScrollExtent.Y, client.Height());
    return TRect{-FScrollPos[0], -FScrollPos[1], width - FScrollPos[0], height - FScrollPos[1]};
}

int TCustomForm::MaxScrollPosition(int bar) const {
    if (!Scrolls()) return 0;
    const TRect client = ClientRect();
    return std::max(0, bar == 0 ? FScrollExtent.X - client.Width() : FScrollExtent.Y - client.Height());
}

// Each bar shows while the area is larger than the client along it; one
// bar that comes narrows the client for the other, hence the second round.
void TCustomForm::UpdateScrollBars() {
    if (!Scrolls() || !HandleAllocated() || FUpdatingScrollBars) return;
    FUpdatingScrollBars = true;
    try {
        for (int round = 0; round < 2; ++round)
            for (int bar = 0; bar < 2; ++bar) {
                const TRect client = ClientRect();
                TScrollInfo info;
                info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
                info.nMax = std::max(0, (bar == 0 ? FScrollExtent.X : FScrollExtent.Y) - 1);
                info.nPage = static_cast<unsigned>(std::max(0, bar == 0 ? client.Width() : client.Height()));
                info.nPos = FScrollPos[bar];
                SetScrollInfo(Handle(), bar == 0 ? SB_HORZ : SB_VERT, info, true);
            }
    } catch (...) {
        FUpdatingScrollBars = false;
        throw;
    }
    FUpdatingScrollBars = false;
    // A client that grew leaves less to scroll.
    for (int bar = 0; bar < 2; ++bar) ScrollTo(bar, FScrollPos[bar]);
}

void TCustomForm::ScrollTo(int bar, int pos) {
    pos = std::clamp(pos, 0, MaxScrollPosition(bar));
    const int delta = pos - FScrollPos[bar];
    if (delta == 0) return;
    FScrollPos[bar] = pos;
    if (bar == 0) ScrollBy(-delta, 0);
    else ScrollBy(0, -delta);
    if (HandleAllocated()) SetScrollPos(Handle(), bar == 0 ? SB_HORZ : SB_VERT, pos, true);
}

void TCustomForm::Scroll(int bar, int code) {
    const TRect client = ClientRect();
    const int page = std::max(1, bar == 0 ? client.Width() : client.Height());
    const std::optional<int> target =
        scrollcodes::Target(HandleAllocated() ? Handle() : 0, bar, code, FScrollPos[bar], MaxScrollPosition(bar), page);
    if (target) ScrollTo(bar, *target);
}

void TCustomForm::WMHScroll(TMessage& m) {
    if (Scrolls()) Scroll(0, static_cast<int>(m.WParam & 0xFFFF));
}

void TCustomForm::WMVScroll(TMessage& m) {
    if (Scrolls()) Scroll(1, static_cast<int>(m.WParam & 0xFFFF));
}

// The wheel no control took scrolls the form: down the area while it is
// taller than the client, else along it.
void TCustomForm::WMMouseWheelForm(TMessage& m) {
    const int delta = static_cast<int16_t>((m.WParam >> 16) & 0xFFFF);
    const TPoint p{LoWordSigned(m.LParam), HiWordSigned(m.LParam)};
    if (DoMouseWheel(brassel_windows_detail::ShiftOfMouseKeys(m.WParam & 0xFFFF), delta, p)) {
        m.Result = 1;
        return;
    }
    const int bar = MaxScrollPosition(1) > 0 ? 1 : MaxScrollPosition(0) > 0 ? 0 : -1;
    if (bar < 0) {
        DefaultHandler(m);
        return;
    }
    ScrollTo(bar, FScrollPos[bar] - delta * WheelLines * scrollcodes::LineStep / WheelNotch);
    m.Result = 1;
}

void TCustomForm::WMSizeForm(TMessage& m) {
    TWinControl::WMSize(m);
    UpdateScrollBars();
}

void TCustomForm::ScrollInView(TControl* control) {
    if (!Scrolls() || !control || control == this || !control->Parent() || !ContainsControl(control)) return;
    const TPoint corner = ScreenToClient(control->Parent()->ClientToScreen(TPoint{control->Left(), control->Top()}));
    const TRect client = ClientRect();
    auto follow = [&](int bar, int start, int length, int visible) {
        if (start < 0) return ScrollTo(bar, FScrollPos[bar] + start);
        // The near edge wins for a control larger than the client area; one
        // that fills half of it already stays, so that what lies before it
        // (a client-aligned view's tool bar) is not scrolled away.
        if (length > visible && visible - start >= visible / 2) return;
        const int end = start + std::min(length, visible);
        if (end > visible) ScrollTo(bar, FScrollPos[bar] + end - visible);
    };
    follow(0, corner.X, control->Width(), client.Width());
    follow(1, corner.Y, control->Height(), client.Height());
}
