#include "exchange/app/session/TKLVHarmonogram.h"

double ZaleglyCzas(uint32_t Teraz, uint32_t OstatniRaz, double Interwal) {
    const uint32_t uplynelo = Teraz - OstatniRaz;  // modulo 2^32
    return uplynelo / 1000.0 - Interwal;
}

TNalezneWymiany NalezneWymiany(uint32_t Teraz, uint32_t OstatniEksport, double InterwalEksportu,
                               uint32_t OstatniImport, double InterwalImportu) {
    TNalezneWymiany w;
    w.ZaleglyEksport = ZaleglyCzas(Teraz, OstatniEksport, InterwalEksportu);
    w.ZaleglyImport = ZaleglyCzas(Teraz, OstatniImport, InterwalImportu);
    w.Eksport = w.ZaleglyEksport > 0.0001;
    w.Import = w.ZaleglyImport > 0.0001;
    w.ImportPierwszy = w.Eksport && w.Import && w.ZaleglyImport >= w.ZaleglyEksport;
    return w;
}
