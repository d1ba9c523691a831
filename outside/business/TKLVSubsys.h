#pragma once
// The data an EDI subsystem leaves on a position (its text 15): four fields
// separated by ";", two texts and two integers.
#include "platform/Text.h"

class TKLVSubsys {
public:
    // False (the outputs unchanged) unless the text holds four fields, the
    // first not empty and the last two integers.
    static bool DekodujSubsysZEdi(AnsiString& ATekst1, AnsiString& ATekst2, int& AWartosc1, int& AWartosc2,
                                  const AnsiString& ADane);
};
