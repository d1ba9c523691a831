/*
 * Checks a list that keeps one entry per exact name, with its quantity and last price, beside a
 * running sum over all bookings. The tests add and subtract by name, then read the entries by
 * position and compare the count and the sum, up to a full list and after clearing it.
 */
#include "drivers/framework/TKaucje.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Name(int i) { return std::string("K").append(std::to_string(i)); }

// Compares with a tolerance, since amounts such as 0.40 have no exact binary form.
void ExpectAmount(long double actual, long double expected) {
    EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected), 1e-12);
}

TEST(TKaucjeTest, OneNameSumsItsQuantityAndTakesTheLastPrice) {
    TKaucje list;
    list.Dodaj("Butelka", 2, 0.50L);
    list.Dodaj("Butelka", 3, 0.40L);
    ASSERT_EQ(list.Licznik, 1);
    ExpectAmount(list.Pozycja(0)->Ilosc, 5);
    ExpectAmount(list.Pozycja(0)->Cena, 0.40L);
    // Each booking counts at its own price: 2 x 0.50 + 3 x 0.40 = 2.20, not 5 x 0.40 = 2.00.
    ExpectAmount(list.Suma, 2.20L);

    EXPECT_EQ(list.Odejmij("Butelka", 1), 1);
    ExpectAmount(list.Pozycja(0)->Ilosc, 4);
    ExpectAmount(list.Suma, 1.80L);  // at the stored price

    EXPECT_EQ(list.Odejmij("Skrzynka", 1), 0);
    EXPECT_EQ(list.Licznik, 1);
    ExpectAmount(list.Suma, 1.80L);

    EXPECT_EQ(list.Odejmij("Butelka", 10), 1);  // the entry stays below zero
    EXPECT_EQ(list.Znajdz("Butelka"), 0);
    ExpectAmount(list.Pozycja(0)->Ilosc, -6);
}

TEST(TKaucjeTest, NamesCompareExactly) {
    TKaucje list;
    list.Dodaj("Butelka", 1, 1);
    list.Dodaj("butelka", 1, 1);
    list.Dodaj("Butelka ", 1, 1);
    EXPECT_EQ(list.Licznik, 3);
    EXPECT_EQ(list.Znajdz("butelka"), 1);
    EXPECT_EQ(list.Znajdz("Skrzynka"), -1);
}

TEST(TKaucjeTest, HoldsThirtyOneNamesAndDropsTheThirtySecond) {
    TKaucje list;
    // Fills the list with K0 to K30, so K31 is the first name without room.
    for (int i = 0; i < TKaucje::Pojemnosc; ++i) list.Dodaj(Name(i), 1, 1);
    ASSERT_EQ(list.Licznik, 31);
    ExpectAmount(list.Suma, 31);

    list.Dodaj("K31", 5, 5);
    EXPECT_EQ(list.Licznik, 31);
    ExpectAmount(list.Suma, 31);
    EXPECT_EQ(list.Znajdz("K31"), -1);

    list.Dodaj("K30", 2, 1);  // a listed name is still booked
    // 31 + 2 x 1 = 33; the full list refuses new names only.
    ExpectAmount(list.Suma, 33);
    ExpectAmount(list.Pozycja(30)->Ilosc, 3);
    EXPECT_EQ(list.Pozycja(31), nullptr);
    EXPECT_EQ(list.Pozycja(-1), nullptr);
}

TEST(TKaucjeTest, WyczyscEmptiesTheList) {
    TKaucje list;
    list.Dodaj("Butelka", 2, 0.5L);
    list.Wyczysc();
    EXPECT_EQ(list.Licznik, 0);
    EXPECT_EQ(list.Suma, 0);
    EXPECT_EQ(list.Znajdz("Butelka"), -1);
    list.Dodaj("Skrzynka", 1, 3);
    EXPECT_EQ(list.Licznik, 1);
    // The first name after clearing takes position 0 again.
    EXPECT_EQ(list.Pozycja(0)->Nazwa, "Skrzynka");
}

}  // namespace
