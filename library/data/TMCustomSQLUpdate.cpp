/*
 * Collects rows of parameter values and passes them to the derived class's Do steps in batches.
 * CreateArrays settles the batch size, Prepare readies the statement, and AddRow counts rows until
 * a full batch goes to FetchRows. The link registers the executor for its lifetime, and LinkGone
 * cuts that tie early.
 */
#include "library/data/TMCustomSQLUpdate.h"

#include <algorithm>

TMCustomSQLUpdate::TMCustomSQLUpdate(TMUpdate* AUpdate, TMCustomDBLink* ALink, TMParams* AParams)
    : FUpdate(AUpdate), FLink(ALink), FParams(AParams) {
    if (FLink) FLink->AddSQLUpdate(this);
}

TMCustomSQLUpdate::~TMCustomSQLUpdate() {
    if (FLink) FLink->RemoveSQLUpdate(this);
}

void TMCustomSQLUpdate::RunReported(AnsiString& AText, TMQueryContext ABefore, TReportedStep AStep, bool AFixedText) {
    if (!FLink) return AStep();
    FLink->RunReported(AText, FParams, ABefore, AStep, AFixedText);
}

void TMCustomSQLUpdate::CreateArrays(const AnsiString& Text) {
    FText = Text;
    // The handler may change this copy; FText keeps the text as given.
    AnsiString text = Text;
    RunReported(
        text, qcBeforeBeginUpdate,
        [&] {
            DoCreateArrays(text, FParams);
            FMaxRowsPending = std::max(1, DeclareMaxRowsPending());
        },
        false);
}

void TMCustomSQLUpdate::Prepare() {
    if (FPrepared) return;
    RunReported(
        FText, qcBeforePrepareUpdate,
        [&] {
            DoPrepare(FParams);
            FPrepared = true;
        },
        true);
}

int TMCustomSQLUpdate::AddRow() {
    DoAddRow(FParams, FRowsPending);
    ++FRowsPending;
    return FRowsPending >= FMaxRowsPending ? FetchRows() : 0;
}

int TMCustomSQLUpdate::FetchRows() {
    const int count = std::min(FRowsPending, FMaxRowsPending);
    // Reset before running, so a batch that fails is not sent again.
    FRowsPending = 0;
    if (count <= 0) return 0;
    RunReported(
        FText, qcBeforeUpdateFetch, [&] { DoFetchRows(FParams, count); }, true);
    return count;
}

void TMCustomSQLUpdate::UnPrepare() {
    if (!FPrepared) return;
    // Cleared first, so a failing DoUnPrepare is not repeated.
    FPrepared = false;
    DoUnPrepare(FParams);
}

void TMCustomSQLUpdate::DestroyArrays() {
    try {
        DoDestroyArrays(FParams);
    } catch (...) {
        // Freeing the arrays ends a bulk update, also a failed one.
    }
}

void TMCustomSQLUpdate::BeforeDestruction() {
    DiscardRows();
    try {
        UnPrepare();
    } catch (...) {
        // It runs from destructors.
    }
}

void TMCustomSQLUpdate::LinkGone() {
    DiscardRows();
    DoLinkGone();
    // With the flag and the link cleared, later destruction neither unprepares nor calls the link.
    FPrepared = false;
    FLink = nullptr;
}
