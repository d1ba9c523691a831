#pragma once
// The excise summary of a document: per excise group, how many positions
// bear excise in it and its value, as the printout's excise band lists them.
#include <vector>

#include "platform/Text.h"

class TDmKLVPozycjeDok;

struct TKLVWartoscWGrupieAkcyzowej {
    int IdGrupy = -1;  // negative: the group of sets
    AnsiString Nazwa;
    AnsiString Kod;
    int IlePoz = 0;
    long double Wartosc = 0;

    // Adds the excise values that APozycje's positions carry (as
    // TKLVDodatkoweDanePozycji::WczytajWartosciAkcyzyDlaCalegoDokumentu left
    // them) to AGrupy, one entry per group in the order the groups first
    // appear, values rounded to 2 places after each addition; a position
    // counts once in each group it has a value in. Returns the number of
    // entries. The flag is accepted for the callers' sake.
    static int SpiszWartosciAkcyzyDlaGrupZPozycjiDokumentu(std::vector<TKLVWartoscWGrupieAkcyzowej>* AGrupy,
                                                           TDmKLVPozycjeDok* APozycje, bool AFlaga);
    // Empties the list (its entries are values, nothing more to free).
    static void WyczyscListeGrup(std::vector<TKLVWartoscWGrupieAkcyzowej>* AGrupy);
};
