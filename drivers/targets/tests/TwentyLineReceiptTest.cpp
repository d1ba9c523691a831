// One receipt of twenty lines through every driver of the thermal family
// and the Novitus drivers, each against its own printer: five rates (the
// exempt one where that printer keeps it), fractional quantities, discounts
// and surcharges, paid in cash, by card, cheque and voucher. What the
// printer booked, per rate and per payment form, must be the sale to the
// grosz.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "drivers/targets/tests/ThermalSimSupport.h"
#include "drivers/targets/tests/TwentyLineReceiptSupport.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"

namespace {

using namespace driver_test;

struct TPrinterCase {
    const char* Driver;
    const char* Program;
    const char* Variant;  // empty: the program's own printer
    bool ExemptAtG;       // the printer's exempt rate is "G", else "E"
    bool CashOnly;        // the receipt end carries the cash and the total only
};

const TPrinterCase Printers[] = {
    {"drvhol", "klvsim-thermal", "", false, false},
    {"drvfam", "klvsim-thermal", "torell", false, false},
    {"drvgix", "klvsim-thermal", "thermal39", true, false},
    {"drvkim", "klvsim-thermal", "andros", false, false},
    {"drvbel", "klvsim-thermal", "innova-market", true, false},
    {"drvcor", "klvsim-thermal", "innova-profit", true, false},
    {"drvdun", "klvsim-thermal", "epson", false, false},
    {"drvely", "klvsim-thermal", "df301", true, true},
    {"drvjep", "klvsim-novitus", "", false, false},
    {"drvlot", "klvsim-novitus", "", false, false},
};

std::string CaseName(const ::testing::TestParamInfo<TPrinterCase>& info) { return info.param.Driver; }
void PrintTo(const TPrinterCase& c, std::ostream* out) { *out << c.Driver; }

class TwentyLineReceiptTest : public ::testing::TestWithParam<TPrinterCase> {
protected:
    TwentyLineReceiptTest()
        : Sim(*GetParam().Variant ? std::vector<std::string>{"--variant", GetParam().Variant}
                                  : std::vector<std::string>{},
              GetParam().Program),
          Host(driver_test::PluginPath(GetParam().Driver)) {}

    void SetUp() override {
        TMSerialPort::SetPortPath("COM2", Sim.Path);
        Host.SetSettings({{"PortDF", "COM2"}, {"NazwaWaluty", "EUR"}});
        Host.SetCashier(1, "Anna", 0);
        // The host's table puts the exempt rate (-1) at the printer's letter.
        if (GetParam().ExemptAtG) Host.SetRates({1, 1, 1, 1, 0, 0, 1}, {2300, 800, 500, 0, 0, 0, -1});
        else Host.SetRates({1, 1, 1, 1, 1, 0, 0}, {2300, 800, 500, 0, -1, 0, 0});
        Host.RejestrujBiblioteke(9);
        Host.RejestrujCallbacks();
    }
    void TearDown() override { TMSerialPort::SetPortPath("COM2", ""); }

    std::string LastError() const { return Host.Errors().empty() ? "(none)" : Host.Errors().back().Text; }

    driver_test::TThermalSim Sim;
    TKLVDriverHost Host;
};

TEST_P(TwentyLineReceiptTest, ThePrintersBooksAreTheSaleToTheGrosz) {
    const short rates[] = {2300, 800, 500, 0, -1};
    const std::size_t exemptLetter = GetParam().ExemptAtG ? 6 : 4;
    void* session = Host.DFOtworzSesje(1);
    ASSERT_NE(session, nullptr) << LastError();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
    std::array<long long, 7> perLetter{};
    long long total = 0;
    int number = 0;
    for (const TLine& line : TwentyLines()) {
        const std::string name = "Towar " + std::to_string(++number);
        ASSERT_EQ(Host.DFSprzedazTowaru(session, name.c_str(), "szt", rates[line.Rate], line.Quantity / 1000.0L,
                                        line.Price / 100.0L, line.Discount / 100.0L),
                  1)
            << name << ": " << LastError();
        perLetter[line.Rate == 4 ? exemptLetter : static_cast<std::size_t>(line.Rate)] += Value(line);
        total += Value(line);
    }
    const long long card = 2000, cheque = 1000, voucher = 500, cash = total - card - cheque - voucher + 350;
    ASSERT_EQ(Host.DFZakonczenieTransakcji(session, cash / 100.0L, card / 100.0L, cheque / 100.0L, voucher / 100.0L, 7),
              1)
        << LastError();
    EXPECT_EQ(Sim.Control("state").substr(0, 9), "ok open=0");

    // The drawer takes what was left to pay in cash (3.50 went back as change).
    const bool cashOnly = GetParam().CashOnly;
    std::string books = "ok cash=" + Amount(cashOnly ? total : total - card - cheque - voucher);
    books += " card=" + Amount(cashOnly ? 0 : card) + " cheque=" + Amount(cashOnly ? 0 : cheque) +
             " voucher=" + Amount(cashOnly ? 0 : voucher) + " other=0.00";
    for (std::size_t i = 0; i < perLetter.size(); ++i)
        books += std::string(" ") + static_cast<char>('A' + i) + "=" + Amount(perLetter[i]);
    EXPECT_EQ(Sim.Control("books"), books);
    // And what a point-of-sale program reads back through the driver.
    long double drawer = -1;
    ASSERT_EQ(Host.DFPodajStanKasy(session, drawer), 1) << LastError();
    EXPECT_EQ(static_cast<long long>(drawer * 100 + (drawer < 0 ? -0.5L : 0.5L)),
              cashOnly ? total : total - card - cheque - voucher);
    if (*GetParam().Variant || std::string(GetParam().Program) == "klvsim-novitus")
        EXPECT_EQ(Sim.Control("flags"), "ok");
    Host.DFZamknijSesje(session);
}

// A host that keeps the exempt rate where its default table has it (E):
// every printer sells exempt goods at its own exempt letter all the same.
TEST_P(TwentyLineReceiptTest, TheHostsDefaultTableSellsExemptGoodsAtThePrintersExemptLetter) {
    Host.SetRates({1, 1, 1, 1, 1, 0, 0}, {2300, 800, 500, 0, -1, 0, 0});
    void* session = Host.DFOtworzSesje(1);
    ASSERT_NE(session, nullptr) << LastError();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazTowaru(session, "Lek", "szt", -1, 1, 2.50L, 0), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 1, 0), 1) << LastError();
    ASSERT_EQ(Host.DFZakonczenieTransakcji(session, 3.50L, 0, 0, 0, 3), 1) << LastError();
    std::array<long long, 7> perLetter{};
    perLetter[GetParam().ExemptAtG ? 6 : 4] = 250;
    perLetter[0] = 100;
    std::string books = "ok cash=3.50 card=0.00 cheque=0.00 voucher=0.00 other=0.00";
    for (std::size_t i = 0; i < perLetter.size(); ++i)
        books += std::string(" ") + static_cast<char>('A' + i) + "=" + Amount(perLetter[i]);
    EXPECT_EQ(Sim.Control("books"), books);
    Host.DFZamknijSesje(session);
}

INSTANTIATE_TEST_SUITE_P(Drivers, TwentyLineReceiptTest, ::testing::ValuesIn(Printers), CaseName);

}  // namespace
