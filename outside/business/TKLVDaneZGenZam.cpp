/*
 * Reads and writes the eight numbers of a generated order position and works out from them how
 * many days the stock lasts. The standard from_chars and to_chars ignore the locale, so the
 * decimal mark stays "." and a written finite number reads back unchanged.
 */
#include "outside/business/TKLVDaneZGenZam.h"

#include <charconv>
#include <cmath>
#include <cstdio>

bool DekodujDaneZGenZam(double (&AWartosci)[7], double& AProponowana, const AnsiString& ATekst) {
    double liczby[8] = {};
    const char* p = ATekst.data();
    const char* koniec = p + ATekst.size();
    for (int i = 0; i < 8; ++i) {
        while (p < koniec && *p == ' ') ++p;
        const auto [za, blad] = std::from_chars(p, koniec, liczby[i]);
        // from_chars also accepts "inf" and "nan", which the finiteness test turns away.
        if (blad != std::errc() || !std::isfinite(liczby[i])) {
            for (double& w : AWartosci) w = 0;
            AProponowana = 0;
            return false;
        }
        p = za;
        while (p < koniec && *p == ' ') ++p;
        if (i < 7) {
            if (p == koniec || *p != ';') {
                for (double& w : AWartosci) w = 0;
                AProponowana = 0;
                return false;
            }
            ++p;
        }
    }
    if (p != koniec) {
        for (double& w : AWartosci) w = 0;
        AProponowana = 0;
        return false;
    }
    for (int i = 0; i < 7; ++i) AWartosci[i] = liczby[i];
    AProponowana = liczby[7];
    return true;
}

AnsiString ZakodujDaneZGenZam(const double (&AWartosci)[7], double AProponowana) {
    AnsiString tekst;
    char bufor[32];
    for (int i = 0; i < 8; ++i) {
        const auto [za, blad] = std::to_chars(bufor, bufor + sizeof bufor, i < 7 ? AWartosci[i] : AProponowana);
        (void)blad;
        if (i > 0) tekst += ";";
        tekst += AnsiString(bufor, za);
    }
    return tekst;
}

int WyliczZapasJakWGenZam(const double (&AWartosci)[7], double AIlosc) {
    const double sprzedaz = AWartosci[1];
    // Written as a negation so that a NaN also ends here, before the division.
    if (!(sprzedaz > 0)) return 0;
    // Stock 10, on order 4, AIlosc 6, daily sale 2 and 5 days to delivery leave 20 - 10 = 10,
    // which is 5 days.
    const double pozostanie = AWartosci[0] + AWartosci[2] + AIlosc - sprzedaz * AWartosci[6];
    if (!(pozostanie > 0)) return 0;
    return static_cast<int>(std::floor(pozostanie / sprzedaz));
}
