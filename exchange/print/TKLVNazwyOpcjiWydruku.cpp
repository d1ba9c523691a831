/*
 * Each function maps an option number to a Polish name and passes it, with a translation key, to
 * TekstWydruku; numbers without a case of their own share the default name.
 */
#include "exchange/print/TKLVNazwyOpcjiWydruku.h"

#include "exchange/print/detail/TekstWydruku_p.h"

namespace {}  // namespace

// The parameter is unsigned, so a caller's -1 arrives as a huge number and lands in default, just
// as 0 or 6 does.
AnsiString NazwaPoziomuCennika(unsigned APoziom) {
    switch (APoziom) {
        case 1: return TekstWydruku("return_00001", "detaliczna");
        case 2: return TekstWydruku("return_00002", "hurtowa");
        case 3: return TekstWydruku("return_00003", "nocna");
        case 4: return TekstWydruku("return_00004", "dodatkowa");
        case 5: return TekstWydruku("NazwaPozreturn", "zakupu na dokumencie");
        default: return TekstWydruku("return", "sprzedaży na dokumencie");
    }
}

AnsiString NazwaWydrukuRemanentu(int AOpcja) {
    switch (AOpcja) {
        case 0: return TekstWydruku("NazwaWydreturn", "TYLKO MANKO");
        case 1: return TekstWydruku("NazwaWydreturn_00001", "TYLKO SUPERATA");
        case 2: return TekstWydruku("NazwaWydreturn_00002", "NIEZGODNOŚCI");
        default: return TekstWydruku("NazwaWydreturn_00003", "WSZYSTKIE POZYCJE");
    }
}

AnsiString NazwaWydrukuNiezerowych(int AOpcja) {
    switch (AOpcja) {
        case 0: return TekstWydruku("NazwaWydreturn_00004", "NIE");
        case 2: return TekstWydruku("NazwaWydreturn_00006", "TAK z Nadwyżkami");
        // Option 1 ends here, as does any number other than 0 and 2.
        default: return TekstWydruku("NazwaWydreturn_00005", "TAK");
    }
}
