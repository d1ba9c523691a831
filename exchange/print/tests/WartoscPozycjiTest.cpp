// The position set of the numeric resolver over positions held in memory:
// the whole list in its order, the price and quantity selector of every
// amount, the price pairs, the rights, the sign rule and the four views of
// a position (own, related, currency, related currency).
#include <cmath>

#include "exchange/print/TKLVCenyPozycji.h"
#include "exchange/print/TKLVWierszPartii.h"
#include "exchange/print/detail/TKLVZbiorNazw_p.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVKwoty.h"

using namespace wydruktest;

namespace {

// The position set as the resolver lists it.
const char* const NazwyPozycji[] = {
    "KURS",
    "JAKZMSTAN",
    "ILOSC",
    "ILOSCPLUS",
    "ILOSCMINUS",
    "CZYILOSCRZECZYWISTA",
    "ILOSCRZECZYWISTA",
    "MINLOGISTYCZNE",
    "STAN",
    "STANMAG",
    "GRAMATURA",
    "CENANEW",
    "CENABEW",
    "CENAN",
    "CENAB",
    "CENANBEZRB",
    "CENABBEZRB",
    "CENANDET",
    "CENABDET",
    "CENANREGDET",
    "CENABREGDET",
    "CENANMAG",
    "CENABMAG",
    "CENANDOM",
    "CENABDOM",
    "CENAWAL",
    "CENANHURT",
    "CENABHURT",
    "CENANDOD",
    "CENABDOD",
    "CENANNOC",
    "CENABNOC",
    "NAJNIZSZACENANDET",
    "NAJNIZSZACENABDET",
    "NAJNIZSZACENANHURT",
    "NAJNIZSZACENABHURT",
    "NAJNIZSZACENANDOD",
    "NAJNIZSZACENABDOD",
    "NAJNIZSZACENANNOC",
    "NAJNIZSZACENABNOC",
    "AKCYZA",
    "NETTO",
    "PODATEK",
    "BRUTTO",
    "NETTODET",
    "PODATEKDET",
    "BRUTTODET",
    "NETTOMAG",
    "PODATEKMAG",
    "BRUTTOMAG",
    "PODATEKRR",
    "BRUTTORR",
    "NETTOWAL",
    "RBPROC",
    "RBCALKOWITYN",
    "RBCALKOWITYB",
    "RBCALKOWITYPROCN",
    "RBCALKOWITYPROCB",
    "NETTOPLUS",
    "PODATEKPLUS",
    "BRUTTOPLUS",
    "NETTODETPLUS",
    "PODATEKDETPLUS",
    "BRUTTODETPLUS",
    "NETTOMAGPLUS",
    "PODATEKMAGPLUS",
    "BRUTTOMAGPLUS",
    "NETTOMINUS",
    "PODATEKMINUS",
    "BRUTTOMINUS",
    "NETTODETMINUS",
    "PODATEKDETMINUS",
    "BRUTTODETMINUS",
    "NETTOMAGMINUS",
    "PODATEKMAGMINUS",
    "BRUTTOMAGMINUS",
    "MARZASPNETTO",
    "OPLATACUKROWA",
    "WALOPLATACUKROWA",
    "OPLATAALKOHOLOWA",
    "WALOPLATAALKOHOLOWA",
    "OPLATASTALAGDYPOWYZEJ5GRAM",
    "OPLATAZMIENNAPOWYZEJ5GRAM",
    "OPLATASTALAKOFEINA",
    "OPLATAZMIENNASOK",
    "OPLATAZMIENNAROZTWORWE",
    "REDUKCJAOPLATYZAILOSCGDYPONADLIMIT",
    "OPLATAODMALPEK",
    "ORYGILOSC",
    "ORYGILOSCPLUS",
    "ORYGILOSCMINUS",
    "ORYGCENAN",
    "ORYGCENAB",
    "ORYGCENANBEZRB",
    "ORYGCENABBEZRB",
    "ORYGCENANDET",
    "ORYGCENABDET",
    "ORYGCENANMAG",
    "ORYGCENABMAG",
    "ORYGCENANDOM",
    "ORYGCENABDOM",
    "ORYGNETTO",
    "ORYGPODATEK",
    "ORYGBRUTTO",
    "ORYGNETTODET",
    "ORYGPODATEKDET",
    "ORYGBRUTTODET",
    "ORYGNETTOMAG",
    "ORYGPODATEKMAG",
    "ORYGBRUTTOMAG",
    "ORYGRBPROC",
    "ORYGNETTOPLUS",
    "ORYGPODATEKPLUS",
    "ORYGBRUTTOPLUS",
    "ORYGNETTODETPLUS",
    "ORYGPODATEKDETPLUS",
    "ORYGBRUTTODETPLUS",
    "ORYGNETTOMAGPLUS",
    "ORYGPODATEKMAGPLUS",
    "ORYGBRUTTOMAGPLUS",
    "ORYGNETTOMINUS",
    "ORYGPODATEKMINUS",
    "ORYGBRUTTOMINUS",
    "ORYGNETTODETMINUS",
    "ORYGPODATEKDETMINUS",
    "ORYGBRUTTODETMINUS",
    "ORYGNETTOMAGMINUS",
    "ORYGPODATEKMAGMINUS",
    "ORYGBRUTTOMAGMINUS",
    "ORYGOPLATACUKROWA",
    "ORYGWALOPLATACUKROWA",
    "ORYGOPLATAALKOHOLOWA",
    "ORYGWALOPLATAALKOHOLOWA",
    "WALCENAN",
    "WALCENAB",
    "WALCENANBEZRB",
    "WALCENABBEZRB",
    "WALCENANDET",
    "WALCENABDET",
    "WALNETTO",
    "WALPODATEK",
    "WALBRUTTO",
    "WALNETTODET",
    "WALPODATEKDET",
    "WALBRUTTODET",
    "ORYGWALCENAN",
    "ORYGWALCENAB",
    "ORYGWALCENANBEZRB",
    "ORYGWALCENABBEZRB",
    "ORYGWALCENANDET",
    "ORYGWALCENABDET",
    "ORYGWALNETTO",
    "ORYGWALPODATEK",
    "ORYGWALBRUTTO",
    "ORYGWALNETTODET",
    "ORYGWALPODATEKDET",
    "ORYGWALBRUTTODET",
    "ILEWCALOSCI",
    "WAGA",
    "SZEROKOSC",
    "WYSOKOSC",
    "GLEBOKOSC",
    "KOMORA",
    "STANKOMORY",
    "ILOSCPALIWA",
    "ILOSCPALIWA15",
    "CIEZAR",
    "GESTOSC15",
    "TEMPPALIWA",
    "DONAPELNIENIA",
    "POZOSTALOWKOMORZE",
    "ILOSCPALIWAPRZED",
    "ILOSCPALIWA15PRZED",
    "TEMPPALIWAPRZED",
    "ILOSCPALIWAPO",
    "ILOSCPALIWA15PO",
    "TEMPPALIWAPO",
    "TYPWPROWDANYCH",
    "PALIWOSPWTRAKCIEDOST",
    "PALIWOSPWTRAKCIEDOST15",
    "ILOSCNORMATYWNA",
    "ILOSCPONADNORMATYWNA",
    "ILOSCPALIWATOTAL",
    "KOREKTAPALIWATOTAL",
    "POZIOMPALIWA",
    "POZIOMWODY",
    "ILOSCWODY",
    "PRTILOSC",
    "PRTSTPOCZ",
    "PRTSTKONC",
    "PRTCENANZAK",
    "PRTCENABZAK",
    "PRTDOSTARCZONO",
    "PRTPOZOSTALO",
};

// Order is checked along with the names because the first matching entry answers. The size is
// asserted first so that the loop cannot run past the table, and the literal 194 notices a name
// added to both lists at once.
TEST(TZbiorPozycji, HoldsEveryNameOnceInTheListedOrder) {
    const auto& nazwy = ZbiorNazwPozycji().Nazwy();
    ASSERT_EQ(nazwy.size(), std::size(NazwyPozycji));
    EXPECT_EQ(nazwy.size(), 194u);
    for (size_t i = 0; i < nazwy.size(); ++i) {
        EXPECT_EQ(S(nazwy[i].Nazwa), NazwyPozycji[i]) << "at " << i;
        EXPECT_FALSE(nazwy[i].Prefiks);
    }
}

// One position of goods 1 (VAT id 1, 23 %): 3 moved of 5 in and 2 out, at
// 12.50 less 20 %, retail 15.00, warehouse 8.00, default 11.00.
struct TPozycja : ::testing::Test {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(33);
    // A pointer, because the printout is opened only once the position is in place, and the
    // packaging test turns it to another document.
    TDmKLVWydrukDok* m = nullptr;

    void SetUp() override {
        // Pairs of VAT id and rate; the position below uses id 1, the related one in a later test
        // id 2.
        UstawStawkiVat({{1, 23}, {2, 8}, {7, 7}});
        // Price 12.50, quantity 3, discount 20 per cent, the rate in hundredths of a per cent and
        // the VAT id: the net price is 10, the net amount 30 and the tax 6.90.
        DodajPozycje(dok, 1, 12.5, 3, 20, 2300, 1);
        Ustaw(dok->GetPozycje()->Biezaca());
        m = &w.Drukuj(dok);
    }
    static void Ustaw(TKLVPozycjaDok& APozycja) {
        // The moved quantity of 3 is the balance, so 2 out makes the incoming part 3 + 2 = 5.
        APozycja.IloscMinus = 2;
        APozycja.CenaDet = 15;
        APozycja.CenaMag = 8;
        APozycja.CenaDomyslna = 11;
    }
    long double W(const AnsiString& ANazwa) { return m->WartoscPola(ANazwa, 10, false); }
};

// An amount is one price times one part of the quantity: DET takes 15, MAG 8 and a plain name the
// net 10; PLUS takes 5, MINUS 2 and a plain name 3. NETTODETPLUS is thus 15 * 5 = 75, with tax of
// 17.25 at 23 per cent. The margin is 30 - 24 = 6, and the whole discount is the retail net less
// the net, 45 - 30 = 15.
TEST_F(TPozycja, EveryAmountReadsItsPriceAndQuantityPart) {
    struct {
        const char* Nazwa;
        double Wartosc;
    } const przypadki[] = {
        // The document's price of the whole quantity is the stored amount.
        {"NETTO", 30},
        {"PODATEK", 6.9},
        {"BRUTTO", 36.9},
        {"NETTODET", 45},
        {"PODATEKDET", 10.35},
        {"BRUTTODET", 55.35},
        {"NETTOMAG", 24},
        {"PODATEKMAG", 5.52},
        {"BRUTTOMAG", 29.52},
        {"NETTOPLUS", 50},
        {"PODATEKPLUS", 11.5},
        {"BRUTTOPLUS", 61.5},
        {"NETTODETPLUS", 75},
        {"PODATEKDETPLUS", 17.25},
        {"BRUTTODETPLUS", 92.25},
        {"NETTOMAGPLUS", 40},
        {"PODATEKMAGPLUS", 9.2},
        {"BRUTTOMAGPLUS", 49.2},
        {"NETTOMINUS", 20},
        {"PODATEKMINUS", 4.6},
        {"BRUTTOMINUS", 24.6},
        {"NETTODETMINUS", 30},
        {"PODATEKDETMINUS", 6.9},
        {"BRUTTODETMINUS", 36.9},
        {"NETTOMAGMINUS", 16},
        {"PODATEKMAGMINUS", 3.68},
        {"BRUTTOMAGMINUS", 19.68},
        {"ILOSC", 3},
        {"ILOSCPLUS", 5},
        {"ILOSCMINUS", 2},
        {"MARZASPNETTO", 6},
        {"RBCALKOWITYN", 15},
        {"RBCALKOWITYB", 18.45},
        {"RBPROC", 20},
        // Price pairs: the gross from the unrounded price.
        {"CENAN", 10},
        {"CENAB", 12.3},
        {"CENANBEZRB", 12.5},
        {"CENABBEZRB", 15.38},
        {"CENANDET", 15},
        {"CENABDET", 18.45},
        {"CENANMAG", 8},
        {"CENABMAG", 9.84},
        {"CENANDOM", 11},
        {"CENABDOM", 13.53},
        {"CENAWAL", 0},
        {"NETTOWAL", 0},
    };
    for (const auto& p : przypadki) EXPECT_NEAR(static_cast<double>(W(p.Nazwa)), p.Wartosc, 1e-9) << p.Nazwa;
    // The whole discount in per cent is not rounded.
    EXPECT_NEAR(static_cast<double>(W("RBCALKOWITYPROCN")), 100.0 / 3, 1e-9);
    // 18.45 of 55.35 is the same third as 15 of 45, since both sides carry one VAT rate.
    EXPECT_NEAR(static_cast<double>(W("RBCALKOWITYPROCB")), 100.0 / 3, 1e-9);
}

TEST_F(TPozycja, TheGrossPriceStartsFromTheUnroundedPrice) {
    dok->GetPozycje()->Biezaca().CenaNetto = 1.234;
    EXPECT_NEAR(static_cast<double>(W("CENAN")), 1.23, 1e-12);
    // 1.234 * 1.23 = 1.51782 gives 1.52; from the rounded 1.23 it would be 1.5129 and print as
    // 1.51.
    EXPECT_NEAR(static_cast<double>(W("CENAB")), 1.52, 1e-12);
}

TEST_F(TPozycja, FlatRateGrossAndTaxComeFromTheModulesRate) {
    // 7 per cent of the net 30 is 2.10; the position's own 23 per cent plays no part in these two
    // names.
    m->FStawkaVat = 7;
    EXPECT_NEAR(static_cast<double>(W("BRUTTORR")), 32.1, 1e-12);
    EXPECT_NEAR(static_cast<double>(W("PODATEKRR")), 2.1, 1e-12);
}

TEST_F(TPozycja, AMissingRightClearsTheVerdictAndKeepsTheValue) {
    // The kind of amount a name counts as: unguarded, sale or purchase. It follows the name and
    // not the value, so ORYGCENANBEZRB is refused as a sale amount though it is 0 here, while
    // CENANBEZRB stays open in both documents.
    enum { Brak, Sprzedaz, Zakup };
    struct {
        const char* Nazwa;
        int Prawo;
        double Wartosc;
    } const przypadki[] = {
        {"NETTOMAG", Zakup, 24},         {"CENANMAG", Zakup, 8},
        {"NETTO", Sprzedaz, 30},         {"CENANBEZRB", Brak, 12.5},
        {"ORYGCENANBEZRB", Sprzedaz, 0}, {"NETTODET", Brak, 45},
        {"PRTCENANZAK", Zakup, 0},       {"WALNETTO", Sprzedaz, 30},
        {"WALCENANBEZRB", Brak, 12.5},   {"ORYGWALCENANBEZRB", Sprzedaz, 0},
    };
    // A sale invoice without right 234 hides only purchase amounts; a
    // document of type 9 without right 235 hides both kinds.
    struct {
        int Typ;
        int Prawo;
        bool SprzedazUkryta;
    } const dokumenty[] = {{33, 234, false}, {9, 235, true}};
    // Both passes share one environment and withdrawn rights add up: in the second one 234 is
    // missing as well as 235.
    for (const auto& d : dokumenty) {
        dok->SetTypDok(d.Typ);
        w.Baza.Uprawnienia.Odbierz(d.Prawo);
        for (const auto& p : przypadki) {
            // Raised before each name, so that a refusal left by the one before is not taken for
            // this one's.
            m->FWynikOkreslony = true;
            EXPECT_NEAR(static_cast<double>(W(p.Nazwa)), p.Wartosc, 1e-9) << p.Nazwa;
            // Purchase amounts are refused in both documents, sale amounts only in type 9.
            const bool ukryta = p.Prawo == Zakup || (p.Prawo == Sprzedaz && d.SprzedazUkryta);
            EXPECT_EQ(m->FWynikOkreslony, !ukryta) << p.Nazwa << " in type " << d.Typ;
        }
    }
}

TEST_F(TPozycja, APackagingReturnNegatesItsOwnAmountsOnly) {
    TDmKLVDokument* zwrot = w.NowyDokument(1);
    zwrot->SetInt("RodzajObrOpak", 1);
    DodajPozycje(zwrot, 1, 12.5, 3, 20, 2300, 1);
    Ustaw(zwrot->GetPozycje()->Biezaca());
    // The original has the same position without the packaging kind, so ORYGNETTO shows that the
    // sign of the printed document is not carried over to it.
    TDmKLVDokument* oryginal = w.NowyDokument(1);
    DodajPozycje(oryginal, 1, 12.5, 3, 20, 2300, 1);
    // From here W reads the return, no longer the fixture's own document.
    m = &w.Drukuj(zwrot);
    m->FDokumentPowiazany = oryginal;
    EXPECT_EQ(W("NETTO"), -30);
    EXPECT_NEAR(static_cast<double>(W("BRUTTO")), -36.9, 1e-9);
    // An exact comparison: net and tax are both negated, -30 and -6.9, so the gross still equals
    // their sum.
    EXPECT_EQ(W("BRUTTO"), W("NETTO") + W("PODATEK"));
    // With no currency view the WAL name falls back to the position and takes the sign with it,
    // whereas the retail, incoming and warehouse amounts below stay positive.
    EXPECT_EQ(W("WALNETTO"), -30);
    EXPECT_EQ(W("NETTODET"), 45);
    EXPECT_EQ(W("NETTOPLUS"), 50);
    EXPECT_EQ(W("NETTOMAG"), 24);
    EXPECT_EQ(W("ORYGNETTO"), 30);
    EXPECT_EQ(W("ORYGWALNETTO"), 30);
}

TEST_F(TPozycja, TheFourViewsOfThePosition) {
    // ORYG names give 0 and not an error while there is no related document, be it a price, a fee
    // or a currency amount.
    for (const char* nazwa : {"ORYGNETTO", "ORYGCENAB", "ORYGOPLATACUKROWA", "ORYGWALOPLATACUKROWA", "ORYGWALBRUTTO",
                              "ORYGILOSC", "ORYGRBPROC"})
        EXPECT_EQ(W(nazwa), 0) << nazwa << " without a related document";
    // Without a currency view the WAL names read the position itself.
    EXPECT_EQ(W("WALCENAB"), W("CENAB"));
    EXPECT_EQ(W("WALNETTODET"), W("NETTODET"));

    TDmKLVDokument* oryginal = w.NowyDokument(33);
    // Every argument differs from the printed position's, so a value read from the wrong side
    // shows: 4 * 2 = 8 net against 30.
    DodajPozycje(oryginal, 2, 4, 2, 0, 800, 2);
    oryginal->GetPozycje()->Biezaca().CenaDet = 5;
    m->FDokumentPowiazany = oryginal;
    EXPECT_EQ(W("ORYGNETTO"), 8);
    EXPECT_NEAR(static_cast<double>(W("ORYGCENAB")), 4.32, 1e-12);  // at the related position's 8 %
    EXPECT_EQ(W("ORYGNETTODET"), 10);
    EXPECT_EQ(W("ORYGWALNETTO"), W("ORYGNETTO"));

    // Once a currency document exists, the WAL names read its position instead of falling back:
    // 2.5 * 3 = 7.50 and not 30. The related document needs a currency document of its own, 1 * 2
    // = 2, and the plain names still give 30 and 8.
    dok->InicjujDokumentWalutowy(nullptr, false, false);
    DodajPozycje(dok->GetDokumentWalutowy()->Dokument, 1, 2.5, 3, 0, 2300, 1);
    oryginal->InicjujDokumentWalutowy(nullptr, false, false);
    DodajPozycje(oryginal->GetDokumentWalutowy()->Dokument, 2, 1, 2, 0, 800, 2);
    EXPECT_NEAR(static_cast<double>(W("WALNETTO")), 7.5, 1e-12);
    EXPECT_NEAR(static_cast<double>(W("WALCENAB")), 3.08, 1e-12);  // 3.075
    EXPECT_EQ(W("ORYGWALNETTO"), 2);
    EXPECT_EQ(W("ORYGNETTO"), 8);
    EXPECT_EQ(W("NETTO"), 30);
}

TEST_F(TPozycja, FeesComeFromThePositionsTexts) {
    TDmKLVPozycjeDok* p = dok->GetPozycje();
    // Fields are split at semicolons and taken by place. A comma or a dot serves as the decimal
    // mark, a field that is empty or no number gives 0, and a negative one is kept, as the
    // reduction of -0.1 shows.
    p->SetTekstyPoz(256, "2,50;0,5;1;0.25;x;;-0,1");
    // This one text feeds both OPLATAALKOHOLOWA and OPLATAODMALPEK.
    p->SetTekstyPoz(258, "1,20");
    struct {
        const char* Nazwa;
        double Wartosc;
    } const przypadki[] = {
        {"OPLATACUKROWA", 2.5},
        {"WALOPLATACUKROWA", 2.5},
        {"OPLATAALKOHOLOWA", 1.2},
        {"WALOPLATAALKOHOLOWA", 1.2},
        {"OPLATASTALAGDYPOWYZEJ5GRAM", 0.5},
        {"OPLATAZMIENNAPOWYZEJ5GRAM", 1},
        {"OPLATASTALAKOFEINA", 0.25},
        {"OPLATAZMIENNASOK", 0},
        {"OPLATAZMIENNAROZTWORWE", 0},
        {"REDUKCJAOPLATYZAILOSCGDYPONADLIMIT", -0.1},
        {"OPLATAODMALPEK", 1.2},
    };
    for (const auto& c : przypadki) EXPECT_NEAR(static_cast<double>(W(c.Nazwa)), c.Wartosc, 1e-12) << c.Nazwa;
    // Before a rate was set the WAL fee equalled the plain one; at a rate of 5 it is 2.5 / 5 =
    // 0.5.
    m->FKurs = 5;
    EXPECT_NEAR(static_cast<double>(W("WALOPLATACUKROWA")), 0.5, 1e-12);
}

TEST_F(TPozycja, QuantitiesCountedAndTheLogisticMinimum) {
    TDmKLVPozycjeDok* p = dok->GetPozycje();
    // Until a counted quantity is entered both names give 0; the first one tells that state apart
    // from the 2.5 set below.
    EXPECT_EQ(W("CZYILOSCRZECZYWISTA"), 0);
    EXPECT_EQ(W("ILOSCRZECZYWISTA"), 0);
    p->Biezaca().IloscRzeczywista = 2.5;
    EXPECT_EQ(W("CZYILOSCRZECZYWISTA"), 1);
    EXPECT_EQ(W("ILOSCRZECZYWISTA"), 2.5);
    // Spaces around the number and either decimal mark are accepted; blank, non-numeric and
    // negative texts give 0.
    struct {
        const char* Tekst;
        double Wartosc;
    } const minima[] = {{"12,5", 12.5}, {"12.5", 12.5}, {" \t", 0}, {"", 0}, {"dwa", 0}, {"-3", 0}, {" 4 ", 4}};
    for (const auto& c : minima) {
        p->SetTekstyPoz(85, c.Tekst);
        EXPECT_EQ(static_cast<double>(W("MINLOGISTYCZNE")), c.Wartosc) << c.Tekst;
    }
}

TEST_F(TPozycja, ExciseAndTheRetailPriceBeforeAChange) {
    TDmKLVPozycjeDok* p = dok->GetPozycje();
    // Without additional data the duty is 0; with it the amounts are summed, 1.5 + 2.25 = 3.75.
    EXPECT_EQ(W("AKCYZA"), 0);
    TKLVDodatkoweDanePozycji akcyza;
    akcyza.WartosciAkcyzy = {1.5L, 2.25L};
    p->Biezaca().DodatkoweDane = akcyza;
    EXPECT_EQ(W("AKCYZA"), 3.75L);

    // Text 7 comes first, then the first field of text 63, then the current retail price of 15. A
    // source that is empty, zero or not a number is passed over: 0 with 7,25;6 gives 7.25, while
    // an empty text with 0;6 goes on to 15 without trying the 6.
    struct {
        const char* Tekst7;
        const char* Tekst63;
        double Cena;
    } const przypadki[] = {
        {"9,50", "", 9.5}, {"0", "7,25;6", 7.25}, {"", "0;6", 15}, {"zero", "", 15}, {"", "", 15},
    };
    for (const auto& c : przypadki) {
        p->SetTekstyPoz(7, c.Tekst7);
        p->SetTekstyPoz(63, c.Tekst63);
        EXPECT_NEAR(static_cast<double>(CenaDetalicznaPrzedZmiana(p)), c.Cena, 1e-12) << c.Tekst7 << "|" << c.Tekst63;
        EXPECT_NEAR(static_cast<double>(W("CENANREGDET")), c.Cena, 1e-12);
    }
}

TEST_F(TPozycja, BatchNamesReadTheBatchLineOnly) {
    TKLVWierszPartii partia;
    partia.Ilosc = 2;
    partia.StanPoczatkowy = 10;
    partia.StanKoncowy = 8;
    partia.CenaNettoZakupu = 3.333;
    partia.Dostarczono = 12;
    partia.Pozostalo = 8;
    // A batch alone is not enough: the names give 0 until FWierszPartii marks the line as a batch
    // line.
    m->FPartia = &partia;
    for (const char* n :
         {"PRTILOSC", "PRTSTPOCZ", "PRTSTKONC", "PRTCENANZAK", "PRTCENABZAK", "PRTDOSTARCZONO", "PRTPOZOSTALO"})
        EXPECT_EQ(W(n), 0) << n << " on a position line";
    m->FWierszPartii = true;
    EXPECT_EQ(W("PRTILOSC"), 2);
    EXPECT_EQ(W("PRTSTPOCZ"), 10);
    EXPECT_EQ(W("PRTSTKONC"), 8);
    EXPECT_NEAR(static_cast<double>(W("PRTCENANZAK")), 3.33, 1e-12);
    EXPECT_NEAR(static_cast<double>(W("PRTCENABZAK")), 4.10, 1e-12);  // 4.09959 at the position's 23 %
    EXPECT_EQ(W("PRTDOSTARCZONO"), 12);
    EXPECT_EQ(W("PRTPOZOSTALO"), 8);
}

}  // namespace
