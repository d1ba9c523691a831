#pragma once
// The data an order generated from the stock keeps on each of its
// positions (position text of meaning KLV_ZNTX_POZ_DANE_GEN_ZAM): eight
// numbers separated by ";", "." the decimal mark, in this order: the stock
// when the order was generated, the average daily sale, the quantity
// already on order, the minimum and the maximum stock, the days of sale the
// average was taken over, the days until delivery, and the quantity the
// generator proposed.
#include "platform/Text.h"

constexpr int KLV_ZNTX_POZ_DANE_GEN_ZAM = 16;

// The stored values into AWartosci (the first seven) and AProponowana;
// false (everything 0) when the text does not hold eight numbers.
bool DekodujDaneZGenZam(double (&AWartosci)[7], double& AProponowana, const AnsiString& ATekst);
// The text DekodujDaneZGenZam reads (for the programs that generate orders).
AnsiString ZakodujDaneZGenZam(const double (&AWartosci)[7], double AProponowana);
// The whole days of sale that the stock, what is on order and AIlosc more
// cover once the days until delivery have passed; 0 without a daily sale or
// when nothing is left then.
int WyliczZapasJakWGenZam(const double (&AWartosci)[7], double AIlosc);
