#include "outside/business/TFmKLVKreatorIntegracjiImportUslug.h"

#include "outside/business/TKLVKonfiguracjaImpUslug.h"

TFmKLVKreatorIntegracjiImportUslug::TOkno TFmKLVKreatorIntegracjiImportUslug::Okno;

bool TFmKLVKreatorIntegracjiImportUslug::Pokaz(TDmKLVWDWykazy* AWykazy, TDmKLVListaAsortymentow* AAsortymenty,
                                               TKLVKonfiguracjaImpUslug& AKonfiguracja) {
    if (!Okno || !AWykazy || !AAsortymenty) return false;
    // The wizard works on a copy, so a cancel leaves the settings as they were.
    TKLVKonfiguracjaImpUslug konfiguracja = AKonfiguracja;
    if (!Okno(*AWykazy, *AAsortymenty, konfiguracja)) return false;
    AKonfiguracja = konfiguracja;
    return true;
}
