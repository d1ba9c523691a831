#pragma once
// Own codes of goods: each configuration numbers its codes in a range
// (table NumeracjaKodow: a prefix, the next number, the last number and
// the least number of digits). A configuration without a row numbers
// "U" 00001 to 99999. A code that a goods item already has is skipped.
#include "platform/TComponent.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;

class TDmKLVListaKodowWazonych : public TComponent {
    BRL_CLASS(TDmKLVListaKodowWazonych, TComponent)
    // The flag is accepted for the callers' sake.
    TDmKLVListaKodowWazonych(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, bool AFlaga);

    // The next free own code of the configuration, taken at once; empty
    // when its range is used up.
    AnsiString GenerujKodWlasny(int AKonfiguracja);

private:
    TDmKLVWDWykazy* FWykazy;
};
