#pragma once
// The band editor's two pictures of the edited band. The text preview draws
// the band as the character grid of text-mode printing, each character cell
// 9/8 of the font's width and height so that neighbouring characters do not
// touch; the graphic preview draws it as it prints, at a zoom. Both mark the
// editor's current item (a row, column or field) with a coloured background
// under the band and a blue frame over it, select the item under a left
// click, and report the mouse position to the editor.
//
// Each preview sits at the top left of its page's scroll box and is as large
// as the whole band; the scroll box scrolls it. Painting stays within the
// clip rectangle: the text preview builds a character map only of the
// visible part, and a change of selection invalidates only the old and the
// new mark, rounded outward so that no pixel of a mark stays behind.

#include "platform/windows/Controls.h"

class TFmMPrintBandEditor;
class TCollectionItem;
class TScrollBox;

class TMPrintBandTextPreview : public TCustomControl {
    BRL_CLASS(TMPrintBandTextPreview, TCustomControl)
    TMPrintBandTextPreview(TComponent* owner, TFmMPrintBandEditor* editor, TScrollBox* box);

    int CharWidth() const { return FCharWidth; }
    int CharHeight() const { return FCharHeight; }
    // The size of the whole band in cells; repainted when asked.
    void UpdateSize(bool invalidate);
    // The item's rectangle in characters and lines, and its mark's colour;
    // false (the whole band, white) for none and for a style.
    bool GetItemRect(TRect& rect, TCollectionItem* item, TColor& color) const;
    // Invalidates the marks of the editor's current item and of `item`.
    void ChangeSelection(TCollectionItem* item);
    // Pixels of the control to a character and line; -1, -1 outside it.
    void PixelToCharPoint(int& x, int& y) const;
    // A character rectangle in the control's pixels, the right and bottom
    // edges rounded up when `outward`; false when the band has no cells.
    bool CharRectToPixels(TRect& rect, bool outward) const;

    void MouseDownAt(TMouseButton button, TShiftState shift, int x, int y) { MouseDown(button, shift, x, y); }

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void WMGetDlgCodeBandPreview(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeBandPreview)
    BRL_MESSAGE_MAP_END(TCustomControl)

private:
    TFmMPrintBandEditor* FEditor;
    TScrollBox* FBox;
    int FCharWidth = 10;
    int FCharHeight = 10;
};

class TMPrintBandGraphPreview : public TCustomControl {
    BRL_CLASS(TMPrintBandGraphPreview, TCustomControl)
    TMPrintBandGraphPreview(TComponent* owner, TFmMPrintBandEditor* editor, TScrollBox* box);

    bool GraphicOnly() const { return FGraphicOnly; }
    void SetGraphicOnly(bool value) { FGraphicOnly = value; }
    int Zoom() const { return FZoom; }
    void SetZoom(int zoom) { FZoom = zoom; }
    int PixelsPerInchX() const { return FPixelsPerInchX; }
    int PixelsPerInchY() const { return FPixelsPerInchY; }
    void ReadResolution();

    // units x resolution x zoom / 25400 and back, truncating, in 32 bits.
    int BandToPixels(int value, bool vertical) const;
    int PixelsToBand(int value, bool vertical) const;

    void UpdateSize(bool invalidate);
    bool GetItemRect(TRect& rect, TCollectionItem* item, TColor& color) const;
    void ChangeSelection(TCollectionItem* item);
    void PixelToBandPoint(int& x, int& y) const;
    TRect BandRectToPixels(const TRect& rect) const;

    void MouseDownAt(TMouseButton button, TShiftState shift, int x, int y) { MouseDown(button, shift, x, y); }

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void WMGetDlgCodeBandPreview(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeBandPreview)
    BRL_MESSAGE_MAP_END(TCustomControl)

private:
    bool FGraphicOnly = false;
    TFmMPrintBandEditor* FEditor;
    TScrollBox* FBox;
    int FZoom = 100;
    int FPixelsPerInchX = 96;
    int FPixelsPerInchY = 96;
};

// What a click at a band position selects for the item kind (0 rows,
// 1 columns, 2 styles, 3 fields), starting after `current`; none beeps.
// Shared by both previews, which differ only in the measures.
TCollectionItem* BandItemAtPoint(const class TMPrintBand* band, int itemKind, TCollectionItem* current, int x, int y,
                                 bool textMode);
