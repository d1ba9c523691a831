#pragma once
// The expressions a printout has parsed, each kept once by its text with the
// names it holds looked up in the name set of every context it has been
// evaluated in. A template prints the same fields for every page, copy and
// row, and the parse and the name lookups cost more than the values they
// find.
//
// What is kept depends on nothing but the text: the key is the whole
// expression up to and with the ")" that closes it, so a field whose text
// changes asks for another expression, and the name sets are built once for
// the program. Everything that depends on the printout or the document is
// asked at every evaluation as before: whether there is a document, its
// type, the rights, the values themselves.
//
// Nothing is ever dropped while the module lives (an evaluation may hold an
// expression while one of its names evaluates another); past the limits the
// expressions are parsed every time, as template text from outside may hold
// any number of them.
#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exchange/print/TKLVElementWyrazenia.h"
#include "platform/Text.h"

class TKLVZbiorNazw;
struct TKLVNazwaZmiennej;

// A name of an expression as one context resolves it.
struct TKLVNazwaWKontekscie {
    // Null: the context has no names.
    const TKLVZbiorNazw* Zbior = nullptr;
    // Null: the set does not know the name.
    const TKLVNazwaZmiennej* Wpis = nullptr;
    // The context the entry is asked in: the document's for a position
    // band's "HDR_" name.
    int Kontekst = 0;
    // The working name the entry is asked with (trimmed, upper case; the
    // rest after "HDR_" for a name reached through it).
    AnsiString Nazwa;
    bool PrzezNaglowek = false;
    // Through "HDR_": the rest as the working name held it, which an error
    // names.
    AnsiString NazwaPodana;
};

// ANazwa as context AKontekst resolves it (TDmKLVWydrukDokWartoscPola.cpp).
TKLVNazwaWKontekscie RozwiazNazwe(std::string_view ANazwa, int AKontekst);

struct TKLVWyrazenieParsowane {
    // The expression after the position it was read from, with its ")": the
    // items' names are views of this text.
    AnsiString Tekst;
    std::vector<TKLVElementWyrazenia> Elementy;
    int Ilosc = 0;

    // The names resolved in context AKontekst, one per item (a number's
    // entry unused), made at the first evaluation in that context; null for
    // a context outside the contexts the resolver has.
    const std::vector<TKLVNazwaWKontekscie>* NazwyWKontekscie(int AKontekst) const;

private:
    static constexpr int Kontekstow = 32;
    // Made once per context and never changed after: an evaluation keeps
    // its context's names while a nested one may resolve another context.
    mutable std::array<std::unique_ptr<const std::vector<TKLVNazwaWKontekscie>>, Kontekstow> FNazwy;
};

class TKLVPamiecWyrazen {
public:
    // The expression kept under exactly this text; null when none is.
    const TKLVWyrazenieParsowane* Znajdz(std::string_view ATekst) const {
        const auto found = FWyrazenia.find(ATekst);
        return found != FWyrazenia.end() ? found->second.get() : nullptr;
    }
    // Takes AWyrazenie over and keeps it under its text; null, and
    // AWyrazenie left with the caller, past the limits.
    const TKLVWyrazenieParsowane* Zachowaj(std::unique_ptr<TKLVWyrazenieParsowane>& AWyrazenie) {
        if (FWyrazenia.size() >= MaksWyrazen || FZnakow + AWyrazenie->Tekst.size() > MaksZnakow) return nullptr;
        FZnakow += AWyrazenie->Tekst.size();
        const std::string_view klucz = AWyrazenie->Tekst;
        return FWyrazenia.emplace(klucz, std::move(AWyrazenie)).first->second.get();
    }
    size_t Ilosc() const { return FWyrazenia.size(); }

    static constexpr size_t MaksWyrazen = 4096;
    static constexpr size_t MaksZnakow = 256 * 1024;

private:
    // Keyed by a view of the kept expression's own text.
    std::unordered_map<std::string_view, std::unique_ptr<TKLVWyrazenieParsowane>> FWyrazenia;
    size_t FZnakow = 0;
};
