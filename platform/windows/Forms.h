#pragma once
// Forms, the application and the screen.
//
// The application's loop is the toolkit's event loop plus the layer's own
// queue: posted messages, first in first out, then due window timers. A
// timer tick is a message of the loop like any other, so its handler never
// runs inside another one of the same timer, and timers read the platform's
// clock (platform/Clock.h): while a test has put in a tick of its own,
// waiting for a timer never blocks (the test moves the time).
//
// A key goes: the application's OnMessage → the form's IsShortCut
// (OnShortCut, then its action lists) → WM_GETDLGCODE: Tab, the arrows,
// Enter and Esc that the control does not claim become CM_DIALOGKEY to the
// form → WM_KEYDOWN (the form's KeyDown first when KeyPreview) → WM_CHAR
// (Alt: WM_SYSCHAR, which becomes CM_DIALOGCHAR, the accelerators) →
// WM_KEYUP. The toolkit's own Tab chain is off.

#include <functional>
#include <memory>
#include <vector>

#include "platform/Pictures.h"
#include "platform/windows/Controls.h"

class TBasicAction;
class TCustomActionList;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;
using TShortCutEvent = std::function<void(TMessage& message, bool& handled)>;
using TMessageEvent = std::function<void(TMessage& message, HWND window, bool& handled)>;
using TExceptionEvent = std::function<void(TObject* sender, const class Exception& e)>;

class TCustomForm : public TWinControl {
    BRL_CLASS(TCustomForm, TWinControl)
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    // Told after the active control changed.
    TNotifyEvent OnActiveControlChange;
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool preview) { FKeyPreview = preview; }

    int ModalResult() const { return FModalResult; }
    // Setting a result ends the modal loop at its next turn; the loop is
    // woken, since a handler run from a timer leaves it waiting for events.
    void SetModalResult(int result);
    // Shows the form and runs a loop of its own until ModalResult is set and
    // CloseQuery agrees; returns ModalResult.
    int ShowModal();
    bool Modal() const { return FModal; }
    void Close();
    virtual bool CloseQuery();
    // Frees the form after the current message (CM_RELEASE).
    void Release();

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style) { FBorderStyle = style; }
    unsigned BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(unsigned icons) { FBorderIcons = icons; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }
    TWindowState WindowState() const { return FWindowState; }
    // Kept until the window exists, then applied as it is first shown.
    void SetWindowState(TWindowState state);
    // The window system maximized, minimized or restored the window.
    void WindowStateFollowed(TWindowState state) { FWindowState = state; }
    // A single, dialog or tool-window border: the window manager is told
    // that the window keeps its size and has no maximize button.
    bool FixedBorder() const {
        return FBorderStyle == bsSingle || FBorderStyle == bsDialog || FBorderStyle == bsToolWindow;
    }
    bool Scaled() const { return FScaled; }
    void SetScaled(bool scaled) { FScaled = scaled; }
    // A form scales its controls, its client size and its font; it stays
    // where it is on the screen.
    void ChangeScale(int m, int d) override;
    bool Active() const;

    // Whether the key is one of the form's shortcuts (OnShortCut, then its
    // action lists); the key message is a WM_KEYDOWN.
    virtual bool IsShortCut(TMessage& message);
    void AddActionList(TCustomActionList* list);
    void RemoveActionList(TCustomActionList* list);

    // A form fitted into a work area smaller than itself keeps its
    // children laid out in the client size it was made with and scrolls
    // that area in its client area, through its own scroll bars, the wheel
    // and the focus: the control that gets the focus is scrolled into view.
    // The scrolled area is the client size before fitting (larger, when the
    // form is sized larger afterwards); a form that fits never scrolls.
    bool Scrolls() const { return FScrollExtent.X > 0; }
    int HorzScrollPosition() const { return FScrollPos[0]; }
    int VertScrollPosition() const { return FScrollPos[1]; }
    void SetHorzScrollPosition(int pos) { ScrollTo(0, pos); }
    void SetVertScrollPosition(int pos) { ScrollTo(1, pos); }
    TRect LayoutArea() const override;
    // Fits a form larger than the work area into it (as it is shown, and
    // again once the window manager's frame is known); a form that fits is
    // left as it is, but where it was placed by the program its frame is
    // brought onto the work area once it is first known after a show.
    void FitIntoWorkArea();
    // The bounds nearest to the given ones at which the form, with the
    // window manager's frame as far as it is known yet (none before the
    // first show), lies on the screen's work area: the size cut to the room
    // the frame leaves (never below 0), then the place moved in. Fitting
    // places a form by it; a form that restores stored bounds takes them
    // through it.
    TRect BoundsOnWorkArea(const TRect& bounds) const;
    // A form whose controls follow its size (aligned or anchored, down to
    // its smallest size) is fitted into a smaller work area by its size and
    // scrolls only what its smallest size still cuts off; by default a form
    // keeps its size's layout and scrolls.
    bool FitsBySize() const { return FFitsBySize; }
    void SetFitsBySize(bool value) { FFitsBySize = value; }
    // Scrolls so that the control (anywhere on the form) is in view,
    // its left and top edges first when it is larger than the client area
    // (not at all while it fills half of the client area along that way).
    void ScrollInView(TControl* control);

    // A control of this form got the focus (told by the control).
    void SetFocusedControl(TWinControl* control);
    void FocusControl(TWinControl* control);
    // A control leaves the form: it is no longer active.
    void ControlRemoved(TWinControl* control);

    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TShortCutEvent OnShortCut;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    QWidget* CreateWidget(QWidget* parentWidget) override;
    void BoundsChanged() override;
    virtual void DoClose(TCloseAction& action);
    void VisibleChanged() override;
    void CMDialogKey(TMessage& m);
    void CMRelease(TMessage& m);
    void WMClose(TMessage& m);
    void WMHScroll(TMessage& m);
    void WMVScroll(TMessage& m);
    void WMMouseWheelForm(TMessage& m);
    void WMSizeForm(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_DIALOGKEY, CMDialogKey)
    BRL_MESSAGE(CM_RELEASE, CMRelease)
    BRL_MESSAGE(WM_CLOSE, WMClose)
    BRL_MESSAGE(WM_HSCROLL, WMHScroll)
    BRL_MESSAGE(WM_VSCROLL, WMVScroll)
    BRL_MESSAGE(WM_MOUSEWHEEL, WMMouseWheelForm)
    BRL_MESSAGE(WM_SIZE, WMSizeForm)
    BRL_MESSAGE_MAP_END(TWinControl)

private:
    void ShowForm();
    void FitAgainWhenTheFrameIsKnown();
    void UpdateScrollBars();
    void ScrollTo(int bar, int pos);
    void Scroll(int bar, int code);
    int MaxScrollPosition(int bar) const;
    void HideForm();
    bool CloseModal();

    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    bool FKeyPreview = false;
    int FModalResult = 0;
    bool FModal = false;
    TFormBorderStyle FBorderStyle = bsSizeable;
    unsigned FBorderIcons = (1u << biSystemMenu) | (1u << biMinimize) | (1u << biMaximize);
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    bool FScaled = true;
    std::vector<TCustomActionList*> FActionLists;
    // The client size the children are laid out in while the form scrolls
    // (0, 0 while it does not), and the scrolled distance along each bar.
    TPoint FScrollExtent{0, 0};
    int FScrollPos[2] = {0, 0};
    bool FUpdatingScrollBars = false;
    // Shown, and its frame not yet placed on the work area.
    bool FPlacingFrame = false;
    bool FFitsBySize = false;

    friend class TApplication;
};

class TForm : public TCustomForm {
    BRL_CLASS(TForm, TCustomForm)
    using TCustomForm::TCustomForm;
};

class TApplication : public TComponent {
    BRL_CLASS(TApplication, TComponent)
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    // Starts the window system (once); every window needs it.
    void Initialize();
    bool WindowSystemStarted() const;

    // Handles what is pending: the toolkit's events, the posted messages,
    // the due timers; never waits.
    void ProcessMessages();
    // One round of the loop, waiting for something to do when nothing is
    // pending.
    void HandleMessage();
    // The next wait of HandleMessage returns at once: something a handler
    // did (a modal result) is for the loop to see, and the toolkit's own
    // wake-up may already have been taken by the events still pending.
    void WakeUp();
    void Run();
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }

    TMessageEvent OnMessage;
    TExceptionEvent OnException;
    // Shows an exception raised by an event handler: OnException when set,
    // else the library's exception presenter.
    void HandleException(TObject* sender, const Exception& e);

    // Hints (the toolkit's tool tip).
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool show) { FShowHint = show; }
    int HintPause() const { return FHintPause; }
    void SetHintPause(int ms) { FHintPause = ms; }
    int HintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(int ms) { FHintHidePause = ms; }
    void ActivateHint(TPoint screenPoint, const AnsiString& hint);
    void CancelHint();
    bool HintShown() const { return FHintShown; }

    // The key currently in the pipeline gives no WM_CHAR.
    void RemovePendingChar() { FDropChar = true; }

    // The key pipeline, for the windows of the layer (and tests that type
    // without a window system). `isSystem` is an Alt combination; `ch` the
    // Windows-1250 byte of the key or 0.
    void DeliverKeyDown(TWinControl* control, int key, TShiftState shift, char ch, LPARAM keyData, bool isSystem);
    void DeliverKeyUp(TWinControl* control, int key, TShiftState shift, LPARAM keyData, bool isSystem);
    // A character with no key press of its own (an input method's or a
    // composed one): WM_CHAR, or CM_DIALOGCHAR first when the control
    // does not take characters.
    void DeliverChar(TWinControl* control, char ch, LPARAM keyData);
    void DeliverWheel(TWinControl* pointed, int delta, TShiftState shift, TPoint screenPoint);

    // Message boxes as forms (installed into ShowMessageBox), sized to
    // their text within the screen, with the buttons and the icon the flags
    // ask for.
    int MessageBox(const UnicodeString& text, const UnicodeString& caption, int flags);

private:
    bool DispatchPosted();
    bool DispatchDueTimers();
    void WaitForWork();
    void DeliverCharOf(TWinControl* control, char ch, LPARAM keyData, bool isSystem, LRESULT dlgCode);

    bool FTerminated = false;
    bool FWakeUp = false;
    bool FShowHint = true;
    int FHintPause = 500;
    int FHintHidePause = 2500;
    bool FHintShown = false;
    bool FDropChar = false;
    int FModalLevel = 0;
};

// What the library above the layer lends the message boxes: the buttons'
// texts in the program's language (by the answer: IDOK, IDYES ...) and the
// pictures of the icons (by the MB_ICON… flag, 32 × 32, the lower-left
// pixel transparent). Without it the buttons are Polish, as the program is,
// and the box shows no icon.
struct TMessageBoxLook {
    std::function<AnsiString(int answer)> ButtonCaption;
    std::function<std::unique_ptr<TBitmap>(int iconFlag)> Icon;
};
void SetMessageBoxLook(TMessageBoxLook look);

class TScreen : public TComponent {
    BRL_CLASS(TScreen, TComponent)
    using TComponent::TComponent;
    int Width() const;
    int Height() const;
    // The screen less what the desktop keeps for its panels.
    TRect WorkAreaRect() const;
    TCustomForm* ActiveForm() const;
    TWinControl* ActiveControl() const;
    int PixelsPerInch() const { return 96; }
};

// The process's application and screen; made when the layer is loaded,
// without starting the window system.
extern TApplication* Application;
extern TScreen* Screen;

// How an exception raised by an event handler is shown when the
// application has no OnException: the class library puts its error window
// here; until then the message goes to the standard error stream.
using TExceptionShower = std::function<void(const Exception& e)>;
extern TExceptionShower ApplicationExceptionShower;

// The key message's WParam: the virtual key, with Shift and Ctrl in bits
// 16 and 17 (there is no key-state query to ask afterwards).
WPARAM KeyWParam(int key, TShiftState shift);
LPARAM KeyLParam(TShiftState shift, int repeatCount, bool wasDown);
// The shift state a key message carries (Shift, Ctrl in WParam; Alt in LParam).
TShiftState KeyMessageShift(const TMessage& message);

// The audible warning; tests count the calls.
void MessageBeep(unsigned type);
int MessageBeepCount();
