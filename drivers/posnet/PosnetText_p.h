#pragma once
// Small text helpers shared by the Posnet driver's own files only.

#include <climits>
#include <cstddef>

#include "platform/Text.h"

// The text read as a decimal integer (an optional sign, then digits, nothing
// else), or -1 when it is not one or does not fit.
inline int PosnetDecimal(const AnsiString& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return -1;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) return -1;
    }
    return static_cast<int>(negative ? -value : value);
}

// The first `length` characters of the text.
inline AnsiString PosnetCut(const AnsiString& text, std::size_t length) { return text.substr(0, length); }
