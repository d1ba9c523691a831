#pragma once
// One name set of the numeric resolver: its names in their testing order,
// each with how it computes its value; a prefix rule stands in the list at
// the point where it is tested. A whole name is found through a hash of the
// names, a prefix rule by testing the few rules in their order.
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Text.h"

class TDmKLVDokument;
class TDmKLVWydrukDok;

// The type of a document, read at the first name that asks for it and kept
// for the rest of one evaluation: the rights guard and the sign rule of
// every amount ask for the printed document's type.
class TKLVTypDokumentu {
public:
    int Typ(const TDmKLVDokument& ADokument);

private:
    const TDmKLVDokument* FDokument = nullptr;
    int FTyp = 0;
};

// What a name is asked with: the module, the context and whether stored
// payment-currency amounts stay unconverted.
struct TKLVZapytanieNazwy {
    TDmKLVWydrukDok& Modul;
    int Kontekst;
    bool BezPrzeliczenia;
    const AnsiString& Nazwa;       // the working name (upper case, trimmed)
    std::string_view NazwaPodana;  // as the caller wrote it, for the error
    TKLVTypDokumentu& Typy;
    // The printed document's type (there is one).
    int TypDok();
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
        // The first entry of a name is the one that counts.
        FCale.emplace(ANazwa, FNazwy.size() - 1);
    }
    void DodajPrefiks(const AnsiString& APrefiks, std::function<long double(TKLVZapytanieNazwy&)> AWartosc) {
        FNazwy.push_back({APrefiks, std::move(AWartosc), true});
        FPrefiksy.push_back(FNazwy.size() - 1);
    }
    // The first entry that matches; null when none does.
    const TKLVNazwaZmiennej* Znajdz(std::string_view ANazwa) const {
        const auto cala = FCale.find(ANazwa);
        const size_t przed = cala != FCale.end() ? cala->second : FNazwy.size();
        // A prefix rule listed before the whole name wins.
        for (size_t i : FPrefiksy) {
            if (i > przed) break;
            const AnsiString& p = FNazwy[i].Nazwa;
            if (ANazwa.size() > p.size() - 1 && ANazwa.compare(0, p.size(), p) == 0) return &FNazwy[i];
        }
        return przed < FNazwy.size() ? &FNazwy[przed] : nullptr;
    }
    const std::vector<TKLVNazwaZmiennej>& Nazwy() const { return FNazwy; }

private:
    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view ANazwa) const { return std::hash<std::string_view>()(ANazwa); }
    };
    std::vector<TKLVNazwaZmiennej> FNazwy;
    // Whole name -> its first entry; the prefix rules' entries in order.
    std::unordered_map<AnsiString, size_t, THash, std::equal_to<>> FCale;
    std::vector<size_t> FPrefiksy;
};

// The rights guard of a name: a missing right clears the module's
// amounts-allowed flag and the name still gives its value. The rights are
// read at every call.
void StrazKwot(TKLVZapytanieNazwy& AZapytanie, bool AScisle);
// Error 4009 with the name as the caller wrote it.
[[noreturn]] void NieznanaNazwaZmiennej(std::string_view ANazwa);

// The name sets, built once in their testing order.
const TKLVZbiorNazw& ZbiorNazwDokumentu();
const TKLVZbiorNazw& ZbiorNazwStawki();
const TKLVZbiorNazw& ZbiorNazwRozliczenia();
const TKLVZbiorNazw& ZbiorNazwPozycji();
const TKLVZbiorNazw& ZbiorNazwDoZaplaty();
const TKLVZbiorNazw& ZbiorNazwWierszaCennika();
const TKLVZbiorNazw& ZbiorNazwCennika();
