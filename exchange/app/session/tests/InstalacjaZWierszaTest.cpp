// The service installed and removed from a server's shell: the real program
// with -instaluj and -usun into a root folder of the test's own, where the
// real systemd-sysusers makes the service's user and the real systemctl
// enables the unit offline; systemd-analyze checks the unit it wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/business/TDmKLVDrukarka.h"

extern char** environ;

namespace {

struct TWynik {
    int Status = -1;
    std::string Wyjscie;
    std::string Bledy;
};

// Runs the program with its output in files of the folder; a bound against
// a hang only.
TWynik Uruchom(const TFolderTestu& Folder, std::vector<std::string> Argumenty) {
    const std::string wyjscie = Folder.Plik("stdout.txt"), bledy = Folder.Plik("stderr.txt");
    std::vector<char*> argv;
    for (auto& a : Argumenty) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_addopen(&akcje, 1, wyjscie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&akcje, 2, bledy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    TWynik w;
    const int kod = posix_spawn(&pid, argv[0], &akcje, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&akcje);
    if (kod != 0) return w;
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > koniec) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return w;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    w.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    w.Wyjscie = CzytajBajty(wyjscie);
    w.Bledy = CzytajBajty(bledy);
    return w;
}

class InstalacjaZWiersza : public ::testing::Test {
protected:
    void SetUp() override {
        Baza = std::make_unique<TBazaTestu>("sqlite");
        for (const char* f : {"import", "eksport", "archiwum", "stan", "pdf", "root"})
            std::filesystem::create_directories(FFolder.Plik(f));
        ZapiszFoldery();
        Root = FFolder.Plik("root");
        // The system installed into has logrotate.
        std::filesystem::create_directories(Root + "/etc/logrotate.d");
        Jednostka = Root + "/etc/systemd/system/FeldgateSrv_Test.service";
    }
    // One more connection of the connections file, to the same database.
    void DodajPolaczenie(const std::string& Nazwa, const std::string& Reszta = "") {
        const std::string plik = getenv("KELVORA_POLACZENIA");
        ZapiszBajty(plik, CzytajBajty(plik) + "\n[" + Nazwa +
                              "]\nSilnik=sqlite\nPlik=" + OdbcTestEngines::SqliteDatabasePath() + "\n" + Reszta);
    }
    void ZapiszFoldery() {
        ZmienKonfiguracje([this](SkIntKLVKonfig& k) {
            // The system's own separators, as the window stores them.
            k.KatImportu = FFolder.Plik("import");
            k.KatExportu = FFolder.Plik("eksport") + "/";
            k.KatArchiwum = FFolder.Plik("archiwum");
            k.KatStanow = FFolder.Plik("stan");
            k.KatLokalnyPotwPdf = FFolder.Plik("pdf");
        });
    }
    void ZmienKonfiguracje(const std::function<void(SkIntKLVKonfig&)>& Zmiana) {
        SkIntKLVKonfig k;
        k.Wczytaj(Baza->Wykazy.get());
        Zmiana(k);
        ASSERT_TRUE(k.Zapisz(Baza->Wykazy.get()));
    }
    // Nothing of an installation in the root: no unit, no logrotate rule,
    // no service user.
    void NicNieZainstalowano() const {
        EXPECT_FALSE(std::filesystem::exists(Root + "/etc/systemd"));
        EXPECT_FALSE(std::filesystem::exists(Root + "/etc/logrotate.d/kelvora"));
        EXPECT_FALSE(std::filesystem::exists(Root + "/etc/passwd"));
    }
    TWynik Feldgate(std::vector<std::string> Argumenty) {
        Argumenty.insert(Argumenty.begin(), FELDGATE_PROGRAM);
        return Uruchom(FFolder, std::move(Argumenty));
    }

    TFolderTestu FFolder;
    std::unique_ptr<TBazaTestu> Baza;
    std::string Root;
    std::string Jednostka;
};

}  // namespace

TEST_F(InstalacjaZWiersza, InstallsAVerifiedUnitThatWritesEveryExchangeFolderAndRemovesIt) {
    const std::string root = "-root=" + Root;
    // The folder mailed documents are printed into: a printer setting of
    // the registry store, not of the exchange configuration, which says
    // whether the documents are mailed.
    TZmiennaSrodowiska rejestr("BRASSEL_REGISTRY_ROOT", FFolder.Plik("rejestr"));
    std::filesystem::create_directories(FFolder.Plik("pdf-email"));
    TDmKLVDrukarka::ZapiszKatalogAutoPDF(Utf8ToAnsi(FFolder.Plik("pdf-email")));
    ZmienKonfiguracje([](SkIntKLVKonfig& k) { k.WysylajPotwPdfEMail = true; });
    TWynik w = Feldgate({"-instaluj", "-BAZA=Test", "-IDENT=admin", "-CZEKAJ=5", root});
    ASSERT_EQ(w.Status, 0) << w.Bledy << w.Wyjscie;
    EXPECT_EQ(w.Wyjscie, "Zainstalowano us\xC5\x82ug\xC4\x99: FeldgateSrv_Test\n");
    const std::string unit = CzytajBajty(Jednostka);
    EXPECT_NE(unit.find(std::string("\nExecStart=") + FELDGATE_PROGRAM +
                        " -nazwa=_Test -BAZA=Test -IDENT=admin -srv -CZEKAJ=5\n"),
              std::string::npos)
        << unit;
    const std::string bazaSqlite = OdbcTestEngines::SqliteDatabasePath();
    for (const std::string& folder :
         {FFolder.Plik("import"), FFolder.Plik("eksport"), FFolder.Plik("archiwum"), FFolder.Plik("stan"),
          FFolder.Plik("pdf"), FFolder.Plik("pdf-email"), bazaSqlite.substr(0, bazaSqlite.rfind('/'))})
        EXPECT_NE(unit.find("\nReadWritePaths=-" + folder + "\n"), std::string::npos) << folder << "\n" << unit;
    // The service's user in the root's user database; the unit enabled there.
    const std::string uzytkownicy = "\n" + CzytajBajty(Root + "/etc/passwd");
    EXPECT_NE(uzytkownicy.find("\nkelvora:x:"), std::string::npos) << uzytkownicy;
    // The logs' rotation: one rule for every service, kept on removal.
    const std::string regula = CzytajBajty(Root + "/etc/logrotate.d/kelvora");
    EXPECT_NE(regula.find("/var/log/kelvora/*.log {"), std::string::npos) << regula;
    EXPECT_NE(regula.find("create 0640 kelvora kelvora"), std::string::npos) << regula;
    EXPECT_TRUE(
        std::filesystem::is_symlink(Root + "/etc/systemd/system/multi-user.target.wants/FeldgateSrv_Test.service"));

    if (system("command -v systemd-analyze >/dev/null 2>&1") == 0) {
        const std::string wynik = FFolder.Plik("verify.txt");
        const int kod = system(("systemd-analyze verify '" + Jednostka + "' > '" + wynik + "' 2>&1").c_str());
        const std::string tekst = CzytajBajty(wynik);
        EXPECT_EQ(kod, 0) << tekst;
        EXPECT_EQ(tekst.find("FeldgateSrv_Test.service:"), std::string::npos) << tekst;
    }

    // A second installation refuses to overwrite the unit.
    w = Feldgate({"-instaluj", "-BAZA=Test", "-IDENT=admin", root});
    EXPECT_EQ(w.Status, 1);
    EXPECT_EQ(w.Bledy, "The specified service already exists in this database.\n");

    w = Feldgate({"-usun", "-BAZA=Test", root});
    EXPECT_EQ(w.Status, 0) << w.Bledy;
    EXPECT_EQ(w.Wyjscie, "Usuni\xC4\x99to us\xC5\x82ug\xC4\x99: FeldgateSrv_Test\n");
    EXPECT_FALSE(std::filesystem::exists(Jednostka));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(
        Root + "/etc/systemd/system/multi-user.target.wants/FeldgateSrv_Test.service")));

    EXPECT_EQ(CzytajBajty(Root + "/etc/logrotate.d/kelvora"), regula);

    w = Feldgate({"-usun", "-BAZA=Test", root});
    EXPECT_EQ(w.Status, 1);
    EXPECT_EQ(w.Bledy,
              "Us\xC5\x82uga o podanej nazwie nie istnieje -> kod b\xC5\x82\xC4\x99"
              "du: 1060\n");
}

TEST_F(InstalacjaZWiersza, AFailureWritesNoUnitAndSaysWhyWithANonZeroStatus) {
    struct TPrzypadek {
        const char* Opis;
        std::vector<std::string> Argumenty;
        int Status;
        std::string Bledy;
    };
    const std::string root = "-root=" + Root;
    const TPrzypadek przypadki[] = {
        {"an exchange folder that does not exist",
         {"-instaluj", "-BAZA=Test", "-IDENT=admin", root},
         1,
         FFolder.Plik("archiwum")},
        {"an unknown connection", {"-instaluj", "-BAZA=Brak", "-IDENT=admin", root}, 1, "Brak"},
        {"an unknown user", {"-instaluj", "-BAZA=Test", "-IDENT=nikt", root}, 1, "nikt"},
        {"no user named, nor one of the connection",
         {"-instaluj", "-BAZA=Test", root},
         1,
         "Brak u\xC5\xBCytkownika bazy handlowej: podaj -IDENT=<u\xC5\xBCytkownik> albo Uzytkownik= w "
         "po\xC5\x82\xC4\x85"
         "czeniu \"Test\""},
        {"no connection named", {"-usun", root}, 2, "-BAZA="},
        {"a root for the service", {"-srv", "-BAZA=Test", root}, 2, "-root="},
        {"an unknown option", {"-instaluj", "-BAZA=Test", "-IDENT=admin", "-fast", root}, 2, "unknown option -fast"},
        // Not an installation, but the same rule: a service that cannot start says why.
        {"a service name a unit cannot carry",
         {"-srv", "-nazwa=_a/b", "-BAZA=Test", "-IDENT=admin"},
         1,
         "Niepoprawna nazwa us\xC5\x82ugi: FeldgateSrv_a/b"},
    };
    std::filesystem::remove(FFolder.Plik("archiwum"));
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        const TWynik w = Feldgate(p.Argumenty);
        EXPECT_EQ(w.Status, p.Status) << w.Bledy;
        EXPECT_NE(w.Bledy.find(p.Bledy), std::string::npos) << w.Bledy;
        EXPECT_EQ(w.Wyjscie, "");
        EXPECT_FALSE(std::filesystem::exists(Jednostka));
    }
}

// What the command line gives is what the unit gets: a delay of 0 stays
// (the service would wait 30 seconds without it), a connection's own user
// stands for -IDENT=, and removal finds the unit whatever the letter case
// of the name it is given.
TEST_F(InstalacjaZWiersza, TheUnitKeepsTheDelayTakesTheConnectionsUserAndRemovalIgnoresLetterCase) {
    const std::string root = "-root=" + Root;
    DodajPolaczenie("PgFolder", "Uzytkownik=admin\n");
    TWynik w = Feldgate({"-instaluj", "-BAZA=PgFolder", "-CZEKAJ=0", root});
    ASSERT_EQ(w.Status, 0) << w.Bledy << w.Wyjscie;
    const std::string jednostka = Root + "/etc/systemd/system/FeldgateSrv_PgFolder.service";
    const std::string unit = CzytajBajty(jednostka);
    EXPECT_NE(unit.find(std::string("\nExecStart=") + FELDGATE_PROGRAM +
                        " -nazwa=_PgFolder -BAZA=PgFolder -IDENT=admin -srv -CZEKAJ=0\n"),
              std::string::npos)
        << unit;
    // The SQLite database's folder is mounted before the service starts.
    const std::string bazaSqlite = OdbcTestEngines::SqliteDatabasePath();
    EXPECT_NE(unit.find("\nRequiresMountsFor=" + bazaSqlite.substr(0, bazaSqlite.rfind('/')) + "\n"), std::string::npos)
        << unit;

    // The connection's name in other letters is the same connection.
    w = Feldgate({"-instaluj", "-BAZA=PGFOLDER", "-IDENT=admin", root});
    EXPECT_EQ(w.Status, 1);
    EXPECT_EQ(w.Bledy, "The specified service already exists in this database.\n");
    w = Feldgate({"-usun", "-BAZA=PGFOLDER", root});
    EXPECT_EQ(w.Status, 0) << w.Bledy;
    EXPECT_EQ(w.Wyjscie, "Usuni\xC4\x99to us\xC5\x82ug\xC4\x99: FeldgateSrv_PgFolder\n");
    EXPECT_FALSE(std::filesystem::exists(jednostka));
}

// A name longer than a service name can carry is refused in one line that
// names the limit, before anything is written; the longest one within it
// installs, however many of its characters the unit name escapes.
TEST_F(InstalacjaZWiersza, AConnectionNameIsCheckedAgainstOneLimitAsGiven) {
    const std::string root = "-root=" + Root;
    const std::string najdluzsza(49, '-'), za_dluga(50, '-');
    DodajPolaczenie(najdluzsza);
    DodajPolaczenie(za_dluga);
    TWynik w = Feldgate({"-instaluj", "-BAZA=" + za_dluga, "-IDENT=admin", root});
    EXPECT_EQ(w.Status, 1);
    EXPECT_EQ(w.Bledy,
              "Nazwa po\xC5\x82\xC4\x85"
              "czenia jest za d\xC5\x82uga na nazw\xC4\x99 us\xC5\x82ugi (najwy\xC5\xBC"
              "ej 49 znak\xC3\xB3w): " +
                  za_dluga + "\n");
    EXPECT_FALSE(std::filesystem::exists(Root + "/etc/systemd/system"));
    EXPECT_FALSE(std::filesystem::exists(Root + "/etc/logrotate.d/kelvora"));
    w = Feldgate({"-instaluj", "-BAZA=" + najdluzsza, "-IDENT=admin", root});
    EXPECT_EQ(w.Status, 0) << w.Bledy;
    w = Feldgate({"-usun", "-BAZA=" + najdluzsza, root});
    EXPECT_EQ(w.Status, 0) << w.Bledy;
}

// An installation that fails at its last step takes back what it made:
// the unit, the logrotate rule, the service's user; and says which step
// failed in a line of its own.
TEST_F(InstalacjaZWiersza, AFailedInstallationUndoesWhatItMade) {
    if (geteuid() != 0) GTEST_SKIP() << "userdel --root needs root";
    const std::string bin = FFolder.Plik("bin");
    std::filesystem::create_directories(bin);
    ZapiszSkrypt(bin + "/systemctl", "[ \"$2\" = enable ] && exit 1\nexec /usr/bin/systemctl \"$@\"");
    TZmiennaSrodowiska sciezka("PATH", bin + ":/usr/sbin:/usr/bin:/sbin:/bin");
    const TWynik w = Feldgate({"-instaluj", "-BAZA=Test", "-IDENT=admin", "-root=" + Root});
    EXPECT_EQ(w.Status, 1);
    // Below what systemd-sysusers said of the user it made.
    const size_t blad = w.Bledy.find("Nie uda");
    ASSERT_NE(blad, std::string::npos) << w.Bledy;
    EXPECT_EQ(w.Bledy.substr(blad),
              "Nie uda\xC5\x82o si\xC4\x99 zainstalowa\xC4\x87 us\xC5\x82ugi, kod b\xC5\x82\xC4\x99"
              "du: 1\nsystemctl enable FeldgateSrv_Test.service zako\xC5\x84"
              "czy\xC5\x82 si\xC4\x99 kodem 1\n");
    EXPECT_FALSE(std::filesystem::exists(Jednostka));
    EXPECT_FALSE(std::filesystem::exists(Root + "/etc/logrotate.d/kelvora"));
    EXPECT_EQ(("\n" + CzytajBajty(Root + "/etc/passwd")).find("\nkelvora:"), std::string::npos)
        << CzytajBajty(Root + "/etc/passwd");
}

// A system without logrotate: the service is installed and the operator is
// told its logs will not be rotated.
TEST_F(InstalacjaZWiersza, WithoutLogrotateTheInstallationSaysLogsWillNotBeRotated) {
    std::filesystem::remove(Root + "/etc/logrotate.d");
    const TWynik w = Feldgate({"-instaluj", "-BAZA=Test", "-IDENT=admin", "-root=" + Root});
    EXPECT_EQ(w.Status, 0) << w.Bledy;
    EXPECT_EQ(w.Wyjscie, "Zainstalowano us\xC5\x82ug\xC4\x99: FeldgateSrv_Test\n");
    EXPECT_NE(w.Bledy.find("nie b\xC4\x99"
                           "d\xC4\x85 rotowane\n"),
              std::string::npos)
        << w.Bledy;
    EXPECT_FALSE(std::filesystem::exists(Root + "/etc/logrotate.d"));
}

// A connection whose exchange was never configured, or whose configuration
// lacks a folder every export writes, would have a service that fails each
// export on its read-only root: the installation refuses it in one line
// that names the window's fields to set, and writes nothing.
TEST_F(InstalacjaZWiersza, AConfigurationWithoutTheFoldersEveryExportWritesIsRefusedInOneLine) {
    const std::string wymiany = "\"Katalog wymiany danych\"", stanow = "\"Katalog pliku stanów aktualnych\"";
    const auto linia = [](const std::string& Braki) {
        return "Konfiguracja wymiany połączenia \"Test\" nie wskazuje: " + Braki +
               " - ustaw w programie okienkowym (zakładka Konfiguracja) i zapisz (\"Zapisz konfig\")\n";
    };
    const struct {
        const char* Opis;
        std::function<void()> Konfiguracja;
        std::string Bledy;
    } przypadki[] = {
        {"never configured", [&] { Baza->Wykonaj("delete from KonfigParametr where Sekcja = 'SklepInternetowy'"); },
         linia(wymiany + ", " + stanow)},
        {"no exchange folder", [&] { ZmienKonfiguracje([](SkIntKLVKonfig& k) { k.KatImportu = k.KatExportu = ""; }); },
         linia(wymiany)},
        {"an import without its folder",
         [&] {
             ZmienKonfiguracje([](SkIntKLVKonfig& k) {
                 k.KatImportu = "";
                 k.WykonujImport = true;
             });
         },
         linia(wymiany)},
        {"no folder of the sent-state file", [&] { ZmienKonfiguracje([](SkIntKLVKonfig& k) { k.KatStanow = " "; }); },
         linia(stanow)},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        ZapiszFoldery();
        p.Konfiguracja();
        const TWynik w = Feldgate({"-instaluj", "-BAZA=Test", "-IDENT=admin", "-root=" + Root});
        EXPECT_EQ(w.Status, 1);
        EXPECT_EQ(w.Bledy, p.Bledy);
        EXPECT_EQ(w.Wyjscie, "");
        NicNieZainstalowano();
    }
}

// The printer setting of the mailed documents' folder is the user's: the
// one the demo's configuration tool stored for another database is not a
// folder of this database's service, unless this configuration mails.
TEST_F(InstalacjaZWiersza, AUnitNamesTheMailFolderOfAnotherDatabaseOnlyWhenItsOwnConfigurationMails) {
    TZmiennaSrodowiska rejestr("BRASSEL_REGISTRY_ROOT", FFolder.Plik("rejestr"));
    const std::string bazaB = FFolder.Plik("b.sqlite"), wymianaB = FFolder.Plik("wymiana-b");
    const std::string polaczenia = getenv("KELVORA_POLACZENIA");
    ZapiszBajty(polaczenia, CzytajBajty(polaczenia) + "\n[SklepB]\nSilnik=sqlite\nPlik=" + bazaB + "\n");
    TWynik w = Uruchom(FFolder, {std::string(FELDGATE_BUILD_DIR) + "/bin/klvretail-demo", "sqlite", bazaB, "--towary",
                                 "3", "--kontrahenci", "1", "--zamowienia", "0"});
    ASSERT_EQ(w.Status, 0) << w.Bledy;
    w = Uruchom(FFolder, {std::string(FELDGATE_BUILD_DIR) + "/bin/feldgate-demo-konfig", "SklepB", wymianaB});
    ASSERT_EQ(w.Status, 0) << w.Bledy;
    ASSERT_EQ(AnsiToUtf8(TDmKLVDrukarka::ZapisanyKatalogAutoPDF()), wymianaB + "/pdf-email");

    const std::string root = "-root=" + Root;
    const auto jednostkaA = [&](bool Wysyla) {
        ZmienKonfiguracje([Wysyla](SkIntKLVKonfig& k) { k.WysylajPotwPdfEMail = Wysyla; });
        const TWynik i = Feldgate({"-instaluj", "-BAZA=Test", "-IDENT=admin", root});
        EXPECT_EQ(i.Status, 0) << i.Bledy;
        const std::string unit = CzytajBajty(Jednostka);
        EXPECT_EQ(Feldgate({"-usun", "-BAZA=Test", root}).Status, 0);
        return unit;
    };
    std::string unit = jednostkaA(false);
    EXPECT_NE(unit.find("\nReadWritePaths=-" + FFolder.Plik("eksport") + "\n"), std::string::npos) << unit;
    EXPECT_EQ(unit.find(wymianaB), std::string::npos) << unit;
    unit = jednostkaA(true);
    EXPECT_NE(unit.find("\nReadWritePaths=-" + wymianaB + "/pdf-email\n"), std::string::npos) << unit;
}
