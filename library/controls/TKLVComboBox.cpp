/*
 * A combo box with a fixed, owner-drawn list whose heights follow the font, with an optional flat
 * look and help for texts too long for the field. The long-text help works in two ways: MouseMove
 * shows the selected text as a hint while holding the mouse capture, and opening the list widens
 * it to its longest item. Both borrow state, hint settings or window bounds, that must be saved
 * first and put back by LeaveLongTextHint or KLVAdjustCloseUp. GetColorOfControlsParent also
 * serves other controls.
 */
#include "library/controls/TKLVComboBox.h"

#include <algorithm>
#include <cstdlib>

#include "library/controls/TKLVPanel.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "platform/windows/Forms.h"
#include "platform/windows/SystemMetrics.h"

TKLVComboBox::TKLVComboBox(TComponent* owner) : TCustomComboBox(owner) {
    ClearStyleElements(*this);
    SetStyle(csOwnerDrawFixed);
}

TKLVComboBox::~TKLVComboBox() {
    // The hint pause belongs to the whole application, so it must be restored even when the
    // control goes while its hint is up.
    if (FLongTextHint) LeaveLongTextHint();
}

// Takes 6/5 of the font height, rounded to the nearest pixel. The sign is dropped because font
// heights may be negative: -11 gives 66 / 5 = 13, and -13 gives 78 / 5 = 15 remainder 3, so 16.
int TKLVComboBox::ItemHeightFor(int fontHeight) {
    const int h = std::abs(fontHeight) * 6;
    return h / 5 + (h % 5 > 2 ? 1 : 0);
}

int TKLVComboBox::GetItemHt() const { return ItemHeightFor(Font()->Height()); }

int TKLVComboBox::ControlHeight() const { return GetItemHt() + 4 * GetSystemMetrics(SM_CYBORDER) - 2; }

void TKLVComboBox::CreateWnd() {
    TCustomComboBox::CreateWnd();
    ApplyHeights();
}

// The field is as high as the control; the list items follow the font by
// ItemHeight.
void TKLVComboBox::ApplyHeights() {
    if (Height() != ControlHeight()) SetBounds(Left(), Top(), Width(), ControlHeight());
    Invalidate();
}

// A new font means new heights: the window takes them as if made again.
void TKLVComboBox::KLVCMFontChanged(TMessage& m) {
    TCustomComboBox::Dispatch(m);
    // Loading needs no resize here, since CreateWnd applies the heights once the window is made.
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning)) return;
    if (HandleAllocated()) ApplyHeights();
}

AnsiString TKLVComboBox::GetKLVText() const {
    if (ItemIndex() < 0 || ItemIndex() >= Items()->Count()) return AnsiString();
    return Items()->Strings(ItemIndex());
}

// An exact match wins over one that ignores case and outer blanks, even when it comes later: with
// items "abc" and "ABC", the text "ABC" selects the second. Without a match the selection stays as
// it was.
void TKLVComboBox::SetKLVText(const AnsiString& text) {
    const AnsiString loose = AnsiUpperCase(Trim(text));
    int exact = -1, similar = -1;
    for (int i = 0; i < Items()->Count() && exact < 0; ++i) {
        const AnsiString item = Items()->Strings(i);
        if (item == text) exact = i;
        if (similar < 0 && AnsiUpperCase(Trim(item)) == loose) similar = i;
    }
    if (exact >= 0) SetItemIndex(exact);
    else if (similar >= 0) SetItemIndex(similar);
}

// The strip at the right, as wide as a scroll bar arrow, is left out, and an open list counts as
// outside.
bool TKLVComboBox::MouseInside(int x, int y) const {
    return HandleAllocated() && !DroppedDown() && x >= 0 && y >= 0 &&
           x < ClientWidth() - GetSystemMetrics(SM_CXHSCROLL) && y < ClientHeight();
}

void TKLVComboBox::LeaveLongTextHint() {
    FLongTextHint = false;
    SetShowHint(FSavedShowHint);
    SetHint(FSavedHint);
    Application->SetHintHidePause(FSavedHintHidePause);
    if (MouseCapture()) SetMouseCapture(false);
}

void TKLVComboBox::MouseMove(TShiftState shift, int x, int y) {
    TCustomComboBox::MouseMove(shift, x, y);
    // While the hint is up, a move can only end it. This also keeps the saved settings from being
    // overwritten by the hint's own.
    if (FLongTextHint) {
        if (!MouseInside(x, y) || !MouseCapture()) LeaveLongTextHint();
        return;
    }
    if (!FShowLongTextAsHint || !MouseInside(x, y) || MouseCapture()) return;
    if (ItemIndex() < 0 || ItemIndex() >= Items()->Count()) return;
    const AnsiString text = Items()->Strings(ItemIndex());
    if (Trim(text).empty()) return;
    // A one-pixel image serves only to measure the text in the control's font.
    auto context = TDeviceContext::CreateImage(1, 1);
    TCanvas canvas(context.get());
    canvas.Font()->Assign(Font());
    if (canvas.TextWidth(text) < ClientWidth() - 4) return;
    // With the capture held, moves beyond the control's edge still arrive here, which is how the
    // hint learns that it must end.
    SetMouseCapture(true);
    FLongTextHint = true;
    FSavedHintHidePause = Application->HintHidePause();
    Application->SetHintHidePause(60000);
    FSavedShowHint = ShowHint();
    FSavedHint = Hint();
    SetShowHint(true);
    SetHint(text);
}

void TKLVComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The hint goes first, so the capture is released before the standard handling of the press
    // begins.
    if (button == mbLeft && FLongTextHint) LeaveLongTextHint();
    TCustomComboBox::MouseDown(button, shift, x, y);
}

void TKLVComboBox::SetControlDrawStyle(TKLVControlDrawStyle style) {
    if (style == FControlDrawStyle) return;
    FControlDrawStyle = style;
    Invalidate();
}

void TKLVComboBox::SetPaintAeroDisabledBk(bool value) {
    if (value == FPaintAeroDisabledBk) return;
    FPaintAeroDisabledBk = value;
    if (!Enabled()) Invalidate();
}

// Runs a key through KeyDown and tells whether it was used up, which KeyDown signals by setting it
// to 0. A key already 0 would look used, so it is turned away first.
bool TKLVComboBox::ProcessKeyDown(int& key, TShiftState shift) {
    if (key == 0) return false;
    KeyDown(key, shift);
    return key == 0;
}

// Left and Right close and open the list; Up and Down would step the
// selection of a closed list behind the user's back, so they do nothing.
void TKLVComboBox::KeyDown(int& key, TShiftState shift) {
    TCustomComboBox::KeyDown(key, shift);
    switch (key) {
        case VK_LEFT: SetDroppedDown(false); break;
        case VK_RIGHT: SetDroppedDown(true); break;
        case VK_UP:
        case VK_DOWN:
            // In an open list the key keeps its value, so the list can still step through its
            // items.
            if (DroppedDown()) return;
            break;
        default: return;
    }
    key = 0;
}

void TKLVComboBox::KLVWMGetDlgCode(TMessage& m) {
    TCustomComboBox::Dispatch(m);
    // A closed list claims the arrows, which dialog navigation would otherwise take to move the
    // focus before KeyDown saw them.
    if (!DroppedDown()) m.Result |= DLGC_WANTARROWS;
}

void TKLVComboBox::KLVCNCommand(TMessage& m) {
    TCustomComboBox::Dispatch(m);
    switch (CommandCode(m.WParam)) {
        case CBN_CLOSEUP:
            KLVAdjustCloseUp();
            // Posted rather than called, so OnCloseUp runs after this notification has been
            // handled and the bounds are restored.
            PostMessage(Handle(), WM_USER_COMBO_CLOSEUP);
            break;
        case CBN_DROPDOWN:
            if (FShowLongTextAsHint) KLVAdjustDropDown();
            break;
        default: break;
    }
}

void TKLVComboBox::WMUserComboCloseUp(TMessage&) {
    if (OnCloseUp) OnCloseUp(this);
}

// Widens the list to its longest item, within the screen width, and shifts the control left when
// the wider list would pass the monitor's right edge. KLVAdjustCloseUp undoes both from
// FSavedWidth and FSavedLeft.
void TKLVComboBox::KLVAdjustDropDown() {
    FSavedWidth = Width();
    int margin = 8;
    int rows = Items()->Count();
    if (DropDownCount() < rows) {
        rows = DropDownCount();
        margin += GetSystemMetrics(SM_CXVSCROLL);
    }
    // An empty list still gets the height of one row.
    rows = std::max(rows, 1);
    const int height = GetItemHt() * rows + Height() + 2;
    // The limit is never below the present width, so the control cannot shrink.
    const int limit = std::max(Screen->Width(), FSavedWidth);
    int width = FSavedWidth;
    {
        auto context = TDeviceContext::CreateImage(1, 1);
        TCanvas canvas(context.get());
        canvas.Font()->Assign(Font());
        for (int i = 0; i < Items()->Count(); ++i)
            width = std::max(width, canvas.TextWidth(Items()->Strings(i)) + margin);
    }
    width = std::min(width, limit);
    FSavedLeft = Left();
    const TPoint origin = ClientOrigin();
    const TRect monitor = MonitorRectNearest(origin);
    // On a monitor 1920 wide starting at 0, a list 300 wide has 1620 free. A control at 1800 is
    // 180 too far right and moves left by that much. Only this difference is applied, because Left
    // counts from the parent and the origin from the screen.
    const int distance = std::abs(monitor.Left - origin.X);
    const int free = std::max(0, monitor.Width() - width);
    const int left = distance > free ? FSavedLeft - (distance - free) : FSavedLeft;
    SetWindowPos(left, Top(), width, height);
}

void TKLVComboBox::KLVAdjustCloseUp() {
    if (!FShowLongTextAsHint) return;
    SetWindowPos(FSavedLeft, Top(), FSavedWidth, Height());
}

void TKLVComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState) {
    TCanvas* canvas = ItemCanvas();
    // Cleared before the index check, so a field without a selection is drawn blank.
    canvas->FillRect(rect);
    if (index < 0 || index >= Items()->Count()) return;
    bool grayed = false;
    if (OnIsItemGrayed) {
        try {
            OnIsItemGrayed(this, index, grayed);
        } catch (...) {
            // A failing handler must not stop the painting; its item is drawn as not grayed, even
            // if the flag was set before the throw.
            grayed = false;
        }
    }
    if (grayed) canvas->Font()->SetColor(clGrayText);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(rect.Left + 2, rect.Top, Items()->Strings(index));
}

void TKLVComboBox::DoEnter() {
    TCustomComboBox::DoEnter();
    if (FControlDrawStyle == klvcdsAero) Invalidate();
}

// The flat look over the standard one: the frame tells focus and the
// disabled state, the pixels outside it take the parent's colour.
void TKLVComboBox::PaintWindow(TCanvas& canvas) {
    TCustomComboBox::PaintWindow(canvas);
    if (FControlDrawStyle != klvcdsAero) return;
    const TRect c = ClientRect();
    TColor fill = Enabled() ? Color() : FAero.DisabledBk;
    // Starts as the fill colour, which remains if no parent supplies one.
    TColor parent = fill;
    GetColorOfControlsParent(parent, this);
    if (!Enabled()) fill = FPaintAeroDisabledBk ? FAero.DisabledBk : parent;
    // An enabled control without focus gets a frame in its fill colour, so the frame blends in.
    const TColor frame = Focused() ? FAero.FocusFrame : Enabled() ? fill : FAero.DisabledFrame;
    // The fill covers what the standard painting drew, so the text has to be written again in the
    // disabled colour.
    if (!Enabled()) {
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(fill);
        canvas.FillRect(c);
        const AnsiString text = GetKLVText();
        if (!Trim(text).empty()) {
            const TRect inner{c.Left + 2, c.Top + 2, c.Right - 2, c.Bottom - 2};
            canvas.Font()->Assign(Font());
            canvas.Font()->SetColor(FAero.DisabledText);
            canvas.Brush()->SetStyle(bsClear);
            canvas.TextRect(inner, inner.Left + 3, inner.Top + 1, text);
            canvas.Brush()->SetStyle(bsSolid);
        }
    }
    PaintControlEdges(&canvas, c, parent, frame, 1, true, false, true, true, true, true, psSolid);
}

// From the control's parent upwards, by class name: a styled panel answers
// with its colour unless it is to be ignored or shows its parent's
// background; a plain panel the same; a form always; anything else is
// passed over.
bool TKLVComboBox::GetColorOfControlsParent(TColor& color, const TControl* control) {
    // On false the caller's colour is untouched, so callers set their fallback beforehand.
    if (!control) return false;
    for (const TWinControl* parent = control->Parent(); parent; parent = parent->Parent()) {
        if (parent->InheritsFrom("TKLVPanel")) {
            const auto* panel = static_cast<const TKLVPanel*>(parent);
            // Goes on to the next parent at once, so a styled panel passed over here is not tested
            // again as a plain one.
            if (panel->IgnoreAsParentColor() || panel->ParentBackground()) continue;
            color = panel->Color();
            return true;
        }
        if (parent->InheritsFrom("TPanel")) {
            const auto* panel = static_cast<const TPanel*>(parent);
            if (panel->ParentBackground()) continue;
            color = panel->Color();
            return true;
        }
        if (parent->InheritsFrom("TCustomForm")) {
            color = parent->Color();
            return true;
        }
    }
    return false;
}
