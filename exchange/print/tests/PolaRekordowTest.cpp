// The record fields of the payments-due, interest and VAT-breakdown bands:
// each reads the record its band made current, prints nothing for a
// missing record, and keeps inserted values literal.
#include "exchange/print/TKLVOdsetki.h"
#include "exchange/print/TKLVRekordyRozliczen.h"
#include "exchange/print/TKLVTekstPola.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TKLVFakturyZaliczkowe.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"
#include "outside/business/TKLVWalutyDokumentu.h"

using namespace wydruktest;

namespace {

std::string Data(TDateTime AData) { return S(TdtTools(AData).ToString(TdtTools::fmt4YDate)); }

using TPole = void (TDmKLVWydrukDok::*)(TMPrintField*, TKLVTekstPola&, int);

// Calls one record field method through its member pointer, as its band would for record ANr, and
// returns the rewritten text. The method changes the text in place; the print field is null
// because nothing here depends on it.
std::string Rozwin(TDmKLVWydrukDok& AModul, TPole APole, const AnsiString& ATekst, int ANr) {
    // The whole text is marked as template, which is what lets its keywords expand; a part added
    // as a value would stay literal.
    TKLVTekstPola tekst = TKLVTekstPola::Szablon(ATekst);
    (AModul.*APole)(nullptr, tekst, ANr);
    return S(tekst.Tekst);
}

TEST(PolaRekordow, PaymentsDuePrintTheEntrysOwnSide) {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(142);
    TKLVListaDokDoZaplaty* lista = dok->GetListaDokDoZaplatyWgWalut();
    lista->KodWaluty = "EUR";
    // The leading flag picks the side: false sends 100 and 40 to the liability keywords, true
    // sends 250.5 and 200 to the receivable ones. The closing number is the days of delay, where 0
    // prints as nothing and 12 as 12.
    TKLVDokDoZaplaty zobowiazanie{false, 100, 40, "FZ/1", EncodeDate(2026, 1, 10), EncodeDate(2026, 1, 24), 0};
    TKLVDokDoZaplaty naleznosc{true, 250.5L, 200, "FV/2", EncodeDate(2026, 2, 1), EncodeDate(2026, 2, 15), 12};
    lista->Dodaj(zobowiazanie);
    lista->Dodaj(naleznosc);
    TDmKLVWydrukDok& m = w.Drukuj(dok);
    const TPole pole = &TDmKLVWydrukDok::PolePlatnosciNaDzien;
    // No entry: only the number and the list's currency.
    EXPECT_EQ(Rozwin(m, pole, "%PNDLP %PNDKodWaluty [%PNDNrDok%PNDData%PNDWartoscZobow%PNDWartoscNalez]", 3),
              "3 EUR []");
    m.FPlatnosciNaDzien = lista->GetDokDoZaplatyWWalucie(0);
    EXPECT_EQ(Rozwin(m, pole,
                     "%PNDNrDok %PNDData %PNDTermin [%PNDDniSpoznienia] %PNDWartoscZobow/"
                     "%PNDPozostaloZobow [%PNDWartoscNalez%PNDPozostaloNalez]",
                     1),
              "FZ/1 " + Data(EncodeDate(2026, 1, 10)) + " " + Data(EncodeDate(2026, 1, 24)) + " [] 100,00/40,00 []");
    m.FPlatnosciNaDzien = lista->GetDokDoZaplatyWWalucie(1);
    EXPECT_EQ(Rozwin(m, pole, "[%PNDDniSpoznienia] [%PNDWartoscZobow] %PNDWartoscNalezFormat %PNDPozostaloNalez", 2),
              "[12] [] 250,50 200,00");
    // The sum walks both entries and leaves the record's own entry current.
    EXPECT_EQ(Rozwin(m, pole, "%PNDSumaKwot(WARTOSCNALEZNOSCI+WARTOSCZOBOWIAZAN) %PNDKwota(POZOSTALONALEZNOSCI)", 2),
              "350,50 200,00");
    // The sum took 250.5 + 100 = 350,50 from two entries, while %PNDKwota read 200 from entry 1
    // alone. Entry 1 must be current again, or later keywords of the same record would print
    // another entry's data.
    EXPECT_EQ(m.FPlatnosciNaDzien, lista->GetDokDoZaplatyWWalucie(1));
}

// The payments-due band is placed per currency list: the stand-in's one
// list is list 0, and nothing is selected without payments due.
TEST(PolaRekordow, APaymentsDueListIsSelectedWithItsNumberOfEntries) {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(142);
    TDmKLVWydrukDok& m = w.Drukuj(dok);
    // No list can have -5 entries, so finding it unchanged proves that a refused selection leaves
    // the caller's count alone.
    int ilosc = -5;
    EXPECT_FALSE(m.UstawListeDoZaplaty(0, ilosc));
    EXPECT_EQ(ilosc, -5);
    TKLVListaDokDoZaplaty* lista = dok->GetListaDokDoZaplatyWgWalut();
    lista->Dodaj({});
    lista->Dodaj({});
    EXPECT_FALSE(m.UstawListeDoZaplaty(1, ilosc));
    EXPECT_EQ(ilosc, -5);
    EXPECT_TRUE(m.UstawListeDoZaplaty(0, ilosc));
    EXPECT_EQ(ilosc, 2);
}

// The e-invoice band variants print for a sale of types 33 and 34 unless
// its sale kind is 7 and for a purchase of types 31 and 32 of purchase type
// 3; with parameter 421 at 1 the payer, or without one the customer, must
// also hold description 170.
TEST(PolaRekordow, TheEInvoiceVariantFollowsTypeKindAndTheCustomersDescription) {
    // Brak gives a null customer, BezOpisu one without description 170 and ZOpisem one that holds
    // it. The first two must stay apart, because a missing payer passes the decision to the
    // customer while a payer without the description refuses.
    enum TOsoba { Brak, BezOpisu, ZOpisem };
    const struct {
        bool Wlaczony;
        int Typ, RodzajSprzedazy, TypZakupu;
        bool Parametr;
        TOsoba Platnik, Kontrahent;
        bool Oczekiwany;
    } przypadki[] = {
        {false, 33, 0, 0, false, Brak, Brak, false},
        {true, 33, 0, 0, false, Brak, Brak, true},
        {true, 34, 7, 0, false, Brak, Brak, false},
        {true, 34, 6, 0, false, Brak, Brak, true},
        {true, 31, 0, 3, false, Brak, Brak, true},
        {true, 32, 0, 1, false, Brak, Brak, false},
        {true, 1, 0, 3, false, Brak, Brak, false},
        {true, 33, 0, 0, true, ZOpisem, Brak, true},
        // The payer decides even when the customer holds the description.
        {true, 33, 0, 0, true, BezOpisu, ZOpisem, false},
        {true, 33, 0, 0, true, Brak, ZOpisem, true},
        {true, 33, 0, 0, true, Brak, BezOpisu, false},
        {true, 31, 0, 3, true, Brak, Brak, false},
    };
    int nr = 0;
    for (const auto& p : przypadki) {
        // A fresh printout per row keeps parameter 421 and the customers of one case out of the
        // next.
        TWydruk w;
        TDmKLVDokument* dok = w.NowyDokument(p.Typ);
        dok->SetInt("RodzajSprzedazy", p.RodzajSprzedazy);
        dok->SetInt("TypZakupu", p.TypZakupu);
        w.Wykazy.Parametr(421, true)->SetValue(p.Parametr ? "1" : "0");
        TDmKLVWydrukDok& m = w.Drukuj(dok);
        m.FKSeFWlaczony = p.Wlaczony;
        auto osoba = [&](TOsoba AOsoba) -> TDmKLVKontrahent* {
            if (AOsoba == Brak) return nullptr;
            TDmKLVKontrahent* k = w.NowyKontrahent();
            if (AOsoba == ZOpisem) k->SetOpisy(170, "1");
            return k;
        };
        m.FPlatnik = osoba(p.Platnik);
        m.FKontrahent = osoba(p.Kontrahent);
        dok->SetPlatnikId(m.FPlatnik ? 5 : -1);
        dok->SetKontrId(m.FKontrahent ? 3 : -1);
        EXPECT_EQ(m.CzyDrukKSeF(), p.Oczekiwany) << "case " << nr;
        ++nr;
    }
}

TEST(PolaRekordow, InterestEntriesAndTheirPeriods) {
    TWydruk w;
    TDmKLVWydrukDok& m = w.Drukuj(w.NowyDokument(142));
    const TPole pole = &TDmKLVWydrukDok::PoleOdsetek;
    EXPECT_EQ(Rozwin(m, pole, "%ODLP [%ODNrDok%ODDni%ODOdsetki]", 4), "4 []");
    TKLVOdsetki odsetki;
    // Differs from the record number 4 passed below, so the printed 2 shows that an entry's own
    // number wins; with no entry the passed number is used.
    odsetki.Lp = 2;
    odsetki.Procent = 11.25L;
    // 1000.004 and 9.004 round to 1000,00 and 9,00 on their own, but their sum 1009.008 rounds to
    // 1009,01; adding the rounded amounts would give 1009,00.
    odsetki.Zadluzenie = 1000.004L;
    odsetki.Odsetki = 9.004L;
    odsetki.DataOd = EncodeDate(2026, 1, 1) + 0.75;
    odsetki.DataDo = EncodeDate(2026, 1, 31) + 0.25;
    odsetki.NrDok = "FV/9";
    odsetki.Nazwa = "ustawowe";
    m.FOdsetki = &odsetki;
    // A 31-day month counts 31 days, whatever the times of day; the sum is
    // taken before rounding.
    EXPECT_EQ(Rozwin(m, pole, "%ODLP %ODNrDok %ODDni %ODZadluzenie+%ODOdsetki=%ODZadlIOdsetki %ODProcent %ODNazwa", 4),
              "2 FV/9 31 1000,00+9,00=1009,01 11,25 ustawowe");
    EXPECT_EQ(Rozwin(m, pole, "%ODDataOd-%ODDataDo %ODZadluzenieFormat", 1),
              Data(EncodeDate(2026, 1, 1)) + "-" + Data(EncodeDate(2026, 1, 31)) + " 1 000,00");
}

TEST(PolaRekordow, VatRowsAndTheCorrectionsRateText) {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(34);
    auto& wiersze = dok->GetRozbicie()->Wiersze();
    wiersze.resize(2);
    wiersze[0].Stawka = 0;
    wiersze[0].Netto = 10;
    // Rates are kept in hundredths of a percent: 2300 prints as 23.
    wiersze[1].Stawka = 2300;
    wiersze[1].Netto = 100;
    wiersze[1].Podatek = 23;
    TDmKLVWydrukDok& m = w.Drukuj(dok);
    const TPole pole = &TDmKLVWydrukDok::PoleRozbiciaVat;
    // The row comes from this zero-based index, not from the record number, which feeds just
    // %VatLP. Gross is 100 + 23 = 123, so BRUTTO*10 gives 1 230,00, and the unknown %VatX stays as
    // written.
    m.FIndeksStawki = 1;
    EXPECT_EQ(Rozwin(m, pole, "%VatLP. %VatStawka %VatKwota(NETTO) %VatKwotaFormat(BRUTTO*10) %VatX", 2),
              "2. 23 100,00 1 230,00 %VatX");
    m.FIndeksStawki = 0;
    EXPECT_EQ(Rozwin(m, pole, "%VatStawka", 1), "0");
    m.FTekstStawekKorekty = "23/0";
    EXPECT_EQ(Rozwin(m, pole, "%VatStawka", 1), "23/0");
    // Past the two rows nothing prints, even though the correction's rate text is still set: a
    // missing row takes precedence over that text.
    m.FIndeksStawki = 5;
    EXPECT_EQ(Rozwin(m, pole, "[%VatStawka]", 1), "[]");
    EXPECT_EQ(KodBledu([&] { Rozwin(m, pole, "%VatKwota(NETTO", 1); }), 4006);
}

TEST(PolaRekordow, AdvancesInTheHomeAndInAPaymentCurrency) {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(33);
    TKLVFakturyZaliczkowe zaliczki(&w.Wykazy);
    zaliczki.DodajZaliczke("FZAL/1", EncodeDate(2026, 3, 2), 100);
    zaliczki.DodajZaliczke("FZAL/2", EncodeDate(2026, 4, 9), 40);
    TDmKLVWydrukDok& m = w.Drukuj(dok);
    m.FFakturyZaliczkowe = &zaliczki;
    // At rate 4 an advance of 40 stored in the home currency is 40 / 4 = 10,00 in the payment
    // currency.
    m.FKurs = 4;
    const TPole pole = &TDmKLVWydrukDok::PolaZaliczek;
    EXPECT_EQ(Rozwin(m, pole, "%ZalLP %ZalNrDok %ZalDzienDok.%ZalMiesiacDok.%ZalRok2Dok %ZalKwota %WalZalKwota", 2),
              "2 FZAL/2 09.04.26 40,00 10,00");
    EXPECT_EQ(Rozwin(m, pole, "%ZalDataDok %ZalRok4Dok", 1), Data(EncodeDate(2026, 3, 2)) + " 2026");
    // Stored in the payment currency: the home amount is converted.
    dok->SetWalIdPlatnosci(2);
    // Now the stored 100 is the payment-currency amount and the home one is 100 * 4 = 400,00. The
    // currency id was set after the printout was built, so it is read when the field expands.
    EXPECT_EQ(Rozwin(m, pole, "%ZalKwotaFormat %WalZalKwota", 1), "400,00 100,00");
}

TEST(PolaRekordow, CorrectedInvoicesExciseGroupsAndEvidenceMarks) {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(34);
    dok->SetTekst(235, "GTU_01 GTU_12");
    TDmKLVWydrukDok& m = w.Drukuj(dok);
    // The second element stays default-built and prints just its number, and so does record 3,
    // which lies past the end of the vector.
    std::vector<TKLVDaneFakturyKorygowanej> faktury(2);
    faktury[0] = {true, "FV/10", EncodeDate(2026, 1, 15), EncodeDate(2026, 1, 14)};
    m.FFakturyKorygowane = &faktury;
    const TPole pole = &TDmKLVWydrukDok::PolaFaktur;
    EXPECT_EQ(Rozwin(m, pole, "%FaktLP %FaktNrDok %FaktDzienReal.%FaktMiesiacReal.%FaktRok4Real %FaktRok2Dok", 1),
              "1 FV/10 14.01.2026 26");
    EXPECT_EQ(Rozwin(m, pole, "%FaktLP [%FaktNrDok%FaktDataDok%FaktDataReal]", 2), "2 []");
    EXPECT_EQ(Rozwin(m, pole, "%FaktLP [%FaktNrDok]", 3), "3 []");

    // Id -1 marks the entry that prints as zestawy: its own name x and code Z are ignored, while
    // its number is kept.
    std::vector<TKLVWartoscWGrupieAkcyzowej> grupy = {{7, "Piwo", "P1", 3, 12.5L}, {-1, "x", "Z", 2, 1}};
    m.FGrupyAkcyzowe = &grupy;
    const TPole akcyza = &TDmKLVWydrukDok::PolaAkcyzy;
    EXPECT_EQ(Rozwin(m, akcyza, "%AkcLP %AkcKod %AkcNazwa %AkcIlePoz %AkcWartosc", 1), "1 P1 Piwo 3 12,5000");
    EXPECT_EQ(Rozwin(m, akcyza, "%AkcLP [%AkcKod] %AkcNazwa", 2), "2 [] zestawy");
    // Past the last group the whole field goes blank, literal text included, unlike the corrected
    // invoices above, which keep their number and brackets.
    EXPECT_EQ(Rozwin(m, akcyza, "Akcyza %AkcLP", 3), "");

    m.FOznaczeniaV7 = "MPP";
    m.FOznaczeniaV7Zakup = "VAT_RR";
    EXPECT_EQ(Rozwin(m, &TDmKLVWydrukDok::PolaOznaczenGTU,
                     "%GrupyGTU|%OznaczenieDowoduSprzedazy|%OznaczenieDowoduZakupu|%PNDLP", 1),
              "GTU_01 GTU_12|MPP|VAT_RR|%PNDLP");
    EXPECT_EQ(TDmKLVWydrukDok::SkrotTypuDokRozliczanego(6) + "/" + TDmKLVWydrukDok::SkrotTypuDokRozliczanego(21) + "/" +
                  TDmKLVWydrukDok::SkrotTypuDokRozliczanego(33),
              "MW/paragon/faktura");
}

// A cash report (document 1) with its closing (document 2) and its
// settlement (document 3), in euro and dollars at 4.3 and 4.0.
TEST(RZKWaluty, LinesPerCurrencyCombineTheReportsDocuments) {
    TWydruk w;
    TDmKLVDokument* raport = w.NowyDokument(56);
    TDmKLVDokument* zamkniecie = w.NowyDokument(57);
    TDmKLVDokument* rozliczenie = w.NowyDokument(58);
    // Currency id, home amount, currency amount: 10 euro at 4.3 make 43.
    raport->GetWaluty()->Dodaj({2, 43, 10});
    zamkniecie->GetWaluty()->Dodaj({2, 430, 100});
    zamkniecie->GetWaluty()->Dodaj({3, 80, 20});
    rozliczenie->GetWaluty()->Dodaj({3, 8, 2});
    TDmKLVWydrukDok& m = w.Drukuj(raport);
    auto linie = [&m](unsigned ARodzaj, bool AWDomowej, bool AFormat = false) {
        AnsiString wynik;
        m.PoleRZKWaluty(AFormat, ARodzaj, AWDomowej, wynik);
        return S(wynik);
    };
    // No currencies yet.
    EXPECT_EQ(linie(0, false), "Waluty");
    EXPECT_EQ(linie(3, false), " - ");
    // These ids fix the lines and their order, and the rates below match them by index, in
    // ten-thousandths: 43000 prints 4,3000. A currency the report lacks still gets its line, 0,00.
    m.FIdWalut = {2, 3};
    m.FKursyWalut = {43000, 40000};
    EXPECT_EQ(linie(8, false), "4,3000\r\n4,0000");
    EXPECT_EQ(linie(1, false), "10,00\r\n0,00");
    // Without its first document a kind prints no lines at all.
    EXPECT_EQ(linie(3, false), "");
    m.FDokumentyPowiazane[0] = zamkniecie;
    EXPECT_EQ(linie(2, false), "100,00\r\n20,00");
    // Kind 3 is the closing less the report: 100 - 10 = 90 euro and 20 - 0 = 20 dollars, at home
    // 430 - 43 = 387 and 80.
    EXPECT_EQ(linie(3, false), "90,00\r\n20,00");
    EXPECT_EQ(linie(3, true), "387,00\r\n80,00");
    // A missing document adds nothing.
    EXPECT_EQ(linie(5, false), "90,00\r\n20,00");
    m.FDokumentyPowiazane[1] = rozliczenie;
    // Kind 5 also takes off the settlement, 20 - 2 = 18 dollars; euro stay at 90 because the
    // settlement has none.
    EXPECT_EQ(linie(5, false), "90,00\r\n18,00");
    EXPECT_EQ(linie(14, true, true), "387,00\r\n80,00");
    // The report and the settlement added up: 43 + 0 and 0 + 8.
    EXPECT_EQ(linie(13, true), "43,00\r\n8,00");
    EXPECT_EQ(linie(25, false), "");

    // The keywords: the settlement needs right 74, the names and rates have no home-currency form.
    TDmKLVWydrukDok::TFlagiRozwiniecia flagi;
    AnsiString tekst = "[%RZKWalutyZap][%RZKWalutyPlnBil][%RZKWalutyPlnKurs]";
    m.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "[][387,00\r\n80,00][4,3000\r\n4,0000]");
    m.FPrawo74 = true;
    tekst = "%RZKWalutyZap";
    m.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "0,00\r\n2,00");

    // A related document's sums over its currencies.
    EXPECT_DOUBLE_EQ(static_cast<double>(m.WartoscPolaDokumentuPowiazanego("SWALUTYPLN_2")), 510);
    // The suffix _2 picks the report's second document, the closing: 430 + 80 = 510 at home and
    // 100 + 20 = 120 in currency units, added across euro and dollars.
    EXPECT_DOUBLE_EQ(static_cast<double>(m.WartoscPolaDokumentuPowiazanego("SWALUTY_2")), 120);
    EXPECT_DOUBLE_EQ(static_cast<double>(m.WartoscPolaDokumentuPowiazanego("NETTOUSLUGI_1")), 0);
}

}  // namespace
