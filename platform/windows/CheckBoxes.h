#pragma once
// The check box and the radio button: a mark box beside a caption, painted
// by the layer in the platform's standard look. A click or Space toggles a
// check box (through the grayed state when AllowGrayed) and checks a radio
// button, which unchecks the other radio buttons of the same parent.
// Alignment says on which side of the box the caption stands:
// taRightJustify (the default) puts it right of the box.

#include "platform/windows/StdCtrls.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TButtonControl : public TCustomControl {
    BRL_CLASS(TButtonControl, TCustomControl)
    explicit TButtonControl(TComponent* owner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wrap);
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;

protected:
    // What a click or Space does.
    virtual void Toggle() = 0;
    void Paint() override;
    // The standard look of the mark box.
    virtual void PaintMark(TCanvas& canvas, const TRect& box) = 0;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyUp(int& key, TShiftState shift) override;
    void CMFocusChangedButton(TMessage& m);
    void CMTextChangedButton(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_FOCUSCHANGED, CMFocusChangedButton)
    BRL_MESSAGE(CM_ENTER, CMFocusChangedButton)
    BRL_MESSAGE(CM_EXIT, CMFocusChangedButton)
    BRL_MESSAGE(CM_TEXTCHANGED, CMTextChangedButton)
    BRL_MESSAGE_MAP_END(TCustomControl)

private:
    TAlignment FAlignment = taRightJustify;
    bool FWordWrap = false;
    bool FPressed = false;
};

class TCheckBox : public TButtonControl {
    BRL_CLASS(TCheckBox, TButtonControl)
    explicit TCheckBox(TComponent* owner);
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState state);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool allow) { FAllowGrayed = allow; }
    bool Checked() const override { return FState == cbChecked; }
    void SetChecked(bool checked) override { SetState(checked ? cbChecked : cbUnchecked); }

protected:
    void Toggle() override;
    void PaintMark(TCanvas& canvas, const TRect& box) override;

private:
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
};

class TRadioButton : public TButtonControl {
    BRL_CLASS(TRadioButton, TButtonControl)
    explicit TRadioButton(TComponent* owner);
    bool Checked() const override { return FChecked; }
    // Checking one unchecks its siblings.
    void SetChecked(bool checked) override;

protected:
    void Toggle() override { SetChecked(true); }
    void PaintMark(TCanvas& canvas, const TRect& box) override;

private:
    bool FChecked = false;
};
