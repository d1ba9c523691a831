#pragma once
// A connection of the benchmarks' own straight to the ODBC driver (no
// library in between), on the test engines' connect strings, and a block
// walk over a select on it: the columns bound with their native C types into
// the library's cells, or every column bound as text, SQL_ATTR_ROW_ARRAY_SIZE
// rows a fetch, every cell handed to the caller. What a program written
// against ODBC alone costs.
#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "library/data/TMOdbcFieldData.h"
#include "library/data/testsupport/OdbcTestEngines.h"

class TDirectConnection {
public:
    explicit TDirectConnection(const std::string& engine) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv);
        SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc);
        std::string connect = OdbcTestEngines::ConnectString(engine);
        if (!SQL_SUCCEEDED(SQLDriverConnect(FDbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr,
                                            0, nullptr, SQL_DRIVER_NOPROMPT)))
            throw std::runtime_error("direct connect failed");
    }
    ~TDirectConnection() {
        SQLDisconnect(FDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
        SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    }
    TDirectConnection(const TDirectConnection&) = delete;
    TDirectConnection& operator=(const TDirectConnection&) = delete;
    SQLHDBC Dbc() const { return FDbc; }

private:
    SQLHENV FEnv = nullptr;
    SQLHDBC FDbc = nullptr;
};

inline SQLPOINTER DirectOdbcAttr(SQLULEN value) { return reinterpret_cast<SQLPOINTER>(value); }

// A statement set up for block fetches of arrayRows rows, forward only and
// read only, with the row statuses the library asks for too, executing
// encodedSelect; freed with the walk.
class TDirectBlockStatement {
public:
    TDirectBlockStatement(SQLHDBC dbc, const std::string& encodedSelect, SQLULEN arrayRows) : FStatuses(arrayRows) {
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &FSt);
        SQLSetStmtAttr(FSt, SQL_ATTR_ROW_BIND_TYPE, DirectOdbcAttr(SQL_BIND_BY_COLUMN), 0);
        SQLSetStmtAttr(FSt, SQL_ATTR_ROW_ARRAY_SIZE, DirectOdbcAttr(arrayRows), 0);
        SQLSetStmtAttr(FSt, SQL_ATTR_ROWS_FETCHED_PTR, &FFetched, 0);
        SQLSetStmtAttr(FSt, SQL_ATTR_CURSOR_TYPE, DirectOdbcAttr(SQL_CURSOR_FORWARD_ONLY), 0);
        SQLSetStmtAttr(FSt, SQL_ATTR_CONCURRENCY, DirectOdbcAttr(SQL_CONCUR_READ_ONLY), 0);
        SQLSetStmtAttr(FSt, SQL_ATTR_ROW_STATUS_PTR, FStatuses.data(), 0);
        std::string text = encodedSelect;
        if (!SQL_SUCCEEDED(SQLExecDirect(FSt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS))) {
            SQLFreeHandle(SQL_HANDLE_STMT, FSt);
            throw std::runtime_error("direct select failed: " + encodedSelect);
        }
        SQLNumResultCols(FSt, &FColumns);
        FArrayRows = arrayRows;
    }
    ~TDirectBlockStatement() { SQLFreeHandle(SQL_HANDLE_STMT, FSt); }
    TDirectBlockStatement(const TDirectBlockStatement&) = delete;
    TDirectBlockStatement& operator=(const TDirectBlockStatement&) = delete;

    SQLHSTMT Handle() const { return FSt; }
    SQLUSMALLINT Columns() const { return static_cast<SQLUSMALLINT>(FColumns); }
    // The next block's rows, 0 at the end.
    int FetchBlock() {
        if (!SQL_SUCCEEDED(SQLFetchScroll(FSt, SQL_FETCH_NEXT, 0))) return 0;
        return static_cast<int>(FArrayRows == 1 ? 1 : FFetched);
    }

private:
    SQLHSTMT FSt = nullptr;
    SQLULEN FFetched = 0;
    SQLULEN FArrayRows = 1;
    SQLSMALLINT FColumns = 0;
    std::vector<SQLUSMALLINT> FStatuses;
};

// Runs the select in blocks of arrayRows and calls row(cells, r) for every
// row r of every block; cells[c] holds column c + 1.
template <class Row>
void DirectOdbcWalk(SQLHDBC dbc, const std::string& encodedSelect, SQLULEN arrayRows, Row&& row) {
    TDirectBlockStatement statement(dbc, encodedSelect, arrayRows);
    std::vector<std::unique_ptr<TMOdbcCells>> cells;
    for (SQLUSMALLINT c = 1; c <= statement.Columns(); ++c) {
        SQLCHAR name[256];
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(statement.Handle(), c, name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
        cells.push_back(
            std::make_unique<TMOdbcCells>(OdbcTypeLayoutOrRaise(type, size, digits), static_cast<int>(arrayRows)));
        const TMOdbcTypeLayout& layout = cells.back()->Layout();
        SQLBindCol(statement.Handle(), c, layout.CType, cells.back()->Data(), layout.ElementSize,
                   cells.back()->Indicators());
    }
    for (int rows; (rows = statement.FetchBlock()) > 0;)
        for (int r = 0; r < rows; ++r) row(cells, r);
}

// One column bound as text for a block of rows: the driver's own text of
// every value (numbers and times as it writes them), in cells wide enough
// for any value of the column, so that no value is ever cut.
class TDirectTextColumn {
public:
    TDirectTextColumn(std::string AName, SQLSMALLINT ASqlType, SQLLEN AWidth, SQLULEN ARows)
        : FName(std::move(AName)),
          FSqlType(ASqlType),
          FWidth(AWidth),
          FData(static_cast<size_t>(AWidth) * ARows),
          FLengths(ARows) {}
    const std::string& Name() const { return FName; }
    SQLSMALLINT SqlType() const { return FSqlType; }
    bool IsNull(int ARow) const { return FLengths[static_cast<size_t>(ARow)] == SQL_NULL_DATA; }
    std::string_view Text(int ARow) const {
        const SQLLEN length = FLengths[static_cast<size_t>(ARow)];
        if (length == SQL_NO_TOTAL || length >= FWidth) throw std::runtime_error("a text cell was cut: " + FName);
        return {FData.data() + static_cast<size_t>(ARow) * static_cast<size_t>(FWidth), static_cast<size_t>(length)};
    }
    void Bind(SQLHSTMT AStatement, SQLUSMALLINT AColumn) {
        SQLBindCol(AStatement, AColumn, SQL_C_CHAR, FData.data(), FWidth, FLengths.data());
    }

private:
    std::string FName;
    SQLSMALLINT FSqlType;
    SQLLEN FWidth;
    std::vector<char> FData;
    std::vector<SQLLEN> FLengths;
};

// The same walk with every column bound as text (SQL_C_CHAR): a text
// column with room for its bound characters in UTF-8's widest form, any
// other with room for the driver's text of a number or a time; calls
// row(columns, r) for every row r of every block.
template <class Row>
void DirectOdbcTextWalk(SQLHDBC dbc, const std::string& encodedSelect, SQLULEN arrayRows, Row&& row) {
    constexpr SQLLEN OtherWidth = 64;
    TDirectBlockStatement statement(dbc, encodedSelect, arrayRows);
    std::vector<TDirectTextColumn> columns;
    columns.reserve(statement.Columns());
    for (SQLUSMALLINT c = 1; c <= statement.Columns(); ++c) {
        SQLCHAR name[256];
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(statement.Handle(), c, name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
        const TMOdbcTypeLayout layout = OdbcTypeLayoutOrRaise(type, size, digits);
        const SQLLEN width = layout.IsText() && !layout.IsNumericText() ? 4 * layout.BoundSize + 1 : OtherWidth;
        columns.emplace_back(std::string(reinterpret_cast<const char*>(name), static_cast<size_t>(nameLength)), type,
                             width, arrayRows);
        columns.back().Bind(statement.Handle(), c);
    }
    for (int rows; (rows = statement.FetchBlock()) > 0;)
        for (int r = 0; r < rows; ++r) row(columns, r);
}
