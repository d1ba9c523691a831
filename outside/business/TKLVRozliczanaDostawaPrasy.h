#pragma once
// A press delivery that a return of unsold press settles: the delivery
// document's number and date, and the issue number and supplement of the
// delivered position. A printout keeps the deliveries it has looked up in a
// list of its own, so that each is read once.
#include <vector>

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;

struct TKLVRozliczanaDostawaPrasy {
    int SklepId = -1;
    int DokId = -1;
    int Kolejnosc = -1;
    AnsiString NrDostawy;
    TDateTime DataDostawy = 0;
    int NrWydania = 0;
    AnsiString Dodatek;

    // The delivery ADokId (of shop ASklepId's documents when ASklepId >= 0,
    // else a central one) with its position AKolejnosc: from AList when
    // there, else read and added to it. False (the outputs untouched) when
    // the database holds no such document. AOpcje is accepted for the
    // callers' sake. A failed read raises.
    static bool ZnajdzLubDodaj(std::vector<TKLVRozliczanaDostawaPrasy>* ALista, TDmKLVWDWykazy* AWykazy, int ASklepId,
                               int ADokId, int AKolejnosc, AnsiString& ANrDostawy, TDateTime& ADataDostawy,
                               int& ANrWydania, AnsiString& ADodatek, int AOpcje);
};
