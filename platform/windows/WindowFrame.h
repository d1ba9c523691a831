#pragma once
// The non-client area of a window: its border and its own scroll bars,
// outside the client rectangle.
//
// - A window's style (GetWindowLong with GWL_STYLE) says which scroll bars it
//   shows; the client rectangle is what the border and the shown bars leave,
//   so a bar that appears makes the client narrower (the control hears
//   WM_SIZE with the new client size).
// - The frame is painted on WM_NCPAINT through a canvas on the window's
//   device context (GetWindowDC, origin at the window's top-left corner);
//   the window keeps that picture and paints it again until the frame is
//   invalidated (a resize, a bar that comes or goes, RedrawWindow with
//   RDW_FRAME). The default handling draws the border and the bars.
// - WM_NCHITTEST answers which part of the window a screen point is on; a
//   press outside the client area becomes WM_NCLBUTTONDOWN with that answer,
//   and a press on a bar drives it: WM_HSCROLL/WM_VSCROLL with the SB_ codes,
//   the scroll bar handle 0 meaning the window's own bar. During a thumb drag
//   GetScrollInfo's SIF_TRACKPOS gives the full 32-bit position the 16-bit
//   message field cannot carry.

#include <cstdint>

#include "platform/TCanvas.h"
#include "platform/windows/Messages.h"

// Window style bits (GetWindowLong with GWL_STYLE).
constexpr int GWL_STYLE = -16;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_HSCROLL = 0x00100000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;

// Which bar: of the window (SB_HORZ, SB_VERT, SB_BOTH) or a bar control.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// The codes of WM_HSCROLL and WM_VSCROLL (the low word of WParam; the high
// word carries a 16-bit position for the two thumb codes).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

// The fields of a scroll information that a call reads or sets.
constexpr unsigned SIF_RANGE = 0x0001;
constexpr unsigned SIF_PAGE = 0x0002;
constexpr unsigned SIF_POS = 0x0004;
constexpr unsigned SIF_DISABLENOSCROLL = 0x0008;
constexpr unsigned SIF_TRACKPOS = 0x0010;
constexpr unsigned SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct TScrollInfo {
    unsigned fMask = 0;
    int nMin = 0;
    int nMax = 0;
    unsigned nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// The answers of WM_NCHITTEST.
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTSIZE = 4;  // the box where the two bars meet
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;

// RedrawWindow's requests.
constexpr unsigned RDW_INVALIDATE = 0x0001;
constexpr unsigned RDW_ERASE = 0x0004;
constexpr unsigned RDW_FRAME = 0x0400;
constexpr unsigned RDW_UPDATENOW = 0x0100;

// The window's style bits; 0 without the window.
uint32_t GetWindowLong(HWND window, int index);

// A window's own bars (SB_HORZ, SB_VERT). Setting a range or page that makes
// the bar unnecessary (page larger than the range, or an empty range) hides
// it, unless SIF_DISABLENOSCROLL keeps it shown and disabled; a range that
// needs the bar shows it. The position is kept within min … max − page + 1.
// SetScrollInfo answers the position after the call; every call answers 0
// or false without the window.
int SetScrollInfo(HWND window, int bar, const TScrollInfo& info, bool redraw = true);
bool GetScrollInfo(HWND window, int bar, TScrollInfo& info);
int SetScrollPos(HWND window, int bar, int pos, bool redraw = true);
int GetScrollPos(HWND window, int bar);
bool SetScrollRange(HWND window, int bar, int minPos, int maxPos, bool redraw = true);
bool GetScrollRange(HWND window, int bar, int& minPos, int& maxPos);
bool ShowScrollBar(HWND window, int bar, bool show);

// A device context on the whole window, origin at its top-left corner; what
// is drawn on the frame shows once the context is released.
TDeviceContext* GetWindowDC(HWND window);
bool ReleaseDC(HWND window, TDeviceContext* dc);
// Invalidates the client area (RDW_INVALIDATE) and the frame (RDW_FRAME),
// painting at once with RDW_UPDATENOW.
bool RedrawWindow(HWND window, unsigned flags);

// The parts of a window's non-client area in window coordinates (the
// default painting and hit test use them; empty rectangles for a part the
// window does not have).
struct TWindowParts {
    TRect Window;    // (0, 0, width, height)
    TRect Client;    // the client rectangle within the window
    TRect VScroll;   // the vertical bar
    TRect HScroll;   // the horizontal bar
    TRect SizeBox;   // where the two bars meet
    TRect SizeGrip;  // the size grip, for a window made with one
};
TWindowParts GetWindowParts(HWND window);
