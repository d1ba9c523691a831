// The demo data generator on both engines at its full size: ten thousand
// goods and two thousand customers, every table filled as the demo needs
// it. How long it takes is measured by bench/DemoDataBench.

#include <gtest/gtest.h>

#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"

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

INSTANTIATE_TEST_SUITE_P(Engines, DemoDataTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& AInfo) { return AInfo.param; });

}  // namespace
