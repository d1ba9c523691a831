/*
 * Writes numbers as Polish printout text and converts amounts by a rate. The figure functions
 * share Liczba, which rounds, turns the value into a whole count of its smallest units and writes
 * the digits from that integer. TekstKwotySlownie takes the same count and spells its whole part
 * through Slownie, Trojka and FormaRzedu. Values too large for the count, or for the scale words,
 * raise through PozaZakresem.
 */
#include "outside/business/TKLVTekstyKwot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "library/foundation/TxfTools.h"
#include "platform/Exception.h"

namespace {

// 2^63: the first count of units llroundl cannot give.
constexpr long double NajwiekszaLiczbaJednostek = 9223372036854775808.0L;

[[noreturn]] void PozaZakresem() { throw Exception(Ansi("Wartość poza zakresem wydruku")); }

// |AWartosc| in units of 1/ASkala, rounded. Beyond a 64-bit count a value
// would print as a wrong figure; a template that computes one is wrong, so
// say so.
unsigned long long LiczbaJednostek(long double AWartosc, long double ASkala) {
    const long double jednostki = std::fabs(AWartosc) * ASkala;
    // The negated comparison also catches a value that is not a number, since any comparison with
    // one is false; a plain >= would let it through to llroundl.
    if (!(jednostki < NajwiekszaLiczbaJednostek)) PozaZakresem();
    return static_cast<unsigned long long>(std::llroundl(jednostki));
}

// Digits of |AWartosc| rounded to AMiejsca places (at most 4), the whole
// part grouped by blanks when asked, the decimals cut to what ANajmniej
// requires. Written from the last digit back into one buffer: a printout
// writes thousands of these, and the texts of the parts cost more than the
// figure.
AnsiString Liczba(long double AWartosc, int AMiejsca, int ANajmniej, bool AGrupuj, bool AZaokraglona = false) {
    // With AZaokraglona the caller vouches that the value is already rounded to AMiejsca places.
    const long double zaokraglona = AZaokraglona ? AWartosc : TxfTools::Round(AWartosc, AMiejsca);
    // The sign comes from the rounded value, so -0.004 at two places prints as "0,00" without a
    // minus.
    const bool ujemna = zaokraglona < 0;
    long double skala = 1;
    for (int i = 0; i < AMiejsca; ++i) skala *= 10;
    // From here on the digits come from an integer: 1234.5 at two places becomes 123450.
    unsigned long long reszta = LiczbaJednostek(zaokraglona, skala);
    // 2^63 has 19 digits, 6 blanks between their groups; a sign, a comma and
    // 4 decimals.
    std::array<char, 32> bufor;
    char* const koniec = bufor.data() + bufor.size();
    char* p = koniec;
    std::array<char, 4> ulamek{};
    const int miejsca = AMiejsca > 0 ? AMiejsca : 0;
    // Takes the decimals off the low end, last one first: 123450 leaves "50" in ulamek and 1234 in
    // reszta.
    for (int i = miejsca; i-- > 0;) {
        ulamek[static_cast<size_t>(i)] = static_cast<char>('0' + reszta % 10);
        reszta /= 10;
    }
    // Trailing zeros go until ANajmniej places remain: with a minimum of 0, 12.500 keeps one
    // decimal and 3.000 keeps none, which also drops the comma.
    int zostaje = miejsca;
    while (zostaje > ANajmniej && zostaje > 0 && ulamek[static_cast<size_t>(zostaje - 1)] == '0') --zostaje;
    if (zostaje > 0) {
        p -= zostaje;
        std::copy(ulamek.data(), ulamek.data() + zostaje, p);
        *--p = ',';
    }
    int cyfr = 0;
    // The body runs at least once, so a value below 1 still gets its leading "0". The blank is put
    // in before the 4th, 7th and further digits, counted from the right.
    do {
        if (AGrupuj && cyfr > 0 && cyfr % 3 == 0) *--p = ' ';
        *--p = static_cast<char>('0' + reszta % 10);
        reszta /= 10;
        ++cyfr;
    } while (reszta != 0);
    if (ujemna) *--p = '-';
    return AnsiString(p, static_cast<size_t>(koniec - p));
}

// Numbers up to 19 have words of their own. "zero" is used when the whole number is 0, not for an
// empty group.
constexpr std::array<const char*, 20> Jednosci = {
    "zero",        "jeden",      "dwa",        "trzy",         "cztery",      "pięć",          "sześć",
    "siedem",      "osiem",      "dziewięć",   "dziesięć",     "jedenaście",  "dwanaście",     "trzynaście",
    "czternaście", "piętnaście", "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście"};
// The first two entries stay unused, because remainders below 20 are taken from Jednosci.
constexpr std::array<const char*, 10> Dziesiatki = {"",
                                                    "",
                                                    "dwadzieścia",
                                                    "trzydzieści",
                                                    "czterdzieści",
                                                    "pięćdziesiąt",
                                                    "sześćdziesiąt",
                                                    "siedemdziesiąt",
                                                    "osiemdziesiąt",
                                                    "dziewięćdziesiąt"};
constexpr std::array<const char*, 10> Setki = {"",        "sto",      "dwieście",  "trzysta",  "czterysta",
                                               "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"};

// The three grammatical forms of a scale word: one, 2-4 (not 12-14), other.
struct TRzad {
    const char* Jeden;
    const char* Kilka;
    const char* Wiele;
};
// Indexed by group of three digits, lowest first; the units group has no scale word. The size of
// this table sets how many groups Slownie splits off, so it goes together with the limit in
// TekstKwotySlownie.
constexpr std::array<TRzad, 4> Rzedy = {{
    {"", "", ""},
    {"tysiąc", "tysiące", "tysięcy"},
    {"milion", "miliony", "milionów"},
    {"miliard", "miliardy", "miliardów"},
}};

void Dopisz(std::string& AWynik, const char* ASlowo) {
    // An empty word adds no blank either, so callers can pass empty table entries freely.
    if (*ASlowo == '\0') return;
    if (!AWynik.empty()) AWynik += ' ';
    AWynik += ASlowo;
}

// Words of 1..999.
std::string Trojka(int ALiczba) {
    std::string wynik;
    Dopisz(wynik, Setki[static_cast<size_t>(ALiczba / 100)]);
    const int reszta = ALiczba % 100;
    // From 20 up, tens and units are separate words; below that one word covers both: 215 gives
    // "dwieście piętnaście".
    if (reszta >= 20) {
        Dopisz(wynik, Dziesiatki[static_cast<size_t>(reszta / 10)]);
        if (reszta % 10 != 0) Dopisz(wynik, Jednosci[static_cast<size_t>(reszta % 10)]);
    } else if (reszta > 0) {
        Dopisz(wynik, Jednosci[static_cast<size_t>(reszta)]);
    }
    return wynik;
}

const char* FormaRzedu(const TRzad& ARzad, int ALiczba) {
    if (ALiczba == 1) return ARzad.Jeden;
    const int jednosci = ALiczba % 10;
    const int nastki = ALiczba % 100;
    // The last digit decides, except for the teens: 22 and 104 take "tysiące", while 12, 112 and
    // 21 take "tysięcy".
    if (jednosci >= 2 && jednosci <= 4 && (nastki < 12 || nastki > 14)) return ARzad.Kilka;
    return ARzad.Wiele;
}

std::string Slownie(unsigned long long ALiczba) {
    if (ALiczba == 0) return Jednosci[0];
    std::array<int, Rzedy.size()> trojki{};
    // 1234567 splits into 567, 234 and 1. Anything above the fourth group would be lost, so the
    // argument must be below 10^12.
    for (size_t i = 0; i < trojki.size(); ++i) {
        trojki[i] = static_cast<int>(ALiczba % 1000);
        ALiczba /= 1000;
    }
    std::string wynik;
    // Highest group first, empty groups skipped: 1002000 gives "milion dwa tysiące".
    for (size_t i = trojki.size(); i-- > 0;) {
        const int t = trojki[i];
        if (t == 0) continue;
        // "tysiąc", "milion": the scale word alone stands for one of it.
        if (!(i > 0 && t == 1)) Dopisz(wynik, Trojka(t).c_str());
        Dopisz(wynik, FormaRzedu(Rzedy[i], t));
    }
    return wynik;
}

}  // namespace

AnsiString TekstKwoty(long double AKwota, bool AFormat) { return Liczba(AKwota, 2, 2, AFormat); }

AnsiString TekstKwotyZaokraglonej(long double AKwota, bool AFormat) { return Liczba(AKwota, 2, 2, AFormat, true); }

// The formatted form keeps all three decimals; the plain one may lose every trailing zero.
AnsiString TekstIlosci(long double AIlosc, bool AFormat) { return Liczba(AIlosc, 3, AFormat ? 3 : 0, AFormat); }

AnsiString TekstIlosci(long double AIlosc, int AMiejsca, bool, bool AFormat) {
    const int miejsca = AMiejsca >= 0 && AMiejsca <= 3 ? AMiejsca : 3;
    return Liczba(AIlosc, miejsca, AFormat ? miejsca : 0, AFormat);
}

AnsiString TekstKursu(long double AKurs, bool ACzteryMiejsca) {
    return Liczba(AKurs, 4, ACzteryMiejsca ? 4 : 0, false);
}

AnsiString TekstKwotySlownie(long double AKwota, const AnsiString& AJednostka, const AnsiString& ACzescSetna) {
    // Rounding comes before the split, so 1.999 gives 200 grosze and reads as two whole units and
    // 00, and an amount that rounds to zero gets no "minus".
    const long double zaokraglona = TxfTools::Round(AKwota, 2);
    const unsigned long long grosze = LiczbaJednostek(zaokraglona, 100);
    // The words go up to hundreds of billions.
    if (grosze / 100 >= 1000000000000ULL) PozaZakresem();
    std::string wynik = zaokraglona < 0 ? "minus " : "";
    wynik += Slownie(grosze / 100);
    // The word tables go through Utf8ToAnsi before the unit names are added, because those arrive
    // as AnsiString already.
    AnsiString tekst = Utf8ToAnsi(wynik);
    if (!AJednostka.empty()) tekst += " " + AJednostka;
    const unsigned long long setne = grosze % 100;
    tekst += " ";
    // Two digits are written even below ten: 5 gives "05".
    tekst += static_cast<char>('0' + setne / 10);
    tekst += static_cast<char>('0' + setne % 10);
    if (!ACzescSetna.empty()) tekst += " " + ACzescSetna;
    return tekst;
}

// For example, 100 at a rate of 4.2567 gives 425.67.
long double KwotaWgKursu(long double AKurs, long double AKwota) { return TxfTools::Round(AKwota * AKurs, 2); }

long double KwotaWgKursuOdwrotnego(long double AKurs, long double AKwota) {
    // Written as a negated test so that a rate that is not a number is also caught. The amount
    // then comes back without rounding.
    if (!(AKurs > 0)) return AKwota;
    // For example, 100 at a rate of 4.25 gives 23.53.
    return TxfTools::Round(AKwota / AKurs, 2);
}

long double ObliczWartoscNetto(long double AIlosc, long double ACena) { return TxfTools::Round(AIlosc * ACena, 2); }
