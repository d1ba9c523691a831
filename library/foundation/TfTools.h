#pragma once
// The number tool over a double: reads numbers typed by a user and numbers
// stored as database texts, writes them with a chosen number of decimals and
// rounds them to decimal places with a fixed tolerance.

#include "platform/Text.h"

class TfTools {
public:
    explicit TfTools(double value) : FValue(value) {}
    TfTools(const TfTools&) = default;
    TfTools& operator=(const TfTools&) = default;

    double Value() const { return FValue; }

    // User input: blanks trimmed, "." and "," both taken as the decimal
    // separator, the number rounded to `places` (0..12). Raises Exception
    // "[TfTools] …" for a text that is no number, or for a negative number
    // when `negativeAllowed` is false.
    [[nodiscard]] static TfTools FromString(const AnsiString& text, int places, bool negativeAllowed);
    // A database text read digit by digit up to the first character that
    // does not fit; never fails (no digits give 0).
    [[nodiscard]] static TfTools FromDBField(const AnsiString& text);

    // Fixed-point text with `maxDecimals` decimals (0..12) and the locale's
    // decimal separator, trailing zeros dropped down to `minDecimals`.
    AnsiString ToString(int minDecimals, int maxDecimals) const;
    // The same with "." as the separator whatever the locale.
    AnsiString ToDBField(int minDecimals, int maxDecimals) const;

    // Rounding to `places` (-10..10; negative places round to tens, hundreds
    // …). A value within 1e-10 of a step counts as on it.
    double Round(int places) const { return Round(FValue, places); }          // halves away from zero
    double RoundDown(int places) const { return RoundDown(FValue, places); }  // toward minus infinity
    double RoundUp(int places) const { return RoundUp(FValue, places); }      // toward plus infinity
    static double Round(double value, int places);
    static double RoundDown(double value, int places);
    static double RoundUp(double value, int places);

private:
    double FValue;
};
