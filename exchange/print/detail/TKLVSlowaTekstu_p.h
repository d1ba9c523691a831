#pragma once
// The text resolver's keyword table entries and what a keyword's handler
// works on, shared by the files that add keywords to the table.
#include <vector>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVTekstPola.h"
#include "platform/Text.h"

class TDmKLVDokument;
class TDmKLVKontrahent;

struct TKLVSlowo;

using TKLVFlagiRozwiniecia = TDmKLVWydrukDok::TFlagiRozwiniecia;

struct TKLVSlowo;

// What a keyword's handler works on.
struct TKLVKontekstSlowa {
    TDmKLVWydrukDok& Modul;
    const TKLVTekstPola& Zrodlo;
    const AnsiString& Tekst;  // Zrodlo.Tekst
    int& Pozycja;             // on the keyword's last character
    TKLVTekstPola& Wynik;
    TKLVFlagiRozwiniecia& Flagi;
    bool Zagniezdzony;
    bool Format;
    const TKLVSlowo& Slowo;

    TDmKLVDokument* Dok() const { return Modul.FDokument; }
    void Dopisz(const AnsiString& AWartosc) { Wynik.DopiszWartosc(AWartosc); }

    // The block after the "{" at Pozycja, braces of template text nested;
    // the position ends on its "}" or on the text's last character.
    TKLVTekstPola CzytajBlok() {
        TKLVTekstPola tresc;
        int glebokosc = 0;
        const int dlugosc = static_cast<int>(Tekst.size());
        for (;;) {
            ++Pozycja;
            if (Pozycja >= dlugosc) {
                --Pozycja;
                break;
            }
            const char c = Tekst[static_cast<size_t>(Pozycja)];
            const bool wartosc = Zrodlo.CzyWartosc(Pozycja);
            if (!wartosc && c == '{') {
                ++glebokosc;
            } else if (!wartosc && c == '}') {
                if (glebokosc == 0) break;
                --glebokosc;
            }
            tresc.DopiszZnak(c, wartosc);
        }
        return tresc;
    }

    // The block expanded as nested text; the three row flags reach the
    // caller's when it passes them. Inside a block no keyword opens a block
    // of its own, so a template's nesting never drives the recursion deeper
    // than this one call.
    TKLVTekstPola RozwinBlok(bool* AMaPolaVat, bool* AMaPolaPozycji, bool* AMaPolaRozliczen) {
        const TKLVTekstPola tresc = CzytajBlok();
        TKLVTekstPola wynik;
        TKLVFlagiRozwiniecia wewnetrzne;
        bool obsluzono = false;
        Modul.RozwinTekst(wynik, tresc, wewnetrzne, true, obsluzono);
        if (AMaPolaVat != nullptr && wewnetrzne.MaPolaVat) *AMaPolaVat = true;
        if (AMaPolaPozycji != nullptr && wewnetrzne.MaPolaPozycji) *AMaPolaPozycji = true;
        if (AMaPolaRozliczen != nullptr && wewnetrzne.MaPolaRozliczen) *AMaPolaRozliczen = true;
        return wynik;
    }
    TKLVTekstPola RozwinBlokZFlagami() {
        return RozwinBlok(&Flagi.MaPolaVat, &Flagi.MaPolaPozycji, &Flagi.MaPolaRozliczen);
    }
};

using TKLVObslugaSlowa = void (*)(TKLVKontekstSlowa&);

// How a record keyword is written back for its band.
enum class TKLVZapisSlowa {
    Brak,        // not a record keyword
    Zwykly,      // "%" and the keyword (and "Format" when used)
    Argumenty,   // ... and its argument read up to its ")"
    Wyrazenie,   // ... read by the reader of two expressions (4014)
    KodyTowaru,  // ... read by the goods-code reader
};

struct TKLVSlowo {
    AnsiString Nazwa;
    bool Format = false;
    bool TylkoNaZewnatrz = false;
    TKLVObslugaSlowa Obsluga = nullptr;
    int Arg = 0;
    // A customer keyword: the customer record it reads (then the keyword
    // is the prefix of the record's field names).
    TDmKLVKontrahent* TDmKLVWydrukDok::*Kontrahent = nullptr;
    // Of a record keyword: how it is written back, the flag it sets and
    // whether it belongs to the price list (else to the document).
    TKLVZapisSlowa Zapis = TKLVZapisSlowa::Brak;
    bool TDmKLVWydrukDok::TFlagiRozwiniecia::*Flaga = nullptr;
    bool Cennika = false;
    bool Maskowany = false;
    // When set and false for the printout, the keyword is not recognised.
    bool (*Warunek)(const TDmKLVWydrukDok&) = nullptr;
};

// The document-level keywords of people, accounts, payment and currency,
// appended to ASlowa in their testing order.
void DodajSlowaOsobIPlatnosci(std::vector<TKLVSlowo>& ASlowa);
// The person, reason, correction, receipt and document-text keywords, from
// "Osoba" to "DotyczyDok".
void DodajSlowaKorektIParagonow(std::vector<TKLVSlowo>& ASlowa);
// The flight, receipt-number, country, production, interest and discount
// keywords, from "Lotnisko" to "RbProc".
void DodajSlowaLotowIProdukcji(std::vector<TKLVSlowo>& ASlowa);
// The captions of the free texts, "Tekst10Opis" to "Tekst1Opis".
void DodajOpisyTekstow(std::vector<TKLVSlowo>& ASlowa);
