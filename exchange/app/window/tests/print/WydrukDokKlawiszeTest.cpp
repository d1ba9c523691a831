// The document print dialog under a real X server: the arrows, Ctrl+Tab,
// F1's help menu, Enter and Ctrl+Enter on the last option, F2 with and
// without a dropped list, Esc and a text preview's arrows, as xdotool presses them, in a program of
// its own (this process runs the offscreen window system).
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/testsupport/XServer.h"

namespace {

struct TRun {
    std::string Active, Menu;
    int Result = -1, Stocktake = -1, Row = -1;
};

// What the driver reported of each scenario: the last value of each kind.
std::map<std::string, TRun> RunDriver(const std::string& ADisplay, std::string& AAll) {
    const char* const kinds[] = {"active:", "menu:", "result:", "stocktake:", "row:"};
    const testsupport::ScenarioLines lines = testsupport::RunScenarioDriver(
        ADisplay, std::string("'") + PRINT_KEYS_DRIVER + "'", std::string(TEST_BINARY_DIR) + "/tests/print-keys", AAll,
        [&](const std::string& ALine) {
            for (const char* kind : kinds)
                if (ALine.rfind(kind, 0) == 0) return true;
            return false;
        });
    std::map<std::string, TRun> seen;
    for (const auto& [scenario, reported] : lines) {
        TRun& run = seen[scenario];
        for (const std::string& line : reported) {
            const std::string value = line.substr(line.find(':') + 1);
            if (line.rfind("active:", 0) == 0) run.Active = value;
            else if (line.rfind("menu:", 0) == 0) run.Menu = value;
            else if (line.rfind("result:", 0) == 0) run.Result = std::stoi(value);
            else if (line.rfind("stocktake:", 0) == 0) run.Stocktake = std::stoi(value);
            else if (line.rfind("row:", 0) == 0) run.Row = std::stoi(value);
        }
    }
    return seen;
}

}  // namespace

TEST(WydrukDokKlawisze, TheDialogsKeysUnderARealXServer) {
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the real-key cases did not run";
    testsupport::TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    std::string all;
    auto s = RunDriver(server.Display, all);
    SCOPED_TRACE(all);
    EXPECT_EQ(s.count("exit"), 0u);
    EXPECT_EQ(s["arrows"].Active, "CbRem|CbRem|CbPlik") << "Ctrl+Tab is swallowed";
    EXPECT_EQ(s["arrows"].Result, 0);
    EXPECT_EQ(s["help"].Menu, "OK|Anuluj") << "the visible buttons only, not the hidden moves";
    EXPECT_EQ(s["help"].Active, "CbPlik|CbRem") << "the dialog stays open with its keys";
    EXPECT_EQ(s["enter"].Active, "CbRem|CbTylkoNiezerowe|CbTylkoNiezerowe") << "Ctrl+Enter stays";
    EXPECT_EQ(s["enter"].Result, 1) << "Enter on the last option confirms";
    EXPECT_EQ(s["f2"].Active, "CbRem|CbRem|CbRem|CbRem|CbRem") << "F2 on a dropped list does not confirm";
    EXPECT_EQ(s["f2"].Result, 1);
    EXPECT_EQ(s["f2"].Stocktake, 2) << "the list's choice, from the last entry one up";
    EXPECT_EQ(s["esc"].Result, 0);
    // Down reaches the text preview and then scrolls it; the focus stays.
    EXPECT_EQ(s["text preview"].Active, "podglad|podglad|podglad");
    EXPECT_GT(s["text preview"].Row, 0);
}
