#pragma once
// The library object of the system-printer driver: the thermal family's
// host link and language object, and one more host callback, the host text
// query (type 35), through which the host names the template subfolder of
// its point of sale.

#include "drivers/framework/DF_THERMAL_LIB.h"

class DF_SYSTEM_LIB : public DF_THERMAL_LIB {
    BRL_CLASS(DF_SYSTEM_LIB, DF_THERMAL_LIB)
    explicit DF_SYSTEM_LIB(int hostValue) : DF_THERMAL_LIB(hostValue) {}

    // Types 6 to 10 and 35 store the callback, 34 replaces the language
    // object; every other type is ignored.
    void RegisterCallback(KLVCallback callback, int type) override;
    // The host's text of `kind`, at most 300 characters, without surrounding
    // blanks; empty without callback 35.
    AnsiString GetHostText(int kind) const;

    KLVCbTekstHosta CbTekstHosta = nullptr;
};
