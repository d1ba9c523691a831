// The resolvers over documents of a real retail database, on SQLite and on
// PostgreSQL: free texts the operator enters are stored with the document
// and the customer, position sums lock the goods buffer on each position's
// goods, and the address fields follow the user's right to personal data.
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "exchange/print/TKLVWierszCennika.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

using WydrukBazy = TWydrukBazy;

TEST_P(WydrukBazy, AnEnteredFreeTextIsStoredWithTheDocumentAndTheCustomer) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    TDmKLVWydrukDok& m = Drukuj(dok);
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
    ponownie->Odczytaj(dok->GetId());
    TDmKLVWydrukDok& m2 = Drukuj(ponownie);
    Okna.Odpowiedzi.push_back({true, "Dostawa jutro", 0});
    int pozycja = 0;
    m2.PobierzLuznyTekst("{Uwagi;}", pozycja, 71, false, false);
    EXPECT_EQ(S(Okna.OstatniaPropozycja), "Dostawa jutro");
}

TEST_P(WydrukBazy, ANewDocumentKeepsItsFreeTextInMemory) {
    auto nowy = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    nowy->OtworzNowy();
    nowy->SetTypDok(33);
    TDmKLVWydrukDok& m = Drukuj(nowy.get());
    Okna.Odpowiedzi.push_back({true, "tylko w pamieci", 0});
    int pozycja = 0;
    EXPECT_EQ(S(m.PobierzLuznyTekst("{a;}", pozycja, 73, false, false)), "tylko w pamieci");
    EXPECT_EQ(S(nowy->GetTekst(73)), "tylko w pamieci");
    EXPECT_EQ(Jeden("select count(*) from TekstDok where Znaczenie = 73"), "0");
}

TEST_P(WydrukBazy, PositionSumsWalkThePrintedPositionsWithTheirGoods) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TDmKLVWydrukDok& m = Drukuj(dok);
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
    dok->GetPozycje()->Biezaca().TowId = 999999;
    m.FPozycjeWydruku.Add(1);
    tekst = "%PozSumaIlosci(ILOSC)";
    EXPECT_EQ(KodBledu([&] { m.RozwinTekstPola(tekst, flagi, false); }), 4006);
    EXPECT_FALSE(Wykazy->BuforTowarow->GetZablokowany());
}

TEST_P(WydrukBazy, ANaturalPersonsAddressNeedsTheRightToPersonalData) {
    Sesja->Exec("update Kontrahent set OsobaFizyczna = 1 where KontrId = 2");
    Sesja->Exec("delete from KontrOpis where KontrId = 2 and Znaczenie = 61");
    Sesja->Exec("insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) values (2, 61, 0, '1')");
    Sesja->Exec("delete from KontrAdres where KontrId = 2");
    Sesja->Exec(Ansi("insert into KontrAdres (KontrId, Nr, Pole, Tekst) values (2, 0, 4, 'Gdańsk'), "
                     "(2, 0, 8, 'brama od podwórza')"));
    TDmKLVDokument* dok = ZapisanaFaktura();
    TDmKLVKontrahent kontrahent(nullptr, Wykazy);
    kontrahent.Odczytaj(2);
    TDmKLVWydrukDok& m = Drukuj(dok);
    m.FKontrahent = &kontrahent;
    TFlagi flagi;
    AnsiString tekst = "[%KthAdresyMiejscowosc(0)][%KthAdresyKomentarz()]";
    m.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "[][brama od podwórza]");
    m.FPrawo268 = true;
    tekst = "[%KthAdresyMiejscowosc(0)][%KthAdresyKomentarz()][%KthAdresyUlica(5)]";
    m.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "[Gdańsk][brama od podwórza][]");
}

TEST_P(WydrukBazy, StockIsReadOncePerWarehouseAndAFailedLoadIsTriedAgain) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    TDmKLVWydrukDok& m = Drukuj(dok);
    // The demo stocks goods n in warehouse 1 with n % 100.
    EXPECT_EQ(m.WczytajStanyMagazynowe(7, 1), 7);
    EXPECT_EQ(m.WczytajStanyMagazynowe(999999, 1), 0);
    EXPECT_EQ(m.WczytajStanyMagazynowe(7, -1), 0);
    Sesja->Exec("update Istw set StanMag = 70 where TowId = 7 and MagId = 1");
    EXPECT_EQ(m.WczytajStanyMagazynowe(7, 1), 7);

    Sesja->Exec("alter table Istw rename to IstwPrzerwa");
    EXPECT_ANY_THROW(m.WczytajStanyMagazynowe(7, 2));
    Sesja->Exec("alter table IstwPrzerwa rename to Istw");
    EXPECT_EQ(m.WczytajStanyMagazynowe(7, 1), 70);
}

TEST_P(WydrukBazy, TheAddressChoiceIsAskedOnceAndNeverInBatchMode) {
    Sesja->Exec("delete from KontrOpis where KontrId = 2 and Znaczenie = 61");
    Sesja->Exec("insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) values (2, 61, 0, '3')");
    Sesja->Exec("delete from KontrAdres where KontrId = 2");
    Sesja->Exec("insert into KontrAdres (KontrId, Nr, Pole, Tekst) values (2, 0, 8, 'A'), (2, 1, 8, 'B'), "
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

    TDmKLVWydrukDok& wsadowy = Drukuj(dok);
    wsadowy.FKontrahent = &kontrahent;
    wsadowy.FTrybWsadowy = true;
    Okna.Pytania = 0;
    tekst = "[%KthAdresyKomentarz()][%KthAdresyKomentarz()]";
    wsadowy.RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst), "[][]");
    EXPECT_EQ(Okna.Pytania, 0);
}

TEST_P(WydrukBazy, APriceListSumsItsRowsInPriceListMode) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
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

INSTANTIATE_TEST_SUITE_P(Engines, WydrukBazy, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
