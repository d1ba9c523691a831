#pragma once
// A connection of the benchmarks' own straight to the ODBC driver (no
// library in between), on the test engines' connect strings, and a block
// walk over a select on it: the columns bound with their native C types into
// the library's cells, SQL_ATTR_ROW_ARRAY_SIZE rows a fetch, every cell
// handed to the caller. What a program written against ODBC alone costs.
#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <stdexcept>
#include <string>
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

// Runs the select in blocks of arrayRows and calls row(cells, r) for every
// row r of every block; cells[c] holds column c + 1.
template <class Row>
void DirectOdbcWalk(SQLHDBC dbc, const std::string& encodedSelect, SQLULEN arrayRows, Row&& row) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLULEN fetched = 0;
    SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, DirectOdbcAttr(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, DirectOdbcAttr(arrayRows), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLSetStmtAttr(st, SQL_ATTR_CURSOR_TYPE, DirectOdbcAttr(SQL_CURSOR_FORWARD_ONLY), 0);
    SQLSetStmtAttr(st, SQL_ATTR_CONCURRENCY, DirectOdbcAttr(SQL_CONCUR_READ_ONLY), 0);
    // The row statuses the library asks for too.
    std::vector<SQLUSMALLINT> statuses(arrayRows);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_STATUS_PTR, statuses.data(), 0);
    std::string text = encodedSelect;
    if (!SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS))) {
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        throw std::runtime_error("direct select failed: " + encodedSelect);
    }
    SQLSMALLINT columns = 0;
    SQLNumResultCols(st, &columns);
    std::vector<std::unique_ptr<TMOdbcCells>> cells;
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
        SQLCHAR name[256];
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(st, c, name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
        cells.push_back(
            std::make_unique<TMOdbcCells>(OdbcTypeLayoutOrRaise(type, size, digits), static_cast<int>(arrayRows)));
        const TMOdbcTypeLayout& layout = cells.back()->Layout();
        SQLBindCol(st, c, layout.CType, cells.back()->Data(), layout.ElementSize, cells.back()->Indicators());
    }
    while (SQL_SUCCEEDED(SQLFetchScroll(st, SQL_FETCH_NEXT, 0))) {
        const int rows = static_cast<int>(arrayRows == 1 ? 1 : fetched);
        for (int r = 0; r < rows; ++r) row(cells, r);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
}
