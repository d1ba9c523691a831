// The demo data generator on both engines at its full size: ten thousand
// goods and two thousand customers, every table filled as the demo needs
// it; the full range beside the rows the hand-checked files expect; and
// the full range's cost growing with its size, not faster. How long it
// takes is measured by bench/DemoDataBench.

#include <gtest/gtest.h>

#include <iostream>

#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"
#include "platform/testsupport/GrowthRatio.h"

namespace {

class DemoDataTest : public testing::TestWithParam<std::string> {};

TEST_P(DemoDataTest, TenThousandGoodsAndTwoThousandCustomers) {
    auto link = OdbcTestEngines::NewConnectedLink(GetParam());
    const TKLVSilnik engine = GetParam() == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
    UsunSchemat(link.get(), engine);
    UtworzSchemat(link.get(), engine);
    WypelnijDanymiDemo(link.get(), engine, TKLVLicznikiDemo());
    const auto count = [&](const char* ATable) {
        return *OdbcTestEngines::QueryRaw(GetParam(), AnsiString("select count(*) from ") + ATable).at(0).at(0);
    };
    EXPECT_EQ(count("Towar"), "10000");
    EXPECT_EQ(count("Kontrahent"), "2001");
    EXPECT_EQ(count("Dok"), "200");
    EXPECT_EQ(count("Istw"), "10000");
    UsunSchemat(link.get(), engine);
}

// Without the full range the rows stay as the tests' hand-checked files
// have them (every goods item of kind 1, the lowest prices and the extended
// order handling off, one shop); with it the same rows gain their kinds,
// packages, switches and a second shop, on both engines.
TEST_P(DemoDataTest, TheFullRangeChangesOnlyWhatItIsFor) {
    auto link = OdbcTestEngines::NewConnectedLink(GetParam());
    const TKLVSilnik engine = GetParam() == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
    const auto value = [&](const char* ASql) {
        const auto rows = OdbcTestEngines::QueryRaw(GetParam(), ASql);
        return rows.empty() || !rows.at(0).at(0) ? std::string("<none>") : *rows.at(0).at(0);
    };
    struct TCase {
        const char* Sql;
        const char* Basic;
        const char* Full;
    };
    const TCase cases[] = {
        {"select count(*) from Towar", "70", "70"},
        {"select count(*) from Towar where TypTowaru = 1", "70", "7"},
        {"select count(*) from Towar where TypTowaru = 2", "0", "7"},
        {"select count(*) from Towar where TypTowaru = 3", "0", "7"},
        // Patterns and recipes: ordinary goods with batch tracking 5 or 6.
        {"select count(*) from Towar where TypTowaru = 0 and SledzeniePartii in (5, 6)", "0", "14"},
        {"select count(*) from Towar T, Towar O where O.TowId = T.OpakId and O.TypTowaru = 1", "0", "7"},
        {"select count(*) from Towar where Opis2 = '' or Notatki = '' or NajnizszaCenaDod = 0", "70", "0"},
        {"select Wartosc from Parametr where Nr = 105", "0", "1"},
        {"select Wartosc from Parametr where Nr = 109", "<none>", "1"},
        {"select Wartosc from Parametr where Nr = 481", "", "22 000 00 01"},
        {"select count(*) from Sklep", "1", "2"},
        {"select count(*) from Kontrahent where Telefon = '' or Fax = ''", "15", "1"},
        {"select count(*) from KontrOpis where Znaczenie in (5, 74, 116, 134)", "0", "8"},
        {"select count(*) from KontrAdres where Pole = 13", "0", "14"},
        // The full range adds documents for the printout: an invoice paid in
        // two parts, a delivery, its invoice and correction, a recipe
        // calculation, a receipt with its invoice, an interest note, and an
        // invoice from the warehouse that issues in a branch's name.
        {"select count(*) from Dok", "5", "14"},
        {"select count(*) from DokUPOPozycja", "0", "2"},
        {"select count(*) from Zaplata", "0", "2"},
    };
    for (const bool full : {false, true}) {
        UsunSchemat(link.get(), engine);
        UtworzSchemat(link.get(), engine);
        TKLVLicznikiDemo counts;
        counts.Towary = 70;
        counts.Kontrahenci = 14;
        counts.Zamowienia = 5;
        counts.PelnyZakres = full;
        WypelnijDanymiDemo(link.get(), engine, counts);
        for (const TCase& c : cases)
            EXPECT_EQ(value(c.Sql), full ? c.Full : c.Basic) << c.Sql << (full ? " (full)" : "");
    }
    UsunSchemat(link.get(), engine);
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoDataTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& AInfo) { return AInfo.param; });

// The full range is made of statements over whole tables and rows per
// customer: four times the rows cost about four times as much; a statement
// per row that searched the rows before it would cost sixteen.
TEST(DemoDataGrowth, TheFullRangeGrowsWithItsRowsNotFaster) {
    auto link = OdbcTestEngines::NewConnectedLink("sqlite");
    const testsupport::TGrowth growth = testsupport::MeasureGrowth(
        [&](int AGoods) {
            UsunSchemat(link.get(), TKLVSilnik::Sqlite);
            UtworzSchemat(link.get(), TKLVSilnik::Sqlite);
            TKLVLicznikiDemo counts;
            counts.Towary = AGoods;
            counts.Kontrahenci = AGoods / 5;
            counts.Zamowienia = AGoods / 50;
            counts.PelnyZakres = true;
            WypelnijDanymiDemo(link.get(), TKLVSilnik::Sqlite, counts);
        },
        500, 2000);
    EXPECT_LT(growth.Ratio(), 8) << growth;
    std::cout << "[ full range ] " << growth << "\n";
    UsunSchemat(link.get(), TKLVSilnik::Sqlite);
}

}  // namespace
