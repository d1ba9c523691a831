// The real service killed with SIGKILL at random points while it imports a
// few hundred orders in a handful of files, and started again each time:
// alone, with a second service that takes over from the killed one, and with
// the import folder on a full file system until space returns. In the end
// every order is in the database once, not one order stands in a reject
// file, and every file was finished with the answer of an imported order.
//
// The kills follow the service's own progress (the orders its log says it
// wrote), not a clock, so a slow machine shifts them but never skips them.
// A fast machine may finish the files between fewer kills than a test
// makes: the next batch of files is laid then, so every kill of those tests
// falls in work still to be done however fast the machine. The deadlines
// only keep a broken build from hanging the suite.
//
// The random points come from a seed that each failure shows; the
// environment's ZABIJANIE_ZIARNO replays one.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <thread>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/tests/UslugaTestSupport.h"
#include "exchange/import/tests/ImportTestSupport.h"
#include "library/data/testsupport/OdbcTestEngines.h"

extern char** environ;

using namespace import_test;

namespace {

using Zegar = std::chrono::steady_clock;

constexpr int Pliki = 5;
constexpr int ZamowieniaWPliku = 60;
constexpr int Zabicia = 20;

int Wystapienia(const std::string& Tekst, const std::string& Fragment) {
    int ile = 0;
    for (size_t i = Tekst.find(Fragment); i != std::string::npos; i = Tekst.find(Fragment, i + 1)) ++ile;
    return ile;
}

class ZabijanieUslugi : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Baza = std::make_unique<TBazaTestu>(GetParam());
        FImport = FFolder.Plik("import");
        std::filesystem::create_directories(FImport);
        std::filesystem::create_directories(FFolder.Plik("arch"));
        // A second connection name for the same database, for the takeover.
        const std::string polaczenia = CzytajBajty(Baza->Plik("polaczenia.ini"));
        const size_t wpis = polaczenia.find("[Test]\n");
        ASSERT_NE(wpis, std::string::npos);
        ZapiszBajty(Baza->Plik("polaczenia.ini"), polaczenia + "\n[Drugie]\n" + polaczenia.substr(wpis + 7));
        const char* zadane = std::getenv("ZABIJANIE_ZIARNO");
        const unsigned ziarno =
            zadane && *zadane ? static_cast<unsigned>(std::strtoul(zadane, nullptr, 10)) : std::random_device{}();
        FLosowe.seed(ziarno);
        RecordProperty("seed", std::to_string(ziarno));
        FSlad = std::make_unique<::testing::ScopedTrace>(
            __FILE__, __LINE__,
            "seed " + std::to_string(ziarno) + " (ZABIJANIE_ZIARNO=" + std::to_string(ziarno) + " replays it)");
    }
    void TearDown() override {
        for (auto& u : FUslugi) {
            if (u.Pid > 0) {
                kill(u.Pid, SIGKILL);
                waitpid(u.Pid, nullptr, 0);
            }
            if (!HasFailure()) std::remove(u.Log.c_str());
        }
        if (FZamontowany) umount2(FImport.c_str(), MNT_DETACH);
        FSlad.reset();
    }
    void Konfiguruj() {
        SkIntKLVKonfig k;
        k.Wczytaj(Baza->Wykazy.get());
        k.KatExportu = FFolder.Sciezka();
        k.KatStanow = FFolder.Sciezka();
        k.KatImportu = FImport;
        k.KatArchiwum = FFolder.Plik("arch");
        k.KopiaDoArchiwum = true;
        k.PolskieZnaki = KLV_ZNAKI_UTF8;
        k.CoIleEksport = 0;
        k.CoIleSekundEksport = 3;
        k.CoIleImport = 0;
        k.CoIleSekundImport = 1;
        ASSERT_TRUE(k.Zapisz(Baza->Wykazy.get()));
    }
    static int ExDokId(int Plik, int Nr) { return 1000 * (Plik + 1) + Nr + 1; }
    static std::string NazwaPliku(int Nr) { return "imp_dok_0001_" + std::to_string(Nr + 1) + ".xml"; }
    // A batch of Pliki files, numbered on from those laid before, each
    // written under another name and renamed, as an uploader that may meet
    // a running service does. With AOdrzucany each file also holds one order
    // refused for a reason of its own (removal of an order never imported),
    // so it needs a reject file.
    void PolozPliki(bool AOdrzucany) {
        for (int i = 0; i < Pliki; ++i) {
            const int p = static_cast<int>(FPolozone.size());
            std::vector<std::string> zamowienia;
            for (int n = 0; n < ZamowieniaWPliku; ++n) zamowienia.push_back(Zamowienie(ExDokId(p, n)));
            if (AOdrzucany) zamowienia.push_back(Zamowienie(900 + p, {{"do_usuniecia", "Y"}}));
            FPolozone.push_back(Plik(zamowienia));
            const std::string tymczasowy = FImport + "/.kladziony";
            ZapiszBajty(tymczasowy, FPolozone.back());
            ASSERT_EQ(std::rename(tymczasowy.c_str(), (FImport + "/" + NazwaPliku(p)).c_str()), 0);
        }
    }
    // Whether orders wait to be written; in the tests that keep the service
    // busy (FDokladaj), files that are all done get the next batch first.
    bool PracaCzeka() {
        if (PlikiZamowienCzekaja()) return true;
        if (!FDokladaj) return false;
        PolozPliki(false);
        return true;
    }

    struct TUsluga {
        pid_t Pid = -1;
        std::string Log;
        int Zapisane = 0;  // order lines of its log at the last look
    };
    // A service under a connection name, with a log of its own.
    TUsluga& Uruchom(const std::string& Polaczenie) {
        TUsluga u;
        const std::string sufiks =
            "_Zab_" + Polaczenie + std::to_string(FUslugi.size()) + "_x2D" + std::to_string(getpid());
        u.Log = FolderProgramuTestu() + "/Feldgate" + sufiks + ".log";
        std::remove(u.Log.c_str());
        std::vector<std::string> a = {FELDGATE_PROGRAM, "-nazwa=" + sufiks, "-BAZA=" + Polaczenie, "-IDENT=admin",
                                      "-srv",           "-CZEKAJ=0"};
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        // The files settle for a second; the sanitizers' leak report is no
        // business of a killed process.
        std::vector<std::string> srodowisko = {"FELDGATE_CZAS_USTALENIA_PLIKU_S=1", "LSAN_OPTIONS=detect_leaks=0"};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("FELDGATE_CZAS_USTALENIA_PLIKU_S=", 0) != 0 &&
                std::string(*e).rfind("LSAN_OPTIONS=", 0) != 0)
                srodowisko.push_back(*e);
        std::vector<char*> envp;
        for (auto& s : srodowisko) envp.push_back(s.data());
        envp.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&u.Pid, FELDGATE_PROGRAM, nullptr, nullptr, argv.data(), envp.data()), 0);
        FUslugi.push_back(u);
        return FUslugi.back();
    }
    static int ZapisaneWLogu(const TUsluga& U) {
        return Wystapienia(CzytajBajty(U.Log), "Zapisano dokument zamówienia");
    }
    static void Zabij(TUsluga& U) {
        kill(U.Pid, SIGKILL);
        waitpid(U.Pid, nullptr, 0);
        U.Pid = -1;
    }
    void Zakoncz(TUsluga& U) {
        kill(U.Pid, SIGTERM);
        waitpid(U.Pid, nullptr, 0);
        U.Pid = -1;
    }
    bool PlikiZamowienCzekaja() const { return PlikiCzekajace() > 0; }
    // Whether a file that still waits had orders written before the run
    // importing it was killed. A kill that falls between two files leaves
    // none, and the next run then has no order of a file to take as done.
    bool CzekajacyPlikMaZapisaneZamowienia() const {
        for (int p = 0; p < static_cast<int>(FPolozone.size()); ++p) {
            if (!std::filesystem::exists(FImport + "/" + NazwaPliku(p))) continue;
            std::string ids;
            for (int n = 0; n < ZamowieniaWPliku; ++n) ids += (n ? "," : "") + std::to_string(ExDokId(p, n));
            if (Liczba("select count(*) from Dok where TypDok = 49 and Param1 in (" + ids + ")") > 0) return true;
        }
        return false;
    }
    // Whether the service went through every file laid to its end, which
    // on a full disk it does without finishing one: no order is left to
    // write then.
    bool WszystkoPrzeszla(const TUsluga& U) const {
        return Wystapienia(CzytajBajty(U.Log), "zostaje do następnego przebiegu") >= static_cast<int>(FPolozone.size());
    }
    enum class TChwila { Zapisal, Gdziekolwiek, NicDoZapisania, Zawisla };
    // Until the service writes an order, then a random moment more (up to
    // 120 ms); one time in four a random moment of its first 1.5 s instead
    // (its start, its settle wait, its first order), cut short by an order
    // written all the same. So a kill falls at a random instruction of the
    // work, and no kill lets a machine write more than a few orders. Ends
    // early when nothing is left to write; Zawisla when the service wrote no
    // order before the deadline, which only a fault explains.
    TChwila CzekajNaChwileZabicia(TUsluga& U) {
        const bool gdziekolwiek = std::uniform_int_distribution<int>(0, 3)(FLosowe) == 0;
        const auto start = Zegar::now();
        const auto koniec = start + std::chrono::seconds(120);
        const auto chwila = start + std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(FLosowe));
        TChwila wynik = TChwila::Zawisla;
        while (Zegar::now() < koniec) {
            if (ZapisaneWLogu(U) > U.Zapisane) {
                wynik = TChwila::Zapisal;
                break;
            }
            if (!PracaCzeka() || WszystkoPrzeszla(U)) {
                wynik = TChwila::NicDoZapisania;
                break;
            }
            if (gdziekolwiek && Zegar::now() >= chwila) {
                wynik = TChwila::Gdziekolwiek;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (wynik == TChwila::Zapisal)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 120)(FLosowe)));
        U.Zapisane = ZapisaneWLogu(U);
        return wynik;
    }
    int PlikiCzekajace() const {
        int n = 0;
        for (const auto& wpis : std::filesystem::directory_iterator(FImport))
            if (wpis.path().filename().string().rfind("imp_dok_", 0) == 0) ++n;
        return n;
    }
    // Until no order file waits. The bound is one against a hang only: it
    // runs from the last sign of progress (an order written, a file done),
    // so however slow a machine is, a service that works is never cut short.
    bool CzekajNaKoniecPlikow() const {
        auto postep = [this] { return Wystapienia(Logi(), "Zapisano dokument zamówienia") * 1000 - PlikiCzekajace(); };
        auto ostatni = postep();
        auto straz = Zegar::now() + std::chrono::seconds(120);
        while (PlikiZamowienCzekaja() && Zegar::now() < straz) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (const auto teraz = postep(); teraz != ostatni) {
                ostatni = teraz;
                straz = Zegar::now() + std::chrono::seconds(120);
            }
        }
        return !PlikiZamowienCzekaja();
    }
    int Liczba(const std::string& Sql) const {
        auto w = Baza->Zapytaj(Utf8ToAnsi(Sql));
        return w.empty() || !w[0][0] ? -1 : std::stoi(*w[0][0]);
    }
    std::string Logi() const {
        std::string tekst;
        for (const auto& u : FUslugi) tekst += CzytajBajty(u.Log);
        return tekst;
    }
    std::string OdrzutyWFolderze() const {
        std::string tekst;
        for (const auto& wpis : std::filesystem::directory_iterator(FImport))
            if (wpis.path().filename().string().rfind("err_", 0) == 0) tekst += CzytajBajty(wpis.path().string());
        return tekst;
    }
    // Every order once, every file finished, and the shop told of nothing
    // but the orders refused for their own reason.
    void SprawdzKoniec(bool AOdrzucany) {
        const std::string logi = Logi();
        const int pliki = static_cast<int>(FPolozone.size());
        EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49"), pliki * ZamowieniaWPliku);
        for (int p = 0; p < pliki; ++p)
            for (int n = 0; n < ZamowieniaWPliku; ++n) {
                const std::string id = std::to_string(ExDokId(p, n));
                EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and Param1 = " + id), 1) << id;
            }
        EXPECT_EQ(Liczba("select count(*) from (select DokId, Kolejnosc from PozDok group by DokId, Kolejnosc "
                         "having count(*) > 1) p"),
                  0);
        // Awaiting the export's confirmation, as every imported order does.
        EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and StatusPotwierdzenia = -1"),
                  pliki * ZamowieniaWPliku);
        EXPECT_EQ(Liczba("select count(distinct SkrotPliku) from DokPlikImportu"), pliki);
        // A file is finished when its copy is in the archive and it left
        // the import folder without a reject file. Its "finished" log line
        // is no proof either way: a kill between the file's removal and that
        // line leaves the file done and the line unwritten.
        for (int p = 0; p < pliki; ++p) {
            const std::string nazwa = NazwaPliku(p);
            EXPECT_EQ(CzytajBajty(FFolder.Plik("arch") + "/" + nazwa + "_arch"), FPolozone[p]) << nazwa;
            EXPECT_TRUE(std::regex_search(logi, std::regex("Rozpoczynam import pliku: [^\\n]*/imp_dok_0001_" +
                                                           std::to_string(p + 1) + "\\.xml\\n")))
                << nazwa;
        }
        EXPECT_EQ(logi.find("istnieje już w bazie"), std::string::npos);
        const std::string odrzuty = OdrzutyWFolderze();
        const std::regex wpis("<dok_id>([0-9]+)</dok_id>");
        std::vector<int> odrzucone;
        for (auto it = std::sregex_iterator(odrzuty.begin(), odrzuty.end(), wpis); it != std::sregex_iterator(); ++it)
            odrzucone.push_back(std::stoi((*it)[1]));
        std::sort(odrzucone.begin(), odrzucone.end());
        std::vector<int> oczekiwane;
        for (int p = 0; AOdrzucany && p < pliki; ++p) oczekiwane.push_back(900 + p);
        EXPECT_EQ(odrzucone, oczekiwane) << odrzuty;
    }
    // Kills at random points while the files are imported, until Ile kills
    // or nothing is left to write; the kills made.
    int ZabijajPodczasImportu(const std::string& Polaczenie, int Ile) {
        int zabicia = 0;
        while (zabicia < Ile && PracaCzeka()) {
            TUsluga& u = Uruchom(Polaczenie);
            const TChwila chwila = CzekajNaChwileZabicia(u);
            EXPECT_NE(chwila, TChwila::Zawisla) << "no order written in two minutes:\n" << CzytajBajty(u.Log);
            Zabij(u);
            if (chwila == TChwila::Zawisla) break;
            ++zabicia;
            if (chwila == TChwila::NicDoZapisania) break;
        }
        return zabicia;
    }

    TFolderTestu FFolder;
    std::string FImport;
    std::unique_ptr<TBazaTestu> Baza;
    std::vector<TUsluga> FUslugi;
    std::vector<std::string> FPolozone;  // each order file's bytes as laid down
    std::mt19937 FLosowe;
    std::unique_ptr<::testing::ScopedTrace> FSlad;  // the seed, shown with every failure
    bool FDokladaj = false;                         // a new batch whenever the files are done
    bool FZamontowany = false;
};

}  // namespace

TEST_P(ZabijanieUslugi, KilledAtRandomPointsAndStartedAgainEveryOrderIsImportedOnceAndNoneRefused) {
    Konfiguruj();
    PolozPliki(false);
    FDokladaj = true;
    EXPECT_EQ(ZabijajPodczasImportu("Test", Zabicia), Zabicia);
    FDokladaj = false;
    TUsluga& ostatnia = Uruchom("Test");
    ASSERT_TRUE(CzekajNaKoniecPlikow()) << Logi();
    Zakoncz(ostatnia);
    SprawdzKoniec(false);
    EXPECT_NE(Logi().find("został zapisany przy przerwanym wcześniej imporcie tego pliku"), std::string::npos);
}

TEST_P(ZabijanieUslugi, ASecondServiceTakesOverFromAKilledOneAndFinishesItsFiles) {
    Konfiguruj();
    PolozPliki(false);
    // Two services wait on one exchange; whichever imports is killed, the
    // other takes over, and the killed one comes back as the waiting one.
    const char* polaczenia[2] = {"Test", "Drugie"};
    size_t uslugi[2];
    for (int k = 0; k < 2; ++k) {
        Uruchom(polaczenia[k]);
        uslugi[k] = FUslugi.size() - 1;
    }
    // Whenever the files are done, the next batch comes, so every takeover
    // falls in work still to be done, on a fast machine too.
    FDokladaj = true;
    int przejecia = 0;
    while (przejecia < Zabicia / 2) {
        const int przed[2] = {ZapisaneWLogu(FUslugi[uslugi[0]]), ZapisaneWLogu(FUslugi[uslugi[1]])};
        int pracujaca = -1;
        // A bound against a hang only, for each takeover.
        const auto koniec = Zegar::now() + std::chrono::seconds(120);
        while (pracujaca < 0 && PracaCzeka() && Zegar::now() < koniec) {
            for (int k = 0; k < 2 && pracujaca < 0; ++k)
                if (ZapisaneWLogu(FUslugi[uslugi[k]]) > przed[k]) pracujaca = k;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (pracujaca < 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 120)(FLosowe)));
        Zabij(FUslugi[uslugi[pracujaca]]);
        ++przejecia;
        Uruchom(polaczenia[pracujaca]);
        uslugi[pracujaca] = FUslugi.size() - 1;
    }
    FDokladaj = false;
    EXPECT_EQ(przejecia, Zabicia / 2) << "no order written in two minutes:\n" << Logi();
    ASSERT_TRUE(CzekajNaKoniecPlikow()) << Logi();
    for (auto& u : FUslugi)
        if (u.Pid > 0) Zakoncz(u);
    SprawdzKoniec(false);
    // Both connection names imported.
    int importujace[2] = {0, 0};
    for (const auto& u : FUslugi)
        if (CzytajBajty(u.Log).find("Zapisano dokument zamówienia") != std::string::npos)
            ++importujace[u.Log.find("_Zab_Test") != std::string::npos ? 0 : 1];
    EXPECT_GT(importujace[0], 0);
    EXPECT_GT(importujace[1], 0);
}

TEST_P(ZabijanieUslugi, OnAFullFileSystemTheFilesWaitAndAreFinishedWhenSpaceReturns) {
    if (mount("tmpfs", FImport.c_str(), "tmpfs", 0, "size=2m,mode=0755") != 0)
        GTEST_SKIP() << "a small file system for the import folder cannot be mounted here (" << strerror(errno)
                     << "): the full-disk case needs mount rights";
    FZamontowany = true;
    Konfiguruj();
    PolozPliki(true);
    // The rest of the file system is taken.
    const std::string zapychacz = FImport + "/.zapychacz";
    {
        std::string blok(4096, 'z');
        FILE* f = fopen(zapychacz.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        while (fwrite(blok.data(), 1, blok.size(), f) == blok.size()) {
        }
        fclose(f);
    }
    // Killed at random points while the orders are written; the reject
    // files cannot be written, so the order files stay. No batch can follow
    // on a full disk, so a fast machine may write every order between fewer
    // kills: the kills only vary where the runs stopped, what is proved is
    // what the full disk does to each file.
    EXPECT_GT(ZabijajPodczasImportu("Test", Zabicia / 4), 0);
    const size_t pelny = FUslugi.size();
    Uruchom("Test");
    const auto koniec = Zegar::now() + std::chrono::seconds(120);
    while (Wystapienia(CzytajBajty(FUslugi[pelny].Log), "brak miejsca na dysku") < Pliki && Zegar::now() < koniec)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Every file once, however many runs met the full disk: two more runs
    // over all the files (each says how many it found) add no report.
    const std::string przebieg = "plików do zaimportowania";
    const int przebiegi = Wystapienia(CzytajBajty(FUslugi[pelny].Log), przebieg);
    const auto straz = Zegar::now() + std::chrono::seconds(120);
    while (Wystapienia(CzytajBajty(FUslugi[pelny].Log), przebieg) < przebiegi + 2 && Zegar::now() < straz)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string log = CzytajBajty(FUslugi[pelny].Log);
    ASSERT_GE(Wystapienia(log, przebieg), przebiegi + 2) << log;
    ASSERT_EQ(Wystapienia(log, "brak miejsca na dysku"), Pliki) << log;
    EXPECT_NE(log.find("UWAGA: Nie można zapisać pliku odrzuconych dokumentów zamówień err_imp_dok_0001_1.xml w "
                       "katalogu " +
                       FImport +
                       ": brak miejsca na dysku; plik zamówień imp_dok_0001_1.xml zostaje do następnego "
                       "przebiegu"),
              std::string::npos)
        << log;
    Zabij(FUslugi[pelny]);
    for (int p = 1; p <= Pliki; ++p)
        EXPECT_TRUE(std::filesystem::exists(FImport + "/imp_dok_0001_" + std::to_string(p) + ".xml")) << p;
    EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49"), Pliki * ZamowieniaWPliku);
    // Space returns.
    std::remove(zapychacz.c_str());
    Uruchom("Test");
    ASSERT_TRUE(CzekajNaKoniecPlikow()) << Logi();
    Zakoncz(FUslugi.back());
    SprawdzKoniec(true);
}

// The database server takes no writes for a while (a standby after a
// failover, default_transaction_read_only set) while orders wait: no order is
// refused to the shop, no file is deleted, and once the server takes writes
// again every order is imported once.
TEST_P(ZabijanieUslugi, WhileTheServerIsReadOnlyTheFilesWaitAndAreImportedOnceWhenItWritesAgain) {
    if (GetParam() != "postgresql") GTEST_SKIP() << "a read-only server is PostgreSQL's";
    Konfiguruj();
    // This fixture's own connection keeps writing.
    OdbcTestEngines::Exec("postgresql", "set default_transaction_read_only = off");
    OdbcTestEngines::Exec("postgresql", "alter system set default_transaction_read_only = on");
    OdbcTestEngines::Exec("postgresql", "select pg_reload_conf()");
    PolozPliki(true);
    TUsluga& u = Uruchom("Test");
    // Three import runs that took a file and met the read-only server.
    const std::string wziety = "Rozpoczynam import pliku";
    const auto straz = Zegar::now() + std::chrono::seconds(120);
    while (Wystapienia(CzytajBajty(u.Log), wziety) < 3 && Zegar::now() < straz)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string log = CzytajBajty(u.Log);
    EXPECT_GE(Wystapienia(log, wziety), 3) << log;
    EXPECT_NE(log.find("in a read-only transaction"), std::string::npos) << log;
    EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49"), 0);
    EXPECT_EQ(PlikiCzekajace(), Pliki);
    EXPECT_TRUE(OdrzutyWFolderze().empty()) << "refused while the server took no writes";
    EXPECT_EQ(log.find("nie przyjęła zapisu"), std::string::npos) << log;
    OdbcTestEngines::Exec("postgresql", "alter system reset default_transaction_read_only");
    OdbcTestEngines::Exec("postgresql", "select pg_reload_conf()");
    ASSERT_TRUE(CzekajNaKoniecPlikow()) << Logi();
    Zakoncz(u);
    EXPECT_EQ(Logi().find("nie przyjęła zapisu"), std::string::npos);
    SprawdzKoniec(true);
}

// The orders' table lies in a tablespace on a small file system that is
// full: every write of an order fails with the server's "no space". The
// files wait, none is refused, and once space returns every order is
// imported once.
TEST_P(ZabijanieUslugi, WhileTheTablespaceIsFullTheFilesWaitAndAreImportedOnceWhenSpaceReturns) {
    if (GetParam() != "postgresql") GTEST_SKIP() << "a tablespace is PostgreSQL's";
    // Beside the server's own folders, where its account may go.
    const std::string miejsce = OdbcTestEngines::Postgres().SocketDir + "/przestrzen_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(miejsce.c_str(), 0700), 0);
    if (mount("tmpfs", miejsce.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
        GTEST_SKIP() << "a small file system for the tablespace cannot be mounted here (" << strerror(errno)
                     << "): the full-tablespace case needs mount rights";
    struct stat serwer {};
    ASSERT_EQ(stat(OdbcTestEngines::Postgres().SocketDir.c_str(), &serwer), 0);
    ASSERT_EQ(chown(miejsce.c_str(), serwer.st_uid, serwer.st_gid), 0);
    const auto sprzataj = [&] {
        try {
            OdbcTestEngines::Exec("postgresql", "drop table if exists Zapychacz");
            OdbcTestEngines::Exec("postgresql", "alter table Dok set tablespace pg_default");
            OdbcTestEngines::Exec("postgresql", "drop tablespace if exists Pelna");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        umount2(miejsce.c_str(), MNT_DETACH);
        rmdir(miejsce.c_str());
    };
    struct TSprzatanie {
        std::function<void()> F;
        ~TSprzatanie() { F(); }
    } sprzatanie{sprzataj};
    OdbcTestEngines::Exec("postgresql", "create tablespace Pelna location '" + miejsce + "'");
    OdbcTestEngines::Exec("postgresql", "alter table Dok set tablespace Pelna");
    OdbcTestEngines::Exec("postgresql", "create table Zapychacz (T text) tablespace Pelna");
    // Filled in ever smaller steps until not one row more fits.
    for (int wiersze = 64; wiersze > 0; wiersze /= 2) {
        try {
            for (;;)
                OdbcTestEngines::Exec("postgresql",
                                      "insert into Zapychacz select (select string_agg(md5(random()::text || g::text "
                                      "|| s::text), '') from generate_series(1, 60) s) from generate_series(1, " +
                                          std::to_string(wiersze) + ") g");
        } catch (const std::runtime_error&) {
        }
    }
    Konfiguruj();
    PolozPliki(true);
    TUsluga& u = Uruchom("Test");
    const std::string wziety = "Rozpoczynam import pliku";
    const auto straz = Zegar::now() + std::chrono::seconds(120);
    while (Wystapienia(CzytajBajty(u.Log), wziety) < 3 && Zegar::now() < straz)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string log = CzytajBajty(u.Log);
    EXPECT_GE(Wystapienia(log, wziety), 3) << log;
    EXPECT_NE(log.find("[53100]"), std::string::npos) << log;
    EXPECT_EQ(PlikiCzekajace(), Pliki);
    EXPECT_TRUE(OdrzutyWFolderze().empty()) << "refused while the tablespace was full";
    EXPECT_EQ(log.find("nie przyjęła zapisu"), std::string::npos) << log;
    // Space returns.
    OdbcTestEngines::Exec("postgresql", "drop table Zapychacz");
    ASSERT_TRUE(CzekajNaKoniecPlikow()) << Logi();
    Zakoncz(u);
    EXPECT_EQ(Logi().find("nie przyjęła zapisu"), std::string::npos);
    SprawdzKoniec(true);
}

// The file server's clock an hour behind or ahead of the service's (the
// files' times set so): every file is imported once, and none at the run
// that first saw it.
TEST_P(ZabijanieUslugi, FileTimesAnHourOffAreImportedOnceAndNoneEarly) {
    Konfiguruj();
    PolozPliki(false);
    for (int p = 0; p < Pliki; ++p) {
        const std::string sciezka = FImport + "/" + NazwaPliku(p);
        const std::string polecenie =
            std::string("touch -d '") + (p % 2 ? "+1 hour" : "-1 hour") + "' '" + sciezka + "'";
        ASSERT_EQ(std::system(polecenie.c_str()), 0) << polecenie;
    }
    TUsluga& u = Uruchom("Test");
    ASSERT_TRUE(CzekajNaKoniecPlikow()) << Logi();
    Zakoncz(u);
    SprawdzKoniec(false);
    const std::string log = CzytajBajty(u.Log);
    for (int p = 0; p < Pliki; ++p) {
        const std::string nazwa = NazwaPliku(p);
        const size_t czeka = log.find(nazwa + " jest jeszcze zapisywany");
        std::smatch import;
        ASSERT_TRUE(std::regex_search(log, import,
                                      std::regex("Rozpoczynam import pliku: [^\\n]*/" +
                                                 std::regex_replace(nazwa, std::regex("\\."), "\\.") + "\\n")))
            << nazwa;
        EXPECT_NE(czeka, std::string::npos) << nazwa << " taken at its first look\n" << log;
        EXPECT_LT(czeka, static_cast<size_t>(import.position(0))) << nazwa;
    }
}

// Killed while it imports through one path of the folder, the service is
// started again with the folder reached through another (a standby's other
// mount point): the orders the killed runs wrote are taken as done, and not
// one is refused as present.
TEST_P(ZabijanieUslugi, TheFolderReachedThroughAnotherPathAfterAKillRefusesNoOrder) {
    const std::string inna = FFolder.Plik("inna_droga");
    ASSERT_EQ(mkdir(inna.c_str(), 0755), 0);
    if (mount(FImport.c_str(), inna.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "the folder cannot be mounted a second time here (" << strerror(errno) << ")";
    struct TOdmontuj {
        std::string Sciezka;
        ~TOdmontuj() { umount2(Sciezka.c_str(), MNT_DETACH); }
    } odmontuj{inna};
    Konfiguruj();
    PolozPliki(false);
    EXPECT_GT(ZabijajPodczasImportu("Test", 3), 0);
    ASSERT_TRUE(PlikiZamowienCzekaja()) << "the kills left no file half done";
    const bool przerwanyWTrakcie = CzekajacyPlikMaZapisaneZamowienia();
    const std::string sciezka = FImport;
    FImport = inna;
    Konfiguruj();
    FImport = sciezka;
    TUsluga& u = Uruchom("Test");
    ASSERT_TRUE(CzekajNaKoniecPlikow()) << Logi();
    Zakoncz(u);
    SprawdzKoniec(false);
    const std::string log = CzytajBajty(u.Log);
    EXPECT_NE(log.find("Rozpoczynam import pliku: " + inna), std::string::npos);
    if (przerwanyWTrakcie)
        EXPECT_NE(log.find("został zapisany przy przerwanym wcześniej imporcie tego pliku"), std::string::npos) << log;
}

// After a kill the shop's folder is copied to another disk, the old one is
// gone and the setting points at the copy: the same service finishes the
// interrupted file there, and none of its own orders is refused.
TEST_P(ZabijanieUslugi, TheFolderCopiedToAnotherDiskAfterAKillRefusesNoOrder) {
    Konfiguruj();
    PolozPliki(false);
    EXPECT_GT(ZabijajPodczasImportu("Test", 3), 0);
    ASSERT_TRUE(PlikiZamowienCzekaja()) << "the kills left no file half done";
    const bool przerwanyWTrakcie = CzekajacyPlikMaZapisaneZamowienia();
    TFolderTestu dysk;
    const std::string kopia = dysk.Plik("import");
    std::filesystem::copy(FImport, kopia, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(FImport);
    FImport = kopia;
    Konfiguruj();
    TUsluga& u = Uruchom("Test");
    ASSERT_TRUE(CzekajNaKoniecPlikow()) << Logi();
    Zakoncz(u);
    SprawdzKoniec(false);
    const std::string log = CzytajBajty(u.Log);
    EXPECT_NE(log.find("Rozpoczynam import pliku: " + kopia), std::string::npos) << log;
    if (przerwanyWTrakcie)
        EXPECT_NE(log.find("został zapisany przy przerwanym wcześniej imporcie tego pliku"), std::string::npos) << log;
}

// Order files whose names a Windows client wrote in its code page (bytes
// that are no UTF-8): the running service renames each beside itself, logs
// its name with those bytes escaped and imports its orders once.
TEST_P(ZabijanieUslugi, OrderFilesWithNamesThatAreNotUtf8AreImported) {
    Konfiguruj();
    const std::vector<std::string> nazwy = {"imp_dok_0001_zam\xF3wienie.xml", "imp_dok_0001_\xB1\xEA.xml"};
    for (size_t p = 0; p < nazwy.size(); ++p) {
        std::vector<std::string> zamowienia;
        for (int n = 0; n < 3; ++n) zamowienia.push_back(Zamowienie(ExDokId(static_cast<int>(p), n)));
        ZapiszBajty(FImport + "/" + nazwy[p], Plik(zamowienia));
    }
    TUsluga& u = Uruchom("Test");
    ASSERT_TRUE(CzekajNaKoniecPlikow()) << Logi();
    Zakoncz(u);
    const std::string log = CzytajBajty(u.Log);
    EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49"), 6) << log;
    EXPECT_NE(log.find("imp_dok_0001_zam\\xF3wienie.xml"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(FFolder.Plik("arch/imp_dok_0001_zam_xF3wienie.xml_arch")));
    EXPECT_TRUE(std::filesystem::exists(FFolder.Plik("arch/imp_dok_0001__xB1_xEA.xml_arch")));
    EXPECT_TRUE(OdrzutyWFolderze().empty());
}

INSTANTIATE_TEST_SUITE_P(Silniki, ZabijanieUslugi, ::testing::Values("sqlite", "postgresql"));
