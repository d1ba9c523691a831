/*
 * Fills a shop database with made-up demo rows, either all of them or none. WypelnijDanymiDemo
 * runs the steps in one transaction on the caller's link: dictionaries, classification, goods,
 * customers and orders, then updates that fill further columns, then on request the full range.
 * Later steps update or name rows that earlier ones inserted, so their order matters. Varying
 * values are calculated from the row's number, without randomness or a clock, so equal counts give
 * equal data. Bulk rows pass through TWstawianie, which gathers them into long insert statements
 * and needs a closing Wyslij for the rest.
 */
#include "outside/retaildb/TKLVDaneDemo.h"

#include <string>
#include <utility>
#include <vector>

#include "library/data/TMCustomDBLink.h"
#include "library/foundation/TxTools.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace {

// Rows per insert statement: both engines take many rows in one "values"
// list, which is what makes ten thousand goods a matter of a second.
constexpr int WierszyNaInsert = 500;

AnsiString Lit(const AnsiString& AText) { return TxTools(AText).ToDBField(-1); }
AnsiString Num(int64_t AValue) { return IntToStr(AValue); }
// Four decimals reach the database, so 1.37 * 0.9 goes in as 1.2330. The statement needs a point
// as decimal sign, which snprintf takes from the C locale in force.
AnsiString Flo(double AValue) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%.4f", AValue);
    return buffer;
}
// A fixed date-time, ADays after the first of January 2026, in the form both
// engines read and SQLite keeps.
AnsiString Dat(int ADays, int AMinutes = 0) {
    // Each month counts 28 days, so the day is valid in February too and the 29th to 31st do not
    // occur. Dat(28) is the 1st of February, and Dat(299, 299) gives '2026-11-20 04:59:00'. From
    // day 336 on the dates start again in January.
    const int day = ADays % 28 + 1;
    const int month = ADays / 28 % 12 + 1;
    char buffer[40];
    snprintf(buffer, sizeof buffer, "'2026-%02d-%02d %02d:%02d:00'", month, day, AMinutes / 60 % 24, AMinutes % 60);
    return buffer;
}

// Gathers rows for one table into insert statements of up to WierszyNaInsert rows. The destructor
// sends nothing, so a caller must end with Wyslij or the last rows are lost; in return, leaving by
// an exception runs no further statement. The link stays the caller's.
class TWstawianie {
public:
    TWstawianie(TMCustomDBLink* ALink, const char* ATabela, const char* AKolumny)
        : FLink(ALink), FPoczatek(AnsiString("insert into ") + ATabela + " (" + AKolumny + ") values ") {}
    ~TWstawianie() = default;

    // Takes finished SQL texts, one per column in the order of AKolumny; neither their number nor
    // their quoting is checked here. The comma between rows depends on FWiersze, so it has to be
    // added before the count goes up.
    void Wiersz(const std::vector<AnsiString>& AWartosci) {
        AnsiString row = "(";
        for (size_t i = 0; i < AWartosci.size(); ++i) {
            if (i) row += ", ";
            row += AWartosci[i];
        }
        row += ")";
        if (FWiersze) FTekst += ", ";
        FTekst += row;
        // A full batch goes out at once: 1200 rows are sent as 500 and 500 here and the last 200
        // by the caller's Wyslij.
        if (++FWiersze == WierszyNaInsert) Wyslij();
    }
    void Wyslij() {
        // An insert with no row after values would be a syntax error. This happens when the count
        // divides by 500 and nothing is left over, or when there were no rows at all.
        if (!FWiersze) return;
        FLink->ExecSQL(FPoczatek + FTekst, nullptr);
        FTekst.clear();
        FWiersze = 0;
    }

private:
    TMCustomDBLink* FLink;
    AnsiString FPoczatek;
    AnsiString FTekst;
    int FWiersze = 0;
};

// Picked by n % 8 for a customer and again for its further addresses, so both name the same city.
// The divisor is written out at each use and must follow the number of entries, as must the 10
// used for Nazwy.
const char* const Miasta[] = {"Warszawa", "Kraków", "Łódź", "Wrocław", "Poznań", "Gdańsk", "Szczecin", "Lublin"};
const char* const Nazwy[] = {"Mąka", "Cukier", "Kawa", "Herbata", "Sól", "Olej", "Ryż", "Makaron", "Żurek", "Śmietana"};

// Inserts the small tables first, with fixed ids that the generated rows reach through remainders:
// goods use VatId id % 5 + 1, which covers just the rates 1 to 5 given here. Removing one of those
// rates would leave goods naming an id that is gone.
void Slowniki(TMCustomDBLink* L) {
    L->ExecSQL(
        "insert into Instalacja (InstId, NrSeryjny, SklepId, WersjaSchematu, TrybCentrali) values (1, "
        "'KLV-DEMO-0001', 1, 1, 0)",
        nullptr);
    L->ExecSQL(Ansi("insert into Uzytkownik (UzId, Login, Nazwisko, NrKasjera, Aktywny, Zmiana) values "
                    "(1, 'admin', 'Administrator', '1', 1, ") +
                   Dat(0) + "), (2, 'kasjer', " + Lit(Ansi("Anna Kowalska")) + ", '2', 1, " + Dat(0) + ")",
               nullptr);
    // Rates in hundredths of a per cent; -1 is the exempt rate.
    L->ExecSQL("insert into Vat (VatId, Nazwa, Stawka, Zwolniona, Zmiana) values (1, '23%', 2300, 0, " + Dat(0) +
                   "), (2, '8%', 800, 0, " + Dat(0) + "), (3, '5%', 500, 0, " + Dat(0) + "), (4, '0%', 0, 0, " +
                   Dat(0) + "), (5, 'zw', -1, 1, " + Dat(0) + ")",
               nullptr);
    L->ExecSQL("insert into Waluta (WalId, Kod, Nazwa, Kurs, Aktywny, Zmiana, Skrot1, Skrot100) values (1, 'PLN', " +
                   Lit(Ansi("złoty")) + ", 1, 1, " + Dat(0) + ", " + Lit(Ansi("zł")) +
                   ", 'gr'), (2, 'EUR', 'euro', 4.3, 1, " + Dat(0) + ", 'EUR', 'c'), (3, 'USD', 'dolar', 4.0, 0, " +
                   Dat(0) + ", '', '')",
               nullptr);
    // These ids start at 0, so orders use id % 3 as it is, without adding 1.
    L->ExecSQL("insert into FormaPlatnosci (FormaPlat, Nazwa, Rodzaj, ZmianaDozwolona, Aktywny, Zmiana) values (0, " +
                   Lit(Ansi("gotówka")) + ", 0, 1, 1, " + Dat(0) + "), (1, 'przelew', 1, 1, 1, " + Dat(0) +
                   "), (2, 'karta', 2, 0, 1, " + Dat(0) + ")",
               nullptr);
    L->ExecSQL(Ansi("insert into Magazyn (MagId, Nazwa, Aktywny, Zmiana) values (1, 'Magazyn główny', 1, ") + Dat(0) +
                   "), (2, 'Magazyn sklepu', 1, " + Dat(0) + ")",
               nullptr);
    L->ExecSQL("insert into Jednostka (JmId, Nazwa, Precyzja, Zmiana) values (1, 'szt', 0, " + Dat(0) +
                   "), (2, 'kg', 3, " + Dat(0) + "), (3, 'l', 2, " + Dat(0) + ")",
               nullptr);
    L->ExecSQL(
        "insert into Kraj (KrajId, Kod, Nazwa, UE) values (1, 'PL', 'Polska', 1), (2, 'DE', 'Niemcy', 1), "
        "(3, 'UA', 'Ukraina', 0)",
        nullptr);
    L->ExecSQL(Ansi("insert into Kategoria (KatId, Nazwa, Zmiana) values (1, 'Spożywcze', ") + Dat(0) +
                   "), (2, 'Chemia', " + Dat(0) + ")",
               nullptr);
    // A parent of -1 stands for none, so 1 and 2 are at the top and 3 lies below 2. Rodzaj is
    // filled for these three later, by the updates in DaneSklepuIKlasyfikacja.
    L->ExecSQL(Ansi("insert into Asortyment (AsId, Nazwa, NadAsId, KatId, Zmiana) values (1, 'Artykuły sypkie', -1, "
                    "1, ") +
                   Dat(0) + "), (2, 'Napoje', -1, 1, " + Dat(0) + "), (3, 'Kawy', 2, 1, " + Dat(0) + ")",
               nullptr);
    L->ExecSQL(Ansi("insert into Grupa (GrupaId, Nazwa, Opis, Zmiana) values (1, 'Podstawowe', 'Towary podstawowe', ") +
                   Dat(0) + "), (2, 'Promocyjne', '', " + Dat(0) + ")",
               nullptr);
    L->ExecSQL(
        "insert into Parametr (Nr, Wartosc, Zmiana) values (105, '0', " + Dat(0) + "), (753, '0', " + Dat(0) + ")",
        nullptr);
    // The installation's own shop is customer 1.
    L->ExecSQL(Ansi("insert into Kontrahent (KontrId, Nazwa, NIP, Ulica, NrDomu, NrLokalu, KodPocztowy, Miasto, "
                    "KrajId, EMail, Telefon, Odbiorca, Dostawca, Producent, Staly, OsobaFizyczna, Aktywny, Zmiana) "
                    "values (1, 'Sklep Demo', '5260250274', 'Marszałkowska', '10', '2', '00-001', 'Warszawa', 1, "
                    "'sklep@demo.invalid', '22 000 00 00', 0, 0, 0, 0, 0, 1, ") +
                   Dat(0) + ")",
               nullptr);
    // The shop carries the id of its Kontrahent row, 1, as shop 7 does in the full range.
    // Kontrahenci therefore numbers its customers from 2.
    L->ExecSQL(
        "insert into Sklep (SklepId, NrSklepu, NrSeryjny, Zmiana) values (1, 1, 'KLV-DEMO-0001', " + Dat(0) + ")",
        nullptr);
}

// Writes each goods item with its stock in warehouse 1, its shop entry and its stock in warehouse
// 2. All four inserters take one row per id, so they fill up at the same id, and the goods batch
// goes out before the rows that name it.
void Towary(TMCustomDBLink* L, int ACount) {
    TWstawianie towar(L, "Towar",
                      "TowId, Kod, Nazwa, JmId, VatId, GrupaId, AsId, KatId, TypTowaru, CenaDet, CenaHurt, CenaEw, "
                      "CenaZak, WysylajNaSI, Aktywny, Zmiana");
    TWstawianie stan(L, "Istw", "TowId, MagId, StanMag, BlokadaMag, CenaMag, StanMin, StanMax, RezerwacjaMag, Zmiana");
    TWstawianie sklepowy(L, "SklepTowar", "SklepId, SklepTowId, TowId, Zmiana");
    TWstawianie sklepowyStan(L, "SklepIstw", "SklepId, SklepTowId, MagId, StanMag, StanMin, StanMax, RezerwacjaMag");
    for (int id = 1; id <= ACount; ++id) {
        // Lies between 1.00 and 100.99: goods 1 costs 1.37, and 271 costs 1.27, since 271 * 37 =
        // 10027 wraps to 27. The three further prices are 0.9, 0.8 and 0.7 of it.
        const double cena = 1 + (id * 37 % 10000) / 100.0;
        char kod[16];
        snprintf(kod, sizeof kod, "'T%06d'", id);
        // For goods 1 the remainders give unit 1 and VatId, GrupaId, AsId and KatId 2. Every
        // seventh item has unit 2, every fourth has WysylajNaSI 0 and every fiftieth is inactive.
        towar.Wiersz({Num(id), kod, Lit(Ansi(Nazwy[id % 10]) + " " + Num(id)), Num(id % 7 == 0 ? 2 : 1),
                      Num(id % 5 + 1), Num(id % 2 + 1), Num(id % 3 + 1), Num(id % 2 + 1), "1", Flo(cena),
                      Flo(cena * 0.9), Flo(cena * 0.8), Flo(cena * 0.7), Num(id % 4 == 0 ? 0 : 1),
                      Num(id % 50 == 0 ? 0 : 1), Dat(id % 300, id % 1440)});
        stan.Wiersz({Num(id), "1", Flo(id % 100), "0", Flo(cena * 0.7), "1", "200", "0", Dat(id % 300)});
        sklepowy.Wiersz({"1", Num(id), Num(id), Dat(id % 300)});
        sklepowyStan.Wiersz({"1", Num(id), "2", Flo(id % 20), "0", "50", "0"});
    }
    towar.Wyslij();
    stan.Wyslij();
    sklepowy.Wyslij();
    sklepowyStan.Wyslij();
}

void Kontrahenci(TMCustomDBLink* L, int ACount) {
    TWstawianie kontr(L, "Kontrahent",
                      "KontrId, Nazwa, NIP, Ulica, NrDomu, NrLokalu, KodPocztowy, Miasto, KrajId, EMail, Telefon, "
                      "Odbiorca, Dostawca, Producent, Staly, OsobaFizyczna, Aktywny, Zmiana");
    TWstawianie opis(L, "KontrOpis", "KontrId, Znaczenie, Nr, Tekst");
    for (int n = 1; n <= ACount; ++n) {
        const int id = n + 1;  // customer 1 is the own shop
        char nip[16];
        // A ten-digit number, different for each customer: n = 1 gives 1000007919. The remainder
        // is taken before the addition, so the result stays between 1000000000 and 1899999999; n *
        // 7919 fits an int up to n = 271181.
        snprintf(nip, sizeof nip, "'%010d'", 1000000000 + n * 7919 % 900000000);
        // Roles follow from n: n % 5 == 4 makes a supplier, the others are buyers. So n = 4,
        // KontrId 5, is the first supplier, which TowaryWPelni relies on. Every tenth name
        // contains double quotes, every 25th customer belongs to country 2 and every 40th is
        // inactive.
        kontr.Wiersz({Num(id), Lit(Ansi("Klient ") + Num(n) + (n % 10 == 0 ? Ansi(" \"Żak\" sp. z o.o.") : "")), nip,
                      Lit(Ansi("ul. Długa")), Num(n % 200 + 1), n % 3 == 0 ? Lit(Num(n % 30 + 1)) : "''", "'00-950'",
                      Lit(Ansi(Miasta[n % 8])), Num(n % 25 == 0 ? 2 : 1),
                      Lit("klient" + std::to_string(n) + "@demo.invalid"), "''", Num(n % 5 != 4 ? 1 : 0),
                      Num(n % 5 == 4 ? 1 : 0), Num(n % 11 == 0 ? 1 : 0), Num(n % 3 == 0 ? 1 : 0), Num(n % 2),
                      Num(n % 40 == 0 ? 0 : 1), Dat(n % 300, n % 1440)});
        // Only every fourth customer has this entry. The functions that add further KontrOpis rows
        // do not use the number 78 again.
        if (n % 4 == 0) opis.Wiersz({Num(id), "78", "0", Lit("WS-" + std::to_string(n))});
    }
    kontr.Wyslij();
    opis.Wyslij();
}

// Writes each order as a document with a text, one to three positions and a SklepDok row with the
// same id, number and dates. It takes the counts of goods and customers to choose ids that exist,
// so they are inserted first.
void Zamowienia(TMCustomDBLink* L, int ACount, int ATowary, int AKontrahenci) {
    TWstawianie dok(L, "Dok",
                    "DokId, TypDok, NrDok, Data, DataDod, DataPom, KontrId, PlatnikId, MagId, UzId, WalId, FormaPlat, "
                    "Netto, Brutto, Opcja1, Opcja2, Opcja3, Param1, PoprzedniDokId, Aktywny, Zmiana");
    TWstawianie tekst(L, "TekstDok", "DokId, Znaczenie, Tekst");
    TWstawianie poz(L, "PozDok", "DokId, Kolejnosc, TowId, IloscPlus, IloscMinus, IleWZgrzewce, Cena, VatId");
    TWstawianie sklepDok(L, "SklepDok",
                         "SklepId, SklepDokId, DokId, TypDok, NrDok, Data, DataDod, DataPom, KontrId, Opcja1, Zmiana");
    for (int id = 1; id <= ACount; ++id) {
        // Gives 2 to AKontrahenci + 1, the ids Kontrahenci used: with 10 customers, order 10 goes
        // to 2 and order 9 to 11. With none, the own shop 1 steps in, which also avoids a
        // remainder by zero.
        const int kontr = AKontrahenci > 0 ? id % AKontrahenci + 2 : 1;
        const AnsiString nr = Lit("ZS/" + std::to_string(id) + "/2026");
        // Netto and Brutto come from the id, 101 and 124 for order 1, and are not the sum of the
        // positions below.
        dok.Wiersz({Num(id), "49", nr,   Dat(id % 300), Dat(id % 300),           Dat(id % 300),      Num(kontr), "-1",
                    "1",     "1",  "1",  Num(id % 3),   Flo(100 + id % 50),      Flo(123 + id % 50), "0",        "1",
                    "0",     "0",  "-1", "1",           Dat(id % 300, id % 1440)});
        tekst.Wiersz({Num(id), "16", Lit(std::to_string(5000 + id))});
        sklepDok.Wiersz({"1", Num(id), Num(id), "49", nr, Dat(id % 300), Dat(id % 300), Dat(id % 300), Num(kontr), "0",
                         Dat(id % 300, id % 1440)});
        // Zero goods mean zero positions, so the remainder by ATowary in the loop is not reached.
        const int positions = ATowary > 0 ? id % 3 + 1 : 0;
        // Positions of an order take neighbouring goods: with 100 goods, order 1 has two
        // positions, goods 33 and 34, with quantities 1 and 2 and prices 9.99 and 19.98.
        for (int k = 1; k <= positions; ++k)
            poz.Wiersz({Num(id), Num(k), Num((id * 31 + k) % ATowary + 1), Num(k), "0", "1", Flo(9.99 * k), "1"});
    }
    dok.Wyslij();
    tekst.Wyslij();
    poz.Wyslij();
    sklepDok.Wyslij();
}

// The shop's own data in the numbered retail parameters, the kinds of the
// assortments and the rest of the goods classification: a branch with goods
// assortments and a service assortment below it, service assortments of
// their own, groups filtering on parameter values (one on a parameter with no
// value chosen), list and numeric parameters, categories with ordered
// parameters, and articles.
void DaneSklepuIKlasyfikacja(TMCustomDBLink* L) {
    // Name, address and tax number repeat those of customer 1 in Slowniki, so a change belongs in
    // both places. The empty 481 still needs its row, as PelnyZakres fills it by update. None of
    // these numbers is inserted by another function.
    const std::pair<int, const char*> sklep[] = {{474, "Sklep Demo"},
                                                 {475, "sp. z o.o."},
                                                 {476, "Marszałkowska"},
                                                 {477, "00-001"},
                                                 {478, "Warszawa"},
                                                 {479, "sklep@demo.invalid"},
                                                 {480, "22 000 00 00"},
                                                 {481, ""},
                                                 {482, "10"},
                                                 {483, "2"},
                                                 {484, "Bank Demo"},
                                                 {485, "00 1111 2222 3333 4444 5555 6666"},
                                                 {486, "5260250274"},
                                                 {487, "1"},
                                                 {492, "mazowieckie"},
                                                 {493, "Warszawa"},
                                                 {494, "Warszawa"},
                                                 {495, "Warszawa"},
                                                 {497, "1"},
                                                 {498, "PL"}};
    TWstawianie parametr(L, "Parametr", "Nr, Wartosc, Zmiana");
    for (const auto& [nr, wartosc] : sklep) parametr.Wiersz({Num(nr), Lit(Ansi(wartosc)), Dat(0)});
    parametr.Wyslij();

    L->ExecSQL("update Asortyment set Rodzaj = 2 where AsId in (1, 3)", nullptr);
    L->ExecSQL("update Asortyment set Rodzaj = 1 where AsId = 2", nullptr);
    // The tree then has 3, 4 and 7 below 2, and 6 below 5. Assortment 7 has Rodzaj 3 under a
    // parent with 1, beside 3 and 4 with 2, so one branch holds both goods and services. The
    // service assortments have no category, written as -1.
    L->ExecSQL(
        Ansi("insert into Asortyment (AsId, Nazwa, NadAsId, KatId, Zmiana, Rodzaj) values (4, 'Herbaty', 2, 1, ") +
            Dat(0) + ", 2), (5, " + Lit(Ansi("Usługi")) + ", -1, -1, " + Dat(0) + ", 3), (6, 'Dostawa', 5, -1, " +
            Dat(0) + ", 3), (7, " + Lit(Ansi("Pakowanie prezentów")) + ", 2, -1, " + Dat(0) + ", 3)",
        nullptr);
    L->ExecSQL("insert into GrupaKategoria (GrupaId, KatId) values (1, 1), (1, 2), (2, 1)", nullptr);
    // The values 10, 20 and 30 are those of ParametrTowWartosc below, so group 1 names czerwony
    // and zielony and group 2 niebieski; -1 means that no value was chosen for parameter 2.
    L->ExecSQL("insert into GrupaFiltr (GrupaId, ParId, Wartosc) values (1, 1, 10), (1, 1, 20), (1, 2, -1), (2, 1, 30)",
               nullptr);
    L->ExecSQL(
        Ansi("insert into ParametrTow (ParId, Nazwa, Typ, WartoscMin, WartoscMax, Zmiana) values (1, 'Kolor', 2, "
             "0, 0, ") +
            Dat(0) + "), (2, 'Waga', 1, 0, 1000, " + Dat(0) + "), (3, " + Lit(Ansi("Pojemność")) + ", 1, 0, 5, " +
            Dat(0) + ")",
        nullptr);
    L->ExecSQL(
        "insert into ParametrTowWartosc (ParId, Kolejnosc, Tekst, Wartosc) values (1, 1, 'czerwony', 10), "
        "(1, 2, 'zielony', 20), (1, 3, 'niebieski', 30)",
        nullptr);
    L->ExecSQL(
        "insert into KategoriaParametr (KatId, Kolejnosc, ParId, WartDom) values (1, 1, 2, 5), (1, 2, 1, 0), "
        "(2, 1, 3, 0)",
        nullptr);
    L->ExecSQL(Ansi("insert into Artykul (ArtId, Nazwa, Zmiana) values (1, 'Kawa mielona', ") + Dat(0) +
                   "), (2, 'Herbata czarna', " + Dat(0) + "), (3, " + Lit(Ansi("Mąka pszenna")) + ", " + Dat(0) + ")",
               nullptr);
}

}  // namespace

static void KontrahenciITowaryWPelni(TMCustomDBLink* L, TKLVSilnik ASilnik, const TKLVLicznikiDemo& ALiczniki);
static void PelnyZakres(TMCustomDBLink* L, const TKLVLicznikiDemo& ALiczniki);

// The only function here open to other files. Ids are fixed or counted from 1, so the tables must
// not hold these rows already. ASilnik matters just for one date literal in TowaryWPelni; the
// other statements are the same for both engines.
void WypelnijDanymiDemo(TMCustomDBLink* ALink, TKLVSilnik ASilnik, const TKLVLicznikiDemo& ALiczniki) {
    // Started outside the try: if this throws, there is no transaction to roll back.
    ALink->StartTransaction();
    try {
        Slowniki(ALink);
        DaneSklepuIKlasyfikacja(ALink);
        Towary(ALink, ALiczniki.Towary);
        Kontrahenci(ALink, ALiczniki.Kontrahenci);
        Zamowienia(ALink, ALiczniki.Zamowienia, ALiczniki.Towary, ALiczniki.Kontrahenci);
        // Updates rows that Towary and Kontrahenci made; run earlier, the updates would miss them
        // and still succeed.
        KontrahenciITowaryWPelni(ALink, ASilnik, ALiczniki);
        if (ALiczniki.PelnyZakres) PelnyZakres(ALink, ALiczniki);
        ALink->Commit();
    } catch (...) {
        // Takes back every step, then passes the exception on, so the caller learns of the failure
        // and no half-filled database remains.
        ALink->Rollback();
        throw;
    }
}

// --- Customers and goods in full -------------------------------------------------
// Every element of the customers' and goods' list files gets a value in some
// rows: the further columns follow from the row's id, the persons,
// addresses, codes, suppliers, parameters and pictures are given to every
// n-th customer or goods item.
static std::string TekstKolumny(const char* AKolumna) { return std::string("cast(") + AKolumna + " as varchar(12))"; }

static void KontrahenciWPelni(TMCustomDBLink* L, const TKLVLicznikiDemo& ALiczniki) {
    // Twelve characters hold any 32-bit id with its sign. The function also takes expressions such
    // as KontrId % 100, as the parentheses of the cast enclose them.
    const auto tekst = TekstKolumny;
    // Has no where clause, so customer 1 is changed as well. KontrId % 25 = 1 meets the customers
    // given country 2, whose n divides by 25, and also customer 1. BlokadaSprzedazy falls on
    // KontrId 40, while the inactive customer is n = 40, KontrId 41, so the two states do not
    // occur together.
    L->ExecSQL("update Kontrahent set NaPrzelewie1 = Nazwa, NaPrzelewie2 = '', Skrot = 'K' || " + tekst("KontrId") +
                   ", Poczta = Miasto, Bank = 'Bank Demo', Konto = case when KontrId % 3 = 0 then "
                   "'61109010140000071219812874' else '' end, Fax = '', KodKontrahenta = 'KTH' || " +
                   tekst("KontrId") + ", NrAnalityki = " + tekst("KontrId % 100") +
                   ", KodKarty = case when KontrId % 6 = 0 then 'KARTA' || " + tekst("KontrId") +
                   " else '' end, PunktyLojalnosciowe = (KontrId % 100) * 1.5, RabatOdbiorcy = KontrId % 10, "
                   "Opcje = KontrId % 2, PoziomCen = KontrId % 4, FormaPlatOdb = KontrId % 3, TerminPlatOdb = 14, "
                   "CzynnyVat = 1, CzynnyUE = case when KontrId % 25 = 1 then 1 else 0 end, CzynnyNonUE = 0, "
                   "Platnik = 0, BlokadaSprzedazy = case when KontrId % 40 = 0 then 1 else 0 end",
               nullptr);
    TWstawianie osoba(L, "KontrOsoba", "KontrId, Nr, Nazwisko");
    TWstawianie adres(L, "KontrAdres", "KontrId, Nr, Pole, Tekst");
    TWstawianie opis(L, "KontrOpis", "KontrId, Znaczenie, Nr, Tekst");
    for (int n = 1; n <= ALiczniki.Kontrahenci; ++n) {
        const int id = n + 1;
        if (n % 3 == 0) {
            osoba.Wiersz({Num(id), "0", Lit(Ansi("Jan Nowak"))});
            osoba.Wiersz({Num(id), "1", Lit(Ansi("Ewa Łęcka"))});
        }
        // Each address is spread over several rows, one per Pole, and Nr tells the two addresses
        // apart. KontrahenciWPelnymZakresie adds fields 11 to 13 under the same condition, so both
        // must stay alike or fields would belong to addresses that do not exist.
        if (n % 2 == 1) {
            const char* const nazwy[] = {"dane_dostawy", "dane_faktury_vat"};
            for (int a = 0; a < 2; ++a) {
                adres.Wiersz({Num(id), Num(a), "1", Lit(nazwy[a])});
                adres.Wiersz({Num(id), Num(a), "2", Lit(Ansi("Polna"))});
                adres.Wiersz({Num(id), Num(a), "3", "'00-950'"});
                adres.Wiersz({Num(id), Num(a), "4", Lit(Ansi(Miasta[n % 8]))});
                adres.Wiersz({Num(id), Num(a), "8", Lit(a ? "faktura" : "dostawa")});
                adres.Wiersz({Num(id), Num(a), "10", "'mazowieckie'"});
                adres.Wiersz({Num(id), Num(a), "14", Lit(Num(n % 90 + 1))});
                if (n % 3 == 0) adres.Wiersz({Num(id), Num(a), "15", "'3'"});
            }
            opis.Wiersz({Num(id), "61", "0", "'2'"});
            opis.Wiersz({Num(id), "63", "0", "'kurier'"});
            // n is odd here, so n % 4 is 1 or 3: n = 1, 5, 9 get the 1 with a space on each side,
            // the others 0.
            opis.Wiersz({Num(id), "65", "0", Lit(n % 4 == 1 ? " 1 " : "0")});
            opis.Wiersz({Num(id), "71", "0", Lit(Ansi("Jan Nowak"))});
            opis.Wiersz({Num(id), "72", "0", "'600 100 200'"});
        }
        // One text of ten fields parted by semicolons; n goes into the first, fourth and sixth, so
        // the entries differ between customers.
        if (n % 5 == 1)
            opis.Wiersz({Num(id), "1", "0",
                         Lit("ftp" + std::to_string(n) + ".demo.invalid;21;1;klient" + std::to_string(n) +
                             ";haslo;demo" + std::to_string(n) + ";0;2;5;0")});
        if (n % 7 == 1) {
            opis.Wiersz({Num(id), "119", "0", "'19800102000000000'"});
            opis.Wiersz({Num(id), "115", "0", "'mazowieckie'"});
            opis.Wiersz({Num(id), "133", "0", "'20260105103000000'"});
        }
    }
    osoba.Wyslij();
    adres.Wyslij();
    opis.Wyslij();
}

// Fills the remaining goods columns by one update, then adds codes, suppliers, parameters and
// pictures row by row. The update reads CenaDet and CenaHurt, so Towary has to run before it.
static void TowaryWPelni(TMCustomDBLink* L, TKLVSilnik ASilnik, const TKLVLicznikiDemo& ALiczniki) {
    const auto tekst = TekstKolumny;
    // In PostgreSQL a case that yields a plain quoted text has the type text, which is not turned
    // into a timestamp by itself, so the literal names its type. SQLite has no such typed literal
    // and takes the plain text.
    const std::string novelty =
        ASilnik == TKLVSilnik::Postgresql ? "timestamp '2026-03-01 00:00:00'" : "'2026-03-01 00:00:00'";
    // Every right side sees the row as it was before the update, so the prices derive from CenaDet
    // and CenaHurt and not from columns set here. ProducentId 12 is n = 11 in Kontrahenci, the
    // first with Producent 1, and is there from 11 customers on. PlikZdjecia names a file for the
    // same goods that get a TowZdjecie row below: 1, 1001 and so on.
    L->ExecSQL("update Towar set KodSklepu = 'S' || " + tekst("TowId") +
                   ", PrefPlu = case when TowId % 3 = 0 then 0 else TowId end, CKU = 'CKU' || " + tekst("TowId") +
                   ", Skrot = 'T' || " + tekst("TowId") + ", SledzeniePartii = TowId % 7, Indeks1 = 'SWW' || " +
                   tekst("TowId % 90") + ", Indeks2 = '10.11.' || " + tekst("TowId % 90") +
                   ", Waga = TowId % 1000, Wysokosc = 10 + TowId % 50, Szerokosc = 20, Glebokosc = 5 + TowId % 10, "
                   "IleWZgrzewce = 6, IleNaPalecie = 120 + TowId % 30, Skladowanie = TowId % 3, IleWCalosci = 0.5, "
                   "KodCN = '2101', PodlegaOO = TowId % 2, PodlegaMPP = 0, StatusZam = TowId % 3, "
                   "NowoscOd = case when TowId % 10 = 0 then " +
                   novelty +
                   " end, NowoscPrzez = 30, "
                   "KosztTransportu = 1.5, KosztPrzechowywania = 0.25, KosztInny = 0, "
                   "MinCenaSpTILLRO = case when TowId % 5 = 0 then CenaDet / 2 end, AktywnySI = 1, NazwaSI = Nazwa, "
                   "CenaNoc = CenaDet * 1.1, CenaDod = CenaDet * 1.05, Marza = 25, NocNarzut = 10, HurtRabat = 5, "
                   "RabatKasowy = 2, JakieZmianyCen = 0, OpakId = -1, IleWOpak = 0, Tandem = 0, "
                   "ArtId = case when TowId % 4 = 0 then 1 else -1 end, "
                   "ProducentId = case when TowId % 2 = 0 then 12 else -1 end, Opis1 = 'Opis ' || " +
                   tekst("TowId") +
                   ", Opis2 = '', Opis3 = '', Opis4 = '', Notatki = '', UwagiDoDostaw = '', NrDrukarki = 1, "
                   "PlikZdjecia = case when TowId % 1000 = 1 then 't' || " +
                   tekst("TowId") +
                   " || '.png' else '' end, "
                   "TrwaPromocja = case when TowId % 6 = 0 then 1 else 0 end, StaraCenaDet = CenaDet * 1.2, "
                   "StaraCenaHurt = CenaHurt * 1.2, StaraCenaDod = CenaDet * 1.25, StaraCenaNoc = CenaDet * 1.3, "
                   "NajnizszaCenaDet = CenaDet * 0.95, NajnizszaCenaHurt = CenaHurt * 0.95, NajnizszaCenaDod = 0, "
                   "NajnizszaCenaNoc = CenaDet",
               nullptr);
    L->ExecSQL("insert into Parametr (Nr, Wartosc, Zmiana) values (816, '1', " + Dat(0) + ")", nullptr);
    L->ExecSQL(Ansi("insert into GrupaWB (GrupaWBId, Nazwa, Kolejnosc) values (1, 'Wymiary', 1), "
                    "(2, 'Skład', 2)"),
               nullptr);
    L->ExecSQL(Ansi("insert into ParametrWB (ParamWBId, GrupaWBId, Nazwa, Kolejnosc) values "
                    "(1, 1, 'Długość', 1), (2, 1, 'Szerokość', 2), (3, 2, 'Alergeny', 1)"),
               nullptr);
    TWstawianie kod(L, "TowKod", "TowId, Nr, Kod, Ilosc, Skrot, PoziomCen, PrefPlu");
    TWstawianie dostawca(L, "TowDostawca", "TowId, Nr, KontrId");
    TWstawianie parametr(L, "TowParametr", "TowId, ParamId, Wartosc");
    TWstawianie wartosc(L, "TowWartoscWB", "TowId, ParamWBId, Tekst");
    TWstawianie zdjecie(L, "TowZdjecie", "TowId, Nr, Nazwa, Rozszerzenie, Dane");
    // Customer 5 is n = 4, the first with Dostawca 1; with fewer customers the goods get no
    // supplier instead of an unknown id.
    const bool dostawcy = ALiczniki.Kontrahenci >= 4;  // customer 5 supplies
    for (int id = 1; id <= ALiczniki.Towary; ++id) {
        char ean[16];
        // Gives thirteen digits, 5900000000001 for goods 1; with both quotes and the terminator
        // they fill the 16 bytes exactly.
        snprintf(ean, sizeof ean, "'59%011d'", id);
        // The offset keeps the code's PrefPlu apart from the goods' own, which is the TowId, for
        // up to 100000 goods: item 1 has 1 and its code 100001.
        kod.Wiersz({Num(id), "0", ean, "1", "'EAN'", "0", Num(id % 3 == 1 ? id + 100000 : 0)});
        if (id % 2 == 0 && dostawcy) dostawca.Wiersz({Num(id), "0", "5"});
        if (id % 4 == 1) parametr.Wiersz({Num(id), "1", Num(id % 3 + 1)});
        if (id % 3 == 1) {
            wartosc.Wiersz({Num(id), "1", "'10 cm'"});
            wartosc.Wiersz({Num(id), "3", Lit(Ansi("orzechy & mleko"))});
        }
        if (id % 1000 == 1) {
            // A tiny PNG signature and header, different per goods item.
            char hex[80];
            // The id fills the last eight hex digits, so item 1001 ends in 000003e9 and no two
            // pictures are equal.
            snprintf(hex, sizeof hex, "'89504e470d0a1a0a0000000d49484452%08x'", id);
            zdjecie.Wiersz({Num(id), "0", Lit("t" + std::to_string(id)), "'.png'", hex});
        }
    }
    kod.Wyslij();
    dostawca.Wyslij();
    parametr.Wyslij();
    wartosc.Wyslij();
    zdjecie.Wyslij();
}

static void KontrahenciITowaryWPelni(TMCustomDBLink* L, TKLVSilnik ASilnik, const TKLVLicznikiDemo& ALiczniki) {
    KontrahenciWPelni(L, ALiczniki);
    TowaryWPelni(L, ASilnik, ALiczniki);
}

// --- The full range ----------------------------------------------------------
// Changes of the rows made above and rows added beside them, so that the
// same ids stay where they were.

// The goods' kinds by the id's last digit: 3 packages, 7 services, 9 the
// third kind, the rest ordinary goods, which batch tracking 5 or 6 (the
// id's remainder by 7) makes patterns and recipes and 3 cartons; a goods
// item ending in 4 is sold with the package before it.
static void TowaryWPelnymZakresie(TMCustomDBLink* L) {
    const auto tekst = TekstKolumny;
    // Replaces values that Towary and TowaryWPelni wrote, so it has to run after them.
    // NajnizszaCenaDod needs CenaDod from that earlier update: a CenaDet of 10 gives 10.5 and from
    // it 9.975. Item 14 gets OpakId 13, a package by its last digit.
    L->ExecSQL(Ansi("update Towar set TypTowaru = case TowId % 10 when 3 then 1 when 7 then 2 when 9 then 3 else 0 "
                    "end, OpakId = case when TowId % 10 = 4 then TowId - 1 else -1 end, "
                    "IleWOpak = case when TowId % 10 = 4 then 6 else 0 end, "
                    "Tandem = case when TowId % 10 = 4 then 1 else 0 end, NajnizszaCenaDod = CenaDod * 0.95, "
                    "Opis2 = 'Skład ' || ") +
                   tekst("TowId") +
                   Ansi(", Opis3 = 'Przechowywać w suchym miejscu', Opis4 = 'Kraj: Polska', "
                        "Notatki = 'Notatka ' || ") +
                   tekst("TowId") + Ansi(", UwagiDoDostaw = 'Dostawy we wtorki'"),
               nullptr);
    // Every goods has its aisle; the imported ones (every fifth) their country.
    L->ExecSQL(Ansi("update Towar set Lokalizacja = 'A-' || ") + tekst("TowId % 20 + 1") +
                   Ansi(", KrajPochodzenia = case when TowId % 5 = 0 then 'Włochy' else 'Polska' end"),
               nullptr);
}

// Every customer gets a telephone and a fax; the customers with additional
// addresses get their streets with house numbers, post offices, counties,
// communes and the rest of their shipping data; every seventh the
// descriptions of age, folders, notes and tax-status checks; and customer 7
// is shop 2 of the network.
static void KontrahenciWPelnymZakresie(TMCustomDBLink* L, const TKLVLicznikiDemo& ALiczniki) {
    const auto tekst = TekstKolumny;
    // The remainder plus 10 runs from 10 to 99, two digits for each customer, so customer 2 gets
    // the ending 12. Customer 1 is left out and keeps the shop's own telephone.
    L->ExecSQL("update Kontrahent set Telefon = '22 222 22 ' || " + tekst("KontrId % 90 + 10") +
                   ", Fax = '22 111 11 ' || " + tekst("KontrId % 90 + 10") +
                   ", NaPrzelewie2 = Miasto where KontrId > 1",
               nullptr);
    // Appends to the street, Polna becoming Polna 3 for customer 2, so it may run just once and
    // after KontrahenciWPelni has added the streets.
    L->ExecSQL("update KontrAdres set Tekst = Tekst || ' ' || " + tekst("KontrId % 90 + 1") + " where Pole = 2",
               nullptr);
    TWstawianie adres(L, "KontrAdres", "KontrId, Nr, Pole, Tekst");
    TWstawianie opis(L, "KontrOpis", "KontrId, Znaczenie, Nr, Tekst");
    for (int n = 1; n <= ALiczniki.Kontrahenci; ++n) {
        const int id = n + 1;
        if (n % 2 == 1) {
            for (int a = 0; a < 2; ++a) {
                adres.Wiersz({Num(id), Num(a), "11", Lit(Ansi("warszawski"))});
                adres.Wiersz({Num(id), Num(a), "12", Lit(Ansi(Miasta[n % 8]))});
                adres.Wiersz({Num(id), Num(a), "13", Lit(Ansi(Miasta[n % 8]))});
            }
            opis.Wiersz({Num(id), "64", "0", Lit(Ansi("Kurier Demo"))});
            opis.Wiersz({Num(id), "66", "0", Lit("KD-" + std::to_string(n))});
            opis.Wiersz({Num(id), "68", "0", "'12,3'"});
            opis.Wiersz({Num(id), "73", "0", Lit("dostawa" + std::to_string(n) + "@demo.invalid")});
        }
        if (n % 7 == 1) {
            // None of these numbers was given to a customer earlier, nor above in this loop, so
            // each pair of customer and Znaczenie has one text.
            const std::pair<int, const char*> opisy[] = {{2, "zamowienia"},
                                                         {3, "/in"},
                                                         {5, "46"},
                                                         {74, "Klient od 2020 roku"},
                                                         {75, "Faktura z każdym zamówieniem"},
                                                         {76, "Dzwonić przed dostawą"},
                                                         {77, "1"},
                                                         {116, "warszawski"},
                                                         {117, "Warszawa"},
                                                         {134, "20260105103000000"},
                                                         {135, "20260105103000000"}};
            for (const auto& [znaczenie, tekstOpisu] : opisy)
                opis.Wiersz({Num(id), Num(znaczenie), "0", Lit(Ansi(tekstOpisu))});
        }
    }
    adres.Wyslij();
    opis.Wyslij();
    // Customer 7 is n = 6; with fewer customers the shop would point at nobody, so it is left out.
    if (ALiczniki.Kontrahenci >= 6)
        L->ExecSQL(
            "insert into Sklep (SklepId, NrSklepu, NrSeryjny, Zmiana) values (7, 2, 'KLV-DEMO-0002', " + Dat(0) + ")",
            nullptr);
}

// A receipt of goods 1 that took them from two batches, and the invoice for
// it, which carries the sugar fee and names the receipt's position in its
// own position's receipt data.
static void FakturaDoParagonuDoWydruku(TMCustomDBLink* L, const TKLVLicznikiDemo& ALiczniki) {
    // The full range's documents follow the orders: with 100 orders FakturaDoWydruku takes 101,
    // DostawaIKalkulacjaDoWydruku 102 to 105, this function 106 and 107, the interest note 108 and
    // the branch's invoice 109. The offsets are written out in each function, so a new document
    // needs 10 or more.
    const int paragon = ALiczniki.Zamowienia + 6, faktura = paragon + 1;
    TWstawianie dok(L, "Dok",
                    "DokId, TypDok, NrDok, Data, KontrId, PlatnikId, MagId, UzId, WalId, FormaPlat, Netto, Brutto, "
                    "Aktywny, Zmiana, PoprzedniDokId");
    dok.Wiersz({Num(paragon), "21", "'PAR/1/2026'", Dat(8, 600), "-1", "-1", "1", "1", "1", "0", "20", "24.6", "1",
                Dat(8, 600), "-1"});
    dok.Wiersz({Num(faktura), "36", "'FP/1/2026'", Dat(8, 660), "2", "-1", "1", "1", "1", "0", "20", "24.6", "1",
                Dat(8, 660), "-1"});
    dok.Wyslij();
    TWstawianie poz(L, "PozDok", "DokId, Kolejnosc, TowId, IloscPlus, IloscMinus, IleWZgrzewce, Cena, VatId");
    poz.Wiersz({Num(paragon), "1", "1", "2", "0", "1", "10", "1"});
    poz.Wiersz({Num(faktura), "1", "1", "2", "0", "1", "10", "1"});
    poz.Wyslij();
    L->ExecSQL("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + Num(faktura) + ", 255, '1')", nullptr);
    // The text names the receipt by id, position and number: with 100 orders it begins
    // 0;106;1;PAR/1/2026. The long number after that is the receipt's time Dat(8, 600) without
    // separators. Both repeat the receipt's row above and must change together with it.
    L->ExecSQL("insert into TekstPoz (DokId, Kolejnosc, Znaczenie, Tekst) values (" + Num(faktura) + ", 1, 11, '0;" +
                   Num(paragon) + ";1;PAR/1/2026;20260109100000000;S-1;F-1')",
               nullptr);
    // Batch 3 has an empty number and below a quantity of 0, an entry without anything to name or
    // count.
    L->ExecSQL("insert into PrtMag (PMId, TowId, NrPartii) values (1, 1, 'PRT-0001'), (2, 1, 'PRT-0002'), (3, 1, '')",
               nullptr);
    // The three rows with Znaczenie 0 add up to the two units of the receipt's position, 1.5 + 0.5
    // + 0. The last row has Znaczenie 1 and a quantity of 9, so a sum that ignored Znaczenie would
    // give 11.
    L->ExecSQL("insert into RozPrtMag (PMId, TowId, DokId, Kolejnosc, Znaczenie, Ilosc) values (1, 1, " + Num(paragon) +
                   ", 1, 0, 1.5), (2, 1, " + Num(paragon) + ", 1, 0, 0.5), (3, 1, " + Num(paragon) +
                   ", 1, 0, 0), (1, 1, " + Num(paragon) + ", 1, 1, 9)",
               nullptr);
}

// The retail parameters the full range turns on or fills.
constexpr int ParametrNajnizszeCeny = 105;
// The numbers 105 and 481 have rows already and are changed by update; 109, 499, 749 and 772 are
// new and come by insert. If Slowniki or DaneSklepuIKlasyfikacja starts to insert one of the new
// ones, its insert in the full range has to become an update.
constexpr int ParametrRozszerzonaObslugaZamowien = 109;
constexpr int ParametrFaksSklepu = 481;
constexpr int ParametrNumerBDO = 499;
constexpr int ParametrWystawcaWgMagazynu = 749;
constexpr int ParametrNumerBDONaWydruku = 772;

// A sales invoice to the first customer for the printout to show in full:
// its contract, account and sale kinds, a sent e-invoice with its number and
// a rejection's details, three positions, and two payments, the later one
// on the 20th of January.
static void FakturaDoWydruku(TMCustomDBLink* L, const TKLVLicznikiDemo& ALiczniki) {
    const int id = ALiczniki.Zamowienia + 1;
    // Netto is the sum of the three positions below, 1 * 10 + 2 * 20 + 3 * 30 = 140, and 172.2
    // adds 23%. The sending time Dat(10, 615) comes again in the receipt that UPOIOdsetkiDoWydruku
    // writes.
    L->ExecSQL(
        "insert into Dok (DokId, TypDok, NrDok, Data, DataDod, KontrId, PlatnikId, MagId, UzId, WalId, FormaPlat, "
        "Netto, Brutto, Aktywny, Zmiana, TerminPlat, RodzajSprzedazy, RodzajKontraktu, RodzajRachunkuKlienta, "
        "TypSprzedazy, TypSprzedazyKlienta, FakturaRatalna, StatusWysylkiKSeF, RodzajWysylkiKSeF, "
        "DataWystKSeF) values (" +
            Num(id) + ", 33, 'FV/1/2026', " + Dat(10) + ", " + Dat(10) + ", 2, -1, 1, 1, 1, 1, 140, 172.2, 1, " +
            Dat(10, 600) + ", 14, 2, 1, 2, 1, 1, 0, 3, 1, " + Dat(10, 615) + ")",
        nullptr);
    TWstawianie poz(L, "PozDok", "DokId, Kolejnosc, TowId, IloscPlus, IloscMinus, IleWZgrzewce, Cena, VatId");
    for (int k = 1; k <= 3; ++k) poz.Wiersz({Num(id), Num(k), Num(k), Num(k), "0", "1", Flo(10 * k), "1"});
    poz.Wyslij();
    TWstawianie tekst(L, "TekstDok", "DokId, Znaczenie, Tekst");
    // The same number stands in the second DokUPOPozycja row, which ties that receipt to this
    // invoice; both have to be changed together.
    tekst.Wiersz({Num(id), "311", "'1111111111-20260111-ABCDEF-01'"});
    tekst.Wiersz({Num(id), "327", Lit(Ansi("Błąd schematu w pozycji 2"))});
    tekst.Wyslij();
    // The payments of 30 and 43.8 leave 98.4 of 172.2 open, so the invoice is partly paid.
    L->ExecSQL("insert into Zaplata (DokId, Kwota, Data) values (" + Num(id) + ", 30, " + Dat(12) + "), (" + Num(id) +
                   ", 43.8, " + Dat(19) + ")",
               nullptr);
}

// A delivery from the second customer settled by a purchase invoice and
// corrected afterwards, so that the correction names both; and a recipe
// calculation of goods 1 (250 g, of which 0.5 kg of main component per
// kilogram) from one unit of it and two of goods 2.
static void DostawaIKalkulacjaDoWydruku(TMCustomDBLink* L, const TKLVLicznikiDemo& ALiczniki) {
    const int dostawa = ALiczniki.Zamowienia + 2, faktura = dostawa + 1, korekta = dostawa + 2,
              kalkulacja = dostawa + 3;
    TWstawianie dok(L, "Dok",
                    "DokId, TypDok, NrDok, Data, KontrId, PlatnikId, MagId, UzId, WalId, FormaPlat, Netto, Brutto, "
                    "Aktywny, Zmiana, PoprzedniDokId");
    dok.Wiersz(
        {Num(dostawa), "1", "'PZ/1/2026'", Dat(3), "3", "-1", "1", "1", "1", "1", "50", "61.5", "1", Dat(3), "-1"});
    dok.Wiersz(
        {Num(faktura), "31", "'FZ/17/2026'", Dat(4), "3", "-1", "1", "1", "1", "1", "50", "61.5", "1", Dat(4), "-1"});
    // Names the delivery through PoprzedniDokId. The row holds no id of the purchase invoice; that
    // one is tied to the delivery by the settlement row below, which covers the delivery's whole
    // 61.5.
    dok.Wiersz({Num(korekta), "4", "'PZK/1/2026'", Dat(6), "3", "-1", "1", "1", "1", "1", "-10", "-12.3", "1", Dat(6),
                Num(dostawa)});
    dok.Wiersz(
        {Num(kalkulacja), "115", "'KR/1/2026'", Dat(7), "-1", "-1", "1", "1", "1", "0", "0", "0", "1", Dat(7), "-1"});
    dok.Wyslij();
    L->ExecSQL(
        "insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok, Rozliczenie) values (" +
            Num(faktura) + ", -1, 1, " + Num(dostawa) + ", -1, 1, 61.5)",
        nullptr);
    TWstawianie poz(L, "PozDok", "DokId, Kolejnosc, TowId, IloscPlus, IloscMinus, IleWZgrzewce, Cena, VatId");
    // The ingredients come to 1 * 4 + 2 * 1.5 = 7, while the calculation's own Netto and Brutto
    // are 0.
    poz.Wiersz({Num(kalkulacja), "1", "1", "1", "0", "1", "4", "1"});
    poz.Wiersz({Num(kalkulacja), "2", "2", "2", "0", "1", "1.5", "1"});
    poz.Wyslij();
    L->ExecSQL("update Towar set Gramatura = 250, IloscGlownegoSkladnika = 0.5 where TowId = 1", nullptr);
}

// The e-invoice receipt of the sent invoice (with an earlier invoice of the
// same batch), and an interest note on two late invoices.
static void UPOIOdsetkiDoWydruku(TMCustomDBLink* L, const TKLVLicznikiDemo& ALiczniki) {
    // faktura has to be the id used in FakturaDoWydruku, which runs first; the note takes the
    // place after the receipt's invoice at + 7.
    const int faktura = ALiczniki.Zamowienia + 1, nota = ALiczniki.Zamowienia + 8;
    L->ExecSQL(
        "insert into DokUPO (DokId, NazwaPodmiotuPrzyjmujacego, NumerReferencyjny, "
        "IdentyfikatorPodatkowyPodmiotu, SkrotZlozonejStruktury, NazwaPlikuXSD, KodFormularza) values (" +
            Num(faktura) + ", " + Lit(Ansi("Ministerstwo Finansów")) +
            ", '20260111-SE-0A1B2C3D4E-01', '9999999999', 'x9Hk2LmN0pQ=', 'schemat_FA(2)_v1-0E.xsd', 'FA (2)')",
        nullptr);
    TWstawianie upo(L, "DokUPOPozycja",
                    "DokId, Lp, NumerKSeFDokumentu, NumerFaktury, SkrotDokumentu, DataPrzeslaniaDokumentu, "
                    "DataPrzyjeciaDokumentu");
    upo.Wiersz(
        {Num(faktura), "1", "'1111111111-20260110-0FEDCB-02'", "'FV/0/2026'", "'aZ1='", Dat(9, 900), Dat(9, 905)});
    upo.Wiersz(
        {Num(faktura), "2", "'1111111111-20260111-ABCDEF-01'", "'FV/1/2026'", "'bY2='", Dat(10, 615), Dat(10, 620)});
    upo.Wyslij();
    L->ExecSQL(
        "insert into Dok (DokId, TypDok, NrDok, Data, KontrId, PlatnikId, MagId, UzId, WalId, FormaPlat, Netto, "
        "Brutto, Aktywny, Zmiana, PoprzedniDokId) values (" +
            Num(nota) + ", 141, 'NO/1/2026', " + Dat(20) + ", 2, -1, 1, 1, 1, 1, 0, 3.3, 1, " + Dat(20) + ", -1)",
        nullptr);
    TWstawianie odsetki(L, "DokOdsetki", "DokId, Lp, NrDok, DataOd, DataDo, Zadluzenie, Procent, Odsetki, Nazwa");
    // The first invoice is known by its number alone, as no document FV/0/2026 is inserted; the
    // second is the one from FakturaDoWydruku.
    odsetki.Wiersz(
        {Num(nota), "1", "'FV/0/2026'", Dat(1), Dat(10), "100", "11.25", "0.31", Lit(Ansi("odsetki ustawowe"))});
    odsetki.Wiersz(
        {Num(nota), "2", "'FV/1/2026'", Dat(1), Dat(20), "1000", "11.25", "5.86", Lit(Ansi("odsetki ustawowe"))});
    odsetki.Wyslij();
}

// The shop's warehouse issues its documents in the name of the second
// customer, a branch; an invoice from it was issued with the branch's
// earlier name.
static void WystawcaMagazynuDoWydruku(TMCustomDBLink* L, const TKLVLicznikiDemo& ALiczniki) {
    const int faktura = ALiczniki.Zamowienia + 9;
    // WystawcaId is a KontrId, 3 being n = 2 in Kontrahenci.
    L->ExecSQL("update Magazyn set WystawcaId = 3 where MagId = 2", nullptr);
    L->ExecSQL("insert into Parametr (Nr, Wartosc, Zmiana) values (" + Num(ParametrWystawcaWgMagazynu) + ", '1', " +
                   Dat(0) + ")",
               nullptr);
    L->ExecSQL(
        "insert into DaneWystawcy (DaneWystId, KontrId, Nazwa, NIP, Ulica, NrDomu, NrLokalu, KodPocztowy, "
        "Miasto) values (1, 3, " +
            Lit(Ansi("Oddział Północ")) + ", '5250000003', " + Lit(Ansi("ul. Portowa")) +
            ", '7', '', "
            "'80-001', " +
            Lit(Ansi("Gdańsk")) + ")",
        nullptr);
    // The last value is DaneWystId 1, the row above with the earlier name. MagId 2 is the
    // warehouse whose issuer was just set to customer 3, so the invoice reaches the same issuer in
    // two ways, under different names.
    L->ExecSQL(
        "insert into Dok (DokId, TypDok, NrDok, Data, KontrId, PlatnikId, MagId, UzId, WalId, FormaPlat, Netto, "
        "Brutto, Aktywny, Zmiana, PoprzedniDokId, DaneWystId) values (" +
            Num(faktura) + ", 33, 'FV/2/2026', " + Dat(12) + ", 4, -1, 2, 1, 1, 1, 10, 12.3, 1, " + Dat(12) +
            ", -1, 1)",
        nullptr);
    L->ExecSQL(
        "insert into PozDok (DokId, Kolejnosc, TowId, IloscPlus, IloscMinus, IleWZgrzewce, Cena, VatId) "
        "values (" +
            Num(faktura) + ", 1, 2, 1, 0, 1, 10, 1)",
        nullptr);
}

// The company moved on the 10th of January: documents of the days before
// print its earlier address.
static void PrzeprowadzkaFirmy(TMCustomDBLink* L) {
    // KontrId comes from the installation's SklepId, 1, so the row belongs to the own shop. Dat(9)
    // is the 10th of January: the receipt and its invoice, Dat(8), lie before it and FV/1/2026,
    // Dat(10), after. Nazwa and NIP are null; only the address is given.
    L->ExecSQL(
        "insert into KontrHistoria (KontrId, DataDo, Nazwa, NIP, Ulica, NrDomu, NrLokalu, KodPocztowy, Miasto) "
        "select SklepId, " +
            Dat(9) + ", null, null, " + Lit(Ansi("ul. Stara")) + ", '1', '', '00-001', " + Lit(Ansi("Warszawa")) +
            " from Instalacja",
        nullptr);
}

// The installation sends its invoices to the e-invoice system.
static void ObslugaKSeF(TMCustomDBLink* L) {
    L->ExecSQL(
        "insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values ('KSeF', 1, "
        "'ObslugaWlaczona', '1')",
        nullptr);
}

// The company's BDO registry number, printed in the documents' headers.
static void NumerBDO(TMCustomDBLink* L) {
    L->ExecSQL("insert into Parametr (Nr, Wartosc, Zmiana) values (" + Num(ParametrNumerBDO) + ", '000123456', " +
                   Dat(0) + "), (" + Num(ParametrNumerBDONaWydruku) + ", '1', " + Dat(0) + ")",
               nullptr);
}

// The lowest prices and the extended order handling (which recipes need)
// on, and the shop's fax.
static void PelnyZakres(TMCustomDBLink* L, const TKLVLicznikiDemo& ALiczniki) {
    // The functions below name customers 2 to 4 and goods 1 to 3 by fixed ids, so the full range
    // needs at least three of each; only shop 7 has a check of its own.
    L->ExecSQL("update Parametr set Wartosc = '1' where Nr = " + Num(ParametrNajnizszeCeny), nullptr);
    L->ExecSQL("insert into Parametr (Nr, Wartosc, Zmiana) values (" + Num(ParametrRozszerzonaObslugaZamowien) +
                   ", '1', " + Dat(0) + ")",
               nullptr);
    L->ExecSQL("update Parametr set Wartosc = '22 000 00 01' where Nr = " + Num(ParametrFaksSklepu), nullptr);
    TowaryWPelnymZakresie(L);
    KontrahenciWPelnymZakresie(L, ALiczniki);
    FakturaDoWydruku(L, ALiczniki);
    DostawaIKalkulacjaDoWydruku(L, ALiczniki);
    FakturaDoParagonuDoWydruku(L, ALiczniki);
    NumerBDO(L);
    ObslugaKSeF(L);
    PrzeprowadzkaFirmy(L);
    UPOIOdsetkiDoWydruku(L, ALiczniki);
    WystawcaMagazynuDoWydruku(L, ALiczniki);
}
