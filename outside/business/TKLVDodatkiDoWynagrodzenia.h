#pragma once
// The supplements of a pay document (a payroll entry a payment settles):
// table DokDodatekWynagrodzenia, one row per supplement in order of Nr
// (SklepId -1: a central document), each with its description and amount.
#include "platform/Text.h"

class TDmKLVDokument;

class TKLVDodatkiDoWynagrodzenia {
public:
    // One line per supplement of ADokument, joined by LF: the descriptions,
    // or with AKwoty their amounts with two decimals ("1250,00"); empty
    // without supplements or without a document. The printed document
    // (ADrukowany) is accepted for the callers' sake. A failed read raises.
    static AnsiString TekstDodatkowDoWydruku(TDmKLVDokument* ADokument, TDmKLVDokument* ADrukowany, bool AKwoty);
};
