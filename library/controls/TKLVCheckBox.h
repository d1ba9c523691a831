#pragma once
// The styled check box and radio button. Classic is the standard control;
// Aero paints the whole control: the parent's colour behind, the caption
// beside a flat mark box whose frame tells focus and the disabled state,
// and a focus rectangle round the caption that never crosses the box or
// the control's edge. Clicks, keys and grouping stay the standard ones.

#include "library/controls/KLVControlStyle.h"
#include "platform/windows/CheckBoxes.h"

class TKLVCheckBox : public TCheckBox {
    BRL_CLASS(TKLVCheckBox, TCheckBox)
    explicit TKLVCheckBox(TComponent* owner);
    TKLVControlDrawStyle ControlDrawStyle() const { return FControlDrawStyle; }
    void SetControlDrawStyle(TKLVControlDrawStyle style);
    TColor AeroColor(TKLVAeroColor which) const { return FAero.Get(which); }
    void SetAeroColor(TKLVAeroColor which, TColor value) {
        FAero.Set(*this, which, value, TKLVAeroRepaint::NoDesignCheck);
    }

protected:
    void PaintWindow(TCanvas& canvas) override;

private:
    TKLVControlDrawStyle FControlDrawStyle = klvcdsClassic;
    TKLVAeroColors FAero;
};

class TKLVRadioButton : public TRadioButton {
    BRL_CLASS(TKLVRadioButton, TRadioButton)
    explicit TKLVRadioButton(TComponent* owner);
    TKLVControlDrawStyle ControlDrawStyle() const { return FControlDrawStyle; }
    void SetControlDrawStyle(TKLVControlDrawStyle style);
    TColor AeroColor(TKLVAeroColor which) const { return FAero.Get(which); }
    void SetAeroColor(TKLVAeroColor which, TColor value) {
        FAero.Set(*this, which, value, TKLVAeroRepaint::NoDesignCheck);
    }

protected:
    void PaintWindow(TCanvas& canvas) override;

private:
    TKLVControlDrawStyle FControlDrawStyle = klvcdsClassic;
    TKLVAeroColors FAero;
};
