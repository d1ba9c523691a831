// The preview window under a real X server: the numeric pad's + - * /, PgDn
// and Ctrl+End as xdotool presses them, in a program of its own (this
// process runs the offscreen window system).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "platform/testsupport/XServer.h"

namespace {

// scenario → (zoom, page panel)
std::map<std::string, std::pair<int, std::string>> RunDriver(const std::string& display, std::string& all) {
    const std::string out = std::string(TEST_BINARY_DIR) + "/tests/preview-keys-" + std::to_string(getpid()) + ".txt";
    const std::string command = "env -u QT_QPA_PLATFORM DISPLAY=" + display + " QT_QPA_PLATFORM=xcb '" +
                                PREVIEW_KEYS_DRIVER + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::map<std::string, std::pair<int, std::string>> seen;
    std::ifstream in(out);
    std::string line, current;
    while (std::getline(in, line)) {
        all += line + "\n";
        if (line.rfind("scenario ", 0) == 0) current = line.substr(9);
        if (line.rfind("zoom:", 0) == 0) seen[current].first = std::stoi(line.substr(5));
        if (line.rfind("page:", 0) == 0) seen[current].second = line.substr(5);
    }
    std::remove(out.c_str());
    if (status != 0) seen["exit"] = {status, ""};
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
