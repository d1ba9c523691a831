#pragma once
// The addresses and secrets of the outside services that the network clients
// talk to. They are settings, never literals at the call sites: the exchange
// configuration fills them at start-up and the tests point them at stand-ins
// on the loopback interface. Every address is HTTPS by default, because the
// import trusts these answers for a customer's tax status and a plain answer
// can be forged on the way.
//
// One process-wide copy; readers take a snapshot, so a change made while a
// lookup runs applies from the next lookup on.

#include "platform/Text.h"

struct TKLVUstawieniaSieci {
    AnsiString AdresVIES;           // VIES endpoint
    AnsiString AdresOpisuVIES;      // VIES service description
    AnsiString AdresTIN;            // TIN-check endpoint
    AnsiString AdresOpisuTIN;       // TIN-check service description
    AnsiString KontaktVIES;         // contact e-mail address named in the VIES hints
    AnsiString AdresWykazu;         // VAT register, production origin (no trailing slash)
    AnsiString AdresWykazuTestowy;  // VAT register, test origin (with a trailing slash)
    AnsiString AdresRejestru;       // business-register service address
    AnsiString KluczRejestru;       // business-register user key; empty until configured, never logged
    // Certificate authorities that vouch for the servers: a bundle file or a
    // folder; empty means the system's store. Certificates are always verified.
    AnsiString PlikCA;
    AnsiString KatalogCA;

    static TKLVUstawieniaSieci Domyslne();
    static TKLVUstawieniaSieci Biezace();
    static void Ustaw(const TKLVUstawieniaSieci& Ustawienia);
};
