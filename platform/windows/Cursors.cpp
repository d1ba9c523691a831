/*
 * Sets and reads a window's mouse cursor on its toolkit widget, which itself holds the current
 * choice.
 */
#include "platform/windows/Cursors.h"

#include <QCursor>
#include <QWidget>

#include "platform/windows/Controls.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

void SetWindowCursor(HWND window, TCursor cursor) {
    TWinControl* control = FindControl(window);
    TWindowBridge* bridge = TWindowBridge::Of(control);
    if (!bridge || !bridge->Widget) return;
    // Has to come before the switch, since setCursor replaces the cursor that crDefault later puts
    // back.
    bridge->RememberOwnCursor();
    switch (cursor) {
        case crArrow: bridge->Widget->setCursor(Qt::ArrowCursor); break;
        case crIBeam: bridge->Widget->setCursor(Qt::IBeamCursor); break;
        case crDefault: bridge->Widget->setCursor(bridge->OwnCursor); break;
    }
}

// Goes by the widget's present shape alone: where the widget's own cursor is an I-beam, this gives
// crIBeam even after crDefault was set.
TCursor WindowCursor(HWND window) {
    TWindowBridge* bridge = TWindowBridge::Of(FindControl(window));
    if (!bridge || !bridge->Widget) return crDefault;
    switch (bridge->Widget->cursor().shape()) {
        case Qt::ArrowCursor: return crArrow;
        case Qt::IBeamCursor: return crIBeam;
        default: return crDefault;
    }
}

TPoint GetCursorPos() { return LastMousePosition(); }
