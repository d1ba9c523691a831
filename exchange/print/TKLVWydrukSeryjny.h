#pragma once
// The settings of a serial printout (several documents printed one after
// another): the caller owns the record; the template choice of the first
// document stores its answer here, and the following documents take it
// instead of asking again.
#include <array>

#include "library/foundation/TBrlList.h"
#include "platform/Text.h"

struct TKLVWydrukSeryjny {
    bool Zapisane = false;
    // The stored settings serve every following document.
    bool Powtarzaj = false;
    // The documents of the series, filled by the caller.
    TBrlSetOfIntegers Seria{100};
    // Copies of the printout's options of the same names.
    bool DrukBezPodgladu = false;
    bool OrientacjaUstalona = false;
    bool Poziomo = false;
    std::array<int, 4> Marginesy{-1, -1, -1, -1};
    int FormularzLewy = 0;
    int FormularzGorny = 0;
    int PoziomCennika = 0;
    bool TylkoRoznice = false;
    int RozniceRemanentu = 0;
    int TylkoNiezerowe = 0;
    bool Duplikat = false;
    // The band project chosen; empty after a cancelled choice.
    AnsiString PlikProjektu;
    bool Uzyte = false;
};

class TDmKLVWydrukDok;

// Stores the printout's current options and the project chosen, and marks
// the record stored.
void ZapiszUstawieniaSeryjne(TKLVWydrukSeryjny& ARekord, bool APowtarzaj, const TDmKLVWydrukDok& AWydruk,
                             const AnsiString& APlikProjektu);
// The stored options back into the printout (the record's own flags and
// project stay as they are).
void PrzywrocUstawieniaSeryjne(const TKLVWydrukSeryjny& ARekord, TDmKLVWydrukDok& AWydruk);
