#pragma once
// The cash-desk discount a receipt was given, as the receipt keeps it in one
// text: the discount's kind, the loyalty card's number, the number of the
// discount rule and the percentage, separated by ";".

#include "platform/Text.h"

class TDmKLVRabatyKasowe {
public:
    // False (the outputs emptied) for a text of fewer than four parts or
    // with an unreadable rule number or percentage.
    static bool Dekoduj(AnsiString& ARodzaj, AnsiString& ANrKarty, int& ANumer, long double& AProcent,
                        const AnsiString& ATekst);
};
