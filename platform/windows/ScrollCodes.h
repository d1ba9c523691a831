#pragma once
// What a scroll bar's code (SB_LINEUP … SB_THUMBTRACK) asks of a window that
// scrolls its own client area: a scrolling form and a scroll box read the
// codes alike, one arrow press being a line and a page the client's extent.
#include <optional>

#include "platform/windows/Messages.h"

namespace scrollcodes {

// One arrow press in pixels; the wheel moves three of them a notch.
constexpr int LineStep = 16;

// The position `code` asks for on `bar` (0 horizontal, 1 vertical), from
// `current`, with `page` the client's extent and `maximum` the end; nothing
// where the code moves nothing (or the thumb's place cannot be read). The
// caller clamps and scrolls.
std::optional<int> Target(HWND handle, int bar, int code, int current, int maximum, int page);

}  // namespace scrollcodes
