/*
 * Draws a speed button and tracks its state through mouse presses, group changes and hovering.
 * FDown is the lasting state within a group, while FState is the look of the moment: a press sets
 * FDragging, moves switch FState as the pointer leaves and returns, and the release settles FState
 * again from FDown. Paint reads these fields afresh each time, so a change to them is followed by
 * Invalidate where it shows.
 */
#include "platform/windows/Buttons.h"

#include <algorithm>

#include "platform/windows/StdCtrls.h"

namespace {

// A caption's extent as DrawText gives it: "&" marks the accelerator and
// takes no room ("&&" is one "&").
TSize CaptionExtent(TCanvas& c, const AnsiString& caption) {
    // DT_CALCRECT makes DrawText size the rectangle instead of drawing, so an empty one can go in
    // and the extent comes out.
    TRect r{0, 0, 0, 0};
    c.DrawText(caption, r, DT_SINGLELINE | DT_CALCRECT);
    return TSize{r.Width(), r.Height()};
}

}  // namespace

// The glyph bitmap exists from the start and is assigned to rather than replaced, so Paint and
// SetGlyph need no null check.
TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), FGlyph(std::make_unique<TBitmap>()) {
    SetBounds(0, 0, 23, 22);
    ControlStyle().Exclude(csCaptureMouse);
    SetParentColor(true);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGroupIndex(int index) {
    FGroupIndex = index;
    if (index == 0 && FDown) SetDown(false);
}

void TSpeedButton::SetDown(bool down) {
    if (FGroupIndex == 0) down = false;
    if (down == FDown) return;
    // A button that is down refuses to come up by itself unless AllowAllUp is set; pressing
    // another button of the group is then what raises it.
    if (FDown && !down && !FAllowAllUp) return;
    FDown = down;
    FState = down ? bsExclusive : bsUp;
    if (down) UpdateExclusive();
    Invalidate();
}

// The other buttons of the group come up.
void TSpeedButton::UpdateExclusive() {
    // Only direct children of the same parent count as the group, so equal group indexes under
    // different parents don't affect each other.
    if (FGroupIndex == 0 || !Parent()) return;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
        if (!other || other == this || other->FGroupIndex != FGroupIndex || !other->FDown) continue;
        // Written directly, because SetDown(false) would be refused when the other button lacks
        // AllowAllUp.
        other->FDown = false;
        other->FState = bsUp;
        other->Invalidate();
    }
}

void TSpeedButton::SetFlat(bool flat) {
    FFlat = flat;
    Invalidate();
}

void TSpeedButton::SetGlyph(const TBitmap* glyph) {
    FGlyph->Assign(glyph);
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int count) {
    // Paint divides the glyph's width by this count, so it must not be zero; four is the number of
    // button states.
    FNumGlyphs = std::clamp(count, 1, 4);
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout layout) {
    FLayout = layout;
    Invalidate();
}

void TSpeedButton::SetMargin(int margin) {
    // Any negative margin becomes -1, which Paint takes as centred.
    FMargin = std::max(margin, -1);
    Invalidate();
}

void TSpeedButton::SetSpacing(int spacing) {
    FSpacing = spacing;
    Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) return;
    // A button that is already down keeps its look, but the press is still tracked so that the
    // release can toggle it.
    if (!FDown) {
        FState = bsDown;
        Invalidate();
    }
    FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!FDragging) return;
    const bool inside = x >= 0 && x < Width() && y >= 0 && y < Height();
    // Dragging off the button shows its resting look again, and coming back shows it pressed;
    // FDown doesn't change until the release.
    const TButtonState state = inside ? bsDown : (FDown ? bsExclusive : bsUp);
    if (state == FState) return;
    FState = state;
    Invalidate();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (!FDragging || button != mbLeft) return;
    FDragging = false;
    const bool inside = x >= 0 && x < Width() && y >= 0 && y < Height();
    if (FGroupIndex == 0) {
        FState = bsUp;
        Invalidate();
        return;
    }
    if (inside) SetDown(!FDown);
    // Set again even after SetDown, which may have refused the change or not been called, while
    // MouseMove may have left bsDown here.
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
}

void TSpeedButton::CMMouseEnterButton(TMessage& m) {
    FMouseInControl = true;
    // The pointer matters to the look of a flat button alone, whose edge comes and goes with it.
    if (FFlat) Invalidate();
    CMMouseEnter(m);
}

// Alt with the caption's accelerator clicks the button.
void TSpeedButton::CMDialogCharButton(TMessage& m) {
    // A hidden or disabled button, or one on a hidden parent, must leave the accelerator to
    // others; Result 1 reports it as taken.
    const bool shown = Visible() && Enabled() && Parent() && Parent()->Visible();
    if (shown && IsAccel(static_cast<char>(m.WParam & 0xFF), Caption())) {
        Click();
        m.Result = 1;
        return;
    }
    m.Result = 0;
}

void TSpeedButton::CMMouseLeaveButton(TMessage& m) {
    FMouseInControl = false;
    if (FFlat) Invalidate();
    CMMouseLeave(m);
}

// The standard look: the face, a raised edge (sunken when down; a flat
// button only under the mouse), the glyph's cell for the state and the caption.
void TSpeedButton::Paint() {
    TCanvas& c = *Canvas();
    const TRect r = ClientRect();
    c.Brush()->SetColor(clBtnFace);
    c.FillRect(r);
    const bool down = FState == bsDown || FState == bsExclusive || FDown;
    if (!FFlat || FMouseInControl || down) {
        TRect edge = r;
        c.DrawEdge(edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    const TButtonState state = !Enabled() ? bsDisabled : FState;
    // The enum order is the cell order: up 0, disabled 1, down 2, exclusive 3. A state without a
    // cell of its own falls back to cell 0, so a two-cell glyph shows its up picture when pressed.
    int cell = static_cast<int>(state);
    if (cell >= FNumGlyphs) cell = 0;
    const int offset = down ? 1 : 0;
    int glyphWidth = 0, glyphHeight = 0;
    if (!FGlyph->Empty()) {
        glyphWidth = FGlyph->Width() / FNumGlyphs;
        glyphHeight = FGlyph->Height();
    }
    c.Font()->Assign(Font());
    const TSize text = Caption().empty() ? TSize{0, 0} : CaptionExtent(c, Caption());
    const int textWidth = text.cx;
    const int textHeight = text.cy;
    // The spacing counts only when there are both a glyph and a caption. With a 16-pixel cell,
    // spacing 4 and a 30-pixel caption the total is 50; in a width of 100 the cell starts at 25
    // and the caption at 45.
    const int gap = glyphWidth > 0 && textWidth > 0 ? FSpacing : 0;
    const int total = glyphWidth + gap + textWidth;
    int x = FMargin < 0 ? (r.Width() - total) / 2 : FMargin;
    if (glyphWidth > 0) {
        // The cell is copied to a bitmap of its own so that it can be drawn transparently without
        // its neighbours.
        TBitmap cellBitmap(glyphWidth, glyphHeight);
        TCanvas* cc = cellBitmap.Canvas();
        cc->CopyRect(Rect(0, 0, glyphWidth, glyphHeight), FGlyph->Canvas(),
                     Rect(cell * glyphWidth, 0, cell * glyphWidth + glyphWidth, glyphHeight));
        cellBitmap.SetTransparent(true);
        c.Draw(x + offset, (r.Height() - glyphHeight) / 2 + offset, &cellBitmap);
    }
    if (textWidth > 0) {
        c.Brush()->SetStyle(bsClear);
        const int left = x + glyphWidth + gap + offset, top = (r.Height() - textHeight) / 2 + offset;
        TRect place{left, top, left + textWidth, top + textHeight};
        c.DrawText(Caption(), place, DT_SINGLELINE | DT_NOCLIP);
    }
}
