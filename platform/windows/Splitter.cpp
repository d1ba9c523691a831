/*
 * Lets the mouse resize the neighbour that touches this bar. MouseDown records where inside the
 * bar the drag began, MouseMove hands the distance from that point to MoveBy, and MouseUp fires
 * OnMoved if FMoved was set on the way. MoveBy changes the neighbour's size and not the bar's own
 * place; the bar follows through alignment. Vertical() picks the axis that is measured, and means
 * that the bar moves up and down.
 */
#include "platform/windows/Splitter.h"

#include <algorithm>

#include "platform/TCanvas.h"

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
    SetAlign(alLeft);
    SetBounds(0, 0, 3, 100);
}

void TSplitter::SetBeveled(bool beveled) {
    FBeveled = beveled;
    Invalidate();
}

TControl* TSplitter::ResizedControl() const {
    TWinControl* parent = Parent();
    if (!parent) return nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align()) continue;
        // The edges must meet exactly: with alTop, a control at Top 0 and 100 high touches a
        // splitter whose Top is 100. The first match in the parent's order is taken.
        const bool touches = Align() == alTop      ? c->Top() + c->Height() == Top()
                             : Align() == alBottom ? c->Top() == Top() + Height()
                             : Align() == alLeft   ? c->Left() + c->Width() == Left()
                                                   : c->Left() == Left() + Width();
        if (touches) return c;
    }
    return nullptr;
}

void TSplitter::MoveBy(int delta) {
    TControl* control = ResizedControl();
    TWinControl* parent = Parent();
    if (!control || !parent || delta == 0) return;
    // Growing the control toward the splitter's far side: down for a top
    // splitter, up for a bottom one.
    const int grow = Align() == alTop || Align() == alLeft ? delta : -delta;
    const TRect client = parent->ClientRect();
    const int extent = Vertical() ? client.Height() : client.Width();
    // Sums what the other visible controls aligned on this axis take, the splitter's own thickness
    // included. An alClient control is left out because it fills the remainder, which is the space
    // the limit below protects.
    int used = 0;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == control || !c->Visible() || c->Align() == alClient || c->Align() == alNone) continue;
        if (Vertical() != (c->Align() == alTop || c->Align() == alBottom)) continue;
        used += Vertical() ? c->Height() : c->Width();
    }
    const int current = Vertical() ? control->Height() : control->Width();
    // With an extent of 400, 3 used and FMinSize 30, the control may grow to 367. In a parent too
    // small for that the limit becomes FMinSize, which keeps the bounds of std::clamp in order.
    const int maxSize = std::max(FMinSize, extent - used - FMinSize);
    const int size = std::clamp(current + grow, FMinSize, maxSize);
    if (size == current) return;
    if (Vertical()) control->SetHeight(size);
    else control->SetWidth(size);
    FMoved = true;
}

void TSplitter::Paint() {
    TCanvas* canvas = Canvas();
    const TRect r = ClientRect();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(r);
    if (!FBeveled) return;
    canvas->Pen()->SetColor(clBtnHighlight);
    canvas->MoveTo(r.Left, r.Top);
    Vertical() ? canvas->LineTo(r.Right, r.Top) : canvas->LineTo(r.Left, r.Bottom);
    canvas->Pen()->SetColor(clBtnShadow);
    if (Vertical()) {
        // Right and Bottom lie one past the last pixel, so the shadow goes on Bottom - 1.
        canvas->MoveTo(r.Left, r.Bottom - 1);
        canvas->LineTo(r.Right, r.Bottom - 1);
    } else {
        canvas->MoveTo(r.Right - 1, r.Top);
        canvas->LineTo(r.Right - 1, r.Bottom);
    }
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    FDragging = true;
    // Cleared here because MoveBy may also have been called from code before this drag.
    FMoved = false;
    // Measured inside the splitter: pressed at 1 and moved to 6 gives a delta of 5, and once the
    // bar has followed, the same pointer reads 1 again and gives 0.
    FDragStart = Vertical() ? y : x;
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!FDragging) return;
    // The splitter moves with the control it resizes, so the start point
    // follows it: the offset inside the splitter stays.
    MoveBy((Vertical() ? y : x) - FDragStart);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (!FDragging) return;
    FDragging = false;
    if (FMoved && OnMoved) OnMoved(this);
}
