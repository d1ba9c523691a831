#pragma once
// A goods item packed as the list's writer builds it, element by element in
// document order, straight from the goods tables: no node per element, no
// name copied per element, and the item's bytes go into one buffer whose
// capacity stays from item to item.
//
// The packed form: per element one byte of kind (a leaf, the opening or the
// closing of an element with children), then for a leaf or an opening two
// bytes of the name's number (TNazwyPakietow), and for a leaf the value's
// length in 7-bit groups and its bytes. An element whose content is added
// after it starts is written as an opening; when it ends with nothing inside
// it becomes a leaf of its value, as a node without children is written.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exchange/format/IElement.h"
#include "platform/Text.h"

namespace detail {

enum TRodzajPakietu : char { PakietLisc = 0, PakietOtwarcie = 1, PakietZamkniecie = 2 };

// The element names of the packed items by number, numbered in the order the
// builder first meets their elements, with the tags the lines are written
// with. A number names an element of the definition, not a text: two
// elements of one name get two numbers and the same tags.
class TNazwyPakietow {
public:
    struct TZnaczniki {
        std::string Nazwa;
        std::string Otwarcie;    // "<name>"
        std::string Zamkniecie;  // "</name>"
        bool Ascii = true;       // the name needs no code-set conversion
    };

    // Raises Exception past 65,535 names, which two bytes cannot number.
    uint16_t Numer(const IElement& Element) {
        // Asked for every element of every goods item: the element's own
        // number finds it at once unless another element shares that number.
        // The name is compared too, so that an element made where a freed one
        // lay never writes the freed one's name.
        const size_t id = static_cast<size_t>(Element.Id());
        if (id < FPoId.size()) {
            const uint16_t numer = FPoId[id];
            if (numer < FElementy.size() && FElementy[numer] == &Element && FZnaczniki[numer].Nazwa == Element.Nazwa())
                return numer;
        }
        return NowyNumer(Element);
    }
    const TZnaczniki& operator[](uint16_t Numer) const { return FZnaczniki[Numer]; }
    // Forgets every number; only while no packed item refers to them.
    void Wyczysc();

private:
    uint16_t NowyNumer(const IElement& Element);

    std::unordered_map<const IElement*, uint16_t> FNumery;
    std::vector<TZnaczniki> FZnaczniki;
    std::vector<const IElement*> FElementy;  // by number
    std::vector<uint16_t> FPoId;             // the last number given to an element of each element number
};

// An element being packed. The root is made on an item's buffer; each child
// is made by its parent and must be ended (Zamknij) or left out (Cofnij)
// before the parent adds the next. The value matters only when the element
// ends with nothing inside it.
class TWezelPakietu {
public:
    TWezelPakietu(std::string& Pakiet, TNazwyPakietow& Nazwy, const IElement& Element);
    TWezelPakietu(const TWezelPakietu&) = delete;
    TWezelPakietu& operator=(const TWezelPakietu&) = delete;
    TWezelPakietu(TWezelPakietu&&) = default;

    // A child without children of its own, with its value.
    void Lisc(const IElement& Element, std::string_view Wartosc);
    // A child whose content follows.
    TWezelPakietu Dziecko(const IElement& Element);
    void Zamknij();
    // Removes the element and everything added inside it.
    void Cofnij();

    void setValue(const AnsiString& Wartosc) { FWartosc = Wartosc; }
    void setValue(AnsiString&& Wartosc) { FWartosc = std::move(Wartosc); }
    const AnsiString& getValue() const { return FWartosc; }

private:
    void Naglowek(TRodzajPakietu Rodzaj, const IElement& Element);
    void DopiszWartosc(std::string_view Wartosc);

    std::string& FPakiet;
    TNazwyPakietow& FNazwy;
    size_t FPoczatek;
    AnsiString FWartosc;
};

// One element of a packed item as its reader meets it: the closing has no
// number and no value.
struct TElementPakietu {
    TRodzajPakietu Rodzaj;
    uint16_t Numer;
    std::string_view Wartosc;
};

// Reads a packed item element by element; Nastepny answers false at its end.
class TCzytnikPakietu {
public:
    explicit TCzytnikPakietu(std::string_view Pakiet) : FPakiet(Pakiet) {}
    bool Nastepny(TElementPakietu& Element);

private:
    std::string_view FPakiet;
    size_t FPozycja = 0;
};

}  // namespace detail
