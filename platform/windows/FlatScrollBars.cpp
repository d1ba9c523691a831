/*
 * Offers the flat scroll bar calls on top of the ordinary ones. Ranges and positions go straight
 * to the window's own bars, while the look properties are kept in one map for the whole process,
 * keyed by window and property bit. Properties can be set or read just while the window exists.
 */
#include "platform/windows/FlatScrollBars.h"

#include <map>

#include "platform/windows/Controls.h"

namespace {

constexpr int AllProperties[] = {WSB_PROP_CYVSCROLL, WSB_PROP_CXHSCROLL, WSB_PROP_CYHSCROLL, WSB_PROP_CXVSCROLL,
                                 WSB_PROP_CXHTHUMB,  WSB_PROP_CYVTHUMB,  WSB_PROP_VBKGCOLOR, WSB_PROP_HBKGCOLOR,
                                 WSB_PROP_VSTYLE,    WSB_PROP_HSTYLE};

// Handles are never reused, so a dead window's entries only wait to be
// looked up by nobody.
std::map<std::pair<HWND, int>, intptr_t>& Properties() {
    static std::map<std::pair<HWND, int>, intptr_t> properties;
    return properties;
}

bool Alive(HWND window) { return FindControl(window) != nullptr; }

}  // namespace

bool InitializeFlatSB(HWND window) { return Alive(window); }

int FlatSB_SetScrollInfo(HWND window, int bar, const TScrollInfo& info, bool redraw) {
    return SetScrollInfo(window, bar, info, redraw);
}

bool FlatSB_GetScrollInfo(HWND window, int bar, TScrollInfo& info) { return GetScrollInfo(window, bar, info); }

int FlatSB_GetScrollPos(HWND window, int bar) { return GetScrollPos(window, bar); }

int FlatSB_SetScrollPos(HWND window, int bar, int pos, bool redraw) { return SetScrollPos(window, bar, pos, redraw); }

bool FlatSB_SetScrollProp(HWND window, int property, intptr_t value, bool redraw) {
    if (!Alive(window)) return false;
    bool any = false;
    // Each bit gets its own entry, as reading looks up one exact key: 0x0101 stores the value
    // under 0x0001 and under 0x0100.
    for (int p : AllProperties)
        if (property & p) {
            Properties()[{window, p}] = value;
            any = true;
        }
    if (any && redraw) RedrawWindow(window, RDW_FRAME | RDW_INVALIDATE);
    return any;
}

bool FlatSB_GetScrollProp(HWND window, int property, intptr_t& value) {
    // Cleared first, so the caller reads 0 on failure too. Asking for two bits at once finds no
    // entry and also gives 0, yet returns true.
    value = 0;
    if (!Alive(window)) return false;
    const auto it = Properties().find({window, property});
    if (it != Properties().end()) value = it->second;
    return true;
}
