#include "exchange/app/session/NazwaUslugi.h"

#include <cstdio>

#include "platform/SysUtils.h"

namespace {

bool LiteraLubCyfra(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// What a unit name may carry besides letters and digits, but for the '\'
// that systemd escapes with and the system's paths take for a separator.
bool ZnakNazwy(unsigned char c) { return LiteraLubCyfra(c) || c == '_' || c == '-' || c == '.' || c == ':'; }

}  // namespace

AnsiString SufiksUslugi(const AnsiString& NazwaBazy) {
    AnsiString wynik = "_";
    for (unsigned char c : NazwaBazy) {
        // '_' itself is escaped too, so that no two names give one suffix.
        if (LiteraLubCyfra(c)) {
            wynik += static_cast<char>(c);
        } else {
            char kod[5];
            std::snprintf(kod, sizeof kod, "_x%02X", c);
            wynik += kod;
        }
    }
    return wynik;
}

AnsiString BladNazwyBazyUslugi(const AnsiString& NazwaBazy) {
    if (NazwaBazy.size() <= MaksDlugoscNazwyBazy) return AnsiString();
    return Ansi("Nazwa połączenia jest za długa na nazwę usługi (najwyżej ") +
           IntToStr(static_cast<int64_t>(MaksDlugoscNazwyBazy)) + Ansi(" znaków): ") + NazwaBazy;
}

bool CzyPoprawnySufiks(const AnsiString& Sufiks) {
    if (Sufiks.size() > MaksDlugoscSufiksu) return false;
    for (unsigned char c : Sufiks)
        if (!ZnakNazwy(c)) return false;
    return true;
}

bool CzyPoprawnaNazwaUslugi(const AnsiString& Nazwa) {
    // A unit's file name, ".service" included, has at most 255 bytes.
    if (Nazwa.empty() || Nazwa.size() + 8 > 255) return false;
    for (unsigned char c : Nazwa)
        if (!ZnakNazwy(c)) return false;
    return true;
}

AnsiString NazwaUslugiZSufiksem(const AnsiString& Sufiks) { return "FeldgateSrv" + Sufiks; }

AnsiString NazwaJednostki(const AnsiString& Sufiks) { return NazwaUslugiZSufiksem(Sufiks) + ".service"; }

AnsiString NazwaPlikuLogu(const AnsiString& Sufiks) { return "Feldgate" + Sufiks + ".log"; }
