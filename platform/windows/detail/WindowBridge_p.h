#pragma once
// Private to platform/windows: the toolkit side of a control's window. The
// widget hands every event to its bridge, which turns it into the control's
// messages; what the control leaves to DefaultHandler goes back to the
// widget class's own handling.

#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/windows/Controls.h"
#include "platform/windows/detail/WindowFrame_p.h"

class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;

namespace brassel_windows_detail {

class TWindowBridge {
public:
    explicit TWindowBridge(TWinControl* control) : Control(control) {}
    ~TWindowBridge();
    // The bridge of a control's window; null without the window.
    static TWindowBridge* Of(const TWinControl* control) { return control ? control->FBridge : nullptr; }
    // Places the child windows again, after the client area moved or changed.
    static void PlaceChildWidgets(TWinControl* control);

    TWinControl* Control;  // null once the control let go of its window
    QWidget* Widget = nullptr;
    // The widget class's own event handling.
    std::function<bool(QEvent*)> BaseEvent;
    // The toolkit's event being translated, while its message is dispatched.
    QEvent* Current = nullptr;
    // The widget wraps a ready-made toolkit control.
    bool Wrapped = false;
    // The non-client area of the window.
    TWindowFrame Frame;

    // The pointer the widget came with, which the default answer to
    // WM_SETCURSOR gives back.
    QCursor OwnCursor;
    bool OwnCursorKnown = false;
    void RememberOwnCursor() {
        if (OwnCursorKnown || !Widget) return;
        OwnCursor = Widget->cursor();
        OwnCursorKnown = true;
    }

    bool Translate(QEvent* event);
    // While the control takes the bounds the window system gave its
    // window: the widget is not placed again.
    bool FollowingWindow = false;
    // The toolkit's own handling of the event behind `message`, once.
    void DefaultFor(const TMessage& message);

private:
    bool Paint(QEvent* event);
    // A wrapped widget paints itself; a frame of the window's own is then
    // painted over its edge.
    bool WrappedPaint(QEvent* event);
    bool Mouse(QMouseEvent* event);
    bool Key(QKeyEvent* event);
    bool InputMethod(QInputMethodEvent* event);
    void FollowWindowGeometry();
    void FitFormWithItsFrame();
    bool Focus(QEvent* event);
    bool Wheel(QEvent* event);
    bool CurrentDone = false;
    UINT CurrentMsg = WM_NULL;  // the message the current event became
    // While a key goes through the pipeline: what reached DefaultHandler.
    bool KeyMode = false;
    bool KeyReached = false;
    bool CharReached = false;
    char ReachedChar = 0;
};

// A widget whose events go through the bridge.
template <class QBase>
class TBridgedWidget : public QBase {
public:
    TBridgedWidget(TWindowBridge* bridge, QWidget* parent) : QBase(parent), FBridge(bridge) {
        FBridge->Widget = this;
        FBridge->BaseEvent = [this](QEvent* e) { return QBase::event(e); };
    }
    ~TBridgedWidget() override { FBridge->Widget = nullptr; }

protected:
    bool event(QEvent* e) override {
        if (!FBridge->Control) return QBase::event(e);
        return FBridge->Translate(e);
    }
    // The layer walks the tab order itself.
    bool focusNextPrevChild(bool) override { return false; }

private:
    TWindowBridge* FBridge;
};

// The screen point of the last mouse event the layer translated (the
// toolkit's pointer position before the first).
TPoint LastMousePosition();

// Makes the toolkit's application object if there is none yet.
void EnsureToolkit();
bool ToolkitStarted();

// The window registry: handles are never reused, so a stale handle finds nothing.
HWND RegisterWindow(TWinControl* control);
void UnregisterWindow(HWND window);
// The layer forgets timers, capture and focus of a window being destroyed.
void ForgetWindow(HWND window);

// Virtual key and shift state of a toolkit key event.
int VirtualKeyOf(const QKeyEvent& event);
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
WPARAM MouseKeysOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
TShiftState ShiftOfMouseKeys(WPARAM keys);

QString ToQt(const AnsiString& text);
// The toolkit's font for one of ours: the same stand-in face as the canvas
// (the face alias table), the same em, no hinting and no kerning, so a
// text the canvas measured fits what the toolkit draws.
QFont ToQtFont(const TFont& font);
AnsiString FromQt(const QString& text);
// The pixels of an image surface, shared with it (valid while it lives).
QImage ImageOf(TDeviceContext& context);

}  // namespace brassel_windows_detail
