/*
 * Holds the settings of the button and decides which changes repaint it. Most setters go through
 * SetAndRepaint, which skips equal values and keeps quiet while the component is loading; the
 * press and hot effects and the symbol colour are just stored and show at the next paint.
 * PaintAero reads these settings, so effects and symbol have no influence on the classic look.
 * ClickVisually and PaintAero work together through FVisualClick.
 */
#pragma once
// The styled speed button: the standard one, plus a picture from a named
// picture list, one of the function-button symbols, and in the Aero style
// a flat face whose colour and frame follow the state, with colour effects
// per state for the picture and the caption. ClickVisually shows the
// button pressed for a moment before OnClick runs.

#include "library/controls/KLVControlStyle.h"
#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMPicList.h"
#include "platform/windows/Buttons.h"

class TKLVSpeedButton : public TSpeedButton {
    BRL_CLASS(TKLVSpeedButton, TSpeedButton)
    explicit TKLVSpeedButton(TComponent* owner);
    ~TKLVSpeedButton() override;

    TKLVControlDrawStyle ControlDrawStyle() const { return FControlDrawStyle; }
    void SetControlDrawStyle(TKLVControlDrawStyle style) { SetAndRepaint(FControlDrawStyle, style); }
    const AnsiString& PictureName() const { return FPictureName; }
    void SetPictureName(const AnsiString& name) { SetAndRepaint(FPictureName, name); }
    TMPicList* PictureList() const { return FPictureList; }
    // Stores the pointer without taking ownership; a null list turns named pictures off and leaves
    // Glyph as the source.
    void SetPictureList(TMPicList* list) { SetAndRepaint(FPictureList, list); }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wrap) { SetAndRepaint(FWordWrap, wrap); }
    TColor AeroColor(TKLVAeroColor which) const { return FAero.Get(which); }
    void SetAeroColor(TKLVAeroColor which, TColor value) {
        FAero.Set(*this, which, value, TKLVAeroRepaint::LoadingOnly);
    }

    TKLVColorEffect PictureEffectUp() const { return FPictureEffectUp; }
    void SetPictureEffectUp(TKLVColorEffect e) { SetAndRepaint(FPictureEffectUp, e); }
    TKLVColorEffect PictureEffectPress() const { return FPictureEffectPress; }
    // Only stored: the value is read when the pressed state is next painted.
    void SetPictureEffectPress(TKLVColorEffect e) { FPictureEffectPress = e; }
    TKLVColorEffect PictureEffectDown() const { return FPictureEffectDown; }
    void SetPictureEffectDown(TKLVColorEffect e) { SetAndRepaint(FPictureEffectDown, e); }
    TKLVColorEffect PictureEffectHot() const { return FPictureEffectHot; }
    void SetPictureEffectHot(TKLVColorEffect e) { FPictureEffectHot = e; }
    TKLVColorEffect PictureEffectDisabled() const { return FPictureEffectDisabled; }
    void SetPictureEffectDisabled(TKLVColorEffect e) { SetAndRepaint(FPictureEffectDisabled, e); }
    TKLVColorEffect TextEffectUp() const { return FTextEffectUp; }
    void SetTextEffectUp(TKLVColorEffect e) { SetAndRepaint(FTextEffectUp, e); }
    TKLVColorEffect TextEffectPress() const { return FTextEffectPress; }
    void SetTextEffectPress(TKLVColorEffect e) { FTextEffectPress = e; }
    TKLVColorEffect TextEffectDown() const { return FTextEffectDown; }
    void SetTextEffectDown(TKLVColorEffect e) { SetAndRepaint(FTextEffectDown, e); }
    TKLVColorEffect TextEffectHot() const { return FTextEffectHot; }
    void SetTextEffectHot(TKLVColorEffect e) { FTextEffectHot = e; }
    TKLVColorEffect TextEffectDisabled() const { return FTextEffectDisabled; }
    void SetTextEffectDisabled(TKLVColorEffect e) { SetAndRepaint(FTextEffectDisabled, e); }

    TKLVFunctionBtnSymbol Symbol() const { return FSymbol; }
    void SetSymbol(TKLVFunctionBtnSymbol symbol) { SetAndRepaint(FSymbol, symbol); }
    TColor SymbolColor() const { return FSymbolColor; }
    // Only stored, so a new colour shows with the next paint.
    void SetSymbolColor(TColor color) { FSymbolColor = color; }
    int SymbolWidth() const { return FSymbolWidth; }
    // Clamped to 0..9999; repaints only while a symbol is set.
    void SetSymbolWidth(int width);
    int SymbolHeight() const { return FSymbolHeight; }
    void SetSymbolHeight(int height);

    // Shows the button pressed in `groupIndex` for `milliseconds` (50 to
    // 1000) of the platform clock, then runs OnClick. False, showing
    // nothing, when disabled or without OnClick.
    bool ClickVisually(int groupIndex, int milliseconds);
    // True while ClickVisually holds the button pressed, and false again by the time OnClick runs.
    bool VisualClickRunning() const { return FVisualClick; }
    void Click() override;
    void Invalidate() override;

    // Looked up anew at each call, so no picture pointer is kept here. Null for a blank name,
    // without a list, or when the list has no such name.
    TMNamedPicture* GetNamedPicture() const;
    // Gives the size of one cell for a Glyph with several. False means there is nothing to draw,
    // and the two values must then not be used.
    bool GetGraphicSize(int& width, int& height) const;
    // `dest` is the full place of the picture in button coordinates and may reach past `clip`; the
    // overhang is cut off. Without a usable picture the place is filled with `bkColor`.
    void PaintGraphic(TKLVColorEffect effect, TColor bkColor, const TRect& dest, const TRect& clip);

protected:
    void Paint() override;

private:
    // Field and value must have exactly the same type, as both decide T. The field is written
    // before Invalidate, so the paint that follows finds the new value.
    template <class T>
    void SetAndRepaint(T& field, const T& value) {
        if (field == value) return;
        field = value;
        if (!ComponentState().Contains(csLoading)) Invalidate();
    }
    // Called from Paint for klvcdsAero only, after the standard button is drawn; it covers that
    // drawing with its own face.
    void PaintAero();

    TKLVControlDrawStyle FControlDrawStyle = klvcdsClassic;
    AnsiString FPictureName;
    // Not owned and not freed by this class, so the list must outlive its use here or be replaced
    // by null first.
    TMPicList* FPictureList = nullptr;
    bool FWordWrap = false;
    // PaintAero takes FocusFrame from here for the hot frame and highlighted parts, and
    // DisabledText for grayed ones.
    TKLVAeroColors FAero;
    // With these defaults a resting button is tinted by the highlight effect and takes its own
    // colours once it is hot, pressed or down.
    TKLVColorEffect FPictureEffectUp = klvceffHighlighted;
    TKLVColorEffect FPictureEffectPress = klvceffNone;
    TKLVColorEffect FPictureEffectDown = klvceffNone;
    TKLVColorEffect FPictureEffectHot = klvceffNone;
    TKLVColorEffect FPictureEffectDisabled = klvceffGrayed;
    TKLVColorEffect FTextEffectUp = klvceffHighlighted;
    TKLVColorEffect FTextEffectPress = klvceffNone;
    TKLVColorEffect FTextEffectDown = klvceffNone;
    TKLVColorEffect FTextEffectHot = klvceffNone;
    TKLVColorEffect FTextEffectDisabled = klvceffGrayed;
    TKLVFunctionBtnSymbol FSymbol = TKLVComboBox::fbsNothing;
    TColor FSymbolColor = 0x000000;
    // 0 in either size means sized from the inner area of the button.
    int FSymbolWidth = 16;
    int FSymbolHeight = 16;
    // Set by ClickVisually alone. It is cleared on the exception path too, or the button would
    // stay painted as pressed.
    bool FVisualClick = false;
};
