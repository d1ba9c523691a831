#pragma once
// The column header above the library's grids. Its sections, slaves and
// scrolling come from TMCustomHeader; this class is the visible part: it
// hosts a header control whose n-th section shows the n-th active section
// (its hidden text is that section's collection index, so a reordered
// section finds its way back), draws every section itself (background or
// wallpaper, border lines, title, two images), turns the control's clicks,
// border tracking and dragging into section events, takes its height from
// its font and scales itself and its sections with the form.

#include "library/controls/KLVControlStyle.h"
#include "library/controls/TMSections.h"
#include "library/controls/TMWallpaper.h"
#include "platform/windows/ComCtrls.h"

class TMHeader : public TMCustomHeader {
    BRL_CLASS(TMHeader, TMCustomHeader)
    explicit TMHeader(TComponent* owner);
    // Made in another control's window; its section border colour stays
    // black.
    explicit TMHeader(HWND parentWindow);
    ~TMHeader() override;

    TMWallpaper* Wallpaper() const { return FWallpaper; }
    void SetWallpaper(TMWallpaper* wallpaper);
    TKLVControlDrawStyle ControlDrawStyle() const { return FControlDrawStyle; }
    void SetControlDrawStyle(TKLVControlDrawStyle style);
    TColor SectionBorderColor() const { return FSectionBorderColor; }
    void SetSectionBorderColor(TColor color);
    // Each RGB channel times (100 + percent) / 100, kept within 0..255.
    static TColor MakeSectionBorderColor(TColor color, int percent);

    // The standard look of one section; an owner-draw handler may call it.
    void DefaultDrawSection(TCanvas* canvas, TMSection* section, const TRect& rect, bool pressed);
    // Fills `rect` with the colour or lets the wallpaper paint it; `offset`
    // is the rectangle's place in the header's client area.
    void DoPaintBackground(TCanvas* canvas, const TRect& rect, const TPoint& offset, TColor color);

    int GetBeginPos() override { return 0; }
    int GetFullSize() override { return Width(); }
    void RedrawSection(int index) override;
    void SetBounds(int left, int top, int width, int height) override;
    // Scales the header's bounds as any control's, then the section sizes
    // and limits by m / d (truncated, kept within 0..10000).
    void ChangeScale(int m, int d) override;

    // The header control the sections are shown in.
    THeaderControl* HeaderControl() const { return FHCtrl; }

private:
    void Build(bool withBorderColor);
    void ReapplyBounds() { SetBounds(Left(), Top(), Width(), Height()); }
    int SectionIndexOfInner(const THeaderSection* inner) const;
    int AutoHeightFor() const;
    void PaintImage(TCanvas* canvas, const TRect& r, const TRect& box, int imageIndex, TColor bg);

    void HCtrlSectionResize(THeaderSection* section);
    void HCtrlMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void HCtrlMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void HCtrlSectionDrag(THeaderSection* from, THeaderSection* to, bool& allowDrag);
    void HCtrlSectionEndDrag();
    void HCtrlSectionTrack(THeaderSection* section, int width, TSectionTrackState state);
    void HCtrlDrawSection(THeaderSection* section, const TRect& rect, bool pressed);
    void HCtrlFontChange(TObject* sender);
    void WallpaperDetach(TMWallpaper* wallpaper);

    TMWallpaper* FWallpaper = nullptr;
    TNotifyEvent FSavedFontChange;
    THeaderControl* FHCtrl = nullptr;
    int FMouseDownX = -1;
    int FMouseDownY = -1;
    TKLVControlDrawStyle FControlDrawStyle = klvcdsClassic;
    TColor FSectionBorderColor = 0;
};
