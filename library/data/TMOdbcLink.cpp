#include "library/data/TMOdbcLink.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <string_view>

#include "library/data/EMOdbcError.h"
#include "library/data/OdbcCall_p.h"
#include "library/data/OdbcParamBinding.h"
#include "library/data/OdbcWatchdog_p.h"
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

// The PostgreSQL driver's own connection attribute for its declare/fetch
// cursor (UseDeclareFetch in a connect string), which it consults whenever
// it executes a select. Another driver may give the same number another
// meaning, so it is asked only of that driver, known by its library's name.
constexpr SQLINTEGER PsqlUseDeclareFetch = 65539;

bool IsPsqlDriver(const char* ADriverName) { return std::strncmp(ADriverName, "psqlodbc", 8) == 0; }

// SQLite's driver keeps compiled only a prepared statement that begins as a
// read does ("select", "with"): an insert, update or delete it compiles
// again at every execution, which for an insert of many row groups costs
// more than the insert itself. Behind a common table expression that the
// statement never names, the same write runs exactly as it stands and stays
// compiled. The driver then reports no row count for it, so a statement
// whose caller records its counts keeps its own form.
constexpr std::string_view KeptWriteName = "klv_kept_write";
constexpr std::string_view KeptWritePrefix = "with klv_kept_write as (select 1) ";

std::string_view FirstWord(std::string_view text) {
    size_t from = 0;
    while (from < text.size() && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
    size_t to = from;
    while (to < text.size() && std::isalpha(static_cast<unsigned char>(text[to]))) ++to;
    return text.substr(from, to - from);
}

bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsWrite(std::string_view text) {
    const std::string_view first = FirstWord(text);
    return SameWord(first, "insert") || SameWord(first, "update") || SameWord(first, "delete");
}

// A single statement that does not name the expression the prefix brings.
bool TakesKeptWritePrefix(std::string_view text) {
    if (text.find(';') != std::string_view::npos) return false;
    for (size_t at = 0; at + KeptWriteName.size() <= text.size(); ++at)
        if (SameWord(text.substr(at, KeptWriteName.size()), KeptWriteName)) return false;
    return true;
}

// Whether the key of a connect string the driver completed (its out string)
// is on, as SQLite's driver reads its switches: a value beginning with a
// letter of yes or true or a digit other than 0. False when the key is
// missing.
bool ConnectSwitchOn(std::string_view AConnectString, std::string_view AKey) {
    size_t at = 0;
    while (at < AConnectString.size()) {
        const size_t end = std::min(AConnectString.find(';', at), AConnectString.size());
        const std::string_view pair = AConnectString.substr(at, end - at);
        const size_t eq = pair.find('=');
        if (eq != std::string_view::npos && SameWord(pair.substr(0, eq), AKey)) {
            const std::string_view value = pair.substr(eq + 1);
            return !value.empty() && std::string_view("YyTt123456789").find(value[0]) != std::string_view::npos;
        }
        at = end + 1;
    }
    return false;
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
    if (AEnter) FSynchronizer->Enter(AKind);
    else FSynchronizer->Leave(AKind);
}

// ---------------------------------------------------------------------------
// Connecting

void TMOdbcLink::AllocateEnvironment() {
    if (FHEnv) return;
    FEnvUsageCount = 0;
    SQLHENV env = nullptr;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, 401, rc, SQL_HANDLE_ENV, nullptr);
    FHEnv = env;
    const SQLINTEGER version = FODBC3Compatibility ? SQL_OV_ODBC3 : SQL_OV_ODBC2;
    rc = SQLSetEnvAttr(FHEnv, SQL_ATTR_ODBC_VERSION, OdbcAttr(static_cast<SQLULEN>(version)), 0);
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, 402, rc, SQL_HANDLE_ENV, FHEnv);
}

void TMOdbcLink::SetAutocommit(bool AOn, int AErrorNumber) {
    const SQLULEN value = AOn ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    const SQLRETURN rc = SQLSetConnectAttr(FHDbc, SQL_ATTR_AUTOCOMMIT, OdbcAttr(value), SQL_IS_UINTEGER);
    if (AErrorNumber && !SQL_SUCCEEDED(rc)) RaiseOdbc(this, AErrorNumber, rc, SQL_HANDLE_DBC, FHDbc);
}

void TMOdbcLink::ConnectPlain(const AnsiString& UserID, const AnsiString& Password) {
    const SQLRETURN rc = SQLConnect(FHDbc, Chars(FDataSourceName), ShortLength(FDataSourceName), Chars(UserID),
                                    ShortLength(UserID), Chars(Password), ShortLength(Password));
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, 407, rc, SQL_HANDLE_DBC, FHDbc);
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
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, 407, rc, SQL_HANDLE_DBC, FHDbc);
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
    FDriverRecompilesWrites = AnsiSameText(FDbmsName, "SQLite");
    FDriverDescribesByOldSchema = AnsiSameText(FDbmsName, "SQLite");
    FDriverCompletesRowsets = (getData & SQL_GD_BLOCK) && (getData & SQL_GD_BOUND);
    // SQLite's driver reads a whole result when the statement runs, unless
    // its connection steps through results (StepAPI): then a static cursor
    // costs no more than a forward-only one, and fetches any row again by
    // its number, where SQLGetData of a rowset's row does not work. Its out
    // string names every switch; without one, nothing is assumed.
    SQLUINTEGER staticCursor = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(FHDbc, SQL_STATIC_CURSOR_ATTRIBUTES1, &staticCursor, sizeof staticCursor, nullptr)))
        staticCursor = 0;
    FDriverRereadsRows = AnsiSameText(FDbmsName, "SQLite") && !FDriverCompletesRowsets &&
                         (staticCursor & SQL_CA1_ABSOLUTE) && (getData & SQL_GD_BOUND) &&
                         FConnectString.find("StepAPI=") != AnsiString::npos &&
                         !ConnectSwitchOn(FConnectString, "StepAPI");
    char needsLength[8] = {};
    if (!SQL_SUCCEEDED(SQLGetInfo(FHDbc, SQL_NEED_LONG_DATA_LEN, needsLength, sizeof needsLength - 1, &length)))
        needsLength[0] = 'N';
    FDriverNeedsLongDataLength = FUtf8Driver || needsLength[0] == 'Y';
    char driver[256] = {};
    SQLUINTEGER cursorFetch = 0;
    FCursorFetchAsConnected =
        SQL_SUCCEEDED(SQLGetInfo(FHDbc, SQL_DRIVER_NAME, driver, sizeof driver - 1, &length)) && IsPsqlDriver(driver) &&
        SQL_SUCCEEDED(SQLGetConnectAttr(FHDbc, PsqlUseDeclareFetch, &cursorFetch, sizeof cursorFetch, nullptr)) &&
        cursorFetch != 0;
    FCursorFetchOn = FCursorFetchAsConnected;
    FPreparesOnServer = IsPsqlDriver(driver) && ConnectSwitchOn(FConnectString, "UseServerSidePrepare");
}

void TMOdbcLink::UseCursorFetch(bool AOn, int ANumber) {
    const bool wanted = AOn && FCursorFetchAsConnected;
    if (wanted == FCursorFetchOn) return;
    const SQLRETURN rc =
        SQLSetConnectAttr(FHDbc, PsqlUseDeclareFetch, OdbcAttr(static_cast<SQLULEN>(wanted)), SQL_IS_UINTEGER);
    if (SQL_SUCCEEDED(rc)) {
        FCursorFetchOn = wanted;
        return;
    }
    if (wanted) RaiseOdbc(this, ANumber, rc, SQL_HANDLE_DBC, FHDbc);
}

void TMOdbcLink::MakeLiteralsSafe() {
    if (!AnsiSameText(FDbmsName, "PostgreSQL")) return;
    QueryValue("set standard_conforming_strings = on", 460);
    if (!AnsiSameText(Trim(QueryValue("show standard_conforming_strings", EMOdbcError::BackslashEscapes)), "on"))
        throw EMOdbcError(EMOdbcError::BackslashEscapes, 0);
}

AnsiString TMOdbcLink::QueryValue(const AnsiString& AText, int ANumber) {
    TStatementHandle statement;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, FHDbc, &statement.Handle);
    if (!SQL_SUCCEEDED(rc)) {
        statement.Handle = nullptr;
        RaiseOdbc(this, ANumber, rc, SQL_HANDLE_DBC, FHDbc);
    }
    const std::string text = OdbcEncodeText(AText, GetStatementCoding());
    rc = SQLExecDirect(statement.Handle, Chars(text), static_cast<SQLINTEGER>(text.size()));
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) RaiseOdbc(this, ANumber, rc, SQL_HANDLE_STMT, statement.Handle);
    SQLSMALLINT columns = 0;
    if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(SQLNumResultCols(statement.Handle, &columns)) || columns < 1) return {};
    if (!SQL_SUCCEEDED(SQLFetch(statement.Handle))) return {};
    char value[256] = {};
    SQLLEN indicator = 0;
    rc = SQLGetData(statement.Handle, 1, SQL_C_CHAR, value, sizeof value, &indicator);
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, ANumber, rc, SQL_HANDLE_STMT, statement.Handle);
    return indicator == SQL_NULL_DATA ? AnsiString() : OdbcDecodeText(value, GetStatementCoding());
}

void TMOdbcLink::DoConnect(const AnsiString& UserID, const AnsiString& Password) {
    TOdbcGate transaction(this, TMOdbcSynchronizer::skTransaction);
    TOdbcGate call(this, TMOdbcSynchronizer::skCall);
    FInTransaction = false;
    try {
        AllocateEnvironment();
        ++FEnvUsageCount;
        FHoldsEnv = true;
        SQLHDBC dbc = nullptr;
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_DBC, FHEnv, &dbc);
        if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, 403, rc, SQL_HANDLE_ENV, FHEnv);
        FHDbc = dbc;
        rc = SQLSetConnectAttr(FHDbc, SQL_ATTR_QUIET_MODE, nullptr, SQL_IS_POINTER);
        if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, 405, rc, SQL_HANDLE_DBC, FHDbc);
        SetAutocommit(true, 406);
        if (FConnectionTimeout > 0) {
            rc = SQLSetConnectAttr(FHDbc, SQL_ATTR_CONNECTION_TIMEOUT,
                                   OdbcAttr(static_cast<SQLULEN>(FConnectionTimeout)), SQL_IS_UINTEGER);
            if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, 440, rc, SQL_HANDLE_DBC, FHDbc);
        }
        if (OnGetConnectString) ConnectWithString(UserID, Password);
        else ConnectPlain(UserID, Password);
        LearnDriver();
        MakeLiteralsSafe();
        if (FDriverDescribesByOldSchema) LearnDatabaseFile();
    } catch (...) {
        DoDisconnect();
        throw;
    }
}

void TMOdbcLink::DoDisconnect() {
    TOdbcGate transaction(this, TMOdbcSynchronizer::skTransaction);
    TOdbcGate call(this, TMOdbcSynchronizer::skCall);
    ForgetParamTypes();
    // The driver frees a connection's statements with it.
    FStatements.Clear();
    FSchemaVersion.clear();
    FFileHeader = TSqliteFileHeaderReader();
    FCheckedCounter.reset();
    if (FSchemaStatement) SQLFreeHandle(SQL_HANDLE_STMT, FSchemaStatement);
    FSchemaStatement = nullptr;
    FSchemaCheckedInTransaction = false;
    FCursorFetchAsConnected = FCursorFetchOn = false;
    FPreparesOnServer = false;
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
}

// ---------------------------------------------------------------------------
// Transactions

void TMOdbcLink::DoStartTransaction() {
    TOdbcGate transaction(this, TMOdbcSynchronizer::skTransaction);
    TOdbcGate call(this, TMOdbcSynchronizer::skCall);
    // Asked before the transaction begins, so the answer leaves no lock
    // behind (see CheckKeptStatements).
    CheckKeptStatements();
    SetAutocommit(false, 408);
    FInTransaction = true;
    FSchemaCheckedInTransaction = true;
    // Held until the commit or rollback.
    transaction.Keep();
}

void TMOdbcLink::DoCommit() {
    TOdbcGate transaction(this, TMOdbcSynchronizer::skTransaction, TOdbcGate::THeld{});
    TOdbcGate call(this, TMOdbcSynchronizer::skCall);
    FInTransaction = false;
    FSchemaCheckedInTransaction = false;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, FHDbc, SQL_COMMIT);
    if (!SQL_SUCCEEDED(rc)) {
        try {
            // The error is read before the rollback replaces the diagnostics.
            RaiseOdbc(this, 409, rc, SQL_HANDLE_DBC, FHDbc);
        } catch (...) {
            SQLEndTran(SQL_HANDLE_DBC, FHDbc, SQL_ROLLBACK);
            SetAutocommit(true, 0);
            throw;
        }
    }
    SetAutocommit(true, 0);
}

void TMOdbcLink::DoRollback() {
    TOdbcGate transaction(this, TMOdbcSynchronizer::skTransaction, TOdbcGate::THeld{});
    FInTransaction = false;
    FSchemaCheckedInTransaction = false;
    try {
        TOdbcGate call(this, TMOdbcSynchronizer::skCall);
        SQLEndTran(SQL_HANDLE_DBC, FHDbc, SQL_ROLLBACK);
        SetAutocommit(true, 0);
    } catch (...) {
        // Rolling back never fails to its caller.
    }
}

// ---------------------------------------------------------------------------
// Parameter types and the query time-out

TOdbcWatchdog* TMOdbcLink::GetWatchdog() {
    if (!FWatchdog) FWatchdog = std::make_unique<TOdbcWatchdog>();
    return FWatchdog.get();
}

const TMOdbcLink::TParamTypeColumns* TMOdbcLink::FindParamTypes(const AnsiString& AKey) const {
    const auto found = FParamTypes.find(AKey);
    return found == FParamTypes.end() ? nullptr : &found->second;
}

void TMOdbcLink::StoreParamTypes(const AnsiString& AKey, TParamTypeColumns AColumns) {
    FParamTypes[AKey] = std::move(AColumns);
}

unsigned TMOdbcLink::NewParamTypesGeneration() {
    static std::atomic<unsigned> last{0};
    return ++last;
}

void TMOdbcLink::ForgetParamTypes() {
    FParamTypes.clear();
    FParamTypesGeneration = NewParamTypesGeneration();
}

void TMOdbcLink::CheckKeptStatements() {
    // SQLite's driver goes on describing a kept statement as it was when
    // prepared, even after another connection changed its table; the
    // schema's version number tells that one did.
    if (!FDriverDescribesByOldSchema) return;
    // Never asked inside a transaction: reading the schema's version there
    // opens a read transaction ahead of the first write, and SQLite lets no
    // such reader wait for the write lock another connection holds (it
    // could deadlock). A transaction whose first statements touch no table
    // (the time of day, the last row id) would then hold up a second
    // writer, and be held up by it, until a busy time-out ended, where
    // otherwise it simply waits its turn.
    if (FInTransaction && FSchemaCheckedInTransaction) return;
    ++FSchemaChecks;
    FSchemaCheckedInTransaction = FInTransaction;
    // Nobody committed since the engine last told the version: the file's
    // change counter is the same. Three system calls, where the engine's
    // answer takes a lock cycle of eight and a statement's run.
    const std::optional<TSqliteFileHeader> header = FFileHeader.Read();
    if (header && FCheckedCounter && header->ChangeCounter == *FCheckedCounter) return;
    const AnsiString version = SchemaVersion();
    ++FSchemaVersionReads;
    // The header counts only when it was read before the engine's answer
    // and agrees with it: a commit in between, or a file that is not the
    // connection's, leaves the next check to the engine again.
    FCheckedCounter.reset();
    if (header && IntToStr(static_cast<int64_t>(header->SchemaVersion)) == version)
        FCheckedCounter = header->ChangeCounter;
    if (version == FSchemaVersion) return;
    FSchemaVersion = version;
    FStatements.Clear();
    // The connection goes on compiling against the schema it read last
    // until one of its statements touches a table: the engine then sees the
    // new version, reads the schema again and compiles that statement anew,
    // but the driver describes a statement when it is prepared, so the next
    // read, kept or not, would be described by the old columns (and a kept
    // one for good). Reading the schema's table first makes the engine load
    // the new schema before anything is prepared again.
    QueryValue("select count(*) from sqlite_master", 416);
}

void TMOdbcLink::LearnDatabaseFile() {
    AnsiString file;
    try {
        file = QueryValue("select file from pragma_database_list where name = 'main'", 416);
    } catch (const Exception&) {
        // An engine without the list: every check asks the engine.
        file.clear();
    }
    // A name as long as the answer's room may have been cut.
    if (file.size() >= 255) file.clear();
    FFileHeader = TSqliteFileHeaderReader(OdbcEncodeText(file, GetStatementCoding()));
    // The reader keeps the file it finds first: found now, it is the one the
    // connection just opened.
    FFileHeader.Read();
    FCheckedCounter.reset();
}

bool TMOdbcLink::KeepsTextWithoutParameters(const std::string& AKey, const AnsiString& AText) {
    // PostgreSQL's driver runs a prepared text without parameters through its
    // cursor whatever the cursor setting says when it runs, so a bounded read
    // kept so would pay the cursor's round trips it is marked to avoid; run
    // directly, such a read is one round trip.
    if (FCursorFetchAsConnected) return false;
    // Prepared on the server, such a read saves only the planning of a text
    // without values, and the driver then reads its result by the extended
    // protocol at twice the memory and nearly twice the time of the same
    // text run directly (a million rows: about 0.45 s and 140 MB more).
    if (FPreparesOnServer) return false;
    if (!FStatements.RepeatedText(AKey)) return false;
    const std::string_view first = FirstWord(AText);
    static const char* const Plain[] = {"select", "insert", "update", "delete", "with"};
    const bool plain =
        std::any_of(std::begin(Plain), std::end(Plain), [&](const char* word) { return SameWord(first, word); });
    // A text of several statements runs directly, as the drivers split it.
    return plain && AText.find(';') == AnsiString::npos && !MayChangeDefinitions(AText);
}

AnsiString TMOdbcLink::SchemaVersion() {
    if (!FSchemaStatement) {
        TStatementHandle statement;
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, FHDbc, &statement.Handle);
        if (!SQL_SUCCEEDED(rc)) {
            statement.Handle = nullptr;
            RaiseOdbc(this, 416, rc, SQL_HANDLE_DBC, FHDbc);
        }
        const std::string text = "pragma schema_version";
        rc = SQLPrepare(statement.Handle, Chars(text), static_cast<SQLINTEGER>(text.size()));
        if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, 416, rc, SQL_HANDLE_STMT, statement.Handle);
        FSchemaStatement = statement.Handle;
        statement.Handle = nullptr;
    }
    // The driver reads the one row whole and resets the engine's statement
    // with it, so nothing stays open on the database between two checks; a
    // handle that failed is given up.
    struct TClose {
        TMOdbcLink* Link;
        bool Failed = true;
        ~TClose() {
            if (!Failed) {
                SQLFreeStmt(Link->FSchemaStatement, SQL_CLOSE);
                return;
            }
            SQLFreeHandle(SQL_HANDLE_STMT, Link->FSchemaStatement);
            Link->FSchemaStatement = nullptr;
        }
    } close{this};
    SQLRETURN rc = SQLExecute(FSchemaStatement);
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, 416, rc, SQL_HANDLE_STMT, FSchemaStatement);
    char value[64] = {};
    SQLLEN indicator = SQL_NULL_DATA;
    rc = SQLFetch(FSchemaStatement);
    if (SQL_SUCCEEDED(rc)) rc = SQLGetData(FSchemaStatement, 1, SQL_C_CHAR, value, sizeof value, &indicator);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) RaiseOdbc(this, 416, rc, SQL_HANDLE_STMT, FSchemaStatement);
    close.Failed = false;
    return rc == SQL_NO_DATA || indicator == SQL_NULL_DATA ? AnsiString() : AnsiString(value);
}

bool TMOdbcLink::MayChangeDefinitions(const AnsiString& AText) {
    // Every statement is asked, the longest inserts too, so the text is not
    // read byte by byte: each of the words holds one R, and only a letter
    // that is an R in upper case (r or R, in the code page's case) can be
    // that R. The library's memchr finds those; a word's R stands at a place
    // of its own in it, so each R is compared only with the word that would
    // begin that many letters before it.
    struct TWord {
        std::string_view Text;
        size_t R;  // where its R stands
    };
    static const TWord Words[] = {{"RENAME", 0}, {"CREATE", 1}, {"DROP", 1}, {"TRUNCATE", 1}, {"ALTER", 4}};
    auto upper = [&](size_t at) { return AnsiUpperChar(AText[at]); };
    auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const char* const text = AText.data();
    const size_t size = AText.size();
    auto wordAround = [&](size_t r, const TWord& word) {
        if (r < word.R || r - word.R + word.Text.size() > size) return false;
        const size_t at = r - word.R, end = at + word.Text.size();
        for (size_t k = 0; k < word.Text.size(); ++k)
            if (upper(at + k) != word.Text[k]) return false;
        return (at == 0 || !isWordChar(upper(at - 1))) && (end == size || !isWordChar(upper(end)));
    };
    // The next r and the next R at or after a position (size when none).
    auto next = [&](char letter, size_t from) {
        const void* found = from < size ? std::memchr(text + from, letter, size - from) : nullptr;
        return found ? static_cast<size_t>(static_cast<const char*>(found) - text) : size;
    };
    size_t lower = next('r', 0), capital = next('R', 0);
    while (lower < size || capital < size) {
        const size_t r = std::min(lower, capital);
        // The letters beside the R pick the words worth comparing.
        const char before = r > 0 ? upper(r - 1) : '\0', after = r + 1 < size ? upper(r + 1) : '\0';
        for (const TWord& word : Words) {
            const bool fits = (word.R == 0 || word.Text[word.R - 1] == before) &&
                              (word.R + 1 == word.Text.size() || word.Text[word.R + 1] == after);
            if (fits && wordAround(r, word)) return true;
        }
        if (lower == r) lower = next('r', r + 1);
        if (capital == r) capital = next('R', r + 1);
    }
    return false;
}

void TMOdbcLink::ForgetDefinitionsAfter(const AnsiString& AText) {
    if (!MayChangeDefinitions(AText)) return;
    ForgetParamTypes();
    FStatements.Clear();
}

// ---------------------------------------------------------------------------
// Statements without a result

void TMOdbcLink::DoExecSQL(const AnsiString& Text, TMParams* Params) {
    TKMQuery* query = Params ? Params->GetOwnerQuery<TKMQuery>() : nullptr;
    const bool longDataAllowed = query && query->OnParamGetLongData;
    TOdbcParamText withoutParams;
    const TOdbcParamText& paramText = PrepareParamText(Params, this, Text, query, withoutParams);
    const std::vector<int>& markers = paramText.Markers;
    const AnsiString& odbcText = paramText.OdbcText;
    const std::string& driverText = paramText.DriverText;
    // A statement that fails takes its buffers with it; after one that ran,
    // the next run takes them again where they serve (CreateParamBuffers).
    struct TBuffersReset {
        TMParams* Params;
        bool Ran = false;
        ~TBuffersReset() {
            if (!Ran) TMCustomParamBuf::ResetParamBuffers(Params);
        }
    } buffersReset{Params};

    TOdbcGate transaction(this, TMOdbcSynchronizer::skTransaction);
    TOdbcGate call(this, TMOdbcSynchronizer::skCall);
    const bool record = query && query->RecordDriverInfo;
    // Only reads keep a text without parameters: on a connection whose
    // server went away, psqlODBC did not report the execution of a freshly
    // prepared statement without parameters as the link fault it is.
    const bool keepable = !markers.empty();
    // Kept apart from the same text run for its row counts (KeptWritePrefix).
    const bool keptWrite = keepable && FDriverRecompilesWrites && !record && IsWrite(driverText);
    const TOdbcParamText::TCacheKey& key = paramText.CacheKey(keptWrite ? 'w' : 'x');
    if (keepable) CheckKeptStatements();
    TOdbcStatementUse statement(FStatements, key.Text, key.Hash);
    // The markers of a kept handle stay bound to this list's buffers from
    // its last run; only those whose buffer moved are bound again.
    const unsigned paramsSerial = Params && !markers.empty() ? Params->GetSerial() : 0;
    SQLRETURN rc = statement.Take(FHDbc, keepable, paramsSerial);
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, 410, rc, SQL_HANDLE_DBC, FHDbc);
    const SQLHSTMT handle = statement.Handle();
    // A kept handle has the time-out its last run set.
    TOdbcStatementState& state = *statement.Taken().State;
    const auto timeout = static_cast<SQLULEN>(std::max(0, FQueryTimeout));
    if (state.QueryTimeout != timeout) {
        rc = SQLSetStmtAttr(handle, SQL_ATTR_QUERY_TIMEOUT, OdbcAttr(timeout), 0);
        if (!SQL_SUCCEEDED(rc)) RaiseOdbc(this, 441, rc, SQL_HANDLE_STMT, handle);
        state.QueryTimeout = timeout;
    }
    BindAndStoreParams(Params, paramText, handle, state, paramsSerial && statement.Taken().BoundFor == paramsSerial,
                       longDataAllowed);
    if (FDriverNeedsLongDataLength) CollectLongData(Params, longDataAllowed ? query : nullptr);

    // The watch ends before the statement is given back.
    TOdbcWatchdog::TWatch watch(FQueryTimeout > 0 ? GetWatchdog() : nullptr, handle, FQueryTimeout);
    // A definition may change even when the statement fails halfway.
    struct TDefinitionsForget {
        TMOdbcLink* Link;
        const TOdbcStatementCache::TTaken& Statement;
        const AnsiString& Text;
        ~TDefinitionsForget() { Link->ForgetDefinitionsAfterRun(Statement, Text); }
    } definitionsForget{this, statement.Taken(), odbcText};
    // Unlike a kept select, a kept statement without a result is never run a
    // second time after a failure: the engines plan it again themselves when
    // another program changes its table (PostgreSQL by the names in its text,
    // SQLite by its schema version), and a failed write may
    // already have changed rows (inside a transaction, or SQLite's "or fail").
    rc = PrepareAndExecute(statement.Taken(), driverText, keptWrite);
    while (rc == SQL_NEED_DATA) rc = PutLongData(Params, handle, longDataAllowed ? query : nullptr, GetValueCoding());

    bool countAdded = false;
    for (;;) {
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) RaiseStatement(this, 412, rc, handle, watch);
        if (record) {
            if (rc == SQL_SUCCESS_WITH_INFO) DoRecordDriverInfo(handle, query->GetDriverInfo());
            SQLLEN count = 0;
            if (!SQL_SUCCEEDED(SQLRowCount(handle, &count))) count = 0;
            if (count > 0) {
                query->GetDriverInfo()->Add(IntToStr(count) + " row(s) affected");
                countAdded = true;
            }
        }
        if (rc == SQL_NO_DATA) break;
        rc = SQLMoreResults(handle);
    }
    if (record && !countAdded) query->GetDriverInfo()->Add("0 row(s) affected");
    // SQLMoreResults said there is no result left: the statement is back
    // where it was prepared, with nothing to close before its next run.
    statement.Closed();
    statement.Succeeded();
    statement.KeepBoundFor(paramsSerial);
    buffersReset.Ran = true;
}

SQLRETURN TMOdbcLink::PrepareAndExecute(const TOdbcStatementCache::TTaken& AStatement, const std::string& ADriverText,
                                        bool AKeptWrite) {
    const SQLHSTMT handle = AStatement.Handle;
    if (!AStatement.Keepable)
        return SQLExecDirect(handle, Chars(ADriverText), static_cast<SQLINTEGER>(ADriverText.size()));
    if (!AStatement.Prepared) {
        std::string prefixed;
        if (AKeptWrite && TakesKeptWritePrefix(ADriverText)) prefixed.append(KeptWritePrefix).append(ADriverText);
        const std::string& text = prefixed.empty() ? ADriverText : prefixed;
        const SQLRETURN rc = SQLPrepare(handle, Chars(text), static_cast<SQLINTEGER>(text.size()));
        FStatements.CountPrepare();
        if (!SQL_SUCCEEDED(rc)) return rc;
    }
    return SQLExecute(handle);
}

void TMOdbcLink::DoRecordDriverInfo(SQLHSTMT AStatement, TStrings* AStrings) {
    if (!AStrings) return;
    TOdbcGate call(this, TMOdbcSynchronizer::skCall);
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[513] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(SQL_HANDLE_STMT, AStatement, record, state, &native, message, 512, &length);
        if (rc != SQL_SUCCESS) break;
        AnsiString line = "[";
        line.append(reinterpret_cast<const char*>(state));
        line.append("/").append(IntToStr(native)).append("] ");
        line.append(OdbcDecodeText(reinterpret_cast<const char*>(message), GetValueCoding()));
        AStrings->Add(line);
    }
}
