/*
 * Checks how an exporter remembers what it has already sent and how it keeps its archive folder
 * short. The comparing tests fill Wyslane (sent) and Biezace (current) by hand, let
 * PorownajZeStanem cut the current table down to what must go out, and let AktualizujStan fold
 * that back into the sent one. The state tests save with one exporter and load with a second, or
 * feed text straight to ParsujStan. The archive tests work on real files and look at the disk and
 * the log.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "exchange/export/detail/PorownanieStanu_p.h"
#include "exchange/export/tests/EksporterWFolderzeTestSupport.h"
#include "platform/FileSystem.h"

namespace {

class EksporterStanTest : public eksporttest::TEksporterWFolderze {
protected:
    // Stands for the program after a restart: it shares Konfig and Definicja with the first
    // exporter but none of its sent records. Both are passed by address, so the exporter must not
    // outlive the fixture.
    std::unique_ptr<SklIntEksporter> NowyEksporter() {
        return std::make_unique<SklIntEksporter>(nullptr, &Konfig, nullptr, &Definicja, nullptr, nullptr);
    }
};

// Sent holds 1, 2, 3 and current holds 1, 2, 4. After the comparison current holds 2, 3, 4: record
// 1 is equal and drops out, 2 differs, 3 is put in as a removal and 4 is new. The count is 3
// before and after, so the keys are checked as well.
TEST_F(EksporterStanTest, DetectionKeepsWhatIsNewChangedOrGone) {
    auto& w = Eksporter->Wyslane.Magazyny;
    w.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, Ansi("Główny")));
    w.Dodaj(2, std::make_unique<DaneMagazyn>(2, false, "Zbyt"));
    w.Dodaj(3, std::make_unique<DaneMagazyn>(3, false, "Stary"));
    auto& b = Eksporter->Biezace.Magazyny;
    b.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, Ansi("Główny")));
    b.Dodaj(2, std::make_unique<DaneMagazyn>(2, false, "zbyt"));  // letter case only
    b.Dodaj(4, std::make_unique<DaneMagazyn>(4, false, "Nowy"));
    Eksporter->PorownajZeStanem(b, w);
    ASSERT_EQ(b.GetCount(), 3);
    EXPECT_FALSE(b.Zawiera(1));
    EXPECT_FALSE(b.Znajdz(2)->do_usuniecia);
    EXPECT_TRUE(b.Znajdz(3)->do_usuniecia);
    EXPECT_FALSE(b.Znajdz(4)->do_usuniecia);

    // The three differences erase 3, overwrite 2 and add 4 in the sent table. Record 1 is not
    // among them and must stay, or the next comparison would report it as new.
    Eksporter->AktualizujStan(b, w);
    EXPECT_FALSE(w.Zawiera(3)) << "a removal leaves the sent state";
    EXPECT_EQ(w.Znajdz(2)->magazyn_nazwa, "zbyt");
    EXPECT_TRUE(w.Zawiera(4));

    // The next run against an unchanged database sends nothing.
    b.Zwolnij();
    b.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, Ansi("Główny")));
    b.Dodaj(2, std::make_unique<DaneMagazyn>(2, false, "zbyt"));
    b.Dodaj(4, std::make_unique<DaneMagazyn>(4, false, "Nowy"));
    Eksporter->PorownajZeStanem(b, w);
    EXPECT_TRUE(b.GetIsEmpty());
}

// Article 1 is sent but no longer current, which for warehouses gives a removal. Here only article
// 2 with its changed name remains, so the count is 1 and not 2, and article 1 stays in the sent
// state.
TEST_F(EksporterStanTest, ArticlesAreNeverRemovedButChangesAreSent) {
    auto& w = Eksporter->Wyslane.Artykuly;
    w.Dodaj(1, std::make_unique<DaneArtykulu>(1, "a"));
    w.Dodaj(2, std::make_unique<DaneArtykulu>(2, "b"));
    auto& b = Eksporter->Biezace.Artykuly;
    b.Dodaj(2, std::make_unique<DaneArtykulu>(2, "B"));
    Eksporter->PorownajZeStanem(b, w);
    ASSERT_EQ(b.GetCount(), 1);
    Eksporter->AktualizujStan(b, w);
    EXPECT_TRUE(w.Zawiera(1));
    EXPECT_EQ(w.Znajdz(2)->artykul_nazwa, "B");
}

TEST_F(EksporterStanTest, AnEmptyTableWithThreeSentRecordsGivesThreeRemovals) {
    auto& w = Eksporter->Wyslane.Waluty;
    for (int i = 1; i <= 3; ++i) w.Dodaj(i, std::make_unique<DaneWaluty>(i, false, "w", "W", 1.0));
    Eksporter->PorownajZeStanem(Eksporter->Biezace.Waluty, w);
    EXPECT_EQ(Eksporter->Biezace.Waluty.GetCount(), 3);
    // A currency that changes in the tenth decimal is sent again.
    Eksporter->Biezace.Waluty.Zwolnij();
    for (int i = 1; i <= 3; ++i) {
        // The sent records start the second half unmarked, like the fresh ones, so that the rate
        // of record 2 is the only difference left.
        w.Znajdz(i)->do_usuniecia = false;
        Eksporter->Biezace.Waluty.Dodaj(i,
                                        std::make_unique<DaneWaluty>(i, false, "w", "W", i == 2 ? 1.0000000001 : 1.0));
    }
    Eksporter->PorownajZeStanem(Eksporter->Biezace.Waluty, w);
    ASSERT_EQ(Eksporter->Biezace.Waluty.GetCount(), 1);
    EXPECT_TRUE(Eksporter->Biezace.Waluty.Zawiera(2));
}

void WypelnijStan(SklIntEksporter& E) {
    E.WyslaneDaneSklepu.nazwa1 = Ansi("Sklep <Lipa> & \"Syn\"");
    E.WyslaneDaneSklepu.nr_sklepu = 3;
    E.WyslaneDaneSklepu.nr_seryjny = "S1";
    E.Wyslane.Jednostki.Dodaj(1, std::make_unique<DaneJednostki>(1, false, "szt", 2));
    E.Wyslane.Stawki.Dodaj(-1, std::make_unique<DaneStawki>(-1, false, "zw", 0.0, true));
    E.Wyslane.Stawki.Dodaj(2300, std::make_unique<DaneStawki>(2300, false, "23%", 23.0, false));
    E.Wyslane.Platnosci.Dodaj(0, std::make_unique<DanePlatnosci>(0, false, Ansi("gotówka"), "G", true));
    E.Wyslane.Waluty.Dodaj(2, std::make_unique<DaneWaluty>(2, false, "euro", "EUR", 4.3178));
    E.Wyslane.Magazyny.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, Ansi("Mag & <spółka>")));
    E.Wyslane.Uzytkownicy.Dodaj(5, std::make_unique<DaneUzytkownika>(5, false, "jan", "Jan", "7"));
    // pod, like kat, par, lista and pk below, is a local passed by address and is gone when this
    // function returns. The records live on in E, so they must not hold on to that address.
    TIndeksWlasny<std::string> pod;
    pod.Dodaj(11, std::make_unique<std::string>("Soki"));
    E.Wyslane.Asortymenty.Dodaj(10, std::make_unique<DaneAsortymentu>(10, false, "Napoje", "", "n.jpg", 3, &pod));
    TBrlSetOfIntegers kat(100);
    kat.Add(3);
    TIndeksWlasny<TBrlSetOfIntegers> par;
    auto wart = std::make_unique<TBrlSetOfIntegers>(100);
    wart->Add(8);
    par.Dodaj(5, std::move(wart));
    // Key 6 has no set at all and key 7 an empty one, beside key 5 with one value; saving and
    // loading must cope with all three.
    par.Dodaj(6, nullptr);
    par.Dodaj(7, std::make_unique<TBrlSetOfIntegers>(100));
    E.Wyslane.Grupy.Dodaj(20, std::make_unique<DaneGrupy>(20, false, "G", "opis", &kat, &par));
    TIndeksWlasny<ListaWartosciParametru> lista;
    lista.Dodaj(1, std::make_unique<ListaWartosciParametru>(1, "czerwony", 100));
    E.Wyslane.Parametry.Dodaj(30, std::make_unique<DaneParametru>(30, false, "Kolor", 2, 0, 10, &lista));
    TBrlIntegerIndex pk(100);
    pk.Add(1, 30);
    E.Wyslane.Kategorie.Dodaj(40, std::make_unique<DaneKategorii>(40, false, "Kat", "f", "z.png", &pk));
    E.Wyslane.Artykuly.Dodaj(50, std::make_unique<DaneArtykulu>(50, Ansi("Artykuł")));
    for (int id : {7, 5, 9}) E.WyslaneTowary.Add(id);
}

// Pairs the entries by position, so both tables must give their keys in the same order. A failed
// ASSERT_EQ leaves only this helper, not the test that called it, and the remaining tables are
// still compared.
template <class T>
void TeSame(const TIndeksWlasny<T>& A, const TIndeksWlasny<T>& B) {
    ASSERT_EQ(A.GetCount(), B.GetCount());
    for (int i = 0; i < A.GetCount(); ++i) {
        ASSERT_EQ(A.GetKeys(i), B.GetKeys(i));
        EXPECT_TRUE(A.GetPointers(i)->SaRowne(*B.GetPointers(i))) << A.GetKeys(i);
    }
}

TEST_F(EksporterStanTest, TheSentStateSurvivesARestart) {
    WypelnijStan(*Eksporter);
    Eksporter->ZapiszAktualnyStan();
    auto po = NowyEksporter();
    ASSERT_TRUE(po->WczytajStan());
    EXPECT_FALSE(po->PelnaWysylka);
    EXPECT_TRUE(po->WyslaneDaneSklepu == Eksporter->WyslaneDaneSklepu) << "texts holding < & \" come back";
    TeSame(po->Wyslane.Jednostki, Eksporter->Wyslane.Jednostki);
    TeSame(po->Wyslane.Stawki, Eksporter->Wyslane.Stawki);
    TeSame(po->Wyslane.Platnosci, Eksporter->Wyslane.Platnosci);
    TeSame(po->Wyslane.Waluty, Eksporter->Wyslane.Waluty);
    TeSame(po->Wyslane.Magazyny, Eksporter->Wyslane.Magazyny);
    TeSame(po->Wyslane.Uzytkownicy, Eksporter->Wyslane.Uzytkownicy);
    TeSame(po->Wyslane.Asortymenty, Eksporter->Wyslane.Asortymenty);
    TeSame(po->Wyslane.Grupy, Eksporter->Wyslane.Grupy);
    TeSame(po->Wyslane.Parametry, Eksporter->Wyslane.Parametry);
    TeSame(po->Wyslane.Kategorie, Eksporter->Wyslane.Kategorie);
    TeSame(po->Wyslane.Artykuly, Eksporter->Wyslane.Artykuly);
    ASSERT_EQ(po->WyslaneTowary.GetCount(), 3);
    EXPECT_TRUE(po->WyslaneTowary.Contains(9));
}

TEST_F(EksporterStanTest, WithoutAFileEverythingGoesOnce) {
    auto e = NowyEksporter();
    EXPECT_FALSE(e->WczytajStan());
    EXPECT_TRUE(e->PelnaWysylka);
    EXPECT_TRUE(e->Wyslane.Magazyny.GetIsEmpty());
}

TEST_F(EksporterStanTest, DamagedFilesLoadWhatTheyCan) {
    // Wynik tells whether the text counts as a state at all, which takes a dane section. A missing
    // or partly unreadable list of goods does not spoil the load: 5;x;7 gives 5 and 7, and only x
    // is dropped.
    struct {
        const char* Tresc;
        bool Wynik;
        std::vector<int> Towary;
    } przypadki[] = {
        {"<brak/>", false, {}},
        {"<dane></dane>\r\n<Towary_wyslane></Towary_wyslane>\r\n", true, {}},
        {"<dane></dane>\r\n<Towary_wyslane>5;x;7</Towary_wyslane>\r\n", true, {5, 7}},
        {"<dane></dane>\r\n", true, {}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Tresc);
        auto e = EksporterZLogiem();
        EXPECT_EQ(e->ParsujStan(p.Tresc), p.Wynik);
        ASSERT_EQ(e->WyslaneTowary.GetCount(), static_cast<int>(p.Towary.size()));
        for (int id : p.Towary) EXPECT_TRUE(e->WyslaneTowary.Contains(id));
    }
    // Only the third case writes this line. It is looked up after the loop, when that exporter is
    // gone, so the log must outlive the exporter.
    EXPECT_TRUE(Zalogowano("Pominięto niepoprawny identyfikator towaru w pliku stanu: x"));
}

TEST_F(EksporterStanTest, RecordsOfTheFileAreReadByTheirRules) {
    // Each section tries another reading rule. Units with id -1 or x are thrown out, yet -2 is a
    // valid key for a rate; a rate may use a comma or a point; an empty reszta_dozwolona differs
    // from N.
    const char* tresc =
        "<dane><wykazy>"
        "<jednostki_miary><jm><jm_id>-1</jm_id></jm><jm><jm_id>x</jm_id></jm>"
        "<jm><jm_id>4</jm_id><jm_nazwa>a</jm_nazwa></jm><jm><jm_id>4</jm_id><jm_nazwa>b</jm_nazwa></jm></"
        "jednostki_miary>"
        "<stawki_vat><vat><vat_id>-2</vat_id><procent_vat>23,00</procent_vat></vat>"
        "<vat><vat_id>8</vat_id><procent_vat>8.00</procent_vat></vat><vat><vat_id>9</vat_id><procent_vat>abc</"
        "procent_vat></vat></stawki_vat>"
        "<formy_platnosci><forma_platnosci><platnosc_id>0</platnosc_id><reszta_dozwolona></reszta_dozwolona></"
        "forma_platnosci>"
        "<forma_platnosci><platnosc_id>1</platnosc_id><reszta_dozwolona>N</reszta_dozwolona></forma_platnosci></"
        "formy_platnosci>"
        "<magazyny><magazyn><magazyn_id>1</magazyn_id><magazyn_nazwa>a &amp; b "
        "&lt;c&gt;</magazyn_nazwa></magazyn></magazyny>"
        "</wykazy></dane><Towary_wyslane/>";
    ASSERT_TRUE(Eksporter->ParsujStan(tresc));
    const auto& w = Eksporter->Wyslane;
    EXPECT_EQ(w.Jednostki.GetCount(), 1);
    EXPECT_EQ(w.Jednostki.Znajdz(4)->jm_nazwa, "a") << "a second record of one id is discarded";
    EXPECT_EQ(w.Stawki.Znajdz(-2)->procent_vat, 23.0);
    EXPECT_EQ(w.Stawki.Znajdz(8)->procent_vat, 8.0);
    // A rate that is no number reads as -2.0 and its record is kept.
    EXPECT_EQ(w.Stawki.Znajdz(9)->procent_vat, -2.0);
    EXPECT_TRUE(w.Platnosci.Znajdz(0)->reszta_dozwolona);
    EXPECT_FALSE(w.Platnosci.Znajdz(1)->reszta_dozwolona);
    EXPECT_EQ(w.Magazyny.Znajdz(1)->magazyn_nazwa, "a & b <c>");
}

TEST_F(EksporterStanTest, ArchiveCopiesAreTrimmedOldestFirst) {
    const std::string archiwum = Katalog + "/arch";
    mkdir(archiwum.c_str(), 0755);
    Konfig.KatArchiwum = archiwum;
    Konfig.KopiaDoArchiwum = true;
    auto utworz = [&](const std::string& Nazwa) { std::ofstream(archiwum + "/" + Nazwa) << "x"; };
    // dzien is glued to a fixed 0, so the stamp keeps its fourteen digits only for days 1 to 9.
    for (int dzien = 1; dzien <= 5; ++dzien) utworz("exp_wyk_0001_2024010" + std::to_string(dzien) + "120000.xml_arch");
    // Two parts of one split export share a stamp; both are candidates.
    utworz("exp_wyk_0001_20231231120000_0000.xml_arch");
    utworz("exp_wyk_0001_20231231120000_0001.xml_arch");
    utworz("exp_wyk_0001_broken.xml_arch");
    utworz("exp_dok_0001_20240101120000.xml_arch");
    utworz("err_imp_dok_0001_20240101120000.xml_arch");
    utworz("err_imp_dok_0001_20240102120000.xml_arch");

    // Seven files have the prefix and a readable stamp: two of 20231231 and five of January. With
    // a limit of 3 the four oldest go, which are both parts and days 1 and 2, leaving days 3, 4
    // and 5. The name without a stamp is logged instead, and exp_dok_ is another prefix.
    Eksporter->OgraniczArchiwum(3, "exp_wyk_");
    auto jest = [&](const std::string& N) { return access((archiwum + "/" + N).c_str(), F_OK) == 0; };
    EXPECT_FALSE(jest("exp_wyk_0001_20231231120000_0000.xml_arch"));
    EXPECT_FALSE(jest("exp_wyk_0001_20231231120000_0001.xml_arch"));
    EXPECT_FALSE(jest("exp_wyk_0001_20240101120000.xml_arch"));
    EXPECT_FALSE(jest("exp_wyk_0001_20240102120000.xml_arch"));
    EXPECT_TRUE(jest("exp_wyk_0001_20240103120000.xml_arch"));
    EXPECT_TRUE(jest("exp_wyk_0001_broken.xml_arch")) << "kept and not counted";
    EXPECT_TRUE(jest("exp_dok_0001_20240101120000.xml_arch"));
    EXPECT_TRUE(Zalogowano("problem z wyciągnięciem daty z nazwy pliku"));

    Eksporter->OgraniczArchiwum(1, "err_imp_dok_");
    EXPECT_FALSE(jest("err_imp_dok_0001_20240101120000.xml_arch"));
    EXPECT_TRUE(jest("err_imp_dok_0001_20240102120000.xml_arch"));

    // A copy replaces an older copy of the same name.
    const std::string plik = Katalog + "/exp_wyk_0001_20240109120000.xml";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the copy is made.
    std::ofstream(plik) << "nowy";
    utworz("exp_wyk_0001_20240109120000.xml_arch");
    Eksporter->KopiujPlikDoArchiwum(plik);
    std::ifstream kopia(archiwum + "/exp_wyk_0001_20240109120000.xml_arch");
    std::string tresc;
    kopia >> tresc;
    EXPECT_EQ(tresc, "nowy");
}

TEST_F(EksporterStanTest, AnEmptyArchiveFolderIsRefused) {
    Konfig.KatArchiwum = "  ";
    const std::string plik = Katalog + "/a.xml";
    std::ofstream(plik) << "a";
    Eksporter->KopiujPlikDoArchiwum(plik);
    // A blank folder name trimmed to nothing and joined with a slash would give a path in the root
    // directory, so a stray copy is looked for there.
    EXPECT_NE(access("/a.xml_arch", F_OK), 0);
    EXPECT_TRUE(Zalogowano("nie wskazano katalogu archiwum"));
}

}  // namespace
