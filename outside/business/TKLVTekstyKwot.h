#pragma once
// How the business objects write amounts, quantities and rates for a
// printout, and convert amounts between the home and a payment currency.
//
// Forms (a comma is the decimal mark, a blank groups thousands in the
// formatted forms, a minus sign leads a negative value):
// - TekstKwoty: two decimals, "1234,50"; formatted "1 234,50".
// - TekstIlosci: at most three decimals without trailing zeros, "12,5",
//   "3"; formatted three decimals, "1 012,500".
// - TekstKursu: four decimals, "4,0000"; without the flag as few decimals
//   as the rate needs (at most four), "4".
// - TekstKwotySlownie: the Polish words of the whole part, the unit name,
//   the hundredths as two digits and their name:
//   "sto dwadzieścia trzy zł 45 gr"; "minus " before a negative amount.
// A value whose count of its smallest printed units (grosze, thousandths)
// passes 2^63, or that is not a number, raises Exception instead of
// printing a wrong figure.
#include "platform/Text.h"

AnsiString TekstKwoty(long double AKwota, bool AFormat);
// TekstKwoty of an amount TxfTools::Round has rounded to 2 places already:
// the same text, as rounding such an amount again gives the same number,
// without that second rounding.
AnsiString TekstKwotyZaokraglonej(long double AKwota, bool AFormat);
AnsiString TekstIlosci(long double AIlosc, bool AFormat);
// A quantity of goods whose quantity format allows AMiejsca decimals (0 to
// 3; another value: 3); formatted with exactly that many. ASkrot is
// accepted for the callers' sake.
AnsiString TekstIlosci(long double AIlosc, int AMiejsca, bool ASkrot, bool AFormat);
AnsiString TekstKursu(long double AKurs, bool ACzteryMiejsca);
AnsiString TekstKwotySlownie(long double AKwota, const AnsiString& AJednostka, const AnsiString& ACzescSetna);

// AKwota in a payment currency at AKurs into the home currency, rounded half
// away from zero to 2 places.
long double KwotaWgKursu(long double AKurs, long double AKwota);
// AKwota in the home currency into the payment currency of AKurs, rounded
// the same way; a rate that is not above 0 leaves the amount unchanged.
long double KwotaWgKursuOdwrotnego(long double AKurs, long double AKwota);

// The value of AIlosc at the unit price ACena, rounded half away from zero
// to 2 places.
long double ObliczWartoscNetto(long double AIlosc, long double ACena);
