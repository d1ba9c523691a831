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

INSTANTIATE_TEST_SUITE_P(Silniki, ImportZFtp, ::testing::Values("sqlite", "postgresql"));
