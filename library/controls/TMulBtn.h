#pragma once
// A push button whose caption is wrapped onto as many lines as its width
// needs, centred line by line, drawn by the button itself in four colours
// with the classic three-dimensional look. Clicks, Default, Cancel,
// ModalResult, focus and keys stay those of the standard button.

#include "platform/windows/Buttons.h"
#include "platform/windows/StdCtrls.h"

class TMulBtn : public TButton {
    BRL_CLASS(TMulBtn, TButton)
    explicit TMulBtn(TComponent* owner);
    ~TMulBtn() override;

    TButtonStyle Style() const { return FStyle; }
    void SetStyle(TButtonStyle style);
    TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor color);
    TColor FaceColor() const { return FFaceColor; }
    void SetFaceColor(TColor color);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor color);
    TColor DkShadowColor() const { return FDkShadowColor; }
    void SetDkShadowColor(TColor color);
    bool IsDefault() const { return FIsDefault; }

protected:
    void SetButtonStyle(bool isDefault) override;
    void DrawItem(const TDrawItemStruct& item);
    void DrawTextA(const TRect& rect, TButtonState state);
    void CNDrawItemMul(TMessage& m);
    void CNMeasureItem(TMessage& m);
    void CMRepaint(TMessage& m);
    void WMLButtonDblClk(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CN_DRAWITEM, CNDrawItemMul)
    BRL_MESSAGE(CN_MEASUREITEM, CNMeasureItem)
    BRL_MESSAGE(CM_ENABLEDCHANGED, CMRepaint)
    BRL_MESSAGE(CM_FONTCHANGED, CMRepaint)
    BRL_MESSAGE(WM_LBUTTONDBLCLK, WMLButtonDblClk)
    BRL_MESSAGE_MAP_END(TButton)

private:
    void SetColour(TColor& field, TColor value);

    std::unique_ptr<TCanvas> FCanvas;
    TButtonStyle FStyle = bsPushButton;
    bool FIsDefault = false;
    TColor FHighlightColor = clBtnHighlight;
    TColor FFaceColor = clBtnFace;
    TColor FShadowColor = clBtnShadow;
    TColor FDkShadowColor = clWindowFrame;
};
