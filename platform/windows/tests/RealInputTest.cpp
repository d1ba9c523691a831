// Real X input: an X server of the test's own on a free display, xdotool
// typing and clicking, and the window layer in a program of its own on it
// (the other tests run the offscreen window system, and a process has one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testsupport/XServer.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

namespace {

using Lines = std::vector<std::string>;

using testsupport::TXServer;

// The driver's report: the lines of each scenario.
std::map<std::string, Lines> RunDriver(const std::string& display, std::string& all) {
    // Only what the controls received.
    return testsupport::RunScenarioDriver(
        display, std::string("'") + XINPUT_DRIVER + "'", std::string(TEST_BINARY_DIR) + "/tests/xinput", all,
        [](const std::string& line) {
            // rfind with position 0 can match only at the start, so it is a prefix test. Other
            // output is dropped from the scenario lists, which lets them be compared whole.
            return line.rfind("a:", 0) == 0 || line.rfind("b:", 0) == 0 || line.rfind("button:", 0) == 0;
        });
}

// Keeps the order and the full text, prefix included. The prefix may match several kinds of line:
// "a:KeyDown" also takes "a:KeyDown 65 repeat". If nothing matches, the result is empty.
Lines Only(const Lines& lines, const std::string& prefix) {
    Lines kept;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) kept.push_back(l);
    return kept;
}

}  // namespace

TEST(RealInput, KeysWheelDragClicksAndDialogKeysUnderARealXServer) {
    // A machine without the tools skips the test, while a server that fails to start on a machine
    // that has them is a failure.
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the real-input cases did not run";
    TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    std::string all;
    auto s = RunDriver(server.Display, all);
    // Attaches the driver's whole output to the failures below, including lines the filter
    // dropped.
    SCOPED_TRACE(all);
    // Indexing the map with a missing name yields an empty list, so this passes when nothing is
    // recorded under "exit". For the same reason, a scenario that never reported compares as empty
    // and fails against its expected lines.
    EXPECT_TRUE(s["exit"].empty());

    // These are the virtual key codes VK_ADD, VK_SUBTRACT, VK_MULTIPLY and VK_DIVIDE; the plus key
    // of the main block would give 187 instead of 107.
    EXPECT_EQ(Only(s["keypad"], "a:KeyDown"),
              (Lines{"a:KeyDown 107", "a:KeyDown 109", "a:KeyDown 106", "a:KeyDown 111"}))
        << "the numeric pad's + - * / keep their own codes";

    // The number of repeats depends on timing, so it is not fixed: at least one press, one repeat
    // and one release are needed. Of 8 lines, the first is the press, the last the release, and
    // the 6 between must all be repeats. A release in the middle would make the count fall short.
    const Lines held = Only(s["held"], "a:Key");
    ASSERT_GE(held.size(), 3u);
    EXPECT_EQ(held.front(), "a:KeyDown 65");
    EXPECT_EQ(held.back(), "a:KeyUp 65");
    EXPECT_EQ(std::count(held.begin(), held.end(), "a:KeyDown 65 repeat"), static_cast<long>(held.size()) - 2)
        << "a held key repeats with no release between, and each repeat says the key was down";

    // One wheel notch is 120, and the negative sign means towards the user. A single line is
    // expected, so a notch delivered twice to b would fail too.
    EXPECT_EQ(Only(s["wheel"], "b:wheel"), (Lines{"b:wheel -120"}))
        << "the wheel goes to the focused control, not the pointed one";

    EXPECT_EQ(s["drag"], (Lines{"a:down 75,50", "a:move outside captured", "a:up outside"}))
        << "a drag out of the window keeps the mouse";

    // Four presses make eight lines. The second press comes soon enough to be the double click and
    // replaces its "down"; the third and fourth are too far apart and both stay plain.
    EXPECT_EQ(s["clicks"], (Lines{"a:down 75,50", "a:up inside", "a:double 75,50", "a:up inside", "a:down 75,50",
                                  "a:up inside", "a:down 75,50", "a:up inside"}))
        << "300 ms apart is a double click, 800 ms apart two clicks";

    // Key 9 is Tab. Its press went to the control that had the focus before, so b reports the
    // focus and the release but no KeyDown 9.
    EXPECT_EQ(Only(s["dialog keys"], "b"), (Lines{"b:focus", "b:KeyUp 9", "button:click"}))
        << "Tab goes to the next tab stop (its release reaches it there), Alt+S presses \"&Szczegóły\"";
}

// What an operator types reaches the controls as typed, whatever virtual
// key (if any) lies behind each character.
TEST(RealInput, EveryCharacterTheKeyboardMakesReachesEditMemoAndKeyPress) {
    // Switching keyboard layouts needs one more tool than the other input tests, so this test has
    // its own condition for skipping.
    if (!testsupport::RealInputToolsInstalled() || !testsupport::LayoutSwitchInstalled())
        GTEST_SKIP() << "Xvfb, xdotool or setxkbmap is not installed: the typing cases did not run";
    TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    std::string all;
    // Dead keys compose in the toolkit's own compose table, whatever input
    // method the machine would pick.
    auto s =
        testsupport::RunScenarioDriver(server.Display, "QT_IM_MODULE=compose LANG=C.UTF-8 '" XINPUT_DRIVER "' typing",
                                       std::string(TEST_BINARY_DIR) + "/tests/xinput-typing", all,
                                       [](const std::string& line) { return line.rfind("typed:", 0) == 0; });
    SCOPED_TRACE(all);
    EXPECT_TRUE(s["exit"].empty());
    // The same line is expected from all three targets, so a character that is lost, doubled or
    // out of order in one of them shows up as a difference under that target's name.
    const std::string expected = "typed:" + xinput::CharacterTable();
    for (const char* target : {"edit", "memo", "custom control"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(s[target], (Lines{expected}));
    }
}

// The window manager's moves and sizes are the forms' own bounds; a form
// the program places at the work area's corner has its frame on it.
TEST(RealInput, AWindowManagersSizesBecomeTheFormsAndAFixedBorderKeepsItsSize) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool, xprop or openbox is not installed: the window manager cases did not run";
    TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    // Declared after the server because it runs on the server's display; locals are destroyed in
    // reverse order, so the manager goes before the server does.
    testsupport::TWindowManager manager(server.Display);
    ASSERT_TRUE(manager.Managing()) << "openbox did not come up: " << manager.Why();
    std::string all;
    auto s = testsupport::RunScenarioDriver(
        server.Display, std::string("'") + XINPUT_DRIVER + "' window-manager",
        std::string(TEST_BINARY_DIR) + "/tests/xinput-wm", all, [](const std::string& line) {
            // Keeps a line that starts with one of the seven prefixes. The lists below are
            // compared by position, so another kind of line added here would shift them.
            for (const char* p : {"sizable:", "client:", "corner:", "fixed:", "actions:", "frame:", "bounds:"})
                if (line.rfind(p, 0) == 0) return true;
            return false;
        });
    SCOPED_TRACE(all);
    EXPECT_TRUE(s["exit"].empty());
    EXPECT_EQ(s["shown"], (Lines{"sizable:400x300 normal", "client:400x300", "corner:100,50", "fixed:300x200 normal"}));
    // The sizable form grows from 400x300 to 600x450 and its client child with it, while the
    // corner line stays at 100,50.
    EXPECT_EQ(s["sized"], (Lines{"sizable:600x450 normal", "client:600x450", "corner:100,50", "fixed:300x200 normal"}))
        << "the sizable form and its children follow; the fixed one keeps its size";
    // Checked with ASSERT because the lines below index the list up to 3, which would be out of
    // range on a shorter report.
    ASSERT_EQ(s["maximized"].size(), 4u);
    EXPECT_NE(s["maximized"][0].find(" maximized"), std::string::npos) << s["maximized"][0];
    // The maximized size depends on the screen, so it is taken from the form's own line. In
    // "sizable:800x600 maximized" the prefix is 8 characters and the space is at 15, so 15 - 8 = 7
    // characters from position 8 give "800x600", and the child must report "client:800x600".
    EXPECT_EQ(s["maximized"][1], "client:" + s["maximized"][0].substr(8, s["maximized"][0].find(' ') - 8));
    EXPECT_EQ(s["maximized"][2], "corner:100,50");
    EXPECT_EQ(s["maximized"][3], "fixed:300x200 normal") << "a fixed border has no maximize";
    // Compared with the earlier report rather than with constants: restoring must bring back the
    // 600x450 given before maximizing, not the 400x300 the form was first shown at.
    EXPECT_EQ(s["restored"], s["sized"]);
    ASSERT_EQ(s["allowed"].size(), 1u);
    // Searching for the bare word catches any action whose name contains it, whichever direction
    // it is for.
    EXPECT_EQ(s["allowed"][0].find("MAXIMIZE"), std::string::npos) << s["allowed"][0];
    EXPECT_EQ(s["allowed"][0].find("RESIZE"), std::string::npos) << s["allowed"][0];
    EXPECT_EQ(s["placed"], (Lines{"frame:0,0", "bounds:the client's"}))
        << "a form placed at the corner is moved in by its frame";
    EXPECT_EQ(s["moved"], (Lines{"frame:past the top", "bounds:the client's"}))
        << "the user's own move past the edge stays";
}

TEST(RealInput, AltWithACaptionsAcceleratorChoosesTheTabOrClicksTheButtonAndTypesNothing) {
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the real-input cases did not run";
    TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    std::string all;
    auto s = testsupport::RunScenarioDriver(server.Display, std::string("'") + XINPUT_DRIVER + "' accelerators",
                                            std::string(TEST_BINARY_DIR) + "/tests/xinput-accel", all,
                                            [](const std::string& line) {
                                                // Keeps the lines of the four kinds of control in
                                                // this run, in the order in which they were
                                                // reported, which the comparison below also checks.
                                                return line.rfind("speed:", 0) == 0 || line.rfind("page:", 0) == 0 ||
                                                       line.rfind("edit:", 0) == 0 || line.rfind("menu:", 0) == 0;
                                            });
    SCOPED_TRACE(all);
    EXPECT_TRUE(s["exit"].empty());
    EXPECT_EQ(s["accelerators"], (Lines{"speed:click", "page:1", "edit:q"}))
        << "Alt+D chose \"&Druga\", Alt+W clicked \"&Wiersze\", Alt+Q typed nothing";
    // The ampersand stands before the accelerator letter, so "Dr&uk" answers to U and "&Koniec" to
    // K. The captions are reported with their ampersands still in them.
    EXPECT_EQ(s["menu"], (Lines{"menu:Dr&uk", "menu:&Koniec"})) << "U and then Alt+K chose the menu's items";
}

// A password edit under real typing: stars on the screen, the typed text to
// the program, and the clipboard keeps what it held before the copy and
// cut keys were pressed in it.
TEST(RealInput, APasswordEditShowsOnlyStarsAndGivesNothingToTheClipboard) {
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the password case did not run";
    TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    std::string all;
    auto s = testsupport::RunScenarioDriver(
        server.Display, std::string("'") + XINPUT_DRIVER + "' password",
        std::string(TEST_BINARY_DIR) + "/tests/xinput-password", all, [](const std::string& line) {
            for (const char* p : {"text:", "shown:", "clipboard:", "plain:", "picture:"})
                if (line.rfind(p, 0) == 0) return true;
            return false;
        });
    SCOPED_TRACE(all);
    EXPECT_TRUE(s["exit"].empty());
    // The typed text has 12 characters and the shown text 12 stars, one for each. The program
    // still reads the text itself, while the clipboard line must be the earlier "jawne", with
    // nothing of the typed text in it.
    EXPECT_EQ(s["password"], (Lines{"text:Tajne#Haslo1", "shown:************", "clipboard:jawne", "plain:jawnejawne",
                                    "picture:stars"}))
        << "copy and cut out of the secret change nothing; its picture is the stars' one";
}
