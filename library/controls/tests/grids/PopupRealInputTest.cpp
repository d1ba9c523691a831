// The popups under a real X server: xdotool clicks outside the editors'
// list and calendar and outside the combo box's list, and on their items;
// it also drags a header's border and one of its sections. All in a
// program of its own (this one runs the offscreen window system).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/testsupport/XServer.h"

namespace {

using Lines = std::vector<std::string>;

std::map<std::string, Lines> RunDriver(const std::string& display, std::string& all) {
    const std::string out = std::string(TEST_BINARY_DIR) + "/tests/popup-xinput-" + std::to_string(getpid()) + ".txt";
    const std::string command = "env -u QT_QPA_PLATFORM DISPLAY=" + display + " QT_QPA_PLATFORM=xcb '" +
                                POPUP_XINPUT_DRIVER + "' '" + TEST_BINARY_DIR + "/tests' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::map<std::string, Lines> scenarios;
    std::string line, current;
    while (std::getline(in, line)) {
        all += line + "\n";
        // The leak checker's closing report follows the last scenario.
        if (line.rfind("-----", 0) == 0) current.clear();
        if (line.rfind("scenario ", 0) == 0) current = line.substr(9);
        else if (!current.empty() && line.rfind("QStandardPaths", 0) != 0) scenarios[current].push_back(line);
    }
    std::remove(out.c_str());
    if (status != 0) scenarios["exit"].push_back("status " + std::to_string(status));
    return scenarios;
}

}  // namespace

TEST(PopupRealInput, AClickOutsideClosesWithoutAValueAndAClickOnAnItemTakesIt) {
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the popups' real-input cases did not run";
    testsupport::TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    std::string all;
    auto s = RunDriver(server.Display, all);
    SCOPED_TRACE(all);
    EXPECT_TRUE(s["exit"].empty());
    EXPECT_EQ(s["list outside"], (Lines{"open shown", "xvfb-popup-list pictured", "after click hidden", "text Alfa"}));
    EXPECT_EQ(s["list item"], (Lines{"list:taken Gamma", "after click hidden"}));
    EXPECT_EQ(s["calendar outside"], (Lines{"open shown", "xvfb-popup-calendar pictured", "after click hidden"}))
        << "no date taken";
    EXPECT_EQ(s["combo"], (Lines{"open dropped", "xvfb-combo-list pictured", "combo:closeup", "after click closed",
                                 "focus combo", "combo:change 1", "combo:closeup", "after item closed 1",
                                 "combo:change 2", "combo:closeup", "after keys closed 2"}));
    EXPECT_EQ(s["header"], (Lines{"A 90 column 90", "order BCA"})) << "a border and a section dragged with the mouse";
}
