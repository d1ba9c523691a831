#pragma once
// The platform's one clock: the 32-bit millisecond tick that waits, timers
// and schedulers measure with, the sleep that waits on it, and the
// computer's date and time (`Now()`).
//
// Whatever measures an interval, sleeps or asks for today's date goes
// through here, so a test takes the clock over in one place: a tick next to
// its 49.7-day wrap, a sleep that moves a test tick on instead of waiting, a
// date that stays at one moment. A part of the source left null is the
// system's own.
//
// A program started from outside (a driver host run from a script) fixes
// the date with the environment variable KLV_CLOCK, a compressed date-time
// yyyymmdd[hhnn[ss[zzz]]]: `Now()` then answers that moment on every call.
// A text that is no such date is ignored. A date source set in the process
// wins over the variable.

#include <cstdint>

#include "platform/SysUtils.h"

// The name of the environment variable that fixes the date.
inline constexpr const char* KLV_CLOCK_VARIABLE = "KLV_CLOCK";

using TTickSource = uint32_t (*)();
using TSleepSink = void (*)(uint32_t milliseconds);
using TDateSource = TDateTime (*)();

struct TClockSource {
    TTickSource Tick = nullptr;
    TSleepSink Sleep = nullptr;
    TDateSource Now = nullptr;
};

// Puts a source in (null parts are the system's); returns the one it
// replaced, so a test can put it back.
TClockSource SetClockSource(const TClockSource& source);

// The 32-bit tick: modular milliseconds since an arbitrary start.
uint32_t ClockTick();

// Sleep(uint32_t) (platform/SyncObjs.h) and Now() (platform/SysUtils.h) go
// through the clock as well. The system's own forms, for sources that only
// change one part:
uint32_t SystemTick();
// One sleep to a deadline on the monotonic clock, not a loop of short
// sleeps; a signal only resumes the same sleep.
void SystemSleep(uint32_t milliseconds);
TDateTime SystemNow();

// The moment KLV_CLOCK fixes, when it holds a valid one.
bool FixedClockMoment(TDateTime& moment);
