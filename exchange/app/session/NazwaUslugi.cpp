#include "exchange/app/session/NazwaUslugi.h"

#include <cstdio>

namespace {

bool ZnakNazwy(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

AnsiString SufiksUslugi(const AnsiString& NazwaBazy) {
    AnsiString wynik = "_";
    for (unsigned char c : NazwaBazy) {
        if (ZnakNazwy(c)) {
            wynik += static_cast<char>(c);
        } else {
            char kod[5];
            std::snprintf(kod, sizeof kod, "_x%02X", c);
            wynik += kod;
        }
    }
    return wynik;
}

bool CzyPoprawnySufiks(const AnsiString& Sufiks) {
    for (unsigned char c : Sufiks)
        if (!ZnakNazwy(c)) return false;
    return true;
}

AnsiString NazwaUslugiZSufiksem(const AnsiString& Sufiks) { return "FeldgateSrv" + Sufiks; }

AnsiString NazwaJednostki(const AnsiString& Sufiks) { return NazwaUslugiZSufiksem(Sufiks) + ".service"; }

AnsiString NazwaPlikuLogu(const AnsiString& Sufiks) { return "Feldgate" + Sufiks + ".log"; }
