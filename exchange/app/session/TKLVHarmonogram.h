#pragma once
// The rule by which a scheduler decides, once per pass, which exchange runs
// are due and in which order: a run is due when the time since its last
// run exceeds its interval by more than 0.0001 s; when both are due the
// more overdue runs first, on a tie the import. Ticks are the 32-bit
// millisecond counter, their differences taken modulo 2^32 so that the
// counter's wrap does not stop the schedule.
//
// The service's loop and the window's timer apply this one rule with two
// parameter sets: the window counts whole seconds only (a run with an
// interval of 600 s is due once 601 whole seconds have passed) and starts
// from other last-run values. What the two callers do around the rule
// (when they read the intervals, when they take the last-run time) is
// theirs.

#include <cstdint>

struct TZestawHarmonogramu {
    // The elapsed time is truncated to whole seconds before the interval is
    // taken off.
    bool CaleSekundy = false;
    // The last-run ticks a schedule starts from.
    uint32_t StartEksportu = 0;
    uint32_t StartImportu = 0;
};
inline constexpr TZestawHarmonogramu HarmonogramUslugi{false, 0, 12};
inline constexpr TZestawHarmonogramu HarmonogramOkna{true, 0, 1};

// Seconds by which a run is overdue (negative: not yet).
double ZaleglyCzas(const TZestawHarmonogramu& Zestaw, uint32_t Teraz, uint32_t OstatniRaz, double Interwal);

struct TNalezneWymiany {
    double ZaleglyEksport = 0;
    double ZaleglyImport = 0;
    bool Eksport = false;
    bool Import = false;
    // Both due and the import goes first.
    bool ImportPierwszy = false;
};

TNalezneWymiany NalezneWymiany(const TZestawHarmonogramu& Zestaw, uint32_t Teraz, uint32_t OstatniEksport,
                               double InterwalEksportu, uint32_t OstatniImport, double InterwalImportu);
