/*
 * Checks the table of EU member states and the test of a Polish tax number. Names and codes are
 * two lists read by one index, and Poland stands outside both in fields of its own, so the cases
 * expect a country to be Polish or a member state, not both. The cases run as tables, and the
 * input text is printed with a mismatch.
 */
#include "exchange/app/TSkIntKrajeUE.h"

#include <gtest/gtest.h>

#include "platform/TStrings.h"

namespace {

TEST(TSkIntKrajeUE, HoldsTheMemberStatesWithoutPoland) {
    TSkIntKrajeUE kraje;
    ASSERT_EQ(kraje.GetNazwy().GetCount(), 27);
    ASSERT_EQ(kraje.GetKody().GetCount(), 27);
    // Entry 16 must be the same country in both lists; its name is stored in lower case and its
    // code in upper case.
    EXPECT_EQ(kraje.GetNazwy().Get(16), Ansi("łotwa"));
    EXPECT_EQ(kraje.GetKody().Get(16), "LV");
    EXPECT_EQ(kraje.GetKody().IndexOf("PL"), -1);
    EXPECT_EQ(kraje.NazwaPolski, "Polska");
    EXPECT_EQ(kraje.KodPolski, "PL");
}

struct KrajCase {
    const char* nazwa;
    const char16_t* kod;
    bool polska;
    bool krajUE;
};

TEST(TSkIntKrajeUE, CountryQuestionsByNameOrCode) {
    // One matching half is enough: "Polen" with DE counts through its code. Outer blanks and
    // letter case do not matter, and two blank halves match nothing.
    const KrajCase cases[] = {
        {"  polska  ", u"", true, false}, {"", u"pl", true, false},
        {"POLSKA", u" PL ", true, false}, {"Polen", u"DE", false, true},
        {"", u"", false, false},          {"   ", u"  ", false, false},
        {"Niemcy", u"", false, true},     {"", u"de", false, true},
        {"", u"IT", false, true},         {"", u"HR", false, true},
        {"", u"GB", false, true},         {"", u"ES", false, true},
        {"ŁOTWA", u"", false, true},      {"wielka brytania", u"", false, true},
        {"polska", u"PL", true, false},   {"norwegia", u"NO", false, false},
    };
    TSkIntKrajeUE kraje;
    for (const KrajCase& c : cases) {
        const AnsiString nazwa = Ansi(c.nazwa);
        EXPECT_EQ(kraje.CzyPolska(nazwa, c.kod), c.polska) << c.nazwa;
        EXPECT_EQ(kraje.CzyKrajUE(nazwa, c.kod), c.krajUE) << c.nazwa;
    }
}

struct NipCase {
    const char* nip;
    bool valid;
};

TEST(TSkIntKrajeUE, PolishTaxNumberCheckDigit) {
    // The first nine digits are weighted 6 5 7 2 3 4 5 6 7, and the sum modulo 11 must equal the
    // tenth. Ten ones give 45, remainder 1, and pass; 0200000000 gives 10.
    const NipCase cases[] = {
        {"1111111111", true},
        {"111-111-11-11", true},
        {"111 111 11 11", true},
        {"PL1111111111", true},
        {"PL 111 111 11 11", true},
        {" PL111-111-11-11 ", true},
        {"9999999999", true},
        {"7777777777", true},
        {"5260250274", true},
        {"pl1111111111", false},  // the prefix counts only in upper case
        {"1111111112", false},    // wrong check digit
        {"DE12345678", false},    // a foreign prefix with eight digits
        {"DE123456789", false},
        {"PL1111P11111", false},  // a prefix letter among the digits
        {"11111", false},
        {"12", false},
        {"", false},
        {"0200000000", false},   // weighted sum leaves 10: no digit matches
        {"1234567890", false},   // likewise
        {"11111111111", false},  // eleven digits
        {"1x11111111", false},
    };
    for (const NipCase& c : cases) EXPECT_EQ(TSkIntKrajeUE::SprawdzNipPL(c.nip), c.valid) << c.nip;
}

}  // namespace
