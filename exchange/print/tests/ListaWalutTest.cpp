// The printout's currency list, the texts its currency fields print, and
// the names of the print options.

#include <gtest/gtest.h>

#include <string>

#include "exchange/print/TKLVListaWalutWydruku.h"
#include "exchange/print/TKLVNazwyOpcjiWydruku.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TKLVTekstyKwot.h"

namespace {

// Brings the result to UTF-8, the encoding of the expected literals, so that Polish letters
// compare byte for byte.
std::string S(const AnsiString& ATekst) { return AnsiToUtf8(ATekst); }

// Each test starts from an empty list and fills it through DodajWaluteDoListy, so the order of the
// rows depends only on the positions passed there.
class ListaWalut : public ::testing::Test {
protected:
    // The list holds plain row pointers, so they are cleared through the module's own function and
    // not left to the list's destructor.
    void TearDown() override { WyczyscListeWalut(&Lista); }
    // A cash document's list: euro, dollar, the home currency last.
    void Kasowy() {
        // The last argument is the insert position. USD goes in with -1, which appends; EUR with 0
        // moves ahead of it; PLN with 99, past the end, is appended too. The result is EUR, USD,
        // PLN, not the order of the calls.
        DodajWaluteDoListy(Lista, 2, "dolar", "USD", 10, 4.1L, 41, EncodeDate(2026, 3, 2), " 42/A/NBP ", -1);
        DodajWaluteDoListy(Lista, 1, "euro", "EUR", 100, 4.3L, 430, 0, "", 0);
        DodajWaluteDoListy(Lista, -1, "złoty", "PLN", 471, 1, 471, 0, "", 99);
    }
    TKLVListaWalut Lista;
};

}  // namespace

TEST_F(ListaWalut, RowsAreAppendedOrInsertedAndReadWithinTheList) {
    Kasowy();
    // Position 1 lies inside the list, so CHF lands between EUR at 0 and USD, which moves to 2.
    DodajWaluteDoListy(Lista, 3, "frank", "CHF", 1, 4.5L, 4.5L, 0, "", 1);
    ASSERT_EQ(Lista.size(), 4u);
    EXPECT_EQ(S(TekstKodowWalut(&Lista, ",")), "EUR,CHF,USD,PLN");
    // With four rows the valid indexes are 0 to 3; one step outside on either side gives null and
    // no exception.
    EXPECT_EQ(ElementListyWalut(Lista, -1), nullptr);
    EXPECT_EQ(ElementListyWalut(Lista, 4), nullptr);
    EXPECT_EQ(ElementListyWalut(Lista, 3)->WalId, -1);

    WyczyscListeWalut(&Lista);
    EXPECT_TRUE(Lista.empty());
    // A null list is accepted, so a caller need not check whether a list was ever made.
    WyczyscListeWalut(nullptr);
}

TEST_F(ListaWalut, TheHomeCurrencyRowPrintsADashExceptForItsAmount) {
    Kasowy();
    const AnsiString n = "\r\n";
    // The expected text uses the same formatting functions as the printout, so what is pinned here
    // is the row order, the separator between rows with none at the end, and the dash.
    EXPECT_EQ(TekstKursowWalut(&Lista, n), TekstKursu(4.3L, true) + n + TekstKursu(4.1L, true) + n + "-");
    EXPECT_EQ(TekstKwotWalutowych(&Lista, n), TekstKwoty(100, true) + n + TekstKwoty(10, true) + n + "-");
    EXPECT_EQ(TekstKwotPLN(&Lista, n), TekstKwoty(430, true) + n + TekstKwoty(41, true) + n + TekstKwoty(471, true));
    // The euro row has no rate date.
    EXPECT_EQ(TekstDatKursowWalut(&Lista, n),
              "-" + n + TdtTools(EncodeDate(2026, 3, 2)).ToString(TdtTools::fmt4YDate) + n + "-");
}

TEST_F(ListaWalut, RateTablesWithAndWithoutRepeats) {
    Kasowy();
    // This table differs from the dollar's only in letter case. The dollar's own was added with a
    // space on both sides, and neither space is printed.
    DodajWaluteDoListy(Lista, 3, "frank", "CHF", 1, 4.5L, 4.5L, 0, "42/a/nbp", -1);
    DodajWaluteDoListy(Lista, 4, "funt", "GBP", 1, 5.1L, 5.1L, 0, "43/A/NBP", -1);
    // Without merging, each of the five rows keeps its place, and a row without a table prints a
    // dash, so the text still lines up with the other currency columns.
    EXPECT_EQ(S(TekstTabelKursow(&Lista, "; ", false)), "-; 42/A/NBP; -; 42/a/nbp; 43/A/NBP");
    // The euro row comes first and is skipped: no separator leads.
    EXPECT_EQ(S(TekstTabelKursow(&Lista, ", ", true)), "42/A/NBP, 43/A/NBP");
}

TEST_F(ListaWalut, ANullListPrintsNothing) {
    // These five share one signature and can be looped over as function pointers; TekstTabelKursow
    // takes a third argument and is checked apart.
    for (auto tekst : {TekstKodowWalut, TekstKursowWalut, TekstDatKursowWalut, TekstKwotWalutowych, TekstKwotPLN})
        EXPECT_EQ(tekst(nullptr, ","), "");
    EXPECT_EQ(TekstTabelKursow(nullptr, ",", false), "");
}

TEST(NazwyOpcjiWydruku, EveryValueHasItsName) {
    struct TPrzypadek {
        AnsiString (*Nazwa)(int);
        int Wartosc;
        const char* Oczekiwana;
    };
    // Adapts the unsigned parameter to the table's int pointer; having no capture, the lambda
    // converts to one. The cast turns -1 into the largest unsigned value, which must get the same
    // name as 0 and 6.
    auto poziom = [](int APoziom) { return NazwaPoziomuCennika(static_cast<unsigned>(APoziom)); };
    const TPrzypadek przypadki[] = {
        {poziom, 1, "detaliczna"},
        {poziom, 2, "hurtowa"},
        {poziom, 3, "nocna"},
        {poziom, 4, "dodatkowa"},
        {poziom, 5, "zakupu na dokumencie"},
        {poziom, 0, "sprzedaży na dokumencie"},
        {poziom, 6, "sprzedaży na dokumencie"},
        {poziom, -1, "sprzedaży na dokumencie"},
        {NazwaWydrukuRemanentu, 0, "TYLKO MANKO"},
        {NazwaWydrukuRemanentu, 1, "TYLKO SUPERATA"},
        {NazwaWydrukuRemanentu, 2, "NIEZGODNOŚCI"},
        {NazwaWydrukuRemanentu, 3, "WSZYSTKIE POZYCJE"},
        {NazwaWydrukuRemanentu, -1, "WSZYSTKIE POZYCJE"},
        {NazwaWydrukuNiezerowych, 0, "NIE"},
        {NazwaWydrukuNiezerowych, 1, "TAK"},
        {NazwaWydrukuNiezerowych, 2, "TAK z Nadwyżkami"},
        {NazwaWydrukuNiezerowych, 3, "TAK"},
        {NazwaWydrukuNiezerowych, -1, "TAK"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(S(p.Nazwa(p.Wartosc)), p.Oczekiwana) << p.Wartosc;
}
