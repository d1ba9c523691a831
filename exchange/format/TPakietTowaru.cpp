/*
 * Packs a tree of named elements into one flat byte string and reads it back in the same order. An
 * opening mark or a leaf starts with a kind byte and a two-byte name number, low byte first; a
 * leaf adds its length and value, and a closing mark is a single byte. The numbers mean something
 * only together with the name table that gave them, so that table must outlive the packed strings.
 */
#include "exchange/format/detail/TPakietTowaru_p.h"

#include "platform/Exception.h"

namespace detail {

namespace {
// The highest number given is 0xFFFE, which fits the two header bytes; 0xFFFF stays free to mark
// an unused slot in FPoId.
constexpr size_t NajwiecejNazw = 0xFFFF;
// Element numbers up to this find their names by index; larger ones (none in
// the built-in definitions) by the map alone.
constexpr int NajwiekszyIdWTablicy = 1 << 16;

bool Ascii(std::string_view Tekst) {
    for (unsigned char c : Tekst)
        if (c >= 0x80) return false;
    return true;
}
}  // namespace

uint16_t TNazwyPakietow::NowyNumer(const IElement& Element) {
    const std::string& nazwa = Element.Nazwa();
    auto znaleziony = FNumery.find(&Element);
    // An element whose name differs from the recorded one gets a new number; the old entry stays,
    // since strings already packed may carry it.
    if (znaleziony == FNumery.end() || FZnaczniki[znaleziony->second].Nazwa != nazwa) {
        if (FZnaczniki.size() >= NajwiecejNazw) throw Exception(Ansi("Za dużo nazw elementów listy towarów"));
        FZnaczniki.push_back({nazwa, "<" + nazwa + ">", "</" + nazwa + ">", Ascii(nazwa)});
        FElementy.push_back(&Element);
        znaleziony = FNumery.insert_or_assign(&Element, static_cast<uint16_t>(FZnaczniki.size() - 1)).first;
    }
    const int id = Element.Id();
    if (id >= 0 && id < NajwiekszyIdWTablicy) {
        if (static_cast<size_t>(id) >= FPoId.size()) FPoId.resize(static_cast<size_t>(id) + 1, NajwiecejNazw);
        FPoId[static_cast<size_t>(id)] = znaleziony->second;
    }
    return znaleziony->second;
}

void TNazwyPakietow::Wyczysc() {
    FNumery.clear();
    FZnaczniki.clear();
    FElementy.clear();
    FPoId.clear();
}

TWezelPakietu::TWezelPakietu(std::string& Pakiet, TNazwyPakietow& Nazwy, const IElement& Element)
    : FPakiet(Pakiet), FNazwy(Nazwy), FPoczatek(Pakiet.size()) {
    Naglowek(PakietOtwarcie, Element);
}

void TWezelPakietu::Naglowek(TRodzajPakietu Rodzaj, const IElement& Element) {
    const uint16_t numer = FNazwy.Numer(Element);
    const char naglowek[3] = {Rodzaj, static_cast<char>(numer & 0xFF), static_cast<char>(numer >> 8)};
    FPakiet.append(naglowek, sizeof naglowek);
}

void TWezelPakietu::DopiszWartosc(std::string_view Wartosc) {
    size_t dlugosc = Wartosc.size();
    // Seven bits a byte, lowest first, the top bit telling that more follow: 300 becomes 0xAC
    // 0x02. The loop runs at least once, so an empty value still gets its zero length byte.
    do {
        FPakiet += static_cast<char>((dlugosc & 0x7F) | (dlugosc > 0x7F ? 0x80 : 0));
        dlugosc >>= 7;
    } while (dlugosc);
    FPakiet.append(Wartosc);
}

void TWezelPakietu::Lisc(const IElement& Element, std::string_view Wartosc) {
    Naglowek(PakietLisc, Element);
    DopiszWartosc(Wartosc);
}

TWezelPakietu TWezelPakietu::Dziecko(const IElement& Element) { return TWezelPakietu(FPakiet, FNazwy, Element); }

void TWezelPakietu::Zamknij() {
    // Nothing beyond the three header bytes means no children: the opening mark is turned into a
    // leaf in place and FWartosc follows it.
    if (FPakiet.size() > FPoczatek + 3) {
        FPakiet += PakietZamkniecie;
        return;
    }
    FPakiet[FPoczatek] = PakietLisc;
    DopiszWartosc(FWartosc);
}

// Cuts the string back to where this node began, so everything packed beneath it goes too.
void TWezelPakietu::Cofnij() { FPakiet.resize(FPoczatek); }

bool TCzytnikPakietu::Nastepny(TElementPakietu& Element) {
    if (FPozycja >= FPakiet.size()) return false;
    Element.Rodzaj = static_cast<TRodzajPakietu>(FPakiet[FPozycja++]);
    Element.Wartosc = {};
    // A closing mark carries no number, so Numer still holds that of the element before.
    if (Element.Rodzaj == PakietZamkniecie) return true;
    Element.Numer = static_cast<uint16_t>(static_cast<unsigned char>(FPakiet[FPozycja]) |
                                          (static_cast<unsigned char>(FPakiet[FPozycja + 1]) << 8));
    FPozycja += 2;
    if (Element.Rodzaj == PakietOtwarcie) return true;
    size_t dlugosc = 0;
    for (int przesuniecie = 0;; przesuniecie += 7) {
        const auto b = static_cast<unsigned char>(FPakiet[FPozycja++]);
        dlugosc |= static_cast<size_t>(b & 0x7F) << przesuniecie;
        if (!(b & 0x80)) break;
    }
    // The value is a view into the packed bytes and lasts only as long as they do.
    Element.Wartosc = FPakiet.substr(FPozycja, dlugosc);
    FPozycja += dlugosc;
    return true;
}

}  // namespace detail
