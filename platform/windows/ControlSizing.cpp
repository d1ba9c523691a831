// The size rules of controls: constraints, automatic size, anchors and
// scaling.
#include <algorithm>
#include <cstdlib>

#include "platform/windows/Controls.h"

// Divides magnitudes in 64 bits and puts the sign back last, so halves round away from zero:
// MulDiv(5, 3, 2) is (15 + 1) / 2 = 8 and MulDiv(-5, 3, 2) is -8. A zero divisor gives -1, which
// looks like an ordinary result, so the callers here rule it out first.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    int64_t q = c;
    const bool negative = (p < 0) != (q < 0);
    p = std::llabs(p);
    q = std::llabs(q);
    const int64_t r = (p + q / 2) / q;
    return static_cast<int>(negative ? -r : r);
}

bool ChangesScale(int m, int d) {
    const bool negative = (m > 0 && d < 0) || (m < 0 && d > 0);
    return m != d && d != 0 && !negative;
}

// The minimum is applied last and so wins over a smaller maximum: with a minimum of 50 and a
// maximum of 30, a width of 40 becomes 30 and then 50. A maximum of 0 means no limit.
void TSizeConstraints::Apply(int& width, int& height) const {
    if (FMaxWidth > 0) width = std::min(width, FMaxWidth);
    if (FMaxHeight > 0) height = std::min(height, FMaxHeight);
    width = std::max(width, FMinWidth);
    height = std::max(height, FMinHeight);
}

void TControl::ApplySizeRules(int& width, int& height) {
    // If CanAutoSize changes the bounds of this control, SetBounds comes back here; the flag makes
    // that inner call take the constraints alone instead of recursing.
    if (FAutoSize && !FAutoSizing) {
        FAutoSizing = true;
        int w = width, h = height;
        try {
            if (CanAutoSize(w, h)) {
                width = std::max(w, 0);
                height = std::max(h, 0);
            }
        } catch (...) {
            FAutoSizing = false;
            throw;
        }
        FAutoSizing = false;
    }
    FConstraints->Apply(width, height);
}

bool TControl::CanAutoSize(int&, int&) { return false; }

void TControl::AdjustSize() {
    // SetBounds applies the rules before it compares the sizes.
    SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetAutoSize(bool autoSize) {
    if (autoSize == FAutoSize) return;
    FAutoSize = autoSize;
    if (autoSize) AdjustSize();
}

void TControl::SetAnchors(TAnchors anchors) {
    FAnchors = anchors;
    UpdateAnchorRules();
}

// Takes the present bounds and parent extent as the reference for AnchorTo. Later positions are
// worked out from this snapshot and not from the last result, so rounding does not add up over
// many resizes.
void TControl::UpdateAnchorRules() {
    const TRect area = FParent ? FParent->LayoutArea() : TRect{0, 0, 0, 0};
    const TRect b = BoundsRect();
    FAnchorBounds = TRect{b.Left - area.Left, b.Top - area.Top, b.Right - area.Left, b.Bottom - area.Top};
    // An extent of -1 marks a control without a parent, and Anchor then leaves the axis as it is.
    FAnchorParentWidth = FParent ? area.Width() : -1;
    FAnchorParentHeight = FParent ? area.Height() : -1;
}

namespace {

// Where one axis of a control goes when its parent's extent changed from
// `was` to `now`: both anchors stretch it, the far one moves it, none keeps
// its centre at the same share of the parent.
void Anchor(bool nearEdge, bool farEdge, int was, int now, int& start, int& length) {
    if (was < 0 || was == now) return;
    // For a parent going from 200 to 260, both anchors add 60 to the length and the far one alone
    // adds 60 to the start. With neither, a start of 80 and length of 40 have their centre at 100,
    // which goes to 130, so the start becomes 110.
    if (nearEdge && farEdge) {
        length = std::max(length + now - was, 0);
    } else if (farEdge) {
        start += now - was;
    } else if (!nearEdge) {
        const int centre = start + length / 2;
        start = (was > 0 ? MulDiv(centre, now, was) : centre) - length / 2;
    }
}

}  // namespace

void TControl::AnchorTo(const TRect& area) {
    if (FAlign != alNone || FAnchors == TAnchors{akLeft, akTop}) return;
    int left = FAnchorBounds.Left, width = FAnchorBounds.Width();
    int top = FAnchorBounds.Top, height = FAnchorBounds.Height();
    Anchor(FAnchors.Contains(akLeft), FAnchors.Contains(akRight), FAnchorParentWidth, area.Width(), left, width);
    Anchor(FAnchors.Contains(akTop), FAnchors.Contains(akBottom), FAnchorParentHeight, area.Height(), top, height);
    // Keeps SetBounds from taking a new snapshot. Otherwise a stretched control squeezed to width
    // 0 would lose its old width and could not get it back when the parent grows again.
    FAnchorMove = true;
    try {
        SetBounds(area.Left + left, area.Top + top, width, height);
    } catch (...) {
        FAnchorMove = false;
        throw;
    }
    FAnchorMove = false;
}

void TControl::ChangeScale(int m, int d) {
    if (!ChangesScale(m, d)) return;
    TSizeConstraints& c = *FConstraints;
    auto scaled = [m, d](int v) { return v > 0 ? MulDiv(v, m, d) : v; };
    c.SetMinWidth(scaled(c.MinWidth()));
    c.SetMinHeight(scaled(c.MinHeight()));
    c.SetMaxWidth(scaled(c.MaxWidth()));
    c.SetMaxHeight(scaled(c.MaxHeight()));
    // The right and bottom edges are scaled too, so neighbours stay joined.
    const int left = MulDiv(FLeft, m, d);
    const int top = MulDiv(FTop, m, d);
    // At a scale of 3 to 2, left 1 and width 1 give edges 2 and 3, so the width stays 1. Scaled by
    // itself the width would round to 2 and overlap a neighbour that starts at 2 and moves to 3.
    const int width = MulDiv(FLeft + FWidth, m, d) - left;
    const int height = MulDiv(FTop + FHeight, m, d) - top;
    SetBounds(left, top, width, height);
    if (!FParentFont) FFont->SetSize(MulDiv(FFont->Size(), m, d));
}

void TWinControl::ChangeScale(int m, int d) {
    if (!ChangesScale(m, d)) return;
    DisableAlign();
    try {
        for (TControl* child : FControls) child->ChangeScale(m, d);
        TControl::ChangeScale(m, d);
        // The anchors measure from the scaled layout, not from the old one.
        for (TControl* child : FControls) child->UpdateAnchorRules();
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

// Fits the client area to the furthest right and bottom edges of the visible children. Those with
// alClient are skipped, since they take their size from this control and would hold it at its
// present one. With no child to measure the size is left alone.
bool TWinControl::CanAutoSize(int& newWidth, int& newHeight) {
    int right = 0, bottom = 0;
    bool any = false;
    for (TControl* child : FControls) {
        if (!child->Visible() || child->Align() == alClient) continue;
        right = std::max(right, child->Left() + child->Width());
        bottom = std::max(bottom, child->Top() + child->Height());
        any = true;
    }
    if (!any) return false;
    const TRect client = ClientRect();
    // Keep the frame round the children.
    newWidth = right + Width() - client.Width();
    newHeight = bottom + Height() - client.Height();
    return true;
}
