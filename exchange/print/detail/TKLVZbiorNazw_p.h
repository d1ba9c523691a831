#pragma once
// One name set of the numeric resolver: its names in their testing order,
// each with how it computes its value; a prefix rule stands in the list at
// the point where it is tested.
#include <functional>
#include <vector>

#include "platform/Text.h"

class TDmKLVWydrukDok;

// What a name is asked with: the module, the context and whether stored
// payment-currency amounts stay unconverted.
struct TKLVZapytanieNazwy {
    TDmKLVWydrukDok& Modul;
    int Kontekst;
    bool BezPrzeliczenia;
    const AnsiString& Nazwa;        // the working name (upper case, trimmed)
    const AnsiString& NazwaPodana;  // as the caller wrote it, for the error
};

struct TKLVNazwaZmiennej {
    AnsiString Nazwa;
    std::function<long double(TKLVZapytanieNazwy&)> Wartosc;
    // A prefix rule: the name matches every working name that begins with
    // it and is longer.
    bool Prefiks = false;
};

class TKLVZbiorNazw {
public:
    void Dodaj(const AnsiString& ANazwa, std::function<long double(TKLVZapytanieNazwy&)> AWartosc) {
        FNazwy.push_back({ANazwa, std::move(AWartosc), false});
    }
    void DodajPrefiks(const AnsiString& APrefiks, std::function<long double(TKLVZapytanieNazwy&)> AWartosc) {
        FNazwy.push_back({APrefiks, std::move(AWartosc), true});
    }
    // The first entry that matches; null when none does.
    const TKLVNazwaZmiennej* Znajdz(const AnsiString& ANazwa) const {
        for (const TKLVNazwaZmiennej& n : FNazwy) {
            if (!n.Prefiks && n.Nazwa == ANazwa) return &n;
            if (n.Prefiks && ANazwa.size() > n.Nazwa.size() - 1 && ANazwa.compare(0, n.Nazwa.size(), n.Nazwa) == 0)
                return &n;
        }
        return nullptr;
    }
    const std::vector<TKLVNazwaZmiennej>& Nazwy() const { return FNazwy; }

private:
    std::vector<TKLVNazwaZmiennej> FNazwy;
};

// The rights guard of a name: a missing right clears the module's
// amounts-allowed flag and the name still gives its value.
void StrazKwot(TKLVZapytanieNazwy& AZapytanie, bool AScisle);
// Error 4009 with the name as the caller wrote it.
[[noreturn]] void NieznanaNazwaZmiennej(const AnsiString& ANazwa);

// The name sets, built once in their testing order.
const TKLVZbiorNazw& ZbiorNazwDokumentu();
const TKLVZbiorNazw& ZbiorNazwStawki();
const TKLVZbiorNazw& ZbiorNazwRozliczenia();
const TKLVZbiorNazw& ZbiorNazwPozycji();
const TKLVZbiorNazw& ZbiorNazwDoZaplaty();
const TKLVZbiorNazw& ZbiorNazwWierszaCennika();
const TKLVZbiorNazw& ZbiorNazwCennika();
