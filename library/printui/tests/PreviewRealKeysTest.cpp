// The preview window under a real X server: the numeric pad's + - * /, PgDn
// and Ctrl+End as xdotool presses them, in a program of its own (this
// process runs the offscreen window system).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/testsupport/XServer.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

namespace {

// The zoom and the page panel's text the driver reported last in each scenario.
std::map<std::string, std::pair<int, std::string>> RunDriver(const std::string& display, std::string& all) {
    const testsupport::ScenarioLines lines = testsupport::RunScenarioDriver(
        display, std::string("'") + PREVIEW_KEYS_DRIVER + "'", std::string(TEST_BINARY_DIR) + "/tests/preview-keys",
        all, [](const std::string& line) { return line.rfind("zoom:", 0) == 0 || line.rfind("page:", 0) == 0; });
    std::map<std::string, std::pair<int, std::string>> seen;
    for (const auto& [scenario, reported] : lines) {
        auto& values = seen[scenario];
        for (const std::string& line : reported) {
            if (line.rfind("zoom:", 0) == 0) values.first = std::stoi(line.substr(5));
            if (line.rfind("page:", 0) == 0) values.second = line.substr(5);
        }
    }
    return seen;
}

}  // namespace

TEST(PreviewRealKeys, KeypadZoomAndPageKeysUnderARealXServer) {
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the real-key cases did not run";
    testsupport::TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    std::string all;
    auto s = RunDriver(server.Display, all);
    SCOPED_TRACE(all);
    EXPECT_EQ(s.count("exit"), 0u);
    EXPECT_EQ(s["start"].first, 100);
    EXPECT_EQ(s["keypad plus"].first, 125) << "the window's list step";
    EXPECT_EQ(s["keypad minus"].first, 64);
    EXPECT_NE(s["keypad star"].first, s["keypad minus"].first) << "* fits the page width";
    EXPECT_LT(s["keypad slash"].first, s["keypad star"].first) << "/ fits the whole page, smaller";
    EXPECT_NE(s["page down"].second, s["start"].second) << "PgDn moves to another page";
    EXPECT_EQ(s["ctrl end"].second.rfind("3", 0), 0u) << "Ctrl+End shows the last page: " << s["ctrl end"].second;
    EXPECT_EQ(s["own minus"].first, 70) << "without the window's handler the preview divides by its factor";
}

// A text-mode printout shows in the text preview; Down and Up scroll it a
// line and leave the focus with it; a graphic one gets the graphic
// preview back.
TEST(PreviewRealKeys, ATextPrintoutOpensInTheTextPreviewWhoseArrowsScrollIt) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool, xprop or openbox is not installed: the text preview case did not run";
    testsupport::TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    testsupport::TWindowManager manager(server.Display);
    ASSERT_TRUE(manager.Managing()) << "openbox did not come up: " << manager.Why();
    std::string all;
    auto s = testsupport::RunScenarioDriver(server.Display, std::string("'") + PREVIEW_KEYS_DRIVER + "' text-preview",
                                            std::string(TEST_BINARY_DIR) + "/tests/preview-text", all,
                                            [](const std::string& line) {
                                                for (const char* p : {"text:", "shown:", "row:", "focus:"})
                                                    if (line.rfind(p, 0) == 0) return true;
                                                return false;
                                            });
    SCOPED_TRACE(all);
    auto value = [&](const char* scenario, const char* prefix) {
        for (const std::string& line : s[scenario])
            if (line.rfind(prefix, 0) == 0) return std::stoi(line.substr(std::string(prefix).size()));
        return -1;
    };
    EXPECT_TRUE(s["exit"].empty());
    EXPECT_EQ(value("text opened", "text:"), 1);
    EXPECT_EQ(value("text opened", "shown:"), 1);
    EXPECT_EQ(value("text opened", "row:"), 0);
    EXPECT_GT(value("Down", "row:"), 0);
    EXPECT_GT(value("Down", "row:"), value("text opened", "row:"));
    const int first = value("Down", "row:");
    EXPECT_EQ(value("Up", "row:"), first) << "Up goes back the line Down went";
    for (const char* scenario : {"Down", "Up"}) EXPECT_EQ(value(scenario, "focus:"), 1) << scenario;
    EXPECT_EQ(value("graphic again", "text:"), 0);
}

// Under a window manager the preview opens maximized when nothing is
// stored, follows the manager's restore, size and move with its contents
// laid out again, and stores the bounds it really has.
TEST(PreviewRealKeys, UnderAWindowManagerThePreviewFollowsItsSizesAndStoresTheRealBounds) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool, xprop or openbox is not installed: the window manager case did not run";
    testsupport::TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    testsupport::TWindowManager manager(server.Display);
    ASSERT_TRUE(manager.Managing()) << "openbox did not come up: " << manager.Why();
    char folder[] = "/tmp/preview-wm-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string all;
    auto s = testsupport::RunScenarioDriver(
        server.Display, std::string("'") + PREVIEW_KEYS_DRIVER + "' window-manager '" + folder + "'",
        std::string(TEST_BINARY_DIR) + "/tests/preview-wm", all, [](const std::string& line) {
            for (const char* p : {"state:", "form:", "width:", "margin:", "stored:", "real:"})
                if (line.rfind(p, 0) == 0) return true;
            return false;
        });
    std::filesystem::remove_all(folder);
    SCOPED_TRACE(all);
    EXPECT_TRUE(s["exit"].empty());
    auto value = [&](const char* scenario, const char* prefix) {
        for (const std::string& line : s[scenario])
            if (line.rfind(prefix, 0) == 0) return line.substr(std::string(prefix).size());
        return std::string("none");
    };
    EXPECT_EQ(value("opened", "state:"), "maximized") << "nothing stored: it opens maximized";
    EXPECT_GT(std::atoi(value("opened", "width:").c_str()), 900) << "as wide as the 1024-pixel screen";
    EXPECT_EQ(value("restored", "state:"), "normal");
    EXPECT_EQ(value("sized", "state:"), "normal");
    EXPECT_NE(value("sized", "form:").find(" 640x480"), std::string::npos) << value("sized", "form:");
    // The contents follow: the preview keeps the same margin to the form's
    // edge at every size.
    EXPECT_NE(value("opened", "margin:"), "none");
    EXPECT_EQ(value("sized", "margin:"), value("opened", "margin:"));
    EXPECT_EQ(value("restored", "margin:"), value("opened", "margin:"));
    const std::string real = value("stored", "real:");
    EXPECT_EQ(value("stored", "stored:"), real + " max 0") << "the bounds stored are the window's own";
}

// The band editor under a window manager: stored maximized it opens so,
// follows the manager's restore and size with its status bar at its foot,
// and stores the bounds it has.
TEST(PreviewRealKeys, UnderAWindowManagerTheBandEditorFollowsItsSizesAndStoresTheRealBounds) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool, xprop or openbox is not installed: the window manager case did not run";
    testsupport::TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    testsupport::TWindowManager manager(server.Display);
    ASSERT_TRUE(manager.Managing()) << "openbox did not come up: " << manager.Why();
    char folder[] = "/tmp/editor-wm-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string all;
    auto s = testsupport::RunScenarioDriver(
        server.Display, std::string("'") + PREVIEW_KEYS_DRIVER + "' band-editor '" + folder + "'",
        std::string(TEST_BINARY_DIR) + "/tests/editor-wm", all, [](const std::string& line) {
            for (const char* p : {"state:", "form:", "width:", "margin:", "stored:", "real:"})
                if (line.rfind(p, 0) == 0) return true;
            return false;
        });
    std::filesystem::remove_all(folder);
    SCOPED_TRACE(all);
    EXPECT_TRUE(s["exit"].empty());
    auto value = [&](const char* scenario, const char* prefix) {
        for (const std::string& line : s[scenario])
            if (line.rfind(prefix, 0) == 0) return line.substr(std::string(prefix).size());
        return std::string("none");
    };
    EXPECT_EQ(value("editor opened", "state:"), "maximized");
    EXPECT_GT(std::atoi(value("editor opened", "width:").c_str()), 900);
    EXPECT_EQ(value("editor sized", "state:"), "normal");
    EXPECT_NE(value("editor sized", "form:").find(" 700x520"), std::string::npos) << value("editor sized", "form:");
    EXPECT_EQ(value("editor sized", "margin:"), value("editor opened", "margin:"))
        << "the status bar keeps to the foot";
    EXPECT_EQ(value("editor stored", "stored:"), value("editor stored", "real:") + " max 0");
}

// What is typed into the band editor's field dialog arrives as typed.
TEST(PreviewRealKeys, TheFieldDialogTakesEveryCharacterTheKeyboardMakes) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::LayoutSwitchInstalled())
        GTEST_SKIP() << "Xvfb, xdotool or setxkbmap is not installed: the typing case did not run";
    testsupport::TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    std::string all;
    // Dead keys compose in the toolkit's own table, whatever input method
    // the machine would pick.
    auto s = testsupport::RunScenarioDriver(
        server.Display, std::string("QT_IM_MODULE=compose LANG=C.UTF-8 '") + PREVIEW_KEYS_DRIVER + "' field-lines",
        std::string(TEST_BINARY_DIR) + "/tests/field-typing", all,
        [](const std::string& line) { return line.rfind("typed:", 0) == 0; });
    SCOPED_TRACE(all);
    EXPECT_TRUE(s["exit"].empty());
    EXPECT_EQ(s["field lines"], (std::vector<std::string>{"typed:" + xinput::CharacterTable()}));
}

// The error a refused field name raises, under real keys: its reason is in
// the message, the focus on OK, and Enter closes it as Esc does.
TEST(PreviewRealKeys, TheErrorWindowSaysWhyAndClosesOnEnterAndOnEscape) {
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the error window case did not run";
    testsupport::TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    std::string all;
    auto s = testsupport::RunScenarioDriver(
        server.Display, std::string("timeout 60 '") + PREVIEW_KEYS_DRIVER + "' error-window",
        std::string(TEST_BINARY_DIR) + "/tests/error-window", all, [](const std::string& line) {
            for (const char* p : {"message:", "focus:", "closed:"})
                if (line.rfind(p, 0) == 0) return true;
            return false;
        });
    SCOPED_TRACE(all);
    EXPECT_TRUE(s["exit"].empty());
    const std::vector<std::string> expected{
        "message:[PRN/921] B\u0142\u0105d generatora wydruku / Nazwa pola wydruku 'Pole_\u017C' zawiera "
        "niedozwolone znaki",
        "focus:OK",
        "closed:yes",
    };
    for (const char* key : {"Return", "Escape"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(s[key], expected);
    }
}

namespace {

// Runs one of the driver's band editor scenarios (MODE) at a scale on an X
// server of the screen given, under a window manager, in a folder of its
// own: LINES gets what it reported in the lines that start with one of the
// prefixes (and "exit" a failure), ALL everything it printed.
void RunBandEditorScenario(const std::string& mode, const std::string& scale, const std::string& screen,
                           const std::vector<std::string>& prefixes, testsupport::ScenarioLines& lines,
                           std::string& all) {
    testsupport::TXServer server(screen);
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    testsupport::TWindowManager manager(server.Display);
    ASSERT_TRUE(manager.Managing()) << "openbox did not come up: " << manager.Why();
    std::string folder = "/tmp/" + mode + "-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    lines = testsupport::RunScenarioDriver(
        server.Display,
        "QT_SCALE_FACTOR=" + scale + " timeout 120 '" + PREVIEW_KEYS_DRIVER + "' " + mode + " '" + folder + "'",
        std::string(TEST_BINARY_DIR) + "/tests/" + mode, all, [&](const std::string& line) {
            for (const std::string& p : prefixes)
                if (line.rfind(p, 0) == 0) return true;
            return false;
        });
    std::filesystem::remove_all(folder);
}

}  // namespace

// The band editor's first cell editor under a window manager, at scale 1
// and 2: it lies over the value column of the field's name; Esc after
// typing in it leaves the cell, the name unchanged, and a second Esc
// closes the window; bounds stored at scale 1 that the scale-2 screen cannot hold
// are fitted for that run and stay stored as they were.
TEST(PreviewRealKeys, TheBandEditorsFirstCellEditorLiesOverTheValueAndEscLeavesItFirst) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool, xprop or openbox is not installed: the cell editor case did not run";
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        testsupport::ScenarioLines s;
        std::string all;
        ASSERT_NO_FATAL_FAILURE(RunBandEditorScenario("band-editor-cell", scale, "1024x768x24",
                                                      {"cell:", "first esc:", "second esc:", "stored:"}, s, all));
        SCOPED_TRACE(all);
        EXPECT_TRUE(s["exit"].empty());
        const std::vector<std::string>& lines = s["cell"];
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], "cell:value");
        EXPECT_EQ(lines[1], "first esc:name Field1, window open") << "Esc leaves the typed cell first";
        EXPECT_EQ(lines[2], "second esc:name Field1, window closed");
        if (std::string(scale) == "2") EXPECT_EQ(lines[3], "stored:20,20 700x520") << "the stored bounds stay";
        else EXPECT_NE(lines[3].find(" 700x520"), std::string::npos) << lines[3];
    }
}

namespace {

// A rectangle the driver reports ("x,y WxH"), in the screen's coordinates.
struct TScreenRect {
    int X = 0, Y = 0, W = -1, H = -1;
    bool Holds(const TScreenRect& r) const { return r.X >= X && r.Y >= Y && r.X + r.W <= X + W && r.Y + r.H <= Y + H; }
};

TScreenRect ScreenRectOf(const std::string& text) {
    TScreenRect r;
    std::sscanf(text.c_str(), "%d,%d %dx%d", &r.X, &r.Y, &r.W, &r.H);
    return r;
}

}  // namespace

// The band editor with bounds stored larger than the screen (a size kept
// from a larger screen or a smaller scale), under a window manager at scale
// 1 and 2: it is made as small as the work area with the manager's frame,
// so that it does not scroll and its status bar lies whole at the foot of
// its client area, on the screen.
TEST(PreviewRealKeys, TheBandEditorStoredLargerThanTheScreenFitsItWithItsFrameAndShowsItsWholeStatusBar) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool, xprop or openbox is not installed: the fitting case did not run";
    const std::pair<const char*, const char*> scales[] = {{"1", "1024x768x24"}, {"2", "2048x1536x24"}};
    for (const auto& [scale, screen] : scales) {
        SCOPED_TRACE(std::string("scale ") + scale);
        testsupport::ScenarioLines s;
        std::string all;
        ASSERT_NO_FATAL_FAILURE(RunBandEditorScenario("band-editor-fit", scale, screen,
                                                      {"work:", "frame:", "client:", "bar:", "scrolls:"}, s, all));
        SCOPED_TRACE(all);
        EXPECT_TRUE(s["exit"].empty());
        std::map<std::string, std::string> seen;
        for (const std::string& line : s["band editor fit"])
            seen[line.substr(0, line.find(':'))] = line.substr(line.find(':') + 1);
        ASSERT_EQ(seen.size(), 5u);
        const TScreenRect work = ScreenRectOf(seen["work"]), frame = ScreenRectOf(seen["frame"]);
        const TScreenRect client = ScreenRectOf(seen["client"]), bar = ScreenRectOf(seen["bar"]);
        EXPECT_TRUE(work.Holds(frame)) << "the frame on the work area";
        EXPECT_LT(client.H, frame.H) << "the manager's frame came";
        EXPECT_EQ(seen["scrolls"], "0") << "made smaller, not scrolled";
        EXPECT_GT(bar.H, 0);
        EXPECT_TRUE(client.Holds(bar)) << "the whole status bar in the client area";
        EXPECT_EQ(bar.Y + bar.H, client.Y + client.H) << "at its foot";
        EXPECT_TRUE(work.Holds(bar)) << "and on the screen";
    }
}

// The band editor of two fields as it opens under a window manager, at its
// designed size, at scale 1 and 2: the first field's name is drawn in an
// open cell editor over the value column, and that editor has the focus,
// so the first keys typed (real ones) replace the selected name and Enter
// takes it, the first field staying current.
TEST(PreviewRealKeys, TheBandEditorOpensWithTheFocusInTheCellEditorItDrawsOpen) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool, xprop or openbox is not installed: the first keys case did not run";
    const std::pair<const char*, const char*> scales[] = {{"1", "1024x768x24"}, {"2", "2048x1536x24"}};
    for (const auto& [scale, screen] : scales) {
        SCOPED_TRACE(std::string("scale ") + scale);
        testsupport::ScenarioLines s;
        std::string all;
        ASSERT_NO_FATAL_FAILURE(RunBandEditorScenario("band-editor-typing", scale, screen,
                                                      {"drawn:", "focus:", "name:", "current:"}, s, all));
        SCOPED_TRACE(all);
        EXPECT_TRUE(s["exit"].empty());
        const std::vector<std::string> expected{"drawn:value", "focus:cell", "name:Nowe", "current:Nowe"};
        EXPECT_EQ(s["band editor typing"], expected);
    }
}
