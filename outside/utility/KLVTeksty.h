#pragma once
// The string-list functions of the utility package.

#include "platform/TStrings.h"
#include "platform/Text.h"

// Empties AList and fills it with the fields of AText split at every
// ASeparator, each trimmed of blanks. An empty or blank text gives no field
// (as the library's field parser does); an empty field between two
// separators counts, one after a last separator does not. Returns the number
// of fields.
int PodzielTekst(const AnsiString& AText, char ASeparator, TStrings* AList);
