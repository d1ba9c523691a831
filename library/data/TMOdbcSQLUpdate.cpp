#include "library/data/TMOdbcSQLUpdate.h"

#include <algorithm>

#include "library/data/EMOdbcError.h"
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

// The link's call gate for the length of one step.
class TCallGate {
public:
    explicit TCallGate(TMOdbcLink* ALink) : FLink(ALink) { FLink->EnteringCall(); }
    ~TCallGate() { FLink->LeavingCall(); }
    TCallGate(const TCallGate&) = delete;
    TCallGate& operator=(const TCallGate&) = delete;

private:
    TMOdbcLink* FLink;
};

SQLPOINTER IntegerAttr(SQLULEN AValue) { return reinterpret_cast<SQLPOINTER>(AValue); }

// The driver's messages come back in the link's coding.
[[noreturn]] void Raise(const TMOdbcLink* ALink, int ANumber, SQLRETURN ARc, SQLSMALLINT AType, SQLHANDLE AHandle) {
    EMOdbcError::GenerateOdbcDriverErrors(ANumber, ARc, AType, AHandle,
                                          ALink ? ALink->GetValueCoding() : TMOdbcTextCoding::None);
}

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
    if (!FOdbcLink) throw EMDataError(397, "TMOdbcSQLUpdate");
    return FOdbcLink;
}

void TMOdbcSQLUpdate::DoCreateArrays(const AnsiString& Text, TMParams* Params) {
    CheckedLink();
    FMarkers.Clear();
    const AnsiString odbcText = Params ? Params->AdjustToQueryText(Text, &FMarkers, false) : Text;
    FOdbcText = OdbcEncodeText(odbcText, FOdbcLink->GetStatementCoding());
    const TMUpdate* update = GetUpdate();
    RetrieveParamDefinitions(Params, FOdbcLink, FMarkers, update ? update->GetTypeTable() : AnsiString());
    // Long data cannot travel in parameter arrays.
    CreateParamBuffers(Params, FMarkers, FRows, false);
}

void TMOdbcSQLUpdate::DoDestroyArrays(TMParams* Params) {
    TMCustomParamBuf::ResetParamBuffers(Params);
    TMCustomParamDef::ResetParamDefinitions(Params);
    FOdbcText.clear();
    FMarkers.Clear();
}

void TMOdbcSQLUpdate::SetStatementAttr(SQLINTEGER AAttribute, SQLPOINTER AValue, int AErrorNumber) {
    const SQLRETURN rc = SQLSetStmtAttr(FStatement, AAttribute, AValue, 0);
    if (!SQL_SUCCEEDED(rc)) Raise(FOdbcLink, AErrorNumber, rc, SQL_HANDLE_STMT, FStatement);
}

void TMOdbcSQLUpdate::DoPrepare(TMParams* Params) {
    if (Params) Params->BindParamsWithValueFields(&FMarkers, GetUpdate() ? GetUpdate()->GetValueDataSet() : nullptr);
    TCallGate gate(CheckedLink());
    SQLHSTMT statement = nullptr;
    const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, FOdbcLink->GetHDbc(), &statement);
    if (!SQL_SUCCEEDED(rc)) Raise(FOdbcLink, 461, rc, SQL_HANDLE_DBC, FOdbcLink->GetHDbc());
    FStatement = statement;
    try {
        if (FRows > 1) {
            SetStatementAttr(SQL_ATTR_PARAM_BIND_TYPE, IntegerAttr(SQL_PARAM_BIND_BY_COLUMN), 481);
            SetStatementAttr(SQL_ATTR_PARAMSET_SIZE, IntegerAttr(static_cast<SQLULEN>(FRows)), 482);
            SetStatementAttr(SQL_ATTR_PARAM_STATUS_PTR, FParamStatus.data(), 483);
            SetStatementAttr(SQL_ATTR_PARAMS_PROCESSED_PTR, &FParamsProcessed, 484);
        }
        auto* text = reinterpret_cast<SQLCHAR*>(FOdbcText.data());
        const SQLRETURN prepared = SQLPrepare(FStatement, text, static_cast<SQLINTEGER>(FOdbcText.size()));
        if (!SQL_SUCCEEDED(prepared)) Raise(FOdbcLink, 463, prepared, SQL_HANDLE_STMT, FStatement);
        BindParamBuffers(Params, FMarkers, FStatement);
    } catch (...) {
        SQLFreeHandle(SQL_HANDLE_STMT, FStatement);
        FStatement = nullptr;
        throw;
    }
}

void TMOdbcSQLUpdate::DoAddRow(TMParams* Params, int Row) { StoreParamValues(Params, Row); }

void TMOdbcSQLUpdate::CheckRowStatuses(SQLRETURN ARc, int ACount) {
    for (int i = 0; i < ACount; ++i) {
        const SQLUSMALLINT status = FParamStatus[static_cast<size_t>(i)];
        if (status == SQL_PARAM_ERROR) Raise(FOdbcLink, 466, ARc, SQL_HANDLE_STMT, FStatement);
        if (status == SQL_PARAM_UNUSED) Raise(FOdbcLink, 467, ARc, SQL_HANDLE_STMT, FStatement);
    }
}

void TMOdbcSQLUpdate::DoFetchRows(TMParams*, int Count) {
    TCallGate gate(CheckedLink());
    if (!FStatement) throw EMDataError(397, "TMOdbcSQLUpdate");
    const int count = std::clamp(Count, 1, FRows);
    FParamsProcessed = 1;
    if (FRows > 1) {
        FParamsProcessed = static_cast<SQLULEN>(count);
        SetStatementAttr(SQL_ATTR_PARAMSET_SIZE, IntegerAttr(static_cast<SQLULEN>(count)), 464);
    }
    std::fill_n(FParamStatus.begin(), FRows > 1 ? count : 1, SQLUSMALLINT{0});
    const SQLRETURN rc = SQLExecute(FStatement);
    // A driver may hold results of the rows (counts) open; the next
    // execution must find the statement closed, also after a failure. The
    // diagnostics are read before that.
    try {
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            Raise(FOdbcLink, 465, rc, SQL_HANDLE_STMT, FStatement);
        if (FRows > 1 && (rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA)) CheckRowStatuses(rc, count);
    } catch (...) {
        SQLFreeStmt(FStatement, SQL_CLOSE);
        throw;
    }
    SQLFreeStmt(FStatement, SQL_CLOSE);
}

void TMOdbcSQLUpdate::DoLinkGone() {
    // Disconnecting freed the statement with the connection.
    FStatement = nullptr;
    FOdbcLink = nullptr;
}

void TMOdbcSQLUpdate::FreeStatement() {
    if (!FStatement || !FOdbcLink) return;
    try {
        TCallGate gate(FOdbcLink);
        SQLFreeHandle(SQL_HANDLE_STMT, FStatement);
    } catch (...) {
        // Freeing a statement is never refused to the caller.
    }
    FStatement = nullptr;
}

void TMOdbcSQLUpdate::DoUnPrepare(TMParams* Params) {
    FreeStatement();
    if (Params) Params->UnbindParamsFromValueFields();
}
