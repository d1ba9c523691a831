#pragma once
// The keywords of the text resolver in their testing order, as data: the
// first keyword that matches after a "%" wins, so a keyword must never
// stand after a keyword that begins it (a test holds the table to that).
#include <vector>

#include "platform/Text.h"

struct TKLVOpisSlowa {
    AnsiString Nazwa;
    bool Format = false;           // the Format form is tried first
    bool TylkoNaZewnatrz = false;  // not tried inside a block
    bool Warunkowe = false;        // recognised only on some document kinds
};

const std::vector<TKLVOpisSlowa>& SlowaKluczoweTekstu();

// The position resolver's keywords in their testing order.
const std::vector<AnsiString>& SlowaKluczowePozycji();
