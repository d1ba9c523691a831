#pragma once
// The database link over the ODBC driver manager (unixODBC): connects to a
// data source, runs statements without a result, brackets transactions,
// hands out ODBC result sets and bulk-update executors, records driver
// diagnostics for queries that ask for them, and can serialise the ODBC work
// of several threads through an optional gate (TMOdbcSynchronizer).
//
// All links of the process share one ODBC environment, created by the first
// connect and freed by the last disconnect. It has no lock: links must not be
// connected or disconnected from several threads at the same time.
//
// Texts: the system's texts are Windows-1250. A driver that stores what it is
// given (SQLite, recognised by the name the DBMS reports) gets and gives
// UTF-8: the link converts statement texts, parameter values, column names
// and result texts at the boundary, so the database holds valid UTF-8.
// PostgreSQL converts itself when the connection sets client_encoding to
// WIN1250 (psqlODBC's ConnSettings in the connect string).
//
// SQL literals: the system's statements carry texts as string literals in
// which a quote is doubled and a backslash is an ordinary character
// (TxTools::ToDBField). A PostgreSQL server reads them so only while
// standard_conforming_strings is on; with it off, a backslash before a quote
// would end the literal early and let the rest of the text run as SQL. The
// link therefore switches it on for the session at connect and checks it,
// and refuses the connection (EMOdbcError 460) when the server keeps it off.
//
// The password: the connect string a driver hands back contains it. The link
// keeps only a copy with every password value masked (ConnectString), and
// none of its error texts carries a connect string.

#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "library/data/OdbcStatementCache.h"
#include "library/data/SqliteFileHeader.h"
#include "library/data/TMCustomDBLink.h"
#include "library/data/TMOdbcFieldData.h"
#include "library/data/TMOdbcSynchronizer.h"
#include "platform/TStrings.h"
#include "platform/Text.h"

class TMOdbcLink;
class TMOdbcResultSet;
class TOdbcWatchdog;

// How parameter types are found (TMOdbcParamBuf.h, OdbcParamBinding.h).
enum TMOdbcParamDefinitionMethod {
    pardefmetSQLColumns,    // the catalogue (SQLColumns)
    pardefmetSelect,        // an empty select over the type fields, described
    pardefmetSelectTop0,    // the same with "top 0" (servers of that dialect)
    pardefmetSelectLimit0,  // the same with "limit 0"
};

// 0 no prompt, 1 complete with prompts for required fields only, 2 complete,
// 3 always prompt.
using TMOdbcConnectOption = int;

// AConnectString, AOption and APromptDlgParent come preset and may be
// replaced; the other three are the values the connect was given, untrimmed.
using TMOdbcLinkGetConnectStringEvent =
    std::function<void(TMOdbcLink* Sender, AnsiString& AConnectString, const AnsiString& ADSN, const AnsiString& AUID,
                       const AnsiString& APWD, TMOdbcConnectOption& AOption, SQLHWND& APromptDlgParent)>;

class TMOdbcLink : public TMCustomDBLink {
    BRL_CLASS(TMOdbcLink, TMCustomDBLink)
    explicit TMOdbcLink(TComponent* AOwner);
    ~TMOdbcLink() override;

    // --- Settings ---------------------------------------------------------------
    const AnsiString& GetDataSourceName() const { return FDataSourceName; }
    void SetDataSourceName(const AnsiString& AName);  // ignored while connected
    // Statement texts go to the driver in the OEM code page and result texts
    // come back from it; parameter values are not converted. A UTF-8 driver
    // ignores it: its texts are converted to and from UTF-8 instead.
    bool GetOEMConversion() const { return FOEMConversion; }
    void SetOEMConversion(bool AValue) { FOEMConversion = AValue; }
    int GetBulkParArrayLen() const { return FBulkParArrayLen; }
    void SetBulkParArrayLen(int AValue);  // clamped to 1..4096
    // Result sets fetch rowsets of 20 rows instead of single rows.
    bool GetMultiRowFetching() const { return FMultiRowFetching; }
    void SetMultiRowFetching(bool AValue) { FMultiRowFetching = AValue; }
    // The connect string of the last driver connect with every password
    // value masked; empty after a plain connect.
    const AnsiString& GetConnectString() const { return FConnectString; }
    bool GetODBC3Compatibility() const { return FODBC3Compatibility; }
    void SetODBC3Compatibility(bool AValue);  // ignored while connected
    TMOdbcParamDefinitionMethod GetParamDefMethod() const { return FParamDefMethod; }
    void SetParamDefMethod(TMOdbcParamDefinitionMethod AMethod) { FParamDefMethod = AMethod; }
    bool GetODBCOracle11FetchScrollProblem() const { return FODBCOracle11FetchScrollProblem; }
    void SetODBCOracle11FetchScrollProblem(bool AValue);  // ignored while connected
    int GetConnectionTimeout() const { return FConnectionTimeout; }
    void SetConnectionTimeout(int ASeconds);  // clamped to 0..86400; 0 the driver's default
    // Seconds a statement may run (result sets, their fetches, ExecSQL and
    // bulk-update executions); 0, the default, leaves the driver's default
    // (no limit). The driver is asked through the statement attribute, and
    // the link cancels a statement still running shortly after the time:
    // either way the statement fails with EMOdbcError 459.
    int GetQueryTimeout() const { return FQueryTimeout; }
    void SetQueryTimeout(int ASeconds);  // clamped to 0..86400

    // When assigned, connecting uses SQLDriverConnect with the connect string
    // the handler leaves; else SQLConnect with the data source name.
    TMOdbcLinkGetConnectStringEvent OnGetConnectString;

    // --- The link's work ------------------------------------------------------------
    std::unique_ptr<TMCustomResultSet> CreateResultSet(TKMQuery* Query) override;
    // An executor for min(MaxRows, BulkParArrayLen) rows, within 1..4096.
    std::unique_ptr<TMCustomSQLUpdate> CreateSQLUpdate(TMUpdate* Update, int MaxRows) override;
    bool GetInTransaction() const override { return FInTransaction; }
    // Appends "[state/native] message" for every diagnostic record of the
    // statement.
    void DoRecordDriverInfo(SQLHSTMT AStatement, TStrings* AStrings);

    // --- Thread gate --------------------------------------------------------------
    // Creates the gate when there is none; from then on the six operations
    // below are active for this link.
    void SyncInit();
    TMOdbcSynchronizer* GetSynchronizer() const { return FSynchronizer.get(); }
    void EnteringQuery() { Gate(TMOdbcSynchronizer::skQuery, true); }
    void LeavingQuery() { Gate(TMOdbcSynchronizer::skQuery, false); }
    void EnteringTransaction() { Gate(TMOdbcSynchronizer::skTransaction, true); }
    void LeavingTransaction() { Gate(TMOdbcSynchronizer::skTransaction, false); }
    void EnteringCall() { Gate(TMOdbcSynchronizer::skCall, true); }
    void LeavingCall() { Gate(TMOdbcSynchronizer::skCall, false); }

    // --- For the link's statements (result sets, parameter types, bulk update) -----
    SQLHDBC GetHDbc() const { return FHDbc; }
    // The shared environment and the number of connects holding it.
    static SQLHENV GetHEnv() { return FHEnv; }
    static int GetEnvUsageCount() { return FEnvUsageCount; }
    // How statement texts and result texts cross to the driver (UTF-8, OEM
    // or as they are), and how parameter values do (UTF-8 or as they are).
    TMOdbcTextCoding GetStatementCoding() const;
    TMOdbcTextCoding GetValueCoding() const;
    // The DBMS name the driver reported at connect ("SQLite", "PostgreSQL").
    const AnsiString& GetDbmsName() const { return FDbmsName; }
    // Whether SQLGetData works on any row of a rowset (SQL_GD_BLOCK): then
    // a value longer than its cell can be completed in multi-row mode.
    bool GetDriverCompletesRowsets() const { return FDriverCompletesRowsets; }
    // Whether a result's rows are read through a static cursor, from which
    // the driver fetches any row again by its number (SQL_FETCH_ABSOLUTE):
    // a value longer than its cell in a rowset is then read from its row
    // fetched alone, where SQLGetData cannot read it in the rowset. Only
    // for a driver that holds every result whole anyway (SQLite's, unless
    // it steps through results), so the static cursor costs nothing more.
    bool GetDriverRereadsRows() const { return FDriverRereadsRows; }
    // The cursor type of a result's statement: static where the driver
    // rereads rows, forward-only otherwise.
    SQLULEN GetResultCursorType() const { return FDriverRereadsRows ? SQL_CURSOR_STATIC : SQL_CURSOR_FORWARD_ONLY; }
    // Whether the driver holds values to the column sizes it reports;
    // SQLite reports sizes it does not enforce.
    bool GetDriverKeepsColumnSizes() const { return FDriverKeepsColumnSizes; }
    // The driver describes a prepared statement by the schema it was
    // prepared with, however often it runs (SQLite's).
    bool GetDriverDescribesByOldSchema() const { return FDriverDescribesByOldSchema; }
    // Whether long data must be collected before the statement runs: the
    // driver must be told its exact length (SQL_NEED_LONG_DATA_LEN), or its
    // texts change length on the way (UTF-8).
    bool GetDriverNeedsLongDataLength() const { return FDriverNeedsLongDataLength; }
    // Whether the connection reads results through a server-side cursor in
    // portions (the PostgreSQL driver's declare/fetch), as its connect string
    // asked; learnt at connect.
    bool GetDriverFetchesByCursor() const { return FCursorFetchAsConnected; }
    // Whether the PostgreSQL driver prepares statements on the server
    // (UseServerSidePrepare): reads without parameters then run directly
    // (KeepsTextWithoutParameters).
    bool GetDriverPreparesOnServer() const { return FPreparesOnServer; }
    // Reads the next statements' results through that cursor (AOn) or whole
    // with the statement, until called again; the driver is told only when
    // the state changes. Nothing on a connection without the cursor. Going
    // back to the cursor raises EMOdbcError ANumber when the driver refuses,
    // so that a large result never comes whole by mistake; a refused switch
    // off only leaves a small read on the cursor.
    void UseCursorFetch(bool AOn, int ANumber);

    // The client-side bound of QueryTimeout, started on first use.
    TOdbcWatchdog* GetWatchdog();

    // --- Parameter types ----------------------------------------------------------
    // The answers of the parameter-type lookups, so that a statement run again
    // asks the database once. Keyed by the lookup method, the table and, for
    // the select methods, the column list. Dropped on disconnect and whenever
    // the link runs a statement that may change a table's definition.
    struct TParamTypeColumn {
        AnsiString Name;
        SQLSMALLINT SqlType = 0;
        SQLLEN ColumnSize = 0;
        SQLSMALLINT DecimalDigits = 0;
    };
    using TParamTypeColumns = std::vector<TParamTypeColumn>;
    const TParamTypeColumns* FindParamTypes(const AnsiString& AKey) const;
    void StoreParamTypes(const AnsiString& AKey, TParamTypeColumns AColumns);
    void ClearParamTypes() { ForgetParamTypes(); }
    // Changes whenever the parameter types are forgotten: a definition made
    // from an earlier state is not kept.
    unsigned GetParamTypesGeneration() const { return FParamTypesGeneration; }
    // Drops the parameter types and the kept statements when AText holds a
    // definition-changing word (create, alter, drop, rename, truncate)
    // anywhere: a needless lookup or prepare costs little, a stale type
    // would bind values wrongly and a stale statement describe old columns.
    void ForgetDefinitionsAfter(const AnsiString& AText);
    // Whether AText holds one of those words.
    static bool MayChangeDefinitions(const AnsiString& AText);
    // ForgetDefinitionsAfter for a run of AText on AStatement, whose text is
    // read only when the handle was not kept: a kept one ran this very text
    // before without such a word, since the forgetting after that run would
    // have emptied the kept statements and the handle would not have stayed.
    void ForgetDefinitionsAfterRun(const TOdbcStatementCache::TTaken& AStatement, const AnsiString& AText) {
        if (!AStatement.Prepared) ForgetDefinitionsAfter(AText);
    }

    // --- Kept statements ---------------------------------------------------------
    // Runs ADriverText on the taken statement: directly when it may not be
    // kept, else prepared first unless it is already; the driver's return
    // code of whichever call decided. AKeptWrite: a write whose row count
    // nobody reads, prepared in the form the driver keeps compiled where it
    // has one (SQLite: the write behind an unused common table expression).
    SQLRETURN PrepareAndExecute(const TOdbcStatementCache::TTaken& AStatement, const std::string& ADriverText,
                                bool AKeptWrite = false);
    TOdbcStatementCache& Statements() { return FStatements; }
    // Before a kept statement is taken, and before every read: drops the
    // kept statements and has the connection read the schema again when the
    // engine says a definition changed behind the link's back (SQLite's
    // schema version, asked only when the file's change counter moved since
    // the engine last answered: SqliteFileHeader.h; PostgreSQL refuses a
    // stale plan itself, and the result set then prepares the statement
    // again). A transaction checks once,
    // just before it begins: from its first statement that reads or writes
    // a table on, the connection holds the database's lock (or, in WAL
    // mode, its snapshot), so no other connection's change can reach it
    // before the commit.
    void CheckKeptStatements();
    // Whether a read of AText with no parameters is kept under AKey: when
    // the text came before on this link and is a plain single statement
    // (select, insert, update, delete, with), which both engines prepare as
    // they run it directly; never a definition change, a setting or a
    // pragma. A statement without a result never keeps such a text.
    bool KeepsTextWithoutParameters(const std::string& AKey, const AnsiString& AText);
    const TOdbcStatementCache& Statements() const { return FStatements; }
    // How often the schema was checked (SQLite).
    int GetSchemaChecks() const { return FSchemaChecks; }
    // How many of them the engine answered; the others found in the file's
    // header that nobody had committed since (SQLite).
    int GetSchemaVersionReads() const { return FSchemaVersionReads; }

protected:
    void DoConnect(const AnsiString& UserID, const AnsiString& Password) override;
    void DoDisconnect() override;
    void DoStartTransaction() override;
    void DoCommit() override;
    void DoRollback() override;
    void DoExecSQL(const AnsiString& Text, TMParams* Params) override;

private:
    void Gate(TMOdbcSynchronizer::TKind AKind, bool AEnter);
    void AllocateEnvironment();
    void ConnectPlain(const AnsiString& UserID, const AnsiString& Password);
    void ConnectWithString(const AnsiString& UserID, const AnsiString& Password);
    void LearnDriver();
    void SetAutocommit(bool AOn, int AErrorNumber);
    void MakeLiteralsSafe();
    // The first column of the first row of a statement of the link's own;
    // empty when it has none. EMOdbcError ANumber when it fails.
    AnsiString QueryValue(const AnsiString& AText, int ANumber);
    // SQLite's schema version, on a statement prepared once per connection:
    // it is asked before every kept statement outside a transaction, and
    // compiled each time it cost about as much as the statement it guards.
    AnsiString SchemaVersion();
    // The main database file of an SQLite connection, whose header tells
    // without the engine whether anybody committed since the last check.
    void LearnDatabaseFile();
    // Every forgetting, on any link of the process, gives a new generation,
    // so a definition made on another link or connection never passes for
    // one of this link's answers.
    void ForgetParamTypes();

    static SQLHENV FHEnv;
    static int FEnvUsageCount;

    SQLHDBC FHDbc = nullptr;
    // This link's connect counts among the environment's users.
    bool FHoldsEnv = false;
    AnsiString FDataSourceName;
    bool FInTransaction = false;
    bool FOEMConversion = false;
    int FBulkParArrayLen = 20;
    bool FMultiRowFetching = true;
    AnsiString FConnectString;
    bool FODBC3Compatibility = true;
    TMOdbcParamDefinitionMethod FParamDefMethod = pardefmetSQLColumns;
    bool FODBCOracle11FetchScrollProblem = false;
    int FConnectionTimeout = 0;
    int FQueryTimeout = 0;
    std::unique_ptr<TMOdbcSynchronizer> FSynchronizer;

    AnsiString FDbmsName;
    bool FUtf8Driver = false;
    bool FDriverCompletesRowsets = false;
    bool FDriverRereadsRows = false;
    bool FDriverKeepsColumnSizes = true;
    bool FDriverNeedsLongDataLength = false;
    // The driver compiles a prepared insert, update or delete again at
    // every execution (SQLite's); see PrepareAndExecute.
    bool FDriverRecompilesWrites = false;
    // The driver describes a statement by the schema its connection last
    // read, however another connection changed it since (SQLite's); see
    // CheckKeptStatements.
    bool FDriverDescribesByOldSchema = false;
    bool FCursorFetchAsConnected = false;
    // The PostgreSQL driver prepares statements on the server
    // (UseServerSidePrepare), as its out connect string tells.
    bool FPreparesOnServer = false;
    bool FCursorFetchOn = false;

    std::map<AnsiString, TParamTypeColumns> FParamTypes;
    unsigned FParamTypesGeneration = NewParamTypesGeneration();
    static unsigned NewParamTypesGeneration();
    std::unique_ptr<TOdbcWatchdog> FWatchdog;
    TOdbcStatementCache FStatements;
    AnsiString FSchemaVersion;
    SQLHSTMT FSchemaStatement = nullptr;
    bool FSchemaCheckedInTransaction = false;
    int FSchemaChecks = 0;
    int FSchemaVersionReads = 0;
    TSqliteFileHeaderReader FFileHeader;
    // The file's change counter when the engine last told the schema's
    // version and the file's header told the same; none when it did not.
    std::optional<uint32_t> FCheckedCounter;
};

// The connect string with the value of every password attribute (PWD,
// PASSWORD) replaced by "*****"; braces around a value are honoured.
AnsiString MaskConnectStringPassword(const AnsiString& AConnectString);
