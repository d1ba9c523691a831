/*
 * Turns tick differences into seconds overdue, and from the two results decides which runs are due
 * and their order; no state is kept between calls.
 */
#include "exchange/app/session/TKLVHarmonogram.h"

double ZaleglyCzas(const TZestawHarmonogramu& Zestaw, uint32_t Teraz, uint32_t OstatniRaz, double Interwal) {
    const uint32_t uplynelo = Teraz - OstatniRaz;  // modulo 2^32
    // For 600999 ms and an interval of 600, CaleSekundy gives 0, otherwise 0.999.
    return (Zestaw.CaleSekundy ? double(uplynelo / 1000) : uplynelo / 1000.0) - Interwal;
}

TNalezneWymiany NalezneWymiany(const TZestawHarmonogramu& Zestaw, uint32_t Teraz, uint32_t OstatniEksport,
                               double InterwalEksportu, uint32_t OstatniImport, double InterwalImportu) {
    TNalezneWymiany w;
    w.ZaleglyEksport = ZaleglyCzas(Zestaw, Teraz, OstatniEksport, InterwalEksportu);
    w.ZaleglyImport = ZaleglyCzas(Zestaw, Teraz, OstatniImport, InterwalImportu);
    w.Eksport = w.ZaleglyEksport > 0.0001;
    w.Import = w.ZaleglyImport > 0.0001;
    w.ImportPierwszy = w.Eksport && w.Import && w.ZaleglyImport >= w.ZaleglyEksport;
    return w;
}
