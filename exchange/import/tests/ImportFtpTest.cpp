// Order files fetched from the shop's FTP server (the transport tests'
// scripted server on loopback): imported, deleted on the server, and the
// run goes on with the local files when the server cannot be reached.
#include <fstream>

#include "exchange/import/tests/ImportTestSupport.h"
#include "exchange/net/testsupport/FtpTestServers.h"
#include "platform/testsupport/LoopbackPort.h"

using namespace import_test;

namespace {

class ImportZFtp : public TImportTestu {
protected:
    void Ustaw(int Port, const std::string& Uzytkownik, const std::string& Haslo) {
        Konfig.WyslijNaFTP = true;
        Konfig.HostFTP = "127.0.0.1";
        Konfig.PortFTP = Port;
        Konfig.UserFTP = Uzytkownik;
        Konfig.HasloFTP = Haslo;
        Konfig.TrybPasywnyFTP = true;
        Konfig.FolderFTP = "./";
        Konfig.TimeoutFTP = 60000;  // a bound for a server that hangs, not for a busy machine
    }
};

}  // namespace

TEST_P(ImportZFtp, OrderFilesOfTheShopAreFetchedImportedAndDeletedOnTheServer) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    Ustaw(s.Port(), s.Uzytkownik(), s.Haslo());
    std::ofstream(s.Katalog() + "/imp_dok_0001_ftp.xml", std::ios::binary) << Plik({Zamowienie(801)});
    std::ofstream(s.Katalog() + "/imp_dok_0002_inny.xml", std::ios::binary) << Plik({Zamowienie(802)});
    ASSERT_TRUE(Uruchom()) << CalyLog();
    EXPECT_GT(DokId(801), 0) << CalyLog();
    EXPECT_EQ(DokId(802), -1) << "another shop's file stays on the server";
    EXPECT_TRUE(Zalogowano("Odebrano: 1 plików.", 2));
    EXPECT_EQ(access((s.Katalog() + "/imp_dok_0001_ftp.xml").c_str(), F_OK), -1);
    EXPECT_EQ(access((s.Katalog() + "/imp_dok_0002_inny.xml").c_str(), F_OK), 0);
    EXPECT_TRUE(Jest("arch/imp_dok_0001_ftp.xml_arch"));
}

TEST_P(ImportZFtp, AServerThatCannotBeReachedLeavesTheLocalFilesToBeImported) {
    Ustaw(testsupport::FreeLoopbackPort(), "nikt", "nic");
    Polozt("lokalny", Plik({Zamowienie(811)}));
    ASSERT_TRUE(Uruchom());
    EXPECT_TRUE(Zalogowano("UWAGA! Błąd podczas odbierania pliku.", 0)) << CalyLog();
    EXPECT_GT(DokId(811), 0);
}

// What the shop's side writes reaches the log escaped, so no line of the log
// is one it wrote: a server's reply with a bare CR, a listed name with an
// escape and a tab, a local order file's name with a CR. (A line end in a
// listed name never comes through whole: the listing is one name a line.)
TEST_P(ImportZFtp, TheServersRepliesAndNamesWriteNoLineOfTheirOwn) {
    TSerwerFtp s = TSerwerFtp::Skryptowy({"refuse-retr-cr"});
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    Ustaw(s.Port(), s.Uzytkownik(), s.Haslo());
    const std::string podrobiona = "2026-12-24 23:00:00|SEVERE |podrobiona linia";
    std::ofstream(s.Katalog() + "/imp_dok_0001_a\x1b[2J\t.xml", std::ios::binary) << Plik({Zamowienie(821)});
    std::ofstream(s.Katalog() + "/imp_dok_0001_b.xml", std::ios::binary) << Plik({Zamowienie(822)});
    Polozt("c\r" + podrobiona, Plik({Zamowienie(823)}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    EXPECT_GT(DokId(823), 0) << CalyLog();
    EXPECT_EQ(DokId(821), -1) << "a name no local file may take stays on the server";
    EXPECT_EQ(DokId(822), -1) << "the server refused it";
    EXPECT_TRUE(Zalogowano("Pominięto plik o niedozwolonej nazwie: imp_dok_0001_a\\x1B[2J\\x09.xml")) << CalyLog();
    EXPECT_TRUE(Zalogowano("550 Brak pliku\\x0D" + podrobiona)) << CalyLog();
    EXPECT_TRUE(Zalogowano("imp_dok_0001_c\\x0D" + podrobiona + ".xml")) << CalyLog();
    for (const auto& l : Log) {
        EXPECT_EQ(l.Tekst.find('\x1b'), std::string::npos) << l.Tekst;
        for (size_t poczatek = 0; poczatek != std::string::npos;) {
            const size_t koniec = l.Tekst.find_first_of("\r\n", poczatek);
            EXPECT_NE(l.Tekst.compare(poczatek, podrobiona.size(), podrobiona), 0) << l.Tekst;
            poczatek = koniec == std::string::npos ? koniec : koniec + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Silniki, ImportZFtp, ::testing::Values("sqlite", "postgresql"));
