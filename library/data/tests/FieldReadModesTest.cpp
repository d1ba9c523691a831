// Every getter of a query's fields, on every column type the library reads,
// answers the same in every way the query can hold its rows: straight from
// the fetched cells (forward-only or scrollable, in blocks or one row at a
// time) and from the cached-updates copy, which reads each value in separate
// steps (is it null, which kind is stored, the value). Nulls, empty texts,
// texts that are or are not numbers, numbers at their limits, dates and
// times, on both engines.
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace {

using OdbcTestEngines::Exec;

// The columns, one of every type the library binds differently, and the rows
// (one all-null row among them). Each row is a list of literals in column
// order.
const char* const kColumns =
    "id integer, small smallint, big bigint, whole numeric(9,0), money numeric(15,2), wide numeric(18,4), "
    "real8 double precision, name varchar(40), note text, day date, stamp timestamp";

const std::vector<std::vector<AnsiString>> kRows = {
    {"1", "0", "0", "0", "0", "0", "0", "''", "''", "'1970-01-01'", "'1970-01-01 00:00:00'"},
    {"2", "-32768", "3000000000", "-123456789", "-12345.67", "12345678901234.5678", "1.25e10", "'  42  '", "'7'",
     "'2024-02-29'", "'2024-02-29 23:59:59.999'"},
    {"3", "32767", "-2147483648", "999999999", "0.01", "-0.0001", "-2.5", Ansi("'Zażółć gęślą jaźń'"), "'abc'",
     "'1899-12-30'", "'2000-01-01 12:00:00'"},
    {"4", "null", "null", "null", "null", "null", "null", "null", "null", "null", "null"},
    {"5", "7", "2147483647", "1", "99.5", "0.5", "1e-300", "'2024-03-05 10:20:30'", "'12,5'", "'2023-12-31'",
     "'2023-12-31 00:00:01'"},
};

void CreateTable(const std::string& engine) {
    OdbcTestEngines::DropTable(engine, "read_modes");
    Exec(engine, AnsiString("create table read_modes (") + kColumns + ")");
    for (const auto& row : kRows) {
        AnsiString values;
        for (const AnsiString& literal : row) values += (values.empty() ? "" : ", ") + literal;
        Exec(engine, "insert into read_modes values (" + values + ")");
    }
}

// What one getter answered: its value written out exactly, or the error it
// raised with its message.
template <typename Read>
std::string Outcome(Read read) {
    try {
        return read();
    } catch (const Exception& e) {
        return "error: " + e.GetAnsiMessage();
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
}

std::string Exact(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", value);
    return text;
}

// Every getter of every field of every row, keyed "row id/field/getter".
using TAnswers = std::map<std::string, std::string>;

void ReadRow(TKMQuery& q, int row, TAnswers& answers) {
    for (int i = 0; i < q.GetFieldCount(); ++i) {
        TMField* f = q.GetFields()->GetFields(i);
        const std::string key = std::to_string(row) + "/" + f->GetFieldName() + "/";
        answers[key + "null"] = Outcome([&] { return std::string(f->GetIsNull() ? "null" : "value"); });
        answers[key + "string"] = Outcome([&] { return "'" + f->GetAsString() + "'"; });
        answers[key + "integer"] = Outcome([&] { return std::to_string(f->GetAsInteger()); });
        answers[key + "float"] = Outcome([&] { return Exact(f->GetAsFloat()); });
        answers[key + "extended"] = Outcome([&] { return Exact(f->GetAsExtended()); });
        answers[key + "datetime"] = Outcome([&] { return Exact(f->GetAsDateTime()); });
    }
}

enum class THolding { ForwardBlocks, ForwardRows, ScrollBlocks, ScrollRows, Cached };

TAnswers ReadAll(const std::string& engine, THolding holding) {
    auto link = OdbcTestEngines::NewConnectedLink(engine);
    link->SetMultiRowFetching(holding == THolding::ForwardBlocks || holding == THolding::ScrollBlocks ||
                              holding == THolding::Cached);
    TKMQuery q(nullptr);
    q.SetLink(link.get());
    q.GetSQL()->SetText("select * from read_modes order by id");
    q.SetForwardOnly(holding == THolding::ForwardBlocks || holding == THolding::ForwardRows);
    q.SetCachedUpdates(holding == THolding::Cached);
    q.Open();
    TAnswers answers;
    int rows = 0;
    while (!q.GetEof()) {
        ReadRow(q, q.FieldByName("id")->GetAsInteger(), answers);
        ++rows;
        q.Next();
    }
    EXPECT_EQ(rows, static_cast<int>(kRows.size()));
    q.Close();
    return answers;
}

class FieldReadModesTest : public testing::TestWithParam<std::string> {};

TEST_P(FieldReadModesTest, EveryGetterAnswersAsTheSeparateStepsDo) {
    const std::string engine = GetParam();
    CreateTable(engine);
    const TAnswers reference = ReadAll(engine, THolding::Cached);
    ASSERT_EQ(reference.size(), kRows.size() * 11 * 6);

    // Anchors, so that the reference itself is checked: nulls read as the
    // empty text, 0 and 1 January 1970; an empty text is a value; a number
    // beyond 32 bits is refused by the integer getter, not wrapped.
    EXPECT_EQ(reference.at("4/name/null"), "null");
    EXPECT_EQ(reference.at("4/name/string"), "''");
    EXPECT_EQ(reference.at("4/money/float"), "0");
    EXPECT_EQ(reference.at("4/stamp/datetime"), "25569");
    EXPECT_EQ(reference.at("1/note/null"), "value");
    EXPECT_EQ(reference.at("1/note/string"), "''");
    EXPECT_EQ(reference.at("2/big/integer").rfind("error", 0), 0u) << reference.at("2/big/integer");
    EXPECT_EQ(reference.at("3/big/integer"), "-2147483648");
    EXPECT_EQ(reference.at("2/money/string"), "'-12345,67'");
    EXPECT_EQ(reference.at("3/name/string"), Ansi("'Zażółć gęślą jaźń'"));
    EXPECT_EQ(reference.at("3/note/float").rfind("error", 0), 0u) << reference.at("3/note/float");

    for (THolding holding :
         {THolding::ForwardBlocks, THolding::ForwardRows, THolding::ScrollBlocks, THolding::ScrollRows}) {
        SCOPED_TRACE("holding " + std::to_string(static_cast<int>(holding)));
        const TAnswers answers = ReadAll(engine, holding);
        ASSERT_EQ(answers.size(), reference.size());
        for (const auto& [key, want] : reference) {
            // The cached copy takes a cell in on its first read, so a number
            // it cannot hold fails even the null test there; the cells
            // themselves know it is a value.
            if (key == "2/big/null") EXPECT_EQ(answers.at(key), "value");
            else EXPECT_EQ(answers.at(key), want) << key;
        }
    }
    OdbcTestEngines::DropTable(engine, "read_modes");
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldReadModesTest, testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
