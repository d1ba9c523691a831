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

std::map<std::string, Lines> RunDriver(const std::string& display, std::string& all) {
    const std::string out = std::string(TEST_BINARY_DIR) + "/tests/bars-xinput-" + std::to_string(getpid()) + ".txt";
    const std::string command = "env -u QT_QPA_PLATFORM DISPLAY=" + display + " QT_QPA_PLATFORM=xcb '" +
                                BARS_XINPUT_DRIVER + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::map<std::string, Lines> scenarios;
    std::string line, current;
    while (std::getline(in, line)) {
        all += line + "\n";
        if (line.rfind("scenario ", 0) == 0) current = line.substr(9);
        else if (!current.empty() && line.find(':') != std::string::npos && line.find(' ') == std::string::npos)
            scenarios[current].push_back(line);
    }
    std::remove(out.c_str());
    if (status != 0) scenarios["exit"].push_back("status " + std::to_string(status));
    return scenarios;
}

}  // namespace

TEST(BarsRealInput, TheBarsKeysThePanelsWheelAndAToolDragUnderARealXServer) {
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
    ASSERT_EQ(s["wheel"].size(), 2u);
    EXPECT_NE(s["wheel"][0], "panel:0") << "the wheel scrolled the panel under the pointer";
    EXPECT_EQ(s["wheel"][1], "focus:edit");
    EXPECT_EQ(s["tool drag"], (Lines{"dragging:1", "order:A,a2,a3,a1,a4", "dragging:0"}))
        << "a1 dropped after a3, the drag over with the release";
    EXPECT_EQ(s["tool auto-scroll"], (Lines{"dragging:1", "scrolled:1", "dragging:0", "scrolled:0"}))
        << "the panel scrolls under a resting pointer at its edge and stops with the release";
}
