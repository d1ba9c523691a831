// The bars under real X input: an X server of the test's own, xdotool
// typing, turning the wheel and dragging, and the bars in a program of their
// own on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/testsupport/XServer.h"

namespace {

using Lines = std::vector<std::string>;

// Returns the driver's result lines under the name of their scenario and leaves the full output in
// `all`. The driver's path is put in quotes so that a space in it does not split the command.
std::map<std::string, Lines> RunDriver(const std::string& display, std::string& all) {
    return testsupport::RunScenarioDriver(
        display, std::string("'") + BARS_XINPUT_DRIVER + "'", std::string(TEST_BINARY_DIR) + "/tests/bars-xinput", all,
        [](const std::string& line) {
            // Accepts results such as "clicked:Enter" and refuses scenario names such as "bar
            // keys" or "wheel", which have no colon.
            return line.find(':') != std::string::npos && line.find(' ') == std::string::npos;
        });
}

}  // namespace

TEST(BarsRealInput, TheBarsKeysThePanelsWheelAndAToolDragUnderARealXServer) {
    // Missing tools skip the test, but once they are installed, a server that does not start is a
    // failure.
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the real-input cases did not run";
    testsupport::TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    std::string all;
    auto s = RunDriver(server.Display, all);
    SCOPED_TRACE(all);
    EXPECT_TRUE(s["exit"].empty());
    EXPECT_EQ(s["bar keys"], (Lines{"clicked:PrevCtrl", "clicked:NextCtrl", "clicked:Enter", "clicked:CtrlEnter",
                                    "clicked:Zapisz", "clicked:Drukuj", "clicked:Anuluj"}))
        << "hidden buttons keep their keys; the edit had the focus throughout";
    // The map gives an empty list for a name it does not hold, so the size is asserted before the
    // two lines are indexed.
    ASSERT_EQ(s["wheel"].size(), 2u);
    EXPECT_NE(s["wheel"][0], "panel:0") << "the wheel scrolled the panel under the pointer";
    EXPECT_EQ(s["wheel"][1], "focus:edit");
    EXPECT_EQ(s["tool drag"], (Lines{"dragging:1", "order:A,a2,a3,a1,a4", "dragging:0"}))
        << "a1 dropped after a3, the drag over with the release";
    EXPECT_EQ(s["tool auto-scroll"], (Lines{"dragging:1", "scrolled:1", "dragging:0", "scrolled:0"}))
        << "the panel scrolls under a resting pointer at its edge and stops with the release";
}
