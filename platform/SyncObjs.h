#pragma once
// Locks, events, sleeping and a monotonic millisecond tick.

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Re-entrant: the thread that holds it may enter again.
class TCriticalSection {
public:
    void Enter() { FMutex.lock(); }
    void Leave() { FMutex.unlock(); }
    bool TryEnter() { return FMutex.try_lock(); }
    void Acquire() { Enter(); }
    void Release() { Leave(); }
    // Lockable, for std::lock_guard / std::unique_lock.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex FMutex;
};

enum class TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

constexpr uint32_t INFINITE = 0xFFFFFFFFu;

// A manual-reset or auto-reset event.
class TEvent {
public:
    explicit TEvent(bool manualReset = true, bool initialState = false);
    void SetEvent();
    void ResetEvent();
    TWaitResult WaitFor(uint32_t timeoutMs = INFINITE);

private:
    std::mutex FMutex;
    std::condition_variable FCond;
    bool FManualReset;
    bool FSignaled;
};

// Through the platform clock (platform/Clock.h), which a test may replace.
void Sleep(uint32_t milliseconds);
// Milliseconds since an arbitrary start, monotonic; the 32-bit form wraps
// after 49.7 days as the callers expect.
uint32_t GetTickCount();
uint64_t GetTickCount64();

// --- The schedulers' clock ---------------------------------------------------
// The 32-bit tick that the exchange schedulers read: the platform clock's
// (platform/Clock.h), whose tick a test replaces to show intervals, ties and
// the wrap of the counter without waiting for them.
#include "platform/Clock.h"

// Replaces only the clock's tick; null puts the system's back. Returns the
// tick source it replaced.
TTickSource SetSchedulerTickSource(TTickSource source);
inline uint32_t SchedulerTick() { return ClockTick(); }
