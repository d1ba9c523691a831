#pragma once
#include <string>

#include "exchange/export/records/TIndeksWlasny.h"

// One value of a list-type parameter; its order is also its key.
struct ListaWartosciParametru {
    int kolejnosc;
    std::string tekst;
    int wartosc;

    ListaWartosciParametru(int kolejnosc, const std::string& tekst, int wartosc)
        : kolejnosc(kolejnosc), tekst(tekst), wartosc(wartosc) {}
    bool operator==(const ListaWartosciParametru&) const = default;
};

struct DaneParametru {
    int parametr_id;
    bool do_usuniecia;
    std::string nazwa_parametru;
    int typ_parametru;
    int wartosc_min;
    int wartosc_max;
    TIndeksWlasny<ListaWartosciParametru> listy_wartosci;

    // The value list is the caller's and is copied.
    DaneParametru(int parametr_id, bool do_usuniecia, const std::string& nazwa_parametru, int typ_parametru,
                  int wartosc_min, int wartosc_max, const TIndeksWlasny<ListaWartosciParametru>* listy_wartosci);
    DaneParametru(const DaneParametru&) = default;
    DaneParametru& operator=(const DaneParametru&) = default;

    bool SaRowne(const DaneParametru& Inne) const;
};
