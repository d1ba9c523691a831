// The filter panel's painting: each button's rounded body, its texts, its
// picture and its cross, in colours that follow the hover and the press.
#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMAdvFilterPanel.h"
#include "library/controls/TMPicList.h"
#include "library/foundation/TxTools.h"
#include "platform/TCanvas.h"

// Tests the press before the hover and the cross before the whole button, so the first state that
// holds wins. On the cross the body keeps its base colour and only the cross changes; elsewhere
// the fill is shifted by 20 for a press and 10 for a hover.
TMAdvFilterPanel::TButtonColors TMAdvFilterPanel::AdjustButtonColors(const TMFilterButton* button, bool hot,
                                                                     bool hotOnCross, bool pressed,
                                                                     bool pressedOnCross) const {
    const TColor base = button->Accented() ? FAccentedColor : FButtonColor;
    const auto mix = [this](TColor c, int percent) { return BrlShiftColor(c, FocusColor, percent, 0); };
    if (pressed && pressedOnCross) return {FFrameColor, base, mix(base, 20), FHotCloseColor};
    if (pressed) return {mix(FFrameColor, 50), mix(base, 20), mix(base, 20), FFrameColor};
    if (hot && hotOnCross) return {FFrameColor, base, mix(base, 10), FHotCloseColor};
    if (hot) return {mix(FFrameColor, 50), mix(base, 10), mix(base, 10), FFrameColor};
    return {FFrameColor, base, base, FFrameColor};
}

void TMAdvFilterPanel::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect clip = canvas.ClipRect();
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(clip);
    for (int i = 0; i < FButtons->Count(); ++i) {
        // A copy is converted; the button's own rectangle stays in total coordinates.
        TRect r = FButtons->GetButtons(i)->BtnRect;
        TotalRect2ClientRect(r);
        if (r.Width() <= 0 || r.Height() <= 0) continue;
        // Edges that only touch the clip count as outside: a button ending at 50 is skipped when
        // the clip starts at 50.
        if (r.Right <= clip.Left || r.Left >= clip.Right || r.Bottom <= clip.Top || r.Top >= clip.Bottom) continue;
        PaintButton(canvas, i);
    }
}

void TMAdvFilterPanel::PaintButton(TCanvas& canvas, int index) {
    TMFilterButton* b = FButtons->GetButtons(index);
    TRect shortcut, picture, caption, text, close;
    RecalculateBtnParts(shortcut, picture, caption, text, close, b);
    TRect body = b->BtnRect;
    // The parts are worked out in total coordinates; all six rectangles need the scroll offset
    // taken off before drawing, or the texts would part from the body.
    for (TRect* part : {&body, &shortcut, &picture, &caption, &text, &close}) TotalRect2ClientRect(*part);
    const bool hot = index == FHotIndex;
    const bool pressed = index == FPressedIndex;
    const TButtonColors colors = AdjustButtonColors(b, hot, FHotOnCross, pressed, FPressedOnCross);
    TKLVComboBox::PaintFunctionBtn(&canvas, body, TKLVComboBox::fbsNothing, Color(), colors.Frame, colors.Fill, clNone,
                                   2, true, true, true, true);

    const auto drawText = [&](const TRect& part, const AnsiString& value, const TFont* font) {
        if (part.Width() <= 0 || value.empty()) return;
        canvas.Font()->Assign(font);
        // TextRect fills behind the text with the brush, so the brush takes the body's colour for
        // the call and Color() again afterwards.
        canvas.Brush()->SetColor(colors.Fill);
        canvas.TextRect(part, part.Left, part.Top, value);
        canvas.Brush()->SetColor(Color());
    };
    drawText(shortcut, b->ShortcutText(), FShortcutFont.get());
    if (picture.Width() > 0) {
        if (TMNamedPicture* named = b->GetNamedPicture()) {
            // A dimmed picture loses its grey while the button is hot or pressed.
            const bool grey = b->DimmPicture() && !hot && !pressed;
            // No bitmap means no picture is drawn; the texts and the cross still are.
            if (TBitmap* rendered =
                    named->GetBmpRes(grey ? npeffGrayed : npeffNone, colors.Fill, picture.Width(), picture.Height()))
                canvas.Draw(picture.Left, picture.Top, rendered);
        }
    }
    drawText(caption, b->Caption(), FCaptionFont.get());
    drawText(text, b->Text(), Font());
    // The frame takes the body's fill, so the box around the cross shows no outline at rest.
    if (close.Width() > 0)
        TKLVComboBox::PaintFunctionBtn(&canvas, close, TKLVComboBox::fbsXCross, colors.Fill, colors.CrossBack,
                                       colors.CrossBack, colors.CrossGlyph, 1, true, true, true, true);
}
