#pragma once
// The track bar: a thumb on a channel between Min and Max, with a tick at
// every Frequency steps below the channel. The arrow keys move the thumb a
// line (one step), PgUp and PgDn a page (PageSize), Home and End to the
// ends; a click left or right of the thumb moves it a page that way, and
// dragging the thumb follows the mouse. OnChange hears every change of the
// position, by the user or the program.

#include "platform/windows/Controls.h"

enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };

class TTrackBar : public TCustomControl {
    BRL_CLASS(TTrackBar, TCustomControl)
    explicit TTrackBar(TComponent* owner);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    // A maximum below the minimum is raised to it.
    void SetRange(int min, int max);
    int Position() const { return FPosition; }
    // Limited to Min … Max.
    void SetPosition(int position);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int size) { FPageSize = size < 1 ? 1 : size; }
    int Frequency() const { return FFrequency; }
    void SetFrequency(int frequency);
    TTickMark TickMarks() const { return FTickMarks; }
    void SetTickMarks(TTickMark marks);
    TNotifyEvent OnChange;

    // The thumb's rectangle and the x of a position on the channel.
    TRect ThumbRect() const;
    int PositionToX(int position) const;
    int XToPosition(int x) const;

protected:
    void Paint() override;
    void KeyDown(int& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void WMGetDlgCodeTrackBar(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeTrackBar)
    BRL_MESSAGE_MAP_END(TCustomControl)

private:
    int ChannelLeft() const;
    int ChannelRight() const;

    int FMin = 0;
    int FMax = 10;
    int FPosition = 0;
    int FPageSize = 2;
    int FFrequency = 1;
    TTickMark FTickMarks = tmBottomRight;
    bool FDragging = false;
};
