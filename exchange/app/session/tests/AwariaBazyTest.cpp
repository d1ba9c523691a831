// The database goes away in the middle of an import of several order files
// and comes back: on PostgreSQL the server is stopped at once and started
// again; on SQLite the database's folder stops taking writes (its
// permissions, so the journal cannot be made) and takes them again. With the
// connection kept across runs and with one connection per run, no order is
// refused, none is stored twice and no file is lost; the session imports
// again at its first run after the database is back.
//
// SQLite's variant runs in a child process under an unprivileged account,
// since permissions do not hold back root.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/import/tests/ImportTestSupport.h"
#include "library/data/testsupport/OdbcTestEngines.h"

using namespace import_test;

namespace {

constexpr int Pliki = 4;
constexpr int ZamowieniaWPliku = 5;
// The outage comes after this order was committed: the third of the second
// file, so one file is done, one is half done and two wait.
constexpr int ZamowienieAwarii = 2003;

int ExDokId(int Plik, int Nr) { return 1000 * (Plik + 1) + Nr + 1; }

// What one scenario saw; checked by the test (in SQLite's case after the
// child ended).
struct TPrzebieg {
    bool AwariaWywolana = false;
    bool PierwszyPrzebiegPrzerwany = false;  // the run of the outage raised
    bool PonownieWykonano = false;           // the first run after the return imported
    std::string Blad;                        // what went wrong outside the runs
};

class AwariaBazy : public ::testing::TestWithParam<std::tuple<std::string, bool>> {
protected:
    std::string Silnik() const { return std::get<0>(GetParam()); }
    bool Rozlaczaj() const { return std::get<1>(GetParam()); }

    void SetUp() override {
        // The order files are complete when they are put down.
        setenv("FELDGATE_CZAS_USTALENIA_PLIKU_S", "0", 1);
        Baza = std::make_unique<TBazaTestu>(Silnik());
        SkIntKLVKonfig k;
        k.Wczytaj(Baza->Wykazy.get());
        k.KatExportu = FFolder.Sciezka();
        k.KatStanow = FFolder.Sciezka();
        k.KatImportu = FFolder.Sciezka();
        k.KatArchiwum = FFolder.Plik("arch");
        k.KopiaDoArchiwum = true;
        k.PolskieZnaki = KLV_ZNAKI_UTF8;
        k.Rozlaczaj = Rozlaczaj();
        k.NazwaPolacznia = "Test";
        k.Uzytkownik = "admin";
        ASSERT_TRUE(k.Zapisz(Baza->Wykazy.get()));
        mkdir(k.KatArchiwum.c_str(), 0755);
        for (int p = 0; p < Pliki; ++p) {
            std::vector<std::string> zamowienia;
            for (int n = 0; n < ZamowieniaWPliku; ++n) zamowienia.push_back(Zamowienie(ExDokId(p, n)));
            ZapiszBajty(FFolder.Plik("imp_dok_0001_" + std::to_string(p + 1) + ".xml"), Plik(zamowienia));
        }
    }

    // The runs of a service: the run during which the database goes away,
    // one while it is away, then the database comes back and the next runs.
    TPrzebieg Scenariusz(const std::function<void()>& Awaria, const std::function<void()>& Powrot,
                         std::vector<testsupport::TLiniaLogu>& ALog) {
        TPrzebieg wynik;
        WymianaDanych s(nullptr);
        s.UstawLog([&](const AnsiString& t, int p, bool) {
            ALog.push_back({AnsiToUtf8(t), p});
            if (!wynik.AwariaWywolana &&
                ALog.back().Tekst.rfind(
                    "Rozpoczynam eksport dokumentu zamówienia: WWW/" + std::to_string(ZamowienieAwarii), 0) == 0) {
                wynik.AwariaWywolana = true;
                Awaria();
            }
        });
        try {
            if (!s.Polacz("test", "Test", "admin") || !s.Inicjuj()) {
                wynik.Blad = "no session";
                return wynik;
            }
            try {
                s.WykonajImport();
            } catch (...) {
                wynik.PierwszyPrzebiegPrzerwany = true;
            }
            // Still away: the run is skipped or stops at its first write.
            try {
                s.WykonajImport();
            } catch (...) {
            }
            Powrot();
            ALog.push_back({"--- powrot ---", 2});
            wynik.PonownieWykonano = s.WykonajImport();
            s.WykonajImport();
        } catch (const std::exception& E) {
            wynik.Blad = E.what();
        } catch (...) {
            wynik.Blad = "unknown exception";
        }
        return wynik;
    }

    TPrzebieg ScenariuszPostgresql() {
        return Scenariusz([] { OdbcTestEngines::StopPostgres(); }, [] { OdbcTestEngines::StartPostgres(); }, Log);
    }

    // In a child: under an unprivileged account when this is root, the
    // database's folder made read-only at the outage and writable again at
    // the return. The log comes back through a file.
    TPrzebieg ScenariuszSqlite() {
        const std::string bazaDanych = OdbcTestEngines::SqliteDatabasePath();
        const std::string folderBazy = std::filesystem::path(bazaDanych).parent_path().string();
        uid_t uid = geteuid();
        gid_t gid = getegid();
        if (uid == 0) {
            const passwd* nikt = getpwnam("nobody");
            if (!nikt) {
                ADD_FAILURE() << "no unprivileged account";
                return {};
            }
            uid = nikt->pw_uid;
            gid = nikt->pw_gid;
            for (const std::string& sciezka : {folderBazy, bazaDanych, FFolder.Sciezka(), FFolder.Plik("arch"),
                                               Baza->Plik(""), Baza->Plik("polaczenia.ini")})
                EXPECT_EQ(chown(sciezka.c_str(), uid, gid), 0) << sciezka;
            for (const auto& wpis : std::filesystem::directory_iterator(FFolder.Sciezka()))
                EXPECT_EQ(chown(wpis.path().c_str(), uid, gid), 0);
        }
        const std::string plikLogu = FFolder.Plik("arch/.log");
        const std::string plikWyniku = FFolder.Plik("arch/.wynik");
        const pid_t pid = fork();
        if (pid == 0) {
            if (geteuid() == 0 && (setgid(gid) != 0 || setuid(uid) != 0)) _exit(2);
            std::vector<testsupport::TLiniaLogu> log;
            const TPrzebieg w =
                Scenariusz([&] { chmod(folderBazy.c_str(), 0555); }, [&] { chmod(folderBazy.c_str(), 0755); }, log);
            std::ofstream logi(plikLogu);
            for (auto l : log) {
                std::replace(l.Tekst.begin(), l.Tekst.end(), '\n', ' ');
                logi << l.Poziom << '\t' << l.Tekst << '\n';
            }
            std::ofstream(plikWyniku) << w.AwariaWywolana << w.PierwszyPrzebiegPrzerwany << w.PonownieWykonano << '\n'
                                      << w.Blad;
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        chmod(folderBazy.c_str(), 0755);
        TPrzebieg wynik;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            wynik.Blad = "the child ended with status " + std::to_string(status);
            return wynik;
        }
        std::ifstream logi(plikLogu);
        for (std::string linia; std::getline(logi, linia);) {
            const size_t tab = linia.find('\t');
            Log.push_back({linia.substr(tab + 1), std::stoi(linia.substr(0, tab))});
        }
        std::ifstream plik(plikWyniku);
        std::string flagi;
        std::getline(plik, flagi);
        std::getline(plik, wynik.Blad);
        wynik.AwariaWywolana = flagi.size() == 3 && flagi[0] == '1';
        wynik.PierwszyPrzebiegPrzerwany = flagi.size() == 3 && flagi[1] == '1';
        wynik.PonownieWykonano = flagi.size() == 3 && flagi[2] == '1';
        std::filesystem::remove(plikLogu);
        std::filesystem::remove(plikWyniku);
        return wynik;
    }

    bool Zalogowano(const std::string& Tekst, size_t Od = 0) const {
        for (size_t i = Od; i < Log.size(); ++i)
            if (Log[i].Tekst.find(Tekst) != std::string::npos) return true;
        return false;
    }
    size_t Powrot() const {
        for (size_t i = 0; i < Log.size(); ++i)
            if (Log[i].Tekst == "--- powrot ---") return i;
        return Log.size();
    }
    std::string CalyLog() const {
        std::string tekst;
        for (const auto& l : Log) tekst += std::to_string(l.Poziom) + " " + l.Tekst + "\n";
        return tekst;
    }
    int Liczba(const std::string& Sql) const {
        auto w = Baza->Zapytaj(Utf8ToAnsi(Sql));
        return w.empty() || !w[0][0] ? -1 : std::stoi(*w[0][0]);
    }

    TFolderTestu FFolder;
    std::unique_ptr<TBazaTestu> Baza;
    std::vector<testsupport::TLiniaLogu> Log;
};

TEST_P(AwariaBazy, NoOrderIsRefusedOrStoredTwiceAndNoFileIsLost) {
    const TPrzebieg p = Silnik() == "postgresql" ? ScenariuszPostgresql() : ScenariuszSqlite();
    ASSERT_TRUE(p.Blad.empty()) << p.Blad << "\n" << CalyLog();
    ASSERT_TRUE(p.AwariaWywolana) << CalyLog();
    EXPECT_TRUE(p.PierwszyPrzebiegPrzerwany) << "the run of the outage is reported to the scheduler";
    EXPECT_TRUE(p.PonownieWykonano) << "the first run after the return imports\n" << CalyLog();

    // Every order once.
    EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49"), Pliki * ZamowieniaWPliku) << CalyLog();
    for (int f = 0; f < Pliki; ++f)
        for (int n = 0; n < ZamowieniaWPliku; ++n) {
            const std::string id = std::to_string(ExDokId(f, n));
            EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and Param1 = " + id), 1) << id;
        }
    EXPECT_EQ(Liczba("select count(*) from PozDok where DokId not in (select DokId from Dok)"), 0);
    EXPECT_EQ(Liczba("select count(*) from PozDok"), 2 * Pliki * ZamowieniaWPliku);

    // No refusal, no file lost: each file went to the archive once.
    for (const auto& l : Log) {
        EXPECT_EQ(l.Tekst.find("istnieje już w bazie"), std::string::npos) << l.Tekst;
        EXPECT_EQ(l.Tekst.find("Zapisano plik odrzuconych"), std::string::npos) << l.Tekst;
    }
    for (int f = 1; f <= Pliki; ++f) {
        const std::string nazwa = "imp_dok_0001_" + std::to_string(f) + ".xml";
        EXPECT_FALSE(std::filesystem::exists(FFolder.Plik(nazwa))) << nazwa;
        EXPECT_FALSE(std::filesystem::exists(FFolder.Plik("err_" + nazwa))) << nazwa;
        EXPECT_TRUE(std::filesystem::exists(FFolder.Plik("arch/" + nazwa + "_arch"))) << nazwa;
    }
    // The orders of the interrupted file written before the outage are
    // taken as done when the file is read again.
    EXPECT_TRUE(
        Zalogowano("Dokument o exDokId: 2001 został zapisany przy przerwanym wcześniej imporcie tego pliku", Powrot()))
        << CalyLog();
    if (Silnik() == "postgresql") {
        // The kept connection is opened again once, by the first run after
        // the return; with one connection per run, every run opens its own.
        int polaczenia = 0;
        for (size_t i = Powrot(); i < Log.size(); ++i)
            if (Log[i].Tekst.find("Połączono z bazą: Test") != std::string::npos) ++polaczenia;
        EXPECT_EQ(polaczenia, Rozlaczaj() ? 2 : 1) << CalyLog();
    }
}

INSTANTIATE_TEST_SUITE_P(Silniki, AwariaBazy,
                         ::testing::Combine(::testing::Values("sqlite", "postgresql"), ::testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param) + (std::get<1>(info.param) ? "_rozlaczaj" : "_stale");
                         });

}  // namespace
