#pragma once
// The mouse pointer. A window is asked WM_SETCURSOR (WParam its handle,
// LParam the hit-test answer in the low word and the mouse message in the
// high word) each time the mouse moves over it; a window that answers it
// itself sets its pointer with SetWindowCursor and returns non-zero, and
// the default handling gives the window its own pointer back (the text
// pointer of an edit, the arrow of the others).

#include "platform/Graphics.h"
#include "platform/windows/Messages.h"

enum TCursor { crDefault = 0, crArrow = -2, crIBeam = -4 };

void SetWindowCursor(HWND window, TCursor cursor);
// The pointer's shape over the window now (crDefault without the window).
TCursor WindowCursor(HWND window);
// Where the mouse was last seen, in screen coordinates.
TPoint GetCursorPos();
