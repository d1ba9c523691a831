#pragma once
// The receipt's returnable-packaging deposits: at most 31 distinct names,
// each with its summed quantity and its last price, and the running value of
// the list. Names compare byte for byte, case counts, nothing is trimmed.

#include <array>
#include <memory>

#include "platform/TObject.h"
#include "platform/Text.h"

class TJednaKaucja : public TObject {
    BRL_CLASS(TJednaKaucja, TObject)
    AnsiString Nazwa;
    long double Ilosc = 0;  // every quantity added under the name, less those subtracted
    long double Cena = 0;   // the price of the last addition
};

class TKaucje : public TObject {
    BRL_CLASS(TKaucje, TObject)
    static constexpr int Pojemnosc = 31;

    TKaucje() = default;
    TKaucje(const TKaucje&) = delete;
    TKaucje& operator=(const TKaucje&) = delete;
    ~TKaucje() override;

    // Destroys every entry; count and value become 0.
    void Wyczysc();
    // Adds q under the name at price p and q x p to the value. A new name
    // when the list is full is dropped without trace.
    void Dodaj(const AnsiString& nazwa, long double q, long double p);
    // Takes q off the first entry of the name and q x its price off the
    // value; 1 then, 0 with nothing changed when the name is not listed.
    // The entry stays even at quantity 0 or below.
    int Odejmij(const AnsiString& nazwa, long double q);
    // The index of the first entry of the name, or -1.
    int Znajdz(const AnsiString& nazwa) const;
    // Entry `index`; null outside 0..Licznik-1.
    TJednaKaucja* Pozycja(int index) const;

    int Licznik = 0;
    long double Suma = 0;

private:
    std::array<std::unique_ptr<TJednaKaucja>, Pojemnosc> Tablica;
};
