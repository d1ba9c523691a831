/*
 * Converts between configuration values and positions in the editor's lists and fields, using
 * plain functions without state. Known values survive the way there and back; others settle on a
 * fallback position, so saving can change them.
 */
#include "exchange/app/window/KonwersjeOkna.h"

#include "platform/SysUtils.h"

namespace KonwersjeOkna {

namespace {
constexpr int PolskieZnakiUtf8 = 7;
constexpr int PozycjaUtf8 = 4;
constexpr int StatusPrzygotowane = 6;
constexpr int ZamWalutoweRW = 9;
}  // namespace

int PozycjaPolskichZnakow(int PolskieZnaki) { return PolskieZnaki == PolskieZnakiUtf8 ? PozycjaUtf8 : PolskieZnaki; }

int PolskieZnakiZPozycji(int Pozycja) { return Pozycja == PozycjaUtf8 ? PolskieZnakiUtf8 : Pozycja; }

int PozycjaSeparatora(char Separator) { return Separator == '.' ? 0 : 1; }

char SeparatorZPozycji(int Pozycja) { return Pozycja == 0 ? '.' : ','; }

// A status other than 0 shows as position 1 and is saved as 6: a 3 becomes 6.
int PozycjaStatusu(int Status) { return Status == 0 ? 0 : 1; }

int StatusZPozycji(int Pozycja) { return Pozycja == 0 ? 0 : StatusPrzygotowane; }

int PozycjaZamWalutowych(int Wartosc) {
    switch (Wartosc) {
        case 0: return 0;
        case 2: return 1;
        case 3: return 2;
        // An unlisted value shows as the last entry, so 1 comes back as 9.
        default: return 3;
    }
}

int ZamWalutoweZPozycji(int Pozycja) {
    static constexpr int Wartosci[] = {0, 2, 3};
    return Pozycja >= 0 && Pozycja < 3 ? Wartosci[Pozycja] : ZamWalutoweRW;
}

int PozycjaWListe(int Wartosc, int Pozycji, int Domyslna) {
    return Wartosc >= 0 && Wartosc < Pozycji ? Wartosc : Domyslna;
}

int PoprawionaRezerwacja(int Wartosc) { return Wartosc >= 0 && Wartosc <= 2 ? Wartosc : 0; }

AnsiString TekstLimitu(int Limit) { return Limit > 0 ? IntToStr(Limit) : AnsiString(); }

// The -1 for an empty field shows as empty again through TekstLimitu; a limit of 0 therefore
// returns as -1.
int LimitZTekstu(const AnsiString& Tekst) { return LiczbaZTekstu(Tekst, -1); }

int LiczbaZTekstu(const AnsiString& Tekst, int Domyslna) { return static_cast<int>(StrToIntDef(Tekst, Domyslna)); }

}  // namespace KonwersjeOkna
