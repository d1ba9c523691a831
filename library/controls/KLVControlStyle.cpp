/*
 * Keeps a control's four Aero colours and decides whether a change needs a repaint. A colour is
 * stored before any of the checks that may skip the repaint, so a later paint finds it through
 * Get.
 */
#include "library/controls/KLVControlStyle.h"

#include "platform/windows/Controls.h"

TColor TKLVAeroColors::Get(TKLVAeroColor which) const {
    switch (which) {
        case TKLVAeroColor::FocusFrame: return FocusFrame;
        case TKLVAeroColor::DisabledBk: return DisabledBk;
        case TKLVAeroColor::DisabledText: return DisabledText;
        default: return DisabledFrame;
    }
}

void TKLVAeroColors::Set(TControl& control, TKLVAeroColor which, TColor value, TKLVAeroRepaint rule) {
    TColor* slot = which == TKLVAeroColor::FocusFrame     ? &FocusFrame
                   : which == TKLVAeroColor::DisabledBk   ? &DisabledBk
                   : which == TKLVAeroColor::DisabledText ? &DisabledText
                                                          : &DisabledFrame;
    if (*slot == value) return;
    *slot = value;
    const TComponentState state = control.ComponentState();
    if (state.Contains(csLoading)) return;
    // This rule repaints in either enabled state and without looking for a window, so it must be
    // settled before the narrower checks below.
    if (rule == TKLVAeroRepaint::LoadingOnly) {
        control.Invalidate();
        return;
    }
    if (rule == TKLVAeroRepaint::Standard && state.Contains(csDesigning)) return;
    // For example, a new DisabledBk on an enabled control is stored but repaints nothing.
    const bool wantsEnabled = which == TKLVAeroColor::FocusFrame;
    if (control.Enabled() != wantsEnabled) return;
    auto* window = dynamic_cast<TWinControl*>(&control);
    if (!window || !window->HandleAllocated() || !control.Showing()) return;
    control.Invalidate();
}

void ClearStyleElements(TControl& control) { control.SetStyleElements(0); }
