/*
 * Keeps a sequence of data pointers as a chain of blocks, each a doubly linked list of nodes with
 * its own cursor. The deque's position is the pair FCurrentBlock and FCurrentStart, the latter
 * being the position of that block's first item, plus the block's own current index. Moves skip
 * whole blocks first and walk nodes only inside the target block. Inserting and deleting work at
 * the current item, then split or merge blocks to keep their sizes in bounds. Three accelerators
 * remember earlier blocks with their start positions, so every insertion or deletion has to clear
 * them.
 */
#include "library/foundation/TBrlDeque.h"

#include <algorithm>

namespace {

int Distance(int a, int b) { return a > b ? a - b : b - a; }

// Distance from Index to the nearer end of a block of count items starting at start.
int DistanceToBlock(int start, int count, int Index) {
    return std::min(Distance(start, Index), Distance(start + count - 1, Index));
}

}  // namespace

// ---------------------------------------------------------------- block

void TBrlDequeList::Seek(int Target) {
    // The target is clamped to the block: with 5 items, 9 becomes 4. In an empty block each target
    // ends as -1 and the method returns before touching a node.
    if (Target < 0 && FCount > 0) Target = 0;
    if (Target > FCount - 1) Target = FCount - 1;
    if (Target < 0 || Target == FCurrentIndex) return;

    const int fromCurrent = Distance(Target, FCurrentIndex);
    const int fromFirst = Target;
    const int fromLast = FCount - 1 - Target;
    TBrlDequeNode* node = FCurrentNode;
    int index = FCurrentIndex;
    const int fromRemembered = FRememberedNode ? Distance(Target, FRememberedIndex) : -1;
    // The walk starts from the nearest of four places. With 100 items, the cursor at 10 and target
    // 80, the distances are 70 from the cursor, 80 from the first and 19 from the last, so it goes
    // back from the last; a node remembered at 85 would win with 5.
    if (FRememberedNode && fromRemembered < fromCurrent && fromRemembered < fromFirst && fromRemembered < fromLast) {
        node = FRememberedNode;
        index = FRememberedIndex;
    } else if (fromFirst < fromCurrent && fromFirst < fromLast) {
        node = FFirst;
        index = 0;
    } else if (fromLast < fromCurrent) {
        node = FLast;
        index = FCount - 1;
    }
    // Has to come before the cursor is overwritten; the starting point is already held in locals.
    RememberBeforeJump(fromCurrent);

    for (; index < Target; ++index) node = node->FNext;
    for (; index > Target; --index) node = node->FPrevious;
    FCurrentNode = node;
    FCurrentIndex = Target;
}

TBrlDequeNode* TBrlDequeList::NodeAt(int Index) const {
    TBrlDequeNode* node = FFirst;
    int index = 0;
    // Unlike Seek, this leaves the cursor alone and does not clamp, so Index must lie between 0
    // and FCount - 1.
    if (Distance(Index, FCurrentIndex) < Index) {
        node = FCurrentNode;
        index = FCurrentIndex;
    }
    if (FCount - 1 - Index < Distance(Index, index)) {
        node = FLast;
        index = FCount - 1;
    }
    for (; index < Index; ++index) node = node->FNext;
    for (; index > Index; --index) node = node->FPrevious;
    return node;
}

void TBrlDequeList::InsertBefore(TBrlDequeNode* node) {
    // An insertion can shift the index of the remembered node, so it is dropped.
    ForgetRemembered();
    ++FCount;
    if (!FCurrentNode) {
        FFirst = FLast = FCurrentNode = node;
        FCurrentIndex = 0;
    } else {
        node->FNext = FCurrentNode;
        node->FPrevious = FCurrentNode->FPrevious;
        if (node->FPrevious) node->FPrevious->FNext = node;
        else FFirst = node;
        FCurrentNode->FPrevious = node;
        // The new node takes over the position of the old current one, hence FCurrentIndex stays
        // as it is.
        FCurrentNode = node;
    }
    RefreshEnds();
}

void TBrlDequeList::InsertAfter(TBrlDequeNode* node) {
    ForgetRemembered();
    ++FCount;
    if (!FCurrentNode) {
        FFirst = FLast = FCurrentNode = node;
        FCurrentIndex = 0;
    } else {
        node->FPrevious = FCurrentNode;
        node->FNext = FCurrentNode->FNext;
        if (node->FNext) node->FNext->FPrevious = node;
        else FLast = node;
        FCurrentNode->FNext = node;
        FCurrentNode = node;
        // Here the new node lies one further on, so the index moves with it.
        ++FCurrentIndex;
    }
    RefreshEnds();
}

// ---------------------------------------------------------------- deque

TBrlDeque::TBrlDeque(int BlockSize) : FBlockSize(std::max(BlockSize, 2)) {}

TBrlDeque::~TBrlDeque() { Clear(); }

int TBrlDeque::GetCurrentPosition() const {
    if (!FCurrentBlock) return -1;
    return FCurrentStart + FCurrentBlock->FCurrentIndex;
}

void* TBrlDeque::GetCurrentData() const {
    if (!FCurrentBlock) return nullptr;
    return FCurrentBlock->FCurrentNode->FData;
}

void TBrlDeque::SetCurrentPosition(int Index) {
    // Besides the empty case, this protects the clamp, whose upper bound would be -1, below its
    // lower one.
    if (!FCurrentBlock) return;
    Index = std::clamp(Index, 0, FCount - 1);
    TBrlDequeList* block = FCurrentBlock;
    if (Index >= FCurrentStart && Index < FCurrentStart + block->FCount) {
        block->Seek(Index - FCurrentStart);
        return;
    }

    long long distance = DistanceToBlock(FCurrentStart, block->FCount, Index);
    // Only a long jump is worth remembering: with a block size of 100, the nearer end of the
    // current block must be more than 1000 positions away.
    if (distance > 10LL * FBlockSize) SaveAccelerator();
    int candidate = -1;
    for (int slot = 0; slot < 3; ++slot) {
        const TAccelerator& a = FAccelerators[slot];
        if (!a.Block) continue;
        const int toStart = Distance(a.Start, Index);
        const int toEnd = Distance(a.Start + a.Block->FCount - 1, Index);
        // The comparison is strict, so the block just saved, which is exactly distance away,
        // cannot replace itself as the starting point.
        if (toStart < distance || toEnd < distance) {
            candidate = slot;
            distance = std::min(toStart, toEnd);
        }
    }
    if (candidate >= 0) {
        FCurrentBlock = FAccelerators[candidate].Block;
        FCurrentStart = FAccelerators[candidate].Start;
    }
    MoveToBlockContaining(Index, distance);
    FCurrentBlock->Seek(Index - FCurrentStart);
}

// Walks the block chain to the block holding Index. Skipping blocks touches
// none of their nodes, so starting from an end of the chain when that is
// nearer ends in the same block with the same state.
void TBrlDeque::MoveToBlockContaining(int Index, long long distance) {
    // Index is also the number of steps from item 0, so it can be compared directly with the
    // distance of the chosen block.
    if (Index < distance) {
        FCurrentBlock = FFirstBlock;
        FCurrentStart = 0;
    } else if (FCount - 1 - Index < distance) {
        FCurrentBlock = FLastBlock;
        FCurrentStart = FCount - FLastBlock->FCount;
    }
    // Going back subtracts the count of the block entered, going forward adds that of the block
    // left. With blocks of 4, 3 and 5 items, a walk from start 7 to index 5 gives start 7 - 3 = 4
    // and stops.
    while (Index < FCurrentStart && FCurrentBlock->FPrevious) {
        FCurrentBlock = FCurrentBlock->FPrevious;
        FCurrentStart -= FCurrentBlock->FCount;
    }
    while (Index >= FCurrentStart + FCurrentBlock->FCount && FCurrentBlock->FNext) {
        FCurrentStart += FCurrentBlock->FCount;
        FCurrentBlock = FCurrentBlock->FNext;
    }
}

void TBrlDeque::ClearAccelerators() {
    for (TAccelerator& a : FAccelerators) a = TAccelerator{};
}

void TBrlDeque::SaveAccelerator() {
    if (!FCurrentBlock) {
        ClearAccelerators();
        return;
    }
    // The slots run from newest to oldest without duplicates. With A, B, C stored and C current,
    // the result is C, A, B; a block not yet listed pushes out the oldest.
    if (FAccelerators[0].Block == FCurrentBlock) {
        // already the newest
    } else if (FAccelerators[1].Block == FCurrentBlock) {
        FAccelerators[1] = FAccelerators[0];
    } else {
        FAccelerators[2] = FAccelerators[1];
        FAccelerators[1] = FAccelerators[0];
    }
    FAccelerators[0] = TAccelerator{FCurrentBlock, FCurrentStart};
}

int TBrlDeque::DoCompareAB(void* A, void* B) {
    int result = 0;
    // Without a handler the result stays 0, so all items compare as equal.
    if (OnCompareAB) OnCompareAB(this, result, A, B);
    return result;
}

void TBrlDeque::DoDeleteData(void* Data) {
    if (OnDeleteData) OnDeleteData(this, Data);
}

int TBrlDeque::DoFindPosition(void* Probe) {
    return FindPositionBy(Probe, [this](void* a, void* b) { return DoCompareAB(a, b); });
}

TBrlDequeList* TBrlDeque::NewBlock() { return FBlocks.New(this); }

void TBrlDeque::LinkBlockAfter(TBrlDequeList* block, TBrlDequeList* after) {
    // A null predecessor makes the block both first and last, so it may be passed only while the
    // chain is empty.
    block->FPrevious = after;
    block->FNext = after ? after->FNext : nullptr;
    if (block->FNext) block->FNext->FPrevious = block;
    else FLastBlock = block;
    if (after) after->FNext = block;
    else FFirstBlock = block;
}

void TBrlDeque::UnlinkAndFreeBlock(TBrlDequeList* block) {
    // The current block is not adjusted here; the caller has to point FCurrentBlock at a block
    // that remains.
    if (block->FPrevious) block->FPrevious->FNext = block->FNext;
    else FFirstBlock = block->FNext;
    if (block->FNext) block->FNext->FPrevious = block->FPrevious;
    else FLastBlock = block->FPrevious;
    FBlocks.Delete(block);
}

void TBrlDeque::DoInsertBeforeCurrent(void* Data) {
    TBrlDequeNode* node = FNodes.New(Data);
    // Later blocks start one position further on after an insertion, which makes the stored starts
    // stale.
    ClearAccelerators();
    ++FCount;
    if (!FCurrentBlock) {
        FCurrentBlock = NewBlock();
        LinkBlockAfter(FCurrentBlock, nullptr);
        FCurrentStart = 0;
        FCurrentBlock->InsertBefore(node);
        return;
    }
    TBrlDequeList* block = FCurrentBlock;
    TBrlDequeList* previous = block->FPrevious;
    // Before a block's first item the new one may equally go to the end of the previous block, and
    // the smaller block takes it. With 3 and 5 items and position 3 current, start becomes 0 and
    // the item lands at index 3, still position 3.
    if (block->FCurrentIndex == 0 && previous && previous->FCount < block->FCount) {
        FCurrentBlock = previous;
        FCurrentStart -= previous->FCount;
        previous->SeekLast();
        previous->InsertAfter(node);
    } else {
        block->InsertBefore(node);
    }
    SplitIfNeeded();
}

void TBrlDeque::DoInsertAfterCurrent(void* Data) {
    TBrlDequeNode* node = FNodes.New(Data);
    ClearAccelerators();
    ++FCount;
    if (!FCurrentBlock) {
        FCurrentBlock = NewBlock();
        LinkBlockAfter(FCurrentBlock, nullptr);
        FCurrentStart = 0;
        FCurrentBlock->InsertAfter(node);
        return;
    }
    TBrlDequeList* block = FCurrentBlock;
    TBrlDequeList* next = block->FNext;
    // The mirror case: behind the last of 5 items, with a following block of 2, the item becomes
    // the first of that block, with start 5 and index 0.
    if (block->FCurrentIndex == block->FCount - 1 && next && next->FCount < block->FCount) {
        FCurrentStart += block->FCount;
        FCurrentBlock = next;
        next->SeekFirst();
        next->InsertBefore(node);
    } else {
        block->InsertAfter(node);
    }
    SplitIfNeeded();
}

// The new block behind the current one takes the upper half (n/2 items); the
// current item stays current wherever it landed.
void TBrlDeque::SplitIfNeeded() {
    TBrlDequeList* block = FCurrentBlock;
    if (block->FCount <= FBlockSize) return;

    int index = block->FCurrentIndex;
    // With a block size of 4, the fifth item causes a split into 3 kept and 2 moved. Both halves
    // are non-empty, as a block that splits has at least 3 items.
    const int moved = block->FCount / 2;
    const int kept = block->FCount - moved;
    TBrlDequeNode* firstMoved = block->NodeAt(kept);

    TBrlDequeList* upper = NewBlock();
    LinkBlockAfter(upper, block);
    upper->FFirst = firstMoved;
    upper->FLast = block->FLast;
    upper->FCount = moved;
    upper->FCurrentNode = firstMoved;
    upper->FCurrentIndex = 0;

    // Reads the back link of the first moved node, so it must run before that link is cut.
    block->FLast = firstMoved->FPrevious;
    block->FLast->FNext = nullptr;
    firstMoved->FPrevious = nullptr;
    block->FCount = kept;
    // The old current node may now belong to the upper block, so the cursor is parked on the last
    // kept node until the final Seek; the original index was saved above.
    block->FCurrentNode = block->FLast;
    block->FCurrentIndex = kept - 1;
    if (block->FRememberedIndex >= kept) block->ForgetRemembered();
    block->RefreshEnds();
    upper->RefreshEnds();

    // With 3 kept, index 3 becomes index 0 of the upper block and start grows by 3, so the overall
    // position is unchanged.
    if (index > kept - 1) {
        FCurrentBlock = upper;
        FCurrentStart += kept;
        index -= kept;
    }
    FCurrentBlock->Seek(index);
}

void TBrlDeque::DoDeleteCurrent() {
    if (!FCurrentBlock) return;
    ClearAccelerators();
    TBrlDequeList* block = FCurrentBlock;
    TBrlDequeNode* node = block->FCurrentNode;
    const bool wasLast = node->FNext == nullptr;

    // The successor inherits the position and the index stays. Without one the cursor steps back,
    // and for a sole item it ends as null and -1.
    if (node->FNext) {
        block->FCurrentNode = node->FNext;
    } else {
        block->FCurrentNode = node->FPrevious;
        --block->FCurrentIndex;
    }
    if (node->FPrevious) node->FPrevious->FNext = node->FNext;
    else block->FFirst = node->FNext;
    if (node->FNext) node->FNext->FPrevious = node->FPrevious;
    else block->FLast = node->FPrevious;
    --block->FCount;
    block->ForgetRemembered();
    block->RefreshEnds();
    // Saved before the node is released; a null pointer is not reported to the hook.
    void* data = node->FData;
    FNodes.Delete(node);

    // A hook that throws still leaves a consistent deque behind.
    if (data) {
        try {
            DoDeleteData(data);
        } catch (...) {
            FinishDelete(block, wasLast);
            throw;
        }
    }
    FinishDelete(block, wasLast);
}

void TBrlDeque::FinishDelete(TBrlDequeList* block, bool deletedWasLast) {
    --FCount;
    if (block->FCount == 0) {
        // The emptied block no longer takes up positions, so its successor begins at the same
        // FCurrentStart. Only a step back to the previous block has to lower it.
        if (block->FNext) {
            FCurrentBlock = block->FNext;
            FCurrentBlock->SeekFirst();
        } else if (block->FPrevious) {
            FCurrentBlock = block->FPrevious;
            FCurrentStart -= FCurrentBlock->FCount;
            FCurrentBlock->SeekLast();
        } else {
            FCurrentBlock = nullptr;
            FCurrentStart = 0;
        }
        UnlinkAndFreeBlock(block);
    } else if (deletedWasLast && block->FNext) {
        FCurrentStart += block->FCount;
        FCurrentBlock = block->FNext;
        FCurrentBlock->SeekFirst();
    }
    if (FCurrentBlock) MergeAround();
}

void TBrlDeque::MergeAround() {
    // Blocks join only if the result is at most half full, which leaves room before the next
    // split. With a block size of 8, 3 and 1 items merge but 3 and 2 do not. Each merge removes a
    // block, so the loop ends.
    const int half = FBlockSize / 2;
    bool merged = true;
    while (merged) {
        merged = false;
        TBrlDequeList* block = FCurrentBlock;
        TBrlDequeList* previous = block->FPrevious;
        if (previous && previous->FCount + block->FCount <= half) {
            // Count and index are read before Append, which resets the donor to 0 and -1. With 2
            // items in front and index 1, the item is found again at index 3.
            const int previousCount = previous->FCount;
            const int index = block->FCurrentIndex;
            Append(previous, block);
            UnlinkAndFreeBlock(block);
            FCurrentBlock = previous;
            FCurrentStart -= previousCount;
            previous->Seek(previousCount + index);
            merged = true;
        }
        block = FCurrentBlock;
        TBrlDequeList* next = block->FNext;
        if (next && next->FCount + block->FCount <= half) {
            Append(block, next);
            UnlinkAndFreeBlock(next);
            merged = true;
        }
    }
}

// Moves the donor's nodes behind the receiver's. The receiver keeps its own
// current and remembered nodes unless it had none.
void TBrlDeque::Append(TBrlDequeList* receiver, TBrlDequeList* donor) {
    if (donor->FCount == 0) return;
    // An empty receiver has no cursor to keep, so it takes over the donor's current and remembered
    // nodes, whose indexes remain valid.
    if (receiver->FCount == 0) {
        receiver->FFirst = donor->FFirst;
        receiver->FCurrentNode = donor->FCurrentNode;
        receiver->FCurrentIndex = donor->FCurrentIndex;
        receiver->FRememberedNode = donor->FRememberedNode;
        receiver->FRememberedIndex = donor->FRememberedIndex;
    } else {
        receiver->FLast->FNext = donor->FFirst;
        donor->FFirst->FPrevious = receiver->FLast;
    }
    receiver->FLast = donor->FLast;
    receiver->FCount += donor->FCount;
    receiver->RefreshEnds();
    // The nodes now belong to the receiver, so the donor gives up every reference to them before
    // it is freed.
    donor->FFirst = donor->FLast = donor->FCurrentNode = nullptr;
    donor->FCount = 0;
    donor->FCurrentIndex = -1;
    donor->ForgetRemembered();
    donor->RefreshEnds();
}

void TBrlDeque::Exchange(int Index) {
    if (!FCurrentBlock) return;
    Index = std::clamp(Index, 0, FCount - 1);
    if (Index == GetCurrentPosition()) return;
    TBrlDequeList* firstBlock = FCurrentBlock;
    TBrlDequeNode* first = firstBlock->FCurrentNode;
    SetCurrentPosition(Index);
    // Only the data pointers change places; nodes and counts stay, so the accelerators remain
    // valid. From position 0 of A, B, C, Exchange(2) gives C, B, A with position 2 current, which
    // still holds A.
    std::swap(first->FData, FCurrentBlock->FCurrentNode->FData);
    // Blocks keep a copy of the data at their ends, and either swapped node may be an end.
    firstBlock->RefreshEnds();
    FCurrentBlock->RefreshEnds();
}

void TBrlDeque::Clear() {
    // Starting at the end makes the deletions run from last to first, with the cursor stepping
    // back each time.
    if (FCurrentBlock) SetCurrentPosition(FCount - 1);
    ClearAccelerators();
    while (FCurrentBlock) DoDeleteCurrent();
    FNodes.Release();
    FBlocks.Release();
}

// ---------------------------------------------------------------- checks

namespace {

bool CheckBlockNodes(const TBrlDequeList* block, const TBrlDequeNode* first, const TBrlDequeNode* last,
                     const TBrlDequeNode* current, const TBrlDequeNode* remembered) {
    if (!first || first->GetPrevious() || !last || last->GetNext()) return false;
    bool currentFound = false;
    bool rememberedFound = remembered == nullptr;
    int index = 0;
    const TBrlDequeNode* previous = nullptr;
    for (const TBrlDequeNode* node = first; node; node = node->GetNext(), ++index) {
        if (node->GetPrevious() != previous) return false;
        // Ends the walk as soon as there are more nodes than the block counts.
        if (index >= block->GetCount()) return false;
        // The node must be met, and at the index the block has stored for it.
        if (node == current) currentFound = index == block->GetCurrentIndex();
        if (node == remembered) rememberedFound = index == block->GetRememberedIndex();
        previous = node;
    }
    return previous == last && index == block->GetCount() && currentFound && rememberedFound;
}

}  // namespace

bool TBrlDeque::CheckInvariants() const {
    if (FBlockSize < 2) return false;
    if (!FCurrentBlock) {
        if (FCount != 0 || FFirstBlock || FLastBlock) return false;
        for (const TAccelerator& a : FAccelerators)
            if (a.Block) return false;
        return true;
    }
    if (FFirstBlock->FPrevious || FLastBlock->FNext) return false;

    int total = 0;
    bool currentFound = false;
    const TBrlDequeList* previous = nullptr;
    for (const TBrlDequeList* block = FFirstBlock; block; block = block->FNext) {
        if (block->FOwner != this || block->FPrevious != previous) return false;
        if (block->FCount < 1 || block->FCount > FBlockSize) return false;
        if ((block->FRememberedNode == nullptr) != (block->FRememberedIndex == -1)) return false;
        if (!block->FFirst || block->FFirstData != block->FFirst->GetData()) return false;
        if (!block->FLast || block->FLastData != block->FLast->GetData()) return false;
        if (!CheckBlockNodes(block, block->FFirst, block->FLast, block->FCurrentNode, block->FRememberedNode))
            return false;
        if (block == FCurrentBlock) {
            // The running total is the true start of the block, so it checks both FCurrentStart
            // and the accelerators.
            if (FCurrentStart != total) return false;
            currentFound = true;
        }
        for (const TAccelerator& a : FAccelerators)
            if (a.Block == block && a.Start != total) return false;
        total += block->FCount;
        previous = block;
    }
    if (previous != FLastBlock || !currentFound || total != FCount) return false;
    for (const TAccelerator& a : FAccelerators) {
        if ((a.Block == nullptr) != (a.Start == -1)) return false;
        if (!a.Block) continue;
        bool inChain = false;
        // Looks for the block by pointer only, so an accelerator is not followed before it is
        // known to lie in the chain.
        for (const TBrlDequeList* block = FFirstBlock; block && !inChain; block = block->FNext)
            inChain = block == a.Block;
        if (!inChain) return false;
    }
    return true;
}
