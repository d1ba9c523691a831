#include "library/data/TMDataInterface.h"

#include "library/data/TMField.h"

TMDataInterface::TMDataInterface(TComponent* AOwner, TControl* AControl) : TComponent(AOwner), FControl(AControl) {}

TMDataInterface::~TMDataInterface() {
    try {
        SetDataSet(nullptr);
    } catch (...) {
        // The handler's error cannot leave a destructor.
    }
    if (FDataSet) FDataSet->RemoveInterface(this);
    FDataSet = nullptr;
    OnNotify = nullptr;
}

void TMDataInterface::SetDataSet(TMCustomDataSet* ADataSet) {
    if (ADataSet == FDataSet) return;
    if (FDataSet) {
        if (OnNotify) OnNotify(this, mdiaDetach, 0);
        FDataSet->RemoveInterface(this);
    }
    FDataSet = ADataSet;
    if (!ADataSet) return;
    ADataSet->AddInterface(this);
    if (OnNotify) OnNotify(this, mdiaAttach, 0);
}

void TMDataInterface::NotifyOwner(const TMCustomDataSet* Sender, TMDataInterfaceAction Action, int Param) {
    if (Sender && Sender == FDataSet && OnNotify) OnNotify(this, Action, Param);
}

TMField* TMDataInterface::UsableField(const AnsiString& FieldName, bool Writable) const {
    if (!FDataSet || !FDataSet->GetActive() || FDataSet->GetIsEmpty()) return nullptr;
    if (Writable && FDataSet->GetReadOnly()) return nullptr;
    return FDataSet->FindField(FieldName);
}

AnsiString TMDataInterface::GetEditText(const AnsiString& FieldName) {
    TMField* field = UsableField(FieldName, false);
    return field ? field->GetEditText() : AnsiString();
}

AnsiString TMDataInterface::GetDisplayText(const AnsiString& FieldName) {
    TMField* field = UsableField(FieldName, false);
    return field ? field->GetDisplayText() : AnsiString();
}

void TMDataInterface::SetEditText(const AnsiString& FieldName, const AnsiString& Value) {
    if (TMField* field = UsableField(FieldName, true)) field->SetEditText(Value);
}

void TMDataInterface::GetDropList(const AnsiString& FieldName, TStrings* List, int& Rows) {
    if (TMField* field = UsableField(FieldName, false)) field->GetDropList(List, Rows);
}

void TMDataInterface::SetFromDropList(const AnsiString& FieldName, const AnsiString& Value, int Index) {
    if (TMField* field = UsableField(FieldName, true)) field->SetFromDropList(Value, Index);
}

void TMDataInterface::SetFromDateTimeEditor(const AnsiString& FieldName, TDateTime Value) {
    if (TMField* field = UsableField(FieldName, true)) field->SetFromDateTimeEditor(Value);
}

void TMDataInterface::PrepareCalendar(const AnsiString& FieldName, TMCalendarData& CalData) {
    if (TMField* field = UsableField(FieldName, false)) field->PrepareCalendar(CalData);
}

void TMDataInterface::RiseBtnClickEvent(const AnsiString& FieldName, bool& Down) {
    if (TMField* field = UsableField(FieldName, false)) field->RiseBtnClickEvent(Down);
}
