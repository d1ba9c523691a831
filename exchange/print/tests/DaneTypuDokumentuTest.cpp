// The texts and sums that depend on the printed document's type, prepared
// from stored documents on SQLite and on PostgreSQL.
#include <algorithm>
#include <cmath>
#include "exchange/print/tests/WydrukBazyTestSupport.h"

#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVKontoBankowe.h"
#include "outside/business/TDmKLVKontoBankoweKontr.h"
#include "outside/business/TDmKLVMagazyn.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TKLVSzczegoloweFormyPlatnosci.h"
#include "outside/business/TKLVWartoscWGrupieAkcyzowej.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"

using namespace wydruktest;

namespace {

// Checks what the print module prepares for each type of document: numbers of related documents,
// payment texts, rates, excise sums, linked accounts and warehouses. A test stores documents or
// makes them in memory, adds links and amounts by SQL where needed, reads the document anew, hands
// it to the module through Drukuj and runs the preparation before looking at the module's fields.
// SQL changes must come before the reading, since an object already loaded does not see them.
// Dokumenty keeps the documents alive for the module; a test that holds its document in a local
// variable resets Modul first.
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
            // Fills the position that Dodaj has just added, so the two calls belong together in
            // this order.
            d->GetPozycje()->UstawJakPZ(10, AIlosc, 0, 0);
        }
        d->ZapiszZmiany();
        // The id is taken before the move, which leaves d empty.
        const int id = d->GetId();
        Dokumenty.push_back(std::move(d));
        return id;
    }
    // ADokId settles the documents (id, type), in this order.
    void Rozlicz(int ADokId, const std::vector<std::pair<int, int>>& ARozliczane) {
        // The loop index is stored as the row's number, so the lists the module makes can be
        // compared in the order given here. The amounts stay 0, as the tests need only the links.
        // Both sides carry the shop id -1, unlike the shops' copies, which are stored under their
        // shop's number.
        for (size_t i = 0; i < ARozliczane.size(); ++i)
            Sesja->Exec(
                "insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok, "
                "Rozliczenie, DodRozliczenie, PomRozliczenie, ZaCo, KomentarzWB) values (" +
                IntToStr(ADokId) + ", -1, " + IntToStr(static_cast<int>(i)) + ", " + IntToStr(ARozliczane[i].first) +
                ", -1, " + IntToStr(ARozliczane[i].second) + ", 0, 0, 0, '', '')");
    }
    // Reads the document into a new object, so changes made by SQL after Zapisz are seen. The
    // object stays in Dokumenty because the module goes on working with it.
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
        // The type is set before AUstaw runs, so the callback fills a document that already knows
        // its type, and may still change it. Nothing is stored here.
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
    // Stores on ADokId its currency AWalId (payment currency too) and rate
    // AKurs of 3 June 2026.
    void UstawKurs(int ADokId, int AWalId, const char* AKurs) {
        // Writes straight to the record, so it has to run before the document is read. The rate is
        // passed as text, which lets a test store a plain 0. Its date, 3 June, differs from the
        // dates of the documents, so a test can tell which of the two was taken.
        Sesja->Exec("update Dok set WalId = " + IntToStr(AWalId) + ", WalIdPlatnosci = " + IntToStr(AWalId) +
                    ", Kurs = " + AKurs + ", DataKursu = '2026-06-03 00:00:00' where DokId = " + IntToStr(ADokId));
    }
    // An invoice of ATyp to customer AKontrId, dated ADzien of June, due
    // ATermin days later, AReszta of it still to pay (AKwota12 of that paid
    // in other forms).
    int Naleznosc(int ATyp, const char* ANr, int ADzien, int ATermin, double AReszta, int AKontrId = 2,
                  double AKwota12 = 0) {
        const int id = Zapisz(ATyp, ANr, ADzien);
        // The invoice is always for 100. With 0 left and 20 in other forms, 80 is stored as paid
        // and 20 as Kwota12, so whether anything is still due depends on Kwota12 being counted.
        Sesja->Exec("update Dok set TerminPlat = " + IntToStr(ATermin) + ", DoZaplaty = 100, Zaplacono = " +
                    Kwota(100 - AReszta - AKwota12) + ", Kwota12 = " + Kwota(AKwota12) +
                    ", KontrId = " + IntToStr(AKontrId) + ", Aktywny = 1 where DokId = " + IntToStr(id));
        // The customer is linked in a table of its own as well as in the document's record; a
        // later test takes invoices off the list by deleting just this link.
        Sesja->Exec("insert into DokKontr (DokId, KontrId) values (" + IntToStr(id) + ", " + IntToStr(AKontrId) + ")");
        return id;
    }
    // The invoices due of ADokId as of 10 June 2026 with a limit of 30 days
    // (due by 10 July), the due date as the retail server or as the other
    // engines write it.
    std::string Zalegle(int ADokId, int ARodzajSerwera) {
        // The limit and the kind of server are set on objects shared by the whole test and stay
        // set after the call. A test that wants no limit must therefore set it to 0 itself and not
        // come through here.
        Wykazy->Parametr(347, true)->SetAsInteger(30);
        Wykazy->BazaDanych->RodzajSerwera = ARodzajSerwera;
        TDmKLVDokument* dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        dok->Odczytaj(ADokId);
        TDmKLVWydrukDok& m = Drukuj(dok);
        // The fraction 0.75 puts the printing at 18:00, so the limit is tried with a time that is
        // not midnight.
        m.FCzasWydruku = EncodeDate(2026, 6, 10) + 0.75;
        m.PrzygotujDaneTypuDokumentu();
        return S(m.FZaleglePlatnosci);
    }
    // An amount as an SQL number, whatever the locale's separator.
    static AnsiString Kwota(double AKwota) {
        // Works in whole hundredths to keep binary fractions out of the SQL: 45.5 becomes 4550 and
        // then 45.50, and 5 becomes 5.00 thanks to the added zero. The callers pass no amount
        // below zero.
        const long long grosze = std::llround(AKwota * 100);
        const long long reszta = grosze % 100;
        return IntToStr(static_cast<int>(grosze / 100)) + "." + (reszta < 10 ? "0" : "") +
               IntToStr(static_cast<int>(reszta));
    }
    // Splits the list at "), " and gives the bracket back to the entry before it: "A (1), B (2)"
    // is cut at index 4, the first entry is "A (1)" and the next starts at 7. The last entry has
    // no separator and keeps its own bracket. The result is sorted, so tests do not depend on the
    // order in which an engine returns the rows.
    static std::vector<std::string> Wpisy(const std::string& ATekst) {
        std::vector<std::string> wpisy;
        for (size_t od = 0; od < ATekst.size();) {
            const size_t koniec = std::min(ATekst.find("), ", od), ATekst.size());
            wpisy.push_back(ATekst.substr(od, koniec - od + (koniec < ATekst.size() ? 1 : 0)));
            od = koniec + 3;
        }
        std::sort(wpisy.begin(), wpisy.end());
        return wpisy;
    }
};

TEST_P(DaneTypuDokumentu, AnInvoiceListsItsDeliveriesReturnsAndDiscrepanciesByType) {
    const int wz1 = Zapisz(5, "WZ/1", 2), zw = Zapisz(7, "ZW/1", 3), ro = Zapisz(80, "RO/1", 4),
              wz2 = Zapisz(5, "WZ/2", 5), par = Zapisz(8, "PAR/1", 6);
    const int fv = Zapisz(33, "FV/1");
    // The settled document of type 8 belongs to none of the three lists and must not appear in
    // them. Two deliveries stand apart in the order to show that they are gathered into one list,
    // joined by a comma.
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
    // This text is set on the object just read and is not stored, so the test cannot use
    // Przygotuj, which would read the record again. It comes first in the result, before the
    // settled documents.
    dok->SetTekst(29, "zgłoszenie 4");
    TDmKLVWydrukDok& m = Drukuj(dok);
    m.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(m.FDokumentyNaReklamacji, "zgłoszenie 4, FV/7 z " + Data(8) + ", WZ/3 z " + Data(10));
}

TEST_P(DaneTypuDokumentu, CorrectionsNameTheDocumentTheyCorrect) {
    // Each type names the earlier document in a field of its own, so the table holds pointers to
    // members. Types 4 and 82 share one.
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
        // The link is written after the correction is stored; Przygotuj then reads the record
        // again and finds it.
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
        // The document lives for one turn of the loop and is not kept in Dokumenty. The module is
        // therefore reset at the end of the turn, before the document is destroyed.
        auto dok = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        dok->OtworzNowy();
        dok->SetTypDok(c.Typ);
        // For type 27 the first following document, of type 5, is left out. B is at index 1 and
        // still gets its separator, which gives the leading comma. For type 81 all three are
        // named.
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
    // The collective document has one unit of goods 2 of its own. The 3 units of the second
    // delivery are added to that position, giving 4, and goods 1, new to the document, get a
    // position after it with 2 + 4.5 = 6.5.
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
    // The rises add up to 5.0004 and are expected as exactly 5, so the small fraction must be
    // rounded away. The falls are given without their sign: 1.5 + 0.25 = 1.75.
    const double ilosci[] = {2.0004, -1.5, 3, -0.25};
    for (double q : ilosci) {
        dok->GetPozycje()->Dodaj(1);
        dok->GetPozycje()->UstawJakPZ(1, q, 0, 0);
    }
    TDmKLVWydrukDok& m = Drukuj(dok.get());
    m.PrzygotujDaneTypuDokumentu();
    EXPECT_DOUBLE_EQ(m.FSumaIlosciDodatnich, 5);
    EXPECT_DOUBLE_EQ(m.FSumaIlosciUjemnych, 1.75);
    // The document is a local variable here, so the module has to go first.
    Modul.reset();
}

TEST_P(DaneTypuDokumentu, AReceiptIssueGivesItsFiscalNumber) {
    const int id = Zapisz(21, "KW/1");
    // The fiscal number comes from Param1 of the record, while the plain receipt number falls back
    // to the id of the document.
    Sesja->Exec("update Dok set Param1 = 4711 where DokId = " + IntToStr(id));
    TDmKLVWydrukDok& m = Przygotuj(id);
    EXPECT_EQ(m.FNrParagonu, IntToStr(id));
    EXPECT_EQ(m.FNrParagonuFiskalnego, "4711");
}

TEST_P(DaneTypuDokumentu, ATransferNamesTheAccountOfItsFollowingDocumentAndAMoveItsTargetWarehouse) {
    Sesja->Exec("insert into Bank (BankId, NrRozliczeniowy, Nazwa, Adres) values (8, '10901014', 'Bank Docelowy', '')");
    Sesja->Exec("insert into KontoBankowe (KontoId, Numer, Nazwa, Typ, BankId) values (5, '1', 'docelowe', 0, 8)");
    TDmKLVDokument* przelew = Nowy(121, [](TDmKLVDokument& ADok) { ADok.SetInt("TypPlatnosciBank", 2); });
    // The module goes from the following document to its account by KBId, and from the account to
    // the bank by BankId, so both rows inserted above are needed.
    przelew->DodajDokumentNastepny(Nowy(121, [](TDmKLVDokument& ADok) { ADok.SetInt("KBId", 5); }));
    TDmKLVWydrukDok& m = Drukuj(przelew);
    m.PrzygotujDaneTypuDokumentu();
    ASSERT_NE(m.FKontoBankoweNastepne, nullptr);
    EXPECT_EQ(S(m.FKontoBankoweNastepne->GetNazwa()), "docelowe");
    ASSERT_NE(m.FBankNastepny, nullptr);
    EXPECT_EQ(S(m.FBankNastepny->GetNazwa()), "Bank Docelowy");

    // A following document that is a shop's copy names the shop's copy of
    // its account, and that copy the shop's copy of its bank, by the
    // shop's ids; without an account it names none.
    Sesja->Exec(
        "insert into SklepBank (SklepId, SklepBankId, NrRozliczeniowy, Nazwa, Adres) values "
        "(3, 8, '11402004', 'Bank Sklepu', 'Sklepowa 3'), (4, 8, '11402004', 'Bank Innego Sklepu', '')");
    Sesja->Exec(
        "insert into SklepKontoBankowe (SklepId, SklepKontoId, Numer, Nazwa, Typ, BankId) values "
        "(3, 5, 'PL27 1140 2004 0000 3002 0135 5387', 'sklepowe', 2, 8), (4, 5, 'PL83', 'innego sklepu', 0, 8)");
    Sesja->Exec(
        "insert into SklepDok (SklepId, SklepDokId, TypDok, NrDok, Data, KontrId, KBId) values "
        "(3, 120, 121, 'PB/120', '2026-06-10 00:00:00', 2, 5), (3, 121, 121, 'PB/121', '2026-06-10 00:00:00', 2, "
        "null), "
        "(3, 122, 121, 'PB/122', '2026-06-10 00:00:00', 2, 6)");
    // The second copy has no account, so every keyword expands to nothing and just the separators
    // of the pattern remain. The third has account 6, which is not among the shop's accounts, and
    // there the preparation throws.
    const struct {
        int SklepDokId;
        const char* Wydruk;  // nullptr: the reading fails
    } kopie[] = {
        {120, "PL27 1140 2004 0000 3002 0135 5387|sklepowe|rachunek walutowy|Bank Sklepu, Sklepowa 3"},
        {121, "|||, "},
        {122, nullptr},  // an account the shop never sent, as for its other records
    };
    for (const auto& p : kopie) {
        SCOPED_TRACE(p.SklepDokId);
        TDmKLVDokument* nastepny = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        nastepny->OdczytajKopieZeSklepu(3, p.SklepDokId, false);
        TDmKLVDokument* zeSklepu = Nowy(121, [](TDmKLVDokument& ADok) { ADok.SetInt("TypPlatnosciBank", 2); });
        zeSklepu->DodajDokumentNastepny(nastepny);
        TDmKLVWydrukDok& mk = Drukuj(zeSklepu);
        if (p.Wydruk == nullptr) {
            EXPECT_ANY_THROW(mk.PrzygotujDaneTypuDokumentu());
            continue;
        }
        mk.PrzygotujDaneTypuDokumentu();
        // Checked through the keywords a template would use, so the expansion is tested along with
        // the objects behind it. The text is expanded in place.
        AnsiString tekst = "%NrKontaBankowego2|%NazwaKontaBankowego2|%TypKontaBankowego2|%NazwaBanku2, %AdresBanku2";
        TDmKLVWydrukDok::TFlagiRozwiniecia flagi;
        mk.RozwinTekstPola(tekst, flagi, false);
        EXPECT_EQ(S(tekst), p.Wydruk);
        // The document's own account is not the following one's.
        EXPECT_EQ(mk.FKontoBankowe, nullptr);
    }

    // The first following receipt into a warehouse, else the last document.
    const struct {
        // In the first case the documents are of types 13, 12 and 12, and the first of type 12
        // gives warehouse 2. In the second there is no type 12, so the last document decides, with
        // warehouse 1. With no following documents the pointer stays null, written here as -1.
        std::vector<std::pair<int, int>> Nastepne;  // (type, warehouse)
        int Magazyn;
    } przypadki[] = {{{{13, 1}, {12, 2}, {12, 1}}, 2}, {{{13, 2}, {13, 1}}, 1}, {{}, -1}};
    for (const auto& p : przypadki) {
        TDmKLVDokument* mm = Nowy(11);
        // The inner lambda copies mag under its own name, since C++17 does not let a structured
        // binding be captured directly.
        for (const auto& [typ, mag] : p.Nastepne)
            mm->DodajDokumentNastepny(Nowy(typ, [mag = mag](TDmKLVDokument& ADok) { ADok.SetMagId(mag); }));
        TDmKLVWydrukDok& mmm = Drukuj(mm);
        mmm.PrzygotujDaneTypuDokumentu();
        EXPECT_EQ(mmm.FMagazynDocelowy != nullptr ? mmm.FMagazynDocelowy->GetId() : -1, p.Magazyn);
    }
    // A following receipt that is a shop's copy names the shop's copy of
    // its warehouse, by the shop's id.
    Sesja->Exec("insert into Magazyn (MagId, Nazwa, Aktywny) values (15, 'Centralny', 1)");
    Sesja->Exec(
        "insert into SklepMagazyn (SklepId, SklepMagId, Nazwa) values (3, 15, 'Zaplecze sklepu'), (4, 15, 'Inny')");
    Sesja->Exec(
        "insert into SklepDok (SklepId, SklepDokId, TypDok, NrDok, Data, KontrId, MagId) values "
        "(3, 130, 12, 'PW/130', '2026-06-10 00:00:00', 2, 15), (3, 131, 12, 'PW/131', '2026-06-10 00:00:00', 2, null)");
    for (const auto& [sklepDokId, nazwa] : {std::pair<int, const char*>{130, "Zaplecze sklepu"}, {131, ""}}) {
        SCOPED_TRACE(sklepDokId);
        TDmKLVDokument* przyjecie = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        przyjecie->OdczytajKopieZeSklepu(3, sklepDokId, false);
        TDmKLVDokument* mm = Nowy(11);
        mm->DodajDokumentNastepny(przyjecie);
        TDmKLVWydrukDok& mmm = Drukuj(mm);
        mmm.PrzygotujDaneTypuDokumentu();
        // The brackets make an empty name visible and would also show stray blanks around it. The
        // second copy has no warehouse and must give nothing.
        AnsiString tekst = "[%MagazynKoncowy]";
        TDmKLVWydrukDok::TFlagiRozwiniecia flagi;
        mmm.RozwinTekstPola(tekst, flagi, false);
        EXPECT_EQ(S(tekst), "[" + std::string(nazwa) + "]");
    }
}

TEST_P(DaneTypuDokumentu, ACorrectionLeadsToItsFirstActiveFollowingStateAndBothShareTheirRates) {
    // Adds rows of a VAT id and a rate to the document's breakdown. Two documents with different
    // rates are needed to see them brought together.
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
    // The order matters: the first document is of a type that is no state of the correction, the
    // second is inactive, the third is taken, and the last, although active, comes too late.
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
    // The rates 0 and 2300 on one side and 500 and 2300 on the other become the same three on
    // both, in rising order and without a double 2300. The module's index then stands at 3, the
    // number of rates.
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
    // The second case points to an id that no stored document has, the third to none at all. Both
    // must end with a null pointer and without an exception.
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
    // An invoice without a receipt falls back to its own record id; for a return that would name
    // the wrong document, so the text has to be empty.
    EXPECT_EQ(S(z.FNrUnikatowe), "UNI-1, UNI-2");
    // A return not yet settling a receipt names none, not its own record.
    EXPECT_EQ(S(z.FNrParagonu), "");

    TDmKLVDokument* faktura = Nowy(36);
    // The pointer leads to the strings held by the document itself, so writing through it fills
    // the document. Entries 0, 1 and 2 give the receipt number, the fiscal number and the numbers
    // with their dates.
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
        // The text set beforehand shows the difference between a field that is emptied and one
        // that is not touched. Counters of nothing but zeros empty it; a missing counter text,
        // checked at the end, leaves it.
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
            // The card number is the second of four parts. The shorter text used at the end has
            // just two, so it is not read and the label prints without a number.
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
    // The third receipt has no unique number and adds nothing, not even a second comma. The
    // invoice has one but is of another type. The receipts are joined in the order in which they
    // are settled.
    Rozlicz(zwrot, {{par1, 21}, {fv, 33}, {par3, 21}, {par2, 21}});
    EXPECT_EQ(S(Przygotuj(zwrot).FNrUnikatowe), "UNI-1,UNI-2");
}

TEST_P(DaneTypuDokumentu, EvidenceMarksGoToThePurchaseOrTheSaleSide) {
    const struct {
        int Typ;
        const char* Sprzedaz;
        // Types 31 and 32 mark the purchase side, type 36 the sale side, and type 33 neither. Both
        // fields are compared each time, so a mark put on the wrong side is found.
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
    // The two components are of the same kind and are told apart by this number, 0 for vouchers
    // and 1 for cards.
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
    // Removes the document alone. Its settling row remains and leads nowhere, and the search has
    // to go on to the next one instead of stopping there.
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

TEST_P(DaneTypuDokumentu, TheOtherTypesTakeTheirStoredRateAndADocumentWithoutOneConvertsAtOne) {
    const struct {
        int Typ;
        const char* Kurs;  // stored; nullptr: none
        bool Widok;        // the sale is held in a currency view
        long double Oczekiwany;
        bool DataKursu;  // the rate's date, else the document's
    } przypadki[] = {
        {33, "4.25", false, 4.25L, true},
        {33, nullptr, false, 1.0L, false},
        // A damaged rate of 0 on an invoice is mended from the euro's.
        {33, "0", false, 4.3L, true},
        {34, "0", false, 4.3L, true},
        // Elsewhere it stays 0: no amount is converted by a guess.
        {51, "0", false, 0.0L, true},
        {121, "4.1", false, 4.1L, true},
        {43, nullptr, false, 1.0L, false},
        {15, "3.9", false, 3.9L, true},
        {40, "4.2", true, 4.2L, true},
        {49, "4.2", false, 4.2L, true},  // paid in euro: a foreign sale, with or without a view
        {1, "4.2", true, 4.2L, true},
        {1, "4.2", false, 1.0L, false},
        {2, "4.2", false, 1.0L, false},  // not one of these types
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::to_string(p.Typ) + " " + (p.Kurs ? p.Kurs : "none"));
        const int id = Zapisz(p.Typ, "D/1", 20);
        if (p.Kurs != nullptr) UstawKurs(id, 2, p.Kurs);
        TDmKLVDokument* dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        dok->Odczytaj(id);
        // Has to follow the reading and precede the preparation, which looks at whether the
        // document has a currency view.
        if (p.Widok) dok->InicjujDokumentWalutowy(nullptr, false, false);
        // A correction prints only with the state it leads to.
        TDmKLVDokument* stan = Nowy(35);
        if (p.Typ == 34) dok->DodajDokumentNastepny(stan);
        TDmKLVWydrukDok& m = Drukuj(dok);
        m.PrzygotujDaneTypuDokumentu();
        EXPECT_NEAR(static_cast<double>(m.FKurs), static_cast<double>(p.Oczekiwany), 1e-9);
        EXPECT_EQ(m.FDataKursu, p.DataKursu ? EncodeDate(2026, 6, 3) : EncodeDate(2026, 6, 20));
    }
    // A sale paid in the home currency takes no rate, whatever its rates
    // hold.
    const int krajowa = Zapisz(49, "ZO/1", 20);
    UstawKurs(krajowa, 2, "4.2");
    // UstawKurs sets the payment currency together with the other one, so it is cleared
    // afterwards. The rate of 4.2 stays in the record and must still not be used.
    Sesja->Exec("update Dok set WalIdPlatnosci = null where DokId = " + IntToStr(krajowa));
    EXPECT_EQ(Przygotuj(krajowa).FKurs, 1.0L);
    // Without a euro rate in the currency list the 0 stays.
    Sesja->Exec("update Waluta set Kurs = 0 where Kod = 'EUR'");
    const int zepsuty = Zapisz(33, "FV/0");
    UstawKurs(zepsuty, 2, "0");
    EXPECT_EQ(Przygotuj(zepsuty).FKurs, 0.0L);
}

TEST_P(DaneTypuDokumentu, APurchaseTakesItsRateOrTheOneOfTheDeliveryItCorrects) {
    const int dostawa = Zapisz(2, "PZ/USD", 2), bezKursu = Zapisz(2, "PZ/PLN", 2);
    // The delivery's rate of 4.1 differs from the 4.5 the tested documents get of their own, so
    // the expected number alone tells which record the rate was taken from.
    UstawKurs(dostawa, 3, "4.1");
    Sesja->Exec("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + IntToStr(dostawa) + ", 111, 'US')");
    const struct {
        int Typ;
        int WalId;           // stored currency of its own; -1 none
        int Poprzedni;       // the document it follows; -1 none
        const char* Kod;     // the rate's currency code
        const char* Symbol;  // the currency sign the amounts in words take
        long double Kurs;
        const char* Kraj;  // the document's text 111 afterwards
    } przypadki[] = {
        // The euro keeps its sign, another currency prints its code.
        {2, 2, -1, "EUR", "\x80", 4.5L, ""},
        {2, 3, -1, "USD", "USD", 4.5L, ""},
        {2, -1, -1, "", "\x80", 1.0L, ""},  // a purchase in the home currency
        {4, 2, dostawa, "EUR", "\x80", 4.5L, ""},
        // A correction without a rate takes the delivery's, and its country.
        {26, -1, dostawa, "USD", "USD", 4.1L, "US"},
        {4, -1, dostawa, "USD", "USD", 4.1L, "US"},
        {4, -1, bezKursu, "", "\x80", 1.0L, ""},
        {4, -1, -1, "", "\x80", 1.0L, ""},
        {33, 2, dostawa, "", "\x80", 1.0L, ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::to_string(p.Typ) + " " + std::to_string(p.WalId) + " " + std::to_string(p.Poprzedni));
        const int id = Zapisz(p.Typ, "K/1", 9);
        if (p.WalId >= 0) UstawKurs(id, p.WalId, "4.5");
        if (p.Poprzedni >= 0)
            Sesja->Exec("update Dok set PoprzedniDokId = " + IntToStr(p.Poprzedni) + " where DokId = " + IntToStr(id));
        TDmKLVDokument* dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        dok->Odczytaj(id);
        TDmKLVWydrukDok& m = Drukuj(dok);
        // Just the rate step is run, without the rest of the preparation, so the result cannot
        // come from another branch for the type.
        m.PrzygotujKursZakupu();
        EXPECT_EQ(S(m.FKodWalutyKursu), p.Kod);
        EXPECT_EQ(m.FSymbolWaluty, AnsiString(p.Symbol));
        EXPECT_NEAR(static_cast<double>(m.FKurs), static_cast<double>(p.Kurs), 1e-9);
        EXPECT_EQ(S(dok->GetTekst(111)), p.Kraj);
        // A rate taken comes with the document's currency view.
        EXPECT_EQ(dok->CzyZainicjowanoDokumentWalutowy(), std::string(p.Kod) != "");
        if (p.Kraj[0] != 0) {
            // The rate taken over must reach the document's own rates as well, not just the
            // module's field, or its currency view would convert differently.
            EXPECT_NEAR(static_cast<double>(dok->GetKursy()->GetKurs(0)), 4.1, 1e-9);
        }
    }
}

TEST_P(DaneTypuDokumentu, APurchaseSumsItsExciseByGroupAndOverTheDocument) {
    Sesja->Exec("insert into GrupaAkcyzowa (GrupaAkcId, Kod, Nazwa) values (1, 'P1', 'Piwo'), (2, 'W1', 'Wino')");
    // Goods 1 bears both excises, goods 2 beer only, goods 3 none.
    auto zakup = [&](int ATyp) {
        auto d = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        d->OtworzNowy();
        d->SetTypDok(ATyp);
        for (int tow = 1; tow <= 3; ++tow) {
            d->GetPozycje()->Dodaj(tow);
            d->GetPozycje()->UstawJakPZ(10, 1, 0, 0);
        }
        d->ZapiszZmiany();
        const AnsiString id = IntToStr(d->GetId());
        for (const char* w : {"1, 1, 1.1", "1, 2, 0.5", "2, 1, 2.21"}) {
            const std::string wiersz = w;
            // The text "2, 1, 2.21" is split after its first digit: 2 is the goods, and "1, 2.21",
            // the group and the value, goes unchanged into the select list. This works for goods
            // with an id of one digit. The select supplies the number of the position, which the
            // test does not know.
            const std::string tow = wiersz.substr(0, 1), reszta = wiersz.substr(3);
            Sesja->Exec("insert into PozDokAkcyza (DokId, Kolejnosc, GrupaAkcId, Wartosc) select DokId, Kolejnosc, " +
                        AnsiString(reszta) + " from PozDok where DokId = " + id + " and TowId = " + AnsiString(tow));
        }
        Dokumenty.push_back(std::move(d));
        return Dokumenty.back()->GetId();
    };
    for (const int typ : {2, 3, 4, 26}) {
        SCOPED_TRACE(typ);
        TDmKLVDokument* dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        dok->Odczytaj(zakup(typ));
        TDmKLVWydrukDok& m = Drukuj(dok);
        m.PrzygotujGrupyAkcyzowe();
        m.PrzygotujDaneTypuDokumentu();
        ASSERT_NE(m.FGrupyAkcyzowe, nullptr);
        ASSERT_EQ(m.FGrupyAkcyzowe->size(), 2u);
        const TKLVWartoscWGrupieAkcyzowej& piwo = (*m.FGrupyAkcyzowe)[0];
        const TKLVWartoscWGrupieAkcyzowej& wino = (*m.FGrupyAkcyzowe)[1];
        EXPECT_EQ(piwo.IdGrupy, 1);
        EXPECT_EQ(S(piwo.Kod), "P1");
        EXPECT_EQ(S(piwo.Nazwa), "Piwo");
        EXPECT_EQ(piwo.IlePoz, 2);
        // Beer is borne by two positions, 1.1 + 2.21 = 3.31, wine by one with 0.5, and the
        // document's total is 3.81.
        EXPECT_NEAR(static_cast<double>(piwo.Wartosc), 3.31, 1e-9);
        EXPECT_EQ(wino.IlePoz, 1);
        EXPECT_NEAR(static_cast<double>(wino.Wartosc), 0.5, 1e-9);
        EXPECT_NEAR(static_cast<double>(m.FWartoscAkcyzy), 3.81, 1e-9);
    }
    // A sale lists and sums no excise; a purchase without any frees its list.
    for (const int typ : {33, 2}) {
        SCOPED_TRACE(typ);
        TDmKLVDokument* dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        // The sale does have excise rows and must ignore them because of its type. The purchase is
        // of the right type but has no such rows. Both end with a null list and a sum of 0.
        dok->Odczytaj(typ == 33 ? zakup(33) : Zapisz(2, "PZ/0", 1, 1, 2));
        TDmKLVWydrukDok& m = Drukuj(dok);
        m.PrzygotujGrupyAkcyzowe();
        m.PrzygotujDaneTypuDokumentu();
        EXPECT_EQ(m.FGrupyAkcyzowe, nullptr);
        EXPECT_EQ(m.FWartoscAkcyzy, 0.0L);
    }
}

TEST_P(DaneTypuDokumentu, AnInvoiceListsTheCustomersOtherInvoicesDueWithinTheLimit) {
    // The printed invoice is itself due within the limit, on 23 June with 80 to pay, and must be
    // missing from its own list.
    const int fv = Naleznosc(33, "FV/DRUK", 9, 14, 80);
    Naleznosc(33, "FV/A", 1, 14, 60);         // due 15 June
    Naleznosc(37, "KOR/B", 20, 10, 45.5, 2);  // due 30 June
    Naleznosc(33, "FV/C", 1, 14, 0);          // paid
    Naleznosc(33, "FV/D", 25, 30, 10);        // due 25 July, after the limit
    Naleznosc(34, "FVK/E", 1, 1, 10);         // not an invoice kind listed
    Naleznosc(33, "FV/F", 1, 1, 10, 3);       // another customer's
    Naleznosc(33, "FV/G", 2, 7, 0, 2, 20);    // the rest paid in other forms
    const int nieaktywna = Naleznosc(33, "FV/H", 3, 3, 5);
    Sesja->Exec("update Dok set Aktywny = 0 where DokId = " + IntToStr(nieaktywna));
    auto wpis = [](const char* ANr, int AMiesiac, int ADzien, const char* AReszta) {
        return std::string(ANr) + " (" + TdtTools(EncodeDate(2026, AMiesiac, ADzien)).ToString(TdtTools::fmt4YDate) +
               " " + AReszta + ")";
    };
    // The entries stand in the sorted order that Wpisy returns. FV/G fell due on 9 June, a day
    // before the printing, and is listed all the same. It shows 0,00 because the amount is reduced
    // by what was paid in other forms, while the choice of invoices here is not.
    const std::vector<std::string> bezSieci = {wpis("FV/A", 6, 15, "60,00"), wpis("FV/G", 6, 9, "0,00"),
                                               wpis("KOR/B", 6, 30, "45,50")};
    for (const int rodzaj : {KLV_SERWER_SQLITE, KLV_SERWER_POSTGRESQL}) {
        SCOPED_TRACE(rodzaj);
        Wykazy->Parametr(107, true)->SetAsInteger(0);
        EXPECT_EQ(Wpisy(Zalegle(fv, rodzaj)), bezSieci);
        // In a shop network what was paid in other forms counts as paid.
        Wykazy->Parametr(107, true)->SetAsInteger(1);
        EXPECT_EQ(Wpisy(Zalegle(fv, rodzaj)), std::vector<std::string>({bezSieci[0], bezSieci[2]}));
    }
    Wykazy->Parametr(107, true)->SetAsInteger(0);
    // A customer with nothing due, or no limit set: the text stays empty.
    EXPECT_EQ(Zalegle(Naleznosc(33, "FV/X", 9, 14, 10, 4), KLV_SERWER_SQLITE), "");
    TDmKLVDokument* bezLimitu = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
    bezLimitu->Odczytaj(fv);
    // Zalegle would set the limit back to 30, so the last check prepares the document by hand,
    // after setting the limit to 0.
    Wykazy->Parametr(347, true)->SetAsInteger(0);
    TDmKLVWydrukDok& m = Drukuj(bezLimitu);
    m.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(S(m.FZaleglePlatnosci), "");
}

TEST_P(DaneTypuDokumentu, TheInvoicesDueStopAfterTwentyOne) {
    const int fv = Naleznosc(33, "FV/DRUK", 9, 14, 80, 5);
    for (const int ile : {21, 22}) {
        SCOPED_TRACE(ile);
        // Takes the invoices of the previous turn off the customer's list while keeping the
        // printed one, so each turn starts from a known number of entries.
        Sesja->Exec("delete from DokKontr where KontrId = 5 and DokId <> " + IntToStr(fv));
        // Invoice i is due i days after 1 June, so even the last, on 23 June, lies within the
        // limit, and each has something left to pay. The number alone decides what is cut.
        for (int i = 1; i <= ile; ++i) Naleznosc(33, ("F/" + std::to_string(i)).c_str(), 1, i, i, 5);
        for (const int rodzaj : {KLV_SERWER_SQLITE, KLV_SERWER_POSTGRESQL}) {
            const std::string tekst = Zalegle(fv, rodzaj);
            // Stops the test when the text is shorter than the ending, as the subtraction in the
            // next line would wrap around below zero.
            ASSERT_GE(tekst.size(), 5u);
            // The ending appears with 21 invoices already, not just when a further one is left
            // out. It is cut off before the entries are counted, since it would otherwise pass for
            // one more.
            EXPECT_EQ(tekst.substr(tekst.size() - 5), ", ...");
            EXPECT_EQ(Wpisy(tekst.substr(0, tekst.size() - 5)).size(), 21u) << tekst;
        }
    }
}

// Runs every test of the fixture once for each engine named by OdbcTestEngines, so the SQL written
// in the tests has to be understood by all of them.
INSTANTIATE_TEST_SUITE_P(Engines, DaneTypuDokumentu, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
