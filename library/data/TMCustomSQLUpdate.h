#pragma once
// The executor of one parameterised data-changing statement sent for many
// rows at once (bulk update). It lives from the bulk update's BeginUpdate to
// its EndUpdate: arrays created, then any number of prepare / add-row /
// fetch-rows cycles, then arrays destroyed. Rows are collected up to
// MaxRowsPending and executed together.
//
// Rule for every concrete executor: its destructor starts with a call of
// BeforeDestruction(), which runs its DoUnPrepare.

#include <functional>

#include "library/data/TMCustomDBLink.h"
#include "platform/TObject.h"
#include "platform/Text.h"

class TMParams;
class TMUpdate;

class TMCustomSQLUpdate : public TObject {
    BRL_CLASS(TMCustomSQLUpdate, TObject)
    // None of the three is owned: the bulk update, the link whose OnQuery
    // hears of its statements, and the bulk update's parameters, which every
    // step works on.
    // The executor is known to the link until it is freed or the link goes,
    // so that disconnecting can end its update first.
    TMCustomSQLUpdate(TMUpdate* AUpdate, TMCustomDBLink* ALink, TMParams* AParams);
    ~TMCustomSQLUpdate() override;
    TMCustomSQLUpdate(const TMCustomSQLUpdate&) = delete;
    TMCustomSQLUpdate& operator=(const TMCustomSQLUpdate&) = delete;

    TMUpdate* GetUpdate() const { return FUpdate; }
    TMCustomDBLink* GetLink() const { return FLink; }
    TMParams* GetParams() const { return FParams; }
    int GetMaxRowsPending() const { return FMaxRowsPending; }
    int GetRowsPending() const { return FRowsPending; }
    bool GetPrepared() const { return FPrepared; }

    // Builds the parameter arrays for the update's statement, reported as
    // qcBeforeBeginUpdate / qcBeginUpdateSuccess / qcBeginUpdateFailure: the
    // text the "before" handler leaves is what gets prepared. Then
    // MaxRowsPending := DeclareMaxRowsPending, at least 1.
    void CreateArrays(const AnsiString& Text);
    // Once until UnPrepare; reported as qcBeforePrepareUpdate /
    // qcPrepareUpdateSuccess / qcPrepareUpdateFailure.
    void Prepare();
    // Copies the parameter values into the next pending row; when that fills
    // MaxRowsPending rows, executes them and returns their number, else 0.
    int AddRow();
    // Executes the pending rows, reported as qcBeforeUpdateFetch /
    // qcUpdateFetchSuccess / qcUpdateFetchFailure, and returns their number;
    // 0 without a report when none is pending.
    int FetchRows();
    // Drops the rows not yet executed.
    void DiscardRows() { FRowsPending = 0; }
    void UnPrepare();
    // Never raises.
    void DestroyArrays();
    // Drops the pending rows and unprepares; never raises.
    void BeforeDestruction();
    // The link is being destroyed or disconnected and its statements went
    // with its connection: the executor forgets them and the link without
    // calling it again, and is left for DestroyArrays and freeing.
    void LinkGone();

protected:
    virtual int DeclareMaxRowsPending() = 0;
    virtual void DoDestroyArrays(TMParams* Params) = 0;
    virtual void DoCreateArrays(const AnsiString& Text, TMParams* Params) = 0;
    virtual void DoPrepare(TMParams* Params) = 0;
    virtual void DoAddRow(TMParams* Params, int Row) = 0;
    virtual void DoFetchRows(TMParams* Params, int Count) = 0;
    virtual void DoUnPrepare(TMParams* Params) = 0;
    // Forgets the link's handles; the base has none.
    virtual void DoLinkGone() {}

private:
    // AStep between the reports of the triple that starts at ABefore, on the
    // link's OnQuery (see TMCustomDBLink::RunReported); run without reports
    // when there is no link.
    void RunReported(AnsiString& AText, TMQueryContext ABefore, TReportedStep AStep, bool AFixedText);

    TMUpdate* FUpdate;
    TMCustomDBLink* FLink;
    TMParams* FParams;
    int FMaxRowsPending = 1;
    int FRowsPending = 0;
    bool FPrepared = false;
    // The statement CreateArrays was given, for the later reports.
    AnsiString FText;
};
