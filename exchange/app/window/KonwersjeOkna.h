#pragma once
// How the configuration editor shows a configuration value in a control
// and what the control stores back, where the two differ: a list position
// standing for another number, a number field that may hold letters, a
// limit whose "none" is an empty field. Each pair is written once here, so
// the fill and the save of the window cannot drift apart, and the pairs are
// tested without a window.

#include "platform/Text.h"

namespace KonwersjeOkna {

// "Polskie znaki:": Windows, Latin II, Mazovia, ASCII, UTF-8; UTF-8 is 7.
int PozycjaPolskichZnakow(int PolskieZnaki);
int PolskieZnakiZPozycji(int Pozycja);
// "Separator dziesiętny:": ".", ",".
int PozycjaSeparatora(char Separator);
char SeparatorZPozycji(int Pozycja);
// "Importowane zamówienia zapisać w statusie:": oczekuje 0, przygotowane 6.
int PozycjaStatusu(int Status);
int StatusZPozycji(int Pozycja);
// "Zamówienia walutowe realizować jako:": WZ 0, MW (sales) 2, MW (purchase) 3, RW 9.
int PozycjaZamWalutowych(int Wartosc);
int ZamWalutoweZPozycji(int Pozycja);
// A list whose position is the value, with a fallback for a value outside it
// (the TLS mode falls back to its first entry, the TLS version to its last).
int PozycjaWListe(int Wartosc, int Pozycji, int Domyslna);
// The reservation setting: a value outside 0 to 2 is corrected to 0.
int PoprawionaRezerwacja(int Wartosc);
// A limit field: empty for 0 and below; the text's number, or -1 when it is
// empty or not one.
AnsiString TekstLimitu(int Limit);
int LimitZTekstu(const AnsiString& Tekst);
// A number field with a default for a text that is not a whole number
// (the FTP port 21, its time-out 30000).
int LiczbaZTekstu(const AnsiString& Tekst, int Domyslna);

}  // namespace KonwersjeOkna
