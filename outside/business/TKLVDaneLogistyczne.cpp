/*
 * Adds a name to a dictionary table unless it is there already: both public methods pass their
 * table to Dodaj, which counts the matching rows through FBaza and inserts when there are none.
 */
#include "outside/business/TKLVDaneLogistyczne.h"

#include "library/foundation/TxTools.h"
#include "outside/business/detail/Zapytania_p.h"
#include "outside/connection/TKLVBazaDanych.h"

void TKLVDaneLogistyczne::DodajRodzajWysylkiJesliNieIstnieje(const AnsiString& ANazwa) {
    Dodaj("RodzajWysylki", ANazwa);
}

void TKLVDaneLogistyczne::DodajKurieraJesliNieIstnieje(const AnsiString& ANazwa) { Dodaj("Kurier", ANazwa); }

void TKLVDaneLogistyczne::Dodaj(const AnsiString& ATabela, const AnsiString& ANazwa) {
    // One converted text serves both the lookup and the insert.
    const AnsiString nazwa = TxTools(ANazwa).ToDBField(100);
    if (klv_detail::JednaLiczba(FBaza, "select count(*) as Ile from " + ATabela + " where Nazwa = " + nazwa, "Ile", 0) >
        0)
        return;
    FBaza->WstawZNowymId(ATabela, "Id", "Nazwa", nazwa);
}
