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

void Sleep(uint32_t milliseconds);
// Milliseconds since an arbitrary start, monotonic; the 32-bit form wraps
// after 49.7 days as the callers expect.
uint32_t GetTickCount();
uint64_t GetTickCount64();
