#pragma once
// Shared by the bars' tests: the offscreen window system, real toolkit
// mouse and key events sent to a control's window, and a control that runs
// a check from inside a nested loop (a popup menu that is open).

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

#include "platform/windows/Controls.h"
#include "platform/windows/Forms.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace bars_test {

inline void Mouse(TWinControl* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x, int y) {
    const QPointF p(x, y);
    QMouseEvent e(type, p, target->Widget()->mapToGlobal(p), button, held, Qt::NoModifier);
    QApplication::sendEvent(target->Widget(), &e);
}
inline void Press(TWinControl* t, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(t, QEvent::MouseButtonPress, b, b, x, y);
}
inline void Move(TWinControl* t, int x, int y, Qt::MouseButtons held = Qt::LeftButton) {
    Mouse(t, QEvent::MouseMove, Qt::NoButton, held, x, y);
}
inline void Release(TWinControl* t, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(t, QEvent::MouseButtonRelease, b, Qt::NoButton, x, y);
}

inline void Key(TWinControl* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target->Widget(), &press);
    QWidget* focused = QApplication::focusWidget();
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(focused ? focused : target->Widget(), &release);
}

// Runs `Check` on a window timer of its own until it reports done: a timer
// keeps firing inside a nested loop (an open popup menu), where a check can
// look at the popup and close it. Stop ends it when nothing ever opened.
class TLoopProbe : public TWinControl {
public:
    static constexpr uintptr_t ProbeTimer = 77;
    using TWinControl::TWinControl;
    std::function<bool()> Check;
    void Start() { SetTimer(Handle(), ProbeTimer, 10); }
    void Stop() { KillTimer(Handle(), ProbeTimer); }
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_TIMER && m.WParam == ProbeTimer) {
            if (!Check || Check()) Stop();
            return;
        }
        TWinControl::WndProc(m);
    }
};

}  // namespace bars_test
