#pragma once
// Private to the configuration's files.

#include "platform/Text.h"

// A whole number in decimal (blanks before it, a sign); false for any other
// text and for one beyond 32 bits.
bool CzytajLiczbeCalkowita(const AnsiString& Tekst, int& Wynik);
