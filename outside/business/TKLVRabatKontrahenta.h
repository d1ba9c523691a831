#pragma once
// Price modifiers. TKLVRabatKontrahenta is a percentage discount: a price
// before the discount becomes the price less the percentage, and back.
class TKLVModyfikatorBase {
public:
    virtual ~TKLVModyfikatorBase() = default;
    void SetWartosc(double AWartosc) { FWartosc = AWartosc; }
    double GetWartosc() const { return FWartosc; }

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
};
