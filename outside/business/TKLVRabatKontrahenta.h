#pragma once
// Price modifiers. TKLVRabatKontrahenta is a percentage discount: a price
// before the discount becomes the price less the percentage, and back.
#include "platform/Text.h"

class TKLVModyfikatorBase {
public:
    virtual ~TKLVModyfikatorBase() = default;
    void SetWartosc(double AWartosc) { FWartosc = AWartosc; }
    double GetWartosc() const { return FWartosc; }
    // The value with ADziesietne decimals and a comma as the decimal mark
    // ("12,50"), followed by "%" when AZnakProcentu; the third flag is
    // accepted for the callers' sake.
    AnsiString TekstFormatowany(int ADziesietne, bool AZnakProcentu, bool AFlaga) const;
    // The value as an edit field shows it: two decimals and "%".
    AnsiString GetTekstEdytowany() const { return TekstFormatowany(2, true, false); }

protected:
    double FWartosc = 0;
};

class TKLVRabatKontrahenta : public TKLVModyfikatorBase {
public:
    // The two flags are accepted for the callers' sake.
    TKLVRabatKontrahenta(bool, bool) {}
    // The price before the discount from a price after it (unrounded); a
    // discount of 100 % leaves the price as it is.
    double ObliczPrzedRabatem(double ACenaPoRabacie) const {
        if (FWartosc >= 100.0) return ACenaPoRabacie;
        return ACenaPoRabacie / (1.0 - FWartosc / 100.0);
    }
    // The discount that takes APrzedRabatem to APoRabacie, in per cent, as
    // the modifier's value; false (the value unchanged) when the price
    // before the discount is not above 0. The last argument is accepted for
    // the callers' sake.
    bool ObliczRabat(double APrzedRabatem, double APoRabacie, void* AOpcje);
};
