#pragma once
// The library object of the thermal-family drivers: the host's callbacks
// and the language object built on the host's language provider, through
// which every translated text of the driver is looked up.

#include <memory>

#include "drivers/framework/TKLVHostLink.h"

class TMLgExtTools;

class DF_THERMAL_LIB : public TKLVHostLink {
    BRL_CLASS(DF_THERMAL_LIB, TKLVHostLink)
    explicit DF_THERMAL_LIB(int hostValue);
    ~DF_THERMAL_LIB() override;

    // Types 6 to 10 store the callback; 34 replaces the language object by
    // one on the given provider; every other type is ignored.
    // A family's library that takes one more type replaces it.
    virtual void RegisterCallback(KLVCallback callback, int type);
    // Null until the host registers a language provider.
    TMLgExtTools* GetLgTools() const { return LgTools.get(); }

private:
    std::unique_ptr<TMLgExtTools> LgTools;
};
