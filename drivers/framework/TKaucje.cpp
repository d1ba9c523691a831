/*
 * Keeps deposits in slots filled from index 0, with Licznik marking the first free one.
 * Subtracting lowers amounts but removes no entry, so an index stays valid until Wyczysc.
 */
#include "drivers/framework/TKaucje.h"

TKaucje::~TKaucje() { Wyczysc(); }

void TKaucje::Wyczysc() {
    for (auto& entry : Tablica) entry.reset();
    Licznik = 0;
    Suma = 0;
}

void TKaucje::Dodaj(const AnsiString& nazwa, long double q, long double p) {
    int index = Znajdz(nazwa);
    if (index < 0) {
        if (Licznik >= Pojemnosc) return;
        index = Licznik++;
        Tablica[index] = std::make_unique<TJednaKaucja>();
    }
    TJednaKaucja& entry = *Tablica[index];
    entry.Nazwa = nazwa;
    entry.Ilosc += q;
    entry.Cena = p;
    // Adding 2 at 1.00 and then 3 at 1.50 under one name leaves quantity 5, price 1.50 and Suma
    // 6.50.
    Suma += q * p;
}

int TKaucje::Odejmij(const AnsiString& nazwa, long double q) {
    const int index = Znajdz(nazwa);
    if (index < 0) return 0;
    TJednaKaucja& entry = *Tablica[index];
    entry.Ilosc -= q;
    Suma -= q * entry.Cena;
    return 1;
}

int TKaucje::Znajdz(const AnsiString& nazwa) const {
    for (int i = 0; i < Licznik; ++i) {
        if (Tablica[i]->Nazwa == nazwa) return i;
    }
    return -1;
}

TJednaKaucja* TKaucje::Pozycja(int index) const {
    if (index < 0 || index >= Licznik) return nullptr;
    return Tablica[index].get();
}
