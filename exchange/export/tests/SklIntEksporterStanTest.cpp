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
    std::unique_ptr<SklIntEksporter> NowyEksporter() {
        return std::make_unique<SklIntEksporter>(nullptr, &Konfig, nullptr, &Definicja, nullptr, nullptr);
    }
};

TEST_F(EksporterStanTest, DetectionKeepsWhatIsNewChangedOrGone) {
    auto& W = Eksporter->Wyslane.Magazyny;
    W.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, Ansi("Główny")));
    W.Dodaj(2, std::make_unique<DaneMagazyn>(2, false, "Zbyt"));
    W.Dodaj(3, std::make_unique<DaneMagazyn>(3, false, "Stary"));
    auto& B = Eksporter->Biezace.Magazyny;
    B.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, Ansi("Główny")));
    B.Dodaj(2, std::make_unique<DaneMagazyn>(2, false, "zbyt"));  // letter case only
    B.Dodaj(4, std::make_unique<DaneMagazyn>(4, false, "Nowy"));
    Eksporter->PorownajZeStanem(B, W);
    ASSERT_EQ(B.GetCount(), 3);
    EXPECT_FALSE(B.Zawiera(1));
    EXPECT_FALSE(B.Znajdz(2)->do_usuniecia);
    EXPECT_TRUE(B.Znajdz(3)->do_usuniecia);
    EXPECT_FALSE(B.Znajdz(4)->do_usuniecia);

    Eksporter->AktualizujStan(B, W);
    EXPECT_FALSE(W.Zawiera(3)) << "a removal leaves the sent state";
    EXPECT_EQ(W.Znajdz(2)->magazyn_nazwa, "zbyt");
    EXPECT_TRUE(W.Zawiera(4));

    // The next run against an unchanged database sends nothing.
    B.Zwolnij();
    B.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, Ansi("Główny")));
    B.Dodaj(2, std::make_unique<DaneMagazyn>(2, false, "zbyt"));
    B.Dodaj(4, std::make_unique<DaneMagazyn>(4, false, "Nowy"));
    Eksporter->PorownajZeStanem(B, W);
    EXPECT_TRUE(B.GetIsEmpty());
}

TEST_F(EksporterStanTest, ArticlesAreNeverRemovedButChangesAreSent) {
    auto& W = Eksporter->Wyslane.Artykuly;
    W.Dodaj(1, std::make_unique<DaneArtykulu>(1, "a"));
    W.Dodaj(2, std::make_unique<DaneArtykulu>(2, "b"));
    auto& B = Eksporter->Biezace.Artykuly;
    B.Dodaj(2, std::make_unique<DaneArtykulu>(2, "B"));
    Eksporter->PorownajZeStanem(B, W);
    ASSERT_EQ(B.GetCount(), 1);
    Eksporter->AktualizujStan(B, W);
    EXPECT_TRUE(W.Zawiera(1));
    EXPECT_EQ(W.Znajdz(2)->artykul_nazwa, "B");
}

TEST_F(EksporterStanTest, AnEmptyTableWithThreeSentRecordsGivesThreeRemovals) {
    auto& W = Eksporter->Wyslane.Waluty;
    for (int i = 1; i <= 3; ++i) W.Dodaj(i, std::make_unique<DaneWaluty>(i, false, "w", "W", 1.0));
    Eksporter->PorownajZeStanem(Eksporter->Biezace.Waluty, W);
    EXPECT_EQ(Eksporter->Biezace.Waluty.GetCount(), 3);
    // A currency that changes in the tenth decimal is sent again.
    Eksporter->Biezace.Waluty.Zwolnij();
    for (int i = 1; i <= 3; ++i) {
        W.Znajdz(i)->do_usuniecia = false;
        Eksporter->Biezace.Waluty.Dodaj(i,
                                        std::make_unique<DaneWaluty>(i, false, "w", "W", i == 2 ? 1.0000000001 : 1.0));
    }
    Eksporter->PorownajZeStanem(Eksporter->Biezace.Waluty, W);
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
    TIndeksWlasny<std::string> Pod;
    Pod.Dodaj(11, std::make_unique<std::string>("Soki"));
    E.Wyslane.Asortymenty.Dodaj(10, std::make_unique<DaneAsortymentu>(10, false, "Napoje", "", "n.jpg", 3, &Pod));
    TBrlSetOfIntegers Kat(100);
    Kat.Add(3);
    TIndeksWlasny<TBrlSetOfIntegers> Par;
    auto Wart = std::make_unique<TBrlSetOfIntegers>(100);
    Wart->Add(8);
    Par.Dodaj(5, std::move(Wart));
    Par.Dodaj(6, nullptr);
    Par.Dodaj(7, std::make_unique<TBrlSetOfIntegers>(100));
    E.Wyslane.Grupy.Dodaj(20, std::make_unique<DaneGrupy>(20, false, "G", "opis", &Kat, &Par));
    TIndeksWlasny<ListaWartosciParametru> Lista;
    Lista.Dodaj(1, std::make_unique<ListaWartosciParametru>(1, "czerwony", 100));
    E.Wyslane.Parametry.Dodaj(30, std::make_unique<DaneParametru>(30, false, "Kolor", 2, 0, 10, &Lista));
    TBrlIntegerIndex PK(100);
    PK.Add(1, 30);
    E.Wyslane.Kategorie.Dodaj(40, std::make_unique<DaneKategorii>(40, false, "Kat", "f", "z.png", &PK));
    E.Wyslane.Artykuly.Dodaj(50, std::make_unique<DaneArtykulu>(50, Ansi("Artykuł")));
    for (int Id : {7, 5, 9}) E.WyslaneTowary.Add(Id);
}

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
    auto Po = NowyEksporter();
    ASSERT_TRUE(Po->WczytajStan());
    EXPECT_FALSE(Po->PelnaWysylka);
    EXPECT_TRUE(Po->WyslaneDaneSklepu == Eksporter->WyslaneDaneSklepu) << "texts holding < & \" come back";
    TeSame(Po->Wyslane.Jednostki, Eksporter->Wyslane.Jednostki);
    TeSame(Po->Wyslane.Stawki, Eksporter->Wyslane.Stawki);
    TeSame(Po->Wyslane.Platnosci, Eksporter->Wyslane.Platnosci);
    TeSame(Po->Wyslane.Waluty, Eksporter->Wyslane.Waluty);
    TeSame(Po->Wyslane.Magazyny, Eksporter->Wyslane.Magazyny);
    TeSame(Po->Wyslane.Uzytkownicy, Eksporter->Wyslane.Uzytkownicy);
    TeSame(Po->Wyslane.Asortymenty, Eksporter->Wyslane.Asortymenty);
    TeSame(Po->Wyslane.Grupy, Eksporter->Wyslane.Grupy);
    TeSame(Po->Wyslane.Parametry, Eksporter->Wyslane.Parametry);
    TeSame(Po->Wyslane.Kategorie, Eksporter->Wyslane.Kategorie);
    TeSame(Po->Wyslane.Artykuly, Eksporter->Wyslane.Artykuly);
    ASSERT_EQ(Po->WyslaneTowary.GetCount(), 3);
    EXPECT_TRUE(Po->WyslaneTowary.Contains(9));
}

TEST_F(EksporterStanTest, WithoutAFileEverythingGoesOnce) {
    auto E = NowyEksporter();
    EXPECT_FALSE(E->WczytajStan());
    EXPECT_TRUE(E->PelnaWysylka);
    EXPECT_TRUE(E->Wyslane.Magazyny.GetIsEmpty());
}

TEST_F(EksporterStanTest, DamagedFilesLoadWhatTheyCan) {
    struct {
        const char* Tresc;
        bool Wynik;
        std::vector<int> Towary;
    } Przypadki[] = {
        {"<brak/>", false, {}},
        {"<dane></dane>\r\n<Towary_wyslane></Towary_wyslane>\r\n", true, {}},
        {"<dane></dane>\r\n<Towary_wyslane>5;x;7</Towary_wyslane>\r\n", true, {5, 7}},
        {"<dane></dane>\r\n", true, {}},
    };
    for (const auto& P : Przypadki) {
        SCOPED_TRACE(P.Tresc);
        auto E = EksporterZLogiem();
        EXPECT_EQ(E->ParsujStan(P.Tresc), P.Wynik);
        ASSERT_EQ(E->WyslaneTowary.GetCount(), static_cast<int>(P.Towary.size()));
        for (int Id : P.Towary) EXPECT_TRUE(E->WyslaneTowary.Contains(Id));
    }
    EXPECT_TRUE(Zalogowano("Pominięto niepoprawny identyfikator towaru w pliku stanu: x"));
}

TEST_F(EksporterStanTest, RecordsOfTheFileAreReadByTheirRules) {
    const char* Tresc =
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
    ASSERT_TRUE(Eksporter->ParsujStan(Tresc));
    const auto& W = Eksporter->Wyslane;
    EXPECT_EQ(W.Jednostki.GetCount(), 1);
    EXPECT_EQ(W.Jednostki.Znajdz(4)->jm_nazwa, "a") << "a second record of one id is discarded";
    EXPECT_EQ(W.Stawki.Znajdz(-2)->procent_vat, 23.0);
    EXPECT_EQ(W.Stawki.Znajdz(8)->procent_vat, 8.0);
    EXPECT_EQ(W.Stawki.Znajdz(9)->procent_vat, -2.0);
    EXPECT_TRUE(W.Platnosci.Znajdz(0)->reszta_dozwolona);
    EXPECT_FALSE(W.Platnosci.Znajdz(1)->reszta_dozwolona);
    EXPECT_EQ(W.Magazyny.Znajdz(1)->magazyn_nazwa, "a & b <c>");
}

TEST_F(EksporterStanTest, ArchiveCopiesAreTrimmedOldestFirst) {
    const std::string Archiwum = Katalog + "/arch";
    mkdir(Archiwum.c_str(), 0755);
    Konfig.KatArchiwum = Archiwum;
    Konfig.KopiaDoArchiwum = true;
    auto Utworz = [&](const std::string& Nazwa) { std::ofstream(Archiwum + "/" + Nazwa) << "x"; };
    for (int Dzien = 1; Dzien <= 5; ++Dzien) Utworz("exp_wyk_0001_2024010" + std::to_string(Dzien) + "120000.xml_arch");
    // Two parts of one split export share a stamp; both are candidates.
    Utworz("exp_wyk_0001_20231231120000_0000.xml_arch");
    Utworz("exp_wyk_0001_20231231120000_0001.xml_arch");
    Utworz("exp_wyk_0001_broken.xml_arch");
    Utworz("exp_dok_0001_20240101120000.xml_arch");
    Utworz("err_imp_dok_0001_20240101120000.xml_arch");
    Utworz("err_imp_dok_0001_20240102120000.xml_arch");

    Eksporter->OgraniczArchiwum(3, "exp_wyk_");
    auto Jest = [&](const std::string& N) { return access((Archiwum + "/" + N).c_str(), F_OK) == 0; };
    EXPECT_FALSE(Jest("exp_wyk_0001_20231231120000_0000.xml_arch"));
    EXPECT_FALSE(Jest("exp_wyk_0001_20231231120000_0001.xml_arch"));
    EXPECT_FALSE(Jest("exp_wyk_0001_20240101120000.xml_arch"));
    EXPECT_FALSE(Jest("exp_wyk_0001_20240102120000.xml_arch"));
    EXPECT_TRUE(Jest("exp_wyk_0001_20240103120000.xml_arch"));
    EXPECT_TRUE(Jest("exp_wyk_0001_broken.xml_arch")) << "kept and not counted";
    EXPECT_TRUE(Jest("exp_dok_0001_20240101120000.xml_arch"));
    EXPECT_TRUE(Zalogowano("problem z wyciągnięciem daty z nazwy pliku"));

    Eksporter->OgraniczArchiwum(1, "err_imp_dok_");
    EXPECT_FALSE(Jest("err_imp_dok_0001_20240101120000.xml_arch"));
    EXPECT_TRUE(Jest("err_imp_dok_0001_20240102120000.xml_arch"));

    // A copy replaces an older copy of the same name.
    const std::string Plik = Katalog + "/exp_wyk_0001_20240109120000.xml";
    std::ofstream(Plik) << "nowy";
    Utworz("exp_wyk_0001_20240109120000.xml_arch");
    Eksporter->KopiujPlikDoArchiwum(Plik);
    std::ifstream Kopia(Archiwum + "/exp_wyk_0001_20240109120000.xml_arch");
    std::string Tresc;
    Kopia >> Tresc;
    EXPECT_EQ(Tresc, "nowy");
}

TEST_F(EksporterStanTest, AnEmptyArchiveFolderIsRefused) {
    Konfig.KatArchiwum = "  ";
    const std::string Plik = Katalog + "/a.xml";
    std::ofstream(Plik) << "a";
    Eksporter->KopiujPlikDoArchiwum(Plik);
    EXPECT_NE(access("/a.xml_arch", F_OK), 0);
    EXPECT_TRUE(Zalogowano("nie wskazano katalogu archiwum"));
}

}  // namespace
