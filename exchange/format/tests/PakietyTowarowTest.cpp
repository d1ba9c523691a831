// The packed goods items kept in shared blocks: every item reads back as it
// was packed, whatever its size against the block's, after a move and after
// the store is emptied and filled again.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "exchange/format/TPakietyTowarow.h"

namespace {

void Pakuj(TPakietyTowarow& Pakiety, const std::string& Bajty) {
    Pakiety.Nowy() += Bajty;
    Pakiety.Dodaj();
}

void SprawdzTresc(const TPakietyTowarow& Pakiety, const std::vector<std::string>& Oczekiwane) {
    ASSERT_EQ(Pakiety.Ilosc(), Oczekiwane.size());
    for (size_t i = 0; i < Oczekiwane.size(); ++i) EXPECT_EQ(Pakiety[i], Oczekiwane[i]) << "item " << i;
}

TEST(PakietyTowarow, EveryItemReadsBackAsPackedWhereverTheBlocksEnd) {
    // Empty items, bytes of every value (a zero among them), items that
    // fill a block to its last byte, that cross where it ends, and one far
    // larger than a block, each between small ones.
    const size_t blok = size_t(1) << 20;
    std::vector<std::string> oczekiwane = {
        "",           std::string("a\0b", 3),     "",   std::string(blok - 4, 'x'),     "abcd",
        "next block", std::string(blok - 5, 'y'), "zz", std::string(3 * blok + 7, 'w'), "after the large one"};
    std::string wszystkie;
    for (int b = 0; b < 256; ++b) wszystkie += static_cast<char>(b);
    oczekiwane.push_back(wszystkie);

    TPakietyTowarow pakiety;
    EXPECT_TRUE(pakiety.CzyPuste());
    for (const std::string& bajty : oczekiwane) Pakuj(pakiety, bajty);
    SprawdzTresc(pakiety, oczekiwane);

    // A move keeps the items where they were and empties the source,
    // which then takes new items of its own.
    TPakietyTowarow przeniesione(std::move(pakiety));
    SprawdzTresc(przeniesione, oczekiwane);
    EXPECT_TRUE(pakiety.CzyPuste());
    Pakuj(pakiety, "again");
    SprawdzTresc(pakiety, {"again"});

    TPakietyTowarow przypisane;
    Pakuj(przypisane, "dropped by the assignment");
    przypisane = std::move(przeniesione);
    SprawdzTresc(przypisane, oczekiwane);
    EXPECT_TRUE(przeniesione.CzyPuste());

    przypisane.Zwolnij();
    EXPECT_TRUE(przypisane.CzyPuste());
    Pakuj(przypisane, "first after emptying");
    SprawdzTresc(przypisane, {"first after emptying"});
}

}  // namespace
