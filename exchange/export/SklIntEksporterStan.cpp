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
    if (Od == AnsiString::npos)
        return AnsiString();
    return Tekst.substr(Od, Tekst.find_last_not_of(" \t") - Od + 1);
}

// A whole decimal number, or the default for anything else.
int Liczba(const AnsiString& Tekst, int Domyslna, bool* Poprawna = nullptr) {
    const AnsiString T = Przytnij(Tekst);
    char* Koniec = nullptr;
    errno = 0;
    const long Wartosc = T.empty() ? 0 : std::strtol(T.c_str(), &Koniec, 10);
    const bool Ok = !T.empty() && Koniec && *Koniec == '\0' && errno == 0 && Wartosc >= INT32_MIN &&
                    Wartosc <= INT32_MAX;
    if (Poprawna)
        *Poprawna = Ok;
    return Ok ? static_cast<int>(Wartosc) : Domyslna;
}

// Either separator is read as the decimal one, whatever the locale says.
double Kwota(AnsiString Tekst, double Domyslna) {
    for (char& Znak : Tekst)
        if (Znak == ',')
            Znak = '.';
    Tekst = Przytnij(Tekst);
    std::istringstream S(Tekst);
    S.imbue(std::locale::classic());
    double Wartosc = 0;
    if (Tekst.empty() || !(S >> Wartosc) || !S.eof())
        return Domyslna;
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
    if (!Plik)
        throw Exception(Ansi("Nie można otworzyć pliku stanu: ") + Sciezka);
    std::stringstream Tresc;
    Tresc << Plik.rdbuf();
    // The file is parsed as XML first and only the values are unescaped: a
    // name holding "<" or "&" is a value, never markup.
    return ParsujStan(Tresc.str());
}

AnsiString SklIntEksporter::WartoscElementu(const TQXmlNode& Wezel, int Numer) const {
    const IElement* Element = FDefinicja ? FDefinicja->ZnajdzElement(Numer) : nullptr;
    if (!Element)
        return AnsiString();
    const TQXmlNode* Dziecko = Wezel.getNodePtr(Element->NazwaWezla());
    return Dziecko ? Dziecko->getValue() : AnsiString();
}

bool SklIntEksporter::ParsujStan(AnsiString Tekst) {
    WyslaneTowary.Clear();
    if (!CzyPoprawnyStan(Tekst))
        return false;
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
                Komunikat(Ansi("UWAGA: Pominięto niepoprawny identyfikator towaru w pliku stanu: ") +
                              Pola.Strings(i),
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
    if (const TQXmlNode* W = Wykazy ? Dane.getNodePtr(Wykazy->NazwaWezla()) : nullptr)
        WczytajSlowniki(*W);
    Komunikat("Wczytano stan z pliku", plInfo);
    return true;
}

void SklIntEksporter::WczytajSlowniki(const TQXmlNode& Wykazy) {
    // Every child of a kind's list is one record, whatever its name; a
    // record without a usable id, or with an id already loaded, is skipped.
    auto Rekordy = [&](int NumerListy, int NumerRekordu, int NumerId, int MinimalneId, auto&& Dodaj) {
        const IElement* Lista = FDefinicja->ZnajdzElement(NumerListy);
        if (!Lista || !FDefinicja->ZnajdzElement(NumerRekordu))
            return;
        const TQXmlNode* Wezel = Wykazy.getNodePtr(Lista->NazwaWezla());
        for (int i = 0; Wezel && i < Wezel->getCount(); ++i) {
            const TQXmlNode& R = Wezel->getNode(i);
            const int Id = Liczba(WartoscElementu(R, NumerId), -1);
            if (Id >= MinimalneId)
                Dodaj(R, Id);
        }
    };
    auto Flaga = [&](const TQXmlNode& R, int Numer) { return WartoscElementu(R, Numer) == "Y"; };
    auto Podlista = [&](const TQXmlNode& R, int NumerGrupy, int NumerWpisu, auto&& Dodaj) {
        const IElement* Grupa = FDefinicja->ZnajdzElement(NumerGrupy);
        if (!Grupa || !FDefinicja->ZnajdzElement(NumerWpisu))
            return;
        const TQXmlNode* Wezel = R.getNodePtr(Grupa->NazwaWezla());
        for (int i = 0; Wezel && i < Wezel->getCount(); ++i)
            Dodaj(Wezel->getNode(i));
    };

    Rekordy(sipWJednostki_miary, sipWJJm, sipWJJJm_id, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Jednostki.Dodaj(Id, std::make_unique<DaneJednostki>(Id, Flaga(R, sipWJJDo_usuniecia), WartoscElementu(R, sipWJJJm_nazwa),
                                                                    Liczba(WartoscElementu(R, sipWJJJm_precyzja), -1)));
    });
    Rekordy(sipWStawki_vat, sipWSVat, sipWSVVat_id, -2, [&](const TQXmlNode& R, int Id) {
        Wyslane.Stawki.Dodaj(Id, std::make_unique<DaneStawki>(Id, Flaga(R, sipWSVDo_usuniecia), WartoscElementu(R, sipWSVNazwa_vat),
                                                              Kwota(WartoscElementu(R, sipWSVProcent_vat), -2.0), Flaga(R, sipWSVCzy_stawka_zw)));
    });
    Rekordy(sipWFormy_platnosci, sipWFForma_platnosci, sipWFFPlanosc_id, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Platnosci.Dodaj(Id, std::make_unique<DanePlatnosci>(Id, Flaga(R, sipWFFDo_usuniecia), WartoscElementu(R, sipWFFNazwa_platnosci),
                                                                    WartoscElementu(R, sipWFFTyp_platnosci),
                                                                    WartoscElementu(R, sipWFFReszta_dozwolona) != "N"));
    });
    Rekordy(sipWWaluty, sipWWWaluta, sipWWWWaluta_id, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Waluty.Dodaj(Id, std::make_unique<DaneWaluty>(Id, Flaga(R, sipWWWDo_usuniecia), WartoscElementu(R, sipWWWWaluta_nazwa),
                                                              WartoscElementu(R, sipWWWWaluta_symbol),
                                                              Kwota(WartoscElementu(R, sipWWWWaluta_kurs), -1.0)));
    });
    Rekordy(sipWMagazyny, sipWMMagazyn, sipWMMMagazyn_id, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Magazyny.Dodaj(Id, std::make_unique<DaneMagazyn>(Id, Flaga(R, sipWMMDo_usuniecia), WartoscElementu(R, sipWMMMagazyn_nazwa)));
    });
    Rekordy(sipWUzytkownicy, sipWUUzytkownik, sipWUUUzytkownik_id, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Uzytkownicy.Dodaj(Id, std::make_unique<DaneUzytkownika>(Id, Flaga(R, sipWUUDo_usuniecia), WartoscElementu(R, sipWUULogin),
                                                                        WartoscElementu(R, sipWUUNazwa),
                                                                        WartoscElementu(R, sipWUUNr_kasjera)));
    });
    Rekordy(sipWAsortymenty, sipWAAsortyment, sipWAAAsortyment_id, 0, [&](const TQXmlNode& R, int Id) {
        TIndeksWlasny<std::string> Pod;
        Podlista(R, sipWAAPod_asortymenty, sipWAAPPod_asortyment, [&](const TQXmlNode& P) {
            const int PodId = Liczba(WartoscElementu(P, sipWAAPPAsortyment_id), -1);
            if (PodId >= 0)
                Pod.Dodaj(PodId, std::make_unique<std::string>(WartoscElementu(P, sipWAAPPAsortyment_nazwa)));
        });
        Wyslane.Asortymenty.Dodaj(
            Id, std::make_unique<DaneAsortymentu>(Id, Flaga(R, sipWAADo_usuniecia), WartoscElementu(R, sipWAAAsortyment_nazwa), WartoscElementu(R, sipWAAFolder_zdjec),
                                                  WartoscElementu(R, sipWAAAsortyment_zdjecie), Liczba(WartoscElementu(R, sipWAAKategoria_id), -1), &Pod));
    });
    Rekordy(sipWGrupy_towarowe, sipWGGrupa, sipWGGGrupa_id, 0, [&](const TQXmlNode& R, int Id) {
        TBrlSetOfIntegers Kategorie(100);
        Podlista(R, sipWGGKategorie, sipWGGKKategoria_id, [&](const TQXmlNode& K) {
            const int KatId = Liczba(K.getValue(), -1);
            if (KatId >= 0)
                Kategorie.Add(KatId);
        });
        TIndeksWlasny<TBrlSetOfIntegers> Parametry;
        Podlista(R, sipWGGParametry, sipWGGPParametr, [&](const TQXmlNode& P) {
            const int ParId = Liczba(WartoscElementu(P, sipWGGPPParametr_id), -1);
            if (ParId < 0)
                return;
            // A parameter written without a values element had no value
            // set; it comes back without one, so it compares equal again.
            const IElement* ElementWartosci = FDefinicja->ZnajdzElement(sipWGGPPWartosci);
            if (!ElementWartosci || !P.getNodePtr(ElementWartosci->NazwaWezla())) {
                Parametry.Dodaj(ParId, nullptr);
                return;
            }
            auto Wartosci = std::make_unique<TBrlSetOfIntegers>(100);
            Podlista(P, sipWGGPPWartosci, sipWGGPPWWartosc, [&](const TQXmlNode& W) {
                const int Wartosc = Liczba(W.getValue(), -1);
                if (Wartosc >= 0)
                    Wartosci->Add(Wartosc);
            });
            Parametry.Dodaj(ParId, std::move(Wartosci));
        });
        Wyslane.Grupy.Dodaj(Id, std::make_unique<DaneGrupy>(Id, Flaga(R, sipWGGDo_Usuniecia), WartoscElementu(R, sipWGGGrupa_nazwa),
                                                            WartoscElementu(R, sipWGGGrupa_opis), &Kategorie, &Parametry));
    });
    Rekordy(sipWParametry, sipWPParametr, sipWPPParametr_id, 0, [&](const TQXmlNode& R, int Id) {
        TIndeksWlasny<ListaWartosciParametru> Lista;
        Podlista(R, sipWPPListy_wartosci, sipWPPLLista_wartosci, [&](const TQXmlNode& L) {
            const int Kolejnosc = Liczba(WartoscElementu(L, sipWPPLLKolejnosc), -1);
            if (Kolejnosc >= 0)
                Lista.Dodaj(Kolejnosc, std::make_unique<ListaWartosciParametru>(
                                           Kolejnosc, WartoscElementu(L, sipWPPLLTekst), Liczba(WartoscElementu(L, sipWPPLLWartosc), -1)));
        });
        Wyslane.Parametry.Dodaj(
            Id, std::make_unique<DaneParametru>(Id, Flaga(R, sipWPPDo_usuniecia), WartoscElementu(R, sipWPPNazwa_parametru),
                                                Liczba(WartoscElementu(R, sipWPPTyp_parametru), -1), Liczba(WartoscElementu(R, sipWPPWartosc_min), -1),
                                                Liczba(WartoscElementu(R, sipWPPWartosc_max), -1), &Lista));
    });
    Rekordy(sipWKategorie, sipWKKategoria, sipWKKaKategoria_id, 0, [&](const TQXmlNode& R, int Id) {
        TBrlIntegerIndex Parametry(100);
        Podlista(R, sipWKKaParametry_kategorii, sipWKKaPParametr_kategorii, [&](const TQXmlNode& P) {
            const int ParId = Liczba(WartoscElementu(P, sipWKKaPPParametr_id), -1);
            const int Kolejnosc = Liczba(WartoscElementu(P, sipWKKaPPKolejnosc), -1);
            if (ParId >= 0 && Kolejnosc >= 0)
                Parametry.Add(Kolejnosc, ParId);
        });
        Wyslane.Kategorie.Dodaj(Id, std::make_unique<DaneKategorii>(Id, Flaga(R, sipWKKaDo_usuniecia), WartoscElementu(R, sipWKKaNazwa_kategorii),
                                                                    WartoscElementu(R, sipWKKaFolder_zdjec), WartoscElementu(R, sipWKKaZdjecie_kategorii),
                                                                    &Parametry));
    });
    Rekordy(sipWArtykuly, sipWAArtykul, sipWAAArtykul_id, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Artykuly.Dodaj(Id, std::make_unique<DaneArtykulu>(Id, WartoscElementu(R, sipWAAArtykul_nazwa)));
    });
}
