/*
 * Runs the FTP module's send, receive and self-test jobs against a scripted local server and
 * checks the returned result, the files on both sides and the messages queued for the progress
 * form. A typical test starts a server, turns its port and login into a configuration, runs one
 * job and then drains the queue. The fixture points the module's static program directory at a
 * scratch directory, so tests in one process must run one after another. When the server cannot
 * start, the test is skipped with the server's reason.
 */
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
        // The process id and the test name keep directories apart when several test processes run
        // at once, for example /tmp/klvftpmod-4242-AnEmptyRemoteFileCountsAsAbsent for process
        // 4242.
        Lokalny = "/tmp/klvftpmod-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(Lokalny.c_str(), 0755);
        TDmKLVFTP::KatalogProgramu = Lokalny;
    }
    void TearDown() override {
        // The static outlives the test, so it is cleared before the directory it names is removed.
        TDmKLVFTP::KatalogProgramu.clear();
        (void)!system(("rm -rf '" + Lokalny + "'").c_str());
    }
    static TKLVFTPKonfig Ustawienia(const TSerwerFtp& S) {
        TKLVFTPKonfig k;
        k.Host = "127.0.0.1";
        k.Port = S.Port();
        k.Uzytkownik = S.Uzytkownik();
        k.Haslo = S.Haslo();
        k.Pasywny = 1;
        k.KatalogFTP = "./";
        k.TimeoutOdczytu = 60000;  // a bound for a server that hangs, not for a busy machine
        return k;
    }
    static std::vector<std::string> Kolejka(TFmKLVFTPProgress& P) {
        std::vector<std::string> wynik;
        // Nastepny hands over ownership, so each record is deleted here, and null ends the loop. A
        // record with code 101, a text and status OK becomes "101 text | OK", the form the tests
        // compare with.
        while (TKLVMssgRec* r = P.Nastepny()) {
            wynik.push_back(std::to_string(r->Kod) + " " + r->Tekst + " | " + r->Status);
            delete r;
        }
        return wynik;
    }
    std::string Lokalny;
};

TEST_F(KLVFTPTest, TheModuleIsReachableByNameFromTheProgramsSymbols) {
    void* wskaznik = dlsym(RTLD_DEFAULT, "DmKLVFTP");
    // Compares the address of the global pointer, not its value, so this holds while no module
    // exists and the pointer is null.
    EXPECT_EQ(wskaznik, static_cast<void*>(&DmKLVFTP));
    for (void* funkcja : {reinterpret_cast<void*>(&TDmKLVFTP::PolaczIWyslijPlik),
                          reinterpret_cast<void*>(&TDmKLVFTP::PolaczIOdbierzPliki),
                          reinterpret_cast<void*>(&TDmKLVFTP::PolaczIPrzetestuj)}) {
        // Goes from address to mangled name and back to the address. dladdr finds a name only for
        // symbols in the dynamic table, so the test program has to export its own, and dli_sname
        // is null otherwise.
        Dl_info info{};
        ASSERT_NE(dladdr(funkcja, &info), 0);
        ASSERT_NE(info.dli_sname, nullptr) << "not in the dynamic symbol table";
        EXPECT_EQ(dlsym(RTLD_DEFAULT, info.dli_sname), funkcja) << info.dli_sname;
    }
    {
        // Construction publishes the object in the global pointer and destruction resets it to
        // null. The inner block ends the object's life before the last check.
        TDmKLVFTP modul(nullptr);
        EXPECT_EQ(DmKLVFTP, &modul);
    }
    EXPECT_EQ(DmKLVFTP, nullptr);
}

TEST_F(KLVFTPTest, SendReportsEveryStepAndRenamesTheTemporaryFile) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    const std::string plik = Lokalny + "/raport.pdf";
    ZapiszTestowyPlik(plik, std::string(10000, 'x'));
    TKLVFTPKonfig k = Ustawienia(s);
    k.PlikDoWyslania = plik;
    TFmKLVFTPProgress postep(nullptr);
    std::vector<std::string> log;
    EXPECT_TRUE(TDmKLVFTP::PolaczIWyslijPlik(k, &postep, [&](const AnsiString& T, bool) { log.push_back(T); }));
    EXPECT_EQ(CzytajTestowyPlik(s.Katalog() + "/raport.pdf"), std::string(10000, 'x'));
    const auto komunikaty = Kolejka(postep);
    ASSERT_FALSE(komunikaty.empty());
    EXPECT_EQ(komunikaty.front(), UnicodeToAnsi(u"101 Łączenie z 127.0.0.1 | ..."));
    // Searched for rather than indexed, because only the connecting message has a fixed place, at
    // the front. The rename message shows that the data went up under another name first.
    EXPECT_NE(std::find(komunikaty.begin(), komunikaty.end(),
                        UnicodeToAnsi(u"101 Zmieniono nazwę pliku na: raport.pdf | OK")),
              komunikaty.end());
    EXPECT_NE(std::find(log.begin(), log.end(), UnicodeToAnsi(u"Zakończono wysyłanie pliku.")), log.end());
}

TEST_F(KLVFTPTest, AnEmptyRemoteFileCountsAsAbsent) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    ZapiszTestowyPlik(s.Katalog() + "/pusty.txt", "");
    ZapiszTestowyPlik(s.Katalog() + "/pelny.txt", "1");
    TDmKLVFTP m(nullptr);
    ASSERT_TRUE(m.PolaczFTP(Ustawienia(s)));
    AnsiString bledy;
    // Starts as true so that the false expected below can only come from the call. The return
    // value says whether the question could be answered, and this flag carries the answer.
    bool istnieje = true;
    EXPECT_TRUE(m.FTP_FileExists("pusty.txt", istnieje, bledy));
    EXPECT_FALSE(istnieje);
    EXPECT_TRUE(m.FTP_FileExists("pelny.txt", istnieje, bledy));
    EXPECT_TRUE(istnieje);
}

TEST_F(KLVFTPTest, ReceiveTakesEveryMaskInOrderAndDeletesOnTheServer) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    // Each file holds its own name as content, so a mix-up between downloads would show in the
    // comparison below.
    for (const char* n : {"a.xml", "b.pdf", "c.txt"}) ZapiszTestowyPlik(s.Katalog() + "/" + n, n);
    TKLVFTPKonfig k = Ustawienia(s);
    // The spaces at both ends must not spoil the first or last mask. Results follow the order of
    // the masks, not of the names: b.pdf comes before a.xml, and c.txt matches neither mask and
    // stays on the server.
    k.Maski = " *.pdf;*.xml ";
    k.KatalogLokalny = Lokalny;
    TDmKLVFTP m(nullptr);
    EXPECT_TRUE(m.OdbierzDowolnyPlik(k));
    ASSERT_EQ(m.Odebrane->Count(), 2);
    EXPECT_EQ(m.Odebrane->Strings(0), "b.pdf");
    EXPECT_EQ(m.Odebrane->Strings(1), "a.xml");
    EXPECT_EQ(CzytajTestowyPlik(Lokalny + "/a.xml"), "a.xml");
    EXPECT_NE(access((s.Katalog() + "/a.xml").c_str(), F_OK), 0);
    EXPECT_EQ(access((s.Katalog() + "/c.txt").c_str(), F_OK), 0);

    TFmKLVFTPProgress postep(nullptr);
    // A mask that matches nothing is still a success; the progress form just gets a message saying
    // so.
    k.Maski = "*.zip";
    EXPECT_TRUE(TDmKLVFTP::PolaczIOdbierzPliki(k, &postep, nullptr));
    const auto komunikaty = Kolejka(postep);
    EXPECT_NE(std::find(komunikaty.begin(), komunikaty.end(), UnicodeToAnsi(u"101 Nie znaleziono plików | ")),
              komunikaty.end());
}

TEST_F(KLVFTPTest, TheTestLeavesItsFileBesideTheProgramAndRemovesItOnTheServer) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    TFmKLVFTPProgress postep(nullptr);
    EXPECT_TRUE(TDmKLVFTP::PolaczIPrzetestuj(Ustawienia(s), &postep, nullptr));
    EXPECT_TRUE(postep.Zakonczono);
    EXPECT_FALSE(postep.Blad);
    EXPECT_EQ(postep.TekstKoncowy, UnicodeToAnsi(u"Test zakończony poprawnie!"));
    EXPECT_EQ(CzytajTestowyPlik(Lokalny + "/test.txt"), "Test FTP\r\n");
    EXPECT_NE(access((s.Katalog() + "/test.txt").c_str(), F_OK), 0);

    // Different content is put in place before the second run, so an overwrite or a deletion would
    // be noticed. This run also passes null for both the form and the log.
    ZapiszTestowyPlik(Lokalny + "/test.txt", "moj wlasny");
    EXPECT_TRUE(TDmKLVFTP::PolaczIPrzetestuj(Ustawienia(s), nullptr, nullptr));
    EXPECT_EQ(CzytajTestowyPlik(Lokalny + "/test.txt"), "moj wlasny") << "an existing file is left as it is";
}

TEST_F(KLVFTPTest, AFailedConnectFailsEveryJob) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    TKLVFTPKonfig k = Ustawienia(s);
    // A wrong password makes the login fail, and all three jobs must return false. Only the first
    // has a form on which the error flag can be seen.
    k.Haslo = "zle";
    TFmKLVFTPProgress postep(nullptr);
    EXPECT_FALSE(TDmKLVFTP::PolaczIWyslijPlik(k, &postep, nullptr));
    EXPECT_TRUE(postep.Blad);
    EXPECT_FALSE(TDmKLVFTP::PolaczIOdbierzPliki(k, nullptr, nullptr));
    EXPECT_FALSE(TDmKLVFTP::PolaczIPrzetestuj(k, nullptr, nullptr));
}

}  // namespace
