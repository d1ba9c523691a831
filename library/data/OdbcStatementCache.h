#pragma once
// The link's prepared statements kept between executions: a statement with
// parameters whose text comes again is executed on the handle prepared the
// first time, so the driver compiles it once per link instead of once per
// run. A statement without parameters mostly carries its values in its text
// and is seldom the same twice: it runs directly on a handle of its own; a
// read of such a text is kept once the text has come a second time (a read
// of a whole small table, the last row id).
// Keyed by the driver text and the kind of use (a result set sets cursor
// attributes that a statement without a result does not). A handle in use is
// out of the cache; two users of one text at once simply get two handles.
//
// Everything kept is freed on Clear: when the link disconnects and after it
// ran a statement that may change a table's definition (a kept statement
// would describe the old columns). A handle taken before a Clear is freed,
// never kept, when it comes back.

#include <sql.h>

#include <deque>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Text.h"

class TMOdbcFieldData;

// What a handle was given by its earlier runs, kept with it for as long as it
// lives: a kept statement's next run sets again only the attributes whose
// value changes and describes no column twice, and the driver writes its
// fetch counts into memory that lives as long as the handle, never into a
// result set that is gone.
struct TOdbcStatementState {
    // The attributes as last set; ODBC's defaults on a fresh handle.
    bool CursorAttrsSet = false;
    SQLULEN RowArraySize = 1;
    SQLULEN MaxRows = 0;
    SQLULEN QueryTimeout = 0;
    bool RowPointersSet = false;
    // Where the driver counts a fetch's rows and their states (the status
    // array is never read).
    SQLULEN RowsFetched = 0;
    SQLUSMALLINT RowStatus[60] = {};
    // Markers bound by a run; a handle kept for no list is given back with
    // them reset.
    bool MarkersBound = false;
    // The remembered description has text columns whose values a rowset
    // may cut where the driver cannot complete them: its reads fetch a row
    // at a time from the start instead of setting a rowset up first.
    bool SingleRowsForCells = false;
    // The list (TMParams::GetSerial) whose buffers the last binding of the
    // markers went to, with the list's layout and buffer versions right
    // after it: a run that finds all three as they were binds nothing.
    unsigned BoundParams = 0;
    unsigned BoundLayoutVersion = 0;
    unsigned BoundBufferVersion = 0;
    // Columns the last read bound; their buffers may be gone, so a read that
    // binds fewer unbinds them first (a fetch alone writes to them).
    int BoundColumns = 0;
    // The result's columns as the driver described them, for a driver that
    // describes a prepared statement once (by the schema it was prepared
    // with) and goes on doing so: only kept while the schema is the same.
    struct TColumn {
        AnsiString Name;
        SQLSMALLINT SqlType;
        SQLULEN Size;
        SQLSMALLINT Digits;
    };
    std::vector<TColumn> Described;
    // The cells the last read's columns were bound to, for such a driver:
    // the next read of the handle takes them, bound already, once the last
    // one has let go of them (it may go on reading its last rows after it
    // gave the handle back).
    std::shared_ptr<std::vector<std::unique_ptr<TMOdbcFieldData>>> Columns;
};

class TOdbcStatementCache {
public:
    // Handles kept at most; the least recently used one goes first.
    static constexpr size_t Capacity = 64;

    struct TTaken {
        SQLHSTMT Handle = nullptr;
        // The handle holds the text prepared already.
        bool Prepared = false;
        // The handle is prepared and may be kept for the next run; else it
        // runs its text directly and is freed after the run.
        bool Keepable = false;
        int Generation = 0;
        // The list (TMParams::GetSerial) whose buffers the handle's markers
        // are still bound to from its last run; 0 when they are bound to
        // nothing.
        unsigned BoundFor = 0;
        // Lives with the handle: a kept handle comes back with it.
        std::shared_ptr<TOdbcStatementState> State;
        // The hash of the key it was taken for, which GiveBack takes again:
        // a key is the whole text, thousands of characters for an insert of
        // many rows.
        size_t KeyHash = 0;
        // A kept handle's own key, handed over so that giving it back
        // copies no text.
        std::string Key;
    };

    TOdbcStatementCache() = default;
    TOdbcStatementCache(const TOdbcStatementCache&) = delete;
    TOdbcStatementCache& operator=(const TOdbcStatementCache&) = delete;
    ~TOdbcStatementCache() { Clear(); }

    // A kept handle of AKey, or a handle freshly allocated on AConnection
    // (Handle null and the return code in ARc when that fails); AKeepable
    // false: always a fresh handle, never kept. A kept handle whose markers
    // are bound for another list than AParamsSerial comes with them unbound.
    TTaken Take(const std::string& AKey, SQLHDBC AConnection, SQLRETURN& ARc, bool AKeepable,
                unsigned AParamsSerial = 0);
    // The same for a key whose hash (HashOf) the caller kept.
    TTaken Take(std::string_view AKey, size_t AKeyHash, SQLHDBC AConnection, SQLRETURN& ARc, bool AKeepable,
                unsigned AParamsSerial);
    static size_t HashOf(std::string_view AKey) { return std::hash<std::string_view>{}(AKey); }
    // Keeps the handle for the next run of AKey when AReusable and no Clear
    // came between; frees it otherwise. A kept handle keeps the bindings of
    // its markers for the list ABoundFor (not 0), which alone may execute it
    // again without binding each marker first; any other user is given it
    // with its markers unbound. AClosed: the user already saw the end of
    // every result (SQLMoreResults said so), so there is no cursor to close.
    // AKey is the one the handle was taken for; a kept handle keeps it.
    void GiveBack(std::string AKey, const TTaken& ATaken, bool AReusable, unsigned ABoundFor = 0, bool AClosed = false);
    void Clear();

    // Whether a text without parameters was run before on this link (and so
    // is worth keeping from now on); the text is remembered otherwise. Only
    // short texts, and only the last RememberedTexts of them, are
    // remembered: long ones carry rows of values and never come again.
    bool RepeatedText(const std::string& AKey);
    static constexpr size_t RememberedTexts = 256;
    static constexpr size_t RememberedTextLength = 1000;

    // For tests: how many statements were prepared, and how many are kept.
    int GetPrepareCount() const { return FPrepareCount; }
    void CountPrepare() { ++FPrepareCount; }
    size_t GetKeptCount() const { return FKept.size(); }

private:
    struct TKept {
        std::string Key;
        size_t KeyHash;
        SQLHSTMT Handle;
        unsigned BoundFor;
        std::shared_ptr<TOdbcStatementState> State;
    };
    // A view of a kept entry's own key with its hash, computed once per use.
    struct TKeyView {
        std::string_view Text;
        size_t Hash;
        bool operator==(const TKeyView& AOther) const { return Hash == AOther.Hash && Text == AOther.Text; }
    };
    struct THashOfKey {
        size_t operator()(const TKeyView& AKey) const { return AKey.Hash; }
    };
    static void Free(SQLHSTMT AHandle);

    // Most recently given back first.
    std::list<TKept> FKept;
    // Keyed by views of the kept entries' own keys (a list keeps its entries
    // where they are) with their hashes: a statement's text, hundreds of
    // markers long for an insert of many rows, is hashed once per use and
    // moved, not copied, into the entry that keeps it.
    std::unordered_map<TKeyView, std::list<TKept>::iterator, THashOfKey> FByKey;
    // Texts without parameters run once, oldest first.
    std::deque<std::string> FSeenOrder;
    std::unordered_set<std::string> FSeen;
    int FGeneration = 0;
    int FPrepareCount = 0;
};

// One use of a kept statement for a scope: given back when the scope ends,
// kept for the next run only when the use was marked a success. AKey (with
// its hash, TOdbcStatementCache::HashOf) must live as long as the use; it is
// copied only when a handle is kept for it the first time.
class TOdbcStatementUse {
public:
    TOdbcStatementUse(TOdbcStatementCache& ACache, std::string_view AKey, size_t AKeyHash)
        : FCache(ACache), FKeyView(AKey), FKeyHash(AKeyHash) {}
    ~TOdbcStatementUse() {
        const bool keeps = FSucceeded && FTaken.Keepable;
        if (keeps && FTaken.Key.empty()) FTaken.Key.assign(FKeyView);
        FCache.GiveBack(keeps ? std::move(FTaken.Key) : std::string(), FTaken, FSucceeded, FBoundFor, FClosed);
    }
    TOdbcStatementUse(const TOdbcStatementUse&) = delete;
    TOdbcStatementUse& operator=(const TOdbcStatementUse&) = delete;

    SQLRETURN Take(SQLHDBC AConnection, bool AKeepable, unsigned AParamsSerial = 0) {
        SQLRETURN rc = SQL_SUCCESS;
        FTaken = FCache.Take(FKeyView, FKeyHash, AConnection, rc, AKeepable, AParamsSerial);
        return rc;
    }
    SQLHSTMT Handle() const { return FTaken.Handle; }
    const TOdbcStatementCache::TTaken& Taken() const { return FTaken; }
    void Succeeded() { FSucceeded = true; }
    // The markers stay bound to the list's buffers when the handle is kept.
    void KeepBoundFor(unsigned AParamsSerial) { FBoundFor = AParamsSerial; }
    // Every result was walked to its end: nothing is open on the handle.
    void Closed() { FClosed = true; }

private:
    TOdbcStatementCache& FCache;
    std::string_view FKeyView;
    size_t FKeyHash;
    TOdbcStatementCache::TTaken FTaken;
    bool FSucceeded = false;
    unsigned FBoundFor = 0;
    bool FClosed = false;
};
