/*
 * Runs the exporter's FTP hand-over against servers started on this machine and judges it by which
 * files exist on each side afterwards, by return values and by log messages. A test starts a
 * server, skips itself if that server is not running, copies the connection data into Konfig
 * through Ustaw, and only then calls the exporter. The last test also calls TDmFtpBK directly,
 * with its own TKonfig, to cover downloading and the connection check.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "exchange/export/tests/EksporterWFolderzeTestSupport.h"
#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/TKLVUstawieniaSieci.h"
#include "exchange/net/testsupport/FtpTestServers.h"
#include "platform/TStrings.h"

namespace {

class PrzekazanieTest : public eksporttest::TEksporterWFolderze {
protected:
    void Konfiguruj() override {
        // A static member, so the value applies to the whole process and not to one fixture.
        TDmFtpBK::PrzerwaMs = 0;
        // mkdir creates only the last level, so Katalog has to exist by now.
        mkdir((Katalog + "/arch").c_str(), 0755);
        Konfig.KatArchiwum = Katalog + "/arch";
    }
    // Needs a started server, because the port and login are read from it. A test that wants
    // another host must change HostFTP after this call.
    void Ustaw(const TSerwerFtp& S) {
        Konfig.HostFTP = "127.0.0.1";
        Konfig.PortFTP = S.Port();
        Konfig.UserFTP = S.Uzytkownik();
        Konfig.HasloFTP = S.Haslo();
        Konfig.TrybPasywnyFTP = true;
        Konfig.FolderFTP = "./";
        Konfig.WyslijNaFTP = true;
    }
    // F_OK asks only whether the path exists, so a folder or an unreadable file counts too.
    bool Jest(const std::string& Sciezka) const { return access(Sciezka.c_str(), F_OK) == 0; }
};

TEST_F(PrzekazanieTest, AFailedFileStopsTheTransferAndKeepsTheRest) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    Ustaw(s);
    Konfig.KopiaDoArchiwum = true;
    // The second file is still on the server from an earlier run, unread.
    std::ofstream(s.Katalog() + "/exp_wyk_0001_20240102000000.xml") << "stary";
    TStringList lista;
    for (const char* n :
         {"exp_wyk_0001_20240101000000.xml", "exp_wyk_0001_20240102000000.xml", "exp_wyk_0001_20240103000000.xml"}) {
        std::ofstream(Katalog + "/" + n) << n;
        // The list holds full local paths, while the server is checked for the bare file name.
        lista.Add(AnsiString(Katalog) + "/" + n);
    }
    EXPECT_FALSE(Eksporter->WyslijPlikiNaFTP(&lista, true, false, false));
    EXPECT_TRUE(Jest(s.Katalog() + "/exp_wyk_0001_20240101000000.xml"));
    EXPECT_FALSE(Jest(Katalog + "/exp_wyk_0001_20240101000000.xml")) << "sent, so deleted";
    // The archive copy keeps its full name and gets the suffix after the extension: .xml becomes
    // .xml_arch.
    EXPECT_TRUE(Jest(Katalog + "/arch/exp_wyk_0001_20240101000000.xml_arch"));
    EXPECT_TRUE(Jest(Katalog + "/exp_wyk_0001_20240102000000.xml")) << "not delivered, so kept";
    EXPECT_FALSE(Jest(Katalog + "/arch/exp_wyk_0001_20240102000000.xml_arch"));
    // This name is free on the server, so the file staying here shows that the run ended at the
    // second file instead of skipping over it.
    EXPECT_TRUE(Jest(Katalog + "/exp_wyk_0001_20240103000000.xml"));
    EXPECT_TRUE(Zalogowano("UWAGA! Błąd podczas wysyłania pliku."));
    EXPECT_TRUE(Zalogowano("Już istnieje plik o nazwie"));
}

TEST_F(PrzekazanieTest, TheExportFolderGoesOutPackedWithTheRealPacker) {
    if (access("/usr/bin/7zz", X_OK) != 0 && access("/usr/bin/7z", X_OK) != 0) GTEST_SKIP() << "no 7-Zip program";
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    Ustaw(s);
    Konfig.ZipEksport = true;
    std::ofstream(Katalog + "/exp_wyk_0001_20240101000000.xml") << "<dane></dane>";
    std::ofstream(Katalog + "/exp_dok_0001_20240101000000.xml") << "<dane></dane>";
    // Has the right extension but no exp_ prefix, so it must survive the export.
    std::ofstream(Katalog + "/inny.xml") << "x";
    EXPECT_TRUE(Eksporter->WyslijPlikiEksportu());
    EXPECT_TRUE(Jest(s.Katalog() + "/exp_wyk_0001_20240101000000.zip"));
    EXPECT_FALSE(Jest(s.Katalog() + "/exp_dok_0001_20240101000000.zip")) << "no confirmations configured";
    EXPECT_FALSE(Jest(Katalog + "/exp_wyk_0001_20240101000000.xml"));
    // The archive is built for sending only: neither it nor its source .xml may remain locally.
    EXPECT_FALSE(Jest(Katalog + "/exp_wyk_0001_20240101000000.zip"));
    EXPECT_TRUE(Jest(Katalog + "/inny.xml"));
}

TEST_F(PrzekazanieTest, AnEmptyFolderSendsNothing) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    Ustaw(s);
    // An empty folder gives false even though no transfer failed, and the start message is logged
    // all the same.
    EXPECT_FALSE(Eksporter->WyslijPlikiEksportu());
    EXPECT_TRUE(Zalogowano("Rozpoczęto wysyłanie pliku na serwer ftp..."));
}

TEST_F(PrzekazanieTest, EveryServerModeTakesTheListsAndGivesTheOrders) {
    TTestoweCA ca = TTestoweCA::Utworz(Katalog + "/ca");
    TKLVUstawieniaSieci siec = TKLVUstawieniaSieci::Biezace();
    // Copied before PlikCA is replaced, so it still holds the earlier CA file.
    const TKLVUstawieniaSieci poprzednie = siec;
    siec.PlikCA = ca.PlikCA;
    TKLVUstawieniaSieci::Ustaw(siec);
    // The configuration's encryption choices: 0 none, 2 implicit, 3 explicit
    // and required, 1 explicit when offered (against a server that offers it).
    struct {
        TSerwerFtp::TRodzaj Serwer;
        int Szyfrowanie;
    } tryby[] = {
        {TSerwerFtp::Zwykly, 0}, {TSerwerFtp::WymaganyTLS, 3}, {TSerwerFtp::JawnyTLS, 1}, {TSerwerFtp::NiejawnyTLS, 2}};
    for (const auto& t : tryby) {
        // All passes share the same assertions, so a failure message needs the encryption number
        // to show which one broke.
        SCOPED_TRACE(t.Szyfrowanie);
        TSerwerFtp s = TSerwerFtp::Vsftpd(t.Serwer, &ca);
        if (!s.Dziala()) GTEST_SKIP() << s.Powod();
        Ustaw(s);
        // Has to follow Ustaw, which sets the numeric address. Only the unencrypted pass keeps it;
        // the three TLS passes connect by name.
        Konfig.HostFTP = t.Szyfrowanie == 0 ? "127.0.0.1" : "localhost";
        Konfig.SzyfrowanieFTP = t.Szyfrowanie;
        const std::string lista = "exp_wyk_0001_20240101000000.xml";
        std::ofstream(Katalog + "/" + lista) << "<dane></dane>";
        EXPECT_TRUE(Eksporter->WyslijPlikiEksportu());
        // Comparing the content also catches a file that arrived empty or cut short.
        EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/" + lista), "<dane></dane>");
        EXPECT_FALSE(Jest(Katalog + "/" + lista));

        // The shop's side leaves an order file; the import takes it.
        ZapiszTestowyPlik(s.Katalog() + "/imp_dok_0001_20240101000000.xml", "<dane/>");
        // Differs from the first order only in the number, 0002 against 0001, so it checks that
        // the download honours the whole prefix.
        ZapiszTestowyPlik(s.Katalog() + "/imp_dok_0002_20240101000000.xml", "<dane/>");
        // Downloading also removes the file from the server, and deleting needs write permission
        // on the folder, not on the file. The open mode grants that to whichever account serves
        // the session.
        chmod(s.Katalog().c_str(), 0777);
        TKonfig k;
        k.Host = Konfig.HostFTP;
        k.Port = s.Port();
        k.Uzytkownik = s.Uzytkownik();
        k.Haslo = s.Haslo();
        k.Pasywny = true;
        k.KatalogZdalny = "./";
        k.TrybTLS = TrybTLSZKonfiguracji(t.Szyfrowanie);
        TStringList odebrane;
        int kod = -1;
        AnsiString uwagi;
        EXPECT_TRUE(
            TDmFtpBK::OdbierzPlikiZFTP(0, Katalog, "imp_dok_0001_", k, "xml", &odebrane, &kod, &uwagi, nullptr, ""))
            << uwagi;
        EXPECT_EQ(odebrane.Count(), 1);
        EXPECT_FALSE(Jest(s.Katalog() + "/imp_dok_0001_20240101000000.xml"));
        EXPECT_TRUE(Jest(s.Katalog() + "/imp_dok_0002_20240101000000.xml"));

        EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &kod, &uwagi, k));
        EXPECT_EQ(kod, 0);
        // The login is still right here, so a missing remote folder is reported as -100, apart
        // from a refused login.
        k.KatalogZdalny = "brak";
        EXPECT_FALSE(TDmFtpBK::TestujPolaczenie(0, &kod, &uwagi, k));
        EXPECT_EQ(kod, -100);
        // The folder is made valid again so that the password is the only thing wrong.
        k.KatalogZdalny = "./";
        k.Haslo = "zle";
        EXPECT_FALSE(TDmFtpBK::TestujPolaczenie(0, &kod, &uwagi, k));
        // kod still held -100 from the check before, so -1 must have been written by this call.
        EXPECT_EQ(kod, -1);
    }
    TKLVUstawieniaSieci::Ustaw(poprzednie);
}

}  // namespace
