/*
 * Passes the request on to the installed window as references, once the window and all three
 * pointers are known to be present; otherwise answers false.
 */
#include "outside/business/TFmKLVKonfiguracjaMapyFPlatnosci.h"

TFmKLVKonfiguracjaMapyFPlatnosci::TOkno TFmKLVKonfiguracjaMapyFPlatnosci::Okno;

bool TFmKLVKonfiguracjaMapyFPlatnosci::Pokaz(TKLVTypKonfFPlatnosci ATyp, TList* AMapa, TKLVFormyPlatnosci* AFormy,
                                             TDmKLVListaFormPlatnosciTillro* AFormyTillro) {
    if (!Okno || !AMapa || !AFormy || !AFormyTillro) return false;
    return Okno(ATyp, *AMapa, *AFormy, *AFormyTillro);
}
