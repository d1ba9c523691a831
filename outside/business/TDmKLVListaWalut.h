#pragma once
// The currency list (table Waluta): id, code and name of every currency,
// and the lookup of the euro.
#include "outside/business/TDmKLVListaElementow.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;

class TDmKLVListaWalut : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaWalut, TDmKLVListaElementow)
    TDmKLVListaWalut(TComponent* AOwner, TDmKLVWDWykazy* AWykazy);

    // Which currencies the list holds; the stand-in holds all of them in
    // every mode.
    int Tryb = 0;
    // Moves onto the currency of that id; false (the position unchanged)
    // when the list has none. The second argument is accepted for the
    // callers' sake.
    bool ZnajdzElement(int AId, int AOpcja);

    // The id of the currency with code EUR; -1 when there is none.
    static int NaprawiajEURO(TDmKLVWDWykazy* AWykazy);

protected:
    AnsiString Zapytanie() const override { return "select WalId, Nazwa as Opis, Kod, Nazwa from Waluta"; }
    AnsiString DomyslneSortowanie() const override { return "WalId"; }
};
