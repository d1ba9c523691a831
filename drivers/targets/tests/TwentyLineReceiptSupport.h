#pragma once
// The twenty-line receipt that every driver prints in the receipt tests:
// five rates, fractional quantities, discounts and surcharges, and the
// value a printer books for each line, worked out here in whole units.

#include <cstdio>
#include <string>
#include <vector>

namespace driver_test {

// A line in whole units of its last decimal: quantity in thousandths, price
// and discount in hundredths (a negative discount is a surcharge); the rate
// is 0 to 3 for 23, 8, 5 and 0 % and 4 for the exempt rate.
struct TLine {
    int Rate;
    long long Quantity, Price, Discount;
};

inline std::vector<TLine> TwentyLines() {
    const long long quantities[] = {1000, 2000, 500, 1250, 333, 3000, 1500};
    std::vector<TLine> lines;
    for (int i = 0; i < 20; ++i) {
        const long long discount = i % 4 == 1 ? 50 : i % 4 == 3 ? -30 : 0;
        lines.push_back({i % 5, quantities[i % 7], 199 + 137LL * i, discount});
    }
    return lines;
}

// The line's value as a printer rounds it: half away from zero, then the
// discount.
inline long long Value(const TLine& line) { return (line.Quantity * line.Price + 500) / 1000 - line.Discount; }

inline std::string Amount(long long hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
    return text;
}

}  // namespace driver_test
