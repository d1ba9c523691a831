/*
 * A panel that paints an edge of its own over the standard one, with corners cut by the chosen
 * step; the setter stores the step and repaints, and Paint applies it only when there is a border.
 */
#include "library/controls/TKLVPanel.h"

#include <algorithm>

#include "library/controls/KLVControlStyle.h"
#include "library/controls/TKLVComboBox.h"

TKLVPanel::TKLVPanel(TComponent* owner) : TPanel(owner) { ClearStyleElements(*this); }

TKLVPanel::TKLVPanel(HWND parentWindow) : TPanel(nullptr) {
    ClearStyleElements(*this);
    if (TWinControl* parent = FindControl(parentWindow)) SetParent(parent);
}

void TKLVPanel::SetRoundedCorner(int corner) {
    corner = std::clamp(corner, 0, 2);
    if (corner == FRoundedCorner) return;
    FRoundedCorner = corner;
    if (HandleAllocated()) Invalidate();
}

void TKLVPanel::Paint() {
    TPanel::Paint();
    if (BorderWidth() <= 0) return;
    // The cut cannot exceed the border: a corner of 2 with a border of 1 gives 1.
    const int cut = std::min(FRoundedCorner, BorderWidth());
    TColor outer = Color();
    TKLVComboBox::GetColorOfControlsParent(outer, this);
    TKLVComboBox::PaintControlEdges(Canvas(), ClientRect(), outer, Color(), cut, false, false, true, true, true, true,
                                    psSolid);
}
