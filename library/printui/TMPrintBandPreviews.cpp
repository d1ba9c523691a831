/*
 * Shows a print band inside the band editor in two ways, as a grid of characters and as zoomed
 * graphics, and lets the mouse select its rows, columns and fields. Both controls keep no band or
 * selection of their own but ask the editor for them on each use. UpdateSize turns the band's
 * measures into the control's size, Paint draws the marked item under the band's content and its
 * frame on top, and a click is turned back into band measures, looked up by BandItemAtPoint and
 * handed to the editor as the new selection. The helpers at the top serve both controls.
 */
#include "library/printui/TMPrintBandPreviews.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintCharMap.h"
#include "library/printui/TFmMPrintBandEditor.h"
#include "library/printui/TFmPrintFieldDialogs.h"
#include "platform/DeviceContext.h"
#include "platform/TCanvas.h"
#include "platform/windows/Forms.h"
#include "platform/windows/ScrollBox.h"

namespace {

// The item's rectangle in the band's text or graphic measures.
bool ItemRect(const TMPrintBand* band, TCollectionItem* item, bool text, TRect& rect, TColor& color) {
    // Starts with the whole band, so a column narrows only left and right and keeps the full
    // height, and a row keeps the full width. A false result means there is nothing to mark,
    // though rect and color are still filled.
    const int totalWidth = text ? band->GetTextTotalWidth() : band->GetTotalWidth();
    const int totalHeight = text ? band->GetTextTotalHeight() : band->GetTotalHeight();
    color = clWhite;
    rect = TRect{0, 0, totalWidth, totalHeight};
    if (!item) return false;
    auto columnSpan = [text](const TMPrintColumn* c, int& left, int& right) {
        left = text ? c->GetTextLeft() : c->GetLeft();
        right = left + (text ? c->GetRealTextWidth() : c->GetRealWidth());
    };
    auto rowSpan = [text](const TMPrintRow* r, int& top, int& bottom) {
        top = text ? r->GetTextTop() : r->GetTop();
        bottom = top + (text ? r->GetRealTextHeight() : r->GetRealHeight());
    };
    if (auto* column = dynamic_cast<TMPrintColumn*>(item)) {
        columnSpan(column, rect.Left, rect.Right);
        color = clAqua;
        return true;
    }
    if (auto* row = dynamic_cast<TMPrintRow*>(item)) {
        rowSpan(row, rect.Top, rect.Bottom);
        color = clLime;
        return true;
    }
    if (auto* field = dynamic_cast<TMPrintField*>(item)) {
        // A field lacking one of its four ends has no place in the band and is never marked.
        if (!field->ColBegin() || !field->ColEnd() || !field->RowBegin() || !field->RowEnd()) return false;
        // The union of both ends' spans, so that a field whose end lies
        // before its begin is still covered.
        int l1, r1, l2, r2, t1, b1, t2, b2;
        columnSpan(field->ColBegin(), l1, r1);
        columnSpan(field->ColEnd(), l2, r2);
        rowSpan(field->RowBegin(), t1, b1);
        rowSpan(field->RowEnd(), t2, b2);
        // If the begin column spans 10 to 20 and the end column 0 to 5, the field covers 0 to 20.
        rect = TRect{std::min(l1, l2), std::min(t1, t2), std::max(r1, r2), std::max(b1, b2)};
        color = clYellow;
        return true;
    }
    return false;
}

// (a x b + d - 1) / d when rounding up, a x b / d otherwise.
int Scale(int a, int b, int d, bool up) {
    // The product is taken in 64 bits before dividing. Scale(100, 1, 3, false) gives 33, rounded
    // up 34. The divisor must not be zero, so callers test their sizes first, and rounding up is
    // right only for products that are not negative.
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>(up ? (p + d - 1) / d : p / d);
}

void DrawFrame(TCanvas* canvas, const TRect& r) {
    // An empty rectangle has no inner pixel for the frame to run through.
    if (r.Width() < 1 || r.Height() < 1) return;
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetMode(pmCopy);
    canvas->Pen()->SetColor(clBlue);
    // Right and bottom are exclusive, so the frame runs one pixel inside them: for 0 to 10 it is
    // drawn at 0 and 9. LineTo leaves out its end point, which the next line then draws as its
    // start.
    canvas->MoveTo(r.Left, r.Top);
    canvas->LineTo(r.Right - 1, r.Top);
    canvas->LineTo(r.Right - 1, r.Bottom - 1);
    canvas->LineTo(r.Left, r.Bottom - 1);
    canvas->LineTo(r.Left, r.Top);
}

void PlaceIn(TCustomControl* preview, TScrollBox* box) {
    // A preview may be made without a scroll box; it then gets no parent here, and the later range
    // updates are skipped.
    if (box) preview->SetParent(box);
    preview->SetAlign(alNone);
    preview->SetLeft(0);
    preview->SetTop(0);
    preview->SetColor(clWhite);
    preview->SetVisible(true);
}

template <class Items, class Item>
int IndexOf(const Items* items, const Item* item) {
    // Compares addresses only, so a null item or one from another collection simply gives −1.
    for (int i = 0; i < items->Count(); ++i)
        if (items->ItemAt(i) == item) return i;
    return -1;
}

}  // namespace

TCollectionItem* BandItemAtPoint(const TMPrintBand* band, int itemKind, TCollectionItem* current, int x, int y,
                                 bool textMode) {
    // The first column and row in collection order whose span, end
    // excluded, holds the point.
    int hitColumn = -1, hitRow = -1;
    for (int i = 0; i < band->Columns()->Count() && hitColumn < 0; ++i) {
        const TMPrintColumn* c = band->Columns()->GetColumns(i);
        const int left = textMode ? c->GetTextLeft() : c->GetLeft();
        const int width = textMode ? c->GetRealTextWidth() : c->GetRealWidth();
        if (x >= left && x < left + width) hitColumn = i;
    }
    for (int i = 0; i < band->Rows()->Count() && hitRow < 0; ++i) {
        const TMPrintRow* r = band->Rows()->GetRows(i);
        const int top = textMode ? r->GetTextTop() : r->GetTop();
        const int height = textMode ? r->GetRealTextHeight() : r->GetRealHeight();
        if (y >= top && y < top + height) hitRow = i;
    }
    // Kind 0 picks rows, 1 columns and 3 fields. A row needs only a matching y and a column only a
    // matching x, while a field needs both.
    switch (itemKind) {
        case 0: return hitRow >= 0 ? band->Rows()->GetRows(hitRow) : nullptr;
        case 1: return hitColumn >= 0 ? band->Columns()->GetColumns(hitColumn) : nullptr;
        case 3: break;
        default: return nullptr;
    }
    const TMPrintFields* fields = band->Fields();
    const int count = fields->Count();
    if (hitColumn < 0 || hitRow < 0 || count == 0) return nullptr;
    // Walking on from the field after the current one makes repeated clicks
    // on one place cycle through every field that covers it.
    int start = IndexOf(fields, current) + 1;
    // A current item that is no field was found at −1, so the search starts at 0. With three
    // fields and the last one current, 2 + 1 wraps to 0.
    if (start >= count) start = 0;
    // Takes the ends in either order: a field from column 3 back to column 1 is still hit in
    // column 2.
    auto between = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
    // The full round of count steps comes to the current field last, so it is returned again when
    // no other field covers the point.
    for (int n = 0; n < count; ++n) {
        TMPrintField* f = fields->GetFields((start + n) % count);
        if (!f->ColBegin() || !f->ColEnd() || !f->RowBegin() || !f->RowEnd()) continue;
        if (between(hitColumn, f->ColBegin()->Index(), f->ColEnd()->Index()) &&
            between(hitRow, f->RowBegin()->Index(), f->RowEnd()->Index()))
            return f;
    }
    return nullptr;
}

// --- the text preview ---------------------------------------------------------------

TMPrintBandTextPreview::TMPrintBandTextPreview(TComponent* owner, TFmMPrintBandEditor* editor, TScrollBox* box)
    : TCustomControl(owner), FEditor(editor), FBox(box) {
    PlaceIn(this, box);
}

// Measures the character cell that Paint later draws with, so it must run again after a change of
// font or of the band's text size.
void TMPrintBandTextPreview::UpdateSize(bool invalidate) {
    // The control's own canvas measures only while it paints.
    std::unique_ptr<TDeviceContext> context = TDeviceContext::CreateScreenCompatible();
    TCanvas measure(context.get());
    measure.Font()->Assign(Font());
    // At least one pixel each way, so that the cell never collapses. The font height may be
    // negative, hence the absolute value.
    FCharWidth = std::max(1, measure.TextWidth("x"));
    FCharHeight = std::max(1, std::abs(Font()->Height()));
    const TMPrintBand* band = FEditor->Band();
    // For 80 columns of 8 pixels this gives 80 * 8 * 9 / 8 = 720 pixels. Multiplying before
    // dividing keeps the fraction until the end.
    const int width = band->GetTextTotalWidth() * FCharWidth * 9 / 8;
    const int height = band->GetTextTotalHeight() * FCharHeight * 9 / 8;
    // Bounds and scroll range are touched only on a real change, as the range depends on the size.
    if (width != Width() || height != Height()) {
        SetBounds(Left(), Top(), width, height);
        if (FBox) FBox->UpdateScrollRange();
    }
    if (invalidate) Invalidate();
}

bool TMPrintBandTextPreview::GetItemRect(TRect& rect, TCollectionItem* item, TColor& color) const {
    return ItemRect(FEditor->Band(), item, true, rect, color);
}

bool TMPrintBandTextPreview::CharRectToPixels(TRect& rect, bool outward) const {
    const TMPrintBand* band = FEditor->Band();
    const int tw = band->GetTextTotalWidth(), th = band->GetTextTotalHeight();
    if (tw < 1 || th < 1) return false;
    // Scales by the control's real size rather than by the character cell, so marks and clicks
    // share one grid. With three columns in 100 pixels, column 0 ends at 33, or at 34 when rounded
    // outward.
    rect = TRect{Scale(Width(), rect.Left, tw, false), Scale(Height(), rect.Top, th, false),
                 Scale(Width(), rect.Right, tw, outward), Scale(Height(), rect.Bottom, th, outward)};
    return true;
}

// Only requests repainting of the old and the new mark, so it must be called while the editor
// still holds the old selection. A null item on either side is skipped because GetItemRect returns
// false for it.
void TMPrintBandTextPreview::ChangeSelection(TCollectionItem* item) {
    for (TCollectionItem* each : {FEditor->CurrSelection(), item}) {
        TRect r;
        TColor color;
        // Rounded outward, so that a partly covered pixel at the right or bottom edge is repainted
        // too.
        if (GetItemRect(r, each, color) && CharRectToPixels(r, true)) InvalidateRect(r, true);
    }
}

void TMPrintBandTextPreview::PixelToCharPoint(int& x, int& y) const {
    const TMPrintBand* band = FEditor->Band();
    // Outside the control both coordinates become −1, which no point inside can give. The size
    // test also keeps the divisions below from dividing by zero.
    if (Width() < 1 || Height() < 1 || x < 0 || y < 0 || x > Width() - 1 || y > Height() - 1) {
        x = y = -1;
        return;
    }
    // In a control 720 pixels wide showing 80 columns, x = 100 falls in column 80 * 100 / 720 =
    // 11.
    x = Scale(band->GetTextTotalWidth(), x, Width(), false);
    y = Scale(band->GetTextTotalHeight(), y, Height(), false);
}

void TMPrintBandTextPreview::Paint() {
    TCanvas* canvas = Canvas();
    const TRect clip = canvas->ClipRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(clip);
    const TRect whole{0, 0, Width(), Height()};
    TRect visible;
    if (!IntersectRect(visible, whole, clip) || visible.Width() < 1 || visible.Height() < 1) return;
    const TMPrintBand* band = FEditor->Band();
    TRect mark;
    TColor color;
    // Rounded down here, so that marks of adjoining columns or rows meet without overlapping.
    const bool marked = GetItemRect(mark, FEditor->CurrSelection(), color) && CharRectToPixels(mark, false);
    if (marked) {
        canvas->Brush()->SetColor(color);
        canvas->FillRect(mark);
    }
    TRect mapRect, drawRect;
    // Finds the part of the character grid that the visible area needs and where it goes on the
    // canvas, so a small repaint does not build the whole band.
    if (!TMPrintCharMap::GetRequiredMapSize(mapRect, drawRect, visible, whole, band->GetTextTotalWidth(),
                                            band->GetTextTotalHeight()))
        return;
    {
        auto map = std::make_unique<TMPrintCharMap>(mapRect.Width(), mapRect.Height());
        // The negative offsets move the needed part of the band to the map's origin.
        band->TextPaint(map.get(), -mapRect.Left, -mapRect.Top);
        canvas->Font()->Assign(Font());
        // A clear brush lets the mark's colour show behind the characters.
        canvas->Brush()->SetStyle(bsClear);
        map->Draw(canvas, drawRect, FCharWidth, FCharHeight, pctxBandDesigner);
    }
    // Comes last, so that the text cannot cover the frame.
    if (marked) DrawFrame(canvas, mark);
}

void TMPrintBandTextPreview::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    // Both sizes are divisors below; an empty band can leave them at zero.
    if (Width() < 1 || Height() < 1) return;
    const TMPrintBand* band = FEditor->Band();
    const int column = Scale(band->GetTextTotalWidth(), x, Width(), false);
    const int line = Scale(band->GetTextTotalHeight(), y, Height(), false);
    // Only a plain left click selects; other buttons and modified clicks have had the inherited
    // handling and end here.
    if (button != mbLeft || shift.Contains(ssShift) || shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return;
    // The current selection goes along so that repeated clicks can step through overlapping
    // fields.
    TCollectionItem* hit = BandItemAtPoint(band, FEditor->ItemKind(), FEditor->CurrSelection(), column, line, true);
    if (hit) FEditor->SetCurrSelection(hit);
    else MessageBeep(static_cast<unsigned>(-1));
}

void TMPrintBandTextPreview::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    FEditor->DescribePosition();
}

// Asks for the arrow keys, which a dialog would otherwise use to move the focus between controls.
void TMPrintBandTextPreview::WMGetDlgCodeBandPreview(TMessage& m) { m.Result = DLGC_WANTARROWS; }

// --- the graphic preview ------------------------------------------------------------

TMPrintBandGraphPreview::TMPrintBandGraphPreview(TComponent* owner, TFmMPrintBandEditor* editor, TScrollBox* box)
    : TCustomControl(owner), FEditor(editor), FBox(box) {
    PlaceIn(this, box);
    ReadResolution();
}

// Both conversions divide or multiply by these values, so they are read in the constructor and
// again on each UpdateSize. Without a screen context the Screen object's single value serves both
// directions.
void TMPrintBandGraphPreview::ReadResolution() {
    std::unique_ptr<TDeviceContext> context = TDeviceContext::CreateScreenCompatible();
    if (context) {
        FPixelsPerInchX = context->PixelsPerInchX();
        FPixelsPerInchY = context->PixelsPerInchY();
    } else {
        FPixelsPerInchX = FPixelsPerInchY = Screen->PixelsPerInch();
    }
}

int TMPrintBandGraphPreview::BandToPixels(int value, bool vertical) const {
    // In 64 bits: a wide band at a high zoom passes 32 bits before the
    // division, and every result that fits is the same.
    const long long ppi = vertical ? FPixelsPerInchY : FPixelsPerInchX;
    // At 96 pixels per inch and zoom 100, a value of 254 gives 254 * 96 * 100 / 25400 = 96 pixels;
    // zoom 150 gives 144. Results beyond int stop at its limits instead of wrapping.
    return static_cast<int>(std::clamp<long long>(value * ppi * FZoom / 25400, INT_MIN, INT_MAX));
}

// Reverses BandToPixels except for rounding: at 96 pixels per inch and zoom 100, pixel 1 gives
// 25400 / 9600 = 2, which converts back to pixel 0. A zero zoom or resolution gives 0 instead of a
// division by zero.
int TMPrintBandGraphPreview::PixelsToBand(int value, bool vertical) const {
    const long long d = static_cast<long long>(vertical ? FPixelsPerInchY : FPixelsPerInchX) * FZoom;
    return d == 0 ? 0 : static_cast<int>(static_cast<long long>(value) * 25400 / d);
}

TRect TMPrintBandGraphPreview::BandRectToPixels(const TRect& r) const {
    return TRect{BandToPixels(r.Left, false), BandToPixels(r.Top, true), BandToPixels(r.Right, false),
                 BandToPixels(r.Bottom, true)};
}

void TMPrintBandGraphPreview::UpdateSize(bool invalidate) {
    // Must come before the two conversions, which use the resolution it reads.
    ReadResolution();
    const TMPrintBand* band = FEditor->Band();
    const int width = BandToPixels(band->GetTotalWidth(), false);
    const int height = BandToPixels(band->GetTotalHeight(), true);
    if (width != Width() || height != Height()) {
        SetBounds(Left(), Top(), width, height);
        if (FBox) FBox->UpdateScrollRange();
    }
    if (invalidate) InvalidateRect(TRect{0, 0, width, height}, true);
}

bool TMPrintBandGraphPreview::GetItemRect(TRect& rect, TCollectionItem* item, TColor& color) const {
    return ItemRect(FEditor->Band(), item, false, rect, color);
}

// Like its text counterpart, needs the editor's old selection still in place, since it repaints
// both marks.
void TMPrintBandGraphPreview::ChangeSelection(TCollectionItem* item) {
    for (TCollectionItem* each : {FEditor->CurrSelection(), item}) {
        TRect r;
        TColor color;
        if (GetItemRect(r, each, color)) InvalidateRect(BandRectToPixels(r), true);
    }
}

void TMPrintBandGraphPreview::PixelToBandPoint(int& x, int& y) const {
    // The last valid pixel is the size less one, so a control of no size turns every point into
    // −1.
    if (x < 0 || y < 0 || x > Width() - 1 || y > Height() - 1) {
        x = y = -1;
        return;
    }
    x = PixelsToBand(x, false);
    y = PixelsToBand(y, true);
}

void TMPrintBandGraphPreview::Paint() {
    TCanvas* canvas = Canvas();
    const TRect clip = canvas->ClipRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(clip);
    TRect mark;
    TColor color;
    const bool marked = GetItemRect(mark, FEditor->CurrSelection(), color);
    if (marked) {
        mark = BandRectToPixels(mark);
        canvas->Brush()->SetColor(color);
        // Filled before the band is painted, so that the content stays visible on top of the
        // colour.
        canvas->FillRect(mark);
    }
    // The zoom is passed as a changed resolution: 96 pixels per inch at zoom 150 becomes 144.
    FEditor->Band()->Paint(canvas, 0, 0, FPixelsPerInchX * FZoom / 100, FPixelsPerInchY * FZoom / 100, pctxBandDesigner,
                           nullptr);
    if (marked) DrawFrame(canvas, mark);
}

void TMPrintBandGraphPreview::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || shift.Contains(ssShift) || shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return;
    // The click is converted to band measures first, because columns and rows are compared in
    // those and not in pixels.
    TCollectionItem* hit = BandItemAtPoint(FEditor->Band(), FEditor->ItemKind(), FEditor->CurrSelection(),
                                           PixelsToBand(x, false), PixelsToBand(y, true), false);
    if (!hit) return MessageBeep(static_cast<unsigned>(-1));
    FEditor->SetCurrSelection(hit);
    // The field is selected before its line editor opens, so the selection stays even when that
    // dialog is cancelled.
    if (FGraphicOnly && FEditor->ItemKind() == 3)
        if (auto* field = dynamic_cast<TMPrintField*>(hit)) EditFieldLines(field);
}

void TMPrintBandGraphPreview::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    FEditor->DescribePosition();
}

void TMPrintBandGraphPreview::WMGetDlgCodeBandPreview(TMessage& m) { m.Result = DLGC_WANTARROWS; }
