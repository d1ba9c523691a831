// The customer record of an order: a new customer created, or a known one
// brought up to date, from the order's customer element, within the change
// rules; then its tax status and bank account and its delivery and invoice
// addresses. The record is saved at once, outside the order's transaction.
//
// The customer's FTP password (haslo_do_serwera) goes only into the joined
// connection text of description 1, which the customers list gives back to
// the shop; no log line of this file carries a value of the connection.
#include "exchange/app/KLVTls.h"
#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVKontrahent.h"

using klv_import::Calkowita;
using klv_import::LiczbaZPliku;

namespace {

bool Tak(const AnsiString& Wartosc) { return Wartosc == "Y"; }

// The parts of the connection text of description 1.
struct TPolaczenieFTP {
    AnsiString Host, Login, Haslo;
    int Port = 0, Liczba = 0, TrybTLS = 0, WersjaTLS = 0;
    bool Pasywny = false, Flaga = false;
};

// The elements written straight into one field, where its change rule lets
// it change: the element, the rule and the field.
struct TPoleKontrahenta {
    const char* Element;
    int Zasada;
    void (*Ustaw)(TDmKLVKontrahent* Kontrahent, const AnsiString& Wartosc);
};

const TPoleKontrahenta PolaKontrahenta[] = {
    {"nazwa", 0, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetNazwa(v); }},
    {"skrot", 2, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetSkrot(v); }},
    {"nazwa_na_przelewie1", 1, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetNaPrzelewie1(v); }},
    {"nazwa_na_przelewie2", 1, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetNaPrzelewie2(v); }},
    {"nr_domu", 3, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetNrDomu(v); }},
    {"nr_lokalu", 3, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetNrLokalu(v); }},
    {"kod_pocztowy", 3, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetKod(v); }},
    {"poczta", 3, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetPoczta(v); }},
    {"miejscowosc", 3, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetMiasto(v); }},
    {"wojewodztwo", 3, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetOpisy(115, v); }},
    {"powiat", 3, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetOpisy(116, v); }},
    {"gmina", 3, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetOpisy(117, v); }},
    {"nip", 9, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetNIP(v); }},
    {"telefon", 4, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetTelefon(v); }},
    {"fax", 5, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetFax(v); }},
    {"email", 6, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetEMail(v); }},
    {"kod_kth", 12, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetKodKontrahenta(v); }},
    {"nr_analityki", 11, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetNrAnalityki(v); }},
    {"wiek", 44, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetOpisy(5, v); }},
    {"katalog_lokalny", 45, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetOpisy(2, v); }},
    {"katalog_zdalny", 45, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetOpisy(3, v); }},
    {"notatki", 33, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetOpisy(76, v); }},
    {"komentarz", 33, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetOpisy(74, v); }},
    {"uwagi", 33, [](TDmKLVKontrahent* k, const AnsiString& v) { k->SetOpisy(75, v); }},
};

}  // namespace

// What the customer's elements are written with: the element being read
// and what later elements or the steps after them depend on.
struct XmlImport::TZapisKontrahenta {
    explicit TZapisKontrahenta(TDmKLVKontrahent* AKontrahent) : k(AKontrahent) {}
    TDmKLVKontrahent* k;
    AnsiString n, surowa, v;  // the element's name, raw and trimmed value
    bool jestPlatnik = false;
    bool ulicaPodana = false;
    AnsiString kodKarty;
    TDanePodatkoweKontrahenta podatek;
};

bool XmlImport::DataZPliku(const AnsiString& nazwa, const AnsiString& wartosc, TDateTime& wynik) {
    try {
        wynik = SkIntKLVKonfig::TekstNaDate(wartosc);
        return true;
    } catch (const Exception&) {
        Loguj(Ansi(" Błędny format daty: ") + NazwaDoLogu(nazwa) +
                  Ansi(" (wymagany format YYYY-MM-DD, w pliku data: ") + NazwaDoLogu(wartosc) + ")",
              plInfo);
        return false;
    }
}

void XmlImport::UstawPolaczenieFTP(TDmKLVKontrahent* k, const AnsiString& nazwa, const AnsiString& wartosc) {
    TPolaczenieFTP p;
    TDmKLVKontrahent::DekodujPolaczenieFTP(k->GetOpisy(1), p.Host, p.Port, p.Pasywny, p.Login, p.Haslo, p.Liczba,
                                           p.TrybTLS, p.WersjaTLS, p.Flaga);
    // The connection text is split at ";" counting the password's
    // neighbours from both ends: a ";" in any other part would
    // shift the parts and garble the connection.
    const bool bezSrednika = wartosc.find(';') == AnsiString::npos;
    bool dobra = true;
    if (nazwa == "adres_serwera_ftp") {
        dobra = bezSrednika;
        p.Host = wartosc;
    } else if (nazwa == "login_do_serwera") {
        dobra = bezSrednika;
        p.Login = wartosc;
    } else if (nazwa == "haslo_do_serwera") {
        p.Haslo = wartosc;
    } else if (nazwa == "czy_tls_serwera") {
        const int tryb = Calkowita(wartosc);
        dobra = tryb >= 0 && tryb <= 3;
        p.TrybTLS = tryb;
    } else {
        const int wersja = Calkowita(wartosc);
        dobra = wersja >= 0 && wersja <= 2;
        p.WersjaTLS = wersjaTLS12;
    }
    if (!dobra) {
        Loguj(Ansi("Błędna wartość pola \"") + NazwaDoLogu(nazwa) + "\": " + NazwaDoLogu(wartosc), plWarning);
        return;
    }
    k->SetOpisy(1, TDmKLVKontrahent::ZakodujPolaczenieFTP(p.Host, p.Port, p.Pasywny, p.Login, p.Haslo, p.Liczba,
                                                          p.TrybTLS, p.WersjaTLS, p.Flaga));
}

// An element of the field table.
bool XmlImport::UstawPoleKontrahenta(TZapisKontrahenta& Z) {
    for (const TPoleKontrahenta& pole : PolaKontrahenta) {
        if (Z.n != pole.Element) continue;
        if (MoznaZmienicPole(Z.k, pole.Zasada)) pole.Ustaw(Z.k, Z.v);
        return true;
    }
    return false;
}

// The customer's kinds and flags, and its shop.
bool XmlImport::UstawRodzajKontrahenta(TZapisKontrahenta& Z) {
    TDmKLVKontrahent* k = Z.k;
    const AnsiString& n = Z.n;
    const AnsiString& v = Z.v;
    auto& jestPlatnik = Z.jestPlatnik;
    if (n == "czy_dostawca") {
        if (MoznaZmienicPole(k, 15)) k->SetDostawca(Tak(v));
        if (MoznaZmienicPole(k, 52)) k->SetDostawcaPlatnik(true);
        return true;
    }
    if (n == "czy_producent") {
        if (MoznaZmienicPole(k, 24)) k->SetProducent(Tak(v));
        return true;
    }
    if (n == "czy_odbiorca") {
        if (MoznaZmienicPole(k, 25)) k->SetOdbiorca(Tak(v));
        if (!jestPlatnik && MoznaZmienicPole(k, 50)) k->SetOdbiorcaPlatnik(true);
        return true;
    }
    if (n == "czy_kontakt_staly") {
        if (MoznaZmienicPole(k, 10) && Tak(v)) k->SetStaly(1);
        return true;
    }
    if (n == "czy_kontakt_tymczasowy") {
        if (MoznaZmienicPole(k, 10) && Tak(v)) k->SetStaly(0);
        return true;
    }
    if (n == "czy_kontakt_umowa") {
        if (MoznaZmienicPole(k, 10) && Tak(v)) k->SetStaly(2);
        return true;
    }
    if (n == "czy_sklep_w_sieci") {
        k->SetSklep(Tak(v));
        return true;
    }
    if (n == "nr_sklepu") {
        const int nr = Calkowita(v);
        if (nr >= 0) k->SetNrSklepu(nr);
        return true;
    }
    if (n == "nr_seryjny_sklepu") {
        k->SetNrSeryjny(v);
        return true;
    }
    if (n == "czy_osoba_fizyczna") {
        if (MoznaZmienicOsobeFizyczna(k)) k->SetOsobaFizyczna(Tak(v));
        return true;
    }
    if (n == "platnik") {
        if (MoznaZmienicPole(k, 50)) k->SetOdbiorcaPlatnik(Tak(v));
        return true;
    }
    if (n == "calkowita_blokada_sprzedazy") {
        k->SetBlokadaSprzedazy(Tak(v));
        return true;
    }
    return false;
}

// The names and the main address.
bool XmlImport::UstawNazweIAdresKontrahenta(TZapisKontrahenta& Z) {
    TDmKLVKontrahent* k = Z.k;
    const AnsiString& n = Z.n;
    const AnsiString& v = Z.v;
    auto& ulicaPodana = Z.ulicaPodana;
    if (n == "ulica") {
        if (MoznaZmienicPole(k, 3) && !ulicaPodana) k->SetUlica(v);
        return true;
    }
    if (n == "nazwa_ulicy") {
        if (MoznaZmienicPole(k, 3)) k->SetUlica(v);
        ulicaPodana = true;
        return true;
    }
    return false;
}

// The contact data, codes, personal data and notes.
bool XmlImport::UstawKontaktIKodyKontrahenta(TZapisKontrahenta& Z) {
    TDmKLVKontrahent* k = Z.k;
    const AnsiString& n = Z.n;
    const AnsiString& v = Z.v;
    const AnsiString& surowa = Z.surowa;
    auto& kodKarty = Z.kodKarty;
    if (n == "kod") {
        k->SetOpisy(78, v);
        return true;
    }
    if (n == "nr_karty_klienta") {
        kodKarty = v;
        return true;
    }
    if (n == "data_urodzenia") {
        TDateTime d = 0;
        if (MoznaZmienicPole(k, 44) && DataZPliku(n, v, d))
            k->SetOpisy(119, TdtTools(d).ToString(TdtTools::fmtDateTimeCompressed).substr(0, 8));
        return true;
    }
    if (n == "zgoda_na_przetw_d_os") {
        if (MoznaZmienicPole(k, 47)) k->SetWartoscOpcji(0, Tak(v));
        return true;
    }
    if (n == "realizuj_zam_przez") {
        const int tryb = Calkowita(surowa);
        if (MoznaZmienicPole(k, 33) && tryb >= 0 && tryb <= 5) k->SetOpisy(77, IntToStr(tryb));
        return true;
    }
    return false;
}

// The sales terms, the FTP account and the tax data, which the taxpayer step
// uses.
bool XmlImport::UstawWarunkiIPodatekKontrahenta(TZapisKontrahenta& Z) {
    TDmKLVKontrahent* k = Z.k;
    const AnsiString& n = Z.n;
    const AnsiString& v = Z.v;
    auto& podatek = Z.podatek;
    if (n == "ma_u_nas_rabat") {
        if (MoznaZmienicPole(k, 26)) k->SetRabatOdbiorcy(static_cast<double>(LiczbaZPliku(n, v)));
        return true;
    }
    if (n == "poziom_cen") {
        const int poziom = Calkowita(v);
        if (MoznaZmienicPole(k, 32) && poziom >= 1 && poziom <= 7) k->SetPoziomCenSprzedazy(poziom);
        return true;
    }
    if (n == "platnosc_id") {
        const int forma = Calkowita(v);
        if (MoznaZmienicPole(k, 27) && forma >= 0 && forma <= 4) k->SetFormaPlatnosciOdbiorcy(forma);
        return true;
    }
    if (n == "termin_platnosci") {
        if (MoznaZmienicPole(k, 28)) k->SetTerminPlatnosciOdbiorcy(Calkowita(v, 0));
        return true;
    }
    if (n == "adres_serwera_ftp" || n == "login_do_serwera" || n == "haslo_do_serwera" || n == "czy_tls_serwera" ||
        n == "wersja_tls_serwera") {
        if (MoznaZmienicPole(k, 45)) UstawPolaczenieFTP(k, n, v);
        return true;
    }
    if (n == "nr_konta") {
        if (MoznaZmienicPole(k, 7)) podatek.Konto = v;
        return true;
    }
    if (n == "konto_zweryfikowane") {
        if (MoznaZmienicPole(k, 7)) podatek.KontoZweryfikowane = Tak(v);
        return true;
    }
    if (n == "czynny_podatnik_VAT") {
        podatek.StatusVat = Calkowita(v);
        return true;
    }
    if (n == "data_sprawdzenia_czynny_podatnik_VAT") {
        DataZPliku(n, v, podatek.DataVat);
        return true;
    }
    if (n == "czynny_podatnik_UE") {
        podatek.StatusUE = Calkowita(v);
        return true;
    }
    if (n == "data_sprawdzenia_czynny_podatnik_UE") {
        DataZPliku(n, v, podatek.DataUE);
        return true;
    }
    if (n == "czynny_podatnik_non_UE") {
        podatek.StatusNonUE = Calkowita(v);
        return true;
    }
    if (n == "data_sprawdzenia_czynny_podatnik_non_UE") {
        DataZPliku(n, v, podatek.DataNonUE);
        return true;
    }
    return false;
}

void XmlImport::UstawDaneKontrahenta(TDmKLVKontrahent* k, int KontrId, const TQXmlNode& e) {
    TZapisKontrahenta z{k};
    z.kodKarty = k->CzyJestPole("KodKarty") ? k->GetKodKarty() : AnsiString();
    const bool kartaAktywna = k->GetKartaAktywna();
    const TDateTime terminKarty = k->GetTerminWaznosciKarty();
    const int poziomRabatu = k->GetPoziomRabatu();
    // The country, for the taxpayer check.
    if (e.getNodePtr("kod_kraju") || e.getNodePtr("nazwa_kraju")) {
        z.podatek.KodKraju = e.getNodeValue("kod_kraju");
        z.podatek.NazwaKraju = e.getNodeValue("nazwa_kraju");
        k->SetKontrahentKrajId(ZnajdzLubZalozKraj(z.podatek.KodKraju, z.podatek.NazwaKraju));
    }
    // Whether the file names the payer, which the receiver's element needs.
    z.jestPlatnik = e.getNodePtr("platnik") != nullptr;
    // Every other element into its field, where the field may change.
    for (int i = 0; i < e.getCount(); ++i) {
        TQXmlNode dziecko;
        if (!e.getNode(i, dziecko)) continue;
        z.n = Trim(dziecko.getName());
        z.surowa = dziecko.getValue();
        z.v = Trim(z.surowa);
        if (UstawPoleKontrahenta(z) || UstawRodzajKontrahenta(z) || UstawNazweIAdresKontrahenta(z) ||
            UstawKontaktIKodyKontrahenta(z))
            continue;
        UstawWarunkiIPodatekKontrahenta(z);
    }
    // The loyalty card.
    if (MoznaZmienicPole(k, 35)) k->SetDaneKartyPoStaremu(z.kodKarty, kartaAktywna, terminKarty, poziomRabatu);
    UstawPodatnikaIKonto(k, KontrId, z.podatek);
}

int XmlImport::ZapiszKontrahenta(int KontrId, const TQXmlNode* NowyKontrahent, const TQXmlNode* DaneDostawy,
                                 const TQXmlNode* DaneFaktury) {
    auto kontrahent = std::make_unique<TDmKLVKontrahent>(nullptr, Wykazy);
    TDmKLVKontrahent* k = kontrahent.get();
    try {
        // A customer the file names for the first time is created.
        if (KontrId < 0) {
            k->OtworzNowy();
            k->SetOpisy(126, "1");
        } else {
            k->Odczytaj(KontrId);
        }
        if (NowyKontrahent) UstawDaneKontrahenta(k, KontrId, *NowyKontrahent);
        // The delivery and invoice addresses.
        ZapiszAdres(k, DaneDostawy, true);
        ZapiszAdres(k, DaneFaktury, false);
        // Saved as active.
        k->SetAktywny(true);
        k->ZapiszZmiany();
        const int id = k->GetId();
        Loguj((KontrId < 0 ? Ansi("Zapisano nowego kontrahenta o id: ") : Ansi("Zmieniono dane kontrahenta o id: ")) +
                  IntToStr(id),
              plInfo);
        return id;
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("UWAGA: Błąd podczas impoprtu kontrahenta "));
        throw;
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("UWAGA: Błąd podczas impoprtu kontrahenta."));
        throw;
    }
}
