#pragma once
// The optional thread gate of one ODBC link. It lets several threads share a
// link by serialising their ODBC work in three kinds of hold:
// - a query hold, from a result set's execution until its statement is freed;
// - a transaction hold, from the start of a transaction to its end, and for
//   the whole of a connect, disconnect or statement without a result;
// - a call hold, around each single ODBC step.
// Another thread's call hold blocks every kind, its transaction hold blocks
// queries and transactions, its query hold blocks transactions. A thread is
// never blocked by what it holds itself, and waiters are admitted in the
// order in which they started to wait.
//
// The gate has no time-out. Two threads that each hold what the other waits
// for would wait for ever (for instance both with an open result set, both
// starting a transaction): the thread that finds itself in such a cycle is
// refused with EMOdbcError 443 instead, and its holds stay as they were.

#include <memory>
#include <thread>
#include <vector>

#include "platform/SyncObjs.h"
#include "platform/TObject.h"

class TMOdbcSynchronizer : public TObject {
    BRL_CLASS(TMOdbcSynchronizer, TObject)
    enum TKind { skQuery = 0, skTransaction = 1, skCall = 2 };

    TMOdbcSynchronizer() = default;
    TMOdbcSynchronizer(const TMOdbcSynchronizer&) = delete;
    TMOdbcSynchronizer& operator=(const TMOdbcSynchronizer&) = delete;
    ~TMOdbcSynchronizer() override;

    // Waits until the calling thread may hold the kind, then holds it once
    // more. Polls every 50 ms; the critical section is never held while
    // waiting.
    void Enter(TKind AKind);
    // Gives up one hold of the kind.
    void Leave(TKind AKind);

    // The calling thread's holds of a kind (for tests and diagnostics).
    int HoldCount(TKind AKind);
    // The threads that have used the gate; their records are never removed.
    int RecordCount();

private:
    struct TRecord {
        std::thread::id Thread;
        bool Waiting = false;
        TKind WaitingFor = skQuery;
        int Counts[3] = {0, 0, 0};
    };

    // Under the critical section.
    size_t FindOrAppend(std::thread::id AThread);
    bool Blocks(const TRecord& AOther, TKind AKind) const;
    bool Admitted(size_t AIndex, TKind AKind) const;
    bool InCycle(size_t AIndex, TKind AKind) const;
    void StartWaiting(size_t& AIndex, TKind AKind);

    TCriticalSection FLock;
    std::vector<std::unique_ptr<TRecord>> FRecords;
};
