// Delivery charges and commissions as service positions, service goods
// created under own codes, and recipe documents from position components,
// on SQLite and PostgreSQL.
#include "exchange/import/tests/ImportTestSupport.h"

#include "outside/business/TDmKLVWDWykazy.h"

using namespace import_test;

namespace {

// Checks what the order import makes of delivery charges, commissions and recipe components. The
// base fixture builds the database, the exchange folder and the importer; this one adds two goods
// and the stock prices the expected amounts rest on. A test puts an order file down with Polozt,
// runs the import with Uruchom, finds the stored document through DokId and reads its positions
// with Poz. Settings changed through Parametr must be in place before the run that is to obey
// them.
class ImportUslug : public TImportTestu {
protected:
    void SetUp() override {
        // Has to come first: it creates Baza, which the inserts below use.
        TImportTestu::SetUp();
        // A goods item at 23 % and a recipe goods item (batch tracking 5).
        Baza->Wykonaj(
            Ansi("insert into Towar (TowId, Kod, Nazwa, JmId, VatId, GrupaId, AsId, KatId, TypTowaru, "
                 "CenaDet, CenaHurt, CenaEw, CenaZak, WysylajNaSI, SledzeniePartii, Aktywny, Zmiana) values "
                 "(50, 'T23', 'Towar 23', 1, 1, 1, 1, 1, 0, 100, 100, 90, 80, 1, 0, 1, '2026-01-01 00:00:00'), "
                 "(60, 'TORT', 'Tort', 1, 1, 1, 1, 1, 0, 40, 40, 30, 25, 1, 5, 1, '2026-01-01 00:00:00')"));
        Baza->Wykonaj(
            Ansi("insert into Istw (TowId, MagId, StanMag, BlokadaMag, CenaMag, StanMin, StanMax, "
                 "RezerwacjaMag, Zmiana) values (50, 1, 10, 0, 80, 0, 0, 0, '2026-01-01 00:00:00'), "
                 "(60, 1, 10, 0, 25, 0, 0, 0, '2026-01-01 00:00:00')"));
        // The recipe test expects this stock price back as the price of component goods 1.
        Baza->Wykonaj(Ansi("update Istw set CenaMag = 3.5 where TowId = 1 and MagId = 1"));
    }
    std::string Poz(int Dok, int Kolejnosc, const std::string& Kolumna) const {
        return Wartosc("select " + Kolumna + " from PozDok where DokId = " + std::to_string(Dok) +
                       " and Kolejnosc = " + std::to_string(Kolejnosc));
    }
    // Deletes before inserting, so a second call for the same number replaces the value; the
    // recipe test sets 105 to 1 and then back to 0.
    void Parametr(int Nr, const std::string& Wartosc) {
        Baza->Wykonaj(Utf8ToAnsi("delete from Parametr where Nr = " + std::to_string(Nr)));
        Baza->Wykonaj(Utf8ToAnsi("insert into Parametr (Nr, Wartosc, Zmiana) values (" + std::to_string(Nr) + ", '" +
                                 Wartosc + "', '2026-01-01 00:00:00')"));
        // The settings are read from Wykazy, not from the table, so without this reload a test
        // would still see the old value.
        Baza->Wykazy->WczytajKonfiguracje();
    }
};

// Gross 123,00 at 23 % is 100 net and 23 VAT, which keeps the commission amounts easy to check by
// hand.
const std::string Pozycja123 = Pozycja("50", "1", "123,00");

}  // namespace

TEST_P(ImportUslug, DeliveryAndCommissionBecomeOneUnitServicePositionsCommissionFirst) {
    // The first order gives its commission as a rate, the second as both a value and a rate, with
    // delivery ahead of commission in the file. In the third, 0,004 rounds to 0.00, and so does
    // 0,001 % of 49.20. Amounts come with a decimal point as well as a comma.
    Polozt("1", Plik({Zamowienie(7001, {{"pozycje_zamowienia", Pozycja123},
                                        {"nazwa_prowizji", "Prowizja \"Płatności\""},
                                        {"procent_prowizji", "5"},
                                        {"nazwa_dostawy", "Kurier DPD"},
                                        {"wartosc_dostawy_po_rabacie_brutto", "12.30"}}),
                      Zamowienie(7002, {{"nazwa_dostawy", "Kurier DPD"},
                                        {"wartosc_dostawy_po_rabacie_brutto", "9,99"},
                                        {"nazwa_prowizji", "Prowizja \"Płatności\""},
                                        {"wartosc_prowizji_po_rabacie_brutto", "2,00"},
                                        {"procent_prowizji", "50"}}),
                      Zamowienie(7003, {{"nazwa_dostawy", "Odbiór osobisty"},
                                        {"wartosc_dostawy_po_rabacie_brutto", "0,004"},
                                        {"nazwa_prowizji", "Prowizja zerowa"},
                                        {"procent_prowizji", "0,001"}})}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    const int dok = DokId(7001);
    ASSERT_GT(dok, 0) << CalyLog();
    // 5 % of 100 + 23.
    const int prowizja = std::stoi(Poz(dok, 2, "TowId"));
    // 5 % of the gross 123.00 is 6.15; taking 23 % VAT out leaves 5.00 net.
    EXPECT_DOUBLE_EQ(std::stod(Poz(dok, 2, "Brutto")), 6.15);
    EXPECT_DOUBLE_EQ(std::stod(Poz(dok, 2, "Netto")), 5.00);
    EXPECT_DOUBLE_EQ(std::stod(Poz(dok, 2, "IloscPlus")), 1);
    const int dostawa = std::stoi(Poz(dok, 3, "TowId"));
    EXPECT_DOUBLE_EQ(std::stod(Poz(dok, 3, "Brutto")), 12.30);
    EXPECT_DOUBLE_EQ(std::stod(Poz(dok, 3, "IloscPlus")), 1);
    // The service goods, created under own codes.
    const std::string t = " from Towar where TowId = ";
    EXPECT_EQ(Wartosc("select Nazwa" + t + std::to_string(prowizja)), "Prowizja \"Płatności\"");
    EXPECT_EQ(Wartosc("select TypTowaru" + t + std::to_string(prowizja)), "2");
    EXPECT_EQ(Wartosc("select VatId" + t + std::to_string(prowizja)), "1");
    // Codes follow the order in which the goods are created: the commission takes the first
    // number, the delivery the next.
    EXPECT_EQ(Wartosc("select Kod" + t + std::to_string(prowizja)), "U00001");
    EXPECT_EQ(Wartosc("select Kod" + t + std::to_string(dostawa)), "U00002");
    // They go to the tills, not to the web shop: the shop's goods selection
    // filters on a mark of its own.
    for (int towId : {prowizja, dostawa}) {
        EXPECT_EQ(Wartosc("select WysylajNaKasy" + t + std::to_string(towId)), "1");
        EXPECT_NE(Wartosc("select WysylajNaSI" + t + std::to_string(towId)), "1");
    }
    EXPECT_TRUE(Zalogowano("Zapisano do bazy usługę: Kurier DPD, TowId: " + std::to_string(dostawa), 2));
    // The second order finds both goods again; a value given wins over the
    // rate.
    const int dok2 = DokId(7002);
    ASSERT_GT(dok2, 0) << CalyLog();
    EXPECT_EQ(Liczba("select count(*) from Towar where Nazwa = 'Kurier DPD'"), 1);
    // This order keeps the two default goods positions, so its services stand at 3 and 4,
    // commission first although the file names the delivery first.
    EXPECT_EQ(std::stoi(Poz(dok2, 3, "TowId")), prowizja);
    // The 50 % rate would have made 24.60 out of the order's 49.20.
    EXPECT_DOUBLE_EQ(std::stod(Poz(dok2, 3, "Brutto")), 2.00);
    EXPECT_DOUBLE_EQ(std::stod(Poz(dok2, 4, "Brutto")), 9.99);
    // Charges that round to nothing add no position and are no failure.
    const int dok3 = DokId(7003);
    ASSERT_GT(dok3, 0) << CalyLog();
    EXPECT_EQ(Liczba("select count(*) from PozDok where DokId = " + std::to_string(dok3)), 2);
    // A charge of zero must not leave an unused service goods behind either.
    EXPECT_EQ(Liczba("select count(*) from Towar where Nazwa = 'Odbiór osobisty' or Nazwa = 'Prowizja zerowa'"), 0);
}

TEST_P(ImportUslug, ExhaustedOwnCodesRefuseTheOrderAndNothingOfItStays) {
    // The next number, 100, already lies past the last one, 99, so the first code asked for fails.
    Baza->Wykonaj(
        Ansi("insert into NumeracjaKodow (Konfig, Prefiks, Nastepny, Ostatni, Dlugosc) values "
             "(5, 'U', 100, 99, 5)"));
    // The second order has no service and needs no code, so it must be stored despite the refusal
    // before it.
    Polozt("1", Plik({Zamowienie(7101, {{"nazwa_dostawy", "Paczkomat"}, {"wartosc_dostawy_po_rabacie_brutto", "12"}}),
                      Zamowienie(7102)}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    EXPECT_EQ(DokId(7101), -1);
    EXPECT_GT(DokId(7102), 0);
    EXPECT_TRUE(Zalogowano("Zakładanie usługi dla zamówień Paczkomat: Koniec zakresu numeracji kodów własnych.", 1));
    EXPECT_EQ(Liczba("select count(*) from Towar where Nazwa = 'Paczkomat'"), 0);
    EXPECT_NE(Czytaj("err_imp_dok_0001_1.xml").find("Nie udało się dodać usługi dostawy lub prowizji do zamówienia."),
              std::string::npos);
}

TEST_P(ImportUslug, APositionWithComponentsGetsASavedRecipeLinkedByItsPositionText) {
    // The lowest-price flag alone does not turn the components on.
    Parametr(105, "1");
    EXPECT_FALSE(Baza->Wykazy->RozszerzonaObslugaZamowien);
    // Back to 0, so that the next check shows parameter 109 working alone.
    Parametr(105, "0");
    Parametr(109, "1");
    EXPECT_TRUE(Baza->Wykazy->RozszerzonaObslugaZamowien);
    Parametr(662, "0");
    // Five children: goods 1 by id; a foreign element; goods 2 by code, in an element with
    // different letter case; an unknown id; and a component without a quantity. Only the first and
    // third can become recipe positions.
    const std::string skladniki =
        "<komentarz1>na urodziny</komentarz1><skladniki><komentarz>bez orzechów</komentarz><pozycje_skladnika>"
        "<pozycja_skladnika><towar_id>1</towar_id><ilosc>0,5</ilosc><komentarz1>  mąka </komentarz1>"
        "</pozycja_skladnika><inny>x</inny>"
        "<Pozycja_Skladnika><kod>T000002</kod><ilosc>2</ilosc></Pozycja_Skladnika>"
        "<pozycja_skladnika><towar_id>999</towar_id><ilosc>1</ilosc></pozycja_skladnika>"
        "<pozycja_skladnika><towar_id>1</towar_id></pozycja_skladnika>"
        "</pozycje_skladnika></skladniki>";
    const std::string bezSkladnikow =
        "<skladniki><pozycje_skladnika><pozycja_skladnika><towar_id>999</towar_id><ilosc>1</ilosc>"
        "</pozycja_skladnika></pozycje_skladnika></skladniki>";
    Polozt("1", Plik({Zamowienie(7201, {{"pozycje_zamowienia", Pozycja("60", "3", "50", skladniki) +
                                                                   Pozycja("60", "1", "50", bezSkladnikow)}})}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    const int dok = DokId(7201);
    ASSERT_GT(dok, 0) << CalyLog();
    ASSERT_EQ(Liczba("select count(*) from Dok where TypDok = 139"), 1) << CalyLog();
    // Reads a single id, which is sound only because the count above was asserted to be one.
    const int rec = Liczba("select DokId from Dok where TypDok = 139");
    const std::string d = " from Dok where DokId = " + std::to_string(rec);
    // The link runs both ways: the recipe names the order here, and text 70 of the order's
    // position holds the recipe's id.
    EXPECT_EQ(Liczba("select PoprzedniDokId" + d), dok);
    EXPECT_EQ(Liczba("select Param1" + d), 1);
    EXPECT_EQ(Liczba("select PoziomCen" + d), 6);
    EXPECT_EQ(TekstDok(rec, 17), "bez orzechów");
    EXPECT_EQ(Wartosc("select Tekst from TekstPoz where DokId = " + std::to_string(dok) +
                      " and Kolejnosc = 1 and Znaczenie = 70"),
              std::to_string(rec));
    // The product, one unit whatever the order's quantity, with the order
    // position's text; the components in their order, priced from stock.
    EXPECT_EQ(Liczba("select count(*) from PozDok where DokId = " + std::to_string(rec)), 3);
    EXPECT_EQ(Poz(rec, 1, "TowId"), "60");
    EXPECT_DOUBLE_EQ(std::stod(Poz(rec, 1, "IloscPlus")), 1);
    EXPECT_EQ(Wartosc("select Tekst from TekstPoz where DokId = " + std::to_string(rec) +
                      " and Kolejnosc = 1 and Znaczenie = 0"),
              "na urodziny");
    EXPECT_EQ(Poz(rec, 2, "TowId"), "1");
    // The product is booked as a plus and its components as a minus. The quantity stays 0.5 as
    // sent, not 1.5 for the three ordered.
    EXPECT_DOUBLE_EQ(std::stod(Poz(rec, 2, "IloscMinus")), 0.5);
    EXPECT_DOUBLE_EQ(std::stod(Poz(rec, 2, "Cena")), 3.5);
    EXPECT_EQ(Wartosc("select Tekst from TekstPoz where DokId = " + std::to_string(rec) +
                      " and Kolejnosc = 2 and Znaczenie = 0"),
              "mąka");
    // Found by its code T000002, as the file gave no id for it.
    EXPECT_EQ(Poz(rec, 3, "TowId"), "2");
    EXPECT_DOUBLE_EQ(std::stod(Poz(rec, 3, "IloscMinus")), 2);
    // The skipped components, numbered among all children.
    EXPECT_TRUE(Zalogowano("UWAGA  W składniku nr: 4 do pozycji numer: 0 zamówienia przysłano id towaru", 0));
    // The component number counts from 1 and includes the foreign element, while the position
    // number in these two messages counts from 0.
    EXPECT_TRUE(Zalogowano("UWAGA: W składniku nr: 5 do pozycji numer: 0 zamówienia brak ilości", 0));
    // The second position's only component is unknown: no recipe.
    EXPECT_TRUE(Zalogowano("UWAGA: dla pozycji: 2, TowId: 60  nie udało się dodać żadnej pozycji składnika", 2));
}

// Each test runs once per engine; the name reaches TBazaTestu through GetParam in the base SetUp.
INSTANTIATE_TEST_SUITE_P(Silniki, ImportUslug, ::testing::Values("sqlite", "postgresql"));
