// The printout's prompts and the PDF run's progress window under a real X
// server: text typed with the keyboard and confirmed
// with Enter or cancelled with Esc, an address chosen with the arrows or
// cancelled, the progress window's stop button clicked, and the price
// list's goods picked with a filter or cancelled, as xdotool
// does it, in a program of its own (this process runs the offscreen window
// system).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/testsupport/XServer.h"

TEST(OknaWydrukuXvfb, PromptsAnsweredAndCancelledAndTheProgressStoppedWithRealInput) {
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the real-input cases did not run";
    testsupport::TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    // Under a window manager where one is installed, as the program runs.
    std::unique_ptr<testsupport::TWindowManager> manager;
    if (testsupport::WindowManagerInstalled()) {
        manager = std::make_unique<testsupport::TWindowManager>(server.Display);
        ASSERT_TRUE(manager->Managing()) << "openbox did not come up: " << manager->Why();
    }
    std::string all;
    const testsupport::ScenarioLines lines = testsupport::RunScenarioDriver(
        server.Display, std::string("'") + PRINT_PROMPTS_DRIVER + "'",
        std::string(TEST_BINARY_DIR) + "/tests/print-prompts", all,
        [](const std::string& ALine) { return ALine.rfind("result:", 0) == 0 || ALine.rfind("seen:", 0) == 0; });
    SCOPED_TRACE(all);
    EXPECT_EQ(lines.count("exit"), 0u);
    std::map<std::string, std::pair<std::string, std::string>> s;
    for (const auto& [scenario, reported] : lines)
        for (const std::string& line : reported)
            (line.rfind("result:", 0) == 0 ? s[scenario].first : s[scenario].second) = line.substr(line.find(':') + 1);
    EXPECT_EQ(s["text"].second, "Tekst 2|Uwagi|brak");
    EXPECT_EQ(s["text"].first, "Dostawa w piatek");
    EXPECT_EQ(s["text-esc"].first, "cancelled");
    EXPECT_EQ(s["address"].second, "3");
    EXPECT_EQ(s["address"].first, "2");
    EXPECT_EQ(s["address-esc"].first, "cancelled");
    EXPECT_EQ(s["progress"].first, "5");
    EXPECT_EQ(s["progress"].second, "Eksport do PDF|Strona 4 z 5");
    EXPECT_EQ(s["progress-stop"].first, "2") << "the run ends at the page after the click";
    EXPECT_EQ(s["progress-stop"].second, "Eksport do PDF|Strona 2 z 5");
    // The price list's goods pick: the invoice's three goods start marked,
    // the filter finds goods 4, Space marks it, the other marks stay while
    // it is hidden, and Enter prints the four.
    EXPECT_EQ(s["price-list"].second, "20 rows, 3 marked, filtered 1 (4), all 4 marked");
    EXPECT_EQ(s["price-list"].first, "1,2,3,4");
    EXPECT_EQ(s["price-list-esc"].first, "cancelled") << "a cancelled pick ends the price list";
}
