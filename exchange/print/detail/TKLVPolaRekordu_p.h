#pragma once
// The record-field resolvers' common ground: what a keyword's handler
// works on, a keyword of a resolver's table, and the goods-field values
// that the lines, the price list and the packaging settlement print alike.
#include <functional>
#include <vector>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVTekstPola.h"
#include "platform/Text.h"

class TKLVBuforTowarow;
class TMPrintField;

struct TKLVKontekstRekordu {
    TDmKLVWydrukDok& Modul;
    const TKLVTekstPola& Zrodlo;
    const AnsiString& Tekst;  // Zrodlo.Tekst
    int& Pozycja;             // on the keyword's last character
    TKLVTekstPola& Wynik;
    bool Format;
    TMPrintField* Pole;
    int Nr;     // the record's number (the line number of the lines)
    int TowId;  // the goods the buffer stands on (-1: none)
    int Glebokosc;

    TDmKLVPozycjeDok& Poz() const { return *Modul.GetPozycje(); }
    AnsiString TekstPoz(int AZnaczenie) const;
    TKLVBuforTowarow& Bufor() const;
    AnsiString Towar(const char* APole) const;
    void Dopisz(const AnsiString& AWartosc) { Wynik.DopiszWartosc(AWartosc); }
    // Five position keywords replace everything built so far for the field.
    void Zastap(const AnsiString& AWartosc) {
        Wynik.Wyczysc();
        Wynik.DopiszWartosc(AWartosc);
    }
    // One expression of the record under AKontekst; false when a value it
    // uses is withheld from the user.
    bool Wyrazenie(int AKontekst, long double& AWartosc);
    // The block after the "{" at Pozycja, expanded as nested text.
    TKLVTekstPola RozwinBlok(bool& AMaPolaPozycji);
    // AZrodlo scanned with ASlowa into the field as it stands, one block
    // level deeper.
    void RozwinWPolu(const std::vector<struct TKLVSlowoRekordu>& ASlowa, const TKLVTekstPola& AZrodlo);
};

struct TKLVSlowoRekordu {
    AnsiString Nazwa;
    bool Format;
    std::function<void(TKLVKontekstRekordu&)> Obsluga;
};
using TKLVSlowaRekordu = std::vector<TKLVSlowoRekordu>;

// The goods fields of the buffer's current goods.
namespace polarekordu {
void KodBezWagi(TKLVKontekstRekordu& k, bool AWyrownaj);
void Kategoria(TKLVKontekstRekordu& k);
void Kody(TKLVKontekstRekordu& k, int ATowId);
// The article name, or the goods name when it is blank.
void NazwaArtykulu(TKLVKontekstRekordu& k);
}  // namespace polarekordu
