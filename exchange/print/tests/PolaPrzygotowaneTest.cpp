// The keywords that print what the printout prepares before its bands are
// expanded: the print options chosen in the template dialog, the cash
// document's currency list, a safe operation's denominations, the
// related-document texts, the related invoice, the print time, the company, shop and external customer records
// and the document amounts the print-data preparation sums. Each member is
// set here the way the preparation would leave it, and each value below is
// worked out by hand from those members.
#include "exchange/print/TKLVListaWalutWydruku.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TKLVNominaly.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

struct TPolaPrzygotowane : ::testing::Test {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(33);
    TDmKLVWydrukDok* m = &w.Drukuj(dok);
    TFlagi flagi;

    std::string R(const char* ATekst, bool* AObsluzono = nullptr) {
        AnsiString tekst = Ansi(ATekst);
        const bool wynik = m->RozwinTekstPola(tekst, flagi, false);
        if (AObsluzono != nullptr) *AObsluzono = wynik;
        return S(tekst);
    }
};

TEST_F(TPolaPrzygotowane, PrintOptionsNameTheChosenOptionOnlyWhereTheyApply) {
    const std::string opcje = "[%CenaCennika|%WydrukPozZeWzglNaRoznice|%WydrukTylkoStanNieZerowych]";
    // A document printout of an invoice: none of the three applies.
    m->FPoziomCennika = 2;
    bool obsluzono = false;
    EXPECT_EQ(R(opcje.c_str(), &obsluzono), "[||]");
    EXPECT_TRUE(obsluzono);

    // A price list prints its level; the stocktaking options stay empty.
    const struct {
        int Poziom;
        const char* Nazwa;
    } poziomy[] = {
        {0, "sprzedaży na dokumencie"},
        {1, "detaliczna"},
        {2, "hurtowa"},
        {3, "nocna"},
        {4, "dodatkowa"},
        {5, "zakupu na dokumencie"},
        {-1, "sprzedaży na dokumencie"},
        {9, "sprzedaży na dokumencie"},
    };
    for (const auto& p : poziomy) {
        m = &w.Drukuj(dok, true);
        m->FPoziomCennika = p.Poziom;
        EXPECT_EQ(R(opcje.c_str()), "[" + S(Ansi(p.Nazwa)) + "||]") << p.Poziom;
    }

    // A stocktake prints both of its options, in document mode only.
    TDmKLVDokument* remanent = w.NowyDokument(16);
    const struct {
        int Roznice, Niezerowe;
        const char* Wynik;
    } remanenty[] = {
        {0, 0, "[|TYLKO MANKO|NIE]"},
        {1, 1, "[|TYLKO SUPERATA|TAK]"},
        {2, 2, "[|NIEZGODNOŚCI|TAK z Nadwyżkami]"},
        {3, 3, "[|WSZYSTKIE POZYCJE|TAK]"},
        {-1, -1, "[|WSZYSTKIE POZYCJE|TAK]"},
    };
    for (const auto& r : remanenty) {
        m = &w.Drukuj(remanent);
        m->FRozniceRemanentu = r.Roznice;
        m->FTylkoNiezerowe = r.Niezerowe;
        EXPECT_EQ(R(opcje.c_str()), S(Ansi(r.Wynik))) << r.Roznice << "/" << r.Niezerowe;
    }
    // The module's own defaults: differences (2) and non-zero stock only (1).
    m = &w.Drukuj(remanent);
    EXPECT_EQ(R("%WydrukPozZeWzglNaRoznice/%WydrukTylkoStanNieZerowych"), S(Ansi("NIEZGODNOŚCI/TAK")));
}

// A cash document's currency list as the print-kind choice leaves it, the
// home-currency row first:
//   row  code  amount    rate    home amount  rate date   table
//   0    PLN   1000.00   1       1000.00      -           -
//   1    EUR    100.00   4.3      430.00      2026-03-05  "045/A/TK/2026"
//   2    USD     50.50   4.0123   202.62      none        " 045/a/tk/2026 " (the same table)
//   3    GBP   1234.50   5.1     6295.95      2026-03-04  none
struct TListaWalutWydruku : TPolaPrzygotowane {
    TKLVListaWalut lista;
    void SetUp() override {
        DodajWaluteDoListy(lista, -1, Ansi("złoty"), "PLN", 1000, 1, 1000, 0, "", -1);
        DodajWaluteDoListy(lista, 2, "euro", "EUR", 100, 4.3L, 430, EncodeDate(2026, 3, 5), "045/A/TK/2026", -1);
        DodajWaluteDoListy(lista, 3, "dolar", "USD", 50.5L, 4.0123L, 202.62L, 0, " 045/a/tk/2026 ", -1);
        DodajWaluteDoListy(lista, 4, "funt", "GBP", 1234.5L, 5.1L, 6295.95L, EncodeDate(2026, 3, 4), "", -1);
        m = &w.Drukuj(w.NowyDokument(51));
        m->FListaWalut = &lista;
    }
    void TearDown() override { WyczyscListeWalut(&lista); }
};

TEST_F(TListaWalutWydruku, EachKeywordPrintsOneColumnOfTheList) {
    const struct {
        const char* Pole;
        const char* Wynik;
    } kolumny[] = {
        {"%WalKody", "PLN\r\nEUR\r\nUSD\r\nGBP"},
        {"%WalKursy", "-\r\n4,3000\r\n4,0123\r\n5,1000"},
        {"%WalDatyKursow", "-\r\n2026-03-05\r\n-\r\n2026-03-04"},
        {"%WalKwotyWal", "-\r\n100,00\r\n50,50\r\n1 234,50"},
        {"%WalKwotyPLN", "1 000,00\r\n430,00\r\n202,62\r\n6 295,95"},
        // Every row has a line; a row without a table prints "-", even first.
        {"%WalTabele", "-\r\n045/A/TK/2026\r\n045/a/tk/2026\r\n-"},
        // Each table once, whatever its case and blanks; rows without one are left out.
        {"%WalUnikalneTabele", "045/A/TK/2026"},
        // No keyword of the list takes the Format form.
        {"%WalKwotyPLNFormat", "1 000,00\r\n430,00\r\n202,62\r\n6 295,95Format"},
    };
    for (const auto& k : kolumny) EXPECT_EQ(R(k.Pole), k.Wynik) << k.Pole;
}

TEST_F(TListaWalutWydruku, UniqueTablesAreJoinedByACommaAndWithoutAListNothingPrints) {
    DodajWaluteDoListy(lista, 5, "frank", "CHF", 10, 4.5L, 45, EncodeDate(2026, 3, 5), "046/A/TK/2026", 0);
    EXPECT_EQ(R("%WalUnikalneTabele"), "046/A/TK/2026, 045/A/TK/2026");
    EXPECT_EQ(R("%WalKody"), "CHF\r\nPLN\r\nEUR\r\nUSD\r\nGBP");
    m->FListaWalut = nullptr;
    bool obsluzono = false;
    EXPECT_EQ(
        R("[%WalKody|%WalKursy|%WalDatyKursow|%WalKwotyWal|%WalKwotyPLN|%WalTabele|%WalUnikalneTabele]", &obsluzono),
        "[||||||]");
    EXPECT_TRUE(obsluzono);
}

// A safe operation counting its first currency's notes and coins (a
// denomination counted 0 times has no line) and a second currency:
//   PLN  200.00 x 3 = 600.00, 50.00 x 0, 0.50 x 4 = 2.00, 100.00 x 12 = 1200.00
//   EUR  500.00 x 1
TEST_F(TPolaPrzygotowane, ASafeOperationPrintsOneLinePerCountedDenomination) {
    TDmKLVDokument* sejf = w.NowyDokument(140);
    sejf->SetTekst(283, "  K-17 \t");
    TKLVNominaly nominaly;
    TKLVNominalyWaluty& pln = nominaly.DodajWalute("PLN");
    pln = {{200, 3}, {50, 0}, {0.5L, 4}, {100, 12}};
    nominaly.DodajWalute("EUR").push_back({500, 1});
    m = &w.Drukuj(sejf);
    const char* pola = "%RSNrKoperty|%RSIlosc|%RSNominal|%RSWaluta|%RSKwota|%RSKwotaFormat";
    bool obsluzono = false;
    EXPECT_EQ(R(pola, &obsluzono), "K-17|||||");
    EXPECT_TRUE(obsluzono);

    // The print-kind choice hands over the first currency's denominations.
    m->FNominaly = &nominaly;
    m->FNominalyWaluty = nominaly.GetNominalyWaluty(nominaly.GetSymbolWaluty(0));
    EXPECT_EQ(R(pola),
              "K-17|3\r\n4\r\n12\r\n|200,00\r\n0,50\r\n100,00\r\n|PLN\r\nPLN\r\nPLN\r\n|"
              "600,00\r\n2,00\r\n1200,00\r\n|600,00\r\n2,00\r\n1 200,00\r\n");
    EXPECT_EQ(nominaly.GetNominalyWaluty("USD"), nullptr);
    EXPECT_EQ(nominaly.GetSymbolWaluty(2), "");
}

TEST_F(TPolaPrzygotowane, RelatedDocumentTextsPrintAsPrepared) {
    m->FNrDostawy = "PZ/4/2026";
    m->FNrZwrotu = "ZW/1/2026";
    m->FNrFakturyDostawy = "FZ/77/2026";
    m->FListaWZ = "WZ/1/2026, WZ/2/2026";
    m->FListaZwrotow = "ZW/1/2026";
    m->FListaRozbieznosci = "RB/3/2026";
    m->FNrWydania = "WD/9/2026";
    EXPECT_EQ(R("%Dostawa|%Zwrot|%FakturaDostawy|%ListaWZ|%ListaZwrotow|%ListaRozbieznosci|%NrWydania"),
              "PZ/4/2026|ZW/1/2026|FZ/77/2026|WZ/1/2026, WZ/2/2026|ZW/1/2026|RB/3/2026|WD/9/2026");
}

TEST_F(TPolaPrzygotowane, TheRelatedInvoiceGivesItsNumberAndItsThreeDates) {
    const char* pole = "[%Faktura|%DataFaktury %DzienDodFaktury.%MiesiacDodFaktury %Rok2PomFaktury %Rok4PomFaktury]";
    // Without the invoice the dates print nothing and the number falls back
    // to the head-office reference "date;number" in text 20.
    dok->SetTekst(20, " 2026-01-30;FV/12/C ");
    EXPECT_EQ(R(pole), "[FV/12/C *| .  ]");

    TDmKLVDokument* faktura = w.NowyDokument(33);
    faktura->SetNrDok("FV/3/2026");
    faktura->SetData(EncodeDate(2026, 2, 1));
    faktura->SetDataDod(EncodeDate(2026, 2, 3));
    faktura->TDmKLVElement::SetData("DataPom", EncodeDate(2027, 1, 10));
    m->FFaktura = faktura;
    EXPECT_EQ(R(pole), "[FV/3/2026|2026-02-01 03.02 27 2027]");
    // An invoice without a number also falls back to the reference.
    faktura->SetNrDok("");
    EXPECT_EQ(R("[%Faktura]"), "[FV/12/C *]");
}

TEST_F(TPolaPrzygotowane, ComplaintDocumentsAndTheAlwaysSeparatePayerFrame) {
    m->FDokumentyNaReklamacji = "FV/3/2026, FV/9/2026";
    EXPECT_EQ(R("%DokumentyNaReklamacji"), "FV/3/2026, FV/9/2026");
    // The customer pays for himself; configuration 752 still titles the
    // purchase frames as for a separate payer.
    TDmKLVDokument* zakup = w.NowyDokument(31);
    zakup->SetKontrId(5);
    zakup->SetPlatnikId(5);
    m = &w.Drukuj(zakup);
    EXPECT_EQ(R("%TytRamkaKth"), S(Ansi("sprzedawca/płatnik")));
    m->FZawszeRamkaPlatnika = true;
    EXPECT_EQ(R("%TytRamkaKth"), "sprzedawca");
}

TEST_F(TPolaPrzygotowane, ThePrintTimeHasDateAndTimeKeywords) {
    m->FCzasWydruku = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 30, 0);
    EXPECT_EQ(R("%DataWydr %CzasWydr %DzienWydr.%MiesiacWydr.%Rok2Wydr %Rok4Wydr"), "2026-03-05 14:07 05.03.26 2026");
}

TEST_F(TPolaPrzygotowane, CompanyShopAndExternalCustomerPrintTheirOwnRecords) {
    TDmKLVKontrahent* firma = w.NowyKontrahent();
    TDmKLVKontrahent* sklep = w.NowyKontrahent();
    TDmKLVKontrahent* zewnetrzny = w.NowyKontrahent();
    firma->SetNazwa("Centrala Sp. z o.o.");
    sklep->SetNazwa("Sklep nr 4");
    zewnetrzny->SetNazwa("Jan Nowak");
    m->FFirma = firma;
    m->FSklep = sklep;
    m->FExtKontrahent = zewnetrzny;
    EXPECT_EQ(R("%FirmaNazwa|%SklepNazwa|%ExtKontrNazwa"), "Centrala Sp. z o.o.|Sklep nr 4|Jan Nowak");
}

TEST_F(TPolaPrzygotowane, TheEuroInWordsUsesTheCodePagesEuroSign) {
    // The module's default sign is the code page's euro (0x80).
    EXPECT_EQ(R("%EuroSlownie(21.05)"), S(Ansi("dwadzieścia jeden ")) + "\xE2\x82\xAC 05");
    m->FSymbolWaluty = "EUR";
    EXPECT_EQ(R("%EuroSlownie(2)"), "dwa EUR 00");
}

// The sums the print-data preparation leaves in the module, over a document
// paid in euro at 4.0: what the names give in context 6, and WAL... in euro.
TEST_F(TPolaPrzygotowane, DocumentAmountsThePreparationSumsAreNamedInExpressions) {
    dok->SetWalIdPlatnosci(2);
    m->FKurs = 4;
    m->FWartoscAkcyzy = 12.34L;
    m->FZaplataObrOpak = 86;
    m->FMarzaSpNetto = 17.5L;
    m->FSumaIlosciUjemnych = -3;
    m->FSumaIlosciDodatnich = 7.5;
    m->FBruttoDetZSWW = 61.5L;
    m->FBruttoDetBezSWW = 123;
    m->FNettoZSWW = 50;
    m->FNettoBezSWW = 100;
    m->FIloscZSWW = 2;
    m->FIloscBezSWW = 4;
    const struct {
        const char* Nazwa;
        long double Wartosc;
    } nazwy[] = {
        {"AKCYZA", 12.34L},       {"ZAPLATAOBROPAK", 86},   {"WALZAPLATAOBROPAK", 21.5L},
        {"MARZASPNETTO", 17.5L},  {"ILOSC1", -3},           {"ILOSC2", 7.5L},
        {"BRUTTODETZSWW", 61.5L}, {"BRUTTODETBEZSWW", 123}, {"NETTOZSWW", 50},
        {"NETTOBEZSWW", 100},     {"ILOSCZSWW", 2},         {"ILOSCBEZSWW", 4},
    };
    for (const auto& n : nazwy)
        EXPECT_NEAR(static_cast<double>(m->WartoscPola(n.Nazwa, 6, false)), static_cast<double>(n.Wartosc), 1e-9)
            << n.Nazwa;
    EXPECT_EQ(R("%Kwota(ZAPLATAOBROPAK-WALZAPLATAOBROPAK) %Ilosc(ILOSC2+ILOSC1)"), "64,50 4,5");
}

}  // namespace
