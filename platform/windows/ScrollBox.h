#pragma once
// The scroll box: a container whose children may be larger than its client
// area. Its own scroll bars cover the extent of its children (the furthest
// right and bottom edge of a visible child, in unscrolled coordinates), and
// moving a bar moves every child the other way. Children report a change of
// their size through UpdateScrollRange, since a child placed without
// alignment does not make its parent realign.

#include "platform/windows/Controls.h"

class TScrollBox : public TWinControl {
    BRL_CLASS(TScrollBox, TWinControl)
    explicit TScrollBox(TComponent* owner);

    // The scrolled distance of the children, in pixels.
    int HorzPosition() const { return FPos[0]; }
    int VertPosition() const { return FPos[1]; }
    void SetHorzPosition(int pos) { ScrollTo(0, pos); }
    void SetVertPosition(int pos) { ScrollTo(1, pos); }
    // The children's extent in unscrolled coordinates.
    TPoint ContentSize() const;
    // Recomputes the bars' ranges after a child changed its size; a
    // position that passes the new range comes back within it.
    void UpdateScrollRange();

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void WMHScroll(TMessage& m);
    void WMVScroll(TMessage& m);
    void WMSizeScrollBox(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_HSCROLL, WMHScroll)
    BRL_MESSAGE(WM_VSCROLL, WMVScroll)
    BRL_MESSAGE(WM_SIZE, WMSizeScrollBox)
    BRL_MESSAGE_MAP_END(TWinControl)

private:
    void Scroll(int bar, int code);
    void ScrollTo(int bar, int pos);
    int MaxPosition(int bar) const;

    int FPos[2] = {0, 0};
    bool FUpdating = false;
};
