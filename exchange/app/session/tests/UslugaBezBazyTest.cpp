// The service's worker started while its database cannot be reached: the
// connect raises, and the worker waits and tries again as for a connect that
// failed quietly, until the database is there: the server is stopped. (A
// SQLite file that is not there is no such wait: its unit waits for the
// file's mount, and the service ends on a missing file as on a wrong
// setting.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/TFeldgateServiceThread.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "platform/Clock.h"

namespace {

using Zegar = std::chrono::steady_clock;

// The worker's one-second steps pass in a few milliseconds, so its minute
// between two connects is about a second.
void KrotkiSen(uint32_t ms) { std::this_thread::sleep_for(std::chrono::microseconds(ms * 20)); }

class UslugaBezBazy : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Baza = std::make_unique<TBazaTestu>(GetParam());
        SkIntKLVKonfig k;
        k.Wczytaj(Baza->Wykazy.get());
        k.KatExportu = FFolder.Sciezka();
        k.KatStanow = FFolder.Sciezka();
        k.KatImportu = FFolder.Sciezka();
        ASSERT_TRUE(k.Zapisz(Baza->Wykazy.get()));
        Poprzedni = SetClockSource({nullptr, KrotkiSen, nullptr});
    }
    void TearDown() override { SetClockSource(Poprzedni); }

    void Odetnij() { OdbcTestEngines::StopPostgres(); }
    void Przywroc() { OdbcTestEngines::StartPostgres(); }
    int Ile(const std::string& Tekst) {
        std::lock_guard<std::mutex> blokada(FZamek);
        int n = 0;
        for (const auto& l : Log)
            if (l.find(Tekst) != std::string::npos) ++n;
        return n;
    }
    bool CzekajNa(const std::string& Tekst, int Razy = 1) {
        // A bound against a hang only: a loaded machine may be slow.
        const auto koniec = Zegar::now() + std::chrono::seconds(60);
        while (Ile(Tekst) < Razy && Zegar::now() < koniec) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Ile(Tekst) >= Razy;
    }
    std::string CalyLog() {
        std::lock_guard<std::mutex> blokada(FZamek);
        std::string t;
        for (const auto& l : Log) t += l + "\n";
        return t;
    }

    TFolderTestu FFolder;
    std::unique_ptr<TBazaTestu> Baza;
    TClockSource Poprzedni;
    std::mutex FZamek;
    std::vector<std::string> Log;
};

}  // namespace

TEST_P(UslugaBezBazy, WaitsForADatabaseThatComesAfterTheServiceStarted) {
    Odetnij();
    bool zakonczony = false;
    {
        TFeldgateServiceThread watek;
        watek.OnZakonczony = [&] { zakonczony = true; };
        ASSERT_TRUE(watek.Inicjuj(
            "_BezBazy", "Test", "test",
            [this](const AnsiString& t, int, bool) {
                std::lock_guard<std::mutex> blokada(FZamek);
                Log.push_back(AnsiToUtf8(t));
            },
            0, "admin"));
        ASSERT_TRUE(watek.Start());
        // Two connects that raised, each followed by the wait.
        EXPECT_TRUE(CzekajNa("Nie udało się połączyć z bazą", 2)) << CalyLog();
        EXPECT_TRUE(CzekajNa("następna próba inicjacji za 60 sekund", 2)) << CalyLog();
        EXPECT_FALSE(zakonczony) << CalyLog();
        Przywroc();
        EXPECT_TRUE(CzekajNa("Zakończono inicjację wymiany danych. Połączono z bazą danych.")) << CalyLog();
        EXPECT_EQ(Ile("Wątek wymiany danych zakończył się błędem"), 0) << CalyLog();
        EXPECT_FALSE(zakonczony);
        watek.Terminate();
        watek.WaitFor();
    }
    EXPECT_TRUE(zakonczony);
}

INSTANTIATE_TEST_SUITE_P(Silniki, UslugaBezBazy, ::testing::Values("postgresql"));
