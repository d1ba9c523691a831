#include "library/data/OdbcStatementCache.h"

#include <sqlext.h>

TOdbcStatementCache::TTaken TOdbcStatementCache::Take(const std::string& AKey, SQLHDBC AConnection, SQLRETURN& ARc,
                                                      bool AKeepable, unsigned AParamsSerial) {
    return Take(AKey, AKeepable ? HashOf(AKey) : 0, AConnection, ARc, AKeepable, AParamsSerial);
}

TOdbcStatementCache::TTaken TOdbcStatementCache::Take(std::string_view AKey, size_t AKeyHash, SQLHDBC AConnection,
                                                      SQLRETURN& ARc, bool AKeepable, unsigned AParamsSerial) {
    ARc = SQL_SUCCESS;
    TTaken taken;
    taken.Generation = FGeneration;
    taken.Keepable = AKeepable;
    taken.KeyHash = AKeepable ? AKeyHash : 0;
    const auto found = AKeepable ? FByKey.find({AKey, taken.KeyHash}) : FByKey.end();
    if (found != FByKey.end()) {
        taken.Handle = found->second->Handle;
        taken.Prepared = true;
        taken.BoundFor = found->second->BoundFor;
        taken.State = std::move(found->second->State);
        if (taken.BoundFor && taken.BoundFor != AParamsSerial) {
            SQLFreeStmt(taken.Handle, SQL_RESET_PARAMS);
            taken.BoundFor = 0;
            taken.State->MarkersBound = false;
        }
        // The map's key is a view of the entry's key: gone first.
        const auto entry = found->second;
        FByKey.erase(found);
        taken.Key = std::move(entry->Key);
        FKept.erase(entry);
        return taken;
    }
    ARc = SQLAllocHandle(SQL_HANDLE_STMT, AConnection, &taken.Handle);
    if (!SQL_SUCCEEDED(ARc)) taken.Handle = nullptr;
    else taken.State = std::make_shared<TOdbcStatementState>();
    return taken;
}

void TOdbcStatementCache::GiveBack(std::string AKey, const TTaken& ATaken, bool AReusable, unsigned ABoundFor,
                                   bool AClosed) {
    if (!ATaken.Handle) return;
    if (!ATaken.Keepable || !AReusable || !ATaken.State || ATaken.Generation != FGeneration ||
        FByKey.find({AKey, ATaken.KeyHash}) != FByKey.end())
        return Free(ATaken.Handle);
    // Closed, so that it may execute again. Its columns stay bound to
    // buffers that may be gone: the drivers write to them only on a fetch,
    // and the next read binds its own first (one that binds fewer unbinds
    // them; TOdbcStatementState::BoundColumns). The fetch counts go to the
    // handle's own state. The markers stay bound only for the list named,
    // which alone executes the handle again without binding them first; the
    // drivers read a marker's buffer only when the statement executes.
    if (!AClosed) SQLFreeStmt(ATaken.Handle, SQL_CLOSE);
    if (!ABoundFor && ATaken.State->MarkersBound) {
        SQLFreeStmt(ATaken.Handle, SQL_RESET_PARAMS);
        ATaken.State->MarkersBound = false;
    }
    FKept.push_front({std::move(AKey), ATaken.KeyHash, ATaken.Handle, ABoundFor, ATaken.State});
    FByKey.emplace(TKeyView{FKept.front().Key, ATaken.KeyHash}, FKept.begin());
    if (FKept.size() > Capacity) {
        Free(FKept.back().Handle);
        FByKey.erase(TKeyView{FKept.back().Key, FKept.back().KeyHash});
        FKept.pop_back();
    }
}

void TOdbcStatementCache::Clear() {
    ++FGeneration;
    for (const TKept& kept : FKept) Free(kept.Handle);
    FKept.clear();
    FByKey.clear();
}

void TOdbcStatementCache::Free(SQLHSTMT AHandle) { SQLFreeHandle(SQL_HANDLE_STMT, AHandle); }

bool TOdbcStatementCache::RepeatedText(const std::string& AKey) {
    if (FByKey.find({AKey, HashOf(AKey)}) != FByKey.end() || FSeen.count(AKey)) return true;
    if (AKey.size() > RememberedTextLength) return false;
    FSeen.insert(AKey);
    FSeenOrder.push_back(AKey);
    if (FSeenOrder.size() > RememberedTexts) {
        FSeen.erase(FSeenOrder.front());
        FSeenOrder.pop_front();
    }
    return false;
}
