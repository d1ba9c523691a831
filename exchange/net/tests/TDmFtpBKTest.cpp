/*
 * Exercises sending, receiving and connection testing over FTP against servers started for the
 * test, and the conversion from stored configuration to client settings. The fixture gives each
 * test a local folder and a TKonfig pointing at its server; the test then calls a static TDmFtpBK
 * method and checks the result, the code, the messages and the files on both sides. Where a server
 * cannot run, the tests that check for it are skipped with its reason. Network settings and the
 * dialer are process-wide, so tests that replace them put them back.
 */
#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/TDmKLVFTP.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "exchange/net/TKLVLaczeDodzwaniane.h"
#include "exchange/net/TKLVLaczePppd.h"
#include "exchange/net/TKLVUstawieniaSieci.h"
#include "exchange/net/testsupport/FtpTestServers.h"
#include "platform/TStrings.h"

namespace {

// The fragment goes through Ansi because the messages are in that encoding; the raw bytes of a
// literal with Polish letters would not match.
bool Zawiera(const AnsiString& Tekst, const char* Fragment) { return Tekst.find(Ansi(Fragment)) != AnsiString::npos; }

class FtpBKTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDmFtpBK::PrzerwaMs = 0;
        // The process id and the test name together keep test programs running side by side out of
        // each other's folders.
        Lokalny = "/tmp/klvftpbk-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(Lokalny.c_str(), 0755);
    }
    void TearDown() override {
        std::string polecenie = "rm -rf '" + Lokalny + "'";
        (void)!system(polecenie.c_str());
    }
    // The record for a plain, passive session; TrybTLS keeps its default of no TLS unless the test
    // changes it. The default folder "./" stands for the folder the login lands in.
    static TKonfig Ustawienia(const TSerwerFtp& S, const AnsiString& Katalog = "./") {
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
    std::string Lokalny;
};

TEST_F(FtpBKTest, ASentFileArrivesUnderItsNameThroughATemporaryOne) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    mkdir((s.Katalog() + "/in").c_str(), 0755);
    // What an interrupted earlier run would leave under the temporary name. It must not block the
    // new upload or end up in the delivered file.
    ZapiszTestowyPlik(s.Katalog() + "/in/exp_wyk_0001_1.xml_tmp", "resztka");
    // The second name already carries the temporary ending, in capitals. It is uploaded as it
    // stands and only loses the ending in the rename, so exp_wyk_0001_2.xml_TMP arrives as
    // exp_wyk_0001_2.xml.
    for (const char* nazwa : {"exp_wyk_0001_1.xml", "exp_wyk_0001_2.xml_TMP"}) {
        const std::string plik = Lokalny + "/" + nazwa;
        ZapiszTestowyPlik(plik, std::string("zawartosc ") + nazwa);
        // Starts at a value that means nothing here, so the 0 below has to come from the call.
        int kod = 5;
        AnsiString komunikaty;
        EXPECT_TRUE(TDmFtpBK::WyslijPlikNaFTP(0, plik, &kod, &komunikaty, Ustawienia(s, "in"))) << komunikaty;
        EXPECT_EQ(kod, 0);
    }
    EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/in/exp_wyk_0001_1.xml"), "zawartosc exp_wyk_0001_1.xml");
    EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/in/exp_wyk_0001_2.xml"), "zawartosc exp_wyk_0001_2.xml_TMP");
    EXPECT_NE(access((s.Katalog() + "/in/exp_wyk_0001_1.xml_tmp").c_str(), F_OK), 0) << "the leftover is gone";
    const auto p = s.Polecenia();
    // The command log shows how it was done: the leftover was deleted explicitly, and no second
    // ending was added to the name that had one.
    EXPECT_NE(std::find(p.begin(), p.end(), "DELE in/exp_wyk_0001_1.xml_tmp"), p.end());
    EXPECT_NE(std::find(p.begin(), p.end(), "STOR in/exp_wyk_0001_2.xml_TMP"), p.end());
}

TEST_F(FtpBKTest, AnExistingRemoteFileIsNeverOverwrittenNorTakenAsDelivered) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    // A file the shop has not fetched yet. Overwriting it would lose its content, and reporting
    // success would lose the new one.
    ZapiszTestowyPlik(s.Katalog() + "/a.xml", "nieprzeczytany przez sklep");
    const std::string plik = Lokalny + "/a.xml";
    ZapiszTestowyPlik(plik, "nowy");
    int kod = 0;
    AnsiString komunikaty;
    EXPECT_FALSE(TDmFtpBK::WyslijPlikNaFTP(0, plik, &kod, &komunikaty, Ustawienia(s)));
    EXPECT_EQ(kod, -1);
    EXPECT_TRUE(Zawiera(komunikaty, "Już istnieje plik o nazwie: a.xml")) << komunikaty;
    EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/a.xml"), "nieprzeczytany przez sklep");
    // The local file stays as well, so it can be sent again once the shop has taken the old one.
    EXPECT_EQ(CzytajTestowyPlik(plik), "nowy");
}

TEST_F(FtpBKTest, AMissingLocalFileFailsWithTheBatchMessageAlone) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    int kod = 0;
    AnsiString komunikaty;
    EXPECT_FALSE(TDmFtpBK::WyslijPlikNaFTP(0, Lokalny + "/brak.xml", &kod, &komunikaty, Ustawienia(s)));
    // Compared for equality, not searched for a fragment: the missing file must not add other text
    // to the message.
    EXPECT_EQ(komunikaty, Ansi(" Błąd wysyłania paczki. "));
}

TEST_F(FtpBKTest, AnUploadCutOffIsNotDeliveredAndTheNextRunDeliversIt) {
    const std::string plik = Lokalny + "/b.xml";
    ZapiszTestowyPlik(plik, "zamowienia");
    {
        // This server breaks the connection during the upload. The inner block ends its object
        // before the second server is created.
        TSerwerFtp s = TSerwerFtp::Skryptowy({"drop-stor"});
        if (!s.Dziala()) GTEST_SKIP() << s.Powod();
        int kod = 0;
        AnsiString komunikaty;
        EXPECT_FALSE(TDmFtpBK::WyslijPlikNaFTP(0, plik, &kod, &komunikaty, Ustawienia(s)));
        EXPECT_EQ(kod, -1);
        // The final name appears only through the rename after a complete upload, so a broken
        // transfer leaves nothing there that the shop could take for a finished file.
        EXPECT_NE(access((s.Katalog() + "/b.xml").c_str(), F_OK), 0);
    }
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    int kod = -1;
    AnsiString komunikaty;
    // The same local file goes out again, which works only because the failed run left it in
    // place.
    EXPECT_TRUE(TDmFtpBK::WyslijPlikNaFTP(0, plik, &kod, &komunikaty, Ustawienia(s))) << komunikaty;
    EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/b.xml"), "zamowienia");
}

// The prefix must stand at the very start of the name and the extension must match without regard
// to case. That takes imp_dok_12_1.XML and imp_dok_12_4.xml, and leaves the file of number 13, the
// zip, the name with x_ in front and the one without an extension.
TEST_F(FtpBKTest, ReceiveKeepsTheNamesOfPrefixAndExtension) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    // A name with a control character is no file name the import takes.
    for (const char* n : {"imp_dok_12_1.XML", "imp_dok_13_1.xml", "imp_dok_12_2.zip", "x_imp_dok_12_3.xml",
                          "imp_dok_12_4.xml", "imp_dok_12_5", "imp_dok_12_\x1b[2J.xml"})
        ZapiszTestowyPlik(s.Katalog() + "/" + n, n);
    TStringList odebrane;
    int kod = -1;
    AnsiString komunikaty;
    EXPECT_TRUE(TDmFtpBK::OdbierzPlikiZFTP(0, Lokalny, "imp_dok_12_", Ustawienia(s), "xml", &odebrane, &kod,
                                           &komunikaty, nullptr, ""))
        << komunikaty;
    std::vector<std::string> nazwy;
    // The list holds full local paths; cutting the folder and its slash leaves the bare name.
    for (int i = 0; i < odebrane.Count(); ++i) nazwy.push_back(odebrane.Strings(i).substr(Lokalny.size() + 1));
    // Sorted because the order of the server's listing is not part of what is tested.
    std::sort(nazwy.begin(), nazwy.end());
    EXPECT_EQ(nazwy, (std::vector<std::string>{"imp_dok_12_1.XML", "imp_dok_12_4.xml"}));
    EXPECT_EQ(CzytajTestowyPlik(Lokalny + "/imp_dok_12_4.xml"), "imp_dok_12_4.xml");
    EXPECT_NE(access((s.Katalog() + "/imp_dok_12_4.xml").c_str(), F_OK), 0) << "deleted on the server";
    EXPECT_EQ(access((s.Katalog() + "/imp_dok_13_1.xml").c_str(), F_OK), 0) << "another shop's file stays";

    // An empty prefix takes every name of the extension; a filter skips.
    odebrane.Clear();
    EXPECT_TRUE(TDmFtpBK::OdbierzPlikiZFTP(
        0, Lokalny, "", Ustawienia(s), "xml", &odebrane, &kod, &komunikaty,
        [](const AnsiString& N) { return N.find("x_") == 0; }, ""));
    // Two ordinary xml names are still on the server, imp_dok_13_1.xml and x_imp_dok_12_3.xml. The
    // filter answers true for the second, which means skip it, so one file is received.
    EXPECT_EQ(odebrane.Count(), 1);
}

TEST_F(FtpBKTest, ReceivedFilesCanBeArchivedOnTheServer) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    mkdir((s.Katalog() + "/arch").c_str(), 0755);
    ZapiszTestowyPlik(s.Katalog() + "/imp_dok_0001_1.xml", "z");
    TStringList odebrane;
    int kod = -1;
    AnsiString komunikaty;
    // The last argument names a folder on the server where a received file is kept. With an empty
    // one, as in the tests around this one, the file is deleted after the download.
    EXPECT_TRUE(TDmFtpBK::OdbierzPlikiZFTP(0, Lokalny, "imp_dok_", Ustawienia(s), "xml", &odebrane, &kod, &komunikaty,
                                           nullptr, "arch"));
    EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/arch/imp_dok_0001_1.xml"), "z");
}

// Joining an empty folder and a name with a slash would give "/name", a path at the root of the
// disk. The file has to land in the current folder instead.
TEST_F(FtpBKTest, WithoutALocalFolderFilesArriveInTheCurrentFolderNotAtTheTop) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    // The process id makes the name unique, so a file of another run at the root cannot upset the
    // last check.
    const std::string nazwa = "imp_dok_0001_bez_katalogu_" + std::to_string(getpid()) + ".xml";
    ZapiszTestowyPlik(s.Katalog() + "/" + nazwa, "z");
    char biezacy[4096];
    ASSERT_NE(getcwd(biezacy, sizeof biezacy), nullptr);
    // The working folder belongs to the whole process, so it is changed just for the call and set
    // back before the results are checked.
    ASSERT_EQ(chdir(Lokalny.c_str()), 0);
    TStringList odebrane;
    int kod = -1;
    AnsiString komunikaty;
    EXPECT_TRUE(
        TDmFtpBK::OdbierzPlikiZFTP(0, "", "imp_dok_", Ustawienia(s), "xml", &odebrane, &kod, &komunikaty, nullptr, ""))
        << komunikaty;
    ASSERT_EQ(chdir(biezacy), 0);
    ASSERT_EQ(odebrane.Count(), 1);
    // The reported path is the bare name, with neither a slash nor "./" in front.
    EXPECT_EQ(odebrane.Strings(0), nazwa);
    EXPECT_EQ(CzytajTestowyPlik(Lokalny + "/" + nazwa), "z");
    EXPECT_NE(access(("/" + nazwa).c_str(), F_OK), 0);
}

TEST_F(FtpBKTest, AnEmptyFolderAnsweredWithNotFoundIsNoFailure) {
    // This server refuses to list the folder, answering that nothing was found. The client must
    // read that as no files waiting and report success with code 0.
    TSerwerFtp s = TSerwerFtp::Skryptowy({"refuse-nlst-found"});
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    TStringList odebrane;
    int kod = -1;
    AnsiString komunikaty;
    EXPECT_TRUE(TDmFtpBK::OdbierzPlikiZFTP(0, Lokalny, "imp_", Ustawienia(s), "xml", &odebrane, &kod, &komunikaty,
                                           nullptr, ""));
    EXPECT_EQ(kod, 0);
    EXPECT_FALSE(Zawiera(komunikaty, "Problem z odczytem")) << komunikaty;
    const auto p = s.Polecenia();
    // rfind with position 0 tests whether the command begins with CWD.
    EXPECT_EQ(std::count_if(p.begin(), p.end(), [](const std::string& C) { return C.rfind("CWD", 0) == 0; }), 0)
        << "the folder ./ is never changed to";
}

TEST_F(FtpBKTest, ADownloadCutOffKeepsTheServersFileAndSaysWhatWasTaken) {
    // This server breaks the connection during the download. Its own copy is then the only
    // complete one, so it must stay, and the part already received must not remain where an import
    // would pick it up.
    TSerwerFtp s = TSerwerFtp::Skryptowy({"drop-retr"});
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    ZapiszTestowyPlik(s.Katalog() + "/imp_1.xml", "a");
    TStringList odebrane;
    int kod = 0;
    AnsiString komunikaty;
    EXPECT_FALSE(TDmFtpBK::OdbierzPlikiZFTP(0, Lokalny, "imp_", Ustawienia(s), "xml", &odebrane, &kod, &komunikaty,
                                            nullptr, ""));
    EXPECT_EQ(kod, -1);
    EXPECT_EQ(odebrane.Count(), 0);
    EXPECT_EQ(access((s.Katalog() + "/imp_1.xml").c_str(), F_OK), 0) << "not deleted without a copy";
    EXPECT_NE(access((Lokalny + "/imp_1.xml").c_str(), F_OK), 0) << "no half file";
}

// The code tells the caller what went wrong: 0 is success, -100 a folder that cannot be entered,
// and -1 a failed connection or login.
TEST_F(FtpBKTest, ConnectionTestCodes) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    mkdir((s.Katalog() + "/sklep").c_str(), 0755);
    int kod = -5;
    AnsiString komunikaty;
    EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &kod, &komunikaty, Ustawienia(s, "sklep")));
    EXPECT_EQ(kod, 0);

    // Emptied so that the check below can match only text written by this call.
    komunikaty.clear();
    EXPECT_FALSE(TDmFtpBK::TestujPolaczenie(0, &kod, &komunikaty, Ustawienia(s, "nie_ma")));
    EXPECT_EQ(kod, -100);
    EXPECT_TRUE(Zawiera(komunikaty, " Błąd zmiany katalogu. ")) << komunikaty;

    TKonfig zle = Ustawienia(s);
    zle.Haslo = "zle-haslo";
    komunikaty.clear();
    EXPECT_FALSE(TDmFtpBK::TestujPolaczenie(0, &kod, &komunikaty, zle));
    EXPECT_EQ(kod, -1);
    EXPECT_TRUE(Zawiera(komunikaty, " Błąd połączenia z serwerem ftp. ")) << komunikaty;
    EXPECT_EQ(komunikaty.find("zle-haslo"), AnsiString::npos) << "no password in a message";
}

// A dialer that records what the client asked of it.
class TLaczeTestowe : public IKLVLaczeDodzwaniane {
public:
    // The number of lines the client is told are already up; the test sets it to steer the
    // client's choice.
    int Aktywne = 0;
    int Wybrane = 0, Rozlaczone = 0;
    int IloscAktywnych() override { return Aktywne; }
    // 7 is an arbitrary handle. It must not be 0, which a dialer returns when dialling failed.
    long Wybierz(const AnsiString&, const AnsiString&, const AnsiString&, const AnsiString&, AnsiString&) override {
        ++Wybrane;
        return 7;
    }
    bool Stan(long, TStan& S) override {
        // Connected at the first question, so the client has nothing to wait for.
        S = stPolaczono;
        return true;
    }
    bool Rozlacz(long) override {
        ++Rozlaczone;
        return true;
    }
};

// Three cases in a row: no line up, so one is dialled and hung up again; a line already up, which
// is used and left alone; and a dial that fails.
TEST_F(FtpBKTest, DialUpIsDialledAndHungUpOnlyWhenNoLineIsUp) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    auto lacze = std::make_shared<TLaczeTestowe>();
    auto poprzednie = IKLVLaczeDodzwaniane::Ustaw(lacze);
    TKonfig k = Ustawienia(s);
    k.Dodzwaniane = 1;
    int kod = -1;
    AnsiString komunikaty;
    EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &kod, &komunikaty, k));
    EXPECT_EQ(lacze->Wybrane, 1);
    EXPECT_EQ(lacze->Rozlaczone, 1);

    // With a line up both counters must stay at 1. Hanging up here would cut a connection the job
    // did not open.
    lacze->Aktywne = 1;
    EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &kod, &komunikaty, k));
    EXPECT_EQ(lacze->Wybrane, 1) << "a line was already up";
    EXPECT_EQ(lacze->Rozlaczone, 1);
    IKLVLaczeDodzwaniane::Ustaw(nullptr);

    // The system's dialer (pppd, or none) cannot dial an entry without a
    // name: the job says why and still tries.
    komunikaty.clear();
    // Succeeds although nothing was dialled, because the server is on loopback and reachable
    // without a line. The dialling failure shows up only in the messages.
    EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &kod, &komunikaty, k));
    if (TKLVLaczePppd::ZnajdzPppd().empty())
        EXPECT_TRUE(Zawiera(komunikaty, "nie ma programu do połączeń dodzwanianych")) << komunikaty;
    else EXPECT_TRUE(Zawiera(komunikaty, " Nieprawidłowa nazwa połączenia dodzwanianego. ")) << komunikaty;
    EXPECT_TRUE(Zawiera(komunikaty, " Brak połączenia z Internetem. "));
    // Ustaw handed back the dialer that was installed before; it returns to its place so that
    // later tests do not get this one.
    IKLVLaczeDodzwaniane::Ustaw(poprzednie == lacze ? nullptr : poprzednie);
}

TEST(TKonfigTest, TheConfigurationsTlsChoicesMapToWhatTheClientDoes) {
    // The configuration lists "NoTLSSupport", "UseExplicitTLS",
    // "UseImplicitTLS", "UseRequireTLS"; the client numbers modes 0 none,
    // 1 implicit, 2 explicit required, 3 explicit when offered.
    EXPECT_EQ(TrybTLSZKonfiguracji(0), 0);
    // Position 1 becomes mode 3, position 2 becomes mode 1 and position 3 becomes mode 2. Passing
    // the position on unchanged would turn explicit TLS into implicit TLS.
    EXPECT_EQ(TrybTLSZKonfiguracji(1), tlsJesliMozna);
    EXPECT_EQ(TrybTLSZKonfiguracji(2), tlsNiejawny);
    EXPECT_EQ(TrybTLSZKonfiguracji(3), tlsWymagany);
    // 9 lies past the end of the list and gives no TLS.
    EXPECT_EQ(TrybTLSZKonfiguracji(9), 0);
}

TEST(TKonfigTest, TheModulesRecordAndTheClientsSettingsComeFromOnePlace) {
    TKLVUstawieniaSieci siec = TKLVUstawieniaSieci::Biezace();
    const TKLVUstawieniaSieci poprzednie = siec;
    siec.PlikCA = "/etc/klv/ca.pem";
    siec.KatalogCA = "/etc/klv/ca";
    // The record has no fields for the certificate authorities, so they must be in the network
    // settings before UstawieniaKlientaFtp runs.
    TKLVUstawieniaSieci::Ustaw(siec);
    // An unset port of -1 becomes 21, the usual FTP port; 2121 passes unchanged; 0x10015 is 65557,
    // whose low 16 bits are 0x15, again 21.
    const struct { int PortModulu, PortKlienta; } porty[] = {{-1, 21}, {2121, 2121}, {0x10015, 0x15}};
    for (const auto& p : porty) {
        TKLVFTPKonfig m;
        m.Host = "sklep";
        m.Uzytkownik = "u";
        m.Haslo = "h";
        m.Port = p.PortModulu;
        m.KatalogFTP = "in";
        m.TimeoutOdczytu = 700;
        m.Pasywny = 1;
        m.TrybTLS = tlsWymagany;
        m.WersjaTLS = wersjaTLS11;
        // The whole way in one step: from the module's configuration to the record, and from the
        // record to what the client connects with.
        const TKLVKlientFtp::TUstawienia u = UstawieniaKlientaFtp(KonfiguracjaFtp(m));
        EXPECT_EQ(u.Port, p.PortKlienta) << p.PortModulu;
        EXPECT_EQ(KonfiguracjaFtp(m).KatalogZdalny, "in");
        EXPECT_EQ(u.Host, "sklep");
        EXPECT_EQ(u.Uzytkownik, "u");
        EXPECT_EQ(u.Haslo, "h");
        EXPECT_TRUE(u.Pasywny);
        EXPECT_EQ(u.TimeoutOdczytu, 700);
        EXPECT_EQ(u.TrybTLS, tlsWymagany);
        EXPECT_EQ(u.WersjaTLS, wersjaTLS11);
        EXPECT_EQ(u.PlikCA, "/etc/klv/ca.pem");
        EXPECT_EQ(u.KatalogCA, "/etc/klv/ca");
    }
    // The checks in the loop do not end the test when they fail, so the settings are restored in
    // that case too.
    TKLVUstawieniaSieci::Ustaw(poprzednie);
}

TEST_F(FtpBKTest, ExplicitTlsChosenInTheConfigurationSpeaksTls) {
    TTestoweCA ca = TTestoweCA::Utworz(Lokalny + "/ca");
    // This server refuses a login without TLS, so a session proves TLS.
    TSerwerFtp s = TSerwerFtp::Vsftpd(TSerwerFtp::WymaganyTLS, &ca);
    // Skipping comes before the network settings are changed, so there is nothing to restore on
    // this way out.
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    TKLVUstawieniaSieci siec = TKLVUstawieniaSieci::Biezace();
    const TKLVUstawieniaSieci poprzednie = siec;
    siec.PlikCA = ca.PlikCA;
    TKLVUstawieniaSieci::Ustaw(siec);
    // Choice 1 uses TLS when the server offers it and choice 3 insists on it; against this server
    // both must log in.
    for (int wybor : {1, 3}) {
        TKonfig k = Ustawienia(s);
        k.Host = "localhost";
        k.TrybTLS = TrybTLSZKonfiguracji(wybor);
        int kod = -1;
        AnsiString komunikaty;
        EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &kod, &komunikaty, k)) << wybor << ": " << komunikaty;
    }
    // The counter-check: the same account without TLS is turned away, which shows that the two
    // sessions above cannot have been plain ones.
    TKonfig zwykly = Ustawienia(s);
    zwykly.TrybTLS = TrybTLSZKonfiguracji(0);
    int kod = -1;
    AnsiString komunikaty;
    EXPECT_FALSE(TDmFtpBK::TestujPolaczenie(0, &kod, &komunikaty, zwykly));
    TKLVUstawieniaSieci::Ustaw(poprzednie);
}

}  // namespace
