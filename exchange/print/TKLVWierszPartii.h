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
};
