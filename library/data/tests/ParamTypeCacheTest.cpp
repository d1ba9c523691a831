// The parameter types a link looked up once serve every later execution of
// the link, until the link disconnects or runs a statement that may change
// a table's definition.
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMOdbcParamBuf.h"
#include "library/data/TMParam.h"
#include "library/data/tests/DataTestSupport.h"
#include "library/data/testsupport/OdbcTestEngines.h"

namespace {

using OdbcTestEngines::Exec;

class ParamTypeCacheTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        OdbcTestEngines::DropTable(Engine(), "ptc_rows");
        OdbcTestEngines::DropTable(Engine(), "ptc_types");
        Exec(Engine(), "create table ptc_rows (id integer, name varchar(20))");
        Exec(Engine(), "insert into ptc_rows values (1, 'one')");
        // The parameter's type comes from a table of its own, which the test
        // takes away behind the link's back.
        Exec(Engine(), "create table ptc_types (id integer)");
        Link = OdbcTestEngines::NewConnectedLink(Engine());
        Query = std::make_unique<TKMQuery>(nullptr);
        Query->SetLink(Link.get());
        Query->GetSQL()->SetText("select name from ptc_rows where id = :id");
        Query->SetTypeTable("ptc_types");
        Query->ParamByName("id")->SetTypeField("id");
        Query->ParamByName("id")->SetAsInteger(1);
    }
    void TearDown() override {
        Query.reset();
        Link.reset();
    }
    const std::string& Engine() const { return GetParam(); }

    // 0 when the query opened and found its row; else the error number.
    int OpenOnce() {
        const int number = OdbcErrorOf([&] {
            Query->Open();
            EXPECT_EQ(Query->FieldByName("name")->GetAsString(), "one");
        });
        Query->Close();
        return number;
    }

    std::unique_ptr<TMOdbcLink> Link;
    std::unique_ptr<TKMQuery> Query;
};

}  // namespace

TEST_P(ParamTypeCacheTest, ASecondExecutionAsksTheCatalogueNothing) {
    for (TMOdbcParamDefinitionMethod method : {pardefmetSQLColumns, pardefmetSelect}) {
        Exec(Engine(), "create table if not exists ptc_types (id integer)");
        Link->SetParamDefMethod(method);
        Link->ClearParamTypes();
        ASSERT_EQ(OpenOnce(), 0) << method;
        OdbcTestEngines::DropTable(Engine(), "ptc_types");
        // Any lookup now would find no column (457) or no table (454).
        EXPECT_EQ(OpenOnce(), 0) << "method " << method << ": the type came from the link's cache";
        EXPECT_EQ(OpenOnce(), 0) << method;
    }
}

TEST_P(ParamTypeCacheTest, DefinitionChangesAndDisconnectsDropTheCache) {
    ASSERT_EQ(OpenOnce(), 0);
    OdbcTestEngines::DropTable(Engine(), "ptc_types");
    ASSERT_EQ(OpenOnce(), 0);

    Link->ExecSQL("insert into ptc_rows values (2, 'two')", nullptr);
    EXPECT_EQ(OpenOnce(), 0) << "a statement that changes no definition keeps the cache";

    OdbcTestEngines::DropTable(Engine(), "ptc_other");
    Link->ExecSQL("create table ptc_other (x integer)", nullptr);
    EXPECT_EQ(OpenOnce(), 457) << "after a definition changed the type is asked again";

    Exec(Engine(), "create table ptc_types (id integer)");
    ASSERT_EQ(OpenOnce(), 0);
    OdbcTestEngines::DropTable(Engine(), "ptc_types");
    Link->Close();
    Link->Open();
    EXPECT_EQ(OpenOnce(), 457) << "a new connection asks again";
}

// A statement run again keeps the definitions its parameters had, but only
// for the column each parameter still names: a new type field, type table
// or default table of the statement, or types the link forgot, give the
// parameter the type of its column now.
TEST_P(ParamTypeCacheTest, AKeptDefinitionIsTheTypeOfTheColumnTheParameterNamesNow) {
    for (const char* table : {"ptc_vals", "ptc_a", "ptc_b"}) OdbcTestEngines::DropTable(Engine(), table);
    Exec(Engine(), "create table ptc_vals (t varchar(40))");
    Exec(Engine(), "create table ptc_a (k integer, s varchar(7))");
    Exec(Engine(), "create table ptc_b (k varchar(9))");
    TKMQuery insert(nullptr);
    insert.SetLink(Link.get());
    insert.GetSQL()->SetText("insert into ptc_vals (t) values (:v)");
    TMParam* v = insert.ParamByName("v");
    struct TCase {
        const char* Step;
        const char* OwnTable;  // the parameter's own type table
        const char* DefaultTable;
        const char* Field;
        bool Forget;  // the link forgets its types first
        SQLSMALLINT Type;
        SQLULEN Size;  // 0: not compared
        bool Kept;     // the definition of the run before stays
    };
    const TCase cases[] = {
        {"first run", "ptc_a", "", "k", false, SQL_INTEGER, 0, false},
        {"the same column", "ptc_a", "", "k", false, SQL_INTEGER, 0, true},
        {"another field", "ptc_a", "", "s", false, SQL_VARCHAR, 7, false},
        {"another own table", "ptc_b", "", "k", false, SQL_VARCHAR, 9, false},
        {"the statement's table", "", "ptc_b", "k", false, SQL_VARCHAR, 9, false},
        {"another statement's table", "", "ptc_a", "k", false, SQL_INTEGER, 0, false},
        {"field written otherwise", "", "ptc_a", " S ", false, SQL_VARCHAR, 7, false},
        {"types forgotten", "", "ptc_a", "s", true, SQL_VARCHAR, 7, false},
    };
    const TMCustomParamDef* before = nullptr;
    int run = 0;
    for (const TCase& c : cases) {
        // A leading zero tells which type carried the value.
        AnsiString value = "0";
        value += IntToStr(++run);
        v->SetAsString(value);
        v->SetTypeTable(c.OwnTable);
        insert.SetTypeTable(c.DefaultTable);
        v->SetTypeField(c.Field);
        if (c.Forget) Link->ClearParamTypes();
        insert.ExecSQL();
        const auto* def = dynamic_cast<const TMOdbcParamDef*>(v->GetParamDef());
        ASSERT_NE(def, nullptr) << c.Step;
        // SQLite's driver reports a declared varchar as its wide or plain
        // kind alike; what counts is text against integer.
        const bool text = def->GetSqlType() == SQL_VARCHAR || def->GetSqlType() == SQL_WVARCHAR;
        EXPECT_EQ(text, c.Type == SQL_VARCHAR) << c.Step << ": type " << def->GetSqlType();
        if (c.Type == SQL_INTEGER) {
            EXPECT_EQ(def->GetSqlType(), SQL_INTEGER) << c.Step;
        }
        if (c.Size) {
            EXPECT_EQ(def->GetColumnSize(), c.Size) << c.Step;
        }
        if (c.Kept) {
            EXPECT_EQ(def, before) << c.Step << ": an unchanged column keeps its definition";
        }
        before = def;
    }
    // Each run stored its own value, through a buffer of its own type: an
    // integer loses the leading zero, a text keeps it.
    const auto stored = OdbcTestEngines::QueryRaw(Engine(), "select t from ptc_vals");
    ASSERT_EQ(stored.size(), std::size(cases));
    for (size_t i = 0; i < stored.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        EXPECT_EQ(stored[i][0], cases[i].Type == SQL_INTEGER ? number : "0" + number) << cases[i].Step;
    }
    for (const char* table : {"ptc_vals", "ptc_a", "ptc_b"}) OdbcTestEngines::DropTable(Engine(), table);
}

// Of a statement's parameters only the one whose column changed is asked
// again; the others keep their definitions, whichever table each names.
TEST_P(ParamTypeCacheTest, OnlyTheParameterWhoseColumnChangedGetsANewDefinition) {
    for (const char* table : {"ptc_vals", "ptc_a", "ptc_b"}) OdbcTestEngines::DropTable(Engine(), table);
    Exec(Engine(), "create table ptc_vals (t varchar(40), u varchar(40))");
    Exec(Engine(), "create table ptc_a (k integer, s varchar(7))");
    Exec(Engine(), "create table ptc_b (k varchar(9))");
    TKMQuery insert(nullptr);
    insert.SetLink(Link.get());
    insert.GetSQL()->SetText("insert into ptc_vals (t, u) values (:a, :b)");
    TMParam* a = insert.ParamByName("a");
    TMParam* b = insert.ParamByName("b");
    struct TCase {
        const char* Step;
        const char* TableA;
        const char* FieldA;
        const char* TableB;
        const char* FieldB;
        bool TextA, TextB;  // text, else integer
        bool KeptA, KeptB;  // the definition of the run before stays
    };
    const TCase cases[] = {
        {"first run", "ptc_a", "k", "ptc_a", "s", false, true, false, false},
        {"b names another table", "ptc_a", "k", "ptc_b", "k", false, true, true, false},
        {"a names another table", "ptc_b", "k", "ptc_b", "k", true, true, false, true},
        {"nothing changed", "ptc_b", "k", "ptc_b", "k", true, true, true, true},
        {"b back to an integer", "ptc_b", "k", "ptc_a", "k", true, false, true, false},
    };
    auto IsText = [](const TMOdbcParamDef* def) {
        return def->GetSqlType() == SQL_VARCHAR || def->GetSqlType() == SQL_WVARCHAR;
    };
    // Compared by their serials: a new definition may take the place a
    // freed one had.
    unsigned beforeA = 0;
    unsigned beforeB = 0;
    int run = 0;
    for (const TCase& c : cases) {
        const AnsiString value = "0" + IntToStr(++run);
        a->SetAsString(value);
        b->SetAsString(value);
        a->SetTypeTable(c.TableA);
        a->SetTypeField(c.FieldA);
        b->SetTypeTable(c.TableB);
        b->SetTypeField(c.FieldB);
        insert.ExecSQL();
        const auto* defA = dynamic_cast<const TMOdbcParamDef*>(a->GetParamDef());
        const auto* defB = dynamic_cast<const TMOdbcParamDef*>(b->GetParamDef());
        ASSERT_TRUE(defA && defB) << c.Step;
        EXPECT_EQ(IsText(defA), c.TextA) << c.Step;
        EXPECT_EQ(IsText(defB), c.TextB) << c.Step;
        EXPECT_EQ(defA->GetSerial() == beforeA, c.KeptA) << c.Step;
        EXPECT_EQ(defB->GetSerial() == beforeB, c.KeptB) << c.Step;
        beforeA = defA->GetSerial();
        beforeB = defB->GetSerial();
    }
    const auto stored = OdbcTestEngines::QueryRaw(Engine(), "select t, u from ptc_vals");
    ASSERT_EQ(stored.size(), std::size(cases));
    for (size_t i = 0; i < stored.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        EXPECT_EQ(stored[i][0], cases[i].TextA ? "0" + number : number) << cases[i].Step;
        EXPECT_EQ(stored[i][1], cases[i].TextB ? "0" + number : number) << cases[i].Step;
    }
    for (const char* table : {"ptc_vals", "ptc_a", "ptc_b"}) OdbcTestEngines::DropTable(Engine(), table);
}

INSTANTIATE_TEST_SUITE_P(Engines, ParamTypeCacheTest, testing::ValuesIn(OdbcTestEngines::Names()));
