#pragma once
// Floating popups (drop-down lists, calendars): a control without a parent
// whose window is frameless, stays on top and is never activated, so that
// the control that opened it keeps the focus and the keyboard. The control
// asks for a top-level window (TCreateParams::Popup) and marks its widget
// with MakeFloatingPopup when it makes it.

class QWidget;
class TWinControl;

void MakeFloatingPopup(QWidget* widget);
// Places the popup at a screen point with its present size and shows it.
void ShowPopupWindow(TWinControl* popup, int screenLeft, int screenTop);
void HidePopupWindow(TWinControl* popup);
bool PopupWindowShown(const TWinControl* popup);
