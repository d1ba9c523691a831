// Numbers read from an order file.
#include <cmath>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace klv_import {

namespace {

// "NaN", "-inf", "Infinity": what a shop's number formatting writes for a
// value that is none. Other texts that are no number read as 0.
bool NieskonczonoscLubNieLiczba(const AnsiString& ATekst) {
    // Read in place, with no copy per number: the blanks Trim drops (every
    // byte up to the space), a sign, then the word's letters in any case.
    size_t i = 0;
    while (i < ATekst.size() && static_cast<unsigned char>(ATekst[i]) <= ' ') ++i;
    if (i < ATekst.size() && (ATekst[i] == '-' || ATekst[i] == '+')) ++i;
    const auto zaczynaSie = [&](const char* ASlowo) {
        for (size_t k = 0; ASlowo[k]; ++k)
            if (i + k >= ATekst.size() || AnsiLowerChar(ATekst[i + k]) != ASlowo[k]) return false;
        return true;
    };
    return zaczynaSie("nan") || zaczynaSie("inf");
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
