#pragma once
// The wizard of the services import: which assortment imported services
// (deliveries, commissions) belong to and how their own codes are made. It
// changes the settings it is given in place, and only when the user
// finishes it. The window itself is the one the program that shows windows
// puts in Okno; without one nothing changes and the wizard counts as
// cancelled.

#include <functional>

class TDmKLVWDWykazy;
class TDmKLVListaAsortymentow;
struct TKLVKonfiguracjaImpUslug;

class TFmKLVKreatorIntegracjiImportUslug {
public:
    // AAsortymenty is the caller's list module of assortments, which the
    // wizard reads as it needs. True when the user finishes the wizard.
    static bool Pokaz(TDmKLVWDWykazy* AWykazy, TDmKLVListaAsortymentow* AAsortymenty,
                      TKLVKonfiguracjaImpUslug& AKonfiguracja);

    using TOkno = std::function<bool(TDmKLVWDWykazy& AWykazy, TDmKLVListaAsortymentow& AAsortymenty,
                                     TKLVKonfiguracjaImpUslug& AKonfiguracja)>;
    static TOkno Okno;
};
