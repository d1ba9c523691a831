/*
 * Holds the text attributes that fields of a band share and reports their changes to the band.
 * Setters bring a value into its range first and notify when the stored value really differs;
 * edits made directly on the font arrive through its change event. The notifications end in the
 * collection's update, which invalidates the band's design preview. A destroyed style detaches
 * itself from the fields that use it.
 */
#include "library/print/TMPrintStyle.h"

#include <algorithm>

#include "library/foundation/TfTools.h"
#include "library/foundation/TxTools.h"
#include "library/print/TMPrintBand.h"

TMPrintStyle::TMPrintStyle(TCollection* collection) : TMPrintBandItem(collection, StyleKind) {
    GiveGeneratedName();
    FFont = std::make_unique<TFont>();
    FFont->SetName("Arial");
    FFont->SetCharset(EASTEUROPE_CHARSET);
    FFont->SetSize(12);
    FFont->SetColor(clBlack);
    // Font() hands out the font itself, so this handler is what makes direct edits of it count as
    // changes of the style.
    FFont->OnChange = [this](TObject*) { Changed(false); };
    Changed(true);
}

TMPrintStyle::~TMPrintStyle() {
    // The handler captures this style, so it is removed before anything else is torn down.
    FFont->OnChange = nullptr;
    TMPrintBand* band = GetBand();
    if (!band) return;
    for (int i = 0; i < band->Fields()->Count(); ++i) {
        TMPrintField* field = band->Fields()->GetFields(i);
        // Fields hold a plain pointer to their style, which would dangle if it were not reset
        // here.
        if (field->Style() == this) field->SetStyle(nullptr);
    }
}

void TMPrintStyle::SetFont(const TFont* font) {
    FFont->Assign(font);
    Changed(false);
}

void TMPrintStyle::SetSpacing(double spacing) {
    // Rounding and limiting come before the comparison: 1.237 is stored as 1.24 and 3.5 as 3, and
    // setting 1.237 again causes no notification.
    spacing = std::clamp(TfTools::Round(spacing, 2), 0.0, 3.0);
    if (spacing == FSpacing) return;
    FSpacing = spacing;
    Changed(false);
}

double TMPrintStyle::GetMargin(int index) const { return index >= 0 && index < 4 ? FMargins[index] : 0; }

void TMPrintStyle::SetMargin(int index, double margin) {
    if (index < 0 || index > 3) return;
    margin = std::clamp(TfTools::Round(margin, 2), 0.0, 3.0);
    if (margin == FMargins[index]) return;
    FMargins[index] = margin;
    Changed(false);
}

void TMPrintStyle::SetFontQuality(int quality) {
    quality = std::clamp(quality, 0, 1);
    if (quality == FFontQuality) return;
    FFontQuality = quality;
    Changed(false);
}

void TMPrintStyle::SetTextModeStyle(TFontStyles style) {
    if (style == FTextModeStyle) return;
    FTextModeStyle = style;
    Changed(false);
}

void TMPrintStyle::SetBreakFactor(int factor) {
    factor = std::clamp(factor, 0, 99);
    if (factor == FBreakFactor) return;
    FBreakFactor = factor;
    Changed(false);
}

void TMPrintStyle::SetCharSpacing(double spacing) {
    // Unlike line spacing and margins, this value is limited but not rounded.
    spacing = std::clamp(spacing, 0.0, 10000.0);
    if (spacing == FCharSpacing) return;
    FCharSpacing = spacing;
    Changed(false);
}

TMPrintStyles* TMPrintStyle::GetStyles() const { return dynamic_cast<TMPrintStyles*>(Collection()); }

TMPrintBand* TMPrintStyle::GetBand() const { return GetStyles() ? GetStyles()->GetBand() : nullptr; }

void TMPrintStyle::Assign(const TPersistent* source) {
    if (!IsNameOfObjectParentClass(source, "TMPrintStyle", true)) return TMPrintBandItem::Assign(source);
    const auto* style = static_cast<const TMPrintStyle*>(source);
    TCollection* collection = Collection();
    if (collection) collection->BeginUpdate();
    try {
        AssignName(style->Name());
        FFont->Assign(style->FFont.get());
        // The source's values have passed its own setters, so they are copied without limiting
        // them again. The font copied above may fire its change event, which is why it too lies
        // inside the update bracket.
        FSpacing = style->FSpacing;
        std::copy(std::begin(style->FMargins), std::end(style->FMargins), std::begin(FMargins));
        FFontQuality = style->FFontQuality;
        FTextModeStyle = style->FTextModeStyle;
        FBreakFactor = style->FBreakFactor;
        FCharSpacing = style->FCharSpacing;
    } catch (...) {
        if (collection) collection->EndUpdate();
        throw;
    }
    if (collection) collection->EndUpdate();
}

TMPrintStyles::TMPrintStyles(TMPrintBand* band)
    : TMPrintBandItems(CollectionItemFactory<TMPrintStyle>(), band, StyleKind) {
    SetPropName("Styles");
}

void TMPrintStyles::Update(TCollectionItem* item) {
    if (FBand) FBand->InvalidateDesignPreview(item);
}
