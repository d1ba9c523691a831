// The locked message queue: order per receiver, disposal through
// OnDeleteData, a handler that uses the queue itself, and order under
// concurrent producers.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "library/foundation/TMQueue.h"
#include "platform/Exception.h"

namespace {

// Messages are small integers disguised as pointers; 0 stays null.
void* Msg(intptr_t n) { return reinterpret_cast<void*>(n); }
intptr_t Num(void* p) { return reinterpret_cast<intptr_t>(p); }

using TDeleted = std::vector<std::pair<intptr_t, int>>;

TMQueueDeleteDataEvent Recorder(TDeleted& deleted) {
    return [&deleted](TMQueue*, void* data, int receiver) { deleted.emplace_back(Num(data), receiver); };
}

}  // namespace

TEST(TMQueueTest, KeepsOrderPerReceiverAndOverall) {
    TMQueue queue(nullptr);
    queue.Put(nullptr, 1);  // ignored
    EXPECT_EQ(queue.CountAll(), 0);
    queue.Put(Msg(1), 1);  // A
    queue.Put(Msg(2), 2);  // B
    queue.Put(Msg(3), 1);  // C
    EXPECT_EQ(queue.Count(1), 2);
    EXPECT_EQ(queue.Count(2), 1);
    EXPECT_EQ(queue.Count(9), 0);
    EXPECT_EQ(queue.Get(9), nullptr);
    EXPECT_EQ(Num(queue.Get(1)), 1);
    EXPECT_EQ(Num(queue.Get(1)), 3);
    EXPECT_EQ(queue.Get(1), nullptr);
    EXPECT_EQ(Num(queue.GetAny()), 2);
    EXPECT_EQ(queue.GetAny(), nullptr);
}

TEST(TMQueueTest, ClearHandsEachMessageOverOnceAndKeepsTheOthersInOrder) {
    TDeleted deleted;
    TMQueue queue(nullptr);
    queue.OnDeleteData = Recorder(deleted);
    for (intptr_t n = 1; n <= 6; ++n) queue.Put(Msg(n), n % 2 == 0 ? 2 : 1);
    queue.Clear(2);
    EXPECT_EQ(deleted, (TDeleted{{2, 2}, {4, 2}, {6, 2}}));
    EXPECT_EQ(queue.Count(2), 0);
    EXPECT_EQ(Num(queue.GetAny()), 1);
    EXPECT_EQ(Num(queue.GetAny()), 3);
    EXPECT_EQ(Num(queue.GetAny()), 5);

    deleted.clear();
    queue.Put(Msg(7), 1);
    queue.Put(Msg(8), 3);
    queue.ClearAll();
    EXPECT_EQ(deleted, (TDeleted{{7, 1}, {8, 3}}));
    EXPECT_EQ(queue.CountAll(), 0);
}

TEST(TMQueueTest, DestroyingHandsOverTheRestOldestFirst) {
    TDeleted deleted;
    {
        TMQueue queue(nullptr);
        queue.OnDeleteData = Recorder(deleted);
        queue.Put(Msg(1), 5);
        queue.Put(Msg(2), 6);
        queue.Put(Msg(3), 5);
    }
    EXPECT_EQ(deleted, (TDeleted{{1, 5}, {2, 6}, {3, 5}}));

    // A handler failing while the queue is freed loses only its own message.
    deleted.clear();
    {
        TMQueue queue(nullptr);
        queue.OnDeleteData = [&](TMQueue*, void* data, int receiver) {
            deleted.emplace_back(Num(data), receiver);
            if (Num(data) == 1) throw EConvertError(u"handler failed");
        };
        queue.Put(Msg(1), 1);
        queue.Put(Msg(2), 1);
    }
    EXPECT_EQ(deleted, (TDeleted{{1, 1}, {2, 1}}));
}

TEST(TMQueueTest, AFailingHandlerStopsTheClearingAndItsMessageStays) {
    TDeleted deleted;
    TMQueue queue(nullptr);
    queue.OnDeleteData = [&](TMQueue*, void* data, int receiver) {
        if (Num(data) == 2) throw EConvertError(u"cannot dispose");
        deleted.emplace_back(Num(data), receiver);
    };
    queue.Put(Msg(1), 1);
    queue.Put(Msg(2), 1);
    queue.Put(Msg(3), 1);
    EXPECT_THROW(queue.Clear(1), EConvertError);
    EXPECT_EQ(deleted, (TDeleted{{1, 1}}));
    EXPECT_EQ(Num(queue.GetAny()), 2);
    EXPECT_EQ(Num(queue.GetAny()), 3);
    queue.OnDeleteData = nullptr;
}

// The lock is re-entrant: a handler may take and put messages of the queue it
// is clearing. Its own message is still queued while it runs; a message it
// takes is not handed over again, and one it puts is not cleared by the same
// call.
TEST(TMQueueTest, HandlerMayUseTheQueueItIsClearing) {
    TDeleted deleted;
    TMQueue queue(nullptr);
    queue.OnDeleteData = [&](TMQueue* sender, void* data, int receiver) {
        deleted.emplace_back(Num(data), receiver);
        if (Num(data) == 1) {
            EXPECT_EQ(Num(sender->Get(1)), 1);
            EXPECT_EQ(Num(sender->Get(1)), 2);
            sender->Put(Msg(10), 1);
        }
    };
    queue.Put(Msg(1), 1);
    queue.Put(Msg(2), 1);
    queue.Put(Msg(3), 1);
    queue.Clear(1);
    EXPECT_EQ(deleted, (TDeleted{{1, 1}, {3, 1}}));
    EXPECT_EQ(queue.CountAll(), 1);
    EXPECT_EQ(Num(queue.Get(1)), 10);
    queue.OnDeleteData = nullptr;
}

// Several producers, each with its own receiver, and a consumer taking
// whatever comes: every producer's messages come out in the order it put
// them, none lost, none twice.
TEST(TMQueueTest, ConcurrentProducersKeepTheirOwnOrder) {
    constexpr int Producers = 8;
    constexpr int PerProducer = 2000;
    TMQueue queue(nullptr);
    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p) {
        producers.emplace_back([&queue, p] {
            for (int i = 1; i <= PerProducer; ++i) queue.Put(Msg(static_cast<intptr_t>(p) * 100000 + i), p);
        });
    }
    std::map<int, std::vector<int>> received;
    int total = 0;
    std::thread consumer([&] {
        while (total < Producers * PerProducer) {
            void* data = queue.GetAny();
            if (!data) {
                std::this_thread::yield();
                continue;
            }
            received[static_cast<int>(Num(data) / 100000)].push_back(static_cast<int>(Num(data) % 100000));
            ++total;
        }
    });
    for (std::thread& t : producers) t.join();
    consumer.join();

    ASSERT_EQ(received.size(), static_cast<size_t>(Producers));
    for (const auto& [producer, numbers] : received) {
        ASSERT_EQ(numbers.size(), static_cast<size_t>(PerProducer)) << producer;
        for (int i = 0; i < PerProducer; ++i) ASSERT_EQ(numbers[i], i + 1) << "producer " << producer;
    }
    EXPECT_EQ(queue.CountAll(), 0);
}
