// The demo's configuration program given a mail account: the account lands
// in the retail database as the signed-in user's e-mail configuration of the
// confirmations, its password protected under the state folder's key and
// read back by the exchange as it was typed, and mailing is switched on. The
// password comes from standard input; a wrong option is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "exchange/app/OchronaHasla.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/tests/UslugaTestSupport.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "outside/business/TDmKLVKonfigEmail.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

// The programs' messages on standard error are no part of what these tests read.
int Uruchom(std::vector<std::string> a, const std::string& AWejscie = "") {
    return UruchomZWejsciem(std::move(a), AWejscie, true);
}

class DemoKonfigPoczty : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string polaczenia = F.Plik("polaczenia.ini");
        ZapiszBajty(polaczenia,
                    "[Polaczenia]\nDomyslne=Demo\n\n[Demo]\nSilnik=sqlite\nPlik=" + F.Plik("retail.sqlite") + "\n");
        chmod(polaczenia.c_str(), 0600);
        setenv("KELVORA_POLACZENIA", polaczenia.c_str(), 1);
        setenv("BRASSEL_REGISTRY_ROOT", F.Plik("rejestr").c_str(), 1);
        std::filesystem::create_directories(F.Plik("stan"));
        setenv("STATE_DIRECTORY", F.Plik("stan").c_str(), 1);
        ASSERT_EQ(Uruchom({ProgramBudowy("klvretail-demo"), "sqlite", F.Plik("retail.sqlite"), "--towary", "20",
                           "--kontrahenci", "5", "--zamowienia", "1"}),
                  0);
    }
    void TearDown() override {
        unsetenv("KELVORA_POLACZENIA");
        unsetenv("BRASSEL_REGISTRY_ROOT");
        unsetenv("STATE_DIRECTORY");
        PlikKluczaHasel().clear();
    }
    TFolderTestu F;
};

}  // namespace

TEST_F(DemoKonfigPoczty, TheAccountIsStoredProtectedAndReadsBackAsTyped) {
    const std::string haslo = "Tajne; hasło z \"cudzysłowem\"";
    ASSERT_EQ(Uruchom({ProgramBudowy("feldgate-demo-konfig"), "Demo", F.Plik("wymiana"), "60", "70", "--poczta-serwer",
                       "smtp.example.test", "--poczta-port", "465", "--poczta-tls", "tls", "--poczta-uzytkownik",
                       "sklep", "--poczta-nadawca", "sklep@example.test", "--poczta-ca", "/etc/ssl/certs/ca.pem",
                       "--poczta-haslo-stdin"},
                      haslo + "\n"),
              0);
    TKLVBazaDanych baza(21, "test", 0);
    baza.PolaczBezOkna("Demo", "", true);
    TKLVBiblioteki biblioteki(21);
    TDmKLVWDWykazy wykazy(nullptr, &biblioteki, &baza, nullptr);
    int konfId = -1;
    ASSERT_TRUE(TDmKLVKonfigEmail::OdczytajKonfiguracjeEmail(&wykazy, konfId, baza.UzId, 3));
    TDmKLVKonfigEmail konfiguracja(nullptr, &wykazy, konfId);
    konfiguracja.Odczytaj(konfId);
    // The database alone gives nothing away.
    const AnsiString zapisane = konfiguracja.GetTekst("Haslo");
    EXPECT_TRUE(CzyHasloZabezpieczone(zapisane)) << zapisane;
    EXPECT_EQ(zapisane.find("Tajne"), AnsiString::npos);
    // With the machine's key the exchange reads it as typed.
    UstawOchroneHaselPoczty();
    PlikKluczaHasel() = F.Plik("stan/feldgate-hasla.klucz");
    const TKLVKontoPoczty konto = konfiguracja.GetKonto();
    EXPECT_EQ(konto.Serwer, "smtp.example.test");
    EXPECT_EQ(konto.Port, 465);
    EXPECT_EQ(konto.Tls, TKLVKontoPoczty::OdPoczatku);
    EXPECT_EQ(konto.Uzytkownik, "sklep");
    EXPECT_EQ(AnsiToUtf8(konto.Haslo), haslo);
    EXPECT_EQ(konto.Nadawca, "sklep@example.test");
    EXPECT_EQ(konto.PlikCA, "/etc/ssl/certs/ca.pem");
    SkIntKLVKonfig konfig;
    konfig.Wczytaj(&wykazy);
    EXPECT_TRUE(konfig.WysylajPotwPdfEMail);
}

TEST_F(DemoKonfigPoczty, AWrongMailOptionIsRefusedAndStoresNothing) {
    for (const std::vector<std::string>& bledne : {std::vector<std::string>{"--poczta-tls", "ssl"},
                                                   {"--poczta-port", "0"},
                                                   {"--poczta-haslo", "jawne"},
                                                   {"--poczta-serwer"}}) {
        std::vector<std::string> a = {ProgramBudowy("feldgate-demo-konfig"), "Demo", F.Plik("wymiana")};
        a.insert(a.end(), bledne.begin(), bledne.end());
        EXPECT_EQ(Uruchom(a), 2) << bledne[0];
    }
    TKLVBazaDanych baza(21, "test", 0);
    baza.PolaczBezOkna("Demo", "", true);
    TKLVBiblioteki biblioteki(21);
    TDmKLVWDWykazy wykazy(nullptr, &biblioteki, &baza, nullptr);
    int konfId = -1;
    EXPECT_FALSE(TDmKLVKonfigEmail::OdczytajKonfiguracjeEmail(&wykazy, konfId, baza.UzId, 3));
}
