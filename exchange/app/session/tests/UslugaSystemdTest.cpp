// Installation and removal of the service's unit in a folder of the test's
// own, with a stand-in systemctl on the PATH that records its calls; the
// unit is checked with systemd-analyze when it is there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/InstalacjaUslugi.h"
#include "exchange/app/session/NazwaUslugi.h"
#include "exchange/app/session/UslugaSystemd.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "library/foundation/TxTools.h"
#include "platform/testsupport/Unprivileged.h"

namespace {

class UslugaSystemd : public ::testing::Test {
protected:
    void SetUp() override {
        UstawKatalogJednostekSystemd(FFolder.Sciezka());
        mkdir(FFolder.Plik("bin").c_str(), 0755);
        ZapiszSkrypt(FFolder.Plik("bin/systemctl"), "echo \"$@\" >> '" + FFolder.Plik("systemctl.log") +
                                                        "'\n"
                                                        "[ -f '" +
                                                        FFolder.Plik("systemctl.fail") + "' ] && exit 3\nexit 0");
        // The service's user is made through systemd-sysusers: a stand-in too.
        ZapiszSkrypt(FFolder.Plik("bin/systemd-sysusers"),
                     "echo \"$@\" >> '" + FFolder.Plik("sysusers.log") + "'\nexit 0");
        FPath = std::make_unique<TZmiennaSrodowiska>("PATH", FFolder.Plik("bin") + ":" + getenv("PATH"));
        TxTools::OnMsgBox = [this](int& wynik, const AnsiString& tekst, const AnsiString& tytul, int flagi) {
            Komunikaty.push_back(tytul + "|" + tekst + "|" + std::to_string(flagi));
            wynik = 1;
        };
    }
    void TearDown() override {
        TxTools::OnMsgBox = nullptr;
        UstawKatalogJednostekSystemd("");
        UstawDostepUslugi({});
    }
    std::string Jednostka(const std::string& nazwa) const { return FFolder.Plik(nazwa + ".service"); }
    std::string Wywolania() const { return CzytajBajty(FFolder.Plik("systemctl.log")); }

    TFolderTestu FFolder;
    std::unique_ptr<TZmiennaSrodowiska> FPath;
    std::vector<std::string> Komunikaty;
};

}  // namespace

TEST_F(UslugaSystemd, InstallWritesAVerifiableUnitAndRemoveDeletesIt) {
    const AnsiString baza = "Sklep-2";
    const AnsiString nazwa = NazwaUslugiBazy(baza);
    ASSERT_EQ(nazwa, "FeldgateSrv_Sklep_x2D2");
    const auto linia = LiniaPolecenUslugi("/opt/feldgate/bin/feldgate", baza, "Admin", 30);
    ASSERT_TRUE(ZainstalujUsluge(nazwa, nazwa, linia, false, OpisUslugiBazy(baza)));
    ASSERT_EQ(Komunikaty.size(), 1u);
    EXPECT_EQ(Komunikaty[0], Ansi("Info|Zainstalowano usługę: FeldgateSrv_Sklep_x2D2|64"));
    const std::string unit = CzytajBajty(Jednostka("FeldgateSrv_Sklep_x2D2"));
    EXPECT_NE(unit.find("Description=FeldgateSrv - Sklep-2 - wymiana danych ze sklepem internetowym\n"),
              std::string::npos)
        << unit;
    EXPECT_NE(unit.find("ExecStart=/opt/feldgate/bin/feldgate -nazwa=_Sklep_x2D2 -BAZA=Sklep-2 -IDENT=Admin -srv "
                        "-CZEKAJ=30\n"),
              std::string::npos)
        << unit;
    EXPECT_NE(unit.find("WantedBy=multi-user.target"), std::string::npos);
    EXPECT_EQ(Wywolania(), "daemon-reload\nenable FeldgateSrv_Sklep_x2D2.service\n");

    // Installing again: the unit exists already.
    EXPECT_FALSE(ZainstalujUsluge(nazwa, nazwa, linia, false, OpisUslugiBazy(baza)));
    EXPECT_EQ(Komunikaty.back(), Ansi("Błąd|The specified service already exists in this database.|16"));

    ASSERT_TRUE(UsunUsluge(nazwa, nazwa));
    EXPECT_EQ(Komunikaty.back(), Ansi("Info|Usunięto usługę: FeldgateSrv_Sklep_x2D2|64"));
    EXPECT_FALSE(std::filesystem::exists(Jednostka("FeldgateSrv_Sklep_x2D2")));
    EXPECT_FALSE(UsunUsluge(nazwa, nazwa));
    EXPECT_EQ(Komunikaty.back(), Ansi("Błąd|Usługa o podanej nazwie nie istnieje -> kod błędu: 1060|16"));
}

TEST_F(UslugaSystemd, ArgumentsWithBlanksQuotesAndSpecifiersReachTheProgramUnchanged) {
    const AnsiString baza = "Moja baza 50%";
    const auto linia = LiniaPolecenUslugi("/opt/f g/feldgate", baza, "a\"b$c", -1);
    ASSERT_EQ(linia.back(), "-srv");  // no delay given: the service's own
    const AnsiString unit = TekstJednostki("X", linia, "");
    EXPECT_NE(unit.find("ExecStart=\"/opt/f g/feldgate\" -nazwa=_Moja_x20baza_x2050_x25 \"-BAZA=Moja baza 50%%\" "
                        "\"-IDENT=a\\\"b$$c\" -srv\n"),
              std::string::npos)
        << unit;
    EXPECT_NE(unit.find("Description=X\n"), std::string::npos);
    // A line end in a name cannot start a unit line of its own.
    const AnsiString zlosliwa = TekstJednostki("X", linia, "a\nExecStartPre=/bin/false");
    EXPECT_EQ(zlosliwa.find("\nExecStartPre"), AnsiString::npos);
}

TEST_F(UslugaSystemd, AFailingSystemctlLeavesNoUnitBehind) {
    ZapiszBajty(FFolder.Plik("systemctl.fail"), "");
    const AnsiString nazwa = NazwaUslugiBazy("Sklep");
    EXPECT_FALSE(ZainstalujUsluge(nazwa, nazwa, LiniaPolecenUslugi("/bin/feldgate", "Sklep", "a", 0), false, ""));
    // The step that failed, in a line of its own.
    EXPECT_EQ(Komunikaty.back(), Ansi("Błąd|Nie udało się zainstalować usługi, kod błędu: 3\n"
                                      "systemctl daemon-reload zakończył się kodem 3|16"));
    EXPECT_FALSE(std::filesystem::exists(Jednostka("FeldgateSrv_Sklep")));
    // The logrotate rule this installation wrote goes with it.
    EXPECT_FALSE(std::filesystem::exists(FFolder.Plik("kelvora")));
}

// A service waits 30 seconds unless its command line says otherwise, so a
// delay of 0 is written; an empty user leaves the connection's Uzytkownik=.
TEST_F(UslugaSystemd, TheCommandLineKeepsTheDelayGivenAndLeavesAnEmptyUserToTheConnection) {
    struct TPrzypadek {
        const char* Ident;
        int Czekaj;
        const char* Koniec;
    } const przypadki[] = {
        {"admin", 0, "-BAZA=Sklep -IDENT=admin -srv -CZEKAJ=0\n"},
        {"admin", 45, "-BAZA=Sklep -IDENT=admin -srv -CZEKAJ=45\n"},
        {"admin", -1, "-BAZA=Sklep -IDENT=admin -srv\n"},
        {"", 0, "-BAZA=Sklep -srv -CZEKAJ=0\n"},
        {"  ", 5, "-BAZA=Sklep -srv -CZEKAJ=5\n"},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(std::string(p.Ident) + " " + std::to_string(p.Czekaj));
        const std::string unit =
            TekstJednostki("X", LiniaPolecenUslugi("/bin/feldgate", "Sklep", p.Ident, p.Czekaj), "");
        EXPECT_NE(unit.find(std::string("\nExecStart=/bin/feldgate -nazwa=_Sklep ") + p.Koniec), std::string::npos)
            << unit;
    }
}

// One rule for a database name's length, checked before anything is
// written; every name within it gives a suffix the service accepts and a
// unit systemd takes, however many of its characters are escaped.
TEST_F(UslugaSystemd, ADatabaseNameIsLimitedOnceAsGivenAndEveryNameWithinTheLimitInstalls) {
    ASSERT_EQ(MaksDlugoscNazwyBazy, 49u);
    for (const char znak : {'-', 'a', ' '}) {
        SCOPED_TRACE(std::string(1, znak));
        const AnsiString najdluzsza(MaksDlugoscNazwyBazy, znak);
        EXPECT_EQ(BladNazwyBazyUslugi(najdluzsza), "");
        EXPECT_TRUE(CzyPoprawnySufiks(SufiksUslugi(najdluzsza)));
        SkIntKLVKonfig k;
        k.NazwaPolacznia = najdluzsza;
        k.KatExportu = k.KatStanow = FFolder.Plik("bin");
        ASSERT_TRUE(ZainstalujUslugeBazy(k, "", "/bin/feldgate", 0)) << Komunikaty.back();
        EXPECT_TRUE(std::filesystem::exists(Jednostka(NazwaUslugiBazy(najdluzsza))));
        ASSERT_TRUE(UsunUslugeBazy(najdluzsza)) << Komunikaty.back();

        k.NazwaPolacznia = najdluzsza + znak;
        const size_t przed = std::distance(std::filesystem::directory_iterator(FFolder.Sciezka()), {});
        EXPECT_FALSE(ZainstalujUslugeBazy(k, "", "/bin/feldgate", 0));
        const AnsiString blad = Ansi("Błąd|Nazwa połączenia jest za długa na nazwę usługi (najwyżej 49 znaków): ") +
                                k.NazwaPolacznia + "|16";
        EXPECT_EQ(Komunikaty.back(), blad);
        EXPECT_FALSE(UsunUslugeBazy(k.NazwaPolacznia));
        EXPECT_EQ(Komunikaty.back(), Ansi("Błąd|Usługa o podanej nazwie nie istnieje -> kod błędu: 1060|16"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder.Sciezka()), {}), przed);
    }
    // A unit an older installation made for a longer name is still removed.
    const AnsiString starsza(60, 'a');
    ASSERT_TRUE(ZainstalujUsluge(NazwaUslugiBazy(starsza), NazwaUslugiBazy(starsza),
                                 LiniaPolecenUslugi("/bin/feldgate", starsza, "a", 0), false, ""));
    EXPECT_TRUE(UsunUslugeBazy(starsza)) << Komunikaty.back();
    EXPECT_FALSE(std::filesystem::exists(Jednostka(NazwaUslugiBazy(starsza))));
}

// A connection's name is matched without regard to letter case: so is its
// service's unit, by installation and removal alike.
TEST_F(UslugaSystemd, InstallAndRemoveMatchTheNameWithoutRegardToLetterCase) {
    const auto linia = LiniaPolecenUslugi("/bin/feldgate", "PgFolder", "a", 0);
    ASSERT_TRUE(ZainstalujUsluge(NazwaUslugiBazy("PgFolder"), NazwaUslugiBazy("PgFolder"), linia, false, ""));
    const AnsiString duze = NazwaUslugiBazy("PGFOLDER");
    EXPECT_FALSE(ZainstalujUsluge(duze, duze, LiniaPolecenUslugi("/bin/feldgate", "PGFOLDER", "a", 0), false, ""));
    EXPECT_EQ(Komunikaty.back(), Ansi("Błąd|The specified service already exists in this database.|16"));
    EXPECT_FALSE(std::filesystem::exists(Jednostka("FeldgateSrv_PGFOLDER")));
    ASSERT_TRUE(UsunUslugeBazy("pgfolder"));
    EXPECT_EQ(Komunikaty.back(), Ansi("Info|Usunięto usługę: FeldgateSrv_PgFolder|64"));
    EXPECT_FALSE(std::filesystem::exists(Jednostka("FeldgateSrv_PgFolder")));
    EXPECT_NE(Wywolania().find("disable FeldgateSrv_PgFolder.service\n"), std::string::npos) << Wywolania();
}

// A system without logrotate's folder gets no rule, and the installation
// says its logs will not be rotated; one with the folder gets the rule.
TEST_F(UslugaSystemd, ASystemWithoutLogrotateIsToldItsLogsWillNotBeRotated) {
    UstawKatalogJednostekSystemd("");
    const std::string root = FFolder.Plik("root");
    UstawKatalogGlownySystemu(root);
    const AnsiString nazwa = NazwaUslugiBazy("Sklep");
    const auto linia = LiniaPolecenUslugi("/bin/feldgate", "Sklep", "a", 0);
    ASSERT_TRUE(ZainstalujUsluge(nazwa, nazwa, linia, false, ""));
    ASSERT_EQ(Komunikaty.size(), 2u);
    EXPECT_EQ(Komunikaty[0], Ansi("Info|Zainstalowano usługę: FeldgateSrv_Sklep|64"));
    EXPECT_EQ(Komunikaty[1], Ansi("Uwaga|Brak katalogu ") + root +
                                 Ansi("/etc/logrotate.d (program logrotate nie jest zainstalowany): logi usługi w "
                                      "/var/log/kelvora nie będą rotowane|48"));
    EXPECT_FALSE(std::filesystem::exists(root + "/etc/logrotate.d"));
    ASSERT_TRUE(UsunUsluge(nazwa, nazwa));

    std::filesystem::create_directories(root + "/etc/logrotate.d");
    Komunikaty.clear();
    ASSERT_TRUE(ZainstalujUsluge(nazwa, nazwa, linia, false, ""));
    EXPECT_EQ(Komunikaty.size(), 1u);
    EXPECT_NE(CzytajBajty(root + "/etc/logrotate.d/kelvora").find("/var/log/kelvora/*.log {"), std::string::npos);
    UstawKatalogGlownySystemu("");
}

TEST_F(UslugaSystemd, AFolderWithoutWriteAccessIsReportedAsMissingRights) {
    testsupport::RunUnprivileged({FFolder.Sciezka()}, [&] {
        chmod(FFolder.Sciezka().c_str(), 0555);
        const AnsiString nazwa = NazwaUslugiBazy("Sklep");
        EXPECT_FALSE(ZainstalujUsluge(nazwa, nazwa, LiniaPolecenUslugi("/bin/feldgate", "Sklep", "a", 0), false, ""));
        chmod(FFolder.Sciezka().c_str(), 0755);
        ASSERT_FALSE(Komunikaty.empty());
        EXPECT_EQ(Komunikaty.back(), Ansi("Błąd|Brak uprawnień do menadżera usług|16"));
    });
}

TEST_F(UslugaSystemd, TheUnitPassesSystemdAnalyzeVerify) {
    if (system("command -v systemd-analyze >/dev/null 2>&1") != 0) GTEST_SKIP() << "no systemd-analyze";
    // The program the unit starts must exist for the check.
    const std::string program = FFolder.Plik("feldgate");
    ZapiszSkrypt(program, "exit 0");
    const AnsiString nazwa = NazwaUslugiBazy("Sklep-2");
    UstawDostepUslugi({{FFolder.Sciezka()}, "", FFolder.Sciezka()});
    ASSERT_TRUE(ZainstalujUsluge(nazwa, nazwa, LiniaPolecenUslugi(program, "Sklep-2", "Admin", 30), false,
                                 OpisUslugiBazy("Sklep-2")));
    const std::string wynik = FFolder.Plik("verify.txt");
    const std::string polecenie =
        "systemd-analyze verify '" + Jednostka("FeldgateSrv_Sklep_x2D2") + "' > '" + wynik + "' 2>&1";
    const int kod = system(polecenie.c_str());
    const std::string tekst = CzytajBajty(wynik);
    EXPECT_EQ(kod, 0) << tekst;
    EXPECT_EQ(tekst.find("FeldgateSrv_Sklep_x2D2.service:"), std::string::npos) << tekst;

    // systemd's own rating of the sandbox: 10 is a service that may do
    // anything, below 5 one that is well locked in.
    const std::string ocena = FFolder.Plik("security.txt");
    ASSERT_EQ(system(("systemd-analyze security --offline=true '" + Jednostka("FeldgateSrv_Sklep_x2D2") + "' > '" +
                      ocena + "' 2>&1")
                         .c_str()),
              0)
        << CzytajBajty(ocena);
    const std::string raport = CzytajBajty(ocena);
    const size_t at = raport.find("Overall exposure level for FeldgateSrv_Sklep_x2D2.service: ");
    ASSERT_NE(at, std::string::npos) << raport;
    const double poziom = std::atof(raport.c_str() + raport.find(": ", at) + 2);
    EXPECT_GT(poziom, 0);
    EXPECT_LE(poziom, 4.5) << raport;
}

// The service runs as its own user in systemd's sandbox, with write access
// only where it exchanges files, and restarts after a failure or a memory
// restart of its own, never after a configuration error.
TEST_F(UslugaSystemd, TheUnitRunsTheServiceAsItsOwnUserInTheSandbox) {
    UstawDostepUslugi(
        {{"/srv/sklep/eksport", Ansi("/srv/sklep/zamówienia 1")}, "/etc/kelvora/polaczenia.ini", "/srv/baza sklepu"});
    const AnsiString nazwa = NazwaUslugiBazy("Sklep");
    ASSERT_TRUE(ZainstalujUsluge(nazwa, nazwa, LiniaPolecenUslugi("/opt/kelvora/feldgate", "Sklep", "a", 0), false,
                                 OpisUslugiBazy("Sklep")));
    const std::string unit = CzytajBajty(Jednostka("FeldgateSrv_Sklep"));
    for (const char* linia : {"User=kelvora", "Group=kelvora", "StateDirectory=kelvora", "LogsDirectory=kelvora",
                              "NoNewPrivileges=yes", "ProtectSystem=strict", "ProtectHome=read-only", "PrivateTmp=yes",
                              "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6", "ReadWritePaths=-/srv/sklep/eksport",
                              "ReadWritePaths=\"-/srv/sklep/zam\xC3\xB3wienia 1\"",
                              "LoadCredential=polaczenia.ini:/etc/kelvora/polaczenia.ini",
                              "Environment=KELVORA_POLACZENIA=%d/polaczenia.ini", "Restart=on-failure",
                              "RestartForceExitStatus=75", "StartLimitIntervalSec=0",
                              // The lease that tells an upload still being written.
                              "CapabilityBoundingSet=CAP_LEASE", "AmbientCapabilities=CAP_LEASE",
                              // A configuration that can never work is not restarted.
                              "RestartPreventExitStatus=78",
                              // The database's folder is mounted before the service starts.
                              "RequiresMountsFor=\"/srv/baza sklepu\""}) {
        EXPECT_NE(unit.find(std::string("\n") + linia + "\n"), std::string::npos) << linia << "\n" << unit;
    }
    EXPECT_EQ(CzytajBajty(FFolder.Plik("sysusers.log")),
              "--inline u kelvora - \"Kelvora exchange service\" /var/lib/kelvora\n");
}

// systemd reads the credential from its own working folder: a connections
// file named relative to the installing shell is named by its whole path.
TEST_F(UslugaSystemd, ARelativeConnectionsFileIsNamedByItsWholePath) {
    TZmiennaSrodowiska plik("KELVORA_POLACZENIA", "conf/polaczenia.ini");
    const std::string tutaj = std::filesystem::current_path().string();
    const std::string unit = TekstJednostki("X", LiniaPolecenUslugi("/bin/feldgate", "Sklep", "a", 0), "");
    EXPECT_NE(unit.find("\nLoadCredential=polaczenia.ini:" + tutaj + "/conf/polaczenia.ini\n"), std::string::npos)
        << unit;
}
