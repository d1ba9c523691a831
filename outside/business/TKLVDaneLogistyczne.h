#pragma once
// The logistics dictionary of the retail system: the shipping kinds
// (table RodzajWysylki) and the couriers (table Kurier), each a list of
// names.
#include "platform/Text.h"

class TKLVBazaDanych;

class TKLVDaneLogistyczne {
public:
    explicit TKLVDaneLogistyczne(TKLVBazaDanych* ABaza) : FBaza(ABaza) {}

    // Adds the name when the dictionary has none of exactly that name.
    void DodajRodzajWysylkiJesliNieIstnieje(const AnsiString& ANazwa);
    void DodajKurieraJesliNieIstnieje(const AnsiString& ANazwa);

private:
    void Dodaj(const AnsiString& ATabela, const AnsiString& ANazwa);

    TKLVBazaDanych* FBaza;
};
