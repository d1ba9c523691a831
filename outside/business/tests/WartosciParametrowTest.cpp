// Values bound as parameters in place of the statement literals the
// business objects used to write: on both engines, the server itself finds
// each stored number equal, to the bit, to the one its literal stored, and
// each text equal to the literal's text (cut, quotes, Polish letters, NUL).

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParam.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/TxTools.h"
#include "outside/business/detail/Zapytania_p.h"
#include "platform/Text.h"

namespace {

// Rows come in pairs with the same Nr: PorownanieA takes the value written as a literal,
// PorownanieB the same value bound as a parameter. The server compares the two, so no conversion
// on the way back to the client can hide a difference.
class WartosciParametrowTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Link = OdbcTestEngines::NewConnectedLink(GetParam());
        for (const char* table : {"PorownanieA", "PorownanieB"}) {
            // The drop fails when no earlier run left the table, so its exception is swallowed; a
            // failing create still fails the test.
            try {
                Link->ExecSQL(AnsiString("drop table ") + table, nullptr);
            } catch (const Exception&) {
            }
            Link->ExecSQL(
                AnsiString("create table ") + table + " (Nr integer, Liczba double precision, Tekst varchar(255))",
                nullptr);
        }
    }
    // Counts the PorownanieA rows that meet the condition. The left join keeps a row whose partner
    // is missing, with nulls on the B side. A comparison with null is not true in SQL, so a caller
    // must ask for B.Nr is null as well, or a lost row would pass as equal.
    int Rozne(const char* AWarunek) {
        TKMQuery q(nullptr);
        q.SetLink(Link.get());
        q.GetSQL()->SetText(AnsiString("select count(*) as Ile from PorownanieA A left join PorownanieB B on B.Nr = "
                                       "A.Nr where ") +
                            AWarunek);
        q.Open();
        return q.FieldByName("Ile")->GetAsInteger();
    }
    // Queries get only the raw pointer; as locals of a test or of Rozne they are gone before the
    // fixture releases the link.
    std::unique_ptr<TMOdbcLink> Link;
};

TEST_P(WartosciParametrowTest, ABoundAmountIsStoredAsItsLiteralStoredIt) {
    std::vector<double> values = {0,        1,       -1,           0.1,          0.2 + 0.1,   1.0 / 3,    2.0 / 3,
                                  12.3,     0.005,   123456.785,   -987654.321,  1e-7,        1.5e-12,    9999999999.5,
                                  1e15 + 1, 4.35e20, 1234567890.1, 0.3333333335, 22.44999999, -0.0000049, 99.995};
    // The fixed seed repeats the same numbers on every run. The first loop divides by 100, 1000
    // and 10000 in turn and makes even indexes negative: a draw of 12345678 at i = 4 gives
    // -12345.678.
    std::mt19937_64 random(30);
    // Amounts as orders carry them (two to four places, up to millions),
    // then numbers of any size.
    for (int i = 0; i < 3000; ++i)
        values.push_back(static_cast<double>(random() % 100000000000ULL) / std::pow(10.0, 2 + i % 3) *
                         (i % 2 ? 1 : -1));
    // Drawing the exponent, not the number, spreads the values over all magnitudes from 1e-30 to
    // 1e30; a plain uniform draw would hardly ever give a small one.
    std::uniform_real_distribution<double> exponent(-30, 30);
    for (int i = 0; i < 2000; ++i)
        values.push_back(std::pow(10.0, exponent(random)) * (1 + static_cast<double>(random() % 1000) / 997));

    Link->StartTransaction();
    TKMQuery insert(nullptr);
    insert.SetLink(Link.get());
    insert.GetSQL()->SetText("insert into PorownanieB (Nr, Liczba) values (:Nr, :Liczba)");
    // Table and columns are named once, before the first execution; the loop then changes only the
    // values.
    insert.SetTypeTable("PorownanieB");
    insert.ParamByName("Nr")->SetTypeField("Nr");
    insert.ParamByName("Liczba")->SetTypeField("Liczba");
    for (size_t i = 0; i < values.size(); ++i) {
        Link->ExecSQL("insert into PorownanieA (Nr, Liczba) values (" + std::to_string(i) + ", " +
                          klv_detail::LiczbaSql(values[i]) + ")",
                      nullptr);
        insert.ParamByName("Nr")->SetAsInteger(static_cast<int>(i));
        // The bound side goes through LiczbaJakWLiterale, the counterpart of the LiczbaSql text
        // pasted above.
        insert.ParamByName("Liczba")->SetAsFloat(klv_detail::LiczbaJakWLiterale(values[i]));
        insert.ExecSQL();
    }
    Link->Commit();
    EXPECT_EQ(Rozne("B.Nr is null or A.Liczba <> B.Liczba"), 0);
    // Every row of A must be there, once: over an empty table the check above would also count
    // zero.
    EXPECT_EQ(Rozne("1 = 1"), static_cast<int>(values.size()));
}

// The statement text of a number is printf's "%.17g" in the C locale,
// digit for digit: the fixed and the exponent forms and where one gives way
// to the other, signs, zeros, the smallest and largest doubles.
TEST(LiczbaSqlTest, ANumbersTextIsPrintfsSeventeenDigitGeneralForm) {
    // The form changes at exponents -5 and 17: 1e-4 and 1e16 are written out in full, 1e-5 and
    // 1e17 take an exponent.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  0.1,
                                  479.67,
                                  1.0 / 3,
                                  12.3,
                                  1e-5,
                                  1e-4,
                                  0.0001234,
                                  1e16,
                                  1e17,
                                  12345678901234567.0,
                                  123456789012345678.0,
                                  1e21,
                                  4.35e20,
                                  -2.5e-300,
                                  DBL_MIN,
                                  DBL_TRUE_MIN,
                                  DBL_MAX,
                                  -DBL_MAX,
                                  9007199254740993.0,
                                  0.30000000000000004,
                                  99.995};
    std::mt19937_64 random(60);
    std::uniform_real_distribution<double> exponent(-40, 40);
    for (int i = 0; i < 5000; ++i)
        values.push_back(std::pow(10.0, exponent(random)) * (1 + static_cast<double>(random() % 100000) / 99991) *
                         (i % 2 ? 1 : -1));
    for (const double v : values) {
        char printf17[64];
        // The longest text, that of -DBL_MAX, has 24 characters, so 64 bytes never cut it.
        std::snprintf(printf17, sizeof printf17, "%.17g", v);
        ASSERT_EQ(klv_detail::LiczbaSql(v), printf17) << v;
    }
    // Infinities and NaN have no plain number literal, so they must throw instead of putting "inf"
    // or "nan" into a statement.
    for (const double v : {HUGE_VAL, -HUGE_VAL, std::nan("")}) EXPECT_THROW(klv_detail::LiczbaSql(v), Exception);
}

TEST_P(WartosciParametrowTest, ABoundTextIsStoredAsItsLiteralStoredIt) {
    // The 300 x's run past the limit of 255, so "cut" must not be stored; 254 a's put the Polish
    // letter right at the limit. The explicit length 7 keeps what follows the NUL, which a plain C
    // string would lose.
    const std::vector<AnsiString> texts = {
        "kolor",
        "it's \"quoted\" \\ back",
        Ansi("Zażółć gęślą jaźń ZAŻÓŁĆ"),
        std::string(300, 'x') + "cut",
        Ansi(std::string(254, 'a') + "ą" + "tail"),
        std::string("be\0fore", 7),
        std::string("tab\tand\r\nlines"),
        " leading and trailing ",
    };
    TKMQuery insert(nullptr);
    insert.SetLink(Link.get());
    insert.GetSQL()->SetText("insert into PorownanieB (Nr, Tekst) values (:Nr, :Tekst)");
    insert.SetTypeTable("PorownanieB");
    insert.ParamByName("Nr")->SetTypeField("Nr");
    insert.ParamByName("Tekst")->SetTypeField("Tekst");
    for (size_t i = 0; i < texts.size(); ++i) {
        Link->ExecSQL("insert into PorownanieA (Nr, Tekst) values (" + std::to_string(i) + ", " +
                          TxTools(texts[i]).ToDBField(255) + ")",
                      nullptr);
        insert.ParamByName("Nr")->SetAsInteger(static_cast<int>(i));
        // Both sides must cut at the same 255, which is also the column's width.
        insert.ParamByName("Tekst")->SetAsString(klv_detail::TekstJakWLiterale(texts[i], 255));
        insert.ExecSQL();
    }
    // A bound text stored as null would slip through the comparison, hence the last condition.
    EXPECT_EQ(Rozne("B.Nr is null or A.Tekst <> B.Tekst or B.Tekst is null"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, WartosciParametrowTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
