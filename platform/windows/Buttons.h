#pragma once
// The speed button: a graphic control that shows a glyph and a caption,
// stays down within its group, and lights up under the mouse when flat.

#include <memory>

#include "platform/Pictures.h"
#include "platform/windows/Controls.h"

enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TGraphicControl {
    BRL_CLASS(TSpeedButton, TGraphicControl)
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool allow) { FAllowAllUp = allow; }
    // Down only within a group (GroupIndex 0 keeps it up); the group's other
    // buttons come up.
    bool Down() const { return FDown; }
    void SetDown(bool down);
    bool Flat() const { return FFlat; }
    void SetFlat(bool flat);
    // Cells side by side: up, disabled, down, exclusive.
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap* glyph);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int count);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout layout);
    // -1 centres the glyph and caption.
    int Margin() const { return FMargin; }
    void SetMargin(int margin);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int spacing);

    TButtonState State() const { return FState; }
    bool MouseInControl() const { return FMouseInControl; }
    // The left button is held on the button.
    bool Dragging() const { return FDragging; }
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void CMMouseEnterButton(TMessage& m);
    void CMMouseLeaveButton(TMessage& m);
    void CMDialogCharButton(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_MOUSEENTER, CMMouseEnterButton)
    BRL_MESSAGE(CM_MOUSELEAVE, CMMouseLeaveButton)
    BRL_MESSAGE(CM_DIALOGCHAR, CMDialogCharButton)
    BRL_MESSAGE_MAP_END(TGraphicControl)

private:
    void UpdateExclusive();

    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    bool FFlat = false;
    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    TButtonState FState = bsUp;
    bool FMouseInControl = false;
    bool FDragging = false;
};
