#pragma once
// A component that runs one event handler, OnProcedure, on a worker thread it
// starts and stops on request. The handler polls GetShouldEnd and returns when
// it is true. Whatever the handler raised is kept as the exit error and handed
// to the caller once, later, through ThrowExitError or ShowExitError; nothing
// is ever raised on the worker thread.
//
// Stopping. A stop request only sets the should-end flag; the thread ends when
// the handler returns. StopAndWait waits for that on an event, never by
// polling, and at most as long as its caller says. The destructor waits
// without bound, because freeing the component under a handler that still
// runs would leave the handler with a dangling sender: a caller whose handler
// may not return soon calls StopAndWait with its own time-out first and keeps
// the component alive when that fails.

#include <cstdint>
#include <functional>
#include <memory>

#include "library/foundation/EMThreadError.h"
#include "platform/SyncObjs.h"
#include "platform/TComponent.h"

class TThread;
class TMThread;

using TMThreadProcedureEvent = std::function<void(TMThread* Sender)>;

class TMThread : public TComponent {
    BRL_CLASS(TMThread, TComponent)
    explicit TMThread(TComponent* AOwner);
    // Stops the worker and waits for it (see above), releases the exit error.
    // Never free the component from its own handler.
    ~TMThread() override;

    // true while idle starts a run (EMThreadError 502 when the thread cannot
    // be created); false while running requests the stop. Anything else, and
    // any call from the worker thread itself, does nothing.
    void SetAlive(bool Value);
    // From a successful start until the worker has stored its result.
    bool GetAlive();
    bool GetShouldEnd();
    // The worker's thread number while alive, else 0.
    int GetId();

    // THREAD_PRIORITY_… numbers (platform/TThread.h). Idle: kept for the next
    // start. Alive: applied at once and kept only when the system takes it.
    void SetPriority(int Value);
    int GetPriority();

    // Kept for compatibility of stored settings: both ways of creating the
    // thread are the same here. Writing is ignored while alive.
    bool GetUse_beginthreadex();
    void SetUse_beginthreadex(bool Value);
    // Kept as a setting; every worker gets the system's default stack, which
    // is never smaller.
    uint32_t GetStackSize();
    void SetStackSize(uint32_t Value);

    // Idle with a stored exit error: raises EMThreadError 501 whose cause is
    // the cause of the stored error, which is gone afterwards. Else nothing.
    void ThrowExitError();
    // Idle with a stored exit error: shows it (Full) or only its cause,
    // through EMException::ShowExceptionNow, drops it and returns true.
    // Else false.
    bool ShowExitError(bool Full);

    // Forgets the last thread, waiting at most 1 s for it to leave.
    void CloseThreadHandle();

    // Requests the stop and waits until the worker has stored its result, at
    // most TimeoutMs (INFINITE: without bound). True when no run is alive
    // afterwards; false on time-out, and at once when called from the worker
    // itself, which cannot wait for its own end.
    bool StopAndWait(uint32_t TimeoutMs);

    // The work; runs unlocked on the worker thread, so it guards whatever it
    // shares. Set it while idle.
    TMThreadProcedureEvent OnProcedure;

private:
    void Start();
    void Work(const TMThreadProcedureEvent& Procedure);
    bool OnWorkerThread() const;

    std::unique_ptr<EMThreadError> FExitError;
    TCriticalSection FLock;
    std::unique_ptr<TThread> FThread;
    TEvent FEnded{true, true};  // set while no run is alive
    bool FShouldEnd = false;
    uint32_t FStackSize = 4096;
    uint32_t FThreadId = 0;
    int FPriority = 0;
    bool FAlive = false;
    bool FUse_beginthreadex = false;
};
