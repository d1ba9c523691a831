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

AnsiString Przytnij(const AnsiString& Tekst) {
    const size_t Od = Tekst.find_first_not_of(" \t");
    if (Od == AnsiString::npos) return AnsiString();
    return Tekst.substr(Od, Tekst.find_last_not_of(" \t") - Od + 1);
}

// A whole decimal number, or the default for anything else.
int Liczba(const AnsiString& Tekst, int Domyslna, bool* Poprawna = nullptr) {
    const AnsiString T = Przytnij(Tekst);
    char* Koniec = nullptr;
    errno = 0;
    const long Wartosc = T.empty() ? 0 : std::strtol(T.c_str(), &Koniec, 10);
    const bool Ok =
        !T.empty() && Koniec && *Koniec == '\0' && errno == 0 && Wartosc >= INT32_MIN && Wartosc <= INT32_MAX;
    if (Poprawna) *Poprawna = Ok;
    return Ok ? static_cast<int>(Wartosc) : Domyslna;
}

// The value of the child that element `Numer` of the definition names;
// empty without such an element or child.
AnsiString WartoscWezla(const DefinicjePol* Definicja, const TQXmlNode& Wezel, int Numer) {
    const IElement* Element = Definicja ? Definicja->ZnajdzElement(Numer) : nullptr;
    if (!Element) return AnsiString();
    const TQXmlNode* Dziecko = Wezel.getNodePtr(Element->NazwaWezla());
    return Dziecko ? Dziecko->getValue() : AnsiString();
}

// Either separator is read as the decimal one, whatever the locale says.
double Kwota(AnsiString Tekst, double Domyslna) {
    for (char& Znak : Tekst)
        if (Znak == ',') Znak = '.';
    Tekst = Przytnij(Tekst);
    std::istringstream S(Tekst);
    S.imbue(std::locale::classic());
    double Wartosc = 0;
    if (Tekst.empty() || !(S >> Wartosc) || !S.eof()) return Domyslna;
    return Wartosc;
}

}  // namespace

bool SklIntEksporter::CzyPoprawnyStan(const AnsiString& Tekst) {
    return Tekst.find("<dane>") != AnsiString::npos && Tekst.find("</dane>") != AnsiString::npos;
}

void SklIntEksporter::ZapiszAktualnyStan() {
    XmlEksport Pisarz;
    Pisarz.Inicjuj(FDefinicja, FKonfig, nullptr);
    AnsiString Towary;
    for (int i = 0; i < WyslaneTowary.GetCount(); ++i)
        Towary += (i ? ";" : "") + std::to_string(WyslaneTowary.GetValues(i));
    Pisarz.DodajDaneSklepu(WyslaneDaneSklepu);
    Pisarz.DodajJednostki(Wyslane.Jednostki);
    Pisarz.DodajStawkiVat(Wyslane.Stawki);
    Pisarz.DodajFormyPlatnosci(Wyslane.Platnosci);
    Pisarz.DodajWaluty(Wyslane.Waluty);
    Pisarz.DodajMagazyny(Wyslane.Magazyny);
    Pisarz.DodajUzytkownikow(Wyslane.Uzytkownicy);
    Pisarz.DodajAsortymenty(Wyslane.Asortymenty);
    Pisarz.DodajGrupyTowarowe(Wyslane.Grupy);
    Pisarz.DodajParametry(Wyslane.Parametry);
    Pisarz.DodajKategorie(Wyslane.Kategorie);
    Pisarz.DodajArtykuly(Wyslane.Artykuly);
    Pisarz.CzySaDane();
    if (!Pisarz.ZapiszStan(AnsiString("<") + WezelTowarow + ">" + Towary + "</" + WezelTowarow + ">"))
        throw Exception(Ansi("Nie udało się zapisać pliku stanu w katalogu ") + FKonfig->KatStanow);
}

bool SklIntEksporter::WczytajStan() {
    const AnsiString Sciezka = FKonfig->KatStanow + "\\" + FKonfig->NazwaStanu + ".xml";
    if (!FileExists(Sciezka)) {
        PelnaWysylka = true;
        return false;
    }
    PelnaWysylka = false;
    std::ifstream Plik(SystemPath(Sciezka), std::ios::binary);
    if (!Plik) throw Exception(Ansi("Nie można otworzyć pliku stanu: ") + Sciezka);
    std::stringstream Tresc;
    Tresc << Plik.rdbuf();
    // The file is parsed as XML first and only the values are unescaped: a
    // name holding "<" or "&" is a value, never markup.
    return ParsujStan(Tresc.str());
}

AnsiString SklIntEksporter::WartoscElementu(const TQXmlNode& Wezel, int Numer) const {
    return WartoscWezla(FDefinicja, Wezel, Numer);
}

bool SklIntEksporter::ParsujStan(AnsiString Tekst) {
    WyslaneTowary.Clear();
    if (!CzyPoprawnyStan(Tekst)) return false;
    TQXmlNode Dane;
    Dane.QXmlParse(Tekst);

    AnsiString Towary;
    try {
        TQXmlNode Linia;
        Linia.QXmlParse(Tekst);
        Towary = Linia.getValue();
    } catch (const Exception& E) {
        KomunikatBledu(&E, Ansi("Nie udało się sparsować danych towarów już wysłanych"));
    } catch (...) {
        Komunikat(Ansi("Nie udało się sparsować danych towarów już wysłanych"), plSevere);
    }
    if (!Przytnij(Towary).empty()) {
        TStringList Pola;
        TxTools(Towary).ParseLineFields(&Pola, ';');
        for (int i = 0; i < Pola.Count(); ++i) {
            bool Poprawne = false;
            const int Id = Liczba(Pola.Strings(i), -1, &Poprawne);
            if (Poprawne) {
                WyslaneTowary.Add(Id);
                continue;
            }
            // A damaged entry is no goods id: loading it as -1 would make
            // an id that names nothing count as sent.
            if (!Przytnij(Pola.Strings(i)).empty())
                Komunikat(Ansi("UWAGA: Pominięto niepoprawny identyfikator towaru w pliku stanu: ") + Pola.Strings(i),
                          plWarning);
        }
    }

    const IElement* Sklep = FDefinicja->ZnajdzElement(sipDaneSklepu);
    if (const TQXmlNode* S = Sklep ? Dane.getNodePtr(Sklep->NazwaWezla()) : nullptr) {
        DaneSklepu& D = WyslaneDaneSklepu;
        D.nazwa1 = WartoscElementu(*S, sipDSNazwa1);
        D.ulica = WartoscElementu(*S, sipDSUlica);
        D.nazwa_ulicy = WartoscElementu(*S, sipDSNazwa_ulicy);
        D.nr_domu = WartoscElementu(*S, sipDSNr_domu);
        D.nr_lokalu = WartoscElementu(*S, sipDSNr_lokalu);
        D.poczta = WartoscElementu(*S, sipDSPoczta);
        D.kod_pocztowy = WartoscElementu(*S, sipDSKod_pocztowy);
        D.miasto = WartoscElementu(*S, sipDSMiasto);
        D.wojewodztwo = WartoscElementu(*S, sipDSWojewodztwo);
        D.powiat = WartoscElementu(*S, sipDSPowiat);
        D.gmina = WartoscElementu(*S, sipDSGmina);
        D.kod_kraju = WartoscElementu(*S, sipDSKod_kraju);
        D.nazwa_kraju = WartoscElementu(*S, sipDSNazwa_kraju);
        D.email = WartoscElementu(*S, sipDSEmail);
        D.telefon = WartoscElementu(*S, sipDSTelefon);
        D.fax = WartoscElementu(*S, sipDSFax);
        D.bank1 = WartoscElementu(*S, sipDSBank1);
        D.konto1 = WartoscElementu(*S, sipDSKonto1);
        D.nip = WartoscElementu(*S, sipDSNip);
        D.nr_sklepu = Liczba(WartoscElementu(*S, sipDSNr_sklepu), -1);
        D.nr_seryjny = WartoscElementu(*S, sipDSNr_seryjny);
    }
    const IElement* Wykazy = FDefinicja->ZnajdzElement(sipWykazy);
    if (const TQXmlNode* W = Wykazy ? Dane.getNodePtr(Wykazy->NazwaWezla()) : nullptr) WczytajSlowniki(*W);
    Komunikat("Wczytano stan z pliku", plInfo);
    return true;
}

namespace {

// Reads the dictionaries of the sent-state file by element number: every
// child of a kind's list is one record, whatever its name; a record without
// a usable id is skipped.
struct TOdczytSlownikow {
    const DefinicjePol& Definicja;
    const TQXmlNode& Wykazy;

    AnsiString Wartosc(const TQXmlNode& Wezel, int Numer) const { return WartoscWezla(&Definicja, Wezel, Numer); }
    bool Flaga(const TQXmlNode& R, int Numer) const { return Wartosc(R, Numer) == "Y"; }
    int Calkowita(const TQXmlNode& R, int Numer) const { return Liczba(Wartosc(R, Numer), -1); }

    template <class TDodaj>
    void Rekordy(int NumerListy, int NumerRekordu, int NumerId, int MinimalneId, TDodaj&& Dodaj) const {
        const IElement* Lista = Definicja.ZnajdzElement(NumerListy);
        if (!Lista || !Definicja.ZnajdzElement(NumerRekordu)) return;
        const TQXmlNode* Wezel = Wykazy.getNodePtr(Lista->NazwaWezla());
        for (int i = 0; Wezel && i < Wezel->getCount(); ++i) {
            const TQXmlNode& R = Wezel->getNode(i);
            const int Id = Calkowita(R, NumerId);
            if (Id >= MinimalneId) Dodaj(R, Id);
        }
    }

    template <class TDodaj>
    void Podlista(const TQXmlNode& R, int NumerGrupy, int NumerWpisu, TDodaj&& Dodaj) const {
        const IElement* Grupa = Definicja.ZnajdzElement(NumerGrupy);
        if (!Grupa || !Definicja.ZnajdzElement(NumerWpisu)) return;
        const TQXmlNode* Wezel = R.getNodePtr(Grupa->NazwaWezla());
        for (int i = 0; Wezel && i < Wezel->getCount(); ++i) Dodaj(Wezel->getNode(i));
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
    O.Rekordy(sipWStawki_vat, sipWSVat, sipWSVVat_id, -2, [&](const TQXmlNode& R, int Id) {
        Stawki.Dodaj(Id, std::make_unique<DaneStawki>(Id, O.Flaga(R, sipWSVDo_usuniecia), O.Wartosc(R, sipWSVNazwa_vat),
                                                      Kwota(O.Wartosc(R, sipWSVProcent_vat), -2.0),
                                                      O.Flaga(R, sipWSVCzy_stawka_zw)));
    });
}

void WczytajPlatnosci(const TOdczytSlownikow& O, TIndeksWlasny<DanePlatnosci>& Platnosci) {
    O.Rekordy(sipWFormy_platnosci, sipWFForma_platnosci, sipWFFPlanosc_id, 0, [&](const TQXmlNode& R, int Id) {
        Platnosci.Dodaj(Id, std::make_unique<DanePlatnosci>(
                                Id, O.Flaga(R, sipWFFDo_usuniecia), O.Wartosc(R, sipWFFNazwa_platnosci),
                                O.Wartosc(R, sipWFFTyp_platnosci), O.Wartosc(R, sipWFFReszta_dozwolona) != "N"));
    });
}

void WczytajWaluty(const TOdczytSlownikow& O, TIndeksWlasny<DaneWaluty>& Waluty) {
    O.Rekordy(sipWWaluty, sipWWWaluta, sipWWWWaluta_id, 0, [&](const TQXmlNode& R, int Id) {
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
        TIndeksWlasny<std::string> Pod;
        O.Podlista(R, sipWAAPod_asortymenty, sipWAAPPod_asortyment, [&](const TQXmlNode& P) {
            const int PodId = O.Calkowita(P, sipWAAPPAsortyment_id);
            if (PodId >= 0) Pod.Dodaj(PodId, std::make_unique<std::string>(O.Wartosc(P, sipWAAPPAsortyment_nazwa)));
        });
        Asortymenty.Dodaj(Id, std::make_unique<DaneAsortymentu>(
                                  Id, O.Flaga(R, sipWAADo_usuniecia), O.Wartosc(R, sipWAAAsortyment_nazwa),
                                  O.Wartosc(R, sipWAAFolder_zdjec), O.Wartosc(R, sipWAAAsortyment_zdjecie),
                                  O.Calkowita(R, sipWAAKategoria_id), &Pod));
    });
}

// A parameter written without a values element had no value set; it comes
// back without one, so it compares equal again.
std::unique_ptr<TBrlSetOfIntegers> WczytajWartosciParametru(const TOdczytSlownikow& O, const TQXmlNode& P) {
    const IElement* ElementWartosci = O.Definicja.ZnajdzElement(sipWGGPPWartosci);
    if (!ElementWartosci || !P.getNodePtr(ElementWartosci->NazwaWezla())) return nullptr;
    auto Wartosci = std::make_unique<TBrlSetOfIntegers>(100);
    O.Podlista(P, sipWGGPPWartosci, sipWGGPPWWartosc, [&](const TQXmlNode& W) {
        const int Wartosc = Liczba(W.getValue(), -1);
        if (Wartosc >= 0) Wartosci->Add(Wartosc);
    });
    return Wartosci;
}

void WczytajGrupy(const TOdczytSlownikow& O, TIndeksWlasny<DaneGrupy>& Grupy) {
    O.Rekordy(sipWGrupy_towarowe, sipWGGrupa, sipWGGGrupa_id, 0, [&](const TQXmlNode& R, int Id) {
        TBrlSetOfIntegers Kategorie(100);
        O.Podlista(R, sipWGGKategorie, sipWGGKKategoria_id, [&](const TQXmlNode& K) {
            const int KatId = Liczba(K.getValue(), -1);
            if (KatId >= 0) Kategorie.Add(KatId);
        });
        TIndeksWlasny<TBrlSetOfIntegers> Parametry;
        O.Podlista(R, sipWGGParametry, sipWGGPParametr, [&](const TQXmlNode& P) {
            const int ParId = O.Calkowita(P, sipWGGPPParametr_id);
            if (ParId >= 0) Parametry.Dodaj(ParId, WczytajWartosciParametru(O, P));
        });
        Grupy.Dodaj(Id, std::make_unique<DaneGrupy>(Id, O.Flaga(R, sipWGGDo_Usuniecia), O.Wartosc(R, sipWGGGrupa_nazwa),
                                                    O.Wartosc(R, sipWGGGrupa_opis), &Kategorie, &Parametry));
    });
}

void WczytajParametry(const TOdczytSlownikow& O, TIndeksWlasny<DaneParametru>& Parametry) {
    O.Rekordy(sipWParametry, sipWPParametr, sipWPPParametr_id, 0, [&](const TQXmlNode& R, int Id) {
        TIndeksWlasny<ListaWartosciParametru> Lista;
        O.Podlista(R, sipWPPListy_wartosci, sipWPPLLista_wartosci, [&](const TQXmlNode& L) {
            const int Kolejnosc = O.Calkowita(L, sipWPPLLKolejnosc);
            if (Kolejnosc >= 0)
                Lista.Dodaj(Kolejnosc, std::make_unique<ListaWartosciParametru>(Kolejnosc, O.Wartosc(L, sipWPPLLTekst),
                                                                                O.Calkowita(L, sipWPPLLWartosc)));
        });
        Parametry.Dodaj(
            Id, std::make_unique<DaneParametru>(Id, O.Flaga(R, sipWPPDo_usuniecia), O.Wartosc(R, sipWPPNazwa_parametru),
                                                O.Calkowita(R, sipWPPTyp_parametru), O.Calkowita(R, sipWPPWartosc_min),
                                                O.Calkowita(R, sipWPPWartosc_max), &Lista));
    });
}

void WczytajKategorie(const TOdczytSlownikow& O, TIndeksWlasny<DaneKategorii>& Kategorie) {
    O.Rekordy(sipWKategorie, sipWKKategoria, sipWKKaKategoria_id, 0, [&](const TQXmlNode& R, int Id) {
        TBrlIntegerIndex Parametry(100);
        O.Podlista(R, sipWKKaParametry_kategorii, sipWKKaPParametr_kategorii, [&](const TQXmlNode& P) {
            const int ParId = O.Calkowita(P, sipWKKaPPParametr_id);
            const int Kolejnosc = O.Calkowita(P, sipWKKaPPKolejnosc);
            if (ParId >= 0 && Kolejnosc >= 0) Parametry.Add(Kolejnosc, ParId);
        });
        Kategorie.Dodaj(Id, std::make_unique<DaneKategorii>(
                                Id, O.Flaga(R, sipWKKaDo_usuniecia), O.Wartosc(R, sipWKKaNazwa_kategorii),
                                O.Wartosc(R, sipWKKaFolder_zdjec), O.Wartosc(R, sipWKKaZdjecie_kategorii), &Parametry));
    });
}

void WczytajArtykuly(const TOdczytSlownikow& O, TIndeksWlasny<DaneArtykulu>& Artykuly) {
    O.Rekordy(sipWArtykuly, sipWAArtykul, sipWAAArtykul_id, 0, [&](const TQXmlNode& R, int Id) {
        Artykuly.Dodaj(Id, std::make_unique<DaneArtykulu>(Id, O.Wartosc(R, sipWAAArtykul_nazwa)));
    });
}

}  // namespace

// A record with an id already loaded is skipped by the index.
void SklIntEksporter::WczytajSlowniki(const TQXmlNode& Wykazy) {
    const TOdczytSlownikow O{*FDefinicja, Wykazy};
    WczytajJednostki(O, Wyslane.Jednostki);
    WczytajStawki(O, Wyslane.Stawki);
    WczytajPlatnosci(O, Wyslane.Platnosci);
    WczytajWaluty(O, Wyslane.Waluty);
    WczytajMagazyny(O, Wyslane.Magazyny);
    WczytajUzytkownikow(O, Wyslane.Uzytkownicy);
    WczytajAsortymenty(O, Wyslane.Asortymenty);
    WczytajGrupy(O, Wyslane.Grupy);
    WczytajParametry(O, Wyslane.Parametry);
    WczytajKategorie(O, Wyslane.Kategorie);
    WczytajArtykuly(O, Wyslane.Artykuly);
}
