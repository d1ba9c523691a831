// What a flat-rate farmer's invoice gathers from the purchases it settles,
// how a restaurant's document folds its positions into services, and the
// commission rows of a bank settlement, on SQLite and on PostgreSQL.
#include <algorithm>
#include <tuple>

#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"

using namespace wydruktest;

namespace {

// The tests build documents, hand them to a TDmKLVWydrukDok and check what its preparation step
// derives from them: a currency rate, a collective document, folded services and extra settlement
// rows. Documents that must be found through the database go through Zapisz, get linked by Rozlicz
// and are loaded again by Odczytaj; those needed only in memory come from Nowy. Flags and amounts
// are often set on the loaded object just before printing, so they never reach the database.
// Dokumenty owns every document, and loops over cases drop Modul at the end of each pass. Small
// value types with equality and stream output let whole position lists be compared at once.
struct TPozycja {
    int TowId;
    double Ilosc;
    // Quantities are compared exactly, with no tolerance, so expected values should be numbers a
    // double holds precisely, such as 2 or -11.
    bool operator==(const TPozycja&) const = default;
};
// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of TPozycja; without it the report would show raw bytes.
std::ostream& operator<<(std::ostream& AStrumien, const TPozycja& APozycja) {
    return AStrumien << "(" << APozycja.TowId << ", " << APozycja.Ilosc << ")";
}

// Keeps document order, so comparing the result with a vector checks the order and the number of
// positions as well as their contents.
std::vector<TPozycja> Pozycje(const TDmKLVPozycjeDok& APozycje) {
    std::vector<TPozycja> wynik;
    for (int i = 0; i < APozycje.GetIloscPozycji(); ++i)
        wynik.push_back({APozycje.Pozycja(i).TowId, APozycje.Pozycja(i).Ilosc});
    return wynik;
}

// The vector holds unique_ptrs, so its growth moves only the pointers: a document returned by
// Odczytaj or Nowy keeps its address while later ones are added.
class DokumentZbiorczyIUslugi : public TWydrukBazy {
protected:
    // A stored document of ATyp numbered ANr, with one position of ATowId
    // moving AIlosc when ATowId is given; AUstaw fills its columns.
    template <typename F>
    int Zapisz(int ATyp, const char* ANr, int ATowId, double AIlosc, F AUstaw) {
        // AUstaw runs after the type, number, date and position are set and before ZapiszZmiany,
        // so it can override any of them and its changes are stored. An exception before the
        // push_back destroys the document, as d still owns it.
        auto d = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        d->OtworzNowy();
        d->SetTypDok(ATyp);
        d->SetNrDok(ANr);
        d->SetData(EncodeDate(2026, 6, 1));
        if (ATowId > 0) {
            d->GetPozycje()->Dodaj(ATowId);
            // The price is 10 throughout, which lets the collective document test expect a net of
            // quantity times 10: 2 pieces give 20.
            d->GetPozycje()->UstawJakPZ(10, AIlosc, 0, 0);
        }
        AUstaw(*d);
        d->ZapiszZmiany();
        // Read after saving, because this id is what Rozlicz writes into settlement rows and what
        // Odczytaj loads by.
        const int id = d->GetId();
        Dokumenty.push_back(std::move(d));
        return id;
    }
    // With the default ATowId of -1 the document is stored without positions, which suits
    // payments, invoices and replicas.
    int Zapisz(int ATyp, const char* ANr, int ATowId = -1, double AIlosc = 0) {
        return Zapisz(ATyp, ANr, ATowId, AIlosc, [](TDmKLVDokument&) {});
    }
    // ADokId settles ARozliczane (id, type), in this order; AKolumny adds
    // ", column = value" pairs for every row.
    void Rozlicz(int ADokId, const std::vector<std::pair<int, int>>& ARozliczane, const AnsiString& AKolumny = "",
                 const AnsiString& AWartosci = "") {
        // Nr is the index in ARozliczane, starting at 0, so the vector's order becomes the row
        // order. AKolumny and AWartosci are pasted in unchanged: each must begin with a comma, and
        // both must name the same number of columns.
        for (size_t i = 0; i < ARozliczane.size(); ++i)
            Sesja->Exec("insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok" + AKolumny +
                        ") values (" + IntToStr(ADokId) + ", -1, " + IntToStr(static_cast<int>(i)) + ", " +
                        IntToStr(ARozliczane[i].first) + ", -1, " + IntToStr(ARozliczane[i].second) + AWartosci + ")");
    }
    // Each call creates a separate object for the stored row, so flags set on one loaded copy do
    // not show in another. The returned pointer is owned by Dokumenty and must not be deleted.
    TDmKLVDokument* Odczytaj(int AId) {
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->Odczytaj(AId);
        return d;
    }
    // Nothing here is saved, so the document cannot be reached by a database lookup, only through
    // the pointer. The type is set before AUstaw, which can therefore add positions to a document
    // that already has its type.
    template <typename F>
    TDmKLVDokument* Nowy(int ATyp, F AUstaw) {
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->OtworzNowy();
        d->SetTypDok(ATyp);
        AUstaw(*d);
        return d;
    }
    // Appends a position of ATowId at VAT rate AStawka worth ANetto net.
    static void Dodaj(TDmKLVDokument& ADok, int ATowId, int AStawka, double ANetto) {
        TDmKLVPozycjeDok* p = ADok.GetPozycje();
        p->Dodaj(ATowId);
        // Rates are in hundredths of a percent: 800 is 8% and 2300 is 23%.
        p->SetStawka(AStawka);
        // The quantity is 1, so price and value are the same number and tests can read a
        // position's net straight from ANetto.
        p->UstawJakFakturePrzezWartosc(ANetto, ANetto, 1, 0, 0);
    }
};

// --- The rate of a flat-rate farmer's invoice ---------------------------------

TEST_P(DokumentZbiorczyIUslugi, AFarmersInvoiceTakesItsRateFromItselfOrItsRateDocument) {
    // The first date is the one written in text 277, the second is the document's own DataDod.
    // "20260605101500000" gives June 5, while "5 czerwca" cannot be parsed and falls back to June
    // 7.
    const TDateTime czerwiec5 = EncodeDate(2026, 6, 5), czerwiec7 = EncodeDate(2026, 6, 7);
    struct {
        const char* Nazwa;
        bool Waluta;       // the purchase is paid in euros
        const char* Data;  // text 277
        bool VatRR;
        // A follower counts as the rate document only when it has type 39 and is active. The third
        // case lists an inactive 39, an active 5 and an active 39 and expects 4.1; the fourth has
        // only an inactive 39 and ends with the rate 1.
        std::vector<std::pair<int, bool>> Nastepne;  // following (type, active)
        long double Kurs;
        const char* Kod;
        const char* Symbol;
        const char* Tabela;
        // Zero means that the case makes no claim about this date, and the check below is skipped.
        TDateTime DataDod;
    } const przypadki[] = {
        // Even "EUR" replaces the euro sign here.
        {"own rate", true, "20260605101500000", false, {}, 4.3L, "EUR", "EUR", "NBP/1", czerwiec5},
        {"own rate, unreadable table date", true, "5 czerwca", false, {}, 4.3L, "EUR", "EUR", "NBP/1", czerwiec7},
        {"rate document", false, "", false, {{39, false}, {5, true}, {39, true}}, 4.1L, "USD", "USD", "K/2", 0},
        {"home currency", false, "", false, {{39, false}}, 1.0L, "PLN", "PLN", "NBP/1", 0},
        {"flat-rate farmer", true, "20260605101500000", true, {}, 1.0L, "", "\x80", "", 0},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.Nazwa);
        const int id = Zapisz(31, "FR/1", -1, 0, [&](TDmKLVDokument& ADok) {
            if (c.Waluta) {
                // The payment currency and the entry at index 0 both name currency 2. The rate's
                // date, June 4, differs from the two table dates, so a mix-up between FDataKursu
                // and FDataDodKursu would show.
                ADok.SetWalIdPlatnosci(2);
                ADok.GetKursy()->SetWalId(0, 2);
                ADok.GetKursy()->SetKurs(0, 4.3L);
                ADok.GetKursy()->SetData(0, EncodeDate(2026, 6, 4));
            }
            ADok.SetDataDod(czerwiec7);
            ADok.SetTekst(276, "NBP/1");
            ADok.SetTekst(277, Ansi(c.Data));
        });
        TDmKLVDokument* dok = Odczytaj(id);
        // Set on the loaded copy only. With the flag on, even a purchase in euros keeps the rate 1
        // and gets no code or table number.
        dok->SetInt("FakturaVatRR", c.VatRR ? 1 : 0);
        for (const auto& [typ, aktywny] : c.Nastepne)
            dok->DodajDokumentNastepny(Nowy(typ, [&, aktywny = aktywny](TDmKLVDokument& ADok) {
                // The inactive follower carries the rate 9 and CHF, so picking it by mistake
                // changes the rate, the code and the table number together.
                ADok.SetAktywny(aktywny);
                ADok.SetNrDok(aktywny ? "K/2" : "K/1");
                ADok.SetKwota(10, aktywny ? 4.1L : 9);
                ADok.SetData("DataPom", EncodeDate(2026, 6, 2));
                ADok.SetTekst(18, aktywny ? "USD" : "CHF");
            }));
        TDmKLVWydrukDok& m = Drukuj(dok);
        // The document's data is loaded before the preparation that depends on its type; this is
        // the one test that makes both calls.
        m.WczytajDaneDokumentu();
        m.PrzygotujDaneTypuDokumentu();
        EXPECT_DOUBLE_EQ(static_cast<double>(m.FKurs), static_cast<double>(c.Kurs));
        EXPECT_EQ(S(m.FKodWalutyKursu), c.Kod);
        // Compared as raw bytes, since one expected symbol is the single byte 0x80, the euro sign
        // in Windows-1250.
        EXPECT_EQ(m.FSymbolWaluty, AnsiString(c.Symbol));
        EXPECT_EQ(S(m.FNrTabeliKursu), c.Tabela);
        if (c.DataDod != 0) {
            EXPECT_EQ(m.FDataDodKursu, c.DataDod);
        }
        // Having followers is not enough: the home currency case has one too, and only a rate
        // other than 1 shows that a follower was used. The date then comes from its DataPom.
        if (!c.Nastepne.empty() && c.Kurs != 1.0L) {
            EXPECT_EQ(m.FDataKursu, EncodeDate(2026, 6, 2));
        }
        if (c.Waluta && !c.VatRR) {
            EXPECT_EQ(m.FDataKursu, EncodeDate(2026, 6, 4));
        }
        Modul.reset();
    }
}

// --- The collective document -------------------------------------------------

TEST_P(DokumentZbiorczyIUslugi, TheCollectiveDocumentGathersThePurchasesWithTheSignsOfItsKind) {
    // Purchases of goods 1 to 4 (2 a replica's), a delivery of goods 5.
    const int pz = Zapisz(2, "PZ/1", 1, 2), pzk = Zapisz(26, "PZK/1", 2, 3), kor = Zapisz(4, "KPZ/1", 3, 5),
              wz = Zapisz(5, "WZ/1", 5, 7), wzor = Zapisz(2, "PZ/2", 4, 11);
    // The replica has no positions itself. Its previous document leads to PZ/2, which is where the
    // expected 11 of goods 4 come from.
    const int replika = Zapisz(65, "R/1", -1, 0, [&](TDmKLVDokument& ADok) { ADok.SetPoprzedniDokId(wzor); });
    // Without the flag, type 31 gathers only the plain purchase and the replica, while type 32
    // also takes types 26 and 4 and reverses the purchases: 2 becomes -2. With the flag both
    // gather all four, and type 32 is the exact negative of type 31, so goods 3 goes from -5 to 5.
    // Goods 5, from the type 5 document, must never appear.
    const struct {
        int Typ;
        bool VatRR;
        int TypZbiorczego;
        std::vector<TPozycja> Oczekiwane;
    } przypadki[] = {
        {31, false, 2, {{1, 2}, {4, 11}}},
        {32, false, 4, {{1, -2}, {2, 3}, {3, -5}, {4, -11}}},
        {31, true, 2, {{1, 2}, {2, 3}, {3, -5}, {4, 11}}},
        {32, true, 4, {{1, -2}, {2, -3}, {3, 5}, {4, -11}}},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(testing::Message() << c.Typ << (c.VatRR ? " RR" : ""));
        // A new invoice for each case keeps the settlement rows apart; reusing one would pile up
        // five more rows on every pass.
        const int fr = Zapisz(c.Typ, "FR/2");
        // Listed out of goods order: the collective document orders them.
        Rozlicz(fr, {{kor, 4}, {wz, 5}, {replika, 65}, {pzk, 26}, {pz, 2}});
        TDmKLVDokument* dok = Odczytaj(fr);
        dok->SetInt("FakturaVatRR", c.VatRR ? 1 : 0);
        // Each amount gets a value of its own, from 10 to 120, so the checks below can tell an
        // amount that is carried over (12 gives 120) from one that is not (1 gives 0).
        for (int nr = 1; nr <= 12; ++nr) dok->SetKwota(nr, nr * 10);
        TDmKLVWydrukDok& m = Drukuj(dok);
        m.PrzygotujDaneTypuDokumentu();
        ASSERT_NE(m.FDokumentZbiorczy, nullptr);
        EXPECT_EQ(m.FDokumentZbiorczy->GetTypDok(), c.TypZbiorczego);
        // The printout's positions are the collective document's.
        EXPECT_EQ(m.GetPozycje(), m.FDokumentZbiorczy->GetPozycje());
        // Compares contents and order, so the rows settled in the order 3, 5, 4, 2, 1 have to come
        // out sorted by goods.
        EXPECT_EQ(Pozycje(*m.GetPozycje()), c.Oczekiwane);
        EXPECT_EQ(m.FDokumentZbiorczy->GetKwota(1), 0);
        EXPECT_EQ(m.FDokumentZbiorczy->GetKwota(12), 120);
        double netto = 0;
        // For the first case this is (2 + 11) * 10 = 130, for the second (-2 + 3 - 5 - 11) * 10 =
        // -150, so the sign of every quantity has to reach the net.
        for (const TPozycja& p : c.Oczekiwane) netto += p.Ilosc * 10;
        EXPECT_DOUBLE_EQ(m.FDokumentZbiorczy->GetNetto(), netto);
        Modul.reset();
    }
    // A price list prints the invoice's own positions.
    TDmKLVDokument* dok = Odczytaj(Zapisz(31, "FR/3"));
    // Built directly rather than through Drukuj, in order to pass true as the second argument.
    Modul = std::make_unique<TDmKLVWydrukDok>(dok, true);
    Modul->PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(Modul->FDokumentZbiorczy, nullptr);
}

TEST_P(DokumentZbiorczyIUslugi, ACollectedPurchaseInACurrencyGivesTheCollectiveDocumentItsRate) {
    // The inner lambda captures the rate by value because it is called after the outer one has
    // returned; a reference to AKurs would dangle by then.
    auto walutowy = [](long double AKurs) {
        return [AKurs](TDmKLVDokument& ADok) {
            ADok.SetWalIdPlatnosci(2);
            ADok.GetKursy()->SetWalId(0, 2);
            ADok.GetKursy()->SetKurs(0, AKurs);
            ADok.SetInt("RodzajZakupu", 2);
        };
    };
    const int pz = Zapisz(2, "PZ/7", 1, 1, walutowy(4.25L));
    const int dostawa = Zapisz(2, "PZ/8", 2, 1, walutowy(4.5L));
    // A correction in home currency of a purchase in euros.
    const int kor = Zapisz(4, "KPZ/8", 2, -1, [&](TDmKLVDokument& ADok) { ADok.SetPoprzedniDokId(dostawa); });
    // The correction holds no rate, so 4.5 can only be found by following its previous document to
    // PZ/8. The purchase settled directly gives its rate of 4.25 but not its RodzajZakupu: it was
    // stored with 2, yet 0 is expected.
    const struct {
        int Rozliczany, Typ;
        long double Kurs;
        int RodzajZakupu;  // a corrected purchase's kind comes with its rate
    } przypadki[] = {{pz, 2, 4.25L, 0}, {kor, 4, 4.5L, 2}};
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.Typ);
        const int fr = Zapisz(32, "KFR/1");
        Rozlicz(fr, {{c.Rozliczany, c.Typ}});
        // The printout starts from a freshly loaded invoice, so the purchase's rate has to be
        // found through the settlement row.
        TDmKLVWydrukDok& m = Drukuj(Odczytaj(fr));
        m.PrzygotujDaneTypuDokumentu();
        ASSERT_NE(m.FDokumentZbiorczy, nullptr);
        EXPECT_DOUBLE_EQ(static_cast<double>(m.FDokumentZbiorczy->GetKursy()->GetKurs(0)), static_cast<double>(c.Kurs));
        EXPECT_TRUE(m.FDokumentZbiorczy->CzyZainicjowanoDokumentWalutowy());
        EXPECT_EQ(m.FDokumentZbiorczy->GetRodzajZakupu(), c.RodzajZakupu);
        Modul.reset();
    }
    // Without a currency the collective document has no currency view.
    const int fr = Zapisz(31, "FR/9");
    Rozlicz(fr, {{Zapisz(2, "PZ/9", 1, 1), 2}});
    TDmKLVWydrukDok& m = Drukuj(Odczytaj(fr));
    m.PrzygotujDaneTypuDokumentu();
    EXPECT_FALSE(m.FDokumentZbiorczy->CzyZainicjowanoDokumentWalutowy());
}

TEST_P(DokumentZbiorczyIUslugi, AFarmersCorrectionNamesTheFarmersInvoiceItsPurchaseWasSettledBy) {
    // The path to follow is long: KFR/3 settles KPZ/3, whose previous document is PZ/3, and the
    // documents settling PZ/3 are then searched for one of type 31. KP/3 comes first but has the
    // wrong type, and FR/5 comes too late, which leaves FR/4.
    const int pz = Zapisz(2, "PZ/3", 1, 1);
    // The purchase was settled by a payment, then by the farmer's invoice.
    Rozlicz(Zapisz(51, "KP/3"), {{pz, 2}});
    Rozlicz(Zapisz(31, "FR/4"), {{pz, 2}});
    Rozlicz(Zapisz(31, "FR/5"), {{pz, 2}});
    const int korekta = Zapisz(4, "KPZ/3", 1, -1, [&](TDmKLVDokument& ADok) { ADok.SetPoprzedniDokId(pz); });
    const int kfr = Zapisz(32, "KFR/3");
    Rozlicz(kfr, {{korekta, 4}});
    TDmKLVWydrukDok& m = Drukuj(Odczytaj(kfr));
    m.PrzygotujDaneTypuDokumentu();
    ASSERT_NE(m.FFaktura, nullptr);
    EXPECT_EQ(S(m.FFaktura->GetNrDok()), "FR/4");
    // The invoice that was found is kept in FFaktura alone and does not count as the related
    // document, which other steps treat as the second half of a correction.
    EXPECT_EQ(m.FDokumentPowiazany, nullptr);
    // The invoice itself names none.
    const int fr = Zapisz(31, "FR/6");
    // It settles the very same correction as KFR/3, so the empty FFaktura depends on the type, 31
    // instead of 32, and not on the linked data.
    Rozlicz(fr, {{korekta, 4}});
    TDmKLVWydrukDok& faktura = Drukuj(Odczytaj(fr));
    faktura.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(faktura.FFaktura, nullptr);
}

TEST_P(DokumentZbiorczyIUslugi, TheFarmersVatRateIsTheOneRateThatBearsTax) {
    // Rates of -1 and 0 do not count as taxed. {-1, 0, 2300} has one taxed rate and gives 2300;
    // {800, 2300} has two, and {-1} and the empty list have none, so these keep the configured
    // 700.
    const struct {
        std::vector<int> Stawki;
        short Oczekiwana;
    } przypadki[] = {
        {{800}, 800}, {{-1, 0, 2300}, 2300}, {{800, 2300}, 700}, {{-1}, 700}, {{}, 700},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.Stawki.size());
        TDmKLVDokument* dok = Nowy(31, [&](TDmKLVDokument& ADok) {
            for (size_t i = 0; i < c.Stawki.size(); ++i) Dodaj(ADok, static_cast<int>(i) + 1, c.Stawki[i], 100);
        });
        TDmKLVWydrukDok& m = Drukuj(dok);
        // Must be set before the preparation, which either replaces it or leaves it alone; 700
        // matches none of the positions' rates, so the two outcomes cannot be confused.
        m.FStawkaVat = 700;  // the configured rate
        m.PrzygotujDaneTypuDokumentu();
        EXPECT_EQ(m.FStawkaVat, c.Oczekiwana);
        Modul.reset();
    }
}

// --- Restaurant services -------------------------------------------------------

class UslugiGastro : public DokumentZbiorczyIUslugi {
protected:
    void SetUp() override {
        // The base set-up comes first because the inserts below need the session.
        DokumentZbiorczyIUslugi::SetUp();
        // The ids lie above 900 so that tests can tell services from ordinary goods by number.
        // Kind 0 is inserted with 902 before 901, so services appearing as 901, 902 proves that
        // Kolejnosc decides and not the order of insertion.
        Sesja->Exec(
            Ansi("insert into Towar (TowId, Kod, Nazwa, JmId, VatId, TypTowaru, Aktywny) values "
                 "(901, 'UG8', 'Usługa gastronomiczna', 1, 2, 2, 1), "
                 "(902, 'UG23', 'Usługa barowa', 1, 1, 2, 1)"));
        // Kind 0 folds the 8% and then the 23% positions, kind 1 only 23%.
        Sesja->Exec("insert into UslugaGastro (Rodzaj, Kolejnosc, TowId) values (0, 2, 902), (0, 1, 901), (1, 1, 902)");
    }

public:
    // Public because the stream operator below is a free function outside the class and has to
    // name this type.
    struct TUsluga {
        int TowId;
        double Ilosc, Netto;
        bool operator==(const TUsluga&) const = default;
    };

protected:
    // Works on a document before or after folding, since services are ordinary positions of the
    // same list.
    static std::vector<TUsluga> Uslugi(const TDmKLVPozycjeDok& APozycje) {
        std::vector<TUsluga> wynik;
        for (int i = 0; i < APozycje.GetIloscPozycji(); ++i) {
            const TKLVPozycjaDok& p = APozycje.Pozycja(i);
            wynik.push_back({p.TowId, p.Ilosc, p.Netto});
        }
        return wynik;
    }
};

std::ostream& operator<<(std::ostream& AStrumien, const UslugiGastro::TUsluga& AUsluga) {
    return AStrumien << "(" << AUsluga.TowId << ", " << AUsluga.Ilosc << ", " << AUsluga.Netto << ")";
}

TEST_P(UslugiGastro, ARestaurantDocumentFoldsThePositionsOfEachServicesRate) {
    // In the first case the nets at 800 add up to 10 + 2.5 = 12.5 for service 901, and 2300 gives
    // 5 for 902. Goods 4, at 500, matches no service and stays in front of them. In the second
    // case only 2300 is folded, so goods 1 and 3 remain as they were.
    const struct {
        const char* Nazwa;
        int Typ, Tryb;
        std::vector<std::pair<int, double>> Pozycje;  // (rate, net) of goods 1, 2 ...
        std::vector<std::tuple<int, double, double>> Oczekiwane;
    } przypadki[] = {
        {"kind 0", 33, 1, {{800, 10}, {2300, 5}, {800, 2.5}, {500, 1}}, {{4, 1, 1}, {901, 1, 12.5}, {902, 1, 5}}},
        {"kind 1", 36, 2, {{800, 10}, {2300, 5}, {800, 2.5}}, {{1, 1, 10}, {3, 1, 2.5}, {902, 1, 5}}},
        {"off", 33, 0, {{800, 10}, {2300, 5}}, {{1, 1, 10}, {2, 1, 5}}},
        // Net values that cancel give a service of no quantity.
        {"cancelling", 33, 1, {{800, 3}, {800, -3}, {800, 0.00004}}, {{901, 0, 0}}},
        {"another type", 21, 1, {{800, 10}}, {{1, 1, 10}}},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.Nazwa);
        TDmKLVDokument* dok = Nowy(c.Typ, [&](TDmKLVDokument& ADok) {
            for (size_t i = 0; i < c.Pozycje.size(); ++i)
                Dodaj(ADok, static_cast<int>(i) + 1, c.Pozycje[i].first, c.Pozycje[i].second);
        });
        // The mode belongs to the document, not to the printout. Type 33 with mode 1 uses kind 0,
        // type 36 with mode 2 uses kind 1, and mode 0 or type 21 leaves the positions alone.
        dok->TrybUslugGastro = c.Tryb;
        TDmKLVWydrukDok& m = Drukuj(dok);
        m.PrzygotujDaneTypuDokumentu();
        std::vector<TUsluga> oczekiwane;
        for (const auto& [tow, ilosc, netto] : c.Oczekiwane) oczekiwane.push_back({tow, ilosc, netto});
        // Read from the document itself: folding replaces its own positions, not a copy made for
        // printing.
        EXPECT_EQ(Uslugi(*dok->GetPozycje()), oczekiwane);
        const TDmKLVPozycjeDok& p = *dok->GetPozycje();
        for (int i = 0; i < p.GetIloscPozycji(); ++i) {
            // A folded service must take on the type of its goods row, 2, and a batch tracking of
            // 0, while positions that were not folded keep the -1 they had when added.
            const bool usluga = p.Pozycja(i).TowId > 900;
            EXPECT_EQ(p.Pozycja(i).TypTowaru, usluga ? 2 : -1) << i;
            EXPECT_EQ(p.Pozycja(i).SledzeniePartii, usluga ? 0 : -1) << i;
        }
        Modul.reset();
    }
}

TEST_P(UslugiGastro, ARateThatDiffersAfterTheCorrectionIsNeverFoldedAndStopsTheBreakdownValuation) {
    // The correction's breakdown holds the 23% net to the grosz's fraction
    // that its positions round away; a folded service takes it when the
    // two documents agree rate by rate.
    for (const bool zgodne : {true, false}) {
        SCOPED_TRACE(zgodne);
        // The two documents differ at the 800 rate only in value, 10 against 12. Whether goods 2
        // keeps its rate of 2300 on the other side is what each pass varies.
        TDmKLVDokument* przed = Nowy(34, [](TDmKLVDokument& ADok) {
            Dodaj(ADok, 1, 800, 10);
            Dodaj(ADok, 2, 2300, 4);
            Dodaj(ADok, 3, 2300, 3);
        });
        TDmKLVDokument* po = Nowy(35, [&](TDmKLVDokument& ADok) {
            Dodaj(ADok, 1, 800, 12);
            Dodaj(ADok, 2, zgodne ? 2300 : 800, 4);
            Dodaj(ADok, 3, 2300, 3);
        });
        // Set on this document alone, yet the positions of both documents are folded.
        przed->TrybUslugGastro = 1;
        // Changed after the positions are in place. They add up to 4 + 3 = 7, so 7.0049 exists
        // only in the breakdown and is recognisable wherever it turns up.
        for (TKLVWierszRozbicia& w : przed->GetRozbicie()->Wiersze())
            if (w.Stawka == 2300) w.Netto = 7.0049L;
        TDmKLVWydrukDok& m = Drukuj(przed);
        // The pair is set by hand and the folding step called directly, so the result does not
        // depend on how a related document is looked up.
        m.FDokumentPowiazany = po;
        m.ZastapPozycjeUslugamiGastro();
        const TDmKLVPozycjeDok& p = *przed->GetPozycje();
        const TDmKLVPozycjeDok& p2 = *po->GetPozycje();
        if (zgodne) {
            EXPECT_EQ(Uslugi(p), (std::vector<TUsluga>{{901, 1, 10}, {902, 1, 7}}));
            EXPECT_EQ(Uslugi(p2), (std::vector<TUsluga>{{901, 1, 12}, {902, 1, 7}}));
            // The position's net stays at 7, but its price takes the finer 7.0049 from the
            // breakdown.
            EXPECT_DOUBLE_EQ(p.Pozycja(1).CenaNetto, 7.0049);
        } else {
            // Goods 2 stays in both; goods 3 is valued at its own net.
            EXPECT_EQ(Uslugi(p), (std::vector<TUsluga>{{2, 1, 4}, {901, 1, 10}, {902, 1, 3}}));
            EXPECT_EQ(Uslugi(p2), (std::vector<TUsluga>{{2, 1, 4}, {901, 1, 12}, {902, 1, 3}}));
            EXPECT_DOUBLE_EQ(p.Pozycja(2).CenaNetto, 3);
        }
        Modul.reset();
    }
}

// --- Commission and interest of a bank settlement ----------------------------

TEST_P(DokumentZbiorczyIUslugi, ABankSettlementAddsTheCommissionPaidOnASettledDocumentAsARowOfItsOwn) {
    // The added row follows the charged document, and its text joins text 17 of that document and
    // of the payment: "towar" and "prowizja banku". A TypRozrachunkuBank of 2 gives the
    // "[Prowizja]" prefix and 0 gives "[Odsetki]", both followed by text 196. An inactive charge
    // adds no row.
    const struct {
        const char* Nazwa;
        bool Ostatni;  // the charged document is the last row
        int Rozrachunek;
        bool Aktywne;
        std::vector<std::string> ZaCo;  // the rows after the run
        const char* Komentarz;
    } przypadki[] = {
        {"in the middle", false, 2, true, {"raty", "towar / prowizja banku", "odsetki", ""}, "[Prowizja] rata 1"},
        {"last", true, 0, true, {"odsetki", "", "raty", "towar / prowizja banku"}, "[Odsetki] rata 1"},
        {"charge cancelled", false, 2, false, {"raty", "odsetki", ""}, nullptr},
    };
    const int obciazenie = Zapisz(122, "OB/1");
    const int inna = Zapisz(121, "BP/2");
    const int wplata = Zapisz(121, "BP/1", -1, 0, [](TDmKLVDokument& ADok) { ADok.SetTekst(17, "prowizja banku"); });
    // The bank's payment of the charge, after a payment of another kind.
    Rozlicz(inna, {{obciazenie, 122}}, ", Opcja2", ", 3");
    // The 4 in Opcja2 singles out this payment. BP/2 settles the same charge earlier with 3, so
    // taking simply the first payment would give the wrong number.
    Rozlicz(wplata, {{obciazenie, 122}}, ", Opcja2", ", 4");
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.Nazwa);
        const int d1 = Zapisz(33, "FV/1", -1, 0, [](TDmKLVDokument& ADok) {
            ADok.SetTekst(196, "rata 1");
            ADok.SetTekst(17, "towar");
            ADok.SetDataDod(EncodeDate(2026, 6, 3));
        });
        const int d2 = Zapisz(33, "FV/2", -1, 0, [](TDmKLVDokument& ADok) { ADok.SetTekst(17, "odsetki"); });
        const int d3 = Zapisz(33, "FV/3");
        const int wb = Zapisz(123, "WB/1");
        // (document, commission, interest, option 6, paid, for what)
        std::vector<std::tuple<int, const char*, const char*, int, const char*, const char*>> wiersze = {
            {d1, "5", "0", 0, "100", "raty"}, {d2, "0", "2.5", 1, "50", "odsetki"}, {d3, "0", "0", 0, "30", ""}};
        // Moves the first row to the end, giving d2, d3, d1, so the new row has to be appended
        // after the last one rather than inserted between two.
        if (c.Ostatni) std::rotate(wiersze.begin(), wiersze.begin() + 1, wiersze.end());
        for (size_t i = 0; i < wiersze.size(); ++i) {
            const auto& [dok, prowizja, odsetki, opcja6, zaplacono, zaCo] = wiersze[i];
            Sesja->Exec(Ansi("insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok, "
                             "Prowizja, Odsetki, Opcja6, Zaplacono, ZaCo) values (") +
                        IntToStr(wb) + ", -1, " + IntToStr(static_cast<int>(i)) + ", " + IntToStr(dok) + ", -1, 33, " +
                        prowizja + ", " + odsetki + ", " + IntToStr(opcja6) + ", " + zaplacono + ", '" + zaCo + "')");
        }
        TDmKLVDokument* dok = Odczytaj(wb);
        // The opening balance from which the running balance of the rows is counted down.
        dok->SetKwota(5, 1000);
        TDmKLVListaDokumentowBase* l = dok->GetDokumentyRozliczane();
        // The list works through a cursor: its getters read the current row. This selects the
        // charged document, and the followers added further down are attached to whichever row is
        // current then.
        l->SetPozycja(c.Ostatni ? 2 : 0);
        TDmKLVDokument* e2 = Odczytaj(obciazenie);
        e2->SetInt("Opcja4", 2);
        e2->SetInt("TypRozrachunkuBank", c.Rozrachunek);
        e2->SetAktywny(c.Aktywne);
        TDmKLVListaDokumentowBase* platnosci = e2->GetDokumentyRozliczajace();
        // Both payments get 7.5, so the amount cannot show which was chosen; the document number
        // checked later does.
        for (int j = 0; j < platnosci->GetIlosc(); ++j) {
            platnosci->SetPozycja(j);
            platnosci->GetDokument()->SetLiczba("Zaplacono", 7.5);
        }
        // A charge of another kind and a document of another type add nothing.
        l->GetDokument()->DodajDokumentNastepny(Nowy(122, [](TDmKLVDokument& ADok) { ADok.SetInt("Opcja4", 1); }));
        l->GetDokument()->DodajDokumentNastepny(Nowy(35, [](TDmKLVDokument&) {}));
        l->GetDokument()->DodajDokumentNastepny(e2);

        TDmKLVWydrukDok& m = Drukuj(dok);
        m.PrzygotujDaneTypuDokumentu();
        // Fatal on a mismatch, because the loop below indexes ZaCo by row and would otherwise read
        // past its end.
        ASSERT_EQ(l->GetIlosc(), static_cast<int>(c.ZaCo.size()));
        long double saldo = 1000;
        for (int i = 0; i < l->GetIlosc(); ++i) {
            l->SetPozycja(i);
            EXPECT_EQ(S(l->GetZaCo()), c.ZaCo[i]) << i;
            // In the first case the balance runs 900, 892.5, 890, 860, so an inserted row has to
            // shift the balance of all rows after it.
            saldo -= l->GetZaplacono();
            EXPECT_DOUBLE_EQ(static_cast<double>(l->GetSaldo()), static_cast<double>(saldo)) << i;
            // Only added rows go on to the checks below. The cancelled case has none, which is why
            // its null Komentarz is never compared.
            if (!l->GetNowy()) continue;
            EXPECT_EQ(S(l->GetKomentarzWB()), c.Komentarz);
            EXPECT_EQ(S(l->GetNrDok()), "BP/1");
            EXPECT_EQ(l->GetDataDod(), EncodeDate(2026, 6, 3));
            EXPECT_DOUBLE_EQ(static_cast<double>(l->GetZaplacono()), 7.5);
        }
        // The row settled by its interest pays that interest.
        for (int i = 0; i < l->GetIlosc(); ++i) {
            l->SetPozycja(i);
            // Only d2 has interest. It was stored as paid 50 with option 6 on, and that option
            // makes the paid amount equal the interest, 2.5.
            if (l->GetOdsetki() != 0) {
                EXPECT_DOUBLE_EQ(static_cast<double>(l->GetZaplacono()), 2.5);
            }
        }
        EXPECT_DOUBLE_EQ(static_cast<double>(saldo), c.Aktywne ? 1000 - 100 - 7.5 - 2.5 - 30 : 1000 - 100 - 2.5 - 30);
        Modul.reset();
    }
}

// GoogleTest runs a parameterised test only for suites that are instantiated, and a derived
// fixture is a suite of its own, so both need a line. Each test then runs once for every engine
// name returned.
INSTANTIATE_TEST_SUITE_P(Engines, DokumentZbiorczyIUslugi, ::testing::ValuesIn(OdbcTestEngines::Names()));
INSTANTIATE_TEST_SUITE_P(Engines, UslugiGastro, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
