/*
 * Runs a descendant's Execute on a std::thread and tracks its life in flags guarded by FMutex.
 * Start creates the thread and blocks until Run has published the thread number; Run then applies
 * the stored priority, calls Execute, marks the end and may delete the object. FCond signals both
 * the published number and the end, so a waiter tests its own condition. A successful start is
 * never undone, so an object runs at most once.
 */
#include "platform/TThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace {

struct TPriorityNice {
    int Priority;
    int Nice;
};

constexpr TPriorityNice PriorityTable[] = {
    {THREAD_PRIORITY_IDLE, 19},           {THREAD_PRIORITY_LOWEST, 10},       {THREAD_PRIORITY_BELOW_NORMAL, 5},
    {THREAD_PRIORITY_NORMAL, 0},          {THREAD_PRIORITY_ABOVE_NORMAL, -5}, {THREAD_PRIORITY_HIGHEST, -10},
    {THREAD_PRIORITY_TIME_CRITICAL, -20},
};

const TPriorityNice* FindPriority(int priority) {
    for (const TPriorityNice& entry : PriorityTable)
        if (entry.Priority == priority) return &entry;
    return nullptr;
}

// On Linux, PRIO_PROCESS with a kernel thread number changes that thread alone, hence the number
// from gettid.
bool ApplyNice(uint32_t threadId, int nice) {
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) == 0;
}

}  // namespace

uint32_t GetCurrentThreadId() { return static_cast<uint32_t>(::gettid()); }

TThread::~TThread() {
    if (IsOwnThread()) {
        // Freed by its own thread (FreeOnTerminate): nothing left to join.
        FThread.detach();
        return;
    }
    if (!FThread.joinable()) return;
    Terminate();
    WaitFor();
    // WaitFor returns once FFinished is set, while Run may still be on its way out. The join
    // covers that rest; destroying a joinable std::thread would end the process.
    FThread.join();
}

bool TThread::Start() {
    std::unique_lock<std::mutex> lock(FMutex);
    if (FStarted) {
        errno = EINVAL;
        return false;
    }
    try {
        // Run blocks on FMutex, held here, until the wait below releases it, so FThread and
        // FStarted are set before Execute can begin.
        FThread = std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
        errno = e.code().value();
        return false;
    }
    FStarted = true;
    FCond.wait(lock, [this] { return FThreadId != 0; });
    return true;
}

void TThread::Run() {
    int priority;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FThreadId = GetCurrentThreadId();
        priority = FPriority;
    }
    FCond.notify_all();
    // The lookup cannot give null: FPriority starts as normal, and SetPriority stores only numbers
    // found in the table.
    if (priority != THREAD_PRIORITY_NORMAL) ApplyNice(GetCurrentThreadId(), FindPriority(priority)->Nice);

    try {
        Execute();
    } catch (...) {
    }

    bool freeItself;
    {
        // Marking the end and reading the flag under one lock settles who deletes:
        // FreeWhenFinished either sets the flag in time for this read or finds FFinished set and
        // deletes the object itself.
        std::lock_guard<std::mutex> lock(FMutex);
        FFinished = true;
        freeItself = FFreeOnTerminate;
        FCond.notify_all();
    }
    if (freeItself) delete this;
}

bool TThread::IsOwnThread() const { return FThread.joinable() && FThread.get_id() == std::this_thread::get_id(); }

void TThread::Terminate() {
    std::lock_guard<std::mutex> lock(FMutex);
    FTerminated = true;
}

bool TThread::Terminated() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FTerminated;
}

bool TThread::WaitFor(uint32_t timeoutMs) {
    if (IsOwnThread()) return false;
    std::unique_lock<std::mutex> lock(FMutex);
    auto ended = [this] { return !FStarted || FFinished; };
    if (timeoutMs == INFINITE) {
        FCond.wait(lock, ended);
        return true;
    }
    return FCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended);
}

bool TThread::Finished() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FFinished;
}

bool TThread::FreeOnTerminate() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FFreeOnTerminate;
}

void TThread::SetFreeOnTerminate(bool value) {
    std::lock_guard<std::mutex> lock(FMutex);
    FFreeOnTerminate = value;
}

void TThread::FreeWhenFinished() {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (FStarted && !FFinished) {
            FFreeOnTerminate = true;
            return;
        }
    }
    delete this;
}

int TThread::Priority() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FPriority;
}

bool TThread::SetPriority(int priority) {
    const TPriorityNice* entry = FindPriority(priority);
    if (!entry) {
        errno = EINVAL;
        return false;
    }
    std::lock_guard<std::mutex> lock(FMutex);
    if (!FStarted) {
        FPriority = priority;
        return true;
    }
    // A finished thread's number may already belong to another thread.
    if (FFinished) {
        errno = ESRCH;
        return false;
    }
    // The lock stays held during the call, so Run cannot mark the end meanwhile and the number
    // still belongs to this thread.
    if (!ApplyNice(FThreadId, entry->Nice)) return false;
    FPriority = priority;
    return true;
}

uint32_t TThread::ThreadID() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FThreadId;
}
