// The texts and sums that depend on the printed document's type, prepared
// from stored documents on SQLite and on PostgreSQL.
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVKontoBankowe.h"
#include "outside/business/TDmKLVKontoBankoweKontr.h"
#include "outside/business/TDmKLVMagazyn.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "platform/Exception.h"

using namespace wydruktest;

namespace {

class DaneTypuDokumentu : public TWydrukBazy {
protected:
    // A stored document of ATyp numbered ANr, dated ADzien of June 2026,
    // with one position of ATowId moving AIlosc when ATowId is given.
    int Zapisz(int ATyp, const char* ANr, int ADzien = 1, int ATowId = -1, double AIlosc = 0) {
        auto d = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        d->OtworzNowy();
        d->SetTypDok(ATyp);
        d->SetNrDok(ANr);
        d->SetKontrId(2);
        d->SetData(EncodeDate(2026, 6, ADzien));
        if (ATowId > 0) {
            d->GetPozycje()->Dodaj(ATowId);
            d->GetPozycje()->UstawJakPZ(10, AIlosc, 0, 0);
        }
        d->ZapiszZmiany();
        const int id = d->GetId();
        Dokumenty.push_back(std::move(d));
        return id;
    }
    // ADokId settles the documents (id, type), in this order.
    void Rozlicz(int ADokId, const std::vector<std::pair<int, int>>& ARozliczane) {
        for (size_t i = 0; i < ARozliczane.size(); ++i)
            Sesja->Exec(
                "insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok, "
                "Rozliczenie, DodRozliczenie, PomRozliczenie, ZaCo, KomentarzWB) values (" +
                IntToStr(ADokId) + ", -1, " + IntToStr(static_cast<int>(i)) + ", " + IntToStr(ARozliczane[i].first) +
                ", -1, " + IntToStr(ARozliczane[i].second) + ", 0, 0, 0, '', '')");
    }
    TDmKLVWydrukDok& Przygotuj(int ADokId) {
        TDmKLVDokument* dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        dok->Odczytaj(ADokId);
        TDmKLVWydrukDok& m = Drukuj(dok);
        m.PrzygotujDaneTypuDokumentu();
        return m;
    }
    // A new document of ATyp in memory, for AUstaw to fill.
    template <typename F>
    TDmKLVDokument* Nowy(int ATyp, F AUstaw) {
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->OtworzNowy();
        d->SetTypDok(ATyp);
        AUstaw(*d);
        return d;
    }
    TDmKLVDokument* Nowy(int ATyp) {
        return Nowy(ATyp, [](TDmKLVDokument&) {});
    }
    static std::string Data(int ADzien) { return TdtTools(EncodeDate(2026, 6, ADzien)).ToString(TdtTools::fmt4YDate); }
};

TEST_P(DaneTypuDokumentu, AnInvoiceListsItsDeliveriesReturnsAndDiscrepanciesByType) {
    const int wz1 = Zapisz(5, "WZ/1", 2), zw = Zapisz(7, "ZW/1", 3), ro = Zapisz(80, "RO/1", 4),
              wz2 = Zapisz(5, "WZ/2", 5), par = Zapisz(8, "PAR/1", 6);
    const int fv = Zapisz(33, "FV/1");
    Rozlicz(fv, {{wz1, 5}, {zw, 7}, {ro, 80}, {wz2, 5}, {par, 8}});
    TDmKLVWydrukDok& m = Przygotuj(fv);
    EXPECT_EQ(m.FListaWZ, "WZ/1 z " + Data(2) + ", WZ/2 z " + Data(5));
    EXPECT_EQ(m.FListaZwrotow, "ZW/1 z " + Data(3));
    EXPECT_EQ(m.FListaRozbieznosci, "RO/1 z " + Data(4));
    // An invoice names no receipt of its own: its record stands for it.
    EXPECT_EQ(m.FNrParagonu, IntToStr(fv));
}

TEST_P(DaneTypuDokumentu, AComplaintListsWhatItSettlesExceptReceipts) {
    const int fv = Zapisz(33, "FV/7", 8), par = Zapisz(8, "PAR/9", 9), wz = Zapisz(5, "WZ/3", 10);
    const int rk = Zapisz(24, "RK/1");
    Rozlicz(rk, {{fv, 33}, {par, 8}, {wz, 5}});
    TDmKLVDokument* dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
    dok->Odczytaj(rk);
    dok->SetTekst(29, "zgłoszenie 4");
    TDmKLVWydrukDok& m = Drukuj(dok);
    m.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(m.FDokumentyNaReklamacji, "zgłoszenie 4, FV/7 z " + Data(8) + ", WZ/3 z " + Data(10));
}

TEST_P(DaneTypuDokumentu, CorrectionsNameTheDocumentTheyCorrect) {
    struct {
        int Typ;
        AnsiString TDmKLVWydrukDok::*Pole;
    } const przypadki[] = {{3, &TDmKLVWydrukDok::FNrZwrotu},
                           {4, &TDmKLVWydrukDok::FNrDostawy},
                           {82, &TDmKLVWydrukDok::FNrDostawy},
                           {80, &TDmKLVWydrukDok::FNrWydania}};
    const int pz = Zapisz(2, "PZ/5");
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.Typ);
        const int korekta = Zapisz(c.Typ, "K/1");
        Sesja->Exec("update Dok set PoprzedniDokId = " + IntToStr(pz) + " where DokId = " + IntToStr(korekta));
        EXPECT_EQ(Przygotuj(korekta).*c.Pole, "PZ/5");
    }
    // Without an earlier document nothing is read and nothing named.
    TDmKLVWydrukDok& m = Przygotuj(Zapisz(3, "K/2"));
    EXPECT_EQ(m.FNrZwrotu, "");
}

TEST_P(DaneTypuDokumentu, FollowingDeliveriesAreNumberedByTheirPlaceInTheList) {
    struct {
        int Typ;
        const char* Oczekiwane;
    } const przypadki[] = {
        {81, "A, B, C"},
        // Only deliveries count, but the separator goes by list position.
        {27, ", B, C"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.Typ);
        auto dok = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        dok->OtworzNowy();
        dok->SetTypDok(c.Typ);
        const int typy[] = {5, 3, 3};
        const char* numery[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            TDmKLVDokument* n = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
            n->OtworzNowy();
            n->SetTypDok(typy[i]);
            n->SetNrDok(numery[i]);
            dok->DodajDokumentNastepny(n);
        }
        TDmKLVWydrukDok& m = Drukuj(dok.get());
        m.PrzygotujDaneTypuDokumentu();
        EXPECT_EQ(m.FNrDostawy, c.Oczekiwane);
        Modul.reset();
    }
}

TEST_P(DaneTypuDokumentu, ACollectiveDocumentGathersTheQuantitiesOfWhatItSettles) {
    const int a = Zapisz(5, "WZ/1", 1, 1, 2), b = Zapisz(5, "WZ/2", 1, 2, 3), c = Zapisz(5, "WZ/3", 1, 1, 4.5);
    const int zb = Zapisz(44, "ZB/1", 1, 2, 1);
    Rozlicz(zb, {{a, 5}, {b, 5}, {c, 5}});
    TDmKLVWydrukDok& m = Przygotuj(zb);
    TDmKLVPozycjeDok* p = m.FDokument->GetPozycje();
    ASSERT_EQ(p->GetIloscPozycji(), 2);
    EXPECT_EQ(p->Pozycja(0).TowId, 2);
    EXPECT_DOUBLE_EQ(p->Pozycja(0).Ilosc, 4);
    EXPECT_EQ(p->Pozycja(1).TowId, 1);
    EXPECT_DOUBLE_EQ(p->Pozycja(1).Ilosc, 6.5);
}

TEST_P(DaneTypuDokumentu, AStocktakeSumsItsRisesAndFallsApart) {
    auto dok = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    dok->OtworzNowy();
    dok->SetTypDok(88);
    const double ilosci[] = {2.0004, -1.5, 3, -0.25};
    for (double q : ilosci) {
        dok->GetPozycje()->Dodaj(1);
        dok->GetPozycje()->UstawJakPZ(1, q, 0, 0);
    }
    TDmKLVWydrukDok& m = Drukuj(dok.get());
    m.PrzygotujDaneTypuDokumentu();
    EXPECT_DOUBLE_EQ(m.FSumaIlosciDodatnich, 5);
    EXPECT_DOUBLE_EQ(m.FSumaIlosciUjemnych, 1.75);
    Modul.reset();
}

TEST_P(DaneTypuDokumentu, AReceiptIssueGivesItsFiscalNumber) {
    const int id = Zapisz(21, "KW/1");
    Sesja->Exec("update Dok set Param1 = 4711 where DokId = " + IntToStr(id));
    TDmKLVWydrukDok& m = Przygotuj(id);
    EXPECT_EQ(m.FNrParagonu, IntToStr(id));
    EXPECT_EQ(m.FNrParagonuFiskalnego, "4711");
}

TEST_P(DaneTypuDokumentu, ATransferNamesTheAccountOfItsFollowingDocumentAndAMoveItsTargetWarehouse) {
    Sesja->Exec("insert into Bank (BankId, NrRozliczeniowy, Nazwa, Adres) values (8, '10901014', 'Bank Docelowy', '')");
    Sesja->Exec("insert into KontoBankowe (KontoId, Numer, Nazwa, Typ, BankId) values (5, '1', 'docelowe', 0, 8)");
    TDmKLVDokument* przelew = Nowy(121, [](TDmKLVDokument& ADok) { ADok.SetInt("TypPlatnosciBank", 2); });
    przelew->DodajDokumentNastepny(Nowy(121, [](TDmKLVDokument& ADok) { ADok.SetInt("KBId", 5); }));
    TDmKLVWydrukDok& m = Drukuj(przelew);
    m.PrzygotujDaneTypuDokumentu();
    ASSERT_NE(m.FKontoBankoweNastepne, nullptr);
    EXPECT_EQ(S(m.FKontoBankoweNastepne->GetNazwa()), "docelowe");
    ASSERT_NE(m.FBankNastepny, nullptr);
    EXPECT_EQ(S(m.FBankNastepny->GetNazwa()), "Bank Docelowy");

    // The first following receipt into a warehouse, else the last document.
    const struct {
        std::vector<std::pair<int, int>> Nastepne;  // (type, warehouse)
        int Magazyn;
    } przypadki[] = {{{{13, 1}, {12, 2}, {12, 1}}, 2}, {{{13, 2}, {13, 1}}, 1}, {{}, -1}};
    for (const auto& p : przypadki) {
        TDmKLVDokument* mm = Nowy(11);
        for (const auto& [typ, mag] : p.Nastepne)
            mm->DodajDokumentNastepny(Nowy(typ, [mag = mag](TDmKLVDokument& ADok) { ADok.SetMagId(mag); }));
        TDmKLVWydrukDok& mmm = Drukuj(mm);
        mmm.PrzygotujDaneTypuDokumentu();
        EXPECT_EQ(mmm.FMagazynDocelowy != nullptr ? mmm.FMagazynDocelowy->GetId() : -1, p.Magazyn);
    }
}

TEST_P(DaneTypuDokumentu, ACorrectionLeadsToItsFirstActiveFollowingStateAndBothShareTheirRates) {
    auto rozbicie = [](TDmKLVDokument* ADok, std::vector<std::pair<int, int>> AStawki) {
        for (const auto& [vat, stawka] : AStawki) {
            TKLVWierszRozbicia w;
            w.VatId = vat;
            w.Stawka = stawka;
            ADok->GetRozbicie()->Wiersze().push_back(w);
        }
    };
    TDmKLVDokument* korekta = Nowy(34);
    rozbicie(korekta, {{4, 0}, {1, 2300}});
    TDmKLVDokument* nieaktywny = Nowy(35, [](TDmKLVDokument& ADok) { ADok.SetInt("Aktywny", 0); });
    TDmKLVDokument* aktywny = Nowy(38);
    rozbicie(aktywny, {{3, 500}, {1, 2300}});
    korekta->DodajDokumentNastepny(Nowy(5));
    korekta->DodajDokumentNastepny(nieaktywny);
    korekta->DodajDokumentNastepny(aktywny);
    korekta->DodajDokumentNastepny(Nowy(35));
    TDmKLVWydrukDok& m = Drukuj(korekta);
    m.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(m.FDokumentPowiazany, aktywny);
    auto stawki = [](TDmKLVDokument* ADok) {
        std::vector<int> s;
        for (const TKLVWierszRozbicia& w : ADok->GetRozbicie()->Wiersze()) s.push_back(w.Stawka);
        return s;
    };
    EXPECT_EQ(stawki(korekta), (std::vector<int>{0, 500, 2300}));
    EXPECT_EQ(stawki(aktywny), (std::vector<int>{0, 500, 2300}));
    EXPECT_EQ(m.FIndeksStawki, 3);

    // Without an active one the last found stays; without any the printout
    // stops silently.
    TDmKLVDokument* bezAktywnego = Nowy(37);
    bezAktywnego->DodajDokumentNastepny(nieaktywny);
    TDmKLVWydrukDok& b = Drukuj(bezAktywnego);
    b.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(b.FDokumentPowiazany, nieaktywny);
    EXPECT_THROW(Drukuj(Nowy(34)).PrzygotujDaneTypuDokumentu(), EAbort);
}

TEST_P(DaneTypuDokumentu, ACorrectionNamesTheInvoiceItCorrectsWhenItCanBeRead) {
    const int fv = Zapisz(33, "FV/7");
    const struct {
        int Poprzedni;
        const char* Faktura;  // null: none
    } przypadki[] = {{fv, "FV/7"}, {fv + 1000, nullptr}, {-1, nullptr}};
    for (const auto& p : przypadki) {
        TDmKLVDokument* korekta = Nowy(76, [&](TDmKLVDokument& ADok) { ADok.SetInt("PoprzedniDokId", p.Poprzedni); });
        TDmKLVWydrukDok& m = Drukuj(korekta);
        m.PrzygotujDaneTypuDokumentu();
        if (p.Faktura == nullptr) {
            EXPECT_EQ(m.FFaktura, nullptr) << p.Poprzedni;
            continue;
        }
        ASSERT_NE(m.FFaktura, nullptr);
        EXPECT_EQ(S(m.FFaktura->GetNrDok()), p.Faktura);
    }
}

TEST_P(DaneTypuDokumentu, AReceiptReturnAndAReceiptInvoiceGiveTheirReceiptNumbers) {
    TDmKLVDokument* zwrot = Nowy(8, [](TDmKLVDokument& ADok) { ADok.SetTekst(253, "UNI-1, UNI-2"); });
    TDmKLVWydrukDok& z = Drukuj(zwrot);
    z.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(S(z.FNrUnikatowe), "UNI-1, UNI-2");
    // A return not yet settling a receipt names none, not its own record.
    EXPECT_EQ(S(z.FNrParagonu), "");

    TDmKLVDokument* faktura = Nowy(36);
    AnsiString* dane = faktura->GetDodatkoweDane();
    dane[0] = "SYS-9";
    dane[1] = "FISK-9";
    dane[2] = "PAR/9 z 2026-06-01";
    TDmKLVWydrukDok& f = Drukuj(faktura);
    f.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(S(f.FNrParagonu), "SYS-9");
    EXPECT_EQ(S(f.FNrParagonuFiskalnego), "FISK-9");
    EXPECT_EQ(S(f.FNrParagonowZDatami), "PAR/9 z 2026-06-01");
}

INSTANTIATE_TEST_SUITE_P(Engines, DaneTypuDokumentu, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
