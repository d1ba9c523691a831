/*
 * Bounds how long a statement may run by cancelling it from another thread. A TWatch arms an entry
 * with a deadline for its scope and disarms it at the end. The single thread, started by the first
 * Arm, sleeps until the nearest deadline and cancels what is overdue. The mutex guards the entries
 * and the stop flag, and is held during a cancel too.
 */
#include "library/data/OdbcWatchdog_p.h"

#include <sqlext.h>

#include <algorithm>

TOdbcWatchdog::~TOdbcWatchdog() {
    {
        std::lock_guard<std::mutex> guard(FLock);
        FStopping = true;
    }
    // The lock is released before the join, because Run needs it again to leave its wait and see
    // FStopping.
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
}

uint64_t TOdbcWatchdog::Arm(SQLHSTMT AStatement, int ASeconds) {
    std::lock_guard<std::mutex> guard(FLock);
    const uint64_t id = FNextId++;
    // A time-out of 30 seconds gives a deadline 31 seconds from now, on a clock that changes of
    // the system time do not move.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ASeconds) +
                          std::chrono::milliseconds(GraceMilliseconds);
    FEntries.emplace(id, TEntry{AStatement, deadline});
    if (!FThread.joinable()) FThread = std::thread([this] { Run(); });
    // The new deadline may be earlier than the one the thread sleeps towards, so it must scan
    // again.
    FWake.notify_all();
    return id;
}

bool TOdbcWatchdog::Disarm(uint64_t AId) {
    std::lock_guard<std::mutex> guard(FLock);
    const auto found = FEntries.find(AId);
    if (found == FEntries.end()) return false;
    const bool fired = found->second.Fired;
    FEntries.erase(found);
    return fired;
}

void TOdbcWatchdog::Run() {
    std::unique_lock<std::mutex> lock(FLock);
    while (!FStopping) {
        auto next = std::chrono::steady_clock::time_point::max();
        const auto now = std::chrono::steady_clock::now();
        for (auto& [id, entry] : FEntries) {
            if (entry.Fired) continue;
            if (entry.Deadline <= now) {
                // Under the lock: the statement cannot be freed meanwhile,
                // because its watch disarms before the statement goes.
                entry.Fired = true;
                SQLCancel(entry.Statement);
                continue;
            }
            next = std::min(next, entry.Deadline);
        }
        // The maximum means that no unfired entry is left; the thread then sleeps until Arm or the
        // destructor wakes it.
        if (next == std::chrono::steady_clock::time_point::max()) FWake.wait(lock);
        else FWake.wait_until(lock, next);
    }
}

TOdbcWatchdog::TWatch::TWatch(TOdbcWatchdog* AWatchdog, SQLHSTMT AStatement, int ASeconds) {
    if (!AWatchdog || !AStatement || ASeconds <= 0) return;
    FWatchdog = AWatchdog;
    FId = FWatchdog->Arm(AStatement, ASeconds);
}

TOdbcWatchdog::TWatch::~TWatch() {
    if (FWatchdog) FWatchdog->Disarm(FId);
}

bool TOdbcWatchdog::TWatch::Fired() const {
    if (!FWatchdog) return false;
    std::lock_guard<std::mutex> guard(FWatchdog->FLock);
    const auto found = FWatchdog->FEntries.find(FId);
    return found != FWatchdog->FEntries.end() && found->second.Fired;
}
