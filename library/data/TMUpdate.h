#pragma once
// Bulk update: one parameterised data-changing statement (insert, update,
// delete) run for many rows. The caller sets the parameters of a row and
// calls ExecSQL; the values go into the next row of the parameter arrays, and
// every BulkRowsetSize rows the statement is executed once for all of them.
//
//   Update.BeginUpdate();
//   for each row: set Params (or move ValueDataSet), Update.ExecSQL();
//   Update.Fetch();       // the rows still pending
//   Update.EndUpdate();   // rows not fetched are dropped
//
// Rows are never lost on the way: changing the statement or the parameter
// list, or disconnecting the link, sends the rows collected so far before
// the update ends (a failure to send them is raised). Only an explicit
// EndUpdate, a new BeginUpdate and destroying the update drop them.
//
// ExecSQL outside BeginUpdate ... EndUpdate runs the statement once. The
// update takes no transaction: bracket a bulk load with the link's
// StartTransaction and Commit to make it atomic.
//
// One thread at a time.

#include <exception>
#include <memory>

#include "library/data/TMParams.h"
#include "platform/TComponent.h"
#include "platform/TStrings.h"
#include "platform/Text.h"

class TMCustomDataSet;
class TMCustomDBLink;
class TMCustomSQLUpdate;
class TMParam;

class TMUpdate : public TComponent {
    BRL_CLASS(TMUpdate, TComponent)
    explicit TMUpdate(TComponent* AOwner);
    ~TMUpdate() override;

    // Ends a running update (errors swallowed) and forgets the link.
    void BeforeDestruction();
    // Forgets a link or value dataset that goes away.
    void Notification(TComponent* AComponent, TOperation AOperation) override;

    // The statement, one line per string; every change re-derives Params
    // from the names the text uses (":name"). Changing it during an update
    // sends the rows collected so far, then ends the update; when sending
    // fails, the update still ends and the error is raised.
    TStrings* GetSQL() const { return FSQL.get(); }
    void SetSQL(const TStrings* ASQL);
    TMParams* GetParams() const { return FParams.get(); }
    // Copies the list; sends the pending rows and ends a running update
    // first, like a change of SQL.
    void SetParams(const TMParams* AParams);
    int GetParamCount() const;
    TMParam* ParamByName(const AnsiString& AName) const;  // EMDataError 386 when absent
    TMParam* FindParam(const AnsiString& AName) const;    // null when absent

    // Default table whose columns give the parameters their types; trimmed.
    const AnsiString& GetTypeTable() const { return FTypeTable; }
    void SetTypeTable(const AnsiString& AValue);
    // Stored as it is: the update does not join the link's query list. The
    // running update keeps the executor of the link it began with.
    TMCustomDBLink* GetLink() const { return FLink; }
    void SetLink(TMCustomDBLink* ALink);
    TMCustomDataSet* GetValueDataSet() const { return FValueDataSet; }
    void SetValueDataSet(TMCustomDataSet* ADataSet);
    // Rows per execution, 1..4096 (the link may allow fewer).
    int GetBulkRowsetSize() const { return FBulkRowsetSize; }
    void SetBulkRowsetSize(int AValue);

    // Ends a running update, then makes the link's executor and its
    // parameter arrays (the parameter types are looked up here, once).
    // EMDataError 397 without a connected link, 398 when the link has no
    // bulk update.
    void BeginUpdate();
    void ExecSQL();
    // Executes the pending rows and releases the prepared statement.
    void Fetch();
    // Ends the update; rows not fetched are dropped. Never raises.
    void EndUpdate();
    // Sends the rows not yet fetched, then ends the update; the update ends
    // also when sending fails, and the error is raised.
    void FinishUpdate();
    bool GetInUpdate() const { return FExecutor != nullptr; }
    // The running executor, null outside BeginUpdate ... EndUpdate.
    TMCustomSQLUpdate* GetExecutor() const { return FExecutor.get(); }

private:
    void FSQLChange(TObject* Sender);
    // Executes the pending rows; their failure, if any.
    std::exception_ptr SendPendingRows();

    std::unique_ptr<TMParams> FParams;
    std::unique_ptr<TStringList> FSQL;
    AnsiString FTypeTable;
    TMCustomDBLink* FLink = nullptr;
    TMCustomDataSet* FValueDataSet = nullptr;
    int FBulkRowsetSize = 20;
    std::unique_ptr<TMCustomSQLUpdate> FExecutor;
};
