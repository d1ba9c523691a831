#include "platform/windows/Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

#include "platform/Clock.h"
#include "platform/windows/ActnList.h"
#include "platform/windows/SystemMetrics.h"
#include "platform/windows/detail/MessageLoop_p.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

TExceptionShower ApplicationExceptionShower;

WPARAM KeyWParam(int key, TShiftState shift) {
    WPARAM w = static_cast<WPARAM>(key & 0xFFFF);
    if (shift.Contains(ssShift)) w |= WPARAM(1) << 16;
    if (shift.Contains(ssCtrl)) w |= WPARAM(1) << 17;
    return w;
}

TShiftState KeyMessageShift(const TMessage& message) {
    TShiftState s;
    if (message.LParam & KF_ALTDOWN_BIT) s.Include(ssAlt);
    if ((message.WParam >> 16) & 1) s.Include(ssShift);
    if ((message.WParam >> 17) & 1) s.Include(ssCtrl);
    return s;
}

LPARAM KeyLParam(TShiftState shift, int repeatCount, bool wasDown) {
    LPARAM l = repeatCount & 0xFFFF;
    if (shift.Contains(ssAlt)) l |= KF_ALTDOWN_BIT;
    if (wasDown) l |= KF_REPEAT_BIT;
    return l;
}

namespace {

std::atomic<int> BeepCount{0};

bool IsDialogKey(int key) {
    switch (key) {
        case VK_TAB:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_RETURN:
        case VK_ESCAPE: return true;
        default: return false;
    }
}

bool ControlClaims(LRESULT code, int key) {
    if (key == VK_RETURN || key == VK_ESCAPE) return code & DLGC_WANTALLKEYS;
    if (key == VK_TAB) return code & DLGC_WANTTAB;
    if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) return code & DLGC_WANTARROWS;
    return false;
}

}  // namespace

void MessageBeep(unsigned) { ++BeepCount; }
int MessageBeepCount() { return BeepCount.load(); }

// --- TCustomForm ---------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
    Destroying();
    FActiveControl = nullptr;
    FFocusedControl = nullptr;
}

void TCustomForm::CreateParams(TCreateParams& params) { params.Popup = true; }

void TCustomForm::ChangeScale(int m, int d) {
    if (!ChangesScale(m, d)) return;
    DisableAlign();
    try {
        for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(m, d);
        SetClientWidth(MulDiv(ClientWidth(), m, d));
        SetClientHeight(MulDiv(ClientHeight(), m, d));
        if (!ParentFont()) Font()->SetSize(MulDiv(Font()->Size(), m, d));
        for (int i = 0; i < ControlCount(); ++i) Controls(i)->UpdateAnchorRules();
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

namespace {

Qt::WindowStates QtWindowState(TWindowState state) {
    switch (state) {
        case wsMaximized: return Qt::WindowMaximized;
        case wsMinimized: return Qt::WindowMinimized;
        default: return Qt::WindowNoState;
    }
}

// A fixed-border window's size hints say it cannot be resized (minimum and
// maximum the same), which is what X window managers go by.
void FixSize(QWidget* w, int width, int height) { w->setFixedSize(std::max(width, 1), std::max(height, 1)); }

}  // namespace

QWidget* TCustomForm::CreateWidget(QWidget*) {
    auto* w = new TBridgedWidget<QWidget>(Bridge(), nullptr);
    Qt::WindowFlags flags = Qt::Window;
    if (FBorderStyle == bsDialog) flags |= Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    if (FixedBorder()) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (FBorderStyle == bsSingle && (FBorderIcons & (1u << biMinimize))) flags |= Qt::WindowMinimizeButtonHint;
        if (FBorderIcons & (1u << biSystemMenu)) flags |= Qt::WindowSystemMenuHint;
        FixSize(w, Width(), Height());
    }
    w->setWindowFlags(flags);
    w->setWindowTitle(ToQt(Caption()));
    return w;
}

void TCustomForm::BoundsChanged() {
    if (QWidget* w = Widget(); w && FixedBorder()) FixSize(w, Width(), Height());
    TWinControl::BoundsChanged();
}

void TCustomForm::CreateWnd() { TWinControl::CreateWnd(); }

bool TCustomForm::Active() const {
    QWidget* w = Widget();
    return w && w->isActiveWindow();
}

void TCustomForm::SetWindowState(TWindowState state) {
    FWindowState = state;
    QWidget* w = Widget();
    if (!w) return;
    w->setWindowState(QtWindowState(state));
}

void TCustomForm::VisibleChanged() {
    if (Visible()) ShowForm();
    else HideForm();
}

namespace {

// Whether `control` is still among the controls under `parent`, found by
// walking down from the parent: the pointer itself may be stale.
bool HoldsControl(const TWinControl* parent, const TWinControl* control) {
    if (!control) return false;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* child = parent->Controls(i);
        if (child == control) return true;
        if (auto* holder = dynamic_cast<const TWinControl*>(child))
            if (HoldsControl(holder, control)) return true;
    }
    return false;
}

}  // namespace

namespace {

// The window manager's frame round a window, once the window system knows
// it (after the window is first shown under X).
QMargins FrameMarginsOf(QWidget* w) {
    QWindow* window = w ? w->windowHandle() : nullptr;
    return window ? window->frameMargins() : QMargins();
}

}  // namespace

TRect TCustomForm::BoundsOnWorkArea(const TRect& bounds) const {
    const TRect work = Screen->WorkAreaRect();
    const QMargins frame = FrameMarginsOf(Widget());
    const int roomWidth = std::max(work.Width() - frame.left() - frame.right(), 0);
    const int roomHeight = std::max(work.Height() - frame.top() - frame.bottom(), 0);
    const int width = std::clamp(bounds.Width(), 0, roomWidth), height = std::clamp(bounds.Height(), 0, roomHeight);
    const int left = std::clamp(bounds.Left, work.Left + frame.left(), work.Right - frame.right() - width);
    const int top = std::clamp(bounds.Top, work.Top + frame.top(), work.Bottom - frame.bottom() - height);
    return TRect{left, top, left + width, top + height};
}

// A form larger than the work area (a large font, a scale factor) is cut
// to it, frame included, and kept inside it; what no longer fits is reached
// by scrolling, the children keeping the layout of the client size the
// form was made with. The scroll bar one way takes room the other way: the
// form grows by it where the work area lets it. A form that fits by its
// size is first made smaller, as far as its constraints let it, so that
// only what its smallest size cuts off scrolls. The form's bounds are its
// client's, so a form placed at the work area's corner has its frame past
// it: once the frame is first known after a show, the form is moved in,
// and after that the user's own moves are left alone.
void TCustomForm::FitIntoWorkArea() {
    const TRect work = Screen->WorkAreaRect();
    const QMargins frame = FrameMarginsOf(Widget());
    const int roomWidth = work.Width() - frame.left() - frame.right();
    const int roomHeight = work.Height() - frame.top() - frame.bottom();
    if (roomWidth <= 0 || roomHeight <= 0) return;
    if (FFitsBySize && !Scrolls() && (Height() > roomHeight || Width() > roomWidth))
        SetBounds(Left(), Top(), std::min(Width(), roomWidth), std::min(Height(), roomHeight));
    const bool tall = Height() > roomHeight, wide = Width() > roomWidth;
    const bool place = FPlacingFrame && !frame.isNull();
    if (place) FPlacingFrame = false;
    if (!tall && !wide && !place) return;
    int width = Width(), height = Height();
    if ((tall || wide) && !Scrolls()) {
        FScrollExtent = TPoint{ClientWidth(), ClientHeight()};
        if (tall) width += GetSystemMetrics(SM_CXVSCROLL);
        if (wide) height += GetSystemMetrics(SM_CYHSCROLL);
    }
    width = std::min(width, roomWidth);
    height = std::min(height, roomHeight);
    // The work area wins over the smallest size the form was given: what
    // it cuts off is reached by scrolling.
    if (Constraints()->MinWidth() > width) Constraints()->SetMinWidth(width);
    if (Constraints()->MinHeight() > height) Constraints()->SetMinHeight(height);
    const TRect fitted = BoundsOnWorkArea(TRect{Left(), Top(), Left() + width, Top() + height});
    SetBounds(fitted.Left, fitted.Top, fitted.Width(), fitted.Height());
    UpdateScrollBars();
}

// Under X the window manager tells the frame round a window in a property
// of the window that the toolkit reads without telling the widget, and it
// may keep the window where it was asked to be, so no event need follow:
// the frame is looked for after the show, for ten seconds at most (a
// desktop without a window manager gives no frame).
void TCustomForm::FitAgainWhenTheFrameIsKnown() {
    QWidget* w = Widget();
    if (!FrameMarginsOf(w).isNull()) return;
    auto* poll = new QTimer(w);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, w, [this, w, poll, tries] {
        const bool known = !FrameMarginsOf(w).isNull();
        if (known && FWindowState == wsNormal) FitIntoWorkArea();
        if (!known && ++*tries < 200) return;
        poll->stop();
        poll->deleteLater();
    });
    poll->start(50);
}

void TCustomForm::ShowForm() {
    HandleNeeded();
    FPlacingFrame = FWindowState == wsNormal;
    FitIntoWorkArea();
    if (FPosition == poScreenCenter)
        SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
    QWidget* w = Widget();
    w->setWindowTitle(ToQt(Caption()));
    w->setGeometry(Left(), Top(), std::max(Width(), 1), std::max(Height(), 1));
    // The toolkit focuses a widget of its own choosing as the window comes
    // up, and the form follows it; the control the form was told to start
    // on is remembered and focused afterwards the ordinary way, so that a
    // control entered meanwhile is also left.
    TWinControl* wanted = FActiveControl;
    // The state set before the window existed comes with its first show;
    // the bounds set stay the restored ones.
    if (FWindowState != wsNormal) w->setWindowState(QtWindowState(FWindowState));
    w->show();
    // Some window systems know the frame as soon as the window is shown.
    if (FWindowState == wsNormal) FitIntoWorkArea();
    if (FPlacingFrame) FitAgainWhenTheFrameIsKnown();
    w->raise();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    TWinControl* shown = FActiveControl;
    if (OnShow) OnShow(this);
    TWinControl* first = FActiveControl;
    const bool toolkitsChoice = first == shown;
    if (toolkitsChoice && HoldsControl(this, wanted) && wanted->CanFocus()) first = wanted;
    // The toolkit may pick a control that Tab passes by (a read-only text
    // shown for reading): the form starts on its first tab stop then, as
    // the keys Enter and Esc of a dialog expect.
    else if (toolkitsChoice && first && !first->TabStop()) first = nullptr;
    if (!first || !first->CanFocus()) first = FindNextControl(nullptr, true, true, false);
    if (first) first->SetFocus();
}

void TCustomForm::HideForm() {
    QWidget* w = Widget();
    if (!w) return;
    w->hide();
    if (OnHide) OnHide(this);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control == FActiveControl) return;
    if (control && (!ContainsControl(control) || control == this))
        throw EInvalidOperation(u"The control is not on this form");
    if (!Visible() || !HandleAllocated()) {
        FActiveControl = control;
        if (OnActiveControlChange) OnActiveControlChange(this);
        return;
    }
    if (control) control->SetFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
    if (!control || !control->CanFocus()) return;
    if (!Visible() || !HandleAllocated()) {
        SetActiveControl(control);
        return;
    }
    QWidget* w = control->Widget();
    if (!w) return;
    if (w->hasFocus()) {
        SetFocusedControl(control);
        return;
    }
    w->setFocus(Qt::OtherFocusReason);
}

void TCustomForm::ControlRemoved(TWinControl* control) {
    if (FActiveControl && control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
    if (FFocusedControl && control->ContainsControl(FFocusedControl)) FFocusedControl = nullptr;
}

namespace {

// Every control of the form hears which control has the focus now (the
// buttons decide which one Enter presses).
void NotifyFocusChanged(TWinControl* parent, TWinControl* focused) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        c->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(focused));
        if (auto* w = dynamic_cast<TWinControl*>(c)) NotifyFocusChanged(w, focused);
    }
}

}  // namespace

// The focus moved to `control` in the window system: the containers and
// the control it left hear CM_EXIT, those it entered CM_ENTER. An exit
// that raises keeps the focus where it was, and the error is shown.
void TCustomForm::SetFocusedControl(TWinControl* control) {
    if (control == FFocusedControl) return;
    TWinControl* old = FFocusedControl;
    FFocusedControl = control;
    try {
        for (TWinControl* c = old; c && c != this && !(control && c->ContainsControl(control)); c = c->Parent())
            c->Perform(CM_EXIT);
    } catch (const Exception& e) {
        FFocusedControl = old;
        Application->HandleException(old, e);
        if (old && old->Widget()) old->Widget()->setFocus(Qt::OtherFocusReason);
        return;
    }
    FActiveControl = control;
    if (OnActiveControlChange) OnActiveControlChange(this);
    NotifyFocusChanged(this, control);
    if (!control) return;
    ScrollInView(control);
    std::vector<TWinControl*> entered;
    for (TWinControl* c = control; c && c != this && !(old && c->ContainsControl(old)); c = c->Parent())
        entered.push_back(c);
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) (*it)->Perform(CM_ENTER);
}

void TCustomForm::CMDialogKey(TMessage& m) {
    const int key = static_cast<int>(m.WParam & 0xFFFF);
    const bool shift = (m.WParam >> 16) & 1;
    const bool ctrl = (m.WParam >> 17) & 1;
    const bool alt = m.LParam & KF_ALTDOWN_BIT;
    if (key == VK_TAB && !ctrl && !alt) {
        SelectNext(FActiveControl, !shift, true);
        m.Result = 1;
        return;
    }
    if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && FActiveControl) {
        if (TWinControl* parent = FActiveControl->Parent())
            parent->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
        m.Result = 1;
        return;
    }
    TWinControl::CMDialogKey(m);
}

void TCustomForm::CMRelease(TMessage&) { delete this; }

void TCustomForm::WMClose(TMessage&) { Close(); }

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

void TCustomForm::Close() {
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
        case caHide:
        case caMinimize: Hide(); break;
        case caFree: Release(); break;
        case caNone: break;
    }
}

bool TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone) {
        FModalResult = 0;
        return false;
    }
    return true;
}

void TCustomForm::SetModalResult(int result) {
    FModalResult = result;
    if (FModal && result != 0) Application->WakeUp();
}

int TCustomForm::ShowModal() {
    if (Visible() || FModal) throw EInvalidOperation(u"Cannot make a visible window modal");
    Application->Initialize();
    FModal = true;
    FModalResult = 0;
    HandleNeeded();
    Widget()->setWindowModality(Qt::ApplicationModal);
    try {
        Show();
        while (true) {
            Application->HandleMessage();
            if (Application->Terminated()) FModalResult = mrCancel;
            if (FModalResult != 0 && CloseModal()) break;
        }
    } catch (...) {
        FModal = false;
        if (QWidget* w = Widget()) w->setWindowModality(Qt::NonModal);
        Hide();
        throw;
    }
    const int result = FModalResult;
    FModal = false;
    Hide();
    if (QWidget* w = Widget()) w->setWindowModality(Qt::NonModal);
    return result;
}

void TCustomForm::Release() {
    if (!ToolkitStarted()) {
        // Without a window system nothing is being dispatched to the form.
        delete this;
        return;
    }
    PostMessage(Handle(), CM_RELEASE);
}

bool TCustomForm::IsShortCut(TMessage& message) {
    bool handled = false;
    if (OnShortCut) OnShortCut(message, handled);
    if (handled) return true;
    for (TCustomActionList* list : FActionLists)
        if (list->IsShortCut(message)) return true;
    return false;
}

void TCustomForm::AddActionList(TCustomActionList* list) {
    if (std::find(FActionLists.begin(), FActionLists.end(), list) == FActionLists.end()) FActionLists.push_back(list);
}

void TCustomForm::RemoveActionList(TCustomActionList* list) { std::erase(FActionLists, list); }

// --- TApplication --------------------------------------------------------------

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() { EnsureToolkit(); }

bool TApplication::WindowSystemStarted() const { return ToolkitStarted(); }

void TApplication::ProcessMessages() {
    // Bounded: a loop that keeps posting to itself yields to the caller.
    for (int round = 0; round < 1000; ++round) {
        if (ToolkitStarted()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        const bool posted = DispatchPosted();
        const bool timers = !HasPosted() && DispatchDueTimers();
        if (!posted && !timers) return;
    }
}

bool TApplication::DispatchPosted() {
    try {
        return DeliverPosted();
    } catch (const Exception& e) {
        HandleException(this, e);
        return true;
    }
}

bool TApplication::DispatchDueTimers() {
    try {
        return FireDueTimers();
    } catch (const Exception& e) {
        HandleException(this, e);
        return true;
    }
}

void TApplication::HandleMessage() {
    ProcessMessages();
    if (!FTerminated) WaitForWork();
}

// Waits in the toolkit until an event arrives or the next timer is due.
// A test's own clock does not move while we wait, so then nothing blocks.
void TApplication::WakeUp() {
    FWakeUp = true;
    if (QCoreApplication::instance())
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

void TApplication::WaitForWork() {
    if (std::exchange(FWakeUp, false)) return;
    if (HasPosted()) return;
    const int64_t next = UntilNextTimer();
    if (next == 0) return;
    if (!ToolkitStarted() || ClockTickReplaced()) {
        if (ToolkitStarted()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QTimer wake;
    wake.setSingleShot(true);
    if (next > 0) wake.start(static_cast<int>(std::min<int64_t>(next, 1 << 30)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::Run() {
    Initialize();
    while (!FTerminated) HandleMessage();
}

void TApplication::HandleException(TObject* sender, const Exception& e) {
    if (OnException) {
        OnException(sender, e);
        return;
    }
    if (ApplicationExceptionShower) {
        ApplicationExceptionShower(e);
        return;
    }
    std::fprintf(stderr, "%s\n", Utf16ToUtf8(e.GetMessage()).c_str());
}

void TApplication::ActivateHint(TPoint screenPoint, const AnsiString& hint) {
    FHintShown = !hint.empty();
    if (ToolkitStarted()) QToolTip::showText(QPoint(screenPoint.X, screenPoint.Y), ToQt(hint));
}

void TApplication::CancelHint() {
    FHintShown = false;
    if (ToolkitStarted()) QToolTip::hideText();
}

void TApplication::DeliverKeyDown(TWinControl* control, int key, TShiftState shift, char ch, LPARAM keyData,
                                  bool isSystem) {
    FDropChar = false;
    const HWND window = control->HandleAllocated() ? control->Handle() : 0;
    auto gone = [&] { return window && !FindControl(window); };
    const WPARAM wParam = KeyWParam(key, shift);
    TMessage message{isSystem ? WM_SYSKEYDOWN : WM_KEYDOWN, wParam, keyData, 0};
    bool handled = false;
    if (OnMessage) OnMessage(message, window, handled);
    if (handled || gone()) return;
    TCustomForm* form = control->ParentForm();
    if (form) {
        TMessage shortcut{WM_KEYDOWN, wParam, keyData, 0};
        if (form->IsShortCut(shortcut) || gone()) return;
    }
    LRESULT code = control->Perform(WM_GETDLGCODE, static_cast<WPARAM>(key));
    if (IsDialogKey(key) && !ControlClaims(code, key) && form) {
        if (form->Perform(CM_DIALOGKEY, wParam, keyData) != 0 || gone()) return;
    }
    control->Perform(message.Msg, wParam, keyData);
    if (gone() || ch == 0 || FDropChar) return;
    DeliverCharOf(control, ch, keyData, isSystem, code);
}

void TApplication::DeliverChar(TWinControl* control, char ch, LPARAM keyData) {
    if (ch == 0) return;
    DeliverCharOf(control, ch, keyData, false, control->Perform(WM_GETDLGCODE, 0));
}

void TApplication::DeliverCharOf(TWinControl* control, char ch, LPARAM keyData, bool isSystem, LRESULT dlgCode) {
    const HWND window = control->HandleAllocated() ? control->Handle() : 0;
    auto gone = [&] { return window && !FindControl(window); };
    TCustomForm* form = control->ParentForm();
    TMessage charMessage{isSystem ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(ch), keyData, 0};
    bool handled = false;
    if (OnMessage) OnMessage(charMessage, window, handled);
    if (handled || gone()) return;
    const bool wantsChars = dlgCode & (DLGC_WANTCHARS | DLGC_WANTALLKEYS);
    if (form && (isSystem || !wantsChars) && static_cast<unsigned char>(ch) >= 32) {
        if (form->Perform(CM_DIALOGCHAR, charMessage.WParam, keyData) != 0 || gone()) return;
    }
    if (isSystem) {
        control->Perform(WM_SYSCHAR, charMessage.WParam, keyData);
        MessageBeep(0);
        return;
    }
    control->Perform(WM_CHAR, charMessage.WParam, keyData);
}

void TApplication::DeliverKeyUp(TWinControl* control, int key, TShiftState shift, LPARAM keyData, bool isSystem) {
    const HWND window = control->HandleAllocated() ? control->Handle() : 0;
    TMessage message{isSystem ? WM_SYSKEYUP : WM_KEYUP, KeyWParam(key, shift), keyData | KF_REPEAT_BIT | KF_UP_BIT, 0};
    bool handled = false;
    if (OnMessage) OnMessage(message, window, handled);
    if (handled) return;
    control->Perform(message.Msg, message.WParam, message.LParam);
}

// The wheel turns the focused control, whatever the pointer is over; the
// message climbs the parents until one takes it.
void TApplication::DeliverWheel(TWinControl* pointed, int delta, TShiftState shift, TPoint screenPoint) {
    TWinControl* target = FindControl(GetFocus());
    if (!target) target = pointed;
    WPARAM keys = 0;
    if (shift.Contains(ssShift)) keys |= MK_SHIFT;
    if (shift.Contains(ssCtrl)) keys |= MK_CONTROL;
    if (shift.Contains(ssLeft)) keys |= MK_LBUTTON;
    if (shift.Contains(ssRight)) keys |= MK_RBUTTON;
    if (shift.Contains(ssMiddle)) keys |= MK_MBUTTON;
    const WPARAM wParam = keys | (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16);
    TMessage message{WM_MOUSEWHEEL, wParam, MakeLParam(screenPoint.X, screenPoint.Y), 0};
    bool handled = false;
    if (OnMessage) OnMessage(message, target->HandleAllocated() ? target->Handle() : 0, handled);
    if (handled) return;
    target->Perform(WM_MOUSEWHEEL, wParam, message.LParam);
}

// --- TScreen ---------------------------------------------------------------------

namespace {
// The screen of a program without a window system, and of the offscreen one.
constexpr int DefaultScreenWidth = 1280;
constexpr int DefaultScreenHeight = 1024;
}  // namespace

int TScreen::Width() const {
    if (!ToolkitStarted() || !QGuiApplication::primaryScreen()) return DefaultScreenWidth;
    return QGuiApplication::primaryScreen()->geometry().width();
}

int TScreen::Height() const {
    if (!ToolkitStarted() || !QGuiApplication::primaryScreen()) return DefaultScreenHeight;
    return QGuiApplication::primaryScreen()->geometry().height();
}

TRect TScreen::WorkAreaRect() const {
    if (!ToolkitStarted() || !QGuiApplication::primaryScreen()) return TRect{0, 0, Width(), Height()};
    const QRect r = QGuiApplication::primaryScreen()->availableGeometry();
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

TCustomForm* TScreen::ActiveForm() const {
    TWinControl* c = FindControl(GetFocus());
    return c ? c->ParentForm() : nullptr;
}

TWinControl* TScreen::ActiveControl() const { return FindControl(GetFocus()); }

namespace {

// The process's application and screen exist from the moment the layer is
// loaded, as the programs expect, without starting the window system.
struct TGlobalObjects {
    TGlobalObjects() {
        Application = new TApplication(nullptr);
        Screen = new TScreen(nullptr);
    }
} GlobalObjects;

}  // namespace
