// The filter panel and the mouse: what lies under a point, the hover with
// its hint, the capture that tells the panel the pointer left, the wheel
// taken from whatever has the focus, clicks, and the shown press.
#include <algorithm>

#include "library/controls/TMAdvFilterPanel.h"
#include "platform/SyncObjs.h"

// Left and top belong to the rectangle, right and bottom do not: one from 10 to 20 is hit from 10
// to 19, touching rectangles never share a point, and an empty one is never hit.
bool TMAdvFilterPanel::RectHit(int x, int y, const TRect& r) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

bool TMAdvFilterPanel::IsWorking() const {
    const TComponentState state = ComponentState();
    return HandleAllocated() && !state.Contains(csLoading) && !state.Contains(csDesigning) &&
           !state.Contains(csDestroying);
}

bool TMAdvFilterPanel::TestPanelHit(int x, int y) {
    if (!IsWorking() || !RectHit(x, y, ClientRect())) return false;
    // While the panel holds the capture it also gets moves made over other windows, so a point
    // inside its client area counts only if the panel is the window on top there.
    return WindowFromPoint(ClientToScreen(TPoint{x, y})) == Handle();
}

int TMAdvFilterPanel::TestBtnHit(int x, int y, TMFilterButtonPart& part, bool& partlyHidden) {
    part = fbpNone;
    partlyHidden = false;
    if (!TestPanelHit(x, y)) return -1;
    int cx = x, cy = y;
    ClientPoint2TotalPoint(cx, cy);
    int index = -1;
    for (int i = 0; i < FButtons->Count() && index < 0; ++i)
        if (RectHit(cx, cy, FButtons->GetButtons(i)->BtnRect)) index = i;
    if (index < 0) return -1;
    const TMFilterButton* b = FButtons->GetButtons(index);
    TRect client = b->BtnRect;
    TotalRect2ClientRect(client);
    const int height = ClientRect().Height();
    // Looks at the top and bottom edges only, with a pixel of slack: in a height of 100 a button
    // from 90 to 105 is partly hidden, one from 90 to 101 is not.
    partlyHidden = (client.Top < -1 && client.Bottom > 1) || (client.Top > 1 && client.Bottom > height + 1);

    TRect shortcut, picture, caption, text, close;
    RecalculateBtnParts(shortcut, picture, caption, text, close, b);
    const TRect& r = b->BtnRect;
    // The cross, the shortcut and the picture are easier to hit: their areas
    // reach to within 2 pixels of the button's edges.
    const auto widened = [&r](TRect area, bool toRight) {
        if (toRight) area.Right = std::max(area.Right, r.Right - 2);
        else area.Left = std::min(area.Left, r.Left + 2);
        area.Top = std::min(area.Top, r.Top + 2);
        area.Bottom = std::max(area.Bottom, r.Bottom - 2);
        return area;
    };
    const auto inside = [&](const TRect& area, TMFilterButtonPart which) {
        if (!RectHit(cx, cy, area)) return -1;
        part = which;
        return index;
    };
    // The column decides the part, then the widened area must hold the point as well. For a button
    // from 10 to 110 with a cross from 95 to 105, x 107 is on the cross, while 108 gives -1, as if
    // no button were there.
    if (close.Width() > 0 && cx >= close.Left) return inside(widened(close, true), fbpClose);
    if (shortcut.Width() > 0 && cx < shortcut.Right) return inside(widened(shortcut, false), fbpShortcut);
    if (picture.Width() > 0 && cx < picture.Right) return inside(widened(picture, false), fbpPicture);
    if (RectHit(cx, cy, shortcut)) part = fbpShortcut;
    else if (RectHit(cx, cy, text)) part = fbpText;
    else if (RectHit(cx, cy, caption)) part = fbpCaption;
    return index;
}

void TMAdvFilterPanel::SetHighlightedBtn(int index, bool onCross) {
    if (!IsValidIndex(index)) {
        index = -1;
        onCross = false;
    }
    // Moving between a button's cross and the rest of it counts as a change too, since the hint is
    // chosen by it.
    const bool changed = index != FHotIndex || onCross != FHotOnCross;
    if (changed) {
        const int before = FHotIndex;
        FHotIndex = index;
        FHotOnCross = onCross;
        InvalidateBtn(before);
        InvalidateBtn(index);
    }
    if (FHotIndex >= 0 && changed) {
        SetHint(onCross ? CloseFilterHint : FButtons->GetButtons(index)->Hint);
        if (Application) Application->CancelHint();
    } else if (FHotIndex < 0 && !Hint().empty()) {
        SetHint("");
        if (Application) Application->CancelHint();
    }
}

void TMAdvFilterPanel::BeginBetterMouseCapture() {
    if (GetCapture() != Handle()) SetCapture(Handle());
    // FWheelHooked keeps the hook from being set twice; a second time would save the panel's own
    // hook as the earlier one, and WheelHook would then call itself without end.
    if (!Application || !SmartMouseWheel || !CanWheelUpOrDown() || FWheelHooked) return;
    FSavedMessageHook = Application->OnMessage;
    Application->OnMessage = [this](TMessage& m, HWND window, bool& handled) { WheelHook(m, window, handled); };
    FWheelHooked = true;
}

// Puts the earlier message hook back before the capture goes: ReleaseCapture sends
// WM_CAPTURECHANGED, which leads back here through WndProc and finds FWheelHooked already false.
// That path passes keepCapture as true because the capture has already moved.
void TMAdvFilterPanel::EndBetterMouseCapture(bool keepCapture) {
    if (FWheelHooked) {
        if (Application) Application->OnMessage = FSavedMessageHook;
        FSavedMessageHook = nullptr;
        FWheelHooked = false;
    }
    if (!keepCapture && HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    SetHighlightedBtn(-1, false);
}

// Sends the wheel to the panel whichever window has the focus and marks it handled, so the focused
// window does not scroll as well. Other messages go on to the hook that was there before.
void TMAdvFilterPanel::WheelHook(TMessage& m, HWND window, bool& handled) {
    if (m.Msg == WM_MOUSEWHEEL) {
        SendMessage(Handle(), m.Msg, m.WParam, m.LParam);
        handled = true;
        return;
    }
    if (FSavedMessageHook) FSavedMessageHook(m, window, handled);
}

void TMAdvFilterPanel::WndProc(TMessage& message) {
    if (message.Msg == WM_CAPTURECHANGED) EndBetterMouseCapture(true);
    if (message.Msg == WM_MADVFILTERPANELEDITLOSTFOCUS) {
        WMMAdvFilterPanelEditLostFocus(message);
        return;
    }
    TMAutoScrollingControl::WndProc(message);
    if (message.Msg == WM_GETDLGCODE) message.Result |= DLGC_WANTARROWS;
}

void TMAdvFilterPanel::MouseMove(TShiftState shift, int x, int y) {
    TMAutoScrollingControl::MouseMove(shift, x, y);
    if (TestPanelHit(x, y)) {
        BeginBetterMouseCapture();
        TMFilterButtonPart part;
        bool partlyHidden;
        int index = TestBtnHit(x, y, part, partlyHidden);
        if (index < 0) {
            FHoverX = FHoverY = -1;
        } else {
            if (FHoverX < 0) {
                FHoverX = x;
                FHoverY = y;
            }
            // A pointer that only just arrived lights nothing: a button
            // lights once the pointer is more than 1.41 pixels on.
            const int dx = x - FHoverX, dy = y - FHoverY;
            // A move of 1 across and 1 down sums to 2 and stays dark; 2 across gives 4 and lights.
            if (dx * dx + dy * dy <= 2) index = -1;
        }
        SetHighlightedBtn(index, part == fbpClose);
        return;
    }
    EndBetterMouseCapture(false);
    FHoverX = FHoverY = -1;
    if (IsWorking()) SetHighlightedBtn(-1, false);
}

void TMAdvFilterPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TMAutoScrollingControl::MouseDown(button, shift, x, y);
    SetHighlightedBtn(-1, false);
    if (!IsWorking() || (button != mbLeft && button != mbRight)) {
        if (!IsWorking()) EndBetterMouseCapture(false);
        return;
    }
    if (!TestPanelHit(x, y)) {
        EndBetterMouseCapture(false);
        return;
    }
    TMFilterButtonPart part;
    bool partlyHidden;
    const int index = TestBtnHit(x, y, part, partlyHidden);
    TMFilterButton* hit = index >= 0 ? FButtons->GetButtons(index) : nullptr;
    if (button == mbRight) {
        EndBetterMouseCapture(false);
        // Without a menu handler, the hover and the capture just ended are taken up again.
        if (OnFilterPanelMenuPopup) OnFilterPanelMenuPopup(this, hit, x, y);
        else MouseMove(shift, x, y);
        return;
    }
    if (!hit) return;
    // A click on a button cut off at the top or bottom only scrolls it into view; no click event
    // follows.
    if (partlyHidden) {
        ScrollBtnInView(index);
        return;
    }
    EndBetterMouseCapture(false);
    if (part == fbpClose) {
        EmulateBtnClick(index, true, true);
        CloseEditor();
        if (OnFilterButtonClose) OnFilterButtonClose(this, hit);
    } else if (hit->Editable()) {
        OpenEditor(hit, false);
    } else {
        EmulateBtnClick(index, false, true);
        CloseEditor();
        if (OnFilterButtonClick) OnFilterButtonClick(this, hit);
    }
}

// Shows a press by painting the button pressed, waiting PressShownMs and taking the state back in
// TPressShown's destructor. The calling thread is blocked meanwhile, so without the Update before
// Sleep the pressed look would not appear.
void TMAdvFilterPanel::EmulateBtnClick(int index, bool onCross, bool update) {
    if (!IsWorking() || !IsValidIndex(index)) return;
    struct TPressShown {
        TMAdvFilterPanel* Panel;
        int Index;
        bool Update;
        ~TPressShown() {
            // The press ends also when painting fails.
            Panel->SetPressed(-1, false);
            Panel->InvalidateBtn(Index);
            // Without this the released look waits for the next paint message.
            if (Update) Panel->Update();
        }
    };
    SetPressed(index, onCross);
    InvalidateBtn(index);
    TPressShown shown{this, index, update};
    Update();
    Sleep(PressShownMs);
}
