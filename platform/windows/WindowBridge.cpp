#include "platform/windows/detail/WindowBridge_p.h"

#include <cairo.h>

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/detail/FontFaces.h"
#include "platform/windows/Forms.h"
#include "platform/windows/detail/MessageLoop_p.h"

namespace brassel_windows_detail {

namespace {

HWND HandleOfWidget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("brlHandle");
        if (v.isValid()) return static_cast<HWND>(v.toULongLong());
    }
    return 0;
}

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button) {
    const int column = button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : 0;
    static constexpr UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static constexpr UINT doubles[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    switch (type) {
        case QEvent::MouseButtonPress: return downs[column];
        case QEvent::MouseButtonRelease: return ups[column];
        case QEvent::MouseButtonDblClick: return doubles[column];
        default: return WM_MOUSEMOVE;
    }
}

// The graphic child a mouse message of a window is meant for: the one that
// took the press keeps the mouse until the release.
TGraphicControl* GraphicPressed = nullptr;
TControl* GraphicHovered = nullptr;
QPoint LastMouse;
bool LastMouseKnown = false;

}  // namespace

bool TWindowBridge::Translate(QEvent* event) {
    QEvent* savedEvent = Current;
    const bool savedDone = CurrentDone;
    const UINT savedMsg = CurrentMsg;
    Current = event;
    CurrentDone = false;
    CurrentMsg = WM_NULL;
    bool result = true;
    try {
        switch (event->type()) {
            case QEvent::Paint: result = Wrapped ? WrappedPaint(event) : Paint(event); break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: result = Mouse(static_cast<QMouseEvent*>(event)); break;
            case QEvent::KeyPress:
            case QEvent::KeyRelease: result = Key(static_cast<QKeyEvent*>(event)); break;
            case QEvent::InputMethod: result = InputMethod(static_cast<QInputMethodEvent*>(event)); break;
            case QEvent::FocusIn:
            case QEvent::FocusOut: result = Focus(event); break;
            case QEvent::Wheel: result = Wheel(event); break;
            case QEvent::Enter:
                CurrentMsg = CM_MOUSEENTER;
                Control->Perform(CM_MOUSEENTER);
                if (!CurrentDone) BaseEvent(event);
                break;
            case QEvent::Leave:
                if (GraphicHovered && Control->ContainsControl(GraphicHovered)) {
                    GraphicHovered->Perform(CM_MOUSELEAVE);
                    GraphicHovered = nullptr;
                }
                CurrentMsg = CM_MOUSELEAVE;
                Control->Perform(CM_MOUSELEAVE);
                if (!CurrentDone) BaseEvent(event);
                break;
            case QEvent::Close:
                // The form decides (CloseQuery, OnClose); the toolkit never
                // closes a window on its own.
                event->ignore();
                Control->Perform(WM_CLOSE);
                break;
            case QEvent::Move:
            case QEvent::Resize:
                result = BaseEvent(event);
                if (Widget && Widget->isWindow() && event->spontaneous()) FollowWindowGeometry();
                if (event->type() == QEvent::Move && event->spontaneous()) FitFormWithItsFrame();
                break;
            case QEvent::WindowStateChange:
                result = BaseEvent(event);
                if (auto* form = dynamic_cast<TCustomForm*>(Control); form && Widget) {
                    const Qt::WindowStates state = Widget->windowState();
                    form->WindowStateFollowed(state & Qt::WindowMinimized   ? wsMinimized
                                              : state & Qt::WindowMaximized ? wsMaximized
                                                                            : wsNormal);
                }
                break;
            case QEvent::ShortcutOverride:
                // Every key reaches the pipeline as a key press.
                event->accept();
                break;
            default: result = BaseEvent(event);
        }
    } catch (const Exception& e) {
        if (Control) Application->HandleException(Control, e);
    }
    Current = savedEvent;
    CurrentDone = savedDone;
    CurrentMsg = savedMsg;
    return result;
}

// The window manager moved or sized the window (the user, a maximize, its
// own placement): the form takes those bounds, lays its children out again
// and hears WM_MOVE and WM_SIZE. The widget is not told back: a bounds
// change of the program that the window system has not answered yet would
// otherwise be undone by an answer to an older one.
void TWindowBridge::FollowWindowGeometry() {
    const QRect g = Widget->geometry();
    if (g.x() == Control->Left() && g.y() == Control->Top() && g.width() == Control->Width() &&
        g.height() == Control->Height())
        return;
    const bool moved = g.x() != Control->Left() || g.y() != Control->Top();
    const bool saved = FollowingWindow;
    FollowingWindow = true;
    try {
        Control->SetBounds(g.x(), g.y(), g.width(), g.height());
    } catch (...) {
        FollowingWindow = saved;
        throw;
    }
    FollowingWindow = saved;
    if (moved && Widget) Control->Perform(WM_MOVE, 0, MakeLParam(g.x(), g.y()));
}

// The window manager placed the window, and its frame is known by then: a
// form fitted into the work area without its frame is fitted again.
void TWindowBridge::FitFormWithItsFrame() {
    auto* form = dynamic_cast<TCustomForm*>(Control);
    if (form && Widget && Widget->isWindow() && form->WindowState() == wsNormal) form->FitIntoWorkArea();
}

void TWindowBridge::DefaultFor(const TMessage& message) {
    if (KeyMode) {
        switch (message.Msg) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_KEYUP:
            case WM_SYSKEYUP: KeyReached = true; return;
            case WM_CHAR:
                CharReached = true;
                ReachedChar = static_cast<char>(message.WParam & 0xFF);
                return;
            // An Alt character no accelerator took types nothing, as the
            // platform's editors only beep at it.
            case WM_SYSCHAR: return;
            default: break;
        }
    }
    if (message.Msg == WM_SETCURSOR) {
        RememberOwnCursor();
        if (Widget && Widget->cursor().shape() != OwnCursor.shape()) Widget->setCursor(OwnCursor);
        return;
    }
    // Only a wrapped control has handling of its own to fall back on, and
    // only for the message its current event became.
    if (!Wrapped || !Current || CurrentDone || message.Msg != CurrentMsg) return;
    CurrentDone = true;
    BaseEvent(Current);
}

QImage ImageOf(TDeviceContext& context) {
    cairo_surface_t* surface = context.Surface();
    cairo_surface_flush(surface);
    const TRect b = context.Bounds();
    return QImage(cairo_image_surface_get_data(surface), b.Width(), b.Height(), cairo_image_surface_get_stride(surface),
                  QImage::Format_RGB32);
}

// The frame comes from its kept picture, painted again on WM_NCPAINT when
// it is out of date; the client area is painted on WM_PAINT, on a surface
// of its own whose origin is the client's top-left corner.
bool TWindowBridge::Paint(QEvent* event) {
    auto* paint = static_cast<QPaintEvent*>(event);
    QWidget* widget = Widget;
    const TRect c = PartsOf(Frame, widget->width(), widget->height()).Client;
    const QRegion client(c.Left, c.Top, c.Width(), c.Height());
    const QRegion frameArea = paint->region() - client;
    const bool frame = Frame.HasNonClient() && !frameArea.isEmpty();
    if (frame && !(Frame.Valid && Frame.Surface)) {
        Frame.Valid = true;
        Frame.Painting = true;
        try {
            Control->Perform(WM_NCPAINT, 1);
        } catch (...) {
            if (Widget) Frame.Painting = false;
            throw;
        }
        if (!Widget) return true;  // the window went while it painted
        Frame.Painting = false;
    }
    std::unique_ptr<TDeviceContext> context;
    const QRect bounds = (paint->region() & client).boundingRect().translated(-c.Left, -c.Top);
    if (!bounds.isEmpty()) {
        context = TDeviceContext::CreateImage(std::max(c.Width(), 1), std::max(c.Height(), 1));
        context->SetClipRect(TRect{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1});
        Control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(context.get()));
        if (!Widget) return true;
    }
    QPainter painter(widget);
    if (frame && Frame.Surface) {
        painter.setClipRegion(frameArea);
        painter.drawImage(0, 0, ImageOf(*Frame.Surface));
    }
    if (context) {
        painter.setClipRegion(paint->region() & client);
        painter.drawImage(c.Left, c.Top, ImageOf(*context));
    }
    return true;
}

bool TWindowBridge::WrappedPaint(QEvent* event) {
    const bool result = BaseEvent(event);
    if (!Widget || !Frame.HasNonClient()) return result;
    QWidget* widget = Widget;
    const TRect c = PartsOf(Frame, widget->width(), widget->height()).Client;
    const QRegion frameArea =
        static_cast<QPaintEvent*>(event)->region() - QRegion(c.Left, c.Top, c.Width(), c.Height());
    if (frameArea.isEmpty()) return result;
    if (!(Frame.Valid && Frame.Surface)) {
        Frame.Valid = true;
        Frame.Painting = true;
        try {
            Control->Perform(WM_NCPAINT, 1);
        } catch (...) {
            if (Widget) Frame.Painting = false;
            throw;
        }
        if (!Widget) return result;
        Frame.Painting = false;
    }
    if (!Frame.Surface) return result;
    QPainter painter(widget);
    painter.setClipRegion(frameArea);
    painter.drawImage(0, 0, ImageOf(*Frame.Surface));
    return result;
}

namespace {

UINT NonClientMessage(UINT msg) {
    switch (msg) {
        case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
        case WM_LBUTTONUP: return WM_NCLBUTTONUP;
        case WM_LBUTTONDBLCLK: return WM_NCLBUTTONDBLCLK;
        case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
        case WM_RBUTTONUP: return WM_NCRBUTTONUP;
        case WM_MOUSEMOVE: return WM_NCMOUSEMOVE;
        default: return WM_NULL;
    }
}

}  // namespace

bool TWindowBridge::Mouse(QMouseEvent* event) {
    // A pressed scroll bar of this window keeps the mouse until the release.
    if (FrameTrackMouse(Control, Frame, event)) {
        event->accept();
        return true;
    }
    TWinControl* target = Control;
    QPoint pos = event->position().toPoint();
    const UINT msg = MouseMessage(event->type(), event->button());
    LastMouse = event->globalPosition().toPoint();
    LastMouseKnown = true;
    const HWND capture = GetCapture();
    if (capture && capture != Control->Handle()) {
        if (TWinControl* captured = FindControl(capture); captured && captured->Widget()) {
            target = captured;
            pos = captured->Widget()->mapFromGlobal(event->globalPosition().toPoint());
        }
    } else if (!capture) {
        // Without the capture the window says what the point is on; only
        // its client area has client mouse messages.
        const QPoint global = event->globalPosition().toPoint();
        const LPARAM screen = MakeLParam(global.x(), global.y());
        const LRESULT hit = Control->Perform(WM_NCHITTEST, 0, screen);
        if (msg == WM_MOUSEMOVE) {
            Control->Perform(WM_SETCURSOR, Control->Handle(), MakeLParam(static_cast<int>(hit), WM_MOUSEMOVE));
            if (!Widget) return true;
        }
        if (hit != HTCLIENT) {
            if (const UINT nc = NonClientMessage(msg); nc != WM_NULL && Widget)
                Control->Perform(nc, static_cast<WPARAM>(hit), screen);
            event->accept();
            return true;
        }
    }
    if (TWindowBridge* b = Of(target); b && b->Frame.HasNonClient()) {
        const TRect c = PartsOf(b->Frame, target->Width(), target->Height()).Client;
        pos -= QPoint(c.Left, c.Top);
    }
    const WPARAM keys = MouseKeysOf(event->modifiers(), event->buttons());
    TControl* receiver = target;
    TPoint local{pos.x(), pos.y()};
    if (GraphicPressed && target->ContainsControl(GraphicPressed)) {
        receiver = GraphicPressed;
    } else if (TControl* child = target->ControlAtPos(local); dynamic_cast<TGraphicControl*>(child)) {
        receiver = child;
    }
    if (msg == WM_MOUSEMOVE && receiver != GraphicHovered && (receiver != target || GraphicHovered)) {
        TControl* previous = GraphicHovered;
        GraphicHovered = receiver == target ? nullptr : receiver;
        if (previous) previous->Perform(CM_MOUSELEAVE);
        if (GraphicHovered) GraphicHovered->Perform(CM_MOUSEENTER);
    }
    if (receiver != target) {
        local.X -= receiver->Left();
        local.Y -= receiver->Top();
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) GraphicPressed = static_cast<TGraphicControl*>(receiver);
    }
    if (msg == WM_LBUTTONUP) GraphicPressed = nullptr;
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        // A press ends the modes of the control that has the focus (an
        // open popup, a tracked button); the sender tells it whose press
        // it was, so that a press in its own popup does not.
        if (TWinControl* focused = FindControl(GetFocus()))
            focused->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(receiver));
        if (!Widget) return true;
    }
    if (receiver == Control) CurrentMsg = msg;
    receiver->Perform(msg, keys, MakeLParam(local.X, local.Y));
    // The window took the mouse: the toolkit hands it to no parent.
    event->accept();
    return true;
}

bool TWindowBridge::Key(QKeyEvent* event) {
    const int key = VirtualKeyOf(*event);
    const TShiftState shift = ShiftOf(event->modifiers());
    const bool alt = shift.Contains(ssAlt) && !shift.Contains(ssCtrl);
    const bool press = event->type() == QEvent::KeyPress;
    // A held key repeats its press alone; the toolkit's releases between
    // the repeats are none of the platform's.
    if (!press && event->isAutoRepeat()) return true;
    if (key == 0 && event->text().isEmpty()) return BaseEvent(event);
    char ch = 0;
    if (press && !event->text().isEmpty()) {
        const AnsiString text = FromQt(event->text());
        ch = text.empty() ? 0 : text[0];
    }
    // Alt with a letter: the character is the letter itself.
    if (press && alt && (ch == 0 || static_cast<unsigned char>(ch) < 32) && key >= 'A' && key <= 'Z')
        ch = static_cast<char>(key - 'A' + 'a');
    const LPARAM keyData = KeyLParam(shift, std::max(event->count(), 1), event->isAutoRepeat());
    const bool savedMode = KeyMode;
    KeyMode = true;
    KeyReached = false;
    CharReached = false;
    ReachedChar = 0;
    QWidget* widget = Widget;
    try {
        if (press) Application->DeliverKeyDown(Control, key, shift, ch, keyData, alt);
        else Application->DeliverKeyUp(Control, key, shift, keyData, alt);
    } catch (...) {
        KeyMode = savedMode;
        throw;
    }
    KeyMode = savedMode;
    if (!Wrapped || !Widget || Widget != widget || !(KeyReached || (press && CharReached))) return true;
    // A wrapped control sees the key with the character the pipeline left:
    // the toolkit's own text when it went through unchanged, so that a
    // character the 8-bit text cannot hold still reaches the toolkit's
    // editor as itself. A key taken before its character only brings the
    // character.
    QString text;
    if (press && CharReached && ReachedChar)
        text = ReachedChar == ch ? event->text() : ToQt(AnsiString(1, ReachedChar));
    const int passedKey = KeyReached ? event->key() : Qt::Key_unknown;
    QKeyEvent passed(event->type(), passedKey, event->modifiers(), event->nativeScanCode(), event->nativeVirtualKey(),
                     event->nativeModifiers(), text, event->isAutoRepeat(), static_cast<quint16>(event->count()));
    return BaseEvent(&passed);
}

// A composed character (a dead key and its letter) or an input method's
// text arrives without a key: each character goes through WM_CHAR, and a
// wrapped control then takes what the pipeline left of the text.
bool TWindowBridge::InputMethod(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (commit.isEmpty()) return BaseEvent(event);
    QString reached;
    QWidget* widget = Widget;
    const bool savedMode = KeyMode;
    KeyMode = true;
    try {
        for (const QChar c : commit) {
            const AnsiString ansi = FromQt(QString(c));
            CharReached = false;
            ReachedChar = 0;
            Application->DeliverChar(Control, ansi.empty() ? '?' : ansi[0], KeyLParam(TShiftState(), 1, false));
            if (!Widget || Widget != widget) break;
            if (CharReached && ReachedChar)
                reached += ReachedChar == ansi[0] ? QString(c) : ToQt(AnsiString(1, ReachedChar));
        }
    } catch (...) {
        KeyMode = savedMode;
        throw;
    }
    KeyMode = savedMode;
    if (!Wrapped || !Widget || Widget != widget) return true;
    QInputMethodEvent passed(event->preeditString(), event->attributes());
    passed.setCommitString(reached, event->replacementStart(), event->replacementLength());
    return BaseEvent(&passed);
}

bool TWindowBridge::Focus(QEvent* event) {
    // A toolkit popup that opens or closes without a focus widget of its
    // own moves no focus: the toolkit only tells the focus widget that the
    // popup has the keyboard for a while, and the control keeps its focus.
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason && QApplication::focusWidget() == Widget)
        return true;
    const HWND self = Control->Handle();
    if (event->type() == QEvent::FocusOut) {
        const HWND winner = HandleOfWidget(QApplication::focusWidget());
        NoteFocusLost(self);
        CurrentMsg = WM_KILLFOCUS;
        Control->Perform(WM_KILLFOCUS, winner);
    } else {
        const HWND loser = NoteFocusGained(self);
        CurrentMsg = WM_SETFOCUS;
        Control->Perform(WM_SETFOCUS, loser);
    }
    if (!CurrentDone && Widget) BaseEvent(event);
    return true;
}

bool TWindowBridge::Wheel(QEvent* event) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint global = wheel->globalPosition().toPoint();
    Application->DeliverWheel(Control, wheel->angleDelta().y(), ShiftOf(wheel->modifiers(), wheel->buttons()),
                              TPoint{global.x(), global.y()});
    return true;
}

TPoint LastMousePosition() {
    const QPoint p = LastMouseKnown || !ToolkitStarted() ? LastMouse : QCursor::pos();
    return TPoint{p.x(), p.y()};
}

void EnsureToolkit() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "brassel";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QApplication::setDoubleClickInterval(500);
    QApplication::setStyle("Fusion");
}

bool ToolkitStarted() { return QCoreApplication::instance() != nullptr; }

int VirtualKeyOf(const QKeyEvent& event) {
    const int k = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (keypad) {
        switch (k) {
            case Qt::Key_Plus: return VK_ADD;
            case Qt::Key_Minus: return VK_SUBTRACT;
            case Qt::Key_Asterisk: return VK_MULTIPLY;
            case Qt::Key_Slash: return VK_DIVIDE;
            case Qt::Key_Period:
            case Qt::Key_Comma: return VK_DECIMAL;
            default:
                if (k >= Qt::Key_0 && k <= Qt::Key_9) return VK_NUMPAD0 + (k - Qt::Key_0);
        }
    }
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return VK_F1 + (k - Qt::Key_F1);
    struct TKeyPair {
        int Qt;
        int Vk;
    };
    // The characters of the punctuation keys, with and without Shift, name
    // the key they lie on; the shifted digits name their digit.
    static constexpr TKeyPair pairs[] = {
        {Qt::Key_Backspace, VK_BACK},
        {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},
        {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},
        {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},
        {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},
        {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_Semicolon, VK_OEM_1},
        {Qt::Key_Colon, VK_OEM_1},
        {Qt::Key_Plus, VK_OEM_PLUS},
        {Qt::Key_Equal, VK_OEM_PLUS},
        {Qt::Key_Comma, VK_OEM_COMMA},
        {Qt::Key_Less, VK_OEM_COMMA},
        {Qt::Key_Minus, VK_OEM_MINUS},
        {Qt::Key_Underscore, VK_OEM_MINUS},
        {Qt::Key_Period, VK_OEM_PERIOD},
        {Qt::Key_Greater, VK_OEM_PERIOD},
        {Qt::Key_Slash, VK_OEM_2},
        {Qt::Key_Question, VK_OEM_2},
        {Qt::Key_QuoteLeft, VK_OEM_3},
        {Qt::Key_AsciiTilde, VK_OEM_3},
        {Qt::Key_BracketLeft, VK_OEM_4},
        {Qt::Key_BraceLeft, VK_OEM_4},
        {Qt::Key_Backslash, VK_OEM_5},
        {Qt::Key_Bar, VK_OEM_5},
        {Qt::Key_BracketRight, VK_OEM_6},
        {Qt::Key_BraceRight, VK_OEM_6},
        {Qt::Key_Apostrophe, VK_OEM_7},
        {Qt::Key_QuoteDbl, VK_OEM_7},
        {Qt::Key_Exclam, '1'},
        {Qt::Key_At, '2'},
        {Qt::Key_NumberSign, '3'},
        {Qt::Key_Dollar, '4'},
        {Qt::Key_Percent, '5'},
        {Qt::Key_AsciiCircum, '6'},
        {Qt::Key_Ampersand, '7'},
        {Qt::Key_Asterisk, '8'},
        {Qt::Key_ParenLeft, '9'},
        {Qt::Key_ParenRight, '0'},
    };
    for (const auto& p : pairs)
        if (p.Qt == k) return p.Vk;
    // Any other key that brings a character (a letter of the layout, one
    // reached through AltGr) is still a key: its character follows it.
    if (!event.text().isEmpty() && event.text().at(0).isPrint()) return VK_PACKET;
    return 0;
}

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState s;
    if (modifiers & Qt::ShiftModifier) s.Include(ssShift);
    if (modifiers & Qt::ControlModifier) s.Include(ssCtrl);
    if (modifiers & Qt::AltModifier) s.Include(ssAlt);
    if (buttons & Qt::LeftButton) s.Include(ssLeft);
    if (buttons & Qt::RightButton) s.Include(ssRight);
    if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
    return s;
}

WPARAM MouseKeysOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

TShiftState ShiftOfMouseKeys(WPARAM keys) {
    TShiftState s;
    if (keys & MK_SHIFT) s.Include(ssShift);
    if (keys & MK_CONTROL) s.Include(ssCtrl);
    if (keys & MK_LBUTTON) s.Include(ssLeft);
    if (keys & MK_RBUTTON) s.Include(ssRight);
    if (keys & MK_MBUTTON) s.Include(ssMiddle);
    return s;
}

QString ToQt(const AnsiString& text) {
    const UnicodeString u = AnsiToUnicode(text);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

QFont ToQtFont(const TFont& font) {
    const bool bold = font.Style().Contains(fsBold);
    const bool italic = font.Style().Contains(fsItalic);
    QFont f(QString::fromStdString(StandInFamily(font.Name())));
    const TFontFaceInfo& face = FindFontFace(font.Name(), bold, italic);
    double em = 16;
    if (font.Height() < 0) em = -font.Height();
    if (font.Height() > 0) em = font.Height() * face.UnitsPerEm / (face.Ascent + face.Descent);
    f.setPixelSize(std::max(1, static_cast<int>(em + 0.5)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(font.Style().Contains(fsUnderline));
    f.setStrikeOut(font.Style().Contains(fsStrikeOut));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

AnsiString FromQt(const QString& text) {
    const UnicodeString u(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
    return UnicodeToAnsi(u);
}

}  // namespace brassel_windows_detail
