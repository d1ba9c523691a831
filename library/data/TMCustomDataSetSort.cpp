// The record set's bookmarks, its sort and its search. Both are driven by
// the caller's events: one remembers the key of the current record, the
// other compares the current record with the remembered key.
#include <algorithm>
#include <vector>

#include "library/data/TMCustomDataSet.h"
#include "library/foundation/EMDataError.h"

// ---- Bookmarks ----

void TMCustomDataSet::SetBookmark(bool AOn) {
    // The order of the checks matters: on a closed set GetPosition gives -1, and these raise
    // before such a position could be marked.
    CheckActive();
    CheckNotEmpty();
    const int position = GetPosition();
    // A mark that is already in the wanted state ends the call here, so the interfaces hear
    // mdiaBookmark for real changes only.
    if (Bookmarks.Contains(position) == AOn) return;
    if (AOn) Bookmarks.Add(position);
    else Bookmarks.Remove(position);
    NotifyInterfaces(mdiaBookmark, position);
}

bool TMCustomDataSet::GetBookmark() { return IsPositionBookmarked(GetPosition()); }

bool TMCustomDataSet::IsPositionBookmarked(int APosition) {
    if (!FActive || GetIsEmpty()) return false;
    return Bookmarks.Contains(APosition);
}

// A bookmark that the storage cannot reach is dropped.
bool TMCustomDataSet::GotoBookmark(int APosition) {
    // The storage may stop short of the wanted record, so only the position read back tells
    // whether it was reached.
    SetPosition(APosition);
    if (GetPosition() == APosition) return true;
    Bookmarks.Remove(APosition);
    return false;
}

bool TMCustomDataSet::GotoFirstBookmark() {
    if (!FActive || GetIsEmpty()) return false;
    int first = 0;
    if (!Bookmarks.GetFirst(first)) return false;
    return GotoBookmark(first);
}

bool TMCustomDataSet::GotoNextBookmark() {
    if (!FActive || GetIsEmpty()) return false;
    // The variable goes in holding the current position and comes back holding the bookmark to go
    // to.
    int next = GetPosition();
    if (!Bookmarks.GetNext(next)) return false;
    return GotoBookmark(next);
}

void TMCustomDataSet::MoveBookmarks(int APosition, bool AInserted) {
    // The marks are copied out first because the set is emptied and rebuilt. An insertion at 5
    // turns the marks 2, 5 and 7 into 2, 6 and 8.
    std::vector<int> marks;
    marks.reserve(Bookmarks.GetCount());
    for (int i = 0; i < Bookmarks.GetCount(); ++i) marks.push_back(Bookmarks.GetValues(i));
    Bookmarks.Clear();
    const int shift = AInserted ? 1 : -1;
    for (int mark : marks) Bookmarks.Add(mark >= APosition ? mark + shift : mark);
}

// ---- Sort ----

void TMCustomDataSet::QuickSort() {
    CheckActive();
    CheckNotReadOnly();
    // An empty set returns before the handlers are looked at, so it may be sorted without them.
    if (GetIsEmpty()) return;
    if (!OnCacheCurrentValue || !OnCompareCurrentValue) throw EMDataError(EMDataError::SortEventsNotAssigned, "");
    BeginUpdate();
    try {
        // Bookmarks are positions, not records: once rows change places they would mark other
        // records.
        Bookmarks.Clear();
        DoSortRange(0, GetCount() - 1);
        SetPosition(0);
    } catch (...) {
        // The failed step may have left the storage elsewhere. The position is read back and the
        // update bracket closed before the error goes on.
        ReapplyPosition();
        EndUpdate();
        throw;
    }
    ReapplyPosition();
    EndUpdate();
}

void TMCustomDataSet::DoSortCacheValue(int K) {
    SetPosition(K);
    OnCacheCurrentValue(this);
}

// The handler's answer is turned round: mdscrLess, the record before the key, gives 1. A handler
// that leaves the result alone reports equality.
int TMCustomDataSet::DoSortCompareValues(int K) {
    SetPosition(K);
    TMDSCompareResult result = mdscrEqual;
    OnCompareCurrentValue(this, result);
    if (result == mdscrLess) return 1;
    if (result == mdscrGreater) return -1;
    return 0;
}

void TMCustomDataSet::DoSortExchange(int A, int B) {
    const int count = GetCount();
    if (A < 0 || B < 0 || A >= count || B >= count || A == B) return;
    SetPosition(A);
    try {
        DoExchange(B);
    } catch (...) {
        ReapplyPosition();
        throw;
    }
    ReapplyPosition();
}

// A partition exchange sort that follows its pivot record as it moves.
void TMCustomDataSet::DoSortRange(int L, int R) {
    int i = L;
    int j = R;
    // The pivot is kept as a position. Keys 3, 1, 2 start with pivot 1; the scans stop at i = 0
    // and j = 1, the exchange gives 1, 3, 2, and the pivot becomes 0.
    int pivot = (L + R) / 2;
    do {
        // The pivot record may have moved: its key is taken again each pass.
        DoSortCacheValue(pivot);
        while (i != pivot && DoSortCompareValues(i) > 0) ++i;
        while (j != pivot && DoSortCompareValues(j) < 0) --j;
        if (i <= j) {
            // The exchange below carries the pivot record to the other end, so its position is
            // switched beforehand.
            if (pivot == i) pivot = j;
            else if (pivot == j) pivot = i;
            if (i != j) DoSortExchange(i, j);
            ++i;
            --j;
        }
    } while (i <= j);
    if (L < j) DoSortRange(L, j);
    if (i < R) DoSortRange(i, R);
    // The product is widened because R * 100 can exceed an int. With 200 records, R = 199 reports
    // 99.
    if (OnProgress) OnProgress(this, static_cast<int>(static_cast<long long>(R) * 100 / GetCount()));
}

// ---- Search ----

int TMCustomDataSet::QuickFind() {
    // The records must already be in the order the compare handler expects.
    CheckActive();
    if (GetIsEmpty()) return -1;
    if (!OnCompareCurrentValue) throw EMDataError(EMDataError::SearchEventNotAssigned, "");
    BeginScrollUpdate();
    const int count = GetCount();
    int step = count / 2;
    int position = step;
    int previous = -1;
    int result = 0;
    try {
        for (;;) {
            const int c = DoSortCompareValues(position);
            if (c == 0) {
                result = 0;
                break;
            }
            // The step halves but stays at least 1, or the search would stand still.
            step = std::max(step / 2, 1);
            if (c > 0) {
                // The record sorts before the key: look further on.
                if (position + step == previous) {
                    // The next probe would return to the record just left, so the key lies between
                    // the two. Among 10, 20, 30, 40, a search for 25 probes 30, then 20, and ends
                    // on 20 with -1.
                    result = -1;
                    break;
                }
                previous = position;
                position += step;
                // Even the last record sorts before the key, so the search ends on it.
                if (position > count - 1) {
                    position = count - 1;
                    result = -1;
                    break;
                }
                continue;
            }
            if (position - step == previous) {
                result = 1;
                break;
            }
            previous = position;
            position -= step;
            if (position < 0) {
                position = 0;
                result = 1;
                break;
            }
        }
    } catch (...) {
        EndScrollUpdate();
        throw;
    }
    EndScrollUpdate();
    SetPosition(position);
    return result;
}
