// The string tool's SQL literal forms against the real engines: every byte
// 1..255, quote and backslash sequences and texts shaped as SQL fragments are
// written as a literal, read back through the library and compared byte for
// byte. The forms of other dialects either read back (where the engine can)
// or are refused; texts never turn into statements.
#include <algorithm>

#include <gtest/gtest.h>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMOdbcResultSet.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/TxTools.h"
#include "platform/SysUtils.h"

namespace {

// The dialect for the duration of a test.
class TLiterals {
public:
    explicit TLiterals(int form) : FSaved(TxTools::DBLiterals) { TxTools::DBLiterals = form; }
    TLiterals(const TLiterals&) = delete;
    TLiterals& operator=(const TLiterals&) = delete;
    ~TLiterals() { TxTools::DBLiterals = FSaved; }

private:
    int FSaved;
};

enum class Outcome { ReadBack, Refused, Misread };

// What an engine makes of a text in a form. The forms of other dialects are
// plain quoted literals as long as the text needs none of their functions.
Outcome Expected(int form, const std::string& engine, const AnsiString& text) {
    auto all = [&](auto pred) { return std::all_of(text.begin(), text.end(), pred); };
    auto inRun = [](char c) {
        return c != '\\' && (c == '\'' || static_cast<unsigned char>(c) >= 128 || TxTools::DBPrintableChar(c));
    };
    switch (form) {
        case 1:  // T-SQL's 'run' + char(n): SQLite reads "+" as arithmetic and
                 // char(n) as the character U+n.
            if (all(TxTools::DBPrintableChar)) return Outcome::ReadBack;
            if (engine != "sqlite") return Outcome::Refused;
            return text.size() == 1 && static_cast<unsigned char>(text[0]) < 128 ? Outcome::ReadBack : Outcome::Misread;
        case 2:  // MySQL's CONCAT('run', char(n)): neither engine has both.
            return all(inRun) ? Outcome::ReadBack : Outcome::Refused;
        case 3:  // PostgreSQL's 'run' || chr(n): SQLite has no chr.
            if (all(inRun)) return Outcome::ReadBack;
            return engine == "sqlite" ? Outcome::Refused : Outcome::ReadBack;
        default:  // the standard form
            return Outcome::ReadBack;
    }
}

std::vector<AnsiString> Sequences() {
    AnsiString everyByte;
    for (int b = 1; b <= 255; ++b) everyByte += static_cast<char>(b);
    return {
        everyByte,
        "",
        "'",
        "''",
        "\\",
        "\\'",
        "'\\",
        "ends with a backslash\\",
        "\\\\''\\",
        "O'Reilly\\n",
        "a\r\nb\tc",
        Ansi("Zażółć gęślą jaźń"),
        "'); drop table lit_t; --",
        "' or '1'='1",
        "\\'; delete from lit_t; --",
        "'||(select count(*) from lit_t)||'",
        "$$; drop table lit_t; $$",
        "/* ' */ --'",
        "\"quoted\" ident",
        ":param ? ?",
    };
}

using LiteralParam = std::tuple<std::string, int>;

class SqlLiteralEnginesTest : public testing::TestWithParam<LiteralParam> {
protected:
    void SetUp() override {
        Engine = std::get<0>(GetParam());
        Form = std::get<1>(GetParam());
        OdbcTestEngines::DropTable(Engine, "lit_t");
        OdbcTestEngines::Exec(Engine, "create table lit_t (id integer, v text)");
        Link = OdbcTestEngines::NewConnectedLink(Engine);
    }

    // Inserts the text as a literal; false when the engine refused it.
    bool Insert(int id, const AnsiString& text) {
        TLiterals literals(Form);
        try {
            Link->ExecSQL(
                "insert into lit_t (id, v) values (" + IntToStr(id) + ", " + TxTools(text).ToDBField(-1) + ")",
                nullptr);
            return true;
        } catch (const EMOdbcError& e) {
            EXPECT_EQ(e.GetNumber(), 412);
            EXPECT_GE(e.GetTopicCount(), 2) << "refused by the engine, with its reasons";
            return false;
        }
    }

    AnsiString ReadBack(int id) {
        TKMQuery query(nullptr);
        TMOdbcResultSet rs(Link.get(), &query);
        rs.Open("select v from lit_t where id = " + IntToStr(id), nullptr);
        EXPECT_FALSE(rs.GetIsEmpty());
        return rs.GetColumnString(0);
    }

    void Check(int id, const AnsiString& text) {
        const Outcome expected = Expected(Form, Engine, text);
        const bool inserted = Insert(id, text);
        if (expected == Outcome::Refused) {
            EXPECT_FALSE(inserted);
            return;
        }
        ASSERT_TRUE(inserted);
        const AnsiString got = ReadBack(id);
        if (expected == Outcome::ReadBack)
            EXPECT_TRUE(got == text) << "got " << got.size() << " bytes for " << text.size();
        else EXPECT_FALSE(got == text);
    }

    std::string Engine;
    int Form = 0;
    std::unique_ptr<TMOdbcLink> Link;
};

TEST_P(SqlLiteralEnginesTest, EveryByteOnItsOwn) {
    Link->StartTransaction();
    for (int b = 1; b <= 255; ++b) {
        SCOPED_TRACE("byte " + std::to_string(b));
        const AnsiString text = AnsiString("<") + static_cast<char>(b) + ">";
        if (Expected(Form, Engine, text) == Outcome::Refused) {
            // A refused statement aborts a PostgreSQL transaction: check it
            // outside one.
            Link->Commit();
            Check(b, text);
            Link->StartTransaction();
            continue;
        }
        Check(b, text);
    }
    Link->Commit();
}

TEST_P(SqlLiteralEnginesTest, SequencesAndFragmentsStayData) {
    const std::vector<AnsiString> texts = Sequences();
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        Check(static_cast<int>(i), texts[i]);
    }
    // The table is still there, and only the inserts changed it.
    const auto rows = OdbcTestEngines::QueryRaw(Engine, "select count(*) from lit_t");
    int readable = 0;
    for (const AnsiString& t : texts) readable += Expected(Form, Engine, t) != Outcome::Refused;
    EXPECT_EQ(std::stoi(*rows.at(0).at(0)), readable);
}

TEST(SqlLiteralNul, ZeroBytesAreDroppedInEveryForm) {
    for (int form = 0; form <= 3; ++form) {
        TLiterals literals(form);
        EXPECT_EQ(TxTools(AnsiString("a\0b", 3)).ToDBField(-1), TxTools("ab").ToDBField(-1)) << form;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlLiteralEnginesTest,
                         testing::Combine(testing::ValuesIn(OdbcTestEngines::Names()), testing::Values(0, 1, 2, 3)),
                         [](const testing::TestParamInfo<LiteralParam>& info) {
                             return std::get<0>(info.param) + "_form" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
