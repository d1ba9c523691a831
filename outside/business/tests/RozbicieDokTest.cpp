// A document's VAT breakdown: rates found or added in their place, and the
// index returned naming the row of the rate even when adding moves the
// rows.
#include <gtest/gtest.h>

#include <vector>

#include "outside/business/TDmKLVRozbicieDok.h"

namespace {

TEST(RozbicieDok, ARateIsFoundOrAddedInItsPlaceAndItsIndexNamesItsRow) {
    const struct {
        int VatId, Stawka;
    } kolejne[] = {{3, 800}, {1, 2300}, {7, -1}, {2, 500}, {1, 2300}, {9, 0}, {3, 800}, {4, 2300}};
    TDmKLVRozbicieDok r;
    for (const auto& k : kolejne) {
        const int i = r.ZnajdzLubDodajStawke(k.VatId, k.Stawka);
        ASSERT_GE(i, 0) << k.VatId;
        ASSERT_LT(i, r.GetIloscStawek()) << k.VatId;
        EXPECT_EQ(r.Wiersze()[static_cast<size_t>(i)].VatId, k.VatId);
    }
    std::vector<int> vatIds, stawki;
    for (const TKLVWierszRozbicia& w : r.Wiersze()) {
        vatIds.push_back(w.VatId);
        stawki.push_back(w.Stawka);
    }
    // Each VAT id once, by rate; an equal rate goes after the ones held.
    EXPECT_EQ(vatIds, (std::vector<int>{7, 9, 2, 3, 1, 4}));
    EXPECT_EQ(stawki, (std::vector<int>{-1, 0, 500, 800, 2300, 2300}));
}

TEST(RozbicieDok, ManyRatesAddedOneByOneEachGetTheirOwnIndex) {
    // Enough rows for the rows to move several times while they are added.
    TDmKLVRozbicieDok r;
    for (int n = 0; n < 200; ++n) {
        const int vatId = 1000 - n;  // each new rate goes first
        const int i = r.ZnajdzLubDodajStawke(vatId, -n);
        ASSERT_EQ(i, 0) << n;
        ASSERT_EQ(r.Wiersze()[0].VatId, vatId);
    }
    TDmKLVRozbicieDok kopia;
    kopia.KopiujRozbicie(&r);
    EXPECT_EQ(kopia.GetIloscStawek(), 200);
    kopia.KopiujRozbicie(nullptr);
    EXPECT_EQ(kopia.GetIloscStawek(), 0);
}

}  // namespace
