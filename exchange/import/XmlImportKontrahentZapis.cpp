// The customer record of an order: a new customer created, or a known one
// brought up to date, from the order's customer element, within the change
// rules; then its tax status and bank account and its delivery and invoice
// addresses. The record is saved at once, outside the order's transaction.
//
// The customer's FTP password (haslo_do_serwera) goes only into the joined
// connection text of description 1, which the customers list gives back to
// the shop; no log line of this file carries a value of the connection.
#include "exchange/app/KLVTls.h"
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

}  // namespace

int XmlImport::ZapiszKontrahenta(int KontrId, const TQXmlNode* NowyKontrahent, const TQXmlNode* DaneDostawy,
                                 const TQXmlNode* DaneFaktury) {
    auto kontrahent = std::make_unique<TDmKLVKontrahent>(nullptr, Wykazy);
    TDmKLVKontrahent* k = kontrahent.get();
    try {
        // 1.
        if (KontrId < 0) {
            k->OtworzNowy();
            k->SetOpisy(126, "1");
        } else {
            k->Odczytaj(KontrId);
        }
        AnsiString kodKarty = k->CzyJestPole("KodKarty") ? k->GetKodKarty() : AnsiString();
        const bool kartaAktywna = k->GetKartaAktywna();
        const TDateTime terminKarty = k->GetTerminWaznosciKarty();
        const int poziomRabatu = k->GetPoziomRabatu();
        if (NowyKontrahent) {
            const TQXmlNode& e = *NowyKontrahent;
            TDanePodatkoweKontrahenta podatek;
            // 3.
            if (e.getNodePtr("kod_kraju") || e.getNodePtr("nazwa_kraju")) {
                podatek.KodKraju = e.getNodeValue("kod_kraju");
                podatek.NazwaKraju = e.getNodeValue("nazwa_kraju");
                k->SetKontrahentKrajId(ZnajdzLubZalozKraj(podatek.KodKraju, podatek.NazwaKraju));
            }
            // 4.
            const bool jestPlatnik = e.getNodePtr("platnik") != nullptr;
            bool ulicaPodana = false;
            auto polaczenie = [&](const AnsiString& nazwa, const AnsiString& wartosc) {
                TPolaczenieFTP p;
                TDmKLVKontrahent::DekodujPolaczenieFTP(k->GetOpisy(1), p.Host, p.Port, p.Pasywny, p.Login, p.Haslo,
                                                       p.Liczba, p.TrybTLS, p.WersjaTLS, p.Flaga);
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
                    Loguj(Ansi("Błędna wartość pola \"") + nazwa + "\": " + wartosc, plWarning);
                    return;
                }
                k->SetOpisy(1, TDmKLVKontrahent::ZakodujPolaczenieFTP(p.Host, p.Port, p.Pasywny, p.Login, p.Haslo,
                                                                      p.Liczba, p.TrybTLS, p.WersjaTLS, p.Flaga));
            };
            auto data = [&](const AnsiString& nazwa, const AnsiString& wartosc, TDateTime& wynik) {
                try {
                    wynik = SkIntKLVKonfig::TekstNaDate(wartosc);
                    return true;
                } catch (const Exception&) {
                    Loguj(Ansi(" Błędny format daty: ") + nazwa + Ansi(" (wymagany format YYYY-MM-DD, w pliku data: ") +
                              wartosc + ")",
                          plInfo);
                    return false;
                }
            };
            // 5.
            for (int i = 0; i < e.getCount(); ++i) {
                TQXmlNode dziecko;
                if (!e.getNode(i, dziecko)) continue;
                const AnsiString n = Trim(dziecko.getName());
                const AnsiString surowa = dziecko.getValue();
                const AnsiString v = Trim(surowa);
                if (n == "czy_dostawca") {
                    if (MoznaZmienicPole(k, 15)) k->SetDostawca(Tak(v));
                    if (MoznaZmienicPole(k, 52)) k->SetDostawcaPlatnik(true);
                } else if (n == "czy_producent") {
                    if (MoznaZmienicPole(k, 24)) k->SetProducent(Tak(v));
                } else if (n == "czy_odbiorca") {
                    if (MoznaZmienicPole(k, 25)) k->SetOdbiorca(Tak(v));
                    if (!jestPlatnik && MoznaZmienicPole(k, 50)) k->SetOdbiorcaPlatnik(true);
                } else if (n == "czy_kontakt_staly") {
                    if (MoznaZmienicPole(k, 10) && Tak(v)) k->SetStaly(1);
                } else if (n == "czy_kontakt_tymczasowy") {
                    if (MoznaZmienicPole(k, 10) && Tak(v)) k->SetStaly(0);
                } else if (n == "czy_kontakt_umowa") {
                    if (MoznaZmienicPole(k, 10) && Tak(v)) k->SetStaly(2);
                } else if (n == "czy_sklep_w_sieci") {
                    k->SetSklep(Tak(v));
                } else if (n == "nr_sklepu") {
                    const int nr = Calkowita(v);
                    if (nr >= 0) k->SetNrSklepu(nr);
                } else if (n == "nr_seryjny_sklepu") {
                    k->SetNrSeryjny(v);
                } else if (n == "nazwa") {
                    if (MoznaZmienicPole(k, 0)) k->SetNazwa(v);
                } else if (n == "skrot") {
                    if (MoznaZmienicPole(k, 2)) k->SetSkrot(v);
                } else if (n == "nazwa_na_przelewie1") {
                    if (MoznaZmienicPole(k, 1)) k->SetNaPrzelewie1(v);
                } else if (n == "nazwa_na_przelewie2") {
                    if (MoznaZmienicPole(k, 1)) k->SetNaPrzelewie2(v);
                } else if (n == "ulica") {
                    if (MoznaZmienicPole(k, 3) && !ulicaPodana) k->SetUlica(v);
                } else if (n == "nazwa_ulicy") {
                    if (MoznaZmienicPole(k, 3)) k->SetUlica(v);
                    ulicaPodana = true;
                } else if (n == "nr_domu") {
                    if (MoznaZmienicPole(k, 3)) k->SetNrDomu(v);
                } else if (n == "nr_lokalu") {
                    if (MoznaZmienicPole(k, 3)) k->SetNrLokalu(v);
                } else if (n == "kod_pocztowy") {
                    if (MoznaZmienicPole(k, 3)) k->SetKod(v);
                } else if (n == "poczta") {
                    if (MoznaZmienicPole(k, 3)) k->SetPoczta(v);
                } else if (n == "miejscowosc") {
                    if (MoznaZmienicPole(k, 3)) k->SetMiasto(v);
                } else if (n == "wojewodztwo") {
                    if (MoznaZmienicPole(k, 3)) k->SetOpisy(115, v);
                } else if (n == "powiat") {
                    if (MoznaZmienicPole(k, 3)) k->SetOpisy(116, v);
                } else if (n == "gmina") {
                    if (MoznaZmienicPole(k, 3)) k->SetOpisy(117, v);
                } else if (n == "nip") {
                    if (MoznaZmienicPole(k, 9)) k->SetNIP(v);
                } else if (n == "telefon") {
                    if (MoznaZmienicPole(k, 4)) k->SetTelefon(v);
                } else if (n == "fax") {
                    if (MoznaZmienicPole(k, 5)) k->SetFax(v);
                } else if (n == "email") {
                    if (MoznaZmienicPole(k, 6)) k->SetEMail(v);
                } else if (n == "kod_kth") {
                    if (MoznaZmienicPole(k, 12)) k->SetKodKontrahenta(v);
                } else if (n == "kod") {
                    k->SetOpisy(78, v);
                } else if (n == "nr_analityki") {
                    if (MoznaZmienicPole(k, 11)) k->SetNrAnalityki(v);
                } else if (n == "nr_karty_klienta") {
                    kodKarty = v;
                } else if (n == "ma_u_nas_rabat") {
                    if (MoznaZmienicPole(k, 26))
                        k->SetRabatOdbiorcy(static_cast<double>(LiczbaZPliku(n, v)));
                } else if (n == "wiek") {
                    if (MoznaZmienicPole(k, 44)) k->SetOpisy(5, v);
                } else if (n == "data_urodzenia") {
                    TDateTime d = 0;
                    if (MoznaZmienicPole(k, 44) && data(n, v, d))
                        k->SetOpisy(119, TdtTools(d).ToString(TdtTools::fmtDateTimeCompressed).substr(0, 8));
                } else if (n == "zgoda_na_przetw_d_os") {
                    if (MoznaZmienicPole(k, 47)) k->SetWartoscOpcji(0, Tak(v));
                } else if (n == "poziom_cen") {
                    const int poziom = Calkowita(v);
                    if (MoznaZmienicPole(k, 32) && poziom >= 1 && poziom <= 7) k->SetPoziomCenSprzedazy(poziom);
                } else if (n == "platnosc_id") {
                    const int forma = Calkowita(v);
                    if (MoznaZmienicPole(k, 27) && forma >= 0 && forma <= 4) k->SetFormaPlatnosciOdbiorcy(forma);
                } else if (n == "termin_platnosci") {
                    if (MoznaZmienicPole(k, 28)) k->SetTerminPlatnosciOdbiorcy(Calkowita(v, 0));
                } else if (n == "adres_serwera_ftp" || n == "login_do_serwera" || n == "haslo_do_serwera" ||
                           n == "czy_tls_serwera" || n == "wersja_tls_serwera") {
                    if (MoznaZmienicPole(k, 45)) polaczenie(n, v);
                } else if (n == "katalog_lokalny") {
                    if (MoznaZmienicPole(k, 45)) k->SetOpisy(2, v);
                } else if (n == "katalog_zdalny") {
                    if (MoznaZmienicPole(k, 45)) k->SetOpisy(3, v);
                } else if (n == "notatki") {
                    if (MoznaZmienicPole(k, 33)) k->SetOpisy(76, v);
                } else if (n == "komentarz") {
                    if (MoznaZmienicPole(k, 33)) k->SetOpisy(74, v);
                } else if (n == "uwagi") {
                    if (MoznaZmienicPole(k, 33)) k->SetOpisy(75, v);
                } else if (n == "realizuj_zam_przez") {
                    const int tryb = Calkowita(surowa);
                    if (MoznaZmienicPole(k, 33) && tryb >= 0 && tryb <= 5) k->SetOpisy(77, IntToStr(tryb));
                } else if (n == "czy_osoba_fizyczna") {
                    if (MoznaZmienicOsobeFizyczna(k)) k->SetOsobaFizyczna(Tak(v));
                } else if (n == "nr_konta") {
                    if (MoznaZmienicPole(k, 7)) podatek.Konto = v;
                } else if (n == "konto_zweryfikowane") {
                    if (MoznaZmienicPole(k, 7)) podatek.KontoZweryfikowane = Tak(v);
                } else if (n == "platnik") {
                    if (MoznaZmienicPole(k, 50)) k->SetOdbiorcaPlatnik(Tak(v));
                } else if (n == "czynny_podatnik_VAT") {
                    podatek.StatusVat = Calkowita(v);
                } else if (n == "data_sprawdzenia_czynny_podatnik_VAT") {
                    data(n, v, podatek.DataVat);
                } else if (n == "czynny_podatnik_UE") {
                    podatek.StatusUE = Calkowita(v);
                } else if (n == "data_sprawdzenia_czynny_podatnik_UE") {
                    data(n, v, podatek.DataUE);
                } else if (n == "czynny_podatnik_non_UE") {
                    podatek.StatusNonUE = Calkowita(v);
                } else if (n == "data_sprawdzenia_czynny_podatnik_non_UE") {
                    data(n, v, podatek.DataNonUE);
                } else if (n == "calkowita_blokada_sprzedazy") {
                    k->SetBlokadaSprzedazy(Tak(v));
                }
            }
            // 6.
            if (MoznaZmienicPole(k, 35)) k->SetDaneKartyPoStaremu(kodKarty, kartaAktywna, terminKarty, poziomRabatu);
            // 7.
            UstawPodatnikaIKonto(k, KontrId, podatek);
        }
        // 8.
        ZapiszAdres(k, DaneDostawy, true);
        ZapiszAdres(k, DaneFaktury, false);
        // 9.
        k->SetAktywny(true);
        k->ZapiszZmiany();
        const int id = k->GetId();
        Loguj((KontrId < 0 ? Ansi("Zapisano nowego kontrahenta o id: ") : Ansi("Zmieniono dane kontrahenta o id: ")) +
                  IntToStr(id),
              plInfo);
        return id;
    } catch (const Exception& E) {
        LogujWyjatek(&E, Ansi("UWAGA: Błąd podczas impoprtu kontrahenta "));
        throw;
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("UWAGA: Błąd podczas impoprtu kontrahenta."));
        throw;
    }
}
