/*
 * Turns a control's widget into a frameless top-level window that takes no focus, and shows, hides
 * and queries it.
 */
#include "platform/windows/PopupWindow.h"

#include <QWidget>

#include "platform/windows/Controls.h"

void MakeFloatingPopup(QWidget* widget) {
    // A tool-tip window is never activated by the window system.
    widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setFocusPolicy(Qt::NoFocus);
}

void ShowPopupWindow(TWinControl* popup, int screenLeft, int screenTop) {
    popup->SetBounds(screenLeft, screenTop, popup->Width(), popup->Height());
    // The widget may not exist before the handle is asked for, so this has to come before Widget()
    // is read.
    popup->HandleNeeded();
    if (QWidget* w = popup->Widget()) {
        w->show();
        w->raise();
    }
}

void HidePopupWindow(TWinControl* popup) {
    if (QWidget* w = popup->Widget()) w->hide();
}

bool PopupWindowShown(const TWinControl* popup) { return popup->Widget() && popup->Widget()->isVisible(); }
