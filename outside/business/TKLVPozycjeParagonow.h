#pragma once
// The receipts behind a document: their numbers and the other print data
// that a printout of a receipt-settling document shows.

#include "platform/Text.h"

class TDmKLVDokument;

class TKLVPozycjeParagonow {
public:
    // Fills the receipt numbers (ANumery), the receipt dates (ADaty) and the
    // cash registers (AKasy) of the receipts ADokument settles, each a
    // comma-separated text; empty when it settles none.
    static void UstalNrPargonowIInneDaneDoWyruku(TDmKLVDokument* ADokument, AnsiString& ANumery, AnsiString& ADaty,
                                                 AnsiString& AKasy);
};
