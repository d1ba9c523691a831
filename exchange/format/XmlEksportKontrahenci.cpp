// The customers' list: every customer of the loaded list, read through the
// customer module, with its delivery and invoice addresses taken from its
// additional addresses by the address groups' names.
//
// The FTP password of a customer's account is an element the web shop
// reads (haslo_ftp); it goes into the list file and nowhere else: the
// writer logs nothing.
#include "exchange/app/KLVTls.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/NumeryElementow.h"
#include "exchange/format/XmlEksport.h"
#include "exchange/format/detail/Renderowanie_p.h"
#include "exchange/format/detail/TabelaElementow_p.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVKraj.h"
#include "outside/business/TDmKLVListaElementow.h"
#include "platform/Exception.h"

using namespace ElementyWykazow;
using detail::BezWartosci;
using detail::Liczba;
using detail::TTabelaElementow;
using detail::Ustaw;

namespace {
// Index into GetOpisy() of the description that holds the whole FTP connection packed in one text;
// KontoFtp() takes it apart.
constexpr int OpisKontoFtp = 1;
// Index of the description that holds the number of additional addresses as text. It is parsed
// with a default of -1, which DodajAdres() treats as no addresses.
constexpr int OpisIloscAdresow = 61;
// Address field that carries the address's own name. DodajAdres() compares it with the group's
// name to choose the address.
constexpr int PoleNazwaAdresu = 1;
}  // namespace

// The part of the decoded FTP connection that has elements in the list. The port, the passive flag
// and the two remaining decoded values are dropped in KontoFtp().
struct TKontoFtp {
    AnsiString Host, Login, Haslo;
    int TrybTLS = 0;
    int WersjaTLS = 0;
};

namespace {

TKontoFtp KontoFtp(const TDmKLVKontrahent& K) {
    TKontoFtp konto;
    // These locals only receive outputs that the decoder fills in and the list does not write.
    int port = 0, liczba = 0;
    bool pasywny = false, flaga = false;
    // The outputs are told apart by position alone. Host, login and password are all strings, and
    // the port, the count and both TLS values are all ints, so swapping two of a kind would still
    // compile and put a value under the wrong element.
    TDmKLVKontrahent::DekodujPolaczenieFTP(K.GetOpisy(OpisKontoFtp), konto.Host, port, pasywny, konto.Login,
                                           konto.Haslo, liczba, konto.TrybTLS, konto.WersjaTLS, flaga);
    return konto;
}

// A date of a description that may be missing or malformed: empty then.
template <class TOdczyt>
AnsiString DataLubPusto(TOdczyt&& Odczyt, TdtTools::TdtFormat Format) {
    // The reading is passed in as a callable so that it runs inside this try. If the caller passed
    // a finished value, an error in parsing the text would be thrown before this function was
    // entered, and would stop the whole export for one bad date.
    try {
        return TdtTools(Odczyt()).ToString(Format);
    } catch (const Exception&) {
        return AnsiString();
    }
}

// One customer being written: the customer, its country (read once for the
// country's elements), its FTP account and the count of its additional
// addresses.
struct TKontrahentWZapisie : detail::TKontekstZapisu {
    // Both references point at objects owned by DodajKontrahentow() and reused for each customer,
    // so this record is valid only within one turn of its loop.
    TDmKLVKontrahent& Kth;
    TDmKLVKraj& Kraj;
    // Decoded once per customer, because five elements read from it.
    TKontoFtp Ftp;
    // Zero or less means that no address is looked at.
    int IloscAdresow = -1;

    // Gives the country's name for true and its code for false. The customer's own elements and
    // those of the delivery address both come here.
    AnsiString Kraju(bool Nazwa) {
        const int krajId = Kth.GetKontrahentKrajId();
        // An id below 1 means no country is set: the text is empty, and the country loaded earlier
        // stays in place for the next customer.
        if (krajId < 1) return AnsiString();
        // The country object is shared by all customers and is read again only when the id
        // changes. Customers with country ids 5, 5, 7 cause one read for 5 and one for 7, however
        // many country elements each of them writes.
        if (Kraj.GetId() != krajId) Kraj.Odczytaj(krajId);
        return Nazwa ? Kraj.GetNazwa() : Kraj.GetKod();
    }
    // The date a taxpayer status was last checked, from its description.
    AnsiString DataSprawdzenia(int Opis) const {
        // The decoder is named after a birth date, but here it is given descriptions 133, 134 and
        // 135, one for each taxpayer status. The time of day is kept in the output, unlike in the
        // birth date element.
        return DataLubPusto([&] { return TDmKLVKontrahent::DekodujDateUrodzeniaZKontrOpis(Kth.GetOpisy(Opis)); },
                            TdtTools::fmtDateTime);
    }
};
using TKth = TKontrahentWZapisie;

// One additional address of the customer: the one named as the group.
struct TAdresWZapisie {
    // The way back to the customer, needed because the delivery address also writes values that
    // belong to the customer and not to the address: contact, country and shipping.
    TKth& K;
    // Index of the additional address, counted from 0.
    int Adres;

    AnsiString Pole(int Rodzaj) const { return K.Kth.GetPoleAdresu(Adres, Rodzaj); }
};
using TAdres = TAdresWZapisie;

AnsiString Miasto(TAdres& A) { return A.Pole(4); }
AnsiString NazwaUlicy(TAdres& A) { return A.Pole(2); }
AnsiString NrDomu(TAdres& A) { return A.Pole(14); }
AnsiString NrLokalu(TAdres& A) { return A.Pole(15); }
// Takes the house number out of the street text in field 2, whereas NrDomu() reads the separate
// field 14. The two elements can therefore differ for the same address.
AnsiString NumerDomu(TAdres& A) { return SkIntKLVKonfig::NumerDomuZUlicy(A.Pole(2)); }
AnsiString KodPocztowy(TAdres& A) { return A.Pole(3); }
AnsiString Poczta(TAdres& A) { return A.Pole(13); }
AnsiString Wojewodztwo(TAdres& A) { return A.Pole(10); }
AnsiString Powiat(TAdres& A) { return A.Pole(11); }
AnsiString Gmina(TAdres& A) { return A.Pole(12); }

// The street with the house and flat numbers, as the delivery address shows it.
AnsiString UlicaZNumerami(TAdres& A) {
    AnsiString ulica = A.Pole(2);
    // The flat number is added only after a house number. "Polna", "12" and "3" give "Polna 12/3";
    // without the "12" the result is just "Polna", as "/3" alone would mean nothing.
    if (!A.Pole(14).empty()) {
        ulica += ' ';
        ulica += A.Pole(14);
        if (!A.Pole(15).empty()) {
            ulica += '/';
            ulica += A.Pole(15);
        }
    }
    return ulica;
}

// The delivery and the invoice address: both groups read the same address
// fields; the delivery address adds the contact, the country and the
// shipping, and writes its street with the numbers.
const TTabelaElementow<TAdres> TabelaAdresu = {
    {sipWKKDMiasto, Miasto},
    {sipWKKDFMiasto, Miasto},
    {sipWKKDNazwaUlicy, NazwaUlicy},
    {sipWKKDFNazwaUlicy, NazwaUlicy},
    {sipWKKDNrDomu, NrDomu},
    {sipWKKDFNrDomu, NrDomu},
    {sipWKKDNrLokalu, NrLokalu},
    {sipWKKDFNrLokalu, NrLokalu},
    {sipWKKDNumer_domu, NumerDomu},
    {sipWKKDFNumer_domu, NumerDomu},
    {sipWKKDKod_pocztowy, KodPocztowy},
    {sipWKKDFKod_pocztowy, KodPocztowy},
    {sipWKKDPoczta, Poczta},
    {sipWKKDFPoczta, Poczta},
    {sipWKKDWojewodztwo, Wojewodztwo},
    {sipWKKDFWojewodztwo, Wojewodztwo},
    {sipWKKDPowiat, Powiat},
    {sipWKKDFPowiat, Powiat},
    {sipWKKDGmina, Gmina},
    {sipWKKDFGmina, Gmina},
    {sipWKKDUlica, UlicaZNumerami},
    {sipWKKDFUlica, NazwaUlicy},
    {sipWKKDFKomentarz, [](TAdres& A) { return A.Pole(8); }},
    {sipWKKDOsoba_kontaktowa, [](TAdres& A) { return A.K.Kth.GetOpisy(71); }},
    {sipWKKDKod_kraju, [](TAdres& A) { return A.K.Kraju(false); }},
    {sipWKKDNazwa_kraju, [](TAdres& A) { return A.K.Kraju(true); }},
    {sipWKKDRodzaj_dostawy, [](TAdres& A) { return A.K.Kth.GetOpisy(63); }},
    {sipWKKDKurier_dostawy, [](TAdres& A) { return A.K.Kth.GetOpisy(64); }},
    {sipWKKDKoszt_dostawy, [](TAdres& A) { return A.K.Kth.GetOpisy(68); }},
    {sipWKKDCzy_pobranie,
     [](TAdres& A) {
         // Trimmed first, so " 1 " counts as "1". Only "0" and "1" become a flag; any other text,
         // also an empty one, gives an empty element, so an unknown setting is not reported as a
         // plain no.
         const AnsiString pobranie = Trim(A.K.Kth.GetOpisy(65));
         return pobranie == "0" ? A.K.Flaga(false) : pobranie == "1" ? A.K.Flaga(true) : AnsiString();
     }},
    {sipWKKDNr_rozliczeniowy, [](TAdres& A) { return A.K.Kth.GetOpisy(66); }},
    {sipWKKDTelefon_kontaktowy, [](TAdres& A) { return A.K.Kth.GetOpisy(72); }},
    {sipWKKDEmail_kontaktowy, [](TAdres& A) { return A.K.Kth.GetOpisy(73); }},
};

// The address group's elements, taken from the additional address named as
// the group; the group stays empty without one.
bool DodajAdres(TKth& K, TQXmlNode& W, int NumerGrupy) {
    // The definition supplies both the elements to write and the name to look for, so renaming the
    // group there also changes which additional address is picked.
    GrupaPol* grupa = K.Definicja.ZnajdzGrupe(NumerGrupy);
    if (!grupa) return true;
    // With a count of -1 or 0 the loop does not run and the group gets no children.
    for (int i = 0; i < K.IloscAdresow; ++i) {
        // The address is matched by its name, not by its place in the customer's list.
        if (TxTools(K.Kth.GetPoleAdresu(i, PoleNazwaAdresu)).Compare(grupa->Nazwa(), false) != 0) continue;
        TAdres a{K, i};
        TabelaAdresu.DodajElementy(*grupa, W, a);
        // The first match wins; a later address with the same name is ignored.
        break;
    }
    return true;
}

// This wrapper and the next fix the group number, because a table entry is called with just the
// record and the node. Both end in the same table, where the two groups have element numbers of
// their own.
bool DodajAdresDostawy(TKth& K, TQXmlNode& W) { return DodajAdres(K, W, sipWKKDane_dostawy); }
bool DodajAdresFakturyVat(TKth& K, TQXmlNode& W) { return DodajAdres(K, W, sipWKKDane_faktury_vat); }

// Maps each element number to its writer: one kind returns the text, the other fills a node and
// returns a bool. Some values are derived. Do_usuniecia is the negated active flag, and
// Czy_staly_klient is true when a card code is present. The three Czy_kontakt flags split one
// value of GetStaly(): 1 sets staly, 0 tymczasowy, 2 umowa, and any other value leaves all three
// false. Option 0 feeds both consent elements, so they agree.
const TTabelaElementow<TKth> TabelaKontrahenta = {
    {sipWKKKontrahent_id, [](TKth& K) { return Liczba(K.Kth.GetId()); }},
    {sipWKKDo_usuniecia, [](TKth& K) { return K.Flaga(!K.Kth.GetAktywny()); }},
    {sipWKKCzy_indywidualny, BezWartosci<TKth>},
    {sipWKKCzy_dostawca, [](TKth& K) { return K.Flaga(K.Kth.GetDostawca()); }},
    {sipWKKCzy_producent, [](TKth& K) { return K.Flaga(K.Kth.GetProducent()); }},
    {sipWKKCzy_odbiorca, [](TKth& K) { return K.Flaga(K.Kth.GetOdbiorca()); }},
    {sipWKKCzy_staly_klient, [](TKth& K) { return K.Flaga(!K.Kth.GetKodKarty().empty()); }},
    {sipWKKCzy_kontakt_staly, [](TKth& K) { return K.Flaga(K.Kth.GetStaly() == 1); }},
    {sipWKKCzy_kontakt_tymczasowy, [](TKth& K) { return K.Flaga(K.Kth.GetStaly() == 0); }},
    {sipWKKCzy_kontakt_umowa, [](TKth& K) { return K.Flaga(K.Kth.GetStaly() == 2); }},
    {sipWKKCzy_sklep_w_sieci, [](TKth& K) { return K.Flaga(K.Kth.GetSklep()); }},
    {sipWKKNr_sklepu, [](TKth& K) { return Liczba(K.Kth.GetNrSklepu()); }},
    {sipWKKNr_seryjny_sklepu, [](TKth& K) { return K.Kth.GetNrSeryjny(); }},
    {sipWKKCzy_osoba_fizyczna, [](TKth& K) { return K.Flaga(K.Kth.GetOsobaFizyczna()); }},
    {sipWKKNazwa, [](TKth& K) { return K.Kth.GetNazwa(); }},
    {sipWKKNazwa_na_przelewie1, [](TKth& K) { return K.Kth.GetNaPrzelewie1(); }},
    {sipWKKNazwa_na_przelewie2, [](TKth& K) { return K.Kth.GetNaPrzelewie2(); }},
    {sipWKKSkrot, [](TKth& K) { return K.Kth.GetSkrot(); }},
    {sipWKKUlica, [](TKth& K) { return K.Kth.GetUlicaPoStaremu(); }},
    {sipWKKNazwaUlicy, [](TKth& K) { return K.Kth.GetUlica(); }},
    {sipWKKNrDomu, [](TKth& K) { return K.Kth.GetNrDomu(); }},
    {sipWKKNrLokalu, [](TKth& K) { return K.Kth.GetNrLokalu(); }},
    {sipWKKMiejscowosc, [](TKth& K) { return K.Kth.GetMiasto(); }},
    {sipWKKKod_pocz, [](TKth& K) { return K.Kth.GetKod(); }},
    {sipWKKPoczta, [](TKth& K) { return K.Kth.GetPoczta(); }},
    {sipWKKGmina, [](TKth& K) { return K.Kth.GetOpisy(117); }},
    {sipWKKPowiat, [](TKth& K) { return K.Kth.GetOpisy(116); }},
    {sipWKKWojewodztwo, [](TKth& K) { return K.Kth.GetOpisy(115); }},
    {sipWKKKNazwaKraju, [](TKth& K) { return K.Kraju(true); }},
    {sipWKKKKodKraju, [](TKth& K) { return K.Kraju(false); }},
    {sipWKKNip, [](TKth& K) { return K.Kth.GetNIP(); }},
    {sipWKKBank, [](TKth& K) { return K.Kth.GetBank(); }},
    {sipWKKNr_Konta, [](TKth& K) { return K.Kth.GetKonto(); }},
    {sipWKKTelefon, [](TKth& K) { return K.Kth.GetTelefon(); }},
    {sipWKKFax, [](TKth& K) { return K.Kth.GetFax(); }},
    {sipWKKEmail, [](TKth& K) { return K.Kth.GetEMail(); }},
    {sipWKKDataUrodzenia,
     [](TKth& K) {
         // Description 119 holds the date in the compressed date and time form. Date() drops the
         // time before formatting, and since the parsing is inside the callable, a malformed text
         // ends as an empty element.
         return DataLubPusto(
             [&] { return TdtTools::FromString(K.Kth.GetOpisy(119), TdtTools::fmtDateTimeCompressed).Date(); },
             TdtTools::fmtDate);
     }},
    {sipWKKZgodaNaPrzetwDOs, [](TKth& K) { return K.Flaga(K.Kth.GetWartoscOpcji(0)); }},
    {sipWKKKodKth, [](TKth& K) { return K.Kth.GetKodKontrahenta(); }},
    {sipWKKKod, [](TKth& K) { return K.Kth.GetOpisy(78); }},
    {sipWKKNr_analityki, [](TKth& K) { return K.Kth.GetNrAnalityki(); }},
    {sipWKKNr_karty_klienta, [](TKth& K) { return K.Kth.GetKodKarty(); }},
    {sipWKKStan_punktow_sl, [](TKth& K) { return K.Konfig.WartoscNaTekst(K.Kth.GetPunktyLojalnosciowe(), 3); }},
    {sipWKKMa_u_nas_rabat, [](TKth& K) { return K.Konfig.WartoscNaTekst(K.Kth.GetRabatOdbiorcy(), 2); }},
    {sipWKKWiek, [](TKth& K) { return K.Kth.GetOpisy(5); }},
    {sipWKKPoziom_cen, [](TKth& K) { return Liczba(K.Kth.GetPoziomCenSprzedazy()); }},
    {sipWKKPlatnosci_id, [](TKth& K) { return Liczba(K.Kth.GetFormaPlatnosciOdbiorcy()); }},
    {sipWKKTermin_platnosci, [](TKth& K) { return Liczba(K.Kth.GetTerminPlatnosciOdbiorcy()); }},
    {sipWKKOsoby_upowaznione,
     [](TKth& K) {
         AnsiString osoby;
         for (int i = 0; i < K.Kth.GetIloscOsob(); ++i) {
             // The separator goes before every person but the first, so two entries give "A, B"
             // with nothing trailing. With no persons the text stays empty.
             if (i) osoby += ", ";
             osoby += K.Kth.GetOsoby(i);
         }
         return osoby;
     }},
    {sipWKKAdres_ftp, [](TKth& K) { return K.Ftp.Host; }},
    {sipWKKLogin_ftp, [](TKth& K) { return K.Ftp.Login; }},
    {sipWKKHaslo_ftp, [](TKth& K) { return K.Ftp.Haslo; }},
    {sipWKKCzyTLS, [](TKth& K) { return Liczba(K.Ftp.TrybTLS); }},
    {sipWKKWersjaTLS,
     [](TKth& K) -> AnsiString {
         // TLS 1.0 gives "0", TLS 1.1 gives "1", and every other value gives "2". The declared
         // return type turns the chosen literal into an AnsiString.
         return K.Ftp.WersjaTLS == wersjaTLS10 ? "0" : K.Ftp.WersjaTLS == wersjaTLS11 ? "1" : "2";
     }},
    {sipWKKKatalog_lokalny, [](TKth& K) { return K.Kth.GetOpisy(2); }},
    {sipWKKKatalog_zdalny, [](TKth& K) { return K.Kth.GetOpisy(3); }},
    {sipWKKNotatki, [](TKth& K) { return K.Kth.GetOpisy(76); }},
    {sipWKKKomentarz, [](TKth& K) { return K.Kth.GetOpisy(74); }},
    {sipWKKUwagi, [](TKth& K) { return K.Kth.GetOpisy(75); }},
    {sipWKKRealizujZamPrzez, [](TKth& K) { return K.Kth.GetOpisy(77); }},
    {sipWKKCzynnyPodatnikVAT, [](TKth& K) { return K.Flaga(K.Kth.GetCzynnyPodatnikVat()); }},
    {sipWKKDataSprawdzeniaCzynnyPodatnikVAT, [](TKth& K) { return K.DataSprawdzenia(133); }},
    {sipWKKCzynnyPodatnikUE, [](TKth& K) { return K.Flaga(K.Kth.GetCzynnyPodatnikUE()); }},
    {sipWKKDataSprawdzeniaCzynnyPodatnikUE, [](TKth& K) { return K.DataSprawdzenia(134); }},
    {sipWKKCzynnyPodatnikNonUE, [](TKth& K) { return K.Flaga(K.Kth.GetCzynnyPodatnikNonUE()); }},
    {sipWKKDataSprawdzeniaCzynnyPodatnikNonUE, [](TKth& K) { return K.DataSprawdzenia(135); }},
    {sipWKKPlatnik, [](TKth& K) { return K.Flaga(K.Kth.GetOdbiorcaPlatnik()); }},
    {sipWKKCalkowitaBlokadaSprzedazy, [](TKth& K) { return K.Flaga(K.Kth.GetBlokadaSprzedazy()); }},
    {sipWKKZgodaNaPrzetwarzanieDanychOs, [](TKth& K) { return K.Flaga(K.Kth.GetWartoscOpcji(0)); }},
    {sipWKKDane_dostawy, DodajAdresDostawy},
    {sipWKKDane_faktury_vat, DodajAdresFakturyVat},
    {sipWKKData_aktualizacji,
     [](TKth& K) { return TdtTools(K.Kth.GetData("Zmiana")).ToString(TdtTools::fmtDateTime); }},
};

}  // namespace

// Fills the customers' node from the positions of the loaded list. One customer object and one
// country object are reused for the whole run; each turn reads a customer, wraps it in a record
// with its decoded FTP account and address count, and lets the table write its elements.
void XmlEksport::DodajKontrahentow(TDmKLVListaElementow* Lista) {
    TQXmlNode& kontrahenci = FListy[lsKontrahenci];
    // Called before Lista is tested, so the list node is prepared even when there are no customers
    // to read.
    GrupaPol* pozycja = PrzygotujListe(kontrahenci, sipWKontrahenci, sipWKKontrahent);
    // Must stay ahead of the next lines, which dereference Lista.
    if (!pozycja || !Lista) return;
    TDmKLVKontrahent kontrahent(nullptr, Lista->GetWykazy());
    TDmKLVKraj kraj(nullptr, Lista->GetWykazy(), true);
    // Done before the loop because Kraju() asks this object for its id before any country has been
    // read.
    kraj.OtworzNowy();
    for (int i = 0; i < Lista->GetIlosc(); ++i) {
        // The optional stop callback is asked at positions 0, 64, 128 and so on, which keeps its
        // cost low. Stopping leaves by exception, and the customers added so far remain in the
        // node.
        if (i % 64 == 0 && CzyZatrzymac && CzyZatrzymac()) throw TZatrzymanieEksportu();
        // The position must be set before GetId(), which answers for the current position.
        Lista->SetPozycja(i);
        kontrahent.Odczytaj(Lista->GetId());
        // The values follow the order of the members: context, customer, country, FTP account,
        // address count. The last two are read from the customer, so this has to come after
        // Odczytaj(). A count of " 3 " gives 3, while an empty or non-numeric text gives -1.
        TKth k{{*FKonfig, *FDefinicja},
               kontrahent,
               kraj,
               KontoFtp(kontrahent),
               StrToIntDef(Trim(kontrahent.GetOpisy(OpisIloscAdresow)), -1)};
        // Held by a unique_ptr while the table runs, so an exception from a writer frees the
        // half-filled node. It is released to the list only once it is complete.
        auto wezel = std::make_unique<TQXmlNode>(pozycja->Nazwa());
        TabelaKontrahenta.DodajElementy(*pozycja, *wezel, k);
        kontrahenci.addNodePtr(wezel.release());
    }
}
