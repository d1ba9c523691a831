// The shop data and the eleven dictionary lists. Each list is one group of
// the definition with one item group per record; the numbers below are the
// list file's element numbers.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/XmlEksport.h"
#include "exchange/format/detail/Renderowanie_p.h"

using detail::DodajElementyGrupy;
using detail::Liczba;
using detail::WezelGrupy;

template <class TRekord, class TWartosc>
void XmlEksport::DodajSlownik(TLista Lista, int NumerListy, int NumerPozycji, const TIndeksWlasny<TRekord>& Rekordy,
                              TWartosc Wartosc) {
    GrupaPol* Pozycja = PrzygotujListe(FListy[Lista], NumerListy, NumerPozycji);
    if (!Pozycja)
        return;
    for (int i = 0; i < Rekordy.GetCount(); ++i) {
        const TRekord& Rekord = *Rekordy.GetPointers(i);
        FListy[Lista].addNodePtr(WezelGrupy(*Pozycja, [&](const IElement& E, TQXmlNode& W) {
                                     return Wartosc(Rekord, E.Id(), W);
                                 }).release());
    }
}

void XmlEksport::DodajDaneSklepu(const DaneSklepu& D) {
    GrupaPol* Grupa = FDefinicja ? FDefinicja->ZnajdzGrupe(2) : nullptr;
    if (!Grupa)
        return;
    FSklep.setName(Grupa->Nazwa());
    DodajElementyGrupy(*Grupa, FSklep, [&](const IElement& E, TQXmlNode& W) {
        switch (E.Id()) {
        case 3: W.setValue(D.nazwa1); return true;
        case 4: return true;
        case 5: W.setValue(D.ulica); return true;
        case 6: W.setValue(D.nazwa_ulicy); return true;
        case 7: W.setValue(D.nr_domu); return true;
        case 8: W.setValue(D.nr_lokalu); return true;
        case 9: W.setValue(D.poczta); return true;
        case 10: W.setValue(D.kod_pocztowy); return true;
        case 11: W.setValue(D.miasto); return true;
        case 12: W.setValue(D.wojewodztwo); return true;
        case 13: W.setValue(D.powiat); return true;
        case 14: W.setValue(D.gmina); return true;
        case 15: W.setValue(D.kod_kraju); return true;
        case 16: W.setValue(D.nazwa_kraju); return true;
        case 17: W.setValue(D.email); return true;
        case 18: W.setValue(D.telefon); return true;
        case 19: W.setValue(D.fax); return true;
        case 20: W.setValue(D.bank1); return true;
        case 21: W.setValue(D.konto1); return true;
        case 22:
        case 23: return true;
        case 24: W.setValue(D.nip); return true;
        case 25: W.setValue(Liczba(D.nr_sklepu)); return true;
        case 26: W.setValue(D.nr_seryjny); return true;
        default: return false;
        }
    });
}

void XmlEksport::DodajJednostki(const TIndeksWlasny<DaneJednostki>& Rekordy) {
    DodajSlownik(lsJednostki, 28, 29, Rekordy, [&](const DaneJednostki& R, int Numer, TQXmlNode& W) {
        switch (Numer) {
        case 30: W.setValue(Liczba(R.jm_id)); return true;
        case 31: W.setValue(Flaga(R.do_usuniecia)); return true;
        case 32: W.setValue(R.jm_nazwa); return true;
        case 33: W.setValue(Liczba(R.jm_precyzja)); return true;
        default: return false;
        }
    });
}

void XmlEksport::DodajStawkiVat(const TIndeksWlasny<DaneStawki>& Rekordy) {
    DodajSlownik(lsStawki, 34, 35, Rekordy, [&](const DaneStawki& R, int Numer, TQXmlNode& W) {
        switch (Numer) {
        case 36: W.setValue(Liczba(R.vat_id)); return true;
        case 37: W.setValue(Flaga(R.do_usuniecia)); return true;
        case 38: W.setValue(FKonfig->WartoscNaTekst(R.procent_vat, 2)); return true;
        case 39: W.setValue(R.nazwa_vat); return true;
        case 40: W.setValue(Flaga(R.czy_stawka_zw)); return true;
        default: return false;
        }
    });
}

void XmlEksport::DodajFormyPlatnosci(const TIndeksWlasny<DanePlatnosci>& Rekordy) {
    DodajSlownik(lsPlatnosci, 41, 42, Rekordy, [&](const DanePlatnosci& R, int Numer, TQXmlNode& W) {
        switch (Numer) {
        case 43: W.setValue(Liczba(R.platnosc_id)); return true;
        case 44: W.setValue(Flaga(R.do_usuniecia)); return true;
        case 45: W.setValue(R.nazwa_platnosci); return true;
        case 46: W.setValue(R.typ_platnosci); return true;
        case 47: return true;  // the shop reads no change rule from the list
        default: return false;
        }
    });
}

void XmlEksport::DodajWaluty(const TIndeksWlasny<DaneWaluty>& Rekordy) {
    DodajSlownik(lsWaluty, 48, 49, Rekordy, [&](const DaneWaluty& R, int Numer, TQXmlNode& W) {
        switch (Numer) {
        case 50: W.setValue(Liczba(R.waluta_id)); return true;
        case 51: W.setValue(Flaga(R.do_usuniecia)); return true;
        case 52: W.setValue(R.waluta_nazwa); return true;
        case 53: W.setValue(R.waluta_symbol); return true;
        case 54: W.setValue(FKonfig->LiczbaNaTekst(R.waluta_kurs, 4)); return true;
        default: return false;
        }
    });
}

void XmlEksport::DodajMagazyny(const TIndeksWlasny<DaneMagazyn>& Rekordy) {
    DodajSlownik(lsMagazyny, 55, 56, Rekordy, [&](const DaneMagazyn& R, int Numer, TQXmlNode& W) {
        switch (Numer) {
        case 57: W.setValue(Liczba(R.magazyn_id)); return true;
        case 58: W.setValue(Flaga(R.do_usuniecia)); return true;
        case 59: W.setValue(R.magazyn_nazwa); return true;
        default: return false;
        }
    });
}

void XmlEksport::DodajUzytkownikow(const TIndeksWlasny<DaneUzytkownika>& Rekordy) {
    DodajSlownik(lsUzytkownicy, 60, 61, Rekordy, [&](const DaneUzytkownika& R, int Numer, TQXmlNode& W) {
        switch (Numer) {
        case 62: W.setValue(Liczba(R.uzytkownik_id)); return true;
        case 63: W.setValue(Flaga(R.do_usuniecia)); return true;
        case 64: W.setValue(R.login); return true;
        case 65: W.setValue(R.nazwa); return true;
        case 66: W.setValue(R.nr_kasjera); return true;
        default: return false;
        }
    });
}

void XmlEksport::DodajAsortymenty(const TIndeksWlasny<DaneAsortymentu>& Rekordy) {
    DodajSlownik(lsAsortymenty, 67, 68, Rekordy, [&](const DaneAsortymentu& R, int Numer, TQXmlNode& W) {
        switch (Numer) {
        case 69: W.setValue(Liczba(R.asortyment_id)); return true;
        case 70: W.setValue(Flaga(R.do_usuniecia)); return true;
        case 71: W.setValue(R.asortyment_nazwa); return true;
        case 72: W.setValue(R.folder_zdjec); return true;
        case 73: W.setValue(R.asortyment_zdjecie); return true;
        case 74: W.setValue(Liczba(R.kategoria_id)); return true;
        case 75: {
            GrupaPol* Pod = FDefinicja->ZnajdzGrupe(76);
            for (int i = 0; Pod && i < R.pod_asortymenty.GetCount(); ++i) {
                const int Id = R.pod_asortymenty.GetKeys(i);
                const std::string* Nazwa = R.pod_asortymenty.GetPointers(i);
                W.addNodePtr(WezelGrupy(*Pod, [&](const IElement& E, TQXmlNode& P) {
                                 if (E.Id() == 77)
                                     P.setValue(Liczba(Id));
                                 else if (E.Id() == 78)
                                     P.setValue(Nazwa ? *Nazwa : AnsiString());
                                 else
                                     return false;
                                 return true;
                             }).release());
            }
            return true;
        }
        default: return false;
        }
    });
}

void XmlEksport::DodajGrupyTowarowe(const TIndeksWlasny<DaneGrupy>& Rekordy) {
    DodajSlownik(lsGrupy, 79, 80, Rekordy, [&](const DaneGrupy& R, int Numer, TQXmlNode& W) {
        switch (Numer) {
        case 81: W.setValue(Liczba(R.grupa_id)); return true;
        case 82: W.setValue(Flaga(R.do_usuniecia)); return true;
        case 83: W.setValue(R.grupa_nazwa); return true;
        case 84: W.setValue(R.grupa_opis); return true;
        case 85: {
            const IElement* Kategoria = FDefinicja->ZnajdzElement(86);
            for (int i = 0; Kategoria && i < R.kategorie.GetCount(); ++i)
                W.addNodePtr(new TQXmlNode(Kategoria->Nazwa(), Liczba(R.kategorie.GetValues(i))));
            return true;
        }
        case 87: {
            GrupaPol* Parametr = FDefinicja->ZnajdzGrupe(88);
            for (int i = 0; Parametr && i < R.parametry.GetCount(); ++i) {
                const int Id = R.parametry.GetKeys(i);
                const TBrlSetOfIntegers* Wartosci = R.parametry.GetPointers(i);
                W.addNodePtr(WezelGrupy(*Parametr, [&](const IElement& E, TQXmlNode& P) {
                                 if (E.Id() == 89) {
                                     P.setValue(Liczba(Id));
                                     return true;
                                 }
                                 // A parameter without a value set has no
                                 // values element at all.
                                 if (E.Id() != 90 || !Wartosci)
                                     return false;
                                 const IElement* Wartosc = FDefinicja->ZnajdzElement(91);
                                 for (int j = 0; Wartosc && j < Wartosci->GetCount(); ++j)
                                     P.addNodePtr(new TQXmlNode(Wartosc->Nazwa(), Liczba(Wartosci->GetValues(j))));
                                 return true;
                             }).release());
            }
            return true;
        }
        default: return false;
        }
    });
}

void XmlEksport::DodajParametry(const TIndeksWlasny<DaneParametru>& Rekordy) {
    DodajSlownik(lsParametry, 92, 93, Rekordy, [&](const DaneParametru& R, int Numer, TQXmlNode& W) {
        switch (Numer) {
        case 94: W.setValue(Liczba(R.parametr_id)); return true;
        case 95: W.setValue(Flaga(R.do_usuniecia)); return true;
        case 96: W.setValue(Liczba(R.typ_parametru)); return true;
        case 97: W.setValue(R.nazwa_parametru); return true;
        case 98: W.setValue(Liczba(R.wartosc_min)); return true;
        case 99: W.setValue(Liczba(R.wartosc_max)); return true;
        case 100: {
            GrupaPol* Lista = FDefinicja->ZnajdzGrupe(101);
            for (int i = 0; Lista && i < R.listy_wartosci.GetCount(); ++i) {
                const ListaWartosciParametru* L = R.listy_wartosci.GetPointers(i);
                if (!L)
                    continue;
                W.addNodePtr(WezelGrupy(*Lista, [&](const IElement& E, TQXmlNode& P) {
                                 switch (E.Id()) {
                                 case 102: P.setValue(Liczba(L->kolejnosc)); return true;
                                 case 103: P.setValue(Liczba(L->wartosc)); return true;
                                 case 104: P.setValue(L->tekst); return true;
                                 default: return false;
                                 }
                             }).release());
            }
            return true;
        }
        default: return false;
        }
    });
}

void XmlEksport::DodajKategorie(const TIndeksWlasny<DaneKategorii>& Rekordy) {
    DodajSlownik(lsKategorie, 105, 106, Rekordy, [&](const DaneKategorii& R, int Numer, TQXmlNode& W) {
        switch (Numer) {
        case 107: W.setValue(Liczba(R.kategoria_id)); return true;
        case 108: W.setValue(Flaga(R.do_usuniecia)); return true;
        case 109: W.setValue(R.nazwa_kategorii); return true;
        case 110: W.setValue(R.folder_zdjec); return true;
        case 111: W.setValue(R.zdjecie_kategorii); return true;
        case 112: {
            GrupaPol* Parametr = FDefinicja->ZnajdzGrupe(113);
            for (int i = 0; Parametr && i < R.parametry_kategorii.GetCount(); ++i) {
                const int Kolejnosc = R.parametry_kategorii.GetKeys(i);
                const int Id = R.parametry_kategorii.GetPointers(i);
                W.addNodePtr(WezelGrupy(*Parametr, [&](const IElement& E, TQXmlNode& P) {
                                 if (E.Id() == 114)
                                     P.setValue(Liczba(Id));
                                 else if (E.Id() == 115)
                                     P.setValue(Liczba(Kolejnosc));
                                 else
                                     return false;
                                 return true;
                             }).release());
            }
            return true;
        }
        default: return false;
        }
    });
}

void XmlEksport::DodajArtykuly(const TIndeksWlasny<DaneArtykulu>& Rekordy) {
    DodajSlownik(lsArtykuly, 116, 117, Rekordy, [&](const DaneArtykulu& R, int Numer, TQXmlNode& W) {
        switch (Numer) {
        case 118: W.setValue(Liczba(R.artykul_id)); return true;
        case 119: W.setValue(R.artykul_nazwa); return true;
        default: return false;
        }
    });
}
