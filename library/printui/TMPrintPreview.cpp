/*
 * Lays out and paints a print document, or one blank sheet, as a grid of page cells in a scrolling
 * control, and turns keys into zoom and scroll steps. Recalculate derives the pixel sizes and
 * counts from document, zoom, spacing and font; painting, scrolling and page lookup only read
 * them, so a change to any of those inputs has to pass through it first. Paint finds the cells in
 * view and hands them to PaintCell, which sends text-mode pages on to PaintTextPage. Keyboard
 * scrolling goes through the scroll bars' own message handling.
 */
#include "library/printui/TMPrintPreview.h"

#include <algorithm>
#include <memory>

#include "library/print/TMPrintCharMap.h"
#include "library/print/TMPrintDocument.h"
#include "platform/DeviceContext.h"
#include "platform/windows/WindowFrame.h"

namespace {

// The empty sheet shown without a document: 200 × 287 mm.
constexpr int EmptySheetWidth = 2000;
// Sheet sizes are in tenths of a millimetre, 254 to the inch, so at 96 pixels per inch and 100 per
// cent this sheet is 755 by 1084 pixels.
constexpr int EmptySheetHeight = 2870;
// Results are truncated to whole per cents, so steps in and out need not meet: 100 goes to 142 and
// 201, and back from 201 to 141.
constexpr double ZoomStep = 1.42;

}  // namespace

TMPrintPreview::TMPrintPreview(TComponent* owner) : TMAutoScrollingControl(owner) {
    SetColor(clWindow);
    Recalculate();
}

TMPrintPreview::~TMPrintPreview() = default;

// Setting the document already shown does nothing, so one that was changed in place needs a call
// to Recalculate. Null brings back the empty sheet.
void TMPrintPreview::SetPrintDoc(TMPrintDocument* document) {
    if (document == FPrintDoc) return;
    FPrintDoc = document;
    Recalculate();
}

// Integer division truncates: an 8 pixel "x" gives a cell of 9, a 7 pixel one stays at 7. The
// minimum of 1 keeps page sizes from collapsing to zero with a tiny font.
void TMPrintPreview::TextCellSize(TCanvas& canvas, int& charWidth, int& lineHeight) const {
    charWidth = std::max(canvas.TextWidth("x") * 9 / 8, 1);
    lineHeight = std::max(canvas.TextHeight("Wg") * 9 / 8, 1);
}

// The order matters: zoomed resolution and spacing first, then the page size, then the font sizes
// fitted to that page, and the scroll range last because it rests on all of them.
void TMPrintPreview::Recalculate() {
    const std::unique_ptr<TDeviceContext> screen = TDeviceContext::CreateScreenCompatible();
    TCanvas canvas(screen.get());
    // Zoom is folded into the resolution, so graphic pages need no further scaling: 96 at 150 per
    // cent becomes 144.
    FPixelsPerInchX = screen->PixelsPerInchX() * FZoom / 100;
    FPixelsPerInchY = screen->PixelsPerInchY() * FZoom / 100;
    FDistancePx = FDistance * FZoom / 100;
    if (!FPrintDoc) {
        FPageWidthPx = FPixelsPerInchX * EmptySheetWidth / 254;
        FPageHeightPx = FPixelsPerInchY * EmptySheetHeight / 254;
        FPageCount = 0;
    } else if (!FPrintDoc->TextMode()) {
        FPageWidthPx = FPrintDoc->PageWidth() * FPixelsPerInchX / 254;
        FPageHeightPx = FPrintDoc->PageHeight() * FPixelsPerInchY / 254;
        FPageCount = FPrintDoc->GetPageCount();
    } else {
        canvas.Font()->Assign(Font());
        canvas.Font()->SetHeight(Font()->Height());
        int charWidth = 1, lineHeight = 1;
        TextCellSize(canvas, charWidth, lineHeight);
        // Text pages take their size from the unzoomed font and apply the zoom last: 80 characters
        // of 9 pixels at 50 per cent make 360.
        FPageHeightPx = FPrintDoc->TextHeight() * lineHeight * FZoom / 100;
        // The map with more characters is drawn in a narrower font, so the
        // page is as wide as the smaller count at the full font.
        FPageWidthPx =
            std::min(FPrintDoc->TextNormalWidth(), FPrintDoc->TextCondensedWidth()) * charWidth * FZoom / 100;
        FPageCount = FPrintDoc->GetPageCount();
        // Fills the four sizes that PaintTextPage uses, the first two for the normal map and the
        // last two for the condensed one.
        TMPrintCharMap::NegotiateFontSizes(&canvas, FPageWidthPx, FPageHeightPx, FPrintDoc->TextNormalWidth(),
                                           FPrintDoc->TextCondensedWidth(), FPrintDoc->TextHeight(), FTextFontSizes[0],
                                           FTextFontSizes[1], FTextFontSizes[2], FTextFontSizes[3], FFactor);
    }
    FMaxSubpageCount = 0;
    // The page with the most sub-pages sets the number of columns for the whole grid.
    for (int i = 0; FPrintDoc && i < FPrintDoc->GetPageCount(); ++i)
        FMaxSubpageCount = std::max(FMaxSubpageCount, FPrintDoc->GetPages(i)->GetSubpageCount());
    // One cell remains even without pages, which also keeps the upper bound in
    // VerticalPositionToPageRange from falling below zero.
    FPageCount = std::max(FPageCount, 1);
    // Before the window exists only the numbers are updated; there is nothing yet to scroll or
    // repaint.
    if (!HandleAllocated()) return;
    CalcAutoRange();
    Invalidate();
}

// Gives the zoom at which one page with its five spacings fills `size` pixels, working from
// unzoomed measures so the current zoom has no influence. The empty sheet at 96 pixels per inch
// with spacing 10 is 805 wide, so 1000 pixels give 124. The result is not limited to the zoom
// range; SetZoom does that.
int TMPrintPreview::CalculateZoomForPage(int size, bool vertical) {
    if (FPrintDoc && FPrintDoc->TextMode()) {
        const std::unique_ptr<TDeviceContext> screen = TDeviceContext::CreateScreenCompatible();
        TCanvas canvas(screen.get());
        canvas.Font()->Assign(Font());
        int charWidth = 1, lineHeight = 1;
        TextCellSize(canvas, charWidth, lineHeight);
        const int m = vertical ? lineHeight : charWidth;
        const int n = vertical ? FPrintDoc->TextHeight()
                               : std::min(FPrintDoc->TextNormalWidth(), FPrintDoc->TextCondensedWidth());
        return size * 100 / std::max(5 * FDistance + m * n, 1);
    }
    const std::unique_ptr<TDeviceContext> screen = TDeviceContext::CreateScreenCompatible();
    const int r = vertical ? screen->PixelsPerInchY() : screen->PixelsPerInchX();
    const int p = FPrintDoc ? (vertical ? FPrintDoc->PageHeight() : FPrintDoc->PageWidth())
                            : (vertical ? EmptySheetHeight : EmptySheetWidth);
    return size * 100 / std::max(p * r / 254 + 5 * FDistance, 1);
}

void TMPrintPreview::SetZoom(int zoom) {
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (zoom == FZoom) return;
    // The same place of the same page stays at the top left.
    const double h = static_cast<double>(HorzScrollBar()->Position()) / std::max(CellWidth(), 1);
    // Positions are kept as fractions of a cell and must be read before Recalculate changes the
    // cell size. Position 1701 with cells of 1134 is 1.5 cells; if the cell grows to 2269, the new
    // position is 3403.
    const double v = static_cast<double>(VertScrollBar()->Position()) / std::max(CellHeight(), 1);
    FZoom = zoom;
    Recalculate();
    // Set only after Recalculate, so that the scroll range already fits the new zoom.
    HorzScrollBar()->SetPosition(static_cast<int>(CellWidth() * h));
    VertScrollBar()->SetPosition(static_cast<int>(CellHeight() * v));
    if (OnZoomChange) OnZoomChange(this);
}

// The spacing is given in pixels at 100 per cent and grows with the zoom.
void TMPrintPreview::SetDistance(int distance) {
    distance = std::clamp(distance, 0, 100);
    if (distance == FDistance) return;
    FDistance = distance;
    Recalculate();
}

// The factor only enters the font size negotiation, so it makes no difference to graphic
// documents.
void TMPrintPreview::SetFactor(int factor) {
    factor = std::clamp(factor, 0, 99);
    if (factor == FFactor) return;
    FFactor = factor;
    Recalculate();
}

// The extra column is the page itself, which stands left of its sub-pages.
int TMPrintPreview::GetTotalWidth() const { return (FMaxSubpageCount + 1) * CellWidth(); }
int TMPrintPreview::GetTotalHeight() const { return FPageCount * CellHeight(); }

// Intersects two rectangles. Ones that merely touch count as empty, and `result` is written even
// when the answer is false.
bool TMPrintPreview::GetDrawRect(TRect& result, const TRect& a, const TRect& b) {
    result = TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                   std::min(a.Bottom, b.Bottom)};
    return result.Right > result.Left && result.Bottom > result.Top;
}

void TMPrintPreview::MoveByNPages(int n) {
    if (n == 0) return;
    TMControlScrollBar* bar = VertScrollBar();
    const int saved = bar->PageStep();
    // The page step is borrowed for a single scroll and then restored. For one page it equals
    // exactly one cell, so the same spot of the neighbouring page comes into view.
    bar->SetPageStep(std::abs(n) * FPageHeightPx + 5 * FDistancePx);
    Scroll(bar, n < 0 ? SB_PAGEUP : SB_PAGEDOWN);
    bar->SetPageStep(saved);
}

void TMPrintPreview::MoveToPage(int page) { VertScrollBar()->SetPosition(page * CellHeight()); }
// Column 0 is the page itself, so 1 shows the sub-page with index 0.
void TMPrintPreview::MoveToSubpage(int subpage) { HorzScrollBar()->SetPosition(subpage * CellWidth()); }

void TMPrintPreview::BeginPrinting() { ++FPrintingCount; }

// Each call must match a BeginPrinting. The count lets print runs nest: after two begins and one
// end the pages are still withheld.
void TMPrintPreview::EndPrinting() {
    --FPrintingCount;
    if (FPrintingCount == 0) Invalidate();
}

// Finds the pages whose content is in view from a scroll position. With cells of 1134, spacing 10
// and a height of 600, position 550 ends at 1150, short of page 1's content at 1154, so only page
// 0 counts. Position 1120 lies past the end of page 0's content at 1104, so only page 1 does.
void TMPrintPreview::VerticalPositionToPageRange(int& firstPage, int& lastPage, int verticalPosition) const {
    const int p = std::max(CellHeight(), 1), d = FDistancePx, v = verticalPosition, height = Height();
    firstPage = v / p;
    lastPage = (v + height) / p;
    // Only the upper margin of the last page in view does not count it.
    if (lastPage > firstPage && p * lastPage + 2 * d > v + height) --lastPage;
    // Nor do only the lower margin and the shadow of the first.
    if (lastPage > firstPage && p * (firstPage + 1) - 3 * d < v) ++firstPage;
    firstPage = std::clamp(firstPage, 0, FPageCount - 1);
    lastPage = std::clamp(lastPage, 0, FPageCount - 1);
}

void TMPrintPreview::Paint() {
    TCanvas* canvas = Canvas();
    const TRect clip = canvas->ClipRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(clip);
    if (FPrintingCount > 0) return;
    const int cellHeight = std::max(CellHeight(), 1), cellWidth = CellWidth();
    const int vPos = VertScrollBar()->Position(), hPos = HorzScrollBar()->Position();
    // Painting starts at the first cell in view, shifted up by its hidden part: position 1300 with
    // cells of 1134 starts at page 1, 166 pixels above the top edge.
    const int first = vPos / cellHeight, offset = vPos % cellHeight;
    for (int i = first;; ++i) {
        const int top = (i - first) * cellHeight - offset;
        if (top > clip.Bottom) break;
        TMPrintPage* page = FPrintDoc && i >= 0 && i < FPrintDoc->GetPageCount() ? FPrintDoc->GetPages(i) : nullptr;
        // Index -1 stands for the page itself, and the sub-pages follow from 0.
        for (int j = -1; j < FMaxSubpageCount; ++j) {
            TMPrintPage* item = j < 0 ? page : page && j < page->GetSubpageCount() ? page->GetSubpages(j) : nullptr;
            const bool emptySheet = i == 0 && j == -1 && !item;
            if (!item && !emptySheet) continue;
            PaintCell(canvas, clip, item, emptySheet, (j + 1) * cellWidth - hPos, top);
        }
        if (!FPrintDoc && i > 0) break;
    }
}

// Paints from back to front: shadow, sheet, then content. With spacing 10 and a page 793 wide the
// cell is 843 wide, the sheet spans 10 to 823, the content 20 to 813 and the right shadow 823 to
// 833. Without an item the sheet stays blank.
void TMPrintPreview::PaintCell(TCanvas* canvas, const TRect& clip, TMPrintPage* item, bool, int left, int top) {
    const int d = FDistancePx;
    const int right = left + CellWidth(), bottom = top + CellHeight();
    const TRect rightShadow{right - 2 * d, top + 2 * d, right - d, bottom - d};
    const TRect bottomShadow{left + 2 * d, bottom - 2 * d, right - d, bottom - d};
    const TRect sheet{left + d, top + d, right - 2 * d, bottom - 2 * d};
    const TRect content{left + 2 * d, top + 2 * d, right - 3 * d, bottom - 3 * d};
    TRect part;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBlack);
    if (GetDrawRect(part, rightShadow, clip)) canvas->FillRect(part);
    if (GetDrawRect(part, bottomShadow, clip)) canvas->FillRect(part);
    canvas->Brush()->SetColor(clWhite);
    if (GetDrawRect(part, sheet, clip)) canvas->FillRect(part);
    if (!item || !GetDrawRect(part, content, clip)) return;
    if (FPrintDoc->TextMode()) return PaintTextPage(canvas, clip, item, content);
    // Keeps the page's drawing off the margin and shadow; the old clip must be restored afterwards
    // or the next cells would be cut off.
    canvas->IntersectClipRect(content);
    // The origin is passed in tenths of a millimetre, converted back with the zoomed resolution,
    // and is negative when the page is scrolled past the left or top edge.
    item->Paint(canvas, content.Left * 254 / FPixelsPerInchX, content.Top * 254 / FPixelsPerInchY, FPixelsPerInchX,
                FPixelsPerInchY, pctxDocPreview, nullptr);
    canvas->SetClipRect(clip);
}

// Builds two character maps, normal and condensed, covering just the visible part of the page. The
// window rectangles say which characters are needed, the draw rectangles where they go on the
// canvas.
void TMPrintPreview::PaintTextPage(TCanvas* canvas, const TRect& clip, TMPrintPage* page, const TRect& content) {
    TRect visible;
    GetDrawRect(visible, content, clip);
    TRect normalWindow, normalDraw, condensedWindow, condensedDraw;
    const bool normalNeeded = TMPrintCharMap::GetRequiredMapSize(normalWindow, normalDraw, visible, content,
                                                                 FPrintDoc->TextNormalWidth(), FPrintDoc->TextHeight());
    const bool condensedNeeded = TMPrintCharMap::GetRequiredMapSize(
        condensedWindow, condensedDraw, visible, content, FPrintDoc->TextCondensedWidth(), FPrintDoc->TextHeight());
    if (!normalNeeded && !condensedNeeded) return;
    // TextPaint is given both maps, so one that is not needed still gets a single cell.
    TMPrintCharMap normal(std::max(normalWindow.Width(), 1), std::max(normalWindow.Height(), 1));
    TMPrintCharMap condensed(std::max(condensedWindow.Width(), 1), std::max(condensedWindow.Height(), 1));
    page->TextPaint(&normal, &condensed, normalWindow.Left, condensedWindow.Left, normalWindow.Top, -1, -1);
    canvas->Font()->Assign(Font());
    canvas->Font()->SetColor(clBlack);
    // A map's border cells reach past the page: they stay off the shadow.
    canvas->IntersectClipRect(content);
    normal.Draw(canvas, normalDraw, FTextFontSizes[0], FTextFontSizes[1], pctxDocPreview);
    condensed.Draw(canvas, condensedDraw, FTextFontSizes[2], FTextFontSizes[3], pctxDocPreview);
    canvas->SetClipRect(clip);
}

void TMPrintPreview::Scroll(TMControlScrollBar* bar, int code) { bar->ScrollMessage(TWMScroll{code, 0, 0}); }

// The base class sees the key first. Combinations with Shift or Alt are left alone here, while
// Ctrl turns line steps into page steps and page steps into jumps to either end.
void TMPrintPreview::KeyDown(int& key, TShiftState shift) {
    TMAutoScrollingControl::KeyDown(key, shift);
    if (shift.Contains(ssShift) || shift.Contains(ssAlt)) return;
    const bool ctrl = shift.Contains(ssCtrl);
    TMControlScrollBar* h = HorzScrollBar();
    TMControlScrollBar* v = VertScrollBar();
    switch (key) {
        case VK_ADD:
            // A handler takes over the choice of the next zoom completely; the fixed step applies
            // only without one.
            if (OnSetNextZoom) OnSetNextZoom(this, true);
            else SetZoom(static_cast<int>(FZoom * ZoomStep));
            return;
        case VK_SUBTRACT:
            if (OnSetNextZoom) OnSetNextZoom(this, false);
            else SetZoom(static_cast<int>(FZoom / ZoomStep));
            return;
        case VK_LEFT: return Scroll(h, ctrl ? SB_PAGEUP : SB_LINEUP);
        case VK_RIGHT: return Scroll(h, ctrl ? SB_PAGEDOWN : SB_LINEDOWN);
        case VK_UP: return Scroll(v, ctrl ? SB_PAGEUP : SB_LINEUP);
        case VK_DOWN: return Scroll(v, ctrl ? SB_PAGEDOWN : SB_LINEDOWN);
        case VK_HOME:
            Scroll(h, SB_TOP);
            if (ctrl) Scroll(v, SB_TOP);
            return;
        case VK_END:
            Scroll(h, SB_BOTTOM);
            if (ctrl) Scroll(v, SB_BOTTOM);
            return;
        case VK_PRIOR:
            if (ctrl) return Scroll(v, SB_TOP);
            return MoveByNPages(-1);
        case VK_NEXT:
            if (ctrl) return Scroll(v, SB_BOTTOM);
            return MoveByNPages(1);
        case VK_MULTIPLY:
            if (!ctrl) SetZoom(CalculateZoomForPage(Width(), false));
            return;
        case VK_DIVIDE:
            // The smaller of the two zooms shows the whole page: if the width allows 124 and the
            // height 52, the result is 52.
            if (!ctrl) SetZoom(std::min(CalculateZoomForPage(Width(), false), CalculateZoomForPage(Height(), true)));
            return;
        default: return;
    }
}

void TMPrintPreview::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Takes the focus on a click, so that the keys handled in KeyDown arrive here.
    if (CanFocus()) SetFocus();
    TMAutoScrollingControl::MouseDown(button, shift, x, y);
}

// Without this answer a dialog would use the arrow keys to move between its controls.
void TMPrintPreview::WMGetDlgCodePreview(TMessage& m) { m.Result = DLGC_WANTARROWS; }

// Text pages are measured in characters of this font, so their size changes with it.
void TMPrintPreview::CMFontChangedPreview(TMessage& m) {
    Recalculate();
    TMAutoScrollingControl::Dispatch(m);
}

// The scroll range has to be worked out again for the new window size.
void TMPrintPreview::WMSizePreview(TMessage& m) {
    Recalculate();
    TMAutoScrollingControl::Dispatch(m);
}
