#pragma once
// The styled edit, memo and date-time picker: the standard controls with
// the library's draw style and Aero colours.
//
// In the Classic style they are the standard controls, which is what the
// exchange program's main window shows. In the Aero style the window gets a
// two-pixel border of its own, and the library paints it as a flat ring in
// the control's colour with a one-pixel frame with cut corners whose colour
// tells focus and the disabled state, the outside of the cuts and the
// bottom row in the parent's colour. The toolkit's editor keeps painting
// the client area; a disabled one shows the parent's colour with its text
// in the disabled text colour.

#include <type_traits>

#include "library/controls/KLVControlStyle.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/StdEdits.h"

namespace klv_edit_detail {

// The parent-colour rule's answer, else `fallback`.
TColor ParentColourOr(const TControl& control, TColor fallback);
// The ring on the window's border: `vs` and `hs` are the scroll bars the
// ring leaves out.
void PaintAeroRing(TWinControl& control, int vs, int hs, TColor fill, TColor parent, TColor frame);
// The memo's own scroll bars, which the ring leaves out.
void ScrollBarSizes(TWinControl& control, int& vs, int& hs);
// The disabled client's background and text, or the toolkit's own ones.
void ApplyDisabledPalette(TWinControl& control, bool aero, TColor background, TColor text);

}  // namespace klv_edit_detail

// The draw style and colours the three share, and the Aero ring.
template <class Base>
class TKLVStyledEditor : public Base {
public:
    static constexpr int AeroBorder = 2;

    explicit TKLVStyledEditor(TComponent* owner) : Base(owner) { ClearStyleElements(*this); }
    TKLVControlDrawStyle ControlDrawStyle() const { return FControlDrawStyle; }
    void SetControlDrawStyle(TKLVControlDrawStyle style) {
        if (style == FControlDrawStyle) return;
        FControlDrawStyle = style;
        if (!Base::HandleAllocated()) return;
        // The ring needs a border of the window's own, the Classic look none.
        Base::FrameStyleChanged();
        ApplyAeroPalette();
        Invalidate();
    }
    TColor AeroColor(TKLVAeroColor which) const { return FAero.Get(which); }
    void SetAeroColor(TKLVAeroColor which, TColor value) {
        FAero.Set(*this, which, value, TKLVAeroRepaint::Standard);
        ApplyAeroPalette();
    }
    bool AeroActive() const {
        if constexpr (std::is_same_v<Base, TDateTimePicker>) return FControlDrawStyle == klvcdsAero;
        else return FControlDrawStyle == klvcdsAero && Base::BorderStyle() == bsSingleBorder;
    }

    // The ring is repainted at once with the client area.
    void Invalidate() override {
        Base::Invalidate();
        if (Base::HandleAllocated()) Base::Perform(WM_NCPAINT, 0, 0);
    }

    void WndProc(TMessage& message) override {
        switch (message.Msg) {
            case WM_NCPAINT:
                // The memo's scroll bars and standard border come first.
                if (!AeroActive() || std::is_same_v<Base, TMemo>) Base::WndProc(message);
                if (AeroActive()) PaintRing(message);
                return;
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
                Base::WndProc(message);
                // The frame's colour tells the focus.
                if (AeroActive()) Invalidate();
                return;
            case CM_ENABLEDCHANGED:
            case CM_COLORCHANGED:
                Base::WndProc(message);
                ApplyAeroPalette();
                if (AeroActive()) Invalidate();
                return;
            default: Base::WndProc(message);
        }
    }

protected:
    void CreateParams(TCreateParams& params) override {
        Base::CreateParams(params);
        if (AeroActive()) params.BorderWidth = AeroBorder;
    }
    void CreateWnd() override {
        Base::CreateWnd();
        ApplyAeroPalette();
    }

private:
    TColor FillColor() const { return Base::Enabled() ? Base::Color() : FAero.DisabledBk; }
    TColor ParentColour() const { return klv_edit_detail::ParentColourOr(*this, FillColor()); }

    void PaintRing(TMessage& message) {
        message.Result = 0;
        int vs = 0, hs = 0;
        if constexpr (std::is_same_v<Base, TMemo>) klv_edit_detail::ScrollBarSizes(*this, vs, hs);
        const TColor parent = ParentColour();
        const TColor fill = Base::Enabled() ? FillColor() : parent;
        const TColor frame = Base::Focused() ? FAero.FocusFrame : Base::Enabled() ? fill : FAero.DisabledFrame;
        klv_edit_detail::PaintAeroRing(*this, vs, hs, fill, parent, frame);
    }

    void ApplyAeroPalette() {
        klv_edit_detail::ApplyDisabledPalette(*this, AeroActive(), ParentColour(), FAero.DisabledText);
    }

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
