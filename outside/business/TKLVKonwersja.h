#pragma once
// Code-set conversion of the business objects, with their numbering of
// code sets: 0 Windows-1250, 1 code page 852, 2 Mazovia, 3 plain ASCII,
// 7 UTF-8, 8 ISO 8859-2.

#include "platform/Text.h"

class TKLVKonwersja {
public:
    // Converts AText in place from one code set to another; a character the
    // target lacks becomes '?'. An unknown code set leaves the text as it is
    // and returns false.
    static bool KonwertujPLString(AnsiString& AText, int AZ, int ADo);
};
