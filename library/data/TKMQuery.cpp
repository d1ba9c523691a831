// The query's settings, statement, opening and closing, and the record-set
// operations in direct mode; each of them hands over to the row cache in
// cached mode (TKMQueryCache.cpp).
#include "library/data/TKMQuery.h"

#include <vector>

#include "library/data/TMCustomDBLink.h"
#include "library/data/TMCustomResultSet.h"
#include "library/data/TMDataCache.h"
#include "library/data/TMFields.h"
#include "library/foundation/EMDataError.h"
#include "platform/SysUtils.h"

TKMQuery::TKMQuery(TComponent* AOwner)
    : TMCustomDataSet(AOwner),
      FParams(std::make_unique<TMParams>(this)),
      FSQL(std::make_unique<TStringList>()),
      FCache(std::make_unique<TMDataCache>()) {
    // The handlers capture this, so they hold only while the query lives at its address. The list
    // is cleared before its handlers are attached, so that clearing does not reach FSQLChange.
    // OnChanging drops the remembered text before a change; OnChange then brings the parameters in
    // line with the new one.
    FCache->OnDeleteData = [this](TMDataCache* sender, void* data) { FCacheDeleteData(sender, data); };
    FSQL->Clear();
    FSQL->OnChanging = [this](TObject*) { FSQLTextValid = false; };
    FSQL->OnChange = [this](TObject* sender) { FSQLChange(sender); };
}

TKMQuery::~TKMQuery() {
    // Cursors go first, while the link they came from is still attached; only then does the query
    // leave the link's list.
    BeforeDestruction();
    if (FLink) FLink->RemoveQuery(this);
    FLink = nullptr;
    if (FValueDataSet) FValueDataSet->RemoveFreeNotification(this);
    FValueDataSet = nullptr;
    FDriverInfo.reset();
    // Both handlers are detached before the list is cleared; otherwise the clearing would run
    // FSQLChange and adjust the parameters of a query that is being taken apart.
    FSQL->OnChange = nullptr;
    FSQL->OnChanging = nullptr;
    FSQL->Clear();
    FSQL.reset();
    FParams.reset();
    FCache.reset();
}

void TKMQuery::BeforeDestruction() {
    // The open result set is freed here and not parked: if the inherited step closes the query,
    // ReleaseResultSet finds nothing to keep. The parked one is dropped last.
    FreeResultSet();
    TMCustomDataSet::BeforeDestruction();
    FIdleResultSet.reset();
}

void TKMQuery::Notification(TComponent* AComponent, TOperation AOperation) {
    TMCustomDataSet::Notification(AComponent, AOperation);
    if (AOperation != opRemove) return;
    // The link has already taken this query off its list.
    if (AComponent == FLink) {
        // A parked result set belongs to the link that made it, so it goes with the link.
        // RemoveQuery is not called on a link that is being destroyed.
        FLink = nullptr;
        FIdleResultSet.reset();
    }
    if (AComponent == FValueDataSet) FValueDataSet = nullptr;
}

void TKMQuery::FreeResultSet() {
    try {
        FResultSet.reset();
    } catch (...) {
        // Freeing a cursor cannot be refused; a failing driver must not keep
        // the query from closing.
    }
}

// Hands out the result set parked by the last close if it came from the present link, which leaves
// FIdleResultSet empty; otherwise that one is dropped and the link makes a new one. FLink must not
// be null here, which DoActivate checks first.
std::unique_ptr<TMCustomResultSet> TKMQuery::TakeResultSet() {
    if (FIdleResultSet && FIdleResultSet->GetLink() == FLink) return std::move(FIdleResultSet);
    FIdleResultSet.reset();
    return FLink->CreateResultSet(this);
}

void TKMQuery::ReleaseResultSet() {
    if (!FResultSet) return;
    try {
        // When Release answers true the move leaves FResultSet null, and the FreeResultSet below
        // has nothing to do. When it answers false or throws, FResultSet still owns the cursor and
        // is freed there.
        if (FResultSet->Release()) FIdleResultSet = std::move(FResultSet);
    } catch (...) {
        // Freed instead, which gives the cursor up whatever the driver said.
    }
    FreeResultSet();
}

void TKMQuery::FCacheDeleteData(TMDataCache*, void* Data) {
    // The pointer attached with SetData is handed to the handler; the query does not free it
    // itself, since it does not know its type.
    if (OnDeleteData) OnDeleteData(this, Data);
}

// ---- Statement and parameters ----

const AnsiString& TKMQuery::SQLText() const {
    // The joined text is remembered only outside an update batch of the list. While UpdateCount is
    // above 0 each call joins the lines again, as they may change without the flag being cleared.
    // The reference returned is to FSQLText, so a later rebuild changes what it shows.
    if (FSQLTextValid && FSQL->UpdateCount() == 0) return FSQLText;
    FSQLText = FSQL->Text();
    FSQLTextValid = FSQL->UpdateCount() == 0;
    return FSQLText;
}

void TKMQuery::FSQLChange(TObject*) {
    // Cleared a second time after OnChanging: a call of SQLText between the two events would have
    // marked the old text valid again.
    FSQLTextValid = false;
    // Only brings the list in line with the names the text uses; the text
    // that runs is made again by the result set at execution.
    if (FParams) FParams->AdjustToQueryText(SQLText(), nullptr, false);
}

void TKMQuery::SetSQL(const TStrings* ASQL) { FSQL->Assign(ASQL); }

void TKMQuery::SetParams(const TMParams* AParams) { FParams->Assign(AParams); }

int TKMQuery::GetParamCount() const { return FParams->Count(); }

TMParam* TKMQuery::ParamByName(const AnsiString& AName) const { return FParams->ByName(AName); }

TMParam* TKMQuery::FindParam(const AnsiString& AName) const { return FParams->Find(AName); }

void TKMQuery::ExecSQL() {
    // Runs on the link directly, without a result set or the cache, so the query need not be open,
    // but the link must be connected.
    if (!FLink || !FLink->GetConnected()) throw EMDataError(EMDataError::QueryLinkNotConnected, Name());
    FLink->ExecSQL(SQLText(), FParams.get());
}

// ---- Settings ----

void TKMQuery::SetLink(TMCustomDBLink* ALink) {
    if (ALink == FLink) return;
    // Setting the same link again is allowed even while the query is open; a different one needs
    // it closed. The old link forgets the query and the parked result set is dropped before FLink
    // changes, so nothing of the old link is carried over.
    CheckNotActive();
    if (FLink) FLink->RemoveQuery(this);
    FIdleResultSet.reset();
    FLink = ALink;
    if (FLink) FLink->AddQuery(this);
}

void TKMQuery::SetCachedUpdates(bool AValue) {
    // The mode decides in nearly every method below whether the cache or the result set answers,
    // so it must not change under an open query. The check runs even when the value stays the
    // same.
    CheckNotActive();
    FCachedUpdates = AValue;
}

void TKMQuery::SetOpenEmpty(bool AValue) {
    if (AValue == FOpenEmpty) return;
    CheckNotActive();
    FOpenEmpty = AValue;
}

void TKMQuery::SetForwardOnly(bool AValue) {
    if (AValue == FForwardOnly) return;
    CheckNotActive();
    FForwardOnly = AValue;
}

void TKMQuery::SetBoundedResult(bool AValue) {
    if (AValue == FBoundedResult) return;
    CheckNotActive();
    FBoundedResult = AValue;
}

void TKMQuery::SetLongDataColumnCount(int AValue) {
    // Brought into range before the comparison: -5 on a setting of 0 counts as no change and so
    // passes on an open query.
    if (AValue < 0) AValue = 0;
    if (AValue == FLongDataColumnCount) return;
    CheckNotActive();
    FLongDataColumnCount = AValue;
}

void TKMQuery::SetMaxRows(int AValue) {
    if (AValue < 0) AValue = 0;
    if (AValue == FMaxRows) return;
    CheckNotActive();
    FMaxRows = AValue;
}

void TKMQuery::SetTypeTable(const AnsiString& AValue) { FTypeTable = Trim(AValue); }

void TKMQuery::SetValueDataSet(TMCustomDataSet* ADataSet) {
    if (ADataSet == FValueDataSet) return;
    if (FValueDataSet) FValueDataSet->RemoveFreeNotification(this);
    FValueDataSet = ADataSet;
    // A dataset freed before the query must not leave a dangling reference.
    if (FValueDataSet) FValueDataSet->FreeNotification(this);
}

// ---- Result set helpers ----

bool TKMQuery::ReadLongDataPortion(void* Buffer, bool& IsNull, int& ReadLength, int BufferSize, bool Binary, int Column,
                                   int* Remaining) {
    // Long data comes from the result set in cached mode too. A query opened with FOpenEmpty has
    // none, so this throws although the query is active.
    if (!GetActive() || !FResultSet) throw EMDataError(EMDataError::DataSetNotActive, Name());
    return FResultSet->GetLongDataPortion(Buffer, IsNull, ReadLength, BufferSize, Binary, Column, Remaining);
}

TStrings* TKMQuery::GetDriverInfo() {
    // Made at the first ask and owned by the query. ClearDriverInfo empties the list but keeps the
    // object, so a pointer given out earlier stays valid until the query goes.
    if (!FDriverInfo) FDriverInfo = std::make_unique<TStringList>();
    return FDriverInfo.get();
}

void TKMQuery::ClearDriverInfo() {
    if (FDriverInfo) FDriverInfo->Clear();
}

// ---- Opening and closing ----

void TKMQuery::ResetCachedCounts() {
    FDeletedBefore = 0;
    FDeletedCount = 0;
    FInsertedCount = 0;
    FModifiedCount = 0;
}

// True only when the count, and at each position the type and the name, equal those remembered.
// The same columns in another order count as different and are matched anew. Needs an open result
// set.
bool TKMQuery::SameColumnsAsRemembered(int ACount) const {
    const TMFields* fields = GetFields();
    if (!fields->CanBindAsRemembered(ACount)) return false;
    for (int i = 0; i < ACount; ++i)
        if (FResultSet->GetColumnType(i) != fields->RememberedColumnType(i) ||
            FResultSet->ColumnName(i) != fields->RememberedColumnName(i))
            return false;
    return true;
}

void TKMQuery::MatchColumns() {
    TMFields* fields = GetFields();
    const int count = FResultSet->GetColumnCount();
    // A statement without columns still has its field list sorted and freed of spare fields, but
    // no binding is remembered for it.
    if (count <= 0) {
        fields->SortImportedDBFields();
        fields->DropSpareFields();
        return;
    }
    // A kept read opened again: its columns go where they went last time.
    if (SameColumnsAsRemembered(count)) return fields->BindAsRemembered();
    // A member rather than a local, so that opening again can reuse its storage.
    std::vector<bool>& assigned = FAssignedColumns;
    assigned.assign(static_cast<size_t>(count), false);
    // Each pass offers the columns still free to AssignDBField, which is told the pass number.
    // With three columns of which pass 1 takes 0 and 2, pass 2 offers only column 1; if that is
    // taken, pass 3 is skipped. A column still free after pass 3 raises no error here.
    for (int pass = 1; pass <= 3; ++pass) {
        bool allAssigned = true;
        for (int i = 0; i < count; ++i) {
            if (assigned[static_cast<size_t>(i)]) continue;
            if (fields->AssignDBField(FResultSet->ColumnName(i), FResultSet->GetColumnType(i), pass, i))
                assigned[static_cast<size_t>(i)] = true;
            else allAssigned = false;
        }
        if (allAssigned) break;
    }
    fields->SortImportedDBFields();
    fields->DropSpareFields();
    // Remembered after the sorting and dropping, so that SameColumnsAsRemembered compares the next
    // opening with the finished list.
    fields->RememberBinding(count);
}

void TKMQuery::DoActivate() {
    // Whatever an earlier opening left is reset before anything can fail, so a failed opening does
    // not show old counts or rows.
    FSavedUpdatePosition = -1;
    FFetchedCount = 0;
    ResetCachedCounts();
    FreeResultSet();
    FCache->Clear();
    try {
        // Opening empty needs neither a link nor a statement. FResultSet stays null, which the
        // direct-mode methods below answer as no rows and null values.
        if (!FOpenEmpty) {
            if (!FLink || !FLink->GetConnected()) throw EMDataError(EMDataError::QueryLinkNotConnected, Name());
            FResultSet = TakeResultSet();
            FResultSet->Open(SQLText(), FParams.get());
            MatchColumns();
        }
        if (FCachedUpdates) {
            // The order matters: MatchColumns has settled the fields, they then get their dataset
            // indexes, and the cache, whose cells are addressed by those indexes, is prepared from
            // them.
            GetFields()->SetDSIndexes();
            FCache->Prepare(GetFields());
            CopyOneRecord();
        }
    } catch (...) {
        // A result set whose opening failed is freed, not parked, so the next attempt does not
        // start from its state.
        FreeResultSet();
        try {
            FCache->Clear();
        } catch (...) {
            // The opening's own error is the one to report.
        }
        throw;
    }
}

void TKMQuery::DoDeactivate() {
    ResetCachedCounts();
    // Clearing may reach the user's OnDeleteData handler; an exception from there must not keep
    // the cursor from being released below. ReleaseResultSet parks the result set where it can, so
    // that opening again on the same link reuses it.
    try {
        FCache->Clear();
    } catch (...) {
        // Closing always succeeds.
    }
    ReleaseResultSet();
}

// ---- Counts and positions ----

int TKMQuery::DoGetCount() {
    if (FCachedUpdates) return CachedCount();
    return FResultSet ? FResultSet->GetCount() : 0;
}

// Asks the result set in both modes. Without one the count cannot grow any more, so it is known;
// otherwise it is known once the last row was fetched.
bool TKMQuery::GetCountKnown() { return !FResultSet || FResultSet->GetFetchedAll(); }

bool TKMQuery::GetIsEmpty() {
    if (FCachedUpdates) return CachedIsEmpty();
    return !FResultSet || FResultSet->GetIsEmpty();
}

void TKMQuery::DoSetPosition(int APosition) {
    CheckNotUpdating();
    if (FCachedUpdates) return CachedSetPosition(APosition);
    if (FResultSet) FResultSet->SetPositionCommonCode(APosition);
}

int TKMQuery::GetRealPosition() {
    if (!FCachedUpdates) return FResultSet ? FResultSet->GetPosition() : -1;
    if (FCache->GetIsEmpty() || IsCursorDeleted()) return -1;
    // Deleted rows keep their place in the cache, so those before the cursor are taken off: cache
    // position 7 with 2 deleted rows before it is position 5 to the user. An empty cache or a
    // cursor on a deleted row gives -1.
    return FCache->GetPosition() - FDeletedBefore;
}

// ---- Changes ----

void TKMQuery::DoInsert() {
    CheckNotUpdating();
    if (!FCachedUpdates) return;
    // While a row set by UseExternalIndex is in force the cache would work on that one; it is
    // suspended so that the insertion happens at the cache's own cursor, and restored afterwards.
    FCache->SuspendExternalRow();
    FCache->InsertRow(mdcsInserted);
    FCache->ResumeExternalRow();
    ++FInsertedCount;
}

void TKMQuery::DoAppend() {
    CheckNotUpdating();
    if (!FCachedUpdates) return;
    // Every record is copied first, or the new row would land in front of those not yet fetched.
    CopyAllRecords();
    FCache->SuspendExternalRow();
    FCache->SetPosition(FCache->GetCount() - 1);
    // At the end all deleted rows lie before the cursor. With 10 cached rows of which 3 are
    // deleted, the new row has index 10 and real position 10 - 3 = 7, right behind the seven
    // visible rows 0 to 6.
    FDeletedBefore = FDeletedCount;
    FCache->AppendRow(mdcsInserted);
    FCache->ResumeExternalRow();
    ++FInsertedCount;
}

void TKMQuery::DoDelete() {
    CheckNotUpdating();
    if (FCachedUpdates) CachedDelete();
}

void TKMQuery::DoExchange(int APosition) {
    CheckNotUpdating();
    const int before = FCache->GetPosition();
    // APosition counts visible rows while Exchange needs cache positions, so the cursor is moved
    // there and its cache position read back. If cache row 1 is deleted, visible position 1 is
    // cache position 2. In direct mode the cache's cursor does not move, and the method ends at
    // the comparison.
    SetPosition(APosition);
    const int after = FCache->GetPosition();
    if (before == after) return;
    FCache->SuspendExternalRow();
    FCache->SetPosition(after);
    FCache->Exchange(before);
    // Set once more so that the cursor ends on the requested position wherever Exchange left it.
    FCache->SetPosition(after);
    FCache->ResumeExternalRow();
}

// ---- Values of the current record ----

bool TKMQuery::IsCurrentFieldNull(int DSIndex, int DBIndex) {
    // A false answer of PrepareCachedRead means there is no value to read, which counts as null.
    // In direct mode so does a negative DBIndex, a field with no column in the result.
    if (FCachedUpdates) return !PrepareCachedRead(DSIndex, DBIndex) || FCache->IsNull(DSIndex, false);
    return !FResultSet || DBIndex < 0 || FResultSet->IsColumnNull(DBIndex);
}

AnsiString TKMQuery::GetCurrentStringFieldValue(int DSIndex, int DBIndex) {
    // The pattern of all the current getters: the cache is addressed by DSIndex, the result set by
    // DBIndex. PrepareCachedRead must come before the cache is read, as the cell may still have to
    // be imported.
    if (FCachedUpdates) return PrepareCachedRead(DSIndex, DBIndex) ? FCache->GetString(DSIndex, false) : AnsiString();
    return FResultSet && DBIndex >= 0 ? FResultSet->GetColumnString(DBIndex) : AnsiString();
}

int TKMQuery::GetCurrentIntegerFieldValue(int DSIndex, int DBIndex) {
    if (FCachedUpdates) return PrepareCachedRead(DSIndex, DBIndex) ? FCache->GetInteger(DSIndex, false) : 0;
    return FResultSet && DBIndex >= 0 ? FResultSet->GetColumnInteger(DBIndex) : 0;
}

double TKMQuery::GetCurrentFloatFieldValue(int DSIndex, int DBIndex) {
    if (FCachedUpdates) return PrepareCachedRead(DSIndex, DBIndex) ? FCache->GetFloat(DSIndex, false) : 0.0;
    return FResultSet && DBIndex >= 0 ? FResultSet->GetColumnFloat(DBIndex) : 0.0;
}

long double TKMQuery::GetCurrentExtendedFieldValue(int DSIndex, int DBIndex) {
    if (FCachedUpdates) return PrepareCachedRead(DSIndex, DBIndex) ? FCache->GetExtended(DSIndex, false) : 0.0L;
    return FResultSet && DBIndex >= 0 ? FResultSet->GetColumnExtended(DBIndex) : 0.0L;
}

TDateTime TKMQuery::GetCurrentDateTimeFieldValue(int DSIndex, int DBIndex) {
    // The 0.0 given for a missing value is also a valid date, so a caller who must tell them apart
    // asks IsCurrentFieldNull.
    if (FCachedUpdates) return PrepareCachedRead(DSIndex, DBIndex) ? FCache->GetDateTime(DSIndex, false) : 0.0;
    return FResultSet && DBIndex >= 0 ? FResultSet->GetColumnDateTime(DBIndex) : 0.0;
}

// Direct mode reads the result set's cell in one step; the cached mode's
// reads import cells on the way and take the separate steps.
TMCurrentRead TKMQuery::ReadCurrentField(int DSIndex, int DBIndex, TMFieldType ADataType, TMFieldType ADBType,
                                         TMCurrentValue& AValue) {
    if (FCachedUpdates) return TMCustomDataSet::ReadCurrentField(DSIndex, DBIndex, ADataType, ADBType, AValue);
    if (!FResultSet) return TMCurrentRead::Empty;
    AValue.Kind = ADBType;
    return FResultSet->ReadColumn(DBIndex, ADBType, AValue);
}

// In direct mode there is nothing to write and no previous value: the
// previous getters answer the current value.

void TKMQuery::SetCurrentFieldNull(int DSIndex, int) {
    // The setters hand their write to CachedWrite as a lambda. It captures the arguments by
    // reference, so it must run before the setter returns and must not be stored.
    if (FCachedUpdates) CachedWrite(DSIndex, [&] { FCache->SetNull(DSIndex, false); });
}

void TKMQuery::SetCurrentStringFieldValue(int DSIndex, int, const AnsiString& Value) {
    if (FCachedUpdates) CachedWrite(DSIndex, [&] { FCache->SetString(DSIndex, false, Value); });
}

void TKMQuery::SetCurrentIntegerFieldValue(int DSIndex, int, int Value) {
    if (FCachedUpdates) CachedWrite(DSIndex, [&] { FCache->SetInteger(DSIndex, false, Value); });
}

void TKMQuery::SetCurrentFloatFieldValue(int DSIndex, int, double Value) {
    if (FCachedUpdates) CachedWrite(DSIndex, [&] { FCache->SetFloat(DSIndex, false, Value); });
}

void TKMQuery::SetCurrentExtendedFieldValue(int DSIndex, int, long double Value) {
    if (FCachedUpdates) CachedWrite(DSIndex, [&] { FCache->SetExtended(DSIndex, false, Value); });
}

void TKMQuery::SetCurrentDateTimeFieldValue(int DSIndex, int, TDateTime Value) {
    if (FCachedUpdates) CachedWrite(DSIndex, [&] { FCache->SetDateTime(DSIndex, false, Value); });
}

bool TKMQuery::WasPreviousFieldNull(int DSIndex, int DBIndex) {
    if (!FCachedUpdates) return IsCurrentFieldNull(DSIndex, DBIndex);
    // The answer tells which copy holds the earlier value: the saved one, the current one, or
    // none, which counts as null.
    switch (PreparePreviousRead(DSIndex, DBIndex)) {
        case psPrevious: return FCache->IsNull(DSIndex, true);
        case psCurrent: return FCache->IsNull(DSIndex, false);
        default: return true;
    }
}

AnsiString TKMQuery::GetPreviousStringFieldValue(int DSIndex, int DBIndex) {
    if (!FCachedUpdates) return GetCurrentStringFieldValue(DSIndex, DBIndex);
    const TPreviousSource source = PreparePreviousRead(DSIndex, DBIndex);
    // The flag picks the copy: true reads the saved previous value, false the current one. The
    // getters below do the same with their own empty value.
    return source == psNone ? AnsiString() : FCache->GetString(DSIndex, source == psPrevious);
}

int TKMQuery::GetPreviousIntegerFieldValue(int DSIndex, int DBIndex) {
    if (!FCachedUpdates) return GetCurrentIntegerFieldValue(DSIndex, DBIndex);
    const TPreviousSource source = PreparePreviousRead(DSIndex, DBIndex);
    return source == psNone ? 0 : FCache->GetInteger(DSIndex, source == psPrevious);
}

double TKMQuery::GetPreviousFloatFieldValue(int DSIndex, int DBIndex) {
    if (!FCachedUpdates) return GetCurrentFloatFieldValue(DSIndex, DBIndex);
    const TPreviousSource source = PreparePreviousRead(DSIndex, DBIndex);
    return source == psNone ? 0.0 : FCache->GetFloat(DSIndex, source == psPrevious);
}

long double TKMQuery::GetPreviousExtendedFieldValue(int DSIndex, int DBIndex) {
    if (!FCachedUpdates) return GetCurrentExtendedFieldValue(DSIndex, DBIndex);
    const TPreviousSource source = PreparePreviousRead(DSIndex, DBIndex);
    return source == psNone ? 0.0L : FCache->GetExtended(DSIndex, source == psPrevious);
}

TDateTime TKMQuery::GetPreviousDateTimeFieldValue(int DSIndex, int DBIndex) {
    if (!FCachedUpdates) return GetCurrentDateTimeFieldValue(DSIndex, DBIndex);
    const TPreviousSource source = PreparePreviousRead(DSIndex, DBIndex);
    return source == psNone ? 0.0 : FCache->GetDateTime(DSIndex, source == psPrevious);
}

// ---- User data and external index ----

void* TKMQuery::GetData() { return FCache->GetRowData(); }

// The pointer is kept with the cache's row, in direct mode too, and comes back through
// FCacheDeleteData when the cache gives it up.
void TKMQuery::SetData(void* D) { FCache->SetRowData(D); }

void* TKMQuery::GetExternalIndexData() {
    if (!GetActive()) return nullptr;
    // The value means a cache row in cached mode and the result set's own data in direct mode, so
    // it may only go back to UseExternalIndex of the same query in the same mode.
    if (FCachedUpdates) return FCache->GetCurrentRow();
    if (FForwardOnly || !FResultSet || !FResultSet->ExternalIndexSupport()) return nullptr;
    return FResultSet->GetExternalIndexData();
}

void* TKMQuery::UseExternalIndex(void* AIndexData) {
    if (!GetActive()) return nullptr;
    if (FCachedUpdates) {
        // The row in force before is returned so that the caller can put it back with a second
        // call, which lets uses nest. Null means that none was set, or that the query is closed or
        // cannot do this.
        void* previous = FCache->ExternalRow;
        // The cast checks nothing: AIndexData must be null or a row that GetExternalIndexData gave
        // in cached mode and that is still in the cache.
        FCache->ExternalRow = static_cast<TMDataCacheRow*>(AIndexData);
        return previous;
    }
    if (FForwardOnly || !FResultSet || !FResultSet->ExternalIndexSupport()) return nullptr;
    void* previous = FResultSet->GetExternalRow();
    FResultSet->SetExternalRow(AIndexData);
    return previous;
}
