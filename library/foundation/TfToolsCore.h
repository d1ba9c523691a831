#pragma once
// Private to TfTools.cpp and TxfTools.cpp: the reading, writing and rounding
// steps both number tools share, written once for either precision.

#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace TfToolsCore {

// Nearest: halves away from zero; Down: toward minus infinity; Up: toward
// plus infinity.
enum class TRoundDirection { Nearest, Down, Up };

// The tolerance and the scales are double constants in both precisions, so
// the extended tool rounds at exactly the steps the double tool does.
inline constexpr double kTolerance = 1e-10;
inline constexpr double kScales[21] = {1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
                                       1e1,   1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10};

inline int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The floor of a finite h >= 0. In extended precision below 2^63 it is found
// by adding and taking away 2^63: the sum lies where the steps are whole
// numbers, so it rounds h to the nearest whole number, and one less is the
// floor when that went up. The same number floorl gives, without its change
// of the processor's rounding mode and back, which took most of a rounding's
// time.
template <typename T>
T FloorOfNonNegative(T h) {
    if constexpr (std::is_same_v<T, long double> && std::numeric_limits<long double>::digits == 64) {
        constexpr long double p63 = 0x1p63L;
        if (h < p63) {
            // Without fast-math no compiler may fold the two steps.
            const long double nearest = (h + p63) - p63;
            return nearest > h ? nearest - 1 : nearest;
        }
    }
    return std::floor(h);
}

template <typename T>
T Round(T value, int places, TRoundDirection direction) {
    if (value == 0) return 0;
    const bool negative = value < 0;
    // The work is done on the magnitude, so a negative number mirrors the
    // direction: rounding it down makes its magnitude larger.
    const bool directed = direction != TRoundDirection::Nearest;
    const bool towardLarger = (direction == TRoundDirection::Up) != negative;

    const T a = negative ? -value : value;
    const T s = static_cast<T>(kScales[Clamp(places, -10, 10) + 10]);
    const T tolerance = static_cast<T>(kTolerance);
    const T h = a * s;
    // A magnitude this large has no digits left at these places; scaling it
    // overflowed, and working on with infinity would turn it into infinity.
    if (!std::isfinite(h)) return value;
    const T l = FloorOfNonNegative(h);
    const T lo = l / s;
    const T hi = (l + 1) / s;

    T result;
    if (a - lo < tolerance) result = lo;
    else if (hi - a < tolerance) result = hi;
    else if (directed) result = towardLarger ? hi : lo;
    else result = (l + static_cast<T>(0.5) - h < tolerance) ? hi : lo;

    if (result == 0) return 0;
    return negative ? -result : result;
}

inline bool IsPoint(char c) { return c == '.' || c == ',' || c == FormatSettings.DecimalSeparator; }

// The database reader: digits up to the first character it cannot use.
template <typename T>
T ReadDBField(const AnsiString& text) {
    T result = 0;
    T divisor = 10;
    bool point = false, digit = false, minus = false;
    for (char c : text) {
        const bool started = point || digit;
        if (!started && (c == '\t' || c == ' ' || c == '+')) continue;
        if (!started && c == '-') {
            if (minus) break;
            minus = true;
            continue;
        }
        if (c >= '0' && c <= '9') {
            digit = true;
            const int d = c - '0';
            if (!point) {
                result = result * 10 + d;
                continue;
            }
            if (d != 0) result += d / divisor;
            divisor *= 10;
            continue;
        }
        if (IsPoint(c) && !point) {
            point = true;
            continue;
        }
        break;
    }
    return minus ? -result : result;
}

// Fixed-point text with a "." separator, trailing zeros dropped down to the
// minimum number of decimals.
template <typename T>
AnsiString FixedText(T value, int minDecimals, int maxDecimals) {
    maxDecimals = Clamp(maxDecimals, 0, 12);
    minDecimals = Clamp(minDecimals, 0, maxDecimals);
    // A field of 50 characters: longer texts (numbers of about 1e37 and
    // more with many decimals) keep their first 50.
    char buffer[51];
    if constexpr (std::is_same_v<T, double>) std::snprintf(buffer, sizeof buffer, "%.*f", maxDecimals, value);
    else std::snprintf(buffer, sizeof buffer, "%.*Lf", maxDecimals, value);
    AnsiString text(buffer);

    const size_t dot = text.find('.');
    if (dot == AnsiString::npos) return text;
    size_t decimals = text.size() - dot - 1;
    while (decimals > static_cast<size_t>(minDecimals) && text.back() == '0') {
        text.pop_back();
        --decimals;
    }
    if (decimals == 0) text.pop_back();
    return text;
}

inline AnsiString WithLocaleSeparator(AnsiString text) {
    for (char& c : text)
        if (c == '.') c = FormatSettings.DecimalSeparator;
    return text;
}

}  // namespace TfToolsCore
