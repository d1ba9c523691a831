#include "exchange/app/KonwersjaZnakow.h"

namespace {

constexpr int LiczbaLiter = 18;

// The byte of each Polish letter in each code set, one row per code set;
// columns Ą Ć Ę Ł Ń Ó Ś Ż Ź ą ć ę ł ń ó ś ż ź (Ż before Ź). Row 7 repeats
// row 6 and is never consulted: UTF-8 never goes through the table. Row 5
// places the last two letters of each case the other way round from the
// other rows (Ż 88, Ź 87): that is where that code set keeps them.
constexpr unsigned char TabelaLiter[KLV_ZNAKI_LICZBA][LiczbaLiter] = {
    {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0xAF, 0x8F, 0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0xBF, 0x9F},
    {0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0xBD, 0x8D, 0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xBE, 0xAB},
    {0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA1, 0xA0, 0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA7, 0xA6},
    {0x41, 0x43, 0x45, 0x4C, 0x4E, 0x4F, 0x53, 0x5A, 0x5A, 0x61, 0x63, 0x65, 0x6C, 0x6E, 0x6F, 0x73, 0x7A, 0x7A},
    {0x80, 0x82, 0x84, 0x8B, 0x8D, 0x8E, 0x92, 0x97, 0x99, 0xA0, 0xA2, 0xA4, 0xAB, 0xAD, 0xAE, 0xB2, 0xB7, 0xB9},
    {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x88, 0x87, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x91, 0x90},
    {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8},
    {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8},
    {0xA1, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0xA6, 0xAF, 0xAC, 0xB1, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0xB6, 0xBF, 0xBC},
};

bool ZnanyKod(int KodZnakow) { return KodZnakow >= 0 && KodZnakow < KLV_ZNAKI_LICZBA; }

// Each byte is looked at once: a replaced byte is never converted again.
void KonwertujTabela(AnsiString& Tekst, int Zrodlo, int Cel) {
    const unsigned char* zrodlo = TabelaLiter[Zrodlo];
    const unsigned char* cel = TabelaLiter[Cel];
    for (char& znak : Tekst) {
        const auto bajt = static_cast<unsigned char>(znak);
        if (bajt < 0x80) continue;
        for (int litera = 0; litera < LiczbaLiter; ++litera) {
            if (zrodlo[litera] != bajt) continue;
            znak = static_cast<char>(cel[litera]);
            break;
        }
    }
}

}  // namespace

void KonwertujPolskieZnaki(AnsiString& Tekst, int Zrodlo, int Cel) {
    if (Zrodlo == Cel || !ZnanyKod(Zrodlo) || !ZnanyKod(Cel)) return;
    if (Zrodlo == KLV_ZNAKI_UTF8) {
        Tekst = Utf8NaAnsi(Tekst);
        return;
    }
    if (Cel == KLV_ZNAKI_UTF8) {
        Tekst = AnsiNaUtf8(Tekst);
        return;
    }
    KonwertujTabela(Tekst, Zrodlo, Cel);
}

int DlugoscZnakuUtf8(std::string_view Tekst, size_t Pozycja) {
    if (Pozycja >= Tekst.size()) return 0;
    const auto bajt = [&](size_t i) { return static_cast<unsigned char>(Tekst[Pozycja + i]); };
    const unsigned char b0 = bajt(0);
    if (b0 < 0x80) return 1;
    int dlugosc = 0;
    // The bounds of the second byte rule out the overlong forms, the
    // surrogates and what lies beyond U+10FFFF.
    unsigned char min2 = 0x80, max2 = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        dlugosc = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        dlugosc = 3;
        if (b0 == 0xE0) min2 = 0xA0;
        if (b0 == 0xED) max2 = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        dlugosc = 4;
        if (b0 == 0xF0) min2 = 0x90;
        if (b0 == 0xF4) max2 = 0x8F;
    } else {
        return 0;
    }
    if (Pozycja + static_cast<size_t>(dlugosc) > Tekst.size()) return 0;
    if (bajt(1) < min2 || bajt(1) > max2) return 0;
    for (int i = 2; i < dlugosc; ++i)
        if (bajt(static_cast<size_t>(i)) < 0x80 || bajt(static_cast<size_t>(i)) > 0xBF) return 0;
    return dlugosc;
}

AnsiString AnsiNaUtf8(const AnsiString& Tekst) { return AnsiToUtf8(Tekst); }

AnsiString Utf8NaAnsi(const AnsiString& Tekst) { return Utf8ToAnsi(Tekst, '?'); }

AnsiString TekstNaUtf8(const AnsiString& Tekst) {
    AnsiString kopia = Tekst;
    KonwertujPolskieZnaki(kopia, KLV_ZNAKI_WINDOWS, KLV_ZNAKI_UTF8);
    return kopia;
}
