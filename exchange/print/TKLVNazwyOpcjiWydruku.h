#pragma once
// The display names of three print options, in the translation when one is
// loaded: the price level a price list prints, the stocktaking differences
// and whether only non-zero stock is printed.
#include "platform/Text.h"

// A negative level counts as level 0 (the document's own sale prices).
AnsiString NazwaPoziomuCennika(unsigned APoziom);
AnsiString NazwaWydrukuRemanentu(int AOpcja);
AnsiString NazwaWydrukuNiezerowych(int AOpcja);
