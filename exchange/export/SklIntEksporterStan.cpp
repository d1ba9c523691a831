// The sent-state file: the sent shop data and dictionaries in the list
// file's own vocabulary, and one line of the goods ids sent.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/XmlEksport.h"
#include "library/foundation/TxTools.h"
#include "outside/utility/TQXmlNode.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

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

    const IElement* Sklep = FDefinicja->ZnajdzElement(2);
    if (const TQXmlNode* S = Sklep ? Dane.getNodePtr(Sklep->NazwaWezla()) : nullptr) {
        DaneSklepu& D = WyslaneDaneSklepu;
        D.nazwa1 = WartoscElementu(*S, 3);
        D.ulica = WartoscElementu(*S, 5);
        D.nazwa_ulicy = WartoscElementu(*S, 6);
        D.nr_domu = WartoscElementu(*S, 7);
        D.nr_lokalu = WartoscElementu(*S, 8);
        D.poczta = WartoscElementu(*S, 9);
        D.kod_pocztowy = WartoscElementu(*S, 10);
        D.miasto = WartoscElementu(*S, 11);
        D.wojewodztwo = WartoscElementu(*S, 12);
        D.powiat = WartoscElementu(*S, 13);
        D.gmina = WartoscElementu(*S, 14);
        D.kod_kraju = WartoscElementu(*S, 15);
        D.nazwa_kraju = WartoscElementu(*S, 16);
        D.email = WartoscElementu(*S, 17);
        D.telefon = WartoscElementu(*S, 18);
        D.fax = WartoscElementu(*S, 19);
        D.bank1 = WartoscElementu(*S, 20);
        D.konto1 = WartoscElementu(*S, 21);
        D.nip = WartoscElementu(*S, 24);
        D.nr_sklepu = Liczba(WartoscElementu(*S, 25), -1);
        D.nr_seryjny = WartoscElementu(*S, 26);
    }
    const IElement* Wykazy = FDefinicja->ZnajdzElement(27);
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

    Rekordy(28, 29, 30, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Jednostki.Dodaj(Id, std::make_unique<DaneJednostki>(Id, Flaga(R, 31), WartoscElementu(R, 32),
                                                                    Liczba(WartoscElementu(R, 33), -1)));
    });
    Rekordy(34, 35, 36, -2, [&](const TQXmlNode& R, int Id) {
        Wyslane.Stawki.Dodaj(Id, std::make_unique<DaneStawki>(Id, Flaga(R, 37), WartoscElementu(R, 39),
                                                              Kwota(WartoscElementu(R, 38), -2.0), Flaga(R, 40)));
    });
    Rekordy(41, 42, 43, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Platnosci.Dodaj(Id, std::make_unique<DanePlatnosci>(Id, Flaga(R, 44), WartoscElementu(R, 45),
                                                                    WartoscElementu(R, 46),
                                                                    WartoscElementu(R, 47) != "N"));
    });
    Rekordy(48, 49, 50, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Waluty.Dodaj(Id, std::make_unique<DaneWaluty>(Id, Flaga(R, 51), WartoscElementu(R, 52),
                                                              WartoscElementu(R, 53),
                                                              Kwota(WartoscElementu(R, 54), -1.0)));
    });
    Rekordy(55, 56, 57, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Magazyny.Dodaj(Id, std::make_unique<DaneMagazyn>(Id, Flaga(R, 58), WartoscElementu(R, 59)));
    });
    Rekordy(60, 61, 62, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Uzytkownicy.Dodaj(Id, std::make_unique<DaneUzytkownika>(Id, Flaga(R, 63), WartoscElementu(R, 64),
                                                                        WartoscElementu(R, 65),
                                                                        WartoscElementu(R, 66)));
    });
    Rekordy(67, 68, 69, 0, [&](const TQXmlNode& R, int Id) {
        TIndeksWlasny<std::string> Pod;
        Podlista(R, 75, 76, [&](const TQXmlNode& P) {
            const int PodId = Liczba(WartoscElementu(P, 77), -1);
            if (PodId >= 0)
                Pod.Dodaj(PodId, std::make_unique<std::string>(WartoscElementu(P, 78)));
        });
        Wyslane.Asortymenty.Dodaj(
            Id, std::make_unique<DaneAsortymentu>(Id, Flaga(R, 70), WartoscElementu(R, 71), WartoscElementu(R, 72),
                                                  WartoscElementu(R, 73), Liczba(WartoscElementu(R, 74), -1), &Pod));
    });
    Rekordy(79, 80, 81, 0, [&](const TQXmlNode& R, int Id) {
        TBrlSetOfIntegers Kategorie(100);
        Podlista(R, 85, 86, [&](const TQXmlNode& K) {
            const int KatId = Liczba(K.getValue(), -1);
            if (KatId >= 0)
                Kategorie.Add(KatId);
        });
        TIndeksWlasny<TBrlSetOfIntegers> Parametry;
        Podlista(R, 87, 88, [&](const TQXmlNode& P) {
            const int ParId = Liczba(WartoscElementu(P, 89), -1);
            if (ParId < 0)
                return;
            // A parameter written without a values element had no value
            // set; it comes back without one, so it compares equal again.
            const IElement* ElementWartosci = FDefinicja->ZnajdzElement(90);
            if (!ElementWartosci || !P.getNodePtr(ElementWartosci->NazwaWezla())) {
                Parametry.Dodaj(ParId, nullptr);
                return;
            }
            auto Wartosci = std::make_unique<TBrlSetOfIntegers>(100);
            Podlista(P, 90, 91, [&](const TQXmlNode& W) {
                const int Wartosc = Liczba(W.getValue(), -1);
                if (Wartosc >= 0)
                    Wartosci->Add(Wartosc);
            });
            Parametry.Dodaj(ParId, std::move(Wartosci));
        });
        Wyslane.Grupy.Dodaj(Id, std::make_unique<DaneGrupy>(Id, Flaga(R, 82), WartoscElementu(R, 83),
                                                            WartoscElementu(R, 84), &Kategorie, &Parametry));
    });
    Rekordy(92, 93, 94, 0, [&](const TQXmlNode& R, int Id) {
        TIndeksWlasny<ListaWartosciParametru> Lista;
        Podlista(R, 100, 101, [&](const TQXmlNode& L) {
            const int Kolejnosc = Liczba(WartoscElementu(L, 102), -1);
            if (Kolejnosc >= 0)
                Lista.Dodaj(Kolejnosc, std::make_unique<ListaWartosciParametru>(
                                           Kolejnosc, WartoscElementu(L, 104), Liczba(WartoscElementu(L, 103), -1)));
        });
        Wyslane.Parametry.Dodaj(
            Id, std::make_unique<DaneParametru>(Id, Flaga(R, 95), WartoscElementu(R, 97),
                                                Liczba(WartoscElementu(R, 96), -1), Liczba(WartoscElementu(R, 98), -1),
                                                Liczba(WartoscElementu(R, 99), -1), &Lista));
    });
    Rekordy(105, 106, 107, 0, [&](const TQXmlNode& R, int Id) {
        TBrlIntegerIndex Parametry(100);
        Podlista(R, 112, 113, [&](const TQXmlNode& P) {
            const int ParId = Liczba(WartoscElementu(P, 114), -1);
            const int Kolejnosc = Liczba(WartoscElementu(P, 115), -1);
            if (ParId >= 0 && Kolejnosc >= 0)
                Parametry.Add(Kolejnosc, ParId);
        });
        Wyslane.Kategorie.Dodaj(Id, std::make_unique<DaneKategorii>(Id, Flaga(R, 108), WartoscElementu(R, 109),
                                                                    WartoscElementu(R, 110), WartoscElementu(R, 111),
                                                                    &Parametry));
    });
    Rekordy(116, 117, 118, 0, [&](const TQXmlNode& R, int Id) {
        Wyslane.Artykuly.Dodaj(Id, std::make_unique<DaneArtykulu>(Id, WartoscElementu(R, 119)));
    });
}
