// Golden field tables of a fuel delivery (type 91) and a station's tank and
// hose state (type 92), stored in the demo database on SQLite and on
// PostgreSQL with the fuel data in each position's text and read back. The
// loss of a delivery, worked out by hand (quantities at 15 degrees):
//
//   chamber  delivered  before  after   sold  d = after-before-delivered+sold  norm n  normative  above
//   1        10000      5000    14990    0    -10                              -10     -10          0
//   2         5000      2000     6970    0    -30                               -5      -5        -25
//   3         8000      1000     8990   12      2                                8       2          0
//   4        10000      5000    15000    0      0                               10      10        -10
//
//   document: ILOSCPALIWA 10150+5080+8000+10120 = 33350, ILOSCPALIWA15
//   10000+5000+8000+10000 = 33000, POZOSTALOWKOMORZE 0+3+0+0 = 3.
//   No amount right applies to either type.
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "outside/business/TKLVDanePaliwa.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

// One row of the table above, holding both what a test stores and what it expects back. Ilosc to
// Czasy go into a position's text through DaneKomory; the two loss figures and the two printed
// lines are the results, so a change to an input needs them worked out again.
struct TKomora {
    double Ilosc, Ilosc15, Przed15, Po15, Sprzedano, Pozostalo;
    // Starts with a semicolon because DaneKomory appends it straight after the tank code. The
    // digits run from year to milliseconds: 20260305093000000 prints as 2026-03-05 and 09:30.
    const char* Czasy;  // the stored times before and after the delivery
    // The two parts add up to d: chamber 2 has -5 and -25 for d = -30, chamber 3 has 2 and 0 for d
    // = 2.
    double Normatywna, Ponadnormatywna;
    const char* Linia;   // "%PozKodZbiornika %PozDataPrzedDost %PozCzasPrzedDost-%PozCzasPoDost"
    const char* Straty;  // "%PozIlosc(ILOSCNORMATYWNA)|%PozIlosc(ILOSCPONADNORMATYWNA)"
};

// The order matters: element i is chamber i + 1 and position i of the delivery. The rows cover a
// loss equal to the norm, a loss beyond it, a gain within it with fuel sold meanwhile, and no
// difference at all. Chamber 4 also passes midnight, while its line prints only the date before
// the delivery.
const TKomora Komory[] = {
    {10150, 10000, 5000, 14990, 0, 0, ";CzasPrzedDostawa=20260305080000000;CzasPoDostawie=20260305093000000", -10, 0,
     "ZB1 2026-03-05 08:00-09:30", "-10|0"},
    {5080, 5000, 2000, 6970, 0, 3, ";CzasPrzedDostawa=20260305081500000;CzasPoDostawie=20260305100500000", -5, -25,
     "ZB2 2026-03-05 08:15-10:05", "-5|-25"},
    {8000, 8000, 1000, 8990, 12, 0, ";CzasPrzedDostawa=20260305110000000;CzasPoDostawie=20260305114500000", 2, 0,
     "ZB3 2026-03-05 11:00-11:45", "2|0"},
    {10120, 10000, 5000, 15000, 0, 0, ";CzasPrzedDostawa=20260306235900000;CzasPoDostawie=20260307001000000", 10, -10,
     "ZB4 2026-03-06 23:59-00:10", "10|-10"},
};

class ZloteDokumentyPaliwowe : public TWydrukBazy {
protected:
    void SetUp() override {
        TWydrukBazy::SetUp();
        // Linia locks the goods buffer on a position's goods, so the goods are loaded before a
        // test prints a line.
        Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    }
    void TearDown() override {
        // Linia releases its own lock, but an exception while it expands a line would skip that
        // step. This call also runs after tests that took no lock, and comes before the base
        // fixture is torn down.
        Wykazy->GetBuforTowarow()->Odblokuj();
        TWydrukBazy::TearDown();
    }
    // The stored fuel data of chamber ANr (from 1); it fits the 255
    // characters of a position text.
    static AnsiString DaneKomory(int ANr) {
        // ANr counts from 1 and the array from 0, so only 1 to 4 are valid.
        const TKomora& k = Komory[ANr - 1];
        return ZakodujDanePaliwa({{"Komora", ANr},
                                  {"StanKomory", ANr % 2},
                                  {"IloscPaliwa", k.Ilosc},
                                  {"IloscPaliwa15", k.Ilosc15},
                                  {"IloscPaliwa15Przed", k.Przed15},
                                  {"IloscPaliwa15Po", k.Po15},
                                  {"PaliwoSpWTrakcieDost", k.Sprzedano},
                                  {"PozostaloWKomorze", k.Pozostalo},
                                  {"TypWprowDanych", 2}}) +
               ";KodZbiornika=ZB" + IntToStr(ANr) + k.Czasy;
    }
    // The position itself carries price 0 and quantity 1; the fuel figures come only from its
    // text. Goods repeat after the third, giving 1, 2, 3, 1, so chambers 1 and 4 share goods 1 and
    // differ by their texts alone. The text goes to the position just added.
    TDmKLVDokument* Dostawa() {
        return ZapisanyDokument(91, [](TDmKLVDokument& d) {
            d.SetNrDok("DP/5/2026");
            for (int nr = 1; nr <= 4; ++nr) {
                DodajPozycje(&d, 1 + (nr - 1) % 3, 0, 1, 0, 0, 1);
                d.GetPozycje()->SetTekstyPoz(KLV_ZNTX_POZ_DANE_PALIWA, DaneKomory(nr));
            }
        });
    }
    // The line of position AIndeks as the lines-band handler expands it.
    std::string Linia(TDmKLVWydrukDok& AModul, const char* ATekst, int AIndeks) {
        // The index is set first because the goods number is read from the current position. It
        // stays there afterwards, so a caller that needs another position must set it again.
        AModul.GetPozycje()->SetIndeks(AIndeks);
        const int towId = AModul.GetPozycje()->GetTowId();
        TKLVBuforTowarow* bufor = Wykazy->GetBuforTowarow();
        bufor->ZablokujNaTowarze(towId);
        AnsiString tekst = Ansi(ATekst);
        // The text is expanded in place; the line number passed counts from 1, unlike the index.
        AModul.PolePozycji(nullptr, tekst, AIndeks + 1, towId);
        bufor->Odblokuj();
        return S(tekst);
    }
    static std::string R(TDmKLVWydrukDok& AModul, const char* ATekst) {
        AnsiString tekst = Ansi(ATekst);
        TFlagi flagi;
        AModul.RozwinTekstPola(tekst, flagi, false);
        return S(tekst);
    }
    // The tests use context 10 for the current position's value and context 6 for the document's
    // sum: ILOSCPALIWA at chamber 2 is 5080 in the first and 33350 in the second.
    static double W(TDmKLVWydrukDok& AModul, const char* ANazwa, int AKontekst) {
        return static_cast<double>(AModul.WartoscPola(ANazwa, AKontekst, false));
    }
};

TEST_P(ZloteDokumentyPaliwowe, ADeliveryPrintsEachChambersDataAndLoss) {
    TDmKLVDokument* dok = Dostawa();
    // Stops the test here, since the loops below step through four positions.
    ASSERT_EQ(dok->GetPozycje()->GetIloscPozycji(), 4);
    for (int i = 0; i < 4; ++i) {
        dok->GetPozycje()->SetIndeks(i);
        // Comparing the full text shows a cut at the end too, where the delivery times stand.
        EXPECT_EQ(dok->GetPozycje()->GetTekstyPoz(KLV_ZNTX_POZ_DANE_PALIWA), DaneKomory(i + 1)) << "stored whole";
    }
    TDmKLVWydrukDok& m = Drukuj(dok);
    EXPECT_EQ(R(m, "%NrDok"), "DP/5/2026");
    for (int i = 0; i < 4; ++i) {
        const TKomora& k = Komory[i];
        // Context 10 reads the current position, so the index must be set before the values are
        // asked for.
        m.GetPozycje()->SetIndeks(i);
        // CIEZAR has no stored figure and reads 0. HDR_ILOSCPALIWA15 gives the document's sum,
        // 33000, whichever position is current.
        const struct {
            const char* Nazwa;
            double Wartosc;
        } nazwy[] = {
            {"KOMORA", i + 1.0},
            {"STANKOMORY", (i + 1) % 2 * 1.0},
            {"ILOSCPALIWA", k.Ilosc},
            {"ILOSCPALIWA15", k.Ilosc15},
            {"CIEZAR", 0},
            {"POZOSTALOWKOMORZE", k.Pozostalo},
            {"ILOSCPALIWA15PRZED", k.Przed15},
            {"ILOSCPALIWA15PO", k.Po15},
            {"TYPWPROWDANYCH", 1},
            {"PALIWOSPWTRAKCIEDOST", k.Sprzedano},
            {"PALIWOSPWTRAKCIEDOST15", k.Sprzedano},
            {"ILOSCNORMATYWNA", k.Normatywna},
            {"ILOSCPONADNORMATYWNA", k.Ponadnormatywna},
            {"HDR_ILOSCPALIWA15", 33000},
        };
        for (const auto& n : nazwy) EXPECT_DOUBLE_EQ(W(m, n.Nazwa, 10), n.Wartosc) << n.Nazwa << " chamber " << i + 1;
        EXPECT_EQ(Linia(m, "%PozKodZbiornika %PozDataPrzedDost %PozCzasPrzedDost-%PozCzasPoDost", i), k.Linia)
            << "chamber " << i + 1;
        EXPECT_EQ(Linia(m, "%PozIlosc(ILOSCNORMATYWNA)|%PozIlosc(ILOSCPONADNORMATYWNA)", i), k.Straty)
            << "chamber " << i + 1;
    }
    // The document's sums leave the position where it was.
    m.GetPozycje()->SetIndeks(2);
    EXPECT_DOUBLE_EQ(W(m, "ILOSCPALIWA", 6), 33350);
    EXPECT_DOUBLE_EQ(W(m, "ILOSCPALIWA15", 6), 33000);
    EXPECT_DOUBLE_EQ(W(m, "POZOSTALOWKOMORZE", 6), 3);
    // Summing has to visit all four positions, so index 2, which is not the last one, shows that
    // it was put back.
    EXPECT_EQ(m.GetPozycje()->GetIndeks(), 2);
    EXPECT_EQ(R(m, "%Ilosc(ILOSCPALIWA15) l"), "33000 l");
}

TEST_P(ZloteDokumentyPaliwowe, AStationStateReadsTheTankAndHoseRecords) {
    TDmKLVDokument* dok = ZapisanyDokument(92, [](TDmKLVDokument& d) {
        d.SetNrDok("SS/1/2026");
        // The state's time: 21:45 as minutes after midnight.
        d.SetParam1(1305);
        // The quantities differ between the records so that a sum cannot pass for a single value:
        // 20000 + 1500 = 21500, and 19850 + 1490 = 21340 at 15 degrees.
        const struct {
            double Ilosc, Ilosc15;
            const char* Teksty;
        } stany[] = {
            {20000, 19850, ";KodZbiornika=ZB1;Dystrybutor=D2;KodWeza=W4"},
            {1500, 1490, ";KodZbiornika=ZB2;Dystrybutor=D1;KodWeza=W1"},
        };
        for (const auto& s : stany) {
            // Both records use goods 1, so only their texts tell them apart.
            DodajPozycje(&d, 1, 0, 1, 0, 0, 1);
            d.GetPozycje()->SetTekstyPoz(KLV_ZNTX_POZ_DANE_PALIWA, ZakodujDanePaliwa({{"IloscPaliwa", s.Ilosc},
                                                                                      {"IloscPaliwa15", s.Ilosc15},
                                                                                      {"TempPaliwa", 9.5},
                                                                                      {"DoNapelnienia", 10000},
                                                                                      {"IloscPaliwaTotal", 123456},
                                                                                      {"KorektaPaliwaTotal", -12},
                                                                                      {"PoziomPaliwa", 1450},
                                                                                      {"PoziomWody", 3},
                                                                                      {"IloscWody", 15}}) +
                                                                       s.Teksty);
        }
    });
    TDmKLVWydrukDok& m = Drukuj(dok);
    EXPECT_EQ(R(m, "%NrDok %CzasStanStacji"), "SS/1/2026 21:45");
    m.GetPozycje()->SetIndeks(0);
    // KOMORA is not stored for a station state and reads 0. The norm is a thousandth of the
    // quantity at 15 degrees, 19850 / 1000 = 19.85, with the sign of d; the rest is -19850 + 19.85
    // = -19830.15.
    const struct {
        const char* Nazwa;
        double Wartosc;
    } nazwy[] = {
        {"ILOSCPALIWA", 20000},
        {"ILOSCPALIWA15", 19850},
        {"TEMPPALIWA", 9.5},
        {"DONAPELNIENIA", 10000},
        {"ILOSCPALIWATOTAL", 123456},
        {"KOREKTAPALIWATOTAL", -12},
        {"POZIOMPALIWA", 1450},
        {"POZIOMWODY", 3},
        {"ILOSCWODY", 15},
        {"KOMORA", 0},
        {"HDR_ILOSCPALIWA", 21500},
        // The delivery names read the same position as a delivery: nothing
        // before or after, 19850 delivered, d = -19850 beyond the norm -19.85.
        {"ILOSCNORMATYWNA", -19.85},
        {"ILOSCPONADNORMATYWNA", -19830.15},
    };
    for (const auto& n : nazwy) EXPECT_DOUBLE_EQ(W(m, n.Nazwa, 10), n.Wartosc) << n.Nazwa;
    EXPECT_DOUBLE_EQ(W(m, "ILOSCPALIWA15", 6), 21340);
    // The delivery times belong to deliveries only.
    EXPECT_EQ(Linia(m, "%PozKodZbiornika %PozDystrybutor/%PozKodWeza [%PozDataPrzedDost]", 0), "ZB1 D2/W4 []");
    EXPECT_EQ(Linia(m, "%PozKodZbiornika %PozDystrybutor/%PozKodWeza", 1), "ZB2 D1/W1");
}

TEST_P(ZloteDokumentyPaliwowe, AUserWithoutAmountRightsSeesTheSameFigures) {
    for (const int prawo : {233, 234, 235, 236, 330, 332, 334, 338}) Sesja->Baza->Uprawnienia.Odbierz(prawo);
    TDmKLVWydrukDok& m = Drukuj(Dostawa());
    // WartoscPola can return the right number and still clear this flag to mark it as withheld, as
    // the cash document tests show. The figures alone would therefore prove nothing about rights;
    // the flag has to be set before the reads and checked after them.
    m.FWynikOkreslony = true;
    // Position 1 is chamber 2, whose loss beyond the norm is not zero, so a blanked value would
    // show.
    m.GetPozycje()->SetIndeks(1);
    EXPECT_DOUBLE_EQ(W(m, "ILOSCPONADNORMATYWNA", 10), -25);
    EXPECT_DOUBLE_EQ(W(m, "ILOSCPALIWA", 6), 33350);
    EXPECT_TRUE(m.FWynikOkreslony);
}

// The parameter is a database engine's name; the three tests above run once for each name in the
// list.
INSTANTIATE_TEST_SUITE_P(Engines, ZloteDokumentyPaliwowe, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
