#pragma once
// The receipts behind a document: their numbers and the other print data
// that a printout of a receipt-settling document shows.

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVDokument;

// The receipt data a position keeps in its text 11: seven fields separated
// by ";", the flag, two numbers, the receipt number, the receipt's date as
// 17 digits yyyymmddhhnnsszzz, the system number and the fiscal number.
// False (the outputs unchanged) for a text of another shape.
bool DekodujDanePozycjiPar(int& AFlaga, int& ANumer1, int& ANumer2, AnsiString& ANrParagonu, TDateTime& AData,
                           AnsiString& ANrSystemowy, AnsiString& ANrFiskalny, const AnsiString& ATekst);

class TKLVPozycjeParagonow {
public:
    // Fills the receipt numbers (ANumery), the receipt dates (ADaty) and the
    // cash registers (AKasy) of the receipts ADokument settles, each a
    // comma-separated text; empty when it settles none.
    static void UstalNrPargonowIInneDaneDoWyruku(TDmKLVDokument* ADokument, AnsiString& ANumery, AnsiString& ADaty,
                                                 AnsiString& AKasy);
};
