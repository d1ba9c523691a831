// The progress list view: the state texts, messages from worker threads
// drained by the window's timer in arrival order, and a message whose
// application raises.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "library/controls/TLProgressView.h"
#include "library/controls/tests/bars/BarsTestSupport.h"

namespace {

// Exercises a list view that shows tasks as rows, with the state text in a row's first sub-item.
// Rows change directly through Add, SetProgress and SetState, or through messages that AddMessage
// queues and that CheckMessages or the running message loop applies later. The fixture builds a
// fresh form for each test with the view covering it, and StateText reads back what a row shows.
// The tests cover the texts, four posting threads, a message that raises and one queued during a
// drain.
class ProgressView : public testing::Test {
protected:
    void SetUp() override {
        windows_test::StartOffscreen();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        view = new TLProgressView(form.get());
        view->SetBounds(0, 0, 300, 200);
        view->SetParent(form.get());
    }
    AnsiString StateText(int row) { return view->Items()->Item(row)->SubItems()->Get(0); }
    std::unique_ptr<TForm> form;
    TLProgressView* view = nullptr;
};

}  // namespace

TEST_F(ProgressView, StateTexts) {
    struct TCase {
        int State, MaxValue, Progress;
        const char* Text;
    };
    // The percentage rounds up, so 1 of 3 gives 34 and not 33; it is padded to two places but not
    // capped at 100. A maximum of zero gives a plain 0 % without the padding. The error text is
    // split into two literals because the d would otherwise be read as one more hex digit of the
    // escape.
    const TCase cases[] = {
        {LPV_Percent, 100, 0, " 0 %"},
        {LPV_Percent, 3, 1, "34 %"},
        {LPV_Percent, 100, 5, " 5 %"},
        {LPV_Percent, 100, 150, "150 %"},
        {LPV_Percent, 0, 7, "0 %"},
        {LPV_Value, 100, 42, "42"},
        {LPV_Ok, 100, 3, "OK"},
        {LPV_Error, 100, 3,
         "B\xb3\xb9"
         "d!"},
        {LPV_None, 100, 3, ""},
        {7, 100, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        view->Add("Zadanie", LPV_None, c.MaxValue);
        // The row is still in LPV_None, which shows no text, so SetState has to build the text
        // from the progress and maximum stored before it.
        view->SetProgress(c.Progress);
        view->SetState(static_cast<LPVState>(c.State));
        EXPECT_EQ(StateText(view->Items()->Count() - 1), c.Text);
    }
    EXPECT_EQ(view->State(), LPV_None) << "a state outside the five falls back to none";
}

TEST_F(ProgressView, MessagesBeforeTheFirstTaskShowNothing) {
    view->AddMessage(TLPVInfo::KindState, "", LPV_Percent, 0);
    view->AddMessage(TLPVInfo::KindProgress, "", LPV_None, 12);
    view->AddMessage(99, "ignored", LPV_Ok, 0);
    // With no row to write to, the view itself still keeps the state and progress from the queue.
    view->CheckMessages();
    EXPECT_EQ(view->Items()->Count(), 0);
    EXPECT_EQ(view->State(), LPV_Percent);
    EXPECT_EQ(view->Progress(), 12);
    EXPECT_FALSE(view->AnyMessages()) << "other kinds are taken and discarded";
}

TEST_F(ProgressView, FourProducersDrainedByTheWindowsTimer) {
    windows_test::TRunningClock clock;
    form->Show();
    Application->ProcessMessages();
    constexpr int Threads = 4, PerThread = 10000;
    std::atomic<int> running{Threads};
    std::vector<std::thread> producers;
    for (int t = 0; t < Threads; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i)
                view->AddMessage(TLPVInfo::KindAdd, std::to_string(t) + ":" + std::to_string(i), LPV_Percent, 100);
            --running;
        });
    // Drained on the window's thread while the producers still post.
    for (int round = 0; round < 1000000 && view->Items()->Count() < Threads * PerThread; ++round)
        Application->HandleMessage();
    // Joined ahead of the first ASSERT, because leaving the test with a joinable std::thread would
    // terminate the program.
    for (auto& p : producers) p.join();
    Application->ProcessMessages();
    ASSERT_EQ(view->Items()->Count(), Threads * PerThread);
    // Rows of different threads may interleave, so the order is counted per thread: caption 2:17
    // must come up when next[2] is 17.
    int next[Threads] = {};
    for (int row = 0; row < view->Items()->Count(); ++row) {
        const AnsiString caption = view->Items()->Item(row)->Caption();
        const int t = caption[0] - '0';
        ASSERT_EQ(caption, std::to_string(t) + ":" + std::to_string(next[t])) << "each thread's order is kept";
        ++next[t];
    }
    EXPECT_EQ(view->CurrentItem(), view->Items()->Item(Threads * PerThread - 1));
    EXPECT_TRUE(view->CurrentItem()->Selected());
}

TEST_F(ProgressView, AMessageThatRaisesLeavesTheRestQueued) {
    view->Add("Zadanie", LPV_Value, 100);
    auto* sub = dynamic_cast<TStringList*>(view->CurrentItem()->SubItems());
    ASSERT_NE(sub, nullptr);
    // In LPV_Value the text is the progress number, so writing 13 raises in the middle of the
    // drain. By then 12 is applied, while 14 and 15 wait for the second CheckMessages.
    sub->OnChange = [sub](TObject*) {
        if (sub->Get(0) == "13") throw EConvertError(u"unlucky");
    };
    for (int value : {12, 13, 14, 15}) view->AddMessage(TLPVInfo::KindProgress, "", LPV_None, value);
    EXPECT_THROW(view->CheckMessages(), EConvertError);
    EXPECT_EQ(view->Progress(), 13);
    EXPECT_TRUE(view->AnyMessages()) << "the messages behind it stay queued";
    view->CheckMessages();
    EXPECT_EQ(view->Progress(), 15);
    EXPECT_EQ(StateText(0), "15");
}

TEST_F(ProgressView, AMessageQueuedWhileApplyingIsAppliedInTheSameDrain) {
    view->Add("Zadanie", LPV_Value, 100);
    auto* sub = dynamic_cast<TStringList*>(view->CurrentItem()->SubItems());
    ASSERT_NE(sub, nullptr);
    // Applying one message queues the next from the window's own thread,
    // under the drain's lock.
    sub->OnChange = [this, sub](TObject*) {
        // Value 1 queues 2 and the hook is silent at 2, so the chain ends. A drain limited to the
        // messages present at its start would leave 2 behind.
        if (sub->Get(0) == "1") view->AddMessage(TLPVInfo::KindProgress, "", LPV_None, 2);
    };
    view->AddMessage(TLPVInfo::KindProgress, "", LPV_None, 1);
    view->CheckMessages();
    EXPECT_EQ(view->Progress(), 2);
    EXPECT_FALSE(view->AnyMessages());
}
