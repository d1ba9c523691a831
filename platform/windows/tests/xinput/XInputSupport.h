#pragma once
// What the programs that take real X input share: xdotool, waiting for the
// events it made, and where a control is on the screen.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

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

// Drains until Done() holds, as often as it takes: a loaded machine can
// hand the X events over later than one drain waits, and an event left for
// the next step would be taken as that step's. Ten seconds is only a bound
// for a state that never comes; the caller then reports what it found.
template <typename Condition>
inline void WaitFor(Condition Done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Drain();
    while (!Done() && std::chrono::steady_clock::now() < deadline) Drain();
}

// Drains until Trace holds Count lines that start with Prefix.
inline void DrainUntil(const std::vector<std::string>& Trace, const std::string& Prefix, int Count = 1) {
    WaitFor([&] {
        return std::count_if(Trace.begin(), Trace.end(),
                             [&](const std::string& line) { return line.rfind(Prefix, 0) == 0; }) >= Count;
    });
}

inline std::string Centre(TControl* c) {
    const TPoint p = c->ClientToScreen(TPoint{c->Width() / 2, c->Height() / 2});
    return std::to_string(p.X) + " " + std::to_string(p.Y);
}

}  // namespace xinput
