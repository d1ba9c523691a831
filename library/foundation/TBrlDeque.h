#pragma once
// The library's one sequence store: an ordered sequence of untyped data
// pointers with exactly one current position, through which every read,
// insert and delete goes. Items live in blocks of linked nodes; a block is
// split when it grows past BlockSize and merged with a neighbour when the two
// together hold BlockSize/2 items or fewer. Each block keeps its own current
// node and one remembered node, and the deque remembers up to three recently
// left blocks, so walks near the current position and jumps back to a place
// visited before stay short. With a compare hook the deque is a sorted store
// whose search leaves the current item at the insertion point.
//
// The deque raises nothing and takes no locks: one thread at a time.

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/TObject.h"

class TBrlDeque;
class TBrlListOfIntegers;
class TBrlIntegerIndex;
struct TBrlDequeInspector;

// A free list of fixed-size slots carved from growing chunks. The deque takes
// its nodes and blocks from it, and containers their cells, so that a store of
// many thousands of items does not go to the heap once per item. Every object
// must be given back before Release.
template <class T>
class TBrlFreeList {
public:
    TBrlFreeList() = default;
    TBrlFreeList(const TBrlFreeList&) = delete;
    TBrlFreeList& operator=(const TBrlFreeList&) = delete;

    template <class... Args>
    T* New(Args&&... args) {
        if (!FFree) Grow();
        TSlot* slot = FFree;
        FFree = slot->Next;
        return ::new (static_cast<void*>(slot->Storage)) T(std::forward<Args>(args)...);
    }

    void Delete(T* object) {
        object->~T();
        TSlot* slot = reinterpret_cast<TSlot*>(object);
        slot->Next = FFree;
        FFree = slot;
    }

    // Gives every chunk back to the heap.
    void Release() {
        FChunks.clear();
        FFree = nullptr;
        FNextChunkSize = FirstChunkSize;
    }

private:
    union TSlot {
        TSlot* Next;
        alignas(T) unsigned char Storage[sizeof(T)];
    };

    // Most stores are small lists made and freed by the thousand (one per
    // document, per record): their first chunk stays under the heap's large
    // requests (1 KiB with glibc), each of which first sweeps the heap's
    // freed small blocks together.
    static constexpr std::size_t FirstChunkBytes = 512;
    static constexpr std::size_t FirstChunkSize =
        sizeof(TSlot) >= FirstChunkBytes ? 1
                                         : (FirstChunkBytes / sizeof(TSlot) < 8 ? FirstChunkBytes / sizeof(TSlot) : 8);
    static constexpr std::size_t MaxChunkSize = 1024;

    void Grow() {
        std::unique_ptr<TSlot[]> chunk(new TSlot[FNextChunkSize]);
        for (std::size_t i = FNextChunkSize; i-- > 0;) {
            chunk[i].Next = FFree;
            FFree = &chunk[i];
        }
        FChunks.push_back(std::move(chunk));
        if (FNextChunkSize < MaxChunkSize) FNextChunkSize *= 2;
    }

    std::vector<std::unique_ptr<TSlot[]>> FChunks;
    TSlot* FFree = nullptr;
    std::size_t FNextChunkSize = FirstChunkSize;
};

// One item of the sequence.
class TBrlDequeNode : public TObject {
    BRL_CLASS(TBrlDequeNode, TObject)
    TBrlDequeNode() = default;
    explicit TBrlDequeNode(void* data) : FData(data) {}

    TBrlDequeNode* GetPrevious() const { return FPrevious; }
    TBrlDequeNode* GetNext() const { return FNext; }
    void* GetData() const { return FData; }

private:
    friend class TBrlDeque;
    friend class TBrlDequeList;
    TBrlDequeNode* FPrevious = nullptr;
    TBrlDequeNode* FNext = nullptr;
    void* FData = nullptr;
};

// One block of the deque: a run of linked nodes with its own current node and
// one remembered node that shortens walks inside the block.
//
// A block also keeps the data of its first and last node: a sorted search
// compares with both ends of every block it passes, and reading them from
// the block spares two node loads per block. Blocks are cache-line aligned,
// their most used fields first.
class alignas(64) TBrlDequeList : public TObject {
    BRL_CLASS(TBrlDequeList, TObject)
    explicit TBrlDequeList(TBrlDeque* owner) : FOwner(owner) {}

    TBrlDequeList* GetPrevious() const { return FPrevious; }
    TBrlDequeList* GetNext() const { return FNext; }
    int GetCount() const { return FCount; }
    int GetCurrentIndex() const { return FCurrentIndex; }
    int GetRememberedIndex() const { return FRememberedIndex; }

private:
    friend class TBrlDeque;
    friend struct TBrlDequeInspector;

    // Makes the node at Target current (clamped to the block), starting the
    // walk at the nearest of the current, remembered, first and last node.
    void Seek(int Target);
    // Seek(0) and Seek(FCount - 1), which never walk.
    void SeekFirst() {
        if (FCurrentIndex == 0 || FCount <= 0) return;
        RememberBeforeJump(FCurrentIndex);
        FCurrentNode = FFirst;
        FCurrentIndex = 0;
    }
    void SeekLast() {
        if (FCurrentIndex == FCount - 1 || FCount <= 0) return;
        RememberBeforeJump(FCount - 1 - FCurrentIndex);
        FCurrentNode = FLast;
        FCurrentIndex = FCount - 1;
    }
    // The node that is left behind is worth remembering when it lies inside
    // the block and nothing is remembered yet or the jump is a long one.
    void RememberBeforeJump(int currentDistance) {
        if (FCurrentNode == FFirst || FCurrentNode == FLast) return;
        if (FRememberedNode && currentDistance <= 15) return;
        FRememberedNode = FCurrentNode;
        FRememberedIndex = FCurrentIndex;
    }
    void ForgetRemembered() {
        FRememberedNode = nullptr;
        FRememberedIndex = -1;
    }
    // After any change of the first or last node or of their data.
    void RefreshEnds() {
        FFirstData = FFirst ? FFirst->FData : nullptr;
        FLastData = FLast ? FLast->FData : nullptr;
    }
    void InsertBefore(TBrlDequeNode* node);
    void InsertAfter(TBrlDequeNode* node);
    // The node at Index, found without touching the current or remembered node.
    TBrlDequeNode* NodeAt(int Index) const;

    template <class Compare>
    int SearchInside(void* Probe, Compare& Cmp);

    TBrlDequeList* FPrevious = nullptr;
    TBrlDequeList* FNext = nullptr;
    void* FFirstData = nullptr;
    void* FLastData = nullptr;
    int FCount = 0;
    int FCurrentIndex = -1;
    TBrlDequeNode* FCurrentNode = nullptr;
    TBrlDequeNode* FFirst = nullptr;
    TBrlDequeNode* FLast = nullptr;
    TBrlDequeNode* FRememberedNode = nullptr;
    int FRememberedIndex = -1;
    TBrlDeque* FOwner;
};

class TBrlDeque : public TObject {
    BRL_CLASS(TBrlDeque, TObject)
    using TDeleteDataEvent = std::function<void(TBrlDeque* Sender, void* Data)>;
    using TCompareABEvent = std::function<void(TBrlDeque* Sender, int& Result, void* A, void* B)>;

    // Block sizes below 2 are raised to 2.
    explicit TBrlDeque(int BlockSize);
    TBrlDeque(const TBrlDeque&) = delete;
    TBrlDeque& operator=(const TBrlDeque&) = delete;
    // Clears, so OnDeleteData sees every remaining item, last first.
    ~TBrlDeque() override;

    int GetBlockSize() const { return FBlockSize; }
    int GetCount() const { return FCount; }
    bool GetIsEmpty() const { return FCount <= 0; }

    // -1 on an empty deque.
    int GetCurrentPosition() const;
    // Clamps Index to 0..Count-1; nothing on an empty deque.
    void SetCurrentPosition(int Index);
    // Null on an empty deque.
    void* GetCurrentData() const;

    // The new item becomes current at the old item's position.
    void DoInsertBeforeCurrent(void* Data);
    // The new item becomes current at the old position + 1.
    void DoInsertAfterCurrent(void* Data);
    // Hands the data to OnDeleteData; the following item becomes current at
    // the same position, or the new last item when the last one was deleted.
    void DoDeleteCurrent();
    // Sorted search with DoCompareAB(Probe, item): 0 when an equal item is now
    // current; 1 when the current item is the first greater one (insert
    // before it); -1 when it is the last smaller one (insert after it), and on
    // an empty deque.
    int DoFindPosition(void* Probe);
    // DoFindPosition with the owner's own comparison, Cmp(Probe, item) -> int,
    // for owners whose order is fixed and needs no hook call per step.
    template <class Compare>
    int FindPositionBy(void* Probe, Compare Cmp);
    // Swaps the data of the current item and of the item at Index (clamped);
    // Index becomes current.
    void Exchange(int Index);
    // Deletes every item, last first.
    void Clear();

    // OnCompareAB(this, Result, A, B) with Result preset to 0; 0 without hook.
    int DoCompareAB(void* A, void* B);
    void DoDeleteData(void* Data);
    void ClearAccelerators();
    // Puts the current block at the front of the recently-left list.
    void SaveAccelerator();

    // Whether the block chain, the counts, every block's current and
    // remembered node, the current position and the remembered blocks are
    // consistent. Walks every node: for tests and debugging.
    bool CheckInvariants() const;

    TDeleteDataEvent OnDeleteData;
    TCompareABEvent OnCompareAB;

private:
    friend class TBrlDequeList;
    friend class TBrlListOfIntegers;
    friend class TBrlIntegerIndex;
    friend struct TBrlDequeInspector;

    struct TAccelerator {
        TBrlDequeList* Block = nullptr;
        int Start = -1;
    };

    // Overwrites the current item's data in place, for owners that keep
    // their values in the data pointer itself.
    void ReplaceCurrentData(void* Data) {
        if (!FCurrentBlock) return;
        FCurrentBlock->FCurrentNode->FData = Data;
        FCurrentBlock->RefreshEnds();
    }
    TBrlDequeList* NewBlock();
    void LinkBlockAfter(TBrlDequeList* block, TBrlDequeList* after);
    void UnlinkAndFreeBlock(TBrlDequeList* block);
    void MoveToBlockContaining(int Index, long long distance);
    void SplitIfNeeded();
    void FinishDelete(TBrlDequeList* block, bool deletedWasLast);
    void MergeAround();
    static void Append(TBrlDequeList* receiver, TBrlDequeList* donor);

    int FBlockSize;
    TBrlDequeList* FCurrentBlock = nullptr;
    int FCurrentStart = 0;
    int FCount = 0;
    TAccelerator FAccelerators[3];
    // Ends of the chain: a positional jump may start from either end when it
    // is nearer than the current block.
    TBrlDequeList* FFirstBlock = nullptr;
    TBrlDequeList* FLastBlock = nullptr;
    TBrlFreeList<TBrlDequeNode> FNodes;
    TBrlFreeList<TBrlDequeList> FBlocks;
};

template <class Compare>
int TBrlDequeList::SearchInside(void* Probe, Compare& Cmp) {
    int c = Cmp(Probe, FCurrentNode->FData);
    if (c == 0) return 0;
    if (FRememberedNode) {
        const int c2 = Cmp(Probe, FRememberedNode->FData);
        if ((c < 0 && c2 <= 0) || (c > 0 && c2 >= 0)) {
            std::swap(FCurrentNode, FRememberedNode);
            std::swap(FCurrentIndex, FRememberedIndex);
            c = c2;
            if (c == 0) return 0;
        }
    }
    int direction = 0;
    for (;;) {
        if (c > 0) {
            if (direction < 0 || !FCurrentNode->FNext) return -1;
            FCurrentNode = FCurrentNode->FNext;
            ++FCurrentIndex;
            direction = 1;
        } else {
            if (direction > 0 || !FCurrentNode->FPrevious) return 1;
            FCurrentNode = FCurrentNode->FPrevious;
            --FCurrentIndex;
            direction = -1;
        }
        c = Cmp(Probe, FCurrentNode->FData);
        if (c == 0) return 0;
    }
}

template <class Compare>
int TBrlDeque::FindPositionBy(void* Probe, Compare Cmp) {
    if (!FCurrentBlock) return -1;
    for (;;) {
        TBrlDequeList* block = FCurrentBlock;
        block->SeekFirst();
        const int c1 = Cmp(Probe, block->FFirstData);
        if (c1 == 0) return 0;
        if (block->FCount >= 2) {
            block->SeekLast();
            const int c2 = Cmp(Probe, block->FLastData);
            if (c2 == 0) return 0;
            if (c1 > 0 && c2 < 0) {
                if (block->FCount == 2) return 1;
                return block->SearchInside(Probe, Cmp);
            }
        }
        if (c1 < 0) {
            TBrlDequeList* previous = block->FPrevious;
            if (!previous || Cmp(Probe, previous->FLastData) > 0) {
                block->SeekFirst();
                return 1;
            }
            FCurrentBlock = previous;
            FCurrentStart -= previous->FCount;
            continue;
        }
        TBrlDequeList* next = block->FNext;
        if (!next || Cmp(Probe, next->FFirstData) < 0) {
            block->SeekLast();
            return -1;
        }
        FCurrentStart += block->FCount;
        FCurrentBlock = next;
    }
}
