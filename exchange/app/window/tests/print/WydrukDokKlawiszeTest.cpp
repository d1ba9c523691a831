// The document print dialog under a real X server: the arrows, Ctrl+Tab,
// F1's help menu, Enter and Ctrl+Enter on the last option, F2 with and
// without a dropped list and Esc, as xdotool presses them, in a program of
// its own (this process runs the offscreen window system).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "platform/testsupport/XServer.h"

namespace {

struct TRun {
    std::string Active, Menu;
    int Result = -1, Stocktake = -1;
};

std::map<std::string, TRun> RunDriver(const std::string& ADisplay, std::string& AAll) {
    const std::string out = std::string(TEST_BINARY_DIR) + "/tests/print-keys-" + std::to_string(getpid()) + ".txt";
    const std::string command = "env -u QT_QPA_PLATFORM DISPLAY=" + ADisplay + " QT_QPA_PLATFORM=xcb '" +
                                PRINT_KEYS_DRIVER + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::map<std::string, TRun> seen;
    std::ifstream in(out);
    std::string line, current;
    auto value = [&](const char* AKey) { return line.substr(std::string(AKey).size()); };
    while (std::getline(in, line)) {
        AAll += line + "\n";
        if (line.rfind("scenario ", 0) == 0) current = value("scenario ");
        if (line.rfind("active:", 0) == 0) seen[current].Active = value("active:");
        if (line.rfind("menu:", 0) == 0) seen[current].Menu = value("menu:");
        if (line.rfind("result:", 0) == 0) seen[current].Result = std::stoi(value("result:"));
        if (line.rfind("stocktake:", 0) == 0) seen[current].Stocktake = std::stoi(value("stocktake:"));
    }
    std::remove(out.c_str());
    if (status != 0) seen["exit"].Result = status;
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
}
