#pragma once
// The control hierarchy of the window layer. The objects are primary and
// the windows follow them:
//
// - A TControl is a rectangle of its parent with a font, a colour, a
//   caption and mouse events. TGraphicControl has no window of its own: its
//   parent paints it over its own background and hands it the mouse.
// - A TWinControl gets its window only through HandleNeeded (CreateParams,
//   CreateWnd; DestroyWnd takes it away), so "the window exists" is a state
//   callers can ask for. A control without parent, or in a program that
//   never starts a window system (the service), has no window: it can still
//   be built, filled, laid out and freed, and invalidating it does nothing.
// - Every message goes WndProc → Dispatch (the class's message map, then its
//   parent class's, BRL_MESSAGE_MAP) → DefaultHandler. For a control whose
//   window wraps a ready-made toolkit widget, DefaultHandler is that
//   widget's own handling of the event being translated.
// - Perform and SendMessage act at once; PostMessage (Application.h)
//   delivers after the current message, first in first out, and drops the
//   message when its window is destroyed before delivery.
//
// Texts are the system's 8-bit texts; they become the toolkit's UTF-16 at
// the window.

#include <functional>
#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "platform/TCanvas.h"
#include "platform/TComponent.h"
#include "platform/windows/Messages.h"

class QWidget;
class TWinControl;
class TCustomForm;
namespace brassel_windows_detail {
class TWindowBridge;
}

// One message map per class: the listed numbers go to their handlers, the
// rest to the parent class's map.
#define BRL_MESSAGE_MAP_BEGIN                   \
public:                                         \
    void Dispatch(TMessage& message) override { \
        switch (message.Msg) {
#define BRL_MESSAGE(number, handler) \
    case number:                     \
        handler(message);            \
        return;
#define BRL_MESSAGE_MAP_END(ParentClass) \
    default: break;                      \
        }                                \
        ParentClass::Dispatch(message);  \
        }                                \
                                         \
    protected:

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The parent's edges a control keeps its distance to when the parent is
// resized: both edges of an axis stretch the control, neither keeps its
// centre where it was in proportion.
enum TAnchorKind { akLeft, akTop, akRight, akBottom };

class TAnchors {
public:
    TAnchors() = default;
    TAnchors(std::initializer_list<TAnchorKind> kinds) {
        for (auto k : kinds) FBits |= 1u << k;
    }
    bool Contains(TAnchorKind k) const { return FBits & (1u << k); }
    bool operator==(const TAnchors&) const = default;

private:
    unsigned FBits = 0;
};

// The smallest and largest size a control takes; 0 leaves that bound open.
class TSizeConstraints {
public:
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int v) { Set(FMinWidth, v); }
    void SetMinHeight(int v) { Set(FMinHeight, v); }
    void SetMaxWidth(int v) { Set(FMaxWidth, v); }
    void SetMaxHeight(int v) { Set(FMaxHeight, v); }
    // The size within the bounds; a maximum below the minimum gives way to it.
    void Apply(int& width, int& height) const;
    std::function<void()> OnChange;

private:
    void Set(int& field, int v) {
        v = v < 0 ? 0 : v;
        if (field == v) return;
        field = v;
        if (OnChange) OnChange();
    }
    int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// a × b ÷ c rounded to the nearest, halves away from zero.
int MulDiv(int a, int b, int c);
// Whether a control scaled by m ÷ d changes: not for a ratio of 1 or a zero
// divisor, and not for a negative ratio, which would turn sizes inside out
// (m and d both negative make a positive ratio).
bool ChangesScale(int m, int d);
enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// A small set of TShiftStateFlag.
class TShiftState {
public:
    TShiftState() = default;
    TShiftState(std::initializer_list<TShiftStateFlag> flags) {
        for (auto f : flags) Include(f);
    }
    bool Contains(TShiftStateFlag f) const { return FBits & (1u << f); }
    TShiftState& Include(TShiftStateFlag f) {
        FBits |= 1u << f;
        return *this;
    }
    TShiftState& Exclude(TShiftStateFlag f) {
        FBits &= ~(1u << f);
        return *this;
    }
    bool Empty() const { return FBits == 0; }
    bool operator==(const TShiftState&) const = default;

private:
    unsigned FBits = 0;
};

enum TControlStyleFlag { csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csSetCaption };

class TControlStyle {
public:
    TControlStyle() = default;
    TControlStyle(std::initializer_list<TControlStyleFlag> flags) {
        for (auto f : flags) FBits |= 1u << f;
    }
    bool Contains(TControlStyleFlag f) const { return FBits & (1u << f); }
    void Include(TControlStyleFlag f) { FBits |= 1u << f; }
    void Exclude(TControlStyleFlag f) { FBits &= ~(1u << f); }

private:
    unsigned FBits = 0;
};

// Style elements a visual style may repaint; the styled controls clear them all.
enum TStyleElement { seFont, seClient, seBorder };

using TKeyEvent = std::function<void(TObject* sender, int& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;

class TControl : public TComponent {
    BRL_CLASS(TControl, TComponent)
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    // The client area from (0, 0); a windowed control takes its borders
    // and scroll bars off.
    virtual TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    // The client origin in screen coordinates, and conversions.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors anchors);
    TSizeConstraints* Constraints() const { return FConstraints.get(); }
    // The control takes the size its content asks for (CanAutoSize).
    bool AutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool autoSize);
    // Scales position, size, constraints and an own font by m ÷ d, when
    // ChangesScale allows it.
    virtual void ChangeScale(int m, int d);

    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent up to a shown form.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);

    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& caption);
    const AnsiString& Hint() const { return FHint; }
    void SetHint(const AnsiString& hint) { FHint = hint; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool show);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool parent);

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool parent);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* font) { FFont->Assign(font); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool parent);

    TControlStyle& ControlStyle() { return FControlStyle; }
    const TControlStyle& ControlStyle() const { return FControlStyle; }
    // The set of style elements an application-wide visual style may touch.
    unsigned StyleElements() const { return FStyleElements; }
    void SetStyleElements(unsigned elements) { FStyleElements = elements; }

    // The message's way through the control.
    virtual void WndProc(TMessage& message);
    virtual void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    // Repaint requests; nothing happens while the control is not on a window.
    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();

    virtual void Click();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // The form this control is on (the control itself for a form), or none.
    TCustomForm* ParentForm() const;
    bool MouseCapture() const;
    void SetMouseCapture(bool capture);

protected:
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void DblClick();
    // The parent's colour, font or hint flag reached this control.
    virtual void ParentColorChanged();
    virtual void ParentFontChanged();
    // The window of this control moved or resized (the layer places it).
    virtual void BoundsChanged();
    // The size the content asks for; false leaves the size as it was asked.
    virtual bool CanAutoSize(int& newWidth, int& newHeight);
    // The size rules again: auto size and constraints.
    void AdjustSize();

public:
    // The distances the anchors keep, taken from the current bounds.
    void UpdateAnchorRules();

protected:
    virtual void VisibleChanged() {}

    void WMMouseButton(TMessage& m);
    void WMMouseMove(TMessage& m);
    void CMEnabledChanged(TMessage& m);
    void CMParentColorChanged(TMessage& m);
    void CMParentFontChanged(TMessage& m);
    void CMMouseEnter(TMessage& m);
    void CMMouseLeave(TMessage& m);

    // The parent class's map ends here.
    friend class TWinControl;

private:
    void FontChanged(TObject*);
    // Auto size and constraints on an asked size.
    void ApplySizeRules(int& width, int& height);
    // Places the control after its parent's layout area became this one.
    void AnchorTo(const TRect& area);

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    // The bounds (from the parent's layout area's corner) and the size of
    // that area the anchors measure from.
    TRect FAnchorBounds;
    int FAnchorParentWidth = -1, FAnchorParentHeight = -1;
    bool FAnchorMove = false;
    std::unique_ptr<TSizeConstraints> FConstraints;
    bool FAutoSize = false;
    bool FAutoSizing = false;
    bool FVisible = true;
    bool FEnabled = true;
    AnsiString FCaption;
    AnsiString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TColor FColor = clWindow;
    bool FParentColor = false;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FFontFromParent = false;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    unsigned FStyleElements = (1u << seFont) | (1u << seClient) | (1u << seBorder);
    bool FClicked = false;
};

// What CreateWnd makes of a windowed control.
// The border and the bars are the window's non-client area (WindowFrame.h).
struct TCreateParams {
    bool Popup = false;     // a top-level window
    bool HScroll = false;   // WS_HSCROLL
    bool VScroll = false;   // WS_VSCROLL
    int BorderWidth = 0;    // non-client border on each side: 1 a line (WS_BORDER), 2 or more a sunken edge
    bool SizeGrip = false;  // the bottom-right corner answers HTBOTTOMRIGHT and sizes the top-level window
};

class TWinControl : public TControl {
    BRL_CLASS(TWinControl, TControl)
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    // The window, made now if needed. EInvalidOperation when the control has
    // no parent window to live in (a form has none and needs none).
    HWND Handle();
    bool HandleAllocated() const { return FHandle != 0; }
    void HandleNeeded();
    // The window's widget (null without a window).
    QWidget* Widget() const;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls.at(static_cast<size_t>(index)); }
    bool ContainsControl(const TControl* control) const;
    // The child control at a client point (graphic and windowed), or none.
    TControl* ControlAtPos(TPoint p, bool allowDisabled = false) const;

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool stop) { FTabStop = stop; }
    // The windowed controls of this one's subtree in tab order, depth first.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    // The next tab stop after `current` in this control's subtree (wrapping).
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();

    TRect ClientRect() const override;
    // Where the children are aligned and anchored, in client coordinates:
    // the client area, or for a window that scrolls its client area the
    // whole scrolled area, moved by the scroll position.
    virtual TRect LayoutArea() const { return ClientRect(); }
    TPoint ClientOrigin() const override;
    void SetBounds(int left, int top, int width, int height) override;
    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    // InvalidateRect on the client area; `erase` asks for the background first.
    void InvalidateRect(const TRect& rect, bool erase);
    // Moves the client image and the child windows by (dx, dy) and
    // invalidates the uncovered strip.
    void ScrollWindow(int dx, int dy);
    // ScrollWindow, and the graphic children move with the image.
    void ScrollBy(int dx, int dy);
    void DefaultHandler(TMessage& message) override;

    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    void Realign();
    // The children first, then the control itself.
    void ChangeScale(int m, int d) override;
    bool DoubleBuffered() const { return true; }

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TMouseWheelEvent OnMouseWheel;

    // Used by the layer's key pipeline.
    virtual bool DoKeyDown(int& key, TShiftState shift);
    virtual bool DoKeyPress(char& key);
    virtual bool DoKeyUp(int& key, TShiftState shift);
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // The widget of the window; the base makes a plain custom-painted one.
    virtual QWidget* CreateWidget(QWidget* parentWidget);
    void DestroyHandle();
    // The toolkit side of the window, for the widgets the layer makes.
    brassel_windows_detail::TWindowBridge* Bridge() const { return FBridge; }
    // CreateParams asks for another border now: the window takes it at once
    // (a changed frame, as the platform's SWP_FRAMECHANGED).
    void FrameStyleChanged();

    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyPress(char& key);
    virtual void KeyUp(int& key, TShiftState shift);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void AlignControls(TControl* control, TRect& rect);
    // A windowed control grows or shrinks round its visible children.
    bool CanAutoSize(int& newWidth, int& newHeight) override;
    // Paints this window: the background unless opaque, then
    // PaintWindow, then the graphic children.
    virtual void PaintWindow(TCanvas& canvas);
    void PaintControls(TDeviceContext& context, const TRect& clip);
    // Sends the message to every child control.
    void Broadcast(TMessage& message);
    void NotifyControls(UINT msg);
    void ParentColorChanged() override;
    void ParentFontChanged() override;
    void BoundsChanged() override;
    void VisibleChanged() override;

    void WMPaint(TMessage& m);
    void WMEraseBkgnd(TMessage& m);
    void WMSetFocus(TMessage& m);
    void WMKillFocus(TMessage& m);
    void WMKeyDown(TMessage& m);
    void WMKeyUp(TMessage& m);
    void WMChar(TMessage& m);
    void WMMouseWheel(TMessage& m);
    void WMGetDlgCode(TMessage& m);
    void WMSize(TMessage& m);
    void CMEnter(TMessage& m);
    void CMExit(TMessage& m);
    void CMDialogKey(TMessage& m);
    void CMDialogChar(TMessage& m);
    void CMColorChanged(TMessage& m);
    void CMFontChanged(TMessage& m);
    void CMSysColorChange(TMessage& m);
    void CMCancelMode(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_PAINT, WMPaint)
    BRL_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd)
    BRL_MESSAGE(WM_SETFOCUS, WMSetFocus)
    BRL_MESSAGE(WM_KILLFOCUS, WMKillFocus)
    BRL_MESSAGE(WM_KEYDOWN, WMKeyDown)
    BRL_MESSAGE(WM_SYSKEYDOWN, WMKeyDown)
    BRL_MESSAGE(WM_KEYUP, WMKeyUp)
    BRL_MESSAGE(WM_SYSKEYUP, WMKeyUp)
    BRL_MESSAGE(WM_CHAR, WMChar)
    BRL_MESSAGE(WM_MOUSEWHEEL, WMMouseWheel)
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
    BRL_MESSAGE(WM_SIZE, WMSize)
    BRL_MESSAGE(CM_ENTER, CMEnter)
    BRL_MESSAGE(CM_EXIT, CMExit)
    BRL_MESSAGE(CM_DIALOGKEY, CMDialogKey)
    BRL_MESSAGE(CM_DIALOGCHAR, CMDialogChar)
    BRL_MESSAGE(CM_COLORCHANGED, CMColorChanged)
    BRL_MESSAGE(CM_FONTCHANGED, CMFontChanged)
    BRL_MESSAGE(CM_SYSCOLORCHANGE, CMSysColorChange)
    BRL_MESSAGE(CM_CANCELMODE, CMCancelMode)
    BRL_MESSAGE_MAP_END(TControl)

private:
    friend class TControl;
    friend class brassel_windows_detail::TWindowBridge;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    // `changed` is the control whose move caused it: it wins ties.
    void AlignChildren(TControl* changed = nullptr);
    void PlaceWidget();
    void CreateChildHandles();
    // Where the client area starts within the window (past the border).
    TPoint ClientOffset() const;

    HWND FHandle = 0;
    brassel_windows_detail::TWindowBridge* FBridge = nullptr;
    std::vector<TControl*> FControls;    // z-order: first is bottom
    std::vector<TWinControl*> FTabList;  // tab order
    bool FTabStop = false;
    int FAlignLevel = 0;
    bool FAligning = false;
    bool FDestroyingHandle = false;
};

// A control without a window, painted by its parent.
class TGraphicControl : public TControl {
    BRL_CLASS(TGraphicControl, TControl)
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    // A canvas on the parent's paint surface while Paint runs, none otherwise.
    TCanvas* Canvas() const { return FCanvas.get(); }
    // The parent paints the control; Paint draws it.
    void PaintOn(TDeviceContext& context);

protected:
    virtual void Paint() {}

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// A windowed control that paints itself through its canvas.
class TCustomControl : public TWinControl {
    BRL_CLASS(TCustomControl, TWinControl)
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;
    TCanvas* Canvas() const { return FCanvas.get(); }

protected:
    virtual void Paint() {}
    void PaintWindow(TCanvas& canvas) override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// The window messages of the layer, by handle.
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Delivered after the current message, in order; false without the window.
bool PostMessage(HWND window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// The control of a window handle, or none (also once the window is gone).
TWinControl* FindControl(HWND window);
// A window timer: WM_TIMER with the id in WParam every `elapse` ms of the
// platform clock; setting an id again restarts it. False without the window.
bool SetTimer(HWND window, uintptr_t id, unsigned elapse);
bool KillTimer(HWND window, uintptr_t id);
// The mouse capture: mouse messages go to this window while it holds it;
// the loser hears WM_CAPTURECHANGED with the winner's handle in LParam.
HWND SetCapture(HWND window);
bool ReleaseCapture();
HWND GetCapture();
HWND GetFocus();
// The window at a point of the screen, or none.
HWND WindowFromPoint(TPoint screenPoint);
