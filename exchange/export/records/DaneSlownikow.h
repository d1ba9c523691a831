#pragma once
// The flat dictionary records of the list file: one record per database row,
// compared field by field (texts byte for byte, amounts exactly) to decide
// what the shop must be sent again. `do_usuniecia` is set only by the change
// detection, on records the database no longer has.
#include <string>

struct DaneMagazyn {
    int magazyn_id;
    bool do_usuniecia;
    std::string magazyn_nazwa;

    DaneMagazyn(int magazyn_id, bool do_usuniecia, const std::string& magazyn_nazwa)
        : magazyn_id(magazyn_id), do_usuniecia(do_usuniecia), magazyn_nazwa(magazyn_nazwa) {}
    bool SaRowne(const DaneMagazyn& Inne) const;
};

struct DaneWaluty {
    int waluta_id;
    bool do_usuniecia;
    std::string waluta_nazwa;
    std::string waluta_symbol;
    double waluta_kurs;

    DaneWaluty(int waluta_id, bool do_usuniecia, const std::string& waluta_nazwa, const std::string& waluta_symbol,
               double waluta_kurs)
        : waluta_id(waluta_id),
          do_usuniecia(do_usuniecia),
          waluta_nazwa(waluta_nazwa),
          waluta_symbol(waluta_symbol),
          waluta_kurs(waluta_kurs) {}
    bool SaRowne(const DaneWaluty& Inne) const;
};

struct DaneStawki {
    int vat_id;
    bool do_usuniecia;
    std::string nazwa_vat;
    double procent_vat;
    bool czy_stawka_zw;

    DaneStawki(int vat_id, bool do_usuniecia, const std::string& nazwa_vat, double procent_vat, bool czy_stawka_zw)
        : vat_id(vat_id),
          do_usuniecia(do_usuniecia),
          nazwa_vat(nazwa_vat),
          procent_vat(procent_vat),
          czy_stawka_zw(czy_stawka_zw) {}
    bool SaRowne(const DaneStawki& Inne) const;
};

struct DanePlatnosci {
    int platnosc_id;
    bool do_usuniecia;
    std::string nazwa_platnosci;
    std::string typ_platnosci;
    bool reszta_dozwolona;

    DanePlatnosci(int platnosc_id, bool do_usuniecia, const std::string& nazwa_platnosci,
                  const std::string& typ_platnosci, bool reszta_dozwolona)
        : platnosc_id(platnosc_id),
          do_usuniecia(do_usuniecia),
          nazwa_platnosci(nazwa_platnosci),
          typ_platnosci(typ_platnosci),
          reszta_dozwolona(reszta_dozwolona) {}
    bool SaRowne(const DanePlatnosci& Inne) const;
};

struct DaneJednostki {
    int jm_id;
    bool do_usuniecia;
    std::string jm_nazwa;
    int jm_precyzja;

    // The precision arrives as a floating value and is kept truncated toward zero.
    DaneJednostki(int jm_id, bool do_usuniecia, const std::string& jm_nazwa, double jm_precyzja);
    bool SaRowne(const DaneJednostki& Inne) const;
};

struct DaneUzytkownika {
    int uzytkownik_id;
    bool do_usuniecia;
    std::string login;
    std::string nazwa;
    std::string nr_kasjera;

    DaneUzytkownika(int uzytkownik_id, bool do_usuniecia, const std::string& login, const std::string& nazwa,
                    const std::string& nr_kasjera)
        : uzytkownik_id(uzytkownik_id),
          do_usuniecia(do_usuniecia),
          login(login),
          nazwa(nazwa),
          nr_kasjera(nr_kasjera) {}
    bool SaRowne(const DaneUzytkownika& Inne) const;
};

// Articles carry no removal mark.
struct DaneArtykulu {
    int artykul_id;
    std::string artykul_nazwa;

    DaneArtykulu(int artykul_id, const std::string& artykul_nazwa)
        : artykul_id(artykul_id), artykul_nazwa(artykul_nazwa) {}
    bool SaRowne(const DaneArtykulu& Inne) const;
};
