// feldgate-demo-zamowienia: puts a sample order file of the web shop into
// the demo's import folder, as the shop would leave it there: an order of
// goods on a running promotion, sold at a discount; an order of a recipe
// with its components and a delivery charge and a commission, which become
// service positions; an order of a new customer that sends every field of
// a customer, a delivery and an invoice address; and one order that lacks
// its price level, so that the import writes three orders and one reject
// file. The shop's order ids, the new customer's code, e-mail and tax
// number come from the clock, so every demo run brings new orders and a
// new customer.
//
//   feldgate-demo-zamowienia CONNECTION
//
// The file is written in the code set the exchange configuration names.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "exchange/app/SkIntKLVKonfig.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"
#include "platform/programoptions/ProgramOptions.h"

namespace {

// The column W of a query's first row on the demo database; empty without
// a row or a value.
std::string Pierwsza(TKLVBazaDanych& Baza, const std::string& Sql) {
    TKMQuery q(nullptr);
    Baza.PowiazQuery(&q);
    q.GetSQL()->SetText(Utf8ToAnsi(Sql));
    q.SetForwardOnly(true);
    q.Open();
    return q.GetEof() ? std::string() : AnsiToUtf8(q.FieldByName("W")->GetAsString());
}

// The demo goods the orders need, found by their kind. A database made
// without such goods gives goods 1 instead: the import then logs why that
// path was not taken.
struct TTowaryDemo {
    std::string Zwykly;       // an ordinary goods item
    std::string KodDrugiego;  // the main code of a second one
    std::string Receptura;    // a pattern or a recipe
    std::string Promocyjny;   // on a running promotion
};

TTowaryDemo ZnajdzTowary(TKLVBazaDanych& Baza) {
    const auto id = [&](const std::string& Warunek, const std::string& Po = "0") {
        const std::string w =
            Pierwsza(Baza, "select min(TowId) as W from Towar where Aktywny = 1 and TypTowaru = 0 and TowId > " + Po +
                               " and " + Warunek);
        return w.empty() ? std::string("1") : w;
    };
    TTowaryDemo t;
    t.Zwykly = id("SledzeniePartii not in (5, 6)");
    t.KodDrugiego =
        Pierwsza(Baza, "select Kod as W from Towar where TowId = " + id("SledzeniePartii not in (5, 6)", t.Zwykly));
    t.Receptura = id("SledzeniePartii in (5, 6)");
    t.Promocyjny = id("TrwaPromocja = 1");
    return t;
}

std::string El(const std::string& Nazwa, const std::string& Wartosc) {
    return "<" + Nazwa + ">" + Wartosc + "</" + Nazwa + ">";
}

std::string Pozycja(const std::string& Towar, const std::string& Ilosc, const std::string& Reszta) {
    return El("pozycja_zamowienia", El("towar_id", Towar) + El("ilosc", Ilosc) + Reszta);
}

// A valid Polish tax number made of the clock's digits.
std::string NipZZegara(long long Teraz) {
    static const int Wagi[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    for (long long n = Teraz % 100000000;; ++n) {
        const std::string cyfry = "9" + std::to_string(100000000 + n % 100000000).substr(1);
        int suma = 0;
        for (int i = 0; i < 9; ++i) suma += (cyfry[i] - '0') * Wagi[i];
        if (suma % 11 != 10) return cyfry + std::to_string(suma % 11);
    }
}

// Every element of a customer, of its delivery and of its invoice data.
std::string NowyKontrahent(long long Teraz) {
    const std::string n = std::to_string(Teraz);
    return El("nowy_kontrahent",
              El("kod_kraju", "PL") + El("nazwa_kraju", "Polska") + El("czy_dostawca", "N") + El("czy_producent", "N") +
                  El("czy_odbiorca", "Y") + El("czy_staly_klient", "Y") + El("czy_kontakt_staly", "Y") +
                  El("czy_kontakt_tymczasowy", "N") + El("czy_kontakt_umowa", "N") + El("czy_sklep_w_sieci", "N") +
                  El("nr_sklepu", "0") + El("nr_seryjny_sklepu", "") +
                  El("nazwa", "Kwiaciarnia \"Róża\" Anna Nowak &amp; s-ka") + El("skrot", "Róża " + n) +
                  El("nazwa_na_przelewie1", "Kwiaciarnia Róża") + El("nazwa_na_przelewie2", "Anna Nowak") +
                  El("nazwa_ulicy", "Kwiatowa") + El("ulica", "Kwiatowa 5/2") + El("nr_domu", "5") +
                  El("nr_lokalu", "2") + El("kod_pocztowy", "26-600") + El("poczta", "Radom") +
                  El("miejscowosc", "Radom") + El("wojewodztwo", "mazowieckie") + El("powiat", "radomski") +
                  El("gmina", "Radom") + El("nip", NipZZegara(Teraz)) + El("telefon", "48 360 00 00") +
                  El("fax", "48 360 00 01") + El("email", "roza" + n + "@demo.invalid") + El("kod_kth", "ROZA") +
                  El("kod", "WWW-" + n) + El("nr_analityki", "201") + El("nr_karty_klienta", "KARTA-" + n) +
                  El("ma_u_nas_rabat", "3,5") + El("wiek", "46") + El("data_urodzenia", "1980-02-29") +
                  El("zgoda_na_przetw_d_os", "Y") + El("poziom_cen", "2") + El("platnosc_id", "1") +
                  El("termin_platnosci", "14") + El("osoby_upowaznione", "Jan Nowak") +
                  El("adres_serwera_ftp", "ftp.roza.invalid") + El("login_do_serwera", "roza") +
                  El("haslo_do_serwera", "demo-haslo") + El("czy_tls_serwera", "3") + El("wersja_tls_serwera", "2") +
                  El("katalog_lokalny", "zamowienia") + El("katalog_zdalny", "/in") + El("notatki", "Dostawy rano") +
                  El("komentarz", "Klientka ze sklepu internetowego") + El("uwagi", "Faktura z każdym zamówieniem") +
                  El("realizuj_zam_przez", "1") + El("czy_osoba_fizyczna", "N") +
                  El("nr_konta", "61 1090 1014 0000 0712 1981 2874") + El("konto_zweryfikowane", "Y") +
                  El("platnik", "Y") + El("czynny_podatnik_VAT", "1") +
                  El("data_sprawdzenia_czynny_podatnik_VAT", "2026-11-30") + El("czynny_podatnik_UE", "1") +
                  El("data_sprawdzenia_czynny_podatnik_UE", "2026-11-30") + El("czynny_podatnik_non_UE", "0") +
                  El("data_sprawdzenia_czynny_podatnik_non_UE", "2026-11-30") +
                  El("calkowita_blokada_sprzedazy", "N")) +
           El("dane_dostawy",
              El("nazwa_odbiorcy", "Anna Nowak") + El("osoba_kontaktowa", "Jan Nowak") + El("miasto", "Radom") +
                  El("nazwa_ulicy", "Ogrodowa") + El("ulica", "Ogrodowa 7") + El("numer_domu", "7") +
                  El("numer_lokalu", "1") + El("wojewodztwo", "mazowieckie") + El("powiat", "radomski") +
                  El("gmina", "Radom") + El("kod_pocztowy", "26-610") + El("poczta", "Radom") + El("kod_kraju", "PL") +
                  El("rodzaj_dostawy", "kurier") + El("kurier_dostawy", "  Kurier Demo  ") +
                  El("koszt_dostawy", "12,30") + El("czy_pobranie", "Y") + El("nr_rozliczeniowy", "KD-" + n) +
                  El("telefon_kontaktowy", "600 100 200") + El("email_kontaktowy", "dostawa@roza.invalid")) +
           El("dane_faktury_vat", El("miasto", "Radom") + El("nazwa_ulicy", "Rynek") + El("ulica", "Rynek 1") +
                                      El("numer_domu", "1") + El("numer_lokalu", "3") + El("kod_pocztowy", "26-600") +
                                      El("poczta", "Radom") + El("wojewodztwo", "mazowieckie") +
                                      El("powiat", "radomski") + El("gmina", "Radom") +
                                      El("komentarz", "Faktura na firmę"));
}

struct TZamowienie {
    std::string Kontrahent;  // the customer's elements
    std::string Naglowek;    // further elements of the header
    std::string Pozycje;
    bool ZPoziomemCen = true;
};

std::string Zamowienie(long long DokId, const SkIntKLVKonfig& Konfig, const TZamowienie& Z) {
    std::string z = "<dokument_zamowienia>";
    z += El("dok_id", std::to_string(DokId)) + El("numer_dokumentu", "WWW/" + std::to_string(DokId));
    z += El("nr_seryjny_sklepu", AnsiToUtf8(SkIntKLVKonfig::KodujXml(Konfig.NrSeryjnySklepu)));
    z += El("nr_sklepu", std::to_string(Konfig.NrSklepu));
    z += El("data_zamowienia", "2026-12-01") + El("data_realizacji_zamowienia", "2026-12-05");
    z += El("magazyn_id", "1") + El("uzytkownik_id", "1");
    if (Z.ZPoziomemCen) z += El("poziom_cen", "1");
    z += El("platnosc_id", "1") + El("dokument_finansowy", "Paragon") + Z.Kontrahent + Z.Naglowek;
    z += El("opis_zamowienia", El("komentarz", "Proszę o szybką dostawę &amp; fakturę"));
    z += El("pozycje_zamowienia", Z.Pozycje) + "</dokument_zamowienia>";
    return z;
}

std::string Istniejacy(int Kontrahent) {
    return El("czy_nowy_kontrahent", "N") + El("kontrahent_id", std::to_string(Kontrahent));
}

std::vector<TZamowienie> Zamowienia(const TTowaryDemo& T, long long Teraz) {
    // The promotional price differs from the card's: the import keeps the
    // shop's price and says so in its log.
    const TZamowienie promocja{
        Istniejacy(2), El("rabat_procentowy", "5"),
        Pozycja(T.Promocyjny, "2",
                El("cena_po_rabacie", "9,99") + El("rabat_procentowy", "10") + El("komentarz1", "cena promocyjna") +
                    El("komentarz2", "do wyczerpania zapasów")) +
            Pozycja(T.Zwykly, "1", El("wartosc_brutto", "24.60") + El("komentarz1", "kolor 1"))};
    const TZamowienie receptura{
        Istniejacy(3),
        El("nazwa_dostawy", "Kurier demo") + El("wartosc_dostawy_po_rabacie_brutto", "12,30") +
            El("nazwa_prowizji", "Prowizja płatności") + El("procent_prowizji", "2,5"),
        Pozycja(T.Receptura, "1",
                El("cena_po_rabacie", "50") + El("komentarz1", "na urodziny") +
                    El("skladniki", El("komentarz", "bez orzechów") +
                                        El("pozycje_skladnika",
                                           El("pozycja_skladnika", El("towar_id", T.Zwykly) + El("ilosc", "0,5") +
                                                                       El("komentarz1", "mąka")) +
                                               El("pozycja_skladnika", El("kod", T.KodDrugiego) + El("ilosc", "2")))))};
    const TZamowienie nowyKontrahent{
        El("czy_nowy_kontrahent", "Y") + NowyKontrahent(Teraz),
        El("termin_platnosci", "14") + El("wymagac_pelnej_realizacji", "Y") + El("czy_rozliczone", "N"),
        Pozycja(T.Zwykly, "3", El("cena_po_rabacie", "12,30"))};
    TZamowienie bezPoziomuCen{Istniejacy(5), "", Pozycja(T.Zwykly, "1", El("cena_po_rabacie", "12,30"))};
    bezPoziomuCen.ZPoziomemCen = false;
    return {promocja, receptura, nowyKontrahent, bezPoziomuCen};
}

}  // namespace

namespace {

const char Usage[] =
    "usage: feldgate-demo-zamowienia CONNECTION\n"
    "Puts a sample order file of the web shop into the import folder of the exchange configured\n"
    "on the database CONNECTION names (an entry of the connections file).\n";

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "feldgate-demo-zamowienia", Usage); status >= 0)
        return status;
    if (const char* option = FirstOption(argc, argv)) return RefuseOption("feldgate-demo-zamowienia", option, Usage);
    if (argc != 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    try {
        TKLVBazaDanych::LangInit();
        TKLVBazaDanych baza(21, "demo", 0);
        baza.PolaczBezOkna(Utf8ToAnsi(argv[1]), "", true);
        TKLVBiblioteki biblioteki(21);
        TDmKLVWDWykazy wykazy(nullptr, &biblioteki, &baza, nullptr);
        wykazy.WczytajKonfiguracje();
        SkIntKLVKonfig konfig;
        konfig.Wczytaj(&wykazy);
        const long long teraz = static_cast<long long>(std::time(nullptr));
        std::string tekst = "<?xml version=\"1.0\"?>\r\n<dane><transmisja_id>" + std::to_string(teraz) +
                            "</transmisja_id><dokumenty_zamowien>\r\n";
        // Shop order ids are whole numbers of the retail database (32 bits).
        const std::vector<TZamowienie> zamowienia = Zamowienia(ZnajdzTowary(baza), teraz);
        for (size_t i = 0; i < zamowienia.size(); ++i)
            tekst += Zamowienie(teraz % 100000000 * 10 + static_cast<long long>(i), konfig, zamowienia[i]) + "\r\n";
        tekst += "</dokumenty_zamowien></dane>\r\n";
        // The shop names its files by the moment it wrote them, as 14 digits
        // (year to second), which the archive's trimming reads.
        const AnsiString nazwa = konfig.PrefiksImportu() + TxTools(IntToStr(konfig.NrSklepu)).PadLeft('0', 4, 4) + "_" +
                                 FormatDateTime("yyyymmddhhnnss", Now()) + ".xml";
        const AnsiString sciezka = konfig.KatImportu + "\\" + nazwa;
        if (!ReplaceFileContents(sciezka, konfig.KonwertujDoPliku(Utf8ToAnsi(tekst)))) {
            std::fprintf(stderr, "feldgate-demo-zamowienia: cannot write %s\n", SystemPath(sciezka).c_str());
            return 1;
        }
        std::printf(
            "sample order file: %s (a promotion, a recipe with delivery and commission, a new customer, and one "
            "order without its price level)\n",
            SystemPath(sciezka).c_str());
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "feldgate-demo-zamowienia: %s\n", AnsiToUtf8(e.GetAnsiMessage()).c_str());
        return 1;
    }
}
