/*
 * Folds goods type, else batch-tracking kind, into one code: tracking 2 gives 5, neither 0.
 */
#include "exchange/export/records/StanyWMagazynie.h"

int KodTypuTowaru(int TypTowaru, int SledzeniePartii) {
    if (TypTowaru >= 1 && TypTowaru <= 3) return TypTowaru;
    if (SledzeniePartii >= 1 && SledzeniePartii <= 6) return SledzeniePartii + 3;
    return 0;
}
