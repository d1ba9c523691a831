#pragma once
// The currency list's lookup of the euro.
#include "platform/Text.h"

class TDmKLVWDWykazy;

class TDmKLVListaWalut {
public:
    // The id of the currency with code EUR; -1 when there is none.
    static int NaprawiajEURO(TDmKLVWDWykazy* AWykazy);
};
