// The worker-thread component: starting and stopping, the exit error handed
// over once, priorities, and waiting for the end without burning CPU.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "library/foundation/EMFileError.h"
#include "library/foundation/EMThreadError.h"
#include "library/foundation/TMThread.h"
#include "platform/SyncObjs.h"
#include "platform/TThread.h"

namespace {

constexpr uint32_t Generous = 10000;  // ms; a bound that only a broken stop reaches

// Polls the stop flag the way the system's handlers do.
void RunUntilStopped(TMThread* sender) {
    while (!sender->GetShouldEnd()) Sleep(1);
}

// What the presenter was shown: the chain's codes, or nothing at all.
struct TShown {
    bool Called = false;
    bool Null = false;
    std::vector<AnsiString> Codes;
};

class PresenterCapture {
public:
    PresenterCapture() {
        FPrevious = EMException::SetExceptionPresenter([this](const Exception* e) {
            FShown.Called = true;
            FShown.Null = e == nullptr;
            if (!e) return;
            const auto converted = EMException::ToEMException(e);
            for (int i = 0; i < converted->GetTopicCount(); ++i)
                FShown.Codes.push_back(converted->GetTopics(i)->GetCode());
        });
    }
    ~PresenterCapture() { EMException::SetExceptionPresenter(FPrevious); }
    TShown Take() { return std::exchange(FShown, TShown{}); }

private:
    TMExceptionPresenter FPrevious;
    TShown FShown;
};

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

int NiceOf(int threadId) { return getpriority(PRIO_PROCESS, static_cast<id_t>(threadId)); }

}  // namespace

TEST(TMThreadTest, StartsOnceStopsOnRequestAndRunsAgain) {
    TMThread thread(nullptr);
    std::atomic<int> runs{0};
    thread.OnProcedure = [&](TMThread* sender) {
        ++runs;
        RunUntilStopped(sender);
    };
    EXPECT_FALSE(thread.GetAlive());
    thread.SetAlive(false);  // idle: nothing
    EXPECT_FALSE(thread.GetShouldEnd());

    thread.SetAlive(true);
    EXPECT_TRUE(thread.GetAlive());
    thread.SetAlive(true);  // alive: no second run
    thread.SetAlive(false);
    EXPECT_TRUE(thread.GetShouldEnd());
    ASSERT_TRUE(thread.StopAndWait(Generous));
    EXPECT_FALSE(thread.GetAlive());
    EXPECT_EQ(runs, 1);

    thread.SetAlive(true);  // a new run clears the stop flag
    EXPECT_FALSE(thread.GetShouldEnd());
    ASSERT_TRUE(thread.StopAndWait(Generous));
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(thread.ShowExitError(true));  // clean ends leave no error
}

TEST(TMThreadTest, CallsFromTheWorkerItselfChangeNothing) {
    TMThread thread(nullptr);
    std::atomic<bool> shouldEndAfterStop{true};
    std::atomic<bool> waitedForItself{true};
    TEvent done;
    thread.OnProcedure = [&](TMThread* sender) {
        sender->SetAlive(false);
        sender->SetAlive(true);
        shouldEndAfterStop = sender->GetShouldEnd();
        waitedForItself = sender->StopAndWait(Generous);
        done.SetEvent();
    };
    thread.SetAlive(true);
    ASSERT_EQ(done.WaitFor(Generous), TWaitResult::wrSignaled);
    ASSERT_TRUE(thread.StopAndWait(Generous));
    EXPECT_FALSE(shouldEndAfterStop);
    EXPECT_FALSE(waitedForItself);
}

TEST(TMThreadTest, WithoutHandlerARunEndsAtOnceWithoutError) {
    TMThread thread(nullptr);
    thread.SetAlive(true);
    ASSERT_TRUE(thread.StopAndWait(Generous));
    EXPECT_FALSE(thread.GetAlive());
    EXPECT_EQ(thread.GetId(), 0);
    EXPECT_FALSE(thread.ShowExitError(true));
}

TEST(TMThreadTest, IdIsTheWorkersWhileAliveAndZeroWhenIdle) {
    TMThread thread(nullptr);
    std::atomic<uint32_t> workerId{0};
    TEvent running;
    thread.OnProcedure = [&](TMThread* sender) {
        workerId = GetCurrentThreadId();
        running.SetEvent();
        RunUntilStopped(sender);
    };
    EXPECT_EQ(thread.GetId(), 0);
    thread.SetAlive(true);
    ASSERT_EQ(running.WaitFor(Generous), TWaitResult::wrSignaled);
    EXPECT_EQ(static_cast<uint32_t>(thread.GetId()), workerId.load());
    EXPECT_NE(workerId.load(), GetCurrentThreadId());
    ASSERT_TRUE(thread.StopAndWait(Generous));
    EXPECT_EQ(thread.GetId(), 0);
}

// What each kind of failure of the work leaves behind, and that it is
// handed over exactly once.
struct ExitCase {
    const char* Name;
    std::function<void()> Work;
    bool Stored;
    std::optional<AnsiString> CauseCode;  // none: a 501 without cause

    friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.Name; }
};

class TMThreadExitError : public ::testing::TestWithParam<ExitCase> {};

TEST_P(TMThreadExitError, IsKeptAndHandedOverOnce) {
    const ExitCase& c = GetParam();
    PresenterCapture presenter;
    {
        TMThread thread(nullptr);
        thread.OnProcedure = [&](TMThread*) { c.Work(); };
        thread.SetAlive(true);
        ASSERT_TRUE(thread.StopAndWait(Generous));
        EXPECT_FALSE(thread.GetAlive());
        if (!c.Stored) {
            EXPECT_NO_THROW(thread.ThrowExitError());
            EXPECT_FALSE(thread.ShowExitError(true));
            return;
        }
        ASSERT_TRUE(thread.ShowExitError(true));
        const TShown full = presenter.Take();
        ASSERT_TRUE(full.Called);
        ASSERT_FALSE(full.Codes.empty());
        EXPECT_EQ(full.Codes[0], "THR/501");
        if (c.CauseCode) {
            ASSERT_EQ(full.Codes.size(), 2u);
            EXPECT_EQ(full.Codes[1], *c.CauseCode);
        } else {
            EXPECT_EQ(full.Codes.size(), 1u);
        }
        EXPECT_FALSE(thread.ShowExitError(true));
        EXPECT_NO_THROW(thread.ThrowExitError());
        EXPECT_FALSE(presenter.Take().Called);
    }
    // The same failure again, this time thrown at the caller.
    TMThread thread(nullptr);
    thread.OnProcedure = [&](TMThread*) { c.Work(); };
    thread.SetAlive(true);
    ASSERT_TRUE(thread.StopAndWait(Generous));
    try {
        thread.ThrowExitError();
        FAIL() << "no exit error raised";
    } catch (const EMThreadError& e) {
        EXPECT_EQ(e.GetNumber(), 501);
        const EMException* cause = e.GetTopics(1);
        if (c.CauseCode) {
            ASSERT_NE(cause, nullptr);
            EXPECT_EQ(cause->GetCode(), *c.CauseCode);
        } else {
            EXPECT_EQ(cause, nullptr);
        }
    }
    EXPECT_NO_THROW(thread.ThrowExitError());
    EXPECT_FALSE(thread.ShowExitError(false));
}

INSTANTIATE_TEST_SUITE_P(Failures, TMThreadExitError,
                         ::testing::Values(ExitCase{"PlatformException", [] { throw EConvertError(u"bad number"); },
                                                    true, "EConvertError"},
                                           ExitCase{"FamilyError", [] { throw EMFileError(104); }, true, "F/104"},
                                           ExitCase{"NotAnException", [] { throw 42; }, true, std::nullopt},
                                           ExitCase{"Abort", [] { throw EAbort(u""); }, false, std::nullopt},
                                           ExitCase{"CleanEnd", [] {}, false, std::nullopt}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.Name; });

TEST(TMThreadTest, ShowingOnlyTheCauseShowsNothingForANonException) {
    PresenterCapture presenter;
    TMThread thread(nullptr);
    thread.OnProcedure = [](TMThread*) { throw EConvertError(u"bad"); };
    thread.SetAlive(true);
    ASSERT_TRUE(thread.StopAndWait(Generous));
    ASSERT_TRUE(thread.ShowExitError(false));
    const TShown cause = presenter.Take();
    ASSERT_EQ(cause.Codes.size(), 1u);
    EXPECT_EQ(cause.Codes[0], "EConvertError");

    thread.OnProcedure = [](TMThread*) { throw 7; };
    thread.SetAlive(true);
    ASSERT_TRUE(thread.StopAndWait(Generous));
    ASSERT_TRUE(thread.ShowExitError(false));
    const TShown none = presenter.Take();
    EXPECT_TRUE(none.Called);
    EXPECT_TRUE(none.Null);
}

TEST(TMThreadTest, ExitErrorIsNotHandedOverWhileARunIsAliveAndALaterRunReplacesIt) {
    PresenterCapture presenter;
    TMThread thread(nullptr);
    thread.OnProcedure = [](TMThread*) { throw EConvertError(u"first run"); };
    thread.SetAlive(true);
    ASSERT_TRUE(thread.StopAndWait(Generous));

    TEvent release;
    thread.OnProcedure = [&](TMThread*) { release.WaitFor(Generous); };
    thread.SetAlive(true);
    EXPECT_NO_THROW(thread.ThrowExitError());
    EXPECT_FALSE(thread.ShowExitError(true));
    EXPECT_FALSE(presenter.Take().Called);
    release.SetEvent();
    ASSERT_TRUE(thread.StopAndWait(Generous));
    EXPECT_NO_THROW(thread.ThrowExitError());  // the clean second run replaced the error
}

TEST(TMThreadTest, PriorityKeptWhileIdleAppliedAtStartAndWhileAlive) {
    TMThread thread(nullptr);
    TEvent running;
    thread.OnProcedure = [&](TMThread* sender) {
        running.SetEvent();
        RunUntilStopped(sender);
    };
    thread.SetPriority(THREAD_PRIORITY_LOWEST);
    EXPECT_EQ(thread.GetPriority(), THREAD_PRIORITY_LOWEST);

    thread.SetAlive(true);
    ASSERT_EQ(running.WaitFor(Generous), TWaitResult::wrSignaled);
    EXPECT_EQ(thread.GetPriority(), THREAD_PRIORITY_LOWEST);
    EXPECT_EQ(NiceOf(thread.GetId()), 10);

    thread.SetPriority(5);  // no such priority: refused, nothing changes
    EXPECT_EQ(thread.GetPriority(), THREAD_PRIORITY_LOWEST);
    EXPECT_EQ(NiceOf(thread.GetId()), 10);

    thread.SetPriority(THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(thread.GetPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(NiceOf(thread.GetId()), 5);
    ASSERT_TRUE(thread.StopAndWait(Generous));
    EXPECT_EQ(thread.GetPriority(), THREAD_PRIORITY_BELOW_NORMAL);
}

TEST(TMThreadTest, CreationFlagIsIgnoredWhileAlive) {
    TMThread thread(nullptr);
    thread.OnProcedure = RunUntilStopped;
    thread.SetUse_beginthreadex(true);
    EXPECT_TRUE(thread.GetUse_beginthreadex());
    thread.SetAlive(true);
    thread.SetUse_beginthreadex(false);
    EXPECT_TRUE(thread.GetUse_beginthreadex());
    ASSERT_TRUE(thread.StopAndWait(Generous));
    thread.SetUse_beginthreadex(false);
    EXPECT_FALSE(thread.GetUse_beginthreadex());
    EXPECT_EQ(thread.GetStackSize(), 4096u);
}

// A handler that sees the stop late: the caller's wait sleeps on the end of
// the run instead of spinning, whether it stops explicitly or by freeing.
TEST(TMThreadTest, WaitingForTheStopDoesNotSpin) {
    constexpr uint32_t LingerMs = 300;
    // A waiter that spun instead of sleeping would burn most of the linger
    // on the caller's thread; a sleeping one burns next to nothing, however
    // busy the machine (it is the thread's own processor time).
    constexpr double SpinningCpuMs = LingerMs / 3.0;
    std::atomic<bool> finished{false};
    auto lingering = [&](TMThread* sender) {
        RunUntilStopped(sender);
        Sleep(LingerMs);
        finished = true;
    };

    TMThread thread(nullptr);
    thread.OnProcedure = lingering;
    thread.SetAlive(true);
    auto wallStart = std::chrono::steady_clock::now();
    double cpuStart = ThreadCpuMs();
    ASSERT_TRUE(thread.StopAndWait(INFINITE));
    EXPECT_TRUE(finished);
    EXPECT_GE(std::chrono::steady_clock::now() - wallStart, std::chrono::milliseconds(LingerMs - 50));
    EXPECT_LT(ThreadCpuMs() - cpuStart, SpinningCpuMs);

    finished = false;
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* owned = new TMThread(owner.get());
    owned->OnProcedure = lingering;
    owned->SetAlive(true);
    wallStart = std::chrono::steady_clock::now();
    cpuStart = ThreadCpuMs();
    owner.reset();  // frees the component, which stops its run and waits
    EXPECT_TRUE(finished);
    EXPECT_GE(std::chrono::steady_clock::now() - wallStart, std::chrono::milliseconds(LingerMs - 50));
    EXPECT_LT(ThreadCpuMs() - cpuStart, SpinningCpuMs);
}

TEST(TMThreadTest, StopAndWaitGivesUpAtTheCallersBound) {
    TMThread thread(nullptr);
    TEvent release;
    std::atomic<bool> ended{false};
    thread.OnProcedure = [&](TMThread*) {  // never looks at the flag
        release.WaitFor(Generous);
        ended = true;
    };
    thread.SetAlive(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread.StopAndWait(100));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    // The contrast: the run, which lets go only when released, has not
    // ended, so the wait gave up at its own bound rather than at the run's end.
    EXPECT_FALSE(ended);
    EXPECT_TRUE(thread.GetAlive());
    release.SetEvent();
    EXPECT_TRUE(thread.StopAndWait(Generous));
}

// The thread is forgotten under a live run; the run still ends, stores its
// result and lets the next run start.
TEST(TMThreadTest, ClosingTheHandleOfALiveRunLeavesTheRunIntact) {
    TMThread thread(nullptr);
    TEvent running;
    std::atomic<bool> ended{false};
    thread.OnProcedure = [&](TMThread* sender) {
        running.SetEvent();
        RunUntilStopped(sender);
        ended = true;
        throw EConvertError(u"late");
    };
    thread.SetAlive(true);
    ASSERT_EQ(running.WaitFor(Generous), TWaitResult::wrSignaled);
    thread.CloseThreadHandle();
    // The run goes on until it is stopped: a close that stopped it and
    // waited would return only after the run had ended.
    EXPECT_FALSE(ended);
    EXPECT_TRUE(thread.GetAlive());
    ASSERT_TRUE(thread.StopAndWait(Generous));
    EXPECT_THROW(thread.ThrowExitError(), EMThreadError);

    std::atomic<bool> ranAgain{false};
    thread.OnProcedure = [&](TMThread*) { ranAgain = true; };
    thread.SetAlive(true);
    ASSERT_TRUE(thread.StopAndWait(Generous));
    EXPECT_TRUE(ranAgain);
}
