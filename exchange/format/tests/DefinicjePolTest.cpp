/*
 * Checks the element tree behind an exchange file definition, first on small hand-made trees and
 * then on the two built-in definitions. A definition is read as a flat pre-order list with nesting
 * levels, through Element(i), and by number, through ZnajdzElement and ZnajdzGrupe. The built-in
 * ones are compared row by row with layout tables that leave out the root, so row i stands against
 * Element(i + 1). A change to a builder's rows needs the matching change in its table and in the
 * counts written out here.
 */
#include "exchange/format/DefinicjePol.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// An accepted element is left to the definition, while a refused one still belongs to the caller
// and is deleted here. Both kinds get the same field id and name, so the tests tell elements apart
// by number.
int Dodaj(DefinicjePol& D, int Numer, int Rodzic, bool Grupa = false) {
    IElement* e = Grupa ? static_cast<IElement*>(new GrupaPol(Numer, "sipX", "x")) : new Pole(Numer, "sipX", "x");
    if (D.DodajElement(e, Rodzic)) return 1;
    delete e;
    return 0;
}

std::vector<int> Numery(DefinicjePol& D) {
    std::vector<int> wynik;
    for (int i = 0; i < D.IloscElementow(); ++i) wynik.push_back(D.Element(i)->Element->Id());
    return wynik;
}

TEST(DefinicjePolTest, ANewDefinitionHoldsOnlyTheRoot) {
    DefinicjePol d;
    // The root takes index 0 and counts as an element, so a definition with nothing added reports
    // 1.
    ASSERT_EQ(d.IloscElementow(), 1);
    IndexElementu* korzen = d.Element(0);
    EXPECT_EQ(korzen->Poziom, 0);
    EXPECT_EQ(korzen->Element->Id(), -1);
    EXPECT_EQ(korzen->Element->Nazwa(), "Wszystkie");
    EXPECT_EQ(korzen->Element->IdPola(), "sipDaneSklepu");
    EXPECT_EQ(d.Element(1), nullptr);
    EXPECT_EQ(d.Element(-1), nullptr);
    EXPECT_EQ(d.ZnajdzGrupe(-1), d.Korzen());
}

TEST(DefinicjePolTest, RefusedAddsChangeNothing) {
    DefinicjePol d;
    ASSERT_EQ(Dodaj(d, 5, -1, true), 1);
    ASSERT_EQ(Dodaj(d, 6, 5), 1);
    const std::vector<int> przed = Numery(d);

    EXPECT_EQ(Dodaj(d, 7, 99), 0) << "no such parent";
    EXPECT_EQ(Dodaj(d, 8, 6), 0) << "a field is no parent";
    // It shares number 6 with the field already there but has another field id, so the later check
    // for sipX proves that the first one stayed.
    auto* drugi = new Pole(6, "sipInny", "inny");
    EXPECT_FALSE(d.DodajElement(drugi, 5)) << "the group holds 6 already";
    // A refused element must come back without a parent, as the caller goes on to delete it.
    EXPECT_EQ(drugi->Rodzic(), nullptr);
    delete drugi;

    EXPECT_EQ(Numery(d), przed);
    EXPECT_EQ(d.ZnajdzElement(6)->IdPola(), "sipX");
    EXPECT_EQ(d.ZnajdzElement(7), nullptr);
}

TEST(DefinicjePolTest, PositionsFollowTheOrderOfAddingAndTheListIsPreOrder) {
    DefinicjePol d;
    Dodaj(d, 10, -1, true);
    Dodaj(d, 3, 10);
    Dodaj(d, 1, 10, true);
    Dodaj(d, 2, -1);
    EXPECT_EQ(d.ZnajdzElement(3)->Pozycja(), 0);
    EXPECT_EQ(d.ZnajdzElement(1)->Pozycja(), 1);
    // Positions start at 0, so an empty group has a highest position of -1 and a walk from 0 up to
    // it visits nothing.
    EXPECT_EQ(d.ZnajdzGrupe(1)->MaxPozycja(), -1);
    EXPECT_EQ(d.ZnajdzGrupe(3), nullptr);
    EXPECT_EQ(Numery(d), (std::vector<int>{-1, 10, 3, 1, 2}));

    // A child added later stands right after its parent's earlier subtree.
    Dodaj(d, 4, 1);
    EXPECT_EQ(Numery(d), (std::vector<int>{-1, 10, 3, 1, 4, 2}));
    EXPECT_EQ(d.Element(4)->Poziom, 3);
}

// The list of a group's children by position gives what a walk over the
// positions with ElementNaPozycji gives: gaps skipped, the lowest number of
// a shared position, no negative position; also after children come and
// after a child already in the group moves.
TEST(DefinicjePolTest, ChildrenByPositionAreThoseOfTheWalkOverPositions) {
    GrupaPol grupa(1, "sipX", "x");
    auto Walk = [&grupa] {
        std::vector<const IElement*> walk;
        for (int p = 0; p <= grupa.MaxPozycja(); ++p)
            if (const IElement* e = grupa.ElementNaPozycji(p)) walk.push_back(e);
        return walk;
    };
    auto Pass = [&grupa] {
        const std::vector<IElement*>& pass = grupa.ElementyWedlugPozycji();
        return std::vector<const IElement*>(pass.begin(), pass.end());
    };
    std::map<int, IElement*> dzieci;
    const int uklad[][2] = {{40, 3}, {7, 0}, {12, 3}, {9, 5}, {30, -1}, {5, 1}, {60, 5}, {2, 8}};
    for (const auto& [numer, pozycja] : uklad) {
        auto* pole = new Pole(numer, "sipX", "x");
        pole->UstawPozycje(pozycja);
        ASSERT_TRUE(grupa.DodajElement(pole));
        dzieci[numer] = pole;
        ASSERT_EQ(Pass(), Walk()) << "after child " << numer;
    }
    std::vector<int> numbers;
    for (const IElement* e : grupa.ElementyWedlugPozycji()) numbers.push_back(e->Id());
    // Of 40 and 12 at position 3 the lower number 12 shows, and of 9 and 60 at position 5 it is 9;
    // 30 at -1 stays hidden, though the group holds it.
    EXPECT_EQ(numbers, (std::vector<int>{7, 5, 12, 9, 2}));
    EXPECT_TRUE(GrupaPol(2, "sipX", "y").ElementyWedlugPozycji().empty());

    // Child number, its new position: the hidden one of a shared position
    // shows, into a gap, out of the list, back in at the end, onto the first
    // place, and onto a shared first place with a lower number.
    const int ruchy[][2] = {{12, 4}, {2, 2}, {7, -1}, {30, 6}, {60, 0}, {7, 0}};
    for (const auto& [numer, pozycja] : ruchy) {
        const std::vector<const IElement*> przed = Pass();
        // Moving 12 to 4 uncovers 40, which turns 7, 5, 12, 9, 2 into 7, 5, 40, 12, 9, 2. The last
        // move puts 7 in front of 60 at position 0, which hides 60 again.
        dzieci.at(numer)->UstawPozycje(pozycja);
        EXPECT_EQ(Pass(), Walk()) << "after moving child " << numer << " to " << pozycja;
        EXPECT_NE(Pass(), przed) << "moving child " << numer << " changed nothing";
    }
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

// The eight numbers the builder leaves out when its lowest-price flag is false.
bool CzyTylkoZNajnizszaCena(int Numer) { return (Numer >= 273 && Numer <= 276) || (Numer >= 351 && Numer <= 354); }

TEST(ListFileDefinitionTest, WithTheLowestPricesEveryElementStandsWhereTheLayoutSays) {
    DefinicjePol d;
    ZbudujDefinicjeWykazow(&d, true);
    ASSERT_EQ(d.IloscElementow(), 358);
    for (int i = 0; i < 357; ++i) {
        IndexElementu* e = d.Element(i + 1);
        SCOPED_TRACE(i);
        EXPECT_EQ(e->Element->Id(), UkladWykazow[i].Numer);
        EXPECT_EQ(e->Element->Pozycja(), UkladWykazow[i].Pozycja);
        EXPECT_EQ(e->Poziom, UkladWykazow[i].Poziom);
        EXPECT_EQ(e->Element->Nazwa(), e->Element->NazwaWezla());
    }
    EXPECT_EQ(d.ZnajdzGrupe(228)->IloscDzieci(), 80);
    EXPECT_EQ(d.ZnajdzGrupe(121)->IloscDzieci(), 72);
    EXPECT_EQ(d.ZnajdzGrupe(191)->Nazwa(), "dane_dostawy");
    EXPECT_EQ(d.ZnajdzGrupe(213)->Nazwa(), "dane_faktury_vat");
    EXPECT_EQ(d.ZnajdzGrupe(98), nullptr);
    // Names are pinned letter by letter, as they become the tags of the written file; tidying the
    // spelling in the builder fails here.
    EXPECT_EQ(d.ZnajdzElement(98)->Nazwa(), "wrtosc_min");
    EXPECT_EQ(d.ZnajdzElement(154)->Nazwa(), "nr_Konta");
    EXPECT_EQ(d.ZnajdzElement(43)->IdPola(), "sipWFFPlanosc_id");

    int grupy = 0;
    // Starts at 1 to keep the root, itself a group, out of the count.
    for (int i = 1; i < d.IloscElementow(); ++i) grupy += d.Element(i)->Element->Typ() == TypGrupy;
    EXPECT_EQ(grupy, 57);
}

TEST(ListFileDefinitionTest, WithoutTheLowestPricesTheirSiblingsMoveUpByFour) {
    DefinicjePol d;
    ZbudujDefinicjeWykazow(&d, false);
    ASSERT_EQ(d.IloscElementow(), 350);
    for (int n : {273, 274, 275, 276, 351, 352, 353, 354}) EXPECT_EQ(d.ZnajdzElement(n), nullptr) << n;
    EXPECT_EQ(d.ZnajdzElement(277)->Nazwa(), "marza_suger");
    // Positions are handed out as rows are added, so left-out rows leave no gap and the siblings
    // added after them close up.
    EXPECT_EQ(d.ZnajdzElement(277)->Pozycja(), 44);
    EXPECT_EQ(d.ZnajdzElement(355)->Pozycja(), 10);
    EXPECT_EQ(d.ZnajdzGrupe(228)->IloscDzieci(), 76);

    // Apart from the left-out rows the order is the same as with the flag.
    int j = 1;
    for (const TUklad& u : UkladWykazow) {
        if (CzyTylkoZNajnizszaCena(u.Numer)) continue;
        // j moves on just for rows that are kept, which holds it on the matching element.
        // Positions are not compared, since they differ after a left-out sibling.
        EXPECT_EQ(d.Element(j)->Element->Id(), u.Numer);
        EXPECT_EQ(d.Element(j)->Poziom, u.Poziom);
        ++j;
    }
    IndexElementu* ostatni = d.Element(d.IloscElementow() - 1);
    EXPECT_EQ(ostatni->Element->Id(), 356);
    EXPECT_EQ(ostatni->Poziom, 5);
}

TEST(ConfirmationFileDefinitionTest, EveryElementStandsWhereTheLayoutSays) {
    DefinicjePol d;
    ZbudujDefinicjePotwierdzen(&d);
    ASSERT_EQ(d.IloscElementow(), 39);
    for (int i = 0; i < 38; ++i) {
        IndexElementu* e = d.Element(i + 1);
        SCOPED_TRACE(i);
        EXPECT_EQ(e->Element->Id(), UkladPotwierdzen[i].Numer);
        EXPECT_EQ(e->Element->Pozycja(), UkladPotwierdzen[i].Pozycja);
        EXPECT_EQ(e->Poziom, UkladPotwierdzen[i].Poziom);
    }
    EXPECT_EQ(d.ZnajdzGrupe(3)->IloscDzieci(), 15);
    EXPECT_EQ(d.ZnajdzGrupe(15)->IloscDzieci(), 12);
    EXPECT_EQ(d.ZnajdzGrupe(30)->IloscDzieci(), 6);
    EXPECT_EQ(d.ZnajdzGrupe(14), nullptr);
    EXPECT_NE(d.ZnajdzGrupe(29), nullptr);
    EXPECT_EQ(d.Element(1)->Element->Nazwa(), "dane");
    EXPECT_EQ(d.Element(38)->Element->Nazwa(), "data_aktualizacji");
}

TEST(ConfirmationFileDefinitionTest, BuildersIgnoreAMissingDefinition) {
    // Passes when neither call crashes: a null definition must be accepted, with nothing to fill.
    ZbudujDefinicjePotwierdzen(nullptr);
    ZbudujDefinicjeWykazow(nullptr, true);
}

}  // namespace
