#include "library/controls/TKLVComboBox.h"

#include <cstdlib>

#include "library/controls/TKLVPanel.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "platform/windows/Forms.h"
#include "platform/windows/SystemMetrics.h"

TKLVComboBox::TKLVComboBox(TComponent* owner) : TCustomComboBox(owner) { ClearStyleElements(*this); }

TKLVComboBox::~TKLVComboBox() {
    if (FLongTextHint) LeaveLongTextHint();
}

int TKLVComboBox::ItemHeightFor(int fontHeight) {
    const int h = std::abs(fontHeight) * 6;
    return h / 5 + (h % 5 > 2 ? 1 : 0);
}

int TKLVComboBox::GetItemHt() const { return ItemHeightFor(Font()->Height()); }

int TKLVComboBox::ControlHeight() const { return GetItemHt() + 4 * GetSystemMetrics(SM_CYBORDER) - 2; }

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

bool TKLVComboBox::MouseInside(int x, int y) const {
    return HandleAllocated() && x >= 0 && y >= 0 && x < ClientWidth() - GetSystemMetrics(SM_CXHSCROLL) &&
           y < ClientHeight();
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
    if (FLongTextHint) {
        if (!MouseInside(x, y) || !MouseCapture()) LeaveLongTextHint();
        return;
    }
    if (!FShowLongTextAsHint || !MouseInside(x, y) || MouseCapture()) return;
    if (ItemIndex() < 0 || ItemIndex() >= Items()->Count()) return;
    const AnsiString text = Items()->Strings(ItemIndex());
    if (Trim(text).empty()) return;
    auto context = TDeviceContext::CreateImage(1, 1);
    TCanvas canvas(context.get());
    canvas.Font()->Assign(Font());
    if (canvas.TextWidth(text) < ClientWidth() - 4) return;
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
    if (button == mbLeft && FLongTextHint) LeaveLongTextHint();
    TCustomComboBox::MouseDown(button, shift, x, y);
}

void TKLVComboBox::SetControlDrawStyle(TKLVControlDrawStyle style) {
    if (style == FControlDrawStyle) return;
    FControlDrawStyle = style;
    Invalidate();
}

// From the control's parent upwards, by class name: a styled panel answers
// with its colour unless it is to be ignored or shows its parent's
// background; a plain panel the same; a form always; anything else is
// passed over.
bool TKLVComboBox::GetColorOfControlsParent(TColor& color, const TControl* control) {
    if (!control) return false;
    for (const TWinControl* parent = control->Parent(); parent; parent = parent->Parent()) {
        if (parent->InheritsFrom("TKLVPanel")) {
            const auto* panel = static_cast<const TKLVPanel*>(parent);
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
