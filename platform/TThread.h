#pragma once
// Threads of the object model. A descendant puts its work into Execute, is
// created idle and runs on its own thread from Start on. Terminate only sets
// the Terminated flag, which Execute is expected to poll; WaitFor blocks on
// the thread's end without polling. With FreeOnTerminate the object frees
// itself when Execute has returned.
//
// Priorities are the platform's numbers (THREAD_PRIORITY_…); on this system
// they become the thread's nice value, so raising one above normal needs the
// privilege to do so, and lowering one always works.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/SyncObjs.h"
#include "platform/TObject.h"

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// The system's number of the calling thread (never 0).
uint32_t GetCurrentThreadId();

class TThread : public TObject {
    BRL_CLASS(TThread, TObject)
    TThread() = default;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    // A thread still running is told to terminate and waited for, without
    // bound. Execute belongs to the descendant, whose part of the object is
    // gone by then: a descendant stops and waits in its own destructor, or
    // its owner does, with a time-out of its own choice, before freeing it.
    ~TThread() override;

    // Runs Execute on a new thread and returns once the thread has its
    // ThreadID. False, with errno telling why, when the object was started
    // before (EINVAL) or the system could not create a thread.
    bool Start();
    void Terminate();
    bool Terminated() const;
    // Waits until Execute has returned, at most `timeoutMs`; true when it has
    // or the thread was never started. From the thread itself: false at once.
    bool WaitFor(uint32_t timeoutMs = INFINITE);
    bool Finished() const;

    bool FreeOnTerminate() const;
    // Set before Execute returns; set later, it does nothing.
    void SetFreeOnTerminate(bool value);
    // Hands the object over to its thread: it frees itself once Execute has
    // returned, or here and now when that has happened already (or it never
    // started). The caller must not touch it afterwards.
    void FreeWhenFinished();

    // THREAD_PRIORITY_NORMAL until set. Before Start the value is kept and
    // applied when the thread starts; while it runs it is applied at once.
    // False for a number that is no priority or when the system refuses; the
    // thread then keeps the priority it had.
    int Priority() const;
    bool SetPriority(int priority);

    uint32_t ThreadID() const;  // 0 before Start

protected:
    // The work. An exception that escapes it ends the thread quietly.
    virtual void Execute() = 0;

private:
    void Run();
    bool IsOwnThread() const;

    mutable std::mutex FMutex;
    std::condition_variable FCond;  // thread id published, thread finished
    std::thread FThread;
    uint32_t FThreadId = 0;
    int FPriority = THREAD_PRIORITY_NORMAL;
    bool FStarted = false;
    bool FFinished = false;
    bool FTerminated = false;
    bool FFreeOnTerminate = false;
};
