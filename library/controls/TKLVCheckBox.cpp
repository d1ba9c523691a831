/*
 * Paints the check box and radio button in the Aero look and leaves the Classic look to the
 * standard controls. Both PaintWindow methods choose a symbol from the control's state and hand it
 * to PaintAero, which lays out background, caption, focus rectangle and mark in that order. The
 * text and colour work is borrowed from static helpers of TKLVComboBox.
 */
#include "library/controls/TKLVCheckBox.h"

#include <algorithm>

#include "library/controls/TKLVComboBox.h"
#include "platform/windows/SystemMetrics.h"
#include "platform/windows/WindowFrame.h"

namespace {

constexpr TColor MarkFace = 0xFFFFFF;
constexpr TColor MarkSymbol = 0xFF0000;
constexpr TColor MarkFrame = 0x000000;

// The Aero look both controls share: only the symbol differs.
void PaintAero(TButtonControl& control, TCanvas& canvas, const TKLVAeroColors& aero,
               TKLVComboBox::TKLVFunctionBtnSymbol symbol) {
    // The mark box follows the system scroll bar width: a 17-pixel bar gives a box of 15, which in
    // a control 20 high starts at (20 - 15) / 2 = 2.
    const int b = GetSystemMetrics(SM_CXVSCROLL) - 2;
    TColor back = control.Color();
    // The control's own colour stays in place when no parent supplies one.
    TKLVComboBox::GetColorOfControlsParent(back, &control);
    const bool enabled = control.Enabled();
    const TColor frame = !enabled ? aero.DisabledFrame : control.Focused() ? aero.FocusFrame : MarkFrame;
    const TColor face = enabled ? MarkFace : aero.DisabledBk;
    const TColor mark = enabled ? MarkSymbol : aero.DisabledText;

    const TRect w{0, 0, control.Width(), control.Height()};
    canvas.Brush()->SetColor(back);
    canvas.FillRect(w);
    // taRightJustify puts the caption on the right, hence the box on the left.
    const bool boxLeft = control.Alignment() == taRightJustify;
    const int boxTop = (w.Top + w.Bottom - b) / 2;
    const TRect box =
        boxLeft ? TRect{w.Left, boxTop, w.Left + b, boxTop + b} : TRect{w.Right - b, boxTop, w.Right, boxTop + b};
    TRect text = boxLeft ? TRect{w.Left + b + 1, w.Top + 1, w.Right - 1, w.Bottom - 1}
                         : TRect{w.Left + 1, w.Top + 1, w.Right - b - 1, w.Bottom - 1};

    canvas.Font()->Assign(control.Font());
    // Both go in as the room available and are read back as the measured text size.
    int width = text.Width(), height = text.Height();
    bool written = false;
    if (TKLVComboBox::CalcTextRectSize(&canvas, control.Caption(), width, height, control.WordWrap(), true)) {
        if (text.Left + width < text.Right) text.Right = text.Left + width;
        // Top must move before Bottom is derived from it. With 18 pixels of room and text 13 high,
        // Top goes down by 2 and Bottom lies 13 below it.
        text.Top += (text.Height() - height) / 2;
        text.Bottom = text.Top + height;
        written = TKLVComboBox::PaintTextInRect(&canvas, control.Caption(), text, control.WordWrap(), true);
    }
    if (written && control.Focused()) {
        // The rectangle is widened by 2 pixels sideways and 1 vertically, then cut at these limits
        // to stay off the mark box.
        const int leftLimit = boxLeft ? box.Right : w.Left;
        const int rightLimit = boxLeft ? w.Right : box.Left;
        TRect focus{std::max(text.Left - 2, leftLimit), std::max(text.Top - 1, w.Top),
                    std::min(text.Right + 2, rightLimit), std::min(text.Bottom + 1, w.Bottom)};
        canvas.Brush()->SetColor(clBtnFace);
        canvas.SetBkColor(ColorToRGB(clBtnFace));
        canvas.DrawFocusRect(focus);
    }
    TKLVComboBox::PaintFunctionBtn(&canvas, box, symbol, clNone, frame, face, mark, 1, true, true, true, true);
}

void RedrawWithFrame(TWinControl& control) {
    // Without a window there is nothing to redraw; the stored style is used at the first paint.
    if (control.HandleAllocated()) RedrawWindow(control.Handle(), RDW_INVALIDATE | RDW_FRAME);
}

}  // namespace

TKLVCheckBox::TKLVCheckBox(TComponent* owner) : TCheckBox(owner) { ClearStyleElements(*this); }

void TKLVCheckBox::SetControlDrawStyle(TKLVControlDrawStyle style) {
    if (style == FControlDrawStyle) return;
    FControlDrawStyle = style;
    RedrawWithFrame(*this);
}

void TKLVCheckBox::PaintWindow(TCanvas& canvas) {
    if (FControlDrawStyle != klvcdsAero) return TCheckBox::PaintWindow(canvas);
    const auto symbol = State() == cbGrayed    ? TKLVComboBox::fbsCheckboxTriState
                        : State() == cbChecked ? TKLVComboBox::fbsCheckboxChecked
                                               : TKLVComboBox::fbsCheckboxUnchecked;
    // PaintAero changes the brush, font and background colour, so the device context is saved
    // around it.
    const int saved = canvas.SaveDC();
    PaintAero(*this, canvas, FAero, symbol);
    canvas.RestoreDC(saved);
}

TKLVRadioButton::TKLVRadioButton(TComponent* owner) : TRadioButton(owner) { ClearStyleElements(*this); }

void TKLVRadioButton::SetControlDrawStyle(TKLVControlDrawStyle style) {
    if (style == FControlDrawStyle) return;
    FControlDrawStyle = style;
    RedrawWithFrame(*this);
}

void TKLVRadioButton::PaintWindow(TCanvas& canvas) {
    if (FControlDrawStyle != klvcdsAero) return TRadioButton::PaintWindow(canvas);
    const int saved = canvas.SaveDC();
    PaintAero(*this, canvas, FAero, Checked() ? TKLVComboBox::fbsRadioChoosen : TKLVComboBox::fbsRadioUnchoosen);
    canvas.RestoreDC(saved);
}
