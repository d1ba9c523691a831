// The connections file: what it says of itself that nothing reads, and the
// errors that only its owner can mend.
#include "outside/connection/TKLVPolaczenia.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "outside/connection/EKLVExceptionBase.h"

namespace {

class TKLVPolaczeniaPlik : public ::testing::Test {
protected:
    void SetUp() override {
        char wzor[] = "/tmp/polaczenia-XXXXXX";
        ASSERT_NE(mkdtemp(wzor), nullptr);
        Folder = wzor;
    }
    void TearDown() override {
        for (const std::string& p : Pliki) unlink(p.c_str());
        rmdir(Folder.c_str());
    }
    std::string Plik(const std::string& Tresc, mode_t Prawa = 0600) {
        const std::string sciezka = Folder + "/p" + std::to_string(Pliki.size()) + ".ini";
        std::ofstream(sciezka, std::ios::binary) << Tresc;
        chmod(sciezka.c_str(), Prawa);
        Pliki.push_back(sciezka);
        return sciezka;
    }
    std::string Folder;
    std::vector<std::string> Pliki;
};

}  // namespace

TEST_F(TKLVPolaczeniaPlik, AnUnknownKeyIsNamedWithItsLineAndEveryKnownOneIsRead) {
    const std::string sciezka = Plik(
        "[Polaczenia]\nDomyslne=Sklep\nDomylsne=x\n\n[Sklep]\nSilnik=postgresql\nSerwer=db\nPort=5433\nBaza=k\n"
        "Login=l\nHaslo=h\nUzytkownik=u\nHasl0=zle\n");
    const TKLVPolaczenia p = TKLVPolaczenia::WczytajPlik(sciezka);
    ASSERT_EQ(p.Ostrzezenia().size(), 2u);
    EXPECT_NE(p.Ostrzezenia()[0].find("\"Domylsne\""), AnsiString::npos) << p.Ostrzezenia()[0];
    EXPECT_NE(p.Ostrzezenia()[0].find(", wiersz 3"), AnsiString::npos) << p.Ostrzezenia()[0];
    EXPECT_NE(p.Ostrzezenia()[1].find("\"Hasl0\""), AnsiString::npos) << p.Ostrzezenia()[1];
    // The value of an unknown key is never quoted: it may be a password.
    EXPECT_EQ(p.Ostrzezenia()[1].find("zle"), AnsiString::npos) << p.Ostrzezenia()[1];
    const TKLVPolaczenie s = p.Znajdz("sklep");
    EXPECT_EQ(s.Serwer, "db");
    EXPECT_EQ(s.Port, 5433);
    EXPECT_EQ(s.Baza, "k");
    EXPECT_EQ(s.Login, "l");
    EXPECT_EQ(s.Haslo, "h");
    EXPECT_EQ(s.Uzytkownik, "u");
    EXPECT_EQ(p.GetDomyslne(), "Sklep");
}

TEST_F(TKLVPolaczeniaPlik, WhatOnlyTheOwnerCanMendIsAConfigurationError) {
    const std::string zPrawem = Plik("[Sklep]\nSilnik=postgresql\nSerwer=db\nBaza=k\nHaslo=h\n", 0644);
    EXPECT_THROW(TKLVPolaczenia::WczytajPlik(Folder + "/brak.ini"), EKLVBladKonfiguracji);
    EXPECT_THROW(TKLVPolaczenia::WczytajPlik(Plik("[Sklep\n")), EKLVBladKonfiguracji);
    EXPECT_THROW(TKLVPolaczenia::WczytajPlik(zPrawem).Znajdz("Sklep"), EKLVBladKonfiguracji);
    EXPECT_THROW(TKLVPolaczenia::WczytajPlik(zPrawem).Znajdz("Inny"), EKLVBladKonfiguracji);
}
