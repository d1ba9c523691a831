/*
 * Drives the FTP client through live sessions, with and without TLS, and checks what reaches the
 * server's directory and the local disk. Whole command rounds and certificate checks run against
 * vsftpd, while the tests that need a refused command, a dropped transfer or a record of received
 * commands use a scripted server. One certificate authority is made for the suite and shared by
 * servers and client settings. A session has to be opened with Polacz before other commands;
 * failures arrive as Exception, but the size of a missing file is reported as -1.
 */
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
        // Made once, before the first test of the suite. Ustawienia dereferences this pointer for
        // plain sessions too, so it must stay valid until the last test has finished.
        CA = new TTestoweCA(TTestoweCA::Utworz("/tmp/klvftp-ca-" + std::to_string(getpid())));
    }
    static void TearDownTestSuite() {
        delete CA;
        CA = nullptr;
    }
    static TKLVKlientFtp::TUstawienia Ustawienia(const TSerwerFtp& S, int TrybTLS = tlsBrak) {
        TKLVKlientFtp::TUstawienia u;
        // With TLS the certificate is matched against the host given here, so the session goes by
        // name. A plain session has no certificate to match and uses the address.
        u.Host = TrybTLS == tlsBrak ? "127.0.0.1" : "localhost";
        u.Port = S.Port();
        u.Uzytkownik = S.Uzytkownik();
        u.Haslo = S.Haslo();
        u.TrybTLS = TrybTLS;
        u.TimeoutOdczytu = 60000;  // a bound for a server that hangs, not for a busy machine
        u.PlikCA = CA->PlikCA;
        return u;
    }
    static TTestoweCA* CA;
};
TTestoweCA* KlientFtpTest::CA = nullptr;

// One whole round of the commands the exchange uses, on a session.
void Obieg(TKLVKlientFtp& K, const std::string& KatalogSerwera) {
    mkdir((KatalogSerwera + "/in").c_str(), 0777);
    // mkdir's mode is cut by the umask, for example 0777 to 0755 under 022. Setting it again lets
    // a server that runs as another user write here.
    chmod((KatalogSerwera + "/in").c_str(), 0777);
    K.ZmienKatalog("in");
    const std::string lokalny = "/tmp/klvftp-local-" + std::to_string(getpid());
    // The length is explicit because the text holds a zero byte, at which a plain conversion would
    // stop after 9 bytes. The 17 are 7 letters, CR LF, the zero, 0xff, 5 more characters and the
    // literal's own terminator; a text-mode transfer could alter such data. A failed ASSERT leaves
    // only this function, and the calling test goes on.
    ASSERT_TRUE(ZapiszTestowyPlik(lokalny, std::string("binarne\r\n\0\xff dane", 17)));
    EXPECT_EQ(K.Rozmiar("wykaz.xml"), -1);
    // Uploading under a temporary name and renaming afterwards means that nobody looking for
    // wykaz.xml can meet a half-written file.
    K.Wyslij(lokalny, "wykaz.xml_tmp");
    K.ZmienNazwe("wykaz.xml_tmp", "wykaz.xml");
    EXPECT_EQ(K.Rozmiar("wykaz.xml"), 17);
    EXPECT_EQ(CzytajTestowyPlik(KatalogSerwera + "/in/wykaz.xml"), std::string("binarne\r\n\0\xff dane", 17));
    std::vector<AnsiString> nazwy = K.ListaNazw();
    // Exactly one entry shows that the rename left no temporary file behind.
    ASSERT_EQ(nazwy.size(), 1u);
    EXPECT_EQ(nazwy[0], "wykaz.xml");
    // Downloaded to a separate path, so the comparison cannot pass on the source file still on
    // disk.
    K.Pobierz("wykaz.xml", lokalny + ".back");
    EXPECT_EQ(CzytajTestowyPlik(lokalny + ".back"), std::string("binarne\r\n\0\xff dane", 17));
    K.Usun("wykaz.xml");
    EXPECT_EQ(K.Rozmiar("wykaz.xml"), -1);
    unlink(lokalny.c_str());
    unlink((lokalny + ".back").c_str());
}

TEST_F(KlientFtpTest, PlainSessionRunsEveryCommand) {
    TSerwerFtp s = TSerwerFtp::Vsftpd(TSerwerFtp::Zwykly);
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    TKLVKlientFtp k;
    bool gotowy = false;
    k.OnStatus = [&](bool G) { gotowy = G; };
    k.Polacz(Ustawienia(s));
    EXPECT_TRUE(gotowy);
    Obieg(k, s.Katalog());
    k.Rozlacz();
    EXPECT_FALSE(gotowy);
}

TEST_F(KlientFtpTest, ExplicitAndImplicitTlsSessionsRunEveryCommand) {
    // Pairs a server mode with a client mode. Explicit TLS begins in plain text and upgrades on
    // the control connection, while implicit TLS is encrypted from the first byte, so the two
    // sides have to agree.
    struct {
        TSerwerFtp::TRodzaj Serwer;
        int Tryb;
    } przypadki[] = {{TSerwerFtp::JawnyTLS, tlsWymagany},
                     {TSerwerFtp::JawnyTLS, tlsJesliMozna},
                     {TSerwerFtp::WymaganyTLS, tlsWymagany},
                     {TSerwerFtp::NiejawnyTLS, tlsNiejawny}};
    for (const auto& p : przypadki) {
        TSerwerFtp s = TSerwerFtp::Vsftpd(p.Serwer, CA);
        // Skipping returns from the whole test, so the remaining pairs are not run either.
        if (!s.Dziala()) GTEST_SKIP() << s.Powod();
        SCOPED_TRACE(p.Tryb);
        TKLVKlientFtp k;
        k.Polacz(Ustawienia(s, p.Tryb));
        Obieg(k, s.Katalog());
    }
}

TEST_F(KlientFtpTest, ACertificateForAnotherHostOrWithoutTheAuthorityIsRefused) {
    TTestoweCA obcy = TTestoweCA::Utworz("/tmp/klvftp-ca-other-" + std::to_string(getpid()), "shop.example");
    TSerwerFtp s = TSerwerFtp::Vsftpd(TSerwerFtp::WymaganyTLS, &obcy);
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    TKLVKlientFtp k;
    TKLVKlientFtp::TUstawienia u = Ustawienia(s, tlsWymagany);
    // The client trusts the authority that signed this certificate, which leaves the host name as
    // the reason for refusal.
    u.PlikCA = obcy.PlikCA;
    EXPECT_THROW(k.Polacz(u), Exception) << "the certificate names shop.example, not localhost";
    EXPECT_FALSE(k.Gotowy());

    TSerwerFtp wlasciwy = TSerwerFtp::Vsftpd(TSerwerFtp::WymaganyTLS, CA);
    u = Ustawienia(wlasciwy, tlsWymagany);
    // Now the reverse: the server uses the suite's authority, but the client trusts only the other
    // one.
    u.PlikCA = obcy.PlikCA;
    EXPECT_THROW(k.Polacz(u), Exception) << "signed by an authority we do not trust";
}

TEST_F(KlientFtpTest, RequiredTlsFailsAgainstAPlainServer) {
    TSerwerFtp s = TSerwerFtp::Vsftpd(TSerwerFtp::Zwykly);
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    TKLVKlientFtp k;
    // Required TLS must not fall back to an unencrypted session when the server offers none.
    EXPECT_THROW(k.Polacz(Ustawienia(s, tlsWymagany)), Exception);
}

TEST_F(KlientFtpTest, ServerAnswersReachTheCaller) {
    TSerwerFtp s = TSerwerFtp::Skryptowy({"refuse-nlst-found", "refuse-rename"});
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    TKLVKlientFtp k;
    k.Polacz(Ustawienia(s));
    // A plain EXPECT_THROW could not look at the message, which has to carry the server's own
    // words to the caller.
    try {
        k.ListaNazw();
        FAIL() << "the listing was refused";
    } catch (const Exception& e) {
        EXPECT_NE(e.GetMessage().find(u"found"), std::u16string::npos);
    }
    ZapiszTestowyPlik(s.Katalog() + "/a.xml", "a");
    EXPECT_THROW(k.ZmienNazwe("a.xml", "b.xml"), Exception);
    EXPECT_THROW(k.ZmienKatalog("brak"), Exception);
    EXPECT_EQ(k.Rozmiar("a.xml"), 1) << "the session survives refused commands";
}

TEST_F(KlientFtpTest, SizeIsAskedInBinaryMode) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    ZapiszTestowyPlik(s.Katalog() + "/a.xml", "abc");
    TKLVKlientFtp k;
    k.Polacz(Ustawienia(s));
    EXPECT_EQ(k.Rozmiar("a.xml"), 3);
    const auto polecenia = s.Polecenia();
    auto size = std::find(polecenia.begin(), polecenia.end(), "SIZE a.xml");
    ASSERT_NE(size, polecenia.end());
    // The size a server reports can depend on the transfer type, since text mode may count line
    // ends differently, so binary must be set just before. Stepping back one entry stays in range
    // because the login commands come first.
    EXPECT_EQ(*(size - 1), "TYPE I");
}

TEST_F(KlientFtpTest, NamesThatWouldCarryASecondCommandAreRefused) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    TKLVKlientFtp k;
    k.Polacz(Ustawienia(s));
    // A line break ends an FTP command, so this name would be sent as two: DELE a.xml and DELE
    // b.xml. The loop below checks that not even the first half reached the server.
    EXPECT_THROW(k.Usun("a.xml\r\nDELE b.xml"), Exception);
    EXPECT_THROW(k.ZmienKatalog("x\nRMD y"), Exception);
    for (const auto& p : s.Polecenia()) EXPECT_EQ(p.find("DELE"), std::string::npos) << p;
}

TEST(KlientFtpNazwy, OnlyPlainFileNamesFromAListingMayBecomeLocalFiles) {
    // A listed name must stay inside the local directory it is joined to; "../a.xml" would land
    // one level up. Both kinds of slash, control characters and any double dot are refused, even
    // the harmless-looking "a..b.xml", while a leading dot or a space is accepted.
    const struct {
        const char* Nazwa;
        bool Dozwolona;
    } przypadki[] = {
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
    for (const auto& p : przypadki) EXPECT_EQ(KLVFtpNazwaPlikuZListy(p.Nazwa), p.Dozwolona) << p.Nazwa;
}

TEST_F(KlientFtpTest, ADroppedDownloadLeavesNoLocalFile) {
    TSerwerFtp s = TSerwerFtp::Skryptowy({"drop-retr"});
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    ZapiszTestowyPlik(s.Katalog() + "/a.xml", "abc");
    const std::string lokalny = "/tmp/klvftp-drop-" + std::to_string(getpid());
    // Old content is put in place first, so a download that truncated or partly overwrote the
    // target before the connection dropped would be noticed.
    ZapiszTestowyPlik(lokalny, "stara tresc");
    TKLVKlientFtp k;
    k.Polacz(Ustawienia(s));
    EXPECT_THROW(k.Pobierz("a.xml", lokalny), Exception);
    EXPECT_EQ(CzytajTestowyPlik(lokalny), "stara tresc") << "the local file is replaced only by a whole download";
    unlink(lokalny.c_str());
}

}  // namespace
