// The sent-state file: the sent shop data and dictionaries in the list
// file's own vocabulary, and one line of the goods ids sent.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/NumeryElementow.h"
#include "exchange/format/XmlEksport.h"
#include "library/foundation/TxTools.h"
#include "outside/utility/TQXmlNode.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

using namespace ElementyWykazow;

namespace {

constexpr const char* WezelTowarow = "Towary_wyslane";

// Only spaces and tabs are cut. A line break after a number stays and makes Liczba refuse it.
AnsiString Przytnij(const AnsiString& Tekst) {
    const size_t od = Tekst.find_first_not_of(" \t");
    if (od == AnsiString::npos) return AnsiString();
    return Tekst.substr(od, Tekst.find_last_not_of(" \t") - od + 1);
}

// A whole decimal number, or the default for anything else.
int Liczba(const AnsiString& Tekst, int Domyslna, bool* Poprawna = nullptr) {
    const AnsiString t = Przytnij(Tekst);
    char* koniec = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so an old error
    // would make a good number look wrong.
    errno = 0;
    const long wartosc = t.empty() ? 0 : std::strtol(t.c_str(), &koniec, 10);
    // The whole text must be used up: " 7 " gives 7, while "12a" and an empty text give the
    // default. The INT32 bounds matter where long is wider than int, since strtol then accepts
    // 3000000000 without an error.
    const bool ok =
        !t.empty() && koniec && *koniec == '\0' && errno == 0 && wartosc >= INT32_MIN && wartosc <= INT32_MAX;
    // Lets a caller tell a default from the same number really written in the text.
    if (Poprawna) *Poprawna = ok;
    return ok ? static_cast<int>(wartosc) : Domyslna;
}

// The value of the child that element `Numer` of the definition names;
// empty without such an element or child.
AnsiString WartoscWezla(const DefinicjePol* Definicja, const TQXmlNode& Wezel, int Numer) {
    const IElement* element = Definicja ? Definicja->ZnajdzElement(Numer) : nullptr;
    if (!element) return AnsiString();
    const TQXmlNode* dziecko = Wezel.getNodePtr(element->NazwaWezla());
    return dziecko ? dziecko->getValue() : AnsiString();
}

// Either separator is read as the decimal one, whatever the locale says.
double Kwota(AnsiString Tekst, double Domyslna) {
    for (char& znak : Tekst)
        if (znak == ',') znak = '.';
    Tekst = Przytnij(Tekst);
    std::istringstream s(Tekst);
    // The classic locale fixes the point as the decimal separator, which is why commas were
    // replaced first. Both "1,5" and "1.5" give 1.5.
    s.imbue(std::locale::classic());
    double wartosc = 0;
    // The eof test refuses text after the number. "1,234.50" becomes "1.234.50", which is not one
    // number, and gives the default.
    if (Tekst.empty() || !(s >> wartosc) || !s.eof()) return Domyslna;
    return wartosc;
}

}  // namespace

// Looks only for the opening and closing markers. A file cut off before its end lacks the second
// one and is refused before any parsing.
bool SklIntEksporter::CzyPoprawnyStan(const AnsiString& Tekst) {
    return Tekst.find("<dane>") != AnsiString::npos && Tekst.find("</dane>") != AnsiString::npos;
}

void SklIntEksporter::ZapiszAktualnyStan() {
    // A separate writer keeps the state apart from the export document that the run still holds in
    // Formater.
    XmlEksport pisarz;
    pisarz.Inicjuj(FDefinicja, FKonfig, nullptr);
    AnsiString towary;
    // The separator goes before each id but the first, so ids 3, 8 and 15 become "3;8;15" and an
    // empty set gives an empty element.
    for (int i = 0; i < WyslaneTowary.GetCount(); ++i)
        towary += (i ? ";" : "") + std::to_string(WyslaneTowary.GetValues(i));
    pisarz.DodajDaneSklepu(WyslaneDaneSklepu);
    pisarz.DodajJednostki(Wyslane.Jednostki);
    pisarz.DodajStawkiVat(Wyslane.Stawki);
    pisarz.DodajFormyPlatnosci(Wyslane.Platnosci);
    pisarz.DodajWaluty(Wyslane.Waluty);
    pisarz.DodajMagazyny(Wyslane.Magazyny);
    pisarz.DodajUzytkownikow(Wyslane.Uzytkownicy);
    pisarz.DodajAsortymenty(Wyslane.Asortymenty);
    pisarz.DodajGrupyTowarowe(Wyslane.Grupy);
    pisarz.DodajParametry(Wyslane.Parametry);
    pisarz.DodajKategorie(Wyslane.Kategorie);
    pisarz.DodajArtykuly(Wyslane.Artykuly);
    // The answer is not used: the state is written even when there is nothing in it.
    pisarz.CzySaDane();
    // The exception matters to ZapiszIPrzekazDane: it saves the state before PrzekazPliki, so a
    // failed save keeps the files from being handed over.
    if (!pisarz.ZapiszStan(AnsiString("<") + WezelTowarow + ">" + towary + "</" + WezelTowarow + ">"))
        throw Exception(Ansi("Nie udało się zapisać pliku stanu w katalogu ") + FKonfig->KatStanow);
}

// False has two meanings, told apart by PelnaWysylka: true when there is no state file, false when
// the file exists but ParsujStan refused its text. A file that exists but cannot be opened ends in
// an exception.
bool SklIntEksporter::WczytajStan() {
    const AnsiString sciezka = FKonfig->KatStanow + "\\" + FKonfig->NazwaStanu + ".xml";
    if (!FileExists(sciezka)) {
        PelnaWysylka = true;
        return false;
    }
    PelnaWysylka = false;
    std::ifstream plik(SystemPath(sciezka), std::ios::binary);
    if (!plik) throw Exception(Ansi("Nie można otworzyć pliku stanu: ") + sciezka);
    std::stringstream tresc;
    tresc << plik.rdbuf();
    // The file is parsed as XML first and only the values are unescaped: a
    // name holding "<" or "&" is a value, never markup.
    return ParsujStan(tresc.str());
}

AnsiString SklIntEksporter::WartoscElementu(const TQXmlNode& Wezel, int Numer) const {
    return WartoscWezla(FDefinicja, Wezel, Numer);
}

bool SklIntEksporter::ParsujStan(AnsiString Tekst) {
    // The goods ids are cleared even if the text is then refused. Shop data and dictionaries are
    // not cleared here, so the caller should start with empty ones: a record whose id is already
    // in an index would not be replaced.
    WyslaneTowary.Clear();
    if (!CzyPoprawnyStan(Tekst)) return false;
    TQXmlNode dane;
    // This parse is outside the try below, so its failure reaches the caller and nothing but the
    // cleared goods ids has changed.
    dane.QXmlParse(Tekst);

    AnsiString towary;
    // The goods line is read in its own try. If that fails, the error is reported and towary stays
    // empty, and the shop data and dictionaries are still loaded.
    try {
        TQXmlNode linia;
        linia.QXmlParse(Tekst);
        towary = linia.getValue();
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Nie udało się sparsować danych towarów już wysłanych"));
    } catch (...) {
        Komunikat(Ansi("Nie udało się sparsować danych towarów już wysłanych"), plSevere);
    }
    if (!Przytnij(towary).empty()) {
        TStringList pola;
        TxTools(towary).ParseLineFields(&pola, ';');
        for (int i = 0; i < pola.Count(); ++i) {
            bool poprawne = false;
            const int id = Liczba(pola.Strings(i), -1, &poprawne);
            // The flag decides, not the value. From "3;x9;15" the ids 3 and 15 are loaded and "x9"
            // is reported; a blank field is passed over in silence.
            if (poprawne) {
                WyslaneTowary.Add(id);
                continue;
            }
            // A damaged entry is no goods id: loading it as -1 would make
            // an id that names nothing count as sent.
            if (!Przytnij(pola.Strings(i)).empty())
                Komunikat(Ansi("UWAGA: Pominięto niepoprawny identyfikator towaru w pliku stanu: ") + pola.Strings(i),
                          plWarning);
        }
    }

    const IElement* sklep = FDefinicja->ZnajdzElement(sipDaneSklepu);
    // Without the element in the definition or the node in the file, the shop data keeps what it
    // held. With the node present every field below is overwritten, a missing child giving an
    // empty text.
    if (const TQXmlNode* s = sklep ? dane.getNodePtr(sklep->NazwaWezla()) : nullptr) {
        DaneSklepu& d = WyslaneDaneSklepu;
        d.nazwa1 = WartoscElementu(*s, sipDSNazwa1);
        d.ulica = WartoscElementu(*s, sipDSUlica);
        d.nazwa_ulicy = WartoscElementu(*s, sipDSNazwa_ulicy);
        d.nr_domu = WartoscElementu(*s, sipDSNr_domu);
        d.nr_lokalu = WartoscElementu(*s, sipDSNr_lokalu);
        d.poczta = WartoscElementu(*s, sipDSPoczta);
        d.kod_pocztowy = WartoscElementu(*s, sipDSKod_pocztowy);
        d.miasto = WartoscElementu(*s, sipDSMiasto);
        d.wojewodztwo = WartoscElementu(*s, sipDSWojewodztwo);
        d.powiat = WartoscElementu(*s, sipDSPowiat);
        d.gmina = WartoscElementu(*s, sipDSGmina);
        d.kod_kraju = WartoscElementu(*s, sipDSKod_kraju);
        d.nazwa_kraju = WartoscElementu(*s, sipDSNazwa_kraju);
        d.email = WartoscElementu(*s, sipDSEmail);
        d.telefon = WartoscElementu(*s, sipDSTelefon);
        d.fax = WartoscElementu(*s, sipDSFax);
        d.bank1 = WartoscElementu(*s, sipDSBank1);
        d.konto1 = WartoscElementu(*s, sipDSKonto1);
        d.nip = WartoscElementu(*s, sipDSNip);
        // A missing or damaged shop number becomes -1, where the text fields become empty.
        d.nr_sklepu = Liczba(WartoscElementu(*s, sipDSNr_sklepu), -1);
        d.nr_seryjny = WartoscElementu(*s, sipDSNr_seryjny);
    }
    const IElement* wykazy = FDefinicja->ZnajdzElement(sipWykazy);
    if (const TQXmlNode* w = wykazy ? dane.getNodePtr(wykazy->NazwaWezla()) : nullptr) WczytajSlowniki(*w);
    Komunikat("Wczytano stan z pliku", plInfo);
    return true;
}

namespace {

// Reads the dictionaries of the sent-state file by element number: every
// child of a kind's list is one record, whatever its name; a record without
// a usable id is skipped.
struct TOdczytSlownikow {
    // Both members are references, so the reader must not outlive the definition or the node it
    // was made from.
    const DefinicjePol& Definicja;
    const TQXmlNode& Wykazy;

    AnsiString Wartosc(const TQXmlNode& Wezel, int Numer) const { return WartoscWezla(&Definicja, Wezel, Numer); }
    // Only an exact "Y" is true; a missing node or any other text reads as false.
    bool Flaga(const TQXmlNode& R, int Numer) const { return Wartosc(R, Numer) == "Y"; }
    // The -1 for a missing or damaged number lets callers that accept ids from 0 up drop the entry
    // with one comparison.
    int Calkowita(const TQXmlNode& R, int Numer) const { return Liczba(Wartosc(R, Numer), -1); }

    // Walks one list and hands each record with an accepted id to Dodaj. NumerRekordu only checks
    // that the definition knows the record; the children themselves are not matched by name. A
    // list missing from the definition or from the file yields no records and no error. With
    // MinimalneId 0, a record without an id reads as -1 and is passed over.
    template <class TDodaj>
    void Rekordy(int NumerListy, int NumerRekordu, int NumerId, int MinimalneId, TDodaj&& Dodaj) const {
        const IElement* lista = Definicja.ZnajdzElement(NumerListy);
        if (!lista || !Definicja.ZnajdzElement(NumerRekordu)) return;
        const TQXmlNode* wezel = Wykazy.getNodePtr(lista->NazwaWezla());
        for (int i = 0; wezel && i < wezel->getCount(); ++i) {
            const TQXmlNode& r = wezel->getNode(i);
            const int id = Calkowita(r, NumerId);
            if (id >= MinimalneId) Dodaj(r, id);
        }
    }

    // The same walk inside one record, but without an id test: each child goes to Dodaj, so the
    // callback itself has to refuse unusable entries.
    template <class TDodaj>
    void Podlista(const TQXmlNode& R, int NumerGrupy, int NumerWpisu, TDodaj&& Dodaj) const {
        const IElement* grupa = Definicja.ZnajdzElement(NumerGrupy);
        if (!grupa || !Definicja.ZnajdzElement(NumerWpisu)) return;
        const TQXmlNode* wezel = R.getNodePtr(grupa->NazwaWezla());
        for (int i = 0; wezel && i < wezel->getCount(); ++i) Dodaj(wezel->getNode(i));
    }
};

void WczytajJednostki(const TOdczytSlownikow& O, TIndeksWlasny<DaneJednostki>& Jednostki) {
    O.Rekordy(sipWJednostki_miary, sipWJJm, sipWJJJm_id, 0, [&](const TQXmlNode& R, int Id) {
        Jednostki.Dodaj(
            Id, std::make_unique<DaneJednostki>(Id, O.Flaga(R, sipWJJDo_usuniecia), O.Wartosc(R, sipWJJJm_nazwa),
                                                O.Calkowita(R, sipWJJJm_precyzja)));
    });
}

// The exempt rate has the id -1, the rates without a setting -2.
void WczytajStawki(const TOdczytSlownikow& O, TIndeksWlasny<DaneStawki>& Stawki) {
    // The minimum of -2 lets both special ids through; with the 0 used for the other dictionaries
    // these rates would be lost on loading.
    O.Rekordy(sipWStawki_vat, sipWSVat, sipWSVVat_id, -2, [&](const TQXmlNode& R, int Id) {
        Stawki.Dodaj(Id, std::make_unique<DaneStawki>(Id, O.Flaga(R, sipWSVDo_usuniecia), O.Wartosc(R, sipWSVNazwa_vat),
                                                      Kwota(O.Wartosc(R, sipWSVProcent_vat), -2.0),
                                                      O.Flaga(R, sipWSVCzy_stawka_zw)));
    });
}

void WczytajPlatnosci(const TOdczytSlownikow& O, TIndeksWlasny<DanePlatnosci>& Platnosci) {
    O.Rekordy(sipWFormy_platnosci, sipWFForma_platnosci, sipWFFPlanosc_id, 0, [&](const TQXmlNode& R, int Id) {
        // The last flag is read the other way round from Flaga: only "N" forbids change, so a
        // record without that node counts as allowing it.
        Platnosci.Dodaj(Id, std::make_unique<DanePlatnosci>(
                                Id, O.Flaga(R, sipWFFDo_usuniecia), O.Wartosc(R, sipWFFNazwa_platnosci),
                                O.Wartosc(R, sipWFFTyp_platnosci), O.Wartosc(R, sipWFFReszta_dozwolona) != "N"));
    });
}

void WczytajWaluty(const TOdczytSlownikow& O, TIndeksWlasny<DaneWaluty>& Waluty) {
    O.Rekordy(sipWWaluty, sipWWWaluta, sipWWWWaluta_id, 0, [&](const TQXmlNode& R, int Id) {
        // An exchange rate that is missing or unreadable becomes -1.0, which keeps it apart from a
        // rate written as 0.
        Waluty.Dodaj(Id, std::make_unique<DaneWaluty>(
                             Id, O.Flaga(R, sipWWWDo_usuniecia), O.Wartosc(R, sipWWWWaluta_nazwa),
                             O.Wartosc(R, sipWWWWaluta_symbol), Kwota(O.Wartosc(R, sipWWWWaluta_kurs), -1.0)));
    });
}

void WczytajMagazyny(const TOdczytSlownikow& O, TIndeksWlasny<DaneMagazyn>& Magazyny) {
    O.Rekordy(sipWMagazyny, sipWMMagazyn, sipWMMMagazyn_id, 0, [&](const TQXmlNode& R, int Id) {
        Magazyny.Dodaj(
            Id, std::make_unique<DaneMagazyn>(Id, O.Flaga(R, sipWMMDo_usuniecia), O.Wartosc(R, sipWMMMagazyn_nazwa)));
    });
}

void WczytajUzytkownikow(const TOdczytSlownikow& O, TIndeksWlasny<DaneUzytkownika>& Uzytkownicy) {
    O.Rekordy(sipWUzytkownicy, sipWUUzytkownik, sipWUUUzytkownik_id, 0, [&](const TQXmlNode& R, int Id) {
        Uzytkownicy.Dodaj(
            Id, std::make_unique<DaneUzytkownika>(Id, O.Flaga(R, sipWUUDo_usuniecia), O.Wartosc(R, sipWUULogin),
                                                  O.Wartosc(R, sipWUUNazwa), O.Wartosc(R, sipWUUNr_kasjera)));
    });
}

void WczytajAsortymenty(const TOdczytSlownikow& O, TIndeksWlasny<DaneAsortymentu>& Asortymenty) {
    O.Rekordy(sipWAsortymenty, sipWAAsortyment, sipWAAAsortyment_id, 0, [&](const TQXmlNode& R, int Id) {
        // The sub-entries are gathered first because the record's constructor takes them. One with
        // an unusable id is left out while its parent is still loaded.
        TIndeksWlasny<std::string> pod;
        O.Podlista(R, sipWAAPod_asortymenty, sipWAAPPod_asortyment, [&](const TQXmlNode& P) {
            const int podId = O.Calkowita(P, sipWAAPPAsortyment_id);
            if (podId >= 0) pod.Dodaj(podId, std::make_unique<std::string>(O.Wartosc(P, sipWAAPPAsortyment_nazwa)));
        });
        Asortymenty.Dodaj(Id, std::make_unique<DaneAsortymentu>(
                                  Id, O.Flaga(R, sipWAADo_usuniecia), O.Wartosc(R, sipWAAAsortyment_nazwa),
                                  O.Wartosc(R, sipWAAFolder_zdjec), O.Wartosc(R, sipWAAAsortyment_zdjecie),
                                  O.Calkowita(R, sipWAAKategoria_id), &pod));
    });
}

// A parameter written without a values element had no value set; it comes
// back without one, so it compares equal again.
std::unique_ptr<TBrlSetOfIntegers> WczytajWartosciParametru(const TOdczytSlownikow& O, const TQXmlNode& P) {
    const IElement* elementWartosci = O.Definicja.ZnajdzElement(sipWGGPPWartosci);
    // Null and an empty set are different results: no values element gives null, an element
    // without usable values gives an empty set. Merging the two would break the comparison with
    // the current data.
    if (!elementWartosci || !P.getNodePtr(elementWartosci->NazwaWezla())) return nullptr;
    auto wartosci = std::make_unique<TBrlSetOfIntegers>(100);
    O.Podlista(P, sipWGGPPWartosci, sipWGGPPWWartosc, [&](const TQXmlNode& W) {
        const int wartosc = Liczba(W.getValue(), -1);
        if (wartosc >= 0) wartosci->Add(wartosc);
    });
    return wartosci;
}

void WczytajGrupy(const TOdczytSlownikow& O, TIndeksWlasny<DaneGrupy>& Grupy) {
    O.Rekordy(sipWGrupy_towarowe, sipWGGrupa, sipWGGGrupa_id, 0, [&](const TQXmlNode& R, int Id) {
        TBrlSetOfIntegers kategorie(100);
        O.Podlista(R, sipWGGKategorie, sipWGGKKategoria_id, [&](const TQXmlNode& K) {
            // Here the id is the node's own text, not a child's, so Liczba is applied to the node
            // directly.
            const int katId = Liczba(K.getValue(), -1);
            if (katId >= 0) kategorie.Add(katId);
        });
        TIndeksWlasny<TBrlSetOfIntegers> parametry;
        O.Podlista(R, sipWGGParametry, sipWGGPParametr, [&](const TQXmlNode& P) {
            const int parId = O.Calkowita(P, sipWGGPPParametr_id);
            // The pointer may be null for a parameter without values. The entry is added all the
            // same, so the group still knows the parameter, and code reading this index must
            // expect null.
            if (parId >= 0) parametry.Dodaj(parId, WczytajWartosciParametru(O, P));
        });
        Grupy.Dodaj(Id, std::make_unique<DaneGrupy>(Id, O.Flaga(R, sipWGGDo_Usuniecia), O.Wartosc(R, sipWGGGrupa_nazwa),
                                                    O.Wartosc(R, sipWGGGrupa_opis), &kategorie, &parametry));
    });
}

void WczytajParametry(const TOdczytSlownikow& O, TIndeksWlasny<DaneParametru>& Parametry) {
    O.Rekordy(sipWParametry, sipWPParametr, sipWPPParametr_id, 0, [&](const TQXmlNode& R, int Id) {
        TIndeksWlasny<ListaWartosciParametru> lista;
        O.Podlista(R, sipWPPListy_wartosci, sipWPPLLista_wartosci, [&](const TQXmlNode& L) {
            const int kolejnosc = O.Calkowita(L, sipWPPLLKolejnosc);
            // The list is indexed by the entry's order number, so an entry without one has no
            // place and is dropped. Its value is not tested and may be stored as -1.
            if (kolejnosc >= 0)
                lista.Dodaj(kolejnosc, std::make_unique<ListaWartosciParametru>(kolejnosc, O.Wartosc(L, sipWPPLLTekst),
                                                                                O.Calkowita(L, sipWPPLLWartosc)));
        });
        Parametry.Dodaj(
            Id, std::make_unique<DaneParametru>(Id, O.Flaga(R, sipWPPDo_usuniecia), O.Wartosc(R, sipWPPNazwa_parametru),
                                                O.Calkowita(R, sipWPPTyp_parametru), O.Calkowita(R, sipWPPWartosc_min),
                                                O.Calkowita(R, sipWPPWartosc_max), &lista));
    });
}

void WczytajKategorie(const TOdczytSlownikow& O, TIndeksWlasny<DaneKategorii>& Kategorie) {
    O.Rekordy(sipWKategorie, sipWKKategoria, sipWKKaKategoria_id, 0, [&](const TQXmlNode& R, int Id) {
        TBrlIntegerIndex parametry(100);
        O.Podlista(R, sipWKKaParametry_kategorii, sipWKKaPParametr_kategorii, [&](const TQXmlNode& P) {
            const int parId = O.Calkowita(P, sipWKKaPPParametr_id);
            const int kolejnosc = O.Calkowita(P, sipWKKaPPKolejnosc);
            // The order number is the key and the parameter id the value: parameter 14 in place 2
            // is added as (2, 14). Both must be usable, or the pair is dropped.
            if (parId >= 0 && kolejnosc >= 0) parametry.Add(kolejnosc, parId);
        });
        Kategorie.Dodaj(Id, std::make_unique<DaneKategorii>(
                                Id, O.Flaga(R, sipWKKaDo_usuniecia), O.Wartosc(R, sipWKKaNazwa_kategorii),
                                O.Wartosc(R, sipWKKaFolder_zdjec), O.Wartosc(R, sipWKKaZdjecie_kategorii), &parametry));
    });
}

void WczytajArtykuly(const TOdczytSlownikow& O, TIndeksWlasny<DaneArtykulu>& Artykuly) {
    // Only the id and the name are read; unlike the other dictionaries, no deletion flag is taken
    // from the file.
    O.Rekordy(sipWArtykuly, sipWAArtykul, sipWAAArtykul_id, 0, [&](const TQXmlNode& R, int Id) {
        Artykuly.Dodaj(Id, std::make_unique<DaneArtykulu>(Id, O.Wartosc(R, sipWAAArtykul_nazwa)));
    });
}

}  // namespace

// A record with an id already loaded is skipped by the index.
void SklIntEksporter::WczytajSlowniki(const TQXmlNode& Wykazy) {
    // The reader lives only for this call, as its references require. Each function below reads
    // its own list and fills its own index, so their order does not matter.
    const TOdczytSlownikow o{*FDefinicja, Wykazy};
    WczytajJednostki(o, Wyslane.Jednostki);
    WczytajStawki(o, Wyslane.Stawki);
    WczytajPlatnosci(o, Wyslane.Platnosci);
    WczytajWaluty(o, Wyslane.Waluty);
    WczytajMagazyny(o, Wyslane.Magazyny);
    WczytajUzytkownikow(o, Wyslane.Uzytkownicy);
    WczytajAsortymenty(o, Wyslane.Asortymenty);
    WczytajGrupy(o, Wyslane.Grupy);
    WczytajParametry(o, Wyslane.Parametry);
    WczytajKategorie(o, Wyslane.Kategorie);
    WczytajArtykuly(o, Wyslane.Artykuly);
}
