// A cash document's currency list built from its currency amounts and the
// database's currencies, and a safe operation's denominations, on SQLite and
// on PostgreSQL.
#include <string>
#include <vector>

#include "exchange/print/TKLVListaWalutWydruku.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TKLVNominaly.h"
#include "outside/business/TKLVWalutyDokumentu.h"

using namespace wydruktest;

namespace {

// The demo database holds PLN (1), EUR (2) and USD (3); the tests add CHF
// (4) and write the euro's code in small letters, so that it sorts last on
// either engine and still goes to the front.
class ListaWalutBazy : public TWydrukBazy {
protected:
    void SetUp() override {
        TWydrukBazy::SetUp();
        Sesja->Exec("insert into Waluta (WalId, Kod, Nazwa, Kurs, Aktywny) values (4, 'CHF', 'frank', 4.5, 1)");
        Sesja->Exec("update Waluta set Kod = 'eur' where WalId = 2");
        Waluty = std::make_unique<TKLVWalutyDokumentu>(Wykazy);
    }
    void TearDown() override {
        WyczyscListeWalut(&Lista);
        TWydrukBazy::TearDown();
    }
    bool Przygotuj(const TDmKLVDokKursy* AKursy, int APozycjaPLN, TDateTime AData = EncodeDate(2026, 3, 10)) {
        return PrzygotujListeWalut(Lista, *Waluty, AKursy, AData, true, APozycjaPLN, 29, 1, Ansi("złoty"), "PLN");
    }
    // Each row as "code amount/rate/amount in PLN/date/table".
    std::vector<std::string> Wiersze() const {
        std::vector<std::string> w;
        for (const TKLVDrukWalRec* r : Lista)
            w.push_back(S(r->Kod) + " " + S(FloatToStr(static_cast<double>(r->KwotaWal))) + "/" +
                        S(FloatToStr(static_cast<double>(r->Kurs))) + "/" +
                        S(FloatToStr(static_cast<double>(r->KwotaPLN))) + "/" +
                        (r->DataKursu < 0.1 ? std::string("-") : S(FormatDateTime("yyyy-mm-dd", r->DataKursu))) + "/" +
                        S(r->NrTabeli));
        return w;
    }

    std::unique_ptr<TKLVWalutyDokumentu> Waluty;
    TKLVListaWalut Lista;
};

TEST_P(ListaWalutBazy, OneRowPerCurrencyTheDocumentCarriesInTheDatabasesOrderWithTheEuroFirst) {
    Waluty->Dodaj({3, 41, 10, 4.1L});
    Waluty->Dodaj({2, 430, 100, 4.3L});
    Waluty->Dodaj({4, 0, 0, 4.5L});    // both amounts 0: no row
    Waluty->Dodaj({3, 99, 99, 9.9L});  // the first entry of a currency counts
    Waluty->Dodaj({1, 5, 5, 1});       // the home currency gets only its own row
    Waluty->Dodaj({9, 7, 7, 7});       // a currency the database does not hold
    auto dok = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    dok->OtworzNowy();
    TDmKLVDokKursy* kursy = dok->GetKursy();
    kursy->SetWalId(0, 3);
    kursy->SetData(0, EncodeDate(2026, 3, 9));
    kursy->SetNrTabeli(0, "048/A/NBP/2026");

    const struct {
        int PozycjaPLN;
        std::vector<std::string> Wiersze;
    } przypadki[] = {
        {1, {"eur 100/4,3/430/-/", "USD 10/4,1/41/2026-03-09/048/A/NBP/2026", "PLN 29/1/29/-/"}},
        {-1, {"PLN 29/1/29/-/", "eur 100/4,3/430/-/", "USD 10/4,1/41/2026-03-09/048/A/NBP/2026"}},
        {0, {"eur 100/4,3/430/-/", "USD 10/4,1/41/2026-03-09/048/A/NBP/2026"}},
    };
    for (const auto& p : przypadki) {
        WyczyscListeWalut(&Lista);
        EXPECT_TRUE(Przygotuj(kursy, p.PozycjaPLN));
        EXPECT_EQ(Wiersze(), p.Wiersze) << p.PozycjaPLN;
    }
}

TEST_P(ListaWalutBazy, WithoutTheDocumentsRatesTheRateTableOfTheDayGivesDateAndTable) {
    Sesja->Exec(
        "insert into KursWaluty (WalId, Data, Kurs, NrTabeli) values (3, '2026-03-06 00:00:00', 4.05, "
        "'046/A'), (3, '2026-03-12 00:00:00', 4.2, '050/A')");
    Waluty->Dodaj({3, 41, 10, 4.1L});
    Waluty->Dodaj({4, 45, 10, 4.5L});
    EXPECT_TRUE(Przygotuj(nullptr, 1));
    // The row keeps the document's own rate; the euro-less CHF has no table
    // row, so neither date nor table.
    EXPECT_EQ(Wiersze(),
              (std::vector<std::string>{"CHF 10/4,5/45/-/", "USD 10/4,1/41/2026-03-06/046/A", "PLN 29/1/29/-/"}));
}

TEST_P(ListaWalutBazy, ADocumentWithoutCurrencyAmountsLeavesTheListUntouched) {
    Waluty->Dodaj({3, 0, 0, 4.1L});
    DodajWaluteDoListy(Lista, 7, "x", "XXX", 1, 1, 1, 0, "", -1);
    EXPECT_FALSE(Przygotuj(nullptr, -1));
    EXPECT_EQ(Wiersze(), (std::vector<std::string>{"XXX 1/1/1/-/"}));
}

TEST_P(ListaWalutBazy, ACashDocumentsKindChoiceFillsTheListWithTheHomeCurrencyRestLast) {
    struct TPrzypadek {
        int RodzajPlatnosci, FormaPlat;
        bool ZWalutami;
        const char* Szablon;
        std::vector<std::string> Wiersze;  // empty: no list
    };
    const TPrzypadek przypadki[] = {
        // Paid 500 in, 471 of it in currencies: the rest 29 is the home row.
        {0, 0, true, "KP", {"eur 100/4,3/430/-/", "USD 10/4,1/41/-/", "PLN 29/1/29/-/"}},
        // Paid out: the payment counts negative.
        {1, 0, true, "KW", {"eur 100/4,3/430/-/", "USD 10/4,1/41/-/", "PLN -971/1/-971/-/"}},
        {0, 0, false, "KP", {}},
        // A transfer prints no currency list.
        {0, 1, true, "PLP", {}},
    };
    for (const TPrzypadek& p : przypadki) {
        auto d = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        d->OtworzNowy();
        d->SetTypDok(51);
        d->SetData(EncodeDate(2026, 3, 10));
        d->SetInt("RodzajPlatnosci", p.RodzajPlatnosci);
        d->SetInt("FormaPlat", p.FormaPlat);
        d->SetLiczba("Zaplacono", 500);
        if (p.ZWalutami) {
            d->GetWaluty()->Dodaj({3, 41, 10, 4.1L});
            d->GetWaluty()->Dodaj({2, 430, 100, 4.3L});
        }
        TDmKLVWydrukDok m(d.get(), false);
        m.WczytajDaneDokumentu();
        int rodzaj = 0, scalanie = 0;
        AnsiString szablon;
        m.UstalRodzajWydruku(rodzaj, scalanie, szablon);
        EXPECT_EQ(S(szablon), p.Szablon);
        if (p.Wiersze.empty()) {
            EXPECT_EQ(m.FListaWalut, nullptr) << p.Szablon;
            continue;
        }
        ASSERT_NE(m.FListaWalut, nullptr) << p.Szablon;
        Lista.swap(*m.FListaWalut);
        EXPECT_EQ(Wiersze(), p.Wiersze) << p.Szablon;
        EXPECT_EQ(S(Lista.back()->Nazwa), "złoty");
        WyczyscListeWalut(&Lista);
    }
}

TEST_P(ListaWalutBazy, ASafeOperationReadsItsOwnDenominationsInTheirOrder) {
    TDmKLVDokument* d = ZapisanyDokument(140, [](TDmKLVDokument&) {});
    d->SetInt("TypOperacjiSejfowej", 1);
    const AnsiString id = IntToStr(d->GetId());
    Sesja->Exec("insert into DokNominal (DokId, SklepId, Kolejnosc, Symbol, Nominal, Ilosc) values (" + id +
                ", -1, 2, 'PLN', 50, 3), (" + id + ", -1, 1, 'PLN', 200, 1), (" + id + ", -1, 3, 'EUR', 20, 4), (" +
                id + ", 7, 1, 'PLN', 10, 9)");
    TDmKLVWydrukDok& m = Drukuj(d);
    int rodzaj = 0, scalanie = 0;
    AnsiString szablon;
    m.UstalRodzajWydruku(rodzaj, scalanie, szablon);
    EXPECT_EQ(S(szablon), "SW");
    ASSERT_NE(m.FNominaly, nullptr);
    EXPECT_EQ(S(m.FNominaly->GetSymbolWaluty(0)), "PLN");
    ASSERT_NE(m.FNominalyWaluty, nullptr);
    // Another shop's count of the same document number is not this one's.
    ASSERT_EQ(m.FNominalyWaluty->size(), 2u);
    EXPECT_EQ((*m.FNominalyWaluty)[0].Wartosc, 200);
    EXPECT_EQ((*m.FNominalyWaluty)[1].Ilosc, 3);
    EXPECT_EQ(m.FNominaly->GetNominalyWaluty("EUR")->size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListaWalutBazy, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
