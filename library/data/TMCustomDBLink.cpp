#include "library/data/TMCustomDBLink.h"

#include <algorithm>
#include <exception>

#include "library/data/TMCustomDataSet.h"
#include "library/data/TMCustomResultSet.h"
#include "library/data/TMCustomSQLUpdate.h"
#include "library/data/TMUpdate.h"
#include "library/foundation/EMDataError.h"

namespace {

TMQueryContext Shifted(TMQueryContext before, int step) { return static_cast<TMQueryContext>(before + step); }

}  // namespace

TMCustomDBLink::TMCustomDBLink(TComponent* AOwner) : TComponent(AOwner) {}

TMCustomDBLink::~TMCustomDBLink() {
    // A derived link has disconnected in its own BeforeDestruction; what
    // remains here must not reach its virtual operations any more.
    DetachQueries();
    // An executor still listed must not call the link back when it is freed.
    for (TMCustomSQLUpdate* executor : FSQLUpdates) executor->LinkGone();
    FSQLUpdates.clear();
}

void TMCustomDBLink::BeforeDestruction() {
    OnAfterConnectChange = nullptr;
    try {
        SetConnected(false);
    } catch (...) {
        // A link that cannot disconnect cleanly still goes.
    }
    DetachQueries();
}

void TMCustomDBLink::DetachQueries() {
    while (!FQueries.empty()) {
        TMCustomDataSet* query = FQueries.front();
        RemoveQuery(query);
        query->Notification(this, opRemove);
    }
}

void TMCustomDBLink::SetConnected(bool Value) {
    if (Value == FConnected) return;
    if (Value) {
        AnsiString userID;
        AnsiString password;
        if (OnBeforeConnect) OnBeforeConnect(this, userID, password);
        DoConnect(userID, password);
        FConnected = true;
    } else {
        // Closing a query may unbind it: the count is read on every step.
        for (int i = 0; i < GetQueryCount(); ++i) FQueries[static_cast<size_t>(i)]->Close();
        const std::exception_ptr failure = EndSQLUpdates();
        DoDisconnect();
        FConnected = false;
        if (OnAfterConnectChange) OnAfterConnectChange(this);
        // The link is disconnected either way; rows that could not be sent
        // are not passed over in silence.
        if (failure) std::rethrow_exception(failure);
        return;
    }
    if (OnAfterConnectChange) OnAfterConnectChange(this);
}

void TMCustomDBLink::AddSQLUpdate(TMCustomSQLUpdate* AExecutor) {
    if (AExecutor) FSQLUpdates.push_back(AExecutor);
}

void TMCustomDBLink::RemoveSQLUpdate(TMCustomSQLUpdate* AExecutor) { std::erase(FSQLUpdates, AExecutor); }

std::exception_ptr TMCustomDBLink::EndSQLUpdates() {
    std::exception_ptr failure;
    while (!FSQLUpdates.empty()) {
        TMCustomSQLUpdate* executor = FSQLUpdates.back();
        TMUpdate* update = executor->GetUpdate();
        if (update && update->GetExecutor() == executor) {
            // Sends its pending rows and frees the executor, which takes
            // itself off the list; the first failure is kept.
            try {
                update->FinishUpdate();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
            continue;
        }
        // An executor of no running update: its statement is freed now and
        // it is left without the link.
        executor->BeforeDestruction();
        executor->LinkGone();
        RemoveSQLUpdate(executor);
    }
    return failure;
}

void TMCustomDBLink::CheckConnected() const {
    if (!FConnected) throw EMDataError(EMDataError::LinkNotConnected, AnsiString());
}

void TMCustomDBLink::AddQuery(TMCustomDataSet* AQuery) {
    if (AQuery) FQueries.push_back(AQuery);
}

void TMCustomDBLink::RemoveQuery(TMCustomDataSet* AQuery) { std::erase(FQueries, AQuery); }

TMCustomDataSet* TMCustomDBLink::QueryAt(int Index) const {
    if (Index < 0 || Index >= GetQueryCount()) return nullptr;
    return FQueries[static_cast<size_t>(Index)];
}

void TMCustomDBLink::StartTransaction() {
    CheckConnected();
    if (GetInTransaction()) throw EMDataError(EMDataError::AlreadyInTransaction, AnsiString());
    DoStartTransaction();
}

void TMCustomDBLink::Commit() {
    CheckConnected();
    if (!GetInTransaction()) throw EMDataError(EMDataError::NotInTransaction, AnsiString());
    DoCommit();
}

void TMCustomDBLink::Rollback() {
    if (!FConnected) return;
    try {
        if (GetInTransaction()) DoRollback();
    } catch (...) {
        // Rolling back is what callers do on their way out of a failure; a
        // second failure there must not hide the first.
    }
}

void TMCustomDBLink::ExecSQL(const AnsiString& Text, TMParams* Params) {
    CheckConnected();
    // Only a hook may change the text: without one it runs as it came.
    if (!OnQuery) return DoExecSQL(Text, Params);
    AnsiString text = Text;
    RunReported(text, Params, qcBeforeExecute, [&] { DoExecSQL(text, Params); });
}

std::unique_ptr<TMCustomSQLUpdate> TMCustomDBLink::CreateSQLUpdate(TMUpdate* /*Update*/, int /*MaxRows*/) {
    throw EMDataError(EMDataError::ParameterizedUpdateNotImplemented, AnsiString());
}

void TMCustomDBLink::DoQuery(AnsiString& Text, TMParams* Params, TMQueryContext Context, const Exception* E) {
    if (OnQuery) OnQuery(this, Text, Params, Context, E);
}

void TMCustomDBLink::RunReported(AnsiString& AText, TMParams* AParams, TMQueryContext ABefore, TReportedStep AStep,
                                 bool AFixedText) {
    // Every fetch of a walk comes through here: without a hook there is
    // nothing to report and no text to copy.
    if (!OnQuery) return AStep();
    auto report = [&](TMQueryContext context, const Exception* e) {
        if (!AFixedText) return DoQuery(AText, AParams, context, e);
        // The hook sees a copy it may change; every row of a walk is
        // reported twice, so the copy goes into a buffer the thread keeps
        // (a fresh one when a hook reports from inside a report).
        thread_local AnsiString kept;
        thread_local bool inUse = false;
        if (inUse) {
            AnsiString shown = AText;
            return DoQuery(shown, AParams, context, e);
        }
        inUse = true;
        struct TRelease {
            ~TRelease() { inUse = false; }
        } release;
        kept.assign(AText);
        DoQuery(kept, AParams, context, e);
    };
    report(ABefore, nullptr);
    try {
        AStep();
    } catch (const Exception& e) {
        report(Shifted(ABefore, 2), &e);
        throw;
    } catch (...) {
        report(Shifted(ABefore, 2), nullptr);
        throw;
    }
    report(Shifted(ABefore, 1), nullptr);
}
