/*
 * Turns a scroll bar code into the position it asks for, without clamping: a line up from 5 gives
 * -11.
 */
#include "platform/windows/ScrollCodes.h"

#include "platform/windows/WindowFrame.h"

namespace scrollcodes {

std::optional<int> Target(HWND handle, int bar, int code, int current, int maximum, int page) {
    switch (code) {
        case SB_LINEUP: return current - LineStep;
        case SB_LINEDOWN: return current + LineStep;
        case SB_PAGEUP: return current - page;
        case SB_PAGEDOWN: return current + page;
        case SB_TOP: return 0;
        case SB_BOTTOM: return maximum;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            TScrollInfo info;
            // SIF_TRACKPOS reads the dragged thumb's place from the bar as a full int; the scroll
            // message itself carries just 16 bits of it.
            info.fMask = SIF_TRACKPOS;
            if (handle && GetScrollInfo(handle, bar == 0 ? SB_HORZ : SB_VERT, info)) return info.nTrackPos;
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

}  // namespace scrollcodes
