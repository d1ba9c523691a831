#pragma once
// The rule by which a scheduler decides, once per pass, which exchange runs
// are due and in which order: a run is due when the time since its last
// run exceeds its interval by more than 0.0001 s; when both are due the
// more overdue runs first, on a tie the import. Ticks are the 32-bit
// millisecond counter, their differences taken modulo 2^32 so that the
// counter's wrap does not stop the schedule.

#include <cstdint>

// Seconds by which a run is overdue (negative: not yet).
double ZaleglyCzas(uint32_t Teraz, uint32_t OstatniRaz, double Interwal);

struct TNalezneWymiany {
    double ZaleglyEksport = 0;
    double ZaleglyImport = 0;
    bool Eksport = false;
    bool Import = false;
    // Both due and the import goes first.
    bool ImportPierwszy = false;
};

TNalezneWymiany NalezneWymiany(uint32_t Teraz, uint32_t OstatniEksport, double InterwalEksportu,
                               uint32_t OstatniImport, double InterwalImportu);
