/*
 * Admits threads to a shared link through one record per thread, holding its hold counts and wait
 * state, in a list whose order doubles as the waiting queue. Enter tests for admission, then for a
 * mutual wait, and otherwise queues the record and polls again. Leave only lowers a count and
 * signals nobody, so a waiter notices at its next poll. The records are read and changed under
 * FLock.
 */
#include "library/data/TMOdbcSynchronizer.h"

#include <mutex>

#include "library/data/EMOdbcError.h"

namespace {

constexpr uint32_t PollMs = 50;

// What a thread's own holds admit without looking at other threads.
bool OwnHoldsAdmit(const int (&counts)[3], TMOdbcSynchronizer::TKind kind) {
    // The kinds are ranked: a call hold admits everything, a transaction hold admits transactions
    // and queries, a query hold only further queries. A thread with just a query hold that asks
    // for a transaction must therefore still pass the test against the other threads.
    if (counts[TMOdbcSynchronizer::skCall] > 0) return true;
    if (counts[TMOdbcSynchronizer::skTransaction] > 0 && kind != TMOdbcSynchronizer::skCall) return true;
    return counts[TMOdbcSynchronizer::skQuery] > 0 && kind == TMOdbcSynchronizer::skQuery;
}

bool HoldsBlock(const int (&counts)[3], TMOdbcSynchronizer::TKind kind) {
    if (counts[TMOdbcSynchronizer::skCall] > 0) return true;
    if (counts[TMOdbcSynchronizer::skTransaction] > 0 && kind != TMOdbcSynchronizer::skCall) return true;
    return counts[TMOdbcSynchronizer::skQuery] > 0 && kind == TMOdbcSynchronizer::skTransaction;
}

}  // namespace

TMOdbcSynchronizer::~TMOdbcSynchronizer() = default;

size_t TMOdbcSynchronizer::FindOrAppend(std::thread::id AThread) {
    for (size_t i = 0; i < FRecords.size(); ++i)
        if (FRecords[i]->Thread == AThread) return i;
    auto record = std::make_unique<TRecord>();
    record->Thread = AThread;
    FRecords.push_back(std::move(record));
    return FRecords.size() - 1;
}

bool TMOdbcSynchronizer::Blocks(const TRecord& AOther, TKind AKind) const { return HoldsBlock(AOther.Counts, AKind); }

bool TMOdbcSynchronizer::Admitted(size_t AIndex, TKind AKind) const {
    if (OwnHoldsAdmit(FRecords[AIndex]->Counts, AKind)) return true;
    for (size_t j = 0; j < FRecords.size(); ++j) {
        if (j == AIndex) continue;
        const TRecord& other = *FRecords[j];
        if (Blocks(other, AKind)) return false;
        // List position is queue position, so a waiter further ahead goes first even when its
        // holds block nothing. Own holds are tested before this, so a nested Enter does not queue
        // behind it.
        if (other.Waiting && j < AIndex) return false;
    }
    return true;
}

bool TMOdbcSynchronizer::InCycle(size_t AIndex, TKind AKind) const {
    const TRecord& self = *FRecords[AIndex];
    for (size_t j = 0; j < FRecords.size(); ++j) {
        if (j == AIndex) continue;
        const TRecord& other = *FRecords[j];
        // A waiter that its own holds already admit will get through at its next poll, so it
        // cannot be part of a deadlock.
        if (!other.Waiting || OwnHoldsAdmit(other.Counts, other.WaitingFor)) continue;
        const bool otherBlocksSelf = Blocks(other, AKind) || j < AIndex;
        const bool selfBlocksOther = Blocks(self, other.WaitingFor) || (self.Waiting && AIndex < j);
        if (otherBlocksSelf && selfBlocksOther) return true;
    }
    return false;
}

void TMOdbcSynchronizer::StartWaiting(size_t& AIndex, TKind AKind) {
    TRecord& self = *FRecords[AIndex];
    self.WaitingFor = AKind;
    if (self.Waiting) return;
    self.Waiting = true;
    size_t last = AIndex;
    for (size_t j = AIndex + 1; j < FRecords.size(); ++j)
        if (FRecords[j]->Waiting) last = j;
    // With A and C waiting in the list A, B, C, a B that starts to wait moves behind C: A, C, B. A
    // record already waiting returned above and keeps its place.
    if (last == AIndex) return;
    auto moved = std::move(FRecords[AIndex]);
    for (size_t j = AIndex; j < last; ++j) FRecords[j] = std::move(FRecords[j + 1]);
    FRecords[last] = std::move(moved);
    AIndex = last;
}

void TMOdbcSynchronizer::Enter(TKind AKind) {
    const std::thread::id me = std::this_thread::get_id();
    for (;;) {
        {
            std::lock_guard<TCriticalSection> guard(FLock);
            // Looked up again on each pass, because other threads may have moved the records
            // meanwhile. The reference below survives such moves, since only the owning pointers
            // change places.
            size_t index = FindOrAppend(me);
            TRecord& self = *FRecords[index];
            if (Admitted(index, AKind)) {
                self.Waiting = false;
                ++self.Counts[AKind];
                return;
            }
            if (InCycle(index, AKind)) {
                self.Waiting = false;
                throw EMOdbcError(EMOdbcError::FunctionSequence, 0);
            }
            StartWaiting(index, AKind);
        }
        Sleep(PollMs);
    }
}

void TMOdbcSynchronizer::Leave(TKind AKind) {
    std::lock_guard<TCriticalSection> guard(FLock);
    // The record is found by thread id, so a hold must be given up on the thread that entered.
    TRecord& self = *FRecords[FindOrAppend(std::this_thread::get_id())];
    self.Waiting = false;
    --self.Counts[AKind];
}

int TMOdbcSynchronizer::HoldCount(TKind AKind) {
    std::lock_guard<TCriticalSection> guard(FLock);
    return FRecords[FindOrAppend(std::this_thread::get_id())]->Counts[AKind];
}

int TMOdbcSynchronizer::RecordCount() {
    std::lock_guard<TCriticalSection> guard(FLock);
    return static_cast<int>(FRecords.size());
}
