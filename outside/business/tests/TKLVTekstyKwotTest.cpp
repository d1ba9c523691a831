// The forms in which the business objects write amounts, quantities, rates
// and amounts in words, and the currency conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "library/foundation/TxfTools.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "platform/Exception.h"
#include "platform/Text.h"

namespace {

// The expected words below are UTF-8 literals, while the function works in the ANSI code page, so
// the unit goes in through Ansi and the result comes back through AnsiToUtf8.
std::string Slownie(long double AKwota) { return AnsiToUtf8(TekstKwotySlownie(AKwota, Ansi("zł"), "gr")); }

TEST(TekstKwotySlownie, WritesPolishWordsWithTheRightForms) {
    // 1001.999 becomes 1002.00 before it is split, so the carry reaches the words and the
    // hundredths read 00. A thousand or a million alone drops its "jeden", and hundredths are
    // always two digits.
    const struct {
        long double Kwota;
        const char* Slowa;
    } przypadki[] = {
        {0, "zero zł 00 gr"},
        {1, "jeden zł 00 gr"},
        {2, "dwa zł 00 gr"},
        {5, "pięć zł 00 gr"},
        {11, "jedenaście zł 00 gr"},
        {12, "dwanaście zł 00 gr"},
        {21, "dwadzieścia jeden zł 00 gr"},
        {100, "sto zł 00 gr"},
        {1000, "tysiąc zł 00 gr"},
        {2000, "dwa tysiące zł 00 gr"},
        {5000, "pięć tysięcy zł 00 gr"},
        {12000, "dwanaście tysięcy zł 00 gr"},
        {22000, "dwadzieścia dwa tysiące zł 00 gr"},
        {1000000, "milion zł 00 gr"},
        {3000000, "trzy miliony zł 00 gr"},
        {123.45L, "sto dwadzieścia trzy zł 45 gr"},
        {0.05L, "zero zł 05 gr"},
        {1001.999L, "tysiąc dwa zł 00 gr"},
        {-7.5L, "minus siedem zł 50 gr"},
        {215612.01L, "dwieście piętnaście tysięcy sześćset dwanaście zł 01 gr"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(Slownie(p.Kwota), p.Slowa) << static_cast<double>(p.Kwota);
    // An empty name for the hundredths leaves no space after the digits.
    EXPECT_EQ(AnsiToUtf8(TekstKwotySlownie(5, "EUR", "")), "pięć EUR 00");
}

TEST(TekstyKwot, FixOneFormEach) {
    EXPECT_EQ(TekstKwoty(1234.5L, false), "1234,50");
    EXPECT_EQ(TekstKwoty(1234.5L, true), "1 234,50");
    EXPECT_EQ(TekstKwoty(-1234567.891L, true), "-1 234 567,89");
    // A half rounds away from zero: 0.005 gives 0,01.
    EXPECT_EQ(TekstKwoty(0.005L, false), "0,01");
    EXPECT_EQ(TekstIlosci(12.5L, false), "12,5");
    EXPECT_EQ(TekstIlosci(3, false), "3");
    // The formatted quantity both groups thousands and pads to three decimals; the plain one above
    // drops trailing zeros.
    EXPECT_EQ(TekstIlosci(1012.5L, true), "1 012,500");
    EXPECT_EQ(TekstKursu(4, true), "4,0000");
    EXPECT_EQ(TekstKursu(4.12345L, true), "4,1235");
    EXPECT_EQ(TekstKursu(4, false), "4");
}

// The forms as they are defined, part by part: the rounded value's count of
// units, its last digits the decimals, trailing zeros dropped down to the
// minimum, the rest grouped by three from the right.
std::string FormaWgOpisu(long double AWartosc, int AMiejsca, int ANajmniej, bool AGrupuj) {
    // Rounding is taken from TxfTools::Round as given, so the comparison checks how digits are
    // laid out, not how they are rounded.
    const long double zaokraglona = TxfTools::Round(AWartosc, AMiejsca);
    // Scaling can land a hair off a whole number, so llroundl rather than truncation gives the
    // count: 1234.5 at 2 places is 123450. The scaled value must fit a signed 64-bit integer.
    auto jednostki = static_cast<unsigned long long>(std::llroundl(std::fabs(zaokraglona) * std::pow(10.0L, AMiejsca)));
    std::string ulamek;
    // Takes digits from the low end and puts each in front, so 5 units at 2 places give "05"; what
    // stays in jednostki is the whole part.
    for (int i = 0; i < AMiejsca; ++i, jednostki /= 10)
        ulamek.insert(ulamek.begin(), static_cast<char>('0' + jednostki % 10));
    while (static_cast<int>(ulamek.size()) > ANajmniej && !ulamek.empty() && ulamek.back() == '0') ulamek.pop_back();
    const std::string cyfry = std::to_string(jednostki);
    // The sign comes from the rounded value, so -0.004 at 2 places is written without a minus.
    std::string wynik = zaokraglona < 0 ? "-" : "";
    for (size_t i = 0; i < cyfry.size(); ++i) {
        // Counts the digits still to come: in 1234567 a space goes before the 2 and the 5. The i >
        // 0 test keeps 123 from starting with a space.
        if (AGrupuj && i > 0 && (cyfry.size() - i) % 3 == 0) wynik += ' ';
        wynik += cyfry[i];
    }
    // With every decimal dropped the comma goes too.
    return ulamek.empty() ? wynik : wynik + "," + ulamek;
}

// Every form of many values, small and large, halves, negatives and whole
// numbers among them, is the text of the definition.
TEST(TekstyKwot, EveryFormWritesTheDefinedText) {
    std::vector<long double> wartosci = {0,
                                         0.004L,
                                         0.005L,
                                         -0.005L,
                                         0.5L,
                                         999.995L,
                                         1000,
                                         -999999.5L,
                                         1e14L,
                                         123456789012.345L,
                                         92233720368547758.0L / 10000};
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 los(5);
    for (int i = 0; i < 20000; ++i) {
        // Dividing by 1000 gives at most three decimals, dividing by 7 mostly endless ones.
        const long double w = static_cast<long double>(los() % 2000000000000ULL) / (i % 2 ? 1000 : 7);
        wartosci.push_back(i % 3 ? w : -w);
    }
    for (const long double w : wartosci) {
        SCOPED_TRACE(static_cast<double>(w));
        for (const bool format : {false, true}) {
            ASSERT_EQ(TekstKwoty(w, format), FormaWgOpisu(w, 2, 2, format));
            ASSERT_EQ(TekstIlosci(w, format), FormaWgOpisu(w, 3, format ? 3 : 0, format));
            for (int miejsca = 0; miejsca <= 3; ++miejsca)
                ASSERT_EQ(TekstIlosci(w, miejsca, false, format),
                          FormaWgOpisu(w, miejsca, format ? miejsca : 0, format));
            // A rate is never grouped, even when formatted; formatting only pads it to four
            // decimals.
            ASSERT_EQ(TekstKursu(w, format), FormaWgOpisu(w, 4, format ? 4 : 0, false));
        }
    }
}

// An amount rounded to 2 places already is written without rounding it
// again, to the same text: halves, negatives, the largest amounts the form
// counts and amounts next to them.
TEST(TekstyKwot, ARoundedAmountIsWrittenAsTekstKwotyWritesIt) {
    std::vector<long double> kwoty = {0.005L,
                                      -0.005L,
                                      1.005L,
                                      2.675L,
                                      0.125L,
                                      1e15L + 0.5L,
                                      92233720368547758.0L,
                                      92233720368547757.99L,
                                      0x1p62L / 100,
                                      0x1p63L / 100 - 1};
    std::mt19937_64 los(6);
    for (int i = 0; i < 20000; ++i) {
        const long double w = std::ldexp(static_cast<long double>(los()), -static_cast<int>(los() % 72));
        kwoty.push_back(i % 2 ? w : -w);
        // Ends in a 5 at the fourth decimal, so some amounts fall just beside half a hundredth,
        // such as 0.0045 and 0.0055.
        kwoty.push_back(static_cast<long double>(los() % 100000000) / 1000 + 0.0005L);
    }
    for (const long double kwota : kwoty) {
        // TekstKwotyZaokraglonej expects an amount already rounded to 2 places, so the rounding is
        // done here first.
        const long double zaokraglona = TxfTools::Round(kwota, 2);
        // Skips amounts whose hundredths reach 2^63, where TekstKwoty raises instead of returning
        // a text to compare.
        if (!(std::fabs(zaokraglona) * 100 < 0x1p63L)) continue;
        SCOPED_TRACE(static_cast<double>(kwota));
        for (const bool format : {false, true})
            ASSERT_EQ(TekstKwotyZaokraglonej(zaokraglona, format), TekstKwoty(zaokraglona, format));
    }
}

// A value past what the forms can count raises, as a division by zero
// does, instead of printing a wrapped figure; the largest that fit print.
TEST(TekstyKwot, AValuePastTheRangeRaises) {
    // In hundredths this is 9223372036854775800, just under 2^63 = 9223372036854775808; one whole
    // unit more passes it and is among the raising values below.
    EXPECT_EQ(TekstKwoty(92233720368547758.0L, false), "92233720368547758,00");
    // The 13 counts bytes of ANSI text, where ę and ć take one each; in UTF-8 the same prefix
    // would be longer.
    EXPECT_EQ(TekstKwotySlownie(999999999999.99L, "zł", "gr").substr(0, 13), Ansi("dziewięćset d"));
    // The negative value checks that the limit applies to magnitude. NaN compares false with
    // everything, so a plain "greater than the limit" test would let it through.
    const long double zaDuze[] = {99999999999.0L * 99999999999.0L, -1e18L, 92233720368547759.0L,
                                  std::numeric_limits<long double>::infinity(),
                                  std::numeric_limits<long double>::quiet_NaN()};
    for (const long double w : zaDuze) {
        EXPECT_THROW(TekstKwoty(w, false), Exception) << static_cast<double>(w);
        EXPECT_THROW(TekstKwotySlownie(w, "zł", "gr"), Exception) << static_cast<double>(w);
    }
    // The limit depends on the decimals: 1e16 in thousandths is 1e19, past 2^63, though in
    // hundredths it would still fit.
    EXPECT_THROW(TekstIlosci(1e16L, false), Exception);
    // Words stop much earlier than digits: 1e12 already raises, while 999999999999.99 above is
    // still written.
    EXPECT_THROW(TekstKwotySlownie(1000000000000.0L, "zł", "gr"), Exception);
}

TEST(KwotaWgKursu, ConvertsAndRoundsTo2Places) {
    EXPECT_EQ(KwotaWgKursu(4.0L, 25), 100);
    // The product 43.215 is a half at the third decimal and goes up to 43.22.
    EXPECT_EQ(KwotaWgKursu(4.3215L, 10), 43.22L);
    // The inverse conversion divides the amount by the rate: 25 / 4 = 6.25.
    EXPECT_EQ(KwotaWgKursuOdwrotnego(4.0L, 25), 6.25L);
    EXPECT_EQ(KwotaWgKursuOdwrotnego(3, 10), 3.33L);
    // A zero rate hands the amount back unchanged instead of dividing by it.
    EXPECT_EQ(KwotaWgKursuOdwrotnego(0, 10), 10);
    EXPECT_EQ(ObliczWartoscNetto(3, 1.01L), 3.03L);
}

}  // namespace
