#include "library/data/TMOdbcLink.h"

#include <algorithm>
#include <cstring>

#include "library/data/EMOdbcError.h"
#include "library/data/OdbcParamBinding.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMOdbcResultSet.h"
#include "library/data/TMOdbcSQLUpdate.h"
#include "library/data/TMParams.h"
#include "library/foundation/TBrlList.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

constexpr int MaxTimeout = 86400;
constexpr int MaxParArrayLen = 4096;
constexpr SQLSMALLINT ConnectOutLength = 2048;

[[noreturn]] void Raise(int number, SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, TMOdbcTextCoding coding) {
    EMOdbcError::GenerateOdbcDriverErrors(number, rc, type, handle, coding);
}

SQLUSMALLINT Completion(TMOdbcConnectOption option) {
    switch (option) {
    case 1: return SQL_DRIVER_COMPLETE_REQUIRED;
    case 2: return SQL_DRIVER_COMPLETE;
    case 3: return SQL_DRIVER_PROMPT;
    default: return SQL_DRIVER_NOPROMPT;
    }
}

SQLCHAR* Chars(const std::string& text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())); }

SQLSMALLINT ShortLength(const std::string& text) {
    return static_cast<SQLSMALLINT>(std::min<size_t>(text.size(), 32767));
}

AnsiString Join(const AnsiString& soFar, const AnsiString& part) { return soFar.empty() ? part : soFar + ";" + part; }

bool IsPasswordKey(const AnsiString& key) {
    const AnsiString k = AnsiUpperCase(Trim(key));
    return k == "PWD" || k == "PASSWORD";
}

// The statement of DoExecSQL, freed on every way out.
struct TStatementHandle {
    SQLHSTMT Handle = nullptr;
    ~TStatementHandle() {
        if (Handle) SQLFreeHandle(SQL_HANDLE_STMT, Handle);
    }
};

}  // namespace

SQLHENV TMOdbcLink::FHEnv = nullptr;
int TMOdbcLink::FEnvUsageCount = 0;

AnsiString MaskConnectStringPassword(const AnsiString& AConnectString) {
    AnsiString out;
    size_t i = 0;
    const size_t n = AConnectString.size();
    while (i < n) {
        const size_t eq = AConnectString.find('=', i);
        const size_t semi = AConnectString.find(';', i);
        if (eq == AnsiString::npos || (semi != AnsiString::npos && semi < eq)) {
            // A part without a value: kept as it stands.
            const size_t end = semi == AnsiString::npos ? n : semi + 1;
            out += AConnectString.substr(i, end - i);
            i = end;
            continue;
        }
        const AnsiString key = AConnectString.substr(i, eq - i);
        size_t valueEnd = eq + 1;
        if (valueEnd < n && AConnectString[valueEnd] == '{') {
            // A braced value ends at the first "}" that is not doubled.
            ++valueEnd;
            while (valueEnd < n) {
                if (AConnectString[valueEnd] == '}') {
                    if (valueEnd + 1 < n && AConnectString[valueEnd + 1] == '}') {
                        valueEnd += 2;
                        continue;
                    }
                    ++valueEnd;
                    break;
                }
                ++valueEnd;
            }
        }
        while (valueEnd < n && AConnectString[valueEnd] != ';') ++valueEnd;
        out += key + "=";
        out += IsPasswordKey(key) ? AnsiString("*****") : AConnectString.substr(eq + 1, valueEnd - eq - 1);
        if (valueEnd < n) out += ';';
        i = valueEnd + 1;
    }
    return out;
}

TMOdbcLink::TMOdbcLink(TComponent* AOwner) : TMCustomDBLink(AOwner) {}

TMOdbcLink::~TMOdbcLink() {
    BeforeDestruction();
    FSynchronizer.reset();
}

// ---------------------------------------------------------------------------
// Settings

void TMOdbcLink::SetDataSourceName(const AnsiString& AName) {
    if (FHDbc) return;
    FDataSourceName = AName;
}

void TMOdbcLink::SetBulkParArrayLen(int AValue) { FBulkParArrayLen = std::clamp(AValue, 1, MaxParArrayLen); }

void TMOdbcLink::SetODBC3Compatibility(bool AValue) {
    if (FHDbc) return;
    FODBC3Compatibility = AValue;
}

void TMOdbcLink::SetODBCOracle11FetchScrollProblem(bool AValue) {
    if (FHDbc) return;
    FODBCOracle11FetchScrollProblem = AValue;
}

void TMOdbcLink::SetConnectionTimeout(int ASeconds) { FConnectionTimeout = std::clamp(ASeconds, 0, MaxTimeout); }

void TMOdbcLink::SetQueryTimeout(int ASeconds) { FQueryTimeout = std::clamp(ASeconds, 0, MaxTimeout); }

TMOdbcTextCoding TMOdbcLink::GetStatementCoding() const {
    if (FUtf8Driver) return TMOdbcTextCoding::Utf8;
    return FOEMConversion ? TMOdbcTextCoding::Oem : TMOdbcTextCoding::None;
}

TMOdbcTextCoding TMOdbcLink::GetValueCoding() const {
    return FUtf8Driver ? TMOdbcTextCoding::Utf8 : TMOdbcTextCoding::None;
}

// ---------------------------------------------------------------------------
// Factories

std::unique_ptr<TMCustomResultSet> TMOdbcLink::CreateResultSet(TKMQuery* Query) {
    return std::make_unique<TMOdbcResultSet>(this, Query);
}

std::unique_ptr<TMCustomSQLUpdate> TMOdbcLink::CreateSQLUpdate(TMUpdate* Update, int MaxRows) {
    const int rows = std::clamp(std::min(MaxRows, FBulkParArrayLen), 1, MaxParArrayLen);
    return std::make_unique<TMOdbcSQLUpdate>(this, rows, Update);
}

// ---------------------------------------------------------------------------
// Thread gate

void TMOdbcLink::SyncInit() {
    if (!FSynchronizer) FSynchronizer = std::make_unique<TMOdbcSynchronizer>();
}

void TMOdbcLink::Gate(TMOdbcSynchronizer::TKind AKind, bool AEnter) {
    if (!FSynchronizer) return;
    if (AEnter)
        FSynchronizer->Enter(AKind);
    else
        FSynchronizer->Leave(AKind);
}

// ---------------------------------------------------------------------------
// Connecting

void TMOdbcLink::AllocateEnvironment() {
    if (FHEnv) return;
    FEnvUsageCount = 0;
    SQLHENV env = nullptr;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    if (!SQL_SUCCEEDED(rc)) Raise(401, rc, SQL_HANDLE_ENV, nullptr, GetValueCoding());
    FHEnv = env;
    const SQLINTEGER version = FODBC3Compatibility ? SQL_OV_ODBC3 : SQL_OV_ODBC2;
    rc = SQLSetEnvAttr(FHEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(version)), 0);
    if (!SQL_SUCCEEDED(rc)) Raise(402, rc, SQL_HANDLE_ENV, FHEnv, GetValueCoding());
}

void TMOdbcLink::SetAutocommit(bool AOn, int AErrorNumber) {
    const SQLULEN value = AOn ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    const SQLRETURN rc =
        SQLSetConnectAttr(FHDbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), SQL_IS_UINTEGER);
    if (AErrorNumber && !SQL_SUCCEEDED(rc)) Raise(AErrorNumber, rc, SQL_HANDLE_DBC, FHDbc, GetValueCoding());
}

void TMOdbcLink::ConnectPlain(const AnsiString& UserID, const AnsiString& Password) {
    const SQLRETURN rc = SQLConnect(FHDbc, Chars(FDataSourceName), ShortLength(FDataSourceName), Chars(UserID),
                                    ShortLength(UserID), Chars(Password), ShortLength(Password));
    if (!SQL_SUCCEEDED(rc)) Raise(407, rc, SQL_HANDLE_DBC, FHDbc, GetValueCoding());
    FConnectString.clear();
}

void TMOdbcLink::ConnectWithString(const AnsiString& UserID, const AnsiString& Password) {
    AnsiString connectString;
    if (!Trim(FDataSourceName).empty()) connectString = Join(connectString, "DSN=" + Trim(FDataSourceName));
    if (!Trim(UserID).empty()) connectString = Join(connectString, "UID=" + Trim(UserID));
    if (!Trim(Password).empty()) connectString = Join(connectString, "PWD=" + Trim(Password));
    TMOdbcConnectOption option = 0;
    SQLHWND window = nullptr;
    OnGetConnectString(this, connectString, FDataSourceName, UserID, Password, option, window);

    std::string out(ConnectOutLength + 1, '\0');
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc =
        SQLDriverConnect(FHDbc, window, Chars(connectString), ShortLength(connectString),
                         reinterpret_cast<SQLCHAR*>(out.data()), ConnectOutLength, &outLength, Completion(option));
    // The user cancelled the driver's dialog.
    if (rc == SQL_NO_DATA) throw EAbort();
    if (!SQL_SUCCEEDED(rc)) Raise(407, rc, SQL_HANDLE_DBC, FHDbc, GetValueCoding());
    const auto length = static_cast<size_t>(std::clamp<int>(outLength, 0, ConnectOutLength));
    out.resize(std::min(length, strnlen(out.data(), length)));
    FConnectString = MaskConnectStringPassword(out);
}

void TMOdbcLink::LearnDriver() {
    FDbmsName.clear();
    char name[256] = {};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(FHDbc, SQL_DBMS_NAME, name, sizeof name - 1, &length))) FDbmsName = name;
    SQLUINTEGER getData = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(FHDbc, SQL_GETDATA_EXTENSIONS, &getData, sizeof getData, nullptr))) getData = 0;
    FUtf8Driver = AnsiSameText(FDbmsName, "SQLite");
    FDriverKeepsColumnSizes = !FUtf8Driver;
    FDriverCompletesRowsets = (getData & SQL_GD_BLOCK) && (getData & SQL_GD_BOUND);
    char needsLength[8] = {};
    if (!SQL_SUCCEEDED(SQLGetInfo(FHDbc, SQL_NEED_LONG_DATA_LEN, needsLength, sizeof needsLength - 1, &length)))
        needsLength[0] = 'N';
    FDriverNeedsLongDataLength = FUtf8Driver || needsLength[0] == 'Y';
}

void TMOdbcLink::DoConnect(const AnsiString& UserID, const AnsiString& Password) {
    EnteringTransaction();
    EnteringCall();
    FInTransaction = false;
    try {
        AllocateEnvironment();
        ++FEnvUsageCount;
        FHoldsEnv = true;
        SQLHDBC dbc = nullptr;
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_DBC, FHEnv, &dbc);
        if (!SQL_SUCCEEDED(rc)) Raise(403, rc, SQL_HANDLE_ENV, FHEnv, GetValueCoding());
        FHDbc = dbc;
        rc = SQLSetConnectAttr(FHDbc, SQL_ATTR_QUIET_MODE, nullptr, SQL_IS_POINTER);
        if (!SQL_SUCCEEDED(rc)) Raise(405, rc, SQL_HANDLE_DBC, FHDbc, GetValueCoding());
        SetAutocommit(true, 406);
        if (FConnectionTimeout > 0) {
            rc = SQLSetConnectAttr(FHDbc, SQL_ATTR_CONNECTION_TIMEOUT,
                                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(FConnectionTimeout)),
                                   SQL_IS_UINTEGER);
            if (!SQL_SUCCEEDED(rc)) Raise(440, rc, SQL_HANDLE_DBC, FHDbc, GetValueCoding());
        }
        if (OnGetConnectString)
            ConnectWithString(UserID, Password);
        else
            ConnectPlain(UserID, Password);
        LearnDriver();
    } catch (...) {
        DoDisconnect();
        LeavingCall();
        LeavingTransaction();
        throw;
    }
    LeavingCall();
    LeavingTransaction();
}

void TMOdbcLink::DoDisconnect() {
    EnteringTransaction();
    EnteringCall();
    try {
        if (FHDbc) {
            if (FInTransaction) DoRollback();
            SQLDisconnect(FHDbc);
            SQLFreeHandle(SQL_HANDLE_DBC, FHDbc);
            FHDbc = nullptr;
        }
        if (FHoldsEnv) {
            FHoldsEnv = false;
            --FEnvUsageCount;
        }
        if (FHEnv && FEnvUsageCount <= 0) {
            SQLFreeHandle(SQL_HANDLE_ENV, FHEnv);
            FHEnv = nullptr;
            FEnvUsageCount = 0;
        }
    } catch (...) {
        // Disconnecting never fails to its caller.
    }
    FHDbc = nullptr;
    LeavingCall();
    LeavingTransaction();
}

// ---------------------------------------------------------------------------
// Transactions

void TMOdbcLink::DoStartTransaction() {
    EnteringTransaction();
    EnteringCall();
    try {
        SetAutocommit(false, 408);
    } catch (...) {
        LeavingCall();
        LeavingTransaction();
        throw;
    }
    FInTransaction = true;
    LeavingCall();
}

void TMOdbcLink::DoCommit() {
    EnteringCall();
    FInTransaction = false;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, FHDbc, SQL_COMMIT);
    if (!SQL_SUCCEEDED(rc)) {
        try {
            // The error is read before the rollback replaces the diagnostics.
            Raise(409, rc, SQL_HANDLE_DBC, FHDbc, GetValueCoding());
        } catch (...) {
            SQLEndTran(SQL_HANDLE_DBC, FHDbc, SQL_ROLLBACK);
            SetAutocommit(true, 0);
            LeavingCall();
            LeavingTransaction();
            throw;
        }
    }
    SetAutocommit(true, 0);
    LeavingCall();
    LeavingTransaction();
}

void TMOdbcLink::DoRollback() {
    EnteringCall();
    FInTransaction = false;
    try {
        SQLEndTran(SQL_HANDLE_DBC, FHDbc, SQL_ROLLBACK);
        SetAutocommit(true, 0);
    } catch (...) {
        // Rolling back never fails to its caller.
    }
    LeavingCall();
    LeavingTransaction();
}

// ---------------------------------------------------------------------------
// Statements without a result

void TMOdbcLink::DoExecSQL(const AnsiString& Text, TMParams* Params) {
    TBrlListOfIntegers markers(64);
    TMCustomParamBuf::ResetParamBuffers(Params);
    TMCustomParamDef::ResetParamDefinitions(Params);
    TKMQuery* query = Params ? Params->GetOwnerQuery<TKMQuery>() : nullptr;
    const bool longDataAllowed = query && query->OnParamGetLongData;
    AnsiString odbcText = Text;
    if (Params) {
        Params->UnbindParamsFromValueFields();
        odbcText = Params->AdjustToQueryText(Text, &markers, false);
        Params->BindParamsWithValueFields(&markers, query ? query->GetValueDataSet() : nullptr);
    }
    const std::string driverText = OdbcEncodeText(odbcText, GetStatementCoding());
    RetrieveParamDefinitions(Params, this, markers, query ? query->GetTypeTable() : AnsiString());

    EnteringTransaction();
    EnteringCall();
    try {
        TStatementHandle statement;
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, FHDbc, &statement.Handle);
        if (!SQL_SUCCEEDED(rc)) {
            statement.Handle = nullptr;
            Raise(410, rc, SQL_HANDLE_DBC, FHDbc, GetValueCoding());
        }
        CreateParamBuffers(Params, markers, 1, longDataAllowed);
        BindParamBuffers(Params, markers, statement.Handle);
        StoreParamValues(Params, 0);
        if (FDriverNeedsLongDataLength) CollectLongData(Params, longDataAllowed ? query : nullptr);

        rc = SQLExecDirect(statement.Handle, Chars(driverText), static_cast<SQLINTEGER>(driverText.size()));
        while (rc == SQL_NEED_DATA)
            rc = PutLongData(Params, statement.Handle, longDataAllowed ? query : nullptr, GetValueCoding());

        const bool record = query && query->RecordDriverInfo;
        bool countAdded = false;
        for (;;) {
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
                Raise(412, rc, SQL_HANDLE_STMT, statement.Handle, GetValueCoding());
            if (record) {
                if (rc == SQL_SUCCESS_WITH_INFO) DoRecordDriverInfo(statement.Handle, query->GetDriverInfo());
                SQLLEN count = 0;
                if (!SQL_SUCCEEDED(SQLRowCount(statement.Handle, &count))) count = 0;
                if (count > 0) {
                    query->GetDriverInfo()->Add(IntToStr(count) + " row(s) affected");
                    countAdded = true;
                }
            }
            if (rc == SQL_NO_DATA) break;
            rc = SQLMoreResults(statement.Handle);
        }
        if (record && !countAdded) query->GetDriverInfo()->Add("0 row(s) affected");
    } catch (...) {
        LeavingCall();
        LeavingTransaction();
        TMCustomParamBuf::ResetParamBuffers(Params);
        throw;
    }
    LeavingCall();
    LeavingTransaction();
    TMCustomParamBuf::ResetParamBuffers(Params);
}

void TMOdbcLink::DoRecordDriverInfo(SQLHSTMT AStatement, TStrings* AStrings) {
    if (!AStrings) return;
    EnteringCall();
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[513] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLGetDiagRec(SQL_HANDLE_STMT, AStatement, record, state, &native, message, 512, &length);
        if (rc != SQL_SUCCESS) break;
        AnsiString line = "[";
        line.append(reinterpret_cast<const char*>(state));
        line.append("/").append(IntToStr(native)).append("] ");
        line.append(OdbcDecodeText(reinterpret_cast<const char*>(message), GetValueCoding()));
        AStrings->Add(line);
    }
    LeavingCall();
}
