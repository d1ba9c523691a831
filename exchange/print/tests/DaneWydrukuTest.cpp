// The print data gathered before the bands are read, over documents of the
// demo database on SQLite and on PostgreSQL: which stocktaking positions
// print and the sums they make, the country of the transaction, and a
// duplicate's payment as at the issue date.
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TDmKLVUzytkownik.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDaneFakturyKorygowanej.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVFakturyZaliczkowe.h"
#include "outside/business/TKLVSzczegoloweFormyPlatnosci.h"
#include "outside/business/TKLVWalutyDokumentu.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;

namespace {

// Builds documents in memory or in the database, hands each to a print module, and checks the
// fields that PrzygotujDaneWydruku fills in. A test first creates and, where needed, stores its
// documents and inserts related rows through Sesja, then gets a module from Drukuj, sets its
// options and related documents, and calls the preparation. That order matters, because the
// preparation works from what is set and stored by then. Documents made here are owned by
// Dokumenty, so the raw pointers passed to the modules stay valid even when that container grows.
class DaneWydruku : public TWydrukBazy {
protected:
    // A stocktake of four positions at price 10: goods 1 counted even
    // (5 of 5), goods 2 short (3 of 5), goods 3 over (7 of 2), goods 1
    // missing (0 of 4). Only goods 1 has a first index.
    TDmKLVDokument* Remanent() {
        // The index texts go straight to the table before the goods buffer is loaded in the
        // statement below, so that the buffered goods carry them. Loaded the other way round, the
        // buffer could still hold the demo database's own indexes and the sums by index would be
        // wrong.
        Sesja->Exec("update Towar set Indeks1 = 'SWW-1' where TowId = 1");
        Sesja->Exec("update Towar set Indeks1 = '' where TowId in (2, 3)");
        Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->OtworzNowy();
        d->SetTypDok(16);
        // Plus is the counted quantity and Minus the expected one. The differences are 0, -2, +5
        // and -4, worth 0, 20, 50 and 40 at price 10, so a value limit of 25 separates position 1
        // from positions 2 and 3.
        const struct {
            int Tow;
            double Plus, Minus;
        } pozycje[] = {{1, 5, 5}, {2, 3, 5}, {3, 7, 2}, {1, 0, 4}};
        for (const auto& p : pozycje) {
            d->GetPozycje()->Dodaj(p.Tow);
            // UstawJakPZ takes no position number: it fills the position that Dodaj has just
            // added, so the two calls have to stay paired in this order.
            d->GetPozycje()->UstawJakPZ(10, p.Plus, 0, p.Minus);
        }
        return d;
    }
    // A stored document of ATyp dated 10 June 2026 plus AGodzina (days),
    // for AUstaw to fill further; its id.
    template <typename F>
    int Zapisany(int ATyp, double AGodzina, F AUstaw) {
        // ZapisanyDokument calls the lambda to fill the document, then the id of the result is
        // returned. Callers keep the id rather than the pointer, because rows such as settlements
        // are often inserted afterwards and the document is read again for printing.
        return ZapisanyDokument(ATyp,
                                [&](TDmKLVDokument& ADok) {
                                    // The date is set before AUstaw runs, so AUstaw can still
                                    // replace it. AGodzina may be a fraction or negative: 0.5
                                    // gives noon of 10 June, -10 gives midnight of 31 May.
                                    ADok.SetData(EncodeDate(2026, 6, 10) + AGodzina);
                                    AUstaw(ADok);
                                })
            ->GetId();
    }
    int Zapisany(int ATyp, double AGodzina = 0) {
        return Zapisany(ATyp, AGodzina, [](TDmKLVDokument&) {});
    }
    // ADokId settles ARozDokId (of ARozTyp) by AKwota, as its entry ANr.
    void Rozlicz(int ADokId, int ANr, int ARozDokId, int ARozTyp, int AKwota) {
        // The row is written directly, without touching the settled document, so a test chooses
        // the settled amount independently of that document's own total. Both shop columns are -1,
        // the value that stands for central documents here; a shop's copies carry the shop's
        // number instead. ANr is the zero-based entry number that later shows up in the indexes of
        // the printout.
        Sesja->Exec(
            "insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok, Rozliczenie, "
            "DodRozliczenie, PomRozliczenie, ZaCo, KomentarzWB) values (" +
            IntToStr(ADokId) + ", -1, " + IntToStr(ANr) + ", " + IntToStr(ARozDokId) + ", -1, " + IntToStr(ARozTyp) +
            ", " + IntToStr(AKwota) + ", 0, 0, '', '')");
    }
    // The printout of stored document ADokId, read the way it receives it.
    TDmKLVWydrukDok& Drukuj(int ADokId) {
        // The document is read afresh from the database, so rows inserted after it was stored are
        // there to be found. Call this only after the last Rozlicz or other insert that the test
        // depends on.
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->Odczytaj(ADokId);
        // The base class is named because the overload defined here hides its Drukuj; the call
        // needs the one that takes a document pointer.
        return TWydrukBazy::Drukuj(d);
    }
    using TWydrukBazy::Drukuj;
    static std::vector<int> Wybrane(const TDmKLVWydrukDok& AModul) {
        std::vector<int> w;
        // The bound is the four positions of Remanent, numbered from 0. With a stocktake of
        // another size the result would be cut short.
        for (int i = 0; i < 4; ++i)
            if (AModul.FPozycjeWydruku.Contains(i)) w.push_back(i);
        return w;
    }
};

TEST_P(DaneWydruku, AStocktakePrintsThePositionsItsOptionsChoose) {
    // Roznice picks the sign of the difference, Niezerowe filters by zero quantities, and Wartosc
    // is a lower limit on the worth of the difference. With choice 2 and limit 25, position 1
    // drops out at 2 x 10 = 20, while positions 2 (50) and 3 (40) stay. With choice 3 the limit is
    // ignored, so even position 0 with no difference prints.
    const struct {
        int Roznice, Niezerowe;
        long double Wartosc;
        std::vector<int> Pozycje;
    } przypadki[] = {
        {0, 0, 0, {1, 3}},         // shortages only
        {1, 0, 0, {2}},            // surpluses only
        {2, 0, 0, {1, 2, 3}},      // every difference
        {3, 0, 0, {0, 1, 2, 3}},   // everything
        {3, 1, 0, {0, 1, 2}},      // not what was counted 0
        {3, 2, 0, {0, 1, 2, 3}},   // not what is 0 both ways (none here)
        {2, 0, 25, {2, 3}},        // differences worth more than 25
        {3, 0, 25, {0, 1, 2, 3}},  // the value limit needs a choice of differences
    };
    // One stocktake serves all the cases, since the options belong to the print module and not to
    // the document. Every case asks Drukuj again and sets all three options itself, so none
    // depends on the case before it.
    TDmKLVDokument* d = Remanent();
    for (const auto& p : przypadki) {
        TDmKLVWydrukDok& m = Drukuj(d);
        m.FRozniceRemanentu = p.Roznice;
        m.FTylkoNiezerowe = p.Niezerowe;
        m.FWartoscRoznicy = p.Wartosc;
        m.PrzygotujDaneWydruku();
        EXPECT_EQ(Wybrane(m), p.Pozycje) << p.Roznice << " " << p.Niezerowe << " " << static_cast<double>(p.Wartosc);
    }
}

// The sums follow the selection of positions, so this test changes the selection between two
// preparations of the same module and checks both pairs of totals.
TEST_P(DaneWydruku, PrintedStocktakePositionsAreSummedByWhetherTheirGoodsHaveAFirstIndex) {
    TDmKLVWydrukDok& m = Drukuj(Remanent());
    m.FRozniceRemanentu = 2;
    m.FTylkoNiezerowe = 0;
    m.PrzygotujDaneWydruku();
    // Printed: goods 2 (3 at 10), goods 3 (7 at 10), goods 1 (0 counted).
    EXPECT_EQ(static_cast<double>(m.FIloscZSWW), 0);
    EXPECT_EQ(static_cast<double>(m.FNettoZSWW), 0);
    // Goods 2 and 3 have an empty first index: 3 + 7 = 10 pieces, and 30 + 70 = 100 net. The
    // counted quantity is summed, not the difference.
    EXPECT_EQ(static_cast<double>(m.FIloscBezSWW), 10);
    EXPECT_EQ(static_cast<double>(m.FNettoBezSWW), 100);
    // A second preparation starts the sums again.
    m.FRozniceRemanentu = 3;
    m.PrzygotujDaneWydruku();
    // Choice 3 adds position 0, which is goods 1 counted 5 at price 10, hence 5 and 50. The sum
    // without an index stays at 10; had the first run's figures been kept, it would be 20.
    EXPECT_EQ(static_cast<double>(m.FIloscZSWW), 5);
    EXPECT_EQ(static_cast<double>(m.FNettoZSWW), 50);
    EXPECT_EQ(static_cast<double>(m.FIloscBezSWW), 10);
    // The preparation must not leave the shared goods buffer locked behind it, because the buffer
    // belongs to Wykazy and is used by other code after the printout.
    EXPECT_FALSE(Wykazy->GetBuforTowarow()->GetZablokowany());
}

TEST_P(DaneWydruku, TheCountryOfTheTransactionIsNamedByTheDocumentsCode) {
    // The code is matched with its surrounding spaces ignored. A code that is not known and an
    // empty code both give an empty name rather than an error.
    const struct {
        const char* Kod;
        const char* Nazwa;
    } przypadki[] = {{" DE ", "Niemcy"}, {"XX", ""}, {"", ""}};
    for (const auto& p : przypadki) {
        // Text 111 is where the document keeps the country code. It is set while the document is
        // being filled, and the pointer returned here goes to the printout without another read.
        TDmKLVDokument* d = ZapisanyDokument(33, [&](TDmKLVDokument& ADok) { ADok.SetTekst(111, p.Kod); });
        TDmKLVWydrukDok& m = Drukuj(d);
        m.PrzygotujDaneWydruku();
        EXPECT_EQ(S(m.FNazwaKrajuTransakcji), p.Nazwa) << p.Kod;
    }
}

TEST_P(DaneWydruku, ADuplicateKnowsWhatWasPaidByTheIssueDay) {
    TDmKLVDokument* d = ZapisanyDokument(33, [](TDmKLVDokument& ADok) {
        // The issue date is midnight of 1 June, so the payment of 18:00 that day lies after it as
        // a moment but on the same day. The day decides, not the hour.
        ADok.SetData(EncodeDate(2026, 6, 1));
        ADok.SetLiczba("Razem", 100);
    });
    const AnsiString id = IntToStr(d->GetId());
    Sesja->Exec("insert into Zaplata (DokId, Kwota, Data) values (" + id + ", 30, '2026-06-01 18:00:00'), (" + id +
                ", 50, '2026-06-03 09:00:00')");
    TDmKLVWydrukDok& oryginal = Drukuj(d);
    oryginal.PrzygotujDaneWydruku();
    // The payments are already stored, yet the figure stays 0 because the module is not marked as
    // a duplicate. This shows that the lookup depends on FDuplikat and not on whether payments
    // exist.
    EXPECT_EQ(static_cast<double>(oryginal.FZaplaconoNaDzienWystawienia), 0);
    TDmKLVWydrukDok& duplikat = Drukuj(d);
    duplikat.FDuplikat = true;
    duplikat.PrzygotujDaneWydruku();
    // Of the two payments only the 30 of 1 June counts; the 50 of 3 June came later. What remains
    // is the document's total less that payment: 100 - 30 = 70.
    EXPECT_EQ(static_cast<double>(duplikat.FZaplaconoNaDzienWystawienia), 30);
    EXPECT_EQ(static_cast<double>(duplikat.FPozostaloNaDzienWystawienia), 70);
}

TEST_P(DaneWydruku, ACompensationSumsItsLiabilitiesAndReceivablesAndIndexesEachSide) {
    // A purchase invoice owed to the customer, two sales owed by it, and
    // an inactive sale that counts for nothing.
    const int zakup = Zapisany(31, 0, [](TDmKLVDokument& ADok) { ADok.SetDoZaplaty(-100); });
    const int nieaktywna = Zapisany(33, 0, [](TDmKLVDokument& ADok) {
        ADok.SetDoZaplaty(500);
        ADok.SetAktywny(false);
    });
    const int sprzedaz1 = Zapisany(33, 0, [](TDmKLVDokument& ADok) { ADok.SetDoZaplaty(40); });
    const int sprzedaz2 = Zapisany(33, 0, [](TDmKLVDokument& ADok) { ADok.SetDoZaplaty(80); });
    const int kompensata = Zapisany(51, 0.5);
    // The entries are numbered 0 to 3 with the inactive sale at 1, in the middle, so that skipping
    // it leaves a gap which the index of receivables has to bridge.
    Rozlicz(kompensata, 0, zakup, 31, -100);
    Rozlicz(kompensata, 1, nieaktywna, 33, 500);
    Rozlicz(kompensata, 2, sprzedaz1, 33, 40);
    Rozlicz(kompensata, 3, sprzedaz2, 33, 60);

    TDmKLVWydrukDok& m = Drukuj(kompensata);
    m.FKompensata = true;
    m.PrzygotujDaneWydruku();
    EXPECT_EQ(static_cast<double>(m.FZobowSumaKwot), 100);
    // The receivables are 40 + 60 = 100. The inactive sale's 500 is left out, and the second sale
    // counts with the 60 settled here, not with its full 80.
    EXPECT_EQ(static_cast<double>(m.FNalezSumaKwot), 100);
    EXPECT_EQ(m.FIndeksZobowiazan, (std::map<int, int>{{0, 0}}));
    // The key is the row within one side of the compensation and the value is the entry number in
    // the settlements. Row 1 of the receivables leads to entry 3, because entry 0 is a liability
    // and entry 1 is inactive.
    EXPECT_EQ(m.FIndeksNaleznosci, (std::map<int, int>{{0, 2}, {1, 3}}));
    // Once this compensation is taken off, 20 of the second sale remains.
    EXPECT_NEAR(static_cast<double>(m.FKompensataPozostalo), 20, 1e-9);
    EXPECT_TRUE(m.FFakturaZakupowa);

    // A second preparation starts the sums and indexes again.
    m.PrzygotujDaneWydruku();
    // Sums carried over from the first run would give 200 here, and row numbers that went on
    // counting would give more than two receivables.
    EXPECT_EQ(static_cast<double>(m.FZobowSumaKwot), 100);
    EXPECT_EQ(m.FIndeksNaleznosci.size(), 2u);

    // Paid by another form, the same document sums nothing but still
    // settles a purchase.
    TDmKLVWydrukDok& zwykly = Drukuj(kompensata);
    // FKompensata is left unset on this printout of the same document. The compensation sums and
    // indexes depend on that flag, whereas FFakturaZakupowa depends on the kinds of documents
    // settled.
    zwykly.PrzygotujDaneWydruku();
    EXPECT_EQ(static_cast<double>(zwykly.FZobowSumaKwot), 0);
    EXPECT_TRUE(zwykly.FIndeksZobowiazan.empty() && zwykly.FIndeksNaleznosci.empty());
    EXPECT_TRUE(zwykly.FFakturaZakupowa);
}

// Checks which other payments count as made before the compensation. Its own 20 is taken off in
// each case; the other payment's 30 is taken off only if it is active and counts as earlier, which
// leaves 50, or 80 when it does not.
TEST_P(DaneWydruku, ACompensationTakesOffOnlyTheSettlementsEnteredBeforeIt) {
    // The compensation is the day's fifth document, at noon; it settles 20
    // of a document of 100, which another payment s settles by 30.
    const struct {
        int TypRozliczanego;
        double Godzina;  // of s, in days from the compensation's midnight
        int Kolejny;     // s's number among the day's documents
        bool Aktywny;
        bool Wczesniej;
    } przypadki[] = {
        {33, -0.5, 9, true, true},    // the day before, whatever its number
        {33, 0.9, 4, true, true},     // the same day, entered before it (the hour does not count)
        {33, 0.9, 5, true, true},     // the same number counts as before
        {33, 0.1, 6, true, false},    // the same day, entered after it
        {33, 1.1, 1, true, false},    // the next day
        {33, -0.5, 1, false, false},  // an inactive payment never counts
        {65, 0.1, 9, true, true},     // this kind counts to the end of the day
        {65, 1.0, 0, true, false},    // but not the next day
    };
    for (const auto& p : przypadki) {
        // A new settled document is stored for every case. Otherwise the payments of earlier cases
        // would settle the same document and change what remains of it.
        const int rozliczany = Zapisany(p.TypRozliczanego, 0, [](TDmKLVDokument& ADok) { ADok.SetDoZaplaty(100); });
        const int kompensata = Zapisany(51, 0.5, [](TDmKLVDokument& ADok) { ADok.SetKolejnyWDniu(5); });
        const int platnosc = Zapisany(51, p.Godzina, [&](TDmKLVDokument& ADok) {
            ADok.SetKolejnyWDniu(p.Kolejny);
            ADok.SetAktywny(p.Aktywny);
        });
        Rozlicz(kompensata, 0, rozliczany, p.TypRozliczanego, 20);
        Rozlicz(platnosc, 0, rozliczany, p.TypRozliczanego, 30);
        TDmKLVWydrukDok& m = Drukuj(kompensata);
        m.FKompensata = true;
        m.PrzygotujDaneWydruku();
        // 100 - 20 - 30 = 50 when the other payment counts, and 100 - 20 = 80 when it does not.
        EXPECT_NEAR(static_cast<double>(m.FKompensataPozostalo), p.Wczesniej ? 50 : 80, 1e-9)
            << p.TypRozliczanego << " " << p.Godzina << " " << p.Kolejny << " " << p.Aktywny;
        EXPECT_FALSE(m.FFakturaZakupowa);
    }
}

TEST_P(DaneWydruku, ACashReportReadsItsRelatedDocumentsOnePerKindAndItsCashier) {
    const int raportId = Zapisany(56);
    // The user is set on the opening document alone, so the cashier expected below can be found
    // only through that document and not through the report.
    const int otwarcie = Zapisany(57, 0, [](TDmKLVDokument& ADok) { ADok.SetUzId(1); });
    const int zamkniecie = Zapisany(58), wplata1 = Zapisany(94), wplata2 = Zapisany(94), faktura = Zapisany(33);
    // Rodzaj separates the two lists: 0 goes to the vouchers and 1 to the cards. Kolejnosc starts
    // again from 1 within each kind, so the kind has to be part of the selection.
    Sesja->Exec(
        "insert into RaportSkladnikFormy (SklepId, DokId, Rodzaj, Kolejnosc, Nazwa, Otwarcie, Zamkniecie, "
        "Rozliczenie, Odbiory, Wplaty, Wyplaty, WyplatyBank, WyplatyZwroty) values (-1, " +
        IntToStr(raportId) + ", 0, 1, 'Bon A', 10, 20, 0, 0, 5, 0, 0, 0), (-1, " + IntToStr(raportId) +
        ", 1, 1, 'Karta X', 0, 0, 7, 0, 0, 0, 0, 0), (-1, " + IntToStr(raportId) +
        ", 0, 2, 'Bon B', 1, 2, 0, 0, 0, 0, 0, 0)");
    auto odczytany = [&](int AId) {
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->Odczytaj(AId);
        return d;
    };
    TDmKLVDokument* raport = odczytany(raportId);
    // This document is created and given a kind but never stored, so it has no row from which the
    // module could read its own copy.
    TDmKLVDokument* niezapisany = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
    niezapisany->OtworzNowy();
    niezapisany->SetTypDok(95);
    // The documents are attached out of kind order, with the invoice in the middle and the closing
    // after it. The slot must therefore come from the kind of the document and not from its place
    // in the list.
    for (int id : {otwarcie, wplata1, faktura, zamkniecie, wplata2}) raport->DodajDokumentNastepny(odczytany(id));
    raport->DodajDokumentNastepny(niezapisany);

    // The second argument is the Rodzaj of the rows to load. The lists start empty, and it is the
    // preparation that fills them through the pointers given to the module.
    TKLVSzczegoloweFormyPlatnosci bony(Wykazy, 0), karty(Wykazy, 1);
    TDmKLVWydrukDok& m = Drukuj(raport);
    m.FSzczegoloweBony = &bony;
    m.FSzczegoloweKarty = &karty;
    m.PrzygotujDaneWydruku();
    ASSERT_NE(m.FDokumentyPowiazane[0], nullptr);
    // Slot 0 takes the opening (57), slot 1 the closing (58) and slot 2 the payment kind 94,
    // whatever the order in which they were attached.
    EXPECT_EQ(m.FDokumentyPowiazane[0]->GetId(), otwarcie);
    ASSERT_NE(m.FDokumentyPowiazane[1], nullptr);
    EXPECT_EQ(m.FDokumentyPowiazane[1]->GetId(), zamkniecie);
    // The later document of a kind replaces the earlier one.
    ASSERT_NE(m.FDokumentyPowiazane[2], nullptr);
    EXPECT_EQ(m.FDokumentyPowiazane[2]->GetId(), wplata2);
    // A kind that is no report's, and a document never stored, take no slot.
    for (size_t slot = 3; slot < m.FDokumentyPowiazane.size(); ++slot)
        EXPECT_EQ(m.FDokumentyPowiazane[slot], nullptr) << slot;
    // The module reads its own copies, not the caller's documents.
    EXPECT_NE(m.FDokumentyPowiazane[0], raport->GetDokumentyNastepne()[0]);
    ASSERT_NE(m.FKasjer, nullptr);
    EXPECT_EQ(m.FKasjer->GetId(), 1);
    // The vouchers come in the order of Kolejnosc, Bon A and then Bon B. The card row inserted
    // between them must not appear in this list.
    ASSERT_EQ(bony.GetIleSkladnikow(), 2);
    EXPECT_EQ(S(bony.GetNazwa(0)), "Bon A");
    EXPECT_EQ(static_cast<double>(bony.GetZamkniecie(0)), 20);
    EXPECT_EQ(S(bony.GetNazwa(1)), "Bon B");
    ASSERT_EQ(karty.GetIleSkladnikow(), 1);
    EXPECT_EQ(static_cast<double>(karty.GetRozliczenie(0)), 7);

    // Without its closing the report loads no payment-form components.
    TDmKLVDokument* bezZamkniecia = odczytany(raportId);
    bezZamkniecia->DodajDokumentNastepny(odczytany(otwarcie));
    TKLVSzczegoloweFormyPlatnosci bony2(Wykazy, 0);
    TDmKLVWydrukDok& m2 = Drukuj(bezZamkniecia);
    m2.FSzczegoloweBony = &bony2;
    m2.PrzygotujDaneWydruku();
    EXPECT_NE(m2.FDokumentyPowiazane[0], nullptr);
    EXPECT_EQ(m2.FDokumentyPowiazane[1], nullptr);
    EXPECT_EQ(bony2.GetIleSkladnikow(), 0);
}

TEST_P(DaneWydruku, AShopsCashReportReadsTheShopsCopiesAndItsCashierThere) {
    // Shop 3 numbers its own documents, so a copy is identified by the shop and the number
    // together. Only the opening, 71, names a user, and that user is 12 in the shop's own list.
    Sesja->Exec(
        "insert into SklepDok (SklepId, SklepDokId, TypDok, NrDok, Data, UzId) values "
        "(3, 70, 56, 'RK/70', '2026-06-10 00:00:00', null), (3, 71, 57, 'OK/71', '2026-06-10 00:00:00', 12), "
        "(3, 72, 58, 'ZK/72', '2026-06-10 00:00:00', null), (3, 73, 94, 'W/73', '2026-06-10 00:00:00', null)");
    // The cashier is looked up in the shop's users by shop and user number. NrKasjera is stored as
    // text here and is expected back as the number 7.
    Sesja->Exec(
        "insert into SklepUzytkownik (SklepId, SklepUzId, Login, Nazwisko, NrKasjera) values "
        "(3, 12, 'kasjer', 'Nowak', '7')");
    // Two rows share document number 70 and differ in the shop. A lookup by number alone would
    // bring in the second row as well and give two components instead of one.
    Sesja->Exec(
        "insert into RaportSkladnikFormy (SklepId, DokId, Rodzaj, Kolejnosc, Nazwa, Otwarcie, Zamkniecie, "
        "Rozliczenie, Odbiory, Wplaty, Wyplaty, WyplatyBank, WyplatyZwroty) values "
        "(3, 70, 0, 1, 'Bon S', 1, 2, 3, 4, 5, 6, 7, 8), (-1, 70, 0, 1, 'Bon centrali', 0, 0, 0, 0, 0, 0, 0, 0)");
    auto kopia = [&](int AId) {
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->OdczytajKopieZeSklepu(3, AId, false);
        return d;
    };
    TDmKLVDokument* raport = kopia(70);
    for (int id : {71, 72, 73}) raport->DodajDokumentNastepny(kopia(id));
    // A central document is none of a shop's report's.
    TDmKLVDokument* centralny = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
    centralny->Odczytaj(Zapisany(95));
    raport->DodajDokumentNastepny(centralny);

    TKLVSzczegoloweFormyPlatnosci bony(Wykazy, 0);
    TDmKLVWydrukDok& m = Drukuj(raport);
    m.FSzczegoloweBony = &bony;
    m.PrzygotujDaneWydruku();
    const int oczekiwane[] = {71, 72, 73};
    for (size_t slot = 0; slot < 3; ++slot) {
        // The slots are filled by kind just as for a central report, but each holds a copy read
        // from the shop's documents, which GetKopiaZeSklepu confirms.
        ASSERT_NE(m.FDokumentyPowiazane[slot], nullptr) << slot;
        EXPECT_TRUE(m.FDokumentyPowiazane[slot]->GetKopiaZeSklepu()) << slot;
        EXPECT_EQ(m.FDokumentyPowiazane[slot]->GetId(), oczekiwane[slot]) << slot;
    }
    // Kind 95 was attached only as a central document, so this slot stays empty although a stored
    // document of that kind exists.
    EXPECT_EQ(m.FDokumentyPowiazane[3], nullptr);
    ASSERT_NE(m.FKasjer, nullptr);
    EXPECT_EQ(S(m.FKasjer->GetNazwisko()), "Nowak");
    EXPECT_EQ(m.FKasjer->GetNrKasjera(), 7);
    // The components of the shop's report, not of a central one of that id.
    ASSERT_EQ(bony.GetIleSkladnikow(), 1);
    EXPECT_EQ(S(bony.GetNazwa(0)), "Bon S");
    // The row holds 1 to 8 in column order, all different, so a value read from a neighbouring
    // column would show up as a wrong number.
    EXPECT_EQ(static_cast<double>(bony.GetWyplatyZwroty(0)), 8);
}

TEST_P(DaneWydruku, TheCurrenciesOfACashReportsDocumentsAreCollectedOnceWithTheirFirstRate) {
    // Makes an unsaved document of kind 57 holding the given currency ids and rates. The two
    // amounts of each entry are 0, as only the id and the rate matter to the collection.
    auto zWalutami = [&](std::vector<std::pair<int, long double>> AWaluty) {
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->OtworzNowy();
        d->SetTypDok(57);
        for (const auto& [walId, kurs] : AWaluty) d->GetWaluty()->Dodaj({walId, 0, 0, kurs});
        return d;
    };
    TDmKLVWydrukDok& m = Drukuj(zWalutami({}));
    // ZbierzKursyWalut is called directly, without the preparation, to show that repeated calls
    // add to the same two lists, which run in parallel: an id and its rate share one position.
    m.ZbierzKursyWalut(zWalutami({{5, 4.3L}, {7, 0.0125L}}));
    m.ZbierzKursyWalut(zWalutami({{5, 4.4L}, {9, 1.23456L}}));
    EXPECT_EQ(m.FIdWalut, (std::vector<int>{5, 7, 9}));
    // Rates are kept as whole ten-thousandths: 4.3 becomes 43000, 0.0125 becomes 125, and 1.23456
    // gives 12345.6, rounded to 12346. Currency 5 came twice and keeps 4.3 from the first
    // document, not the later 4.4.
    EXPECT_EQ(m.FKursyWalut, (std::vector<int>{43000, 125, 12346}));

    // The report's preparation collects afresh, the report's own first.
    TDmKLVDokument* raport = zWalutami({{7, 0.02L}});
    raport->SetTypDok(56);
    TDmKLVWydrukDok& r = Drukuj(raport);
    // These entries stand for the leavings of an earlier run. They must be gone afterwards,
    // leaving the report's own currency 7 at 0.02 x 10000 = 200.
    r.FIdWalut = {1};
    r.FKursyWalut = {10000};
    r.PrzygotujDaneWydruku();
    EXPECT_EQ(r.FIdWalut, (std::vector<int>{7}));
    EXPECT_EQ(r.FKursyWalut, (std::vector<int>{200}));
}

TEST_P(DaneWydruku, ACorrectionListsTheInvoicesItKeepsElseTheOneItFollows) {
    const int faktura = Zapisany(33, 0, [](TDmKLVDokument& ADok) {
        ADok.SetNrDok("FV/7/2026");
        ADok.SetDataDod(EncodeDate(2026, 6, 8));
    });
    // This invoice is dated 13 June, two days after the corrections, which korekta dates 11 June;
    // the other invoice, of 10 June, precedes them.
    const int pozniejsza = Zapisany(33, 3, [](TDmKLVDokument& ADok) { ADok.SetNrDok("FV/9/2026"); });
    auto korekta = [&](int ATyp, int APoprzedni) {
        return Zapisany(ATyp, 1, [&](TDmKLVDokument& ADok) { ADok.SetPoprzedniDokId(APoprzedni); });
    };
    const int zListaId = korekta(34, faktura);
    // The list belongs to a correction that also follows FV/7/2026, so the test shows that a
    // stored list takes precedence. Entry 2 is inserted before entry 1, so the expected order has
    // to come from Nr and not from the order of insertion.
    Sesja->Exec("insert into DokFakturaKorygowana (DokId, SklepId, Nr, NrDok, Data, DataReal) values (" +
                IntToStr(zListaId) + ", -1, 2, 'FV/2/2026', '2026-05-02 00:00:00', '2026-05-01 00:00:00'), (" +
                IntToStr(zListaId) + ", -1, 1, 'FV/1/2026', '2026-05-01 00:00:00', '2026-05-01 00:00:00')");
    const struct {
        const char* Opis;
        int DokId;
        std::vector<std::string> Numery;
    } przypadki[] = {
        {"its stored list, in order", zListaId, {"FV/1/2026", "FV/2/2026"}},
        {"the invoice it follows", korekta(34, faktura), {"FV/7/2026"}},
        {"a receipt invoice's correction too", korekta(37, faktura), {"FV/7/2026"}},
        {"not an invoice issued after it", korekta(34, pozniejsza), {}},
        {"nothing when it follows none", korekta(34, -1), {}},
        {"no other kind", korekta(33, faktura), {}},
    };
    for (const auto& p : przypadki) {
        TDmKLVWydrukDok& m = Drukuj(p.DokId);
        m.PrzygotujDaneWydruku();
        // The list object exists even when there is nothing to put in it, as in the last three
        // cases. An empty list and a null pointer are different results: a price list leaves the
        // pointer null.
        ASSERT_NE(m.FFakturyKorygowane, nullptr) << p.Opis;
        std::vector<std::string> numery;
        for (const auto& f : *m.FFakturyKorygowane) {
            EXPECT_TRUE(f.GetCzyJestInfo()) << p.Opis;
            numery.push_back(S(f.NrDok));
        }
        EXPECT_EQ(numery, p.Numery) << p.Opis;
    }
    // The invoice's sale date goes with it.
    TDmKLVWydrukDok& m = Drukuj(korekta(34, faktura));
    m.PrzygotujDaneWydruku();
    ASSERT_EQ(m.FFakturyKorygowane->size(), 1u);
    // DataReal comes from the invoice's DataDod, 8 June, and not from its issue date of 10 June.
    EXPECT_EQ((*m.FFakturyKorygowane)[0].DataReal, EncodeDate(2026, 6, 8));
    // A new correction, not stored yet, lists the invoice it follows.
    TDmKLVDokument* nowa = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
    nowa->OtworzNowy();
    nowa->SetTypDok(34);
    nowa->SetData(EncodeDate(2026, 6, 20));
    // Its own date of 20 June is later than the invoice, so the invoice qualifies. The document is
    // never stored, so the entry can come only from this link to the preceding document.
    nowa->SetPoprzedniDokId(faktura);
    TDmKLVWydrukDok& n = Drukuj(nowa);
    n.PrzygotujDaneWydruku();
    ASSERT_EQ(n.FFakturyKorygowane->size(), 1u);
    EXPECT_EQ(S((*n.FFakturyKorygowane)[0].NrDok), "FV/7/2026");
}

TEST_P(DaneWydruku, ACorrectionThatChangesTheZeroRateNamesBothRates) {
    // Each side yields a rate name from its two options, and the names are joined only when they
    // differ. In the second row the related document's 3 gives 0% EKS and the correction's 2 gives
    // 0% WDT. In the last row the related document gives no name, so the text begins with the
    // slash.
    const struct {
        int Opcja1, Opcja5;        // of the correction
        int PowOpcja1, PowOpcja5;  // of the document it leads to
        const char* Tekst;
    } przypadki[] = {
        {2, 0, 2, 0, ""},               // the same rate
        {2, 0, 3, 0, "0% EKS/0% WDT"},  // the document's, "/", the correction's
        {0, 1, 1, 0, "zw./np."},        // the buyer settled the tax before
        {0, 0, 0, 0, ""},               // no zero rate either side
        {1, 0, 0, 0, "/zw."},           // only the correction has one
    };
    for (const auto& p : przypadki) {
        auto nowy = [&](int ATyp, int AOpcja1, int AOpcja5) {
            TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
            d->OtworzNowy();
            d->SetTypDok(ATyp);
            d->SetInt("Opcja1", AOpcja1);
            d->SetInt("Opcja5", AOpcja5);
            return d;
        };
        TDmKLVWydrukDok& m = Drukuj(nowy(34, p.Opcja1, p.Opcja5));
        m.FDokumentPowiazany = nowy(35, p.PowOpcja1, p.PowOpcja5);
        // An old text is put in first, because the cases that expect an empty result would
        // otherwise pass even if the preparation never touched the field.
        m.FTekstStawekKorekty = "stare";
        m.PrzygotujDaneWydruku();
        EXPECT_EQ(S(m.FTekstStawekKorekty), p.Tekst) << p.Opcja1 << p.Opcja5 << p.PowOpcja1 << p.PowOpcja5;
    }
}

TEST_P(DaneWydruku, ReturnablePackagingOfSettledDocumentsIsListedAndPaid) {
    // Stores a document with two positions, goods 1 and 2. Its total is set by hand and does not
    // follow from the positions, so the payment expected below can be traced to Razem alone.
    auto zOpakowaniami = [&](int ATyp, double ARazem, int AJakRozliczac) {
        return Zapisany(ATyp, 0, [&](TDmKLVDokument& ADok) {
            ADok.SetRazem(ARazem);
            ADok.SetInt("JakRozliczacOpakowania", AJakRozliczac);
            for (int tow : {1, 2}) {
                ADok.GetPozycje()->Dodaj(tow);
                ADok.GetPozycje()->UstawJakPZ(1, 1, 0, 0);
            }
        });
    };
    auto wspolrzedne = [](const TDmKLVWydrukDok& AModul) {
        std::vector<std::pair<int, int>> w;
        int x = 0, y = 0;
        // GetValues returns false past the last pair, which ends the loop. A pair is the entry
        // number of the settlement and the position within the settled document.
        for (int i = 0; AModul.FWspolrzedne.GetValues(i, x, y); ++i) w.emplace_back(x, y);
        return w;
    };
    // A receipt invoice pays for the packaging documents it settles.
    const int fpar = Zapisany(36);
    // Entry 0 is of kind 8, which is not packaging for this invoice, so the listed pairs begin
    // with 1. The settled amounts are whole numbers and differ from the totals, since the payment
    // is taken from the totals.
    Rozlicz(fpar, 0, Zapisany(8), 8, 10);
    Rozlicz(fpar, 1, zOpakowaniami(120, 12.125, 0), 120, 12);
    Rozlicz(fpar, 2, zOpakowaniami(120, 0.5, 0), 120, 1);
    TDmKLVWydrukDok& m = Drukuj(fpar);
    m.PrzygotujDaneWydruku();
    EXPECT_EQ(wspolrzedne(m), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    // Each addition is rounded to the grosz, half away from zero.
    EXPECT_NEAR(static_cast<double>(m.FZaplataObrOpak), 12.63, 1e-9);
    // An invoice pays back the packaging of the receipts of goods it settles
    // that leave it to the invoice.
    const int fv = Zapisany(33);
    // The three entries separate listing from paying. Entry 0 is listed and paid, entry 1 is
    // listed but adds nothing because its option is 1, and entry 2 is of a kind that this invoice
    // neither lists nor pays.
    Rozlicz(fv, 0, zOpakowaniami(1, 10, 0), 1, 10);
    Rozlicz(fv, 1, zOpakowaniami(1, 4, 1), 1, 4);
    Rozlicz(fv, 2, zOpakowaniami(120, 3, 0), 120, 3);
    TDmKLVWydrukDok& f = Drukuj(fv);
    f.PrzygotujDaneWydruku();
    EXPECT_EQ(wspolrzedne(f), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // The sign is opposite to that of the receipt invoice above, because here the packaging is
    // given back: only entry 0's total of 10 counts, as -10.
    EXPECT_NEAR(static_cast<double>(f.FZaplataObrOpak), -10, 1e-9);
}

TEST_P(DaneWydruku, ARealisingDocumentKnowsTheQuantitiesAndDatesOfItsOrders) {
    auto zamowienie = [&](double ADzien, std::vector<std::pair<int, double>> APozycje) {
        return Zapisany(49, ADzien, [&](TDmKLVDokument& ADok) {
            for (const auto& [tow, ilosc] : APozycje) {
                ADok.GetPozycje()->Dodaj(tow);
                ADok.GetPozycje()->UstawJakPZ(1, ilosc, 0, 0);
            }
        });
    };
    // The first order has goods 1 twice, 2 and 5, so a result by position and a result by goods
    // cannot look alike. The orders are dated 7 and 9 June.
    const int z1 = zamowienie(-3, {{1, 2}, {2, 3}, {1, 5}}), z2 = zamowienie(-1, {{1, 4}});
    // Text 137 of the realising document lists order ids separated by semicolons. With one id the
    // keys are position numbers from 1. With two, the keys are goods ids and equal goods are
    // added: 2 + 5 + 4 = 11 for goods 1, and 3 for goods 2.
    const struct {
        int Typ;
        std::string Tekst;
        bool WgKolejnosci;
        std::map<int, long double> Ilosci;
        std::map<int, TDateTime> Daty;
    } przypadki[] = {
        // One order: by the position's number, with the order's date.
        {33, IntToStr(z1), true, {{1, 2}, {2, 3}, {3, 5}}, {{1, 0}, {2, 0}, {3, 0}}},
        // Several: the quantities by goods, no dates; what is no id is passed over.
        {6, IntToStr(z1) + "; x ;" + IntToStr(z2), false, {{1, 11}, {2, 3}}, {}},
        {33, "", false, {}, {}},
        {5, IntToStr(z1), false, {}, {}},  // a kind that realises no orders
    };
    const TDateTime dataZ1 = EncodeDate(2026, 6, 10) - 3;
    for (const auto& p : przypadki) {
        TDmKLVWydrukDok& m =
            Drukuj(Zapisany(p.Typ, 0, [&](TDmKLVDokument& ADok) { ADok.SetTekst(137, p.Tekst.c_str()); }));
        m.PrzygotujDaneWydruku();
        EXPECT_EQ(m.FZamowieniaWgKolejnosci, p.WgKolejnosci) << p.Typ << " " << p.Tekst;
        EXPECT_EQ(m.FIlosciZZamowien, p.Ilosci) << p.Typ << " " << p.Tekst;
        std::map<int, TDateTime> daty = p.Daty;
        // The table says only which positions carry a date, because the day is the same for them
        // all: that of the first order, 7 June. The map is copied first as the cases are const.
        for (auto& [nr, data] : daty) data = dataZ1;
        EXPECT_EQ(m.FDatyZamowien, daty) << p.Typ << " " << p.Tekst;
    }
}

// Prepares one stored correction twice, first as a price list and then as a document, to show
// which results depend on the module's mode alone.
TEST_P(DaneWydruku, APriceListPreparesNothingButTheConfiguration) {
    TKLVFakturyZaliczkowe zaliczki(Wykazy);
    zaliczki.DodajZaliczke(50);
    const int id = Zapisany(34, 0, [](TDmKLVDokument& ADok) { ADok.SetTekst(137, "1"); });
    Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy))->Odczytaj(id);
    // The module is built directly because its second argument, true, makes it a price list. The
    // document is a correction with an order text, so a document's preparation would have
    // something to gather from it.
    TDmKLVWydrukDok cennik(Dokumenty.back().get(), true);
    cennik.FFakturyZaliczkowe = &zaliczki;
    cennik.PrzygotujDaneWydruku();
    // The advance put in beforehand is still there, so the list was not cleared, and no list of
    // corrected invoices was created.
    EXPECT_EQ(zaliczki.GetIlosc(), 1);
    EXPECT_EQ(cennik.FFakturyKorygowane, nullptr);
    EXPECT_FALSE(cennik.FWariantPojazdu || cennik.FJestRabat || cennik.FJestIloscRzeczywista);
    // A document's printout forgets the advances gathered before.
    TDmKLVWydrukDok& m = Drukuj(id);
    m.FFakturyZaliczkowe = &zaliczki;
    m.PrzygotujDaneWydruku();
    EXPECT_EQ(zaliczki.GetIlosc(), 0);
    // The advances list is a local of this test, so the module gives up its pointer before the
    // list is destroyed.
    m.FFakturyZaliczkowe = nullptr;
}

TEST_P(DaneWydruku, AFinalInvoicePrintsTheBreakdownOfWhatRemainsAfterItsAdvances) {
    // FakturaZaliczkowa is 1 for an advance invoice and 2 for a final one. ADzien moves the date
    // from 10 June, so that the advances come before the final invoice.
    auto faktura = [&](const char* ANr, int AZaliczkowa, double ARazem, int ADzien) {
        return Zapisany(33, ADzien, [&](TDmKLVDokument& ADok) {
            ADok.SetNrDok(ANr);
            ADok.SetInt("FakturaZaliczkowa", AZaliczkowa);
            ADok.SetRazem(ARazem);
        });
    };
    const int zal1 = faktura("FZAL/1", 1, 100, -20), zal2 = faktura("FZAL/2", 1, 50, -10);
    // The second advance settles the first, and the final invoice below settles only the second.
    // The first can therefore be reached only by following the chain of settlements.
    Rozlicz(zal2, 0, zal1, 33, 100);
    // Three positions of 100 net: the remaining 123 splits in proportion.
    auto koncowa = [&](const char* ANr) {
        return Zapisany(33, 0, [&](TDmKLVDokument& ADok) {
            ADok.SetNrDok(ANr);
            ADok.SetInt("FakturaZaliczkowa", 2);
            // The amount to pay is set by hand to what the advances leave. It differs from the
            // value of the three positions, so a breakdown that was not replaced would show.
            ADok.SetDoZaplaty(123);
            for (int tow = 1; tow <= 3; ++tow) {
                ADok.GetPozycje()->Dodaj(tow);
                ADok.GetPozycje()->UstawJakPZ(10, 10, 0, 0);
            }
        });
    };
    const int fk = koncowa("FK/1");
    // A settled document of kind 1 comes before the advance. It is no invoice and must not be
    // counted among the advances.
    Rozlicz(fk, 0, Zapisany(1), 1, 0);
    Rozlicz(fk, 1, zal2, 33, 50);
    TDmKLVWydrukDok& m = Drukuj(fk);
    TDmKLVRozbicieDok* rozbicie = m.FDokument->GetRozbicie();
    // The number of rates is noted before the preparation. The split changes the amounts in the
    // same breakdown object and must neither add nor drop a rate.
    const int stawek = rozbicie->GetIloscStawek();
    m.PrzygotujDaneWydruku();
    // The advances so far: the earlier one the last advance settles, then it.
    ASSERT_EQ(m.FFakturyZaliczkowe->GetIlosc(), 2);
    EXPECT_EQ(S(m.FFakturyZaliczkowe->GetNumeryZaliczek(0)), "FZAL/1");
    EXPECT_EQ(S(m.FFakturyZaliczkowe->GetNumeryZaliczek(1)), "FZAL/2");
    // Both advances count, 100 + 50 = 150, although the final invoice's own entry settles just 50.
    EXPECT_EQ(static_cast<double>(m.FFakturyZaliczkowe->GetSumaZaliczek()), 150);
    EXPECT_EQ(rozbicie->GetIloscStawek(), stawek);
    long double brutto = 0;
    for (int i = 0; i < rozbicie->GetIloscStawek(); ++i) brutto += rozbicie->GetNetto(i) + rozbicie->GetPodatek(i);
    // Whatever the rates of the three goods are, net and tax together must come to the 123 to pay,
    // so the test does not depend on the rates in the database.
    EXPECT_NEAR(static_cast<double>(brutto), 123, 1e-9);

    // A stored split wins over the worked-out one.
    const int zZapisanym = koncowa("FK/2");
    Rozlicz(zZapisanym, 0, zal2, 33, 50);
    // 18.4 is 23% of 80, with the rate 2300 given in hundredths of a percent. Together they make
    // 98.4 and not 123, so the stored split cannot be mistaken for a worked-out one.
    Sesja->Exec("insert into DokRozbicieZaplaty (DokId, SklepId, VatId, Stawka, Netto, Podatek) values (" +
                IntToStr(zZapisanym) + ", -1, 1, 2300, 80, 18.4)");
    TDmKLVWydrukDok& z = Drukuj(zZapisanym);
    z.PrzygotujDaneWydruku();
    TDmKLVRozbicieDok* zapisane = z.FDokument->GetRozbicie();
    ASSERT_EQ(zapisane->GetIloscStawek(), 1);
    EXPECT_EQ(zapisane->Wiersze()[0].Stawka, 2300);
    EXPECT_EQ(static_cast<double>(zapisane->GetNetto(0)), 80);
    EXPECT_NEAR(static_cast<double>(zapisane->GetPodatek(0)), 18.4, 1e-9);

    // An invoice without advances keeps its breakdown.
    const int zwykla = Zapisany(33, 0, [](TDmKLVDokument& ADok) {
        ADok.SetDoZaplaty(5);
        ADok.GetPozycje()->Dodaj(1);
        ADok.GetPozycje()->UstawJakPZ(10, 10, 0, 0);
    });
    TDmKLVWydrukDok& bez = Drukuj(zwykla);
    bez.PrzygotujDaneWydruku();
    EXPECT_EQ(bez.FFakturyZaliczkowe->GetIlosc(), 0);
    // The position is worth 10 x 10 = 100 net and stays so, although only 5 is left to pay.
    // Without advances the amount to pay does not reshape the breakdown.
    EXPECT_EQ(static_cast<double>(bez.FDokument->GetRozbicie()->GetNetto(0)), 100);
}

TEST_P(DaneWydruku, ACorrectionOfAFinalInvoiceTakesTheSplitAndBothDocumentsShowEveryRate) {
    const int zal = Zapisany(33, -10, [](TDmKLVDokument& ADok) {
        ADok.SetNrDok("FZAL/9");
        ADok.SetInt("FakturaZaliczkowa", 1);
        ADok.SetRazem(40);
    });
    auto koncowa = [&](double ADoZaplaty) {
        return Zapisany(33, -5, [&](TDmKLVDokument& ADok) {
            ADok.SetInt("FakturaZaliczkowa", 2);
            ADok.SetDoZaplaty(ADoZaplaty);
            ADok.GetPozycje()->Dodaj(1);
            ADok.GetPozycje()->UstawJakPZ(10, 10, 0, 0);
        });
    };
    auto nastepny = [&](int AZaliczkowa) {
        return Zapisany(35, 0, [&](TDmKLVDokument& ADok) { ADok.SetInt("FakturaZaliczkowa", AZaliczkowa); });
    };
    // The stored splits have different net amounts, 30 and 70, and the worked-out one is 61.5, so
    // the net alone tells which source was used. The last case has both splits stored and uses
    // neither, as the following document is not marked as final.
    const struct {
        const char* Opis;
        bool ZapisaneNastepnego;  // the following document keeps its own split
        bool ZapisaneFaktury;     // the corrected invoice keeps one
        int Zaliczkowa;           // of the following document
        double Netto;             // the following document's first rate, -1: its own breakdown
    } przypadki[] = {
        {"the following document's own split", true, true, 2, 30},
        {"else the corrected invoice's split", false, true, 2, 70},
        {"else worked out from the invoice (a rate of 0)", false, false, 2, 61.5},
        {"not a final invoice's correction", true, true, 0, -1},
    };
    for (const auto& p : przypadki) {
        const int fk = koncowa(61.5);
        Rozlicz(fk, 0, zal, 33, 40);
        const int nast = nastepny(p.Zaliczkowa);
        if (p.ZapisaneNastepnego)
            Sesja->Exec("insert into DokRozbicieZaplaty (DokId, SklepId, VatId, Stawka, Netto, Podatek) values (" +
                        IntToStr(nast) + ", -1, 7, 800, 30, 2.4)");
        if (p.ZapisaneFaktury)
            Sesja->Exec("insert into DokRozbicieZaplaty (DokId, SklepId, VatId, Stawka, Netto, Podatek) values (" +
                        IntToStr(fk) + ", -1, 7, 800, 70, 5.6)");
        TDmKLVWydrukDok& m = Drukuj(Zapisany(34, 0, [&](TDmKLVDokument& ADok) { ADok.SetPoprzedniDokId(fk); }));
        // The position is added to the loaded correction in memory, giving it a rate of its own
        // from goods 2. Without it there would be no rates to exchange with the following
        // document.
        m.FDokument->GetPozycje()->Dodaj(2);
        m.FDokument->GetPozycje()->UstawJakPZ(10, 1, 0, 0);
        // The following document and the corrected invoice are read only now, after the splits and
        // settlements have been inserted, and are given to the module as its related documents.
        TDmKLVDokument* powiazany = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        powiazany->Odczytaj(nast);
        TDmKLVDokument* faktura = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        faktura->Odczytaj(fk);
        m.FDokumentPowiazany = powiazany;
        m.FFaktura = faktura;
        m.PrzygotujDaneWydruku();
        // The correction settles nothing itself: the advance is found through the corrected
        // invoice. It is listed in the last case too, where no split is applied.
        EXPECT_EQ(S(m.FFakturyZaliczkowe->GetNumeryZaliczek(0)), "FZAL/9") << p.Opis;
        TDmKLVRozbicieDok* rp = powiazany->GetRozbicie();
        TDmKLVRozbicieDok* rd = m.FDokument->GetRozbicie();
        if (p.Netto < 0) {
            // The following document was stored without positions, so its own breakdown has no
            // rates, and it must stay empty here.
            EXPECT_EQ(rp->GetIloscStawek(), 0) << p.Opis;
        } else {
            ASSERT_GE(rp->GetIloscStawek(), 1) << p.Opis;
            long double netto = 0;
            for (int i = 0; i < rp->GetIloscStawek(); ++i) netto += rp->GetNetto(i);
            // The sum runs over all the rates and still equals the split, so a rate taken over
            // from the correction brings no amount with it.
            EXPECT_NEAR(static_cast<double>(netto), p.Netto, 1e-9) << p.Opis;
            // Each breakdown holds the other's rates.
            EXPECT_EQ(rp->GetIloscStawek(), rd->GetIloscStawek()) << p.Opis;
            for (int i = 0; i < rp->GetIloscStawek(); ++i)
                EXPECT_EQ(rp->Wiersze()[static_cast<size_t>(i)].VatId, rd->Wiersze()[static_cast<size_t>(i)].VatId)
                    << p.Opis;
        }
        m.FFaktura = nullptr;
    }
}

// An amount to the millionth, so that a rounded figure compares equal to
// its literal.
double Mln(long double AKwota) { return std::round(static_cast<double>(AKwota) * 1e6) / 1e6; }

// The rows of a breakdown as (VAT id, net, tax).
std::vector<std::tuple<int, double, double>> Wiersze(TDmKLVRozbicieDok* ARozbicie) {
    // The rows keep the order they have in the breakdown, so comparing two results also compares
    // the order of the rates.
    std::vector<std::tuple<int, double, double>> w;
    for (const TKLVWierszRozbicia& r : ARozbicie->Wiersze()) w.emplace_back(r.VatId, Mln(r.Netto), Mln(r.Podatek));
    return w;
}

std::vector<int> Stawki(TDmKLVRozbicieDok* ARozbicie) {
    std::vector<int> w;
    for (const TKLVWierszRozbicia& r : ARozbicie->Wiersze()) w.push_back(r.VatId);
    return w;
}

TEST_P(DaneWydruku, AForeignCurrencyFinalInvoicesCurrencyFiguresShowItsSplitAtItsRate) {
    const int zal = Zapisany(33, -10, [](TDmKLVDokument& ADok) {
        ADok.SetNrDok("FZAL/5");
        ADok.SetInt("FakturaZaliczkowa", 1);
        ADok.SetRazem(50);
    });
    using TWiersze = std::vector<std::tuple<int, double, double>>;
    const struct {
        const char* Opis;
        double Kurs;      // the invoice's rate, -1 none stored
        bool Zapisane;    // a stored split of 80 net and 18.40 tax at VAT id 1
        TWiersze Waluta;  // the currency view's breakdown; empty: its own stays
    } przypadki[] = {
        // 80 / 4.3 = 18.6046..., 18.4 / 4.3 = 4.2790...
        {"a stored split", 4.3, true, {{1, 18.60, 4.28}}},
        // Worked out from the position without VAT: 61.5 / 4.3 = 14.3023...
        {"a worked-out split", 4.3, false, {{-1, 14.30, 0}}},
        {"a rate of 2", 2, true, {{1, 40, 9.2}}},
        {"no rate stored: the home currency's 1", -1, true, {{1, 80, 18.4}}},
        {"a rate of 0 converts nothing", 0, true, {}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        const int fk = Zapisany(33, 0, [&](TDmKLVDokument& ADok) {
            ADok.SetInt("FakturaZaliczkowa", 2);
            ADok.SetDoZaplaty(61.5);
            // With a negative rate no currency and no rate are set at all. A rate of 0 is a
            // different case: the currency is stored, but it cannot be divided by.
            if (p.Kurs >= 0) {
                ADok.SetWalIdPlatnosci(2);
                ADok.GetKursy()->SetWalId(0, 2);
                ADok.GetKursy()->SetKurs(0, p.Kurs);
            }
            ADok.GetPozycje()->Dodaj(1);
            ADok.GetPozycje()->UstawJakPZ(10, 10, 0, 0);
        });
        Rozlicz(fk, 0, zal, 33, 50);
        if (p.Zapisane)
            Sesja->Exec("insert into DokRozbicieZaplaty (DokId, SklepId, VatId, Stawka, Netto, Podatek) values (" +
                        IntToStr(fk) + ", -1, 1, 2300, 80, 18.4)");
        TDmKLVWydrukDok& m = Drukuj(fk);
        // The currency view is created before the preparation, because the preparation adjusts an
        // existing view. The view holds a separate document with a breakdown of its own.
        m.FDokument->InicjujDokumentWalutowy(nullptr, false, false);
        TDmKLVRozbicieDok* waluta = m.FDokument->GetDokumentWalutowy()->Dokument->GetRozbicie();
        // The view's breakdown is copied before the preparation changes it. The case with rate 0
        // needs this copy to show that nothing was converted.
        const TWiersze wlasne = Wiersze(waluta);
        m.PrzygotujDaneWydruku();
        // The home breakdown is the split in either case.
        const TWiersze domowe = p.Zapisane ? TWiersze{{1, 80, 18.4}} : TWiersze{{-1, 61.5, 0}};
        EXPECT_EQ(Wiersze(m.FDokument->GetRozbicie()), domowe);
        // Net and tax are divided by the rate and rounded to two places separately: 80 / 4.3 gives
        // 18.60 and 18.4 / 4.3 gives 4.28. An empty expected list means the view must match the
        // copy taken earlier.
        EXPECT_EQ(Wiersze(waluta), p.Waluta.empty() ? wlasne : p.Waluta);
    }
}

TEST_P(DaneWydruku, ACorrectionsCurrencyFiguresShowTheSplitAtItsRateAndEveryRateOfTheCorrection) {
    const int zal = Zapisany(33, -10, [](TDmKLVDokument& ADok) {
        ADok.SetNrDok("FZAL/6");
        ADok.SetInt("FakturaZaliczkowa", 1);
        ADok.SetRazem(40);
    });
    const int fk = Zapisany(33, -5, [](TDmKLVDokument& ADok) {
        ADok.SetInt("FakturaZaliczkowa", 2);
        ADok.SetDoZaplaty(61.5);
        ADok.GetPozycje()->Dodaj(1);
        ADok.GetPozycje()->UstawJakPZ(10, 10, 0, 0);
    });
    Rozlicz(fk, 0, zal, 33, 40);
    // The following document, in euro at 4.3, keeps a split of 30 net and
    // 2.40 tax at VAT id 7: 30 / 4.3 = 6.9767..., 2.4 / 4.3 = 0.5581...
    const int nast = Zapisany(35, 0, [](TDmKLVDokument& ADok) {
        ADok.SetInt("FakturaZaliczkowa", 2);
        ADok.SetWalIdPlatnosci(2);
        ADok.GetKursy()->SetWalId(0, 2);
        ADok.GetKursy()->SetKurs(0, 4.3L);
    });
    Sesja->Exec("insert into DokRozbicieZaplaty (DokId, SklepId, VatId, Stawka, Netto, Podatek) values (" +
                IntToStr(nast) + ", -1, 7, 800, 30, 2.4)");
    // The second round leaves the correction without a currency view. The following document's
    // view must still receive the correction's rates, so the exchange cannot depend on both views
    // being there.
    for (const bool walutaKorekty : {true, false}) {
        SCOPED_TRACE(walutaKorekty ? "the correction has a currency view" : "only the following document has one");
        TDmKLVWydrukDok& m = Drukuj(Zapisany(34, 0, [&](TDmKLVDokument& ADok) { ADok.SetPoprzedniDokId(fk); }));
        m.FDokument->GetPozycje()->Dodaj(2);
        m.FDokument->GetPozycje()->UstawJakPZ(10, 1, 0, 0);
        if (walutaKorekty) m.FDokument->InicjujDokumentWalutowy(nullptr, false, false);
        TDmKLVDokument* powiazany = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        powiazany->Odczytaj(nast);
        powiazany->InicjujDokumentWalutowy(nullptr, false, false);
        TDmKLVDokument* faktura = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        faktura->Odczytaj(fk);
        m.FDokumentPowiazany = powiazany;
        m.FFaktura = faktura;
        // The correction's rate is read before the preparation, since afterwards its breakdown
        // also holds rate 7. If it were 7 from the start, the two documents would share one rate
        // and the checks below would prove nothing.
        const int vatKorekty = m.FDokument->GetRozbicie()->Wiersze().at(0).VatId;
        ASSERT_NE(vatKorekty, 7);
        m.PrzygotujDaneWydruku();
        const std::vector<int> wszystkie = Stawki(m.FDokument->GetRozbicie());
        ASSERT_EQ(wszystkie.size(), 2u);
        TDmKLVRozbicieDok* wp = powiazany->GetDokumentWalutowy()->Dokument->GetRozbicie();
        EXPECT_EQ(Stawki(wp), wszystkie);
        // The test does not assume which of the two rates comes first. The row of VAT id 7 is
        // found, and 1 - i7 is then the other row.
        const int i7 = wp->Wiersze()[0].VatId == 7 ? 0 : 1;
        // 6.9767 rounds to 6.98 and 0.5581 to 0.56, at the following document's own rate of 4.3.
        EXPECT_EQ(Mln(wp->GetNetto(i7)), 6.98);
        EXPECT_EQ(Mln(wp->GetPodatek(i7)), 0.56);
        EXPECT_EQ(Mln(wp->GetNetto(1 - i7)), 0);  // a rate only the correction has
        if (walutaKorekty) {
            // When the correction has a currency view, that view shows the same rates in the same
            // order as the home breakdown.
            EXPECT_EQ(Stawki(m.FDokument->GetDokumentWalutowy()->Dokument->GetRozbicie()), wszystkie);
        }
        m.FFaktura = nullptr;
    }
}

TEST_P(DaneWydruku, AForeignCurrencySaleNamesItsCurrencyAndItsCorrectionTheOneItStores) {
    const int fv = Zapisany(33, 0, [](TDmKLVDokument& ADok) { ADok.SetInt("WalId", 2); });
    const int wydanie = Zapisany(1);
    Rozlicz(fv, 0, wydanie, 1, 0);
    // The four cases cross the kind of document with the presence of a currency view. The sale
    // gets its symbol from the currency set on it, the correction from its stored text, and
    // without a view neither source is used.
    const struct {
        int Typ;
        bool Walutowy;
        const char* Symbol;  // without a currency view the Euro sign stays
    } przypadki[] = {{33, true, "EUR"}, {33, false, "€"}, {34, true, "E"}, {34, false, "€"}};
    for (const auto& p : przypadki) {
        TDmKLVWydrukDok* m = nullptr;
        if (p.Typ == 33) {
            m = &Drukuj(fv);
        } else {
            TDmKLVDokument* korekta = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
            korekta->OtworzNowy();
            korekta->SetTypDok(34);
            // The stored text E differs from both EUR and the Euro sign, so the result shows that
            // the correction took its symbol from here.
            korekta->SetTekst(121, "E");
            m = &Drukuj(korekta);
            TDmKLVDokument* nastepny = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
            nastepny->OtworzNowy();
            nastepny->SetTypDok(35);
            m->FDokumentPowiazany = nastepny;
        }
        if (p.Walutowy) m->FDokument->InicjujDokumentWalutowy(nullptr, false, false);
        m->PrzygotujDaneWydruku();
        EXPECT_EQ(S(m->FSymbolWaluty), p.Symbol) << p.Typ << " " << p.Walutowy;
        if (p.Typ == 33) {
            // The code of the rate's currency is filled only along with the view; without one it
            // stays empty, while the symbol keeps its default.
            EXPECT_EQ(S(m->FKodWalutyKursu), p.Walutowy ? "EUR" : "") << p.Walutowy;
        }
    }
}

// Runs each test of the fixture once for every engine name, so all the expectations, including the
// raw SQL and its date texts, have to hold on every engine listed.
INSTANTIATE_TEST_SUITE_P(Engines, DaneWydruku, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
