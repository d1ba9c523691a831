#pragma once
// The assortment record module's lookup by name.
#include "platform/Text.h"

class TDmKLVWDWykazy;

class TDmKLVAsortyment {
public:
    // The first assortment (by id) of exactly that name; -1 when none.
    static int ZnajdzAsortymentWgNazwy(TDmKLVWDWykazy* AWykazy, const AnsiString& ANazwa);
};
