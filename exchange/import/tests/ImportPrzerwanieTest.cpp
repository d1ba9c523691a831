// A run killed with SIGKILL in the middle of an order, in a forked child
// with a connection of its own: before the order's commit and after it. The
// next run finds the order wholly in the database or wholly absent, and
// handles the file once: it imports the order, or refuses it as present,
// and the file leaves the import folder with one archive copy.
#include <signal.h>
#include <sys/wait.h>

#include "exchange/import/tests/ImportTestSupport.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"

using namespace import_test;

namespace {

class PrzerwanyImport : public TImportTestu {
protected:
    // Runs the import in a child that kills itself when it logs a line that
    // begins with APunkt; true when it died so.
    bool UruchomIZabij(const std::string& APunkt) {
        const pid_t pid = fork();
        if (pid == 0) {
            TKLVBazaDanych baza(21, "test", 0);
            baza.PolaczBezOkna("Test", "", true);
            TKLVBiblioteki biblioteki(21);
            TDmKLVWDWykazy wykazy(nullptr, &biblioteki, &baza, nullptr);
            wykazy.WczytajKonfiguracje();
            SklIntImporter importer(&wykazy, &Konfig, [&](const AnsiString& t, int, bool) {
                if (AnsiToUtf8(t).rfind(APunkt, 0) == 0) raise(SIGKILL);
            });
            importer.WykonajImport();
            _exit(3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
};

}  // namespace

TEST_P(PrzerwanyImport, KilledBeforeTheCommitTheOrderIsAbsentAndTheNextRunImportsItOnce) {
    Polozt("k", Plik({Zamowienie(901), Zamowienie(902)}));
    ASSERT_TRUE(UruchomIZabij("Zapisano dokument zamówienia: WWW/902"));
    EXPECT_GT(DokId(901), 0) << "the first order was committed before";
    EXPECT_EQ(DokId(902), -1);
    EXPECT_EQ(Liczba("select count(*) from PozDok where DokId not in (select DokId from Dok)"), 0);
    EXPECT_TRUE(Jest("imp_dok_0001_k.xml"));
    Uruchom();
    EXPECT_GT(DokId(902), 0) << CalyLog();
    EXPECT_EQ(IleZamowien(), 2);
    EXPECT_EQ(Liczba("select count(*) from PozDok where DokId = " + std::to_string(DokId(902))), 2);
    EXPECT_FALSE(Jest("imp_dok_0001_k.xml"));
    EXPECT_TRUE(Jest("arch/imp_dok_0001_k.xml_arch"));
    // The first order, written before the kill, is refused once as present.
    const std::string bledy = Czytaj("err_imp_dok_0001_k.xml");
    EXPECT_NE(bledy.find("exDokId: 901 istnieje już w bazie"), std::string::npos) << bledy;
    EXPECT_EQ(bledy.find("902"), std::string::npos);
}

TEST_P(PrzerwanyImport, KilledAfterTheCommitTheOrderIsWhollyInAndRefusedOnceAsPresent) {
    Polozt("k", Plik({Zamowienie(911)}));
    ASSERT_TRUE(UruchomIZabij("Rozpoczynam eksport dokumentu zamówienia: WWW/911"));
    const int dok = DokId(911);
    ASSERT_GT(dok, 0);
    EXPECT_EQ(Liczba("select count(*) from PozDok where DokId = " + std::to_string(dok)), 2);
    EXPECT_TRUE(Jest("imp_dok_0001_k.xml"));
    Uruchom();
    EXPECT_EQ(IleZamowien(), 1);
    EXPECT_EQ(DokId(911), dok);
    EXPECT_FALSE(Jest("imp_dok_0001_k.xml"));
    EXPECT_NE(Czytaj("err_imp_dok_0001_k.xml").find("exDokId: 911 istnieje już w bazie"), std::string::npos);
    Uruchom();
    EXPECT_TRUE(Zalogowano("Nie znaleziono nowych plików do importu", 4));
}

INSTANTIATE_TEST_SUITE_P(Silniki, PrzerwanyImport, ::testing::Values("sqlite", "postgresql"));
