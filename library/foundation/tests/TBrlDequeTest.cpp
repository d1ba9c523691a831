/*
 * Tests for TBrlDeque, a sequence of raw pointers held in a chain of blocks with one current item
 * that inserts, deletes, seeks and searches all work from. Small integers cast to pointers serve
 * as items, so an expected order can be written as plain numbers. The fixed cases build a known
 * block layout with Append, act at a chosen position, then compare contents, position and, through
 * an inspector, block sizes and remembered seek points. The parameterised cases run long seeded
 * random sequences beside a std::vector and compare the two after each operation. Reading the
 * contents back moves the current position, so tests that go on afterwards set it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/foundation/TBrlDeque.h"

// Reads the block structure that the public interface keeps out of sight.
struct TBrlDequeInspector {
    // Walks the chain from the first block until GetNext gives null, so an empty vector means no
    // blocks. The counts come out in item order: {51, 50} puts positions 0 to 50 in the first
    // block and 51 to 100 in the second.
    static std::vector<int> BlockCounts(const TBrlDeque& deque) {
        std::vector<int> counts;
        for (const TBrlDequeList* block = deque.FFirstBlock; block; block = block->GetNext())
            counts.push_back(block->GetCount());
        return counts;
    }
    // Gives -1 when there is no current block. The seek tests also expect -1 from a block that has
    // nothing remembered, so this value alone does not tell the two cases apart.
    static int RememberedIndex(const TBrlDeque& deque) {
        return deque.FCurrentBlock ? deque.FCurrentBlock->GetRememberedIndex() : -1;
    }
    // Counts blocks from zero. The walk does not check for the end of the chain, so blockNumber
    // must name an existing block.
    static int RememberedIndexOfBlock(const TBrlDeque& deque, int blockNumber) {
        const TBrlDequeList* block = deque.FFirstBlock;
        while (blockNumber-- > 0) block = block->GetNext();
        return block->GetRememberedIndex();
    }
    // The in-place overwrite the integer containers use.
    static void ReplaceCurrentData(TBrlDeque& deque, void* data) { deque.ReplaceCurrentData(data); }
    // One entry per accelerator slot, the most recently left block first. The value is the
    // position of that block's first item, and -1 marks a slot that is not in use.
    static std::vector<int> AcceleratorStarts(const TBrlDeque& deque) {
        std::vector<int> starts;
        for (const auto& a : deque.FAccelerators) starts.push_back(a.Start);
        return starts;
    }
};

namespace {

using Inspector = TBrlDequeInspector;

// Items are numbers dressed as pointers and are never dereferenced here. P(0) comes out as a null
// pointer, which the deque keeps from the delete hook, so tests that count deletions number their
// items from 1.
void* P(std::intptr_t value) { return reinterpret_cast<void*>(value); }
std::intptr_t V(void* data) { return reinterpret_cast<std::intptr_t>(data); }

// Adds from..to inclusive, each value multiplied by factor, and leaves the last one current.
// Seeking to the end before each insert makes the result independent of where the caller stood. On
// an empty deque the seek asks for -1 and changes nothing, and the insert then creates position 0.
// A factor above 1 leaves gaps, so that a search can probe between two items.
void Append(TBrlDeque& deque, int from, int to, int factor = 1) {
    for (int v = from; v <= to; ++v) {
        deque.SetCurrentPosition(deque.GetCount() - 1);
        deque.DoInsertAfterCurrent(P(v * factor));
    }
}

// Reads through the current position and so leaves the last item current. A caller that needs
// another position must seek again.
std::vector<std::intptr_t> Contents(TBrlDeque& deque) {
    std::vector<std::intptr_t> values;
    for (int i = 0; i < deque.GetCount(); ++i) {
        deque.SetCurrentPosition(i);
        values.push_back(V(deque.GetCurrentData()));
    }
    return values;
}

// Installs a numeric order. The hook answers -5 or 7 instead of -1 or 1, so a search that expected
// exactly one of those would fail: the sign is what counts. If seen is given, it collects argument
// B of each call, which in a search is the stored item and not the probe. The hook keeps the bare
// pointer, so the vector must outlive the deque's last comparison.
void SetCompareByValue(TBrlDeque& deque, std::vector<std::intptr_t>* seen = nullptr) {
    deque.OnCompareAB = [seen](TBrlDeque*, int& Result, void* A, void* B) {
        if (seen) seen->push_back(V(B));
        Result = V(A) < V(B) ? -5 : (V(A) > V(B) ? 7 : 0);
    };
}

TEST(TBrlDeque, BlockSizeBelowTwoActsAsTwo) {
    // All four sizes must behave as 2, so nine items have to be spread over blocks of at most two.
    for (int size : {-5, 0, 1, 2}) {
        TBrlDeque deque(size);
        EXPECT_EQ(deque.GetBlockSize(), 2) << size;
        Append(deque, 1, 9);
        EXPECT_TRUE(deque.CheckInvariants()) << size;
        for (int count : Inspector::BlockCounts(deque)) EXPECT_LE(count, 2) << size;
    }
}

TEST(TBrlDeque, EmptyDequeChangesNothing) {
    int deleted = 0;
    TBrlDeque deque(100);
    deque.OnDeleteData = [&](TBrlDeque*, void*) { ++deleted; };
    SetCompareByValue(deque);
    EXPECT_TRUE(deque.GetIsEmpty());
    EXPECT_EQ(deque.GetCurrentPosition(), -1);
    EXPECT_EQ(deque.GetCurrentData(), nullptr);
    // An empty deque answers -1, the same value as for a probe beyond the last item. Inserting
    // after the current item is therefore right in both cases, and RunSortedModel relies on this.
    EXPECT_EQ(deque.DoFindPosition(P(3)), -1);
    deque.SetCurrentPosition(4);
    deque.Exchange(2);
    deque.DoDeleteCurrent();
    deque.Clear();
    EXPECT_EQ(deque.GetCount(), 0);
    EXPECT_EQ(deque.GetCurrentPosition(), -1);
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(deque.CheckInvariants());
}

TEST(TBrlDeque, FirstInsertOfEitherKindMakesPositionZero) {
    for (bool before : {true, false}) {
        TBrlDeque deque(100);
        if (before) deque.DoInsertBeforeCurrent(P(7));
        else deque.DoInsertAfterCurrent(P(7));
        EXPECT_EQ(deque.GetCurrentPosition(), 0);
        EXPECT_EQ(deque.GetCurrentData(), P(7));
        EXPECT_EQ(Inspector::BlockCounts(deque), std::vector<int>{1});
    }
}

TEST(TBrlDeque, SetCurrentPositionClampsToTheItems) {
    TBrlDeque deque(3);
    Append(deque, 1, 20);
    deque.SetCurrentPosition(-5);
    EXPECT_EQ(deque.GetCurrentPosition(), 0);
    EXPECT_EQ(deque.GetCurrentData(), P(1));
    deque.SetCurrentPosition(deque.GetCount() + 7);
    EXPECT_EQ(deque.GetCurrentPosition(), 19);
    EXPECT_EQ(deque.GetCurrentData(), P(20));
}

TEST(TBrlDeque, AppendingPastBlockSizeSplitsIntoHalves) {
    TBrlDeque deque(100);
    Append(deque, 1, 100);
    EXPECT_EQ(Inspector::BlockCounts(deque), std::vector<int>{100});
    // The item that does not fit splits the 101 items into 51 and 50: with an odd total the first
    // block gets the extra one. The new item lands in the second block and must still be current
    // at 100.
    Append(deque, 101, 101);
    EXPECT_EQ(Inspector::BlockCounts(deque), (std::vector<int>{51, 50}));
    EXPECT_EQ(deque.GetCurrentPosition(), 100);
    EXPECT_EQ(deque.GetCurrentData(), P(101));
    std::vector<std::intptr_t> expected(101);
    for (int i = 0; i < 101; ++i) expected[i] = i + 1;
    EXPECT_EQ(Contents(deque), expected);
}

TEST(TBrlDeque, SplitLeavesTheNewItemCurrentInWhicheverHalfItLands) {
    // The first half takes positions 0 to 50 after the split, so 50 is its last place and 51 the
    // first of the second half. These two check the boundary, the others the ends and the inside
    // of the halves.
    for (int at : {0, 30, 50, 51, 99}) {
        TBrlDeque deque(100);
        Append(deque, 1, 100);
        deque.SetCurrentPosition(at);
        deque.DoInsertBeforeCurrent(P(1000));
        EXPECT_EQ(Inspector::BlockCounts(deque), (std::vector<int>{51, 50})) << at;
        EXPECT_EQ(deque.GetCurrentPosition(), at) << at;
        EXPECT_EQ(deque.GetCurrentData(), P(1000)) << at;
        EXPECT_TRUE(deque.CheckInvariants()) << at;
    }
}

// Blocks [25, 26] come from [51, 50] by deleting 26 items of the first block
// and 24 of the second.
TEST(TBrlDeque, DeletesMergeNeighboursAtHalfTheBlockSize) {
    // Blocks merge when their joint count is at most half the block size, here 50. After the first
    // loop 25 + 50 is far above that, and after the second 25 + 26 = 51 is still one too many, so
    // the next delete is the one that joins them. The blocks then hold 27..51 and 76..101.
    TBrlDeque deque(100);
    Append(deque, 1, 101);
    deque.SetCurrentPosition(0);
    for (int i = 0; i < 26; ++i) deque.DoDeleteCurrent();
    EXPECT_EQ(Inspector::BlockCounts(deque), (std::vector<int>{25, 50}));
    deque.SetCurrentPosition(25);
    for (int i = 0; i < 24; ++i) deque.DoDeleteCurrent();
    EXPECT_EQ(Inspector::BlockCounts(deque), (std::vector<int>{25, 26}));
    EXPECT_EQ(deque.GetCurrentData(), P(76));

    deque.DoDeleteCurrent();  // 25 + 25 <= 50
    EXPECT_EQ(Inspector::BlockCounts(deque), std::vector<int>{50});
    // The position must survive the merge. Item 76 stood at 25, its successor 77 takes that place,
    // and 25 now lies inside the joined block instead of at the start of the second one.
    EXPECT_EQ(deque.GetCurrentPosition(), 25);
    EXPECT_EQ(deque.GetCurrentData(), P(77));
    std::vector<std::intptr_t> expected;
    for (int v = 27; v <= 51; ++v) expected.push_back(v);
    for (int v = 77; v <= 101; ++v) expected.push_back(v);
    EXPECT_EQ(Contents(deque), expected);
    EXPECT_TRUE(deque.CheckInvariants());
}

// An insert at the border of two blocks could go to the end of one or the start of the other
// without changing the item order. It goes to the neighbour with fewer items, and on a tie to the
// block of the current item. The steps below build on each other's counts, so changing one shifts
// all that follow.
TEST(TBrlDeque, InsertAtABlockEdgeGoesToTheSmallerNeighbour) {
    TBrlDeque deque(100);
    Append(deque, 1, 101);
    deque.SetCurrentPosition(0);
    for (int i = 0; i < 26; ++i) deque.DoDeleteCurrent();
    deque.SetCurrentPosition(25);
    for (int i = 0; i < 24; ++i) deque.DoDeleteCurrent();
    ASSERT_EQ(Inspector::BlockCounts(deque), (std::vector<int>{25, 26}));

    deque.SetCurrentPosition(25);  // first of the larger second block
    deque.DoInsertBeforeCurrent(P(500));
    EXPECT_EQ(Inspector::BlockCounts(deque), (std::vector<int>{26, 26}));
    EXPECT_EQ(deque.GetCurrentPosition(), 25);
    deque.SetCurrentPosition(26);  // neighbours now equal: stays in its block
    deque.DoInsertBeforeCurrent(P(501));
    EXPECT_EQ(Inspector::BlockCounts(deque), (std::vector<int>{26, 27}));
    EXPECT_EQ(deque.GetCurrentPosition(), 26);

    deque.SetCurrentPosition(25);  // last of the first block; the next one is larger
    deque.DoInsertAfterCurrent(P(502));
    EXPECT_EQ(Inspector::BlockCounts(deque), (std::vector<int>{27, 27}));
    EXPECT_EQ(deque.GetCurrentPosition(), 26);
    deque.SetCurrentPosition(26);  // equal neighbours: stays in its block
    deque.DoInsertAfterCurrent(P(503));
    EXPECT_EQ(Inspector::BlockCounts(deque), (std::vector<int>{28, 27}));
    deque.SetCurrentPosition(27);  // the next block is smaller now
    // Position 27 is the last of the 28 items in the first block, and the next block has 27, so
    // the item becomes the first of that block. Its position is still 28, one past the old current
    // item.
    deque.DoInsertAfterCurrent(P(504));
    EXPECT_EQ(Inspector::BlockCounts(deque), (std::vector<int>{28, 28}));
    EXPECT_EQ(deque.GetCurrentPosition(), 28);
    EXPECT_EQ(deque.GetCurrentData(), P(504));
    EXPECT_TRUE(deque.CheckInvariants());
}

TEST(TBrlDeque, DeleteKeepsPositionExceptAtTheEnd) {
    std::vector<std::intptr_t> seen;
    TBrlDeque deque(3);
    deque.OnDeleteData = [&](TBrlDeque* sender, void* data) {
        EXPECT_EQ(sender, &deque);
        seen.push_back(V(data));
    };
    Append(deque, 1, 10);
    // Position 4 holds 5, and once it is gone 6 moves into its place. Nine items remain, so
    // position 8 is then the last: deleting there leaves nothing to move up, and the position
    // steps back to 7.
    deque.SetCurrentPosition(4);
    deque.DoDeleteCurrent();
    EXPECT_EQ(deque.GetCurrentPosition(), 4);
    EXPECT_EQ(deque.GetCurrentData(), P(6));
    deque.SetCurrentPosition(8);
    deque.DoDeleteCurrent();
    EXPECT_EQ(deque.GetCurrentPosition(), 7);
    EXPECT_EQ(deque.GetCurrentData(), P(9));
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{5, 10}));
}

// Two items go in and one hook call comes out, so null can be stored as an item but has nothing to
// be released.
TEST(TBrlDeque, NullDataNeverReachesTheDeleteHook) {
    int calls = 0;
    TBrlDeque deque(100);
    deque.OnDeleteData = [&](TBrlDeque*, void*) { ++calls; };
    deque.DoInsertAfterCurrent(nullptr);
    deque.DoInsertAfterCurrent(P(1));
    deque.Clear();
    EXPECT_EQ(calls, 1);
}

TEST(TBrlDeque, ClearAndDestructorHandItemsLastToFirst) {
    std::vector<std::intptr_t> seen;
    {
        TBrlDeque deque(5);
        deque.OnDeleteData = [&](TBrlDeque*, void* data) { seen.push_back(V(data)); };
        Append(deque, 1, 30);
        // Clear must start from the last item wherever the current position is, so the test leaves
        // it in the middle.
        deque.SetCurrentPosition(7);
        deque.Clear();
        EXPECT_TRUE(deque.GetIsEmpty());
        EXPECT_EQ(deque.GetCurrentPosition(), -1);
        EXPECT_TRUE(deque.CheckInvariants());
        Append(deque, 100, 102);
        deque.SetCurrentPosition(0);
    }
    std::vector<std::intptr_t> expected;
    for (int v = 30; v >= 1; --v) expected.push_back(v);
    for (int v = 102; v >= 100; --v) expected.push_back(v);
    EXPECT_EQ(seen, expected);
}

TEST(TBrlDeque, DeleteHookThatThrowsLeavesAConsistentDeque) {
    TBrlDeque deque(3);
    Append(deque, 1, 10);
    deque.OnDeleteData = [](TBrlDeque*, void* data) {
        if (V(data) == 4) throw std::runtime_error("hook");
    };
    // The item is gone although its hook threw: ten items become nine, and 5 moves to position 3.
    // The hook throws for 4 alone, so the destructor can pass the remaining items to it without an
    // exception.
    deque.SetCurrentPosition(3);
    EXPECT_THROW(deque.DoDeleteCurrent(), std::runtime_error);
    EXPECT_EQ(deque.GetCount(), 9);
    EXPECT_TRUE(deque.CheckInvariants());
    EXPECT_EQ(deque.GetCurrentData(), P(5));
}

TEST(TBrlDeque, ExchangeSwapsWithTheClampedIndexAndMovesThere) {
    TBrlDeque deque(3);
    Append(deque, 1, 10);
    deque.SetCurrentPosition(2);
    deque.Exchange(2);
    EXPECT_EQ(Contents(deque), (std::vector<std::intptr_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Contents left the position at the end, so it is set again. The swap of positions 2 and 7
    // trades 3 and 8, and the later index 50 is clamped to 9, which trades 1 and 10.
    deque.SetCurrentPosition(2);
    deque.Exchange(7);
    EXPECT_EQ(deque.GetCurrentPosition(), 7);
    EXPECT_EQ(deque.GetCurrentData(), P(3));
    deque.SetCurrentPosition(0);
    deque.Exchange(50);
    EXPECT_EQ(deque.GetCurrentPosition(), 9);
    EXPECT_EQ(Contents(deque), (std::vector<std::intptr_t>{10, 2, 8, 4, 5, 6, 7, 3, 9, 1}));
}

// With no hook each comparison counts as equal, so the search ends at its first one. That is made
// with the first item of the current block: position 4 lies in [4 5 6], which starts at 3.
TEST(TBrlDeque, FindWithoutCompareHookStopsAtFirstItemOfCurrentBlock) {
    TBrlDeque deque(4);
    Append(deque, 1, 8);  // blocks [1 2 3] [4 5 6] [7 8]
    deque.SetCurrentPosition(4);
    EXPECT_EQ(deque.DoFindPosition(P(99)), 0);
    EXPECT_EQ(deque.GetCurrentPosition(), 3);
    EXPECT_EQ(deque.DoCompareAB(P(1), P(2)), 0);
}

// The result tells how the current item lies to the probe: -1 below it, 0 equal, 1 above it. Thus
// 1000 stops on the last item with -1, -4 on the first with 1, and 150 is found at index 14.
TEST(TBrlDeque, FindBeyondEitherEnd) {
    TBrlDeque deque(3);
    SetCompareByValue(deque);
    Append(deque, 1, 20, 10);
    deque.SetCurrentPosition(9);
    EXPECT_EQ(deque.DoFindPosition(P(1000)), -1);
    EXPECT_EQ(deque.GetCurrentPosition(), 19);
    EXPECT_EQ(deque.DoFindPosition(P(-4)), 1);
    EXPECT_EQ(deque.GetCurrentPosition(), 0);
    EXPECT_EQ(deque.DoFindPosition(P(150)), 0);
    EXPECT_EQ(deque.GetCurrentPosition(), 14);
}

// The compare calls of one search, derived by hand from the block layout:
// they show the block-end comparisons, the walk between blocks and the walk
// inside the block, including a remembered node taking over.
TEST(TBrlDeque, FindComparesInTheDocumentedOrder) {
    struct Case {
        std::intptr_t probe;
        int result;
        int position;
        std::vector<std::intptr_t> compared;
    };
    {
        std::vector<std::intptr_t> seen;
        TBrlDeque deque(4);
        SetCompareByValue(deque, &seen);
        Append(deque, 1, 8, 10);  // [10 20 30] [40 50 60] [70 80]
        ASSERT_EQ(Inspector::BlockCounts(deque), (std::vector<int>{3, 3, 2}));
        // The search for 25 starts in the last block, where the append ended, compares that
        // block's ends and moves back block by block. In the first block it then walks from 30
        // down to 20, the first item below the probe. The search for 65 starts from there and goes
        // forward, staying on 60 because the next block begins with 70.
        const Case cases[] = {
            {25, -1, 1, {70, 80, 60, 40, 60, 30, 10, 30, 30, 20}},
            {65, -1, 5, {10, 30, 40, 40, 60, 70}},
        };
        for (const Case& c : cases) {
            seen.clear();
            EXPECT_EQ(deque.DoFindPosition(P(c.probe)), c.result) << c.probe;
            EXPECT_EQ(deque.GetCurrentPosition(), c.position) << c.probe;
            EXPECT_EQ(seen, c.compared) << c.probe;
        }
        // The first search stopped on index 1 of this block and the second moved on to another, so
        // the block still remembers the place that was left.
        EXPECT_EQ(Inspector::RememberedIndexOfBlock(deque, 0), 1);
    }
    {
        std::vector<std::intptr_t> seen;
        TBrlDeque deque(100);
        SetCompareByValue(deque, &seen);
        Append(deque, 0, 9, 2);  // 0 2 4 ... 18 in one block
        // Both searches compare the block's ends 0 and 18, then walk down from 18. For 9 the walk
        // visits each item until 8. For 7 the remembered 8 is above the probe and nearer than 18,
        // so the walk jumps there and needs just one more step to 6.
        const Case cases[] = {
            {9, -1, 4, {0, 18, 18, 16, 14, 12, 10, 8}}, {7, -1, 3, {0, 18, 18, 8, 6}},  // the remembered 8 takes over
        };
        for (const Case& c : cases) {
            seen.clear();
            if (c.probe == 7) {
                deque.SetCurrentPosition(0);  // leaves index 4 remembered
                ASSERT_EQ(Inspector::RememberedIndex(deque), 4);
            }
            EXPECT_EQ(deque.DoFindPosition(P(c.probe)), c.result) << c.probe;
            EXPECT_EQ(deque.GetCurrentPosition(), c.position) << c.probe;
            EXPECT_EQ(seen, c.compared) << c.probe;
        }
    }
    {
        std::vector<std::intptr_t> seen;
        TBrlDeque deque(100);
        SetCompareByValue(deque, &seen);
        Append(deque, 0, 99, 2);  // 0 2 4 ... 198 in one block
        deque.SetCurrentPosition(50);
        deque.SetCurrentPosition(0);  // leaves index 50 remembered
        ASSERT_EQ(Inspector::RememberedIndex(deque), 50);
        EXPECT_EQ(deque.DoFindPosition(P(100)), 0);  // the remembered node is the one
        EXPECT_EQ(deque.GetCurrentPosition(), 50);
        EXPECT_EQ(seen, (std::vector<std::intptr_t>{0, 198, 198, 100}));
    }
}

TEST(TBrlDeque, SeekRemembersTheNodeItLeaves) {
    TBrlDeque deque(100);
    Append(deque, 1, 100);  // one block, current at 99
    // The steps form one chain, each starting where the one before it ended, so neither their
    // order nor their targets can be changed alone. The last two fix the limit of a short jump: 60
    // to 45 is 15 and keeps 20, while 45 to 61 is 16 and replaces it with 45.
    const struct {
        int target;
        int remembered;
    } steps[] = {
        {50, -1},                     // left the last node: not worth remembering
        {10, 50},                     // nothing remembered yet
        {45, 10},                     // walked from the remembered node; the jump of 35 is long
        {40, 10},                     // a short step keeps the old one
        {20, 40}, {0, 20}, {99, 20},  // left the first node
        {60, 20},                     // left the last node
        {45, 20},                     // a jump of 15 is still a short one
        {61, 45},
    };
    for (const auto& step : steps) {
        deque.SetCurrentPosition(step.target);
        EXPECT_EQ(deque.GetCurrentData(), P(step.target + 1)) << step.target;
        EXPECT_EQ(Inspector::RememberedIndex(deque), step.remembered) << step.target;
    }
    // An insert shifts the indexes in the block, so the remembered one is dropped.
    deque.DoInsertBeforeCurrent(P(0));
    EXPECT_EQ(Inspector::RememberedIndex(deque), -1);
}

TEST(TBrlDeque, LongJumpsKeepARecentlyLeftBlockList) {
    TBrlDeque deque(2);  // long jumps are those over 20 items
    Append(deque, 0, 199);
    ASSERT_EQ(Inspector::BlockCounts(deque).size(), 100u);
    // Starts in the last block, whose first item is at 198. A long jump puts the block it leaves
    // at the front of three slots. A block already listed moves up instead of appearing twice:
    // leaving 0 turns {190, 100, 0} into {0, 190, 100}. Otherwise the oldest entry falls out, as
    // 198 does in the fourth jump.
    const struct {
        int target;
        std::vector<int> starts;
    } jumps[] =
        {
            {0, {198, -1, -1}},   {100, {0, 198, -1}}, {190, {100, 0, 198}}, {0, {190, 100, 0}},
            {100, {0, 190, 100}}, {0, {100, 0, 190}},  {190, {0, 100, 190}}, {191, {0, 100, 190}},
            {170, {0, 100, 190}},  // 20 items from the current block: not a long jump
            {149, {170, 0, 100}},  // 21 items
        };
    for (const auto& jump : jumps) {
        deque.SetCurrentPosition(jump.target);
        EXPECT_EQ(deque.GetCurrentData(), P(jump.target)) << jump.target;
        EXPECT_EQ(Inspector::AcceleratorStarts(deque), jump.starts) << jump.target;
        EXPECT_TRUE(deque.CheckInvariants());
    }
    // The insert moves the start of the blocks behind it, so all saved starts are dropped.
    deque.DoInsertAfterCurrent(P(-1));
    EXPECT_EQ(Inspector::AcceleratorStarts(deque), (std::vector<int>{-1, -1, -1}));
    deque.SetCurrentPosition(0);  // the new item split off a block of its own at 150
    EXPECT_EQ(Inspector::AcceleratorStarts(deque), (std::vector<int>{150, -1, -1}));
    // Saves the current block, which starts at 0. The second call finds it already in front and
    // must not list it again.
    deque.SaveAccelerator();
    deque.SaveAccelerator();
    EXPECT_EQ(Inspector::AcceleratorStarts(deque), (std::vector<int>{0, 150, -1}));
    deque.ClearAccelerators();
    EXPECT_EQ(Inspector::AcceleratorStarts(deque), (std::vector<int>{-1, -1, -1}));
}

// Every positional operation against a plain vector, with the invariants
// checked after each step. Phases of growth and of shrinking make the blocks
// split and merge over and over.
void RunPositionalModel(int blockSize, int operations, unsigned seed) {
    // The ASSERT macros need a function returning void and leave just this function, not the
    // calling test, so the call should stay the last statement there.
    std::vector<void*> deleted;
    TBrlDeque deque(blockSize);
    std::vector<void*> model;
    int position = -1;
    deque.OnDeleteData = [&](TBrlDeque*, void* data) { deleted.push_back(data); };
    std::mt19937 rng(seed);
    // Starting at 1 keeps null out of the deque, so each real delete must show up in the deleted
    // list.
    std::intptr_t nextValue = 1;
    const int phase = blockSize >= 100 ? 5000 : 1500;
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

    for (int op = 0; op < operations; ++op) {
        // While growing, 55 of 100 operations insert and 25 delete; while shrinking it is 20 and
        // 60. A growing phase of 1500 operations thus adds about 450 items, and the next one has
        // room to remove them all, which also brings the operations on an empty deque into play.
        const bool growing = (op / phase) % 2 == 0;
        const int size = static_cast<int>(model.size());
        const int kind = pick(0, 99);
        if (kind < (growing ? 30 : 10)) {
            void* data = P(nextValue++);
            deque.DoInsertBeforeCurrent(data);
            // The new item takes the index of the current one, which moves up by one. The maximum
            // turns the -1 of an empty deque into 0.
            position = std::max(position, 0);
            model.insert(model.begin() + position, data);
        } else if (kind < (growing ? 55 : 20)) {
            void* data = P(nextValue++);
            deque.DoInsertAfterCurrent(data);
            position = size == 0 ? 0 : position + 1;
            model.insert(model.begin() + position, data);
        } else if (kind < 80) {
            deleted.clear();
            deque.DoDeleteCurrent();
            if (size > 0) {
                ASSERT_EQ(deleted, std::vector<void*>{model[position]}) << "op " << op;
                model.erase(model.begin() + position);
                // At the end the position steps back to the new last item. Deleting the single
                // remaining item gives 1 - 2 = -1, which is the position of an empty deque.
                if (position >= size - 1) position = size - 2;
            }
        } else if (kind < 92) {
            const int target = pick(-3, size + 3);
            deque.SetCurrentPosition(target);
            if (size > 0) position = std::clamp(target, 0, size - 1);
        } else if (kind < 97) {
            const int target = pick(-3, size + 3);
            deque.Exchange(target);
            if (size > 0) {
                const int clamped = std::clamp(target, 0, size - 1);
                std::swap(model[position], model[clamped]);
                position = clamped;
            }
        } else if (kind < 98) {
            void* data = P(nextValue++);
            Inspector::ReplaceCurrentData(deque, data);
            if (size > 0) model[position] = data;
        } else {
            for (int i = 0; i < size; ++i) {
                deque.SetCurrentPosition(i);
                ASSERT_EQ(deque.GetCurrentData(), model[i]) << "op " << op << " index " << i;
            }
            // The scan has moved the deque to its last item, so the model must follow.
            if (size > 0) position = size - 1;
        }
        ASSERT_TRUE(deque.CheckInvariants()) << "op " << op;
        ASSERT_EQ(deque.GetCount(), static_cast<int>(model.size())) << "op " << op;
        ASSERT_EQ(deque.GetCurrentPosition(), position) << "op " << op;
        ASSERT_EQ(deque.GetCurrentData(), model.empty() ? nullptr : model[position]) << "op " << op;
        for (int count : Inspector::BlockCounts(deque)) ASSERT_LE(count, deque.GetBlockSize()) << "op " << op;
    }
    deleted.clear();
    // Reversed, because Clear hands the items over from last to first.
    std::vector<void*> expected(model.rbegin(), model.rend());
    deque.Clear();
    EXPECT_EQ(deleted, expected);
}

// One test per block size: each walk is long under the sanitizers, and as
// separate tests they run side by side.
class TBrlDequeModel : public ::testing::TestWithParam<int> {};

TEST_P(TBrlDequeModel, PositionalOperationsFollowAVectorModel) {
    const int blockSize = GetParam();
    // Both lengths give whole pairs of growing and shrinking phases: 30000 / 5000 = 6 and 12000 /
    // 1500 = 8. The seed is fixed per block size, so a failure can be repeated with the same
    // standard library.
    RunPositionalModel(blockSize, blockSize == 100 ? 30000 : 12000, 20240 + blockSize);
}

// Sorted use through the compare hook: the search result and the current item
// agree with a sorted vector, and inserting at the reported place keeps the
// order.
void RunSortedModel(int blockSize, int operations, unsigned seed) {
    TBrlDeque deque(blockSize);
    SetCompareByValue(deque);
    std::vector<std::intptr_t> model;
    std::mt19937 rng(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

    for (int op = 0; op < operations; ++op) {
        const int range = 2000;
        // About one search in ten starts from a random place, since the path of a search depends
        // on the current block. The range goes one past either end to include clamped seeks.
        if (pick(0, 9) == 0) deque.SetCurrentPosition(pick(-1, static_cast<int>(model.size())));
        const std::intptr_t probe = pick(0, range);
        const int result = deque.DoFindPosition(P(probe));
        // The first item not below the probe. Between two neighbours the deque may stop on either:
        // on the upper one with 1, which is this place, or on the lower one with -1, which is one
        // before it.
        const auto it = std::lower_bound(model.begin(), model.end(), probe);
        const int position = deque.GetCurrentPosition();
        if (model.empty()) {
            ASSERT_EQ(result, -1) << "op " << op;
        } else if (it != model.end() && *it == probe) {
            ASSERT_EQ(result, 0) << "op " << op;
            ASSERT_EQ(position, it - model.begin()) << "op " << op;
        } else if (result == 1) {
            ASSERT_EQ(position, it - model.begin()) << "op " << op;
        } else {
            ASSERT_EQ(result, -1) << "op " << op;
            ASSERT_EQ(position, it - model.begin() - 1) << "op " << op;
        }

        // Probes come from 2001 values. While growing, a hit deletes 3 times in 10 and a miss
        // inserts 9 times in 10, which pulls the size towards 1500; while shrinking the odds are
        // reversed and it tends to 500. A value that is found is never inserted again, so the
        // model holds no duplicates.
        const bool growing = (op / 2000) % 2 == 0;
        if (result == 0) {
            if (pick(0, 9) < (growing ? 3 : 9)) {
                deque.DoDeleteCurrent();
                model.erase(model.begin() + position);
            }
        } else if (pick(0, 9) < (growing ? 9 : 3)) {
            if (result < 0) deque.DoInsertAfterCurrent(P(probe));
            else deque.DoInsertBeforeCurrent(P(probe));
            // Both kinds of insert correspond to this one place in the model. The iterator is
            // still valid because the vector has not changed since the lookup.
            model.insert(it, probe);
            ASSERT_EQ(deque.GetCurrentData(), P(probe)) << "op " << op;
        }
        ASSERT_TRUE(deque.CheckInvariants()) << "op " << op;
        ASSERT_EQ(deque.GetCount(), static_cast<int>(model.size())) << "op " << op;
    }
    std::vector<std::intptr_t> contents = Contents(deque);
    EXPECT_EQ(contents, model);
}

TEST_P(TBrlDequeModel, SortedSearchFollowsASortedModel) {
    const int blockSize = GetParam();
    RunSortedModel(blockSize, 16000, 777 + blockSize);
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, TBrlDequeModel, ::testing::Values(2, 3, 5, 100),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The name becomes part of the test name, where googletest accepts
                             // only letters, digits and underscores and wants no name twice.
                             return "Block" + std::to_string(info.param);
                         });

}  // namespace
