// The query in cached mode: copying rows from the result set into the row
// cache, moving over rows the cache hides as deleted, local inserts, edits and
// deletions, and the walks that apply or undo the pending changes.
//
// Bookkeeping: F rows have been copied (FFetchedCount, also the result row of
// the next copy), M, I and D rows are modified, inserted and deleted, and S
// (FDeletedBefore) deleted rows lie before the cache cursor, so that the
// visible position of a cursor on a row that is not deleted is its cache
// position minus S.
#include <exception>

#include "library/data/TKMQuery.h"
#include "library/data/TMCustomResultSet.h"
#include "library/data/TMDataCache.h"
#include "library/data/TMFields.h"
#include "library/foundation/EMDataError.h"

namespace {

// Structural steps work on the cursor row even while a caller reads other
// rows through the external index.
class TCursorRowScope {
public:
    // Scopes nest: CachedSetPosition holds one while FetchForward reaches CopyOneRecord, which
    // opens its own. Each suspend therefore needs exactly one resume, also when an exception
    // leaves the block, and a copied scope would resume twice.
    explicit TCursorRowScope(TMDataCache& ACache) : FCache(ACache) { FCache.SuspendExternalRow(); }
    ~TCursorRowScope() { FCache.ResumeExternalRow(); }
    TCursorRowScope(const TCursorRowScope&) = delete;
    TCursorRowScope& operator=(const TCursorRowScope&) = delete;

private:
    TMDataCache& FCache;
};

}  // namespace

void TKMQuery::CheckNotUpdating() const {
    if (FUpdating) throw EMDataError(EMDataError::DataSetUpdating, Name());
}

// A state of 0 or more is the result row the cache row came from, with values perhaps still to be
// imported; the named states are negative. Without a current row the answer is 0, which matches no
// named state.
int TKMQuery::CursorState() const {
    const TMDataCacheRow* row = FCache->GetCurrentRow();
    return row ? row->State : 0;
}

bool TKMQuery::IsCursorDeleted() const { return CursorState() == mdcsDeleted; }

// True is only a possibility while the end of the result is unknown; FetchForward finds out. Once
// all is fetched the numbers decide: 10 result rows with F = 7 leave three to copy.
bool TKMQuery::MoreRowsMayCome() {
    if (!FResultSet) return false;
    return !FResultSet->GetFetchedAll() || FResultSet->GetCount() > FFetchedCount;
}

// ---- Filling the cache ----

bool TKMQuery::CopyOneRecord() {
    if (!FResultSet) return false;
    TCursorRowScope scope(*FCache);
    // The result set signals the end by not standing on the requested row, so the position is
    // compared afterwards.
    FResultSet->SetPositionCommonCode(FFetchedCount);
    const bool importNow = FForwardOnly || !FDelayLoad;
    if (FResultSet->GetPosition() == FFetchedCount) {
        // The new row's state is its result row number, which later imports use to find its values
        // again.
        FCache->AppendRow(FFetchedCount);
        // F advances before the import, so if that throws, the row stays cached with its number as
        // state and the next copy does not take it twice.
        ++FFetchedCount;
        if (importNow) ImportAllFieldValues();
        return true;
    }
    // No lazy import can need the result set any more.
    if (importNow) FreeResultSet();
    return false;
}

// S is not touched here, so it stays correct only because the cursor returns to its old row, on
// failure too.
void TKMQuery::CopyAllRecords() {
    const int saved = FCache->GetPosition();
    try {
        while (CopyOneRecord()) {
        }
    } catch (...) {
        FCache->SetPosition(saved);
        throw;
    }
    FCache->SetPosition(saved);
}

// The caller must have put the result set on the row already. Loaded cells are left alone, and a
// field without a result column becomes null.
void TKMQuery::ImportField(int DSIndex, int DBIndex) {
    if (DSIndex < 0 || FCache->IsLoaded(DSIndex)) return;
    if (DBIndex < 0 || FResultSet->IsColumnNull(DBIndex)) return FCache->SetNull(DSIndex, false);
    switch (FCache->GetDBType(DSIndex)) {
        case mftInteger: return FCache->SetInteger(DSIndex, false, FResultSet->GetColumnInteger(DBIndex));
        case mftFloat: return FCache->SetFloat(DSIndex, false, FResultSet->GetColumnFloat(DBIndex));
        case mftExtended: return FCache->SetExtended(DSIndex, false, FResultSet->GetColumnExtended(DBIndex));
        case mftDateTime: return FCache->SetDateTime(DSIndex, false, FResultSet->GetColumnDateTime(DBIndex));
        default: return FCache->SetString(DSIndex, false, FResultSet->GetColumnString(DBIndex));
    }
}

void TKMQuery::ImportOneFieldValue(int DSIndex, int DBIndex) {
    const int state = FCache->GetRowState();
    if (state < 0 || !FResultSet || FCache->GetIsEmpty()) return;
    if (DSIndex < 0 || FCache->IsLoaded(DSIndex)) return;
    // The state, not the cache position, names the result row: local inserts and dropped rows make
    // the two differ. The state stays as it is, so the row's other fields can still be imported
    // later.
    FResultSet->SetPositionCommonCode(state);
    ImportField(DSIndex, DBIndex);
}

void TKMQuery::ImportAllFieldValues() {
    const int state = FCache->GetRowState();
    if (state < 0 || !FResultSet || FCache->GetIsEmpty()) return;
    FResultSet->SetPositionCommonCode(state);
    const TMFields* fields = GetFields();
    for (int i = 0; i < fields->Count(); ++i) {
        const TMField* field = fields->GetFields(i);
        ImportField(field->GetDSIndex(), field->GetDBIndex());
    }
    // Set only after every field is in. If an import throws, the row keeps its result row number
    // and a repeat skips the cells already loaded.
    FCache->SetRowState(mdcsClean);
}

// ---- Counting and moving ----

int TKMQuery::CachedCount() {
    if (!FResultSet || FResultSet->GetFetchedAll()) {
        const int unfetched = FResultSet ? FResultSet->GetCount() - FFetchedCount : 0;
        return FCache->GetCount() + unfetched - FDeletedCount;
    }
    CopyAllRecords();
    return FCache->GetCount() - FDeletedCount;
}

bool TKMQuery::CachedIsEmpty() {
    if (FDeletedCount < FCache->GetCount()) return false;
    if (!FResultSet) return true;
    if (FResultSet->GetFetchedAll()) return FFetchedCount >= FResultSet->GetCount();
    // Probes for one more result row without copying it, which is much cheaper than asking for the
    // count.
    FResultSet->SetPositionCommonCode(FFetchedCount);
    return FResultSet->GetPosition() != FFetchedCount;
}

// One row forward to the next row that is not deleted; false (cursor and S
// as before) when the deque refuses to go on.
bool TKMQuery::StepForwardInCache() {
    const int start = FCache->GetPosition();
    const int savedBefore = FDeletedBefore;
    // S grows by one per deleted row passed. From row 2 with S = 0 and rows 3 and 4 deleted, the
    // cursor ends on row 5 with S = 2, so the visible position goes from 2 to 3. The starting row
    // itself is not counted.
    for (int i = start + 1;; ++i) {
        FCache->SetPosition(i);
        if (FCache->GetPosition() != i) break;
        if (!IsCursorDeleted()) return true;
        ++FDeletedBefore;
    }
    FCache->SetPosition(start);
    FDeletedBefore = savedBefore;
    return false;
}

// Mirror of the forward step: each deleted row passed no longer lies before the cursor, so S
// shrinks. If only deleted rows precede the start, cursor and S are put back.
bool TKMQuery::StepBackInCache() {
    const int start = FCache->GetPosition();
    const int savedBefore = FDeletedBefore;
    for (int i = start - 1; i >= 0; --i) {
        FCache->SetPosition(i);
        if (!IsCursorDeleted()) return true;
        --FDeletedBefore;
    }
    FCache->SetPosition(start);
    FDeletedBefore = savedBefore;
    return false;
}

// Copies the next result row and stands on it; the cursor goes back to
// AStart when there is none or the copy fails.
bool TKMQuery::FetchForward(int AStart) {
    try {
        if (CopyOneRecord()) {
            FCache->SetPosition(FCache->GetCount() - 1);
            // The copied row is the last in the cache, so all deleted rows lie before it.
            FDeletedBefore = FDeletedCount;
            return true;
        }
    } catch (...) {
        FCache->SetPosition(AStart);
        throw;
    }
    FCache->SetPosition(AStart);
    return false;
}

void TKMQuery::CachedSetPosition(int APosition) {
    TCursorRowScope scope(*FCache);
    if (FCache->GetIsEmpty() || IsCursorDeleted()) return;
    // Without deleted rows visible and cache positions are equal, so one jump suffices. If the
    // cursor falls short of the target, the loop below goes on from there and fetches.
    if (FDeletedCount == 0) {
        FCache->SetPosition(APosition);
        if (FCache->GetPosition() >= APosition) return;
    }
    // Every round moves by at most one visible row.
    for (;;) {
        const int b = FCache->GetPosition();
        const int visible = b - FDeletedBefore;
        bool moved = false;
        // Cached rows behind the cursor are compared with deleted rows behind it, to see whether a
        // visible one is left. With 10 rows, b = 4, D = 3 and S = 1, 5 rows follow and 2 are
        // deleted, so a step will succeed.
        if (visible < APosition && FCache->GetCount() - (b + 1) > FDeletedCount - FDeletedBefore)
            moved = StepForwardInCache();
        if (!moved && visible < APosition && MoreRowsMayCome()) moved = FetchForward(b);
        // b > S means that at least one row before the cursor is not deleted.
        if (!moved && visible > APosition && b > FDeletedBefore) moved = StepBackInCache();
        // Reached on the target, or when no row is left in that direction; a target behind the end
        // thus leaves the cursor on the last visible row.
        if (!moved) return;
    }
}

// ---- Editing ----

int TKMQuery::BeginCachedWrite() {
    int state = FCache->GetRowState();
    if (state >= 0) {
        // All fields are imported, not just the one written, because a clean row no longer knows
        // its result row and the previous values must be complete.
        ImportAllFieldValues();
        FCache->SetRowState(mdcsClean);
        state = mdcsClean;
    }
    // Only the first write to a clean row saves previous values. Later writes keep them, so they
    // remain those from before the first change; an inserted row has none.
    if (state == mdcsClean) FCache->SavePrevious();
    return state;
}

// Counts a row once, at its first change. With AutoUndo, writing 7 over 5 makes M = 1, and writing
// 5 back returns the row to clean and M to 0.
void TKMQuery::EndCachedWrite(int AStateBefore) {
    if (AStateBefore == mdcsClean) {
        FCache->SetRowState(mdcsModified);
        ++FModifiedCount;
    }
    if (FCache->GetRowState() == mdcsModified && FAutoUndo && !FCache->IsModified()) {
        FCache->SetRowState(mdcsClean);
        --FModifiedCount;
        FCache->ClearPrevious();
    }
}

void TKMQuery::CachedWrite(int DSIndex, const std::function<void()>& AStore) {
    // A field the cache was not laid out for (added while open) has no cell.
    if (DSIndex < 0 || DSIndex >= FCache->GetFieldCount()) return;
    if (!FCache->GetCurrentRow() && !FCache->ExternalRow) return;
    const int before = BeginCachedWrite();
    AStore();
    EndCachedWrite(before);
}

bool TKMQuery::PrepareCachedRead(int DSIndex, int DBIndex) {
    if (!FCache->GetCurrentRow() && !FCache->ExternalRow) return false;
    ImportOneFieldValue(DSIndex, DBIndex);
    return true;
}

// Modified and deleted rows hold saved values and inserted rows have no earlier ones. Any other
// row is unchanged, so its current value, imported if needed, is also its previous one.
TKMQuery::TPreviousSource TKMQuery::PreparePreviousRead(int DSIndex, int DBIndex) {
    if (!FCache->GetCurrentRow() && !FCache->ExternalRow) return psNone;
    const int state = FCache->GetRowState();
    if (state == mdcsDeleted || state == mdcsModified) return psPrevious;
    if (state == mdcsInserted) return psNone;
    if (state >= 0) ImportOneFieldValue(DSIndex, DBIndex);
    return psCurrent;
}

// The row the cursor goes to when the row at AStart is deleted; S follows.
int TKMQuery::FindRowAfterDelete(int AStart, bool AInserted) {
    // A row behind that is not deleted: the removed row, unless it was an
    // inserted one that disappears, now lies before the cursor.
    if (FCache->GetCount() - (AStart + 1) > FDeletedCount - FDeletedBefore) {
        const int savedBefore = FDeletedBefore;
        if (StepForwardInCache()) {
            if (!AInserted) ++FDeletedBefore;
            const int d = FCache->GetPosition();
            return AInserted ? d - 1 : d;
        }
        FDeletedBefore = savedBefore;
    }
    if (MoreRowsMayCome() && FetchForward(AStart)) {
        int d = FCache->GetPosition();
        if (AInserted) --d;
        else ++FDeletedBefore;
        return d;
    }
    // The removed row lies behind the new cursor here, so S needs no correction for it.
    if (AStart > FDeletedBefore && StepBackInCache()) return FCache->GetPosition();
    // No visible row is left. The cursor goes to row 0, where CachedSetPosition does not move it
    // while that row is deleted.
    FDeletedBefore = 0;
    return 0;
}

void TKMQuery::CachedDelete() {
    TCursorRowScope scope(*FCache);
    // The import must come before the state is read: it turns a fetched row clean and brings in
    // the values to be kept. A state still at 0 or above means there is nothing to delete.
    ImportAllFieldValues();
    const int state = CursorState();
    if (state == mdcsDeleted || state >= 0) return;
    const int b = FCache->GetPosition();
    const bool inserted = state == mdcsInserted;
    const int d = FindRowAfterDelete(b, inserted);
    // The search moved the cursor, and the removal works on the cursor row.
    FCache->SetPosition(b);
    if (inserted) {
        // An insertion deleted again leaves no pending change at all.
        FCache->DeleteRow();
        --FInsertedCount;
    } else {
        // The values stay as previous values, for the statement that will
        // delete the row in the database.
        if (state == mdcsClean) FCache->SwapCurrentAndPrevious();
        // For a modified row this drops the edited values; its previous ones, from before the
        // edit, remain.
        FCache->ClearCurrent();
        // The row moves from M to D, so it still counts as one pending change.
        if (state == mdcsModified) --FModifiedCount;
        FCache->SetRowState(mdcsDeleted);
        ++FDeletedCount;
    }
    FCache->SetPosition(d);
}

// ---- Pending changes ----

bool TKMQuery::GetIsRecordInserted() const { return FCache->GetPosition() >= 0 && CursorState() == mdcsInserted; }

bool TKMQuery::GetIsRecordModified() const { return FCache->GetPosition() >= 0 && CursorState() == mdcsModified; }

bool TKMQuery::GetIsRecordDeleted() const { return FCache->GetPosition() >= 0 && CursorState() == mdcsDeleted; }

// While a walk moves the cursor, S keeps describing this saved position. AcceptModification and
// UndoModification adjust both when rows before it change; the value -1 outside a walk lies before
// every row and turns that off.
void TKMQuery::SaveUpdatePosition() { FSavedUpdatePosition = FCache->GetPosition(); }

void TKMQuery::RestoreUpdatePosition() {
    FCache->SetPosition(FSavedUpdatePosition);
    FSavedUpdatePosition = -1;
}

// Moves the cursor without updating S, so the position has to be saved before and restored after.
// Only cached rows are visited, since a row not yet copied has no change.
bool TKMQuery::GotoModificationFrom(int AStart, TMUpdateKind& AKind) {
    for (int i = AStart;; ++i) {
        FCache->SetPosition(i);
        if (FCache->GetPosition() != i) return false;
        switch (CursorState()) {
            case mdcsInserted: AKind = mukInsert; return true;
            case mdcsModified: AKind = mukModify; return true;
            case mdcsDeleted: AKind = mukDelete; return true;
            default: break;
        }
    }
}

bool TKMQuery::GotoFirstModification(TMUpdateKind& AKind) { return GotoModificationFrom(0, AKind); }

bool TKMQuery::GotoNextModification(TMUpdateKind& AKind, bool AStay) {
    const int current = FCache->GetPosition();
    return GotoModificationFrom(AStay ? current : current + 1, AKind);
}

void TKMQuery::AcceptModification(bool& AStay) {
    AStay = false;
    TCursorRowScope scope(*FCache);
    switch (CursorState()) {
        case mdcsInserted:
            FCache->SetRowState(mdcsClean);
            --FInsertedCount;
            return;
        case mdcsModified:
            FCache->ClearPrevious();
            FCache->SetRowState(mdcsClean);
            --FModifiedCount;
            return;
        case mdcsDeleted: {
            const int b = FCache->GetPosition();
            FCache->DeleteRow();
            // With the saved position at 5 and S = 2, dropping deleted row 1 gives 4 and S = 1.
            // The visible position stays 3.
            if (b < FSavedUpdatePosition) {
                --FSavedUpdatePosition;
                --FDeletedBefore;
            }
            --FDeletedCount;
            // The walk looks next at the row that moved into this place.
            AStay = FCache->GetPosition() == b;
            return;
        }
        default: return;
    }
}

void TKMQuery::UndoModification(bool& AStay) {
    AStay = false;
    TCursorRowScope scope(*FCache);
    const int b = FCache->GetPosition();
    switch (CursorState()) {
        case mdcsInserted:
            FCache->DeleteRow();
            if (b < FSavedUpdatePosition) --FSavedUpdatePosition;
            --FInsertedCount;
            AStay = FCache->GetPosition() == b;
            return;
        case mdcsModified:
            // Clearing first means the swap leaves the previous values empty. A deleted row needs
            // no such step, because CachedDelete cleared its current values.
            FCache->ClearCurrent();
            FCache->SwapCurrentAndPrevious();
            FCache->SetRowState(mdcsClean);
            --FModifiedCount;
            return;
        case mdcsDeleted:
            FCache->SwapCurrentAndPrevious();
            FCache->SetRowState(mdcsClean);
            // The row becomes visible again but keeps its place, so only S changes: saved position
            // 5 with S = 2 goes from visible 3 to visible 4.
            if (b < FSavedUpdatePosition) --FDeletedBefore;
            --FDeletedCount;
            return;
        default: return;
    }
}

void TKMQuery::WalkUpdates(TMUpdateMethod AMethod, bool AApply) {
    // Comes before anything is changed, so a call from within OnUpdateRecord throws without
    // disturbing the running walk.
    CheckNotUpdating();
    BeginUpdate();
    TCursorRowScope scope(*FCache);
    SaveUpdatePosition();
    FUpdating = true;
    bool finish = false;
    auto pass = [&](TMUpdateKind filter) {
        TMUpdateKind kind = mukModify;
        bool found = GotoFirstModification(kind);
        while (!finish && found) {
            bool stay = false;
            if (AMethod == mumAll || kind == filter) {
                // Without a handler ApplyUpdates accepts each change it walks, which makes it
                // final in the cache only.
                TMUpdateResult result = AApply ? murAccept : murUndo;
                if (AApply && OnUpdateRecord) OnUpdateRecord(this, kind, result, finish);
                // The result is carried out even when the handler set finish, which is tested
                // before the next row. A skipped row leaves stay false, so the walk passes it.
                if (result == murAccept) AcceptModification(stay);
                else if (result == murUndo) UndoModification(stay);
            }
            found = GotoNextModification(kind, stay);
        }
    };
    try {
        const TMUpdateKind first = AMethod == mumModify ? mukModify : AMethod == mumInsert ? mukInsert : mukDelete;
        pass(first);
        if (AMethod == mumByKind) {
            if (!finish) pass(mukModify);
            if (!finish) pass(mukInsert);
        }
    } catch (...) {
        // Changes already accepted or undone stay so; the row whose handler threw is still
        // pending.
        FUpdating = false;
        RestoreUpdatePosition();
        ReapplyPosition();
        EndUpdate();
        throw;
    }
    FUpdating = false;
    RestoreUpdatePosition();
    ReapplyPosition();
    EndUpdate();
}

void TKMQuery::ApplyUpdates(TMUpdateMethod AMethod) {
    if (FCachedUpdates) WalkUpdates(AMethod, true);
}

void TKMQuery::UndoUpdates(TMUpdateMethod AMethod) {
    if (FCachedUpdates) WalkUpdates(AMethod, false);
}

// ---- Delay load ----

void TKMQuery::SetDelayLoad(bool AValue) {
    if (AValue == FDelayLoad) return;
    // In these cases the flag is enough: turning it on affects later copies only, and without a
    // result set nothing can be imported.
    if (AValue || !GetActive() || !FCachedUpdates || !FResultSet) {
        FDelayLoad = AValue;
        return;
    }
    CheckNotUpdating();
    {
        TCursorRowScope scope(*FCache);
        const int saved = FCache->GetPosition();
        try {
            for (int i = 0; i < FCache->GetCount(); ++i) {
                FCache->SetPosition(i);
                ImportAllFieldValues();
            }
        } catch (...) {
            FCache->SetPosition(saved);
            throw;
        }
        FCache->SetPosition(saved);
    }
    // Checks for another result row as CopyOneRecord does; if there is none, every value is in the
    // cache and the result set can go.
    FResultSet->SetPositionCommonCode(FFetchedCount);
    if (FResultSet->GetPosition() != FFetchedCount) FreeResultSet();
    // Set last, so a failed import leaves delay load on and the remaining rows can still be
    // imported when read.
    FDelayLoad = false;
}
