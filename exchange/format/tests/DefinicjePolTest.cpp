#include "exchange/format/DefinicjePol.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int Dodaj(DefinicjePol& D, int Numer, int Rodzic, bool Grupa = false) {
    IElement* E = Grupa ? static_cast<IElement*>(new GrupaPol(Numer, "sipX", "x")) : new Pole(Numer, "sipX", "x");
    if (D.DodajElement(E, Rodzic)) return 1;
    delete E;
    return 0;
}

std::vector<int> Numery(DefinicjePol& D) {
    std::vector<int> Wynik;
    for (int i = 0; i < D.IloscElementow(); ++i) Wynik.push_back(D.Element(i)->Element->Id());
    return Wynik;
}

TEST(DefinicjePolTest, ANewDefinitionHoldsOnlyTheRoot) {
    DefinicjePol D;
    ASSERT_EQ(D.IloscElementow(), 1);
    IndexElementu* Korzen = D.Element(0);
    EXPECT_EQ(Korzen->Poziom, 0);
    EXPECT_EQ(Korzen->Element->Id(), -1);
    EXPECT_EQ(Korzen->Element->Nazwa(), "Wszystkie");
    EXPECT_EQ(Korzen->Element->IdPola(), "sipDaneSklepu");
    EXPECT_EQ(D.Element(1), nullptr);
    EXPECT_EQ(D.Element(-1), nullptr);
    EXPECT_EQ(D.ZnajdzGrupe(-1), D.Korzen());
}

TEST(DefinicjePolTest, RefusedAddsChangeNothing) {
    DefinicjePol D;
    ASSERT_EQ(Dodaj(D, 5, -1, true), 1);
    ASSERT_EQ(Dodaj(D, 6, 5), 1);
    const std::vector<int> Przed = Numery(D);

    EXPECT_EQ(Dodaj(D, 7, 99), 0) << "no such parent";
    EXPECT_EQ(Dodaj(D, 8, 6), 0) << "a field is no parent";
    auto* Drugi = new Pole(6, "sipInny", "inny");
    EXPECT_FALSE(D.DodajElement(Drugi, 5)) << "the group holds 6 already";
    EXPECT_EQ(Drugi->Rodzic(), nullptr);
    delete Drugi;

    EXPECT_EQ(Numery(D), Przed);
    EXPECT_EQ(D.ZnajdzElement(6)->IdPola(), "sipX");
    EXPECT_EQ(D.ZnajdzElement(7), nullptr);
}

TEST(DefinicjePolTest, PositionsFollowTheOrderOfAddingAndTheListIsPreOrder) {
    DefinicjePol D;
    Dodaj(D, 10, -1, true);
    Dodaj(D, 3, 10);
    Dodaj(D, 1, 10, true);
    Dodaj(D, 2, -1);
    EXPECT_EQ(D.ZnajdzElement(3)->Pozycja(), 0);
    EXPECT_EQ(D.ZnajdzElement(1)->Pozycja(), 1);
    EXPECT_EQ(D.ZnajdzGrupe(1)->MaxPozycja(), -1);
    EXPECT_EQ(D.ZnajdzGrupe(3), nullptr);
    EXPECT_EQ(Numery(D), (std::vector<int>{-1, 10, 3, 1, 2}));

    // A child added later stands right after its parent's earlier subtree.
    Dodaj(D, 4, 1);
    EXPECT_EQ(Numery(D), (std::vector<int>{-1, 10, 3, 1, 4, 2}));
    EXPECT_EQ(D.Element(4)->Poziom, 3);
}

struct TUklad {
    int Numer, Pozycja, Poziom;
};

const TUklad UkladWykazow[] = {
#include "ListFileLayout.inc"
};
const TUklad UkladPotwierdzen[] = {
#include "ConfirmationFileLayout.inc"
};

bool CzyTylkoZNajnizszaCena(int Numer) { return (Numer >= 273 && Numer <= 276) || (Numer >= 351 && Numer <= 354); }

TEST(ListFileDefinitionTest, WithTheLowestPricesEveryElementStandsWhereTheLayoutSays) {
    DefinicjePol D;
    ZbudujDefinicjeWykazow(&D, true);
    ASSERT_EQ(D.IloscElementow(), 358);
    for (int i = 0; i < 357; ++i) {
        IndexElementu* E = D.Element(i + 1);
        SCOPED_TRACE(i);
        EXPECT_EQ(E->Element->Id(), UkladWykazow[i].Numer);
        EXPECT_EQ(E->Element->Pozycja(), UkladWykazow[i].Pozycja);
        EXPECT_EQ(E->Poziom, UkladWykazow[i].Poziom);
        EXPECT_EQ(E->Element->Nazwa(), E->Element->NazwaWezla());
    }
    EXPECT_EQ(D.ZnajdzGrupe(228)->IloscDzieci(), 80);
    EXPECT_EQ(D.ZnajdzGrupe(121)->IloscDzieci(), 72);
    EXPECT_EQ(D.ZnajdzGrupe(191)->Nazwa(), "dane_dostawy");
    EXPECT_EQ(D.ZnajdzGrupe(213)->Nazwa(), "dane_faktury_vat");
    EXPECT_EQ(D.ZnajdzGrupe(98), nullptr);
    EXPECT_EQ(D.ZnajdzElement(98)->Nazwa(), "wrtosc_min");
    EXPECT_EQ(D.ZnajdzElement(154)->Nazwa(), "nr_Konta");
    EXPECT_EQ(D.ZnajdzElement(43)->IdPola(), "sipWFFPlanosc_id");

    int Grupy = 0;
    for (int i = 1; i < D.IloscElementow(); ++i) Grupy += D.Element(i)->Element->Typ() == TypGrupy;
    EXPECT_EQ(Grupy, 57);
}

TEST(ListFileDefinitionTest, WithoutTheLowestPricesTheirSiblingsMoveUpByFour) {
    DefinicjePol D;
    ZbudujDefinicjeWykazow(&D, false);
    ASSERT_EQ(D.IloscElementow(), 350);
    for (int n : {273, 274, 275, 276, 351, 352, 353, 354}) EXPECT_EQ(D.ZnajdzElement(n), nullptr) << n;
    EXPECT_EQ(D.ZnajdzElement(277)->Nazwa(), "marza_suger");
    EXPECT_EQ(D.ZnajdzElement(277)->Pozycja(), 44);
    EXPECT_EQ(D.ZnajdzElement(355)->Pozycja(), 10);
    EXPECT_EQ(D.ZnajdzGrupe(228)->IloscDzieci(), 76);

    // Apart from the left-out rows the order is the same as with the flag.
    int j = 1;
    for (const TUklad& U : UkladWykazow) {
        if (CzyTylkoZNajnizszaCena(U.Numer)) continue;
        EXPECT_EQ(D.Element(j)->Element->Id(), U.Numer);
        EXPECT_EQ(D.Element(j)->Poziom, U.Poziom);
        ++j;
    }
    IndexElementu* Ostatni = D.Element(D.IloscElementow() - 1);
    EXPECT_EQ(Ostatni->Element->Id(), 356);
    EXPECT_EQ(Ostatni->Poziom, 5);
}

TEST(ConfirmationFileDefinitionTest, EveryElementStandsWhereTheLayoutSays) {
    DefinicjePol D;
    ZbudujDefinicjePotwierdzen(&D);
    ASSERT_EQ(D.IloscElementow(), 39);
    for (int i = 0; i < 38; ++i) {
        IndexElementu* E = D.Element(i + 1);
        SCOPED_TRACE(i);
        EXPECT_EQ(E->Element->Id(), UkladPotwierdzen[i].Numer);
        EXPECT_EQ(E->Element->Pozycja(), UkladPotwierdzen[i].Pozycja);
        EXPECT_EQ(E->Poziom, UkladPotwierdzen[i].Poziom);
    }
    EXPECT_EQ(D.ZnajdzGrupe(3)->IloscDzieci(), 15);
    EXPECT_EQ(D.ZnajdzGrupe(15)->IloscDzieci(), 12);
    EXPECT_EQ(D.ZnajdzGrupe(30)->IloscDzieci(), 6);
    EXPECT_EQ(D.ZnajdzGrupe(14), nullptr);
    EXPECT_NE(D.ZnajdzGrupe(29), nullptr);
    EXPECT_EQ(D.Element(1)->Element->Nazwa(), "dane");
    EXPECT_EQ(D.Element(38)->Element->Nazwa(), "data_aktualizacji");
}

TEST(ConfirmationFileDefinitionTest, BuildersIgnoreAMissingDefinition) {
    ZbudujDefinicjePotwierdzen(nullptr);
    ZbudujDefinicjeWykazow(nullptr, true);
}

}  // namespace
