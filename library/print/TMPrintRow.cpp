/*
 * Keeps a band's rows and the fields bounded by them consistent. A change of activity or height
 * notifies the collection, whose update can have the rows recollect the fields that ask for
 * automatic height and then invalidates the band's design preview. Automatic sizing measures the
 * collected fields and sets the row's height, with recollecting held off by a counter in the
 * collection so that the lists survive the notification.
 */
#include "library/print/TMPrintRow.h"

#include <algorithm>

#include "library/foundation/TxTools.h"
#include "library/print/TMPrintBand.h"

TMPrintRow::TMPrintRow(TCollection* collection) : TMPrintBandItem(collection, RowKind) {
    GiveGeneratedName();
    Changed(true);
}

// The row must still be in its collection here, since its index and neighbours are read. A field
// bounded by it shrinks towards its other end: for a field over rows 1 to 3, destroying row 1
// moves the begin to row 2, destroying row 3 moves the end to row 2. Comparing indexes covers
// reversed spans too. A field with no other row at its far end loses both ends.
TMPrintRow::~TMPrintRow() {
    ClearAutoAdjustingFields();
    TMPrintBand* band = GetBand();
    if (!band) return;
    const int index = Index();
    auto* rows = band->Rows();
    TMPrintRow* next = index + 1 < rows->Count() ? rows->GetRows(index + 1) : nullptr;
    TMPrintRow* previous = index > 0 ? rows->GetRows(index - 1) : nullptr;
    for (int i = 0; i < band->Fields()->Count(); ++i) {
        TMPrintField* field = band->Fields()->GetFields(i);
        TMPrintRow* begin = field->RowBegin();
        TMPrintRow* end = field->RowEnd();
        if (begin != this && end != this) continue;
        if (end && end != this && end->Index() > index) {
            field->SetRowBegin(next);
        } else if (end && end != this && end->Index() < index) {
            field->SetRowBegin(previous);
        } else if (begin && begin != this && begin->Index() > index) {
            field->SetRowEnd(next);
        } else if (begin && begin != this && begin->Index() < index) {
            field->SetRowEnd(previous);
        } else {
            field->SetRowBegin(nullptr);
            field->SetRowEnd(nullptr);
        }
    }
}

void TMPrintRow::ChangedKeepingLists() {
    TMPrintRows* rows = GetRows();
    if (!rows) return Changed(true);
    rows->DisableSavingAutoAdjustFields();
    try {
        Changed(true);
    } catch (...) {
        // The counter has to come down on failure too; left raised, it would keep Update from
        // recollecting fields afterwards.
        rows->EnableSavingAutoAdjustFields();
        throw;
    }
    rows->EnableSavingAutoAdjustFields();
}

void TMPrintRow::SetActive(bool active) {
    if (active == FActive) return;
    FActive = active;
    ChangedKeepingLists();
}

void TMPrintRow::SetTextHeight(int height) {
    if (height < 0) height = 0;
    if (height == FTextHeight) return;
    FTextHeight = height;
    ChangedKeepingLists();
}

void TMPrintRow::SetHeight(int height) {
    if (height < 0) height = 0;
    if (height == FHeight) return;
    FHeight = height;
    ChangedKeepingLists();
}

int TMPrintRow::GetTop() const {
    int top = 0;
    const int index = Index();
    // Inactive rows add nothing: heights 100, 50 (inactive) and 100 put the fourth row at 200.
    for (int i = 0; i < index; ++i) top += static_cast<TMPrintRow*>(Collection()->Items(i))->GetRealHeight();
    return top;
}

int TMPrintRow::GetTextTop() const {
    int top = 0;
    const int index = Index();
    for (int i = 0; i < index; ++i) top += static_cast<TMPrintRow*>(Collection()->Items(i))->GetRealTextHeight();
    return top;
}

TMPrintRows* TMPrintRow::GetRows() const { return dynamic_cast<TMPrintRows*>(Collection()); }

TMPrintBand* TMPrintRow::GetBand() const { return GetRows() ? GetRows()->GetBand() : nullptr; }

void TMPrintRow::SaveAutoAdjustingFields() {
    const int index = Index();
    ClearAutoAdjustingFields();
    TMPrintBand* band = GetBand();
    if (!band) return;
    for (int i = 0; i < band->Fields()->Count(); ++i) {
        TMPrintField* field = band->Fields()->GetFields(i);
        if (!field->AdjustRows() || !field->RowBegin() || !field->RowEnd()) continue;
        // The ends may be stored in either order, so a field from row 3 to row 1 is still
        // collected by rows 1, 2 and 3.
        const int a = field->RowBegin()->Index(), b = field->RowEnd()->Index();
        if (index >= std::min(a, b) && index <= std::max(a, b)) FAutoAdjustingFields.push_back(field);
    }
}

void TMPrintRow::AdjustToFields(TMPrintField* const* fields, int count, bool textMode, bool fromDefault) {
    // The starting value is the lower limit: with a default of 100, needs of 80 and 130 give 130,
    // and 80 alone gives 100. Without the default the limit is 0, so a row can shrink to nothing.
    int maximum = fromDefault ? (textMode ? FDefaultTextHeight : FDefaultHeight) : 0;
    for (int i = count - 1; i >= 0; --i) {
        int width = 0, height = 0;
        fields[i]->ComputeRequiredSpace(width, height, textMode);
        if (height > maximum) maximum = height;
    }
    if (textMode) SetTextHeight(maximum);
    else SetHeight(maximum);
}

void TMPrintRow::AutoAdjustToFields(bool textMode, bool fromDefault) {
    // A row without such fields keeps its present height instead of falling back to the default.
    if (FAutoAdjustingFields.empty()) return;
    // A copy: measuring may not change the list, but setting a height may
    // reach code that rebuilds it.
    const std::vector<TMPrintField*> fields = FAutoAdjustingFields;
    AdjustToFields(fields.data(), static_cast<int>(fields.size()), textMode, fromDefault);
}

void TMPrintRow::ForgetField(const TMPrintField* field) {
    FAutoAdjustingFields.erase(std::remove(FAutoAdjustingFields.begin(), FAutoAdjustingFields.end(), field),
                               FAutoAdjustingFields.end());
}

void TMPrintRow::Assign(const TPersistent* source) {
    if (!IsNameOfObjectParentClass(source, "TMPrintRow", true)) return TMPrintBandItem::Assign(source);
    const auto* row = static_cast<const TMPrintRow*>(source);
    ClearAutoAdjustingFields();
    TCollection* collection = Collection();
    if (collection) collection->BeginUpdate();
    try {
        // The name goes first, so if it throws the row's own values are still unchanged. The
        // values are written past the setters, leaving the notification to the update bracket.
        AssignName(row->Name());
        FActive = row->FActive;
        FTextHeight = row->FTextHeight;
        FDefaultTextHeight = row->FDefaultTextHeight;
        FHeight = row->FHeight;
        FDefaultHeight = row->FDefaultHeight;
    } catch (...) {
        if (collection) collection->EndUpdate();
        throw;
    }
    if (collection) collection->EndUpdate();
}

TMPrintRows::TMPrintRows(TMPrintBand* band) : TMPrintBandItems(CollectionItemFactory<TMPrintRow>(), band, RowKind) {
    SetPropName("Rows");
}

void TMPrintRows::Update(TCollectionItem* item) {
    if (!FBand) return;
    // A null item stands for a change of the whole collection, after which spans may cover other
    // rows. The preview below is invalidated even while recollecting is held off.
    if (!item && FDisableSavingCount == 0)
        for (int i = 0; i < Count(); ++i) GetRows(i)->SaveAutoAdjustingFields();
    FBand->InvalidateDesignPreview(item);
}
