#include "library/data/TMUpdate.h"

#include <algorithm>
#include <exception>

#include "library/data/TMCustomDBLink.h"
#include "library/data/TMCustomDataSet.h"
#include "library/data/TMCustomSQLUpdate.h"
#include "library/foundation/EMDataError.h"
#include "platform/SysUtils.h"

namespace {

constexpr int kMaxBulkRows = 4096;

}  // namespace

TMUpdate::TMUpdate(TComponent* AOwner)
    : TComponent(AOwner), FParams(std::make_unique<TMParams>(this)), FSQL(std::make_unique<TStringList>()) {
    FSQL->OnChange = [this](TObject* sender) { FSQLChange(sender); };
}

TMUpdate::~TMUpdate() {
    BeforeDestruction();
    FSQL->OnChange = nullptr;
    FSQL.reset();
    FParams.reset();
}

void TMUpdate::BeforeDestruction() {
    EndUpdate();
    SetLink(nullptr);
    SetValueDataSet(nullptr);
}

void TMUpdate::Notification(TComponent* AComponent, TOperation AOperation) {
    TComponent::Notification(AComponent, AOperation);
    if (AOperation != opRemove) return;
    if (AComponent == FLink) {
        // The link is already past its own destructor: the executor must not
        // call it any more.
        if (FExecutor) FExecutor->LinkGone();
        EndUpdate();
        FLink = nullptr;
    }
    if (AComponent == FValueDataSet) {
        EndUpdate();
        FValueDataSet = nullptr;
    }
}

// ---- Statement and parameters ----

void TMUpdate::FSQLChange(TObject*) {
    // The executor's arrays and prepared statement are bound to the
    // parameters the old text named; those may go now. Its prepared
    // statement is still the old one, so the rows collected for it go first.
    const std::exception_ptr failure = SendPendingRows();
    EndUpdate();
    if (FParams) FParams->AdjustToQueryText(FSQL->Text(), nullptr, false);
    if (failure) std::rethrow_exception(failure);
}

std::exception_ptr TMUpdate::SendPendingRows() {
    if (!FExecutor || !FExecutor->GetPrepared() || FExecutor->GetRowsPending() == 0) return nullptr;
    try {
        FExecutor->FetchRows();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void TMUpdate::FinishUpdate() {
    const std::exception_ptr failure = SendPendingRows();
    EndUpdate();
    if (failure) std::rethrow_exception(failure);
}

void TMUpdate::SetSQL(const TStrings* ASQL) { FSQL->Assign(ASQL); }

void TMUpdate::SetParams(const TMParams* AParams) {
    FinishUpdate();
    FParams->Assign(AParams);
}

int TMUpdate::GetParamCount() const { return FParams->Count(); }

TMParam* TMUpdate::ParamByName(const AnsiString& AName) const { return FParams->ByName(AName); }

TMParam* TMUpdate::FindParam(const AnsiString& AName) const { return FParams->Find(AName); }

// ---- Settings ----

void TMUpdate::SetTypeTable(const AnsiString& AValue) { FTypeTable = Trim(AValue); }

void TMUpdate::SetLink(TMCustomDBLink* ALink) {
    if (ALink == FLink) return;
    if (FLink) FLink->RemoveFreeNotification(this);
    FLink = ALink;
    // A link freed before the update must not leave a dangling reference.
    if (FLink) FLink->FreeNotification(this);
}

void TMUpdate::SetValueDataSet(TMCustomDataSet* ADataSet) {
    if (ADataSet == FValueDataSet) return;
    if (FValueDataSet) FValueDataSet->RemoveFreeNotification(this);
    FValueDataSet = ADataSet;
    if (FValueDataSet) FValueDataSet->FreeNotification(this);
}

void TMUpdate::SetBulkRowsetSize(int AValue) { FBulkRowsetSize = std::clamp(AValue, 1, kMaxBulkRows); }

// ---- Running ----

void TMUpdate::BeginUpdate() {
    EndUpdate();
    if (!FLink || !FLink->GetConnected()) throw EMDataError(EMDataError::UpdateLinkNotConnected, Name());
    FExecutor = FLink->CreateSQLUpdate(this, FBulkRowsetSize);
    try {
        FExecutor->CreateArrays(FSQL->Text());
    } catch (...) {
        // Whatever was attached to the parameters before the failure goes
        // with the executor.
        FExecutor->DestroyArrays();
        FExecutor.reset();
        throw;
    }
}

void TMUpdate::ExecSQL() {
    if (FExecutor) {
        FExecutor->Prepare();
        FExecutor->AddRow();
        return;
    }
    BeginUpdate();
    try {
        FExecutor->Prepare();
        FExecutor->AddRow();
        FExecutor->FetchRows();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TMUpdate::Fetch() {
    if (!FExecutor || !FExecutor->GetPrepared()) return;
    FExecutor->FetchRows();
    FExecutor->UnPrepare();
}

void TMUpdate::EndUpdate() {
    if (!FExecutor) return;
    // The statement goes before the arrays it is bound to.
    FExecutor->BeforeDestruction();
    FExecutor->DestroyArrays();
    FExecutor.reset();
}
