// SQL literals on a PostgreSQL session that starts with
// standard_conforming_strings off, where a backslash escapes the next
// character: the link switches the setting on at connect, so no text in any
// literal form closes its literal early and runs as SQL.
#include <sql.h>
#include <sqlext.h>

#include <string>

#include <gtest/gtest.h>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMOdbcResultSet.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/TxTools.h"
#include "platform/SysUtils.h"

namespace {

using OdbcTestEngines::Exec;
using OdbcTestEngines::QueryRaw;

const std::string Engine = "postgresql";

// The test server's connect string with the session setting turned off, as
// a server configured that way (or an older one) would start the session.
std::string BackslashEscapingConnectString() {
    std::string text = OdbcTestEngines::ConnectString(Engine);
    const std::string on = "SET standard_conforming_strings TO on";
    const size_t at = text.find(on);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, on.size(), "SET standard_conforming_strings TO off");
    return text;
}

std::unique_ptr<TMOdbcLink> BackslashEscapingLink() {
    const std::string connectString = BackslashEscapingConnectString();
    auto link = std::make_unique<TMOdbcLink>(nullptr);
    link->OnGetConnectString = [connectString](TMOdbcLink*, AnsiString& text, const AnsiString&, const AnsiString&,
                                               const AnsiString&, TMOdbcConnectOption&,
                                               SQLHWND&) { text = connectString; };
    link->SetConnected(true);
    return link;
}

class TLiterals {
public:
    explicit TLiterals(int form) : FSaved(TxTools::DBLiterals) { TxTools::DBLiterals = form; }
    TLiterals(const TLiterals&) = delete;
    TLiterals& operator=(const TLiterals&) = delete;
    ~TLiterals() { TxTools::DBLiterals = FSaved; }

private:
    int FSaved;
};

// With backslash escapes, "\'" inside a literal is a quote: the doubled
// quote after it then closes the literal and the rest runs as SQL.
const char* const Attacks[] = {
    "\\'' || current_user where 1=1 --",
    "x\\'; update lit_safe set v = 'owned'; --",
    "\\\\'' || 'owned' where 1=1 --",
    "\\",
};

void ResetRows() {
    OdbcTestEngines::DropTable(Engine, "lit_safe");
    Exec(Engine, "create table lit_safe (id integer, v text)");
    Exec(Engine, "insert into lit_safe values (1, 'keep'), (2, 'keep'), (3, 'keep')");
}

int ChangedOtherRows() {
    return std::stoi(*QueryRaw(Engine, "select count(*) from lit_safe where id <> 1 and v <> 'keep'").at(0).at(0));
}

}  // namespace

TEST(LiteralSafety, TheSessionReadsLiteralsTheStandardWay) {
    auto link = BackslashEscapingLink();
    TKMQuery query(nullptr);
    TMOdbcResultSet rs(link.get(), &query);
    rs.Open("show standard_conforming_strings", nullptr);
    EXPECT_EQ(rs.GetColumnString(0), "on");
}

// The attack works on a session left as it started: without this the test
// below would prove nothing.
TEST(LiteralSafety, TheAttackRewritesEveryRowOnAnUnguardedSession) {
    ResetRows();
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT st = nullptr;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string connect = BackslashEscapingConnectString();
    ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS,
                                               nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    TLiterals standard(0);
    std::string text = "update lit_safe set v = " + TxTools(Attacks[0]).ToDBField(-1) + " where id = 1";
    const SQLRETURN rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    ASSERT_TRUE(SQL_SUCCEEDED(rc));
    EXPECT_EQ(ChangedOtherRows(), 2);
}

TEST(LiteralSafety, NoLiteralFormLetsATextRunAsSql) {
    auto link = BackslashEscapingLink();
    for (int form = 0; form <= 3; ++form) {
        for (const char* attack : Attacks) {
            ResetRows();
            TLiterals literals(form);
            const AnsiString literal = TxTools(attack).ToDBField(-1);
            bool stored = true;
            try {
                link->ExecSQL("update lit_safe set v = " + literal + " where id = 1", nullptr);
            } catch (const EMOdbcError&) {
                stored = false;  // a form of another dialect the engine cannot read
            }
            EXPECT_EQ(ChangedOtherRows(), 0) << "form " << form << ": " << attack;
            const auto row = QueryRaw(Engine, "select v from lit_safe where id = 1").at(0).at(0);
            if (stored) {
                EXPECT_EQ(*row, attack) << "form " << form << " reads back as written";
            }
            // The standard and the PostgreSQL forms are this engine's own.
            if (form == 0 || form == 3) {
                EXPECT_TRUE(stored) << "form " << form << ": " << attack;
            }
        }
    }
    // The PostgreSQL form called by name, whatever the process-wide form.
    ResetRows();
    link->ExecSQL("update lit_safe set v = " + TxTools(Attacks[0]).Chars2StrPostgre() + " where id = 1", nullptr);
    EXPECT_EQ(ChangedOtherRows(), 0);
}
