#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/SyncObjs.h"

namespace {

// Bounds a wait for what must happen soon: only a fault reaches it, while a
// busy machine can hold a woken thread back for seconds.
constexpr uint32_t HangGuardMs = 60000;

// Polls until `done` holds, or gives up at the hang guard.
template <typename F>
bool Eventually(F&& done) {
    const uint64_t start = GetTickCount64();
    while (GetTickCount64() - start < HangGuardMs) {
        if (done()) return true;
        Sleep(10);
    }
    return done();
}

}  // namespace

TEST(TEvent, ManualResetStaysSignaledUntilReset) {
    TEvent event(true, false);
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrTimeout);
    event.SetEvent();
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrSignaled);
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrSignaled);
    event.ResetEvent();
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrTimeout);
    TEvent initiallySet(true, true);
    EXPECT_EQ(initiallySet.WaitFor(0), TWaitResult::wrSignaled);
}

TEST(TEvent, AutoResetReleasesOneWaitPerSignal) {
    TEvent event(false, true);
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrSignaled);
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrTimeout);
    event.SetEvent();
    event.SetEvent();  // a signal already set is not counted twice
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrSignaled);
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrTimeout);
}

TEST(TEvent, TimeoutWaitsRoughlyThatLong) {
    TEvent event(true, false);
    // The contrast: a peer that sets the event after as many seconds as the
    // wait has milliseconds. A wait that took its milliseconds for seconds
    // would see the event set instead of timing out.
    constexpr uint32_t WaitMs = 60;
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::thread peer([&] {
        std::unique_lock<std::mutex> held(lock);
        if (!wake.wait_for(held, std::chrono::seconds(WaitMs), [&] { return done; })) event.SetEvent();
    });
    const uint64_t start = GetTickCount64();
    EXPECT_EQ(event.WaitFor(WaitMs), TWaitResult::wrTimeout);
    const uint64_t elapsed = GetTickCount64() - start;
    {
        std::lock_guard<std::mutex> held(lock);
        done = true;
    }
    wake.notify_all();
    peer.join();
    EXPECT_GE(elapsed, WaitMs - 1);
}

TEST(TEvent, ManualResetWakesEveryWaiterAutoResetOne) {
    for (bool manual : {true, false}) {
        TEvent event(manual, false);
        std::atomic<int> woken{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.emplace_back([&] {
                if (event.WaitFor(HangGuardMs) == TWaitResult::wrSignaled) ++woken;
            });
        Sleep(50);
        event.SetEvent();
        if (manual) {
            EXPECT_TRUE(Eventually([&] { return woken == 3; }));
        } else {
            EXPECT_TRUE(Eventually([&] { return woken == 1; }));
            Sleep(100);
            EXPECT_EQ(woken, 1);  // the signal went with the first waiter
            event.SetEvent();
            EXPECT_TRUE(Eventually([&] { return woken == 2; }));
            event.SetEvent();
            EXPECT_TRUE(Eventually([&] { return woken == 3; }));
        }
        for (std::thread& t : waiters) t.join();
        EXPECT_EQ(woken, 3) << (manual ? "manual" : "auto");
    }
}

TEST(TEvent, InfiniteWaitEndsWhenSignaled) {
    TEvent event(false, false);
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        EXPECT_EQ(event.WaitFor(INFINITE), TWaitResult::wrSignaled);
        done = true;
    });
    Sleep(30);
    EXPECT_FALSE(done);
    event.SetEvent();
    waiter.join();
    EXPECT_TRUE(done);
}

TEST(Tick, MonotonicAndTheShortFormIsTheLowBits) {
    uint64_t previous = GetTickCount64();
    for (int i = 0; i < 1000; ++i) {
        const uint64_t now = GetTickCount64();
        ASSERT_GE(now, previous);
        previous = now;
    }
    const uint64_t before = GetTickCount64();
    Sleep(25);
    const uint32_t shortForm = GetTickCount();
    const uint64_t after = GetTickCount64();
    EXPECT_GE(after - before, 25u);
    EXPECT_LE(static_cast<uint32_t>(shortForm - static_cast<uint32_t>(before)), static_cast<uint32_t>(after - before));
}
