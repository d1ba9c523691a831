#pragma once
// Private to platform/windows: the layer's own queue of posted messages,
// its window timers and who holds the focus and the capture.

#include <cstdint>
#include <functional>

#include "platform/windows/Messages.h"

namespace brassel_windows_detail {

// Delivers every posted message (and those posted meanwhile); true when
// any was delivered.
bool DeliverPosted();
bool HasPosted();
// Fires each due timer once, earliest first; true when any fired.
bool FireDueTimers();
// Milliseconds of the platform clock until the next timer is due; -1 without timers.
int64_t UntilNextTimer();

// A timer that calls `tick` instead of sending WM_TIMER (TTimer has no
// window of its own). Returns its id; 0 kills nothing.
uintptr_t SetCallbackTimer(unsigned elapse, std::function<void()> tick);
void KillCallbackTimer(uintptr_t id);

// The focus as the layer saw it move; NoteFocusGained returns the loser.
void NoteFocusLost(HWND window);
HWND NoteFocusGained(HWND window);

// Called whenever something is posted, so that a waiting loop wakes.
void WakeLoop();

}  // namespace brassel_windows_detail
