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
    // The text a sale document of kind ATypDok prints for its rate 0: with
    // AOpcja5 set, "np." (the buyer settles the tax); else by the rate kind
    // AOpcja1: 1 "zw." (exempt), 2 "0% WDT" (a supply within the union), 3
    // "0% EKS" (an export); empty for another kind or a document that is no
    // sale (other than 33 to 38). AStawka and AFlaga are accepted for the
    // callers' sake.
    static AnsiString GetTekstStawki(int ATypDok, int AOpcja1, int AOpcja5, int AStawka, bool AFlaga);
};
