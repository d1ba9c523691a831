#pragma once
// Private to the ODBC link and its statements: the pieces every ODBC call
// site of the layer shares.
// - TOdbcGate holds one of the link's gates for a scope, so that no path
//   (a failed call, a gate that refuses on a detected deadlock) leaves a
//   gate held or leaves one it never entered;
// - OdbcAttr passes an integer attribute value where ODBC takes a pointer;
// - RaiseOdbc raises the driver's diagnostics, read in the link's coding;
//   RaiseStatement does so for a statement that ran under the link's query
//   time-out, naming the time-out when that is why it failed.

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <cstring>

#include "library/data/EMOdbcError.h"
#include "library/data/OdbcWatchdog_p.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMOdbcSynchronizer.h"

class TOdbcGate {
public:
    // Enters the gate; when entering raises, nothing is held.
    TOdbcGate(TMOdbcLink* ALink, TMOdbcSynchronizer::TKind AKind) : FLink(ALink), FKind(AKind) { Move(true); }
    // Takes over a gate this thread entered earlier (a transaction's).
    struct THeld {};
    TOdbcGate(TMOdbcLink* ALink, TMOdbcSynchronizer::TKind AKind, THeld) : FLink(ALink), FKind(AKind) {}
    ~TOdbcGate() {
        if (!FLink) return;
        try {
            Move(false);
        } catch (...) {
            // Leaving only does bookkeeping; nothing to report from here.
        }
    }
    TOdbcGate(const TOdbcGate&) = delete;
    TOdbcGate& operator=(const TOdbcGate&) = delete;

    // The gate stays held past the scope; its holder leaves it later.
    void Keep() { FLink = nullptr; }

private:
    void Move(bool AEnter) {
        switch (FKind) {
            case TMOdbcSynchronizer::skQuery: return AEnter ? FLink->EnteringQuery() : FLink->LeavingQuery();
            case TMOdbcSynchronizer::skTransaction:
                return AEnter ? FLink->EnteringTransaction() : FLink->LeavingTransaction();
            case TMOdbcSynchronizer::skCall: return AEnter ? FLink->EnteringCall() : FLink->LeavingCall();
        }
    }

    TMOdbcLink* FLink;
    TMOdbcSynchronizer::TKind FKind;
};

inline SQLPOINTER OdbcAttr(SQLULEN AValue) { return reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(AValue)); }

[[noreturn]] inline void RaiseOdbc(const TMOdbcLink* ALink, int ANumber, SQLRETURN ARc, SQLSMALLINT AHandleType,
                                   SQLHANDLE AHandle) {
    EMOdbcError::GenerateOdbcDriverErrors(ANumber, ARc, AHandleType, AHandle,
                                          ALink ? ALink->GetValueCoding() : TMOdbcTextCoding::None);
}

// SQLSTATEs of a statement given up for its time-out: ODBC's own, a
// cancelled operation, and PostgreSQL's cancelled query.
inline bool IsTimeoutState(const char* AState) {
    return std::strcmp(AState, "HYT00") == 0 || std::strcmp(AState, "HY008") == 0 || std::strcmp(AState, "57014") == 0;
}

// EMOdbcError 459 when the call failed because the query time-out passed
// (the watchdog cancelled it, or the driver gave up by itself), else ANumber;
// the driver's records of the statement hang below it either way.
[[noreturn]] inline void RaiseStatement(const TMOdbcLink* ALink, int ANumber, SQLRETURN ARc, SQLHSTMT AStatement,
                                        const TOdbcWatchdog::TWatch& AWatch) {
    bool timedOut = AWatch.Fired();
    if (!timedOut && ALink && ALink->GetQueryTimeout() > 0 && ARc == SQL_ERROR) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (SQLGetDiagRec(SQL_HANDLE_STMT, AStatement, 1, state, &native, nullptr, 0, &length) != SQL_INVALID_HANDLE)
            timedOut = IsTimeoutState(reinterpret_cast<const char*>(state));
    }
    RaiseOdbc(ALink, timedOut ? 459 : ANumber, ARc, SQL_HANDLE_STMT, AStatement);
}
