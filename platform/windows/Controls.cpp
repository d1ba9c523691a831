/*
 * Implements the tree of controls: bounds, alignment, inherited colours and fonts, messages, focus
 * and painting, with Qt widgets behind the windowed controls. A change of bounds runs from
 * SetBounds through the size rules to the widget and then to the children, whose own SetBounds can
 * call back into the parent; FAligning and FAlignLevel stop that from recursing. Messages enter
 * through WndProc, and what no handler takes ends in DefaultHandler. A parent holds bare pointers
 * to its children and deletes them, so a control has to leave its parent before it is gone.
 * Controls without a window are painted by their parent on its own surface.
 */
#include "platform/windows/Controls.h"

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>

#include "platform/Exception.h"
#include "platform/windows/Forms.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

// --- TControl -----------------------------------------------------------------

TControl::TControl(TComponent* owner)
    : TComponent(owner), FConstraints(std::make_unique<TSizeConstraints>()), FFont(std::make_unique<TFont>()) {
    // Both callbacks keep a bare pointer to this control, which holds because the control owns the
    // font and the constraints.
    FFont->OnChange = [this](TObject* sender) { FontChanged(sender); };
    FConstraints->OnChange = [this] { AdjustSize(); };
}

// A windowed control has already left its parent in ~TWinControl and finds FParent null here, so
// this serves the controls without a window.
TControl::~TControl() {
    if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    if (parent == this) throw EInvalidOperation(u"A control cannot be its own parent");
    // The old parent is left first. RemoveControl also destroys the window of a windowed control,
    // and InsertControl makes a new one if the new parent has a window.
    if (FParent) FParent->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The rules come before the comparison, so a request that they bring back to the present size
    // ends below without a repaint or a message. With a maximum width of 100, asking a control
    // already 100 wide for 150 changes nothing.
    ApplySizeRules(width, height);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    const bool resized = width != FWidth || height != FHeight;
    // BoundsRect reads the fields, so the old area has to be marked before they change and the new
    // one after; otherwise the old image would stay on the parent.
    if (FParent && FVisible) FParent->InvalidateRect(BoundsRect(), true);
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (!FAnchorMove) UpdateAnchorRules();
    BoundsChanged();
    if (FParent && FVisible) FParent->InvalidateRect(BoundsRect(), true);
    if (FParent && FAlign != alNone) FParent->AlignChildren(this);
    // While the parent is aligning, this step is left out, because AlignChildren adjusts the
    // parent's size itself once all its children are placed.
    if (FParent && FParent->AutoSize() && !FParent->FAligning) FParent->AdjustSize();
    // Sent last, when the fields and the widget agree, and for a change of size but not for a mere
    // move.
    if (resized) Perform(WM_SIZE, 0, MakeLParam(ClientWidth(), ClientHeight()));
}

void TControl::BoundsChanged() {}

// The difference between the whole and the client width is the frame, which is added to the wanted
// size: at width 104 with a client width of 100, asking for 200 sets 204.
void TControl::SetClientWidth(int w) { SetWidth(Width() - ClientWidth() + w); }
void TControl::SetClientHeight(int h) { SetHeight(Height() - ClientHeight() + h); }

// Adds up positions on the way to the root. Without a parent the control's own position is taken
// as the screen position.
TPoint TControl::ClientOrigin() const {
    if (!FParent) return TPoint{FLeft, FTop};
    const TPoint p = FParent->ClientOrigin();
    return TPoint{p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint p) const {
    const TPoint o = ClientOrigin();
    return TPoint{p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    const TPoint o = ClientOrigin();
    return TPoint{p.X - o.X, p.Y - o.Y};
}

void TControl::SetAlign(TAlign align) {
    if (align == FAlign) return;
    FAlign = align;
    if (FParent) FParent->AlignChildren(this);
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible) return;
    FVisible = visible;
    Perform(CM_VISIBLECHANGED, visible);
    VisibleChanged();
    if (FParent) {
        FParent->InvalidateRect(BoundsRect(), true);
        // AlignControls collects visible children, so this closes the gap of a control just
        // hidden, or makes room for one just shown.
        if (FAlign != alNone) FParent->AlignChildren();
    }
}

// The answer comes from the root: each control on the way must be visible, and the root must be a
// window that the toolkit is showing. A control without a window and without a parent is therefore
// not showing.
bool TControl::Showing() const {
    if (!FVisible) return false;
    if (!FParent) {
        auto* self = dynamic_cast<const TWinControl*>(this);
        return self && self->HandleAllocated() && self->Widget() && self->Widget()->isVisible();
    }
    return FParent->Showing();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    // The toolkit widget takes input by its own state: a control disabled
    // while its window lives must stop taking typing and clicks at once,
    // not at its next move.
    if (auto* self = dynamic_cast<TWinControl*>(this))
        if (QWidget* w = self->Widget()) w->setEnabled(enabled);
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetCaption(const AnsiString& caption) {
    if (caption == FCaption) return;
    FCaption = caption;
    Perform(CM_TEXTCHANGED);
    Invalidate();
}

void TControl::SetShowHint(bool show) {
    // A value set directly ends the link to the parent, so the two fields change together.
    FShowHint = show;
    FParentShowHint = false;
}

void TControl::SetParentShowHint(bool parent) {
    FParentShowHint = parent;
    if (parent && FParent) FShowHint = FParent->ShowHint();
}

void TControl::SetColor(TColor color) {
    // The same colour still goes on while the control follows its parent, because setting it
    // directly has to end that link.
    if (color == FColor && !FParentColor) return;
    FColor = color;
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool parent) {
    if (parent == FParentColor) return;
    FParentColor = parent;
    if (parent && FParent) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool parent) {
    if (parent == FParentFont) return;
    FParentFont = parent;
    // Turning the link on fetches the parent's font at once through the message; turning it off
    // keeps the font the control has now.
    if (parent && FParent) Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged(TObject*) {
    // FFontFromParent tells a copy made by ParentFontChanged from a change made directly on the
    // font; just the latter ends the link to the parent.
    if (!FFontFromParent) FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::ParentColorChanged() {
    if (!FParentColor || !FParent) return;
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED);
    // Set again after the message, because a handler that calls SetColor clears it and the control
    // would stop following its parent.
    FParentColor = true;
}

void TControl::ParentFontChanged() {
    if (!FParentFont || !FParent) return;
    // Raised around Assign so that FontChanged, called by the font, leaves FParentFont set.
    FFontFromParent = true;
    FFont->Assign(FParent->Font());
    FFontFromParent = false;
}

void TControl::CMParentColorChanged(TMessage&) { ParentColorChanged(); }
void TControl::CMParentFontChanged(TMessage&) { ParentFontChanged(); }
void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMMouseEnter(TMessage&) {
    if (OnMouseEnter) OnMouseEnter(this);
}
void TControl::CMMouseLeave(TMessage&) {
    if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::WndProc(TMessage& message) { Dispatch(message); }

// The base of every message map: the few messages every control handles,
// then DefaultHandler.
void TControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK: WMMouseButton(message); return;
        case WM_MOUSEMOVE: WMMouseMove(message); return;
        case CM_ENABLEDCHANGED: CMEnabledChanged(message); return;
        case CM_PARENTCOLORCHANGED: CMParentColorChanged(message); return;
        case CM_PARENTFONTCHANGED: CMParentFontChanged(message); return;
        case CM_MOUSEENTER: CMMouseEnter(message); return;
        case CM_MOUSELEAVE: CMMouseLeave(message); return;
        default: DefaultHandler(message);
    }
}

void TControl::DefaultHandler(TMessage&) {}

// Calls WndProc directly and returns when the handlers are done. No window is needed, so controls
// without one receive messages too. The result is 0 unless a handler sets it.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    WndProc(message);
    return message.Result;
}

void TControl::Invalidate() {
    if (FParent && FVisible) FParent->InvalidateRect(BoundsRect(), !FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

namespace {

TMouseButton ButtonOf(UINT msg) {
    switch (msg) {
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK: return mbRight;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK: return mbMiddle;
        default: return mbLeft;
    }
}

bool IsButtonDown(UINT msg) { return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN; }
bool IsDoubleClick(UINT msg) { return msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK; }

}  // namespace

// A left press sets FClicked, and the release fires Click if it falls inside the client area,
// before MouseUp. A double click does not set the flag, so down, up, double click, up gives one
// Click and one DblClick. A double click also goes to MouseDown, with ssDouble in the shift state.
void TControl::WMMouseButton(TMessage& m) {
    const TMouseButton button = ButtonOf(m.Msg);
    TShiftState shift = ShiftOfMouseKeys(m.WParam);
    const int x = LoWordSigned(m.LParam);
    const int y = HiWordSigned(m.LParam);
    if (IsButtonDown(m.Msg) || IsDoubleClick(m.Msg)) {
        if (FControlStyle.Contains(csCaptureMouse) && button == mbLeft) SetMouseCapture(true);
        if (FControlStyle.Contains(csClickEvents) && button == mbLeft && !IsDoubleClick(m.Msg)) FClicked = true;
        if (IsDoubleClick(m.Msg)) {
            shift.Include(ssDouble);
            if (FControlStyle.Contains(csDoubleClicks)) DblClick();
        }
        MouseDown(button, shift, x, y);
        return;
    }
    if (button == mbLeft) {
        // Has to come before FClicked is cleared, because MouseCapture reads that flag for a
        // control without a window.
        if (MouseCapture()) SetMouseCapture(false);
        if (FClicked) {
            // Cleared before Click runs, so messages handled inside the click handler do not find
            // the old press.
            FClicked = false;
            const TRect r = ClientRect();
            // The right and bottom edges lie outside: a client area 80 wide takes x from 0 to 79.
            // Under capture a release can arrive with coordinates beyond it, and then there is no
            // click.
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) Click();
        }
    }
    MouseUp(button, shift, x, y);
}

void TControl::WMMouseMove(TMessage& m) {
    MouseMove(ShiftOfMouseKeys(m.WParam), LoWordSigned(m.LParam), HiWordSigned(m.LParam));
}

// Climbs to the root, so a form placed inside another form yields the outer one. The result is
// null when the root is not a form, and callers have to allow for that.
TCustomForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->FParent) c = c->FParent;
    return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

bool TControl::MouseCapture() const {
    auto* self = dynamic_cast<const TWinControl*>(this);
    if (self && self->HandleAllocated()) return GetCapture() == const_cast<TWinControl*>(self)->Handle();
    // A graphic control captures through its parent's window.
    return FClicked && FParent && FParent->MouseCapture();
}

void TControl::SetMouseCapture(bool capture) {
    auto* self = dynamic_cast<TWinControl*>(this);
    TWinControl* window = self ? self : FParent;
    if (!window || !window->HandleAllocated()) return;
    if (capture) {
        SetCapture(window->Handle());
        return;
    }
    // Releases the capture just when this window holds it, so another window's capture stays
    // untouched.
    if (GetCapture() == window->Handle()) ReleaseCapture();
}

// --- TWinControl ---------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    Destroying();
    // Child controls go with their parent, the last one first.
    while (!FControls.empty()) delete FControls.back();
    // Leaves the parent while still a windowed control: from ~TControl the
    // parent could no longer tell, and its tab order and its form's focus
    // would keep the freed control.
    if (Parent()) Parent()->RemoveControl(this);
    // With a parent, RemoveControl has already destroyed the window and this finds no handle; the
    // call is for top-level controls.
    DestroyHandle();
}

// Reading the handle creates the window if there is none yet. Code that merely wants to know
// whether a window exists asks HandleAllocated.
HWND TWinControl::Handle() {
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded() {
    if (FHandle) return;
    if (FParent) FParent->HandleNeeded();
    CreateWnd();
}

QWidget* TWinControl::Widget() const { return FBridge ? FBridge->Widget : nullptr; }

void TWinControl::CreateParams(TCreateParams&) {}

QWidget* TWinControl::CreateWidget(QWidget* parentWidget) {
    return new TBridgedWidget<QWidget>(Bridge(), parentWidget);
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // Just a popup may stand without a parent. The check comes before the bridge and the widget
    // are made, so a failure here leaves nothing to undo.
    if (!FParent && !params.Popup)
        throw EInvalidOperation(u"Control '" + AnsiToUnicode(Name()) + u"' has no parent window");
    EnsureToolkit();
    // The bridge has to exist before CreateWidget, which hands it to the new widget.
    FBridge = new TWindowBridge(this);
    QWidget* widget = CreateWidget(FParent ? FParent->Widget() : nullptr);
    FBridge->Widget = widget;
    // Tells Qt not to fill the background first, since WMEraseBkgnd fills it for a custom window.
    widget->setAttribute(Qt::WA_OpaquePaintEvent, !FBridge->Wrapped);
    // A custom window takes the focus only when its control asks for it.
    if (!FBridge->Wrapped) widget->setFocusPolicy(Qt::NoFocus);
    // Dead keys and input methods reach every window, so that a composed
    // character comes to a custom control's WM_CHAR as well.
    if (!FBridge->Wrapped) widget->setAttribute(Qt::WA_InputMethodEnabled);
    // Without tracking, Qt reports mouse moves just while a button is held, and MouseMove would
    // miss the others.
    widget->setMouseTracking(true);
    TWindowFrame& frame = FBridge->Frame;
    frame.Style = (FParent ? WS_CHILD : 0) | (params.HScroll ? WS_HSCROLL : 0) | (params.VScroll ? WS_VSCROLL : 0) |
                  (params.BorderWidth == 1 ? WS_BORDER : 0);
    frame.Border = std::max(params.BorderWidth, 0);
    frame.SizeGrip = params.SizeGrip;
    // The handle is set before WM_CREATE goes out, so a handler that reads Handle gets this window
    // instead of starting a second creation.
    FHandle = RegisterWindow(this);
    PlaceWidget();
    Perform(WM_CREATE);
    // The new window tells its client size, as every window does after its creation.
    if (FBridge) FrameChanged(this, FBridge->Frame);
    // Children come last because their widgets are created inside this one and masked by its
    // client area.
    CreateChildHandles();
}

void TWinControl::CreateChildHandles() {
    // A control added by a WM_CREATE handler already got its window from InsertControl, hence the
    // test for an existing handle.
    for (TControl* child : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(child); w && !w->HandleAllocated()) w->CreateWnd();
}

// A child window sits in its parent's client area and is cut off at its
// edge, so it never covers the parent's border or scroll bars.
void TWinControl::PlaceWidget() {
    QWidget* w = Widget();
    if (!w || FBridge->FollowingWindow) return;
    const TPoint offset = FParent ? FParent->ClientOffset() : TPoint{};
    // Left and Top count from the parent's client corner, but Qt counts from the corner of the
    // parent's widget. In a parent with a border of 2, a left of 10 goes to 12. The widget is at
    // least one pixel in size, even when the control's own size is 0.
    w->setGeometry(Left() + offset.X, Top() + offset.Y, std::max(Width(), 1), std::max(Height(), 1));
    if (FParent && FParent->HandleAllocated()) {
        const TRect client = FParent->ClientRect();
        TRect shown;
        // The mask is in the child's own coordinates. In a client area 100 wide, a child at 80
        // with width 50 shows its first 20 pixels; a child at -10 with width 30 shows 20 pixels
        // starting at its own x of 10.
        IntersectRect(shown, client, BoundsRect());
        if (shown == BoundsRect()) w->clearMask();
        else
            w->setMask(QRegion(shown.Left - Left(), shown.Top - Top(), std::max(shown.Width(), 0),
                               std::max(shown.Height(), 0)));
    }
    w->setEnabled(Enabled());
    if (FParent) w->setVisible(Visible());
}

// Asks CreateParams again but takes over the border alone; the scroll bar bits of the live frame
// stay. Without a window there is nothing to do, as CreateWnd reads the parameters itself.
void TWinControl::FrameStyleChanged() {
    if (!FBridge) return;
    TCreateParams params;
    CreateParams(params);
    TWindowFrame& frame = FBridge->Frame;
    frame.Style = (frame.Style & ~WS_BORDER) | (params.BorderWidth == 1 ? WS_BORDER : 0);
    frame.Border = std::max(params.BorderWidth, 0);
    FrameChanged(this, frame);
}

TPoint TWinControl::ClientOffset() const {
    if (!FBridge || !FBridge->Frame.HasNonClient()) return TPoint{};
    const TRect c = PartsOf(FBridge->Frame, Width(), Height()).Client;
    return TPoint{c.Left, c.Top};
}

void TWinControl::DestroyWnd() {
    if (!FHandle) return;
    // Children go first: Qt deletes child widgets together with their parent, which would leave
    // the children's bridges pointing at freed widgets.
    for (TControl* child : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(child)) w->DestroyWnd();
    const HWND handle = FHandle;
    // Handlers of this message still have a working handle and widget, so they can read from the
    // window for the last time.
    Perform(WM_DESTROY);
    ForgetWindow(handle);
    UnregisterWindow(handle);
    FHandle = 0;
    // The links between control and bridge are cut before the widget is deleted, so that events
    // during its deletion do not reach a control that is losing its window.
    TWindowBridge* bridge = FBridge;
    FBridge = nullptr;
    bridge->Control = nullptr;
    delete bridge->Widget;
    delete bridge;
}

// The flag stops a second teardown if a WM_DESTROY handler, for example, asks for the destruction
// again.
void TWinControl::DestroyHandle() {
    if (FDestroyingHandle) return;
    FDestroyingHandle = true;
    DestroyWnd();
    FDestroyingHandle = false;
}

void TWinControl::InsertControl(TControl* control) {
    FControls.push_back(control);
    // Set before the steps below, since the anchors, the colour and font messages and the new
    // window all read the parent.
    control->FParent = this;
    control->UpdateAnchorRules();
    if (auto* w = dynamic_cast<TWinControl*>(control)) FTabList.push_back(w);
    control->Perform(CM_PARENTCOLORCHANGED);
    control->Perform(CM_PARENTFONTCHANGED);
    if (control->FParentShowHint) control->FShowHint = ShowHint();
    // When this control has no window yet, the child gets its own later from CreateChildHandles.
    if (auto* w = dynamic_cast<TWinControl*>(control); w && FHandle) w->CreateWnd();
    if (control->Align() != alNone) AlignChildren(control);
    if (control->Visible()) InvalidateRect(control->BoundsRect(), true);
}

void TWinControl::RemoveControl(TControl* control) {
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        // The form is told and the window destroyed while the control is still in the tree, before
        // its parent link is cleared.
        if (TCustomForm* form = ParentForm()) form->ControlRemoved(w);
        w->DestroyHandle();
        std::erase(FTabList, w);
    }
    std::erase(FControls, control);
    control->FParent = nullptr;
    if (control->Visible()) InvalidateRect(control->BoundsRect(), true);
    // No control is named here, because the removed one is no longer a child and the rest just
    // fill its place.
    if (control->Align() != alNone) AlignChildren();
}

bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

// Looks through the direct children from the last to the first, because PaintControls paints in
// list order and a later control lies on top. The point is in client coordinates. A disabled
// control is passed over unless allowed, so one beneath it can be found.
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!c->Visible() || (!c->Enabled() && !allowDisabled)) continue;
        const TRect r = c->BoundsRect();
        if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) return c;
    }
    return nullptr;
}

int TWinControl::TabOrder() const {
    if (!FParent) return -1;
    const auto& list = FParent->FTabList;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!FParent) return;
    auto& list = FParent->FTabList;
    // Taken out before the clamp, so the limit is the number of the other controls: in a list of
    // 4, an order of 9 becomes 3, the last place.
    std::erase(list, this);
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
}

// Puts each child directly before its own subtree. With A and B as children and A1 inside A, the
// list is A, A1, B.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* child : FTabList) {
        list.push_back(child);
        child->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
    // A current control that is null or not in the list starts just outside the wanted end. With 3
    // controls, going forward starts at 2 and tries 0 first; going backward starts at 0 and tries
    // 2 first.
    if (start == count) start = goForward ? count - 1 : 0;
    int i = start;
    for (int step = 0; step < count; ++step) {
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl* c = list[static_cast<size_t>(i)];
        if (c == current) break;
        if (!c->CanFocus()) continue;
        if (checkTabStop && !c->TabStop()) continue;
        if (checkParent && c->Parent() != this) continue;
        return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    // A search that ignores tab stops is held to the direct children; one that heeds them covers
    // the whole tree below this control.
    TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop);
    if (next) next->SetFocus();
}

// One hidden or disabled ancestor is enough to refuse the focus, and so is a root that is not a
// form.
bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return ParentForm() != nullptr;
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
    TCustomForm* form = ParentForm();
    if (form && form != this) {
        // Goes through the form so that it can keep track of its focused control. The form itself,
        // or a control without a form, takes the toolkit focus directly.
        form->FocusControl(this);
        return;
    }
    if (QWidget* w = Widget()) w->setFocus(Qt::OtherFocusReason);
}

// Without a window there is no frame yet: the whole control is client.
TRect TWinControl::ClientRect() const {
    if (!FBridge || !FBridge->Frame.HasNonClient()) return TRect{0, 0, Width(), Height()};
    const TRect c = PartsOf(FBridge->Frame, Width(), Height()).Client;
    // Client coordinates begin at the client corner, so just the size of that part is used here;
    // ClientOffset gives its place within the control.
    return TRect{0, 0, c.Width(), c.Height()};
}

TPoint TWinControl::ClientOrigin() const {
    const TPoint offset = ClientOffset();
    // A top-level window asks Qt for its real screen position. Other controls add up: in a form
    // whose client area starts at (100, 50), a panel at (10, 20) with a border of 2 has its client
    // origin at (112, 72).
    if (QWidget* w = Widget(); w && !Parent()) {
        const QPoint p = w->mapToGlobal(QPoint(offset.X, offset.Y));
        return TPoint{p.x(), p.y()};
    }
    const TPoint p = TControl::ClientOrigin();
    return TPoint{p.X + offset.X, p.Y + offset.Y};
}

void TWinControl::SetBounds(int left, int top, int width, int height) { TControl::SetBounds(left, top, width, height); }

void TWinControl::VisibleChanged() {
    if (HandleAllocated()) PlaceWidget();
}

void TWinControl::BoundsChanged() {
    PlaceWidget();
    if (FBridge) {
        TWindowFrame& frame = FBridge->Frame;
        frame.Valid = false;
        const TRect c = ClientRect();
        frame.ClientWidth = c.Width();
        frame.ClientHeight = c.Height();
        if (frame.HasNonClient()) TWindowBridge::PlaceChildWidgets(this);
    }
    // Runs after the new client size is in place, as anchored and aligned children are laid out
    // from it.
    AlignChildren();
}

void TWinControl::Invalidate() { InvalidateRect(ClientRect(), true); }

// The rectangle is in client coordinates and is cut to the client area, so the frame is not
// marked; the offset then turns it into widget coordinates. The erase flag is not used, since
// WMPaint erases before it paints.
void TWinControl::InvalidateRect(const TRect& rect, bool) {
    QWidget* w = Widget();
    if (!w) return;
    TRect r;
    if (!IntersectRect(r, rect, ClientRect())) return;
    const TPoint offset = ClientOffset();
    w->update(r.Left + offset.X, r.Top + offset.Y, r.Width(), r.Height());
}

void TWinControl::Update() {
    QWidget* w = Widget();
    if (!w || !w->isVisible()) return;
    // The toolkit keeps the pending region at the top-level window.
    QCoreApplication::sendPostedEvents(w->window(), QEvent::UpdateRequest);
}

void TWinControl::Repaint() {
    QWidget* w = Widget();
    if (!w) return;
    w->repaint();
}

void TWinControl::ScrollWindow(int dx, int dy) {
    QWidget* w = Widget();
    if (!w) return;
    const TPoint offset = ClientOffset();
    const TRect c = ClientRect();
    // Given a rectangle, Qt moves the pixels but not the child widgets, so the windowed children
    // are moved by hand below.
    w->scroll(dx, dy, QRect(offset.X, offset.Y, c.Width(), c.Height()));
    for (TControl* child : FControls)
        if (auto* win = dynamic_cast<TWinControl*>(child)) {
            // Written directly and not through SetBounds, so scrolling starts no alignment, no
            // automatic size and no WM_SIZE.
            win->FLeft += dx;
            win->FTop += dy;
            win->PlaceWidget();
        }
}

void TWinControl::ScrollBy(int dx, int dy) {
    ScrollWindow(dx, dy);
    // Their pixels moved with the image already.
    for (TControl* child : FControls)
        if (!dynamic_cast<TWinControl*>(child)) {
            child->FLeft += dx;
            child->FTop += dy;
        }
}

void TWinControl::DefaultHandler(TMessage& message) {
    if (!FBridge) return;
    // The frame has the first say, and what it does not handle goes on to the bridge.
    if (FrameDefault(this, FBridge->Frame, message)) return;
    FBridge->DefaultFor(message);
}

void TWinControl::EnableAlign() {
    // Calls nest: after two DisableAlign calls, the second EnableAlign does the alignment. A
    // surplus call does nothing.
    if (FAlignLevel > 0 && --FAlignLevel == 0) AlignChildren();
}

void TWinControl::Realign() { AlignChildren(); }

void TWinControl::AlignChildren(TControl* changed) {
    if (FAlignLevel > 0 || FAligning) return;
    FAligning = true;
    TRect rect = LayoutArea();
    try {
        // Loops by index because moving a child runs handlers that may add or remove controls,
        // which would invalidate iterators. Anchored children are placed first, against the whole
        // area; AlignControls then cuts its copy of that area down.
        for (size_t i = 0; i < FControls.size(); ++i) FControls[i]->AnchorTo(rect);
        AlignControls(changed, rect);
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
    // Comes after FAligning is cleared, so that if the size changes here, the children are laid
    // out once more for it. When the size stays the same, SetBounds returns early and the cycle
    // ends.
    if (AutoSize()) AdjustSize();
}

// Top, bottom, left, right, then client; within one kind by position.
void TWinControl::AlignControls(TControl* changed, TRect& rect) {
    static constexpr TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign align : order) {
        std::vector<TControl*> list;
        // The changed control enters the list first, and the stable sort keeps it ahead of others
        // at the same position.
        if (changed && changed->Parent() == this && changed->Align() == align && changed->Visible())
            list.push_back(changed);
        for (TControl* c : FControls)
            if (c != changed && c->Align() == align && c->Visible()) list.push_back(c);
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            switch (align) {
                case alTop: return a->Top() < b->Top();
                case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
                case alLeft: return a->Left() < b->Left();
                case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
                default: return false;
            }
        });
        // Each control takes a strip and leaves the rest. In an area of 200 by 100, a top control
        // 20 high gets the full width, a left one 50 wide then gets (0, 20) with height 80, and a
        // client control gets (50, 20) with 150 by 80.
        for (TControl* c : list) {
            switch (align) {
                case alTop:
                    c->SetBounds(rect.Left, rect.Top, rect.Width(), c->Height());
                    // Reads the height again after SetBounds, because the constraints or the
                    // automatic size may have changed it.
                    rect.Top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(rect.Left, rect.Bottom - c->Height(), rect.Width(), c->Height());
                    rect.Bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(rect.Left, rect.Top, c->Width(), rect.Height());
                    rect.Left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), rect.Height());
                    rect.Right -= c->Width();
                    break;
                // The client kind does not cut the area, so several such controls lie on top of
                // one another.
                default: c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height()); break;
            }
        }
    }
}

// Offers the message to the children in turn and stops at the first one that leaves a nonzero
// result. NotifyControls, by contrast, ignores results and reaches the whole list.
void TWinControl::Broadcast(TMessage& message) {
    for (size_t i = 0; i < FControls.size(); ++i) {
        FControls[i]->WndProc(message);
        if (message.Result != 0) return;
    }
}

void TWinControl::NotifyControls(UINT msg) {
    TMessage message{msg, 0, 0, 0};
    for (size_t i = 0; i < FControls.size(); ++i) FControls[i]->WndProc(message);
}

void TWinControl::ParentColorChanged() { TControl::ParentColorChanged(); }
void TWinControl::ParentFontChanged() { TControl::ParentFontChanged(); }

void TWinControl::CMColorChanged(TMessage&) {
    // A child that follows this colour takes it and performs CM_COLORCHANGED itself, which carries
    // the change further down the tree.
    NotifyControls(CM_PARENTCOLORCHANGED);
    Invalidate();
}

void TWinControl::CMFontChanged(TMessage&) {
    NotifyControls(CM_PARENTFONTCHANGED);
    Invalidate();
}

void TWinControl::CMSysColorChange(TMessage& m) {
    Broadcast(m);
    // Cleared so that the Broadcast of the parent, which stops at a nonzero result, goes on to the
    // next siblings.
    m.Result = 0;
    Invalidate();
}

void TWinControl::CMCancelMode(TMessage&) {}

// --- Painting -------------------------------------------------------------------

void TWinControl::WMEraseBkgnd(TMessage& m) {
    // The WParam here is a pointer to a TCanvas, as WMPaint passes it, and not a device context.
    auto* canvas = reinterpret_cast<TCanvas*>(m.WParam);
    if (canvas && !ControlStyle().Contains(csOpaque)) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(ClientRect());
    }
    m.Result = 1;
}

// The WParam of WM_PAINT is the paint surface of the window, clipped to the
// update region.
void TWinControl::WMPaint(TMessage& m) {
    auto* context = reinterpret_cast<TDeviceContext*>(m.WParam);
    if (!context) {
        DefaultHandler(m);
        return;
    }
    TCanvas canvas(context);
    // The order makes the layers: background, then the control's own picture, then the children
    // without a window on top.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas));
    PaintWindow(canvas);
    PaintControls(*context, context->ClipRect());
}

void TWinControl::PaintWindow(TCanvas&) {}

void TWinControl::PaintControls(TDeviceContext& context, const TRect& clip) {
    // Windowed children paint on their own widgets and are passed over. List order puts a later
    // control above an earlier one.
    for (TControl* c : FControls) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible()) continue;
        TRect common;
        if (!IntersectRect(common, g->BoundsRect(), clip)) continue;
        g->PaintOn(context);
    }
}

// --- Keys and focus ----------------------------------------------------------

bool TWinControl::DoKeyDown(int& key, TShiftState shift) {
    TCustomForm* form = ParentForm();
    // A form with KeyPreview sees the key before the control. The key goes by reference, and a
    // handler swallows it by setting it to 0, which makes the result true and keeps WMKeyDown from
    // calling DefaultHandler.
    if (form && form != this && form->KeyPreview() && form->DoKeyDown(key, shift)) return true;
    if (key == 0) return true;
    KeyDown(key, shift);
    return key == 0;
}

bool TWinControl::DoKeyPress(char& key) {
    TCustomForm* form = ParentForm();
    if (form && form != this && form->KeyPreview() && form->DoKeyPress(key)) return true;
    if (key == 0) return true;
    KeyPress(key);
    return key == 0;
}

bool TWinControl::DoKeyUp(int& key, TShiftState shift) {
    TCustomForm* form = ParentForm();
    if (form && form != this && form->KeyPreview() && form->DoKeyUp(key, shift)) return true;
    if (key == 0) return true;
    KeyUp(key, shift);
    return key == 0;
}

void TWinControl::KeyDown(int& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(int& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

namespace {

TShiftState KeyShift(const TMessage& m) {
    TShiftState s;
    if (m.LParam & KF_ALTDOWN_BIT) s.Include(ssAlt);
    if (m.WParam >> 16 & 1) s.Include(ssShift);
    if (m.WParam >> 17 & 1) s.Include(ssCtrl);
    return s;
}

}  // namespace

// The WParam of a key message: the virtual key in the low word; the layer
// keeps Shift and Ctrl in bits 16 and 17 because the platform's key-state
// query has no equivalent here.
void TWinControl::WMKeyDown(TMessage& m) {
    int key = static_cast<int>(m.WParam & 0xFFFF);
    if (DoKeyDown(key, KeyShift(m))) return;
    DefaultHandler(m);
}

void TWinControl::WMKeyUp(TMessage& m) {
    int key = static_cast<int>(m.WParam & 0xFFFF);
    if (DoKeyUp(key, KeyShift(m))) return;
    DefaultHandler(m);
}

void TWinControl::WMChar(TMessage& m) {
    char key = static_cast<char>(m.WParam & 0xFF);
    if (DoKeyPress(key)) {
        m.WParam = 0;
        return;
    }
    // A handler may have replaced the character, so the new one is written back for
    // DefaultHandler. The cast keeps a code such as 0xE9 at 233 instead of extending its sign.
    m.WParam = static_cast<unsigned char>(key);
    DefaultHandler(m);
}

void TWinControl::WMGetDlgCode(TMessage& m) { m.Result = 0; }

void TWinControl::WMSize(TMessage&) { AlignChildren(); }

bool TWinControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

void TWinControl::WMMouseWheel(TMessage& m) {
    // The high word is signed: 0xFF88 means -120, a turn in the other direction.
    const int delta = static_cast<int16_t>((m.WParam >> 16) & 0xFFFF);
    const TPoint p{LoWordSigned(m.LParam), HiWordSigned(m.LParam)};
    if (DoMouseWheel(ShiftOfMouseKeys(m.WParam & 0xFFFF), delta, p)) {
        m.Result = 1;
        return;
    }
    if (Parent()) {
        // An unhandled turn climbs from parent to parent with the same parameters, and
        // DefaultHandler is reached at the root.
        m.Result = Parent()->Perform(WM_MOUSEWHEEL, m.WParam, m.LParam);
        return;
    }
    DefaultHandler(m);
}

void TWinControl::WMSetFocus(TMessage& m) {
    // Keeps the form's record right whichever way the focus came, also when the toolkit moved it
    // without SetFocus.
    if (TCustomForm* form = ParentForm(); form && form != this) form->SetFocusedControl(this);
    DefaultHandler(m);
}

void TWinControl::WMKillFocus(TMessage& m) { DefaultHandler(m); }

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

// Children are asked in order until one answers with a nonzero result.
void TWinControl::CMDialogKey(TMessage& m) { Broadcast(m); }

void TWinControl::CMDialogChar(TMessage& m) { Broadcast(m); }

// --- TGraphicControl -----------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TGraphicControl::~TGraphicControl() = default;

// The control paints on a surface of its own size that starts as the
// parent's pixels beneath it, then goes back onto the parent's surface
// within the parent's clip.
void TGraphicControl::PaintOn(TDeviceContext& parent) {
    auto own = TDeviceContext::CreateImage(std::max(Width(), 1), std::max(Height(), 1), parent.PixelsPerInchX(),
                                           parent.PixelsPerInchY());
    TCanvas under(own.get());
    TCanvas above(&parent);
    // Starting from the parent's pixels lets whatever Paint leaves untouched show through.
    under.CopyRect(TRect{0, 0, Width(), Height()}, &above, BoundsRect());
    FCanvas = std::make_unique<TCanvas>(own.get());
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->SetColor(Color());
    try {
        Paint();
    } catch (...) {
        // The canvas points at the local surface, which is freed on leaving, so it has to go on
        // the failing path as well.
        FCanvas.reset();
        throw;
    }
    FCanvas.reset();
    above.CopyRect(BoundsRect(), &under, TRect{0, 0, Width(), Height()});
}

// --- TCustomControl ------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner), FCanvas(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(TCanvas& canvas) {
    // FCanvas lives as long as the control and borrows the surface for one paint. Font and brush
    // are set afresh here, because an earlier Paint may have changed them.
    FCanvas->SetHandle(canvas.Handle());
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->SetColor(Color());
    FCanvas->Brush()->SetStyle(bsSolid);
    try {
        Paint();
    } catch (...) {
        // The surface belongs to the caller, so the canvas lets go of it after a failed Paint too.
        FCanvas->SetHandle(nullptr);
        throw;
    }
    FCanvas->SetHandle(nullptr);
}
