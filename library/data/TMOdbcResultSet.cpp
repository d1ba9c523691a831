/*
 * Runs a query over ODBC and lets a caller move through its rows and read their columns. Execute
 * takes a handle from the link's kept statements, binds parameters, runs the text, binds columns
 * to cells and fetches the first rowset; SetPosition fetches further when a row not yet read is
 * asked for. Positions divide into rowsets of RowsetSize rows. A scrollable result copies each
 * rowset into a cache, while a forward-only one reads the bound cells and so reaches only its
 * latest rows. The query gate is held while the statement is, and both are let go once the end is
 * reached.
 */
#include "library/data/TMOdbcResultSet.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "library/data/EMOdbcError.h"
#include "library/data/OdbcCall_p.h"
#include "library/data/OdbcParamBinding.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParams.h"
#include "library/foundation/TBrlList.h"

namespace {

constexpr SQLSMALLINT MaxColumnNameChars = 256;
// Room for a column name of a UTF-8 driver, whose bytes outnumber its
// characters.
constexpr SQLSMALLINT NameBufferBytes = 4 * MaxColumnNameChars;
constexpr SQLLEN ChunkBytes = 64 * 1024;

[[noreturn]] void RaiseOn(int number, SQLRETURN rc, SQLHSTMT st, TMOdbcTextCoding coding) {
    EMOdbcError::GenerateOdbcDriverErrors(number, rc, SQL_HANDLE_STMT, st, coding);
}

// The whole text value of a column of the current row, read with SQLGetData
// from its start; none for null. EMOdbcError ANumber when the driver fails.
std::optional<std::string> ReadWholeText(SQLHSTMT st, SQLUSMALLINT column, int number, TMOdbcTextCoding coding) {
    std::string value;
    std::string chunk(static_cast<size_t>(ChunkBytes), '\0');
    for (;;) {
        SQLLEN ind = 0;
        // Each call goes on where the one before stopped, and ind tells the bytes that were left
        // before the call, not the bytes delivered.
        const SQLRETURN rc = SQLGetData(st, column, SQL_C_CHAR, chunk.data(), ChunkBytes, &ind);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) RaiseOn(number, rc, st, coding);
        if (ind == SQL_NULL_DATA) return std::nullopt;
        // A full chunk ends in a zero byte and so carries 65535 bytes of the value. Of 100000
        // bytes the first call reports 100000 and gives 65535; the second reports 34465 and gives
        // them all.
        SQLLEN got = ind == SQL_NO_TOTAL || ind > ChunkBytes - 1 ? ChunkBytes - 1 : ind;
        if (got < 0) got = 0;
        value.append(chunk.data(), static_cast<size_t>(got));
        // Success with info means the value was cut and more follows; plain success marks the last
        // part.
        if (rc == SQL_SUCCESS) break;
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// TMOdbcRowsetCache

TMOdbcRowsetCache::TMOdbcRowsetCache(const std::vector<std::unique_ptr<TMOdbcFieldData>>& AColumns, bool ASingleRow,
                                     int AColumnCount)
    : FColumns(AColumns), FHandles(TMOdbcResultSet::RowsetSize) {
    const int count = std::min<int>(AColumnCount, static_cast<int>(AColumns.size()));
    FCells.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TMOdbcFieldData& column = *AColumns[static_cast<size_t>(i)];
        FCells.push_back(column.NewDataBuffer());
        // A single-row fetch has filled only row 0 of the bound cells; the further rows of this
        // cache come later through CopyCurrentRow.
        if (ASingleRow) column.CopyRowTo(*FCells.back(), 0);
        else column.CopyRowsTo(*FCells.back());
    }
    // Each handle carries the address of this cache, so the cache must stay where it was made. The
    // result set therefore holds its caches by pointer.
    for (int r = 0; r < TMOdbcResultSet::RowsetSize; ++r) FHandles[static_cast<size_t>(r)] = {this, r};
}

TMOdbcRowsetCache::~TMOdbcRowsetCache() = default;

void TMOdbcRowsetCache::CopyCurrentRow(int ARow) {
    // In single-row fetching the bound cells hold just the row fetched last; ARow is the place it
    // gets in the cache.
    for (size_t i = 0; i < FCells.size(); ++i) FColumns[i]->CopyRowTo(*FCells[i], ARow);
}

// ---------------------------------------------------------------------------
// TMOdbcResultSet

TMOdbcResultSet::TMOdbcResultSet(TMOdbcLink* ALink, TKMQuery* AQuery)
    : TMCustomResultSet(ALink, AQuery), FOdbcLink(ALink), FForwardOnly(AQuery && AQuery->GetForwardOnly()) {}

TMOdbcResultSet::~TMOdbcResultSet() {
    FCaches.clear();
    // An exception leaving a destructor would end the program.
    try {
        CloseStatement();
    } catch (...) {
        // The statement is gone either way.
    }
    FColumns.reset();
}

bool TMOdbcResultSet::Release() {
    // The handle goes back before the columns are dropped, so this object cannot fetch through it
    // into cells that are gone.
    CloseStatement();
    ResetState();
    // The handle's state takes the cells back for its next read.
    FColumns.reset();
    FTextColumns.clear();
    FBoundColumnCount = 0;
    FLongDataColumnCount = 0;
    FLongColumn = -1;
    FLongValue.clear();
    SetExternalRow(nullptr);
    return true;
}

void TMOdbcResultSet::ResetState() {
    // At the end with no rowset is how the other methods know a result without rows: GetPosition
    // answers -1, ReadColumn answers Empty, and GetLongDataPortion raises.
    FAtEnd = true;
    FRowsetCount = 0;
    FRowsInLastRowset = 0;
    FBufferedRow = 0;
    FUnfetched = 0;
    FCurrentRowset = 0;
    FCurrentRow = -1;
    FCaches.clear();
}

void TMOdbcResultSet::CloseStatement() {
    // Execute, Release, the end of the data and the destructor all come here, so a second call
    // must do nothing. It also leaves the query gate alone when there is no handle; the catch in
    // Execute covers that case.
    if (!FStatement) return;
    {
        TOdbcGate call(Link(), TMOdbcSynchronizer::skCall);
        // The key goes with a kept handle; the next run makes its own.
        Link()->Statements().GiveBack(std::move(FStatementKey), FTaken, FStatementReusable, FParamsSerial);
        FStatementKey.clear();
        FStatement = nullptr;
        FTaken = {};
        FStatementReusable = false;
    }
    if (FHoldsQueryGate) {
        // Cleared before the call, so that the gate cannot be left twice.
        FHoldsQueryGate = false;
        Link()->LeavingQuery();
    }
}

void TMOdbcResultSet::RecordInfo(SQLRETURN ARc) {
    TKMQuery* query = GetQuery();
    // The driver's messages belong to its last call on the handle and the next call clears them,
    // so this must run straight after the call that gave ARc.
    if (ARc == SQL_SUCCESS_WITH_INFO && query && query->RecordDriverInfo)
        Link()->DoRecordDriverInfo(FStatement, query->GetDriverInfo());
}

bool TMOdbcResultSet::Bounded() const {
    const TKMQuery* query = GetQuery();
    return query && query->GetBoundedResult();
}

void TMOdbcResultSet::SetAttr(SQLINTEGER AAttribute, SQLPOINTER AValue, int ANumber) {
    const SQLRETURN rc = SQLSetStmtAttr(FStatement, AAttribute, AValue, 0);
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(Link(), ANumber, rc, SQL_HANDLE_STMT, FStatement);
}

void TMOdbcResultSet::SetAttrOnce(SQLULEN& ASet, SQLULEN AValue, SQLINTEGER AAttribute, int ANumber) {
    if (ASet == AValue) return;
    SetAttr(AAttribute, OdbcAttr(AValue), ANumber);
    // Noted only once the driver took the value, so a refused one is set again next time.
    ASet = AValue;
}

// ---------------------------------------------------------------------------
// Execution

void TMOdbcResultSet::Execute(const AnsiString& Text, TMParams* Params) {
    TKMQuery* query = GetQuery();
    if (query) query->ClearDriverInfo();
    // The handle of the last run goes back first, so that this run may take it again for the same
    // text.
    CloseStatement();
    ResetState();
    // Columns the handle's state shares stay with it for the next read.
    if (FColumns.use_count() == 1) FColumns->clear();
    else FColumns.reset();
    FTextColumns.clear();
    FWholeKept = false;
    FRowsBefore = 0;
    FBoundColumnCount = 0;
    FLongColumn = -1;
    FForwardOnly = query && query->GetForwardOnly();
    const int requested = query ? query->GetLongDataColumnCount() : 0;
    // Long values are read from the row the cursor stands on and are not cached, hence
    // forward-only without cached updates. The test of requested comes first because it also
    // proves that query is not null.
    FLongDataColumnCount = requested > 0 && ForwardOnly() && !query->GetCachedUpdates() ? requested : 0;
    // Long data needs the cursor on one single row, so asking for it turns rowset fetching off.
    FMultiRow = FLongDataColumnCount == 0 && Link()->GetMultiRowFetching();
    FDriverCompletesRowsets = Link()->GetDriverCompletesRowsets();

    const bool longDataAllowed = query && query->OnParamGetLongData;
    TOdbcParamText withoutParams;
    const TOdbcParamText& paramText = PrepareParamText(Params, Link(), Text, query, withoutParams);
    const std::vector<int>& markers = paramText.Markers;
    const AnsiString& odbcText = paramText.OdbcText;
    const std::string& driverText = paramText.DriverText;
    // A serial of 0 says that there are no markers, and ExecuteOnStatement then looks for no
    // earlier bindings.
    FParamsSerial = Params && !markers.empty() ? Params->GetSerial() : 0;

    // The query gate stays held as long as the statement lives
    // (CloseStatement leaves it); the call gate for this execution only.
    TOdbcGate queryGate(Link(), TMOdbcSynchronizer::skQuery);
    TOdbcGate callGate(Link(), TMOdbcSynchronizer::skCall);
    // From here the gate no longer ends with this scope: FHoldsQueryGate tells CloseStatement, or
    // the catch below, to leave it.
    queryGate.Keep();
    FHoldsQueryGate = true;
    try {
        // A driver decides how to run a statement from its cursor setting
        // when it first runs it, so a kept statement stays with one setting.
        FStatementKey = (Bounded() ? "b" : "r") + driverText;
        SQLRETURN rc = SQL_SUCCESS;
        // A kept statement may have been prepared before another program
        // changed its table (a server then refuses the old plan): outside a
        // transaction such a statement is given up and prepared afresh once.
        // A read with a row limit is never kept: SQLite's driver stops at the
        // limit without resetting the engine's statement, and closing the
        // handle does not reset it either; only freeing it ends the read
        // transaction that would otherwise hold off every other writer.
        const bool limited = query && query->GetMaxRows() > 0;
        const bool keepable =
            !limited && (!markers.empty() || Link()->KeepsTextWithoutParameters(FStatementKey, odbcText));
        // Kept or not: the driver describes the columns by the schema the
        // connection knows, so every read makes sure it knows the schema of
        // now (outside a transaction; see CheckKeptStatements).
        Link()->CheckKeptStatements();
        for (int attempt = 0;; ++attempt) {
            FTaken = Link()->Statements().Take(FStatementKey, Link()->GetHDbc(), rc, keepable, FParamsSerial);
            FStatement = FTaken.Handle;
            if (!FStatement) RaiseOdbc(Link(), 414, rc, SQL_HANDLE_DBC, Link()->GetHDbc());
            const bool reused = FTaken.Prepared;
            // Only a reused handle can fail because of an old plan, and it gets one more attempt.
            // With a long-data event there is none, since the caller would be asked for its data
            // twice.
            const bool mayRetry = reused && attempt == 0 && !longDataAllowed && !Link()->GetInTransaction();
            if (ExecuteOnStatement(Params, paramText, mayRetry, rc)) break;
            Link()->Statements().GiveBack(FStatementKey, FTaken, false);
            // If the next Take gives no handle and raises, the catch must see a null FStatement to
            // leave the query gate.
            FStatement = nullptr;
            FTaken = {};
            TMCustomParamBuf::ResetParamBuffers(Params);
        }

        DescribeAndBind(WalkToColumns(rc));
        FirstFetch();
        FStatementReusable = true;
        // A result that ended within the first fetches needs its handle no longer: the rows are in
        // the caches or the bound cells. Handle and query gate are free before the caller reads
        // anything.
        if (FAtEnd) CloseStatement();
    } catch (...) {
        // CloseStatement returns at once without a handle, so the gate is left here. With a
        // handle, the next Execute, Release or the destructor closes it and leaves the gate then.
        if (!FStatement && FHoldsQueryGate) {
            FHoldsQueryGate = false;
            Link()->LeavingQuery();
        }
        TMCustomParamBuf::ResetParamBuffers(Params);
        throw;
    }
    // The buffers stay for the next run, which takes them again where they
    // serve (CreateParamBuffers).
}

bool TMOdbcResultSet::ExecuteOnStatement(TMParams* Params, const TOdbcParamText& AText, bool AMayRetry,
                                         SQLRETURN& ARc) {
    TKMQuery* query = GetQuery();
    const bool longDataAllowed = query && query->OnParamGetLongData;
    // A kept statement has the attributes its last run set: only a value
    // that changes is set again.
    TOdbcStatementState& state = *FTaken.State;
    if (!state.CursorAttrsSet) {
        SetAttr(SQL_ATTR_ROW_BIND_TYPE, OdbcAttr(SQL_BIND_BY_COLUMN), 431);
        SetAttr(SQL_ATTR_CURSOR_TYPE, OdbcAttr(Link()->GetResultCursorType()), 435);
        SetAttr(SQL_ATTR_CONCURRENCY, OdbcAttr(SQL_CONCUR_READ_ONLY), 436);
        state.CursorAttrsSet = true;
    }
    // An earlier run of this handle found that its values may outgrow the cells. Taking that over
    // before the array size is set saves changing the size twice in each run.
    if (state.SingleRowsForCells) FMultiRow = false;
    SetAttrOnce(state.RowArraySize, FMultiRow ? RowsetSize : 1, SQL_ATTR_ROW_ARRAY_SIZE, 432);
    if (!state.RowPointersSet) {
        // The driver keeps these addresses for as long as the handle lives, which may be longer
        // than this object. The count and the status array therefore belong to the handle's state.
        SetAttr(SQL_ATTR_ROWS_FETCHED_PTR, &state.RowsFetched, 434);
        SetAttr(SQL_ATTR_ROW_STATUS_PTR,
                Link()->GetODBCOracle11FetchScrollProblem() ? &state.RowStatus[20] : &state.RowStatus[0], 438);
        state.RowPointersSet = true;
    }
    // 0 means no limit to the driver, and a negative limit is taken as 0.
    const int maxRows = query ? std::max(0, query->GetMaxRows()) : 0;
    SetAttrOnce(state.MaxRows, static_cast<SQLULEN>(maxRows), SQL_ATTR_MAX_ROWS, 437);
    SetAttrOnce(state.QueryTimeout, static_cast<SQLULEN>(Link()->GetQueryTimeout()), SQL_ATTR_QUERY_TIMEOUT, 441);

    // The markers of a kept handle stay bound to this list's buffers from
    // its last run; only those whose buffer moved are bound again.
    BindAndStoreParams(Params, AText, FStatement, state, FParamsSerial && FTaken.BoundFor == FParamsSerial,
                       longDataAllowed);
    if (Link()->GetDriverNeedsLongDataLength()) CollectLongData(Params, longDataAllowed ? query : nullptr);

    {
        const int timeout = Link()->GetQueryTimeout();
        // The watch covers the execution and the sending of long data, up to the end of this
        // block; without a time-out it gets no watchdog.
        TOdbcWatchdog::TWatch watch(timeout > 0 ? Link()->GetWatchdog() : nullptr, FStatement, timeout);
        Link()->UseCursorFetch(!Bounded(), 433);
        SQLRETURN rc = Link()->PrepareAndExecute(FTaken, AText.DriverText);
        Link()->ForgetDefinitionsAfterRun(FTaken, AText.OdbcText);
        // The driver asks for the values of data-at-execution parameters in this way, and the
        // statement runs only when it has them all.
        while (rc == SQL_NEED_DATA)
            rc = PutLongData(Params, FStatement, longDataAllowed ? query : nullptr, Link()->GetValueCoding());
        // No data is no failure here: an update or delete that touched no row answers so.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            // A run the watch stopped is raised instead of tried again, as a second attempt could
            // wait the whole time once more.
            if (AMayRetry && !watch.Fired()) return false;
            RaiseStatement(Link(), 416, rc, FStatement, watch);
        }
        ARc = rc;
    }
    return true;
}

// Skips the results without columns that a batch may give first, such as the row counts of
// updates, and stops at the first one with columns. An answer of 0 makes DescribeAndBind bind
// nothing and FirstFetch leave an empty result.
SQLSMALLINT TMOdbcResultSet::WalkToColumns(SQLRETURN ARc) {
    SQLRETURN rc = ARc;
    for (;;) {
        // Recorded before SQLNumResultCols, which would clear the messages of the call before.
        RecordInfo(rc);
        SQLSMALLINT n = 0;
        const SQLRETURN nrc = SQLNumResultCols(FStatement, &n);
        if (!SQL_SUCCEEDED(nrc)) RaiseOdbc(Link(), 417, nrc, SQL_HANDLE_STMT, FStatement);
        if (n < 0) n = 0;
        if (n > 0 || rc == SQL_NO_DATA) return n;
        rc = SQLMoreResults(FStatement);
        if (rc == SQL_NO_DATA) return 0;
        if (!SQL_SUCCEEDED(rc)) RaiseOdbc(Link(), 444, rc, SQL_HANDLE_STMT, FStatement);
    }
}

bool TMOdbcResultSet::MayOutgrowCells() const {
    for (const auto& column : *FColumns) {
        const TMOdbcTypeLayout& layout = column->GetLayout();
        if (!layout.IsText()) continue;
        // Where values may be longer than their declared column, the size proves nothing, so one
        // text column is enough for a yes.
        if (!Link()->GetDriverKeepsColumnSizes()) return true;
        const SQLULEN size = layout.ColumnSize;
        // A size of 0 is unknown. A column of 4000 characters in cells bound for 255 may be cut,
        // one of 40 may not.
        if (size == 0 || size > static_cast<SQLULEN>(layout.BoundSize)) return true;
    }
    return false;
}

// The result refers into the handle's list and holds only until the next call, which may clear the
// list or move it.
const TOdbcStatementState::TColumn& TMOdbcResultSet::DescribeColumn(int AIndex) {
    // The driver describes a kept statement as it did when it was prepared
    // (the statements are all given up when the schema changes): its first
    // description serves every run. Any other driver is asked each run.
    std::vector<TOdbcStatementState::TColumn>& described = FTaken.State->Described;
    const bool remember = Link()->GetDriverDescribesByOldSchema() && FTaken.Keepable;
    if (remember && AIndex < static_cast<int>(described.size())) return described[static_cast<size_t>(AIndex)];
    SQLCHAR name[NameBufferBytes + 1] = {};
    SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    const SQLRETURN rc = SQLDescribeCol(FStatement, static_cast<SQLUSMALLINT>(AIndex + 1), name, NameBufferBytes + 1,
                                        &nameLength, &sqlType, &size, &digits, &nullable);
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(Link(), 418, rc, SQL_HANDLE_STMT, FStatement);
    AnsiString decoded = OdbcDecodeText(reinterpret_cast<const char*>(name), Link()->GetStatementCoding());
    // Both the driver's bytes and the decoded characters are limited: a name of 300 ASCII letters
    // fits the 1024-byte buffer but exceeds 256 characters and is refused.
    if (nameLength > NameBufferBytes || static_cast<int>(decoded.size()) > MaxColumnNameChars)
        throw EMOdbcError(EMOdbcError::ColumnNameTooLong, 0);
    // Columns are described in their order, so the next one is the one the
    // description lacks.
    if (!remember || AIndex != static_cast<int>(described.size())) described.clear();
    described.push_back({std::move(decoded), sqlType, size, digits});
    return described.back();
}

// Leaves FColumns and FTextColumns ready for fetching, either with the cells the handle is still
// bound to or with new ones. It needs the executed statement, since a description may have to be
// asked for.
void TMOdbcResultSet::TakeColumns(int ABound) {
    TOdbcStatementState& state = *FTaken.State;
    const bool remember = Link()->GetDriverDescribesByOldSchema() && FTaken.Keepable;
    // Bound to this handle by its last read, described as this one is (the
    // description is the same as long as the handle is kept), and let go of
    // by that read: the fetches of this run go to the same cells.
    if (remember && state.Columns && state.Columns.use_count() == 1 && state.BoundColumns == ABound &&
        static_cast<int>(state.Columns->size()) == ABound) {
        FColumns = state.Columns;
        FTextColumns.reserve(static_cast<size_t>(ABound));
        for (int i = 0; i < ABound; ++i) {
            TMOdbcFieldData& column = *(*FColumns)[static_cast<size_t>(i)];
            // Whole values of the last run belong to rows that are gone and must not stand in for
            // the new ones.
            column.Cells().ClearWholeValues();
            if (column.GetLayout().IsText()) FTextColumns.push_back(i);
        }
        FBoundColumnCount = ABound;
        return;
    }
    state.Columns.reset();
    // The columns of the handle's last read stay bound to its cells, gone
    // or still read by it; the columns bound here take new ones, and one
    // bound there that is not bound here would be fetched into them.
    if (state.BoundColumns > ABound) {
        const SQLRETURN rc = SQLFreeStmt(FStatement, SQL_UNBIND);
        if (!SQL_SUCCEEDED(rc)) RaiseOdbc(Link(), 420, rc, SQL_HANDLE_STMT, FStatement);
    }
    state.BoundColumns = 0;
    const TMOdbcTextCoding coding = Link()->GetStatementCoding();
    if (!FColumns) FColumns = std::make_shared<TColumns>();
    FColumns->reserve(static_cast<size_t>(ABound));
    FTextColumns.reserve(static_cast<size_t>(ABound));
    for (int i = 0; i < ABound; ++i) {
        const TOdbcStatementState::TColumn& column = DescribeColumn(i);
        // The cells have room for a full rowset even if rows are fetched singly, because
        // DescribeAndBind settles that only after the layouts are known.
        FColumns->push_back(std::make_unique<TMOdbcFieldData>(column.Name, RowsetSize, column.Digits, column.Size,
                                                              column.SqlType, coding));
        FColumns->back()->BindColumn(FStatement, static_cast<SQLUSMALLINT>(i + 1));
        // Counted up with each column, so a failure part way does not leave the count of a full
        // set.
        state.BoundColumns = i + 1;
        if (FColumns->back()->GetLayout().IsText()) FTextColumns.push_back(i);
        FBoundColumnCount = i + 1;
    }
    // Sharing the list keeps the cells alive while the kept handle is bound to them, even after
    // this object has let go of its own pointer.
    if (remember) state.Columns = FColumns;
}

void TMOdbcResultSet::DescribeAndBind(SQLSMALLINT AColumns) {
    // The long columns are the last ones of the row. Of 6 columns with 2 asked for, 1 to 4 are
    // bound and 5 and 6 are left to GetLongDataPortion; asking for more than there are makes them
    // all long.
    FLongDataColumnCount = std::min<int>(FLongDataColumnCount, AColumns);
    TakeColumns(AColumns - FLongDataColumnCount);
    // A rowset whose cut values the driver cannot complete is not fetched:
    // such results are read a row at a time.
    if (FMultiRow && !FDriverCompletesRowsets && !Link()->GetDriverRereadsRows() && MayOutgrowCells()) {
        FMultiRow = false;
        // The array size must change together with FMultiRow and before the first fetch, since
        // Fetch counts at most one row when FMultiRow is off.
        SetAttrOnce(FTaken.State->RowArraySize, 1, SQL_ATTR_ROW_ARRAY_SIZE, 432);
        // Described once for as long as the handle is kept: so are its reads.
        FTaken.State->SingleRowsForCells = Link()->GetDriverDescribesByOldSchema() && FTaken.Keepable;
    }
}

// Replaces the text values that were cut to their cells by whole ones, right after the fetch while
// the cursor is still on these rows. Only text columns are looked at, because the other types have
// a fixed size.
void TMOdbcResultSet::CompleteLongValues(SQLULEN ARows, int ANumber) {
    if (FMultiRow && !FDriverCompletesRowsets) return RereadCutValues(ARows, ANumber);
    for (const int c : FTextColumns) {
        TMOdbcCells& cells = (*FColumns)[static_cast<size_t>(c)]->Cells();
        const SQLLEN capacity = cells.Layout().TextCapacity();
        const SQLLEN* indicators = cells.Indicators();
        for (SQLULEN r = 0; r < ARows; ++r) {
            const int row = static_cast<int>(r);
            // What TMOdbcCells::IsCut tells, without a call per cell.
            if (indicators[row] != SQL_NO_TOTAL && indicators[row] <= capacity) continue;
            if (FMultiRow) {
                const SQLRETURN rc =
                    SQLSetPos(FStatement, static_cast<SQLSETPOSIROW>(r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE);
                if (!SQL_SUCCEEDED(rc)) RaiseOdbc(Link(), ANumber, rc, SQL_HANDLE_STMT, FStatement);
            }
            std::optional<std::string> whole =
                ReadWholeText(FStatement, static_cast<SQLUSMALLINT>(c + 1), ANumber, Link()->GetValueCoding());
            if (!whole) {
                cells.Indicators()[row] = SQL_NULL_DATA;
                continue;
            }
            // Makes the next Fetch clear the whole values; while it is false, Fetch saves the walk
            // over the columns.
            FWholeKept = true;
            cells.SetWhole(row, std::move(*whole));
        }
    }
}

// Completes cut values for a driver that cannot read them inside a rowset. The cuts are all noted
// first, since the cells are filled anew before the whole values go in.
void TMOdbcResultSet::RereadCutValues(SQLULEN ARows, int ANumber) {
    struct TCut {
        int Column;
        int Row;
        std::optional<std::string> Whole;
    };
    std::vector<TCut> cuts;
    for (const int c : FTextColumns) {
        const TMOdbcCells& cells = (*FColumns)[static_cast<size_t>(c)]->Cells();
        const SQLLEN capacity = cells.Layout().TextCapacity();
        const SQLLEN* indicators = cells.Indicators();
        for (SQLULEN r = 0; r < ARows; ++r)
            if (indicators[r] == SQL_NO_TOTAL || indicators[r] > capacity) cuts.push_back({c, static_cast<int>(r), {}});
    }
    if (cuts.empty()) return;
    // Without rereading there is no way to the rest of the value, and an error is raised rather
    // than a cut text handed out.
    if (!Link()->GetDriverRereadsRows()) RaiseOdbc(Link(), ANumber, SQL_SUCCESS_WITH_INFO, SQL_HANDLE_STMT, FStatement);
    const auto check = [&](SQLRETURN rc) {
        if (!SQL_SUCCEEDED(rc)) RaiseOdbc(Link(), ANumber, rc, SQL_HANDLE_STMT, FStatement);
    };
    // The rowset's first row by its number in the result, counted from 1.
    const auto first = static_cast<SQLLEN>(FRowsBefore) + 1;
    // Each row with a cut value is fetched alone, into no cells, and its
    // values are read whole; then the rowset is fetched again into the
    // cells, which leaves the cursor where the first fetch did.
    check(SQLFreeStmt(FStatement, SQL_UNBIND));
    SetAttrOnce(FTaken.State->RowArraySize, 1, SQL_ATTR_ROW_ARRAY_SIZE, 432);
    // By row, so that each row is fetched once, and then by rising column, the order in which many
    // drivers insist on being read.
    std::sort(cuts.begin(), cuts.end(),
              [](const TCut& a, const TCut& b) { return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column; });
    int fetchedRow = -1;
    for (TCut& cut : cuts) {
        if (cut.Row != fetchedRow) {
            check(SQLFetchScroll(FStatement, SQL_FETCH_ABSOLUTE, first + cut.Row));
            fetchedRow = cut.Row;
        }
        cut.Whole =
            ReadWholeText(FStatement, static_cast<SQLUSMALLINT>(cut.Column + 1), ANumber, Link()->GetValueCoding());
    }
    // Columns and array size are restored before the rowset is fetched again, or its rows would
    // not reach the cells.
    for (int i = 0; i < FBoundColumnCount; ++i)
        (*FColumns)[static_cast<size_t>(i)]->BindColumn(FStatement, static_cast<SQLUSMALLINT>(i + 1));
    SetAttrOnce(FTaken.State->RowArraySize, RowsetSize, SQL_ATTR_ROW_ARRAY_SIZE, 432);
    check(SQLFetchScroll(FStatement, SQL_FETCH_ABSOLUTE, first));
    // Another number of rows means that the result changed in between, and the whole values could
    // belong to other rows.
    if (FTaken.State->RowsFetched != ARows) RaiseOdbc(Link(), ANumber, SQL_ERROR, SQL_HANDLE_STMT, FStatement);
    // Only now, after the second fetch: it wrote the cut texts and their indicators into the cells
    // once more.
    for (TCut& cut : cuts) {
        TMOdbcCells& cells = (*FColumns)[static_cast<size_t>(cut.Column)]->Cells();
        if (!cut.Whole) {
            cells.Indicators()[cut.Row] = SQL_NULL_DATA;
            continue;
        }
        FWholeKept = true;
        cells.SetWhole(cut.Row, std::move(*cut.Whole));
    }
}

SQLULEN TMOdbcResultSet::Fetch(int ANumber) {
    SQLULEN& fetched = FTaken.State->RowsFetched;
    // A driver that leaves the count untouched then reports no rows instead of those of the fetch
    // before.
    fetched = 0;
    // Lets GetLongDataPortion see that a long value it keeps belongs to an earlier row.
    ++FFetchSerial;
    if (FWholeKept) {
        for (auto& column : *FColumns) column->Cells().ClearWholeValues();
        FWholeKept = false;
    }
    const int timeout = Link()->GetQueryTimeout();
    SQLRETURN rc;
    if (timeout > 0) {
        TOdbcWatchdog::TWatch watch(Link()->GetWatchdog(), FStatement, timeout);
        rc = SQLFetchScroll(FStatement, SQL_FETCH_NEXT, 0);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) RaiseStatement(Link(), ANumber, rc, FStatement, watch);
    } else {
        // Without a time-out there is nothing to watch: a fetch of a walk
        // arms no watch.
        rc = SQLFetchScroll(FStatement, SQL_FETCH_NEXT, 0);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            const TOdbcWatchdog::TWatch unwatched(nullptr, FStatement, 0);
            RaiseStatement(Link(), ANumber, rc, FStatement, unwatched);
        }
    }
    if (rc == SQL_NO_DATA) return 0;
    RecordInfo(rc);
    // The count is held to the rows that were asked for, whatever the driver wrote.
    const SQLULEN rows = std::min<SQLULEN>(fetched, FMultiRow ? RowsetSize : 1);
    CompleteLongValues(rows, ANumber);
    // Added last, because RereadCutValues takes the sum as the rows before this rowset.
    FRowsBefore += rows;
    return rows;
}

void TMOdbcResultSet::FirstFetch() {
    SQLULEN rows = 0;
    // A statement without columns, such as an update, has nothing to fetch and ends as an empty
    // result.
    if (FBoundColumnCount + FLongDataColumnCount > 0) {
        try {
            rows = Fetch(421);
        } catch (...) {
            // After a failed fetch the object shows an empty result; the handle stays for
            // CloseStatement.
            ResetState();
            throw;
        }
    }
    if (rows == 0) return ResetState();
    FCurrentRowset = 0;
    FCurrentRow = 0;
    FAtEnd = false;
    FRowsetCount = 1;
    if (FMultiRow) {
        FBufferedRow = 0;
        FUnfetched = 0;
        if (!ForwardOnly()) FCaches.push_back(std::make_unique<TMOdbcRowsetCache>(*FColumns, false, FBoundColumnCount));
        FRowsInLastRowset = static_cast<int>(rows);
        // Fewer rows than asked for mean the end. A result that fills the rowset exactly is known
        // to end only when the next fetch brings nothing.
        FAtEnd = FRowsInLastRowset < RowsetSize;
        return;
    }
    FRowsInLastRowset = 1;
    if (ForwardOnly()) {
        FBufferedRow = 0;
        // In forward-only single-row reading FUnfetched counts the rows of the latest rowset still
        // to come. Were RowsetSize 100, one row read leaves 99, and SetPosition takes 1 * 100 - 99
        // = 1 row as read.
        FUnfetched = RowsetSize - 1;
        return;
    }
    FCaches.push_back(std::make_unique<TMOdbcRowsetCache>(*FColumns, true, FBoundColumnCount));
    // Fills the cache row by row up to a full rowset, so that positions are reckoned just as with
    // rowset fetching.
    while (FRowsInLastRowset < RowsetSize) {
        if (Fetch(424) == 0) {
            FAtEnd = true;
            break;
        }
        FCaches.back()->CopyCurrentRow(FRowsInLastRowset++);
    }
    if (FRowsInLastRowset < RowsetSize) FAtEnd = true;
}

// ---------------------------------------------------------------------------
// Positioning

int TMOdbcResultSet::GetPosition() {
    if (FAtEnd && FRowsetCount <= 0) return -1;
    // With a RowsetSize of 100, row 5 of rowset 2 is position 205.
    return FCurrentRowset * RowsetSize + FCurrentRow;
}

int TMOdbcResultSet::GetCount() {
    // Counting fetches everything that is left and then returns to this position. A forward-only
    // result keeps its latest rows only, so reading at the old position may raise afterwards.
    const int remembered = GetPosition();
    while (!GetFetchedAll()) SetPositionCommonCode(GetPosition() + RowsetSize);
    SetPositionCommonCode(remembered);
    // All rowsets but the last are full: 3 rowsets of 100 with 40 rows in the last make 240.
    return FRowsetCount > 0 ? (FRowsetCount - 1) * RowsetSize + FRowsInLastRowset : 0;
}

void TMOdbcResultSet::PlaceOn(int APosition) {
    FCurrentRowset = FRowsetCount - 1;
    // A position beyond the end lands on the last row: with 240 rows in rowsets of 100, position
    // 999 gives rowset 2, row 39.
    FCurrentRow = std::clamp(APosition - FCurrentRowset * RowsetSize, 0, std::max(0, FRowsInLastRowset - 1));
}

void TMOdbcResultSet::SetPosition(int Position) {
    if (GetIsEmpty()) return;
    const int p = std::max(0, Position);
    // A row of an earlier rowset needs no fetch. A forward-only result takes the position too, and
    // CellOf raises when a column is read there.
    if (p < (FRowsetCount - 1) * RowsetSize) {
        FCurrentRowset = p / RowsetSize;
        FCurrentRow = p % RowsetSize;
        return;
    }
    // The last test compares with the number of rows read so far; FUnfetched is 0 unless a
    // forward-only result is read row by row.
    if (FAtEnd || !FStatement || p < FRowsetCount * RowsetSize - FUnfetched) return PlaceOn(p);
    {
        TOdbcGate call(Link(), TMOdbcSynchronizer::skCall);
        FetchTo(p);
        PlaceOn(p);
    }
    // Stands after the block because CloseStatement enters the call gate itself. The rows already
    // read remain in the caches or the bound cells.
    if (FAtEnd) CloseStatement();
}

// Reads on until APosition is among the rows read or the data ends. SetPosition calls it only for
// a row not read yet, so each of the three ways starts with a fetch.
void TMOdbcResultSet::FetchTo(int APosition) {
    if (FMultiRow) {
        do {
            const SQLULEN rows = Fetch(424);
            // An empty fetch adds no rowset, so the full one before it remains the last and the
            // counts still fit it.
            if (rows > 0) {
                if (!ForwardOnly())
                    FCaches.push_back(std::make_unique<TMOdbcRowsetCache>(*FColumns, false, FBoundColumnCount));
                ++FRowsetCount;
                FRowsInLastRowset = static_cast<int>(rows);
            }
            if (rows < static_cast<SQLULEN>(RowsetSize)) FAtEnd = true;
        } while (!FAtEnd && APosition >= FRowsetCount * RowsetSize);
        return;
    }
    if (ForwardOnly()) {
        do {
            if (Fetch(424) == 0) {
                FAtEnd = true;
                FUnfetched = 0;
                return;
            }
            // FBufferedRow is the place within its rowset of the one row the cells hold; it must
            // move with each fetch for CellOf to recognise that row.
            ++FBufferedRow;
            ++FRowsInLastRowset;
            --FUnfetched;
            // The row just fetched opens a new rowset. With a RowsetSize of 100, the 101st row
            // gets FBufferedRow 0, a rowset count of 2 and 99 rows still to come.
            if (FBufferedRow == RowsetSize) {
                FBufferedRow = 0;
                FUnfetched = RowsetSize - 1;
                ++FRowsetCount;
                FRowsInLastRowset = 1;
            }
        } while (APosition >= FRowsetCount * RowsetSize - FUnfetched);
        return;
    }
    do {
        int got = 0;
        for (; got < RowsetSize; ++got) {
            if (Fetch(424) == 0) {
                FAtEnd = true;
                break;
            }
            // The cache is made when its first row has arrived, so a result that ends exactly with
            // a rowset gets no empty cache.
            if (got == 0) {
                FCaches.push_back(std::make_unique<TMOdbcRowsetCache>(*FColumns, true, FBoundColumnCount));
                ++FRowsetCount;
                FRowsInLastRowset = 1;
            } else {
                FCaches.back()->CopyCurrentRow(FRowsInLastRowset++);
            }
        }
        if (got < RowsetSize) FAtEnd = true;
    } while (!FAtEnd && APosition >= FRowsetCount * RowsetSize);
}

// ---------------------------------------------------------------------------
// Reading

AnsiString TMOdbcResultSet::GetColumnName(int Index) {
    // Long-data columns come after the bound ones and have no name or type here.
    if (Index < 0 || Index >= FBoundColumnCount) return AnsiString();
    return (*FColumns)[static_cast<size_t>(Index)]->GetName();
}

const AnsiString& TMOdbcResultSet::ColumnName(int Index) {
    // Static, so that the reference returned for a wrong index stays valid.
    static const AnsiString none;
    if (Index < 0 || Index >= FBoundColumnCount) return none;
    return (*FColumns)[static_cast<size_t>(Index)]->GetName();
}

TMFieldType TMOdbcResultSet::GetColumnType(int Index) {
    if (Index < 0 || Index >= FBoundColumnCount) return mftString;
    return (*FColumns)[static_cast<size_t>(Index)]->GetFieldType();
}

// Finds the cells and the row in them for the current position; the column getters all go through
// it. Null means that there is nothing to read, and the callers turn it into a null or a zero
// value.
const TMOdbcCells* TMOdbcResultSet::CellOf(int AIndex, int& ARow) {
    if (AIndex < 0 || AIndex >= FBoundColumnCount) return nullptr;
    // An empty result has no row to read.
    if (FRowsetCount <= 0) return nullptr;
    if (ForwardOnly()) {
        // A forward-only result has only its latest rowset in the cells or, fetched singly, only
        // its latest row; for any other position it raises.
        if (FCurrentRowset != FRowsetCount - 1 || (!FMultiRow && FCurrentRow != FBufferedRow))
            throw EMOdbcError(EMOdbcError::ForwardOnlyCursor, 0);
        // With rowsets FBufferedRow is 0 and this is the current row. With single rows the two are
        // equal and this is 0, where the one row lies.
        ARow = FCurrentRow - FBufferedRow;
        return &(*FColumns)[static_cast<size_t>(AIndex)]->Cells();
    }
    // An external row, a handle as GetExternalIndexData gives out, goes before the current
    // position.
    if (auto* handle = static_cast<TMOdbcRowHandle*>(GetExternalRow())) {
        ARow = handle->Row;
        return &handle->Cache->Cells(AIndex);
    }
    if (FCurrentRowset < 0 || FCurrentRowset >= static_cast<int>(FCaches.size()) || FCurrentRow < 0) return nullptr;
    ARow = FCurrentRow;
    return &FCaches[static_cast<size_t>(FCurrentRowset)]->Cells(AIndex);
}

bool TMOdbcResultSet::IsColumnNull(int Index) {
    int row = 0;
    const TMOdbcCells* cells = CellOf(Index, row);
    // A wrong column index or a result without rows counts as null too.
    return !cells || cells->IsNull(row);
}

AnsiString TMOdbcResultSet::GetColumnString(int Index) {
    int row = 0;
    const TMOdbcCells* cells = CellOf(Index, row);
    if (!cells) return AnsiString();
    return cells->GetString(row, (*FColumns)[static_cast<size_t>(Index)]->GetCoding());
}

int TMOdbcResultSet::GetColumnInteger(int Index) {
    int row = 0;
    const TMOdbcCells* cells = CellOf(Index, row);
    // A missing cell gives 0 as well, so only IsColumnNull can tell it from a stored zero.
    return cells ? cells->GetInteger(row) : 0;
}

double TMOdbcResultSet::GetColumnFloat(int Index) {
    int row = 0;
    const TMOdbcCells* cells = CellOf(Index, row);
    return cells ? cells->GetFloat(row) : 0;
}

long double TMOdbcResultSet::GetColumnExtended(int Index) {
    int row = 0;
    const TMOdbcCells* cells = CellOf(Index, row);
    return cells ? cells->GetExtended(row) : 0;
}

TDateTime TMOdbcResultSet::GetColumnDateTime(int Index) {
    int row = 0;
    const TMOdbcCells* cells = CellOf(Index, row);
    return cells ? cells->GetDateTime(row) : 0;
}

// Finds the cell once for both the null test and the value, where separate getters would look it
// up twice. AValue is set only when the answer is Value.
TMCurrentRead TMOdbcResultSet::ReadColumn(int Index, TMFieldType AKind, TMCurrentValue& AValue) {
    if (FAtEnd && FRowsetCount <= 0) return TMCurrentRead::Empty;
    if (Index < 0) return TMCurrentRead::Null;
    int row = 0;
    const TMOdbcCells* cells = CellOf(Index, row);
    if (!cells || cells->IsNull(row)) return TMCurrentRead::Null;
    switch (AKind) {
        case mftInteger: AValue.Integer = cells->GetInteger(row); break;
        case mftFloat: AValue.Float = cells->GetFloat(row); break;
        case mftExtended: AValue.Extended = cells->GetExtended(row); break;
        case mftDateTime: AValue.DateTime = cells->GetDateTime(row); break;
        default: AValue.String = cells->GetString(row, (*FColumns)[static_cast<size_t>(Index)]->GetCoding()); break;
    }
    return TMCurrentRead::Value;
}

// An index keeps handles into the caches, and a forward-only result makes no caches.
bool TMOdbcResultSet::ExternalIndexSupport() { return !ForwardOnly(); }

void* TMOdbcResultSet::GetExternalIndexData() {
    if (FCurrentRowset < 0 || FCurrentRowset >= static_cast<int>(FCaches.size()) || FCurrentRow < 0) return nullptr;
    // The pointer leads into a cache and is good until ResetState clears the caches, at the next
    // Execute or Release.
    return FCaches[static_cast<size_t>(FCurrentRowset)]->Handle(FCurrentRow);
}

// ---------------------------------------------------------------------------
// Long data

bool TMOdbcResultSet::GetLongDataPortion(void* Buffer, bool& IsNull, int& ReadLength, int BufferSize, bool Binary,
                                         int Column, int* Remaining) {
    // The results are set before the checks, so they are defined even when one of those raises.
    IsNull = false;
    ReadLength = 0;
    if (Remaining) *Remaining = 0;
    // A text portion needs room for one character and the closing zero.
    if (!Buffer || BufferSize < (Binary ? 1 : 2)) throw EMOdbcError(EMOdbcError::LongDataBuffer, 0);
    if (Column < 0 || Column >= FLongDataColumnCount) throw EMOdbcError(EMOdbcError::LongDataColumn, 0);
    // Only the row fetched last can be read, for that is where the cursor stands; once the
    // statement has been closed there is none.
    if (FAtEnd || FRowsetCount <= 0 || FCurrentRowset != FRowsetCount - 1 || FCurrentRow != FBufferedRow || !FStatement)
        throw EMOdbcError(EMOdbcError::LongDataPosition, 0);
    char* text = static_cast<char*>(Buffer);
    // ODBC counts columns from 1: after 4 bound columns, long column 0 is number 5.
    const auto columnNumber = static_cast<SQLUSMALLINT>(FBoundColumnCount + Column + 1);
    const int capacity = Binary ? BufferSize : BufferSize - 1;

    if (!Binary && Link()->GetValueCoding() == TMOdbcTextCoding::Utf8) {
        // The driver's UTF-8 would be cut between the bytes of a letter: the
        // value is read whole, converted, and handed out from here.
        if (FLongColumn != Column || FLongFetchSerial != FFetchSerial) {
            std::optional<std::string> whole;
            {
                TOdbcGate call(Link(), TMOdbcSynchronizer::skCall);
                whole = ReadWholeText(FStatement, columnNumber, 448, Link()->GetValueCoding());
            }
            FLongColumn = Column;
            FLongFetchSerial = FFetchSerial;
            FLongOffset = 0;
            FLongDone = false;
            FLongIsNull = !whole;
            FLongValue = whole ? Utf8ToAnsi(*whole) : std::string();
        }
        text[0] = '\0';
        if (FLongIsNull) {
            IsNull = true;
            return false;
        }
        if (FLongDone) return false;
        const size_t left = FLongValue.size() - FLongOffset;
        const size_t n = std::min(left, static_cast<size_t>(capacity));
        std::memcpy(text, FLongValue.data() + FLongOffset, n);
        text[n] = '\0';
        FLongOffset += n;
        // A value of 10 bytes read into a 5-byte buffer comes as 4, 4 and 2 bytes with 6, 2 and 0
        // remaining, then false. An empty value gives true once, with length 0.
        FLongDone = FLongOffset >= FLongValue.size();
        ReadLength = static_cast<int>(n);
        if (Remaining) *Remaining = static_cast<int>(left - n);
        return true;
    }

    SQLLEN ind = 0;
    SQLRETURN rc;
    {
        TOdbcGate call(Link(), TMOdbcSynchronizer::skCall);
        // The driver remembers how far this column was read, so repeated calls bring the next
        // portions; ind tells what was left before this one.
        rc = SQLGetData(FStatement, columnNumber, Binary ? SQL_C_BINARY : SQL_C_CHAR, Buffer, BufferSize, &ind);
    }
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) RaiseOdbc(Link(), 448, rc, SQL_HANDLE_STMT, FStatement);
    // The value was handed out completely by the calls before.
    if (rc == SQL_NO_DATA) {
        if (!Binary) text[0] = '\0';
        return false;
    }
    if (ind == SQL_NULL_DATA) {
        if (!Binary) text[0] = '\0';
        IsNull = true;
        return false;
    }
    if (ind == SQL_NO_TOTAL) {
        ReadLength = capacity;
        // The driver cannot tell how much follows, and -1 passes that on; the portion itself
        // filled the buffer.
        if (Remaining) *Remaining = -1;
    } else {
        const SQLLEN total = std::max<SQLLEN>(ind, 0);
        // With 1000 bytes left and a 256-byte text buffer, 255 are delivered and 745 remain.
        ReadLength = static_cast<int>(std::min<SQLLEN>(capacity, total));
        if (Remaining) *Remaining = static_cast<int>(total - ReadLength);
    }
    if (!Binary) text[ReadLength] = '\0';
    return true;
}
