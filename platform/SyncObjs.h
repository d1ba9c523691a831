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

// --- The schedulers' clock ---------------------------------------------------
// The 32-bit tick that the exchange schedulers read. It is GetTickCount
// unless a test has put in a source of its own, so that intervals, ties and
// the wrap of the counter can be shown without waiting for them.
#include <atomic>

using TTickSource = uint32_t (*)();

inline std::atomic<TTickSource>& SchedulerTickSource() {
    static std::atomic<TTickSource> source{nullptr};
    return source;
}
// Null puts the system's tick back. Returns the source it replaced.
inline TTickSource SetSchedulerTickSource(TTickSource source) { return SchedulerTickSource().exchange(source); }
inline uint32_t SchedulerTick() {
    const TTickSource source = SchedulerTickSource().load();
    return source ? source() : GetTickCount();
}
