// A golden field table of a cash report (type 56) stored in the demo
// database on SQLite and on PostgreSQL and read back, with its closing
// (related document 2) and its settlement (related document 3). The
// voucher and card components and the currencies with their rates are
// module members the print-data preparation fills; the documents' amounts
// per currency are held in memory, as the stand-in keeps them. Every value
// below is worked out by hand:
//
//   vouchers        O       Z       R       D      W      Y     B     Zw
//   Bon obiadowy  100.00  250.00  120.00  30.00  10.00  5.00  0.00  2.00
//   Bon prezent     0.00   40.00   40.00   0.00   0.00  0.00  0.00  0.00
//   cards
//   Karta A         0.00 1500.50 1500.50 1500.50  0.00  0.00 20.00 12.25
//
//   Bil = Z-O, R = Z-O-R, T = R-D, SpDet = Z-O-W+Zw+B+Y-D,
//   Utarg = Z-O-W+B+Y-D, StanFakt = O+R:
//   obiadowy: Bil 150, R 30, T 90, SpDet 117, Utarg 115, StanFakt 220
//   prezent: Bil 40, R 0, T 40, SpDet 40, Utarg 40, StanFakt 40
//   Karta A: Bil 1500.50, R 0, T 0, SpDet 32.25, Utarg 20, StanFakt 1500.50
//
//   currency (rate)  report (1)       closing (2)       settlement (3)
//   EUR (4.3)        100 / 430 PLN    250 / 1075 PLN    200 / 860 PLN
//   USD (4.0)        none             50 / 200 PLN      50 / 200 PLN
//   Otw = 1, Zam = 2, Bil = 2-1, Zap = 3, R = 2-1-3, StanFakt = 3+1:
//   EUR: Otw 100, Zam 250, Bil 150 (645 PLN), Zap 200, R -50, StanFakt 300
//   USD: Otw 0, Zam 50, Bil 50 (200 PLN), Zap 50, R 0, StanFakt 50
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "outside/business/TKLVSzczegoloweFormyPlatnosci.h"
#include "outside/business/TKLVWalutyDokumentu.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

class ZlotyRaportKasowy : public TWydrukBazy {
protected:
    void SetUp() override {
        TWydrukBazy::SetUp();
        Raport = ZapisanyDokument(56, [](TDmKLVDokument& d) {
            d.SetNrDok("RK/3/2026");
            d.SetData(EncodeDate(2026, 3, 31));
            d.SetRazem(1790.5);
        });
        Zamkniecie = ZapisanyDokument(57, [](TDmKLVDokument& d) {
            d.SetNrDok("ZK/3/2026");
            d.SetLiczba("Netto", 1234.5);
        });
        Rozliczenie = ZapisanyDokument(58, [](TDmKLVDokument& d) { d.SetNrDok("RZ/3/2026"); });
        Raport->GetWaluty()->Dodaj({2, 430, 100});
        Zamkniecie->GetWaluty()->Dodaj({2, 1075, 250});
        Zamkniecie->GetWaluty()->Dodaj({3, 200, 50});
        Rozliczenie->GetWaluty()->Dodaj({2, 860, 200});
        Rozliczenie->GetWaluty()->Dodaj({3, 200, 50});
        Bony.Skladniki().push_back({"Bon obiadowy", 100, 250, 120, 30, 10, 5, 0, 2});
        Bony.Skladniki().push_back({"Bon prezent", 0, 40, 40, 0, 0, 0, 0, 0});
        Karty.Skladniki().push_back({"Karta A", 0, 1500.5L, 1500.5L, 1500.5L, 0, 0, 20, 12.25L});
    }
    // The printout as the print-data preparation leaves it for the report.
    TDmKLVWydrukDok& DrukujRaport(bool APrawo74) {
        TDmKLVWydrukDok& m = Drukuj(Raport);
        m.FSzczegoloweBony = &Bony;
        m.FSzczegoloweKarty = &Karty;
        m.FPrawo74 = APrawo74;
        m.FIdWalut = {2, 3};
        m.FKursyWalut = {43000, 40000};
        m.FDokumentyPowiazane[0] = Zamkniecie;
        m.FDokumentyPowiazane[1] = Rozliczenie;
        return m;
    }
    static std::string R(TDmKLVWydrukDok& AModul, const char* ATekst) {
        AnsiString tekst = Ansi(ATekst);
        TFlagi flagi;
        AModul.RozwinTekstPola(tekst, flagi, false);
        return S(tekst);
    }

    TDmKLVDokument* Raport = nullptr;
    TDmKLVDokument* Zamkniecie = nullptr;
    TDmKLVDokument* Rozliczenie = nullptr;
    TKLVSzczegoloweFormyPlatnosci Bony, Karty;
};

struct TPoleRaportu {
    const char* Tekst;
    const char* Wydruk;
    bool Prawo74;  // printed empty without right 74
};

const TPoleRaportu PolaRaportu[] = {
    {"%NrDok z %DataDok", "RK/3/2026 z 2026-03-31", false},
    {"%Kwota(RAZEM) / %KwotaFormat(RAZEM)", "1790,50 / 1 790,50", false},
    {"%Kwota(RZKNETTO_2)", "1234,50", false},
    {"%RZKBonyNazwy", "- bony: Bon obiadowy\r\n- bony: Bon prezent\r\n", false},
    {"%RZKBonyOtw", "100,00\r\n0,00\r\n", false},
    {"%RZKBonyBil", "150,00\r\n40,00\r\n", false},
    {"%RZKBonyZap", "120,00\r\n40,00\r\n", true},
    {"%RZKBonyR", "30,00\r\n0,00\r\n", true},
    {"%RZKBonyT", "90,00\r\n40,00\r\n", false},
    {"%RZKBonySpDet", "117,00\r\n40,00\r\n", false},
    {"%RZKBonyUtarg", "115,00\r\n40,00\r\n", false},
    {"%RZKBonyWypZwr|%RZKBonyWyp", "2,00\r\n0,00\r\n|5,00\r\n0,00\r\n", false},
    {"%RZKBonyStanFakt", "220,00\r\n40,00\r\n", true},
    {"%RZKKartyNazwy", "- karty: Karta A\r\n", false},
    {"%RZKKartyZamFormat", "1 500,50\r\n", false},
    {"%RZKKartyOd|%RZKKartyT", "1500,50\r\n|0,00\r\n", false},
    {"%RZKKartySpDet|%RZKKartyUtarg", "32,25\r\n|20,00\r\n", false},
    {"%RZKKartyWypBank|%RZKKartyWypZwr", "20,00\r\n|12,25\r\n", false},
    {"%RZKKartyStanFakt", "1500,50\r\n", true},
    {"%RZKWalutyNazwy", "[EUR] euro\r\n[USD] dolar", false},
    {"%RZKWalutyKurs|%RZKWalutyPlnKurs", "4,3000\r\n4,0000|4,3000\r\n4,0000", false},
    {"%RZKWalutyOtw|%RZKWalutyZam", "100,00\r\n0,00|250,00\r\n50,00", false},
    {"%RZKWalutyBil|%RZKWalutyPlnBil", "150,00\r\n50,00|645,00\r\n200,00", false},
    {"%RZKWalutyZap", "200,00\r\n50,00", true},
    {"%RZKWalutyR", "-50,00\r\n0,00", true},
    {"%RZKWalutyStanFakt", "300,00\r\n50,00", true},
    // Without the fourth document (the collections) these have no lines, and
    // the transfer is the settlement alone.
    {"[%RZKWalutyOd|%RZKWalutyT]", "[|200,00\r\n50,00]", false},
};

TEST_P(ZlotyRaportKasowy, FieldTextsPrintAsWorkedOut) {
    for (const bool prawo74 : {true, false}) {
        TDmKLVWydrukDok& m = DrukujRaport(prawo74);
        for (const TPoleRaportu& p : PolaRaportu) {
            const std::string oczekiwany = p.Prawo74 && !prawo74 ? "" : p.Wydruk;
            EXPECT_EQ(R(m, p.Tekst), oczekiwany) << p.Tekst << " right 74 " << prawo74;
        }
    }
}

// A cash report asks no amount right: a user without the sale, purchase and
// cash rights still sees every amount.
TEST_P(ZlotyRaportKasowy, AUserWithoutAmountRightsSeesTheSameReport) {
    for (const int prawo : {233, 234, 235, 236, 330, 332, 334, 338}) Sesja->Baza->Uprawnienia.Odbierz(prawo);
    TDmKLVWydrukDok& m = DrukujRaport(true);
    m.FWynikOkreslony = true;
    EXPECT_NEAR(static_cast<double>(m.WartoscPola("RAZEM", 6, false)), 1790.5, 1e-9);
    EXPECT_NEAR(static_cast<double>(m.WartoscPola("RZKNETTO_2", 6, false)), 1234.5, 1e-9);
    EXPECT_TRUE(m.FWynikOkreslony);
    for (const TPoleRaportu& p : PolaRaportu) EXPECT_EQ(R(m, p.Tekst), p.Wydruk) << p.Tekst;
}

INSTANTIATE_TEST_SUITE_P(Engines, ZlotyRaportKasowy, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
