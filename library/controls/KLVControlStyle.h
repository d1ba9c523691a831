#pragma once
// What the styled controls share: the draw style, the colour effects and
// the Aero colour set with its setter rule. Every styled control draws
// either the standard look (Classic) or a flat one (Aero) whose one-pixel
// frame with cut corners tells focus and the disabled state, the pixels
// outside the frame taking the parent's colour.

#include "platform/Graphics.h"

class TControl;

enum TKLVControlDrawStyle { klvcdsClassic = 0, klvcdsAero = 1 };
enum TKLVColorEffect { klvceffNone = 0, klvceffGrayed = 1, klvceffHighlighted = 2, klvceffHide = 3 };

constexpr TColor DefaultAeroColorFocusFrame = 0xD77800;
constexpr TColor DefaultAeroColorDisabledBk = 0xE0E0E0;
constexpr TColor DefaultAeroColorDisabledText = 0x505050;
constexpr TColor DefaultAeroColorDisabledFrame = 0xA0A0A0;

enum class TKLVAeroColor { FocusFrame, DisabledBk, DisabledText, DisabledFrame };

// How strictly a control asks before repainting for a new Aero colour:
// most controls also skip design mode; check boxes and radio buttons do
// not; the speed button only skips loading.
enum class TKLVAeroRepaint { Standard, NoDesignCheck, LoadingOnly };

struct TKLVAeroColors {
    TColor FocusFrame = DefaultAeroColorFocusFrame;
    TColor DisabledBk = DefaultAeroColorDisabledBk;
    TColor DisabledText = DefaultAeroColorDisabledText;
    TColor DisabledFrame = DefaultAeroColorDisabledFrame;

    TColor Get(TKLVAeroColor which) const;
    // Stores `value` and invalidates `control` when the new colour can be
    // seen now: the focus frame only on an enabled control, the disabled
    // colours only on a disabled one, and only while its window exists and
    // shows. The same value does nothing.
    void Set(TControl& control, TKLVAeroColor which, TColor value, TKLVAeroRepaint rule);
};

// The empty style-element set every styled control starts with.
void ClearStyleElements(TControl& control);
