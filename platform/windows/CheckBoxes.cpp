/*
 * Implements the behaviour shared by check boxes and radio buttons, then what sets each apart.
 * TButtonControl turns a left click or Space into a call of Toggle, and its Paint places the box
 * and caption but leaves the mark to PaintMark. The derived classes change their state in SetState
 * or SetChecked, which repaint and then call Click, so a change made from code raises a click just
 * as one by the user does.
 */
#include "platform/windows/CheckBoxes.h"

#include "platform/windows/Forms.h"

namespace {

// The side of the square mark box in pixels; TRadioButton::PaintMark insets its dot by 4 on each
// side, which leaves 5 of these 13.
constexpr int StandardBox = 13;
constexpr int CaptionGap = 4;

}  // namespace

TButtonControl::TButtonControl(TComponent* owner) : TCustomControl(owner) {
    // The click is the change of state, not the press and release.
    ControlStyle().Exclude(csClickEvents);
    SetTabStop(true);
    SetColor(clBtnFace);
    SetBounds(0, 0, 97, 17);
}

void TButtonControl::SetAlignment(TAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    Invalidate();
}

void TButtonControl::SetWordWrap(bool wrap) {
    if (wrap == FWordWrap) return;
    FWordWrap = wrap;
    Invalidate();
}

void TButtonControl::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect all = ClientRect();
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(all);
    // At the default height of 17 the box starts at (17 - 13) / 2 = 2 and ends at 15.
    const int top = (all.Height() - StandardBox) / 2;
    const bool boxLeft = FAlignment == taRightJustify;
    const TRect box = boxLeft ? TRect{0, top, StandardBox, top + StandardBox}
                              : TRect{all.Right - StandardBox, top, all.Right, top + StandardBox};
    PaintMark(canvas, box);
    if (Caption().empty()) return;
    // The mark leaves its own colours on the brush; the caption stands on
    // the control's face.
    canvas.Brush()->SetColor(Color());
    canvas.Brush()->SetStyle(bsClear);
    TRect text = boxLeft ? TRect{StandardBox + CaptionGap, 1, all.Right - 1, all.Bottom - 1}
                         : TRect{1, 1, all.Right - StandardBox - CaptionGap, all.Bottom - 1};
    canvas.Font()->Assign(Font());
    if (!Enabled()) canvas.Font()->SetColor(clGrayText);
    // At least 1 by 1, since a control narrower than the box and gap would give a negative width
    // to measure in.
    TRect measured{0, 0, std::max(text.Width(), 1), std::max(text.Height(), 1)};
    const unsigned wrap = FWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    canvas.DrawText(Caption(), measured, DT_CALCRECT | wrap);
    // Shrinks the rectangle to the measured text and centres it, without leaving the space beside
    // the box. A caption of 40 by 13 in a control of 97 by 17, with the box on the left, gets 17
    // to 57 across and 2 to 15 down.
    text.Right = std::min(text.Right, text.Left + measured.Width());
    text.Top = std::max(text.Top, (all.Height() - measured.Height()) / 2);
    text.Bottom = std::min(text.Bottom, text.Top + measured.Height());
    canvas.DrawText(Caption(), text, wrap);
    if (!Focused()) return;
    // Drawn around the caption, so a control without one returns earlier and shows no focus mark.
    TRect focus{text.Left - 1, text.Top, text.Right + 1, text.Bottom};
    canvas.DrawFocusRect(focus);
}

void TButtonControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    if (CanFocus() && !Focused()) SetFocus();
    FPressed = true;
}

void TButtonControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const bool pressed = FPressed;
    // Cleared before Toggle, which can run click handlers. Toggle in turn comes before the
    // inherited MouseUp, so whatever that runs sees the new state.
    FPressed = false;
    if (button == mbLeft && pressed && x >= 0 && y >= 0 && x < Width() && y < Height()) Toggle();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TButtonControl::KeyUp(int& key, TShiftState shift) {
    TCustomControl::KeyUp(key, shift);
    // Acting on the release keeps the auto-repeat of a held Space from toggling repeatedly. The
    // key is tested after the inherited call, so a handler that sets it to 0 prevents the toggle.
    if (key == VK_SPACE) Toggle();
}

void TButtonControl::CMFocusChangedButton(TMessage& m) {
    // The qualified call goes straight to the base class's dispatch and so doesn't come back to
    // this handler. The repaint is needed because Paint draws the focus rectangle according to
    // Focused().
    TCustomControl::Dispatch(m);
    Invalidate();
}

void TButtonControl::CMTextChangedButton(TMessage& m) {
    TCustomControl::Dispatch(m);
    Invalidate();
}

// --- TCheckBox ----------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {}

void TCheckBox::SetState(TCheckBoxState state) {
    // Setting the present state again does nothing, so it raises no click.
    if (state == FState) return;
    FState = state;
    Invalidate();
    Click();
}

// With AllowGrayed the cycle is unchecked, checked, grayed, unchecked. A box grayed from code
// while AllowGrayed is off still leaves that state on the next toggle.
void TCheckBox::Toggle() {
    switch (FState) {
        case cbUnchecked: return SetState(cbChecked);
        case cbChecked: return SetState(FAllowGrayed ? cbGrayed : cbUnchecked);
        case cbGrayed: return SetState(cbUnchecked);
    }
}

void TCheckBox::PaintMark(TCanvas& canvas, const TRect& box) {
    unsigned state = DFCS_BUTTONCHECK;
    if (FState != cbUnchecked) state |= DFCS_CHECKED;
    // The grayed state is a check mark in the inactive look, hence both flags.
    if (FState == cbGrayed || !Enabled()) state |= DFCS_INACTIVE;
    canvas.DrawFrameControl(box, DFC_BUTTON, state);
}

// --- TRadioButton -------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {}

void TRadioButton::SetChecked(bool checked) {
    if (checked == FChecked) return;
    FChecked = checked;
    Invalidate();
    // A button being unchecked stops here: it raises no click and doesn't touch its siblings,
    // which also ends the recursion from the loop below.
    if (!checked) return;
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
                other->SetChecked(false);
    // Comes last, so that a click handler finds the siblings already unchecked.
    Click();
}

void TRadioButton::PaintMark(TCanvas& canvas, const TRect& box) {
    canvas.Pen()->SetColor(Enabled() ? clBtnShadow : clGrayText);
    canvas.Brush()->SetColor(Enabled() ? clWindow : clBtnFace);
    canvas.Ellipse(box);
    if (!FChecked) return;
    canvas.Pen()->SetColor(Enabled() ? clWindowText : clGrayText);
    canvas.Brush()->SetColor(Enabled() ? clWindowText : clGrayText);
    canvas.Ellipse(TRect{box.Left + 4, box.Top + 4, box.Right - 4, box.Bottom - 4});
}
