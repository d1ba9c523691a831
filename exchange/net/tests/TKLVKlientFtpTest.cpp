#include "exchange/net/TKLVKlientFtp.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "exchange/net/testsupport/FtpTestServers.h"
#include "platform/Exception.h"

namespace {

class KlientFtpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CA = new TTestoweCA(TTestoweCA::Utworz("/tmp/klvftp-ca-" + std::to_string(getpid())));
    }
    static void TearDownTestSuite() {
        delete CA;
        CA = nullptr;
    }
    static TKLVKlientFtp::TUstawienia Ustawienia(const TSerwerFtp& S, int TrybTLS = tlsBrak) {
        TKLVKlientFtp::TUstawienia U;
        U.Host = TrybTLS == tlsBrak ? "127.0.0.1" : "localhost";
        U.Port = S.Port();
        U.Uzytkownik = S.Uzytkownik();
        U.Haslo = S.Haslo();
        U.TrybTLS = TrybTLS;
        U.TimeoutOdczytu = 5000;
        U.PlikCA = CA->PlikCA;
        return U;
    }
    static TTestoweCA* CA;
};
TTestoweCA* KlientFtpTest::CA = nullptr;

// One whole round of the commands the exchange uses, on a session.
void Obieg(TKLVKlientFtp& K, const std::string& KatalogSerwera) {
    mkdir((KatalogSerwera + "/in").c_str(), 0777);
    chmod((KatalogSerwera + "/in").c_str(), 0777);
    K.ZmienKatalog("in");
    const std::string Lokalny = "/tmp/klvftp-local-" + std::to_string(getpid());
    ASSERT_TRUE(ZapiszTestowyPlik(Lokalny, std::string("binarne\r\n\0\xff dane", 17)));
    EXPECT_EQ(K.Rozmiar("wykaz.xml"), -1);
    K.Wyslij(Lokalny, "wykaz.xml_tmp");
    K.ZmienNazwe("wykaz.xml_tmp", "wykaz.xml");
    EXPECT_EQ(K.Rozmiar("wykaz.xml"), 17);
    EXPECT_EQ(CzytajTestowyPlik(KatalogSerwera + "/in/wykaz.xml"), std::string("binarne\r\n\0\xff dane", 17));
    std::vector<AnsiString> Nazwy = K.ListaNazw();
    ASSERT_EQ(Nazwy.size(), 1u);
    EXPECT_EQ(Nazwy[0], "wykaz.xml");
    K.Pobierz("wykaz.xml", Lokalny + ".back");
    EXPECT_EQ(CzytajTestowyPlik(Lokalny + ".back"), std::string("binarne\r\n\0\xff dane", 17));
    K.Usun("wykaz.xml");
    EXPECT_EQ(K.Rozmiar("wykaz.xml"), -1);
    unlink(Lokalny.c_str());
    unlink((Lokalny + ".back").c_str());
}

TEST_F(KlientFtpTest, PlainSessionRunsEveryCommand) {
    TSerwerFtp S = TSerwerFtp::Vsftpd(TSerwerFtp::Zwykly);
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    TKLVKlientFtp K;
    bool Gotowy = false;
    K.OnStatus = [&](bool G) { Gotowy = G; };
    K.Polacz(Ustawienia(S));
    EXPECT_TRUE(Gotowy);
    Obieg(K, S.Katalog());
    K.Rozlacz();
    EXPECT_FALSE(Gotowy);
}

TEST_F(KlientFtpTest, ExplicitAndImplicitTlsSessionsRunEveryCommand) {
    struct {
        TSerwerFtp::TRodzaj Serwer;
        int Tryb;
    } Przypadki[] = {{TSerwerFtp::JawnyTLS, tlsWymagany},
                     {TSerwerFtp::JawnyTLS, tlsJesliMozna},
                     {TSerwerFtp::WymaganyTLS, tlsWymagany},
                     {TSerwerFtp::NiejawnyTLS, tlsNiejawny}};
    for (const auto& P : Przypadki) {
        TSerwerFtp S = TSerwerFtp::Vsftpd(P.Serwer, CA);
        if (!S.Dziala()) GTEST_SKIP() << S.Powod();
        SCOPED_TRACE(P.Tryb);
        TKLVKlientFtp K;
        K.Polacz(Ustawienia(S, P.Tryb));
        Obieg(K, S.Katalog());
    }
}

TEST_F(KlientFtpTest, ACertificateForAnotherHostOrWithoutTheAuthorityIsRefused) {
    TTestoweCA Obcy = TTestoweCA::Utworz("/tmp/klvftp-ca-other-" + std::to_string(getpid()), "shop.example");
    TSerwerFtp S = TSerwerFtp::Vsftpd(TSerwerFtp::WymaganyTLS, &Obcy);
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    TKLVKlientFtp K;
    TKLVKlientFtp::TUstawienia U = Ustawienia(S, tlsWymagany);
    U.PlikCA = Obcy.PlikCA;
    EXPECT_THROW(K.Polacz(U), Exception) << "the certificate names shop.example, not localhost";
    EXPECT_FALSE(K.Gotowy());

    TSerwerFtp Wlasciwy = TSerwerFtp::Vsftpd(TSerwerFtp::WymaganyTLS, CA);
    U = Ustawienia(Wlasciwy, tlsWymagany);
    U.PlikCA = Obcy.PlikCA;
    EXPECT_THROW(K.Polacz(U), Exception) << "signed by an authority we do not trust";
}

TEST_F(KlientFtpTest, RequiredTlsFailsAgainstAPlainServer) {
    TSerwerFtp S = TSerwerFtp::Vsftpd(TSerwerFtp::Zwykly);
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    TKLVKlientFtp K;
    EXPECT_THROW(K.Polacz(Ustawienia(S, tlsWymagany)), Exception);
}

TEST_F(KlientFtpTest, ServerAnswersReachTheCaller) {
    TSerwerFtp S = TSerwerFtp::Skryptowy({"refuse-nlst-found", "refuse-rename"});
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    TKLVKlientFtp K;
    K.Polacz(Ustawienia(S));
    try {
        K.ListaNazw();
        FAIL() << "the listing was refused";
    } catch (const Exception& E) {
        EXPECT_NE(E.GetMessage().find(u"found"), std::u16string::npos);
    }
    ZapiszTestowyPlik(S.Katalog() + "/a.xml", "a");
    EXPECT_THROW(K.ZmienNazwe("a.xml", "b.xml"), Exception);
    EXPECT_THROW(K.ZmienKatalog("brak"), Exception);
    EXPECT_EQ(K.Rozmiar("a.xml"), 1) << "the session survives refused commands";
}

TEST_F(KlientFtpTest, SizeIsAskedInBinaryMode) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    ZapiszTestowyPlik(S.Katalog() + "/a.xml", "abc");
    TKLVKlientFtp K;
    K.Polacz(Ustawienia(S));
    EXPECT_EQ(K.Rozmiar("a.xml"), 3);
    const auto Polecenia = S.Polecenia();
    auto Size = std::find(Polecenia.begin(), Polecenia.end(), "SIZE a.xml");
    ASSERT_NE(Size, Polecenia.end());
    EXPECT_EQ(*(Size - 1), "TYPE I");
}

TEST_F(KlientFtpTest, NamesThatWouldCarryASecondCommandAreRefused) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    TKLVKlientFtp K;
    K.Polacz(Ustawienia(S));
    EXPECT_THROW(K.Usun("a.xml\r\nDELE b.xml"), Exception);
    EXPECT_THROW(K.ZmienKatalog("x\nRMD y"), Exception);
    for (const auto& P : S.Polecenia()) EXPECT_EQ(P.find("DELE"), std::string::npos) << P;
}

TEST(KlientFtpNazwy, OnlyPlainFileNamesFromAListingMayBecomeLocalFiles) {
    const struct {
        const char* Nazwa;
        bool Dozwolona;
    } Przypadki[] = {
        {"imp_dok_0001_1.xml", true},
        {".ukryty", true},
        {"a b.XML", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a..b.xml", false},
        {"../a.xml", false},
        {"in/a.xml", false},
        {"in\\a.xml", false},
        {"a\tb.xml", false},
        {"a.xml\r", false},
        {"a\x7F.xml", false},
    };
    for (const auto& P : Przypadki) EXPECT_EQ(KLVFtpNazwaPlikuZListy(P.Nazwa), P.Dozwolona) << P.Nazwa;
}

TEST_F(KlientFtpTest, ADroppedDownloadLeavesNoLocalFile) {
    TSerwerFtp S = TSerwerFtp::Skryptowy({"drop-retr"});
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    ZapiszTestowyPlik(S.Katalog() + "/a.xml", "abc");
    const std::string Lokalny = "/tmp/klvftp-drop-" + std::to_string(getpid());
    ZapiszTestowyPlik(Lokalny, "stara tresc");
    TKLVKlientFtp K;
    K.Polacz(Ustawienia(S));
    EXPECT_THROW(K.Pobierz("a.xml", Lokalny), Exception);
    EXPECT_EQ(CzytajTestowyPlik(Lokalny), "stara tresc") << "the local file is replaced only by a whole download";
    unlink(Lokalny.c_str());
}

}  // namespace
