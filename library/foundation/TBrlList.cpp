/*
 * Builds position-addressed lists, sorted sets and key indexes, each on a deque of its own. List
 * calls move the deque's current position to an index and then read, insert or delete there; the
 * sorted containers run a Find instead, whose result of -1, 0 or 1 says on which side of the
 * current item a new one belongs. Const reads that reach the deque move that same position, so two
 * threads cannot read one container at once. The integer set and the pointer index also read from
 * array copies of their contents, which have to be dropped whenever the contents change.
 */
#include "library/foundation/TBrlList.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The integer containers keep each value in the deque's data pointer itself
// rather than in a heap cell of its own: no allocation per item, and a
// comparison reads the node it already stands on. The deque is private to its
// container, so nothing outside sees the difference. A pair or an index entry
// fills all 64 bits of the pointer.
static_assert(sizeof(void*) == sizeof(std::uint64_t), "entries fill a 64-bit data pointer");

std::uint64_t Bits(const void* data) { return reinterpret_cast<std::uintptr_t>(data); }
void* FromBits(std::uint64_t bits) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(bits)); }

template <class T>
int CompareValues(T a, T b) {
    // Yields -1, 0 or 1 without subtracting the values: INT_MIN - 1 would overflow, and a 64-bit
    // difference would not fit the int result.
    return (a > b) - (a < b);
}

// Going through uint32_t keeps a negative value from spreading its sign into the upper half: -1
// becomes 0x00000000FFFFFFFF. The value 0 becomes a null pointer, so null is an ordinary item here
// and cannot be used to detect an empty deque.
void* IntToData(int value) { return FromBits(static_cast<std::uint32_t>(value)); }
int DataToInt(const void* data) { return static_cast<int>(static_cast<std::uint32_t>(Bits(data))); }
// Decodes before comparing because these values are stored without the flipped sign bit; as raw
// bits, -1 would sort after 1.
int CompareIntData(void* a, void* b) { return CompareValues(DataToInt(a), DataToInt(b)); }

// A signed half with its sign bit flipped orders as an unsigned number, so a
// pair stored as (X, Y) halves compares as one 64-bit number.
std::uint64_t Biased(int value) { return static_cast<std::uint32_t>(value) ^ 0x80000000u; }
// Flipping the same bit twice restores the value, so this undoes Biased. The cast drops whatever
// lies above the low 32 bits.
int Unbiased(std::uint64_t half) { return static_cast<int>(static_cast<std::uint32_t>(half) ^ 0x80000000u); }

// For example, (-1, 2) gives 0x7FFFFFFF and 0x80000002, stored as 0x7FFFFFFF80000002. That is
// below (0, 0), stored as 0x8000000080000000, just as -1 sorts before 0. The pair (INT_MIN,
// INT_MIN) is stored as a null pointer.
void* PairToData(int x, int y) { return FromBits(Biased(x) << 32 | Biased(y)); }
int PairX(const void* data) { return Unbiased(Bits(data) >> 32); }
int PairY(const void* data) { return Unbiased(Bits(data) & 0xFFFFFFFFu); }
int ComparePairData(void* a, void* b) { return CompareValues(Bits(a), Bits(b)); }

// Integer index entries: the key in the upper half (biased), the value below.
void* EntryToData(int key, int value) { return FromBits(Biased(key) << 32 | static_cast<std::uint32_t>(value)); }
int EntryKey(const void* data) { return Unbiased(Bits(data) >> 32); }
int EntryValue(const void* data) { return static_cast<int>(static_cast<std::uint32_t>(Bits(data))); }
// The shift removes the value half, so two entries with the same key are equal whatever values
// they carry. The keys are biased, so the unsigned comparison gives their signed order.
int CompareEntryKeys(void* a, void* b) { return CompareValues(Bits(a) >> 32, Bits(b) >> 32); }

}  // namespace

// ---------------------------------------------------------------- TBrlList

TBrlList::TBrlList(int BlockSize) : FDeque(BlockSize) {
    // The hook captures this object's address, so it is good only while the list stays where it
    // was constructed.
    FDeque.OnDeleteData = [this](TBrlDeque* Sender, void* Data) { FDequeDeleteData(Sender, Data); };
}

// Clearing here, before any member is destroyed, lets the deletion hook still reach this list's
// OnDeleteData for the remaining items. Left to the deque's own destructor, those calls would
// depend on the order in which the members are destroyed.
TBrlList::~TBrlList() { FDeque.Clear(); }

void TBrlList::FDequeDeleteData(TBrlDeque*, void* Data) {
    if (OnDeleteData) OnDeleteData(this, Data);
}

// The index is clamped by the deque, so one past the end returns the last item and a negative one
// the first; an empty list returns null.
void* TBrlList::GetItems(int Index) const {
    FDeque.SetCurrentPosition(Index);
    return FDeque.GetCurrentData();
}

int TBrlList::Add(void* Item) {
    // On an empty list this asks for position -1 and does nothing; the insert then creates the
    // item at position 0.
    FDeque.SetCurrentPosition(FDeque.GetCount() - 1);
    FDeque.DoInsertAfterCurrent(Item);
    return FDeque.GetCurrentPosition();
}

int TBrlList::Insert(int Index, void* Item) {
    FDeque.SetCurrentPosition(Index);
    // The clamped position is below Index only when Index lies past the last item, and then the
    // item is appended. With 3 items, Insert(3) lands on 2 and inserts after it, giving 3, while
    // Insert(1) lands on 1 and inserts before it, giving 1. On an empty list the position is -1,
    // so Insert(0) also takes the first branch.
    if (FDeque.GetCurrentPosition() < Index) FDeque.DoInsertAfterCurrent(Item);
    else FDeque.DoInsertBeforeCurrent(Item);
    return FDeque.GetCurrentPosition();
}

void TBrlList::Delete(int Index) {
    FDeque.SetCurrentPosition(Index);
    FDeque.DoDeleteCurrent();
}

// The deque swaps its current item with another one, so IndexA has to be made current first. Only
// the data pointers change places, and IndexB is current afterwards.
void TBrlList::Exchange(int IndexA, int IndexB) {
    FDeque.SetCurrentPosition(IndexA);
    FDeque.Exchange(IndexB);
}

// ---------------------------------------------------------------- TBrlListOfIntegers

TBrlListOfIntegers::TBrlListOfIntegers(int BlockSize) : FDeque(BlockSize) {}

TBrlListOfIntegers::~TBrlListOfIntegers() { FDeque.Clear(); }

int TBrlListOfIntegers::GetValues(int Index) const {
    FDeque.SetCurrentPosition(Index);
    // An empty list has null as its current data, which decodes to 0.
    return DataToInt(FDeque.GetCurrentData());
}

void TBrlListOfIntegers::SetValues(int Index, int Value) {
    FDeque.SetCurrentPosition(Index);
    // Overwrites the pointer bits in place, so neither the count nor any position changes; on an
    // empty list nothing happens.
    FDeque.ReplaceCurrentData(IntToData(Value));
}

int TBrlListOfIntegers::Add(int Value) {
    FDeque.SetCurrentPosition(FDeque.GetCount() - 1);
    FDeque.DoInsertAfterCurrent(IntToData(Value));
    return FDeque.GetCurrentPosition();
}

int TBrlListOfIntegers::Insert(int Index, int Value) {
    FDeque.SetCurrentPosition(Index);
    // The same clamping test as in TBrlList::Insert: an Index past the end appends.
    if (FDeque.GetCurrentPosition() < Index) FDeque.DoInsertAfterCurrent(IntToData(Value));
    else FDeque.DoInsertBeforeCurrent(IntToData(Value));
    return FDeque.GetCurrentPosition();
}

void TBrlListOfIntegers::Delete(int Index) {
    FDeque.SetCurrentPosition(Index);
    FDeque.DoDeleteCurrent();
}

void TBrlListOfIntegers::AddList(const TBrlListOfIntegers& Other) {
    // Counted first, so that a list appended to itself doubles once.
    const int count = Other.GetCount();
    for (int i = 0; i < count; ++i) Add(Other.GetValues(i));
}

void TBrlListOfIntegers::CopyList(const TBrlListOfIntegers& Other) {
    // Clearing first would empty the source when both are the same list.
    if (&Other == this) return;
    Clear();
    AddList(Other);
}

// ---------------------------------------------------------------- TBrlSetOfIntegers

TBrlSetOfIntegers::TBrlSetOfIntegers(int BlockSize) : FDeque(BlockSize) {
    // Find passes its own comparison and does not go through this hook. Both end in CompareIntData
    // and must keep doing so, or a search through the hook would disagree with the stored order.
    FDeque.OnCompareAB = [this](TBrlDeque* Sender, int& Result, void* A, void* B) {
        FDequeCompareAB(Sender, Result, A, B);
    };
}

// Delegates to the ordinary constructor so that the new set gets a compare hook bound to itself,
// then copies the members one by one.
TBrlSetOfIntegers::TBrlSetOfIntegers(const TBrlSetOfIntegers& Other) : TBrlSetOfIntegers(Other.FDeque.GetBlockSize()) {
    AddSet(Other);
}

TBrlSetOfIntegers::~TBrlSetOfIntegers() {
    DestroyTab();
    FDeque.Clear();
}

void TBrlSetOfIntegers::FDequeCompareAB(TBrlDeque*, int& Result, void* A, void* B) { Result = CompareIntData(A, B); }

// Leaves the deque standing on the match (0), on the first greater member (1) or on the last
// smaller one (-1, also when empty). Callers rely on that position right after the call, so
// nothing may move the deque in between.
int TBrlSetOfIntegers::Find(int Value) const {
    return FDeque.FindPositionBy(IntToData(Value), [](void* a, void* b) { return CompareIntData(a, b); });
}

// Has to run with every change of the members: Contains, IndexOf and the neighbour searches prefer
// a non-empty FTab to the deque and would answer from old contents.
void TBrlSetOfIntegers::Changing() {
    DestroyTab();
    FLookup.Changed();
}

bool TBrlSetOfIntegers::UseLookup() const {
    // The callback walks the deque from the first position to the last, so the entries are handed
    // over in ascending order, as a search by value needs. It moves the deque's current position,
    // so a position obtained from Find does not survive this call.
    return FLookup.Use(GetCount(), FDeque.GetBlockSize(), [this](std::vector<int>& entries) {
        const int count = GetCount();
        for (int i = 0; i < count; ++i) {
            FDeque.SetCurrentPosition(i);
            entries.push_back(DataToInt(FDeque.GetCurrentData()));
        }
    });
}

void TBrlSetOfIntegers::Clear() {
    Changing();
    FDeque.Clear();
}

void TBrlSetOfIntegers::Add(int Value) {
    Changing();
    const int found = Find(Value);
    if (found == 0) return;
    // -1 means that the current member is the last smaller one, or that the set is empty; in the
    // other case the current member is the first greater one. Inserting on the matching side keeps
    // the order without a second search.
    if (found < 0) FDeque.DoInsertAfterCurrent(IntToData(Value));
    else FDeque.DoInsertBeforeCurrent(IntToData(Value));
}

void TBrlSetOfIntegers::Remove(int Value) {
    Changing();
    if (Find(Value) == 0) FDeque.DoDeleteCurrent();
}

bool TBrlSetOfIntegers::Contains(int Value) const {
    if (!FTab.empty()) {
        int index;
        return FindPositionInTab(index, Value) == 0;
    }
    if (UseLookup()) {
        const int at = FLookup.LowerBound(Value, [](int v) { return v; });
        // The range test has to come first: it keeps the entry from being read when the search
        // ends behind the last one.
        return at < GetCount() && FLookup.Entries()[static_cast<size_t>(at)] == Value;
    }
    return Find(Value) == 0;
}

int TBrlSetOfIntegers::IndexOf(int Value) const {
    if (!FTab.empty()) {
        int index;
        // The position in the table equals the position in the deque, because BuildTab copies the
        // members in order. All three paths therefore give the same index.
        return FindPositionInTab(index, Value) == 0 ? index : -1;
    }
    if (UseLookup()) {
        const int at = FLookup.LowerBound(Value, [](int v) { return v; });
        return at < GetCount() && FLookup.Entries()[static_cast<size_t>(at)] == Value ? at : -1;
    }
    return Find(Value) == 0 ? FDeque.GetCurrentPosition() : -1;
}

int TBrlSetOfIntegers::GetValues(int Index) const {
    if (UseLookup()) return FLookup.At(Index);
    FDeque.SetCurrentPosition(Index);
    return DataToInt(FDeque.GetCurrentData());
}

void TBrlSetOfIntegers::Delete(int Index) {
    Changing();
    // The index is clamped, so a value past the end selects the last member and a negative one the
    // first.
    FDeque.SetCurrentPosition(Index);
    FDeque.DoDeleteCurrent();
}

// Value is left untouched when the set is empty.
bool TBrlSetOfIntegers::GetFirst(int& Value) const {
    if (!FTab.empty()) {
        Value = FTab.front();
        return true;
    }
    if (GetIsEmpty()) return false;
    Value = GetValues(0);
    return true;
}

bool TBrlSetOfIntegers::GetLast(int& Value) const {
    if (!FTab.empty()) {
        Value = FTab.back();
        return true;
    }
    if (GetIsEmpty()) return false;
    Value = GetValues(GetCount() - 1);
    return true;
}

// Nothing follows INT_MAX: the probe Value + 1 would wrap to the smallest
// integer and answer with the smallest member.
bool TBrlSetOfIntegers::GetNext(int& Value) const {
    if (Value == INT_MAX) return false;
    const int probe = Value + 1;
    if (!FTab.empty()) {
        int index;
        // A negative result stands on the last member below the probe, so the answer is one
        // further on; otherwise index is already the answer. With 10, 20, 30 and Value 20, the
        // probe 21 ends on index 2 with result 1, giving 30.
        if (FindPositionInTab(index, probe) < 0) {
            if (index + 1 >= static_cast<int>(FTab.size())) return false;
            ++index;
        }
        Value = FTab[index];
        return true;
    }
    if (GetIsEmpty()) return false;
    // At the last member the step forward is clamped and stays put, which the comparison with the
    // probe below detects. With 10 and 20 and Value 20, the probe 21 leaves the deque on 20, and
    // 20 < 21 means there is no next member.
    if (Find(probe) < 0) FDeque.SetCurrentPosition(FDeque.GetCurrentPosition() + 1);
    const int candidate = DataToInt(FDeque.GetCurrentData());
    if (candidate < probe) return false;
    Value = candidate;
    return true;
}

bool TBrlSetOfIntegers::GetPrevious(int& Value) const {
    // Nothing precedes INT_MIN, and Value - 1 would overflow.
    if (Value == INT_MIN) return false;
    const int probe = Value - 1;
    if (!FTab.empty()) {
        int index;
        // The mirror of GetNext: a positive result stands on the first member above the probe, so
        // the answer is one entry back, if there is one.
        if (FindPositionInTab(index, probe) > 0) {
            if (index == 0) return false;
            --index;
        }
        Value = FTab[index];
        return true;
    }
    if (GetIsEmpty()) return false;
    // At position 0 the step back is clamped, so the same greater member is read again and
    // rejected below.
    if (Find(probe) > 0) FDeque.SetCurrentPosition(FDeque.GetCurrentPosition() - 1);
    const int candidate = DataToInt(FDeque.GetCurrentData());
    if (candidate > probe) return false;
    Value = candidate;
    return true;
}

void TBrlSetOfIntegers::AddSet(const TBrlSetOfIntegers& Other) {
    DestroyTab();
    // A set already contains its own members, so only the table is dropped.
    if (&Other == this) return;
    const int count = Other.GetCount();
    for (int i = 0; i < count; ++i) Add(Other.GetValues(i));
}

void TBrlSetOfIntegers::RemoveSet(const TBrlSetOfIntegers& Other) {
    // Removing while reading the same set by index would shift the members under the loop, so this
    // case is a plain Clear.
    if (&Other == this) {
        Clear();
        return;
    }
    DestroyTab();
    const int count = Other.GetCount();
    for (int i = 0; i < count; ++i) Remove(Other.GetValues(i));
}

void TBrlSetOfIntegers::CopySet(const TBrlSetOfIntegers& Other) {
    // Clear would otherwise destroy the source before it is read.
    if (&Other == this) {
        DestroyTab();
        return;
    }
    Clear();
    AddSet(Other);
}

void TBrlSetOfIntegers::BuildTab() {
    // A table that exists is still current, since changes destroy it. Sets with fewer than two
    // members get none, so callers must not count on FTab being filled after this call.
    if (!FTab.empty() || GetCount() < 2) return;
    const int count = GetCount();
    FTab.resize(count);
    // FTab is already non-empty but not yet filled here. This works because GetValues does not
    // read FTab; if it did, the table would be filled from its own zeros.
    for (int i = 0; i < count; ++i) FTab[i] = GetValues(i);
}

void TBrlSetOfIntegers::DestroyTab() {
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity.
    if (!FTab.empty()) std::vector<int>().swap(FTab);
}

// A halving search whose step never drops below 1: it ends when a step would
// return to the entry it just came from, or when it runs off an end.
int TBrlSetOfIntegers::FindPositionInTab(int& Index, int Value) const {
    if (FTab.empty()) {
        Index = -1;
        return -1;
    }
    const int count = static_cast<int>(FTab.size());
    // With 10, 20, 30, 40 and Value 25, the search starts at index 2 (30), steps back 1 to index 1
    // (20), and would then step forward to index 2 again. It ends there with Index 1 and -1: 25
    // belongs after 20.
    int step = count / 2;
    int index = step;
    int previous = -1;
    for (;;) {
        const int entry = FTab[index];
        if (entry == Value) {
            Index = index;
            return 0;
        }
        // Rounding down can use up the larger steps too early; the minimum of 1 lets the search
        // walk on to the entries they did not reach. With 7 entries the steps are 3, 1, 1, 1,
        // which still reaches index 6 from 3.
        step = std::max(step / 2, 1);
        if (entry < Value) {
            if (index + step == previous) {
                Index = index;
                return -1;
            }
            previous = index;
            index += step;
            // Running off the upper end means every entry is smaller, so the last one is reported;
            // the lower end is handled the same way with the first entry.
            if (index > count - 1) {
                Index = count - 1;
                return -1;
            }
        } else {
            if (index - step == previous) {
                Index = index;
                return 1;
            }
            previous = index;
            index -= step;
            if (index < 0) {
                Index = 0;
                return 1;
            }
        }
    }
}

// ---------------------------------------------------------------- TBrlSetOfCoords

TBrlSetOfCoords::TBrlSetOfCoords(int BlockSize) : FDeque(BlockSize) {
    FDeque.OnCompareAB = [this](TBrlDeque* Sender, int& Result, void* A, void* B) {
        FDequeCompareAB(Sender, Result, A, B);
    };
}

TBrlSetOfCoords::~TBrlSetOfCoords() { FDeque.Clear(); }

void TBrlSetOfCoords::FDequeCompareAB(TBrlDeque*, int& Result, void* A, void* B) { Result = ComparePairData(A, B); }

// The packed probe is compared as a whole, so the order is by X first and by Y within one X. The
// deque is left on the match or next to the place where the pair belongs.
int TBrlSetOfCoords::Find(int X, int Y) const {
    return FDeque.FindPositionBy(PairToData(X, Y), [](void* a, void* b) { return ComparePairData(a, b); });
}

void TBrlSetOfCoords::Add(int X, int Y) {
    const int found = Find(X, Y);
    if (found == 0) return;
    if (found < 0) FDeque.DoInsertAfterCurrent(PairToData(X, Y));
    else FDeque.DoInsertBeforeCurrent(PairToData(X, Y));
}

void TBrlSetOfCoords::Remove(int X, int Y) {
    if (Find(X, Y) == 0) FDeque.DoDeleteCurrent();
}

bool TBrlSetOfCoords::Contains(int X, int Y) const { return Find(X, Y) == 0; }

int TBrlSetOfCoords::IndexOf(int X, int Y) const { return Find(X, Y) == 0 ? FDeque.GetCurrentPosition() : -1; }

bool TBrlSetOfCoords::GetValues(int Index, int& X, int& Y) const {
    // Unlike the integer set, this rejects an index outside the set instead of clamping it, and
    // leaves X and Y untouched. GetNext, GetPrevious and the copying loops use that false as their
    // end signal.
    if (Index < 0 || Index >= GetCount()) return false;
    FDeque.SetCurrentPosition(Index);
    const void* data = FDeque.GetCurrentData();
    X = PairX(data);
    Y = PairY(data);
    return true;
}

bool TBrlSetOfCoords::GetFirst(int& X, int& Y) const { return GetValues(0, X, Y); }

bool TBrlSetOfCoords::GetLast(int& X, int& Y) const { return GetValues(GetCount() - 1, X, Y); }

// The probe is the pair right after (X, Y) in the set's order; after
// (X, INT_MAX) that is (X + 1, INT_MIN), which Y + 1 alone would miss.
bool TBrlSetOfCoords::GetNext(int& X, int& Y) const {
    int x = X;
    int y = Y;
    if (y < INT_MAX) {
        ++y;
    } else {
        if (x == INT_MAX) return false;
        ++x;
        y = INT_MIN;
    }
    // After the last pair, index equals the count and GetValues returns false. An empty set has
    // position -1, so index becomes 0 and fails in the same way.
    int index = Find(x, y) < 0 ? FDeque.GetCurrentPosition() + 1 : FDeque.GetCurrentPosition();
    return GetValues(index, X, Y);
}

bool TBrlSetOfCoords::GetPrevious(int& X, int& Y) const {
    int x = X;
    int y = Y;
    // The probe is the pair just before (X, Y): (3, 5) gives (3, 4), and (3, INT_MIN) gives (2,
    // INT_MAX).
    if (y > INT_MIN) {
        --y;
    } else {
        if (x == INT_MIN) return false;
        --x;
        y = INT_MAX;
    }
    // When the first pair is already greater than the probe, index becomes -1, which GetValues
    // refuses.
    int index = Find(x, y) > 0 ? FDeque.GetCurrentPosition() - 1 : FDeque.GetCurrentPosition();
    return GetValues(index, X, Y);
}

void TBrlSetOfCoords::Delete(int Index) {
    if (Index < 0 || Index >= GetCount()) return;
    FDeque.SetCurrentPosition(Index);
    FDeque.DoDeleteCurrent();
}

void TBrlSetOfCoords::AddSet(const TBrlSetOfCoords& Other) {
    if (&Other == this) return;
    int x;
    int y;
    for (int i = 0; Other.GetValues(i, x, y); ++i) Add(x, y);
}

void TBrlSetOfCoords::RemoveSet(const TBrlSetOfCoords& Other) {
    // Removing from the set being read would move later pairs down to indexes the loop has already
    // passed.
    if (&Other == this) {
        Clear();
        return;
    }
    int x;
    int y;
    for (int i = 0; Other.GetValues(i, x, y); ++i) Remove(x, y);
}

void TBrlSetOfCoords::CopySet(const TBrlSetOfCoords& Other) {
    if (&Other == this) return;
    Clear();
    AddSet(Other);
}

void TBrlSetOfCoords::AddSetOfX(const TBrlSetOfIntegers& Xs, int Y) {
    const int count = Xs.GetCount();
    for (int i = 0; i < count; ++i) Add(Xs.GetValues(i), Y);
}

void TBrlSetOfCoords::AddSetOfY(int X, const TBrlSetOfIntegers& Ys) {
    const int count = Ys.GetCount();
    for (int i = 0; i < count; ++i) Add(X, Ys.GetValues(i));
}

int TBrlSetOfCoords::ExtractSetOfX(TBrlSetOfIntegers& Xs, int Y) const {
    Xs.Clear();
    int x;
    int y;
    // Pairs are ordered by X first, so those sharing one Y are scattered and the whole set has to
    // be read.
    for (int i = 0; GetValues(i, x, y); ++i)
        if (y == Y) Xs.Add(x);
    return Xs.GetCount();
}

// The pairs of one X lie side by side, from (X, INT_MIN) on.
int TBrlSetOfCoords::ExtractSetOfY(int X, TBrlSetOfIntegers& Ys) const {
    Ys.Clear();
    int index = Find(X, INT_MIN) < 0 ? FDeque.GetCurrentPosition() + 1 : FDeque.GetCurrentPosition();
    int x;
    int y;
    // The first pair with another X ends the loop, since no pair with this X can follow it.
    for (; GetValues(index, x, y) && x == X; ++index) Ys.Add(y);
    return Ys.GetCount();
}

// ---------------------------------------------------------------- TBrlIntegerIndex

TBrlIntegerIndex::TBrlIntegerIndex(int BlockSize) : FDeque(BlockSize) {
    FDeque.OnCompareAB = [this](TBrlDeque* Sender, int& Result, void* A, void* B) {
        FDequeCompareAB(Sender, Result, A, B);
    };
}

TBrlIntegerIndex::~TBrlIntegerIndex() { FDeque.Clear(); }

void TBrlIntegerIndex::FDequeCompareAB(TBrlDeque*, int& Result, void* A, void* B) { Result = CompareEntryKeys(A, B); }

int TBrlIntegerIndex::Find(int Key) const {
    // The 0 is only a filler: the comparison ignores the value half, so the search finds the key
    // with any value.
    return FDeque.FindPositionBy(EntryToData(Key, 0), [](void* a, void* b) { return CompareEntryKeys(a, b); });
}

void TBrlIntegerIndex::Add(int Key, int Value) {
    const int found = Find(Key);
    // A key that is already present keeps its old value; SetPointers is the way to change it.
    if (found == 0) return;
    if (found < 0) FDeque.DoInsertAfterCurrent(EntryToData(Key, Value));
    else FDeque.DoInsertBeforeCurrent(EntryToData(Key, Value));
}

void TBrlIntegerIndex::Remove(int Key) {
    if (Find(Key) == 0) FDeque.DoDeleteCurrent();
}

void TBrlIntegerIndex::Delete(int Index) {
    FDeque.SetCurrentPosition(Index);
    FDeque.DoDeleteCurrent();
}

int TBrlIntegerIndex::IndexOf(int Key, int& Value) const {
    // A stored value can itself be -1, so only the returned index tells whether the key was found.
    Value = -1;
    if (Find(Key) != 0) return -1;
    Value = EntryValue(FDeque.GetCurrentData());
    return FDeque.GetCurrentPosition();
}

int TBrlIntegerIndex::GetKeys(int Index) const {
    FDeque.SetCurrentPosition(Index);
    // The empty case needs its own test: null would decode to the key INT_MIN, because keys are
    // stored with the sign bit flipped.
    return FDeque.GetIsEmpty() ? 0 : EntryKey(FDeque.GetCurrentData());
}

int TBrlIntegerIndex::GetPointers(int Index) const {
    FDeque.SetCurrentPosition(Index);
    // Values are stored unbiased, so the null of an empty index decodes to 0 without a test.
    return EntryValue(FDeque.GetCurrentData());
}

void TBrlIntegerIndex::SetPointers(int Index, int Value) {
    if (FDeque.GetIsEmpty()) return;
    FDeque.SetCurrentPosition(Index);
    // The entry is rebuilt with its own key, so its place in the order stays right and no new
    // search is needed.
    FDeque.ReplaceCurrentData(EntryToData(EntryKey(FDeque.GetCurrentData()), Value));
}

// ---------------------------------------------------------------- TBrlPointerIndex

namespace {

template <class TCell>
int CompareCellKeys(void* a, void* b) {
    return CompareValues(static_cast<const TCell*>(a)->Key, static_cast<const TCell*>(b)->Key);
}

}  // namespace

TBrlPointerIndex::TBrlPointerIndex(int BlockSize) : FDeque(BlockSize) {
    FDeque.OnCompareAB = [this](TBrlDeque* Sender, int& Result, void* A, void* B) {
        FDequeCompareAB(Sender, Result, A, B);
    };
    FDeque.OnDeleteData = [this](TBrlDeque* Sender, void* Data) { FDequeDeleteData(Sender, Data); };
}

// Every remaining cell goes back to FCells through the deletion hook, so this has to happen while
// FCells still exists.
TBrlPointerIndex::~TBrlPointerIndex() { FDeque.Clear(); }

void TBrlPointerIndex::FDequeCompareAB(TBrlDeque*, int& Result, void* A, void* B) {
    Result = CompareCellKeys<TCell>(A, B);
}

void TBrlPointerIndex::FDequeDeleteData(TBrlDeque*, void* Data) { FCells.Delete(static_cast<TCell*>(Data)); }

int TBrlPointerIndex::Find(int Key) const {
    // The probe can live on the stack because the search only compares with it; the deque does not
    // keep it.
    TCell probe{Key, nullptr};
    return FDeque.FindPositionBy(&probe, [](void* a, void* b) { return CompareCellKeys<TCell>(a, b); });
}

bool TBrlPointerIndex::UseLookup() const {
    return FLookup.Use(GetCount(), FDeque.GetBlockSize(), [this](std::vector<TLookupEntry>& entries) {
        const int count = GetCount();
        for (int i = 0; i < count; ++i) {
            FDeque.SetCurrentPosition(i);
            auto* cell = static_cast<TCell*>(FDeque.GetCurrentData());
            // The key is copied but the cell is shared with the deque, so an entry must not
            // outlive its cell.
            entries.push_back({cell->Key, cell});
        }
    });
}

TBrlPointerIndex::TCell* TBrlPointerIndex::CellAt(int Index) const {
    if (UseLookup()) return FLookup.At(Index).Cell;
    FDeque.SetCurrentPosition(Index);
    return static_cast<TCell*>(FDeque.GetCurrentData());
}

void TBrlPointerIndex::Clear() {
    // The order matters: the lookup's cell pointers are given up first, then the deque hands each
    // cell back to FCells, and only then are the chunks released. Releasing earlier would make the
    // deletion hook write into freed memory.
    FLookup.Changed();
    FDeque.Clear();
    FCells.Release();
}

void TBrlPointerIndex::Add(int Key, void* Pointer) {
    FLookup.Changed();
    const int found = Find(Key);
    if (found == 0) return;
    // The cell is taken only after the duplicate test, so a key that is already present costs
    // none. From here on the deque holds it until the deletion hook returns it.
    TCell* cell = FCells.New(TCell{Key, Pointer});
    if (found < 0) FDeque.DoInsertAfterCurrent(cell);
    else FDeque.DoInsertBeforeCurrent(cell);
}

void TBrlPointerIndex::Remove(int Key) {
    FLookup.Changed();
    if (Find(Key) == 0) FDeque.DoDeleteCurrent();
}

void TBrlPointerIndex::Delete(int Index) {
    FLookup.Changed();
    FDeque.SetCurrentPosition(Index);
    FDeque.DoDeleteCurrent();
}

int TBrlPointerIndex::IndexOf(int Key, void** Pointer) const {
    // Cleared before the search so that a missing key leaves null; callers that need only the
    // position may pass null for Pointer.
    if (Pointer) *Pointer = nullptr;
    if (UseLookup()) {
        const int at = FLookup.LowerBound(Key, [](const TLookupEntry& entry) { return entry.Key; });
        if (at >= GetCount() || FLookup.Entries()[static_cast<size_t>(at)].Key != Key) return -1;
        if (Pointer) *Pointer = FLookup.Entries()[static_cast<size_t>(at)].Cell->Pointer;
        return at;
    }
    if (Find(Key) != 0) return -1;
    if (Pointer) *Pointer = static_cast<TCell*>(FDeque.GetCurrentData())->Pointer;
    return FDeque.GetCurrentPosition();
}

int TBrlPointerIndex::GetKeys(int Index) const {
    const TCell* cell = CellAt(Index);
    // An empty deque gives a null cell, which is reported as key 0. A key of 0 is therefore no
    // proof that an entry exists.
    return cell ? cell->Key : 0;
}

void* TBrlPointerIndex::GetPointers(int Index) const {
    const TCell* cell = CellAt(Index);
    return cell ? cell->Pointer : nullptr;
}

void TBrlPointerIndex::SetPointers(int Index, void* Pointer) {
    TCell* cell = CellAt(Index);
    // The lookup need not be told of this change: its entries point at the same cell and the key
    // stays as it was.
    if (cell) cell->Pointer = Pointer;
}
