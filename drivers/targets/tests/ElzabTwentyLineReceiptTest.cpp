// The twenty-line receipt through the two Elzab drivers against their
// printer: the sales the printer booked per VAT index and the payments per
// name must be the sale to the grosz, although the Omega's library takes no
// discount amount and the Mera's takes it as a call of its own.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "drivers/targets/tests/ElzabSimSupport.h"
#include "drivers/targets/tests/TwentyLineReceiptSupport.h"

namespace {

using namespace driver_test;

class ElzabTwentyLineReceiptTest : public TElzabDriverTest, public ::testing::WithParamInterface<const char*> {
protected:
    ElzabTwentyLineReceiptTest() : TElzabDriverTest(GetParam()) {}
};

TEST_P(ElzabTwentyLineReceiptTest, ThePrintersBooksAreTheSaleToTheGrosz) {
    // The fixture's host rates: 23, 8, 5, 0 % and exempt at indexes 1 to 5.
    const short rates[] = {2300, 800, 500, 0, -1};
    Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(Session), 1) << LastError();
    std::array<long long, 7> perIndex{};
    long long total = 0;
    int number = 0;
    for (const TLine& line : TwentyLines()) {
        const std::string name = "Towar " + std::to_string(++number);
        ASSERT_EQ(Host.DFSprzedazTowaru(Session, name.c_str(), "szt", rates[line.Rate], line.Quantity / 1000.0L,
                                        line.Price / 100.0L, line.Discount / 100.0L),
                  1)
            << name << ": " << LastError();
        perIndex[static_cast<std::size_t>(line.Rate)] += Value(line);
        total += Value(line);
    }
    const long long card = 2000, cheque = 1000, voucher = 500, cash = total - card - cheque - voucher + 350;
    ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, cash / 100.0L, card / 100.0L, cheque / 100.0L, voucher / 100.0L, 7),
              1)
        << LastError();
    std::string books = "ok";
    for (std::size_t i = 0; i < perIndex.size(); ++i) books += " " + std::to_string(i + 1) + "=" + Amount(perIndex[i]);
    books += " BON=" + Amount(voucher) + " CZEK=" + Amount(cheque) + " KARTA=" + Amount(card);
    EXPECT_EQ(Sim.Control("books"), books);
    // The change the driver printed is what the cash paid over the sale.
    const std::vector<std::string> records = Sim.Records();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[records.size() - 2].substr(records[records.size() - 2].size() - 8), "3.50 = 0");
    EXPECT_TRUE(Sim.Violations().empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, ElzabTwentyLineReceiptTest, ::testing::Values("drvopi", "drvnes"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
