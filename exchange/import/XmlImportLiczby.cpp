// Numbers read from an order file.
#include <cmath>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace klv_import {

namespace {

// "NaN", "-inf", "Infinity": what a shop's number formatting writes for a
// value that is none. Other texts that are no number read as 0.
bool NieskonczonoscLubNieLiczba(const AnsiString& ATekst) {
    AnsiString t = AnsiLowerCase(Trim(ATekst));
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.erase(0, 1);
    return t.rfind("nan", 0) == 0 || t.rfind("inf", 0) == 0;
}

}  // namespace

long double LiczbaZPliku(const AnsiString& AElement, const AnsiString& ATekst) {
    const long double liczba = SkIntKLVKonfig::TekstNaLiczbe(ATekst);
    // "1e309" reads as a number, and a double-precision column would turn it
    // into an infinity; neither an infinity nor NaN can be stored or counted
    // with.
    if (!NieskonczonoscLubNieLiczba(ATekst) && std::isfinite(liczba) && std::fabs(liczba) <= NajwiekszaLiczbaZPliku)
        return liczba;
    // The shop gets its own text back, cut short: it may be a long one.
    const AnsiString tekst = ATekst.size() > 40 ? ATekst.substr(0, 40) + "..." : ATekst;
    throw Exception(Ansi("Błędna wartość liczbowa: ") + AElement + Ansi(" (w pliku: ") + tekst +
                    Ansi(", dozwolone najwyżej 1000000000000 co do wartości bezwzględnej)"));
}

}  // namespace klv_import
