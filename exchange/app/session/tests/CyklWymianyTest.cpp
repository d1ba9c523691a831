// The exchange's whole cycle on a retail database of each engine, through a
// real FTP server on loopback: the session exports the lists, the web shop
// (a script speaking FTP) takes them and leaves an order, the session
// imports it, the retail network carries it to the shop and realises it,
// and the shop gets a confirmation of each state: new with the ordered
// positions, then realised with the delivered ones, and nothing more.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "exchange/net/testsupport/FtpTestServers.h"
#include "outside/retaildb/TKLVReplikacjaSklepu.h"

namespace {

class CyklWymiany : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Serwer = std::make_unique<TSerwerFtp>(TSerwerFtp::Vsftpd(TSerwerFtp::Zwykly));
        if (!Serwer->Dziala()) GTEST_SKIP() << Serwer->Powod();
        Baza = std::make_unique<TBazaTestu>(GetParam());
        for (const char* podkatalog : {"eksport", "import", "arch"})
            std::filesystem::create_directory(Folder.Plik(podkatalog));
        SkIntKLVKonfig k;
        k.Wczytaj(Baza->Wykazy.get());
        k.KatExportu = Folder.Plik("eksport");
        k.KatStanow = Folder.Plik("eksport");
        k.KatImportu = Folder.Plik("import");
        k.KatArchiwum = Folder.Plik("arch");
        k.KopiaDoArchiwum = true;
        k.PolskieZnaki = KLV_ZNAKI_UTF8;
        k.NazwaPolacznia = "Test";
        k.Uzytkownik = "admin";
        k.WyslijNaFTP = true;
        k.HostFTP = "127.0.0.1";
        k.PortFTP = Serwer->Port();
        k.UserFTP = Serwer->Uzytkownik();
        k.HasloFTP = Serwer->Haslo();
        k.TrybPasywnyFTP = true;
        k.FolderFTP = "./";
        k.TimeoutFTP = 10000;
        k.WykonujImport = true;
        k.RealizujAutomatycznie = 1;
        k.RodzWysPotw = 2;  // every change of state
        ASSERT_TRUE(k.Zapisz(Baza->Wykazy.get()));
        NrSklepu = k.NrSklepu;
        NrSeryjny = AnsiToUtf8(k.NrSeryjnySklepu);
        ASSERT_GT(NrSklepu, 0);

        Sesja = std::make_unique<WymianaDanych>([] {});
        Sesja->UstawLog(
            [this](const AnsiString& t, int p, bool) { Log += std::to_string(p) + " " + AnsiToUtf8(t) + "\n"; });
        ASSERT_TRUE(Sesja->Polacz("test", "Test", "admin"));
        ASSERT_TRUE(Sesja->Inicjuj());
    }

    // What the shop's script printed, one line an entry.
    std::vector<std::string> Sklep(const std::string& Polecenie) {
        setenv("SKLEP_FTP_HASLO", Serwer->Haslo().c_str(), 1);
        const std::string wywolanie = "python3 '" + std::string(TEST_SOURCE_DIR) +
                                      "/tests/sklep_internetowy.py' 127.0.0.1 " + std::to_string(Serwer->Port()) +
                                      " '" + Serwer->Uzytkownik() + "' " + Polecenie;
        std::vector<std::string> linie;
        FILE* p = popen(wywolanie.c_str(), "r");
        if (!p) return linie;
        char bufor[4096];
        while (fgets(bufor, sizeof bufor, p)) {
            std::string linia = bufor;
            while (!linia.empty() && (linia.back() == '\n' || linia.back() == '\r')) linia.pop_back();
            linie.push_back(linia);
        }
        EXPECT_EQ(pclose(p), 0) << wywolanie;
        return linie;
    }
    std::string Wartosc(const std::string& Sql) const {
        auto w = Baza->Zapytaj(Sql);
        return w.empty() || !w[0][0] ? std::string("null") : std::string(*w[0][0]);
    }
    bool NaSerwerze(const std::string& Prefiks) const {
        for (const auto& plik : std::filesystem::directory_iterator(Serwer->Katalog()))
            if (plik.path().filename().string().rfind(Prefiks, 0) == 0) return true;
        return false;
    }

    std::unique_ptr<TSerwerFtp> Serwer;
    TFolderTestu Folder;
    std::unique_ptr<TBazaTestu> Baza;
    std::unique_ptr<WymianaDanych> Sesja;
    std::string Log, NrSeryjny;
    int NrSklepu = -1;
};

TEST_P(CyklWymiany, AnOrderGoesRoundFromTheShopAndComesBackRealised) {
    // The lists reach the shop.
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    const auto listy = Sklep("listy");
    ASSERT_EQ(listy.size(), 2u) << Log;
    EXPECT_EQ(listy[0], "towary=1,2,3");
    EXPECT_EQ(listy[1], "kontrahenci=2,3,4");

    // The shop's order comes in and leaves the server.
    const auto zamowienie =
        Sklep("zamow " + std::to_string(NrSklepu) + " '" + NrSeryjny + "' 9001 2 1:2:12,30 2:1:24,60");
    ASSERT_EQ(zamowienie, std::vector<std::string>{"zamowienie=imp_dok_0001_9001.xml"});
    ASSERT_TRUE(Sesja->WykonajImport()) << Log;
    const std::string dokId = Wartosc("select DokId from Dok where TypDok = 49 and Param1 = 9001");
    ASSERT_NE(dokId, "null") << Log;
    EXPECT_FALSE(NaSerwerze("imp_dok_"));
    EXPECT_EQ(Wartosc("select Opcja3 from Dok where DokId = " + dokId), "null");

    // The retail network hands it to the shop; the next run realises it at
    // the head office, binds the shop's copy and confirms it as new.
    TKLVReplikacjaSklepu replikacja(Baza->Baza.get(), 1);
    EXPECT_EQ(replikacja.PrzekazZamowienia(), 1);
    EXPECT_EQ(replikacja.PrzekazZamowienia(), 0);
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_EQ(Wartosc("select SklepId from SklepDok where DokId = " + dokId), "1") << Log;
    EXPECT_NE(Wartosc("select Tekst from TekstDok where Znaczenie = 29 and DokId = " + dokId), "null") << Log;
    EXPECT_EQ(Sklep("potwierdzenia"), std::vector<std::string>{"dok_id=9001 status=Nowe zgodnosc=Y pozycje=1:2,2:1"})
        << Log;
    EXPECT_EQ(Wartosc("select Opcja3 from Dok where DokId = " + dokId), "0");

    // The shop's realisation comes back: realised, all of it delivered.
    EXPECT_EQ(replikacja.ZwrocRealizacje(), 1);
    EXPECT_EQ(replikacja.ZwrocRealizacje(), 0);
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_EQ(Sklep("potwierdzenia"),
              std::vector<std::string>{"dok_id=9001 status=Zrealizowane zgodnosc=Y pozycje=1:2,2:1"})
        << Log;
    EXPECT_EQ(Wartosc("select Opcja3 from Dok where DokId = " + dokId), "4");

    // Each state is confirmed once.
    Sesja->WykonajEksport();
    EXPECT_TRUE(Sklep("potwierdzenia").empty());
    EXPECT_FALSE(NaSerwerze("exp_dok_"));
}

INSTANTIATE_TEST_SUITE_P(Silniki, CyklWymiany, ::testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const auto& info) { return info.param; });

}  // namespace
