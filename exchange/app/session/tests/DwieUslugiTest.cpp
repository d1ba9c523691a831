// Two real services started together on one exchange folder and one retail
// database, each under a connection name of its own: the exchange lock is
// the folder's and the database's, so one of them works and the other waits.
// Every order is stored once and none is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/TKLVBlokadaWymiany.h"
#include "exchange/app/session/tests/UslugaTestSupport.h"
#include "exchange/import/tests/ImportTestSupport.h"

extern char** environ;

using namespace import_test;

namespace {

using Zegar = std::chrono::steady_clock;

constexpr int Pliki = 6;
constexpr int ZamowieniaWPliku = 20;

class DwieUslugi : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Baza = std::make_unique<TBazaTestu>(GetParam());
        SkIntKLVKonfig k;
        k.Wczytaj(Baza->Wykazy.get());
        k.KatExportu = FFolder.Sciezka();
        k.KatStanow = FFolder.Sciezka();
        k.KatImportu = FFolder.Sciezka();
        k.PolskieZnaki = KLV_ZNAKI_UTF8;
        k.CoIleEksport = 0;
        k.CoIleSekundEksport = 3;
        k.CoIleImport = 0;
        k.CoIleSekundImport = 1;
        ASSERT_TRUE(k.Zapisz(Baza->Wykazy.get()));
        // A second name for the same database.
        const std::string polaczenia = CzytajBajty(Baza->Plik("polaczenia.ini"));
        const size_t wpis = polaczenia.find("[Test]\n");
        ASSERT_NE(wpis, std::string::npos);
        ZapiszBajty(Baza->Plik("polaczenia.ini"), polaczenia + "\n[Drugie]\n" + polaczenia.substr(wpis + 7));
        for (int p = 0; p < Pliki; ++p) {
            std::vector<std::string> zamowienia;
            for (int n = 0; n < ZamowieniaWPliku; ++n) zamowienia.push_back(Zamowienie(ExDokId(p, n)));
            ZapiszBajty(FFolder.Plik("imp_dok_0001_" + std::to_string(p + 1) + ".xml"), Plik(zamowienia));
        }
    }
    void TearDown() override {
        for (auto& u : Uslugi) {
            if (u.Pid > 0) {
                kill(u.Pid, SIGKILL);
                waitpid(u.Pid, nullptr, 0);
            }
            std::remove(u.Log.c_str());
        }
    }
    static int ExDokId(int Plik, int Nr) { return 1000 * (Plik + 1) + Nr + 1; }

    struct TUsluga {
        pid_t Pid = -1;
        std::string Log;
    };
    void Uruchom(const std::string& Polaczenie) {
        TUsluga u;
        const std::string sufiks = "_Dwie_" + Polaczenie + "_x2D" + std::to_string(getpid());
        u.Log = FolderProgramuTestu() + "/Feldgate" + sufiks + ".log";
        std::remove(u.Log.c_str());
        std::vector<std::string> a = {FELDGATE_PROGRAM, "-nazwa=" + sufiks, "-BAZA=" + Polaczenie, "-IDENT=admin",
                                      "-srv",           "-CZEKAJ=0"};
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&u.Pid, FELDGATE_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);
        Uslugi.push_back(u);
    }
    bool PlikiZamowienCzekaja() const {
        for (int p = 1; p <= Pliki; ++p)
            if (std::filesystem::exists(FFolder.Plik("imp_dok_0001_" + std::to_string(p) + ".xml"))) return true;
        return false;
    }
    int Liczba(const std::string& Sql) const {
        auto w = Baza->Zapytaj(Utf8ToAnsi(Sql));
        return w.empty() || !w[0][0] ? -1 : std::stoi(*w[0][0]);
    }
    std::string Logi() const {
        std::string tekst;
        for (const auto& u : Uslugi) tekst += "--- " + u.Log + "\n" + CzytajBajty(u.Log);
        return tekst;
    }

    TFolderTestu FFolder;
    std::unique_ptr<TBazaTestu> Baza;
    std::vector<TUsluga> Uslugi;
};

}  // namespace

TEST_P(DwieUslugi, OneWorksTheOtherWaitsAndEveryOrderIsStoredOnce) {
    Uruchom("Test");
    Uruchom("Drugie");
    // A generous bound for a loaded machine: the orders take a few runs.
    const auto koniec = Zegar::now() + std::chrono::seconds(120);
    while (PlikiZamowienCzekaja() && Zegar::now() < koniec) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_FALSE(PlikiZamowienCzekaja()) << Logi();
    // The lock is held for the life of the service, so the other one meets
    // it at every run of its schedule; on a fast machine the files may be
    // done before its first run, on a busy one it may start late: its
    // refusal is waited for, not a fixed while.
    const auto straz = Zegar::now() + std::chrono::seconds(120);
    while (Logi().find("wykonuje inny proces") == std::string::npos && Zegar::now() < straz)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (auto& u : Uslugi) {
        kill(u.Pid, SIGTERM);
        waitpid(u.Pid, nullptr, 0);
        u.Pid = -1;
    }
    const std::string logi = Logi();
    EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49"), Pliki * ZamowieniaWPliku) << logi;
    for (int f = 0; f < Pliki; ++f)
        for (int n = 0; n < ZamowieniaWPliku; ++n) {
            const std::string id = std::to_string(ExDokId(f, n));
            EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and Param1 = " + id), 1) << id;
        }
    for (const auto& wpis : std::filesystem::directory_iterator(FFolder.Sciezka()))
        EXPECT_NE(wpis.path().filename().string().rfind("err_", 0), 0u) << wpis.path();
    EXPECT_EQ(logi.find("Zapisano plik odrzuconych"), std::string::npos) << logi;
    EXPECT_EQ(logi.find("database is locked"), std::string::npos) << logi;
    EXPECT_NE(logi.find("wykonuje inny proces"), std::string::npos) << logi;
    // Only one of them imported.
    int importujace = 0;
    for (const auto& u : Uslugi)
        if (CzytajBajty(u.Log).find("Rozpoczynam import pliku") != std::string::npos) ++importujace;
    EXPECT_EQ(importujace, 1) << logi;
}

namespace {

// A service on a terminal of its own (a pseudo-terminal), as a person starts
// it from a shell; what it prints there is kept.
struct TUslugaNaTerminalu {
    pid_t Pid = -1;
    int Terminal = -1;
    std::string Wypisano;

    TUslugaNaTerminalu(const std::string& Sufiks, const std::string& Polaczenie, bool PodMenedzeremUslug) {
        std::vector<std::string> a = {FELDGATE_PROGRAM, "-nazwa=" + Sufiks, "-BAZA=" + Polaczenie, "-IDENT=admin",
                                      "-srv",           "-CZEKAJ=0"};
        Pid = forkpty(&Terminal, nullptr, nullptr, nullptr);
        if (Pid == 0) {
            // The PostgreSQL driver leaves a few bytes at exit, which a
            // sanitizer build would report as the exit status under test.
            setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
            if (PodMenedzeremUslug) setenv("INVOCATION_ID", "0123456789abcdef0123456789abcdef", 1);
            else unsetenv("INVOCATION_ID");
            std::vector<char*> argv;
            for (auto& s : a) argv.push_back(s.data());
            argv.push_back(nullptr);
            execv(FELDGATE_PROGRAM, argv.data());
            _exit(127);
        }
    }
    ~TUslugaNaTerminalu() {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        if (Terminal >= 0) close(Terminal);
    }
    // Reads what the service prints until the text appears or the terminal
    // closes (an empty text: until it closes); the deadline only keeps a
    // broken build from hanging the suite.
    bool CzekajNa(const std::string& Tekst) {
        const auto jest = [&] { return !Tekst.empty() && Wypisano.find(Tekst) != std::string::npos; };
        const auto koniec = Zegar::now() + std::chrono::seconds(120);
        while (!jest() && Zegar::now() < koniec) {
            pollfd p{Terminal, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char bufor[512];
            const ssize_t n = read(Terminal, bufor, sizeof bufor);
            if (n <= 0) break;
            Wypisano.append(bufor, static_cast<size_t>(n));
        }
        return jest();
    }
    const std::string& WszystkoWypisane() {
        CzekajNa("");
        return Wypisano;
    }
    int Zakoncz(int Sygnal) {
        if (Sygnal) kill(Pid, Sygnal);
        int status = 0;
        waitpid(Pid, &status, 0);
        Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

}  // namespace

// Another process holds the exchange folder. Started by hand on a terminal,
// the service says so there and ends with a failure status; started by the
// service manager, it waits for its turn as the test above shows.
TEST_P(DwieUslugi, StartedByHandOnATakenExchangeItSaysWhyAndEnds) {
    const std::string blokada = TKLVBlokadaWymiany::PlikBlokadyFolderu(Utf8ToAnsi(FFolder.Sciezka()));
    const int trzymana = open(blokada.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(trzymana, 0);
    ASSERT_EQ(flock(trzymana, LOCK_EX | LOCK_NB), 0);
    const std::string sufiks = "_Reczna_x2D" + std::to_string(getpid());
    {
        TUslugaNaTerminalu reczna(sufiks, "Test", false);
        ASSERT_GT(reczna.Pid, 0);
        ASSERT_TRUE(reczna.CzekajNa("kończy pracę")) << reczna.Wypisano;
        EXPECT_NE(reczna.Wypisano.find("wykonuje inny proces"), std::string::npos) << reczna.Wypisano;
        EXPECT_EQ(reczna.Zakoncz(0), 1) << reczna.WszystkoWypisane();
    }
    {
        TUslugaNaTerminalu podMenedzerem(sufiks, "Test", true);
        ASSERT_GT(podMenedzerem.Pid, 0);
        // Its refusal goes to the log only; on the terminal it stays quiet
        // and keeps running until it is stopped.
        const std::string log = FolderProgramuTestu() + "/Feldgate" + sufiks + ".log";
        const auto koniec = Zegar::now() + std::chrono::seconds(120);
        while (CzytajBajty(log).find("ta usługa czeka") == std::string::npos && Zegar::now() < koniec)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_NE(CzytajBajty(log).find("ta usługa czeka"), std::string::npos) << CzytajBajty(log);
        EXPECT_EQ(waitpid(podMenedzerem.Pid, nullptr, WNOHANG), 0) << "the managed service ended";
        EXPECT_EQ(podMenedzerem.Zakoncz(SIGTERM), 0) << podMenedzerem.WszystkoWypisane();
        std::remove(log.c_str());
    }
    close(trzymana);
    EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49"), 0);
}

INSTANTIATE_TEST_SUITE_P(Silniki, DwieUslugi, ::testing::Values("sqlite", "postgresql"));
