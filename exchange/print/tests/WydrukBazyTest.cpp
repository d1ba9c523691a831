// The resolvers over documents of a real retail database, on SQLite and on
// PostgreSQL: free texts the operator enters are stored with the document
// and the customer, position sums lock the goods buffer on each position's
// goods, and the address fields follow the user's right to personal data.
#include "exchange/print/TKLVWierszCennika.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVKasa.h"
#include "outside/business/TDmKLVKontoBankowe.h"
#include "outside/business/TDmKLVKontoBankoweKontr.h"
#include "outside/business/TDmKLVMagazyn.h"
#include "outside/business/TDmKLVUzytkownik.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVRozliczenieFaktury.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

using WydrukBazy = TWydrukBazy;

// ZapisanaFaktura sets customer 2, so the same answer can be looked up in both places. %Tekst1 is
// kept with the document under meaning 71, while %TekstKth2 is kept twice: with the document under
// 72 and with the customer under 22.
TEST_P(WydrukBazy, AnEnteredFreeTextIsStoredWithTheDocumentAndTheCustomer) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    TDmKLVWydrukDok& m = Drukuj(dok);
    // Answers are taken in the order the fields stand in the text, so the first belongs to
    // %Tekst1. Its outer blanks are there to show trimming: both the printed text and the stored
    // row are expected without them.
    Okna.Odpowiedzi.push_back({true, "  Dostawa jutro  ", 0});
    Okna.Odpowiedzi.push_back({true, "Stala uwaga", 0});
    TFlagi flagi;
    AnsiString tekst = "%Tekst1{Uwagi;} / %TekstKth2{Klient;}";
    m.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "Dostawa jutro / Stala uwaga");
    const AnsiString id = IntToStr(dok->GetId());
    EXPECT_EQ(Jeden("select Tekst from TekstDok where DokId = " + id + " and Znaczenie = 71"), "Dostawa jutro");
    EXPECT_EQ(Jeden("select Tekst from TekstDok where DokId = " + id + " and Znaczenie = 72"), "Stala uwaga");
    EXPECT_EQ(Jeden("select Tekst from KontrOpis where KontrId = 2 and Nr = 0 and Znaczenie = 22"), "Stala uwaga");
    // The next printout proposes the stored text.
    TDmKLVDokument* ponownie = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
    // A second document object reads the rows from the database, so the proposal checked below
    // cannot come from the memory of the first one.
    ponownie->Odczytaj(dok->GetId());
    TDmKLVWydrukDok& m2 = Drukuj(ponownie);
    Okna.Odpowiedzi.push_back({true, "Dostawa jutro", 0});
    int pozycja = 0;
    // The result is ignored here; what counts is the text the dialog was offered before it was
    // answered, which Okna records.
    m2.PobierzLuznyTekst("{Uwagi;}", pozycja, 71, false, false);
    EXPECT_EQ(S(Okna.OstatniaPropozycja), "Dostawa jutro");
}

// The document is opened as new and never saved, so its text can be kept nowhere but in the object
// itself. Meaning 73 is expected there, and no row may be written for it.
TEST_P(WydrukBazy, ANewDocumentKeepsItsFreeTextInMemory) {
    auto nowy = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    nowy->OtworzNowy();
    nowy->SetTypDok(33);
    TDmKLVWydrukDok& m = Drukuj(nowy.get());
    Okna.Odpowiedzi.push_back({true, "tylko w pamieci", 0});
    int pozycja = 0;
    EXPECT_EQ(S(m.PobierzLuznyTekst("{a;}", pozycja, 73, false, false)), "tylko w pamieci");
    EXPECT_EQ(S(nowy->GetTekst(73)), "tylko w pamieci");
    // The count runs over the whole table and not over one document, so a row written under any
    // document id would fail it.
    EXPECT_EQ(Jeden("select count(*) from TekstDok where Znaczenie = 73"), "0");
}

TEST_P(WydrukBazy, PositionSumsWalkThePrintedPositionsWithTheirGoods) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    // The sums lock the goods buffer on each position's goods, so the goods must be loaded before
    // any text is expanded.
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TDmKLVWydrukDok& m = Drukuj(dok);
    // FPozycjeWydruku holds position indexes counted from 0, not goods ids: 0 and 2 are goods 1
    // and 3.
    m.FPozycjeWydruku.Add(0);
    m.FPozycjeWydruku.Add(2);
    TFlagi flagi;
    AnsiString tekst = "%PozSumaIlosci(ILOSC) %PomSumaIlosci(ILOSC*2)";
    m.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "6 6");
    EXPECT_FALSE(Wykazy->BuforTowarow->GetZablokowany());
    // A position whose goods the buffer does not hold fails the sum, and
    // the buffer is released all the same.
    dok->GetPozycje()->SetIndeks(1);
    // This changes the position in memory alone. Index 1 then joins the printed ones, so that the
    // sum reaches the unknown goods after it has already locked the buffer for others.
    dok->GetPozycje()->Biezaca().TowId = 999999;
    m.FPozycjeWydruku.Add(1);
    tekst = "%PozSumaIlosci(ILOSC)";
    EXPECT_EQ(KodBledu([&] { m.RozwinTekstPola(tekst, flagi, false); }), 4006);
    EXPECT_FALSE(Wykazy->BuforTowarow->GetZablokowany());
}

// The city (field 4) is personal data of a natural person and stays empty until FPrawo268 is set.
// The comment (field 8) is printed with or without the right.
TEST_P(WydrukBazy, ANaturalPersonsAddressNeedsTheRightToPersonalData) {
    Sesja->Exec("update Kontrahent set OsobaFizyczna = 1 where KontrId = 2");
    Sesja->Exec("delete from KontrOpis where KontrId = 2 and Znaczenie = 61");
    Sesja->Exec("insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) values (2, 61, 0, '1')");
    Sesja->Exec("delete from KontrAdres where KontrId = 2");
    Sesja->Exec(
        Ansi("insert into KontrAdres (KontrId, Nr, Pole, Tekst) values (2, 0, 4, 'Gdańsk'), "
             "(2, 0, 8, 'brama od podwórza')"));
    TDmKLVDokument* dok = ZapisanaFaktura();
    TDmKLVKontrahent kontrahent(nullptr, Wykazy);
    // The customer is read after the updates above, so the object holds the natural-person flag
    // and the address rows they wrote.
    kontrahent.Odczytaj(2);
    TDmKLVWydrukDok& m = Drukuj(dok);
    m.FKontrahent = &kontrahent;
    TFlagi flagi;
    AnsiString tekst = "[%KthAdresyMiejscowosc(0)][%KthAdresyKomentarz()]";
    m.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "[][brama od podwórza]");
    m.FPrawo268 = true;
    // Address 5 does not exist. Even with the right granted it expands to nothing instead of
    // failing, and the brackets make that empty result visible.
    tekst = "[%KthAdresyMiejscowosc(0)][%KthAdresyKomentarz()][%KthAdresyUlica(5)]";
    m.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "[Gdańsk][brama od podwórza][]");
}

// The order of the steps matters: a first read fills the figures, a change in the table must stay
// unseen, and a failed load must make the next read go to the table again.
TEST_P(WydrukBazy, StockIsReadOncePerWarehouseAndAFailedLoadIsTriedAgain) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    TDmKLVWydrukDok& m = Drukuj(dok);
    // The demo stocks goods n in warehouse 1 with n % 100.
    EXPECT_EQ(m.WczytajStanyMagazynowe(7, 1), 7);
    EXPECT_EQ(m.WczytajStanyMagazynowe(999999, 1), 0);
    EXPECT_EQ(m.WczytajStanyMagazynowe(7, -1), 0);
    // The table now says 70, but warehouse 1 was loaded above, so the next call still answers 7.
    Sesja->Exec("update Istw set StanMag = 70 where TowId = 7 and MagId = 1");
    EXPECT_EQ(m.WczytajStanyMagazynowe(7, 1), 7);

    // Renaming the table makes the load of warehouse 2 fail on either engine. After the name is
    // restored, warehouse 1 answers 70, so the figures held before the failure are not reused.
    Sesja->Exec("alter table Istw rename to IstwPrzerwa");
    EXPECT_ANY_THROW(m.WczytajStanyMagazynowe(7, 2));
    Sesja->Exec("alter table IstwPrzerwa rename to Istw");
    EXPECT_EQ(m.WczytajStanyMagazynowe(7, 1), 70);
}

// Gross prices follow the position's rate of 8 %, not the 23 % of the goods: the wholesale price
// 10 gives 10.8 and not 12.3. The purchase price 3.333 is rounded to 3.33 net and 3.6 gross.
TEST_P(WydrukBazy, PositionNamesReadTheGoodsBufferAndTheStoredPosition) {
    UstawStawkiVat({{1, 23}, {2, 8}});
    Sesja->Exec(
        "update Towar set VatId = 1, CenaEw = 3.333, CenaHurt = 10, CenaDod = 12.5, CenaNoc = 7 "
        "where TowId = 1");
    Sesja->Exec("delete from Istw where TowId = 1");
    // STAN adds up the warehouses: 4.5 in the first and 1.25 in the second make 5.75.
    Sesja->Exec("insert into Istw (TowId, MagId, StanMag, CenaMag) values (1, 1, 4.5, 2), (1, 2, 1.25, 2)");
    // The buffer is filled after the updates, since the prices checked below are read from it and
    // not from the table.
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    // The position is of VAT id 2 (8 %) while the goods is of id 1.
    auto nowy = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    nowy->OtworzNowy();
    nowy->SetTypDok(33);
    nowy->SetKontrId(2);
    DodajPozycje(nowy.get(), 1, 10, 2, 0, 800, 2);
    nowy->GetPozycje()->Biezaca().CenaDet = 15;
    nowy->GetPozycje()->Biezaca().IloscRzeczywista = 1.5;
    nowy->ZapiszZmiany();
    auto dok = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    dok->Odczytaj(nowy->GetId());
    TDmKLVWydrukDok& m = Drukuj(dok.get());
    m.GetPozycje()->SetIndeks(0);
    TKLVBuforTowarow* bufor = Wykazy->GetBuforTowarow();
    // WartoscPola is called directly here, so the test itself locks the buffer on the position's
    // goods, as Linia does for a line, and releases it after the loop.
    bufor->ZablokujNaTowarze(1);
    struct {
        const char* Nazwa;
        double Wartosc;
    } const przypadki[] = {
        {"CENANEW", 3.33},         {"CENABEW", 3.6},   {"CENANHURT", 10},
        {"CENABHURT", 10.8},       {"CENANDOD", 12.5}, {"CENABDOD", 13.5},
        {"CENANNOC", 7},           {"CENABNOC", 7.56}, {"STAN", 5.75},
        {"CENANDET", 15},          {"NETTODET", 30},   {"CZYILOSCRZECZYWISTA", 1},
        {"ILOSCRZECZYWISTA", 1.5},
    };
    for (const auto& p : przypadki)
        EXPECT_NEAR(static_cast<double>(m.WartoscPola(p.Nazwa, 10, false)), p.Wartosc, 1e-9) << p.Nazwa;
    bufor->Odblokuj();
    // Modul still points at dok when the test body ends. Dokumenty keeps both documents until
    // TearDown, which drops Modul first.
    Dokumenty.push_back(std::move(nowy));
    Dokumenty.push_back(std::move(dok));
}

// Each object handed to the module is either read from the database or only opened as new. The
// unread ones are given a name or a number on purpose, so that printing them by mistake would
// show.
TEST_P(WydrukBazy, PeopleAccountsAndCashDeskPrintOnlyOnceRead) {
    Sesja->Exec(Ansi("update Uzytkownik set Nazwisko = 'Nowak', Login = 'an' where UzId = 1"));
    Sesja->Exec("insert into Kasa (KasaId, Numer, Nazwa) values (1, 3, 'K3')");
    Sesja->Exec("delete from Bank where BankId = 901");
    Sesja->Exec("insert into Bank (BankId, Nazwa, Adres) values (901, 'Bank Pierwszy', 'Prosta 1')");
    Sesja->Exec(
        "insert into KontoBankowe (KontoId, Numer, Nazwa, Typ, BankId) values "
        "(1, 'pl 61-1090 1014/0000 0712 1981 2874', 'Rachunek firmowy', 1, 901)");
    TDmKLVDokument* dok = ZapisanaFaktura();
    TDmKLVWydrukDok& m = Drukuj(dok);
    TDmKLVUzytkownik uzytkownik(nullptr, Wykazy);
    uzytkownik.Odczytaj(1);
    TDmKLVMagazyn magazyn(nullptr, Wykazy), docelowy(nullptr, Wykazy);
    magazyn.Odczytaj(1);
    docelowy.OtworzNowy();
    // The target warehouse has a name but was never read, hence the empty part in "Magazyn
    // główny||".
    docelowy.SetTekst("Nazwa", "Nowy");
    TDmKLVKasa kasa(nullptr, Wykazy);
    kasa.Odczytaj(1);
    TDmKLVKontoBankowe konto(nullptr, Wykazy), drugie(nullptr, Wykazy);
    konto.Odczytaj(1);
    drugie.OtworzNowy();
    drugie.SetTekst("Numer", "PL10 2000");
    TDmKLVBank bank(nullptr, Wykazy);
    // The bank is found through the account, so the account must be read first.
    bank.Odczytaj(konto.GetBankId());
    m.FUzytkownik = &uzytkownik;
    m.FMagazyn = &magazyn;
    m.FMagazynDocelowy = &docelowy;
    m.FKasa = &kasa;
    m.FKontoBankowe = &konto;
    m.FBank = &bank;
    m.FKontoBankoweNastepne = &drugie;
    struct {
        const char* Tekst;
        const char* Wynik;
    } const przypadki[] = {
        {"%Autor/%Identyfikator", "Nowak/an"},
        {"[%KasjerNazwisko][%KasjerIdentyfikator]", "[][]"},
        {"%Magazyn|%MagazynKoncowy|", "Magazyn główny||"},
        {"%NrKasy", "3"},
        // Lower-case letters, blanks, dashes and slashes are left out.
        {"%NrKontaBankowegoBezFormatu", "61109010140000071219812874"},
        {"%NrKontaBankowego", "PL61 1090 1014 0000 0712 1981 2874"},
        {"%NazwaKontaBankowego=%OpisKontaBankowego", "Rachunek firmowy=Rachunek firmowy"},
        {"%TypKontaBankowego", "rachunek VAT"},
        {"%NazwaBanku, %AdresBanku", "Bank Pierwszy, Prosta 1"},
        // The second account was never read: nothing, though the first is.
        {"[%NrKontaBankowego2BezFormatu][%NrKontaBankowego2][%NazwaKontaBankowego2][%NazwaBanku2]", "[][][][]"},
    };
    // Each text starts with fresh flags, so one case cannot influence the next. No cashier is
    // assigned at all, which is why both cashier fields come out empty.
    for (const auto& p : przypadki) {
        AnsiString tekst = Ansi(p.Tekst);
        TFlagi flagi;
        m.RozwinTekstPola(tekst, flagi, false);
        EXPECT_EQ(S(tekst), p.Wynik) << p.Tekst;
    }
}

// Rates are addressed by their number, not by their place in the list: 0 is in euro, 5 in dollars,
// and 4 does not exist and so prints nothing.
TEST_P(WydrukBazy, RatesNameTheirCurrenciesAndTheStoredConversionOfAPurchase) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    TDmKLVWydrukDok& m = Drukuj(dok);
    TDmKLVDokKursy* k = dok->GetKursy();
    k->SetWalId(0, 2);
    k->SetKurs(0, 4.0L);
    k->DodajKurs(5, 3, 3.9L, "13/A", 0);
    m.FKodWalutyDomyslnej = "PLN";
    auto rozwin = [&](const char* ATekst) {
        AnsiString tekst = Ansi(ATekst);
        TFlagi flagi;
        m.RozwinTekstPola(tekst, flagi, false);
        return S(tekst);
    };
    EXPECT_EQ(rozwin("%KursyKodWaluty(0) %KursyKodWalutyLubPLN(5) [%KursyKodWaluty(4)]"), "EUR USD []");
    EXPECT_EQ(m.TekstKursuWaluty(k, 0, 5) + "/" + m.TekstKursuWaluty(k, 0, 6), "EUR/c");
    // USD has no short names: its code names the unit, no hundredth.
    EXPECT_EQ(rozwin("%KursyKwotaSlownie{(0);(12.05)}"), S(TekstKwotySlownie(12.05L, "EUR", "c")));
    // The amount is an expression, 2+3 = 5, and the bar after the braces shows that the text
    // behind the field is kept.
    EXPECT_EQ(rozwin("%KursyKwotaSlownie{(5);(2+3)}|"), S(TekstKwotySlownie(5, "USD", "")) + "|");
    EXPECT_EQ(rozwin("[%KursyKwotaSlownie{(4);(1)}]"), "[]");
    dok->SetWalIdPlatnosci(1);
    EXPECT_EQ(S(m.PlatnoscKwotaSlownie(2)), S(TekstKwotySlownie(2, Ansi("zł"), "gr")));

    // An unconverted purchase invoice of an import takes the rates of its
    // stored conversion document.
    auto zakup = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    zakup->OtworzNowy();
    zakup->SetTypDok(31);
    zakup->SetInt("RodzajZakupu", 2);
    auto przeliczenie = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    przeliczenie->OtworzNowy();
    przeliczenie->SetTypDok(39);
    przeliczenie->SetKontrId(2);
    przeliczenie->GetKursy()->SetWalId(0, 2);
    przeliczenie->GetKursy()->SetKurs(0, 4.2L);
    przeliczenie->GetKursy()->SetNrTabeli(0, "15/A");
    // The conversion is linked before it is saved. Until ZapiszZmiany below, the purchase prints
    // the rate 1; afterwards it prints the 4.2 of the conversion.
    zakup->DodajDokumentNastepny(przeliczenie.get());
    TDmKLVWydrukDok& mz = Drukuj(zakup.get());
    int poz = 0;
    EXPECT_EQ(S(mz.PoleKursyWalut("(0)", poz, 0)), S(TekstKursu(1.0L, true)));
    przeliczenie->ZapiszZmiany();
    // The position is set back to 0 before each call, so that parsing starts at the opening
    // bracket again.
    poz = 0;
    EXPECT_EQ(S(mz.PoleKursyWalut("(0)", poz, 0)), S(TekstKursu(4.2L, true)));
    poz = 0;
    EXPECT_EQ(S(mz.PoleKursyWalut("(0)", poz, 1)), "EUR");
    Dokumenty.push_back(std::move(zakup));
    Dokumenty.push_back(std::move(przeliczenie));
}

// %TekstN takes the row with Nr = N - 1 of list kind 0 for type 33: %Tekst1 reads Nr 0 and
// %Tekst10 reads Nr 9. %Tekst2 stays empty, because Nr 1 exists only in list kind 1.
TEST_P(WydrukBazy, FreeTextCaptionsComeFromTheTextListsOfTheDocumentsType) {
    Sesja->Exec("delete from ListaTekstowDok");
    Sesja->Exec(
        "insert into ListaTekstowDok (Rodzaj, TypDok, Nr, Nazwa) values (0, 33, 0, 'Kierowca'), "
        "(0, 33, 9, 'Uwagi magazynu'), (0, 31, 0, 'Dostawca'), (1, 33, 1, 'Inna lista')");
    TDmKLVDokument* dok = ZapisanaFaktura();
    TDmKLVWydrukDok& m = Drukuj(dok);
    AnsiString tekst = "%Tekst1Opis|%Tekst10Opis|%Tekst2Opis|";
    TFlagi flagi;
    m.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "Kierowca|Uwagi magazynu||");
    // Read once per printout.
    Sesja->Exec("delete from ListaTekstowDok");
    tekst = "%Tekst1Opis";
    m.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "Kierowca");
}

// Of the 100 due, 30 is paid at 23:30 on the issue day and 20 at the next midnight. The issue day
// therefore counts 30 paid and 70 left, while the total paid is 50.
TEST_P(WydrukBazy, TheInvoiceSettlementIsReadOnceAndCountsTheWholeIssueDay) {
    auto nowy = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    nowy->OtworzNowy();
    nowy->SetTypDok(33);
    nowy->SetKontrId(2);
    nowy->SetData(EncodeDate(2026, 3, 10));
    nowy->SetRazem(100);
    nowy->ZapiszZmiany();
    const AnsiString id = IntToStr(nowy->GetId());
    Sesja->Exec("insert into Zaplata (DokId, Kwota, Data) values (" + id + ", 30, '2026-03-10 23:30:00'), (" + id +
                ", 20, '2026-03-11 00:00:00')");
    TDmKLVWydrukDok& m = Drukuj(nowy.get());
    TKLVRozliczenieFaktury* r = m.GetRozliczenieFaktury();
    ASSERT_NE(r, nullptr);
    long double zaplacono = 0, pozostalo = 0;
    r->ZaplaconoDokumentuNaDzienWystawienia(zaplacono, pozostalo);
    EXPECT_EQ(zaplacono, 30);
    EXPECT_EQ(pozostalo, 70);
    EXPECT_EQ(r->GetZaplacono(), 50);
    // This payment falls on the issue day too, but the settlement is already read: the same object
    // comes back and still says 50.
    Sesja->Exec("insert into Zaplata (DokId, Kwota, Data) values (" + id + ", 5, '2026-03-10 08:00:00')");
    EXPECT_EQ(m.GetRozliczenieFaktury(), r);
    EXPECT_EQ(r->GetZaplacono(), 50);
    Dokumenty.push_back(std::move(nowy));
}

// The scripted answer picks index 1, address B. The second field without an index reuses that
// choice, and the field with index 2 gets C without a question.
TEST_P(WydrukBazy, TheAddressChoiceIsAskedOnceAndNeverInBatchMode) {
    Sesja->Exec("delete from KontrOpis where KontrId = 2 and Znaczenie = 61");
    Sesja->Exec("insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) values (2, 61, 0, '3')");
    Sesja->Exec("delete from KontrAdres where KontrId = 2");
    Sesja->Exec(
        "insert into KontrAdres (KontrId, Nr, Pole, Tekst) values (2, 0, 8, 'A'), (2, 1, 8, 'B'), "
        "(2, 2, 8, 'C')");
    TDmKLVDokument* dok = ZapisanaFaktura();
    TDmKLVKontrahent kontrahent(nullptr, Wykazy);
    kontrahent.Odczytaj(2);
    TDmKLVWydrukDok& m = Drukuj(dok);
    m.FKontrahent = &kontrahent;
    Okna.Odpowiedzi.push_back({true, "", 1});
    TFlagi flagi;
    AnsiString tekst = "%KthAdresyKomentarz() %KthAdresyKomentarz() %KthAdresyKomentarz(2)";
    m.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "B B C");
    EXPECT_EQ(Okna.Pytania, 1);

    // Drukuj replaces Modul, so the reference m is dead from here on. The new module knows nothing
    // of the earlier choice, and batch mode prints nothing instead of asking.
    TDmKLVWydrukDok& wsadowy = Drukuj(dok);
    wsadowy.FKontrahent = &kontrahent;
    wsadowy.FTrybWsadowy = true;
    Okna.Pytania = 0;
    tekst = "[%KthAdresyKomentarz()][%KthAdresyKomentarz()]";
    wsadowy.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "[][]");
    EXPECT_EQ(Okna.Pytania, 0);
}

// Prices are rounded before they are multiplied: 1.006 becomes 1.01, and 3 x 1.01 + 2 x 2.50 gives
// 8.03. Unrounded prices would give 8.018, printed as 8,02.
TEST_P(WydrukBazy, APriceListSumsItsRowsInPriceListMode) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    // Drukuj always builds the module for a document, so the price-list module is made here
    // directly with true as its second argument.
    Modul = std::make_unique<TDmKLVWydrukDok>(dok, true);
    std::vector<TKLVWierszCennika> wiersze = {{1, 3, 1.006L, 1}, {2, 2, 2.5L, 1}};
    Modul->FWierszeCennika = &wiersze;
    TFlagi flagi;
    AnsiString tekst = "%PozSumaKwot(NETTO) %PozSumaIlosci(ILOSC) [%PomSumaKwot(NETTO)]";
    Modul->RozwinTekstPola(tekst, flagi, false);
    // 3 x 1.01 + 2 x 2.50; the sum over positions left out has no price-list form.
    EXPECT_EQ(S(tekst), "8,03 5 []");
    EXPECT_FALSE(Wykazy->BuforTowarow->GetZablokowany());
}

// Each test of the suite runs once per engine name, and SetUp builds the demo database on that
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, WydrukBazy, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
