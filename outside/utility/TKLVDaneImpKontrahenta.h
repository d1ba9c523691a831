#pragma once
// The customer data that a tax-number lookup fills: what the EU VAT-number
// service or the national VAT register know of a taxpayer, with the verdicts
// and the texts of the last lookup. A plain copyable record.

#include <map>

#include "platform/SysUtils.h"
#include "platform/Text.h"

struct TKLVDaneImpKontrahenta {
    AnsiString NIP;       // tax number as given
    AnsiString KodKraju;  // two-letter country code of a foreign number
    AnsiString Nazwa;     // taxpayer name
    AnsiString Ulica;     // street, or the whole address where the service gives one text
    AnsiString Miasto;
    AnsiString KodPocztowy;
    AnsiString NrDomu;
    AnsiString NrLokalu;
    // Bank account number to its 1-based position in the answer.
    std::map<AnsiString, int> RachunkiBankowe;
    bool Znaleziony = false;        // the service knows the number
    bool DanePobrane = false;       // the service returned the taxpayer's data
    int Wazny = 0;                  // 1 when the EU service says the number is valid
    int StatusVAT = 0;              // 0 not registered, 1 active, 2 exempt
    TDateTime DataWykreslenia = 0;  // removal from the register, 0 when none
    AnsiString Komunikat;           // error and hint texts of the last lookup
    int KodHTTP = 0;                // HTTP status of the last register query
    // Where KodKraju came from: 0 with the number, 1 the customer card,
    // any other value the company settings.
    int ZrodloKoduKraju = 0;

    void Czysc() { *this = TKLVDaneImpKontrahenta(); }
};
