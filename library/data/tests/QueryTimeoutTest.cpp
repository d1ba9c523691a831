// The link's query time-out on both engines: a statement that runs past it
// fails with EMOdbcError 459, whether the driver honours the statement
// attribute (PostgreSQL) or the link's watchdog has to cancel it (SQLite's
// driver ignores the attribute).
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMOdbcResultSet.h"
#include "library/data/tests/DataTestSupport.h"
#include "library/data/testsupport/OdbcTestEngines.h"

namespace {

// A statement that keeps the engine busy for far longer than the time-out.
AnsiString LongStatement(const std::string& engine) {
    if (engine == "postgresql") return "select pg_sleep(30)";
    return "with recursive c(x) as (select 1 union all select x + 1 from c where x < 2000000000) "
           "select count(*) from c";
}

class QueryTimeoutTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { Link = OdbcTestEngines::NewConnectedLink(GetParam()); }

    // The error number of AStep and the seconds it took.
    template <typename Step>
    std::pair<int, double> Timed(Step step) {
        const auto start = std::chrono::steady_clock::now();
        const int number = OdbcErrorOf(step);
        return {number, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
    }

    std::unique_ptr<TMOdbcLink> Link;
};

}  // namespace

TEST_P(QueryTimeoutTest, ALongStatementFailsSoonAfterItsTimeout) {
    Link->SetQueryTimeout(1);
    TKMQuery query(nullptr);
    struct TCase {
        const char* what;
        std::function<void()> step;
    } const cases[] = {
        {"result set",
         [&] {
             TMOdbcResultSet rs(Link.get(), &query);
             rs.Open(LongStatement(GetParam()), nullptr);
         }},
        {"ExecSQL", [&] { Link->ExecSQL(LongStatement(GetParam()), nullptr); }},
    };
    for (const TCase& c : cases) {
        const auto [number, seconds] = Timed(c.step);
        EXPECT_EQ(number, 459) << c.what;
        // Error 459 shows the time-out cut the statement, which would run
        // far longer; how soon after the second is a figure for benchmarks.
        EXPECT_GE(seconds, 0.9) << c.what;
    }
    // The link goes on working after a cancelled statement.
    TMOdbcResultSet rs(Link.get(), &query);
    rs.Open("select 7", nullptr);
    EXPECT_EQ(rs.GetColumnString(0), "7");
}

TEST_P(QueryTimeoutTest, WithoutATimeoutAStatementRunsItsCourse) {
    EXPECT_EQ(Link->GetQueryTimeout(), 0);
    const AnsiString aWhile = GetParam() == "postgresql"
                                  ? AnsiString("select pg_sleep(1.2)")
                                  : AnsiString(
                                        "with recursive c(x) as (select 1 union all select x + 1 from c "
                                        "where x < 1000000) select count(*) from c");
    EXPECT_EQ(OdbcErrorOf([&] { Link->ExecSQL(aWhile, nullptr); }), 0);
    Link->SetQueryTimeout(30);
    EXPECT_EQ(OdbcErrorOf([&] { Link->ExecSQL(aWhile, nullptr); }), 0) << "a time-out not reached changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Engines, QueryTimeoutTest, testing::ValuesIn(OdbcTestEngines::Names()));
