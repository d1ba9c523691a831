#pragma once
// The styled edit, memo and date-time picker: the standard controls with
// the library's draw style and Aero colours. They are the standard
// controls in the Classic style, which is what the exchange program's main
// window shows; the flat Aero ring over the toolkit's editors is not
// painted yet (the style is stored and the colours follow their setter
// rule, so forms can set them today).

#include "library/controls/KLVControlStyle.h"
#include "platform/windows/StdEdits.h"

// The draw style and colours the three share.
template <class Base>
class TKLVStyledEditor : public Base {
public:
    explicit TKLVStyledEditor(TComponent* owner) : Base(owner) { ClearStyleElements(*this); }
    TKLVControlDrawStyle ControlDrawStyle() const { return FControlDrawStyle; }
    void SetControlDrawStyle(TKLVControlDrawStyle style) {
        if (style == FControlDrawStyle) return;
        FControlDrawStyle = style;
        Base::Invalidate();
    }
    TColor AeroColor(TKLVAeroColor which) const { return FAero.Get(which); }
    void SetAeroColor(TKLVAeroColor which, TColor value) { FAero.Set(*this, which, value, TKLVAeroRepaint::Standard); }

private:
    TKLVControlDrawStyle FControlDrawStyle = klvcdsClassic;
    TKLVAeroColors FAero;
};

class TKLVEdit : public TKLVStyledEditor<TEdit> {
    BRL_CLASS(TKLVEdit, TEdit)
    using TKLVStyledEditor<TEdit>::TKLVStyledEditor;
};

class TKLVMemo : public TKLVStyledEditor<TMemo> {
    BRL_CLASS(TKLVMemo, TMemo)
    using TKLVStyledEditor<TMemo>::TKLVStyledEditor;
};

class TKLVDateTimePicker : public TKLVStyledEditor<TDateTimePicker> {
    BRL_CLASS(TKLVDateTimePicker, TDateTimePicker)
    using TKLVStyledEditor<TDateTimePicker>::TKLVStyledEditor;
};
