#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "exchange/export/records/DaneAsortymentu.h"
#include "exchange/export/records/DaneGrupy.h"
#include "exchange/export/records/DaneKategorii.h"
#include "exchange/export/records/DaneParametru.h"
#include "exchange/export/records/DanePotwierdzenia.h"
#include "exchange/export/records/DaneSklepu.h"
#include "exchange/export/records/DaneSlownikow.h"
#include "exchange/export/records/StanyWMagazynie.h"

namespace {

// Stocks come in any order (the shop read gives them shop by shop); each
// goods item answers its own places, a place added twice keeps its first
// stock, also when the second comes after lookups, and goods or places
// without a stock answer none.
TEST(ExportRecordsTest, TheStockIndexAnswersEachGoodsItemsPlacesWhateverTheOrder) {
    StanyWMagazynie stany;
    auto stan = [](double Ilosc) {
        StanTowaru s;
        s.StanMag = Ilosc;
        return s;
    };
    for (int sklep : {5, 2, 9})
        for (int towId : {30, 10, 20}) stany.Dodaj(towId, sklep, stan(towId * 100 + sklep));
    stany.Dodaj(10, 2, stan(-1));
    struct TPrzypadek {
        int TowId, Miejsce;
        double Oczekiwany;  // -1 for none
    };
    const TPrzypadek przypadki[] = {{10, 2, 1002}, {10, 5, 1005}, {20, 9, 2009}, {30, 5, 3005},
                                    {10, 7, -1},   {15, 2, -1},   {40, 2, -1},   {0, 0, -1}};
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(std::to_string(p.TowId) + "/" + std::to_string(p.Miejsce));
        const StanTowaru* s = stany.Znajdz(p.TowId).Znajdz(p.Miejsce);
        if (p.Oczekiwany < 0) {
            EXPECT_EQ(s, nullptr);
        } else {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->StanMag, p.Oczekiwany);
        }
    }
    EXPECT_EQ(stany.Znajdz(10).GetCount(), 3);
    EXPECT_TRUE(stany.Znajdz(15).GetIsEmpty());
    stany.Dodaj(30, 5, stan(-1));
    stany.Dodaj(40, 1, stan(4001));
    EXPECT_EQ(stany.Znajdz(30).Znajdz(5)->StanMag, 3005);
    EXPECT_EQ(stany.Znajdz(40).Znajdz(1)->StanMag, 4001);
    EXPECT_EQ(stany.GetCount(), 10);
    stany.Zwolnij();
    EXPECT_TRUE(stany.GetIsEmpty());
    EXPECT_TRUE(stany.Znajdz(10).GetIsEmpty());
}

// A large index, added in its own order as the shop read adds it: every
// goods item keeps all its places however the entries fall into the
// index's blocks, also one goods item with more places than a block holds;
// stocks added out of order afterwards are sorted in, the first of a
// place kept.
TEST(ExportRecordsTest, TheStockIndexKeepsEveryGoodsItemsPlacesAcrossItsBlocks) {
    StanyWMagazynie stany;
    auto stan = [](int TowId, int Miejsce) {
        StanTowaru s;
        s.StanMag = TowId * 10.0 + Miejsce;
        return s;
    };
    auto miejsc = [](int TowId) { return TowId == 2500 ? 5000 : 1 + TowId % 4; };
    for (int towId = 1; towId <= 4000; ++towId)
        for (int m = 0; m < miejsc(towId); ++m) stany.Dodaj(towId, m, stan(towId, m));
    auto sprawdz = [&] {
        for (int towId = 1; towId <= 4000; ++towId) {
            const StanyWMagazynie::TMiejsca m = stany.Znajdz(towId);
            ASSERT_EQ(m.GetCount(), miejsc(towId)) << towId;
            for (int i = 0; i < miejsc(towId); ++i) {
                const StanTowaru* s = m.Znajdz(i);
                ASSERT_NE(s, nullptr) << towId << "/" << i;
                EXPECT_EQ(s->StanMag, towId * 10.0 + i) << towId << "/" << i;
            }
        }
    };
    sprawdz();
    EXPECT_TRUE(stany.Znajdz(0).GetIsEmpty());
    EXPECT_TRUE(stany.Znajdz(4001).GetIsEmpty());
    int wszystkich = 0;
    for (int towId = 1; towId <= 4000; ++towId) wszystkich += miejsc(towId);
    EXPECT_EQ(stany.GetCount(), wszystkich);

    stany.Dodaj(17, 1, stan(-1, 0));  // a place goods item 17 already has
    stany.Dodaj(4001, 3, stan(4001, 3));
    stany.Dodaj(0, 2, stan(0, 2));
    sprawdz();
    EXPECT_EQ(stany.Znajdz(4001).Znajdz(3)->StanMag, 40013);
    EXPECT_EQ(stany.Znajdz(0).Znajdz(2)->StanMag, 2);
    EXPECT_EQ(stany.GetCount(), wszystkich + 2);

    // A reader walking the goods rising, once, as the list writer does,
    // finds every stock while those behind it are forgotten.
    stany.ZwalniajZaOdczytami();
    for (int towId = 0; towId <= 4001; ++towId) {
        const StanyWMagazynie::TMiejsca m = stany.Znajdz(towId);
        ASSERT_EQ(m.GetCount(), towId == 0 ? 1 : towId == 4001 ? 1 : miejsc(towId)) << towId;
        if (towId == 17) EXPECT_EQ(m.Znajdz(1)->StanMag, 171);
    }
    EXPECT_LT(stany.GetCount(), wszystkich / 2);
    EXPECT_TRUE(stany.Znajdz(5).GetIsEmpty());
    EXPECT_EQ(stany.Znajdz(4001).Znajdz(3)->StanMag, 40013);
}

TEST(ExportRecordsTest, AFreshShopRecordIsEmptyWithNoShopNumber) {
    DaneSklepu s;
    EXPECT_EQ(s.nr_sklepu, -1);
    EXPECT_TRUE(s.nazwa1.empty() && s.nip.empty() && s.nr_seryjny.empty() && s.konto1.empty());
    DaneSklepu inny;
    inny.miasto = "Gdańsk";
    EXPECT_FALSE(s == inny);
}

TEST(ExportRecordsTest, EqualityIsExact) {
    const double kurs = 4.3178;
    DaneWaluty a(1, false, "euro", "EUR", kurs);
    DaneWaluty b(1, false, "euro", "EUR", std::nextafter(kurs, 5.0));
    EXPECT_FALSE(a.SaRowne(b)) << "amounts differing in the last bit";
    EXPECT_TRUE(a.SaRowne(DaneWaluty(a)));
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
    TBrlSetOfIntegers k1(100), k2(100);
    for (int v : {5, 1, 3}) k1.Add(v);
    for (int v : {3, 5, 1}) k2.Add(v);
    TIndeksWlasny<TBrlSetOfIntegers> p1, p2;
    p1.Dodaj(7, nullptr);
    p2.Dodaj(7, std::make_unique<TBrlSetOfIntegers>(100));
    DaneGrupy a(1, false, "g", "o", &k1, &p1);
    DaneGrupy b(1, false, "g", "o", &k2, &p1);
    EXPECT_TRUE(a.SaRowne(b)) << "the same ids added in another order";
    EXPECT_FALSE(a.SaRowne(DaneGrupy(1, false, "g", "o", &k1, &p2))) << "absent against empty value set";

    // The merge assigns the current record to the sent one: the result must
    // compare equal to its source, or the group would be sent on every run.
    DaneGrupy wyslany(1, false, "stara", "", nullptr, nullptr);
    wyslany = a;
    EXPECT_TRUE(wyslany.SaRowne(a));
    EXPECT_EQ(wyslany.parametry.Znajdz(7), nullptr);
}

TEST(ExportRecordsTest, SubListsAreDeepCopiesOwnedByTheRecord) {
    TIndeksWlasny<std::string> pod;
    pod.Dodaj(2, std::make_unique<std::string>("dwa"));
    auto a = std::make_unique<DaneAsortymentu>(1, false, "a", "f", "z", 4, &pod);
    pod.Ustaw(2, std::make_unique<std::string>("zmienione"));
    EXPECT_EQ(*a->pod_asortymenty.Znajdz(2), "dwa") << "the reader's list stays the reader's";
    DaneAsortymentu kopia(*a);
    a.reset();
    EXPECT_EQ(*kopia.pod_asortymenty.Znajdz(2), "dwa");

    TIndeksWlasny<ListaWartosciParametru> wartosci;
    wartosci.Dodaj(1, std::make_unique<ListaWartosciParametru>(1, "czerwony", 10));
    DaneParametru p(9, false, "kolor", 2, 0, 0, &wartosci);
    DaneParametru q(p);
    EXPECT_TRUE(p.SaRowne(q));
    q.listy_wartosci.Znajdz(1)->tekst = "zielony";
    EXPECT_FALSE(p.SaRowne(q));

    TBrlIntegerIndex param(100);
    param.Add(1, 40);
    DaneKategorii k(5, false, "k", "", "", &param);
    DaneKategorii l(5, false, "k", "", "", nullptr);
    EXPECT_FALSE(k.SaRowne(l));
    l = k;
    EXPECT_TRUE(k.SaRowne(l));
}

TEST(ExportRecordsTest, ConfirmationResetsToItsDefaults) {
    DanePotwierdzenia p;
    p.DokId = 5;
    p.Zgodnosc = false;
    p.Tekst[9] = "x";
    p.Pozycje.emplace_back(1, 2.0, 0.0, "K", "", "");
    p.Wyczysc();
    EXPECT_EQ(p.DokId, -1);
    EXPECT_TRUE(p.Zgodnosc);
    EXPECT_TRUE(p.Tekst[9].empty());
    EXPECT_TRUE(p.Pozycje.empty());
}

TEST(ExportRecordsTest, GoodsTypeCodes) {
    struct {
        int Typ, Partie, Kod;
    } przypadki[] = {{1, 9, 1}, {3, 5, 3}, {0, 1, 4}, {7, 6, 9}, {0, 7, 0}, {0, 0, 0}};
    for (auto& p : przypadki) EXPECT_EQ(KodTypuTowaru(p.Typ, p.Partie), p.Kod) << p.Typ << "," << p.Partie;
}

}  // namespace
