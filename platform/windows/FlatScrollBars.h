#pragma once
// The common controls' flat scroll bars, on a window's own scroll bars
// (WindowFrame.h): the scroll information is the window's, and the look
// (style, arrow and thumb length, bar size, background colour) is kept per
// window and bar for whoever asks it back. The bars are painted in the
// layer's one look whatever the style says.

#include "platform/windows/WindowFrame.h"

constexpr int WSB_PROP_CYVSCROLL = 0x0001;
constexpr int WSB_PROP_CXHSCROLL = 0x0002;
constexpr int WSB_PROP_CYHSCROLL = 0x0004;
constexpr int WSB_PROP_CXVSCROLL = 0x0008;
constexpr int WSB_PROP_CXHTHUMB = 0x0010;
constexpr int WSB_PROP_CYVTHUMB = 0x0020;
constexpr int WSB_PROP_VBKGCOLOR = 0x0040;
constexpr int WSB_PROP_HBKGCOLOR = 0x0080;
constexpr int WSB_PROP_VSTYLE = 0x0100;
constexpr int WSB_PROP_HSTYLE = 0x0200;

constexpr int FSB_REGULAR_MODE = 0;
constexpr int FSB_FLAT_MODE = 1;
constexpr int FSB_ENCARTA_MODE = 2;

// False without the window.
bool InitializeFlatSB(HWND window);
int FlatSB_SetScrollInfo(HWND window, int bar, const TScrollInfo& info, bool redraw);
bool FlatSB_GetScrollInfo(HWND window, int bar, TScrollInfo& info);
int FlatSB_GetScrollPos(HWND window, int bar);
int FlatSB_SetScrollPos(HWND window, int bar, int pos, bool redraw);
// One property, or several at once for the same value; false without the
// window or for a property of none of the bars.
bool FlatSB_SetScrollProp(HWND window, int property, intptr_t value, bool redraw);
// The kept value, 0 for one never set.
bool FlatSB_GetScrollProp(HWND window, int property, intptr_t& value);
