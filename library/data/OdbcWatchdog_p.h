#pragma once
// Private to the ODBC link: the client-side bound of the link's query
// time-out. The statement attribute asks the driver to give up, but a driver
// may ignore it (SQLite's does) and a server can stop answering; so while a
// statement runs under a time-out the link's watchdog thread watches it and
// cancels it (SQLCancel from another thread, which ODBC allows for a running
// statement) when it is still running a little after the time-out.
//
// A cancel reaches a server only while it still reads its cancel requests; a
// server process that is stopped altogether answers neither.

#include <sql.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

class TOdbcWatchdog {
public:
    TOdbcWatchdog() = default;
    ~TOdbcWatchdog();
    TOdbcWatchdog(const TOdbcWatchdog&) = delete;
    TOdbcWatchdog& operator=(const TOdbcWatchdog&) = delete;

    // How long past the time-out the watchdog waits, so that a driver that
    // honours the attribute reports its own time-out first.
    static constexpr int GraceMilliseconds = 1000;

    // Watches one call on a statement for its scope; nothing without a
    // watchdog or a time-out.
    class TWatch {
    public:
        TWatch(TOdbcWatchdog* AWatchdog, SQLHSTMT AStatement, int ASeconds);
        ~TWatch();
        TWatch(const TWatch&) = delete;
        TWatch& operator=(const TWatch&) = delete;
        // The watchdog cancelled the call.
        bool Fired() const;

    private:
        TOdbcWatchdog* FWatchdog = nullptr;
        uint64_t FId = 0;
    };

private:
    struct TEntry {
        SQLHSTMT Statement;
        std::chrono::steady_clock::time_point Deadline;
        bool Fired = false;
    };

    uint64_t Arm(SQLHSTMT AStatement, int ASeconds);
    // Forgets the entry; no cancel of it is running or will run afterwards.
    bool Disarm(uint64_t AId);
    void Run();

    std::mutex FLock;
    std::condition_variable FWake;
    std::map<uint64_t, TEntry> FEntries;
    uint64_t FNextId = 1;
    bool FStopping = false;
    std::thread FThread;
};
