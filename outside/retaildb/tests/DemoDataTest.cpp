// The demo data generator on both engines at its full size: ten thousand
// goods and two thousand customers must take seconds, not minutes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"

namespace {

class DemoDataTest : public testing::TestWithParam<std::string> {};

TEST_P(DemoDataTest, TenThousandGoodsAndTwoThousandCustomersInSeconds) {
    auto link = OdbcTestEngines::NewConnectedLink(GetParam());
    const TKLVSilnik engine = GetParam() == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
    UsunSchemat(link.get(), engine);
    const auto start = std::chrono::steady_clock::now();
    UtworzSchemat(link.get(), engine);
    WypelnijDanymiDemo(link.get(), engine, TKLVLicznikiDemo());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ demo data ] %s: schema, 10000 goods, 2000 customers, 200 orders in %.2f s\n", GetParam().c_str(),
                seconds);
    EXPECT_LT(seconds, 30.0);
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
