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
#include "platform/windows/tests/xinput/XInputSupport.h"

namespace {

using Lines = std::vector<std::string>;

std::map<std::string, Lines> RunDriver(const std::string& display, std::string& all) {
    // Dead keys compose in the toolkit's own table, whatever input method
    // the machine would pick.
    return testsupport::RunScenarioDriver(
        display,
        std::string("QT_IM_MODULE=compose LANG=C.UTF-8 '") + POPUP_XINPUT_DRIVER + "' '" + TEST_BINARY_DIR + "/tests'",
        std::string(TEST_BINARY_DIR) + "/tests/popup-xinput", all,
        [](const std::string& line) { return line.rfind("QStandardPaths", 0) != 0; });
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
    if (testsupport::LayoutSwitchInstalled())
        EXPECT_EQ(s["cell"], (Lines{"typed:" + xinput::CharacterTable()})) << "every character typed reaches the cell";
}
