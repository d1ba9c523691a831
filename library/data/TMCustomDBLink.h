#pragma once
// The abstract database link: one connection, the queries bound to it, its
// transactions, the statements without a result, and the statement events.
//
// Every statement that reaches a database through a link is reported to the
// link's one OnQuery hook three times: before it runs, and after it succeeded
// or failed (TMQueryContext). The "before" call of running a statement
// (ExecSQL, opening a result set, creating a bulk update's arrays) receives the
// statement text by reference, still with its ":name" parameters and before
// any "?" marker is placed; whatever text the handler leaves there is what
// runs, and the success or failure call shows that text. This is the one
// place where a statement can be seen and adapted to the engine before it
// runs. The fetch and bulk-row calls show the statement but cannot change it.
//
// Rule for every concrete link: its destructor starts with a call of
// BeforeDestruction(). Disconnecting runs the link's DoDisconnect, which the
// base-class destructor can no longer reach.
//
// The link keeps no locks; one thread at a time.

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/Exception.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TKMQuery;
class TMCustomDataSet;
class TMCustomDBLink;
class TMCustomResultSet;
class TMCustomSQLUpdate;
class TMParams;
class TMUpdate;

// The statement events, in before / success / failure triples.
enum TMQueryContext {
    qcBeforeExecute,
    qcExecuteSuccess,
    qcExecuteFailure,
    qcBeforeOpen,
    qcOpenSuccess,
    qcOpenFailure,
    qcBeforeFetch,
    qcFetchSuccess,
    qcFetchFailure,
    qcBeforeBeginUpdate,
    qcBeginUpdateSuccess,
    qcBeginUpdateFailure,
    qcBeforePrepareUpdate,
    qcPrepareUpdateSuccess,
    qcPrepareUpdateFailure,
    qcBeforeUpdateFetch,
    qcUpdateFetchSuccess,
    qcUpdateFetchFailure,
};

// UserID and Password come preset to empty texts.
using TKMLinkBeforeConnectEvent = std::function<void(TMCustomDBLink* Sender, AnsiString& UserID, AnsiString& Password)>;
// Params may be null. E is the exception of a failure when it is a platform
// exception, else null; after the failure call that exception propagates.
using TKMLinkQueryEvent = std::function<void(TMCustomDBLink* Sender, AnsiString& Text, TMParams* Params,
                                             TMQueryContext QueryContext, const Exception* E)>;

// The step a report wraps: a reference to the caller's callable, which lives
// through the call. Unlike a std::function it never takes a heap block for
// what the step captures; an open, a statement and a fetch each hand one on.
class TReportedStep {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TReportedStep>>>
    TReportedStep(F&& AStep)
        : FStep(const_cast<void*>(static_cast<const void*>(&AStep))),
          FRun([](void* AStepObject) { (*static_cast<std::remove_reference_t<F>*>(AStepObject))(); }) {}
    void operator()() const { FRun(FStep); }

private:
    void* FStep;
    void (*FRun)(void*);
};

class TMCustomDBLink : public TComponent {
    BRL_CLASS(TMCustomDBLink, TComponent)
    explicit TMCustomDBLink(TComponent* AOwner);
    ~TMCustomDBLink() override;

    // Clears OnAfterConnectChange, disconnects, and detaches every query
    // still bound. Errors are swallowed: it runs from destructors.
    virtual void BeforeDestruction();

    // --- Connection ------------------------------------------------------------
    bool GetConnected() const { return FConnected; }
    // Connecting asks OnBeforeConnect for the user and password, then
    // DoConnect; disconnecting closes every bound query and ends every
    // running bulk update first (their statements go with the connection),
    // sending the rows they collected; when that fails, the link still
    // disconnects and the failure is raised.
    // Setting the current value does nothing.
    void SetConnected(bool Value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    virtual bool IsReallyConnected() const { return FConnected; }
    // EMDataError 391 when not connected.
    void CheckConnected() const;

    // --- Bound queries -------------------------------------------------------------
    // The query list is kept by the queries themselves: TKMQuery::SetLink
    // adds the query to its new link and removes it from the old one. When
    // the link is destroyed, each query still listed is taken off the list
    // and told through Notification(link, opRemove), on which it forgets its
    // link.
    void AddQuery(TMCustomDataSet* AQuery);
    void RemoveQuery(TMCustomDataSet* AQuery);  // every entry of it
    int GetQueryCount() const { return static_cast<int>(FQueries.size()); }
    // Null for an index outside 0..GetQueryCount()-1. A template so that the
    // link need not know the query class: the caller that asks has it.
    template <class Query = TKMQuery>
    Query* GetQueries(int Index) const {
        return static_cast<Query*>(QueryAt(Index));
    }
    TMCustomDataSet* QueryAt(int Index) const;

    // --- Transactions ----------------------------------------------------------------
    virtual bool GetInTransaction() const = 0;
    // EMDataError 391 when not connected, 392 inside a transaction.
    void StartTransaction();
    // EMDataError 391 when not connected, 393 outside a transaction.
    void Commit();
    // Nothing when not connected or outside a transaction; never raises.
    void Rollback();

    // --- Statements ----------------------------------------------------------------------
    // A statement without a result (EMDataError 391 when not connected),
    // reported as qcBeforeExecute / qcExecuteSuccess / qcExecuteFailure.
    void ExecSQL(const AnsiString& Text, TMParams* Params);
    // The cursor of one query; the query owns it.
    virtual std::unique_ptr<TMCustomResultSet> CreateResultSet(TKMQuery* Query) = 0;
    // The executor of a bulk update; the base raises EMDataError 398.
    virtual std::unique_ptr<TMCustomSQLUpdate> CreateSQLUpdate(TMUpdate* Update, int MaxRows);

    TKMLinkBeforeConnectEvent OnBeforeConnect;
    TNotifyEvent OnAfterConnectChange;
    TKMLinkQueryEvent OnQuery;

protected:
    virtual void DoConnect(const AnsiString& UserID, const AnsiString& Password) = 0;
    virtual void DoDisconnect() = 0;
    virtual void DoStartTransaction() = 0;
    virtual void DoCommit() = 0;
    virtual void DoRollback() = 0;
    virtual void DoExecSQL(const AnsiString& Text, TMParams* Params) = 0;

private:
    friend class TMCustomResultSet;
    friend class TMCustomSQLUpdate;

    // Tells OnQuery, when assigned.
    void DoQuery(AnsiString& Text, TMParams* Params, TMQueryContext Context, const Exception* E);
    // ABefore, then AStep, then the success context; the failure context and
    // a re-raise when AStep raises. AStep reads AText after the "before" call;
    // with AFixedText every call is shown AText as given instead, and what a
    // handler does to it is dropped.
    void RunReported(AnsiString& AText, TMParams* AParams, TMQueryContext ABefore, TReportedStep AStep,
                     bool AFixedText = false);
    void DetachQueries();
    // The executors of running bulk updates register themselves here.
    void AddSQLUpdate(TMCustomSQLUpdate* AExecutor);
    void RemoveSQLUpdate(TMCustomSQLUpdate* AExecutor);
    // Ends every running bulk update while its statement can still be freed,
    // sending its pending rows first; the first failure to send them.
    std::exception_ptr EndSQLUpdates();

    std::vector<TMCustomDataSet*> FQueries;
    std::vector<TMCustomSQLUpdate*> FSQLUpdates;
    bool FConnected = false;
};
