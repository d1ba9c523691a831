// drvmur's receipts through the driver host, read back from the test print
// server: amounts far up the range print to the grosz or are refused, and a
// receipt one of whose lines was refused never prints.

#include <sstream>
#include <vector>

#include "drivers/targets/tests/DrvMurTestSupport.h"

namespace {

using namespace drvmur_test;

class DrvMurReceiptAmountsTest : public TDrvMurFixture {};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string LastWord(const std::string& line) {
    const auto words = Words(line);
    return words.empty() ? std::string() : words.back();
}

// One line of a case: a sale at 23 % or, `returned`, a returned deposit.
struct TLine {
    long double Quantity;
    long double Price;
    bool Returned;
};

// Every case is one receipt; a case whose total is null is refused at its
// last line.
struct TAmountCase {
    const char* What;
    std::vector<TLine> Lines;
    const char* Total;
};

// Grosze held in a double are exact only up to about 7·10^13; the long
// double the host passes holds them to the limit of 10^15.
const TAmountCase AmountCases[] = {
    {"7·10^13, still exact in a double", {{1, 70000000000000.07L, false}}, "70000000000000,07"},
    {"just above 7·10^13", {{1, 70400000000000.01L, false}}, "70400000000000,01"},
    {"10^14 and a grosz", {{1, 100000000000000.01L, false}}, "100000000000000,01"},
    {"a grosz below 10^14", {{1, 99999999999999.99L, false}}, "99999999999999,99"},
    {"three times a price", {{3, 33333333333333.33L, false}}, "99999999999999,99"},
    {"two lines summed", {{1, 50000000000000.01L, false}, {1, 49999999999999.98L, false}}, "99999999999999,99"},
    {"9·10^14 and a grosz", {{1, 900000000000000.01L, false}}, "900000000000000,01"},
    {"a grosz below the limit", {{1, 999999999999999.99L, false}}, "999999999999999,99"},
    {"a returned deposit below 10^14", {{1, 99999999999999.99L, true}}, "-99999999999999,99"},
    {"a returned grosz", {{1, 0.01L, true}}, "-0,01"},
    {"a sale and its deposit returned", {{1, 0.5L, false}, {1, 0.5L, true}}, "0,00"},
    {"the limit", {{1, 1e15L, false}}, nullptr},
    {"what rounds to the limit", {{1, 999999999999999.996L, false}}, nullptr},
    {"a product that rounds to the limit", {{2, 499999999999999.998L, false}}, nullptr},
    {"a total that reaches the limit", {{1, 600000000000000, false}, {1, 400000000000000, false}}, nullptr},
};

TEST_F(DrvMurReceiptAmountsTest, EveryAcceptedAmountPrintsToTheGroszAndTheRestIsRefused) {
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    int number = 100;
    for (const TAmountCase& c : AmountCases) {
        SCOPED_TRACE(c.What);
        Host.ClearMessages();
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
        for (size_t i = 0; i < c.Lines.size(); ++i) {
            const TLine& l = c.Lines[i];
            const int answer = l.Returned ? Host.DFSprzedazOpakowania(s, "Butelka", l.Quantity, l.Price, 1)
                                          : Host.DFSprzedazTowaru(s, "Towar", "szt", 2300, l.Quantity, l.Price, 0);
            const bool refused = !c.Total && i + 1 == c.Lines.size();
            EXPECT_EQ(answer, refused ? 0 : 1) << LastError();
            if (refused) EXPECT_EQ(LastError().rfind("Kwota poza zakresem: ", 0), 0u) << LastError();
        }
        if (!c.Total) {
            EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(s), 1);
            continue;
        }
        ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 0, 0, 0, 0, ++number, 0, 0, 0, 0, ""), 1) << LastError();
        const std::string t = NextJob().Text;
        EXPECT_EQ(LastWord(LineWith(t, "SUMA PLN")), c.Total) << t;
        if (c.Lines.size() != 1) continue;
        // The line shows its price and value, the breakdown its gross.
        const std::vector<std::string> line = Words(LineWith(t, " x "));
        ASSERT_FALSE(line.empty()) << t;
        EXPECT_EQ(line.back(), c.Total) << t;
        if (c.Lines.front().Quantity == 1 && !c.Lines.front().Returned) {
            EXPECT_EQ(line[line.size() - 2], c.Total) << t;
            const std::vector<std::string> rate = Words(LineWith(t, "PTU 23%"));
            ASSERT_EQ(rate.size(), 4u) << t;
            EXPECT_EQ(rate[2], c.Total) << t;
        }
    }
}

// The VAT of an amount far up the range is taken out of the gross to the
// grosz: 99 999 999 999 999,99 · 23/123 is 18 699 186 991 869,9168...
TEST_F(DrvMurReceiptAmountsTest, TheVatOfALargeGrossIsRightToTheGrosz) {
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
    ASSERT_EQ(Host.DFSprzedazTowaru(s, "Towar", "szt", 2300, 1, 99999999999999.99L, 0), 1) << LastError();
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 0, 0, 0, 0, 1, 0, 0, 0, 0, ""), 1) << LastError();
    const std::string t = NextJob().Text;
    EXPECT_EQ(Words(LineWith(t, "PTU 23%")).back(), "18699186991869,92") << t;
    EXPECT_EQ(LastWord(LineWith(t, "Suma PTU")), "18699186991869,92") << t;
}

// After a refused line (or deposit) nothing of that receipt succeeds, and
// nothing of it prints: neither the lines before the refusal nor an empty
// receipt. Once the host has aborted it and begun a new one, that one
// prints, and only its own lines.
TEST_F(DrvMurReceiptAmountsTest, ARefusedLineFailsTheRestOfItsReceiptUntilANewOneBegins) {
    const struct {
        const char* What;
        bool LineBefore;
        bool RefusedDeposit;
    } cases[] = {
        {"a refused first line", false, false},
        {"a refused line after a good one", true, false},
        {"a refused deposit after a good line", true, true},
    };
    void* s = Open();
    ASSERT_TRUE(s) << LastError();
    int number = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Host.ClearMessages();
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
        if (c.LineBefore) ASSERT_EQ(Host.DFSprzedazTowaru(s, "Kawa", "szt", 2300, 1, 2, 0), 1) << LastError();
        const int refused = c.RefusedDeposit ? Host.DFSprzedazOpakowania(s, "Butelka", 1, 1e16L, 1)
                                             : Host.DFSprzedazTowaru(s, "Dom", "szt", 2300, 1, 1e16L, 0);
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(LastError().rfind("Kwota poza zakresem: ", 0), 0u) << LastError();
        EXPECT_EQ(Host.DFSprzedazTowaru(s, "Mleko", "l", 800, 1, 3, 0), 0);
        EXPECT_EQ(Host.DFSprzedazOpakowania(s, "Skrzynka", 1, 5, 0), 0);
        const int broken = ++number;
        EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 10, 0, 0, 0, broken, 0, 0, 0, 0, ""), 0);
        EXPECT_TRUE(Has(LastError(), "Paragon nie został otwarty")) << LastError();
        EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 10, 0, 0, 0, broken, 0, 0, 0, 0, ""), 0)
            << "a second try of the end prints nothing either";
        EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 0) << "the receipt broken off is not open";

        ASSERT_EQ(Host.DFAnulowanieBiezacegoParagonu(s), 1);
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(s), 1);
        ASSERT_EQ(Host.DFSprzedazTowaru(s, "Herbata", "szt", 2300, 1, 4.5L, 0), 1) << LastError();
        const int next = ++number;
        ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(s, 10, 0, 0, 0, next, 0, 0, 0, 0, ""), 1) << LastError();
        // The receipt that printed is the only job, and it is the new one.
        const TPrintout out = NextJob();
        EXPECT_EQ(out.Title, "Paragon " + std::to_string(next));
        EXPECT_TRUE(Has(out.Text, "Herbata")) << out.Text;
        EXPECT_FALSE(Has(out.Text, "Kawa") || Has(out.Text, "Mleko") || Has(out.Text, "Kaucje")) << out.Text;
        EXPECT_EQ(LastWord(LineWith(out.Text, "SUMA PLN")), "4,50") << out.Text;
        EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(s), 0);
    }
}

}  // namespace
