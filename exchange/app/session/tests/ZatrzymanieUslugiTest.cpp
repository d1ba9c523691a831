// SIGTERM to a real service in the middle of the first export of a goods
// list large enough to take many seconds: the service ends at the next step
// of the run instead of running the export and the import to their end, and
// it leaves neither a list file nor a sent state behind, so the next run
// sends the whole list.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/tests/UslugaTestSupport.h"
#include "exchange/app/tests/AppTestSupport.h"

extern char** environ;

namespace {

using Zegar = std::chrono::steady_clock;

// Long enough that the import does not run while the export is stopped.
constexpr std::chrono::seconds Interwal = std::chrono::minutes(10);

pid_t Uruchom(std::vector<std::string> a) {
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

class ZatrzymanieUslugi : public ::testing::Test {
protected:
    void SetUp() override {
        ZapiszBajty(FFolder.Plik("polaczenia.ini"),
                    "[Polaczenia]\nDomyslne=Duza\n\n[Duza]\nSilnik=sqlite\nPlik=" + FFolder.Plik("duza.sqlite") + "\n");
        chmod(FFolder.Plik("polaczenia.ini").c_str(), 0600);
        const pid_t demo =
            Uruchom({std::string(FELDGATE_BUILD_DIR) + "/bin/klvretail-demo", "sqlite", FFolder.Plik("duza.sqlite"),
                     "--towary", "3000", "--kontrahenci", "10", "--zamowienia", "0"});
        int status = 0;
        ASSERT_EQ(waitpid(demo, &status, 0), demo);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        mkdir(FFolder.Plik("wymiana").c_str(), 0755);
        TPolaczenieTestu polaczenie("Duza");
        SkIntKLVKonfig k;
        k.Wczytaj(polaczenie.Wykazy.get());
        k.KatExportu = FFolder.Plik("wymiana");
        k.KatStanow = FFolder.Plik("wymiana");
        k.KatImportu = FFolder.Plik("wymiana");
        k.CoIleEksport = static_cast<int>(Interwal.count() / 60);
        k.CoIleImport = static_cast<int>(Interwal.count() / 60);
        ASSERT_TRUE(k.Zapisz(polaczenie.Wykazy.get()));
        Sufiks = "_Stop_x2D" + std::to_string(getpid());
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
    bool CzekajNa(const std::string& Tekst) const {
        // A bound against a hang only.
        const auto koniec = Zegar::now() + std::chrono::seconds(120);
        while (Zegar::now() < koniec) {
            if (CzytajBajty(Log).find(Tekst) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    TFolderTestu FFolder;
    TZmiennaSrodowiska FPolaczenia{"KELVORA_POLACZENIA", FFolder.Plik("polaczenia.ini")};
    std::string Sufiks;
    std::string Log;
    pid_t Pid = -1;
};

}  // namespace

TEST_F(ZatrzymanieUslugi, ASigtermInTheGoodsPhaseEndsTheRunThereAndLeavesNothingHalfDone) {
    // The first export runs at once only on a machine up longer than the
    // interval.
    const auto argumenty = JakNaMaszyniePracujacejDobe(
        {FELDGATE_PROGRAM, "-nazwa=" + Sufiks, "-BAZA=Duza", "-IDENT=admin", "-srv", "-CZEKAJ=0"}, Interwal);
    if (argumenty.empty()) GTEST_SKIP() << "the machine is up less than the interval and makes no time namespace";
    Pid = Uruchom(argumenty);
    ASSERT_TRUE(CzekajNa("Rozpoczęto generowanie danych: 3000 towarów")) << CzytajBajty(Log);
    ASSERT_EQ(kill(Pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(Pid, &status, 0), Pid);
    Pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string log = CzytajBajty(Log);
    EXPECT_NE(log.find("Eksport przerwany na żądanie zatrzymania"), std::string::npos) << log;
    EXPECT_EQ(log.find("Zakończono generowanie danych towarów"), std::string::npos) << log;
    EXPECT_EQ(log.find("Eksport zakończono"), std::string::npos) << log;
    EXPECT_EQ(log.find("Nie znaleziono nowych plików do importu"), std::string::npos) << "the import ran on";
    // Only the exchange lock's file.
    for (const auto& wpis : std::filesystem::directory_iterator(FFolder.Plik("wymiana")))
        if (wpis.path().filename() != ".feldgate.lock") ADD_FAILURE() << "left behind: " << wpis.path();
}
