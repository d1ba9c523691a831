// The real service killed with SIGKILL at random points while it imports a
// few hundred orders in a handful of files, and started again each time:
// alone, with a second service that takes over from the killed one, and with
// the import folder on a full file system until space returns. In the end
// every order is in the database once, not one order stands in a reject
// file, and every file was finished with the answer of an imported order.
//
// The kills follow the service's own progress (the orders its log says it
// wrote), not a clock, so a slow machine shifts them but never skips them;
// the deadlines only keep a broken build from hanging the suite.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <regex>
#include <thread>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/tests/UslugaTestSupport.h"
#include "exchange/import/tests/ImportTestSupport.h"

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
        const unsigned ziarno = std::random_device{}();
        FLosowe.seed(ziarno);
        RecordProperty("seed", static_cast<int>(ziarno));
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
    // With AOdrzucany each file also holds one order refused for a reason of
    // its own (removal of an order never imported), so it needs a reject file.
    void PolozPliki(bool AOdrzucany) {
        for (int p = 0; p < Pliki; ++p) {
            std::vector<std::string> zamowienia;
            for (int n = 0; n < ZamowieniaWPliku; ++n) zamowienia.push_back(Zamowienie(ExDokId(p, n)));
            if (AOdrzucany) zamowienia.push_back(Zamowienie(900 + p, {{"do_usuniecia", "Y"}}));
            FPolozone.push_back(Plik(zamowienia));
            ZapiszBajty(FImport + "/imp_dok_0001_" + std::to_string(p + 1) + ".xml", FPolozone.back());
        }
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
    bool PlikiZamowienCzekaja() const {
        for (const auto& wpis : std::filesystem::directory_iterator(FImport))
            if (wpis.path().filename().string().rfind("imp_dok_", 0) == 0) return true;
        return false;
    }
    // Until the service writes an order, then a random moment more (up to
    // 120 ms); one time in four a random moment of its first 1.5 s instead
    // (its start, its settle wait, its first order), cut short by an order
    // written all the same. So no kill lets a fast machine write more than
    // a few orders, and the files outlast the kills. False when the service
    // wrote no order before the deadline.
    bool CzekajNaChwileZabicia(TUsluga& U) {
        const bool gdziekolwiek = std::uniform_int_distribution<int>(0, 3)(FLosowe) == 0;
        const auto start = Zegar::now();
        const auto koniec = start + std::chrono::seconds(60);
        const auto chwila = start + std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(FLosowe));
        bool zapisal = false;
        while (!(zapisal = ZapisaneWLogu(U) > U.Zapisane) && PlikiZamowienCzekaja() && Zegar::now() < koniec &&
               !(gdziekolwiek && Zegar::now() >= chwila))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (zapisal)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 120)(FLosowe)));
        U.Zapisane = ZapisaneWLogu(U);
        return Zegar::now() < koniec;
    }
    bool CzekajNaKoniecPlikow() const {
        const auto koniec = Zegar::now() + std::chrono::seconds(180);
        while (PlikiZamowienCzekaja() && Zegar::now() < koniec)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
        EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49"), Pliki * ZamowieniaWPliku);
        for (int p = 0; p < Pliki; ++p)
            for (int n = 0; n < ZamowieniaWPliku; ++n) {
                const std::string id = std::to_string(ExDokId(p, n));
                EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and Param1 = " + id), 1) << id;
            }
        EXPECT_EQ(Liczba("select count(*) from (select DokId, Kolejnosc from PozDok group by DokId, Kolejnosc "
                         "having count(*) > 1) p"),
                  0);
        // Awaiting the export's confirmation, as every imported order does.
        EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and StatusPotwierdzenia = -1"),
                  Pliki * ZamowieniaWPliku);
        EXPECT_EQ(Liczba("select count(distinct SkrotPliku) from DokPlikImportu"), Pliki);
        // A file is finished when its copy is in the archive and it left
        // the import folder without a reject file. Its "finished" log line
        // is no proof either way: a kill between the file's removal and that
        // line leaves the file done and the line unwritten.
        for (int p = 1; p <= Pliki; ++p) {
            const std::string nazwa = "imp_dok_0001_" + std::to_string(p) + ".xml";
            EXPECT_EQ(CzytajBajty(FFolder.Plik("arch") + "/" + nazwa + "_arch"), FPolozone[p - 1]) << nazwa;
            EXPECT_TRUE(std::regex_search(
                logi, std::regex("Rozpoczynam import pliku: [^\\n]*imp_dok_0001_" + std::to_string(p) + "\\.xml")))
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
        for (int p = 0; AOdrzucany && p < Pliki; ++p) oczekiwane.push_back(900 + p);
        EXPECT_EQ(odrzucone, oczekiwane) << odrzuty;
    }
    // Kills at random points while the files are imported.
    int ZabijajPodczasImportu(const std::string& Polaczenie, int Ile) {
        int zabicia = 0;
        while (zabicia < Ile && PlikiZamowienCzekaja()) {
            TUsluga& u = Uruchom(Polaczenie);
            if (!CzekajNaChwileZabicia(u)) break;
            Zabij(u);
            ++zabicia;
        }
        return zabicia;
    }

    TFolderTestu FFolder;
    std::string FImport;
    std::unique_ptr<TBazaTestu> Baza;
    std::vector<TUsluga> FUslugi;
    std::vector<std::string> FPolozone;  // each order file's bytes as laid down
    std::mt19937 FLosowe;
    bool FZamontowany = false;
};

}  // namespace

TEST_P(ZabijanieUslugi, KilledAtRandomPointsAndStartedAgainEveryOrderIsImportedOnceAndNoneRefused) {
    Konfiguruj();
    PolozPliki(false);
    const int zabicia = ZabijajPodczasImportu("Test", Zabicia);
    EXPECT_EQ(zabicia, Zabicia) << "the files were all done before the last kill";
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
    int przejecia = 0;
    const auto koniec = Zegar::now() + std::chrono::seconds(240);
    while (przejecia < Zabicia / 2 && PlikiZamowienCzekaja() && Zegar::now() < koniec) {
        const int przed[2] = {ZapisaneWLogu(FUslugi[uslugi[0]]), ZapisaneWLogu(FUslugi[uslugi[1]])};
        int pracujaca = -1;
        while (pracujaca < 0 && PlikiZamowienCzekaja() && Zegar::now() < koniec) {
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
    EXPECT_EQ(przejecia, Zabicia / 2) << "the files were all done before the last takeover";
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
    // files cannot be written, so the order files stay.
    EXPECT_EQ(ZabijajPodczasImportu("Test", Zabicia / 4), Zabicia / 4);
    const size_t pelny = FUslugi.size();
    Uruchom("Test");
    const auto koniec = Zegar::now() + std::chrono::seconds(120);
    while (Wystapienia(CzytajBajty(FUslugi[pelny].Log), "brak miejsca na dysku") < Pliki && Zegar::now() < koniec)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Every file once, however many runs met the full disk.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string log = CzytajBajty(FUslugi[pelny].Log);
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

INSTANTIATE_TEST_SUITE_P(Silniki, ZabijanieUslugi, ::testing::Values("sqlite", "postgresql"));
