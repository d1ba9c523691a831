// A run killed with SIGKILL in the middle of an order, in a forked child
// with a connection of its own: before the order's commit and after it, or
// as it begins a file, before its first order. The next run finds the order
// wholly in the database or wholly absent, and finishes the file: it
// imports what is missing, takes what the killed run wrote as done without
// a reject line, and the file leaves the import folder with one archive
// copy. The same file delivered again afterwards is another delivery, whose
// orders are refused as present.
#include <signal.h>
#include <sys/wait.h>

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>

#include "exchange/import/detail/PlikZamowien_p.h"
#include "exchange/import/tests/ImportTestSupport.h"
#include "library/data/TMOdbcLink.h"

using namespace import_test;

namespace {

class PrzerwanyImport : public TImportTestu {
protected:
    // The shop's folder copied to ANowy after a kill, the order file APlik in
    // the old one gone and the setting pointed at the copy, as an administrator
    // moves the exchange to another disk; the copy's path.
    std::string PrzeniesDoKopii(TFolderTestu& ANowy, const std::string& APlik) {
        const std::string kopia = ANowy.Plik("zamowienia");
        std::filesystem::copy(FFolder.Sciezka(), kopia, std::filesystem::copy_options::recursive);
        std::filesystem::remove(FFolder.Plik(APlik));
        Konfig.KatImportu = kopia;
        return kopia;
    }
    // Runs the import in a child that kills itself when it logs a line that
    // begins with APunkt; true when it died so. APolaczenie is the name the
    // service reaches the database by.
    bool UruchomIZabij(const std::string& APunkt, const char* APolaczenie = "Test") {
        return UruchomWDziecku(
            APolaczenie, [](TMOdbcLink&) {},
            [&](const AnsiString& ALinia) {
                if (AnsiToUtf8(ALinia).rfind(APunkt, 0) == 0) raise(SIGKILL);
            });
    }
    // The same, the child killed as it begins the file: when its first order
    // asks the database for an earlier copy of itself, after the run logged
    // "Rozpoczynam import pliku" and before any order of the file was read
    // from the database or stored.
    bool UruchomIZabijNaPoczatkuPliku(const char* APolaczenie) {
        return UruchomWDziecku(
            APolaczenie,
            [](TMOdbcLink& ALink) {
                ALink.OnQuery = [adapt = ALink.OnQuery](TMCustomDBLink* L, AnsiString& AText, TMParams* P,
                                                        TMQueryContext C, const Exception* E) {
                    if (C == qcBeforeOpen && AText.find("D.DokId from Dok D") != std::string::npos) raise(SIGKILL);
                    if (adapt) adapt(L, AText, P, C, E);
                };
            },
            [](const AnsiString&) {});
    }
    // The import in a forked child of a connection of its own, the link
    // set up by AUstaw and every log line given to ANaLinie; true when the
    // child died by SIGKILL.
    template <typename TUstaw, typename TNaLinie>
    bool UruchomWDziecku(const char* APolaczenie, TUstaw AUstaw, TNaLinie ANaLinie) {
        const pid_t pid = fork();
        if (pid == 0) {
            TPolaczenieTestu polaczenie(APolaczenie);
            AUstaw(*polaczenie.Baza.GetLink());
            SklIntImporter importer(polaczenie.Wykazy.get(), &Konfig,
                                    [&](const AnsiString& t, int, bool) { ANaLinie(t); });
            importer.WykonajImport();
            _exit(3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // One whole import run of the service under the connection name
    // APolaczenie, its lines in this fixture's log.
    void Importuj(const char* APolaczenie) {
        Log.clear();
        TPolaczenieTestu polaczenie(APolaczenie);
        SklIntImporter importer(polaczenie.Wykazy.get(), &Konfig, Zapisuj());
        importer.NazwaDanychDostawy = "dane_dostawy";
        importer.NazwaDanychFaktury = "dane_faktury_vat";
        importer.WykonajImport();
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

namespace {

// A file of NZamowien orders from Pierwsze on.
std::string PlikZamowien(int Pierwsze, int NZamowien) {
    std::vector<std::string> zamowienia;
    for (int i = 0; i < NZamowien; ++i) zamowienia.push_back(Zamowienie(Pierwsze + i));
    return Plik(zamowienia);
}

// The shop order ids refused as present in a reject file.
std::set<int> OdrzuconeJakoObecne(const std::string& Odrzuty) {
    std::set<int> ids;
    const std::regex obecny("exDokId: ([0-9]+) istnieje już w bazie");
    for (auto it = std::sregex_iterator(Odrzuty.begin(), Odrzuty.end(), obecny); it != std::sregex_iterator(); ++it)
        ids.insert(std::stoi((*it)[1]));
    return ids;
}

std::set<int> Zakres(int Od, int Do) {
    std::set<int> ids;
    for (int i = Od; i <= Do; ++i) ids.insert(i);
    return ids;
}

}  // namespace

// After the kill the shop's folder is copied to another disk and the
// setting pointed at the copy: the file is this exchange's delivery
// wherever its folder now is, and the orders the killed run wrote are done.
TEST_P(PrzerwanyImport, TheFolderCopiedElsewhereAfterAKillRefusesNoOrder) {
    const std::string tresc = PlikZamowien(941, 20);
    Polozt("c", tresc);
    ASSERT_TRUE(UruchomIZabij("Zapisano dokument zamówienia: WWW/953"));
    ASSERT_EQ(IleZamowien(), 12);
    TFolderTestu nowy;
    const std::string kopia = PrzeniesDoKopii(nowy, "imp_dok_0001_c.xml");
    Uruchom();
    EXPECT_EQ(IleZamowien(), 20) << CalyLog();
    for (int nr = 941; nr <= 960; ++nr) EXPECT_GT(DokId(nr), 0) << nr;
    EXPECT_FALSE(std::filesystem::exists(kopia + "/imp_dok_0001_c.xml"));
    EXPECT_FALSE(std::filesystem::exists(kopia + "/err_imp_dok_0001_c.xml"))
        << CzytajBajty(kopia + "/err_imp_dok_0001_c.xml");
    EXPECT_FALSE(Zalogowano("istnieje już w bazie")) << CalyLog();
    EXPECT_TRUE(Zalogowano("Dokument o exDokId: 952 został zapisany przy przerwanym wcześniej imporcie tego pliku."))
        << CalyLog();
}

// The database refuses the record of the reader that takes a file over (a
// rule of its own, a trigger): the file stays whole for the next run, with
// no order of it refused or stored twice, and the next run finishes it.
TEST_P(PrzerwanyImport, AReaderTakingAFileOverThatCannotBeRecordedLeavesTheFileWholeForTheNextRun) {
    const bool sqlite = Baza->Silnik() == TKLVSilnik::Sqlite;
    const std::string tresc = PlikZamowien(981, 8);
    Polozt("o", tresc);
    ASSERT_TRUE(UruchomIZabij("Zapisano dokument zamówienia: WWW/985"));
    ASSERT_EQ(IleZamowien(), 4);
    TFolderTestu nowy;
    const std::string kopia = PrzeniesDoKopii(nowy, "imp_dok_0001_o.xml");
    if (sqlite) {
        Baza->Wykonaj(
            "create trigger odmowa_czytelnika before insert on PlikImportu when new.NazwaPliku like '/%' "
            "begin select raise(abort, 'odmowa zapisu'); end");
    } else {
        Baza->Wykonaj(
            "create or replace function odmowa_czytelnika() returns trigger language plpgsql as $$ begin if "
            "new.NazwaPliku like '/%' then raise exception 'odmowa zapisu'; end if; return new; end $$");
        Baza->Wykonaj(
            "create trigger odmowa_czytelnika before insert on PlikImportu for each row execute function "
            "odmowa_czytelnika()");
    }
    Uruchom();
    EXPECT_TRUE(Zalogowano("odmowa zapisu", 0)) << CalyLog();
    EXPECT_TRUE(Zalogowano("plik pozostaje w katalogu importu i zostanie odczytany ponownie", 0)) << CalyLog();
    EXPECT_TRUE(CzytajBajty(kopia + "/imp_dok_0001_o.xml") == tresc) << "the file is no longer as it came";
    EXPECT_FALSE(std::filesystem::exists(kopia + "/err_imp_dok_0001_o.xml"))
        << CzytajBajty(kopia + "/err_imp_dok_0001_o.xml");
    EXPECT_EQ(IleZamowien(), 4);
    Baza->Wykonaj(sqlite ? "drop trigger odmowa_czytelnika" : "drop function odmowa_czytelnika() cascade");
    Uruchom();
    EXPECT_EQ(IleZamowien(), 8) << CalyLog();
    for (int nr = 981; nr <= 988; ++nr) EXPECT_GT(DokId(nr), 0) << nr;
    EXPECT_FALSE(std::filesystem::exists(kopia + "/imp_dok_0001_o.xml"));
    EXPECT_FALSE(std::filesystem::exists(kopia + "/err_imp_dok_0001_o.xml"))
        << CzytajBajty(kopia + "/err_imp_dok_0001_o.xml");
    EXPECT_FALSE(Zalogowano("istnieje już w bazie")) << CalyLog();
}

// The service is upgraded while a file it was killed in waits, its orders
// stored under the key of the version before (the folder's inode number,
// the name and the bytes). The new version finishes it in its folder, is
// killed again, and the folder is then copied: still nothing is refused.
TEST_P(PrzerwanyImport, AnUpgradeInTheMiddleOfAnInterruptedImportFinishesItWhereverItsFolderGoesLater) {
    const std::string tresc = PlikZamowien(961, 10);
    Polozt("g", tresc);
    ASSERT_TRUE(UruchomIZabij("Zapisano dokument zamówienia: WWW/965"));
    ASSERT_EQ(IleZamowien(), 4);
    struct stat folder {};
    ASSERT_EQ(stat(FFolder.Sciezka().c_str(), &folder), 0);
    const std::string dawny = std::to_string(folder.st_ino) + '\0' + "imp_dok_0001_g.xml" + '\0' +
                              std::string(klv_import::SkrotSha256(tresc));
    Baza->Wykonaj("update DokPlikImportu set SkrotPliku = '" + std::string(klv_import::SkrotSha256(dawny)) + "'");
    ASSERT_TRUE(UruchomIZabij("Zapisano dokument zamówienia: WWW/969"));
    ASSERT_EQ(IleZamowien(), 8);
    TFolderTestu nowy;
    const std::string kopia = PrzeniesDoKopii(nowy, "imp_dok_0001_g.xml");
    Uruchom();
    EXPECT_EQ(IleZamowien(), 10) << CalyLog();
    EXPECT_FALSE(std::filesystem::exists(kopia + "/err_imp_dok_0001_g.xml"))
        << CzytajBajty(kopia + "/err_imp_dok_0001_g.xml");
    EXPECT_FALSE(Zalogowano("istnieje już w bazie")) << CalyLog();
    EXPECT_EQ(Liczba("select count(distinct SkrotPliku) from DokPlikImportu"), 1);
}

// A second exchange, a service under a connection name of its own with a
// folder of its own, gets the same file: the orders the first one's killed
// run wrote are the first one's, refused to the second as present, and the
// first finishes its file refusing only what the second stored meanwhile.
TEST_P(PrzerwanyImport, AnotherExchangesFolderWithTheSameFileKeepsItsOwnDelivery) {
    const std::string tresc = PlikZamowien(971, 6);
    Polozt("e", tresc);
    ASSERT_TRUE(UruchomIZabij("Zapisano dokument zamówienia: WWW/974"));
    ASSERT_EQ(IleZamowien(), 3);
    DodajPolaczenie("Drugie");
    TFolderTestu drugi;
    ASSERT_EQ(mkdir(drugi.Plik("arch").c_str(), 0755), 0);
    ZapiszBajty(drugi.Plik("imp_dok_0001_e.xml"), tresc);
    {
        TPolaczenieTestu polaczenie("Drugie");
        SkIntKLVKonfig konfig;
        konfig.Wczytaj(polaczenie.Wykazy.get());
        konfig.KatImportu = drugi.Sciezka();
        konfig.KatArchiwum = drugi.Plik("arch");
        konfig.KopiaDoArchiwum = true;
        konfig.PolskieZnaki = KLV_ZNAKI_UTF8;
        konfig.CzasUstaleniaPlikuZamowien = 0;
        SklIntImporter importer(polaczenie.Wykazy.get(), &konfig, Zapisuj());
        importer.NazwaDanychDostawy = "dane_dostawy";
        importer.NazwaDanychFaktury = "dane_faktury_vat";
        importer.WykonajImport();
    }
    EXPECT_EQ(OdrzuconeJakoObecne(CzytajBajty(drugi.Plik("err_imp_dok_0001_e.xml"))), Zakres(971, 973)) << CalyLog();
    EXPECT_EQ(IleZamowien(), 6);
    Uruchom();
    EXPECT_EQ(OdrzuconeJakoObecne(Czytaj("err_imp_dok_0001_e.xml")), Zakres(974, 976)) << CalyLog();
    EXPECT_FALSE(Jest("imp_dok_0001_e.xml"));
    for (int nr = 971; nr <= 976; ++nr)
        EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and Param1 = " + std::to_string(nr)), 1) << nr;
}

namespace {

// Who reads an interrupted file next: the service that read it last, on a
// copy of its folder on another disk (Kopia), or a service under another
// connection name on the folder as it is (a standby), or the same service
// started again on it. NaPoczatku: that reader is killed as it begins the
// file, before its first order.
struct TPrzejecie {
    const char* Polaczenie;
    bool Kopia;
    bool NaPoczatku = false;
};

struct TPrzejeciaPliku {
    const char* Opis;
    std::vector<TPrzejecie> Przejecia;
};

}  // namespace

// The file is taken over more than once, each reader killed in the middle
// of it after some orders of its own, or as it begins it: whichever chain
// of copies and standbys takes it, the last reader finishes it with every
// order stored once and none refused, and the same file sent again
// afterwards is a new delivery, all of whose orders are refused as present,
// whichever reader of the chain gets it.
TEST_P(PrzerwanyImport, AFileTakenOverTwiceByCopyOrStandbyFinishesWithoutARefusal) {
    DodajPolaczenie("Drugie");
    DodajPolaczenie("Trzecie");
    const std::vector<TPrzejeciaPliku> przypadki = {
        {"copied, then a standby", {{"Test", true}, {"Drugie", false}}},
        {"a standby, then copied for it", {{"Drugie", false}, {"Drugie", true}}},
        {"a standby, then copied for the first service", {{"Drugie", false}, {"Test", true}}},
        {"copied twice", {{"Test", true}, {"Test", true}}},
        {"two standbys", {{"Drugie", false}, {"Trzecie", false}}},
        {"copied, a standby, copied for it", {{"Test", true}, {"Drugie", false}, {"Drugie", true}}},
        // The reader that links the next one to the orders stored wrote
        // none of its own.
        {"copied and killed as it begins, then a standby", {{"Test", true, true}, {"Drugie", false}}},
        {"copied and killed as it begins twice, then a standby",
         {{"Test", true, true}, {"Test", false, true}, {"Drugie", false}}},
        {"a standby killed as it begins, then copied for it", {{"Drugie", false, true}, {"Drugie", true}}},
    };
    // Each reader writes this many orders before it is killed.
    constexpr int NaCzytelnika = 4;
    int przypadek = 0;
    for (const TPrzejeciaPliku& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        ++przypadek;
        const int pierwsze = 1000 * przypadek + 1;
        const int ile = NaCzytelnika * static_cast<int>(p.Przejecia.size() + 1);
        const std::string nazwa = "imp_dok_0001_t" + std::to_string(przypadek) + ".xml";
        const std::string tresc = PlikZamowien(pierwsze, ile);
        std::vector<std::unique_ptr<TFolderTestu>> dyski;
        dyski.push_back(std::make_unique<TFolderTestu>());
        std::string folder = dyski.back()->Sciezka();
        Konfig.KatImportu = folder;
        ZapiszBajty(folder + "/" + nazwa, tresc);
        const char* czyta = "Test";
        bool naPoczatku = false;
        int zapisane = 0;
        for (size_t k = 0; k <= p.Przejecia.size(); ++k) {
            if (k > 0) {
                const TPrzejecie& przejecie = p.Przejecia[k - 1];
                if (przejecie.Kopia) {
                    dyski.push_back(std::make_unique<TFolderTestu>());
                    const std::string kopia = dyski.back()->Plik("zamowienia");
                    std::filesystem::copy(folder, kopia, std::filesystem::copy_options::recursive);
                    std::filesystem::remove(folder + "/" + nazwa);
                    folder = kopia;
                    Konfig.KatImportu = folder;
                }
                czyta = przejecie.Polaczenie;
                naPoczatku = przejecie.NaPoczatku;
            }
            if (k == p.Przejecia.size()) break;
            if (naPoczatku) {
                ASSERT_TRUE(UruchomIZabijNaPoczatkuPliku(czyta));
            } else {
                zapisane += NaCzytelnika;
                ASSERT_TRUE(
                    UruchomIZabij("Zapisano dokument zamówienia: WWW/" + std::to_string(pierwsze + zapisane), czyta));
            }
            ASSERT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and Param1 >= " + std::to_string(pierwsze)),
                      zapisane);
        }
        Importuj(czyta);
        for (int nr = pierwsze; nr < pierwsze + ile; ++nr)
            EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and Param1 = " + std::to_string(nr)), 1) << nr;
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + nazwa)) << CalyLog();
        EXPECT_FALSE(std::filesystem::exists(folder + "/err_" + nazwa)) << CzytajBajty(folder + "/err_" + nazwa);
        EXPECT_FALSE(Zalogowano("istnieje już w bazie")) << CalyLog();
        EXPECT_EQ(Liczba("select count(distinct SkrotPliku) from DokPlikImportu where NazwaPliku = '" + nazwa + "'"),
                  1);
        // The shop sends the very same file again, and the first service
        // reads it from yet another copy of the folder: it is known to have
        // been finished, though by another reader.
        dyski.push_back(std::make_unique<TFolderTestu>());
        Konfig.KatImportu = dyski.back()->Sciezka();
        ZapiszBajty(Konfig.KatImportu + "/" + nazwa, tresc);
        Importuj("Test");
        EXPECT_EQ(OdrzuconeJakoObecne(CzytajBajty(Konfig.KatImportu + "/err_" + nazwa)),
                  Zakres(pierwsze, pierwsze + ile - 1))
            << CalyLog();
    }
}

INSTANTIATE_TEST_SUITE_P(Silniki, PrzerwanyImport, ::testing::Values("sqlite", "postgresql"));
