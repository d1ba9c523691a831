// The real program in service mode on a retail database: it starts, runs
// exports on schedule, logs in the service log's line format, stops on
// SIGTERM while it waits for the next pass, and takes the restart path when its memory
// passes a lowered threshold. Without the service switch and without a
// display it says why and ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/tests/UslugaTestSupport.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "exchange/import/tests/ImportTestSupport.h"
#include "platform/testsupport/XServer.h"

extern char** environ;

namespace {

using Zegar = std::chrono::steady_clock;

// Every wait of these tests ends on what it waits for; this bound only keeps
// a broken build from hanging the suite, long enough for a busy two-core
// machine starting a sanitized process.
constexpr std::chrono::seconds Straz(180);

// The window program's environment offscreen: this process's, with the
// values given in place of its own.
std::vector<std::string> OtoczenieOkna(std::vector<std::string> Wlasne) {
    Wlasne.push_back("QT_QPA_PLATFORM=offscreen");
    return OtoczenieZ(Wlasne);
}

class Usluga : public ::testing::Test {
protected:
    void SetUp() override {
        Baza = std::make_unique<TBazaTestu>("sqlite");
        SkIntKLVKonfig k;
        k.Wczytaj(Baza->Wykazy.get());
        k.KatExportu = FFolder.Sciezka();
        k.KatStanow = FFolder.Sciezka();
        k.KatImportu = FFolder.Sciezka();
        k.CoIleEksport = 0;
        k.CoIleSekundEksport = 2;
        k.CoIleImport = 0;
        k.CoIleSekundImport = 3;
        ASSERT_TRUE(k.Zapisz(Baza->Wykazy.get()));
        Sufiks = "_Test_x2D" + std::to_string(getpid());
        Log = FolderProgramuTestu() + "/Feldgate" + Sufiks + ".log";
        std::remove(Log.c_str());
    }
    void TearDown() override {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        std::remove(Log.c_str());
    }
    std::vector<std::string> Argumenty(const std::vector<std::string>& dodatkowe = {}) const {
        std::vector<std::string> a = {FELDGATE_PROGRAM, "-nazwa=" + Sufiks, "-BAZA=Test", "-IDENT=admin",
                                      "-srv",           "-CZEKAJ=0"};
        a.insert(a.end(), dodatkowe.begin(), dodatkowe.end());
        return a;
    }
    void Uruchom(const std::vector<std::string>& dodatkowe = {}) { UruchomZ(Argumenty(dodatkowe)); }
    void UruchomZ(std::vector<std::string> a) {
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&Pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    }
    // Waits until the log holds the text `ile` times; false after the bound.
    bool CzekajNa(const std::string& tekst, int ile) const {
        const auto koniec = Zegar::now() + Straz;
        while (Zegar::now() < koniec) {
            const std::string log = CzytajBajty(Log);
            int n = 0;
            for (size_t p = log.find(tekst); p != std::string::npos; p = log.find(tekst, p + 1)) ++n;
            if (n >= ile) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Waits for the process to end; its exit status, -1 after the bound.
    int CzekajNaKoniec() {
        const auto koniec = Zegar::now() + Straz;
        while (Zegar::now() < koniec) {
            int status = 0;
            if (waitpid(Pid, &status, WNOHANG) == Pid) {
                Pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    // The service's closing lines, the last one the very end of the log.
    void OczekujZamknieciaWLogu() const {
        const std::string koniec = CzytajBajty(Log);
        EXPECT_NE(koniec.find("|INFO   |Czekam na zamkni\xC4\x99"
                              "cie w\xC4\x85tku g\xC5\x82\xC3\xB3wnego\n"),
                  std::string::npos);
        const std::string ostatnia =
            "|INFO   |Zako\xC5\x84"
            "czono dzia\xC5\x82"
            "anie us\xC5\x82ugi\n";
        ASSERT_GT(koniec.size(), ostatnia.size());
        EXPECT_EQ(koniec.substr(koniec.size() - ostatnia.size()), ostatnia);
    }

    TFolderTestu FFolder;
    std::unique_ptr<TBazaTestu> Baza;
    std::string Sufiks;
    std::string Log;
    pid_t Pid = -1;
};

}  // namespace

TEST_F(Usluga, RunsExportsOnScheduleAndStopsOnSigterm) {
    Uruchom();
    ASSERT_TRUE(CzekajNa("|INFO   |Rozpoczynam eksport\n", 2)) << CzytajBajty(Log);
    // Between the two exports about the interval passed, and the import
    // ran and found no order file.
    const std::string log = CzytajBajty(Log);
    EXPECT_NE(log.find("|INFO   |Rozpocz\xC4\x99to prac\xC4\x99 us\xC5\x82ugi\n"), std::string::npos);
    EXPECT_NE(log.find("|FINEST |Nie znaleziono nowych plik\xC3\xB3w do importu\n"), std::string::npos);
    EXPECT_NE(log.find("|FINEST |U\xC5\xBCycie pami\xC4\x99"
                       "ci: Process ID: "),
              std::string::npos);
    const std::regex linia(
        R"(^\d{2}-\d{2}-\d{2}\|\d{2}:\d{2}:\d{2}\|(SEVERE |WARNING|INFO   |FINE   |FINEST )\|[^\r\n]*$)");
    size_t od = 0;
    int linie = 0;
    for (size_t p; (p = log.find('\n', od)) != std::string::npos; od = p + 1, ++linie)
        EXPECT_TRUE(std::regex_match(log.substr(od, p - od), linia)) << log.substr(od, p - od);
    EXPECT_GT(linie, 10);

    ASSERT_EQ(kill(Pid, SIGTERM), 0);
    EXPECT_EQ(CzekajNaKoniec(), 0) << CzytajBajty(Log);
    OczekujZamknieciaWLogu();
}

// The worker waits between passes in one-second sleeps and looks at the
// stop after each, so a stop sent while it waits for a pass ten minutes away
// ends the service long before that pass would begin: a worker that saw the
// stop only at its next pass would end after it. Ten minutes are more than
// both waits' bounds together, so no slow start nor slow stop of a busy
// machine reaches the pass while the service behaves.
TEST_F(Usluga, StopsOnSigtermWhileItWaitsForTheNextPass) {
    SkIntKLVKonfig k;
    k.Wczytaj(Baza->Wykazy.get());
    k.CoIleEksport = 10;
    k.CoIleSekundEksport = 0;
    k.CoIleImport = 10;
    k.CoIleSekundImport = 0;
    ASSERT_TRUE(k.Zapisz(Baza->Wykazy.get()));
    const auto przerwa = std::chrono::minutes(k.CoIleEksport) + std::chrono::seconds(k.CoIleSekundEksport);
    static_assert(Straz * 2 < std::chrono::minutes(10));
    // The first passes run at once only on a machine up longer than the
    // interval.
    const auto argumenty = JakNaMaszyniePracujacejDobe(Argumenty(), przerwa);
    if (argumenty.empty()) GTEST_SKIP() << "the machine is up less than the interval and makes no time namespace";
    // The passes run after the start, so the next is due no earlier than
    // one interval after it.
    const auto nastepnyPrzebieg = Zegar::now() + przerwa;
    UruchomZ(argumenty);
    // Both first passes have run: the memory check follows the second.
    ASSERT_TRUE(
        CzekajNa("|FINEST |U\xC5\xBCycie pami\xC4\x99"
                 "ci: Process ID: ",
                 1))
        << CzytajBajty(Log);
    ASSERT_EQ(kill(Pid, SIGTERM), 0);
    EXPECT_EQ(CzekajNaKoniec(), 0) << CzytajBajty(Log);
    const auto koniec = Zegar::now();
    // The contrast: the next pass, which a stop seen only there would have
    // waited for.
    EXPECT_LT(koniec, nastepnyPrzebieg)
        << "ended " << std::chrono::duration_cast<std::chrono::milliseconds>(koniec - nastepnyPrzebieg).count()
        << " ms after the next pass was due";
    const std::string log = CzytajBajty(Log);
    size_t eksporty = 0;
    for (size_t p = log.find("|INFO   |Rozpoczynam eksport\n"); p != std::string::npos;
         p = log.find("|INFO   |Rozpoczynam eksport\n", p + 1))
        ++eksporty;
    EXPECT_EQ(eksporty, 1u) << log;
    OczekujZamknieciaWLogu();
}

// A stop that comes during the start delay ends the service at once: the
// service manager, which kills a service that does not stop in time, must
// not wait for the delay to run out. The contrast is the delay itself.
TEST_F(Usluga, ASigtermDuringTheStartDelayEndsTheServiceLongBeforeTheDelay) {
    constexpr std::chrono::seconds opoznienie(120);
    static_assert(opoznienie < Straz, "a service that waits the delay out still ends within the bound");
    Uruchom({"-CZEKAJ=" + std::to_string(opoznienie.count())});
    ASSERT_TRUE(
        CzekajNa("|FINEST |Czekam 120 sekund przed rozpocz\xC4\x99"
                 "ciem dzia\xC5\x82"
                 "ania us\xC5\x82ugi\n",
                 1))
        << CzytajBajty(Log);
    const auto zatrzymanie = Zegar::now();
    ASSERT_EQ(kill(Pid, SIGTERM), 0);
    EXPECT_EQ(CzekajNaKoniec(), 0) << CzytajBajty(Log);
    const auto trwalo = Zegar::now() - zatrzymanie;
    EXPECT_LT(trwalo * 10, opoznienie) << "the stop took "
                                       << std::chrono::duration_cast<std::chrono::milliseconds>(trwalo).count()
                                       << " ms of a " << opoznienie.count() << " s delay";
    const std::string log = CzytajBajty(Log);
    EXPECT_EQ(log.find("Po\xC5\x82\xC4\x85"
                       "czono z baz\xC4\x85"),
              std::string::npos)
        << "the stop came before the connection: " << log;
    OczekujZamknieciaWLogu();
}

// The service runs where no window system is: once it works, nothing of
// the toolkit or of the controls library is mapped into the process.
TEST_F(Usluga, TheRunningServiceMapsNoWindowLibrary) {
    Uruchom();
    ASSERT_TRUE(CzekajNa("|INFO   |Rozpoczynam eksport\n", 1)) << CzytajBajty(Log);
    const std::string maps = CzytajBajty("/proc/" + std::to_string(Pid) + "/maps");
    ASSERT_NE(maps.find("libbrassel.so"), std::string::npos) << "the maps of the running service: " << maps;
    EXPECT_EQ(maps.find("libQt"), std::string::npos) << maps;
    EXPECT_EQ(maps.find("brassel-controls"), std::string::npos) << maps;
}

// An order file nested 100,000 deep once killed the service at every
// start: now it is refused like any unreadable file, goes to its err_ name,
// and the service lives on and imports the next file.
TEST_F(Usluga, AnOrderFileNestedTooDeepGetsItsErrNameAndTheServiceImportsTheNext) {
    SkIntKLVKonfig k;
    k.Wczytaj(Baza->Wykazy.get());
    k.PolskieZnaki = KLV_ZNAKI_UTF8;
    ASSERT_TRUE(k.Zapisz(Baza->Wykazy.get()));
    std::string zagniezdzone;
    for (int i = 0; i < 100000; ++i) zagniezdzone += "<k>";
    for (int i = 0; i < 100000; ++i) zagniezdzone += "</k>";
    const std::string zly = "imp_dok_0001_20261201120000.xml";
    ZapiszBajty(FFolder.Plik(zly),
                import_test::Plik({import_test::Zamowienie(9001, {{"opis_zamowienia", zagniezdzone}})}));
    // Files are taken at once: a file that does not parse would otherwise
    // wait twelve settling times (a minute) for the rest before its refusal.
    TZmiennaSrodowiska odRazu("FELDGATE_CZAS_USTALENIA_PLIKU_S", "0");
    Uruchom();
    ASSERT_TRUE(CzekajNa("Rozpoczynam import pliku", 1)) << CzytajBajty(Log);
    const auto koniec = Zegar::now() + Straz;
    while (Zegar::now() < koniec && access(FFolder.Plik("err_" + zly).c_str(), F_OK) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(access(FFolder.Plik("err_" + zly).c_str(), F_OK), 0) << CzytajBajty(Log);
    EXPECT_NE(access(FFolder.Plik(zly).c_str(), F_OK), 0);
    ZapiszBajty(FFolder.Plik("imp_dok_0001_20261201120100.xml"), import_test::Plik({import_test::Zamowienie(9002)}));
    ASSERT_TRUE(CzekajNa("Zapisano dokument zamówienia: WWW/9002", 1)) << CzytajBajty(Log);
    int status = 0;
    ASSERT_EQ(waitpid(Pid, &status, WNOHANG), 0) << "the service ended";
    ASSERT_EQ(kill(Pid, SIGTERM), 0);
    EXPECT_EQ(CzekajNaKoniec(), 0);
    EXPECT_EQ(Baza->Zapytaj("select count(*) from Dok where TypDok = 49 and Param1 in (9001, 9002)").at(0).at(0), "1");
}

namespace {

// The service started by hand or from an administrator's own unit, without
// the capability its installed unit keeps: CAP_LEASE gone from the bounding
// and inheritable sets, so the program root executes has it in none. 0 when
// it cannot be dropped here, -1 when no process could be started.
pid_t UruchomBezPrawaDzierzawy(std::vector<std::string> AArgumenty) {
    std::vector<char*> argv;
    for (auto& a : AArgumenty) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Closed by the program's start; a byte on it says the drop failed.
    int rura[2];
    if (pipe2(rura, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        __user_cap_header_struct naglowek{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct prawa[2]{};
        if (prctl(PR_CAPBSET_DROP, CAP_LEASE) == 0 && syscall(SYS_capget, &naglowek, prawa) == 0) {
            prawa[0].inheritable &= ~(1u << CAP_LEASE);
            if (syscall(SYS_capset, &naglowek, prawa) == 0) execve(argv[0], argv.data(), environ);
        }
        const char blad = 1;
        if (write(rura[1], &blad, 1) < 0) _exit(121);
        _exit(120);
    }
    close(rura[1]);
    char blad = 0;
    const ssize_t n = pid > 0 ? read(rura[0], &blad, 1) : 0;
    close(rura[0]);
    if (pid > 0 && n > 0) {
        waitpid(pid, nullptr, 0);
        return 0;
    }
    return pid;
}

std::string PlikZamowienia(int ANr) { return "imp_dok_0001_20261201120" + std::to_string(ANr - 9000) + ".xml"; }

int LiniiZ(const std::string& ALog, const std::string& ATekst, std::string* APierwsza = nullptr) {
    int n = 0;
    for (size_t p = 0; p < ALog.size();) {
        const size_t koniec = std::min(ALog.find('\n', p), ALog.size());
        const std::string linia = ALog.substr(p, koniec - p);
        if (linia.find(ATekst) != std::string::npos && n++ == 0 && APierwsza) *APierwsza = linia;
        p = koniec + 1;
    }
    return n;
}

}  // namespace

// The shop's FTP server writes the order files as a user of its own. A
// service without CAP_LEASE is refused the read lease on them and cannot
// tell a paused upload from a finished one: it says so once, at WARNING,
// naming the capability, however many files and runs follow; on files of
// its own user it has nothing to say.
TEST_F(Usluga, WithoutTheLeaseCapabilityOtherUsersFilesGetOneWarningNamingIt) {
    if (geteuid() != 0) GTEST_SKIP() << "another user's files are made as root only";
    struct TPrzypadek {
        const char* Nazwa;
        uid_t Wlasciciel;
        int Ostrzezen;
    };
    const TPrzypadek przypadki[] = {
        {"another user's files", 65534, 1},
        {"the service's own files", 0, 0},
    };
    // Files are taken at once: each run asks for the lease all the same.
    TZmiennaSrodowiska odRazu("FELDGATE_CZAS_USTALENIA_PLIKU_S", "0");
    int nr = 9100;
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        std::remove(Log.c_str());
        const auto Poloz = [&](int ANr) {
            const std::string plik = FFolder.Plik(PlikZamowienia(ANr));
            ZapiszBajty(plik, import_test::Plik({import_test::Zamowienie(ANr)}));
            ASSERT_EQ(chown(plik.c_str(), p.Wlasciciel, p.Wlasciciel), 0);
        };
        // Whether this file system keeps leases at all; without them the
        // settle time alone decides for every file, and the capability
        // changes nothing.
        Poloz(++nr);
        {
            const int proba = open(FFolder.Plik(PlikZamowienia(nr)).c_str(), O_RDONLY);
            const bool dzierzawy = fcntl(proba, F_SETLEASE, F_RDLCK) == 0;
            fcntl(proba, F_SETLEASE, F_UNLCK);
            close(proba);
            if (!dzierzawy) GTEST_SKIP() << "this file system keeps no leases";
        }
        Poloz(++nr);
        Pid = UruchomBezPrawaDzierzawy(Argumenty());
        if (Pid == 0) GTEST_SKIP() << "CAP_LEASE cannot be dropped here";
        ASSERT_GT(Pid, 0);
        ASSERT_TRUE(CzekajNa("Zapisano dokument zamówienia: WWW/" + std::to_string(nr), 1)) << CzytajBajty(Log);
        // A file of a later run.
        Poloz(++nr);
        ASSERT_TRUE(CzekajNa("Zapisano dokument zamówienia: WWW/" + std::to_string(nr), 1)) << CzytajBajty(Log);
        ASSERT_EQ(kill(Pid, SIGTERM), 0);
        EXPECT_EQ(CzekajNaKoniec(), 0);
        const std::string log = CzytajBajty(Log);
        std::string linia;
        EXPECT_EQ(LiniiZ(log, "CAP_LEASE", &linia), p.Ostrzezen) << log;
        if (p.Ostrzezen > 0) EXPECT_NE(linia.find("|WARNING|"), std::string::npos) << linia;
        EXPECT_EQ(Baza->Zapytaj("select count(*) from Dok where TypDok = 49 and Param1 between " +
                                std::to_string(nr - 2) + " and " + std::to_string(nr))
                      .at(0)
                      .at(0),
                  "3");
    }
}

TEST_F(Usluga, ALoweredMemoryThresholdRestartsTheServiceThroughSystemctl) {
    mkdir(FFolder.Plik("bin").c_str(), 0755);
    // systemd's restart stops the running service with SIGTERM first.
    ZapiszSkrypt(FFolder.Plik("bin/systemctl"),
                 "echo \"$@\" >> '" + FFolder.Plik("systemctl.log") + "'\nkill -TERM $PPID\nexit 0");
    TZmiennaSrodowiska path("PATH", FFolder.Plik("bin") + ":" + getenv("PATH"));
    TZmiennaSrodowiska prog("FELDGATE_PROG_PAMIECI_MB", "1");
    Uruchom();
    EXPECT_EQ(CzekajNaKoniec(), 0) << CzytajBajty(Log);
    EXPECT_EQ(CzytajBajty(FFolder.Plik("systemctl.log")), "restart FeldgateSrv" + Sufiks + ".service\n");
    const std::string log = CzytajBajty(Log);
    EXPECT_NE(log.find("|SEVERE |Ze wzgl\xC4\x99"
                       "du na du\xC5\xBC"
                       "e zu\xC5\xBCycie pami\xC4\x99"
                       "ci wykonuj\xC4\x99 "
                       "restart us\xC5\x82ugi\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Zako\xC5\x84"
                       "czono dzia\xC5\x82"
                       "anie us\xC5\x82ugi"),
              std::string::npos);
}

// Runs that keep failing (a table both runs read is gone) are followed by
// the memory check all the same: a lowered threshold restarts the service.
TEST_F(Usluga, TheMemoryCheckFollowsFailedRunsToo) {
    Baza->Wykonaj("alter table KontrOpis rename to KontrOpisUsuniety");
    // The database outlives the test: the table comes back however it ends.
    struct TPrzywroc {
        const TBazaTestu& Baza;
        ~TPrzywroc() {
            try {
                Baza.Wykonaj("alter table KontrOpisUsuniety rename to KontrOpis");
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    } przywroc{*Baza};
    mkdir(FFolder.Plik("bin").c_str(), 0755);
    ZapiszSkrypt(FFolder.Plik("bin/systemctl"),
                 "echo \"$@\" >> '" + FFolder.Plik("systemctl.log") + "'\nkill -TERM $PPID\nexit 0");
    TZmiennaSrodowiska path("PATH", FFolder.Plik("bin") + ":" + getenv("PATH"));
    TZmiennaSrodowiska prog("FELDGATE_PROG_PAMIECI_MB", "1");
    Uruchom();
    EXPECT_EQ(CzekajNaKoniec(), 0) << CzytajBajty(Log);
    EXPECT_EQ(CzytajBajty(FFolder.Plik("systemctl.log")), "restart FeldgateSrv" + Sufiks + ".service\n");
    const std::string log = CzytajBajty(Log);
    const size_t porazka = log.find("UWAGA: problem podczas wykonywania");
    ASSERT_NE(porazka, std::string::npos) << log;
    EXPECT_NE(log.find("restart us\xC5\x82ugi", porazka), std::string::npos) << log;
}

TEST(Program, HelpListsTheSwitchesAndTheEnvironment) {
    TFolderTestu folder;
    const std::string wynik = folder.Plik("stdout.txt");
    const int status = system((std::string("'") + FELDGATE_PROGRAM + "' --help > '" + wynik + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string pomoc = CzytajBajty(wynik);
    for (const char* slowo : {"-srv", "-BAZA=", "-IDENT=", "-nazwa=", "-CZEKAJ=", "KELVORA_POLACZENIA"})
        EXPECT_NE(pomoc.find(slowo), std::string::npos) << slowo;
}

// Started by hand on a connection that does not exist, the service says why
// on the terminal, not only in its log.
TEST_F(Usluga, AStartFailureReachesStandardError) {
    const std::string bledy = FFolder.Plik("stderr.txt");
    Pid = UruchomZBledami({FELDGATE_PROGRAM, "-nazwa=" + Sufiks, "-BAZA=Dmeo", "-IDENT=admin", "-srv", "-CZEKAJ=0"},
                          bledy, OtoczenieZ({}));
    ASSERT_GT(Pid, 0);
    const auto koniec = Zegar::now() + Straz;
    while (Zegar::now() < koniec && CzytajBajty(bledy).find("feldgate: ") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string tekst = CzytajBajty(bledy);
    EXPECT_NE(tekst.find("feldgate: "), std::string::npos) << tekst;
    EXPECT_NE(tekst.find("Dmeo"), std::string::npos) << tekst;
}

// Without a display, or with one that no server answers on (where the
// toolkit would have aborted), the window program cannot start: it says why
// on the standard error stream and in the window log, and fails.
TEST(Program, WithoutTheServiceSwitchAndWithoutADisplayItSaysWhyAndFails) {
    struct TPrzypadek {
        std::string Otoczenie, Powod;
    };
    const TPrzypadek przypadki[] = {
        {"-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "the window program needs a display"},
        {"-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=" + testsupport::DeadDisplay(),
         "the display " + testsupport::DeadDisplay() + " does not answer"},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Otoczenie);
        TFolderTestu folder;
        const std::string wynik = folder.Plik("stderr.txt");
        const std::string log = FolderProgramuTestu() + "/Feldgate.log";
        const size_t przed = CzytajBajty(log).size();
        const std::string polecenie = "env " + p.Otoczenie + " '" + FELDGATE_PROGRAM + "' BAZA=Test 2> '" + wynik + "'";
        const int status = system(polecenie.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(CzytajBajty(wynik).find(p.Powod), std::string::npos) << CzytajBajty(wynik);
        const std::string dopisane = CzytajBajty(log).substr(przed);
        EXPECT_NE(dopisane.find("|SEVERE |The window program cannot start: " + p.Powod), std::string::npos) << dopisane;
    }
}

// With a window platform the program loads its window module: the window
// logs its start with the build's version, connects (with database and
// identity, or through the connections' default), maps the toolkit, and a
// second instance starts beside the first.
TEST(Program, WithAWindowPlatformTwoInstancesRunTheirWindowsSideBySide) {
    TBazaTestu baza("sqlite");
    TFolderTestu folder;
    const std::string log = FolderProgramuTestu() + "/Feldgate.log";
    const std::string wiersz = std::string("|INFO   |Uruchomiono program w wersji: ") + FELDGATE_WERSJA_PROJEKTU + "\n";
    const std::string wczytano = "|INFO   |Wczytano konfiguracj\xC4\x99 z bazy\n";
    auto ile = [&](const std::string& w) {
        const std::string tekst = CzytajBajty(log);
        int n = 0;
        for (size_t p = tekst.find(w); p != std::string::npos; p = tekst.find(w, p + 1)) ++n;
        return n;
    };
    const int przed = ile(wiersz), przedWczytaniem = ile(wczytano);
    std::vector<std::string> srodowisko = OtoczenieOkna({"XDG_RUNTIME_DIR=" + folder.Sciezka()});
    std::vector<char*> envp;
    for (auto& e : srodowisko) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = FELDGATE_PROGRAM, nazwa = "baza=Test", ident = "IDENT=admin";
    char* zBazaIIdent[] = {program.data(), nazwa.data(), ident.data(), nullptr};
    char* bezIdent[] = {program.data(), nazwa.data(), nullptr};
    pid_t procesy[2] = {-1, -1};
    ASSERT_EQ(posix_spawn(&procesy[0], FELDGATE_PROGRAM, nullptr, nullptr, zBazaIIdent, envp.data()), 0);
    ASSERT_EQ(posix_spawn(&procesy[1], FELDGATE_PROGRAM, nullptr, nullptr, bezIdent, envp.data()), 0);
    const auto koniec = Zegar::now() + Straz;
    while (Zegar::now() < koniec && (ile(wiersz) < przed + 2 || ile(wczytano) < przedWczytaniem + 2))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ile(wiersz), przed + 2) << CzytajBajty(log);
    EXPECT_EQ(ile(wczytano), przedWczytaniem + 2) << CzytajBajty(log);
    for (pid_t pid : procesy) {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "an instance ended";
        const std::string maps = CzytajBajty("/proc/" + std::to_string(pid) + "/maps");
        EXPECT_NE(maps.find("feldgate-window.so"), std::string::npos);
        EXPECT_NE(maps.find("libQt6Widgets"), std::string::npos);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Plik("Feldgate.lock")));
}

// A window program whose connection fails never shows its window: it says
// why on the standard error stream, as the service does, and fails, so that
// whoever started it (a terminal, an autostart entry's launcher) sees it.
TEST(Program, AWindowStartWhoseConnectionFailsSaysWhyAndFails) {
    TBazaTestu baza("sqlite");
    struct TPrzypadek {
        std::string Baza, Ident, Powod;
    };
    const TPrzypadek przypadki[] = {
        {"BAZA=Nieznana", "IDENT=admin",
         "Nieznane po\xC5\x82\xC4\x85"
         "czenie \"Nieznana\""},
        {"BAZA=Test", "IDENT=nieznany", "Nieznany u\xC5\xBCytkownik bazy: nieznany"},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Baza + " " + p.Ident);
        TFolderTestu folder;
        const std::string bledy = folder.Plik("stderr.txt");
        // Its log goes to a folder of its own: the program folder's log is
        // counted line by line by the test of two instances beside it.
        const pid_t pid = UruchomZBledami(
            {FELDGATE_PROGRAM, p.Baza, p.Ident}, bledy,
            OtoczenieOkna({"XDG_RUNTIME_DIR=" + folder.Sciezka(), "LOGS_DIRECTORY=" + folder.Sciezka()}));
        ASSERT_GT(pid, 0);
        int status = 0;
        bool skonczyl = false;
        const auto koniec = Zegar::now() + Straz;
        while (!skonczyl && Zegar::now() < koniec) {
            skonczyl = waitpid(pid, &status, WNOHANG) == pid;
            if (!skonczyl) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!skonczyl) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the window program did not end";
        }
        const std::string tekst = CzytajBajty(bledy);
        ASSERT_TRUE(WIFEXITED(status)) << tekst;
        EXPECT_EQ(WEXITSTATUS(status), 1) << tekst;
        EXPECT_EQ(tekst.rfind("feldgate: ", 0), 0u) << tekst;
        EXPECT_NE(tekst.find(p.Powod), std::string::npos) << tekst;
    }
}

// Nothing in the program calls the module, so only the link keeps it in;
// tools/check-deliverables.sh asks the same of the release build.
TEST(Program, TheFtpModuleIsExportedByName) {
    const std::string symbole = std::string("nm -DC --defined-only '") + FELDGATE_PROGRAM + "'";
    for (const char* nazwa : {" DmKLVFTP$", " TDmKLVFTP::PolaczIWyslijPlik(", " TDmKLVFTP::PolaczIOdbierzPliki(",
                              " TDmKLVFTP::PolaczIPrzetestuj(", " TDmKLVFTP::TDmKLVFTP("}) {
        const std::string polecenie = symbole + " | grep -q '" + nazwa + "'";
        EXPECT_EQ(system(polecenie.c_str()), 0) << nazwa;
    }
}

TEST(Program, InstalledIntoAPrefixItFindsItsLibrariesRelativeToItself) {
    TFolderTestu folder;
    const std::string prefiks = folder.Plik("prefiks");
    const std::string instalacja = "cmake --install '" + std::string(FELDGATE_BUILD_DIR) + "' --prefix '" + prefiks +
                                   "' > '" + folder.Plik("install.txt") + "' 2>&1";
    ASSERT_EQ(system(instalacja.c_str()), 0) << CzytajBajty(folder.Plik("install.txt"));
    // The program lies in the program folder beside its library; the
    // prefix's bin/ holds a link to it, no second copy.
    const std::string program = prefiks + "/lib/kelvora/feldgate";
    const std::string link = prefiks + "/bin/feldgate";
    ASSERT_TRUE(std::filesystem::exists(program));
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::equivalent(link, program));
    const std::string elf = folder.Plik("elf.txt");
    ASSERT_EQ(system(("readelf -d '" + program + "' > '" + elf + "'").c_str()), 0);
    const std::string dynamic = CzytajBajty(elf);
    EXPECT_NE(dynamic.find("[$ORIGIN]"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find(FELDGATE_BUILD_DIR), std::string::npos) << dynamic;
    // It loads and runs through the link: without a display and the service
    // switch it says so.
    const std::string bieg = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LD_LIBRARY_PATH '" + link +
                             "' 2> '" + folder.Plik("stderr.txt") + "'";
    const int status = system(bieg.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << CzytajBajty(folder.Plik("stderr.txt"));
    EXPECT_NE(CzytajBajty(folder.Plik("stderr.txt")).find("needs a display"), std::string::npos);
    // The window module lies beside the program that loads it; without it
    // the window program says why and fails as well.
    const std::string modul = prefiks + "/lib/kelvora/feldgate-window.so";
    ASSERT_TRUE(std::filesystem::exists(modul));
    std::filesystem::remove(modul);
    const std::string bezModulu = "env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" +
                                  folder.Sciezka() + "' '" + link + "' 2> '" + folder.Plik("stderr2.txt") + "'";
    const int status2 = system(bezModulu.c_str());
    ASSERT_TRUE(WIFEXITED(status2));
    EXPECT_EQ(WEXITSTATUS(status2), 1);
    const std::string tekst = CzytajBajty(folder.Plik("stderr2.txt"));
    EXPECT_NE(tekst.find("the window module cannot be loaded"), std::string::npos) << tekst;
    EXPECT_NE(tekst.find("feldgate-window.so"), std::string::npos) << tekst;
}
