#pragma once
// The start keys of the program's command line, one rule for the service
// and the window: each parameter is trimmed and its upper-case form tested
// for "BAZA=", "IDENT=", "CZEKAJ=" and, for the service only, the same keys
// with a leading '-'; the value is the rest behind the key, trimmed, its
// letters as written. A later key replaces an earlier one; a "CZEKAJ="
// value that is no decimal integer gives 30. Other parameters are passed
// over.

#include <vector>

#include "platform/Text.h"

struct TKluczeStartu {
    AnsiString Baza;
    AnsiString Ident;
    int Czekaj = 0;
    bool CzekajPodane = false;
};

// Fills what the parameters name; the rest keeps its value.
void CzytajKluczeStartu(const std::vector<AnsiString>& Parametry, bool ZMyslnikiem, TKluczeStartu& Klucze);

// The retail user a service or an installation works as is -IDENT=, else
// the connection's Uzytkownik=; with neither, EKLVBladKonfiguracji says in
// one line which to set (and so does the connections file's own check of
// the connection).
void SprawdzUzytkownikaUslugi(const AnsiString& Baza, const AnsiString& Ident);

// A decimal integer, an optional sign in front; else ADomyslna.
int LiczbaDziesietna(const AnsiString& Tekst, int ADomyslna);
