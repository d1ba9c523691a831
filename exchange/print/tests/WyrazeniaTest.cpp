// Numeric expressions: priorities, signs, functions, the 200-item limit, row
// sums, conditions and pairs, with their error codes.
#include <cmath>

#include "exchange/print/TKLVElementWyrazenia.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"

using namespace wydruktest;

namespace {

// Runs numeric expressions, conditions and value pairs through one printout module over an
// in-memory document of type 33, checking values, verdicts, stop positions and error codes.
// Expressions go through Oblicz and conditions through Warunek, which both also check the
// character the reader stopped on; pairs call the module directly. Document amounts, session
// rights and row lists are shared with the module, so a test sets them before it evaluates.
struct TWyrazenia : ::testing::Test {
    TWydruk w;
    // Members initialise in declaration order: w must come first, then the document it owns, then
    // the module built over that document.
    TDmKLVDokument* dok = w.NowyDokument(33);
    TDmKLVWydrukDok& m = w.Drukuj(dok);

    // The text is what follows an opening parenthesis, so it must bring its own closing one.
    // Reading starts at -1, as if that parenthesis stood just before the first character.
    long double Oblicz(const AnsiString& ATekst, int ATyp = 6, bool* AWerdykt = nullptr) {
        // A value no case expects, so a result left unwritten shows up.
        long double wynik = -999;
        int pozycja = -1;
        const bool werdykt = m.ObliczWyrazenie(wynik, ATekst, pozycja, ATyp);
        if (AWerdykt != nullptr) *AWerdykt = werdykt;
        EXPECT_EQ(ATekst[static_cast<size_t>(pozycja)], ')') << ATekst;
        return wynik;
    }
};

TEST_F(TWyrazenia, AppliesPrioritiesSignsAndFunctions) {
    const struct {
        const char* Tekst;
        long double Wynik;
    } przypadki[] = {
        {"1+2*3)", 7},
        {"(1+2)*3)", 9},
        {"10-4-3)", 3},
        {"2*-3)", -3},
        {"2*(-3))", -6},
        {"-2+5)", 3},
        {"MIN(4;2;7))", 2},
        {"max(4;2))", 4},
        {"MIN(1+5;2*4)*2)", 12},
        {"RND(2.345;2))", 2.35L},
        {"RND(2.5;0))", 3},
        {"RND(-2.5;0))", -3},
        {"1,5+1.5)", 3},
        {" 1 +\t2\r\n)", 3},
        {"10/4)", 2.5L},
        {"1/3*3)", 1},
        {"7)", 7},
    };
    for (const auto& p : przypadki) EXPECT_EQ(Oblicz(p.Tekst), p.Wynik) << p.Tekst;
}

TEST_F(TWyrazenia, RoundsByTheTypeOfTheExpression) {
    // Expected values need the L suffix: the comparison is exact, and where long double is wider
    // than double, a plain 0.33 would differ.
    EXPECT_EQ(Oblicz("1/3)", 6), 0.33L);
    EXPECT_EQ(Oblicz("1/3)", 7), 0.333L);
    EXPECT_EQ(Oblicz("1/3)", 8), 0.3333L);
    EXPECT_EQ(Oblicz("2/3)", 11), 0.667L);
}

TEST_F(TWyrazenia, MalformedExpressionsFailWith4006) {
    const char* zle[] = {
        "RND(1;7))", "NETTO;2)", "Kwota(1))", "1+)", "1+",    "(1+2", "1 2)",
        "*2)",       "-)",       "- )",       "#)",  "2/-4)", "1/0)", "MIN 4)",
    };
    for (const char* tekst : zle) {
        AnsiString tekstBledu;
        EXPECT_EQ(KodBledu([&] { Oblicz(tekst); }, &tekstBledu), 4006) << tekst;
        // The error carries the whole expression, not just the part that failed.
        EXPECT_EQ(tekstBledu, tekst);
    }
}

TEST_F(TWyrazenia, AConversionErrorOrAnUnknownNameIsTheCause) {
    bool przyczyna = false;
    EXPECT_EQ(KodBledu([&] { Oblicz("1.2.3)"); }, nullptr, &przyczyna), 4006);
    EXPECT_TRUE(przyczyna);
    EXPECT_EQ(KodBledu([&] { Oblicz("SALDO+1)"); }, nullptr, &przyczyna), 4006);
    EXPECT_TRUE(przyczyna);
    // The flag is still true from the case before, so false here shows that this error really
    // reports no cause.
    EXPECT_EQ(KodBledu([&] { Oblicz("1+)"); }, nullptr, &przyczyna), 4006);
    EXPECT_FALSE(przyczyna);
}

TEST_F(TWyrazenia, HoldsAtMost200Operands) {
    AnsiString dwiescie = "1";
    // Starts at 1 because the text already holds one operand: 199 additions make 200, and the next
    // "+1" is the 201st.
    for (int i = 1; i < 200; ++i) dwiescie += "+1";
    EXPECT_EQ(Oblicz(dwiescie + ")"), 200);
    EXPECT_EQ(KodBledu([&] { Oblicz(dwiescie + "+1)"); }), 4006);
}

TEST_F(TWyrazenia, EvaluatesItemsInPlace) {
    // Each item holds its value and the operator that follows it; the last has KLV_OP_BRAK. This
    // is 8/2-1 = 3, whereas subtracting first would give 8/(2-1) = 8.
    TKLVElementWyrazenia e[3];
    e[0] = {8, "", KLV_OP_PRZEZ, 1};
    e[1] = {2, "", KLV_OP_MINUS, 0};
    e[2] = {1, "", KLV_OP_BRAK, 0};
    EXPECT_EQ(m.ObliczElementyWyrazenia(e), 3);
}

TEST_F(TWyrazenia, AWithheldAmountGivesItsValueAndAFalseVerdict) {
    dok->SetLiczba("Netto", 100);
    w.Baza.Uprawnienia.Odbierz(234);
    bool werdykt = true;
    // NETTO of type 33 asks the lenient right: allowed.
    EXPECT_EQ(Oblicz("NETTO)", 6, &werdykt), 100);
    EXPECT_TRUE(werdykt);
    // NETTOMAG asks the strict one.
    dok->SetLiczba("NettoMag", 70);
    EXPECT_EQ(Oblicz("NETTOMAG+1)", 6, &werdykt), 71);
    EXPECT_FALSE(werdykt);
    // The next evaluation starts allowed again.
    EXPECT_EQ(Oblicz("1)", 6, &werdykt), 1);
    EXPECT_TRUE(werdykt);
}

// Position amounts are grouped by VAT rate before summing: net 20 + 15 and tax 1.60 + 3.45 give
// 40.05.
TEST_F(TWyrazenia, SumsOverVatRowsAndPaymentsDue) {
    DodajPozycje(dok, 1, 10, 1, 0, 2300, 1);
    DodajPozycje(dok, 2, 20, 1, 0, 800, 2);
    DodajPozycje(dok, 3, 5, 1, 0, 2300, 1);
    m.FStawkiDoWydruku.Add(0);
    m.FStawkiDoWydruku.Add(1);
    // Rows by rate: 8 % (net 20, tax 1.60), 23 % (net 15, tax 2.30 + 1.15).
    EXPECT_EQ(Oblicz("NETTO+PODATEK)", 19), 40.05L);
    // The row index used while summing must be back at the first row afterwards.
    EXPECT_EQ(m.FIndeksStawki, 0);

    TKLVListaDokDoZaplaty* lista = dok->GetListaDokDoZaplatyWgWalut();
    lista->Dodaj({true, 100, 40, {}, 0, 0, 0});
    lista->Dodaj({false, 30, 10, {}, 0, 0, 0});
    lista->Dodaj({true, 5, 2.5L, {}, 0, 0, 0});
    // The flag splits receivables from liabilities and the second amount is what remains: (40 +
    // 2.5) - 10 = 32.5.
    EXPECT_EQ(Oblicz("POZOSTALONALEZNOSCI-POZOSTALOZOBOWIAZAN)", 26), 32.5L);
    EXPECT_EQ(m.FPlatnosciNaDzien, nullptr);
}

TEST_F(TWyrazenia, APositionSumOverNoPrintedPositionsIsZeroAndAllowed) {
    // Starts false so that the evaluation itself has to set it to true.
    bool werdykt = false;
    EXPECT_EQ(Oblicz("NETTO)", 13, &werdykt), 0);
    EXPECT_TRUE(werdykt);
}

struct TWarunki : TWyrazenia {
    bool Warunek(const AnsiString& ATekst) {
        int pozycja = 3;  // on the "(" of "Gdy("
        const bool wynik = m.SprawdzWarunek(ATekst, pozycja, 6);
        EXPECT_EQ(ATekst[static_cast<size_t>(pozycja)], '{') << ATekst;
        return wynik;
    }
};

TEST_F(TWarunki, ComparesExactlyAndTestsASingleValueAgainstZero) {
    // Zero makes the bare DOZAPLATY condition false, while a bare 1 is true.
    dok->SetDoZaplaty(0);
    const struct {
        const char* Tekst;
        bool Wynik;
    } przypadki[] = {
        {"Gdy(DOZAPLATY==0){", true}, {"Gdy(DOZAPLATY=0){", true}, {"Gdy(1<2){", true},        {"Gdy(2<=2){", true},
        {"Gdy(3>=4){", false},        {"Gdy(5>4){", true},         {"Gdy(DOZAPLATY){", false}, {"Gdy(1){", true},
        {"Gdy((1+1)*2 = 4){", true},  {"Gdy(0.1+0.2=0.3){", true},
    };
    for (const auto& p : przypadki) EXPECT_EQ(Warunek(p.Tekst), p.Wynik) << p.Tekst;
}

// 4008 is a misshapen comparison, 4006 a missing right-hand expression, and 4007 a condition whose
// ")" is missing or not directly followed by "{"; even a space between them fails.
TEST_F(TWarunki, MalformedConditionsHaveTheirCodes) {
    const struct {
        const char* Tekst;
        int Kod;
    } przypadki[] = {
        {"Gdy(DOZAPLATY<>0){", 4008}, {"Gdy(<1){", 4008}, {"Gdy(1<2<3){", 4008}, {"Gdy(1<){", 4006},
        {"Gdy(1) {", 4007},           {"Gdy(1", 4007},    {"Gdy(1)", 4007},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(KodBledu([&] {
                      int poz = 3;
                      m.SprawdzWarunek(p.Tekst, poz, 6);
                  }),
                  p.Kod)
            << p.Tekst;
    }
}

// By value both conditions hold (50>0 and 1<50), so false can only come from the withheld amount,
// on whichever side it stands.
TEST_F(TWarunki, AWithheldAmountMakesTheConditionFalse) {
    dok->SetLiczba("NettoMag", 50);
    w.Baza.Uprawnienia.Odbierz(234);
    EXPECT_FALSE(Warunek("Gdy(NETTOMAG>0){"));
    EXPECT_FALSE(Warunek("Gdy(1<NETTOMAG){"));
}

TEST_F(TWyrazenia, PairsEvaluateBothOrFail) {
    dok->SetLiczba("Netto", 10);
    dok->SetLiczba("Podatek", 2.3);
    long double a = 0, b = 0;
    // Unlike Oblicz, reading starts on the opening parenthesis itself; it ends on the closing one,
    // index 13 here.
    int pozycja = 0;
    EXPECT_TRUE(m.ObliczDwaWyrazenia("(NETTO:BRUTTO)x", pozycja, a, b, 6));
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 12.3L);
    EXPECT_EQ(pozycja, 13);
    // One part, an empty first part and three parts all give 4015; an unclosed pair gives 4014
    // below.
    for (const char* zly : {"(NETTO)", "(:BRUTTO)", "(1:2:3)"})
        EXPECT_EQ(KodBledu([&] {
                      int p = 0;
                      m.ObliczDwaWyrazenia(zly, p, a, b, 6);
                  }),
                  4015)
            << zly;
    EXPECT_EQ(KodBledu([&] {
                  int p = 0;
                  m.ObliczDwaWyrazenia("(1:2", p, a, b, 6);
              }),
              4014);
}

}  // namespace
