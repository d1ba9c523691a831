/*
 * Runs a handler on a worker thread and keeps its failure for the calling side. A run goes from
 * SetAlive through Start to Work, which executes on the worker, then stores the error, clears
 * FAlive and sets FEnded under one hold of FLock. After that ThrowExitError or ShowExitError can
 * take the error. FLock guards the run state both threads touch, while FEnded lets a stopping
 * caller sleep until the run is over. A stop request is only a flag, so a handler that ignores it
 * keeps running.
 */
#include "library/foundation/TMThread.h"

#include <cerrno>
#include <mutex>

#include "platform/Exception.h"
#include "platform/TThread.h"

namespace {

using TLock = std::lock_guard<TCriticalSection>;

// The worker: a platform thread that runs one function.
class TMThreadWorker : public TThread {
    BRL_CLASS(TMThreadWorker, TThread)
    explicit TMThreadWorker(std::function<void()> body) : FBody(std::move(body)) {}

protected:
    void Execute() override { FBody(); }

private:
    std::function<void()> FBody;
};

// How long CloseThreadHandle gives a thread to leave the system.
constexpr uint32_t ThreadExitWaitMs = 10 * 100;

}  // namespace

TMThread::TMThread(TComponent* AOwner) : TComponent(AOwner) {}

TMThread::~TMThread() {
    // FEnded is set before the worker has quite left Work, so CloseThreadHandle then gives the
    // thread time to go before the members are freed. Exceptions are swallowed because none may
    // leave a destructor.
    try {
        StopAndWait(INFINITE);
        CloseThreadHandle();
    } catch (...) {
    }
}

// Callers hold FLock. FAlive is tested as well because the system may reuse the number of an ended
// thread.
bool TMThread::OnWorkerThread() const { return FAlive && FThreadId == GetCurrentThreadId(); }

void TMThread::SetAlive(bool Value) {
    TLock lock(FLock);
    if (OnWorkerThread()) return;
    if (Value && !FAlive) {
        Start();
        return;
    }
    if (!Value && FAlive) FShouldEnd = true;
}

// SetAlive holds FLock throughout, so a handler that returns at once waits in Work until FThreadId
// and FThread are set. CloseThreadHandle locks again, so FLock has to be re-entrant.
void TMThread::Start() {
    FShouldEnd = false;
    CloseThreadHandle();
    FAlive = true;
    FEnded.ResetEvent();
    // The handler as it is now: setting OnProcedure while the run goes on
    // never touches what the worker calls.
    auto worker = std::make_unique<TMThreadWorker>([this, procedure = OnProcedure] { Work(procedure); });
    if (!worker->Start()) {
        // Saved because the clean-up below may change errno before the error is raised.
        const int reason = errno;
        FAlive = false;
        FThreadId = 0;
        FEnded.SetEvent();
        errno = reason;
        EMThreadError::Generate(502, "CreateThread");
    }
    FThreadId = worker->ThreadID();
    FThread = std::move(worker);
    if (FPriority != THREAD_PRIORITY_NORMAL) FThread->SetPriority(FPriority);
}

void TMThread::Work(const TMThreadProcedureEvent& Procedure) {
    // Stays null after a normal return or an EAbort; storing it then also clears an error left by
    // an earlier run.
    std::unique_ptr<EMThreadError> result;
    try {
        if (Procedure) Procedure(this);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        result = std::make_unique<EMThreadError>(501, &e);
    } catch (...) {
        result = std::make_unique<EMThreadError>(501);
    }
    TLock lock(FLock);
    FExitError = std::move(result);
    FAlive = false;
    // Set last, so a caller woken in StopAndWait finds FAlive false and the error stored.
    FEnded.SetEvent();
}

bool TMThread::GetAlive() {
    TLock lock(FLock);
    return FAlive;
}

bool TMThread::GetShouldEnd() {
    TLock lock(FLock);
    return FShouldEnd;
}

int TMThread::GetId() {
    TLock lock(FLock);
    return FAlive ? static_cast<int>(FThreadId) : 0;
}

void TMThread::SetPriority(int Value) {
    TLock lock(FLock);
    if (Value == FPriority) return;
    if (!FAlive) {
        FPriority = Value;
        return;
    }
    if (FThread && FThread->SetPriority(Value)) FPriority = Value;
}

int TMThread::GetPriority() {
    TLock lock(FLock);
    if (FAlive && FThread) return FThread->Priority();
    return FPriority;
}

bool TMThread::GetUse_beginthreadex() {
    TLock lock(FLock);
    return FUse_beginthreadex;
}

void TMThread::SetUse_beginthreadex(bool Value) {
    TLock lock(FLock);
    if (!FAlive) FUse_beginthreadex = Value;
}

uint32_t TMThread::GetStackSize() {
    TLock lock(FLock);
    return FStackSize;
}

void TMThread::SetStackSize(uint32_t Value) {
    TLock lock(FLock);
    FStackSize = Value;
}

void TMThread::ThrowExitError() {
    TLock lock(FLock);
    if (FAlive || !FExitError) return;
    const std::unique_ptr<EMThreadError> stored = std::move(FExitError);
    throw EMThreadError(501, stored->GetTopics(1));
}

bool TMThread::ShowExitError(bool Full) {
    std::unique_ptr<EMThreadError> stored;
    {
        TLock lock(FLock);
        if (FAlive || !FExitError) return false;
        // Moved out under the lock, so two callers cannot both show the same error.
        stored = std::move(FExitError);
    }
    // Shown unlocked: a window may stay open for long.
    EMException::ShowExceptionNow(Full ? stored.get() : stored->GetTopics(1));
    return true;
}

void TMThread::CloseThreadHandle() {
    TLock lock(FLock);
    std::unique_ptr<TThread> thread = std::move(FThread);
    if (!thread) return;
    if (thread->WaitFor(ThreadExitWaitMs)) return;
    // Still running (the handle was closed under a live run): the thread
    // frees its object when it ends.
    thread.release()->FreeWhenFinished();
}

bool TMThread::StopAndWait(uint32_t TimeoutMs) {
    {
        TLock lock(FLock);
        if (!FAlive) return true;
        if (OnWorkerThread()) return false;
        FShouldEnd = true;
    }
    // Waits without FLock, because Work needs the lock to store its result before it sets the
    // event.
    return FEnded.WaitFor(TimeoutMs) == TWaitResult::wrSignaled;
}
