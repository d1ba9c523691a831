#pragma once
// Margin modifiers over a sale price and a purchase price, the value in per
// cent. TKLVMarza works on two net prices: in mode 0 the margin is taken of
// the sale price ((sale - purchase) / sale), in mode 1 it is the mark-up on
// the purchase price ((sale - purchase) / purchase). TKLVMarzaNB takes a
// gross sale price and a net purchase price and works as mode 0 on the net
// of the sale price at the given VAT rate.
#include "outside/business/TKLVRabatKontrahenta.h"

class TKLVMarza : public TKLVModyfikatorBase {
public:
    explicit TKLVMarza(int ATryb) : FTryb(ATryb) {}
    // False (the value unchanged) when the price divided by is not above 0.
    // The last argument is accepted for the callers' sake.
    bool ObliczMarze(double ACenaSprzedazy, double ACenaZakupu, void* AOpcje);

private:
    int FTryb;
};

class TKLVMarzaNB : public TKLVModyfikatorBase {
public:
    // AStawka in hundredths of a per cent, -1 the exempt rate.
    bool ObliczMarze(double ACenaSprzedazyBrutto, double ACenaZakupuNetto, int AStawka, void* AOpcje);
};
