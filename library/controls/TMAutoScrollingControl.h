#pragma once
// The base of the custom-painted controls whose content is larger than
// their window (the filter panel, the tool panel, the preview).
//
// A descendant says how large its content is (SetTotalWidth/Height and
// CalcAutoRange, or its own GetTotal... overrides), paints it in content
// coordinates shifted by the two positions, and hears of every position
// change (UpdatePosition) and of a thumb dragged while Tracking is off
// (TrackPosition). The bars are the window's own flat scroll bars; a line
// or page scrolls smoothly in LineDiv steps of 10 ms each on the platform
// clock, painting after every step. A wheel is always taken, so it never
// reaches the parent, even when no bar is visible.

#include <functional>
#include <memory>

#include "platform/windows/Controls.h"
#include "platform/windows/WindowFrame.h"

class TMAutoScrollingControl;

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollBarStyle { ssRegular, ssFlat, ssHotTrack };

using TMScrollPositionEvent = std::function<void(TMAutoScrollingControl* sender, int hPos, int vPos)>;

// What a WM_HSCROLL or WM_VSCROLL carries.
struct TWMScroll {
    int ScrollCode = 0;
    int Pos = 0;  // 16 bits as the message holds it
    HWND ScrollBar = 0;
};

class TMControlScrollBar : public TPersistent {
    BRL_CLASS(TMControlScrollBar, TPersistent)
    static constexpr int StepDelayMs = 10;
    static constexpr int MaxLineDiv = 10;

    TMControlScrollBar(TMAutoScrollingControl* control, TScrollBarKind kind);

    void Assign(const TPersistent* source) override;
    void CalcAutoRange();
    void DoSetRange(int range);
    bool IsScrollBarVisible() const;
    bool NeedsScrollBarVisible() const;
    int GetScrollPos() const { return FVisible ? FPosition : 0; }
    int ControlSize(bool controlSB, bool assumeSB) const;
    void Update(bool controlSB, bool assumeSB);
    void ScrollMessage(const TWMScroll& message);
    void WheelMessage(bool down);

    TScrollBarKind Kind() const { return FKind; }
    int Range() const { return FRange; }
    int MaxPosition() const { return FMaxPos; }
    int LineStep() const { return FIncrement; }
    int PageStep() const { return FPageIncrement; }
    // The next page scrolls this far (a 16-bit value, as the bar keeps it)
    // until the client is resized; the preview pages by whole sheets.
    void SetPageStep(int value) { FPageIncrement = static_cast<uint16_t>(value); }

    int ButtonSize() const { return FButtonSize; }
    void SetButtonSize(int value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    uint16_t Margin() const { return FMargin; }
    void SetMargin(uint16_t value) { FMargin = value; }
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    int Position() const { return FPosition; }
    void SetPosition(int value);
    int LineDiv() const { return FLineDiv; }
    void SetLineDiv(int value);
    int Size() const { return FSize; }
    void SetSize(int value);
    TScrollBarStyle Style() const { return FStyle; }
    void SetStyle(TScrollBarStyle value);
    int ThumbSize() const { return FThumbSize; }
    void SetThumbSize(int value);
    bool Tracking() const { return FTracking; }
    void SetTracking(bool value) { FTracking = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);

private:
    // Sets a look value: 0 or less stores 0, and the bar takes the system's
    // size for a moment so that the flat bar goes back to its default look.
    void SetLook(int& field, int value, int systemMetric);
    void Step(int delta);

    TMAutoScrollingControl* FControl;
    uint16_t FIncrement = 8;
    uint16_t FPageIncrement = 80;
    int FPosition = 0;
    int FRange = 0;
    int FMaxPos = 0;
    TScrollBarKind FKind;
    uint16_t FMargin = 0;
    bool FVisible = true;
    bool FTracking = false;
    int FDelay = StepDelayMs;
    int FButtonSize = 0;
    TColor FColor = clBtnHighlight;
    bool FParentColor = true;
    int FSize = 0;
    TScrollBarStyle FStyle = ssRegular;
    int FThumbSize = 0;
    int FLineDiv = 4;
    bool FUpdateNeeded = true;
};

class TMAutoScrollingControl : public TCustomControl {
    BRL_CLASS(TMAutoScrollingControl, TCustomControl)
    explicit TMAutoScrollingControl(TComponent* owner);
    ~TMAutoScrollingControl() override;

    TMControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
    void SetHorzScrollBar(const TMControlScrollBar* bar) { FHorzScrollBar->Assign(bar); }
    TMControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
    void SetVertScrollBar(const TMControlScrollBar* bar) { FVertScrollBar->Assign(bar); }
    TMScrollPositionEvent OnUpdatePosition;
    TMScrollPositionEvent OnTrackPosition;

    virtual void CalcAutoRange();
    virtual void UpdatePosition();
    virtual void TrackPosition(TScrollBarKind kind, int position);
    virtual void AutoScrollInView(const TRect& rect);
    virtual void SetTotalWidth(int value);
    virtual void SetTotalHeight(int value);
    virtual int GetTotalWidth() const;
    virtual int GetTotalHeight() const;
    virtual bool CanScrollControlImage() const { return true; }
    virtual bool ShouldEraseControlBackground() const { return true; }

    void UpdateScrollBars();
    void DisableAutoRange() { ++FAutoRangeCount; }
    void EnableAutoRange();
    void TotalPoint2ClientPoint(int& x, int& y) const;
    void ClientPoint2TotalPoint(int& x, int& y) const;
    void TotalRect2ClientRect(TRect& r) const;
    void ClientRect2TotalRect(TRect& r) const;
    static void MoveRectByDist(TRect& r, int dx, int dy);
    static bool IsRectNull(const TRect& r);
    static void SetRectNull(TRect& r);
    bool IsRectOutOfClientArea(const TRect& r) const;
    void InvalidateTotalRect(const TRect& r);
    void InvalidateClientRect(const TRect& r);
    bool ScrollInView(const TRect& r);
    bool CanWheelUpOrDown() const;

    void Invalidate() override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

protected:
    virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void WMSizeScrolling(TMessage& m);
    void WMHScroll(TMessage& m);
    void WMVScroll(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_SIZE, WMSizeScrolling)
    BRL_MESSAGE(WM_HSCROLL, WMHScroll)
    BRL_MESSAGE(WM_VSCROLL, WMVScroll)
    BRL_MESSAGE_MAP_END(TCustomControl)

private:
    friend class TMControlScrollBar;
    void ScrollFromBar(TMControlScrollBar& bar, TMessage& m);
    bool Wheel(bool down);

    std::unique_ptr<TMControlScrollBar> FHorzScrollBar;
    std::unique_ptr<TMControlScrollBar> FVertScrollBar;
    int FTotalWidth = 0;
    int FTotalHeight = 0;
    int FAutoRangeCount = 0;
    bool FUpdatingScrollBars = false;
};
