// A golden field table of a price list printed from a sale invoice (type
// 33) stored in the demo database, on SQLite and on PostgreSQL: the rows
// the printout builds at the wholesale level, each name of a row
// (contexts 2 and 3) and of the whole list (contexts 0 and 1), the lines'
// keywords and the list's sums. Worked out by hand:
//
//   row  goods  qty  net price  VAT  CENAN  CENAB  NETTO  BRUTTO
//   1    1      3    1.006      23%  1.01   1.24    3.03   3.72   (1.006 x 1.23 = 1.23738)
//   2    2      2    2.50        8%  2.50   2.70    5.00   5.40
//   3    3      2    10.124     23%  10.12  12.45  20.24  24.90   (10.124 x 1.23 = 12.45252)
//   totals (rounded after each row): net 28.27, gross 34.02
//
//   goods 1: stock 40 in warehouse 1 and 2.5 in warehouse 2 (STAN 42.5,
//   STANMAG 40 for the invoice's warehouse 1); 12 in a whole pack,
//   weight 1500, width 250, height 1000 thousandths.
//   goods 2: no stock rows, no logistic figures (a whole pack counts 1).
//   goods 3: stock 7 in warehouse 2 only; 24 in a whole pack, weight 500,
//   width 0, height -5 (a negative figure counts 0), depth 333.
#include "exchange/print/TKLVTekstPola.h"
#include "exchange/print/TKLVWierszCennika.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

class ZlotyCennik : public TWydrukBazy {
protected:
    void SetUp() override {
        TWydrukBazy::SetUp();
        Sesja->Exec(
            Ansi("update Towar set Nazwa = 'Mąka', IleWCalosci = 12, Waga = 1500, Szerokosc = 250, "
                 "Wysokosc = 1000, Glebokosc = null where TowId = 1"));
        Sesja->Exec(
            "update Towar set Nazwa = 'Cukier', IleWCalosci = null, Waga = null, Szerokosc = null, "
            "Wysokosc = null, Glebokosc = null where TowId = 2");
        Sesja->Exec(
            "update Towar set Nazwa = 'Kasza', IleWCalosci = 24, Waga = 500, Szerokosc = 0, Wysokosc = -5, "
            "Glebokosc = 333 where TowId = 3");
        Sesja->Exec("delete from Istw where TowId in (1, 2, 3)");
        Sesja->Exec("insert into Istw (TowId, MagId, StanMag) values (1, 1, 40), (1, 2, 2.5), (3, 2, 7)");
        Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        UstawStawkiVat({{1, 23}, {2, 8}});
        Faktura = ZapisanyDokument(33, [](TDmKLVDokument& d) {
            d.SetNrDok("FV/21/2026");
            d.SetKontrId(2);
            d.SetMagId(1);
            DodajPozycje(&d, 1, 1.006, 3, 0, 2300, 1);
            DodajPozycje(&d, 2, 2.5, 2, 0, 800, 2);
            DodajPozycje(&d, 3, 10.124, 2, 0, 2300, 1);
        });
    }
    void TearDown() override {
        Wykazy->GetBuforTowarow()->Odblokuj();
        TWydrukBazy::TearDown();
    }
    // The price-list printout of the invoice as its preparation leaves it.
    TDmKLVWydrukDok& DrukujCennik() {
        Modul = std::make_unique<TDmKLVWydrukDok>(Faktura, true);
        Modul->FPoziomCennika = 2;
        Modul->FWierszeCennika = &Wiersze;
        Modul->FSumaCennika1 = 28.27L;
        Modul->FSumaCennika2 = 34.02L;
        return *Modul;
    }
    // Row AWiersz current and the goods buffer on its goods, as the lines
    // handler makes them.
    template <typename F>
    auto NaWierszu(TDmKLVWydrukDok& AModul, int AWiersz, F AKrok) {
        AModul.FWierszCennika = AWiersz;
        TKLVBuforTowarow* bufor = Wykazy->GetBuforTowarow();
        bufor->ZablokujNaTowarze(Wiersze[static_cast<size_t>(AWiersz)].TowId);
        auto wynik = AKrok();
        bufor->Odblokuj();
        return wynik;
    }
    std::string Linia(TDmKLVWydrukDok& AModul, const char* ATekst, int AWiersz) {
        return NaWierszu(AModul, AWiersz, [&] {
            TKLVTekstPola tekst = TKLVTekstPola::Szablon(Ansi(ATekst));
            AModul.PoleCennika(nullptr, tekst, AWiersz + 1, Wiersze[static_cast<size_t>(AWiersz)].TowId);
            return S(tekst.Tekst);
        });
    }
    static std::string R(TDmKLVWydrukDok& AModul, const char* ATekst) {
        AnsiString tekst = Ansi(ATekst);
        TFlagi flagi;
        AModul.RozwinTekstPola(tekst, flagi, false);
        return S(tekst);
    }

    TDmKLVDokument* Faktura = nullptr;
    std::vector<TKLVWierszCennika> Wiersze = {{1, 3, 1.006L, 1}, {2, 2, 2.5L, 2}, {3, 2, 10.124L, 1}};
};

struct TNazwaWiersza {
    const char* Nazwa;
    double Wartosci[3];
    bool Scisle;  // asks the purchase right
};

const TNazwaWiersza NazwyWiersza[] = {
    {"ILOSC", {3, 2, 2}, false},          {"STAN", {42.5, 0, 7}, true},         {"STANMAG", {40, 0, 0}, true},
    {"CENAN", {1.01, 2.5, 10.12}, false}, {"CENAB", {1.24, 2.7, 12.45}, false}, {"NETTO", {3.03, 5, 20.24}, false},
    {"BRUTTO", {3.72, 5.4, 24.9}, false}, {"ILEWCALOSCI", {12, 1, 24}, false},  {"WAGA", {1.5, 0, 0.5}, false},
    {"SZEROKOSC", {0.25, 0, 0}, false},   {"WYSOKOSC", {1, 0, 0}, false},       {"GLEBOKOSC", {0, 0, 0.333}, false},
};

TEST_P(ZlotyCennik, RowAndListNamesGiveTheirWorkedOutValues) {
    TDmKLVWydrukDok& m = DrukujCennik();
    // The printed invoice's own current position does not matter.
    m.GetPozycje()->SetIndeks(2);
    for (int wiersz = 0; wiersz < 3; ++wiersz)
        for (const TNazwaWiersza& n : NazwyWiersza)
            for (const int kontekst : {2, 3}) {
                const long double w = NaWierszu(m, wiersz, [&] { return m.WartoscPola(n.Nazwa, kontekst, false); });
                EXPECT_NEAR(static_cast<double>(w), n.Wartosci[wiersz], 1e-9)
                    << n.Nazwa << " row " << wiersz + 1 << " context " << kontekst;
            }
    for (const int kontekst : {0, 1}) {
        EXPECT_NEAR(static_cast<double>(m.WartoscPola("NETTO", kontekst, false)), 28.27, 1e-9);
        EXPECT_NEAR(static_cast<double>(m.WartoscPola("BRUTTO", kontekst, false)), 34.02, 1e-9);
    }
    // A row name is no list name and a document name no row name.
    EXPECT_EQ(KodBledu([&] { m.WartoscPola("ILOSC", 0, false); }), 4009);
    EXPECT_EQ(KodBledu([&] { NaWierszu(m, 0, [&] { return m.WartoscPola("NETTODET", 2, false); }); }), 4009);
}

TEST_P(ZlotyCennik, LinesAndListFieldsPrintAsWorkedOut) {
    TDmKLVWydrukDok& m = DrukujCennik();
    const char* linia =
        "%CenLP. %CenNazwa %CenStawka %CenIlosc(ILOSC) x %CenKwota(CENAN) = %CenKwota(NETTO) | "
        "%CenKwota(CENAB) %CenKwota(BRUTTO)";
    const char* linie[] = {
        "1. Mąka 23% 3 x 1,01 = 3,03 | 1,24 3,72",
        "2. Cukier 8% 2 x 2,50 = 5,00 | 2,70 5,40",
        "3. Kasza 23% 2 x 10,12 = 20,24 | 12,45 24,90",
    };
    for (int wiersz = 0; wiersz < 3; ++wiersz) EXPECT_EQ(Linia(m, linia, wiersz), S(Ansi(linie[wiersz]))) << wiersz;
    EXPECT_EQ(Linia(m, "%CenIlosc(STAN)/%CenIlosc(STANMAG) %CenIlosc(ILEWCALOSCI) %CenIlosc(WAGA)", 0),
              "42,5/40 12 1,5");

    const struct {
        const char* Tekst;
        const char* Wydruk;
    } pola[] = {
        {"%CenaCennika", "hurtowa"},
        {"%PozSumaKwot(NETTO) / %PozSumaKwotFormat(BRUTTO)", "28,27 / 34,02"},
        {"%PozSumaIlosci(ILOSC)", "7"},
        {"%Kwota(NETTO) %Kwota(BRUTTO-NETTO)", "28,27 5,75"},
        // The document's own keywords still print; its position and VAT
        // records do not exist in a price list.
        {"%NrDok [%VatLP][%WydrukowanychPozycji]", "FV/21/2026 [][]"},
    };
    for (const auto& p : pola) EXPECT_EQ(R(m, p.Tekst), S(Ansi(p.Wydruk))) << p.Tekst;
}

// A sale invoice's amounts need right 234 only when asked strictly: without
// it the sale prices and values still print, the stock does not.
TEST_P(ZlotyCennik, WithoutRight234OnlyTheStockIsWithheld) {
    Sesja->Baza->Uprawnienia.Odbierz(234);
    TDmKLVWydrukDok& m = DrukujCennik();
    for (const TNazwaWiersza& n : NazwyWiersza) {
        m.FWynikOkreslony = true;
        const long double w = NaWierszu(m, 0, [&] { return m.WartoscPola(n.Nazwa, 2, false); });
        EXPECT_NEAR(static_cast<double>(w), n.Wartosci[0], 1e-9) << n.Nazwa;
        EXPECT_EQ(m.FWynikOkreslony, !n.Scisle) << n.Nazwa;
    }
    EXPECT_EQ(Linia(m, "[%CenIlosc(STAN)][%CenIlosc(STANMAG)] %CenKwota(NETTO)", 0), "[][] 3,03");
    EXPECT_EQ(R(m, "%PozSumaKwot(NETTO) %Kwota(BRUTTO)"), "28,27 34,02");
}

INSTANTIATE_TEST_SUITE_P(Engines, ZlotyCennik, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
