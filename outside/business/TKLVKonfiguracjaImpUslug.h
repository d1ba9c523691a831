#pragma once
// The settings of the services import: the own-code settings that the
// business objects read and write (TKLVZamowienieOdbiorcyUtils), and the
// assortment that imported services belong to.

struct TKLVKonfiguracjaImpUslug {
    // Own-code settings.
    int KodWlasnyZnaczenie = -1;     // text meaning that carries a service's own code
    bool KodWlasnyWlaczony = false;  // own codes are used at all
    int KodWlasnyDlugosc = 0;        // length of a generated own code, 0 any
    int KodWlasnyPrefiks = -1;       // prefix number of generated own codes, -1 none
    // The assortment of imported services; -1 none.
    int UslugaAsortUslugiId = -1;
};
