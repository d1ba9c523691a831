#pragma once
// A flat, sorted copy of a sorted container's items that answers its lookups
// by halving once the container has been read often enough since its last
// change to pay for the copy. The block deque finds an item by walking from
// its current position, which is cheap near the last place visited and costs
// one step per block further away: a large container probed in an order of
// its own (one lookup per goods item or stock row) would pay that walk every
// time. The copy costs one pass over the items and is dropped on any change,
// so a container that is changed between most lookups never builds one.

#include <algorithm>
#include <vector>

template <class T>
class TBrlLookupTable {
public:
    // Containers below this many blocks walk fast enough without a copy.
    static constexpr int MinBlocks = 2;
    // Lookups since the last change before the copy is made: a few, plus
    // one per block, so the copy never costs more than the walks it saves.
    static constexpr int MinLookups = 8;

    void Changed() {
        if (!FValid && FLookups == 0) return;
        FValid = false;
        FLookups = 0;
        FEntries.clear();
    }

    // Counts one lookup of a container of ACount items in blocks of
    // ABlockSize; true when the copy is there to answer it, made now by
    // AFill(std::vector<T>&) when this lookup pays for it.
    template <class Fill>
    bool Use(int ACount, int ABlockSize, Fill AFill) {
        if (FValid) return true;
        const int blockSize = std::max(ABlockSize, 1);
        if (ACount < MinBlocks * blockSize) return false;
        if (++FLookups < MinLookups + ACount / blockSize) return false;
        FEntries.reserve(static_cast<size_t>(ACount));
        AFill(FEntries);
        FValid = true;
        return true;
    }

    const std::vector<T>& Entries() const { return FEntries; }

    // The index of the first entry whose key is not below AKey (Entries'
    // size when none); AKeyOf(const T&) gives an entry's key.
    template <class Key, class KeyOf>
    int LowerBound(const Key& AKey, KeyOf AKeyOf) const {
        const auto at = std::lower_bound(FEntries.begin(), FEntries.end(), AKey,
                                         [&](const T& entry, const Key& key) { return AKeyOf(entry) < key; });
        return static_cast<int>(at - FEntries.begin());
    }

    // Index clamped as the containers clamp positions; the table is never
    // empty while valid.
    const T& At(int AIndex) const {
        const int last = static_cast<int>(FEntries.size()) - 1;
        return FEntries[static_cast<size_t>(std::clamp(AIndex, 0, last))];
    }

private:
    std::vector<T> FEntries;
    int FLookups = 0;
    bool FValid = false;
};
