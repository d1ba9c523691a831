#include "library/data/TMOdbcSQLUpdate.h"

#include <algorithm>

#include "library/data/EMOdbcError.h"
#include "library/data/OdbcCall_p.h"
#include "library/data/OdbcMultiRowInsert.h"
#include "library/data/OdbcParamBinding.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParams.h"
#include "library/data/TMUpdate.h"
#include "library/foundation/EMDataError.h"

static_assert(SQL_ATTR_PARAM_BIND_TYPE == 18 && SQL_ATTR_PARAMSET_SIZE == 22 && SQL_ATTR_PARAM_STATUS_PTR == 20 &&
              SQL_ATTR_PARAMS_PROCESSED_PTR == 21);
static_assert(SQL_PARAM_BIND_BY_COLUMN == 0 && SQL_PARAM_ERROR == 5 && SQL_PARAM_UNUSED == 7);
// The driver writes the processed-rows counter as an SQLULEN and each row
// status as an SQLUSMALLINT.
static_assert(sizeof(SQLULEN) == 8 && sizeof(SQLUSMALLINT) == 2);

namespace {

// The server's limit is 65535 markers per statement; half of it keeps the
// driver's own bookkeeping small.
constexpr int MaxGroupMarkers = 32767;
// SQLite's own bound on the parameters of one statement.
constexpr int MaxSqliteGroupMarkers = 32766;

}  // namespace

TMOdbcSQLUpdate::TMOdbcSQLUpdate(TMOdbcLink* ALink, int ARows, TMUpdate* AUpdate)
    : TMCustomSQLUpdate(AUpdate, ALink, AUpdate ? AUpdate->GetParams() : nullptr),
      FOdbcLink(ALink),
      FRows(std::clamp(ARows, 1, MaxRows)) {}

TMOdbcSQLUpdate::~TMOdbcSQLUpdate() {
    BeforeDestruction();
    FreeStatement();
}

TMOdbcLink* TMOdbcSQLUpdate::CheckedLink() const {
    if (!FOdbcLink) throw EMDataError(EMDataError::UpdateLinkNotConnected, "TMOdbcSQLUpdate");
    return FOdbcLink;
}

void TMOdbcSQLUpdate::DoCreateArrays(const AnsiString& Text, TMParams* Params) {
    CheckedLink();
    FMarkers.clear();
    FGroupText.clear();
    FGroups = 0;
    const AnsiString odbcText = Params ? Params->AdjustToQueryText(Text, FMarkers, false) : Text;
    FOdbcText = OdbcEncodeText(odbcText, FOdbcLink->GetStatementCoding());
    const TMUpdate* update = GetUpdate();
    RetrieveParamDefinitions(Params, FOdbcLink, FMarkers, update ? update->GetTypeTable() : AnsiString());
    // Long data cannot travel in parameter arrays.
    CreateParamBuffers(Params, FMarkers, FRows, false);
    PlanRowGroups();
}

void TMOdbcSQLUpdate::PlanRowGroups() {
    // psqlODBC expands parameter arrays into one statement per row, and
    // SQLite's driver executes an array row by row: on both, one statement
    // of many row groups runs a batch in one go.
    const bool postgres = AnsiSameText(FOdbcLink->GetDbmsName(), "PostgreSQL");
    const bool sqlite = AnsiSameText(FOdbcLink->GetDbmsName(), "SQLite");
    if (FRows < 2 || (!postgres && !sqlite)) return;
    const int markers = static_cast<int>(FMarkers.size());
    const int maxMarkers = sqlite ? MaxSqliteGroupMarkers : MaxGroupMarkers;
    if (markers == 0 || FRows > maxMarkers / markers) return;
    TOdbcMultiRowInsert rewritten = OdbcMultiRowInsert(FOdbcText, FRows);
    if (rewritten.Text.empty() || rewritten.MarkersPerGroup != markers) return;
    FGroupText = std::move(rewritten.Text);
    FGroups = FRows;
}

void TMOdbcSQLUpdate::DoDestroyArrays(TMParams* Params) {
    TMCustomParamBuf::ResetParamBuffers(Params);
    TMCustomParamDef::ResetParamDefinitions(Params);
    FOdbcText.clear();
    FGroupText.clear();
    FGroups = 0;
    FMarkers.clear();
}

void TMOdbcSQLUpdate::SetStatementAttr(SQLHSTMT AStatement, SQLINTEGER AAttribute, SQLPOINTER AValue,
                                       int AErrorNumber) {
    const SQLRETURN rc = SQLSetStmtAttr(AStatement, AAttribute, AValue, 0);
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(FOdbcLink, AErrorNumber, rc, SQL_HANDLE_STMT, AStatement);
}

SQLHSTMT TMOdbcSQLUpdate::NewStatement(const std::string& AText) {
    SQLHSTMT statement = nullptr;
    const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, FOdbcLink->GetHDbc(), &statement);
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(FOdbcLink, 461, rc, SQL_HANDLE_DBC, FOdbcLink->GetHDbc());
    try {
        const int timeout = FOdbcLink->GetQueryTimeout();
        if (timeout > 0)
            SetStatementAttr(statement, SQL_ATTR_QUERY_TIMEOUT, OdbcAttr(static_cast<SQLULEN>(timeout)), 441);
        if (&AText == &FOdbcText && FRows > 1) {
            SetStatementAttr(statement, SQL_ATTR_PARAM_BIND_TYPE, OdbcAttr(SQL_PARAM_BIND_BY_COLUMN), 481);
            SetStatementAttr(statement, SQL_ATTR_PARAMSET_SIZE, OdbcAttr(static_cast<SQLULEN>(FRows)), 482);
            SetStatementAttr(statement, SQL_ATTR_PARAM_STATUS_PTR, FParamStatus.data(), 483);
            SetStatementAttr(statement, SQL_ATTR_PARAMS_PROCESSED_PTR, &FParamsProcessed, 484);
        }
        auto* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(AText.data()));
        const SQLRETURN prepared = SQLPrepare(statement, text, static_cast<SQLINTEGER>(AText.size()));
        if (!SQL_SUCCEEDED(prepared)) RaiseOdbc(FOdbcLink, 463, prepared, SQL_HANDLE_STMT, statement);
    } catch (...) {
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        throw;
    }
    return statement;
}

void TMOdbcSQLUpdate::DoPrepare(TMParams* Params) {
    if (Params) Params->BindParamsWithValueFields(FMarkers, GetUpdate() ? GetUpdate()->GetValueDataSet() : nullptr);
    TOdbcGate gate(CheckedLink(), TMOdbcSynchronizer::skCall);
    try {
        FStatement = NewStatement(FOdbcText);
        BindParamBuffers(Params, FMarkers, FStatement);
        if (FGroups > 0) {
            FGroupStatement = NewStatement(FGroupText);
            BindParamBufferGroups(Params, FMarkers, FGroupStatement, FGroups);
        }
    } catch (...) {
        FreeStatement();
        throw;
    }
}

void TMOdbcSQLUpdate::DoAddRow(TMParams* Params, int Row) { StoreParamValues(Params, Row); }

void TMOdbcSQLUpdate::CheckRowStatuses(SQLRETURN ARc, int ACount) {
    for (int i = 0; i < ACount; ++i) {
        const SQLUSMALLINT status = FParamStatus[static_cast<size_t>(i)];
        if (status == SQL_PARAM_ERROR) RaiseOdbc(FOdbcLink, 466, ARc, SQL_HANDLE_STMT, FStatement);
        if (status == SQL_PARAM_UNUSED) RaiseOdbc(FOdbcLink, 467, ARc, SQL_HANDLE_STMT, FStatement);
    }
}

void TMOdbcSQLUpdate::DoFetchRows(TMParams*, int Count) {
    TOdbcGate gate(CheckedLink(), TMOdbcSynchronizer::skCall);
    if (!FStatement) throw EMDataError(EMDataError::UpdateLinkNotConnected, "TMOdbcSQLUpdate");
    const int count = std::clamp(Count, 1, FRows);
    if (FGroupStatement && count == FGroups) return ExecuteGroups();
    ExecuteArrays(count);
}

void TMOdbcSQLUpdate::ExecuteGroups() {
    const int timeout = FOdbcLink->GetQueryTimeout();
    TOdbcWatchdog::TWatch watch(timeout > 0 ? FOdbcLink->GetWatchdog() : nullptr, FGroupStatement, timeout);
    const SQLRETURN rc = SQLExecute(FGroupStatement);
    // As on the array path: the statement is closed for the next execution,
    // after its diagnostics were read. A failing row fails the statement as a
    // whole; the server's message names the row by its values, as it does
    // for a row of an array.
    try {
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) RaiseStatement(FOdbcLink, 465, rc, FGroupStatement, watch);
    } catch (...) {
        SQLFreeStmt(FGroupStatement, SQL_CLOSE);
        throw;
    }
    SQLFreeStmt(FGroupStatement, SQL_CLOSE);
}

void TMOdbcSQLUpdate::ExecuteArrays(int ACount) {
    FParamsProcessed = 1;
    if (FRows > 1) {
        FParamsProcessed = static_cast<SQLULEN>(ACount);
        SetStatementAttr(FStatement, SQL_ATTR_PARAMSET_SIZE, OdbcAttr(static_cast<SQLULEN>(ACount)), 464);
    }
    std::fill_n(FParamStatus.begin(), FRows > 1 ? ACount : 1, SQLUSMALLINT{0});
    const int timeout = FOdbcLink->GetQueryTimeout();
    TOdbcWatchdog::TWatch watch(timeout > 0 ? FOdbcLink->GetWatchdog() : nullptr, FStatement, timeout);
    const SQLRETURN rc = SQLExecute(FStatement);
    // A driver may hold results of the rows (counts) open; the next
    // execution must find the statement closed, also after a failure. The
    // diagnostics are read before that.
    try {
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) RaiseStatement(FOdbcLink, 465, rc, FStatement, watch);
        if (FRows > 1 && (rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA)) CheckRowStatuses(rc, ACount);
    } catch (...) {
        SQLFreeStmt(FStatement, SQL_CLOSE);
        throw;
    }
    SQLFreeStmt(FStatement, SQL_CLOSE);
}

void TMOdbcSQLUpdate::DoLinkGone() {
    // Disconnecting freed the statements with the connection.
    FStatement = nullptr;
    FGroupStatement = nullptr;
    FOdbcLink = nullptr;
}

void TMOdbcSQLUpdate::FreeStatement() {
    for (SQLHSTMT* statement : {&FGroupStatement, &FStatement}) {
        if (!*statement) continue;
        UnbindParamBuffers(GetParams(), *statement);
        if (FOdbcLink) {
            try {
                TOdbcGate gate(FOdbcLink, TMOdbcSynchronizer::skCall);
                SQLFreeHandle(SQL_HANDLE_STMT, *statement);
            } catch (...) {
                // Freeing a statement is never refused to the caller.
            }
        }
        *statement = nullptr;
    }
}

void TMOdbcSQLUpdate::DoUnPrepare(TMParams* Params) {
    FreeStatement();
    if (Params) Params->UnbindParamsFromValueFields();
}
