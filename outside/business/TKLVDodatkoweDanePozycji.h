#pragma once
// The additional data of a document position: its excise values, one per
// excise group the goods falls into, and the loader that reads them for
// every position of a document (tables PozDokAkcyza, SklepPozDokAkcyza for
// a shop's copy, with the groups of GrupaAkcyzowa).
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
