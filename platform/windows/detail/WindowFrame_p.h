#pragma once
// Private to platform/windows: what a window keeps of its non-client area
// (style, border, its own scroll bars, the picture of its frame, a bar
// being pressed) and the default handling of the non-client messages.

#include <memory>

#include "platform/DeviceContext.h"
#include "platform/windows/WindowFrame.h"

class QMouseEvent;
class TWinControl;

namespace brassel_windows_detail {

class TWindowBridge;

struct TScrollBarState {
    int Min = 0;
    int Max = 0;
    unsigned Page = 0;
    int Pos = 0;
    bool Disabled = false;  // unneeded, kept shown by SIF_DISABLENOSCROLL
};

// The part of a bar a press is on.
enum class TBarPart { None, LineBack, PageBack, Thumb, PageForward, LineForward };

struct TWindowFrame {
    uint32_t Style = 0;
    int Border = 0;
    bool SizeGrip = false;
    TScrollBarState Bars[2];  // SB_HORZ, SB_VERT
    // The frame's picture, painted on WM_NCPAINT; invalid until painted
    // for the current size and style.
    std::unique_ptr<TDeviceContext> Surface;
    bool Valid = false;
    bool Painting = false;  // WM_NCPAINT runs inside the window's paint
    // The window's client size when WM_SIZE last told it.
    int ClientWidth = -1;
    int ClientHeight = -1;
    // A bar being pressed: which one, on which part; for a thumb drag the
    // grab point within the thumb and the position the drag shows.
    // A held arrow or page repeats on a timer of the platform clock.
    int TrackBar = -1;
    TBarPart TrackPart = TBarPart::None;
    TPoint TrackPoint;
    int TrackGrab = 0;
    int TrackPos = 0;
    bool Tracking = false;
    uintptr_t RepeatTimer = 0;
    bool RepeatPaced = false;

    bool HasNonClient() const { return Border > 0 || (Style & (WS_HSCROLL | WS_VSCROLL)); }
};

// The parts of a window of this size with this frame.
TWindowParts PartsOf(const TWindowFrame& frame, int width, int height);

// The default handling of the non-client messages; false for any other.
bool FrameDefault(TWinControl* control, TWindowFrame& frame, TMessage& message);
// A mouse event of the window while one of its bars is pressed; false when
// no bar is pressed.
bool FrameTrackMouse(TWinControl* control, TWindowFrame& frame, QMouseEvent* event);
// After the style or the size changed: the frame is painted again, the
// client hears its new size, child windows are placed again.
void FrameChanged(TWinControl* control, TWindowFrame& frame);

}  // namespace brassel_windows_detail
