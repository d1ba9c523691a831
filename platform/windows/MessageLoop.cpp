/*
 * Keeps the state of a Windows-style message loop on top of Qt: window handles, posted messages,
 * timers, and the holders of the capture and the focus. Messages reach a control through its
 * handle, at once from SendMessage or later when the loop calls DeliverPosted. FireDueTimers turns
 * due timers into WM_TIMER messages or callbacks, and UntilNextTimer tells how long the loop may
 * wait. Handlers can close windows or change timers while they run, so entries are looked up again
 * by handle and id after each call. No lock guards the shared state, so it belongs to one thread.
 */
#include "platform/windows/detail/MessageLoop_p.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/Clock.h"
#include "platform/windows/Controls.h"
#include "platform/windows/detail/WindowBridge_p.h"

namespace brassel_windows_detail {

namespace {

// Holds the handle rather than the control, so a window that goes before delivery is simply not
// found.
struct TPosted {
    HWND Window;
    TMessage Message;
};

struct TTimerEntry {
    HWND Window = 0;  // 0: a callback timer
    uintptr_t Id = 0;
    unsigned Elapse = 0;
    // The ClockTick value at which the timer is due; it wraps at 32 bits, so it is compared by
    // difference only.
    uint32_t Due = 0;
    uint64_t Order = 0;  // ties go in the order the timers were set
    // Set while the timer's tick is being handled, so a nested loop inside that tick doesn't fire
    // it again.
    bool Running = false;
    std::function<void()> Tick;
};

// Timers shorter than this run at this interval, as on the platform.
constexpr unsigned MinimumElapse = 10;

struct TLoopState {
    std::unordered_map<HWND, TWinControl*> Windows;
    // Starts at 1 because 0 means no window. Handles count upward and aren't handed out again when
    // a window goes, so an old one doesn't reach a newer control.
    HWND NextHandle = 1;
    std::deque<TPosted> Posted;
    std::vector<TTimerEntry> Timers;
    uint64_t NextOrder = 0;
    uintptr_t NextCallbackId = 1;
    HWND Capture = 0;
    HWND Focus = 0;
    // The window that last reported losing the focus, kept until the next gain is reported.
    HWND LastLoser = 0;
};

TLoopState& State() {
    static TLoopState state;
    return state;
}

// The signed difference keeps the order across the wrap: a timer due at 0xFFFFFFFE is 9 ticks late
// at 7, while one due at 5 is still 7 ticks ahead at 0xFFFFFFFE.
bool Due(const TTimerEntry& t, uint32_t now) { return static_cast<int32_t>(now - t.Due) >= 0; }

// The pointer holds only until Timers changes, as adding or erasing an entry can move the others.
TTimerEntry* FindTimer(HWND window, uintptr_t id) {
    for (auto& t : State().Timers)
        if (t.Window == window && t.Id == id) return &t;
    return nullptr;
}

// The window and id together name a timer, so setting one that exists restarts it with the new
// interval and tick instead of adding a second. Running is left alone: a timer restarted from its
// own tick stays marked until that tick returns.
uintptr_t StartTimer(HWND window, uintptr_t id, unsigned elapse, std::function<void()> tick) {
    elapse = std::max(elapse, MinimumElapse);
    TLoopState& s = State();
    TTimerEntry* t = FindTimer(window, id);
    if (!t) {
        s.Timers.push_back(TTimerEntry{});
        t = &s.Timers.back();
        t->Window = window;
        t->Id = id;
    }
    t->Elapse = elapse;
    t->Due = ClockTick() + elapse;
    t->Order = s.NextOrder++;
    t->Tick = std::move(tick);
    return id;
}

void StopTimer(HWND window, uintptr_t id) {
    std::erase_if(State().Timers, [&](const TTimerEntry& t) { return t.Window == window && t.Id == id; });
}

}  // namespace

HWND RegisterWindow(TWinControl* control) {
    TLoopState& s = State();
    const HWND handle = s.NextHandle++;
    s.Windows[handle] = control;
    // WindowFromPoint reads this property to get from a widget back to its handle.
    if (QWidget* w = control->Widget()) w->setProperty("brlHandle", QVariant::fromValue<qulonglong>(handle));
    return handle;
}

void UnregisterWindow(HWND window) { State().Windows.erase(window); }

// Drops what still refers to the window: timers, undelivered messages, capture and focus. The
// handle itself stays registered until UnregisterWindow, and no WM_CAPTURECHANGED is sent.
void ForgetWindow(HWND window) {
    TLoopState& s = State();
    std::erase_if(s.Timers, [&](const TTimerEntry& t) { return t.Window == window; });
    std::erase_if(s.Posted, [&](const TPosted& p) { return p.Window == window; });
    if (s.Capture == window) s.Capture = 0;
    if (s.Focus == window) s.Focus = 0;
    if (s.LastLoser == window) s.LastLoser = 0;
}

bool HasPosted() { return !State().Posted.empty(); }

bool DeliverPosted() {
    bool any = false;
    TLoopState& s = State();
    while (!s.Posted.empty()) {
        // Copied and taken off the queue before the handler runs, since that may post more, forget
        // a window or deliver messages itself. What it posts is delivered in this same call.
        TPosted p = s.Posted.front();
        s.Posted.pop_front();
        TWinControl* control = FindControl(p.Window);
        if (!control) continue;
        any = true;
        control->Perform(p.Message.Msg, p.Message.WParam, p.Message.LParam);
    }
    return any;
}

bool FireDueTimers() {
    TLoopState& s = State();
    const uint32_t now = ClockTick();
    // Holds keys instead of pointers, because a tick can add or remove timers and so move the
    // entries.
    std::vector<std::pair<HWND, uintptr_t>> due;
    {
        std::vector<const TTimerEntry*> list;
        for (const auto& t : s.Timers)
            if (!t.Running && Due(t, now)) list.push_back(&t);
        // The most overdue goes first: at 100, a timer due at 70 comes before one due at 90.
        std::sort(list.begin(), list.end(), [now](const TTimerEntry* a, const TTimerEntry* b) {
            const int32_t da = static_cast<int32_t>(now - a->Due), db = static_cast<int32_t>(now - b->Due);
            return da != db ? da > db : a->Order < b->Order;
        });
        for (const auto* t : list) due.emplace_back(t->Window, t->Id);
    }
    bool any = false;
    for (const auto& [window, id] : due) {
        TTimerEntry* t = FindTimer(window, id);
        if (!t || t->Running) continue;  // killed by an earlier tick
        t->Running = true;
        // Counted from now, so missed intervals aren't made up: a timer of 100 due at 1000 but
        // served at 1350 is next due at 1450. Set before the tick, so a restart from within it has
        // the last word.
        t->Due = ClockTick() + t->Elapse;
        // A copy, since the tick may stop its own timer and destroy the stored function while it
        // runs.
        std::function<void()> tick = t->Tick;
        any = true;
        try {
            if (window) SendMessage(window, WM_TIMER, id, 0);
            else if (tick) tick();
        } catch (...) {
            if (TTimerEntry* again = FindTimer(window, id)) again->Running = false;
            throw;
        }
        if (TTimerEntry* again = FindTimer(window, id)) again->Running = false;
    }
    return any;
}

// Gives -1 when no timer is waiting and 0 when one is overdue. Timers whose tick is running are
// left out, as FireDueTimers would skip them too.
int64_t UntilNextTimer() {
    const uint32_t now = ClockTick();
    int64_t best = -1;
    for (const auto& t : State().Timers) {
        if (t.Running) continue;
        const int64_t left = std::max<int64_t>(static_cast<int32_t>(t.Due - now), 0);
        if (best < 0 || left < best) best = left;
    }
    return best;
}

uintptr_t SetCallbackTimer(unsigned elapse, std::function<void()> tick) {
    const uintptr_t id = State().NextCallbackId++;
    return StartTimer(0, id, elapse, std::move(tick));
}

void KillCallbackTimer(uintptr_t id) {
    if (id) StopTimer(0, id);
}

void NoteFocusLost(HWND window) {
    TLoopState& s = State();
    s.LastLoser = window;
    // Cleared only if this window still has the focus, so a loss reported late doesn't undo
    // another window's gain.
    if (s.Focus == window) s.Focus = 0;
}

// Returns the window that lost the focus to this one: after 3 loses it, a gain by 5 returns 3. It
// is 0 when no loss was noted or the same window gets the focus back.
HWND NoteFocusGained(HWND window) {
    TLoopState& s = State();
    const HWND loser = s.LastLoser == window ? 0 : s.LastLoser;
    s.LastLoser = 0;
    s.Focus = window;
    return loser;
}

namespace {

// Wakes a loop that waits in the toolkit for events.
class TWakeEvent : public QEvent {
public:
    TWakeEvent() : QEvent(QEvent::User) {}
};

}  // namespace

// Does nothing without an application object. Qt takes the posted event over and deletes it after
// delivery.
void WakeLoop() {
    if (!qApp) return;
    QCoreApplication::postEvent(qApp, new TWakeEvent);
}

}  // namespace brassel_windows_detail

using namespace brassel_windows_detail;

TWinControl* FindControl(HWND window) {
    if (!window) return nullptr;
    const auto& windows = State().Windows;
    const auto it = windows.find(window);
    return it == windows.end() ? nullptr : it->second;
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* control = FindControl(window);
    return control ? control->Perform(msg, wParam, lParam) : 0;
}

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!FindControl(window)) return false;
    State().Posted.push_back(TPosted{window, TMessage{msg, wParam, lParam, 0}});
    // Qt doesn't know of this queue, so a loop already waiting for events would leave the message
    // lying.
    WakeLoop();
    return true;
}

bool SetTimer(HWND window, uintptr_t id, unsigned elapse) {
    if (!FindControl(window)) return false;
    StartTimer(window, id, elapse, nullptr);
    return true;
}

bool KillTimer(HWND window, uintptr_t id) {
    if (!FindTimer(window, id)) return false;
    StopTimer(window, id);
    return true;
}

HWND SetCapture(HWND window) {
    TLoopState& s = State();
    const HWND old = s.Capture;
    if (old == window) return old;
    // An unknown handle releases the capture. The new holder is stored before the old one is told,
    // so its handler already sees the change through GetCapture.
    s.Capture = FindControl(window) ? window : 0;
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(s.Capture));
    return old;
}

bool ReleaseCapture() {
    TLoopState& s = State();
    const HWND old = s.Capture;
    s.Capture = 0;
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture() { return State().Capture; }

HWND GetFocus() { return State().Focus; }

HWND WindowFromPoint(TPoint screenPoint) {
    if (!qApp) return 0;
    // The widget under the point may be an inner one without a handle, so the search climbs to the
    // nearest ancestor that has one.
    for (QWidget* w = QApplication::widgetAt(screenPoint.X, screenPoint.Y); w; w = w->parentWidget()) {
        const QVariant v = w->property("brlHandle");
        if (v.isValid()) return static_cast<HWND>(v.toULongLong());
    }
    return 0;
}
