#pragma once
// What the programs that take real X input share: xdotool, waiting for the
// events it made, and where a control is on the screen.

#include <QApplication>
#include <cstdlib>
#include <string>

#include "platform/windows/Controls.h"
#include "platform/windows/Forms.h"

namespace xinput {

// Runs xdotool with the arguments and waits for it.
inline bool XDo(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

// Takes every event the server has sent meanwhile.
inline void Drain() {
    for (int i = 0; i < 20; ++i) {
        QApplication::sync();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Application->ProcessMessages();
    }
}

inline std::string Centre(TControl* c) {
    const TPoint p = c->ClientToScreen(TPoint{c->Width() / 2, c->Height() / 2});
    return std::to_string(p.X) + " " + std::to_string(p.Y);
}

}  // namespace xinput
