// Integers and floating-point values read from text, and integers written.
#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace {

// Gives 0 to 15, or -1 for any other character, which ParseInteger takes as the sign to refuse the
// text.
int HexValue(char c) {
    if (IsAsciiDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Leading blanks, a sign, then decimal digits or hexadecimal ones after "$"
// or "0x"; nothing may follow. Decimal text must fit the signed range; hex
// text may use all the bits, so "$FFFFFFFF" reads as -1 in 32 bits.
template <typename T>
bool ParseInteger(const AnsiString& s, T& result) {
    using U = std::make_unsigned_t<T>;
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, a lone sign and a bare "$" or "0x" are refused here. As on every failing path,
    // result keeps its old value.
    if (i >= s.size()) return false;
    // The largest magnitude allowed. For a 32-bit int that is 2147483647, one more after a minus
    // sign so that the lowest value can be read, and 4294967295 for hex.
    const U limit =
        hex ? std::numeric_limits<U>::max() : static_cast<U>(std::numeric_limits<T>::max()) + (negative ? 1u : 0u);
    const unsigned base = hex ? 16 : 10;
    U value = 0;
    for (; i < s.size(); ++i) {
        const int digit = hex ? HexValue(s[i]) : (IsAsciiDigit(s[i]) ? s[i] - '0' : -1);
        if (digit < 0) return false;
        // Tested before multiplying, because unsigned arithmetic would wrap unnoticed. With limit
        // 2147483647 and value 214748364, digit 7 gives a bound of 214748364 and passes, while
        // digit 8 gives 214748363 and is refused.
        if (value > (limit - static_cast<U>(digit)) / base) return false;
        value = static_cast<U>(value * base + static_cast<U>(digit));
    }
    // Negated while unsigned, since 2147483648 has no positive int to negate. Hex takes a sign
    // too, so "-$1" reads as -1.
    if (negative) value = static_cast<U>(U(0) - value);
    result = static_cast<T>(value);
    return true;
}

[[noreturn]] void FailInteger(const AnsiString& text) {
    throw EConvertError("'" + text + "' is not a valid integer value");
}

locale_t CLocale() {
    // Made once, on the first call, and kept for the life of the process. With it strtold_l
    // expects "." whatever locale the program has set.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The text rewritten in the C library's own syntax, or empty when it is not
// a number: blanks around, a sign, digits with at most one decimal
// separator (the settings' one, no other), at least one digit, an optional
// exponent with digits.
std::string NormaliseFloat(const AnsiString& s, char decimalSeparator) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::string out;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.push_back(s[i++]);
    size_t digits = 0;
    for (; i < s.size() && IsAsciiDigit(s[i]); ++i, ++digits) out.push_back(s[i]);
    if (i < s.size() && s[i] == decimalSeparator) {
        out.push_back('.');
        for (++i; i < s.size() && IsAsciiDigit(s[i]); ++i, ++digits) out.push_back(s[i]);
    }
    // Digits on both sides of the separator are counted together, so ".5" and "5." pass but a lone
    // separator does not.
    if (digits == 0) return {};
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        out.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.push_back(s[i++]);
        size_t exponentDigits = 0;
        for (; i < s.size() && IsAsciiDigit(s[i]); ++i, ++exponentDigits) out.push_back(s[i]);
        // "1e" must be refused here, as strtold_l would stop before the "e" and return 1.
        if (exponentDigits == 0) return {};
    }
    while (i < s.size() && s[i] == ' ') ++i;
    // Stray characters end up here, including a "." when the settings' separator is ",".
    if (i != s.size()) return {};
    return out;
}

}  // namespace

bool TryStrToInt(const AnsiString& text, int& result) { return ParseInteger(text, result); }
bool TryStrToInt64(const AnsiString& text, int64_t& result) { return ParseInteger(text, result); }

int StrToInt(const AnsiString& text) {
    int result = 0;
    if (!TryStrToInt(text, result)) FailInteger(text);
    return result;
}

int64_t StrToInt64(const AnsiString& text) {
    int64_t result = 0;
    if (!TryStrToInt64(text, result)) FailInteger(text);
    return result;
}

int StrToIntDef(const AnsiString& text, int defaultValue) {
    int result = 0;
    return TryStrToInt(text, result) ? result : defaultValue;
}

int64_t StrToInt64Def(const AnsiString& text, int64_t defaultValue) {
    int64_t result = 0;
    return TryStrToInt64(text, result) ? result : defaultValue;
}

AnsiString IntToStr(int64_t value) { return std::to_string(value); }

AnsiString IntToHex(int64_t value, int digits) {
    char buffer[40];
    // The width is a minimum: 255 with 4 digits gives "00FF", and longer values are not cut.
    // Negative values print as 64-bit two's complement, so -1 gives sixteen F's. The clamp to 32
    // keeps the text within the buffer.
    std::snprintf(buffer, sizeof buffer, "%0*llX", std::clamp(digits, 0, 32), static_cast<unsigned long long>(value));
    return buffer;
}

bool TryStrToFloat(const AnsiString& text, long double& result, const TFormatSettings& settings) {
    const std::string normalised = NormaliseFloat(text, settings.DecimalSeparator);
    if (normalised.empty()) return false;
    // No end pointer is needed, since NormaliseFloat has already checked the text to its last
    // character.
    const long double value = strtold_l(normalised.c_str(), nullptr, CLocale());
    if (std::isinf(value)) return false;  // beyond the extended range
    result = value;
    return true;
}

bool TryStrToFloat(const AnsiString& text, long double& result) { return TryStrToFloat(text, result, FormatSettings); }

long double StrToFloat(const AnsiString& text, const TFormatSettings& settings) {
    long double result = 0;
    if (!TryStrToFloat(text, result, settings))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return result;
}

long double StrToFloat(const AnsiString& text) { return StrToFloat(text, FormatSettings); }
