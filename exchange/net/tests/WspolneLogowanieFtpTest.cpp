// One login for the files of a run: what the server sees when an export sends
// its files one job at a time under a TKLVWspolneLogowanieFtp, and what
// happens when the shared connection breaks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/testsupport/FtpTestServers.h"

namespace {

// Counts whole commands, not prefixes, so "SIZE in/b.xml" does not include "SIZE in/b.xml_tmp".
long Ile(const std::vector<std::string>& Polecenia, const std::string& Polecenie) {
    return std::count(Polecenia.begin(), Polecenia.end(), Polecenie);
}

// Gives each test a local folder for the files it sends, and a helper that runs one upload job per
// file, the way an export does.
class WspolneLogowanieTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDmFtpBK::PrzerwaMs = 0;
        // The process id and the test name keep folders apart when several test programs run at
        // once.
        Lokalny = "/tmp/klvftpwsp-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(Lokalny.c_str(), 0755);
    }
    void TearDown() override { (void)!system(("rm -rf '" + Lokalny + "'").c_str()); }

    static TKonfig Ustawienia(const TSerwerFtp& S, const AnsiString& Katalog) {
        TKonfig k;
        k.Host = "127.0.0.1";
        k.Port = S.Port();
        k.Uzytkownik = S.Uzytkownik();
        k.Haslo = S.Haslo();
        k.Pasywny = true;
        k.KatalogZdalny = Katalog;
        k.TimeoutOdczytu = 60000;  // a bound for a server that hangs, not for a busy machine
        return k;
    }
    // Sends a local file of that name into the remote folder; the job's code.
    int Wyslij(const TSerwerFtp& S, const std::string& Nazwa, const AnsiString& Katalog,
               AnsiString* Komunikaty = nullptr) {
        const std::string plik = Lokalny + "/" + Nazwa;
        ZapiszTestowyPlik(plik, "zawartosc " + Nazwa);
        // Neither of the codes expected below, 0 for success and -1 for failure, so a job that did
        // not report would be noticed.
        int kod = 5;
        AnsiString wlasne;
        TDmFtpBK::WyslijPlikNaFTP(0, plik, &kod, Komunikaty ? Komunikaty : &wlasne, Ustawienia(S, Katalog));
        return kod;
    }
    std::string Lokalny;
};

// Sends the same three files with and without the shared login. The files arrive either way; only
// the number of logins and folder changes differs, one against three.
TEST_F(WspolneLogowanieTest, TheFilesOfARunShareOneLoginAndOneFolderCheck) {
    const struct {
        bool Wspolne;
        long Logowania, WejsciaDoKatalogu;
    } przypadki[] = {{true, 1, 1}, {false, 3, 3}};
    for (const auto& p : przypadki) {
        TSerwerFtp s = TSerwerFtp::Skryptowy();
        // If the scripted server cannot run on this machine, the test is skipped with the server's
        // reason and does not fail.
        if (!s.Dziala()) GTEST_SKIP() << s.Powod();
        mkdir((s.Katalog() + "/in").c_str(), 0755);
        {
            // Stays null in the second case, so each job logs in by itself. The enclosing block
            // ends the shared login before the commands are read, which is needed for QUIT to be
            // the last of them.
            std::unique_ptr<TKLVWspolneLogowanieFtp> logowanie;
            if (p.Wspolne) logowanie = std::make_unique<TKLVWspolneLogowanieFtp>();
            for (const char* nazwa : {"a.xml", "b.xml", "c.xml"}) EXPECT_EQ(Wyslij(s, nazwa, "in"), 0) << nazwa;
        }
        for (const char* nazwa : {"a.xml", "b.xml", "c.xml"})
            EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/in/" + nazwa), std::string("zawartosc ") + nazwa);
        const auto polecenia = s.Polecenia();
        EXPECT_EQ(Ile(polecenia, "USER " + s.Uzytkownik()), p.Logowania) << p.Wspolne;
        EXPECT_EQ(Ile(polecenia, "CWD in"), p.WejsciaDoKatalogu) << p.Wspolne;
        // The two checks of every file stay.
        EXPECT_EQ(Ile(polecenia, "SIZE in/b.xml"), 1) << p.Wspolne;
        EXPECT_EQ(Ile(polecenia, "SIZE in/b.xml_tmp"), 1) << p.Wspolne;
        ASSERT_FALSE(polecenia.empty());
        EXPECT_EQ(polecenia.back(), "QUIT") << "the last connection is closed with the run";
    }
}

// A run may switch folders. Each folder is entered once, and the outcome is remembered per folder.
TEST_F(WspolneLogowanieTest, EachFolderOfARunIsCheckedAndFilesLandWhereTheyBelong) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    mkdir((s.Katalog() + "/in").c_str(), 0755);
    mkdir((s.Katalog() + "/pdf").c_str(), 0755);
    AnsiString komunikaty;
    {
        TKLVWspolneLogowanieFtp logowanie;
        EXPECT_EQ(Wyslij(s, "a.xml", "in"), 0);
        EXPECT_EQ(Wyslij(s, "b.pdf", "pdf"), 0);
        // The folder does not exist on the server. Only this job fails; the next one still
        // succeeds under the same login.
        EXPECT_EQ(Wyslij(s, "c.xml", "brak", &komunikaty), -1);
        EXPECT_EQ(Wyslij(s, "d.xml", "in"), 0);
    }
    EXPECT_NE(komunikaty.find(Ansi(" Błąd zmiany katalogu. ")), AnsiString::npos) << komunikaty;
    EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/in/a.xml"), "zawartosc a.xml");
    EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/pdf/b.pdf"), "zawartosc b.pdf");
    EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/in/d.xml"), "zawartosc d.xml");
    const auto polecenia = s.Polecenia();
    // One entry for two files, although another folder and a failed one came between them.
    EXPECT_EQ(Ile(polecenia, "CWD in"), 1);
    EXPECT_EQ(Ile(polecenia, "CWD pdf"), 1);
    EXPECT_EQ(Ile(polecenia, "CWD brak"), 1);
}

// The server drops the connection during the first upload. That job reports failure and is not
// repeated, and the next one gets a new connection.
TEST_F(WspolneLogowanieTest, AConnectionLostDuringARunIsReplacedForTheNextFile) {
    TSerwerFtp s = TSerwerFtp::Skryptowy({"drop-stor-once"});
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    {
        TKLVWspolneLogowanieFtp logowanie;
        EXPECT_EQ(Wyslij(s, "a.xml", "./"), -1);
        EXPECT_EQ(Wyslij(s, "b.xml", "./"), 0);
    }
    // The interrupted upload must not leave a file under its final name, where a recipient could
    // take it for complete.
    EXPECT_NE(access((s.Katalog() + "/a.xml").c_str(), F_OK), 0);
    EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/b.xml"), "zawartosc b.xml");
    // One login at the start of the run and one for the replacement connection.
    EXPECT_EQ(Ile(s.Polecenia(), "USER " + s.Uzytkownik()), 2);
}

}  // namespace
