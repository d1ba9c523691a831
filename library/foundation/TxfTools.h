#pragma once
// The number tool over an 80-bit extended number: the operations of TfTools
// carried out in extended precision, except for reading user input, which is
// never read more precisely than a double.

#include "platform/Text.h"

class TxfTools {
public:
    explicit TxfTools(long double value) : FValue(value) {}
    TxfTools(const TxfTools&) = default;
    TxfTools& operator=(const TxfTools&) = default;

    long double Value() const { return FValue; }

    // TfTools::FromString widened; raises the same "[TfTools] …" errors.
    [[nodiscard]] static TxfTools FromString(const AnsiString& text, int places, bool negativeAllowed);
    // Accumulates the digits in extended precision; never fails.
    [[nodiscard]] static TxfTools FromDBField(const AnsiString& text);

    AnsiString ToString(int minDecimals, int maxDecimals) const;
    AnsiString ToDBField(int minDecimals, int maxDecimals) const;

    long double Round(int places) const { return Round(FValue, places); }
    long double RoundDown(int places) const;
    long double RoundUp(int places) const;
    static long double Round(long double value, int places);

private:
    long double FValue;
};
