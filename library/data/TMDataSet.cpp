#include "library/data/TMDataSet.h"

#include <algorithm>

#include "library/data/TMFieldValueList.h"
#include "library/data/TMFields.h"

TMDataSet::TMDataSet(TComponent* AOwner) : TMCustomDataSet(AOwner), FRows(std::make_unique<TMFieldValueList>(this)) {}

TMDataSet::~TMDataSet() {
    BeforeDestruction();
    FRows.reset();
    FCursor = -1;
    FFieldCount = 0;
}

int TMDataSet::GetCurrPos() const {
    const int count = FRows->GetCount();
    if (count <= 0) return -1;
    if (FCursor < 0) return 0;
    return std::min(FCursor, count - 1);
}

int TMDataSet::DoGetCount() { return FRows->GetCount(); }

void TMDataSet::DoInsert() { FCursor = FRows->InsertRow(std::max(GetCurrPos(), 0)); }

void TMDataSet::DoAppend() { FCursor = FRows->AppendRow(); }

void TMDataSet::DoDelete() {
    const int position = GetCurrPos();
    if (position < 0) return;
    FRows->DeleteRow(position);
    FCursor = position;
    FCursor = GetCurrPos();
}

void TMDataSet::DoExchange(int APosition) {
    const int position = GetCurrPos();
    if (position < 0) return;
    FRows->Exchange(position, std::clamp(APosition, 0, FRows->GetCount() - 1));
    FCursor = position;
}

void TMDataSet::DoActivate() {
    FRows->Clear();
    FFieldCount = GetFieldCount();
    FCursor = -1;
}

void TMDataSet::DoDeactivate() {
    FRows->Clear();
    FFieldCount = 0;
    FCursor = -1;
}

void TMDataSet::DoSetPosition(int APosition) {
    FCursor = APosition;
    FCursor = GetCurrPos();
}

bool TMDataSet::IsCurrentFieldNull(int DSIndex, int) { return FRows->IsNull(GetCurrPos(), DSIndex); }

AnsiString TMDataSet::GetCurrentStringFieldValue(int DSIndex, int) { return FRows->GetString(GetCurrPos(), DSIndex); }

int TMDataSet::GetCurrentIntegerFieldValue(int DSIndex, int) { return FRows->GetInteger(GetCurrPos(), DSIndex); }

double TMDataSet::GetCurrentFloatFieldValue(int DSIndex, int) { return FRows->GetFloat(GetCurrPos(), DSIndex); }

long double TMDataSet::GetCurrentExtendedFieldValue(int DSIndex, int) {
    return FRows->GetExtended(GetCurrPos(), DSIndex);
}

TDateTime TMDataSet::GetCurrentDateTimeFieldValue(int DSIndex, int) {
    return FRows->GetDateTime(GetCurrPos(), DSIndex);
}

// One lookup of the cell. A cell of another kind than the field's reads as
// that kind's zero, as the single getters answer it.
TMCurrentRead TMDataSet::ReadCurrentField(int DSIndex, int, TMFieldType ADataType, TMFieldType ADBType,
                                          TMCurrentValue& AValue) {
    if (GetIsEmpty()) return TMCurrentRead::Empty;
    TMFieldValueRow* row = FRows->GetRow(GetCurrPos());
    if (!row || DSIndex < 0 || DSIndex >= static_cast<int>(row->Cells.size())) return TMCurrentRead::Null;
    const std::optional<TMFieldValueRow::TCell>& cell = row->Cells[static_cast<size_t>(DSIndex)];
    if (!cell) return TMCurrentRead::Null;
    AValue.Kind = UseFieldDBTypes() ? ADBType : ADataType;
    const auto read = [&cell](auto zero) {
        const auto* value = std::get_if<decltype(zero)>(&*cell);
        return value ? *value : zero;
    };
    switch (AValue.Kind) {
        case mftInteger: AValue.Integer = read(0); break;
        case mftFloat: AValue.Float = read(0.0); break;
        case mftExtended: AValue.Extended = read(0.0L); break;
        case mftDateTime: AValue.DateTime = read(0.0); break;
        default: {
            const auto* text = std::get_if<AnsiString>(&*cell);
            if (text) AValue.String = *text;
            break;
        }
    }
    return TMCurrentRead::Value;
}

void TMDataSet::SetCurrentFieldNull(int DSIndex, int) { FRows->SetNull(GetCurrPos(), DSIndex); }

void TMDataSet::SetCurrentStringFieldValue(int DSIndex, int, const AnsiString& Value) {
    FRows->SetString(GetCurrPos(), DSIndex, Value);
}

void TMDataSet::SetCurrentIntegerFieldValue(int DSIndex, int, int Value) {
    FRows->SetInteger(GetCurrPos(), DSIndex, Value);
}

void TMDataSet::SetCurrentFloatFieldValue(int DSIndex, int, double Value) {
    FRows->SetFloat(GetCurrPos(), DSIndex, Value);
}

void TMDataSet::SetCurrentExtendedFieldValue(int DSIndex, int, long double Value) {
    FRows->SetExtended(GetCurrPos(), DSIndex, Value);
}

void TMDataSet::SetCurrentDateTimeFieldValue(int DSIndex, int, TDateTime Value) {
    FRows->SetDateTime(GetCurrPos(), DSIndex, Value);
}

void* TMDataSet::GetData() {
    if (!GetActive() || FRows->GetIsEmpty()) return nullptr;
    return FRows->GetRowData(GetCurrPos());
}

void TMDataSet::SetData(void* D) {
    if (!GetActive() || FRows->GetIsEmpty()) return;
    FRows->SetRowData(GetCurrPos(), D);
}

TMFieldValueRow* TMDataSet::GetCurrentRow() {
    if (!GetActive() || FRows->GetIsEmpty()) return nullptr;
    return FRows->GetRow(GetCurrPos());
}

void* TMDataSet::GetExternalIndexData() {
    if (!GetActive()) return nullptr;
    return FRows->GetRowAt(GetCurrPos());
}

void* TMDataSet::UseExternalIndex(void* AIndexData) {
    if (!GetActive()) return nullptr;
    TMFieldValueRow* previous = FRows->ExternalRow;
    FRows->ExternalRow = static_cast<TMFieldValueRow*>(AIndexData);
    return previous;
}
