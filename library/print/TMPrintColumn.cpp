/*
 * Keeps a band's columns consistent with the fields that span them, and works out where each
 * column starts. The setters clamp their value and report real changes through Changed; positions
 * are not stored but summed from the preceding columns on each call. Destroying a column first
 * rebinds the band's fields that end on it.
 */
#include "library/print/TMPrintColumn.h"

#include "library/foundation/TxTools.h"
#include "library/print/TMPrintBand.h"

TMPrintColumn::TMPrintColumn(TCollection* collection) : TMPrintBandItem(collection, ColumnKind) {
    GiveGeneratedName();
    Changed(true);
}

// The neighbours are found by Index(), so this relies on the column still belonging to its
// collection. Without a band there are no fields to rebind.
TMPrintColumn::~TMPrintColumn() {
    TMPrintBand* band = GetBand();
    if (!band) return;
    const int index = Index();
    auto* columns = band->Columns();
    TMPrintColumn* next = index + 1 < columns->Count() ? columns->GetColumns(index + 1) : nullptr;
    TMPrintColumn* previous = index > 0 ? columns->GetColumns(index - 1) : nullptr;
    for (int i = 0; i < band->Fields()->Count(); ++i) {
        TMPrintField* field = band->Fields()->GetFields(i);
        TMPrintColumn* begin = field->ColBegin();
        TMPrintColumn* end = field->ColEnd();
        if (begin != this && end != this) continue;
        // The field's other end tells which neighbour lies inside the span. When column 1 of 0 to
        // 3 goes, a field from 1 to 3 begins at 2, one from 0 to 1 ends at 0, and one from 3 back
        // to 1 ends at 2.
        if (end && end != this && end->Index() > index) {
            field->SetColBegin(next);
        } else if (end && end != this && end->Index() < index) {
            field->SetColBegin(previous);
        } else if (begin && begin != this && begin->Index() > index) {
            field->SetColEnd(next);
        } else if (begin && begin != this && begin->Index() < index) {
            field->SetColEnd(previous);
        } else {
            field->SetColBegin(nullptr);
            field->SetColEnd(nullptr);
        }
    }
}

void TMPrintColumn::SetActive(bool active) {
    if (active == FActive) return;
    FActive = active;
    Changed(true);
}

void TMPrintColumn::SetTextWidth(int width) {
    // Clamping comes before the comparison, so a negative width on a column already 0 wide reports
    // no change.
    if (width < 0) width = 0;
    if (width == FTextWidth) return;
    FTextWidth = width;
    Changed(true);
}

void TMPrintColumn::SetWidth(int width) {
    if (width < 0) width = 0;
    if (width == FWidth) return;
    FWidth = width;
    Changed(true);
}

int TMPrintColumn::GetLeft() const {
    int left = 0;
    const int index = Index();
    // Switched-off columns add 0: after widths 100, 50 (off) and 30, the fourth column starts at
    // 130.
    for (int i = 0; i < index; ++i) left += static_cast<TMPrintColumn*>(Collection()->Items(i))->GetRealWidth();
    return left;
}

int TMPrintColumn::GetTextLeft() const {
    int left = 0;
    const int index = Index();
    for (int i = 0; i < index; ++i) left += static_cast<TMPrintColumn*>(Collection()->Items(i))->GetRealTextWidth();
    return left;
}

TMPrintColumns* TMPrintColumn::GetColumns() const { return dynamic_cast<TMPrintColumns*>(Collection()); }

TMPrintBand* TMPrintColumn::GetBand() const { return GetColumns() ? GetColumns()->GetBand() : nullptr; }

void TMPrintColumn::Assign(const TPersistent* source) {
    if (!IsNameOfObjectParentClass(source, "TMPrintColumn", true)) return TMPrintBandItem::Assign(source);
    const auto* column = static_cast<const TMPrintColumn*>(source);
    TCollection* collection = Collection();
    if (collection) collection->BeginUpdate();
    try {
        // These writes bypass the setters and their Changed calls. The catch keeps BeginUpdate and
        // EndUpdate paired if one of them throws.
        AssignName(column->Name());
        FActive = column->FActive;
        FTextWidth = column->FTextWidth;
        FDefaultTextWidth = column->FDefaultTextWidth;
        FWidth = column->FWidth;
        FDefaultWidth = column->FDefaultWidth;
    } catch (...) {
        if (collection) collection->EndUpdate();
        throw;
    }
    if (collection) collection->EndUpdate();
}

TMPrintColumns::TMPrintColumns(TMPrintBand* band)
    : TMPrintBandItems(CollectionItemFactory<TMPrintColumn>(), band, ColumnKind) {
    SetPropName("Columns");
}

void TMPrintColumns::Update(TCollectionItem* item) {
    if (FBand) FBand->InvalidateDesignPreview(item);
}
