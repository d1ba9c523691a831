/*
 * Does decimal arithmetic on whole units in a 64-bit integer, with the number of decimal places
 * passed alongside. ParseFixed turns text into such units, and the two arithmetic functions
 * combine them in 128 bits and compare the exact result with the limit before narrowing it. On
 * failure each function returns false and leaves its output argument as it was.
 */
#include "tools/simline/TFixedPoint.h"

namespace simline {

namespace {

__int128 PowerOfTen(int exponent) {
    __int128 value = 1;
    for (int i = 0; i < exponent; ++i) value *= 10;
    return value;
}

}  // namespace

bool ParseFixed(std::string_view text, int places, long long& units, char separator) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    long long value = 0;
    int digits = 0;
    int decimals = -1;  // -1: no separator seen yet
    for (const char c : text) {
        if (c == separator && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        if (decimals >= 0 && ++decimals > places) return false;
        // Checked before multiplying, so value never passes MaxUnits: at most 99'999'999'999'999
        // goes on, and a last digit 9 then gives exactly MaxUnits.
        if (value > MaxUnits / 10) return false;
        value = value * 10 + (c - '0');
        ++digits;
    }
    if (digits == 0) return false;
    // Pads the missing decimals: with two places, "12.5" arrives as 125 and becomes 1250, and "3"
    // becomes 300.
    for (int i = decimals < 0 ? 0 : decimals; i < places; ++i) {
        if (value > MaxUnits / 10) return false;
        value *= 10;
    }
    if (value > MaxUnits) return false;
    units = negative ? -value : value;
    return true;
}

bool AddWithin(long long a, long long b, long long limit, long long& sum) {
    const __int128 exact = static_cast<__int128>(a) + b;
    if (exact > limit || exact < -static_cast<__int128>(limit)) return false;
    sum = static_cast<long long>(exact);
    return true;
}

bool MultiplyWithin(long long a, int aPlaces, long long b, int bPlaces, int resultPlaces, long long limit,
                    long long& product) {
    __int128 exact = static_cast<__int128>(a) * b;
    const int drop = aPlaces + bPlaces - resultPlaces;
    if (drop > 0) {
        const __int128 divisor = PowerOfTen(drop);
        const bool negative = exact < 0;
        // Division truncates toward zero, so half the divisor is added to the magnitude and the
        // sign restored afterwards: 5 (0.05) x 500 (0.500) to two places is 2500, plus 500 is
        // 3000, giving 3; -2500 gives -3.
        const __int128 magnitude = (negative ? -exact : exact) + divisor / 2;
        exact = magnitude / divisor;
        if (negative) exact = -exact;
    } else {
        exact *= PowerOfTen(-drop);
    }
    if (exact > limit || exact < -static_cast<__int128>(limit)) return false;
    product = static_cast<long long>(exact);
    return true;
}

}  // namespace simline
