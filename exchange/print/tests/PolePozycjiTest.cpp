// The position record fields of the lines band, over goods of a real
// retail database on SQLite and on PostgreSQL: each line's keywords read
// the position, the goods buffer standing on its goods and the printout's
// caches, and a value inserted for a line is never read as a keyword.
#include <algorithm>

#include "exchange/print/TKLVSlowaKluczowe.h"
#include "exchange/print/TKLVTekstPola.h"
#include "exchange/print/TKLVWierszCennika.h"
#include "exchange/print/TKLVWierszPartii.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "library/data/TMField.h"
#include "library/foundation/TdtTools.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintField.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;

namespace {

// Runs each case on the engine named by the test parameter. SetUp writes the goods and loads them
// into the buffer, a case may then change Dok, and Linia builds the printout on first use; what
// the printout copies from the document has to be set before that.
class PolaPozycji : public TWydrukBazy {
protected:
    // Goods 1 to 3 with every field the lines print set here, not taken
    // from the demo's own values.
    void SetUp() override {
        TWydrukBazy::SetUp();
        Sesja->Exec(Ansi("update Jednostka set Nazwa = 'kg' where JmId = 2"));
        Sesja->Exec(Ansi("update Kategoria set Nazwa = 'Spożywcze' where KatId = 1"));
        Sesja->Exec(Ansi("update Asortyment set Nazwa = 'Sypkie' where AsId = 1"));
        Sesja->Exec(Ansi("update Kontrahent set Nazwa = 'Młyn Zielony', Skrot = 'MZ' where KontrId = 2"));
        Sesja->Exec("delete from Artykul where ArtId in (50, 51)");
        Sesja->Exec("insert into Artykul (ArtId, Nazwa) values (50, '   '), (51, ' Art ')");
        Sesja->Exec(
            Ansi("update Towar set Nazwa = 'Mąka', Skrot = 'MK', Kod = '5900000000017', Indeks1 = 'I1', "
                 "Indeks2 = 'I2', CKU = 'C1', KodCN = '1101', KodSklepu = 'S1', Opis1 = 'o1', Opis2 = 'o2', "
                 "Opis3 = 'o3', Opis4 = 'o4', IleWZgrzewce = 6, KatId = 1, AsId = 1, ArtId = 50, "
                 "ProducentId = 2, JmId = 2, TypTowaru = 0, Notatki = 'Pierwsza  ' where TowId = 1"));
        // Goods 2 covers the missing values: no category prints a dash and no notes print nothing.
        // Its code is a pattern with question marks; without the leading 29 and the four marks it
        // becomes 1230050, the form without weight.
        Sesja->Exec(
            "update Towar set Nazwa = 'Cukier', Kod = '29123????0050', KatId = null, ArtId = 51, "
            "IleWZgrzewce = 0, TypTowaru = 1, Indeks2 = 'PKWiU 10', Notatki = null where TowId = 2");
        Sesja->Exec(
            "update Towar set Nazwa = '%PozLP i %NrDok', Kod = '5900000000031', IleWZgrzewce = null "
            "where TowId = 3");
        Sesja->Exec("delete from TowKod where TowId in (1, 2, 3)");
        Sesja->Exec("insert into TowKod (TowId, Nr, Kod) values (1, 0, ' A1 '), (1, 1, 'A2'), (1, 2, 'A3')");
        // The buffer is filled from the tables here, so the updates must come first; a case that
        // changes buffered fields later has to load it again.
        Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);

        Dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        Dok->OtworzNowy();
        Dok->SetTypDok(33);
        Dok->SetNrDok("FV/7");
        // Goods 1: 12 at 10.00 less 10 %, packs of 6; goods 2: 3 at 4.00.
        DodajPozycje(Dok, 1, 10, 12, 10, 2300, 1);
        // Applies to the position added last, so it must stand before goods 2 is added.
        Dok->GetPozycje()->Biezaca().IleWZgrzewce = 6;
        DodajPozycje(Dok, 2, 4, 3, 0, 800, 2);
        DodajPozycje(Dok, 3, 1, 1, 0, 2300, 1);
    }
    void TearDown() override {
        // An error raised while a line expands skips the release in Linia, so the buffer is
        // released here before the base tears down.
        Wykazy->GetBuforTowarow()->Odblokuj();
        TWydrukBazy::TearDown();
    }

    // The text of the line of position AIndeks, as the lines-band handler
    // expands it.
    std::string Linia(const AnsiString& ATekst, int AIndeks = 0, TMPrintField* APole = nullptr) {
        TDmKLVWydrukDok& m = Modul ? *Modul : Drukuj(Dok);
        m.GetPozycje()->SetIndeks(AIndeks);
        const int towId = m.GetPozycje()->GetTowId();
        TKLVBuforTowarow* bufor = Wykazy->GetBuforTowarow();
        // Goods fields come from the row the buffer stands on, so it is held on the line's goods
        // while the text expands. The position index has to be set first, because the goods id is
        // read from it.
        bufor->ZablokujNaTowarze(towId);
        AnsiString tekst = ATekst;
        m.PolePozycji(APole, tekst, AIndeks + 1, towId);
        bufor->Odblokuj();
        return S(tekst);
    }

    TDmKLVDokument* Dok = nullptr;
};

struct TPrzypadek {
    const char* Tekst;
    int Indeks;
    const char* Oczekiwany;
};

TEST_P(PolaPozycji, GoodsAndPositionFieldsReadTheLinesGoods) {
    // Keywords match by exact case and end where their name ends: %PozNazwa2 is the name followed
    // by 2, and a lone % stays. In %PozKody a number limits the codes, 0 meaning no limit, G puts
    // the goods' main code first and counts it, so 3GV gives the main code and two more, and V
    // breaks lines instead of using commas.
    const TPrzypadek przypadki[] = {
        {"bez pola", 0, "bez pola"},
        {"%PozLP/%%PozLP/%", 1, "2/%2/%"},
        {"%pozlp %PozX", 0, "%pozlp %PozX"},
        {"%PozNazwa2", 0, "Mąka2"},
        // An article name of blanks gives the goods name; another prints untrimmed.
        {"[%PozArtNazwa]", 0, "[Mąka]"},
        {"[%PozArtNazwa]", 1, "[ Art ]"},
        {"%PozAsortyment|%PozSkrot|%PozId|%PozKodZWaga", 0, "Sypkie|MK|1|5900000000017"},
        {"%PozProducentNazwa|%PozProducentSkrot|%PozIndeks1|%PozIndeks2", 0, "Młyn Zielony|MZ|I1|I2"},
        {"%PozOpis1%PozOpis2%PozOpis3%PozOpis4|%PozCKU|%PozKodCN|%PozKodSklepu", 0, "o1o2o3o4|C1|1101|S1"},
        {"%PozJM|%PozKategoria|[%PozNotatki]", 0, "kg|Spożywcze|[Pierwsza]"},
        {"%PozKategoria|[%PozNotatki]", 1, "-|[]"},
        {"%PozKodBezWagi|%PozKodDlaZamowien", 1, "1230050|29123????0050"},
        {"%PozKody(0)", 0, "A1, A2, A3"},
        {"%PozKody(G)", 0, "5900000000017, A1, A2, A3"},
        {"%PozKody(2V)", 0, "A1\r\nA2"},
        {"%PozKody(3GV)", 0, "5900000000017\r\nA1\r\nA2"},
        {"[%PozKody(G)]", 1, "[29123????0050]"},
        {"%PozStawka|%PozStawka", 1, "8|8"},
        {"[%PozOrygStawka][%PozOrygRbProc][%PozWalOrygRbProc]", 0, "[][][]"},
        {"%PozRbProc|%PozWalRbProc", 0, "10,00%|10,00%"},
        {"[%PozKrajPochodzenia][%PozLokalizacja]", 0, "[][]"},
    };
    for (const TPrzypadek& p : przypadki) EXPECT_EQ(Linia(p.Tekst, p.Indeks), p.Oczekiwany) << p.Tekst;
}

TEST_P(PolaPozycji, ThePositionTextsOverrideTheGoodsFields) {
    TDmKLVPozycjeDok* poz = Dok->GetPozycje();
    poz->SetIndeks(0);
    poz->SetTekstyPoz(37, Ansi("Mąka tortowa"));
    poz->SetTekstyPoz(79, "CN9");
    poz->SetTekstyPoz(80, "X2");
    poz->SetTekstyPoz(81, "op.");
    EXPECT_EQ(Linia("%PozNazwa|%PozKodCN|%PozIndeks2|%PozJM"), "Mąka tortowa|CN9|X2|op.");
}

// %PozGdy(condition){text} keeps the text in braces when the condition holds and drops it
// otherwise, keywords included. Blocks may nest, so the end is the matching brace and not the
// first one: the last row gives ab2c.
TEST_P(PolaPozycji, ExpressionsAndPacksOfTheLine) {
    // Position 0 costs 10 less 10 %, so 9.0000 each and 9 * 12 = 108,00, and 12 pieces make 12 / 6
    // = 2 packs. The margin is measured on the sale price: (9 - 6) / 9 = 33,33%, and (10 - 8) / 10
    // = 20,00% once gross 10.8 is made net. A zero base prints --.
    const TPrzypadek przypadki[] = {
        {"%PozIlosc(ILOSC)|%PozIloscFormat(ILOSC)", 0, "12|12,000"},
        {"%PozPrec(CENAN)|%PozKwota(NETTO)|%PozKwotaFormat(NETTO*100)", 0, "9,0000|108,00|10 800,00"},
        // Packs of 6 on the position; none on the second, nor on its goods.
        {"%PozZgrzewki(ILOSC)|%PozTylkoZgrzewki(ILOSC)|%PozZawszeZgrzewki(ILOSC)", 0, "2 x 6|2 x 6|2 x 6"},
        {"%PozZgrzewki(ILOSC)|[%PozTylkoZgrzewki(ILOSC)]|%PozZawszeZgrzewki(ILOSC)", 1, "3|[]|3"},
        // A goods pack size the database leaves empty is none.
        {"%PozZawszeZgrzewki(ILOSC)", 2, "1"},
        {"%PozRb(CENANBEZRB:CENAN)|%PozRb(0:CENAN)", 0, "10,00%|--"},
        // Margin of the sale price (configuration parameter 1 is 0).
        {"%PozMarza(CENAN:6)|%PozMarza(0:6)", 0, "33,33%|--"},
        // 10.80 gross at 8 % is 10.00 net.
        {"%PozMarzaNB(10.8:8)", 1, "20,00%"},
        {"%PozGdy(ILOSC>10){duzo}|%PozGdy(ILOSC>100){duzo}", 0, "duzo|"},
        {"%PozGdy(ILOSC>10){[%PozNazwa %PozIlosc(ILOSC)]}!", 0, "[Mąka 12]!"},
        {"%PozGdy(ILOSC>10){[%PozNazwa]}!", 1, "!"},
        {"%PozGdy(1){a%PozGdy(ILOSC>2){b%PozLP}c}", 1, "ab2c"},
    };
    for (const TPrzypadek& p : przypadki) EXPECT_EQ(Linia(p.Tekst, p.Indeks), p.Oczekiwany) << p.Tekst;
    // The goods of the second line come in packs of 4 only when the goods say so.
    Sesja->Exec("update Towar set IleWZgrzewce = 1.5 where TowId = 2");
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    // The position has no pack size of its own, so %PozZawszeZgrzewki falls back to the goods: 3 /
    // 1.5 = 2 packs.
    EXPECT_EQ(Linia("%PozZawszeZgrzewki(ILOSC)", 1), "2 x 1,5");
}

// The goods' grammage is read once and cut to a whole number; the lowest
// recent sale prices of the goods the buffer stands on follow their kinds
// (night is the fourth stored price, additional the third) and turn gross
// before they are rounded.
TEST_P(PolaPozycji, GrammageAndLowestSalePricesOfTheLinesGoods) {
    UstawStawkiVat({{1, 23}, {2, 8}});
    // The four prices differ so that a mixed-up kind shows. Rounding 8.0049 to 8.00 before adding
    // the tax would give 9,8400 instead of 9,8500.
    Sesja->Exec(
        "update Towar set Gramatura = 250.9, NajnizszaCenaDet = 10, NajnizszaCenaHurt = 8.0049, "
        "NajnizszaCenaDod = 7, NajnizszaCenaNoc = 12.346 where TowId = 1");
    // The fraction is cut, not rounded: -3.7 gives -3 and 250.9 gives 250. Empty prices print as
    // 0,0000.
    Sesja->Exec(
        "update Towar set Gramatura = -3.7, NajnizszaCenaDet = null, NajnizszaCenaHurt = null, "
        "NajnizszaCenaDod = null, NajnizszaCenaNoc = null where TowId = 2");
    Sesja->Exec("update Towar set Gramatura = null where TowId = 3");
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    const TPrzypadek przypadki[] = {
        {"%PozIlosc(GRAMATURA)", 0, "250"},
        {"%PozIlosc(GRAMATURA)", 1, "-3"},
        {"%PozIlosc(GRAMATURA)", 2, "0"},
        {"%PozPrec(NAJNIZSZACENANDET)|%PozPrec(NAJNIZSZACENANHURT)|%PozPrec(NAJNIZSZACENANNOC)|"
         "%PozPrec(NAJNIZSZACENANDOD)",
         0, "10,0000|8,0000|12,3500|7,0000"},
        // 8.0049 gross at 23 % is 9.846: rounded after the conversion.
        {"%PozPrec(NAJNIZSZACENABDET)|%PozPrec(NAJNIZSZACENABHURT)|%PozPrec(NAJNIZSZACENABNOC)|"
         "%PozPrec(NAJNIZSZACENABDOD)",
         0, "12,3000|9,8500|15,1900|8,6100"},
        {"%PozPrec(NAJNIZSZACENABDET)|%PozPrec(NAJNIZSZACENANNOC)", 1, "0,0000|0,0000"},
    };
    for (const TPrzypadek& p : przypadki)
        EXPECT_EQ(Linia(p.Tekst, p.Indeks), p.Oczekiwany) << p.Tekst << " " << p.Indeks;
    Sesja->Exec("update Towar set Gramatura = 999 where TowId = 1");
    EXPECT_EQ(Linia("%PozIlosc(GRAMATURA)", 0), "250");
    EXPECT_EQ(Modul->GramaturaTowaru(2), -3);
    EXPECT_ANY_THROW(Modul->GramaturaTowaru(999999));
    // Asked twice because a failed read must not be remembered as a value: the second call has to
    // raise as well.
    EXPECT_ANY_THROW(Modul->GramaturaTowaru(999999));
    Wykazy->GetBuforTowarow()->ZablokujNaTowarze(1);
    // Kinds 0 and 5 match none of the four prices and give 0 instead of an error. The method reads
    // the buffer's current row, hence the hold above.
    EXPECT_EQ(Modul->NajnizszaCenaSprzedazy(0, false, 1), 0);
    EXPECT_EQ(Modul->NajnizszaCenaSprzedazy(5, true, 1), 0);
}

// The logistic figures of the line's goods: a whole pack of none or less
// is one piece, the dimensions are thousandths and never negative; they are
// read once, and goods not stored have none.
TEST_P(PolaPozycji, LogisticFiguresOfTheLinesGoods) {
    Sesja->Exec(
        "update Towar set IleWCalosci = 12.34567, Waga = 1500, Szerokosc = -20, Wysokosc = 2345, "
        "Glebokosc = null where TowId = 1");
    Sesja->Exec(
        "update Towar set IleWCalosci = 0, Waga = 1234567, Szerokosc = 0, Wysokosc = 7, Glebokosc = 1 "
        "where TowId = 2");
    Sesja->Exec("update Towar set IleWCalosci = null where TowId = 3");
    // The buffer is not loaded again after the updates, yet the new figures print: they are read
    // from the database and not from the buffer.
    const TPrzypadek przypadki[] = {
        {"%PozPrec(ILEWCALOSCI)|%PozPrec(WAGA)|%PozPrec(SZEROKOSC)|%PozPrec(WYSOKOSC)|%PozPrec(GLEBOKOSC)", 0,
         "12,3457|1,5000|0,0000|2,3450|0,0000"},
        {"%PozPrec(ILEWCALOSCI)|%PozPrec(WAGA)|%PozPrec(WYSOKOSC)|%PozPrec(GLEBOKOSC)", 1,
         "1,0000|1234,5670|0,0070|0,0010"},
        {"%PozPrec(ILEWCALOSCI)", 2, "1,0000"},
    };
    for (const TPrzypadek& p : przypadki)
        EXPECT_EQ(Linia(p.Tekst, p.Indeks), p.Oczekiwany) << p.Tekst << " " << p.Indeks;
    Sesja->Exec("update Towar set Waga = 9000 where TowId = 1");
    EXPECT_EQ(Linia("%PozPrec(WAGA)", 0), "1,5000");
    EXPECT_EQ(Modul->WczytajDaneLogistyczne(999999, 0), 0);
    EXPECT_EQ(Modul->WczytajDaneLogistyczne(1, 5), 0);
}

// The buffer's lowest-prices text: a missing or unreadable price is 0.
TEST(BuforNajnizszychCen, ATextDecodesIntoItsFourPrices) {
    const struct {
        const char* Tekst;
        long double Ceny[4];
    } przypadki[] = {
        {"1.5;2;3.25;4", {1.5L, 2, 3.25L, 4}},
        {"1.5;;x;4", {1.5L, 0, 0, 4}},
        {"7", {7, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const auto& p : przypadki) {
        long double ceny[4] = {9, 9, 9, 9};
        // Prices are taken by their place between semicolons, so the empty and the unreadable
        // piece in 1.5;;x;4 become 0 and the 4 stays fourth.
        TKLVBuforTowarow::DekodujTekstNajnizszychCenSp(p.Tekst, ceny);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(static_cast<double>(ceny[i]), static_cast<double>(p.Ceny[i])) << p.Tekst << " " << i;
    }
}

TEST_P(PolaPozycji, MalformedArgumentsRaiseTheirPrintErrors) {
    Drukuj(Dok);
    // The codes tell the mistakes apart: 4015 for a missing or empty part of the pair, 4014 for a
    // pair not closed, 4006 for an argument not closed or an unknown name, 4007 for no braces
    // after the condition and 4008 for a condition that cannot be read.
    const std::pair<const char*, int> przypadki[] = {
        {"%PozRb(CENAN)", 4015},   {"%PozRb(CENAN:CENAN", 4014},   {"%PozMarza(:1)", 4015},
        {"%PozIlosc(ILOSC", 4006}, {"%PozKwota(NIEMA)", 4006},     {"%PozGdy(ILOSC>1)x", 4007},
        {"%PozGdy(>1){a}", 4008},  {"%PozTylkoZgrzewki(ILOSC", 0},
    };
    for (const auto& [tekst, kod] : przypadki) {
        // Without packs the last one's argument is skipped, and reaching the
        // end of the text there raises 4006.
        const int oczekiwany = kod == 0 ? 4006 : kod;
        EXPECT_EQ(KodBledu([&, &tekst = tekst, kod = kod] { Linia(tekst, kod == 0 ? 1 : 0); }), oczekiwany) << tekst;
        Wykazy->GetBuforTowarow()->Odblokuj();
    }
}

TEST_P(PolaPozycji, AmountsWithheldFromTheUserPrintNothing) {
    // A sale at price level 5 shows its amounts only with right 234.
    Dok->SetTypDok(6);
    Dok->SetPoziomCen(5);
    // Taken away before the first Linia, which builds the printout. Both the amount and the
    // discount vanish, while the quantity, not being an amount, still prints 12.
    Wykazy->BazaDanych->Uprawnienia.Odbierz(234);
    EXPECT_EQ(Linia("[%PozKwota(NETTO)][%PozRb(CENANBEZRB:CENAN)][%PozIlosc(ILOSC)]"), "[][][12]");
}

TEST_P(PolaPozycji, InsertedValuesAreNeverReadAsKeywords) {
    // Goods 3 is named "%PozLP i %NrDok".
    EXPECT_EQ(Linia("%PozNazwa", 2), "%PozLP i %NrDok");
    EXPECT_EQ(Linia("<%PozGdy(1){%PozNazwa}>", 2), "<%PozLP i %NrDok>");
    // The same name filled in when the band was loaded stays literal too.
    TDmKLVWydrukDok& m = *Modul;
    // The first part is a value and the second a template, so the same keyword stays literal in
    // one and becomes record number 4 in the other.
    TKLVTekstPola tekst;
    tekst.DopiszWartosc("%PozLP ");
    tekst.DopiszSzablon("%PozLP");
    m.GetPozycje()->SetIndeks(0);
    Wykazy->GetBuforTowarow()->ZablokujNaTowarze(1);
    m.PolePozycji(nullptr, tekst, 4, 1);
    EXPECT_EQ(S(tekst.Tekst), "%PozLP 4");
}

TEST_P(PolaPozycji, TheAutomaticCodeAlignsItsField) {
    // %PozKodAuto also sets the alignment of the field it prints in, so this case needs a real
    // field where others pass null.
    TMPrintBand band(nullptr);
    TMPrintField* pole = band.Fields()->Add();
    EXPECT_EQ(Linia("%PozKodAuto", 1, pole), "1230050");
    EXPECT_EQ(pole->AlignmentH(), maRightBottom);
    EXPECT_EQ(Linia("%PozKodAuto", 0, pole), "5900000000017");
    EXPECT_EQ(pole->AlignmentH(), maLeftTop);
}

TEST_P(PolaPozycji, CommentsExpiryOrdersAndBatchNumbers) {
    TDmKLVPozycjeDok* poz = Dok->GetPozycje();
    poz->SetIndeks(0);
    poz->SetTekstyPoz(0, "uwaga 1");
    poz->SetTekstyPoz(13, "uwaga 2");
    poz->SetTekstyPoz(54, "GTU_06");
    // Blanks around the text are dropped and the leading 20270131 is read as the date. Position 1
    // holds 31.01.2027 instead, which is not that form and prints nothing.
    poz->SetTekstyPoz(12, " 20270131120000000 ");
    // Parts are split by semicolons: the fourth is the receipt number, the fifth its time, then
    // the system and the fiscal number. Text without these parts, as on position 1, prints
    // nothing.
    poz->SetTekstyPoz(11, "0;1;2;P/17;20260105103000000;S17;F17");
    poz->SetTekstyPoz(15, "EDI;dane;1;2");
    poz->SetIndeks(1);
    poz->SetTekstyPoz(12, "31.01.2027");
    poz->SetTekstyPoz(11, "zle dane");
    TDmKLVWydrukDok& m = Drukuj(Dok);
    m.FIlosciZZamowien[1] = 2.5L;
    m.FDatyZamowien[1] = EncodeDate(2026, 3, 4);
    const AnsiString termin = TdtTools(EncodeDate(2027, 1, 31)).ToString(TdtTools::fmt4YDate);
    const AnsiString paragon = TdtTools(EncodeDate(2026, 1, 5)).ToString(TdtTools::fmt4YDate);
    const AnsiString zamowienie = TdtTools(EncodeDate(2026, 3, 4)).ToString(TdtTools::fmt4YDate);
    // Some keywords replace the label before them as well: "Zapas: %PozDniZapasuPoZam dni" prints
    // "- dni". A null expected text marks the row compared with the computed expiry date.
    const TPrzypadek przypadki[] = {
        {"%PozKomentarz1|%PozKomentarz2|%PozNKGrupaGTU|%PozGrupaGTU", 0, "uwaga 1|uwaga 2|[GTU_06]|GTU_06"},
        {"[%PozNKGrupaGTU][%PozGrupaGTU]", 1, "[][]"},
        {"[%PozTerminWaznosci]", 0, nullptr},
        {"[%PozTerminWaznosci]", 1, "[]"},
        {"%PozNrParagonu|%PozNrSysParagonu|%PozNrFiskParagonu", 0, "P/17|S17|F17"},
        {"[%PozNrParagonu][%PozDataParagonu]", 1, "[][]"},
        {"%PozSubsys|[%PozSubsys]", 0, "EDI|[EDI]"},
        // Goods 1 changes stock and prints its CN code, goods 2 is a service.
        {"%PozCNPKWiU %PozNazwa", 0, "1101 Mąka"},
        {"%PozCNPKWiU %PozNazwa", 1, "PKWiU 10 Cukier"},
        // The quantities are keyed by goods id here.
        {"%PozIloscZZamowienia|%PozIloscZZamowienia", 0, "2,5|2,5"},
        {"%PozIloscZZamowienia", 1, "-"},
        {"Zapas: %PozDniZapasuPoZam dni", 0, "- dni"},
        {"Ilosc: %PozIloscProponowanaFormat szt.", 0, "- szt."},
        {"[%PozDataZamowienia]", 0, "[]"},
    };
    for (const TPrzypadek& p : przypadki) {
        if (p.Oczekiwany == nullptr) {
            EXPECT_EQ(Linia(p.Tekst, p.Indeks), "[" + S(termin) + "]");
            continue;
        }
        EXPECT_EQ(Linia(p.Tekst, p.Indeks), p.Oczekiwany) << p.Tekst;
    }
    EXPECT_EQ(Linia("%PozDataParagonu", 0), S(paragon));
    EXPECT_TRUE(Wykazy->GetBuforTowarow()->UstawSieNaTowarze(1));
    // The order date needs this flag, as the empty result in the table shows. When it prints, it
    // replaces the label before it, so "Zam." disappears.
    m.FZamowieniaWgKolejnosci = true;
    EXPECT_EQ(Linia("Zam. %PozDataZamowienia!", 0), S(zamowienie) + "!");
    EXPECT_EQ(Linia("%PozIloscZZamowienia", 1), "-");

    // Batch numbers of a receipt invoice's positions, by the position's number.
    m.FTypDok = 36;
    // Key 1 is the first position. The numbers bring their own label in place of "Partie", which
    // stays when the position has no numbers or the type goes back to 33.
    m.FNumeryPartii[1] = {"P1", "P2"};
    EXPECT_EQ(Linia("Partie %PozPowNumeryPartii.", 0), "Numery partii: P1, P2.");
    EXPECT_EQ(Linia("Partie %PozPowNumeryPartii.", 1), "Partie .");
    m.FTypDok = 33;
    EXPECT_EQ(Linia("Partie %PozPowNumeryPartii.", 0), "Partie .");
}

TEST_P(PolaPozycji, TheHeldGoodsStayHeldAfterACodeReadOfTheLine) {
    TDmKLVWydrukDok& m = Drukuj(Dok);
    m.GetPozycje()->SetIndeks(1);
    TKLVBuforTowarow* bufor = Wykazy->GetBuforTowarow();
    // The lines band holds goods 1 for a sub-line of the position of goods 2.
    bufor->ZablokujNaTowarze(1);
    AnsiString tekst = "%PozCNPKWiU/%PozNazwa";
    // The position is of goods 2, while the buffer and the id passed say goods 1. The code comes
    // from the position's goods, PKWiU 10, and the name from the held goods, Mąka.
    m.PolePozycji(nullptr, tekst, 1, 1);
    EXPECT_EQ(S(tekst), "PKWiU 10/Mąka");
    // Both the hold and the row have to survive the code read; a buffer left on goods 2 would make
    // the later fields of the sub-line print the wrong goods.
    EXPECT_TRUE(bufor->GetZablokowany());
    EXPECT_EQ(bufor->PoleTowId()->GetAsInteger(), 1);
}

TEST_P(PolaPozycji, BatchFieldsPrintOnlyOnABatchSubLine) {
    TKLVWierszPartii partia;
    partia.DataDostawy = EncodeDate(2026, 2, 3);
    partia.NrDostawy = " PZ/1 ";
    partia.NrPartii = "L-9";
    partia.Dostawca = "Dostawca";
    partia.DodOpis[3] = " d4 ";
    TDmKLVWydrukDok& m = Drukuj(Dok);
    m.FPartia = &partia;
    const AnsiString tekst =
        "[%PrtNrDostawy|%PrtNrPartii|%PrtDzienDostawy.%PrtMiesiacDostawy.%PrtRok4Dostawy|"
        "%PrtRok2Dostawy|%PrtDataWaznosci|%PrtDostawca|%PrtDodOpis4]";
    EXPECT_EQ(Linia(tekst), "[||..||||]");
    // The record alone is not enough: without this flag the keywords give nothing and the literal
    // dots and bars remain. The expiry date stays empty in both cases because it is not set.
    m.FWierszPartii = true;
    EXPECT_EQ(Linia(tekst), "[PZ/1|L-9|03.02.2026|26||Dostawca|d4]");
}

TEST_P(PolaPozycji, FuelDeliveryAndStationFields) {
    TDmKLVPozycjeDok* poz = Dok->GetPozycje();
    poz->SetIndeks(0);
    // Text 91 holds name=value pairs separated by semicolons, with times written from year to
    // milliseconds, so 20260105103000000 prints as 10:30.
    poz->SetTekstyPoz(91,
                      "KodZbiornika=Z1;CzasPrzedDostawa=20260105103000000;CzasPoDostawie=20260105114500000;"
                      "Dystrybutor=D2;KodWeza=W3");
    TDmKLVWydrukDok& m = Drukuj(Dok);
    const AnsiString dzien = TdtTools(EncodeDate(2026, 1, 5)).ToString(TdtTools::fmt4YDate);
    EXPECT_EQ(Linia("[%PozKodZbiornika][%PozCzasPrzedDost]%PozDystrybutor/%PozKodWeza"), "[][]D2/W3");
    // The module's own type decides which fields print: the tank and times for 91, and the tank
    // but not the date after delivery for 92. The sale above prints just the dispenser and the
    // hose.
    m.FTypDok = 91;
    EXPECT_EQ(Linia("%PozKodZbiornika %PozDataPrzedDost %PozCzasPrzedDost-%PozCzasPoDost"),
              "Z1 " + S(dzien) + " 10:30-11:45");
    m.FTypDok = 92;
    EXPECT_EQ(Linia("%PozKodZbiornika[%PozDataPoDost]"), "Z1[]");
}

TEST_P(PolaPozycji, PriceListLinesReadTheirRowAndGoods) {
    UstawStawkiVat({{1, 23}, {2, 8}});
    Modul = std::make_unique<TDmKLVWydrukDok>(Dok, true);
    // Goods id, quantity, price and VAT rate id. The price is rounded before it is multiplied:
    // 1.006 becomes 1.01, times 3 is 3.03, times 1000 is 3 030,00; rounding just the product would
    // give 3 020,00.
    std::vector<TKLVWierszCennika> wiersze = {{1, 3, 1.006L, 1}, {2, 2, 2.5L, 2}};
    Modul->FWierszeCennika = &wiersze;
    TMPrintBand band(nullptr);
    TMPrintField* pole = band.Fields()->Add();
    auto linia = [&](const AnsiString& ATekst, int AWiersz) {
        Modul->FWierszCennika = AWiersz;
        const int towId = wiersze[static_cast<size_t>(AWiersz)].TowId;
        Wykazy->GetBuforTowarow()->ZablokujNaTowarze(towId);
        TKLVTekstPola tekst = TKLVTekstPola::Szablon(ATekst);
        Modul->PoleCennika(pole, tekst, AWiersz + 1, towId);
        Wykazy->GetBuforTowarow()->Odblokuj();
        return S(tekst.Tekst);
    };
    EXPECT_EQ(linia("%CenLP %CenNazwa2 %CenKodSklepu %CenStawka %CenIlosc(ILOSC) %CenKwotaFormat(NETTO*1000) %CenX", 0),
              "1 Mąka2 S1 23% 3 3 030,00 %CenX");
    EXPECT_EQ(linia("%CenKategoria|%CenArtNazwa|%CenKody(G)|%CenNotatki|%CenKodAuto", 0),
              "Spożywcze|Mąka|5900000000017, A1, A2, A3|Pierwsza|5900000000017");
    EXPECT_EQ(pole->AlignmentH(), maLeftTop);
    EXPECT_EQ(linia("%CenKategoria|%CenStawka|%CenKodAuto", 1), "-|8%|1230050");
    EXPECT_EQ(pole->AlignmentH(), maRightBottom);
}

TEST_P(PolaPozycji, APackagingSettlementReadsTheSettledPosition) {
    TDmKLVDokument* rozliczany = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
    rozliczany->OtworzNowy();
    rozliczany->SetTypDok(1);
    rozliczany->SetNrDok("WZ/3");
    DodajPozycje(rozliczany, 2, 4, 5, 0, 800, 2);
    Dok->GetPozycje()->SetIndeks(0);
    TDmKLVWydrukDok& m = Drukuj(Dok);
    auto linia = [&](const AnsiString& ATekst) {
        Wykazy->GetBuforTowarow()->ZablokujNaTowarze(m.GetPozycje()->GetTowId());
        TKLVTekstPola tekst = TKLVTekstPola::Szablon(ATekst);
        m.PoleRozliczeniaOpakowan(nullptr, tekst, 7);
        Wykazy->GetBuforTowarow()->Odblokuj();
        return S(tekst.Tekst);
    };
    EXPECT_EQ(linia("%RozOpLP [%RozOpNrDok] %RozOpNazwa"), "7 [] Mąka");
    m.FDokumentPozycji = rozliczany;
    // The held goods are still goods 1, but name, rate and amounts come from the settled position:
    // 5 at 4.00 makes 20,00. %RozOpKodSklepu is not a keyword of this band and stays as written.
    EXPECT_EQ(linia("%RozOpLP %RozOpNrDok %RozOpId %RozOpNazwa %RozOpKategoria %RozOpStawka %RozOpIlosc(ILOSC) "
                    "%RozOpKwota(NETTO) [%RozOpKodSklepu]"),
              "7 WZ/3 2 Cukier - 8 5 20,00 [%RozOpKodSklepu]");
    // Every expression of the field reads the same settled position, and the
    // handler's hold on its goods outlasts them.
    Wykazy->GetBuforTowarow()->ZablokujNaTowarze(2);
    TKLVTekstPola tekst = TKLVTekstPola::Szablon("%RozOpKwota(NETTO)/%RozOpIlosc(ILOSC)/%RozOpKwota(NETTO)");
    m.PoleRozliczeniaOpakowan(nullptr, tekst, 1);
    EXPECT_EQ(S(tekst.Tekst), "20,00/5/20,00");
    EXPECT_TRUE(Wykazy->GetBuforTowarow()->GetZablokowany());
    EXPECT_EQ(m.FDokumentPozycji, rozliczany);
}

INSTANTIATE_TEST_SUITE_P(Engines, PolaPozycji, ::testing::ValuesIn(OdbcTestEngines::Names()));

// The resolver's table: 93 keywords, none the beginning of another, and
// each one a keyword the band loader writes back for the lines band (else a
// template's keyword would never reach the line).
TEST(SlowaPozycji, EveryKeywordIsWrittenBackAndNoneBeginsAnother) {
    const auto& slowa = SlowaKluczowePozycji();
    EXPECT_EQ(slowa.size(), 93u);
    for (size_t i = 0; i < slowa.size(); ++i)
        for (size_t j = 0; j < slowa.size(); ++j) {
            if (i == j) continue;
            // rfind from position 0 returns 0 just when the one word begins the other. Such a pair
            // would let the shorter keyword match inside the longer one and leave its tail in the
            // text.
            EXPECT_NE(slowa[j].rfind(slowa[i], 0), 0u) << slowa[i] << " begins " << slowa[j];
        }
    const auto& tekstu = SlowaKluczoweTekstu();
    for (const AnsiString& s : slowa) {
        const bool jest =
            std::any_of(tekstu.begin(), tekstu.end(), [&](const TKLVOpisSlowa& o) { return o.Nazwa == s; });
        EXPECT_TRUE(jest) << S(s);
    }
}

// Page and copy fields (no database needed).
TEST(StronyIKopie, PagesAndCopiesAreFilledInAtTheirEvents) {
    TWydruk w;
    TDmKLVWydrukDok& m = w.Drukuj(w.NowyDokument(33));
    AnsiString tekst = "Str. %Strona/%IleStron, %StronaX %Q %";
    m.PoleStrony(tekst, "2", "5");
    EXPECT_EQ(S(tekst), "Str. 2/5, 2X %Q %");
    // A block prints when its number equals the copy's, so copy 0 keeps B, copy 1 keeps D, and 11
    // and -1 keep neither.
    const std::pair<int, const char*> kopie[] = {{0, "ABCE"}, {1, "ACDE"}, {11, "ACE"}, {-1, "ACE"}};
    for (const auto& [kopia, oczekiwany] : kopie) {
        tekst = "A%Kopia0{B}C%Kopia1{D}E";
        m.PoleKopii(tekst, kopia);
        EXPECT_EQ(S(tekst), oczekiwany) << kopia;
    }
    // The number is read to its last digit, so %Kopia10 is not %Kopia1 followed by 0. The last
    // block has no closing brace and prints nothing.
    tekst = "%Kopia10{x}%Kopia1{y}%Kopia2{z";
    m.PoleKopii(tekst, 10);
    EXPECT_EQ(S(tekst), "x");
    // A customer name filled into a copy block at band loading stays as stored.
    TKLVTekstPola t;
    // The block opens in one template part and closes in another, with a value between them. The
    // value's own brace must not count, or the block would end in the wrong place.
    t.DopiszSzablon("%Kopia1{");
    t.DopiszWartosc("%Strona %Kopia1{");
    t.DopiszSzablon("}|%Strona");
    m.PoleKopii(t, 1);
    m.PoleStrony(t, "3", "4");
    EXPECT_EQ(S(t.Tekst), "%Strona %Kopia1{|3");
}

}  // namespace
