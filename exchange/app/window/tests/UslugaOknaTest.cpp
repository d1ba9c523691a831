// The service tab's buttons on the demo database: the unit goes into a
// folder of the test's own, with stand-ins for systemctl and
// systemd-sysusers on the PATH that record their calls. The service's
// start delay comes from the tab's spin edit: 0 adds nothing after "-srv",
// 60 adds "-CZEKAJ=60" as an argument of its own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "exchange/app/session/UslugaSystemd.h"
#include "exchange/app/window/tests/OknoTestSupport.h"
#include "platform/windows/SpinEdit.h"
#include "platform/windows/StdCtrls.h"

using namespace okno_test;

namespace {

void Skrypt(const std::string& sciezka, const std::string& tresc) {
    std::ofstream(sciezka) << "#!/bin/sh\n" << tresc << "\n";
    chmod(sciezka.c_str(), 0755);
}

class UslugaOkna : public OknoGlowne {
protected:
    void SetUp() override {
        OknoGlowne::SetUp();
        UstawKatalogJednostekSystemd(Jednostki.Sciezka.c_str());
        std::filesystem::create_directory(Jednostki.Plik("bin"));
        Skrypt(Jednostki.Plik("bin/systemctl"), "echo \"$@\" >> '" + Jednostki.Plik("systemctl.log") + "'");
        Skrypt(Jednostki.Plik("bin/systemd-sysusers"), "exit 0");
        Path = getenv("PATH");
        setenv("PATH", (Jednostki.Plik("bin") + ":" + Path).c_str(), 1);
        Odpowiedz = 6;  // Yes
    }
    void TearDown() override {
        setenv("PATH", Path.c_str(), 1);
        UstawKatalogJednostekSystemd("");
        OknoGlowne::TearDown();
    }
    std::string Jednostka() const { return Jednostki.Plik("FeldgateSrv_Test.service"); }
    std::string ExecStart() const {
        const std::string tekst = CzytajBajty(Jednostka());
        const size_t od = tekst.find("ExecStart=");
        if (od == std::string::npos) return "";
        return tekst.substr(od, tekst.find('\n', od) - od);
    }
    void Kliknij(const char* przycisk) { Okno->Kontrolka<TButton>(przycisk)->Click(); }

    TFolder Jednostki;
    std::string Path;
};

TEST_F(UslugaOkna, InstallTakesTheDelayOfTheTabAndRemovalAsksFirst) {
    Otworz();
    const std::string program = AnsiToUtf8(TFrmMain::SciezkaProgramu());
    const struct {
        int Opoznienie;
        std::string Koniec;
    } przypadki[] = {// A delay of 0 is written: without it the service would wait 30 seconds.
                     {0, " -IDENT=admin -srv -CZEKAJ=0"},
                     {60, " -IDENT=admin -srv -CZEKAJ=60"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opoznienie);
        Pytania.clear();
        Okno->Kontrolka<TCSpinEdit>("SpOpoznienieUslugi")->SetValue(p.Opoznienie);
        Kliknij("BInstalacjaUslugi");
        ASSERT_EQ(Pytania.size(), 1u);
        EXPECT_EQ(AnsiToUtf8(Pytania[0].Tekst), "Zainstalowano usługę: FeldgateSrv_Test");
        EXPECT_EQ(Pytania[0].Flagi, 64);
        EXPECT_EQ(ExecStart(), "ExecStart=" + program + " -nazwa=_Test -BAZA=Test" + p.Koniec);

        // systemd's own check of the unit, where it is installed.
        if (system("command -v systemd-analyze >/dev/null 2>&1") == 0) {
            const std::string wynik = Jednostki.Plik("verify.txt");
            const int kod = system(("systemd-analyze verify '" + Jednostka() + "' > '" + wynik + "' 2>&1").c_str());
            EXPECT_EQ(kod, 0) << CzytajBajty(wynik);
        }

        // Removal: No leaves the unit, Yes removes it.
        Pytania.clear();
        Odpowiedz = 7;
        Kliknij("BUsunUsluge");
        ASSERT_EQ(Pytania.size(), 1u);
        EXPECT_EQ(AnsiToUtf8(Pytania[0].Tekst), "Usunąć teraz usługę FeldgateSrv_Test?");
        EXPECT_TRUE(std::filesystem::exists(Jednostka()));
        Odpowiedz = 6;
        Kliknij("BUsunUsluge");
        EXPECT_FALSE(std::filesystem::exists(Jednostka()));
        EXPECT_EQ(AnsiToUtf8(Pytania.back().Tekst), "Usunięto usługę: FeldgateSrv_Test");
    }
    EXPECT_EQ(CzytajBajty(Jednostki.Plik("systemctl.log")),
              "daemon-reload\nenable FeldgateSrv_Test.service\n"
              "disable FeldgateSrv_Test.service\ndaemon-reload\n"
              "daemon-reload\nenable FeldgateSrv_Test.service\n"
              "disable FeldgateSrv_Test.service\ndaemon-reload\n");
}

}  // namespace
