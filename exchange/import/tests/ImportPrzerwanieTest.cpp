// A run killed with SIGKILL in the middle of an order, in a forked child
// with a connection of its own: before the order's commit and after it. The
// next run finds the order wholly in the database or wholly absent, and
// finishes the file: it imports what is missing, takes what the killed run
// wrote as done without a reject line, and the file leaves the import
// folder with one archive copy. The same file delivered again afterwards is
// another delivery, whose orders are refused as present.
#include <signal.h>
#include <sys/wait.h>

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "exchange/import/detail/PlikZamowien_p.h"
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
    // The first order, written before the kill, is this file's own.
    EXPECT_FALSE(Jest("err_imp_dok_0001_k.xml")) << Czytaj("err_imp_dok_0001_k.xml");
    EXPECT_TRUE(Zalogowano("Dokument o exDokId: 901 został zapisany przy przerwanym wcześniej imporcie tego pliku."));
}

TEST_P(PrzerwanyImport, KilledAfterTheCommitTheOrderIsWhollyInAndTakenAsDoneOnce) {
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
    EXPECT_FALSE(Jest("err_imp_dok_0001_k.xml"));
    Uruchom();
    EXPECT_TRUE(Zalogowano("Nie znaleziono nowych plików do importu", 4));
    // The shop sends the very same file again: a new delivery.
    Polozt("k", Plik({Zamowienie(911)}));
    Uruchom();
    EXPECT_EQ(IleZamowien(), 1);
    EXPECT_NE(Czytaj("err_imp_dok_0001_k.xml").find("exDokId: 911 istnieje już w bazie"), std::string::npos);
}

// The same order in another file is the shop sending it twice, even while
// the first file is still waiting to be finished.
TEST_P(PrzerwanyImport, AnOrderWrittenFromAnotherFileIsRefusedAsPresent) {
    Polozt("a", Plik({Zamowienie(921), Zamowienie(922)}));
    ASSERT_TRUE(UruchomIZabij("Zapisano dokument zamówienia: WWW/922"));
    ASSERT_GT(DokId(921), 0);
    // The other file is listed after the interrupted one: "a" then "b".
    Polozt("b", Plik({Zamowienie(921)}, "T2"));
    Uruchom();
    EXPECT_EQ(IleZamowien(), 2);
    EXPECT_FALSE(Jest("err_imp_dok_0001_a.xml"));
    EXPECT_NE(Czytaj("err_imp_dok_0001_b.xml").find("exDokId: 921 istnieje już w bazie"), std::string::npos);
}

// After the kill the folder is reached by another path (a standby's other
// mount point, a link re-pointed to it): the orders the killed run wrote are still
// this file's own, and none is refused as present.
TEST_P(PrzerwanyImport, TheFolderReachedByAnotherPathAfterAKillRefusesNoOrder) {
    const std::string tresc = Plik({Zamowienie(921), Zamowienie(922), Zamowienie(923)});
    Polozt("p", tresc);
    ASSERT_TRUE(UruchomIZabij("Zapisano dokument zamówienia: WWW/923"));
    ASSERT_GT(DokId(922), 0);
    // A second mount point of the folder: its resolved path is another.
    TFolderTestu drugi;
    const std::string inna = drugi.Plik("inna_droga");
    ASSERT_EQ(mkdir(inna.c_str(), 0755), 0);
    if (mount(FFolder.Sciezka().c_str(), inna.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "the folder cannot be mounted a second time here (" << strerror(errno) << ")";
    Konfig.KatImportu = inna;
    Uruchom();
    umount2(inna.c_str(), MNT_DETACH);
    EXPECT_EQ(IleZamowien(), 3) << CalyLog();
    EXPECT_FALSE(Jest("err_imp_dok_0001_p.xml")) << Czytaj("err_imp_dok_0001_p.xml");
    EXPECT_FALSE(Jest("imp_dok_0001_p.xml"));
    EXPECT_FALSE(Zalogowano("istnieje już w bazie")) << CalyLog();
}

// Orders stored by an earlier version, whose record of the file took the
// folder's path in, are found as well while the folder stays where it was.
TEST_P(PrzerwanyImport, AnInterruptedFileRecordedInTheEarlierFormIsFinishedWithoutARefusal) {
    const std::string tresc = Plik({Zamowienie(931), Zamowienie(932)});
    Polozt("d", tresc);
    ASSERT_TRUE(UruchomIZabij("Zapisano dokument zamówienia: WWW/932"));
    ASSERT_GT(DokId(931), 0);
    char* folder = realpath(FFolder.Sciezka().c_str(), nullptr);
    ASSERT_NE(folder, nullptr);
    const std::string dawny =
        std::string(folder) + '\0' + "imp_dok_0001_d.xml" + '\0' + std::string(klv_import::SkrotSha256(tresc));
    free(folder);
    Baza->Wykonaj("update DokPlikImportu set SkrotPliku = '" + std::string(klv_import::SkrotSha256(dawny)) + "'");
    Uruchom();
    EXPECT_EQ(IleZamowien(), 2) << CalyLog();
    EXPECT_FALSE(Jest("err_imp_dok_0001_d.xml")) << Czytaj("err_imp_dok_0001_d.xml");
    EXPECT_TRUE(Zalogowano("Dokument o exDokId: 931 został zapisany przy przerwanym wcześniej imporcie tego pliku."))
        << CalyLog();
}

INSTANTIATE_TEST_SUITE_P(Silniki, PrzerwanyImport, ::testing::Values("sqlite", "postgresql"));
