// The window's scheduler tick on a test tick: what runs, in which order,
// from which last-run times, and that one failing run leaves the other.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "exchange/app/session/THarmonogramOkna.h"
#include "platform/SyncObjs.h"

namespace {

uint32_t TestowyTick = 0;
uint32_t Zegar() { return TestowyTick; }

class HarmonogramOkna : public ::testing::Test {
protected:
    void SetUp() override {
        SetSchedulerTickSource(&Zegar);
        H.InterwalEksportu = [this] { return IntE; };
        H.InterwalImportu = [this] { return IntI; };
        H.Eksport = [this] {
            Przebiegi += "E";
            TestowyTick += CzasEksportu;
            if (BladEksportu == 1) throw Exception(AnsiString("eksport"));
            if (BladEksportu == 2) throw std::runtime_error("obcy");
        };
        H.Import = [this] { Przebiegi += "I"; };
        H.KomunikatWyjatku = [this](const Exception* E, const AnsiString& Prefiks) {
            Wyjatki += (E ? "[" + E->GetAnsiMessage() + "]" : AnsiString("[-]")) + Prefiks + "\n";
        };
        H.Zeruj();
    }
    void TearDown() override { SetSchedulerTickSource(nullptr); }
    std::string Tik(uint32_t Tick) {
        TestowyTick = Tick;
        Przebiegi.clear();
        H.Tik();
        return Przebiegi;
    }

    THarmonogramOkna H;
    double IntE = 600, IntI = 600;
    uint32_t CzasEksportu = 0;
    int BladEksportu = 0;
    std::string Przebiegi;
    AnsiString Wyjatki;
};

}  // namespace

TEST_F(HarmonogramOkna, WhatRunsInATickAndInWhichOrder) {
    struct Przypadek {
        const char* Opis;
        uint32_t Tick, OstE;
        double IntE;
        uint32_t OstI;
        double IntI;
        const char* Przebiegi;
    };
    const Przypadek przypadki[] = {
        {"equal overdue: the import first", 700000, 0, 600, 0, 600, "IE"},
        // The start values 0 and 1 differ by a millisecond, which whole
        // seconds do not see: a tie.
        {"the start values tie", 700500, 0, 600, 1, 600, "IE"},
        {"the more overdue export first", 700000, 0, 60, 0, 600, "EI"},
        {"60 s due, 600 s not", 100000, 0, 60, 0, 600, "E"},
        {"600.9 s is 600 whole seconds: not due", 600900, 0, 600, 0, 100000, ""},
        {"601.0 s is due", 601000, 0, 600, 0, 100000, "E"},
        // 605 s since the last export across the counter's wrap.
        {"the wrap", 5000, 0xFFFFFFFFu - 599999u, 600, 5000, 600, "E"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        H.OstatniEksport = p.OstE;
        H.OstatniImport = p.OstI;
        IntE = p.IntE;
        IntI = p.IntI;
        EXPECT_EQ(Tik(p.Tick), p.Przebiegi);
    }
}

TEST_F(HarmonogramOkna, IntervalsAreReadAtEveryTickAndCountFromStartToStart) {
    IntI = 100000;
    EXPECT_EQ(Tik(601000), "E");
    EXPECT_EQ(H.OstatniEksport, 601000u);
    // A changed interval counts at the next tick.
    IntE = 10;
    EXPECT_EQ(Tik(612000), "E");
    // A run longer than its interval: the next interval counts from its
    // start, so the tick after it runs again at once.
    CzasEksportu = 30000;
    EXPECT_EQ(Tik(623000), "E");
    EXPECT_EQ(H.OstatniEksport, 623000u);
    CzasEksportu = 0;
    EXPECT_EQ(Tik(TestowyTick + 1000), "E");
}

TEST_F(HarmonogramOkna, AFailingExportLetsTheSameTicksImportRun) {
    struct Przypadek {
        int Blad;
        const char* Linia;
    };
    const Przypadek przypadki[] = {
        {1, "[eksport]UWAGA: problem podczas wykonywania eksportu. \n"},
        {2, "[-]Nieznany problem podczas wykonywania eksportu.\n"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Blad);
        H.Zeruj();
        IntE = 60;
        BladEksportu = p.Blad;
        Wyjatki.clear();
        EXPECT_EQ(Tik(700000), "EI");
        EXPECT_EQ(Wyjatki, p.Linia);
    }
    // An import's failure of either kind has the one prefix.
    H.Import = [] { throw std::runtime_error("x"); };
    BladEksportu = 0;
    H.Zeruj();
    Wyjatki.clear();
    Tik(700000);
    EXPECT_EQ(Wyjatki, "[-]UWAGA: problem podczas wykonywania importu.\n");
}
