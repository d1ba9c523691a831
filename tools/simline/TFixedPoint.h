#pragma once
// Amounts as printers keep them: whole units of the last decimal place
// (hundredths of a price, thousandths of a quantity) in 64 bits, read from
// the text a driver sent without a detour through floating point, so that no
// text (an exponent, "inf", a run of nines) can become an undefined
// conversion or a sum that wraps.

#include <string_view>

namespace simline {

// The largest magnitude any amount may reach: far beyond what a receipt or a
// day holds, far below where 64 bits wrap (the product of two such values is
// formed in 128 bits).
constexpr long long MaxUnits = 999'999'999'999'999LL;

// Reads "-12.5", "3", "0.250": an optional minus sign, digits, and at most
// `places` decimals after the separator. False for anything else (blanks,
// exponents, signs elsewhere, more decimals, a magnitude above MaxUnits).
bool ParseFixed(std::string_view text, int places, long long& units, char separator = '.');

// a + b when the magnitude stays within `limit`; false and `sum` untouched
// otherwise.
bool AddWithin(long long a, long long b, long long limit, long long& sum);

// a (units of 10^-aPlaces) x b (units of 10^-bPlaces) in units of
// 10^-resultPlaces, rounded half away from zero; false when the magnitude
// exceeds `limit`.
bool MultiplyWithin(long long a, int aPlaces, long long b, int bPlaces, int resultPlaces, long long limit,
                    long long& product);

}  // namespace simline
