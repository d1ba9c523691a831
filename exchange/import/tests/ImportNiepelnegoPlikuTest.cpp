// Order files that the shop's uploader is still writing, under the platform
// clock a test sets: a file created and held open empty past the settle
// time, and one written in two halves with a pause between them. Nothing is
// taken before it settled, nothing is set aside while it is young, and once
// complete every order of it is imported; a file that stays empty or cut
// short is set aside with its reason only when it is old.
#include <fcntl.h>
#include <unistd.h>

#include "exchange/import/tests/ImportTestSupport.h"
#include "platform/Clock.h"

using namespace import_test;

namespace {

constexpr double Ustalenie = 5;  // seconds
constexpr double Sekunda = 1.0 / 86400;

TDateTime GTeraz = 0;
TDateTime ZegarTestu() { return GTeraz; }

class NiepelnyPlik : public TImportTestu {
protected:
    void SetUp() override {
        TImportTestu::SetUp();
        Konfig.CzasUstaleniaPlikuZamowien = Ustalenie;
        FZegar = SetClockSource({nullptr, nullptr, &ZegarTestu});
    }
    void TearDown() override { SetClockSource(FZegar); }
    // A run at this many seconds after the present moment of the system.
    bool UruchomPo(double Sekundy) {
        GTeraz = SystemNow() + Sekundy * Sekunda;
        return Uruchom();
    }
    static void Dopisz(int Uchwyt, const std::string& Bajty) {
        ASSERT_EQ(write(Uchwyt, Bajty.data(), Bajty.size()), static_cast<ssize_t>(Bajty.size()));
    }
    std::vector<std::string> PlikiBezArchiwum() const {
        std::vector<std::string> p = Pliki();
        p.erase(std::remove(p.begin(), p.end(), "arch"), p.end());
        return p;
    }

    TClockSource FZegar;
};

const std::string NazwaPliku = "imp_dok_0001_u.xml";

}  // namespace

TEST_P(NiepelnyPlik, AFileHeldOpenEmptyIsImportedWhenWrittenAfterTheSettleTime) {
    const int uchwyt = open(FFolder.Plik(NazwaPliku).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(uchwyt, 0);
    UruchomPo(1);
    EXPECT_TRUE(Zalogowano("jest jeszcze zapisywany")) << CalyLog();
    // Settled, but empty and young: still the uploader's.
    UruchomPo(Ustalenie + 1);
    EXPECT_TRUE(Zalogowano("jest pusty albo niepełny")) << CalyLog();
    EXPECT_EQ(PlikiBezArchiwum(), std::vector<std::string>{NazwaPliku});
    EXPECT_EQ(IleZamowien(), 0);
    const std::string tresc = Plik({Zamowienie(3001), Zamowienie(3002), Zamowienie(3003)});
    Dopisz(uchwyt, tresc);
    close(uchwyt);
    UruchomPo(1);
    EXPECT_EQ(IleZamowien(), 0) << "changed within the settle time";
    UruchomPo(Ustalenie + 1);
    EXPECT_EQ(IleZamowien(), 3) << CalyLog();
    EXPECT_EQ(PlikiBezArchiwum(), std::vector<std::string>{});
    EXPECT_EQ(Czytaj("arch/" + NazwaPliku + "_arch"), tresc);
}

TEST_P(NiepelnyPlik, AFileWrittenInTwoHalvesWithAPauseLosesNoOrder) {
    const std::string tresc = Plik({Zamowienie(3101), Zamowienie(3102), Zamowienie(3103)});
    // The cut lies inside the second order.
    const size_t polowa = tresc.find("<pozycje_zamowienia>", tresc.find("WWW/3102"));
    ASSERT_NE(polowa, std::string::npos);
    const int uchwyt = open(FFolder.Plik(NazwaPliku).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(uchwyt, 0);
    Dopisz(uchwyt, tresc.substr(0, polowa));
    UruchomPo(Ustalenie + 1);
    EXPECT_EQ(IleZamowien(), 0);
    EXPECT_EQ(PlikiBezArchiwum(), std::vector<std::string>{NazwaPliku}) << CalyLog();
    Dopisz(uchwyt, tresc.substr(polowa));
    close(uchwyt);
    UruchomPo(Ustalenie + 1);
    EXPECT_EQ(IleZamowien(), 3) << CalyLog();
    EXPECT_EQ(Liczba("select count(*) from PozDok where DokId = " + std::to_string(DokId(3102))), 2);
    EXPECT_EQ(PlikiBezArchiwum(), std::vector<std::string>{});
}

TEST_P(NiepelnyPlik, OnlyAnOldEmptyOrCutFileIsSetAsideWithItsReason) {
    const struct {
        const char* Przypadek;
        std::string Bajty;
        const char* Powod;
    } przypadki[] = {
        {"no bytes", "", "Plik importu jest pusty"},
        {"blanks", " \r\n\t\r\n", "Plik importu jest pusty"},
        {"cut short", Plik({Zamowienie(3201)}).substr(0, 200), "Brak znacznika </dane>"},
    };
    for (const auto& p : przypadki) {
        Polozt("u", p.Bajty);
        UruchomPo(Ustalenie * 12 - 1);
        EXPECT_TRUE(Jest(NazwaPliku)) << p.Przypadek;
        UruchomPo(Ustalenie * 12 + 1);
        EXPECT_TRUE(Zalogowano(p.Powod)) << p.Przypadek << CalyLog();
        EXPECT_FALSE(Jest(NazwaPliku)) << p.Przypadek;
        EXPECT_EQ(Czytaj("err_" + NazwaPliku), p.Bajty) << p.Przypadek;
        unlink(FFolder.Plik("err_" + NazwaPliku).c_str());
    }
    EXPECT_EQ(IleZamowien(), 0);
}

INSTANTIATE_TEST_SUITE_P(Silniki, NiepelnyPlik, ::testing::Values("sqlite"));
