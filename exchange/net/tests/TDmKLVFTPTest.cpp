#include "exchange/net/TDmKLVFTP.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "exchange/net/TFmKLVFTPProgress.h"
#include "exchange/net/testsupport/FtpTestServers.h"

namespace {

class KLVFTPTest : public ::testing::Test {
protected:
    void SetUp() override {
        Lokalny = "/tmp/klvftpmod-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(Lokalny.c_str(), 0755);
        TDmKLVFTP::KatalogProgramu = Lokalny;
    }
    void TearDown() override {
        TDmKLVFTP::KatalogProgramu.clear();
        (void)!system(("rm -rf '" + Lokalny + "'").c_str());
    }
    static TKLVFTPKonfig Ustawienia(const TSerwerFtp& S) {
        TKLVFTPKonfig K;
        K.Host = "127.0.0.1";
        K.Port = S.Port();
        K.Uzytkownik = S.Uzytkownik();
        K.Haslo = S.Haslo();
        K.Pasywny = 1;
        K.KatalogFTP = "./";
        K.TimeoutOdczytu = 5000;
        return K;
    }
    static std::vector<std::string> Kolejka(TFmKLVFTPProgress& P) {
        std::vector<std::string> Wynik;
        while (TKLVMssgRec* R = P.Nastepny()) {
            Wynik.push_back(std::to_string(R->Kod) + " " + R->Tekst + " | " + R->Status);
            delete R;
        }
        return Wynik;
    }
    std::string Lokalny;
};

TEST_F(KLVFTPTest, TheModuleIsReachableByNameFromTheProgramsSymbols) {
    void* Wskaznik = dlsym(RTLD_DEFAULT, "DmKLVFTP");
    EXPECT_EQ(Wskaznik, static_cast<void*>(&DmKLVFTP));
    for (void* Funkcja : {reinterpret_cast<void*>(&TDmKLVFTP::PolaczIWyslijPlik),
                          reinterpret_cast<void*>(&TDmKLVFTP::PolaczIOdbierzPliki),
                          reinterpret_cast<void*>(&TDmKLVFTP::PolaczIPrzetestuj)}) {
        Dl_info Info{};
        ASSERT_NE(dladdr(Funkcja, &Info), 0);
        ASSERT_NE(Info.dli_sname, nullptr) << "not in the dynamic symbol table";
        EXPECT_EQ(dlsym(RTLD_DEFAULT, Info.dli_sname), Funkcja) << Info.dli_sname;
    }
    {
        TDmKLVFTP Modul(nullptr);
        EXPECT_EQ(DmKLVFTP, &Modul);
    }
    EXPECT_EQ(DmKLVFTP, nullptr);
}

TEST_F(KLVFTPTest, SendReportsEveryStepAndRenamesTheTemporaryFile) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    const std::string Plik = Lokalny + "/raport.pdf";
    ZapiszTestowyPlik(Plik, std::string(10000, 'x'));
    TKLVFTPKonfig K = Ustawienia(S);
    K.PlikDoWyslania = Plik;
    TFmKLVFTPProgress Postep(nullptr);
    std::vector<std::string> Log;
    EXPECT_TRUE(TDmKLVFTP::PolaczIWyslijPlik(K, &Postep, [&](const AnsiString& T, bool) { Log.push_back(T); }));
    EXPECT_EQ(CzytajTestowyPlik(S.Katalog() + "/raport.pdf"), std::string(10000, 'x'));
    const auto Komunikaty = Kolejka(Postep);
    ASSERT_FALSE(Komunikaty.empty());
    EXPECT_EQ(Komunikaty.front(), UnicodeToAnsi(u"101 Łączenie z 127.0.0.1 | ..."));
    EXPECT_NE(std::find(Komunikaty.begin(), Komunikaty.end(),
                        UnicodeToAnsi(u"101 Zmieniono nazwę pliku na: raport.pdf | OK")),
              Komunikaty.end());
    EXPECT_NE(std::find(Log.begin(), Log.end(), UnicodeToAnsi(u"Zakończono wysyłanie pliku.")), Log.end());
}

TEST_F(KLVFTPTest, AnEmptyRemoteFileCountsAsAbsent) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    ZapiszTestowyPlik(S.Katalog() + "/pusty.txt", "");
    ZapiszTestowyPlik(S.Katalog() + "/pelny.txt", "1");
    TDmKLVFTP M(nullptr);
    ASSERT_TRUE(M.PolaczFTP(Ustawienia(S)));
    AnsiString Bledy;
    bool Istnieje = true;
    EXPECT_TRUE(M.FTP_FileExists("pusty.txt", Istnieje, Bledy));
    EXPECT_FALSE(Istnieje);
    EXPECT_TRUE(M.FTP_FileExists("pelny.txt", Istnieje, Bledy));
    EXPECT_TRUE(Istnieje);
}

TEST_F(KLVFTPTest, ReceiveTakesEveryMaskInOrderAndDeletesOnTheServer) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    for (const char* N : {"a.xml", "b.pdf", "c.txt"}) ZapiszTestowyPlik(S.Katalog() + "/" + N, N);
    TKLVFTPKonfig K = Ustawienia(S);
    K.Maski = " *.pdf;*.xml ";
    K.KatalogLokalny = Lokalny;
    TDmKLVFTP M(nullptr);
    EXPECT_TRUE(M.OdbierzDowolnyPlik(K));
    ASSERT_EQ(M.Odebrane->Count(), 2);
    EXPECT_EQ(M.Odebrane->Strings(0), "b.pdf");
    EXPECT_EQ(M.Odebrane->Strings(1), "a.xml");
    EXPECT_EQ(CzytajTestowyPlik(Lokalny + "/a.xml"), "a.xml");
    EXPECT_NE(access((S.Katalog() + "/a.xml").c_str(), F_OK), 0);
    EXPECT_EQ(access((S.Katalog() + "/c.txt").c_str(), F_OK), 0);

    TFmKLVFTPProgress Postep(nullptr);
    K.Maski = "*.zip";
    EXPECT_TRUE(TDmKLVFTP::PolaczIOdbierzPliki(K, &Postep, nullptr));
    const auto Komunikaty = Kolejka(Postep);
    EXPECT_NE(std::find(Komunikaty.begin(), Komunikaty.end(), UnicodeToAnsi(u"101 Nie znaleziono plików | ")),
              Komunikaty.end());
}

TEST_F(KLVFTPTest, TheTestLeavesItsFileBesideTheProgramAndRemovesItOnTheServer) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    TFmKLVFTPProgress Postep(nullptr);
    EXPECT_TRUE(TDmKLVFTP::PolaczIPrzetestuj(Ustawienia(S), &Postep, nullptr));
    EXPECT_TRUE(Postep.Zakonczono);
    EXPECT_FALSE(Postep.Blad);
    EXPECT_EQ(Postep.TekstKoncowy, UnicodeToAnsi(u"Test zakończony poprawnie!"));
    EXPECT_EQ(CzytajTestowyPlik(Lokalny + "/test.txt"), "Test FTP\r\n");
    EXPECT_NE(access((S.Katalog() + "/test.txt").c_str(), F_OK), 0);

    ZapiszTestowyPlik(Lokalny + "/test.txt", "moj wlasny");
    EXPECT_TRUE(TDmKLVFTP::PolaczIPrzetestuj(Ustawienia(S), nullptr, nullptr));
    EXPECT_EQ(CzytajTestowyPlik(Lokalny + "/test.txt"), "moj wlasny") << "an existing file is left as it is";
}

TEST_F(KLVFTPTest, AFailedConnectFailsEveryJob) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    TKLVFTPKonfig K = Ustawienia(S);
    K.Haslo = "zle";
    TFmKLVFTPProgress Postep(nullptr);
    EXPECT_FALSE(TDmKLVFTP::PolaczIWyslijPlik(K, &Postep, nullptr));
    EXPECT_TRUE(Postep.Blad);
    EXPECT_FALSE(TDmKLVFTP::PolaczIOdbierzPliki(K, nullptr, nullptr));
    EXPECT_FALSE(TDmKLVFTP::PolaczIPrzetestuj(K, nullptr, nullptr));
}

}  // namespace
