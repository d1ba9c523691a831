#pragma once
// What the programs that take real X input share: xdotool, waiting for the
// events it made, and where a control is on the screen.

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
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
// (Some scenarios wait for a state that their setting never gives, the
// focus of a control under no window manager, and go on after the bound:
// a longer one would make each such wait that much longer.)
template <typename Condition>
inline void WaitFor(Condition Done, std::chrono::milliseconds Bound = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + Bound;
    Drain();
    while (!Done() && std::chrono::steady_clock::now() < deadline) Drain();
}

// Drains until the form's window is on the screen. A count of event loops
// would be no bound of time: each returns at once when nothing has come
// yet, and a busy server maps a window later than a few hundred of them.
// The two minutes only bound a window that never shows.
inline void WaitUntilExposed(TWinControl* Form) {
    WaitFor([&] { return Form->Widget()->windowHandle() && Form->Widget()->windowHandle()->isExposed(); },
            std::chrono::minutes(2));
}

// Drains until Trace holds Count lines that start with Prefix.
inline void DrainUntil(const std::vector<std::string>& Trace, const std::string& Prefix, int Count = 1) {
    WaitFor([&] {
        return std::count_if(Trace.begin(), Trace.end(),
                             [&](const std::string& line) { return line.rfind(Prefix, 0) == 0; }) >= Count;
    });
}

// The keyboard layout of the server, set while the program holds its
// connection: the server goes back to its first keymap when its last
// client leaves.
inline bool SetLayout(const std::string& layout) { return std::system(("setxkbmap " + layout).c_str()) == 0; }

// One step of the typing table: what xdotool is told, and the text (UTF-8)
// it makes.
struct TTypingStep {
    std::string Arguments;
    std::string Text;
};

// The typing table on the Polish layout: every printable ASCII character
// (typed from a file, so that no shell sees its quotes and backslash), the
// Polish letters through AltGr (small, then with Shift) and two dead-key
// accents. A program waits for each step's text before the next: the
// toolkit hands a composed character on at once but queues the keys read
// with it, so a dead key typed into a backlog would overtake it.
inline std::vector<TTypingStep> TypingTable(const std::string& asciiFile) {
    std::string ascii;
    for (char c = 32; c < 127; ++c) ascii += c;
    const std::string letters = "a c e l n o s x z";
    return {
        {"type --delay 8 --file '" + asciiFile + "'", ascii},
        {"keydown ISO_Level3_Shift key --delay 8 " + letters + " keyup ISO_Level3_Shift",
         "\u0105\u0107\u0119\u0142\u0144\u00F3\u015B\u017A\u017C"},
        {"keydown ISO_Level3_Shift keydown Shift key --delay 8 " + letters + " keyup Shift keyup ISO_Level3_Shift",
         "\u0104\u0106\u0118\u0141\u0143\u00D3\u015A\u0179\u017B"},
        // AltGr+; is the acute and AltGr+[ the diaeresis, each a dead key.
        {"keydown ISO_Level3_Shift key semicolon keyup ISO_Level3_Shift key e", "\u00E9"},
        {"keydown ISO_Level3_Shift key bracketleft keyup ISO_Level3_Shift key u", "\u00FC"},
    };
}

// Types the table into the focused window, waiting after each step until
// Typed() (UTF-8) has grown by the step's text; gives what it holds then.
template <typename Typed>
inline std::string TypeTable(const std::string& scratchFile, Typed typed) {
    const std::vector<TTypingStep> steps = TypingTable(scratchFile);
    if (FILE* f = std::fopen(scratchFile.c_str(), "wb")) {
        std::fwrite(steps.front().Text.data(), 1, steps.front().Text.size(), f);
        std::fclose(f);
    }
    std::string expected;
    for (const TTypingStep& step : steps) {
        expected += step.Text;
        if (!XDo(step.Arguments)) return "xdotool " + step.Arguments + " failed";
        WaitFor([&] { return typed().size() >= expected.size(); });
    }
    std::remove(scratchFile.c_str());
    return typed();
}

// The whole table's text, UTF-8.
inline std::string CharacterTable() {
    std::string all;
    for (const TTypingStep& step : TypingTable("")) all += step.Text;
    return all;
}

inline std::string Centre(TControl* c) {
    const TPoint p = c->ClientToScreen(TPoint{c->Width() / 2, c->Height() / 2});
    return std::to_string(p.X) + " " + std::to_string(p.Y);
}

}  // namespace xinput
