/*
 * Turns outside text into log-ready text, byte by byte for system text and character by character
 * for UTF-8 names; both ways share one test for control bytes and one hex writer.
 */
#include "exchange/app/NazwaDoLogu.h"

#include "exchange/app/KonwersjaZnakow.h"
#include "platform/SysUtils.h"

namespace {

bool Sterujacy(unsigned char Bajt) { return Bajt < 0x20 || Bajt == 0x7F; }

void DopiszBajt(AnsiString& Wynik, unsigned char Bajt) {
    static const char cyfry[] = "0123456789ABCDEF";
    Wynik += "\\x";
    Wynik += cyfry[Bajt >> 4];
    Wynik += cyfry[Bajt & 15];
}

}  // namespace

AnsiString NazwaDoLogu(const AnsiString& Nazwa) {
    AnsiString wynik;
    wynik.reserve(Nazwa.size());
    for (const char znak : Nazwa) {
        const auto bajt = static_cast<unsigned char>(znak);
        if (Sterujacy(bajt)) DopiszBajt(wynik, bajt);
        else wynik += znak;
    }
    return wynik;
}

AnsiString NazwaDoLoguZBajtow(const std::string& Bajty) {
    AnsiString wynik;
    wynik.reserve(Bajty.size());
    for (size_t i = 0; i < Bajty.size();) {
        const int dlugosc = DlugoscZnakuUtf8(Bajty, i);
        // A malformed byte is taken alone, so the loop moves on by at least one and tries again at
        // the next byte.
        const std::string znak = Bajty.substr(i, dlugosc > 0 ? static_cast<size_t>(dlugosc) : 1);
        i += znak.size();
        if (dlugosc == 1 && !Sterujacy(static_cast<unsigned char>(znak[0]))) {
            wynik += znak;
            continue;
        }
        if (dlugosc > 1) {
            const AnsiString ansi = Utf8ToAnsi(znak);
            // A character the code page lacks does not survive the way there and back, so its
            // bytes are escaped: α (CE B1) becomes \xCE\xB1.
            if (AnsiToUtf8(ansi) == znak) {
                wynik += ansi;
                continue;
            }
        }
        for (const char bajt : znak) DopiszBajt(wynik, static_cast<unsigned char>(bajt));
    }
    return wynik;
}
