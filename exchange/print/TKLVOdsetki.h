#pragma once
// One computed interest entry of an interest note: the interest band's
// record.
#include "platform/SysUtils.h"
#include "platform/Text.h"

struct TKLVOdsetki {
    int LpOdsetek = 0;
    long double Procent = 0;
    long double Zadluzenie = 0;
    long double Odsetki = 0;
    TDateTime DataOd = 0;
    TDateTime DataDo = 0;
    AnsiString NrDok;
    AnsiString Nazwa;
};
