/*
 * Rounds amounts, turns them into text or whole numbers, and times waits for the drivers.
 * FormatujLiczbe does its own rounding and prints through Fixed; KwotaNaLiczbe and FormatujKwote14
 * start from that printed text, so they agree with it to the digit. Zaokraglij and WartoscPozycji
 * use the class library's rounding instead, which treats negative halves differently. The
 * stopwatch keeps one start value, so MierzCzas(false) must precede a reading, and a second start
 * replaces the first.
 */
#include "drivers/framework/Funpomoc.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "library/foundation/TxfTools.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/SyncObjs.h"
#include "platform/SysUtils.h"

namespace {

uint32_t StartStopera = 0;

// The value in fixed notation with `decimals` places, right-aligned in
// `width` characters. Independent of the C locale, so "." stays the
// separator whatever the host process has set.
AnsiString Fixed(long double value, int width, int decimals) {
    // A long double in fixed notation can run to thousands of digits, 4933 before the point in the
    // 80-bit format. A result that does not fit comes out as "?".
    char digits[6000];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    AnsiString text = result.ec == std::errc{} ? AnsiString(digits, result.ptr) : AnsiString("?");
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

long double Potega10(int n) { return std::pow(10.0L, static_cast<long double>(n)); }

}  // namespace

void PoprawSeparatorDziesietny(char* text) {
    if (!text) return;
    const char separator = FormatSettings.DecimalSeparator;
    for (char* p = text; *p; ++p) {
        if (separator == ',') {
            if (*p == '.') *p = ',';
            continue;
        }
        if (*p == ',') *p = separator;
    }
}

unsigned MierzCzas(bool mierz) {
    if (!mierz) {
        StartStopera = ClockTick();
        return 0;
    }
    const uint32_t uplynelo = ClockTick() - StartStopera;  // modular across a wrap
    return uplynelo / 10;
}

void CzekajMs(unsigned milliseconds) { Sleep(milliseconds); }

AnsiString FormatujLiczbe(long double x, int n) {
    if (n == 999) {
        const bool whole = x == std::floor(x);
        return Fixed(x, 10, whole ? 0 : 3);
    }
    const int decimals = n <= 0 ? -n : 0;
    if (n > 0) {
        const long double f = Potega10(n);
        long double g = std::floor(x / f);
        // With n = 2, 1250 leaves a remainder of 50 and becomes 1300, while -1250 has floor -13,
        // the same remainder, and becomes -1200.
        if (x - f * g >= 0.5L * f) g += 1;
        x = f * g;
    } else if (n < 0) {
        const long double f = Potega10(-n);
        const long double whole = std::floor(x);
        // Only the fraction is scaled, so a large whole part does not cost it precision.
        const long double r = f * (x - whole);
        long double h = std::floor(r);
        if (r - h >= 0.499999999999L) h += 1;
        x = whole + h / f;
    }
    return Fixed(x, 14, decimals);
}

int Zaokraglij(long double* amount, int exponent) {
    // Round counts decimal places, the opposite sign of the exponent: -2 becomes 2.
    if (amount) *amount = TxfTools::Round(*amount, -exponent);
    return 0;
}

long double WartoscPozycji(long double a, long double b) {
    long double value = a * b;
    Zaokraglij(&value, -2);
    return value;
}

void GroszeNaKwote(uint32_t grosze, long double* amount) {
    if (!amount) return;
    *amount = grosze == 0xFFFFFFFFu ? 0.0L : static_cast<long double>(grosze) / 100.0L;
}

void ObetnijSpacje(char* text) {
    if (!text) return;
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;
    text[length] = '\0';
    size_t first = 0;
    while (text[first] == ' ') ++first;
    // The extra one moves the terminator too; memmove is needed because the ranges overlap.
    if (first > 0) std::memmove(text, text + first, length - first + 1);
}

int32_t KwotaNaLiczbe(long double amount, int exponent) {
    const AnsiString printed = FormatujLiczbe(amount, exponent);
    AnsiString digits;
    for (char c : printed) {
        if (c != '.' && c != ',' && c != ' ') digits += c;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed, so a "?" from Fixed raises as well as a number beyond 32
    // bits.
    if (error != std::errc{} || end != digits.data() + digits.size() || value < INT32_MIN || value > INT32_MAX)
        throw Exception(u"Kwota poza zakresem: " + AnsiToUnicode(digits));
    return static_cast<int32_t>(value);
}

int FormatujKwote14(long double amount, char* out, int exponent) {
    const AnsiString printed = FormatujLiczbe(amount, exponent);
    // The width in FormatujLiczbe is a minimum, so longer texts do occur. Testing first also keeps
    // the unsigned subtraction below from wrapping.
    if (printed.size() > 14) throw Exception(u"Kwota poza zakresem: " + AnsiToUnicode(printed));
    const AnsiString field = AnsiString(14 - printed.size(), ' ') + printed;
    if (out) std::memcpy(out, field.c_str(), field.size() + 1);
    return 0;
}
