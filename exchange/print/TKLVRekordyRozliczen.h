#pragma once
// The records of the corrected-invoices and excise bands, as the print
// data preparation lists them for a document.
#include "outside/business/TKLVWartoscWGrupieAkcyzowej.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

struct TKLVDaneFakturyKorygowanej {
    bool JestInfo = false;
    AnsiString NrDok;
    TDateTime Data = 0;
    TDateTime DataReal = 0;
    bool GetCzyJestInfo() const { return JestInfo; }
};
