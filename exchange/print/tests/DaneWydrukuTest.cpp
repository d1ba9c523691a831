// The print data gathered before the bands are read, over documents of the
// demo database on SQLite and on PostgreSQL: which stocktaking positions
// print and the sums they make, the country of the transaction, and a
// duplicate's payment as at the issue date.
#include <string>
#include <vector>

#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;

namespace {

class DaneWydruku : public TWydrukBazy {
protected:
    // A stocktake of four positions at price 10: goods 1 counted even
    // (5 of 5), goods 2 short (3 of 5), goods 3 over (7 of 2), goods 1
    // missing (0 of 4). Only goods 1 has a first index.
    TDmKLVDokument* Remanent() {
        Sesja->Exec("update Towar set Indeks1 = 'SWW-1' where TowId = 1");
        Sesja->Exec("update Towar set Indeks1 = '' where TowId in (2, 3)");
        Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->OtworzNowy();
        d->SetTypDok(16);
        const struct {
            int Tow;
            double Plus, Minus;
        } pozycje[] = {{1, 5, 5}, {2, 3, 5}, {3, 7, 2}, {1, 0, 4}};
        for (const auto& p : pozycje) {
            d->GetPozycje()->Dodaj(p.Tow);
            d->GetPozycje()->UstawJakPZ(10, p.Plus, 0, p.Minus);
        }
        return d;
    }
    static std::vector<int> Wybrane(const TDmKLVWydrukDok& AModul) {
        std::vector<int> w;
        for (int i = 0; i < 4; ++i)
            if (AModul.FPozycjeWydruku.Contains(i)) w.push_back(i);
        return w;
    }
};

TEST_P(DaneWydruku, AStocktakePrintsThePositionsItsOptionsChoose) {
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

TEST_P(DaneWydruku, PrintedStocktakePositionsAreSummedByWhetherTheirGoodsHaveAFirstIndex) {
    TDmKLVWydrukDok& m = Drukuj(Remanent());
    m.FRozniceRemanentu = 2;
    m.FTylkoNiezerowe = 0;
    m.PrzygotujDaneWydruku();
    // Printed: goods 2 (3 at 10), goods 3 (7 at 10), goods 1 (0 counted).
    EXPECT_EQ(static_cast<double>(m.FIloscZSWW), 0);
    EXPECT_EQ(static_cast<double>(m.FNettoZSWW), 0);
    EXPECT_EQ(static_cast<double>(m.FIloscBezSWW), 10);
    EXPECT_EQ(static_cast<double>(m.FNettoBezSWW), 100);
    // A second preparation starts the sums again.
    m.FRozniceRemanentu = 3;
    m.PrzygotujDaneWydruku();
    EXPECT_EQ(static_cast<double>(m.FIloscZSWW), 5);
    EXPECT_EQ(static_cast<double>(m.FNettoZSWW), 50);
    EXPECT_EQ(static_cast<double>(m.FIloscBezSWW), 10);
    EXPECT_FALSE(Wykazy->GetBuforTowarow()->GetZablokowany());
}

TEST_P(DaneWydruku, TheCountryOfTheTransactionIsNamedByTheDocumentsCode) {
    const struct {
        const char* Kod;
        const char* Nazwa;
    } przypadki[] = {{" DE ", "Niemcy"}, {"XX", ""}, {"", ""}};
    for (const auto& p : przypadki) {
        TDmKLVDokument* d = ZapisanyDokument(33, [&](TDmKLVDokument& ADok) { ADok.SetTekst(111, p.Kod); });
        TDmKLVWydrukDok& m = Drukuj(d);
        m.PrzygotujDaneWydruku();
        EXPECT_EQ(S(m.FNazwaKrajuTransakcji), p.Nazwa) << p.Kod;
    }
}

TEST_P(DaneWydruku, ADuplicateKnowsWhatWasPaidByTheIssueDay) {
    TDmKLVDokument* d = ZapisanyDokument(33, [](TDmKLVDokument& ADok) {
        ADok.SetData(EncodeDate(2026, 6, 1));
        ADok.SetLiczba("Razem", 100);
    });
    const AnsiString id = IntToStr(d->GetId());
    Sesja->Exec("insert into Zaplata (DokId, Kwota, Data) values (" + id + ", 30, '2026-06-01 18:00:00'), (" + id +
                ", 50, '2026-06-03 09:00:00')");
    TDmKLVWydrukDok& oryginal = Drukuj(d);
    oryginal.PrzygotujDaneWydruku();
    EXPECT_EQ(static_cast<double>(oryginal.FZaplaconoNaDzienWystawienia), 0);
    TDmKLVWydrukDok& duplikat = Drukuj(d);
    duplikat.FDuplikat = true;
    duplikat.PrzygotujDaneWydruku();
    EXPECT_EQ(static_cast<double>(duplikat.FZaplaconoNaDzienWystawienia), 30);
    EXPECT_EQ(static_cast<double>(duplikat.FPozostaloNaDzienWystawienia), 70);
}

INSTANTIATE_TEST_SUITE_P(Engines, DaneWydruku, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
