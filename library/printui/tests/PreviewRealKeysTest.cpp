// The preview window under a real X server: the numeric pad's + - * /, PgDn
// and Ctrl+End as xdotool presses them, in a program of its own (this
// process runs the offscreen window system).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/testsupport/XServer.h"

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
