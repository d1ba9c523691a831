/*
 * Does the painting and colouring for the styled editors that does not depend on their base class.
 * The template finds the parent's colour, measures a memo's scroll bars and passes both to the
 * ring painter, which draws on the window's border. The disabled client area is coloured
 * separately through the widget's palette.
 */
#include "library/controls/TKLVEdit.h"

#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "library/controls/TKLVComboBox.h"
#include "platform/windows/SystemMetrics.h"
#include "platform/windows/WindowFrame.h"

namespace klv_edit_detail {

TColor ParentColourOr(const TControl& control, TColor fallback) {
    TColor found;
    return TKLVComboBox::GetColorOfControlsParent(found, &control) ? found : fallback;
}

void ScrollBarSizes(TWinControl& control, int& vs, int& hs) {
    const uint32_t style = GetWindowLong(control.Handle(), GWL_STYLE);
    vs = style & WS_VSCROLL ? GetSystemMetrics(SM_CYVSCROLL) : 0;
    hs = style & WS_HSCROLL ? GetSystemMetrics(SM_CXHSCROLL) : 0;
}

void PaintAeroRing(TWinControl& control, int vs, int hs, TColor fill, TColor parent, TColor frame) {
    const int width = control.Width(), height = control.Height();
    // The border on one side: a width of 100 with a client width of 96 and no bar gives 2.
    const int bx = std::max(0, (width - control.ClientWidth() - vs) / 2);
    const int by = std::max(0, (height - control.ClientHeight() - hs) / 2);
    if (bx <= 0 && by <= 0) return;
    const HWND window = control.Handle();
    TDeviceContext* dc = GetWindowDC(window);
    if (!dc) return;
    {
        TCanvas canvas(dc);
        // The client area and the memo's bars stay the editor's.
        canvas.ExcludeClipRect(TRect{bx, by, width - bx, height - by});
        const TRect r{0, 0, width, height};
        canvas.Brush()->SetColor(fill);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.FillRect(r);
        TKLVComboBox::PaintControlEdges(&canvas, r, parent, frame, 1, true, false, true, true, true, true, psSolid);
    }
    ReleaseDC(window, dc);
}

void ApplyDisabledPalette(TWinControl& control, bool aero, TColor background, TColor text) {
    QWidget* widget = control.Widget();
    if (!widget) return;
    const auto qt = [](TColor c) {
        // Resolves system colours first, since they carry no red, green and blue parts.
        const TColor rgb = ColorToRGB(c);
        return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    };
    QPalette palette = widget->palette();
    const QPalette standard = widget->style()->standardPalette();
    // Changes the disabled group alone; outside Aero the style's own colours return.
    palette.setColor(QPalette::Disabled, QPalette::Base,
                     aero ? qt(background) : standard.color(QPalette::Disabled, QPalette::Base));
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     aero ? qt(text) : standard.color(QPalette::Disabled, QPalette::Text));
    widget->setPalette(palette);
}

}  // namespace klv_edit_detail
