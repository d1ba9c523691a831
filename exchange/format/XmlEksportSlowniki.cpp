// The shop data and the eleven dictionary lists. Each list is one group of
// the definition with one item group per record; each writer is a table of
// the item's elements by number.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/NumeryElementow.h"
#include "exchange/format/XmlEksport.h"
#include "exchange/format/detail/Renderowanie_p.h"
#include "exchange/format/detail/TabelaElementow_p.h"

using namespace ElementyWykazow;
using detail::BezWartosci;
using detail::DodajPodliste;
using detail::Liczba;
using detail::TRekordWZapisie;
using detail::TTabelaElementow;

// Turns each set of dictionary records into nodes of its list: a public method names the list, its
// two numbers in the definition and the table of elements, and this template does the rest. The
// list node is prepared, then each record is wrapped with the configuration and the definition and
// given to the table, which returns its node. Nested lists are built the same way from inside a
// table, through a callback that fills a small record for each index. The template's body is in
// this .cpp, so new dictionaries need their public method here too.
template <class TRekord, class TTabela>
void XmlEksport::DodajSlownik(TLista Lista, int NumerListy, int NumerPozycji, const TIndeksWlasny<TRekord>& Rekordy,
                              const TTabela& Tabela) {
    // The prepared list node is the one the loop fills. Null means there is no item group to write
    // by, and the records are then not looked at.
    GrupaPol* pozycja = PrzygotujListe(FListy[Lista], NumerListy, NumerPozycji);
    if (!pozycja) return;
    for (int i = 0; i < Rekordy.GetCount(); ++i) {
        // The record is used through the index's pointer, so every entry must be non-null.
        TRekordWZapisie<TRekord> k{{*FKonfig, *FDefinicja}, *Rekordy.GetPointers(i)};
        // The table returns an owning pointer; release() hands the finished node to the list.
        FListy[Lista].addNodePtr(Tabela.Wezel(*pozycja, k).release());
    }
}

namespace {

using TSklep = TRekordWZapisie<DaneSklepu>;
// A single record, not a list, so it is used by DodajDaneSklepu() and not by DodajSlownik().
// Nazwa2, Bank2 and Konto2 are listed with BezWartosci and read no field of the record.
const TTabelaElementow<TSklep> TabelaSklepu = {
    {sipDSNazwa1, [](TSklep& K) { return K.R.nazwa1; }},
    {sipDSNazwa2, BezWartosci<TSklep>},
    {sipDSUlica, [](TSklep& K) { return K.R.ulica; }},
    {sipDSNazwa_ulicy, [](TSklep& K) { return K.R.nazwa_ulicy; }},
    {sipDSNr_domu, [](TSklep& K) { return K.R.nr_domu; }},
    {sipDSNr_lokalu, [](TSklep& K) { return K.R.nr_lokalu; }},
    {sipDSPoczta, [](TSklep& K) { return K.R.poczta; }},
    {sipDSKod_pocztowy, [](TSklep& K) { return K.R.kod_pocztowy; }},
    {sipDSMiasto, [](TSklep& K) { return K.R.miasto; }},
    {sipDSWojewodztwo, [](TSklep& K) { return K.R.wojewodztwo; }},
    {sipDSPowiat, [](TSklep& K) { return K.R.powiat; }},
    {sipDSGmina, [](TSklep& K) { return K.R.gmina; }},
    {sipDSKod_kraju, [](TSklep& K) { return K.R.kod_kraju; }},
    {sipDSNazwa_kraju, [](TSklep& K) { return K.R.nazwa_kraju; }},
    {sipDSEmail, [](TSklep& K) { return K.R.email; }},
    {sipDSTelefon, [](TSklep& K) { return K.R.telefon; }},
    {sipDSFax, [](TSklep& K) { return K.R.fax; }},
    {sipDSBank1, [](TSklep& K) { return K.R.bank1; }},
    {sipDSKonto1, [](TSklep& K) { return K.R.konto1; }},
    {sipDSBank2, BezWartosci<TSklep>},
    {sipDSKonto2, BezWartosci<TSklep>},
    {sipDSNip, [](TSklep& K) { return K.R.nip; }},
    {sipDSNr_sklepu, [](TSklep& K) { return Liczba(K.R.nr_sklepu); }},
    {sipDSNr_seryjny, [](TSklep& K) { return K.R.nr_seryjny; }},
};

using TJednostka = TRekordWZapisie<DaneJednostki>;
const TTabelaElementow<TJednostka> TabelaJednostek = {
    {sipWJJJm_id, [](TJednostka& K) { return Liczba(K.R.jm_id); }},
    {sipWJJDo_usuniecia, [](TJednostka& K) { return K.Flaga(K.R.do_usuniecia); }},
    {sipWJJJm_nazwa, [](TJednostka& K) { return K.R.jm_nazwa; }},
    {sipWJJJm_precyzja, [](TJednostka& K) { return Liczba(K.R.jm_precyzja); }},
};

using TStawka = TRekordWZapisie<DaneStawki>;
// The percentage is formatted by WartoscNaTekst with 2, whereas the exchange rate in TabelaWalut
// goes through LiczbaNaTekst with 4. These are two different methods of the configuration, so
// changing one does not affect the other.
const TTabelaElementow<TStawka> TabelaStawek = {
    {sipWSVVat_id, [](TStawka& K) { return Liczba(K.R.vat_id); }},
    {sipWSVDo_usuniecia, [](TStawka& K) { return K.Flaga(K.R.do_usuniecia); }},
    {sipWSVProcent_vat, [](TStawka& K) { return K.Konfig.WartoscNaTekst(K.R.procent_vat, 2); }},
    {sipWSVNazwa_vat, [](TStawka& K) { return K.R.nazwa_vat; }},
    {sipWSVCzy_stawka_zw, [](TStawka& K) { return K.Flaga(K.R.czy_stawka_zw); }},
};

using TPlatnosc = TRekordWZapisie<DanePlatnosci>;
const TTabelaElementow<TPlatnosc> TabelaPlatnosci = {
    {sipWFFPlanosc_id, [](TPlatnosc& K) { return Liczba(K.R.platnosc_id); }},
    {sipWFFDo_usuniecia, [](TPlatnosc& K) { return K.Flaga(K.R.do_usuniecia); }},
    {sipWFFNazwa_platnosci, [](TPlatnosc& K) { return K.R.nazwa_platnosci; }},
    {sipWFFTyp_platnosci, [](TPlatnosc& K) { return K.R.typ_platnosci; }},
    // The shop reads no change rule from the list.
    {sipWFFReszta_dozwolona, BezWartosci<TPlatnosc>},
};

using TWaluta = TRekordWZapisie<DaneWaluty>;
const TTabelaElementow<TWaluta> TabelaWalut = {
    {sipWWWWaluta_id, [](TWaluta& K) { return Liczba(K.R.waluta_id); }},
    {sipWWWDo_usuniecia, [](TWaluta& K) { return K.Flaga(K.R.do_usuniecia); }},
    {sipWWWWaluta_nazwa, [](TWaluta& K) { return K.R.waluta_nazwa; }},
    {sipWWWWaluta_symbol, [](TWaluta& K) { return K.R.waluta_symbol; }},
    {sipWWWWaluta_kurs, [](TWaluta& K) { return K.Konfig.LiczbaNaTekst(K.R.waluta_kurs, 4); }},
};

using TMagazyn = TRekordWZapisie<DaneMagazyn>;
const TTabelaElementow<TMagazyn> TabelaMagazynow = {
    {sipWMMMagazyn_id, [](TMagazyn& K) { return Liczba(K.R.magazyn_id); }},
    {sipWMMDo_usuniecia, [](TMagazyn& K) { return K.Flaga(K.R.do_usuniecia); }},
    {sipWMMMagazyn_nazwa, [](TMagazyn& K) { return K.R.magazyn_nazwa; }},
};

using TUzytkownik = TRekordWZapisie<DaneUzytkownika>;
// The cashier number is written just as the record holds it, without Liczba(), unlike the user's
// id.
const TTabelaElementow<TUzytkownik> TabelaUzytkownikow = {
    {sipWUUUzytkownik_id, [](TUzytkownik& K) { return Liczba(K.R.uzytkownik_id); }},
    {sipWUUDo_usuniecia, [](TUzytkownik& K) { return K.Flaga(K.R.do_usuniecia); }},
    {sipWUULogin, [](TUzytkownik& K) { return K.R.login; }},
    {sipWUUNazwa, [](TUzytkownik& K) { return K.R.nazwa; }},
    {sipWUUNr_kasjera, [](TUzytkownik& K) { return K.R.nr_kasjera; }},
};

// The sub-lists of the dictionaries: a child assortment, a goods group's
// parameter with its filter values, a parameter's value list, a category's
// parameter.
struct TPodAsortyment {
    // The key of the child in the parent's index.
    int Id = 0;
    // Points at the name held by the parent's record and owns nothing. It may be null, and the
    // name element is then empty.
    const std::string* Nazwa = nullptr;
};
using TPod = TRekordWZapisie<TPodAsortyment>;
const TTabelaElementow<TPod> TabelaPodAsortymentow = {
    {sipWAAPPAsortyment_id, [](TPod& K) { return Liczba(K.R.Id); }},
    {sipWAAPPAsortyment_nazwa, [](TPod& K) { return K.R.Nazwa ? *K.R.Nazwa : AnsiString(); }},
};

using TAsortyment = TRekordWZapisie<DaneAsortymentu>;
const TTabelaElementow<TAsortyment> TabelaAsortymentow = {
    {sipWAAAsortyment_id, [](TAsortyment& K) { return Liczba(K.R.asortyment_id); }},
    {sipWAADo_usuniecia, [](TAsortyment& K) { return K.Flaga(K.R.do_usuniecia); }},
    {sipWAAAsortyment_nazwa, [](TAsortyment& K) { return K.R.asortyment_nazwa; }},
    {sipWAAFolder_zdjec, [](TAsortyment& K) { return K.R.folder_zdjec; }},
    {sipWAAAsortyment_zdjecie, [](TAsortyment& K) { return K.R.asortyment_zdjecie; }},
    {sipWAAKategoria_id, [](TAsortyment& K) { return Liczba(K.R.kategoria_id); }},
    {sipWAAPod_asortymenty,
     [](TAsortyment& K, TQXmlNode& W) {
         // In this index the key is the child's id and the entry its name.
         const auto& pod = K.R.pod_asortymenty;
         DodajPodliste(
             K, sipWAAPPod_asortyment, W, pod.GetCount(),
             [&](int i, TPodAsortyment& P) {
                 // Filled by member order, id first. A key of 12 with the name "Napoje" gives a
                 // child with both; a key without a name is still written, since the callback
                 // returns true in either case.
                 P = {pod.GetKeys(i), pod.GetPointers(i)};
                 return true;
             },
             TabelaPodAsortymentow);
         return true;
     }},
};

// One parameter of a goods group while it is written. It borrows the value set from the group's
// record, so it must not outlive that record.
struct TParametrGrupy {
    int Id = 0;
    // Null and an empty set mean different things: null leaves the values element out, while an
    // empty set gives the element with no children.
    const TBrlSetOfIntegers* Wartosci = nullptr;
};
using TParGrupy = TRekordWZapisie<TParametrGrupy>;
const TTabelaElementow<TParGrupy> TabelaParametrowGrupy = {
    {sipWGGPPParametr_id, [](TParGrupy& K) { return Liczba(K.R.Id); }},
    // A parameter without a value set has no values element at all.
    {sipWGGPPWartosci,
     [](TParGrupy& K, TQXmlNode& W) {
         // Returning false is what keeps the element out; the other node writers in this table and
         // its neighbours return true even when they add nothing.
         if (!K.R.Wartosci) return false;
         const IElement* wartosc = K.Definicja.ZnajdzElement(sipWGGPPWWartosc);
         // Each value becomes a node of its own, so the set {3, 8} gives two nodes with the texts
         // 3 and 8. Without a definition of the value element the loop does not start and the
         // values element stays empty.
         for (int j = 0; wartosc && j < K.R.Wartosci->GetCount(); ++j)
             W.addNodePtr(new TQXmlNode(wartosc->Nazwa(), Liczba(K.R.Wartosci->GetValues(j))));
         return true;
     }},
};

using TGrupa = TRekordWZapisie<DaneGrupy>;
// Kategorie and Parametry differ in shape: the first is a flat run of id nodes, the second a
// sub-list whose items have their own elements and may hold values in turn.
const TTabelaElementow<TGrupa> TabelaGrup = {
    {sipWGGGrupa_id, [](TGrupa& K) { return Liczba(K.R.grupa_id); }},
    {sipWGGDo_Usuniecia, [](TGrupa& K) { return K.Flaga(K.R.do_usuniecia); }},
    {sipWGGGrupa_nazwa, [](TGrupa& K) { return K.R.grupa_nazwa; }},
    {sipWGGGrupa_opis, [](TGrupa& K) { return K.R.grupa_opis; }},
    {sipWGGKategorie,
     [](TGrupa& K, TQXmlNode& W) {
         // A category is a single element and not a group, so its name is looked up once and the
         // nodes are made directly, without a table. The group's record holds only the ids; names
         // and pictures belong to the categories' own list.
         const IElement* kategoria = K.Definicja.ZnajdzElement(sipWGGKKategoria_id);
         for (int i = 0; kategoria && i < K.R.kategorie.GetCount(); ++i)
             W.addNodePtr(new TQXmlNode(kategoria->Nazwa(), Liczba(K.R.kategorie.GetValues(i))));
         return true;
     }},
    {sipWGGParametry,
     [](TGrupa& K, TQXmlNode& W) {
         const auto& parametry = K.R.parametry;
         DodajPodliste(
             K, sipWGGPParametr, W, parametry.GetCount(),
             [&](int i, TParametrGrupy& P) {
                 // The key is the parameter's id. The pointer to its values may be null and is
                 // passed on as it is, because TabelaParametrowGrupy decides what to do then.
                 P = {parametry.GetKeys(i), parametry.GetPointers(i)};
                 return true;
             },
             TabelaParametrowGrupy);
         return true;
     }},
};

using TListaWartosci = TRekordWZapisie<const ListaWartosciParametru*>;
// Reads through the pointer without testing it and relies on the callback in TabelaParametrow,
// which reports false for a null entry.
const TTabelaElementow<TListaWartosci> TabelaListWartosci = {
    {sipWPPLLKolejnosc, [](TListaWartosci& K) { return Liczba(K.R->kolejnosc); }},
    {sipWPPLLWartosc, [](TListaWartosci& K) { return Liczba(K.R->wartosc); }},
    {sipWPPLLTekst, [](TListaWartosci& K) { return K.R->tekst; }},
};

using TParametr = TRekordWZapisie<DaneParametru>;
const TTabelaElementow<TParametr> TabelaParametrow = {
    {sipWPPParametr_id, [](TParametr& K) { return Liczba(K.R.parametr_id); }},
    {sipWPPDo_usuniecia, [](TParametr& K) { return K.Flaga(K.R.do_usuniecia); }},
    {sipWPPTyp_parametru, [](TParametr& K) { return Liczba(K.R.typ_parametru); }},
    {sipWPPNazwa_parametru, [](TParametr& K) { return K.R.nazwa_parametru; }},
    {sipWPPWartosc_min, [](TParametr& K) { return Liczba(K.R.wartosc_min); }},
    {sipWPPWartosc_max, [](TParametr& K) { return Liczba(K.R.wartosc_max); }},
    {sipWPPListy_wartosci,
     [](TParametr& K, TQXmlNode& W) {
         // The entry's pointer itself is the record here, so no intermediate struct is needed as
         // in the other sub-lists.
         const auto& listy = K.R.listy_wartosci;
         DodajPodliste(
             K, sipWPPLLista_wartosci, W, listy.GetCount(),
             [&](int i, const ListaWartosciParametru*& L) { return (L = listy.GetPointers(i)) != nullptr; },
             TabelaListWartosci);
         return true;
     }},
};

// The order of these two members matters: the callback in TabelaKategorii fills them by position,
// and both are ints, so swapping them would compile and exchange the id with the order.
struct TParametrKategorii {
    int Kolejnosc = 0;
    int Id = 0;
};
using TParKategorii = TRekordWZapisie<TParametrKategorii>;
const TTabelaElementow<TParKategorii> TabelaParametrowKategorii = {
    {sipWKKaPPParametr_id, [](TParKategorii& K) { return Liczba(K.R.Id); }},
    {sipWKKaPPKolejnosc, [](TParKategorii& K) { return Liczba(K.R.Kolejnosc); }},
};

using TKategoria = TRekordWZapisie<DaneKategorii>;
const TTabelaElementow<TKategoria> TabelaKategorii = {
    {sipWKKaKategoria_id, [](TKategoria& K) { return Liczba(K.R.kategoria_id); }},
    {sipWKKaDo_usuniecia, [](TKategoria& K) { return K.Flaga(K.R.do_usuniecia); }},
    {sipWKKaNazwa_kategorii, [](TKategoria& K) { return K.R.nazwa_kategorii; }},
    {sipWKKaFolder_zdjec, [](TKategoria& K) { return K.R.folder_zdjec; }},
    {sipWKKaZdjecie_kategorii, [](TKategoria& K) { return K.R.zdjecie_kategorii; }},
    {sipWKKaParametry_kategorii,
     [](TKategoria& K, TQXmlNode& W) {
         // This index is keyed by the order and holds the parameter's id, the reverse of the goods
         // groups' parameters, where the key is the id.
         const auto& parametry = K.R.parametry_kategorii;
         DodajPodliste(
             K, sipWKKaPParametr_kategorii, W, parametry.GetCount(),
             [&](int i, TParametrKategorii& P) {
                 // A key of 1 with the value 40 gives Kolejnosc 1 and Id 40.
                 P = {parametry.GetKeys(i), parametry.GetPointers(i)};
                 return true;
             },
             TabelaParametrowKategorii);
         return true;
     }},
};

using TArtykul = TRekordWZapisie<DaneArtykulu>;
// The only dictionary here without a Do_usuniecia element: an article is written with its id and
// name alone.
const TTabelaElementow<TArtykul> TabelaArtykulow = {
    {sipWAAArtykul_id, [](TArtykul& K) { return Liczba(K.R.artykul_id); }},
    {sipWAAArtykul_nazwa, [](TArtykul& K) { return K.R.artykul_nazwa; }},
};

}  // namespace

// Writes the shop's single record straight into FSklep, with no item nodes in between. The node is
// named but not cleared here, so it should be empty when this is called.
void XmlEksport::DodajDaneSklepu(const DaneSklepu& D) {
    // The definition may be missing; then, as when it lacks the shop's group, FSklep is left
    // untouched.
    GrupaPol* grupa = FDefinicja ? FDefinicja->ZnajdzGrupe(sipDaneSklepu) : nullptr;
    if (!grupa) return;
    FSklep.setName(grupa->Nazwa());
    TSklep k{{*FKonfig, *FDefinicja}, D};
    TabelaSklepu.DodajElementy(*grupa, FSklep, k);
}

// As in the methods below, the list slot, the list's number, the item's number and the table must
// belong together. The compiler checks only that the table fits the record type; a wrong slot or
// number would compile and put the records under another list.
void XmlEksport::DodajJednostki(const TIndeksWlasny<DaneJednostki>& Rekordy) {
    DodajSlownik(lsJednostki, sipWJednostki_miary, sipWJJm, Rekordy, TabelaJednostek);
}

void XmlEksport::DodajStawkiVat(const TIndeksWlasny<DaneStawki>& Rekordy) {
    DodajSlownik(lsStawki, sipWStawki_vat, sipWSVat, Rekordy, TabelaStawek);
}

void XmlEksport::DodajFormyPlatnosci(const TIndeksWlasny<DanePlatnosci>& Rekordy) {
    DodajSlownik(lsPlatnosci, sipWFormy_platnosci, sipWFForma_platnosci, Rekordy, TabelaPlatnosci);
}

void XmlEksport::DodajWaluty(const TIndeksWlasny<DaneWaluty>& Rekordy) {
    DodajSlownik(lsWaluty, sipWWaluty, sipWWWaluta, Rekordy, TabelaWalut);
}

void XmlEksport::DodajMagazyny(const TIndeksWlasny<DaneMagazyn>& Rekordy) {
    DodajSlownik(lsMagazyny, sipWMagazyny, sipWMMagazyn, Rekordy, TabelaMagazynow);
}

void XmlEksport::DodajUzytkownikow(const TIndeksWlasny<DaneUzytkownika>& Rekordy) {
    DodajSlownik(lsUzytkownicy, sipWUzytkownicy, sipWUUzytkownik, Rekordy, TabelaUzytkownikow);
}

// Child assortments are written inside each parent by the table, from the parent's own index.
void XmlEksport::DodajAsortymenty(const TIndeksWlasny<DaneAsortymentu>& Rekordy) {
    DodajSlownik(lsAsortymenty, sipWAsortymenty, sipWAAsortyment, Rekordy, TabelaAsortymentow);
}

// The records must carry their categories and parameters already, as the table reads nothing
// beyond them.
void XmlEksport::DodajGrupyTowarowe(const TIndeksWlasny<DaneGrupy>& Rekordy) {
    DodajSlownik(lsGrupy, sipWGrupy_towarowe, sipWGGrupa, Rekordy, TabelaGrup);
}

void XmlEksport::DodajParametry(const TIndeksWlasny<DaneParametru>& Rekordy) {
    DodajSlownik(lsParametry, sipWParametry, sipWPParametr, Rekordy, TabelaParametrow);
}

// The definition numbers of this list begin with sipWKKa, while those beginning with sipWKK alone
// belong to the customers; the two are easy to mix up when an element is added.
void XmlEksport::DodajKategorie(const TIndeksWlasny<DaneKategorii>& Rekordy) {
    DodajSlownik(lsKategorie, sipWKategorie, sipWKKategoria, Rekordy, TabelaKategorii);
}

void XmlEksport::DodajArtykuly(const TIndeksWlasny<DaneArtykulu>& Rekordy) {
    DodajSlownik(lsArtykuly, sipWArtykuly, sipWAArtykul, Rekordy, TabelaArtykulow);
}
