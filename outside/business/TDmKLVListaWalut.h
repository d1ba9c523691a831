#pragma once
// The currency list (table Waluta): id, code and name of every currency,
// and the lookup of the euro.
#include "outside/business/TDmKLVListaElementow.h"
#include "platform/SysUtils.h"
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
    // Mends a euro rate that reads 0: AKurs becomes the euro's rate in the
    // currency list when the list has a euro with a rate above 0 (AWalId,
    // AKod and ANazwa then name it, ANrTabeli and ADataKursu are cleared as
    // the list keeps no table); otherwise everything stays as it was. A
    // rate other than 0 is left alone. True when AKurs was mended.
    static bool NaprawiajEURO(TDmKLVWDWykazy* AWykazy, int& AWalId, AnsiString& AKod, AnsiString& ANazwa,
                              long double& AKurs, AnsiString& ANrTabeli, TDateTime& ADataKursu, bool& AZmieniony);

protected:
    AnsiString Zapytanie() const override { return "select WalId, Nazwa as Opis, Kod, Nazwa from Waluta"; }
    AnsiString DomyslneSortowanie() const override { return "WalId"; }
};
