// The layer's message box answered with keys while it is shown.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>

#include "platform/Dialogs.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

TEST(MessageBoxForm, ButtonsDefaultsAndEscapeFollowTheFlags) {
    StartOffscreen();
    struct TCase {
        const char* Name;
        int Flags;
        Qt::Key Key;
        int Answer;
    };
    const TCase cases[] = {
        {"OK alone: Esc is OK", MB_OK, Qt::Key_Escape, IDOK},
        {"Esc cancels", MB_OKCANCEL, Qt::Key_Escape, IDCANCEL},
        {"Enter takes the first by default", MB_YESNOCANCEL, Qt::Key_Return, IDYES},
        {"the second as default", MB_YESNO | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
        {"the third as default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, Qt::Key_Return, IDIGNORE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRunningClock clock;
        TTimer timer(nullptr);
        timer.SetInterval(20);
        timer.OnTimer = [&](TObject*) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused) return;
            timer.SetEnabled(false);
            QKeyEvent press(QEvent::KeyPress, c.Key, Qt::NoModifier);
            QApplication::sendEvent(focused, &press);
        };
        EXPECT_EQ(Application->MessageBox(u"Question?", u"Box", c.Flags), c.Answer);
    }
}
