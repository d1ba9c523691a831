// The merge of a document's lines before printing, on SQLite and on
// PostgreSQL: the merge keys come from the goods of the database, the
// lines from a document held in memory.
#include <cmath>

#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;

namespace {

// One input line. Stawka is in hundredths of a percent, so 2300 means 23%; Plus and Minus are the
// incoming and outgoing quantities, and Cena is the net unit price.
struct TLinia {
    int TowId;
    int Stawka;
    double Plus;
    double Minus;
    double Cena;
};

// What a line holds after the merge. Unit prices are left out; the tests that care about them read
// them from Dok.
struct TWynik {
    int TowId;
    double Plus;
    double Minus;
    double Netto;
};

class ScaleniePozycji : public TWydrukBazy {
protected:
    void SetUp() override {
        // The base goes first: the session and the lists used below must exist by then.
        TWydrukBazy::SetUp();
        // Goods 1 and 2 print as one line; goods 3 has no key.
        Sesja->Exec("update Towar set IdScalania = 7 where TowId in (1, 2)");
        Sesja->Exec("update Towar set IdScalania = null where TowId = 3");
        // Read only after both updates, so that the buffered goods carry the keys just set.
        Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        Dok = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        Dok->OtworzNowy();
        Dok->SetTypDok(33);
    }
    // Appends a line to Dok without clearing what is there. It relies on the added line becoming
    // the current one.
    void Dodaj(const TLinia& ALinia) {
        TDmKLVPozycjeDok* p = Dok->GetPozycje();
        p->Dodaj(ALinia.TowId);
        TKLVPozycjaDok& poz = p->Biezaca();
        poz.Stawka = ALinia.Stawka;
        poz.CenaNetto = poz.CenaPrzedRabatem = ALinia.Cena;
        // The quantity is signed: Plus 0 and Minus 2 at price 12 give -2 and a net value of -24.
        poz.Ilosc = ALinia.Plus - ALinia.Minus;
        poz.IloscMinus = ALinia.Minus;
        poz.Netto = ALinia.Cena * poz.Ilosc;
        // Net 10 at 2300 gives 230 after the inner division and rounding, then 2.30: the tax is
        // rounded to two decimals.
        poz.Podatek = std::round(poz.Netto * ALinia.Stawka / 100.0) / 100.0;
        poz.Brutto = poz.Netto + poz.Podatek;
        // Different factors keep the prices apart: a price of 10 gives 15 here and 8 below.
        poz.CenaDet = ALinia.Cena * 1.5;
        poz.CenaMag = ALinia.Cena * 0.8;
    }
    // Adds the lines, merges them inside Dok and reads back what is left, so a caller can go on
    // inspecting Dok afterwards.
    std::vector<TWynik> Scal(int ATryb, const std::vector<TLinia>& ALinie) {
        for (const TLinia& l : ALinie) Dodaj(l);
        Drukuj(Dok.get()).ScalPozycje(ATryb);
        std::vector<TWynik> wynik;
        TDmKLVPozycjeDok* p = Dok->GetPozycje();
        for (int i = 0; i < p->GetIloscPozycji(); ++i) {
            p->SetIndeks(i);
            wynik.push_back({p->GetTowId(), p->GetIloscPlus(), p->GetIloscMinus(), p->Biezaca().Netto});
            // A division by a zero quantity sum would show up here as an infinity or a NaN.
            EXPECT_TRUE(std::isfinite(p->GetCenaPoRabacie()) && std::isfinite(p->GetCenaDet()) &&
                        std::isfinite(p->GetCenaMag()))
                << "line " << i;
        }
        // The merge must not leave the goods buffer locked.
        EXPECT_FALSE(Wykazy->GetBuforTowarow()->GetZablokowany());
        return wynik;
    }
    std::unique_ptr<TDmKLVDokument> Dok;
};

struct TPrzypadek {
    const char* Nazwa;
    int Tryb;
    std::vector<TLinia> Linie;
    std::vector<TWynik> Oczekiwane;
};

// The expected order matters: a merged line stands where its first line stood and keeps that
// line's goods. Goods 2, 1, 2 with quantities 1, 2, 4 at 5 become goods 2 with 7 and 35.
const TPrzypadek Przypadki[] = {
    {"sale lines of one key merge into the first, the others stay",
     2,
     {{1, 2300, 2, 0, 10}, {3, 2300, 1, 0, 4}, {2, 2300, 3, 0, 10}},
     {{1, 5, 0, 50}, {3, 1, 0, 4}}},
    {"one key at two VAT rates stays two lines",
     2,
     {{1, 2300, 2, 0, 10}, {2, 800, 3, 0, 10}},
     {{1, 2, 0, 20}, {2, 3, 0, 30}}},
    {"goods without a key never merge, even with themselves",
     2,
     {{3, 2300, 2, 0, 10}, {3, 2300, 3, 0, 10}},
     {{3, 2, 0, 20}, {3, 3, 0, 30}}},
    {"three lines of one key: the sums of all",
     1,
     {{2, 2300, 1, 0, 5}, {1, 2300, 2, 0, 5}, {2, 2300, 4, 0, 5}},
     {{2, 7, 0, 35}}},
    {"purchase side: the incoming and outgoing parts keep the value",
     1,
     {{1, 2300, 4, 0, 10}, {2, 2300, 0, 1, 10}},
     {{1, 4, 1, 30}}},
    // Quantities that cancel out: nothing to divide by, the summed values
    // stay as they are.
    {"sale side, quantities that cancel out", 2, {{1, 2300, 2, 0, 10}, {2, 2300, 0, 2, 12}}, {{1, 2, 2, -4}}},
    {"purchase side, quantities that cancel out", 1, {{1, 2300, 3, 0, 10}, {1, 2300, 0, 3, 10}}, {{1, 3, 3, 0}}},
};

TEST_P(ScaleniePozycji, LinesOfOneKeyAndRateMergeWithTheirSums) {
    for (const TPrzypadek& c : Przypadki) {
        SCOPED_TRACE(c.Nazwa);
        // The cases share one document, and Scal only appends.
        Dok->GetPozycje()->Wyczysc();
        const std::vector<TWynik> wynik = Scal(c.Tryb, c.Linie);
        // Stops the test here, as the loop below indexes both vectors by the same i.
        ASSERT_EQ(wynik.size(), c.Oczekiwane.size());
        for (size_t i = 0; i < wynik.size(); ++i) {
            EXPECT_EQ(wynik[i].TowId, c.Oczekiwane[i].TowId) << "line " << i;
            EXPECT_DOUBLE_EQ(wynik[i].Plus, c.Oczekiwane[i].Plus) << "line " << i;
            EXPECT_DOUBLE_EQ(wynik[i].Minus, c.Oczekiwane[i].Minus) << "line " << i;
            EXPECT_NEAR(wynik[i].Netto, c.Oczekiwane[i].Netto, 0.005) << "line " << i;
        }
    }
}

TEST_P(ScaleniePozycji, AMergedLineGetsItsPricesFromTheSums) {
    // 2 at 10.00 and 1 at 10.01: the merged unit price is the value over
    // the quantity, and the retail and warehouse prices follow the sums.
    const auto wynik = Scal(2, {{1, 2300, 2, 0, 10}, {2, 2300, 1, 0, 10.01}});
    ASSERT_EQ(wynik.size(), 1u);
    TDmKLVPozycjeDok* p = Dok->GetPozycje();
    p->SetIndeks(0);
    EXPECT_NEAR(p->Biezaca().Netto, 30.01, 1e-9);
    // 30.01 / 3 is about 10.0033, so both the exact quotient and 10.00 pass.
    EXPECT_NEAR(p->GetCenaPoRabacie(), 10.0, 0.005);
    // (2 * 15 + 15.015) / 3 is 15.005, hence the wider tolerance.
    EXPECT_NEAR(p->GetCenaDet(), 15.0, 0.01);
    EXPECT_NEAR(p->GetCenaMag(), 8.0, 0.005);
}

TEST_P(ScaleniePozycji, GrossSalePricesKeepTheGrossValue) {
    Dok->SetCenySprzedazyBrutto(true);
    // Gross 12.30 + 24.60: the merged line's net and tax give 36.90 back.
    const auto wynik = Scal(2, {{1, 2300, 1, 0, 10}, {2, 2300, 2, 0, 10}});
    ASSERT_EQ(wynik.size(), 1u);
    TDmKLVPozycjeDok* p = Dok->GetPozycje();
    p->SetIndeks(0);
    // Only the sum is checked, not how it splits into net and tax.
    EXPECT_NEAR(p->Biezaca().Netto + p->Biezaca().Podatek, 36.90, 1e-9);
    EXPECT_DOUBLE_EQ(p->GetIloscEfektywna(), 3);
}

TEST_P(ScaleniePozycji, CancellingQuantitiesKeepThePricesTheLineHad) {
    const auto wynik = Scal(2, {{1, 2300, 2, 0, 10}, {2, 2300, 0, 2, 12}});
    ASSERT_EQ(wynik.size(), 1u);
    TDmKLVPozycjeDok* p = Dok->GetPozycje();
    p->SetIndeks(0);
    // These are the first line's prices; the second line's would be 12, 18 and 9.6.
    EXPECT_DOUBLE_EQ(p->GetCenaPoRabacie(), 10);
    EXPECT_DOUBLE_EQ(p->GetCenaDet(), 15);
    EXPECT_DOUBLE_EQ(p->GetCenaMag(), 8);
    EXPECT_DOUBLE_EQ(p->GetIloscEfektywna(), 0);
}

TEST_P(ScaleniePozycji, MergeModeZeroLeavesTheLines) {
    // Both lines share key and rate, so only the mode keeps them apart.
    const auto wynik = Scal(0, {{1, 2300, 2, 0, 10}, {2, 2300, 3, 0, 10}});
    EXPECT_EQ(wynik.size(), 2u);
}

// Runs every test above once for each engine name.
INSTANTIATE_TEST_SUITE_P(Engines, ScaleniePozycji, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
