#pragma once
// The preview control: a print document on screen, every page a white sheet
// with a shadow on the control's colour, pages one below the other and each
// page's sub-pages to its right, at a zoom of 10 to 1000 per cent.
//
// The control owns nothing of the document and reads it on every paint, so
// the document must outlive the time it is set. Printing rebuilds and
// restores the document band by band; between BeginPrinting and the last
// EndPrinting the control therefore paints only its background, and the
// last EndPrinting repaints it.
//
// Geometry: the content is a grid of cells, a cell being one page plus five
// spacings (DistancePx) each way. Within a cell the sheet starts one
// spacing in, the page's content two spacings in, and the shadow takes the
// strip of one spacing right of and below the sheet. Scrolling, the smooth
// line steps and the wheel are the scrolling base's.

#include <functional>

#include "library/controls/TMAutoScrollingControl.h"
#include "library/print/TMPrinter.h"

class TMPrintDocument;
class TMPrintPreview;

using TMPrintSetNextZoomEvent = std::function<void(TMPrintPreview* sender, bool zoomIn)>;

class TMPrintPreview : public TMAutoScrollingControl, public TMPrintPreviewHooks {
    BRL_CLASS(TMPrintPreview, TMAutoScrollingControl)
    static constexpr int MinZoom = 10;
    static constexpr int MaxZoom = 1000;

    explicit TMPrintPreview(TComponent* owner);
    ~TMPrintPreview() override;

    TMPrintDocument* PrintDoc() const { return FPrintDoc; }
    virtual void SetPrintDoc(TMPrintDocument* document);
    int Zoom() const { return FZoom; }
    void SetZoom(int zoom);
    int Distance() const { return FDistance; }
    void SetDistance(int distance);
    int Factor() const { return FFactor; }
    void SetFactor(int factor);

    int PrintingCount() const { return FPrintingCount; }
    int PixelsPerInchX() const { return FPixelsPerInchX; }
    int PixelsPerInchY() const { return FPixelsPerInchY; }
    int PageWidthPx() const { return FPageWidthPx; }
    int PageHeightPx() const { return FPageHeightPx; }
    int DistancePx() const { return FDistancePx; }
    int PageCount() const { return FPageCount; }
    int MaxSubpageCount() const { return FMaxSubpageCount; }
    const int* TextFontSizes() const { return FTextFontSizes; }
    int CellWidth() const { return FPageWidthPx + 5 * FDistancePx; }
    int CellHeight() const { return FPageHeightPx + 5 * FDistancePx; }

    TMPrintSetNextZoomEvent OnSetNextZoom;
    TNotifyEvent OnZoomChange;

    void Recalculate();
    int CalculateZoomForPage(int size, bool vertical);
    int GetTotalWidth() const override;
    int GetTotalHeight() const override;
    static bool GetDrawRect(TRect& result, const TRect& a, const TRect& b);
    void MoveByNPages(int n);
    void MoveToPage(int page);
    void MoveToSubpage(int subpage);
    void BeginPrinting() override;
    void EndPrinting() override;
    void VerticalPositionToPageRange(int& firstPage, int& lastPage, int verticalPosition) const;

protected:
    void Paint() override;
    void KeyDown(int& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void WMGetDlgCodePreview(TMessage& m);
    void CMFontChangedPreview(TMessage& m);
    void WMSizePreview(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCodePreview)
    BRL_MESSAGE(CM_FONTCHANGED, CMFontChangedPreview)
    BRL_MESSAGE(WM_SIZE, WMSizePreview)
    BRL_MESSAGE_MAP_END(TMAutoScrollingControl)

private:
    void PaintCell(TCanvas* canvas, const TRect& clip, TMPrintPage* item, bool sheetOnly, int left, int top);
    void PaintTextPage(TCanvas* canvas, const TRect& clip, TMPrintPage* page, const TRect& content);
    void Scroll(TMControlScrollBar* bar, int code);
    // The control's font measured the way the text pages are laid out:
    // a character cell and a line, each 9/8 of the glyphs and at least 1.
    void TextCellSize(TCanvas& canvas, int& charWidth, int& lineHeight) const;

    TMPrintDocument* FPrintDoc = nullptr;
    int FPrintingCount = 0;
    int FZoom = 100;
    int FDistance = 10;
    int FFactor = 20;
    int FPixelsPerInchX = 100;
    int FPixelsPerInchY = 100;
    int FPageWidthPx = 0;
    int FPageHeightPx = 0;
    int FDistancePx = 10;
    int FPageCount = 1;
    int FMaxSubpageCount = 0;
    int FTextFontSizes[4] = {10, 10, 10, 10};
};
