/*
 * Keeps a band field's settings within their ranges, ties its span and style to the field's own
 * band, and reports changes through Changed. Most setters clamp or look up a value, store it and
 * notify only if it differs from the old one. Span ends go through one shared rule that keeps both
 * set or both empty, and row changes on a field with AdjustRows also rebuild the rows' records of
 * their auto-adjusting fields. Assign runs through much of the same machinery, but treats a copy
 * within one band differently from a copy between bands.
 */
#include "library/print/TMPrintField.h"

#include <algorithm>

#include "library/foundation/TxTools.h"
#include "library/print/TMPrintBand.h"

TMPrintField::TMPrintField(TCollection* collection) : TMPrintBandItem(collection, FieldKind) {
    FLines = std::make_unique<TStringList>();
    FPicture = std::make_unique<TPicture>();
    FLines->OnChange = [this](TObject* sender) { PictureOrLinesChange(sender); };
    FPicture->OnChange = [this](TObject* sender) { PictureOrLinesChange(sender); };
    GiveGeneratedName();
    Changed(true);
}

// Both handlers capture this, so they are detached before the members go. The loop visits every
// row of the band, not just the current span.
TMPrintField::~TMPrintField() {
    FLines->OnChange = nullptr;
    FPicture->OnChange = nullptr;
    // No row may keep a reference to a field that is gone.
    if (TMPrintBand* band = GetBand())
        for (int i = 0; i < band->Rows()->Count(); ++i) band->Rows()->GetRows(i)->ForgetField(this);
}

void TMPrintField::PictureOrLinesChange(TObject*) { Changed(false); }

void TMPrintField::SetLines(const TStrings* lines) {
    if (lines) FLines->Assign(lines);
    else FLines->Clear();
    Changed(false);
}

// Sides outside 0 to 3 are ignored, while values are clamped: 7 is stored as 2.
void TMPrintField::SetTextFrame(int side, int value) {
    if (side < 0 || side > 3) return;
    FTextFrames[side] = std::clamp(value, 0, 2);
    Changed(false);
}

namespace {

// Returns true only if the value really changed, which lets the setters skip needless
// notifications. Callers clamp first, so SetFrame(0, 5) on a frame that is already 1 compares 1
// with 1 and stays silent.
template <class T>
bool Store(T& target, T value) {
    if (target == value) return false;
    target = value;
    return true;
}

}  // namespace

void TMPrintField::SetFrame(int side, int value) {
    if (side >= 0 && side < 4 && Store(FFrames[side], std::clamp(value, 0, 1))) Changed(false);
}

void TMPrintField::SetTextDistance(int side, int value) {
    if (side >= 0 && side < 4 && Store(FTextDistances[side], std::clamp(value, 0, 100))) Changed(false);
}

void TMPrintField::SetDistance(int side, int value) {
    if (side >= 0 && side < 4 && Store(FDistances[side], std::clamp(value, 0, 10000))) Changed(false);
}

void TMPrintField::SetAlignmentH(TMAlignment alignment) {
    if (Store(FAlignmentH, alignment)) Changed(false);
}
void TMPrintField::SetAlignmentV(TMAlignment alignment) {
    if (Store(FAlignmentV, alignment)) Changed(false);
}
void TMPrintField::SetRotation(TMPrintFontRotation rotation) {
    if (Store(FRotation, rotation)) Changed(false);
}
void TMPrintField::SetFrameColor(TColor color) {
    if (Store(FFrameColor, color)) Changed(false);
}
void TMPrintField::SetBackground(bool background) {
    if (Store(FBackground, background)) Changed(false);
}
void TMPrintField::SetBackgroundColor(TColor color) {
    if (Store(FBackgroundColor, color)) Changed(false);
}
void TMPrintField::SetOwnerDraw(bool ownerDraw) {
    if (Store(FOwnerDraw, ownerDraw)) Changed(false);
}
void TMPrintField::SetAutoBreak(bool autoBreak) {
    if (Store(FAutoBreak, autoBreak)) Changed(false);
}
void TMPrintField::SetStoreDetails(bool storeDetails) {
    if (Store(FStoreDetails, storeDetails)) Changed(false);
}
void TMPrintField::SetFinallyHidden(bool hidden) {
    if (Store(FFinallyHidden, hidden)) Changed(false);
}
void TMPrintField::SetPPI(int ppi) {
    if (Store(FPPI, std::clamp(ppi, 25, 600))) Changed(false);
}

void TMPrintField::SetPicture(const TPicture* picture) {
    FPicture->Assign(picture);
    Changed(false);
}

// Null when the field is in no collection or in one of another type. GetBand is then null too, and
// the span and style setters treat every argument as null.
TMPrintFields* TMPrintField::GetFields() const { return dynamic_cast<TMPrintFields*>(Collection()); }

TMPrintBand* TMPrintField::GetBand() const { return GetFields() ? GetFields()->GetBand() : nullptr; }

namespace {

// The span rules for one pair of ends: `own` is the end being set, `other`
// the opposite one.
template <class Item>
bool BindEnd(Item*& own, Item*& other, Item* value) {
    // Setting one end of an empty span sets both, so a span starts out as a single column or row.
    if (value) {
        if (own == value && other) return false;
        own = value;
        if (!other) other = value;
        return true;
    }
    // Clearing one end of a wider span only shrinks it onto the other end; a second clear empties
    // it. With ends 2 and 5, clearing the begin gives 5 to 5, and clearing either end after that
    // leaves none.
    if (!own && !other) return false;
    if (own == other) {
        own = other = nullptr;
        return true;
    }
    own = other;
    return true;
}

}  // namespace

void TMPrintField::SetColBegin(const TMPrintColumn* column) {
    TMPrintBand* band = GetBand();
    // A name not found in this band gives null, which BindEnd handles as a clear of this end.
    TMPrintColumn* value = band && column ? band->FindColumn(column->Name()) : nullptr;
    if (BindEnd(FColBegin, FColEnd, value)) Changed(true);
}

void TMPrintField::SetColEnd(const TMPrintColumn* column) {
    TMPrintBand* band = GetBand();
    TMPrintColumn* value = band && column ? band->FindColumn(column->Name()) : nullptr;
    if (BindEnd(FColEnd, FColBegin, value)) Changed(true);
}

void TMPrintField::RebuildAdjustedRows(bool allRows) {
    TMPrintBand* band = GetBand();
    if (!band || band->Reading()) return;
    if (allRows) return band->SaveAllAutoAdjustingFields();
    if (!FRowBegin || !FRowEnd) return;
    // The ends may be in either order, so the loop runs from the lower to the higher index: begin
    // 4 and end 2 rebuild rows 2, 3 and 4.
    const int a = FRowBegin->Index(), b = FRowEnd->Index();
    for (int i = std::min(a, b); i <= std::max(a, b); ++i) band->Rows()->GetRows(i)->SaveAutoAdjustingFields();
}

void TMPrintField::SetRowBegin(const TMPrintRow* row) {
    TMPrintBand* band = GetBand();
    TMPrintRow* value = band && row ? band->FindRow(row->Name()) : nullptr;
    if (!BindEnd(FRowBegin, FRowEnd, value)) return;
    // BindEnd has already overwritten the old span, so the rows that just left it are no longer
    // known here. Rebuilding all rows covers them as well as the new ones.
    if (FAdjustRows) RebuildAdjustedRows(true);
    Changed(true);
}

void TMPrintField::SetRowEnd(const TMPrintRow* row) {
    TMPrintBand* band = GetBand();
    TMPrintRow* value = band && row ? band->FindRow(row->Name()) : nullptr;
    if (!BindEnd(FRowEnd, FRowBegin, value)) return;
    if (FAdjustRows) RebuildAdjustedRows(true);
    Changed(true);
}

void TMPrintField::SetStyle(const TMPrintStyle* style) {
    TMPrintBand* band = GetBand();
    TMPrintStyle* value = band && style ? band->FindStyle(style->Name()) : nullptr;
    if (Store(FStyle, value)) Changed(false);
}

void TMPrintField::SetAdjustRows(bool adjust) {
    if (adjust == FAdjustRows) return;
    FAdjustRows = adjust;
    // The span itself is unchanged, so only its own rows need rebuilding. The flag is stored first
    // so that the rebuild runs with the new value.
    RebuildAdjustedRows(false);
    Changed(false);
}

void TMPrintField::Assign(const TPersistent* source) {
    if (!IsNameOfObjectParentClass(source, "TMPrintField", true)) return TMPrintBandItem::Assign(source);
    const auto* field = static_cast<const TMPrintField*>(source);
    TCollection* collection = Collection();
    // Groups the many changes below into one collection update. Each way out past this point must
    // call EndUpdate once, which is why the catch block repeats it before rethrowing.
    if (collection) collection->BeginUpdate();
    try {
        AssignName(field->Name());
        FLines->Assign(field->FLines.get());
        std::copy(std::begin(field->FTextFrames), std::end(field->FTextFrames), std::begin(FTextFrames));
        FAlignmentH = field->FAlignmentH;
        FAlignmentV = field->FAlignmentV;
        FRotation = field->FRotation;
        // The source's pointers belong to its own band, so columns, rows and style go through the
        // setters, which look up the same names here. If the source has no span, the two calls
        // together empty this one.
        SetColBegin(field->FColBegin);
        SetColEnd(field->FColEnd);
        if (GetBand() && GetBand() == field->GetBand()) {
            SetRowBegin(field->FRowBegin);
            SetRowEnd(field->FRowEnd);
            SetAdjustRows(field->FAdjustRows);
        } else {
            // With the flag off, the row setters skip their rebuild, and the flag is then stored
            // directly. For a copy into another band, the rebuild is therefore left to whoever
            // copies the band.
            FAdjustRows = false;
            SetRowBegin(field->FRowBegin);
            SetRowEnd(field->FRowEnd);
            FAdjustRows = field->FAdjustRows;
        }
        std::copy(std::begin(field->FFrames), std::end(field->FFrames), std::begin(FFrames));
        std::copy(std::begin(field->FTextDistances), std::end(field->FTextDistances), std::begin(FTextDistances));
        std::copy(std::begin(field->FDistances), std::end(field->FDistances), std::begin(FDistances));
        FFrameColor = field->FFrameColor;
        FBackground = field->FBackground;
        FBackgroundColor = field->FBackgroundColor;
        SetStyle(field->FStyle);
        FPicture->Assign(field->FPicture.get());
        SetPPI(field->FPPI);
        SetAutoBreak(field->FAutoBreak);
        // A copy takes OwnerDraw too: a band read from a project file
        // arrives through copies, and its owner-drawn fields must stay so.
        FOwnerDraw = field->FOwnerDraw;
        // Hidden is not copied, as it applies to a single record only.
        FStoreDetails = field->FStoreDetails;
        FFinallyHidden = field->FFinallyHidden;
    } catch (...) {
        if (collection) collection->EndUpdate();
        throw;
    }
    if (collection) collection->EndUpdate();
}

TMPrintFields::TMPrintFields(TMPrintBand* band)
    : TMPrintBandItems(CollectionItemFactory<TMPrintField>(), band, FieldKind) {
    SetPropName("Fields");
}

void TMPrintFields::Update(TCollectionItem* item) {
    if (FBand) FBand->InvalidateDesignPreview(item);
}
