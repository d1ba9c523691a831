// The numeric resolver: normalisation, contexts, prefix rules, the
// document's names, the VAT rows, payments due and the price list.
#include "exchange/print/TKLVWierszCennika.h"
#include "exchange/print/detail/TKLVZbiorNazw_p.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TKLVDanePaliwa.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVFakturyZaliczkowe.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"
#include "outside/business/TKLVTekstyKwot.h"

using namespace wydruktest;

namespace {

// Members are built in the order declared: the environment, a document in it, then the printout
// over that document. Each needs the one before it, so the order must stay.
struct TNazwy : ::testing::Test {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(33);
    TDmKLVWydrukDok& m = w.Drukuj(dok);

    // The context picks the set of names: the tests here use 6 for the document, 9 for a VAT row,
    // 10 for a position, 25 for payments due and 0 to 3 for the price list.
    long double W(const AnsiString& ANazwa, int AKontekst = 6) { return m.WartoscPola(ANazwa, AKontekst, false); }
    int Blad(const AnsiString& ANazwa, int AKontekst, AnsiString* ATekst = nullptr) {
        return KodBledu([&] { W(ANazwa, AKontekst); }, ATekst);
    }
};

TEST_F(TNazwy, NamesAreUpperCasedAndTrimmedAndTheErrorKeepsTheNameAsWritten) {
    dok->SetLiczba("Netto", 123.45);
    EXPECT_EQ(W("netto"), W("NETTO"));
    EXPECT_EQ(W(" Netto "), W("NETTO"));
    AnsiString tekst;
    EXPECT_EQ(Blad("saldo", 6, &tekst), 4009);
    EXPECT_EQ(tekst, "saldo");
    // NETTO is a document name, so the context alone makes it fail, and the space kept in the text
    // shows that the error does not carry the trimmed form.
    EXPECT_EQ(Blad(" NETTO", 4, &tekst), 4009);
    EXPECT_EQ(tekst, " NETTO");
    EXPECT_EQ(Blad("NETTO", 5), 4009);
}

TEST(ZbiorNazw, TheFirstEntryInTheListAnswersWhetherAWholeNameOrAPrefixRule) {
    TKLVZbiorNazw z;
    const auto wartosc = [](long double AWartosc) { return [AWartosc](TKLVZapytanieNazwy&) { return AWartosc; }; };
    z.Dodaj("AB", wartosc(1));
    z.DodajPrefiks("A", wartosc(2));
    z.Dodaj("AC", wartosc(3));  // listed after the rule that takes it
    z.Dodaj("AB", wartosc(4));  // a repeat never answers
    z.Dodaj("BC", wartosc(5));
    z.DodajPrefiks("BCD", wartosc(6));
    z.DodajPrefiks("B", wartosc(7));
    // The rule for A takes AC, A and AXY, as it stands before AC and a prefix also matches a name
    // equal to it. BC is answered by its own entry, BCD and BCDE by the longer rule because that
    // one is listed before B. Lower case finds nothing, so the caller has to fold the name first.
    const struct {
        const char* Nazwa;
        int Wpis;  // the entry's place in the list; -1 for none
    } przypadki[] = {
        {"AB", 0},  {"AC", 1}, {"A", 1},  {"AXY", 1}, {"BC", 4},  {"BCDE", 5},
        {"BCD", 5}, {"BX", 6}, {"C", -1}, {"", -1},   {"ab", -1},
    };
    for (const auto& p : przypadki) {
        const TKLVNazwaZmiennej* n = z.Znajdz(p.Nazwa);
        if (p.Wpis < 0) {
            EXPECT_EQ(n, nullptr) << p.Nazwa;
        } else {
            // Comparing addresses separates the two AB entries, which a comparison of names could
            // not.
            EXPECT_EQ(n, &z.Nazwy()[static_cast<size_t>(p.Wpis)]) << p.Nazwa;
        }
    }
}

TEST_F(TNazwy, KursIsKnownToTheDocumentVatSettledAndPositionSetsOnly) {
    m.FKurs = 4.0L;
    DodajPozycje(dok, 1, 10, 1, 0, 2300, 1);
    EXPECT_EQ(W("KURS", 6), 4.0L);
    EXPECT_EQ(W("KURS", 9), 4.0L);
    EXPECT_EQ(W("KURS", 10), 4.0L);
    EXPECT_EQ(Blad("KURS", 25), 4009);
}

// The rule drops RZK and takes the number after the underscore as the document in which the rest
// is looked up: _1 is the printed document, _2 the first related slot, _3 the second. RZKKWOTA1_2
// is thus KWOTA1 of slot 0, 17.5. Without a number the result is 0.
TEST_F(TNazwy, RelatedDocumentAmountsGoThroughTheRzkRule) {
    TDmKLVDokument* drugi = w.NowyDokument(35);
    drugi->SetKwota(1, 17.5);
    m.FDokumentyPowiazane[0] = drugi;
    dok->SetKwota(1, 3);
    EXPECT_EQ(W("RZKKWOTA1_2"), 17.5L);
    EXPECT_EQ(W("RZKKWOTA1_1"), 3);
    EXPECT_EQ(W("RZKKWOTA1"), 0);
    // RZ is shorter than the prefix and the VAT set has no such rule, so both are undefined names.
    // Once the rule has taken a name, a refused number or an unknown rest gives 4006 instead.
    EXPECT_EQ(Blad("RZ", 6), 4009);
    EXPECT_EQ(Blad("RZKNETTO", 9), 4009);
    AnsiString tekst;
    EXPECT_EQ(Blad("RZKKWOTA1_4", 6, &tekst), 4006);
    EXPECT_EQ(tekst, "KWOTA1_4");
    EXPECT_EQ(Blad("RZKKWOTA1_18", 6), 4006);
    EXPECT_EQ(Blad("RZKKWOTA1_X", 6), 4006);
    EXPECT_EQ(Blad("RZKSALDO_1", 6), 4006);
    EXPECT_EQ(W("RZKKWOTA1_9"), 0);
    // Document 3 only for a user with right 74.
    m.FDokumentyPowiazane[1] = drugi;
    // The slot is filled, yet the amount stays 0 until the printout's flag for the right is set.
    EXPECT_EQ(W("RZKKWOTA1_3"), 0);
    m.FPrawo74 = true;
    EXPECT_EQ(W("RZKKWOTA1_3"), 17.5L);
}

TEST_F(TNazwy, APositionBandReadsDocumentNamesThroughHdr) {
    dok->SetLiczba("Netto", 50);
    m.FKurs = 2;
    DodajPozycje(dok, 1, 10, 1, 0, 2300, 1);
    EXPECT_EQ(W("HDR_NETTO", 10), 50);
    EXPECT_EQ(W("hdr_netto", 10), 50);
    EXPECT_EQ(W("HDR_KURS", 10), 2);
    AnsiString tekst;
    // ILOSC is known to a position but not to the document, and the error text comes without HDR_.
    // In context 6 the prefix itself is unknown.
    EXPECT_EQ(Blad("HDR_ILOSC", 10, &tekst), 4009);
    EXPECT_EQ(tekst, "ILOSC");
    EXPECT_EQ(Blad("HDR_NETTO", 6), 4009);
}

TEST_F(TNazwy, JakZmStanFollowsThePositionType) {
    const struct {
        int Typ;
        int Wynik;
    } typy[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, -1}, {5, 0}, {6, 0}, {7, 2}, {9, 0}};
    DodajPozycje(dok, 1, 1, 1, 0, 0, 1);
    for (const auto& t : typy) {
        dok->GetPozycje()->SetTypPozycji(t.Typ);
        EXPECT_EQ(W("JAKZMSTAN", 10), t.Wynik) << t.Typ;
    }
}

// The place of the rule matters because the first matching entry answers: moved up, it would take
// any RZK name listed after it.
TEST_F(TNazwy, TheDocumentSetHoldsItsListWithTheRzkRuleAfterStatusReklamacji) {
    const auto& nazwy = ZbiorNazwDokumentu().Nazwy();
    // The list's 123 names and the rule.
    EXPECT_EQ(nazwy.size(), 124u);
    int prefiksy = 0;
    for (size_t i = 0; i < nazwy.size(); ++i) {
        if (!nazwy[i].Prefiks) continue;
        ++prefiksy;
        EXPECT_EQ(nazwy[i].Nazwa, "RZK");
        EXPECT_EQ(nazwy[i - 1].Nazwa, "STATUSREKLAMACJI");
        EXPECT_EQ(nazwy[i + 1].Nazwa, "ORYGNETTO");
    }
    EXPECT_EQ(prefiksy, 1);
    EXPECT_EQ(ZbiorNazwStawki().Nazwy().size(), 31u);
}

// Each document has its own packaging or payment kind set to 1, and each turns a different group
// of names. The positive checks mark where a rule ends: on type 1 RAZEM stays 123 while BRUTTO
// becomes -123.
TEST_F(TNazwy, SignRulesNegateTheirNamesOnly) {
    TDmKLVDokument* r = w.NowyDokument(1);
    r->SetLiczba("Netto", 100);
    r->SetLiczba("Podatek", 23);
    r->SetLiczba("Razem", 123);
    r->SetLiczba("NettoDet", 110);
    r->SetInt("RodzajObrOpak", 1);
    TDmKLVWydrukDok& mr = w.Drukuj(r);
    EXPECT_EQ(mr.WartoscPola("NETTO", 6, false), -100);
    EXPECT_EQ(mr.WartoscPola("BRUTTO", 6, false), -123);
    EXPECT_EQ(mr.WartoscPola("RAZEM", 6, false), 123);
    EXPECT_EQ(mr.WartoscPola("NETTODET", 6, false), 110);

    TDmKLVDokument* k = w.NowyDokument(15);
    k->SetDoZaplaty(40);
    k->SetLiczba("ZaplaconoWKasie", 30);
    k->SetLiczba("Zaplacono", 20);
    k->SetInt("RodzajPlatnosci", 1);
    TDmKLVWydrukDok& mk = w.Drukuj(k);
    EXPECT_EQ(mk.WartoscPola("DOZAPLATY", 6, false), -40);
    EXPECT_EQ(mk.WartoscPola("ZAPLACONOWKASIE", 6, false), -30);
    EXPECT_EQ(mk.WartoscPola("ZAPLACONO", 6, false), -20);
    // A duplicate prints what was paid on the day of issue, unsigned.
    mk.FDuplikat = true;
    mk.FZaplaconoNaDzienWystawienia = 7;
    EXPECT_EQ(mk.WartoscPola("ZAPLACONO", 6, false), 7);

    TDmKLVDokument* b = w.NowyDokument(122);
    b->SetDoZaplaty(40);
    b->SetLiczba("Zaplacono", 20);
    b->SetLiczba("ZaplaconoPodatek", 3);
    b->SetInt("RodzajPlatnosciBank", 1);
    TDmKLVWydrukDok& mb = w.Drukuj(b);
    EXPECT_EQ(mb.WartoscPola("ZAPLACONO", 6, false), -20);
    EXPECT_EQ(mb.WartoscPola("ZAPLACONOPODATEK", 6, false), -3);
    EXPECT_EQ(mb.WartoscPola("DOZAPLATY", 6, false), 40);
}

TEST_F(TNazwy, AdvancesAndPaymentsConvertBetweenTheCurrencies) {
    TKLVFakturyZaliczkowe zaliczki(&w.Wykazy);
    zaliczki.DodajZaliczke(25);
    m.FFakturyZaliczkowe = &zaliczki;
    m.FKurs = 4.0L;
    // With currency 2 the advance of 25 is already in the payment currency, so the plain name
    // multiplies by the rate, 25 * 4 = 100. With -1 the 25 is in the home currency and the WAL
    // name divides, 25 / 4 = 6.25.
    dok->SetWalIdPlatnosci(2);
    EXPECT_EQ(W("WALZALICZKI"), 25);
    EXPECT_EQ(W("ZALICZKI"), 100);
    dok->SetWalIdPlatnosci(-1);
    EXPECT_EQ(W("ZALICZKI"), 25);
    EXPECT_EQ(W("WALZALICZKI"), 6.25L);
    // Cash and bank documents keep their stored amounts.
    TDmKLVDokument* kasa = w.NowyDokument(51);
    kasa->SetWalIdPlatnosci(2);
    kasa->SetDoZaplaty(10);
    TDmKLVWydrukDok& mk = w.Drukuj(kasa);
    mk.FKurs = 4.0L;
    mk.FFakturyZaliczkowe = &zaliczki;
    EXPECT_EQ(mk.WartoscPola("DOZAPLATY", 6, false), 10);
    EXPECT_EQ(mk.WartoscPola("ZALICZKI", 6, false), 25);
}

TEST_F(TNazwy, WithoutAnOriginalEveryOrygNameIsZero) {
    for (const auto& n : ZbiorNazwDokumentu().Nazwy())
        if (n.Nazwa.compare(0, 4, "ORYG") == 0) {
            EXPECT_EQ(W(n.Nazwa), 0) << S(n.Nazwa);
        }
}

TEST_F(TNazwy, TheAuxiliaryDocumentGivesTheFreeAmountsAndTheOriginalItsOwn) {
    TDmKLVDokument* pomocniczy = w.NowyDokument(2);
    pomocniczy->SetKwota(3, 30);
    pomocniczy->SetLiczba("Netto", 80);
    TDmKLVDokument* oryginal = w.NowyDokument(33);
    oryginal->SetKwota(3, 33);
    // The three documents hold 3, 30 and 33 in the same field, so each result shows its source:
    // KWOTA3 comes from the auxiliary document, not from the printed one.
    dok->SetKwota(3, 3);
    dok->SetLiczba("NettoDet", 10);
    m.FDokumentZbiorczy = pomocniczy;
    m.FDokumentPowiazany = oryginal;
    EXPECT_EQ(W("KWOTA3"), 30);
    EXPECT_EQ(W("ORYGKWOTA3"), 33);
    EXPECT_EQ(W("RBCALKOWITYN"), 0);
    EXPECT_EQ(W("WART_EU"), 80);
}

TEST_F(TNazwy, OnlyTheNamesOfTheSetAreDefined) {
    // NETTOPLUS belongs to the position set, and the first option is listed as OPCJA01, so close
    // spellings do not help.
    for (const char* nazwa : {"OPCJA1", "WALKWOTA3", "ORYGNETTOMAG9", "NETTOPLUS"})
        EXPECT_EQ(Blad(nazwa, 6), 4009) << nazwa;
    dok->SetInt("Opcja1", 5);
    EXPECT_EQ(W("OPCJA01"), 5);
    EXPECT_EQ(Blad("ORYGNETTOMAG", 9), 4009);
    EXPECT_EQ(Blad("SALDO", 9), 4009);
}

TEST_F(TNazwy, DiscountAndFeesComeFromTheDocument) {
    // The discount is stored as a fraction: 0.12346 is 12.346 per cent, printed as 12.35.
    dok->SetRabatProcentowy(0.12346);
    // The fee is the part before the first semicolon, with a decimal comma; the WAL name divides
    // it by the rate, 12.5 / 5 = 2.5.
    dok->SetTekst(256, "12,50;cukier");
    m.FKurs = 5;
    EXPECT_EQ(W("RBPROC"), 12.35L);
    EXPECT_EQ(W("OPLATACUKROWA"), 12.5L);
    EXPECT_EQ(W("WALOPLATACUKROWA"), 2.5L);
    EXPECT_EQ(W("OPLATAALKOHOLOWA"), 0);
}

TEST_F(TNazwy, AGuardedNameStillGivesItsAmount) {
    dok->SetLiczba("NettoMag", 9);
    w.Baza.Uprawnienia.Odbierz(234);
    // Raised first, because a refused name lowers the flag and still returns its amount; the value
    // alone does not tell a caller that it must stay hidden.
    m.FWynikOkreslony = true;
    EXPECT_EQ(W("NETTOMAG"), 9);
    EXPECT_FALSE(m.FWynikOkreslony);
}

TEST_F(TNazwy, FuelNamesSumThePositionsAndKeepTheCurrentOne) {
    TDmKLVDokument* paliwo = w.NowyDokument(91);
    for (int i = 0; i < 3; ++i) {
        DodajPozycje(paliwo, i + 1, 1, 1, 0, 0, 1);
        paliwo->GetPozycje()->SetTekstyPoz(
            KLV_ZNTX_POZ_DANE_PALIWA,
            ZakodujDanePaliwa(
                {{"IloscPaliwa", 1000.0 * (i + 1)}, {"IloscPaliwa15", 990.0 * (i + 1)}, {"PozostaloWKomorze", 5}}));
    }
    // The second of three is made current. The sums run over all of them, 1000 + 2000 + 3000 =
    // 6000, and have to leave it current, since the position context then reads its 2000.
    paliwo->GetPozycje()->SetIndeks(1);
    TDmKLVWydrukDok& mp = w.Drukuj(paliwo);
    EXPECT_EQ(mp.WartoscPola("ILOSCPALIWA", 6, false), 6000);
    EXPECT_EQ(mp.WartoscPola("ILOSCPALIWA15", 6, false), 5940);
    EXPECT_EQ(mp.WartoscPola("POZOSTALOWKOMORZE", 6, false), 15);
    EXPECT_EQ(paliwo->GetPozycje()->GetIndeks(), 1);
    // Asked from a lines-band record, the record's own position stays.
    EXPECT_EQ(mp.WartoscPola("HDR_ILOSCPALIWA", 10, false), 6000);
    EXPECT_EQ(mp.WartoscPola("ILOSCPALIWA", 10, false), 2000);

    TDmKLVDokument* inny = w.NowyDokument(50);
    DodajPozycje(inny, 1, 1, 1, 0, 0, 1);
    inny->GetPozycje()->SetTekstyPoz(KLV_ZNTX_POZ_DANE_PALIWA, ZakodujDanePaliwa({{"IloscPaliwa", 7}}));
    EXPECT_EQ(w.Drukuj(inny).WartoscPola("ILOSCPALIWA", 6, false), 0);
}

TEST_F(TNazwy, DeliveryNamesAndTheNormativeLoss) {
    TDmKLVDokument* paliwo = w.NowyDokument(91);
    // Quantities at 15 degrees: delivered, before, after, sold meanwhile.
    const struct {
        // The difference d is the state after plus what was sold, less the state before and the
        // delivery: 15012 + 3 - 5000 - 10000 = 15. The norm is 10 in these rows. A d strictly
        // between 0 and the norm of its sign is normative as a whole; otherwise the norm itself
        // is, and the rest goes beyond it, 15 = 10 + 5. In each row the two results add up to d,
        // also for d = 0 with 10 and -10.
        double Dostarczono, Przed, Po, Sprzedano;
        double Normatywna, Ponadnormatywna;
    } przypadki[] = {
        {10000, 5000, 14995, 0, -5, 0},     // d = -5 within the norm of -10
        {10000, 5000, 14980, 0, -10, -10},  // d = -20 beyond it
        {10000, 5000, 15000, 0, 10, -10},   // d = 0: the positive norm
        {10000, 5000, 15004, 0, 4, 0},      // d = 4 within 10
        {10000, 5000, 15012, 3, 10, 5},     // d = 15 beyond
        {10000, 5000, 15010, 0, 10, 0},     // d = 10: not strictly within
    };
    for (const auto& p : przypadki) {
        DodajPozycje(paliwo, 1, 1, 1, 0, 0, 1);
        paliwo->GetPozycje()->SetTekstyPoz(KLV_ZNTX_POZ_DANE_PALIWA,
                                           ZakodujDanePaliwa({{"IloscPaliwa15", p.Dostarczono},
                                                              {"IloscPaliwa15Przed", p.Przed},
                                                              {"IloscPaliwa15Po", p.Po},
                                                              {"PaliwoSpWTrakcieDost", p.Sprzedano},
                                                              {"TypWprowDanych", 3}}));
    }
    TDmKLVWydrukDok& mp = w.Drukuj(paliwo);
    for (int i = 0; i < static_cast<int>(std::size(przypadki)); ++i) {
        // Positions were added in the order of the table, so the row number is also the position's
        // index.
        paliwo->GetPozycje()->SetIndeks(i);
        EXPECT_DOUBLE_EQ(static_cast<double>(mp.WartoscPola("ILOSCNORMATYWNA", 10, false)), przypadki[i].Normatywna)
            << i;
        EXPECT_DOUBLE_EQ(static_cast<double>(mp.WartoscPola("ILOSCPONADNORMATYWNA", 10, false)),
                         przypadki[i].Ponadnormatywna)
            << i;
        EXPECT_EQ(mp.WartoscPola("TYPWPROWDANYCH", 10, false), 1);
    }
    // Outside types 91 and 92 the type-bound names are undefined.
    TDmKLVDokument* inny = w.NowyDokument(33);
    DodajPozycje(inny, 1, 1, 1, 0, 0, 1);
    TDmKLVWydrukDok& mi = w.Drukuj(inny);
    AnsiString tekst;
    // The position context raises an error where the document context gave 0 for type 50 in the
    // test above.
    EXPECT_EQ(KodBledu([&] { mi.WartoscPola("IloscPaliwa", 10, false); }, &tekst), 4009);
    EXPECT_EQ(tekst, "IloscPaliwa");
    EXPECT_EQ(mi.WartoscPola("KOMORA", 10, false), 0);
}

struct TStawki : TNazwy {
    TDmKLVDokument* oryginal = w.NowyDokument(33);
    // Two positions at different rates give the printed document two VAT rows; the original gets
    // one, so index 1 exists in the first and not in the second.
    void SetUp() override {
        DodajPozycje(dok, 1, 10, 1, 0, 2300, 1);
        DodajPozycje(dok, 2, 20, 1, 0, 800, 2);
        DodajPozycje(oryginal, 1, 5, 1, 0, 2300, 1);
    }
};

TEST_F(TStawki, ReadsTheRowAndZeroOutsideIt) {
    // Row 1 is the 23 per cent one, though its position was added first: rows do not follow the
    // order of the positions.
    m.FIndeksStawki = 1;
    EXPECT_EQ(W("NETTO", 9), 10);
    EXPECT_DOUBLE_EQ(static_cast<double>(W("PODATEK", 9)), 2.3);
    EXPECT_DOUBLE_EQ(static_cast<double>(W("BRUTTO", 9)), 12.3);
    // One step below and one above the two rows. KURS is left out because it gives the printout's
    // rate, not an amount of the row.
    for (int indeks : {-1, 2}) {
        m.FIndeksStawki = indeks;
        for (const auto& n : ZbiorNazwStawki().Nazwy())
            if (n.Nazwa != "KURS") {
                EXPECT_EQ(W(n.Nazwa, 9), 0) << S(n.Nazwa) << " at " << indeks;
            }
    }
}

TEST_F(TStawki, TheOriginalHasItsOwnRowsAndTheViewFallsBackToTheTwin) {
    m.FDokumentPowiazany = oryginal;
    // Rows are paired by index and not by rate: at 0 the original's 23 per cent row answers beside
    // the printed document's 8 per cent row, and at 1 the original has none and gives 0.
    m.FIndeksStawki = 0;
    EXPECT_EQ(W("ORYGNETTO", 9), 5);
    m.FIndeksStawki = 1;
    EXPECT_EQ(W("ORYGNETTO", 9), 0);
    EXPECT_EQ(W("NETTO", 9), 10);
    dok->GetRozbicie()->Wiersze()[1].NettoMag = 6;
    oryginal->GetRozbicie()->Wiersze()[0].NettoMag = 4;
    m.FIndeksStawki = 0;
    EXPECT_EQ(W("ORYGNETTODMAG", 9), 4);
    EXPECT_EQ(W("WALNETTO", 9), W("NETTO", 9));
}

TEST_F(TNazwy, PaymentDueEntriesAnswerByTheirKind) {
    // An entry of the receivable kind, 100 with 40 still open, leaves the liability names at 0; no
    // entry at all also gives 0, not an error.
    const TKLVDokDoZaplaty naleznosc{true, 100, 40, {}, 0, 0, 0};
    m.FPlatnosciNaDzien = &naleznosc;
    EXPECT_EQ(W("WARTOSCZOBOWIAZAN", 25), 0);
    EXPECT_EQ(W("POZOSTALOZOBOWIAZAN", 25), 0);
    EXPECT_EQ(W("WARTOSCNALEZNOSCI", 25), 100);
    EXPECT_EQ(W("POZOSTALONALEZNOSCI", 25), 40);
    m.FPlatnosciNaDzien = nullptr;
    EXPECT_EQ(W("WARTOSCNALEZNOSCI", 25), 0);
}

TEST_F(TNazwy, PriceListRowsRoundThePriceBeforeTheValue) {
    // Rounding the price first gives 1.01 * 3 = 3.03; rounding only the product would turn 3.018
    // into 3.02.
    std::vector<TKLVWierszCennika> wiersze = {{1, 3, 1.006L, 1}};
    m.FWierszeCennika = &wiersze;
    m.FWierszCennika = 0;
    EXPECT_EQ(W("CENAN", 2), 1.01L);
    EXPECT_EQ(W("NETTO", 3), 3.03L);
    EXPECT_EQ(W("ILOSC", 2), 3);
    EXPECT_EQ(Blad("NETTODET", 2), 4009);
    // In context 0 the amount comes from the total kept in the printout, not from a row.
    m.FSumaCennika1 = 12.5;
    EXPECT_EQ(W("NETTO", 0), 12.5L);
    EXPECT_EQ(Blad("ILOSC", 1), 4009);
}

}  // namespace
