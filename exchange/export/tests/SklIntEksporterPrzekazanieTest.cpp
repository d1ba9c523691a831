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
        TDmFtpBK::PrzerwaMs = 0;
        mkdir((Katalog + "/arch").c_str(), 0755);
        Konfig.KatArchiwum = Katalog + "/arch";
    }
    void Ustaw(const TSerwerFtp& S) {
        Konfig.HostFTP = "127.0.0.1";
        Konfig.PortFTP = S.Port();
        Konfig.UserFTP = S.Uzytkownik();
        Konfig.HasloFTP = S.Haslo();
        Konfig.TrybPasywnyFTP = true;
        Konfig.FolderFTP = "./";
        Konfig.WyslijNaFTP = true;
    }
    bool Jest(const std::string& Sciezka) const { return access(Sciezka.c_str(), F_OK) == 0; }
};

TEST_F(PrzekazanieTest, AFailedFileStopsTheTransferAndKeepsTheRest) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    Ustaw(S);
    Konfig.KopiaDoArchiwum = true;
    // The second file is still on the server from an earlier run, unread.
    std::ofstream(S.Katalog() + "/exp_wyk_0001_20240102000000.xml") << "stary";
    TStringList Lista;
    for (const char* N :
         {"exp_wyk_0001_20240101000000.xml", "exp_wyk_0001_20240102000000.xml", "exp_wyk_0001_20240103000000.xml"}) {
        std::ofstream(Katalog + "/" + N) << N;
        Lista.Add(AnsiString(Katalog) + "/" + N);
    }
    EXPECT_FALSE(Eksporter->WyslijPlikiNaFTP(&Lista, true, false, false));
    EXPECT_TRUE(Jest(S.Katalog() + "/exp_wyk_0001_20240101000000.xml"));
    EXPECT_FALSE(Jest(Katalog + "/exp_wyk_0001_20240101000000.xml")) << "sent, so deleted";
    EXPECT_TRUE(Jest(Katalog + "/arch/exp_wyk_0001_20240101000000.xml_arch"));
    EXPECT_TRUE(Jest(Katalog + "/exp_wyk_0001_20240102000000.xml")) << "not delivered, so kept";
    EXPECT_FALSE(Jest(Katalog + "/arch/exp_wyk_0001_20240102000000.xml_arch"));
    EXPECT_TRUE(Jest(Katalog + "/exp_wyk_0001_20240103000000.xml"));
    EXPECT_TRUE(Zalogowano("UWAGA! Błąd podczas wysyłania pliku."));
    EXPECT_TRUE(Zalogowano("Już istnieje plik o nazwie"));
}

TEST_F(PrzekazanieTest, TheExportFolderGoesOutPackedWithTheRealPacker) {
    if (access("/usr/bin/7zz", X_OK) != 0 && access("/usr/bin/7z", X_OK) != 0) GTEST_SKIP() << "no 7-Zip program";
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    Ustaw(S);
    Konfig.ZipEksport = true;
    std::ofstream(Katalog + "/exp_wyk_0001_20240101000000.xml") << "<dane></dane>";
    std::ofstream(Katalog + "/exp_dok_0001_20240101000000.xml") << "<dane></dane>";
    std::ofstream(Katalog + "/inny.xml") << "x";
    EXPECT_TRUE(Eksporter->WyslijPlikiEksportu());
    EXPECT_TRUE(Jest(S.Katalog() + "/exp_wyk_0001_20240101000000.zip"));
    EXPECT_FALSE(Jest(S.Katalog() + "/exp_dok_0001_20240101000000.zip")) << "no confirmations configured";
    EXPECT_FALSE(Jest(Katalog + "/exp_wyk_0001_20240101000000.xml"));
    EXPECT_FALSE(Jest(Katalog + "/exp_wyk_0001_20240101000000.zip"));
    EXPECT_TRUE(Jest(Katalog + "/inny.xml"));
}

TEST_F(PrzekazanieTest, AnEmptyFolderSendsNothing) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    Ustaw(S);
    EXPECT_FALSE(Eksporter->WyslijPlikiEksportu());
    EXPECT_TRUE(Zalogowano("Rozpoczęto wysyłanie pliku na serwer ftp..."));
}

TEST_F(PrzekazanieTest, EveryServerModeTakesTheListsAndGivesTheOrders) {
    TTestoweCA CA = TTestoweCA::Utworz(Katalog + "/ca");
    TKLVUstawieniaSieci Siec = TKLVUstawieniaSieci::Biezace();
    const TKLVUstawieniaSieci Poprzednie = Siec;
    Siec.PlikCA = CA.PlikCA;
    TKLVUstawieniaSieci::Ustaw(Siec);
    // The configuration's encryption choices: 0 none, 2 implicit, 3 explicit
    // and required, 1 explicit when offered (against a server that offers it).
    struct {
        TSerwerFtp::TRodzaj Serwer;
        int Szyfrowanie;
    } Tryby[] = {
        {TSerwerFtp::Zwykly, 0}, {TSerwerFtp::WymaganyTLS, 3}, {TSerwerFtp::JawnyTLS, 1}, {TSerwerFtp::NiejawnyTLS, 2}};
    for (const auto& T : Tryby) {
        SCOPED_TRACE(T.Szyfrowanie);
        TSerwerFtp S = TSerwerFtp::Vsftpd(T.Serwer, &CA);
        if (!S.Dziala()) GTEST_SKIP() << S.Powod();
        Ustaw(S);
        Konfig.HostFTP = T.Szyfrowanie == 0 ? "127.0.0.1" : "localhost";
        Konfig.SzyfrowanieFTP = T.Szyfrowanie;
        const std::string Lista = "exp_wyk_0001_20240101000000.xml";
        std::ofstream(Katalog + "/" + Lista) << "<dane></dane>";
        EXPECT_TRUE(Eksporter->WyslijPlikiEksportu());
        EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/" + Lista), "<dane></dane>");
        EXPECT_FALSE(Jest(Katalog + "/" + Lista));

        // The shop's side leaves an order file; the import takes it.
        ZapiszTestowyPlik(S.Katalog() + "/imp_dok_0001_20240101000000.xml", "<dane/>");
        ZapiszTestowyPlik(S.Katalog() + "/imp_dok_0002_20240101000000.xml", "<dane/>");
        chmod(S.Katalog().c_str(), 0777);
        TKonfig K;
        K.Host = Konfig.HostFTP;
        K.Port = S.Port();
        K.Uzytkownik = S.Uzytkownik();
        K.Haslo = S.Haslo();
        K.Pasywny = true;
        K.KatalogZdalny = "./";
        K.TrybTLS = TrybTLSZKonfiguracji(T.Szyfrowanie);
        TStringList Odebrane;
        int Kod = -1;
        AnsiString Uwagi;
        EXPECT_TRUE(
            TDmFtpBK::OdbierzPlikiZFTP(0, Katalog, "imp_dok_0001_", K, "xml", &Odebrane, &Kod, &Uwagi, nullptr, ""))
            << Uwagi;
        EXPECT_EQ(Odebrane.Count(), 1);
        EXPECT_FALSE(Jest(S.Katalog() + "/imp_dok_0001_20240101000000.xml"));
        EXPECT_TRUE(Jest(S.Katalog() + "/imp_dok_0002_20240101000000.xml"));

        EXPECT_TRUE(TDmFtpBK::TestujPolaczenie(0, &Kod, &Uwagi, K));
        EXPECT_EQ(Kod, 0);
        K.KatalogZdalny = "brak";
        EXPECT_FALSE(TDmFtpBK::TestujPolaczenie(0, &Kod, &Uwagi, K));
        EXPECT_EQ(Kod, -100);
        K.KatalogZdalny = "./";
        K.Haslo = "zle";
        EXPECT_FALSE(TDmFtpBK::TestujPolaczenie(0, &Kod, &Uwagi, K));
        EXPECT_EQ(Kod, -1);
    }
    TKLVUstawieniaSieci::Ustaw(Poprzednie);
}

}  // namespace
