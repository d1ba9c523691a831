// The printout's prompts and the PDF run's progress window under a real X
// server: text typed with the keyboard and confirmed
// with Enter or cancelled with Esc, an address chosen with the arrows or
// cancelled, the progress window's stop button clicked, and the price
// list's goods picked with a filter or cancelled, as xdotool
// does it, in a program of its own (this process runs the offscreen window
// system).
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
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

namespace {

// A control's place on its window as the driver reports it ("T..B L+W").
struct TMiejsce {
    int Gora = -1, Dol = -1, Lewy = -1, Szerokosc = -1;
};

TMiejsce MiejsceW(const std::string& AWidziane, const std::string& AKontrolka) {
    TMiejsce m;
    const size_t p = AWidziane.find(AKontrolka + " ");
    if (p != std::string::npos)
        std::sscanf(AWidziane.c_str() + p + AKontrolka.size() + 1, "%d..%d %d+%d", &m.Gora, &m.Dol, &m.Lewy,
                    &m.Szerokosc);
    return m;
}

}  // namespace

// The goods pick window as it first comes up under a window manager, with
// the demo's twenty goods: its header lies under the filter and right on
// its grid, as wide as the grid, and the grid, whose rows need a vertical
// bar, shows its two columns without a horizontal one. The window's picture
// stays in the build tree (tests/okno-wyboru-elementow.png) to be looked at.
TEST(OknaWydrukuXvfb, ThePickWindowsHeaderLiesBetweenItsFilterAndItsGridThatNeedsNoHorizontalBar) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool, xprop or openbox is not installed: the pick window case did not run";
    testsupport::TXServer server;
    ASSERT_TRUE(server.Running()) << "no X server could be started";
    testsupport::TWindowManager manager(server.Display);
    ASSERT_TRUE(manager.Managing()) << "openbox did not come up: " << manager.Why();
    const std::string obraz = std::string(TEST_BINARY_DIR) + "/tests/okno-wyboru-elementow.png";
    std::remove(obraz.c_str());
    std::string all;
    const testsupport::ScenarioLines lines = testsupport::RunScenarioDriver(
        server.Display, std::string("'") + PRINT_PROMPTS_DRIVER + "' pick-layout '" + obraz + "'",
        std::string(TEST_BINARY_DIR) + "/tests/pick-layout", all,
        [](const std::string& ALine) { return ALine.rfind("seen:", 0) == 0; });
    SCOPED_TRACE(all);
    EXPECT_EQ(lines.count("exit"), 0u);
    const auto scenario = lines.find("pick-layout");
    ASSERT_NE(scenario, lines.end());
    ASSERT_EQ(scenario->second.size(), 1u);
    const std::string& seen = scenario->second[0];
    const TMiejsce filtr = MiejsceW(seen, "filter"), naglowek = MiejsceW(seen, "header"),
                   siatka = MiejsceW(seen, "grid");
    ASSERT_GE(filtr.Gora, 0);
    ASSERT_GE(naglowek.Gora, 0);
    ASSERT_GE(siatka.Gora, 0);
    EXPECT_GE(naglowek.Gora, filtr.Dol) << "the header lies under the filter";
    EXPECT_GT(naglowek.Dol, naglowek.Gora);
    EXPECT_EQ(naglowek.Dol, siatka.Gora) << "the grid starts at the header's foot";
    EXPECT_EQ(naglowek.Lewy, siatka.Lewy);
    EXPECT_EQ(naglowek.Szerokosc, siatka.Szerokosc);
    EXPECT_NE(seen.find("bars V-"), std::string::npos) << "twenty rows need the vertical bar, the columns no other";
    QImage zrzut;
    EXPECT_TRUE(zrzut.load(QString::fromStdString(obraz))) << "the window's picture was not taken";
}
