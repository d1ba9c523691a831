#pragma once
// The batch of the print line being placed: on a batch sub-line of a
// position the lines-band handler points the printout at it.
#include "platform/SysUtils.h"
#include "platform/Text.h"

struct TKLVWierszPartii {
    TDateTime DataDostawy = 0;
    AnsiString NrDostawy;
    AnsiString NrPartii;
    TDateTime DataWaznosci = 0;
    AnsiString Dostawca;
    AnsiString NIPDostawcy;
    AnsiString DodOpis[4];
    // The batch's figures on this position: the quantity the position takes
    // from it, its stock before and after, its net purchase price, and what
    // was delivered of it and is still left.
    long double Ilosc = 0;
    long double StanPoczatkowy = 0;
    long double StanKoncowy = 0;
    long double CenaNettoZakupu = 0;
    long double Dostarczono = 0;
    long double Pozostalo = 0;
};
