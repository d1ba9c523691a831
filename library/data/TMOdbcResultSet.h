#pragma once
// The cursor the ODBC link hands to a query when it opens: executes the
// statement with its parameters, describes and binds the result columns,
// fetches rows in rowsets of 20 (or one at a time), keeps the fetched rows in
// rowset caches unless the query is forward-only, and serves positioning,
// null tests, typed column reads, long data and row handles.
//
// Positions count rows from 0 in fetch order: rowset number x 20 + row in
// the rowset. The rowset size is 20 in every mode; fetching one row at a
// time fills a block of 20 positions one fetch after another.
//
// Modes, chosen at execution:
// - multi-row: no long-data columns and the link's MultiRowFetching; one
//   fetch brings up to 20 rows;
// - single-row, cached: MultiRowFetching off, the query not forward-only;
// - single-row, forward-only: the query forward-only, and MultiRowFetching
//   off or long-data columns requested.
// A value longer than its cell is completed with SQLGetData right after the
// fetch and kept whole, never cut. A driver that cannot read single rows of
// a rowset that way (SQLite) but fetches rows again by their number (its
// static cursor, see TMOdbcLink::GetDriverRereadsRows) reads the rows with
// a cut value once more one by one; one that cannot do either gets
// single-row fetching instead of multi-row whenever a text column may hold
// longer values than its cells.
//
// Text: the column names and text cells of a UTF-8 driver are converted to
// Windows-1250, of an OEM link from the OEM code page.

#include <sql.h>

#include <memory>
#include <string>
#include <vector>

#include "library/data/OdbcStatementCache.h"
#include "library/data/TMCustomResultSet.h"
#include "library/data/TMOdbcFieldData.h"

class TMOdbcLink;
class TMOdbcRowsetCache;
struct TOdbcParamText;

// A row handle: what GetExternalIndexData returns and ExternalRow holds.
struct TMOdbcRowHandle {
    TMOdbcRowsetCache* Cache = nullptr;
    int Row = 0;
};

// Copies of up to 20 rows of every column, laid out as the columns' own
// arrays.
class TMOdbcRowsetCache : public TObject {
    BRL_CLASS(TMOdbcRowsetCache, TObject)
    // ASingleRow: row 0 of every column is copied into row 0; else all 20.
    TMOdbcRowsetCache(const std::vector<std::unique_ptr<TMOdbcFieldData>>& AColumns, bool ASingleRow, int AColumnCount);
    TMOdbcRowsetCache(const TMOdbcRowsetCache&) = delete;
    TMOdbcRowsetCache& operator=(const TMOdbcRowsetCache&) = delete;
    ~TMOdbcRowsetCache() override;

    // Row 0 of every column buffer into the given row.
    void CopyCurrentRow(int ARow);
    const TMOdbcCells& Cells(int AColumn) const { return *FCells[static_cast<size_t>(AColumn)]; }
    TMOdbcRowHandle* Handle(int ARow) { return &FHandles[static_cast<size_t>(ARow)]; }

private:
    const std::vector<std::unique_ptr<TMOdbcFieldData>>& FColumns;
    std::vector<std::unique_ptr<TMOdbcCells>> FCells;
    std::vector<TMOdbcRowHandle> FHandles;
};

class TMOdbcResultSet final : public TMCustomResultSet {
    BRL_CLASS(TMOdbcResultSet, TMCustomResultSet)
    static constexpr int RowsetSize = 20;
    using TColumns = std::vector<std::unique_ptr<TMOdbcFieldData>>;

    TMOdbcResultSet(TMOdbcLink* ALink, TKMQuery* AQuery);
    ~TMOdbcResultSet() override;

    int GetColumnCount() override { return FBoundColumnCount; }
    int GetPosition() override;
    int GetCount() override;
    bool GetFetchedAll() override { return FAtEnd; }
    bool GetIsEmpty() override { return FAtEnd && FRowsetCount <= 0; }
    AnsiString GetColumnName(int Index) override;
    const AnsiString& ColumnName(int Index) override;
    TMFieldType GetColumnType(int Index) override;
    bool IsColumnNull(int Index) override;
    AnsiString GetColumnString(int Index) override;
    int GetColumnInteger(int Index) override;
    double GetColumnFloat(int Index) override;
    long double GetColumnExtended(int Index) override;
    TDateTime GetColumnDateTime(int Index) override;
    TMCurrentRead ReadColumn(int Index, TMFieldType AKind, TMCurrentValue& AValue) override;
    bool GetLongDataPortion(void* Buffer, bool& IsNull, int& ReadLength, int BufferSize, bool Binary, int Column,
                            int* Remaining) override;
    bool Release() override;
    bool ExternalIndexSupport() override;
    void* GetExternalIndexData() override;

    // For tests and diagnostics.
    bool GetMultiRow() const { return FMultiRow; }
    int GetLongDataColumnCount() const { return FLongDataColumnCount; }
    bool GetStatementOpen() const { return FStatement != nullptr; }

protected:
    void SetPosition(int Position) override;
    void Execute(const AnsiString& Text, TMParams* Params) override;

private:
    TMOdbcLink* Link() const { return FOdbcLink; }
    // The query's setting, which cannot change while its result set lives.
    bool ForwardOnly() const { return FForwardOnly; }
    // Whether the query's result is small enough to come whole with the
    // statement rather than through the driver's cursor.
    bool Bounded() const;
    void ResetState();
    void SetAttr(SQLINTEGER AAttribute, SQLPOINTER AValue, int ANumber);
    // Sets the attribute unless ASet (the handle's state) says it has AValue.
    void SetAttrOnce(SQLULEN& ASet, SQLULEN AValue, SQLINTEGER AAttribute, int ANumber);
    // Fresh columns, or the last read's when they are bound already; the
    // columns bound fewer than before are unbound first.
    void TakeColumns(int ABound);
    // Column AIndex (from 0) of the result: its name (EMOdbcError 418, or
    // ColumnNameTooLong), type, size and digits.
    const TOdbcStatementState::TColumn& DescribeColumn(int AIndex);
    // Sets the statement's attributes, binds the parameters and runs the
    // statement; false (nothing raised) when it failed on a kept statement
    // and AMayRetry allows one more try on a new one. EMOdbcError 416 else.
    bool ExecuteOnStatement(TMParams* Params, const TOdbcParamText& AText, bool AMayRetry, SQLRETURN& ARc);
    SQLSMALLINT WalkToColumns(SQLRETURN ARc);
    void DescribeAndBind(SQLSMALLINT AColumns);
    bool MayOutgrowCells() const;
    // One fetch: the rows fetched (0 at the end); EMOdbcError ANumber.
    SQLULEN Fetch(int ANumber);
    void CompleteLongValues(SQLULEN ARows, int ANumber);
    // Completes the cut values of a rowset whose driver cannot read them in
    // the rowset: by fetching their rows again one by one where it rereads
    // rows, EMOdbcError ANumber otherwise.
    void RereadCutValues(SQLULEN ARows, int ANumber);
    void FirstFetch();
    void FetchTo(int APosition);
    void PlaceOn(int APosition);
    void CloseStatement();
    void RecordInfo(SQLRETURN ARc);
    // The cells and row a getter reads; null without columns.
    const TMOdbcCells* CellOf(int AIndex, int& ARow);

    TMOdbcLink* FOdbcLink;
    SQLHSTMT FStatement = nullptr;
    // The link's kept statement FStatement came from, and whether it ran
    // well enough to be kept for the next run of its text.
    std::string FStatementKey;
    TOdbcStatementCache::TTaken FTaken;
    bool FStatementReusable = false;
    // The list whose buffers the statement's markers are bound to (its
    // serial), 0 without markers: a kept handle keeps those bindings.
    unsigned FParamsSerial = 0;
    // Shared with the handle's state when the next read of the handle may
    // take them bound (TOdbcStatementState::Columns); null until the first
    // execution describes its columns (a kept read takes its handle's).
    std::shared_ptr<TColumns> FColumns;
    // The bound columns whose cells carry text, the only ones a fetch may
    // leave cut; and whether a fetch kept a whole value beside a cell.
    std::vector<int> FTextColumns;
    bool FWholeKept = false;
    // Rows the fetches of this execution brought before the current one.
    SQLULEN FRowsBefore = 0;
    bool FForwardOnly = false;
    int FBoundColumnCount = 0;
    int FLongDataColumnCount = 0;
    bool FMultiRow = false;
    int FCurrentRowset = 0;
    int FCurrentRow = -1;
    bool FAtEnd = true;
    int FRowsetCount = 0;
    int FRowsInLastRowset = 0;
    int FBufferedRow = 0;
    int FUnfetched = 0;
    std::vector<std::unique_ptr<TMOdbcRowsetCache>> FCaches;
    bool FHoldsQueryGate = false;
    bool FDriverCompletesRowsets = false;

    // A long-data value of a UTF-8 driver, read whole and converted, then
    // handed out in portions.
    int FLongColumn = -1;
    int FLongFetchSerial = -1;
    bool FLongDone = false;
    bool FLongIsNull = false;
    std::string FLongValue;
    size_t FLongOffset = 0;
    int FFetchSerial = 0;
};
