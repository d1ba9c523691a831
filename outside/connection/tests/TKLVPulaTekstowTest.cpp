#include "outside/connection/TKLVPulaTekstow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Texts of every length class (empty, short, at and past the one-byte
// length, larger than a block) come back as they went in, shared ones under
// one number, own ones each under its own; and they stay readable while the
// pool grows over many blocks and enlarges its table many times.
TEST(TKLVPulaTekstowTest, TextsComeBackAsAddedWhileThePoolGrows) {
    TKLVPulaTekstow pula;
    const std::vector<std::string> teksty = {"",
                                             "a",
                                             std::string(254, 'x'),
                                             std::string(255, 'y'),
                                             std::string(70000, 'z'),
                                             std::string((size_t(1) << 20) + 3, 'w'),
                                             std::string("zero\0bajt", 9)};
    std::vector<uint32_t> wspolne, wlasne;
    for (const std::string& t : teksty) {
        wspolne.push_back(pula.Dodaj(t));
        wlasne.push_back(pula.Dodaj(t, false));
    }
    std::vector<std::pair<uint32_t, std::string>> wiele;
    for (int i = 0; i < 300000; ++i) {
        const std::string t = "tekst " + std::to_string(i % 100000);
        wiele.emplace_back(pula.Dodaj(t, i % 2 == 0), t);
    }
    for (size_t i = 0; i < teksty.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pula.Tekst(wspolne[i]), teksty[i]);
        EXPECT_EQ(pula.Tekst(wlasne[i]), teksty[i]);
        EXPECT_EQ(pula.Dodaj(teksty[i]), wspolne[i]);
        // The empty text is shared whatever the caller says.
        if (teksty[i].empty()) EXPECT_EQ(wlasne[i], wspolne[i]);
        else EXPECT_NE(wlasne[i], wspolne[i]);
    }
    for (const auto& [numer, t] : wiele) ASSERT_EQ(pula.Tekst(numer), t);
    // The shared ones of the many: each text under one number.
    EXPECT_EQ(pula.Dodaj("tekst 4"), wiele[4].first);
    EXPECT_EQ(pula.Dodaj("tekst 99998"), wiele[99998].first);

    pula.Wyczysc();
    EXPECT_EQ(pula.Ilosc(), 0u);
    EXPECT_EQ(pula.Tekst(pula.Dodaj("po")), "po");
}

}  // namespace
