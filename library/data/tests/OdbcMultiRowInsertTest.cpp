// Which statements take the multi-row form, and what it looks like.
#include <gtest/gtest.h>

#include "library/data/OdbcMultiRowInsert.h"

// Feeds a table of statements to OdbcMultiRowInsert with three groups and compares the text it
// returns. In the accepted rows the single VALUES group is repeated after commas, brackets and
// question marks inside quotes or comments are not taken for syntax, and a trailing semicolon is
// dropped. The rows with a null expectation must yield an empty text, among them statements with a
// second group, a trailing clause, no marker, or an unclosed quote or bracket.
TEST(OdbcMultiRowInsert, OnlyPlainOneRowInsertsAreRewritten) {
    struct TCase {
        const char* text;
        const char* rewritten;  // for three groups; null: kept as it is
    } const cases[] = {
        {"insert into t (a, b) values (?, ?)", "insert into t (a, b) values (?, ?),(?, ?),(?, ?)"},
        {"INSERT INTO t VALUES(?,upper(?),'x,(?)')",
         "INSERT INTO t VALUES(?,upper(?),'x,(?)'),(?,upper(?),'x,(?)'),"
         "(?,upper(?),'x,(?)')"},
        {"insert into \"Values\" (\"values\") values (?) ; ", "insert into \"Values\" (\"values\") values (?),(?),(?)"},
        {"insert into t (a) -- values (\r\nvalues /* ( */ (?);",
         "insert into t (a) -- values (\r\nvalues /* ( */ (?),(?),(?)"},
        {"insert into t (a) values (?), (?)", nullptr},
        {"insert into t (a) values (?) returning a", nullptr},
        {"insert into t (a) values (?) on conflict do nothing", nullptr},
        {"insert into t (a) select ? from u", nullptr},
        {"insert into t (a) default values", nullptr},
        {"with x as (select ?) insert into t values (1)", nullptr},
        {"update t set a = ? where b = ?", nullptr},
        {"insert into t (a) values (E'\\'', ?)", nullptr},
        {"insert into t (a) values ($$(?$$, ?)", nullptr},
        {"insert into t (a) values ('open, ?)", nullptr},
        {"insert into t (a) values (1)", nullptr},
        {"insert into t (a) values (?", nullptr},
        {"insert into t (a) values (? /* /* nested */ */)", nullptr},
        {"insert into [t] ([a?]) values (?)", nullptr},
        {"insert into t (a) values ([x)], ?)", nullptr},
        {"insert into `t` (a) values (?)", nullptr},
    };
    for (const TCase& c : cases) {
        const TOdbcMultiRowInsert result = OdbcMultiRowInsert(c.text, 3);
        // A null expectation is compared as an empty text, which is how the function reports that
        // a statement keeps its form.
        EXPECT_EQ(result.Text, c.rewritten ? c.rewritten : "") << c.text;
    }
    // Markers are counted per group, so this is 2 although the rewritten text holds 6.
    EXPECT_EQ(OdbcMultiRowInsert("insert into t (a, b) values (?, ?)", 3).MarkersPerGroup, 2);
    EXPECT_TRUE(OdbcMultiRowInsert("insert into t (a) values (?)", 1).Text.empty()) << "one group is no rewrite";
}
