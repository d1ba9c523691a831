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

// The system number of a stored receipt reference: the system-number field
// of receipt data as DekodujDanePozycjiPar reads it, else the text itself,
// trimmed (a reference that is only the number).
AnsiString GetNumerSystemowyParagonu(const AnsiString& ATekst);

// The amounts paid at the cash desk for the receipts an invoice replaces,
// ten counters in hundredths kept as whole numbers separated by ";": cash,
// vouchers, cheque, card, three further forms, the foreign-currency sum,
// its value at home and one reserve. A missing or unreadable counter is 0.
void DekodujLicznikiPlatnosciDetNaFakturzeDoPar(int& AC1, int& AC2, int& AC3, int& AC4, int& AC5, int& AC6, int& AC7,
                                                int& AC8, int& AC9, int& AC10, const AnsiString& ATekst);

class TKLVPozycjeParagonow {
public:
    // Fills the receipt numbers (ANumery), the receipt dates (ADaty) and the
    // cash registers (AKasy) of the receipts ADokument settles, each a
    // comma-separated text; empty when it settles none.
    static void UstalNrPargonowIInneDaneDoWyruku(TDmKLVDokument* ADokument, AnsiString& ANumery, AnsiString& ADaty,
                                                 AnsiString& AKasy);
    // The unique cash-register numbers (text 253) of the receipts that
    // ADokument settles, comma-separated; empty when it settles none.
    static AnsiString UstalNrUnikatoweDlaZwrotuDoParagonu(TDmKLVDokument* ADokument);
};
