// The real service on a configuration that can never work ends at once with
// EX_CONFIG and one line on its standard error (the journal under systemd)
// saying why, so that systemd shows the failure; a database server that is
// down is waited for instead. A connection whose name and file hold Polish
// letters is no such configuration, whichever code set its file is in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "exchange/app/session/TFeldgateServiceThread.h"
#include "exchange/app/session/tests/UslugaTestSupport.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "library/data/testsupport/OdbcTestEngines.h"

namespace {

using Zegar = std::chrono::steady_clock;

class UslugaBladKonfiguracji : public ::testing::Test {
protected:
    void TearDown() override {
        if (Pid <= 0) return;
        kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
    }
    // Starts the service on the connections file with its log in the test's
    // folder, as systemd would give it one.
    void Uruchom(const std::string& PlikPolaczen, const std::string& Baza, const std::string& Ident) {
        Kod = -1;
        std::vector<std::string> a = {FELDGATE_PROGRAM,  "-nazwa=_Konfig", "-BAZA=" + Baza,
                                      "-IDENT=" + Ident, "-srv",           "-CZEKAJ=0"};
        Pid = UruchomZBledami(a, Bledy(),
                              OtoczenieZ({"KELVORA_POLACZENIA=" + PlikPolaczen, "LOGS_DIRECTORY=" + FFolder.Sciezka(),
                                          "STATE_DIRECTORY=" + FFolder.Sciezka()}));
        ASSERT_GT(Pid, 0);
    }
    // The exit status; -1 when the service still runs after the bound (one
    // against a hang only: a loaded machine may be slow).
    int Koniec() {
        const auto koniec = Zegar::now() + std::chrono::seconds(60);
        while (Zegar::now() < koniec && !Skonczyl()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Kod;
    }
    // Whether the service has ended; its status is then in Kod.
    bool Skonczyl() {
        if (Pid <= 0) return true;
        int status = 0;
        if (waitpid(Pid, &status, WNOHANG) != Pid) return false;
        Pid = -1;
        Kod = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    // Whether the log has the text before the service ended or the bound
    // (one against a hang only) passed.
    bool CzekajNaLog(const std::string& Tekst) {
        const auto koniec = Zegar::now() + std::chrono::seconds(60);
        while (Zegar::now() < koniec && Log().find(Tekst) == std::string::npos && !Skonczyl())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Log().find(Tekst) != std::string::npos;
    }
    std::string Bledy() const { return FFolder.Plik("stderr.txt"); }
    std::string Log() const { return CzytajBajty(FFolder.Plik("Feldgate_Konfig.log")); }
    std::string Plik(const std::string& Nazwa, const std::string& Tresc, mode_t Prawa = 0600) {
        const std::string sciezka = FFolder.Plik(Nazwa);
        ZapiszBajty(sciezka, Tresc);
        chmod(sciezka.c_str(), Prawa);
        return sciezka;
    }

    TFolderTestu FFolder;
    pid_t Pid = -1;
    int Kod = -1;  // the exit status once the service has ended
};

std::string WpisPostgres(int Port, const std::string& Haslo) {
    const auto& pg = OdbcTestEngines::Postgres();
    return "[Sklep]\nSilnik=postgresql\nSerwer=127.0.0.1\nPort=" + std::to_string(Port) + "\nBaza=" + pg.Database +
           "\nLogin=" + pg.User + "\nHaslo=" + Haslo + "\n";
}

}  // namespace

TEST_F(UslugaBladKonfiguracji, EachConfigurationThatCanNeverWorkEndsTheServiceWithItsReason) {
    TBazaTestu baza("sqlite");
    const std::string sqlite = "[Sklep]\nSilnik=sqlite\nPlik=" + OdbcTestEngines::SqliteDatabasePath() + "\n";
    const auto& pg = OdbcTestEngines::Postgres();
    struct TPrzypadek {
        const char* Opis;
        std::string PlikPolaczen;
        const char* Baza;
        const char* Ident;
        std::string Powod;
    };
    mkdir(FFolder.Plik("folder.ini").c_str(), 0700);
    const TPrzypadek przypadki[] = {
        {"a missing connections file", FFolder.Plik("brak.ini"), "Sklep", "admin",
         "Brak pliku po\xC5\x82\xC4\x85"
         "cze\xC5\x84 " +
             FFolder.Plik("brak.ini")},
        {"a folder for a file", FFolder.Plik("folder.ini"), "Sklep", "admin", "nie jest zwyk\xC5\x82ym plikiem"},
        {"a malformed file", Plik("zly.ini", "[Sklep\n"), "Sklep", "admin", "niezamkni\xC4\x99ta nazwa sekcji"},
        {"a password others may read", Plik("czytelny.ini", WpisPostgres(pg.Port, pg.Password), 0644), "Sklep", "admin",
         "ustaw prawa dost\xC4\x99pu 0600"},
        {"an unknown connection", Plik("sqlite.ini", sqlite), "Inna", "admin",
         "Nieznane po\xC5\x82\xC4\x85"
         "czenie \"Inna\""},
        {"an unknown user", Plik("sqlite2.ini", sqlite), "Sklep", "nikt", "Nieznany u\xC5\xBCytkownik bazy: nikt"},
        {"a wrong password", Plik("haslo.ini", WpisPostgres(pg.Port, "zle-haslo")), "Sklep", "admin",
         "password authentication failed"},
        {"a database the server does not have",
         Plik("bez_bazy.ini", "[Sklep]\nSilnik=postgresql\nSerwer=127.0.0.1\nPort=" + std::to_string(pg.Port) +
                                  "\nBaza=nie_ma_takiej\nLogin=" + pg.User + "\nHaslo=" + pg.Password + "\n"),
         "Sklep", "admin",
         "nie ma bazy \"nie_ma_takiej\" po\xC5\x82\xC4\x85"
         "czenia \"Sklep\" (popraw Baza="},
        {"a SQLite file that is not there",
         Plik("bez_pliku.ini", "[Sklep]\nSilnik=sqlite\nPlik=" + FFolder.Plik("brak.sqlite") + "\n"), "Sklep", "admin",
         "nie istnieje: " + FFolder.Plik("brak.sqlite") + " (popraw Plik="},
        {"no user named, nor one of the connection", Plik("sqlite3.ini", sqlite), "Sklep", "",
         "podaj -IDENT=<u\xC5\xBCytkownik> albo Uzytkownik= w po\xC5\x82\xC4\x85"
         "czeniu \"Sklep\""},
        {"no connection named", Plik("sqlite4.ini", sqlite), "", "admin",
         "podaj -BAZA=<po\xC5\x82\xC4\x85"
         "czenie>"},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        Uruchom(p.PlikPolaczen, p.Baza, p.Ident);
        EXPECT_EQ(Koniec(), KodWyjsciaBleduKonfiguracji) << Log();
        const std::string bledy = CzytajBajty(Bledy());
        EXPECT_NE(bledy.find(p.Powod), std::string::npos) << bledy;
        // One line of the program's (the sanitizer build may add a report
        // of its own below it), and the same in the log.
        EXPECT_EQ(bledy.rfind("feldgate: ", 0), 0u) << bledy;
        EXPECT_EQ(bledy.find("\nfeldgate: "), std::string::npos) << bledy;
        EXPECT_NE(Log().find(p.Powod), std::string::npos) << Log();
    }
}

// A refused password reads differently from a server that is not there: the
// driver's own text and its SQLSTATE are kept.
TEST_F(UslugaBladKonfiguracji, AWrongPasswordKeepsTheDriversTextAndState) {
    const auto& pg = OdbcTestEngines::Postgres();
    Uruchom(Plik("haslo.ini", WpisPostgres(pg.Port, "zle-haslo")), "Sklep", "admin");
    ASSERT_EQ(Koniec(), KodWyjsciaBleduKonfiguracji) << Log() << CzytajBajty(Bledy());
    const std::string bledy = CzytajBajty(Bledy());
    EXPECT_NE(bledy.find("password authentication failed for user \"" + pg.User + "\""), std::string::npos) << bledy;
    EXPECT_NE(bledy.find("] "), std::string::npos) << bledy;  // "[SQLSTATE] text"
    EXPECT_EQ(bledy.find("zle-haslo"), std::string::npos) << bledy;
}

TEST_F(UslugaBladKonfiguracji, AServerThatIsDownIsWaitedFor) {
    // A port nothing listens on: the connect is refused as by a stopped server.
    const int gniazdo = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t dlugosc = sizeof adres;
    ASSERT_EQ(bind(gniazdo, reinterpret_cast<sockaddr*>(&adres), sizeof adres), 0);
    ASSERT_EQ(getsockname(gniazdo, reinterpret_cast<sockaddr*>(&adres), &dlugosc), 0);
    const int port = ntohs(adres.sin_port);  // bound, never listening
    Uruchom(Plik("wylaczony.ini", WpisPostgres(port, "x")), "Sklep", "admin");
    const std::string czekam =
        "nast\xC4\x99pna pr\xC3\xB3"
        "ba inicjacji za 60 sekund";
    const auto koniec = Zegar::now() + std::chrono::seconds(60);
    while (Zegar::now() < koniec && Log().find(czekam) == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(Log().find(czekam), std::string::npos) << Log();
    // The driver's message of two lines gives two log lines, each with its
    // date, time and level.
    EXPECT_NE(Log().find("|Is the server running"), std::string::npos) << Log();
    EXPECT_EQ(Log().find('\t'), std::string::npos) << Log();
    int status = 0;
    EXPECT_EQ(waitpid(Pid, &status, WNOHANG), 0) << "the service ended: " << CzytajBajty(Bledy());
    ASSERT_EQ(kill(Pid, SIGTERM), 0);
    EXPECT_EQ(Koniec(), 0);
    close(gniazdo);
}

// What every Linux editor writes is UTF-8, what an older one wrote
// Windows-1250; the terminal gives the name in UTF-8, or in the older code
// set where it was left so. Each names the connection of its section and
// opens the database at its path.
TEST_F(UslugaBladKonfiguracji, PolishLettersInTheConnectionsNameAndFileReachTheDatabaseFromEitherCodeSet) {
    const std::string folder = FFolder.Plik("\xC5\xBC\xC3\xB3\xC5\x82w");  // żółw
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string baza = folder + "/a.sqlite";
    ASSERT_EQ(UruchomZWejsciem({ProgramBudowy("klvretail-demo"), "sqlite", baza, "--towary", "3", "--kontrahenci", "3",
                                "--zamowienia", "0"}),
              0);
    const std::string lodz =
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA";  // Łódź
    const std::string utf8 = "[" + lodz + "]\nSilnik=sqlite\nPlik=" + baza + "\n";
    struct TPrzypadek {
        const char* Opis;
        std::string Plik, Baza;
    };
    const TPrzypadek przypadki[] = {
        {"a UTF-8 file", utf8, lodz},
        {"a UTF-8 file and the name in capitals", utf8,
         "\xC5\x81\xC3\x93"
         "D\xC5\xB9"},
        {"a UTF-8 file with a byte-order mark", "\xEF\xBB\xBF" + utf8, lodz},
        {"a Windows-1250 file", Utf8ToAnsi(utf8), lodz},
        {"a Windows-1250 file and a Windows-1250 terminal", Utf8ToAnsi(utf8), Utf8ToAnsi(lodz)},
        {"a UTF-8 file and a Windows-1250 terminal", utf8, Utf8ToAnsi(lodz)},
    };
    int numer = 0;
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        std::remove(FFolder.Plik("Feldgate_Konfig.log").c_str());
        Uruchom(Plik("polaczenia" + std::to_string(++numer) + ".ini", p.Plik), p.Baza, "admin");
        EXPECT_TRUE(
            CzekajNaLog("Po\xC5\x82\xC4\x85"
                        "czono z baz\xC4\x85: " +
                        lodz))
            << Log() << CzytajBajty(Bledy());
        if (!Skonczyl()) ASSERT_EQ(kill(Pid, SIGTERM), 0);
        EXPECT_EQ(Koniec(), 0) << Log() << CzytajBajty(Bledy());
    }
}
