/*
 * Draws the Aero look of the button over the standard one and runs a timed, visible press. Paint
 * lets the base class draw first; PaintAero then picks face, frame and effects from the button
 * state, works out one layout for picture, symbol and caption, and hands the picture to
 * PaintGraphic. GetGraphicSize and PaintGraphic look in the same order, first in the named picture
 * list, then at Glyph. ClickVisually shares FVisualClick with PaintAero, which draws the pressed
 * look for as long as the flag is set.
 */
#include "library/controls/TKLVSpeedButton.h"

#include <algorithm>

#include "library/foundation/TxTools.h"
#include "platform/SyncObjs.h"
#include "platform/SysUtils.h"
#include "platform/windows/Forms.h"

namespace {

// The resting face, from which PaintAero also derives the lighter Down face and the darker pressed
// face. All three channels are equal, so their byte order does not matter.
constexpr TColor BaseFace = 0xB0B0B0;

// Every other effect, klvceffHide included, gives `otherwise`, so hiding has to be settled by the
// caller before it asks for a colour.
TColor EffectColour(TKLVColorEffect effect, const TKLVAeroColors& aero, TColor otherwise) {
    if (effect == klvceffGrayed) return aero.DisabledText;
    if (effect == klvceffHighlighted) return aero.FocusFrame;
    return otherwise;
}

}  // namespace

TKLVSpeedButton::TKLVSpeedButton(TComponent* owner) : TSpeedButton(owner) { ClearStyleElements(*this); }

TKLVSpeedButton::~TKLVSpeedButton() = default;

void TKLVSpeedButton::SetSymbolWidth(int width) {
    // Clamped before the comparison: after 20000 was stored as 9999, a call with 12000 also
    // becomes 9999 and returns without a repaint. 0 is a valid width and makes PaintAero size the
    // symbol from the button.
    width = std::clamp(width, 0, 9999);
    if (width == FSymbolWidth) return;
    FSymbolWidth = width;
    if (FSymbol != TKLVComboBox::fbsNothing && !ComponentState().Contains(csLoading)) Invalidate();
}

void TKLVSpeedButton::SetSymbolHeight(int height) {
    height = std::clamp(height, 0, 9999);
    if (height == FSymbolHeight) return;
    FSymbolHeight = height;
    if (FSymbol != TKLVComboBox::fbsNothing && !ComponentState().Contains(csLoading)) Invalidate();
}

void TKLVSpeedButton::Invalidate() {
    if (ComponentState().Contains(csLoading)) return;
    TSpeedButton::Invalidate();
}

void TKLVSpeedButton::Click() {
    // Paints what is still pending before the handler runs, so a slow OnClick does not leave an
    // outdated button on the screen.
    Update();
    TSpeedButton::Click();
}

bool TKLVSpeedButton::ClickVisually(int groupIndex, int milliseconds) {
    if (!Enabled() || !OnClick) return false;
    milliseconds = std::clamp(milliseconds, 50, 1000);
    const bool allowAllUp = AllowAllUp();
    const int savedGroup = GroupIndex();
    FVisualClick = true;
    // Shared by the normal and the exception path. Down is cleared while AllowAllUp is still true
    // and the temporary group still set; the saved values go back only after that.
    auto restore = [&] {
        FVisualClick = false;
        SetDown(false);
        SetGroupIndex(savedGroup);
        SetAllowAllUp(allowAllUp);
        Repaint();
    };
    try {
        SetAllowAllUp(true);
        SetGroupIndex(groupIndex);
        SetDown(true);
        // Sleep blocks this thread and no paint message is handled meanwhile, so the pressed look
        // has to be drawn at once; Invalidate alone would show nothing.
        Repaint();
        Sleep(static_cast<uint32_t>(milliseconds));  // the platform clock's sleep
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // Runs after restore, so the handler sees the button's own group settings, and an exception
    // from it cannot leave the button looking pressed.
    OnClick(this);
    return true;
}

TMNamedPicture* TKLVSpeedButton::GetNamedPicture() const {
    if (Trim(FPictureName).empty() || !FPictureList) return nullptr;
    return FPictureList->FindPicture(FPictureName);
}

bool TKLVSpeedButton::GetGraphicSize(int& width, int& height) const {
    // A named picture without a graphic falls through to Glyph. Glyph holds NumGlyphs cells side
    // by side: a bitmap 32 wide with 2 cells gives a width of 16.
    if (TMNamedPicture* p = GetNamedPicture(); p && p->Picture()->Graphic()) {
        width = p->Picture()->Graphic()->Width();
        height = p->Picture()->Graphic()->Height();
    } else if (!Glyph()->Empty()) {
        width = Glyph()->Width() / NumGlyphs();
        height = Glyph()->Height();
    } else {
        return false;
    }
    return width > 0 && height > 0;
}

void TKLVSpeedButton::PaintGraphic(TKLVColorEffect effect, TColor bkColor, const TRect& destIn, const TRect& clip) {
    TCanvas* canvas = Canvas();
    TRect dest = destIn;
    // Source starts as the whole picture at its own size and loses the same strip as dest on each
    // side, so the copy is cut and not scaled. With dest 16 wide from -4 and clip.Left 1, dest
    // becomes 1..12 and source 5..16, both 11 wide.
    TRect source{0, 0, dest.Width(), dest.Height()};
    if (dest.Left < clip.Left) source.Left += clip.Left - dest.Left, dest.Left = clip.Left;
    if (dest.Top < clip.Top) source.Top += clip.Top - dest.Top, dest.Top = clip.Top;
    if (dest.Right > clip.Right) source.Right -= dest.Right - clip.Right, dest.Right = clip.Right;
    if (dest.Bottom > clip.Bottom) source.Bottom -= dest.Bottom - clip.Bottom, dest.Bottom = clip.Bottom;
    if (dest.IsEmpty()) return;
    auto fill = [&] {
        canvas->Brush()->SetColor(bkColor);
        canvas->FillRect(dest);
    };
    // A hidden picture still has its place filled with the face colour; the layout keeps its room,
    // so the caption does not move.
    if (effect == klvceffHide) return fill();
    const int kind = effect == klvceffGrayed ? 1 : effect == klvceffHighlighted ? 2 : 0;
    if (TMNamedPicture* picture = GetNamedPicture()) {
        if (TBitmap* rendered = picture->GetBmpRes(static_cast<TMNamedPictureEffect>(kind), bkColor, -1, -1)) {
            canvas->CopyRect(dest, rendered->Canvas(), source);
            return;
        }
    }
    if (!Glyph()->Empty()) {
        const int w = Glyph()->Width() / NumGlyphs(), h = Glyph()->Height();
        // An effect without a cell of its own uses cell 0: with 2 cells, grayed (1) takes cell 1,
        // while highlighted (2) goes back to cell 0.
        const int cell = kind > NumGlyphs() - 1 ? 0 : kind;
        if (w > 0 && h > 0) {
            TBitmap cellBitmap(w, h);
            cellBitmap.Canvas()->Brush()->SetColor(bkColor);
            cellBitmap.Canvas()->FillRect(Rect(0, 0, w, h));
            Glyph()->SetTransparent(true);
            // The negative offset brings the wanted cell to x 0: with w 16, cell 1 is drawn from
            // -16, and the bitmap's edges cut off the other cells.
            cellBitmap.Canvas()->Draw(-cell * w, 0, Glyph());
            canvas->CopyRect(dest, cellBitmap.Canvas(), source);
            return;
        }
    }
    fill();
}

void TKLVSpeedButton::Paint() {
    TSpeedButton::Paint();
    if (FControlDrawStyle == klvcdsAero) PaintAero();
}

void TKLVSpeedButton::PaintAero() {
    TCanvas* canvas = Canvas();
    const TRect o{0, 0, Width(), Height()};
    const TRect inner{1, 1, Width() - 1, Height() - 1};
    // BaseFace stays in use if the call below leaves `back` as it is.
    TColor back = BaseFace;
    TKLVComboBox::GetColorOfControlsParent(back, this);
    const TColor lightFace = BrlShiftColor(BaseFace, 0xFFFFFF, 40, 0);
    const TColor pressedFace = BrlShiftColor(BaseFace, 0x000000, 20, 0);

    TColor face, frame;
    TKLVColorEffect pictureEffect, textEffect;
    // Pressed means a mouse press in progress or ClickVisually. A button that merely stays Down is
    // handled in the other branches through its lighter face.
    const bool pressed = FVisualClick || (Dragging() && State() == bsDown);
    if (!Enabled()) {
        face = Down() ? lightFace : BaseFace;
        // A frame in the face colour cannot be told from the face, so the button shows no border.
        frame = face;
        pictureEffect = FPictureEffectDisabled;
        textEffect = FTextEffectDisabled;
    } else if (pressed) {
        face = pressedFace;
        if (MouseInControl()) frame = FAero.FocusFrame;
        else if (FVisualClick) frame = BrlShiftColor(pressedFace, FAero.FocusFrame, 30, 0);
        else frame = face;
        pictureEffect = FPictureEffectPress;
        textEffect = FTextEffectPress;
    } else if (MouseInControl()) {
        face = Down() ? lightFace : BaseFace;
        frame = FAero.FocusFrame;
        pictureEffect = FPictureEffectHot;
        textEffect = FTextEffectHot;
    } else {
        face = Down() ? lightFace : BaseFace;
        frame = face;
        pictureEffect = Down() ? FPictureEffectDown : FPictureEffectUp;
        textEffect = Down() ? FTextEffectDown : FTextEffectUp;
    }
    TKLVComboBox::PaintFunctionBtn(canvas, o, TKLVComboBox::fbsNothing, back, frame, face, clNone, 1, true, true, true,
                                   true);

    const int cw = inner.Width(), ch = inner.Height();
    int pw = 0, ph = 0;
    // GetGraphicSize can fail after writing one usable side, such as 16 by 0, so both are reset.
    if (!GetGraphicSize(pw, ph)) pw = ph = 0;
    int sw = 0, sh = 0;
    if (FSymbol != TKLVComboBox::fbsNothing) {
        // A size of 0 fills the inner area less 2: a button 24 wide has 22 inside and a symbol 20
        // wide.
        sw = FSymbolWidth > 0 ? FSymbolWidth : cw - 2;
        sh = FSymbolHeight > 0 ? FSymbolHeight : ch - 2;
    }
    // Picture and symbol share one block as large as the larger of them in each direction, and
    // each is centred in it.
    const int gw = std::max(pw, sw), gh = std::max(ph, sh);
    const bool horizontal = Layout() == blGlyphLeft || Layout() == blGlyphRight;
    int tw = 0, th = 0;
    if (!Caption().empty()) {
        tw = horizontal ? cw - gw : cw;
        th = horizontal ? ch : ch - gh;
        canvas->Font()->Assign(Font());
        if (!TKLVComboBox::CalcTextRectSize(canvas, Caption(), tw, th, FWordWrap, false)) tw = th = 0;
    }
    // Spacing counts only between a caption and a block that both take up room; otherwise it would
    // push a lone element off centre.
    const int sp = (tw > 0 && th > 0 && gw > 0 && gh > 0) ? Spacing() : 0;
    int m = Margin();
    const int g = horizontal ? gw : gh, t = horizontal ? tw : th, c = horizontal ? cw : ch;
    // A negative margin centres block and caption together. With c 98, g 16, sp 4 and t 40, lo is
    // 0, hi is 60 and m is 19, so the pair covers 19..79. Taking lo and hi also copes with a
    // negative spacing that makes the two overlap.
    if (m < 0) {
        const int lo = std::min(g + sp, 0), hi = std::max(g + sp + t, g);
        m = (c - (hi - lo) + 1) / 2;
    }
    const bool glyphFirst = Layout() == blGlyphLeft || Layout() == blGlyphTop;
    // For the right and bottom layouts the margin counts from the far edge: with the same numbers
    // the block starts at 98 - 19 - 16 = 63 and the caption at 19.
    const int blockAlong = glyphFirst ? m : c - m - g;
    const int textAlong = glyphFirst ? m + g + sp : c - m - g - sp - t;
    const int blockAcross = horizontal ? (ch - gh + 1) / 2 : (cw - gw + 1) / 2;
    const int textAcross = horizontal ? (ch - th + 1) / 2 : (cw - tw + 1) / 2;
    const int blockX = inner.Left + (horizontal ? blockAlong : blockAcross);
    const int blockY = inner.Top + (horizontal ? blockAcross : blockAlong);
    const int textX = inner.Left + (horizontal ? textAlong : textAcross);
    const int textY = inner.Top + (horizontal ? textAcross : textAlong);
    const TRect pictureRect{blockX + (gw - pw) / 2, blockY + (gh - ph) / 2, blockX + (gw - pw) / 2 + pw,
                            blockY + (gh - ph) / 2 + ph};
    const TRect symbolRect{blockX + (gw - sw) / 2, blockY + (gh - sh) / 2, blockX + (gw - sw) / 2 + sw,
                           blockY + (gh - sh) / 2 + sh};
    const TRect textRect{textX, textY, textX + tw, textY + th};

    if (!pictureRect.IsEmpty()) PaintGraphic(pictureEffect, face, pictureRect, inner);
    if (FSymbol != TKLVComboBox::fbsNothing && !symbolRect.IsEmpty())
        TKLVComboBox::PaintFunctionBtn(canvas, symbolRect, FSymbol, clNone, clNone, clNone,
                                       EffectColour(pictureEffect, FAero, FSymbolColor), 1, true, true, true, true);
    // A hidden caption is dropped only here, after the layout, so its room stays reserved and the
    // picture does not jump between states.
    if (Caption().empty() || textRect.IsEmpty() || textEffect == klvceffHide) return;
    TRect clipped;
    if (!IntersectRect(clipped, textRect, inner)) return;
    canvas->Font()->Assign(Font());
    canvas->Font()->SetColor(EffectColour(textEffect, FAero, Font()->Color()));
    const TColor brushColor = canvas->Brush()->Color();
    canvas->Brush()->SetColor(face);
    // The face is already painted, so the text is drawn without a background of its own.
    canvas->Brush()->SetStyle(bsClear);
    TKLVComboBox::PaintTextInRect(canvas, Caption(), clipped, FWordWrap, false);
    canvas->Brush()->SetColor(brushColor);
}
