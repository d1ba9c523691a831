// An order file's bytes on their way to the parser: the line ends dropped
// (a value spread over two lines is read joined), and in a file declared
// UTF-8 every byte that is no part of a well-formed character marked with
// its position in the file. The conversion would make such a byte a silent
// "?"; marked, it refuses the order whose value holds it, with the position
// in its reason, and leaves the other orders of the file alone.
#include <algorithm>

#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"

namespace {

// A marker is the control character SUB, the byte's position in decimal and
// SUB again. SUB has no place in an XML text, so a raw one is marked as well
// and no marker can come from the shop.
constexpr char Znacznik = '\x1A';

bool CzyKoniecLinii(char Znak) { return Znak == '\r' || Znak == '\n' || Znak == '\0'; }

bool ZaczynaUtf16(const std::string& Bajty) {
    return Bajty.rfind("\xFF\xFE", 0) == 0 || Bajty.rfind("\xFE\xFF", 0) == 0;
}

bool BajtDoZnaczenia(const std::string& Bajty, size_t I) {
    return Bajty[I] == Znacznik || DlugoscZnakuUtf8(Bajty, I) == 0;
}

size_t PierwszyDoZnaczenia(const std::string& Bajty) {
    for (size_t i = 0; i < Bajty.size();) {
        // Nearly every byte of an order file is ASCII, where only the marker
        // itself is to be marked; a character's length is worked out once.
        const unsigned char bajt = static_cast<unsigned char>(Bajty[i]);
        if (bajt < 0x80) {
            if (Bajty[i] == Znacznik) return i;
            ++i;
            continue;
        }
        const int dlugosc = DlugoscZnakuUtf8(Bajty, i);
        if (dlugosc == 0) return i;
        i += static_cast<size_t>(dlugosc);
    }
    return std::string::npos;
}

// The text with the line ends dropped and each bad byte from the first,
// APierwszy (npos: none), replaced by its marker. A file without a bad byte
// (the usual one) is changed in place, so it is never held twice.
std::string PrzygotujBajty(std::string Bajty, size_t APierwszy) {
    if (APierwszy == std::string::npos) {
        Bajty.erase(std::remove_if(Bajty.begin(), Bajty.end(), CzyKoniecLinii), Bajty.end());
        return Bajty;
    }
    std::string wynik;
    wynik.reserve(Bajty.size() + 16);
    for (size_t i = 0; i < Bajty.size();) {
        if (CzyKoniecLinii(Bajty[i])) {
            ++i;
            continue;
        }
        if (i >= APierwszy && BajtDoZnaczenia(Bajty, i)) {
            wynik += Znacznik + std::to_string(i) + Znacznik;
            ++i;
            continue;
        }
        const size_t dlugosc = static_cast<size_t>(std::max(1, DlugoscZnakuUtf8(Bajty, i)));
        wynik.append(Bajty, i, dlugosc);
        i += dlugosc;
    }
    return wynik;
}

// The position in the first marker of the text, or -1; every marker of the
// text becomes "?", as the conversion would have made the byte.
long long ZastapZnaczniki(AnsiString& Tekst) {
    long long pierwsza = -1;
    size_t i = 0;
    while ((i = Tekst.find(Znacznik, i)) != AnsiString::npos) {
        const size_t koniec = Tekst.find(Znacznik, i + 1);
        if (koniec == AnsiString::npos) break;
        if (pierwsza < 0) pierwsza = std::stoll(Tekst.substr(i + 1, koniec - i - 1));
        Tekst.replace(i, koniec - i + 1, 1, '?');
        ++i;
    }
    return pierwsza;
}

}  // namespace

bool XmlImport::ImportujBajty(std::string Bajty, bool& AOdrzucone) {
    // A UTF-16 file is refused whole by the text's reading; it is not marked.
    const bool znaczyc = Konfig->PolskieZnaki == KLV_ZNAKI_UTF8 && !ZaczynaUtf16(Bajty);
    const size_t pierwszy = znaczyc ? PierwszyDoZnaczenia(Bajty) : std::string::npos;
    std::string tekst = PrzygotujBajty(std::move(Bajty), pierwszy);
    // The orders' values are searched for markers only where one can be:
    // a byte was marked, or a character reference (its "&#" perhaps joined
    // across a line end just dropped) may write the marker's character.
    FZnaczoneBajty = znaczyc && (pierwszy != std::string::npos || tekst.find("&#") != std::string::npos);
    const bool wynik = ImportujTekst(std::move(tekst), AOdrzucone);
    FZnaczoneBajty = false;
    return wynik;
}

bool XmlImport::OdrzucBledneBajty(TQXmlNode& Zamowienie) {
    if (!FZnaczoneBajty) return false;
    // Walked with a stack of its own: the order's depth is the shop's.
    long long pierwsza = -1;
    AnsiString element;
    std::vector<TQXmlNode*> stos{&Zamowienie};
    while (!stos.empty()) {
        TQXmlNode* wezel = stos.back();
        stos.pop_back();
        if (wezel->getValue().find(Znacznik) != AnsiString::npos) {
            AnsiString wartosc = wezel->getValue();
            const long long pozycja = ZastapZnaczniki(wartosc);
            wezel->setValue(wartosc);
            if (pierwsza < 0 || (pozycja >= 0 && pozycja < pierwsza)) {
                pierwsza = pozycja;
                element = wezel->getName();
            }
        }
        for (int i = wezel->getCount() - 1; i >= 0; --i) stos.push_back(&wezel->getNode(i));
    }
    if (pierwsza < 0) return false;
    Odrzuc(Zamowienie, Ansi("Wartość elementu ") + element +
                           Ansi(" nie jest poprawnym tekstem UTF-8: bajt na pozycji ") + IntToStr(pierwsza) +
                           Ansi(" pliku nie należy do żadnego znaku."));
    return true;
}
