#include "library/controls/TKLVComboBox.h"

#include "library/controls/TKLVPanel.h"

TKLVComboBox::TKLVComboBox(TComponent* owner) : TCustomComboBox(owner) { ClearStyleElements(*this); }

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
