#pragma once
// The SQL query: a record set whose rows come from a statement that a
// database link executes, with the named parameters of that statement.
//
// Two modes, chosen before opening:
// - direct (CachedUpdates off): every record-set operation goes straight to
//   the link's result set; the query is read-only;
// - cached (CachedUpdates on): rows are copied into a row cache as the cursor
//   needs them and can be inserted, changed and deleted there; each change
//   waits, with the values the row had before, until ApplyUpdates hands it to
//   OnUpdateRecord (which writes it to the database) or UndoUpdates reverts
//   it. The query never writes to the database by itself.
//
// The usual road: create the query, bind it to a link (SetLink), fill
// GetSQL(), SetForwardOnly(true), Open, read FieldByName(...) and Next until
// GetEof(), Close.
//
// One thread at a time.

#include <functional>
#include <memory>
#include <vector>

#include "library/data/TMCustomDataSet.h"
#include "library/data/TMParams.h"
#include "platform/TComponent.h"
#include "platform/TStrings.h"
#include "platform/Text.h"

class TKMQuery;
class TMCustomDBLink;
class TMCustomResultSet;
class TMDataCache;
class TMParam;

enum TMUpdateKind {
    mukModify = 0,
    mukInsert = 1,
    mukDelete = 2,
};

// Which pending changes ApplyUpdates and UndoUpdates walk. mumByKind walks
// every deletion first, then every modification, then every insertion; any
// value above mumDelete acts as mumDelete.
enum TMUpdateMethod {
    mumAll = 0,
    mumByKind = 1,
    mumModify = 2,
    mumInsert = 3,
    mumDelete = 4,
};

// What an OnUpdateRecord handler makes of one change: accept it as written,
// undo it, or leave it pending. Any value above murSkip acts as murSkip.
enum TMUpdateResult {
    murAccept = 0,
    murUndo = 1,
    murSkip = 2,
};

// UR comes preset to murAccept and Finish to false; Finish ends the walk
// after this row. The cache cursor stands on the row, so the query's fields
// read its current values and (GetPrevious…, GetWasNull) its values before
// the change.
using TKMQueryUpdateEvent = std::function<void(TKMQuery* Sender, TMUpdateKind UK, TMUpdateResult& UR, bool& Finish)>;

// The portions of a long-data parameter while its statement executes: the
// handler points *APPortion at the next bytes and sets *APPortionLength.
using TMLongDataPortion = const void*;
using TMParamGetLongDataEvent = std::function<void(TMParam* AParam, TMLongDataPortion* APPortion, int* APPortionLength,
                                                   int APortionIdx, int ABytesAlreadySent, int AParamUsageIdx)>;

class TKMQuery : public TMCustomDataSet {
    BRL_CLASS(TKMQuery, TMCustomDataSet)
    explicit TKMQuery(TComponent* AOwner);
    ~TKMQuery() override;

    // Frees the result set before the base closes the query.
    void BeforeDestruction() override;
    // Forgets a link or value dataset that goes away.
    void Notification(TComponent* AComponent, TOperation AOperation) override;

    // --- Statement and parameters ------------------------------------------------
    // The statement, one line per string; every change re-synchronises
    // Params with the names the text uses (":name").
    TStrings* GetSQL() const { return FSQL.get(); }
    void SetSQL(const TStrings* ASQL);  // copies the lines
    TMParams* GetParams() const { return FParams.get(); }
    void SetParams(const TMParams* AParams);  // copies the list
    int GetParamCount() const;
    TMParam* ParamByName(const AnsiString& AName) const;  // EMDataError 386 when absent
    TMParam* FindParam(const AnsiString& AName) const;    // null when absent
    // Runs the statement as one without a result through the link
    // (EMDataError 396 without a connected link); the rows are not touched.
    void ExecSQL();

    // --- Settings (EMDataError 342 where a change needs the query closed) --------------
    TMCustomDBLink* GetLink() const { return FLink; }
    // Leaves the old link's query list and joins the new one's; 342 when
    // open (the same link again does nothing).
    void SetLink(TMCustomDBLink* ALink);
    bool GetCachedUpdates() const { return FCachedUpdates; }
    void SetCachedUpdates(bool AValue);  // 342 when open, even unchanged
    bool GetAutoUndo() const { return FAutoUndo; }
    void SetAutoUndo(bool AValue) { FAutoUndo = AValue; }
    bool GetOpenEmpty() const { return FOpenEmpty; }
    void SetOpenEmpty(bool AValue);
    // Cached mode: a fetched row's values are imported from the result set
    // only when first read. Turning it off on an open cached query imports
    // every cached row (EMDataError 345 while updating).
    bool GetDelayLoad() const { return FDelayLoad; }
    void SetDelayLoad(bool AValue);
    bool GetForwardOnly() const { return FForwardOnly; }
    void SetForwardOnly(bool AValue);
    // The result is small by construction (a read by key, a block of listed
    // ids): a driver that reads results through a server-side cursor in
    // portions, so that a large result never sits whole in memory, reads
    // this one whole with the statement instead, saving the cursor's round
    // trips. Drivers without such a cursor ignore it.
    bool GetBoundedResult() const { return FBoundedResult; }
    void SetBoundedResult(bool AValue);
    // Trailing result columns read in portions (ReadLongDataPortion) instead
    // of being bound; negative is stored as 0.
    int GetLongDataColumnCount() const { return FLongDataColumnCount; }
    void SetLongDataColumnCount(int AValue);
    // The most rows the result set returns; 0 is no limit, negative is 0.
    int GetMaxRows() const { return FMaxRows; }
    void SetMaxRows(int AValue);
    // Default table whose columns give the parameters their types; trimmed.
    const AnsiString& GetTypeTable() const { return FTypeTable; }
    void SetTypeTable(const AnsiString& AValue);
    // Default dataset whose fields supply parameter values.
    TMCustomDataSet* GetValueDataSet() const { return FValueDataSet; }
    void SetValueDataSet(TMCustomDataSet* ADataSet);

    // --- Result set helpers ------------------------------------------------------
    // The next portion of a long-data column of the current row (see the
    // result set); EMDataError 341 when closed or without a result set.
    bool ReadLongDataPortion(void* Buffer, bool& IsNull, int& ReadLength, int BufferSize, bool Binary, int Column,
                             int* Remaining);
    // The driver's diagnostics and row counts when RecordDriverInfo is set;
    // created on first use, cleared at every execution.
    TStrings* GetDriverInfo();
    void ClearDriverInfo();
    // The current result set; null while closed, with OpenEmpty, or after a
    // cached query released it behind its last row.
    TMCustomResultSet* GetResultSet() const { return FResultSet.get(); }

    // --- Cached updates ------------------------------------------------------------
    int GetUpdatesCount() const { return FModifiedCount + FInsertedCount + FDeletedCount; }
    bool GetUpdatesPending() const { return GetUpdatesCount() > 0; }
    bool GetIsRecordInserted() const;
    bool GetIsRecordModified() const;
    bool GetIsRecordDeleted() const;
    void SaveUpdatePosition();
    void RestoreUpdatePosition();
    // Put the cache cursor on the first pending change from row 0, or from
    // the current row (AStay) or the one after it; false past the last row.
    bool GotoFirstModification(TMUpdateKind& AKind);
    bool GotoNextModification(TMUpdateKind& AKind, bool AStay);
    // Makes the change of the cache cursor's row final, or reverts it.
    // AStay tells whether another row moved into its place.
    void AcceptModification(bool& AStay);
    void UndoModification(bool& AStay);
    // Walk the pending changes; nothing in direct mode. EMDataError 345
    // when called during a walk.
    void ApplyUpdates(TMUpdateMethod AMethod);
    void UndoUpdates(TMUpdateMethod AMethod);
    void CheckNotUpdating() const;  // 345 during ApplyUpdates / UndoUpdates
    bool GetUpdating() const { return FUpdating; }

    // Cache fillers: the next result row into the cache; the values of the
    // current cache row from the result set.
    bool CopyOneRecord();
    void ImportOneFieldValue(int DSIndex, int DBIndex);
    void ImportAllFieldValues();

    // --- Record-set overrides --------------------------------------------------------
    bool GetReadOnly() const override { return !FCachedUpdates; }
    bool StoreReadOnly() const override { return false; }
    bool GetCountKnown() override;
    bool GetIsEmpty() override;
    bool UseFieldDBTypes() const override { return !FCachedUpdates; }
    void* GetData() override;
    void SetData(void* D) override;
    void* GetExternalIndexData() override;
    void* UseExternalIndex(void* AIndexData) override;

    // The ODBC result set appends the driver's diagnostics to GetDriverInfo
    // when a fetch returns success with information.
    bool RecordDriverInfo = false;

    TKMQueryUpdateEvent OnUpdateRecord;
    TMParamGetLongDataEvent OnParamGetLongData;

protected:
    int DoGetCount() override;
    void DoInsert() override;
    void DoAppend() override;
    void DoDelete() override;
    void DoExchange(int APosition) override;
    void DoActivate() override;
    void DoDeactivate() override;
    void DoSetPosition(int APosition) override;
    int GetRealPosition() override;

    bool IsCurrentFieldNull(int DSIndex, int DBIndex) override;
    AnsiString GetCurrentStringFieldValue(int DSIndex, int DBIndex) override;
    int GetCurrentIntegerFieldValue(int DSIndex, int DBIndex) override;
    double GetCurrentFloatFieldValue(int DSIndex, int DBIndex) override;
    long double GetCurrentExtendedFieldValue(int DSIndex, int DBIndex) override;
    TDateTime GetCurrentDateTimeFieldValue(int DSIndex, int DBIndex) override;
    TMCurrentRead ReadCurrentField(int DSIndex, int DBIndex, TMFieldType ADataType, TMFieldType ADBType,
                                   TMCurrentValue& AValue) override;
    void SetCurrentFieldNull(int DSIndex, int DBIndex) override;
    void SetCurrentStringFieldValue(int DSIndex, int DBIndex, const AnsiString& Value) override;
    void SetCurrentIntegerFieldValue(int DSIndex, int DBIndex, int Value) override;
    void SetCurrentFloatFieldValue(int DSIndex, int DBIndex, double Value) override;
    void SetCurrentExtendedFieldValue(int DSIndex, int DBIndex, long double Value) override;
    void SetCurrentDateTimeFieldValue(int DSIndex, int DBIndex, TDateTime Value) override;
    bool WasPreviousFieldNull(int DSIndex, int DBIndex) override;
    AnsiString GetPreviousStringFieldValue(int DSIndex, int DBIndex) override;
    int GetPreviousIntegerFieldValue(int DSIndex, int DBIndex) override;
    double GetPreviousFloatFieldValue(int DSIndex, int DBIndex) override;
    long double GetPreviousExtendedFieldValue(int DSIndex, int DBIndex) override;
    TDateTime GetPreviousDateTimeFieldValue(int DSIndex, int DBIndex) override;

private:
    // The statement text as it is handed on: every line followed by CR LF.
    // Joined again only after the lines changed: the longest statements (an
    // insert of many rows) run many times over.
    const AnsiString& SQLText() const;
    void FSQLChange(TObject* Sender);
    void FCacheDeleteData(TMDataCache* Sender, void* Data);
    void FreeResultSet();
    // A kept read opens again and again: the result set its last close
    // released serves the next open on the same link, with what it holds
    // for its columns, instead of a new one.
    std::unique_ptr<TMCustomResultSet> TakeResultSet();
    void ReleaseResultSet();
    void MatchColumns();
    // The result's columns are those the fields' remembered binding was
    // made for, and the fields are still the same.
    bool SameColumnsAsRemembered(int ACount) const;
    // MatchColumns' marks of the columns that got a field, kept for the
    // next open.
    std::vector<bool> FAssignedColumns;
    void ResetCachedCounts();

    // --- Cached mode (TKMQueryCache.cpp) ------------------------------------------------
    // The result set may still deliver rows behind the fetched ones.
    bool MoreRowsMayCome();
    // Copies every remaining row, restoring the cache cursor afterwards.
    void CopyAllRecords();
    // The state of the row the cache cursor stands on.
    int CursorState() const;
    bool IsCursorDeleted() const;
    int CachedCount();
    bool CachedIsEmpty();
    void CachedSetPosition(int APosition);
    bool StepForwardInCache();
    bool StepBackInCache();
    bool FetchForward(int AStart);
    void CachedDelete();
    int FindRowAfterDelete(int AStart, bool AInserted);
    // Before a value write: the row's clean values become its previous ones.
    int BeginCachedWrite();
    void EndCachedWrite(int AStateBefore);
    void CachedWrite(int DSIndex, const std::function<void()>& AStore);
    // Imports the field of the current row; true when the cache cell is to be
    // read, false for a row that has none (no row at all).
    bool PrepareCachedRead(int DSIndex, int DBIndex);
    enum TPreviousSource { psPrevious, psNone, psCurrent };
    TPreviousSource PreparePreviousRead(int DSIndex, int DBIndex);
    bool GotoModificationFrom(int AStart, TMUpdateKind& AKind);
    void WalkUpdates(TMUpdateMethod AMethod, bool AApply);
    void ImportField(int DSIndex, int DBIndex);

    std::unique_ptr<TMParams> FParams;
    std::unique_ptr<TStringList> FSQL;
    // The joined lines while FSQLTextValid; any change of the lines (told
    // before it is made) makes them invalid, and inside an update block of
    // the lines they are joined at every call.
    mutable AnsiString FSQLText;
    mutable bool FSQLTextValid = false;
    TMCustomDBLink* FLink = nullptr;
    bool FCachedUpdates = false;
    bool FAutoUndo = false;
    bool FOpenEmpty = false;
    bool FDelayLoad = true;
    bool FForwardOnly = false;
    bool FBoundedResult = false;
    int FLongDataColumnCount = 0;
    int FMaxRows = 0;
    AnsiString FTypeTable;
    TMCustomDataSet* FValueDataSet = nullptr;

    std::unique_ptr<TStringList> FDriverInfo;
    std::unique_ptr<TMCustomResultSet> FResultSet;
    // Released, holding nothing of the database (ReleaseResultSet).
    std::unique_ptr<TMCustomResultSet> FIdleResultSet;
    std::unique_ptr<TMDataCache> FCache;

    // Cached-mode bookkeeping: rows copied from the result set (also the
    // result row of the next copy), the pending changes by kind, the deleted
    // rows before the cache cursor, the saved cache position of a walk.
    int FFetchedCount = 0;
    int FModifiedCount = 0;
    int FInsertedCount = 0;
    int FDeletedCount = 0;
    int FDeletedBefore = 0;
    int FSavedUpdatePosition = -1;
    bool FUpdating = false;
};
