#pragma once
// The additional data of a document position: its excise values, one per
// excise group the goods falls into, and the loader that reads them for
// every position of a document (tables PozDokAkcyza, SklepPozDokAkcyza for
// a shop's copy, with the groups of GrupaAkcyzowa); and the press and
// station data a position keeps in table PozDokDodatkowe (SklepId -1: a
// central document), with the press deliveries its returns settle in
// PozDokRozliczeniePartii.
#include <utility>
#include <vector>

#include "platform/Text.h"

class TDmKLVPozycjeDok;

// The excise group of one value: its id, code and name.
struct TKLVGrupaAkcyzowa {
    int Id = -1;
    AnsiString Kod;
    AnsiString Nazwa;
};

struct TKLVDodatkoweDanePozycji {
    std::vector<long double> WartosciAkcyzy;
    // The group of each value, where it was read with it.
    std::vector<TKLVGrupaAkcyzowa> GrupyAkcyzy;
    // 0: a press position of its own; another kind names data that does not
    // describe one issue (a position of a collective delivery).
    int Rodzaj = 0;
    // The issue number and the supplement as "number/supplement", the
    // supplement possibly empty ("12/" or "12").
    AnsiString NrWydaniaIDodatek;
    // The dispenser and hose a station's sale took fuel from.
    AnsiString Dystrybutor;
    AnsiString KodWeza;
    // The press deliveries a return position settles: the delivery's
    // document id and its position's number, in the order stored.
    std::vector<std::pair<int, int>> RozliczeniaPartii;

    int GetIleRozliczenPartii() const { return static_cast<int>(RozliczeniaPartii.size()); }
    int GetPrtDokId(int AIndeks) const { return RozliczeniaPartii.at(static_cast<size_t>(AIndeks)).first; }
    int GetKolejnosc(int AIndeks) const { return RozliczeniaPartii.at(static_cast<size_t>(AIndeks)).second; }
    // Splits "number/supplement": false (and 0 and empty) when the number
    // is not a whole number.
    static bool DekodujNrWydaniaIDodatek(int& ANrWydania, AnsiString& ADodatek, const AnsiString& ATekst);

    // The flag is accepted for the callers' sake.
    long double SumaWartosciAkcyzy(bool) const {
        long double suma = 0;
        for (long double w : WartosciAkcyzy) suma += w;
        return suma;
    }

    // Gives every position of APozycje its stored excise values (none for a
    // position without any) and returns their sum over the document, each
    // addition rounded to 2 places. ASklepId >= 0 reads shop ASklepId's copy
    // of document ADokId. A document not stored yet keeps the values its
    // positions carry and gets their sum. A failed read raises.
    static long double WczytajWartosciAkcyzyDlaCalegoDokumentu(TDmKLVPozycjeDok* APozycje, int ADokId, int ASklepId);
};

class TKLVBazaDanych;
struct TKLVPozycjaDok;
// Gives the positions of document ADokId (of shop ASklepId's copy when
// ASklepId >= 0), by their numbers, the press and station data stored for
// them; a position without a row keeps none. A failed read raises.
void WczytajDodatkoweDanePozycji(TKLVBazaDanych* ABaza, int ADokId, int ASklepId,
                                 std::vector<TKLVPozycjaDok>& APozycje);
