// Texts of the shop's order files as the exchange configuration reads
// them: XML entities, code sets, numbers, dates and house numbers, all
// outside input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString tekst(reinterpret_cast<const char*>(data), size);

    // Escaping then unescaping gives back the text without its control
    // characters.
    AnsiString bezSterujacych = tekst;
    SkIntKLVKonfig::UsunZnakiSterujace(bezSterujacych);
    if (SkIntKLVKonfig::DekodujXml(SkIntKLVKonfig::KodujXml(tekst)) != bezSterujacych) std::abort();
    SkIntKLVKonfig::DekodujXml(tekst);

    SkIntKLVKonfig::TekstNaLiczbe(tekst);
    SkIntKLVKonfig::NumerDomuZUlicy(tekst);
    SkIntKLVKonfig::CzyRodzajRealizacji(tekst);
    try {
        SkIntKLVKonfig::TekstNaDate(tekst);
    } catch (const Exception&) {
    }

    // Every code set into the program's and back; the 8-bit table never
    // changes a text's length.
    for (int kod = -1; kod <= KLV_ZNAKI_LICZBA; ++kod) {
        AnsiString kopia = tekst;
        KonwertujPolskieZnaki(kopia, kod, KLV_ZNAKI_WINDOWS);
        if (kod != KLV_ZNAKI_UTF8 && kopia.size() != tekst.size()) std::abort();
        KonwertujPolskieZnaki(kopia, KLV_ZNAKI_WINDOWS, kod);
    }
    return 0;
}
