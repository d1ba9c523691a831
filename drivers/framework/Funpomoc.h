#pragma once
// The drivers' small common functions: rounding and formatting of amounts,
// trimming, the decimal separator, and a centisecond stopwatch.

#include <cstdint>

#include "platform/Text.h"

// Makes a number text use the locale's decimal separator, in place: when the
// separator is ",", every "." becomes ","; otherwise every "," becomes the
// separator.
void PoprawSeparatorDziesietny(char* text);

// The stopwatch, one per driver module, on the platform clock's tick
// (platform/Clock.h, which a test replaces). false starts it and returns 0;
// true returns the centiseconds since the start. The elapsed time is counted
// in modular milliseconds, so a wrap of the 32-bit tick counter between start
// and reading still gives the true interval (a wait never hangs on a wrap).
unsigned MierzCzas(bool mierz);

// Waits the given number of milliseconds asleep the whole time: the
// platform clock's sleep, one sleep to a deadline on the monotonic clock.
void CzekajMs(unsigned milliseconds);

// The amount rounded and printed, always with "." as separator:
// - exponent 999: "%10.0Lf" for a whole number, else "%10.3Lf";
// - exponent n > 0: rounded to a multiple of 10^n, no decimals, width 14;
// - exponent n <= 0: -n decimals, width 14.
// A remainder of one half rounds up (towards plus infinity); for decimals
// a remainder of 0.499999999999 of a step or more counts as one half.
AnsiString FormatujLiczbe(long double amount, int exponent);

// Rounds *amount in place to a multiple of 10^exponent (exponent -2: two
// decimal places), half away from zero with the class library's tolerance.
// Returns 0.
int Zaokraglij(long double* amount, int exponent);

// The line value of a x b: rounded half away from zero to two places.
long double WartoscPozycji(long double a, long double b);

// hundredths / 100; the value 0xFFFFFFFF (minus 1) gives 0.
void GroszeNaKwote(uint32_t grosze, long double* amount);

// Removes blanks (character 32 only) at both ends of the text, in place.
void ObetnijSpacje(char* text);

// The amount as FormatujLiczbe prints it with `exponent`, without its "."
// and ",", read as a whole number: KwotaNaLiczbe(12.34, -2) is 1234,
// KwotaNaLiczbe(1234.5 * 100, 0) is 123450. A result beyond 32 bits raises
// Exception, since the printers' fields that take it hold 32 bits.
int32_t KwotaNaLiczbe(long double amount, int exponent);

// The amount as FormatujLiczbe prints it, right-aligned in 14 characters
// and terminated, into `out` (15 bytes). A text longer than 14 raises
// Exception and writes nothing: a printer field of 14 cannot show it.
// Returns 0.
int FormatujKwote14(long double amount, char* out, int exponent);
