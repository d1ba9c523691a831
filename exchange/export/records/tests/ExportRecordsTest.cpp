#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "exchange/export/records/DaneAsortymentu.h"
#include "exchange/export/records/DaneGrupy.h"
#include "exchange/export/records/DaneKategorii.h"
#include "exchange/export/records/DaneParametru.h"
#include "exchange/export/records/DanePotwierdzenia.h"
#include "exchange/export/records/DaneSklepu.h"
#include "exchange/export/records/DaneSlownikow.h"
#include "exchange/export/records/StanyWMagazynie.h"

namespace {

TEST(ExportRecordsTest, AFreshShopRecordIsEmptyWithNoShopNumber) {
    DaneSklepu S;
    EXPECT_EQ(S.nr_sklepu, -1);
    EXPECT_TRUE(S.nazwa1.empty() && S.nip.empty() && S.nr_seryjny.empty() && S.konto1.empty());
    DaneSklepu Inny;
    Inny.miasto = "Gdańsk";
    EXPECT_FALSE(S == Inny);
}

TEST(ExportRecordsTest, EqualityIsExact) {
    const double Kurs = 4.3178;
    DaneWaluty A(1, false, "euro", "EUR", Kurs);
    DaneWaluty B(1, false, "euro", "EUR", std::nextafter(Kurs, 5.0));
    EXPECT_FALSE(A.SaRowne(B)) << "amounts differing in the last bit";
    EXPECT_TRUE(A.SaRowne(DaneWaluty(A)));
    EXPECT_FALSE(
        DaneStawki(1, false, "23", 23.0, false).SaRowne(DaneStawki(1, false, "23", std::nextafter(23.0, 24.0), false)));
    EXPECT_FALSE(DaneMagazyn(1, false, "Główny").SaRowne(DaneMagazyn(1, false, "główny"))) << "letter case";
    EXPECT_FALSE(DaneMagazyn(1, false, "M").SaRowne(DaneMagazyn(1, true, "M"))) << "removal mark";
    EXPECT_TRUE(DaneArtykulu(3, "a").SaRowne(DaneArtykulu(3, "a")));
}

TEST(ExportRecordsTest, UnitPrecisionIsTruncatedTowardZero) {
    EXPECT_EQ(DaneJednostki(1, false, "szt", 2.9).jm_precyzja, 2);
    EXPECT_EQ(DaneJednostki(1, false, "szt", -2.9).jm_precyzja, -2);
    EXPECT_EQ(DaneJednostki(1, false, "szt", 1e300).jm_precyzja, 2147483647);
}

TEST(ExportRecordsTest, GroupsCompareSetsByContentAndTellAbsentFromEmptyValueSets) {
    TBrlSetOfIntegers K1(100), K2(100);
    for (int v : {5, 1, 3}) K1.Add(v);
    for (int v : {3, 5, 1}) K2.Add(v);
    TIndeksWlasny<TBrlSetOfIntegers> P1, P2;
    P1.Dodaj(7, nullptr);
    P2.Dodaj(7, std::make_unique<TBrlSetOfIntegers>(100));
    DaneGrupy A(1, false, "g", "o", &K1, &P1);
    DaneGrupy B(1, false, "g", "o", &K2, &P1);
    EXPECT_TRUE(A.SaRowne(B)) << "the same ids added in another order";
    EXPECT_FALSE(A.SaRowne(DaneGrupy(1, false, "g", "o", &K1, &P2))) << "absent against empty value set";

    // The merge assigns the current record to the sent one: the result must
    // compare equal to its source, or the group would be sent on every run.
    DaneGrupy Wyslany(1, false, "stara", "", nullptr, nullptr);
    Wyslany = A;
    EXPECT_TRUE(Wyslany.SaRowne(A));
    EXPECT_EQ(Wyslany.parametry.Znajdz(7), nullptr);
}

TEST(ExportRecordsTest, SubListsAreDeepCopiesOwnedByTheRecord) {
    TIndeksWlasny<std::string> Pod;
    Pod.Dodaj(2, std::make_unique<std::string>("dwa"));
    auto A = std::make_unique<DaneAsortymentu>(1, false, "a", "f", "z", 4, &Pod);
    Pod.Ustaw(2, std::make_unique<std::string>("zmienione"));
    EXPECT_EQ(*A->pod_asortymenty.Znajdz(2), "dwa") << "the reader's list stays the reader's";
    DaneAsortymentu Kopia(*A);
    A.reset();
    EXPECT_EQ(*Kopia.pod_asortymenty.Znajdz(2), "dwa");

    TIndeksWlasny<ListaWartosciParametru> Wartosci;
    Wartosci.Dodaj(1, std::make_unique<ListaWartosciParametru>(1, "czerwony", 10));
    DaneParametru P(9, false, "kolor", 2, 0, 0, &Wartosci);
    DaneParametru Q(P);
    EXPECT_TRUE(P.SaRowne(Q));
    Q.listy_wartosci.Znajdz(1)->tekst = "zielony";
    EXPECT_FALSE(P.SaRowne(Q));

    TBrlIntegerIndex Param(100);
    Param.Add(1, 40);
    DaneKategorii K(5, false, "k", "", "", &Param);
    DaneKategorii L(5, false, "k", "", "", nullptr);
    EXPECT_FALSE(K.SaRowne(L));
    L = K;
    EXPECT_TRUE(K.SaRowne(L));
}

TEST(ExportRecordsTest, ConfirmationResetsToItsDefaults) {
    DanePotwierdzenia P;
    P.DokId = 5;
    P.Zgodnosc = false;
    P.Tekst[9] = "x";
    P.Pozycje.emplace_back(1, 2.0, 0.0, "K", "", "");
    P.Wyczysc();
    EXPECT_EQ(P.DokId, -1);
    EXPECT_TRUE(P.Zgodnosc);
    EXPECT_TRUE(P.Tekst[9].empty());
    EXPECT_TRUE(P.Pozycje.empty());
}

TEST(ExportRecordsTest, GoodsTypeCodes) {
    struct {
        int Typ, Partie, Kod;
    } Przypadki[] = {{1, 9, 1}, {3, 5, 3}, {0, 1, 4}, {7, 6, 9}, {0, 7, 0}, {0, 0, 0}};
    for (auto& P : Przypadki) EXPECT_EQ(KodTypuTowaru(P.Typ, P.Partie), P.Kod) << P.Typ << "," << P.Partie;
}

}  // namespace
