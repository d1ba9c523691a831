/*
 * Builds a band's four collections, copies and resizes them, paints its fields and fills them from
 * a data set. Painting asks each field for its rectangle within the band, shifts it by the
 * caller's origin and leaves the drawing to the field. The default widths and heights act as a
 * saved layout: the store methods take it and the restore methods put it back. Binding keeps pairs
 * of plain pointers that PrepareBoundFields later reads, so binding has to come first. Wherever
 * collections are emptied together fields go first, and copying adds them last, because they are
 * placed on the other items.
 */
#include "library/print/TMPrintBand.h"

#include <utility>

#include "library/data/TMCustomDataSet.h"
#include "library/data/TMField.h"
#include "library/print/TMPrintCharMap.h"

namespace {

// An update block on a collection, closed also when an exception passes.
class TUpdateBlock {
public:
    explicit TUpdateBlock(TCollection* collection) : FCollection(collection) { FCollection->BeginUpdate(); }
    ~TUpdateBlock() { FCollection->EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    TUpdateBlock(const TUpdateBlock&) = delete;
    TUpdateBlock& operator=(const TUpdateBlock&) = delete;

private:
    TCollection* FCollection;
};

}  // namespace

TMPrintBand::TMPrintBand(TComponent* owner) : TComponent(owner) {
    FColumns = std::make_unique<TMPrintColumns>(this);
    FRows = std::make_unique<TMPrintRows>(this);
    FStyles = std::make_unique<TMPrintStyles>(this);
    FFields = std::make_unique<TMPrintFields>(this);
}

TMPrintBand::~TMPrintBand() {
    // The bound list holds plain pointers to the fields, so it is emptied before they are
    // destroyed.
    UnbindFields();
    // The window would otherwise go on drawing a band that is gone.
    delete std::exchange(FEditor, nullptr);
    // Fields first, so that no field refers to a column, row or style being
    // removed.
    FFields->Clear();
    FStyles->Clear();
    FColumns->Clear();
    FRows->Clear();
    // The collections are destroyed only after all four are empty, so removing an item never meets
    // a collection that is already gone.
    FFields.reset();
    FStyles.reset();
    FColumns.reset();
    FRows.reset();
}

TCanvas* TMPrintBand::MeasureCanvas() const {
    if (!FMeasureCanvas) {
        // The canvas draws on this context without owning it. The class declares the context
        // first, so the canvas is destroyed before it.
        FMeasureContext = TDeviceContext::CreateScreenCompatible();
        FMeasureCanvas = std::make_unique<TCanvas>(FMeasureContext.get());
    }
    return FMeasureCanvas.get();
}

void TMPrintBand::SetColumns(const TMPrintColumns* columns) {
    // Null leaves the current columns as they are; it does not clear them. The three setters below
    // do the same.
    if (columns) FColumns->Assign(columns);
}
void TMPrintBand::SetRows(const TMPrintRows* rows) {
    if (rows) FRows->Assign(rows);
}
void TMPrintBand::SetStyles(const TMPrintStyles* styles) {
    if (styles) FStyles->Assign(styles);
}
void TMPrintBand::SetFields(const TMPrintFields* fields) {
    if (fields) FFields->Assign(fields);
}

void TMPrintBand::SetTextCondensed(bool condensed) {
    // Setting the value it already has does not mark the band modified.
    if (condensed == FTextCondensed) return;
    FTextCondensed = condensed;
    FModified = true;
}

void TMPrintBand::InvalidateDesignPreview(TCollectionItem* item) {
    FModified = true;
    if (FEditor) FEditor->InvalidateSelection(item);
}

int TMPrintBand::GetTotalWidth() const {
    int total = 0;
    for (int i = 0; i < FColumns->Count(); ++i) total += FColumns->GetColumns(i)->GetRealWidth();
    return total;
}
int TMPrintBand::GetTotalHeight() const {
    int total = 0;
    for (int i = 0; i < FRows->Count(); ++i) total += FRows->GetRows(i)->GetRealHeight();
    return total;
}
int TMPrintBand::GetTextTotalWidth() const {
    int total = 0;
    for (int i = 0; i < FColumns->Count(); ++i) total += FColumns->GetColumns(i)->GetRealTextWidth();
    return total;
}
int TMPrintBand::GetTextTotalHeight() const {
    int total = 0;
    for (int i = 0; i < FRows->Count(); ++i) total += FRows->GetRows(i)->GetRealTextHeight();
    return total;
}

void TMPrintBand::ClearAll() {
    for (TCollection* collection :
         std::initializer_list<TCollection*>{FFields.get(), FStyles.get(), FRows.get(), FColumns.get()}) {
        TUpdateBlock block(collection);
        collection->Clear();
    }
    SetTextCondensed(false);
}

void TMPrintBand::ForceAssign(const TMPrintBand* source) {
    // Without this test, assigning a band to itself would clear the very items it is about to
    // copy.
    if (source == this) return;
    ClearAll();
    // A null source leaves the band empty and not condensed.
    if (source) {
        SetTextCondensed(source->FTextCondensed);
        auto copy = [](TCollection* target, const TCollection* from) {
            TUpdateBlock block(target);
            // Items are appended in source order to an emptied collection, so each keeps its
            // index.
            for (int i = 0; i < from->Count(); ++i) target->Add()->Assign(from->Items(i));
        };
        copy(FColumns.get(), source->FColumns.get());
        copy(FRows.get(), source->FRows.get());
        copy(FStyles.get(), source->FStyles.get());
        copy(FFields.get(), source->FFields.get());
    }
    SaveAllAutoAdjustingFields();
}

void TMPrintBand::SaveAllAutoAdjustingFields() {
    for (int i = 0; i < FRows->Count(); ++i) FRows->GetRows(i)->SaveAutoAdjustingFields();
}

void TMPrintBand::TextPaint(TMPrintCharMap* map, int x, int y) const {
    for (int i = 0; i < FFields->Count(); ++i) {
        TMPrintField* field = FFields->GetFields(i);
        TRect rect;
        if (!field->GetTextPosition(rect)) continue;
        field->TextPaint(map, TRect{rect.Left + x, rect.Top + y, rect.Right + x, rect.Bottom + y});
    }
}

void TMPrintBand::Paint(TCanvas* canvas, int x, int y, int xppi, int yppi, TMPrintContext context,
                        const TRect* clip) const {
    // Only the two driver contexts leave out fields that are finally hidden; in other contexts
    // such a field still gets its Paint call.
    const bool driver = context == pctxDriver || context == pctxDriverNoRaster;
    for (int i = 0; i < FFields->Count(); ++i) {
        TMPrintField* field = FFields->GetFields(i);
        if (driver && field->FinallyHidden()) continue;
        TRect rect;
        if (!field->GetPosition(rect)) continue;
        field->Paint(canvas, TRect{rect.Left + x, rect.Top + y, rect.Right + x, rect.Bottom + y}, xppi, yppi, context,
                     clip);
    }
}

void TMPrintBand::StoreDefaultColumnWidths() {
    for (int i = 0; i < FColumns->Count(); ++i) {
        TMPrintColumn* column = FColumns->GetColumns(i);
        column->SetDefaultWidth(column->Width());
        column->SetDefaultTextWidth(column->TextWidth());
    }
}

void TMPrintBand::RestoreDefaultColumnWidths() {
    TUpdateBlock block(FColumns.get());
    for (int i = 0; i < FColumns->Count(); ++i) {
        TMPrintColumn* column = FColumns->GetColumns(i);
        column->SetWidth(column->DefaultWidth());
        column->SetTextWidth(column->DefaultTextWidth());
    }
}

void TMPrintBand::StoreDefaultRowHeights() {
    for (int i = 0; i < FRows->Count(); ++i) {
        TMPrintRow* row = FRows->GetRows(i);
        row->SetDefaultHeight(row->Height());
        row->SetDefaultTextHeight(row->TextHeight());
    }
}

void TMPrintBand::RestoreDefaultRowHeights() {
    FRows->DisableSavingAutoAdjustFields();
    try {
        // The block lives inside the try, so the update ends before saving is enabled again, both
        // on the normal path and when an exception unwinds.
        TUpdateBlock block(FRows.get());
        for (int i = 0; i < FRows->Count(); ++i) {
            TMPrintRow* row = FRows->GetRows(i);
            row->SetHeight(row->DefaultHeight());
            row->SetTextHeight(row->DefaultTextHeight());
        }
    } catch (...) {
        FRows->EnableSavingAutoAdjustFields();
        throw;
    }
    FRows->EnableSavingAutoAdjustFields();
}

void TMPrintBand::AdjustColumnsToNewWidth(int newWidth) {
    const long long total = GetTotalWidth();
    // An empty or zero-width grid has no proportions to keep, and the division below needs a total
    // above zero.
    if (total < 1) return;
    TUpdateBlock block(FColumns.get());
    long long visited = 0, assigned = 0;
    for (int i = 0; i < FColumns->Count(); ++i) {
        TMPrintColumn* column = FColumns->GetColumns(i);
        const int oldReal = column->GetRealWidth();
        // Each column ends at its scaled cumulative edge, so rounding does not pile up. Three
        // columns of 10 scaled to 20 get 6, 20*20/30-6 = 7 and 20-13 = 7, exactly 20 in all. The
        // product is computed in long long.
        column->SetWidth(static_cast<int>((visited + column->Width()) * newWidth / total - assigned));
        visited += oldReal;
        // The width is read back, not assumed, so later columns make up for one whose real width
        // differs from what was set.
        assigned += column->GetRealWidth();
    }
}

void TMPrintBand::BindFieldsByName(TMCustomDataSet* dataSet) {
    // Earlier pairs are dropped first, so a null data set simply unbinds.
    FBoundFields.clear();
    FBoundDataFields.clear();
    if (!dataSet) return;
    for (int i = 0; i < FFields->Count(); ++i) {
        TMPrintField* field = FFields->GetFields(i);
        // A field without a data field of its name is skipped and keeps its own text. The two
        // vectors grow together, so one index always names a pair.
        if (TMField* dataField = dataSet->FindField(field->Name())) {
            FBoundFields.push_back(field);
            FBoundDataFields.push_back(dataField);
        }
    }
}

void TMPrintBand::PrepareBoundFields() {
    for (size_t i = 0; i < FBoundFields.size(); ++i)
        FBoundFields[i]->GetLines()->SetText(FBoundDataFields[i]->GetDisplayText());
}

void TMPrintBand::ReadState() {
    // The sizes just read become the defaults, so a later restore returns to the layout as stored.
    StoreDefaultColumnWidths();
    StoreDefaultRowHeights();
    SaveAllAutoAdjustingFields();
}
