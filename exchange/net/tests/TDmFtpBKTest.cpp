#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/TDmKLVFTP.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "exchange/net/TKLVLaczeDodzwaniane.h"
#include "exchange/net/TKLVUstawieniaSieci.h"
#include "exchange/net/testsupport/FtpTestServers.h"
#include "platform/TStrings.h"

namespace {

bool Zawiera(const AnsiString& Tekst, const char* Fragment) { return Tekst.find(Ansi(Fragment)) != AnsiString::npos; }

class FtpBKTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDmFtpBK::PrzerwaMs = 0;
        Lokalny = "/tmp/klvftpbk-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(Lokalny.c_str(), 0755);
    }
    void TearDown() override {
        std::string Polecenie = "rm -rf '" + Lokalny + "'";
        (void)!system(Polecenie.c_str());
    }
    static TKonfig Ustawienia(const TSerwerFtp& S, const AnsiString& Katalog = "./") {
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
    std::string Lokalny;
};

TEST_F(FtpBKTest, ASentFileArrivesUnderItsNameThroughATemporaryOne) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    mkdir((S.Katalog() + "/in").c_str(), 0755);
    ZapiszTestowyPlik(S.Katalog() + "/in/exp_wyk_0001_1.xml_tmp", "resztka");
    for (const char* Nazwa : {"exp_wyk_0001_1.xml", "exp_wyk_0001_2.xml_TMP"}) {
        const std::string Plik = Lokalny + "/" + Nazwa;
        ZapiszTestowyPlik(Plik, std::string("zawartosc ") + Nazwa);
        int Kod = 5;
        AnsiString Komunikaty;
        EXPECT_TRUE(TDmFtpBK::WyslijPlikNaFTP(0, Plik, &Kod, &Komunikaty, Ustawienia(S, "in"))) << Komunikaty;
        EXPECT_EQ(Kod, 0);
    }
    EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/in/exp_wyk_0001_1.xml"), "zawartosc exp_wyk_0001_1.xml");
    EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/in/exp_wyk_0001_2.xml"), "zawartosc exp_wyk_0001_2.xml_TMP");
    EXPECT_NE(access((S.Katalog() + "/in/exp_wyk_0001_1.xml_tmp").c_str(), F_OK), 0) << "the leftover is gone";
    const auto P = S.Polecenia();
    EXPECT_NE(std::find(P.begin(), P.end(), "DELE in/exp_wyk_0001_1.xml_tmp"), P.end());
    EXPECT_NE(std::find(P.begin(), P.end(), "STOR in/exp_wyk_0001_2.xml_TMP"), P.end());
}

TEST_F(FtpBKTest, AnExistingRemoteFileIsNeverOverwrittenNorTakenAsDelivered) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    ZapiszTestowyPlik(S.Katalog() + "/a.xml", "nieprzeczytany przez sklep");
    const std::string Plik = Lokalny + "/a.xml";
    ZapiszTestowyPlik(Plik, "nowy");
    int Kod = 0;
    AnsiString Komunikaty;
    EXPECT_FALSE(TDmFtpBK::WyslijPlikNaFTP(0, Plik, &Kod, &Komunikaty, Ustawienia(S)));
    EXPECT_EQ(Kod, -1);
    EXPECT_TRUE(Zawiera(Komunikaty, "Już istnieje plik o nazwie: a.xml")) << Komunikaty;
    EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/a.xml"), "nieprzeczytany przez sklep");
    EXPECT_EQ(CzytajTestowyPlik(Plik), "nowy");
}

TEST_F(FtpBKTest, AMissingLocalFileFailsWithTheBatchMessageAlone) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    int Kod = 0;
    AnsiString Komunikaty;
    EXPECT_FALSE(TDmFtpBK::WyslijPlikNaFTP(0, Lokalny + "/brak.xml", &Kod, &Komunikaty, Ustawienia(S)));
    EXPECT_EQ(Komunikaty, Ansi(" Błąd wysyłania paczki. "));
}

TEST_F(FtpBKTest, AnUploadCutOffIsNotDeliveredAndTheNextRunDeliversIt) {
    const std::string Plik = Lokalny + "/b.xml";
    ZapiszTestowyPlik(Plik, "zamowienia");
    {
        TSerwerFtp S = TSerwerFtp::Skryptowy({"drop-stor"});
        if (!S.Dziala()) GTEST_SKIP() << S.Powod();
        int Kod = 0;
        AnsiString Komunikaty;
        EXPECT_FALSE(TDmFtpBK::WyslijPlikNaFTP(0, Plik, &Kod, &Komunikaty, Ustawienia(S)));
        EXPECT_EQ(Kod, -1);
        EXPECT_NE(access((S.Katalog() + "/b.xml").c_str(), F_OK), 0);
    }
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    int Kod = -1;
    AnsiString Komunikaty;
    EXPECT_TRUE(TDmFtpBK::WyslijPlikNaFTP(0, Plik, &Kod, &Komunikaty, Ustawienia(S))) << Komunikaty;
    EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/b.xml"), "zamowienia");
}

TEST_F(FtpBKTest, ReceiveKeepsTheNamesOfPrefixAndExtension) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    // A name with a control character is no file name the import takes.
    for (const char* N : {"imp_dok_12_1.XML", "imp_dok_13_1.xml", "imp_dok_12_2.zip", "x_imp_dok_12_3.xml",
                          "imp_dok_12_4.xml", "imp_dok_12_5", "imp_dok_12_\x1b[2J.xml"})
        ZapiszTestowyPlik(S.Katalog() + "/" + N, N);
    TStringList Odebrane;
    int Kod = -1;
    AnsiString Komunikaty;
    EXPECT_TRUE(TDmFtpBK::OdbierzPlikiZFTP(0, Lokalny, "imp_dok_12_", Ustawienia(S), "xml", &Odebrane, &Kod,
                                           &Komunikaty, nullptr, ""))
        << Komunikaty;
    std::vector<std::string> Nazwy;
    for (int i = 0; i < Odebrane.Count(); ++i) Nazwy.push_back(Odebrane.Strings(i).substr(Lokalny.size() + 1));
    std::sort(Nazwy.begin(), Nazwy.end());
    EXPECT_EQ(Nazwy, (std::vector<std::string>{"imp_dok_12_1.XML", "imp_dok_12_4.xml"}));
    EXPECT_EQ(CzytajTestowyPlik(Lokalny + "/imp_dok_12_4.xml"), "imp_dok_12_4.xml");
    EXPECT_NE(access((S.Katalog() + "/imp_dok_12_4.xml").c_str(), F_OK), 0) << "deleted on the server";
    EXPECT_EQ(access((S.Katalog() + "/imp_dok_13_1.xml").c_str(), F_OK), 0) << "another shop's file stays";

    // An empty prefix takes every name of the extension; a filter skips.
    Odebrane.Clear();
    EXPECT_TRUE(TDmFtpBK::OdbierzPlikiZFTP(
        0, Lokalny, "", Ustawienia(S), "xml", &Odebrane, &Kod, &Komunikaty,
        [](const AnsiString& N) { return N.find("x_") == 0; }, ""));
    EXPECT_EQ(Odebrane.Count(), 1);
}

TEST_F(FtpBKTest, ReceivedFilesCanBeArchivedOnTheServer) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    mkdir((S.Katalog() + "/arch").c_str(), 0755);
    ZapiszTestowyPlik(S.Katalog() + "/imp_dok_0001_1.xml", "z");
    TStringList Odebrane;
    int Kod = -1;
    AnsiString Komunikaty;
    EXPECT_TRUE(TDmFtpBK::OdbierzPlikiZFTP(0, Lokalny, "imp_dok_", Ustawienia(S), "xml", &Odebrane, &Kod, &Komunikaty,
                                           nullptr, "arch"));
    EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/arch/imp_dok_0001_1.xml"), "z");
}

TEST_F(FtpBKTest, WithoutALocalFolderFilesArriveInTheCurrentFolderNotAtTheTop) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    const std::string Nazwa = "imp_dok_0001_bez_katalogu_" + std::to_string(getpid()) + ".xml";
    ZapiszTestowyPlik(S.Katalog() + "/" + Nazwa, "z");
    char Biezacy[4096];
    ASSERT_NE(getcwd(Biezacy, sizeof Biezacy), nullptr);
    ASSERT_EQ(chdir(Lokalny.c_str()), 0);
    TStringList Odebrane;
    int Kod = -1;
    AnsiString Komunikaty;
    EXPECT_TRUE(
        TDmFtpBK::OdbierzPlikiZFTP(0, "", "imp_dok_", Ustawienia(S), "xml", &Odebrane, &Kod, &Komunikaty, nullptr, ""))
        << Komunikaty;
    ASSERT_EQ(chdir(Biezacy), 0);
    ASSERT_EQ(Odebrane.Count(), 1);
    EXPECT_EQ(Odebrane.Strings(0), Nazwa);
    EXPECT_EQ(CzytajTestowyPlik(Lokalny + "/" + Nazwa), "z");
    EXPECT_NE(access(("/" + Nazwa).c_str(), F_OK), 0);
}

TEST_F(FtpBKTest, AnEmptyFolderAnsweredWithNotFoundIsNoFailure) {
    TSerwerFtp S = TSerwerFtp::Skryptowy({"refuse-nlst-found"});
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    TStringList Odebrane;
    int Kod = -1;
    AnsiString Komunikaty;
    EXPECT_TRUE(TDmFtpBK::OdbierzPlikiZFTP(0, Lokalny, "imp_", Ustawienia(S), "xml", &Odebrane, &Kod, &Komunikaty,
                                           nullptr, ""));
    EXPECT_EQ(Kod, 0);
    EXPECT_FALSE(Zawiera(Komunikaty, "Problem z odczytem")) << Komunikaty;
    const auto P = S.Polecenia();
    EXPECT_EQ(std::count_if(P.begin(), P.end(), [](const std::string& C) { return C.rfind("CWD", 0) == 0; }), 0)
        << "the folder ./ is never changed to";
}

TEST_F(FtpBKTest, ADownloadCutOffKeepsTheServersFileAndSaysWhatWasTaken) {
    TSerwerFtp S = TSerwerFtp::Skryptowy({"drop-retr"});
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    ZapiszTestowyPlik(S.Katalog() + "/imp_1.xml", "a");
    TStringList Odebrane;
    int Kod = 0;
    AnsiString Komunikaty;
    EXPECT_FALSE(TDmFtpBK::OdbierzPlikiZFTP(0, Lokalny, "imp_", Ustawienia(S), "xml", &Odebrane, &Kod, &Komunikaty,
                                            nullptr, ""));
    EXPECT_EQ(Kod, -1);
    EXPECT_EQ(Odebrane.Count(), 0);
    EXPECT_EQ(access((S.Katalog() + "/imp_1.xml").c_str(), F_OK), 0) << "not deleted without a copy";
    EXPECT_NE(access((Lokalny + "/imp_1.xml").c_str(), F_OK), 0) << "no half file";
}

TEST_F(FtpBKTest, ConnectionTestCodes) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    mkdir((S.Katalog() + "/sklep").c_str(), 0755);
    int Kod = -5;
    AnsiString Komunikaty;
    EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &Kod, &Komunikaty, Ustawienia(S, "sklep")));
    EXPECT_EQ(Kod, 0);

    Komunikaty.clear();
    EXPECT_FALSE(TDmFtpBK::TestujPolaczenie(0, &Kod, &Komunikaty, Ustawienia(S, "nie_ma")));
    EXPECT_EQ(Kod, -100);
    EXPECT_TRUE(Zawiera(Komunikaty, " Błąd zmiany katalogu. ")) << Komunikaty;

    TKonfig Zle = Ustawienia(S);
    Zle.Haslo = "zle-haslo";
    Komunikaty.clear();
    EXPECT_FALSE(TDmFtpBK::TestujPolaczenie(0, &Kod, &Komunikaty, Zle));
    EXPECT_EQ(Kod, -1);
    EXPECT_TRUE(Zawiera(Komunikaty, " Błąd połączenia z serwerem ftp. ")) << Komunikaty;
    EXPECT_EQ(Komunikaty.find("zle-haslo"), AnsiString::npos) << "no password in a message";
}

// A dialer that records what the client asked of it.
class TLaczeTestowe : public IKLVLaczeDodzwaniane {
public:
    int Aktywne = 0;
    int Wybrane = 0, Rozlaczone = 0;
    int IloscAktywnych() override { return Aktywne; }
    long Wybierz(const AnsiString&, const AnsiString&, const AnsiString&, const AnsiString&, AnsiString&) override {
        ++Wybrane;
        return 7;
    }
    bool Stan(long, TStan& S) override {
        S = stPolaczono;
        return true;
    }
    bool Rozlacz(long) override {
        ++Rozlaczone;
        return true;
    }
};

TEST_F(FtpBKTest, DialUpIsDialledAndHungUpOnlyWhenNoLineIsUp) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    auto Lacze = std::make_shared<TLaczeTestowe>();
    auto Poprzednie = IKLVLaczeDodzwaniane::Ustaw(Lacze);
    TKonfig K = Ustawienia(S);
    K.Dodzwaniane = 1;
    int Kod = -1;
    AnsiString Komunikaty;
    EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &Kod, &Komunikaty, K));
    EXPECT_EQ(Lacze->Wybrane, 1);
    EXPECT_EQ(Lacze->Rozlaczone, 1);

    Lacze->Aktywne = 1;
    EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &Kod, &Komunikaty, K));
    EXPECT_EQ(Lacze->Wybrane, 1) << "a line was already up";
    EXPECT_EQ(Lacze->Rozlaczone, 1);
    IKLVLaczeDodzwaniane::Ustaw(nullptr);

    // Without a dialer on the machine the job says so and still tries.
    Komunikaty.clear();
    EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &Kod, &Komunikaty, K));
    EXPECT_TRUE(Zawiera(Komunikaty, "nie ma programu do połączeń dodzwanianych")) << Komunikaty;
    EXPECT_TRUE(Zawiera(Komunikaty, " Brak połączenia z Internetem. "));
    IKLVLaczeDodzwaniane::Ustaw(Poprzednie == Lacze ? nullptr : Poprzednie);
}

TEST(TKonfigTest, TheConfigurationsTlsChoicesMapToWhatTheClientDoes) {
    // The configuration lists "NoTLSSupport", "UseExplicitTLS",
    // "UseImplicitTLS", "UseRequireTLS"; the client numbers modes 0 none,
    // 1 implicit, 2 explicit required, 3 explicit when offered.
    EXPECT_EQ(TrybTLSZKonfiguracji(0), 0);
    EXPECT_EQ(TrybTLSZKonfiguracji(1), tlsJesliMozna);
    EXPECT_EQ(TrybTLSZKonfiguracji(2), tlsNiejawny);
    EXPECT_EQ(TrybTLSZKonfiguracji(3), tlsWymagany);
    EXPECT_EQ(TrybTLSZKonfiguracji(9), 0);
}

TEST(TKonfigTest, TheModulesRecordAndTheClientsSettingsComeFromOnePlace) {
    TKLVUstawieniaSieci Siec = TKLVUstawieniaSieci::Biezace();
    const TKLVUstawieniaSieci Poprzednie = Siec;
    Siec.PlikCA = "/etc/klv/ca.pem";
    Siec.KatalogCA = "/etc/klv/ca";
    TKLVUstawieniaSieci::Ustaw(Siec);
    const struct { int PortModulu, PortKlienta; } Porty[] = {{-1, 21}, {2121, 2121}, {0x10015, 0x15}};
    for (const auto& P : Porty) {
        TKLVFTPKonfig M;
        M.Host = "sklep";
        M.Uzytkownik = "u";
        M.Haslo = "h";
        M.Port = P.PortModulu;
        M.KatalogFTP = "in";
        M.TimeoutOdczytu = 700;
        M.Pasywny = 1;
        M.TrybTLS = tlsWymagany;
        M.WersjaTLS = wersjaTLS11;
        const TKLVKlientFtp::TUstawienia U = UstawieniaKlientaFtp(KonfiguracjaFtp(M));
        EXPECT_EQ(U.Port, P.PortKlienta) << P.PortModulu;
        EXPECT_EQ(KonfiguracjaFtp(M).KatalogZdalny, "in");
        EXPECT_EQ(U.Host, "sklep");
        EXPECT_EQ(U.Uzytkownik, "u");
        EXPECT_EQ(U.Haslo, "h");
        EXPECT_TRUE(U.Pasywny);
        EXPECT_EQ(U.TimeoutOdczytu, 700);
        EXPECT_EQ(U.TrybTLS, tlsWymagany);
        EXPECT_EQ(U.WersjaTLS, wersjaTLS11);
        EXPECT_EQ(U.PlikCA, "/etc/klv/ca.pem");
        EXPECT_EQ(U.KatalogCA, "/etc/klv/ca");
    }
    TKLVUstawieniaSieci::Ustaw(Poprzednie);
}

TEST_F(FtpBKTest, ExplicitTlsChosenInTheConfigurationSpeaksTls) {
    TTestoweCA CA = TTestoweCA::Utworz(Lokalny + "/ca");
    // This server refuses a login without TLS, so a session proves TLS.
    TSerwerFtp S = TSerwerFtp::Vsftpd(TSerwerFtp::WymaganyTLS, &CA);
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    TKLVUstawieniaSieci Siec = TKLVUstawieniaSieci::Biezace();
    const TKLVUstawieniaSieci Poprzednie = Siec;
    Siec.PlikCA = CA.PlikCA;
    TKLVUstawieniaSieci::Ustaw(Siec);
    for (int Wybor : {1, 3}) {
        TKonfig K = Ustawienia(S);
        K.Host = "localhost";
        K.TrybTLS = TrybTLSZKonfiguracji(Wybor);
        int Kod = -1;
        AnsiString Komunikaty;
        EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &Kod, &Komunikaty, K)) << Wybor << ": " << Komunikaty;
    }
    TKonfig Zwykly = Ustawienia(S);
    Zwykly.TrybTLS = TrybTLSZKonfiguracji(0);
    int Kod = -1;
    AnsiString Komunikaty;
    EXPECT_FALSE(TDmFtpBK::TestujPolaczenie(0, &Kod, &Komunikaty, Zwykly));
    TKLVUstawieniaSieci::Ustaw(Poprzednie);
}

}  // namespace
