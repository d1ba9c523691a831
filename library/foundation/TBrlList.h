#pragma once
// The library's everyday containers, each a thin wrapper around one block
// deque: a list of pointers, a list of integers, a sorted set of integers, a
// sorted set of integer pairs, and sorted indexes from an integer key to an
// integer or to a pointer.
//
// Positional access goes through the deque's current position: an index
// below 0 acts as 0 and one past the end as the last index, walking by
// increasing index costs one step per item, and lookups near the previous
// one are cheap. Even reads move that position, so a container is used by
// one thread at a time although its readers are const. Reading a value from
// an empty container is a caller error (it yields 0 or null). Absent values
// and keys are reported by -1, false, null or an untouched output; nothing
// here raises.

#include <functional>
#include <vector>

#include "library/foundation/TBrlDeque.h"
#include "library/foundation/TBrlLookupTable.h"

class TBrlList {
public:
    using TDeleteDataEvent = std::function<void(TBrlList* Sender, void* Data)>;

    explicit TBrlList(int BlockSize);
    TBrlList(const TBrlList&) = delete;
    TBrlList& operator=(const TBrlList&) = delete;
    // Hands every pointer to OnDeleteData, last first.
    virtual ~TBrlList();

    int GetCount() const { return FDeque.GetCount(); }
    bool GetIsEmpty() const { return FDeque.GetIsEmpty(); }
    void Clear() { FDeque.Clear(); }

    void* GetItems(int Index) const;
    // Returns the new item's index.
    int Add(void* Item);
    // In front of the item at Index; behind the last item when Index lies
    // beyond the end. Returns the new item's index.
    int Insert(int Index, void* Item);
    void Delete(int Index);
    void Exchange(int IndexA, int IndexB);

    // Sees every pointer the list drops; the list never frees one itself.
    TDeleteDataEvent OnDeleteData;

private:
    void FDequeDeleteData(TBrlDeque* Sender, void* Data);

    mutable TBrlDeque FDeque;
};

class TBrlListOfIntegers {
public:
    explicit TBrlListOfIntegers(int BlockSize);
    TBrlListOfIntegers(const TBrlListOfIntegers&) = delete;
    TBrlListOfIntegers& operator=(const TBrlListOfIntegers&) = delete;
    virtual ~TBrlListOfIntegers();

    int GetCount() const { return FDeque.GetCount(); }
    bool GetIsEmpty() const { return FDeque.GetIsEmpty(); }
    void Clear() { FDeque.Clear(); }

    int GetValues(int Index) const;
    void SetValues(int Index, int Value);
    int Add(int Value);
    int Insert(int Index, int Value);
    void Delete(int Index);
    // Appends every value of Other in order; CopyList clears first.
    void AddList(const TBrlListOfIntegers& Other);
    void CopyList(const TBrlListOfIntegers& Other);

private:
    mutable TBrlDeque FDeque;
};

// Ascending, without duplicates. Between BuildTab and the next change a flat
// table of the values answers the lookups; a large set read many times
// since its last change makes such a copy for itself (TBrlLookupTable), which
// leaves FindPositionInTab's answers alone.
class TBrlSetOfIntegers {
public:
    explicit TBrlSetOfIntegers(int BlockSize);
    // Same block size and members as Other.
    TBrlSetOfIntegers(const TBrlSetOfIntegers& Other);
    TBrlSetOfIntegers& operator=(const TBrlSetOfIntegers&) = delete;
    virtual ~TBrlSetOfIntegers();

    int GetCount() const { return FDeque.GetCount(); }
    bool GetIsEmpty() const { return FDeque.GetIsEmpty(); }
    void Clear();

    void Add(int Value);
    void Remove(int Value);
    bool Contains(int Value) const;
    // -1 when absent.
    int IndexOf(int Value) const;
    int GetValues(int Index) const;
    void Delete(int Index);
    // False, Value untouched, when the set is empty.
    bool GetFirst(int& Value) const;
    bool GetLast(int& Value) const;
    // The smallest member greater than Value; false, Value untouched, when none.
    bool GetNext(int& Value) const;
    // The greatest member smaller than Value; false, Value untouched, when none.
    bool GetPrevious(int& Value) const;
    void AddSet(const TBrlSetOfIntegers& Other);
    void RemoveSet(const TBrlSetOfIntegers& Other);
    void CopySet(const TBrlSetOfIntegers& Other);

    // Builds the lookup table when there is none and the set holds at least
    // two values.
    void BuildTab();
    void DestroyTab();
    // Searches the table: 0 when found (Index names the value), 1 when not
    // (Index names the smallest greater value), -1 when not (Index names the
    // greatest smaller value). Without a table: -1 and Index -1.
    int FindPositionInTab(int& Index, int Value) const;

private:
    void FDequeCompareAB(TBrlDeque* Sender, int& Result, void* A, void* B);
    int Find(int Value) const;
    // Before every change of the members.
    void Changing();
    // The own lookup copy, when it answers this lookup.
    bool UseLookup() const;

    mutable TBrlDeque FDeque;
    std::vector<int> FTab;
    mutable TBrlLookupTable<int> FLookup;
};

// Pairs ascending by X, then by Y, without duplicates.
class TBrlSetOfCoords {
public:
    explicit TBrlSetOfCoords(int BlockSize);
    TBrlSetOfCoords(const TBrlSetOfCoords&) = delete;
    TBrlSetOfCoords& operator=(const TBrlSetOfCoords&) = delete;
    virtual ~TBrlSetOfCoords();

    int GetCount() const { return FDeque.GetCount(); }
    bool GetIsEmpty() const { return FDeque.GetIsEmpty(); }
    void Clear() { FDeque.Clear(); }

    void Add(int X, int Y);
    void Remove(int X, int Y);
    bool Contains(int X, int Y) const;
    int IndexOf(int X, int Y) const;
    // False, outputs untouched, when Index lies outside 0..GetCount()-1: this
    // one does not clamp.
    bool GetValues(int Index, int& X, int& Y) const;
    bool GetFirst(int& X, int& Y) const;
    bool GetLast(int& X, int& Y) const;
    // The smallest pair after (X, Y); false, outputs untouched, when none.
    bool GetNext(int& X, int& Y) const;
    // The greatest pair before (X, Y); false, outputs untouched, when none.
    bool GetPrevious(int& X, int& Y) const;
    // Removes the pair at Index when there is one.
    void Delete(int Index);
    void AddSet(const TBrlSetOfCoords& Other);
    void RemoveSet(const TBrlSetOfCoords& Other);
    void CopySet(const TBrlSetOfCoords& Other);
    // Adds (x, Y) for every x of Xs.
    void AddSetOfX(const TBrlSetOfIntegers& Xs, int Y);
    // Adds (X, y) for every y of Ys.
    void AddSetOfY(int X, const TBrlSetOfIntegers& Ys);
    // Xs := the X of every pair whose Y is Y; returns its size.
    int ExtractSetOfX(TBrlSetOfIntegers& Xs, int Y) const;
    // Ys := the Y of every pair whose X is X; returns its size.
    int ExtractSetOfY(int X, TBrlSetOfIntegers& Ys) const;

private:
    void FDequeCompareAB(TBrlDeque* Sender, int& Result, void* A, void* B);
    int Find(int X, int Y) const;

    mutable TBrlDeque FDeque;
};

// Ascending keys, one value each.
class TBrlIntegerIndex {
public:
    explicit TBrlIntegerIndex(int BlockSize);
    TBrlIntegerIndex(const TBrlIntegerIndex&) = delete;
    TBrlIntegerIndex& operator=(const TBrlIntegerIndex&) = delete;
    virtual ~TBrlIntegerIndex();

    int GetCount() const { return FDeque.GetCount(); }
    bool GetIsEmpty() const { return FDeque.GetIsEmpty(); }
    void Clear() { FDeque.Clear(); }

    // A key already present keeps its old value.
    void Add(int Key, int Value);
    void Remove(int Key);
    void Delete(int Index);
    // Value := -1, then the key's value when present; returns the key's index or -1.
    int IndexOf(int Key, int& Value) const;
    bool Contains(int Key, int& Value) const { return IndexOf(Key, Value) >= 0; }
    int GetKeys(int Index) const;
    int GetPointers(int Index) const;
    // Overwrites the value at Index; the key stays.
    void SetPointers(int Index, int Value);

private:
    void FDequeCompareAB(TBrlDeque* Sender, int& Result, void* A, void* B);
    int Find(int Key) const;

    mutable TBrlDeque FDeque;
};

// Ascending keys, one pointer each. The pointed-to objects are the caller's.
// A large index read many times since its last change answers from a flat
// copy of its cells (TBrlLookupTable).
class TBrlPointerIndex {
public:
    explicit TBrlPointerIndex(int BlockSize);
    TBrlPointerIndex(const TBrlPointerIndex&) = delete;
    TBrlPointerIndex& operator=(const TBrlPointerIndex&) = delete;
    virtual ~TBrlPointerIndex();

    int GetCount() const { return FDeque.GetCount(); }
    bool GetIsEmpty() const { return FDeque.GetIsEmpty(); }
    void Clear();

    // A key already present keeps its old pointer.
    void Add(int Key, void* Pointer);
    void Remove(int Key);
    void Delete(int Index);
    // When Pointer is given: null, then the key's pointer when present.
    // Returns the key's index or -1.
    int IndexOf(int Key, void** Pointer = nullptr) const;
    bool Contains(int Key, void** Pointer = nullptr) const { return IndexOf(Key, Pointer) >= 0; }
    int GetKeys(int Index) const;
    void* GetPointers(int Index) const;
    void SetPointers(int Index, void* Pointer);

private:
    struct TCell {
        int Key;
        void* Pointer;
    };

    void FDequeCompareAB(TBrlDeque* Sender, int& Result, void* A, void* B);
    void FDequeDeleteData(TBrlDeque* Sender, void* Data);
    int Find(int Key) const;
    TCell* CellAt(int Index) const;
    // The own lookup copy, when it answers this lookup.
    bool UseLookup() const;

    TBrlFreeList<TCell> FCells;
    mutable TBrlDeque FDeque;
    // Keys beside the cells, so that a search reads one flat array.
    struct TLookupEntry {
        int Key;
        TCell* Cell;
    };
    mutable TBrlLookupTable<TLookupEntry> FLookup;
};
