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

long Ile(const std::vector<std::string>& Polecenia, const std::string& Polecenie) {
    return std::count(Polecenia.begin(), Polecenia.end(), Polecenie);
}

class WspolneLogowanieTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDmFtpBK::PrzerwaMs = 0;
        Lokalny = "/tmp/klvftpwsp-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(Lokalny.c_str(), 0755);
    }
    void TearDown() override { (void)!system(("rm -rf '" + Lokalny + "'").c_str()); }

    static TKonfig Ustawienia(const TSerwerFtp& S, const AnsiString& Katalog) {
        TKonfig K;
        K.Host = "127.0.0.1";
        K.Port = S.Port();
        K.Uzytkownik = S.Uzytkownik();
        K.Haslo = S.Haslo();
        K.Pasywny = true;
        K.KatalogZdalny = Katalog;
        K.TimeoutOdczytu = 5000;
        return K;
    }
    // Sends a local file of that name into the remote folder; the job's code.
    int Wyslij(const TSerwerFtp& S, const std::string& Nazwa, const AnsiString& Katalog,
               AnsiString* Komunikaty = nullptr) {
        const std::string Plik = Lokalny + "/" + Nazwa;
        ZapiszTestowyPlik(Plik, "zawartosc " + Nazwa);
        int Kod = 5;
        AnsiString Wlasne;
        TDmFtpBK::WyslijPlikNaFTP(0, Plik, &Kod, Komunikaty ? Komunikaty : &Wlasne, Ustawienia(S, Katalog));
        return Kod;
    }
    std::string Lokalny;
};

TEST_F(WspolneLogowanieTest, TheFilesOfARunShareOneLoginAndOneFolderCheck) {
    const struct {
        bool Wspolne;
        long Logowania, WejsciaDoKatalogu;
    } Przypadki[] = {{true, 1, 1}, {false, 3, 3}};
    for (const auto& P : Przypadki) {
        TSerwerFtp S = TSerwerFtp::Skryptowy();
        if (!S.Dziala()) GTEST_SKIP() << S.Powod();
        mkdir((S.Katalog() + "/in").c_str(), 0755);
        {
            std::unique_ptr<TKLVWspolneLogowanieFtp> Logowanie;
            if (P.Wspolne) Logowanie = std::make_unique<TKLVWspolneLogowanieFtp>();
            for (const char* Nazwa : {"a.xml", "b.xml", "c.xml"}) EXPECT_EQ(Wyslij(S, Nazwa, "in"), 0) << Nazwa;
        }
        for (const char* Nazwa : {"a.xml", "b.xml", "c.xml"})
            EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/in/" + Nazwa), std::string("zawartosc ") + Nazwa);
        const auto Polecenia = S.Polecenia();
        EXPECT_EQ(Ile(Polecenia, "USER " + S.Uzytkownik()), P.Logowania) << P.Wspolne;
        EXPECT_EQ(Ile(Polecenia, "CWD in"), P.WejsciaDoKatalogu) << P.Wspolne;
        // The two checks of every file stay.
        EXPECT_EQ(Ile(Polecenia, "SIZE in/b.xml"), 1) << P.Wspolne;
        EXPECT_EQ(Ile(Polecenia, "SIZE in/b.xml_tmp"), 1) << P.Wspolne;
        ASSERT_FALSE(Polecenia.empty());
        EXPECT_EQ(Polecenia.back(), "QUIT") << "the last connection is closed with the run";
    }
}

TEST_F(WspolneLogowanieTest, EachFolderOfARunIsCheckedAndFilesLandWhereTheyBelong) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    mkdir((S.Katalog() + "/in").c_str(), 0755);
    mkdir((S.Katalog() + "/pdf").c_str(), 0755);
    AnsiString Komunikaty;
    {
        TKLVWspolneLogowanieFtp Logowanie;
        EXPECT_EQ(Wyslij(S, "a.xml", "in"), 0);
        EXPECT_EQ(Wyslij(S, "b.pdf", "pdf"), 0);
        EXPECT_EQ(Wyslij(S, "c.xml", "brak", &Komunikaty), -1);
        EXPECT_EQ(Wyslij(S, "d.xml", "in"), 0);
    }
    EXPECT_NE(Komunikaty.find(Ansi(" Błąd zmiany katalogu. ")), AnsiString::npos) << Komunikaty;
    EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/in/a.xml"), "zawartosc a.xml");
    EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/pdf/b.pdf"), "zawartosc b.pdf");
    EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/in/d.xml"), "zawartosc d.xml");
    const auto Polecenia = S.Polecenia();
    EXPECT_EQ(Ile(Polecenia, "CWD in"), 1);
    EXPECT_EQ(Ile(Polecenia, "CWD pdf"), 1);
    EXPECT_EQ(Ile(Polecenia, "CWD brak"), 1);
}

TEST_F(WspolneLogowanieTest, AConnectionLostDuringARunIsReplacedForTheNextFile) {
    TSerwerFtp S = TSerwerFtp::Skryptowy({"drop-stor-once"});
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    {
        TKLVWspolneLogowanieFtp Logowanie;
        EXPECT_EQ(Wyslij(S, "a.xml", "./"), -1);
        EXPECT_EQ(Wyslij(S, "b.xml", "./"), 0);
    }
    EXPECT_NE(access((S.Katalog() + "/a.xml").c_str(), F_OK), 0);
    EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/b.xml"), "zawartosc b.xml");
    EXPECT_EQ(Ile(S.Polecenia(), "USER " + S.Uzytkownik()), 2);
}

}  // namespace
