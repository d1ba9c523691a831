#pragma once
// The splitter: a bar aligned to one side of its parent that the mouse
// drags to resize the control aligned before it on that side (the control
// whose edge touches the splitter). The resized control keeps MinSize, and
// so does what is left of the parent on the other side of the splitter.
// OnMoved hears the end of a drag that changed the size.

#include "platform/windows/Controls.h"

class TSplitter : public TGraphicControl {
    BRL_CLASS(TSplitter, TGraphicControl)
    explicit TSplitter(TComponent* owner);

    int MinSize() const { return FMinSize; }
    void SetMinSize(int size) { FMinSize = size < 1 ? 1 : size; }
    bool AutoSnap() const { return FAutoSnap; }
    void SetAutoSnap(bool snap) { FAutoSnap = snap; }
    bool Beveled() const { return FBeveled; }
    void SetBeveled(bool beveled);

    // The control the splitter resizes, or none.
    TControl* ResizedControl() const;
    // Moves the splitter by `delta` pixels along its axis (down or right
    // positive), within the limits; what a drag does.
    void MoveBy(int delta);

    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool Vertical() const { return Align() == alTop || Align() == alBottom; }

    int FMinSize = 30;
    bool FAutoSnap = true;
    bool FBeveled = false;
    bool FDragging = false;
    int FDragStart = 0;
    bool FMoved = false;
};
