#pragma once
// What a correction prints of the rates of its positions.
#include "platform/Text.h"

class TDmKLVDokument;

class TKLVPowodyKorekty {
public:
    // The VAT rate's name (NazwaStawkiVat) of ADokument's current position,
    // with the percent sign when AZeZnakiemProcentu; empty without a
    // current position.
    static AnsiString GetTekstStawkiDlaPozycjiDok(TDmKLVDokument* ADokument, bool AZeZnakiemProcentu);
};
