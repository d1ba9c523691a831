// The texts and sums that depend on the printed document's type, prepared
// from stored documents on SQLite and on PostgreSQL.
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVKontoBankowe.h"
#include "outside/business/TDmKLVKontoBankoweKontr.h"
#include "outside/business/TDmKLVMagazyn.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TKLVSzczegoloweFormyPlatnosci.h"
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

TEST_P(DaneTypuDokumentu, AReceiptInvoiceSpellsOutWhatWasPaidAtTheCashDesk) {
    // Ten counters in hundredths: cash, vouchers, cheque, card, three
    // others, the euros, their home value and a reserve.
    const struct {
        const char* Liczniki;
        const char* Tekst;
    } przypadki[] = {
        {"0;1250;0;0;0;0;0;0;0;0", "W tym płatności w kasie: bonami 12,50"},
        {"1000;250;300;400;0;0;500;2150;0;0",
         "W tym płatności w kasie: gotówką 10,00; bonami 2,50; kartą 4,00; czekiem 3,00; EURO 5,00 € (21,50)"},
        {"0;0;0;0;0;0;0;0;0;0", ""},
        {"0;0;0;0;999;999;0;0;999;999", ""},  // forms the cash desk does not print
        {"abc;-5", ""},
    };
    for (const auto& p : przypadki) {
        TDmKLVDokument* faktura = Nowy(36, [&](TDmKLVDokument& ADok) { ADok.SetTekst(27, Ansi(p.Liczniki)); });
        TDmKLVWydrukDok& m = Drukuj(faktura);
        m.FPlatnosciNaKasie = "earlier";
        m.PrzygotujDaneTypuDokumentu();
        EXPECT_EQ(S(m.FPlatnosciNaKasie), p.Tekst) << p.Liczniki;
    }
    // With no counters stored the text is left alone.
    TDmKLVWydrukDok& bez = Drukuj(Nowy(36));
    bez.FPlatnosciNaKasie = "earlier";
    bez.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(S(bez.FPlatnosciNaKasie), "earlier");
}

TEST_P(DaneTypuDokumentu, AReceiptSpellsOutItsPaymentFormsAndTheLoyaltyCard) {
    const struct {
        double Zaplacono, K4, K5, K6, K7, K8, K10, K11, K12;
        const char* Tekst;
    } przypadki[] = {
        {30, 0, 0, 0, 0, 0, 0, 0, 0, "gotówką 30,00"},
        {30, 0, 10, 0, 0, 0, 0, 0, 0, "gotówką 20,00; kartą 10,00"},
        // Nothing left in cash: the first part has no separator.
        {30, 5, 10, 15, 0, 0, 0, 0, 0, "bonami 15,00; kartą 10,00; czekiem 5,00"},
        {50, 0, 0, 0, 20, 4.5, 1, 2, 3, "gotówką 24,00; EURO 4,50 € (20,00); inną formą płatności 6,00"},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, ""},
    };
    for (const auto& p : przypadki) {
        TDmKLVDokument* paragon = Nowy(21, [&](TDmKLVDokument& ADok) {
            ADok.SetLiczba("Zaplacono", p.Zaplacono);
            const std::pair<int, double> kwoty[] = {{4, p.K4}, {5, p.K5},   {6, p.K6},   {7, p.K7},
                                                    {8, p.K8}, {10, p.K10}, {11, p.K11}, {12, p.K12}};
            for (const auto& k : kwoty) ADok.SetKwota(k.first, k.second);
            ADok.SetTekst(33, "STALY;KARTA-0042;3;5");
        });
        TDmKLVWydrukDok& m = Drukuj(paragon);
        m.PrzygotujDaneTypuDokumentu();
        EXPECT_EQ(S(m.FPlatnosciNaKasie), p.Tekst) << p.Tekst;
        EXPECT_EQ(S(m.FTekstNrKarty), "Numer karty stałego klienta:  KARTA-0042");
    }
    // An unreadable discount text names no card.
    TDmKLVWydrukDok& bez = Drukuj(Nowy(21, [](TDmKLVDokument& ADok) { ADok.SetTekst(33, "STALY;KARTA-1"); }));
    bez.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(S(bez.FTekstNrKarty), "Numer karty stałego klienta:  ");
}

TEST_P(DaneTypuDokumentu, ReceiptNumbersComeFromTheStoredReferenceOrTheSettledReceipts) {
    // The reference a document keeps in text 16: receipt data or a number.
    const struct {
        int Typ;
        const char* Odwolanie;
        const char* NrParagonu;  // "#": the record id
        const char* NrFiskalny;
    } przypadki[] = {
        {33, "1;2;3;PAR/5;20260601101500000;SYS-55;FIS-5", "SYS-55", ""},
        {33, "  SYS-77 ", "SYS-77", ""},
        {33, "   ", "#", ""},
        {21, "SYS-21", "SYS-21", "4"},
    };
    for (const auto& p : przypadki) {
        TDmKLVDokument* d = Nowy(p.Typ, [&](TDmKLVDokument& ADok) {
            ADok.SetTekst(16, p.Odwolanie);
            ADok.SetInt("Param1", 4);
        });
        TDmKLVWydrukDok& m = Drukuj(d);
        m.PrzygotujDaneTypuDokumentu();
        EXPECT_EQ(S(m.FNrParagonu), std::string(p.NrParagonu) == "#" ? S(IntToStr(d->GetId())) : p.NrParagonu)
            << p.Odwolanie;
        EXPECT_EQ(S(m.FNrParagonuFiskalnego), p.NrFiskalny) << p.Odwolanie;
    }

    // A return that keeps no unique numbers takes those of the receipts it
    // settles; other settled documents add none.
    const int par1 = Zapisz(21, "PAR/1"), par2 = Zapisz(21, "PAR/2"), fv = Zapisz(33, "FV/1"),
              par3 = Zapisz(21, "PAR/3");
    TDmKLVDokument::AktualizujTekstDokumentu(Wykazy, par1, 253, "UNI-1", false);
    TDmKLVDokument::AktualizujTekstDokumentu(Wykazy, par2, 253, "UNI-2", false);
    TDmKLVDokument::AktualizujTekstDokumentu(Wykazy, fv, 253, "UNI-FV", false);
    const int zwrot = Zapisz(8, "ZW/1");
    Rozlicz(zwrot, {{par1, 21}, {fv, 33}, {par3, 21}, {par2, 21}});
    EXPECT_EQ(S(Przygotuj(zwrot).FNrUnikatowe), "UNI-1,UNI-2");
}

TEST_P(DaneTypuDokumentu, EvidenceMarksGoToThePurchaseOrTheSaleSide) {
    const struct {
        int Typ;
        const char* Sprzedaz;
        const char* Zakup;
    } przypadki[] = {{31, "", "VAT_RR"}, {32, "", "VAT_RR"}, {36, "FP", ""}, {33, "", ""}};
    for (const auto& p : przypadki) {
        TDmKLVWydrukDok& m = Drukuj(Nowy(p.Typ));
        m.PrzygotujDaneTypuDokumentu();
        EXPECT_EQ(S(m.FOznaczeniaV7), p.Sprzedaz) << p.Typ;
        EXPECT_EQ(S(m.FOznaczeniaV7Zakup), p.Zakup) << p.Typ;
    }
}

TEST_P(DaneTypuDokumentu, ACashReportOwnsItsVoucherAndCardComponents) {
    TDmKLVWydrukDok& raport = Drukuj(Nowy(56));
    raport.PrzygotujDaneTypuDokumentu();
    ASSERT_NE(raport.FSzczegoloweBony, nullptr);
    ASSERT_NE(raport.FSzczegoloweKarty, nullptr);
    EXPECT_EQ(raport.FSzczegoloweBony->GetRodzaj(), 0);
    EXPECT_EQ(raport.FSzczegoloweKarty->GetRodzaj(), 1);
    EXPECT_EQ(raport.FSzczegoloweBony->GetWykazy(), Wykazy);

    TDmKLVWydrukDok& faktura = Drukuj(Nowy(33));
    faktura.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(faktura.FSzczegoloweBony, nullptr);
    EXPECT_EQ(faktura.FSzczegoloweKarty, nullptr);
}

TEST_P(DaneTypuDokumentu, ADeliveryNamesTheFirstReadableInvoiceThatSettlesIt) {
    const int wz = Zapisz(5, "WZ/5"), kp = Zapisz(51, "KP/5"), bank = Zapisz(121, "BP/5"),
              usuniety = Zapisz(33, "FV/4"), fv = Zapisz(33, "FV/5"), fv2 = Zapisz(33, "FV/6"),
              inna = Zapisz(5, "WZ/6");
    // Payments come first, then a settling row whose document is gone.
    for (const int platnosc : {kp, bank}) Rozlicz(platnosc, {{wz, 5}});
    Rozlicz(usuniety, {{wz, 5}});
    Sesja->Exec("delete from Dok where DokId = " + IntToStr(usuniety));
    Rozlicz(fv, {{wz, 5}});
    Rozlicz(fv2, {{wz, 5}});
    TDmKLVWydrukDok& m = Przygotuj(wz);
    ASSERT_NE(m.FFaktura, nullptr);
    EXPECT_EQ(S(m.FFaktura->GetNrDok()), "FV/5");
    // Settled by payments alone, or by nothing: no invoice.
    Rozlicz(Zapisz(51, "KP/6"), {{inna, 5}});
    EXPECT_EQ(Przygotuj(inna).FFaktura, nullptr);
    EXPECT_EQ(Przygotuj(fv2).FFaktura, nullptr);
}

TEST_P(DaneTypuDokumentu, AnInterestNoteNamesItsChargeWhenItCanBeRead) {
    Sesja->Exec(Ansi("insert into Oplata (OplataId, Nazwa, Komentarz) values (3, 'Odsetki ustawowe', 'za zwłokę')"));
    const struct {
        int Typ, Oplata;
        const char* Nazwa;
        const char* Komentarz;
    } przypadki[] = {
        {141, 3, "Odsetki ustawowe", "za zwłokę"},
        {142, 3, "Odsetki ustawowe", "za zwłokę"},
        {141, 9, "", ""},  // a charge that is gone
        {141, 0, "earlier", "earlier"},
        {33, 3, "earlier", "earlier"},
    };
    for (const auto& p : przypadki) {
        TDmKLVWydrukDok& m = Drukuj(Nowy(p.Typ, [&](TDmKLVDokument& ADok) { ADok.SetInt("Param1", p.Oplata); }));
        m.FNazwaOdsetek = m.FKomentarzOdsetek = "earlier";
        m.PrzygotujDaneTypuDokumentu();
        EXPECT_EQ(S(m.FNazwaOdsetek), p.Nazwa) << p.Typ << " " << p.Oplata;
        EXPECT_EQ(S(m.FKomentarzOdsetek), p.Komentarz) << p.Typ << " " << p.Oplata;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DaneTypuDokumentu, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
