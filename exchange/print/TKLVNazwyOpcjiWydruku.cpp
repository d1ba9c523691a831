#include "exchange/print/TKLVNazwyOpcjiWydruku.h"

#include "library/foundation/TMLgTools.h"

namespace {

AnsiString Tekst(const char* AKlucz, const char* ADomyslny) {
    return UnicodeToAnsi(TMLgTools::GetString("KlvPrint_DKlvPrnD", AKlucz, 0, Utf8ToUtf16(ADomyslny)));
}

}  // namespace

AnsiString NazwaPoziomuCennika(unsigned APoziom) {
    switch (APoziom) {
        case 1: return Tekst("return_00001", "detaliczna");
        case 2: return Tekst("return_00002", "hurtowa");
        case 3: return Tekst("return_00003", "nocna");
        case 4: return Tekst("return_00004", "dodatkowa");
        case 5: return Tekst("NazwaPozreturn", "zakupu na dokumencie");
        default: return Tekst("return", "sprzedaży na dokumencie");
    }
}

AnsiString NazwaWydrukuRemanentu(int AOpcja) {
    switch (AOpcja) {
        case 0: return Tekst("NazwaWydreturn", "TYLKO MANKO");
        case 1: return Tekst("NazwaWydreturn_00001", "TYLKO SUPERATA");
        case 2: return Tekst("NazwaWydreturn_00002", "NIEZGODNOŚCI");
        default: return Tekst("NazwaWydreturn_00003", "WSZYSTKIE POZYCJE");
    }
}

AnsiString NazwaWydrukuNiezerowych(int AOpcja) {
    switch (AOpcja) {
        case 0: return Tekst("NazwaWydreturn_00004", "NIE");
        case 2: return Tekst("NazwaWydreturn_00006", "TAK z Nadwyżkami");
        default: return Tekst("NazwaWydreturn_00005", "TAK");
    }
}
