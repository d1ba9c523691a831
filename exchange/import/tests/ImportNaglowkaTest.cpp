// What an order's header elements and positions do to the stored order
// beyond the plain case: the payment and realisation texts, a settled
// amount, a date in a closed period, the position modes, positions that
// are skipped, and what still awaits customers and service positions.
#include "exchange/import/tests/ImportTestSupport.h"

using namespace import_test;

namespace {

class ImportNaglowka : public TImportTestu {};

}  // namespace

TEST_P(ImportNaglowka, PaymentAndRealisationTextsAndTheSettledAmount) {
    Konfig.PlatnosciTekst1 = true;
    Konfig.RealizacjaTekst2 = true;
    Konfig.PlatnosciZam = true;
    Polozt("1", Plik({Zamowienie(5001, {{"termin_platnosci", "14"},
                                        {"kwota_rozliczenia", "10,50"},
                                        {"czy_rozliczone", "Y"},
                                        {"wymagac_pelnej_realizacji", "Y"},
                                        {"auto_realizacja", "Y"}})}));
    ASSERT_TRUE(Uruchom());
    const int dok = DokId(5001);
    ASSERT_GT(dok, 0) << CalyLog();
    EXPECT_EQ(TekstDok(dok, 71), "Forma płatności: przelew, Termim płatności: 14");
    EXPECT_EQ(TekstDok(dok, 72), "Dokument realizujący: Paragon");
    EXPECT_EQ(TekstDok(dok, 117), "1");
    EXPECT_EQ(TekstDok(dok, 281), "1");
    EXPECT_EQ(TekstDok(dok, 183), "1");
    EXPECT_DOUBLE_EQ(Kwota("select Kwota from Zaplata where DokId = " + std::to_string(dok)), 10.50);
}

TEST_P(ImportNaglowka, AnOrderDatedInAClosedPeriodMovesToTheFirstOpenDay) {
    Baza->Wykonaj("insert into OkresZamkniety (DataDo) values ('2026-12-03 00:00:00')");
    Polozt("1", Plik({Zamowienie(5101, {{"data_realizacji_zamowienia", "2026-12-04"}})}));
    ASSERT_TRUE(Uruchom());
    const int dok = DokId(5101);
    ASSERT_GT(dok, 0) << CalyLog();
    EXPECT_EQ(Wartosc("select Data from Dok where DokId = " + std::to_string(dok)).substr(0, 10), "2026-12-04");
    EXPECT_EQ(Wartosc("select DataDod from Dok where DokId = " + std::to_string(dok)).substr(0, 10), "2026-12-05");
    EXPECT_TRUE(
        Zalogowano("jest w okresie zamkniętym. Przenoszę datę zamówienia na pierwszy dzień okresu "
                   "otwartego: ",
                   1))
        << CalyLog();
}

TEST_P(ImportNaglowka, PositionsByValueByPriceByCodeAndThoseThatAreSkipped) {
    const std::string pozycje =
        // By value, quantity 0: unit price 0, the value as sent.
        "<pozycja_zamowienia><towar_id>1</towar_id><ilosc>0</ilosc><cena_po_rabacie>0</cena_po_rabacie>"
        "<wartosc_brutto>10,80</wartosc_brutto></pozycja_zamowienia>" +
        // By price with a discount, the goods by main code.
        Pozycja("", "3", "9.90", "<kod>T000002</kod><rabat_procentowy>10</rabat_procentowy><Ilosc>7</Ilosc>") +
        // Goods by a code that is no main code: skipped.
        Pozycja("", "1", "1", "<kod>nieznany</kod>");
    Polozt("1", Plik({Zamowienie(5201, {{"pozycje_zamowienia", pozycje}})}));
    ASSERT_TRUE(Uruchom());
    // The header validation refuses the unknown code before anything.
    EXPECT_EQ(DokId(5201), -1);
    EXPECT_NE(Czytaj("err_imp_dok_0001_1.xml").find(" Brak towaru o kodzie głównym: nieznany"), std::string::npos);
    Polozt("2", Plik({Zamowienie(5202, {{"pozycje_zamowienia", pozycje.substr(0, pozycje.rfind("<pozycja_"))}})}));
    ASSERT_TRUE(Uruchom());
    const int dok = DokId(5202);
    ASSERT_GT(dok, 0) << CalyLog();
    const std::string p = " from PozDok where DokId = " + std::to_string(dok);
    EXPECT_DOUBLE_EQ(Kwota("select Cena" + p + " and Kolejnosc = 1"), 0);
    EXPECT_DOUBLE_EQ(Kwota("select Netto" + p + " and Kolejnosc = 1"), 10.0);
    EXPECT_DOUBLE_EQ(Kwota("select Brutto" + p + " and Kolejnosc = 1"), 10.80);
    EXPECT_EQ(Liczba("select TowId" + p + " and Kolejnosc = 2"), 2);
    // 9.90 gross at 5 % is 9.43 net after a 10 % discount, 10.48 before it.
    EXPECT_DOUBLE_EQ(Kwota("select RabatProcentowy" + p + " and Kolejnosc = 2"), 10);
    EXPECT_DOUBLE_EQ(Kwota("select Cena" + p + " and Kolejnosc = 2"), 9.43);
    EXPECT_DOUBLE_EQ(Kwota("select IloscPlus" + p + " and Kolejnosc = 2"), 3) << "Ilosc is not ilosc";
    EXPECT_TRUE(Zalogowano("INFO: Cena dla towaru o id: 2 otrzymana w pozycji dok inna niż w karcie towaru", 2))
        << CalyLog();
}

INSTANTIATE_TEST_SUITE_P(Silniki, ImportNaglowka, ::testing::Values("sqlite", "postgresql"));
