// Which right decides whether amounts may be shown, by document type, and
// the date parts of the date fields.
#include "exchange/print/tests/WydrukTestSupport.h"

using namespace wydruktest;

namespace {

// Rows name the leading fields and leave the rest to the defaults, so {5, 234, false, true} is a
// document at price level 1 without a price list. Initialisation goes by position: a new field
// belongs at the end, with a default that keeps the present rows as they are.
struct TPrzypadekPrawa {
    int Typ;
    int Odebrane;  // the right the user lacks; 0 none
    bool Scisle;
    bool Wynik;
    int Poziom = 1;    // the document's price level
    int Cennika = -1;  // a price-list printout at that level
    bool Rozlicza = false;
    int RodzajOpakowan = 0;
    int Tryb = 0;
    int RodzajMW = 0;
};

// Documents held in memory are central ones: the rights of a shop's copy
// would not decide for them (withholding 332 leaves type 5 allowed).
TEST(CzyMaUprawnienie, FollowsTheRowOfTheDocumentType) {
    // Rows that differ in one field show what decides. Without 234 type 6 passes at price level 2
    // and fails at 5 and 6; without 235 type 14 fails on its own, passes in a price list at level
    // 2 and fails in one at level 5.
    const TPrzypadekPrawa przypadki[] = {
        {5, 234, false, true},
        {5, 234, true, false},
        {5, 332, true, true},
        {6, 234, false, true, 2},
        {6, 234, false, false, 5},
        {6, 234, false, false, 6},
        {51, 236, true, true},
        {51, 236, true, false, 1, -1, true},
        {14, 235, false, false, 1, 5},
        {14, 235, false, true, 1, 2},
        {14, 235, false, false},
        {14, 0, false, true},
        {1, 234, false, false, 1, -1, false, 1},
        {1, 233, false, false, 1, -1, false, 0},
        {1, 233, false, true, 1, -1, false, 2},
        {2, 233, false, false},
        {2, 233, false, true, 1, -1, false, 0, 5},
        {2, 370, false, false, 1, -1, false, 0, 5},
        {85, 382, false, false, 1, -1, false, 0, 5},
        {47, 231, true, true},
        {47, 231, true, false, 1, 5},
        {49, 232, false, true},
        {49, 232, true, false},
        {63, 365, false, true},
        {63, 365, false, false, 1, -1, false, 0, 0, 1},
        {63, 365, true, false},
        {86, 376, false, false},
        {61, 360, false, false},
        {9, 235, false, false},
        {20, 355, false, false},
        {43, 236, false, false},
        {50, 231, false, false},
        {55, 353, false, false},
        {88, 235, true, false},
        {999, 1, true, true},
    };
    for (const auto& p : przypadki) {
        // A new environment for each row, since a right taken away would stay missing in the rows
        // after it.
        TWydruk w;
        TDmKLVDokument* d = w.NowyDokument(p.Typ);
        d->SetPoziomCen(p.Poziom);
        d->SetInt("RodzajObrOpak", p.RodzajOpakowan);
        d->SetInt("RodzajMW", p.RodzajMW);
        w.Baza.TrybPracy = p.Tryb;
        if (p.Odebrane != 0) w.Baza.Uprawnienia.Odbierz(p.Odebrane);
        // -1 means no price list; a level of 0 or more makes the printout one and sets its level.
        TDmKLVWydrukDok& m = w.Drukuj(d, p.Cennika >= 0);
        if (p.Cennika >= 0) m.FPoziomCennika = p.Cennika;
        m.FFakturaZakupowa = p.Rozlicza;
        EXPECT_EQ(m.CzyMaUprawnienie(p.Scisle), p.Wynik)
            << "type " << p.Typ << " without " << p.Odebrane << (p.Scisle ? " strict" : "");
    }
}

TEST(CzyMaUprawnienie, EverythingIsAllowedWithoutADocument) {
    TWydruk w;
    w.Baza.Uprawnienia.Odbierz(234);
    // The strict check without 234 refuses type 5 above; with no document there is no type to
    // judge and the answer is true.
    EXPECT_TRUE(w.Drukuj(nullptr).CzyMaUprawnienie(true));
}

TEST(TekstCzesciDaty, WritesFixedWidthParts) {
    const TDateTime data = EncodeDate(2021, 3, 5);
    EXPECT_EQ(TekstCzesciDaty(0, data), "05");
    EXPECT_EQ(TekstCzesciDaty(1, data), "03");
    EXPECT_EQ(TekstCzesciDaty(2, data), "21");
    EXPECT_EQ(TekstCzesciDaty(3, data), "2021");
    // Part 9 falls to the same four-digit year as part 3.
    EXPECT_EQ(TekstCzesciDaty(9, data), "2021");
    const TDateTime rok7 = EncodeDate(7, 12, 31);
    EXPECT_EQ(TekstCzesciDaty(2, rok7), "07");
    EXPECT_EQ(TekstCzesciDaty(3, rok7), "0007");
    // The short year is the last two digits padded with zero, so 7 and 2007 print alike.
    EXPECT_EQ(TekstCzesciDaty(2, EncodeDate(2007, 1, 1)), "07");
}

}  // namespace
