#pragma once
// The member states of the European Union and the Polish tax number, as the
// order import needs them when it creates a customer: is the customer Polish,
// does it live in another member state, and is its Polish tax number (NIP)
// well formed. Everything here is answered from fixed lists and the number's
// check digit; no outside service is asked.

#include <memory>

#include "platform/Text.h"

class TStringList;

class TSkIntKrajeUE {
public:
    TSkIntKrajeUE();
    ~TSkIntKrajeUE();
    TSkIntKrajeUE(const TSkIntKrajeUE&) = delete;
    TSkIntKrajeUE& operator=(const TSkIntKrajeUE&) = delete;

    // Poland by its name or its code, both trimmed and compared without
    // regard to case; false when both are empty.
    bool CzyPolska(const AnsiString& Nazwa, const UnicodeString& Kod) const;
    // Another member state by its name or its code; Poland gives false.
    bool CzyKrajUE(const AnsiString& Nazwa, const UnicodeString& Kod) const;
    // The check digit of a Polish tax number: ten digits, optionally after an
    // upper-case "PL", blanks and dashes anywhere. The system's one copy of
    // the rule: every tax-number check of the system asks here.
    static bool SprawdzNipPL(const AnsiString& Nip);

    const TStringList& GetNazwy() const { return *Nazwy; }
    const TStringList& GetKody() const { return *Kody; }

    const AnsiString NazwaPolski;
    const AnsiString KodPolski;

private:
    void WypelnijListy();

    std::unique_ptr<TStringList> Nazwy;  // Polish names, lower case
    std::unique_ptr<TStringList> Kody;   // two-letter codes, same order
};
