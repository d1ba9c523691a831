#pragma once
// The Posnet driver's library object, one per registration: the host's
// callbacks and the language tools built on the host's language provider,
// through which every translated text of the driver is looked up.

#include <memory>

#include "drivers/framework/TKLVHostLink.h"

class TMLgExtTools;

class DF_POSNET_LIB : public TKLVHostLink {
    BRL_CLASS(DF_POSNET_LIB, TKLVHostLink)
    explicit DF_POSNET_LIB(int hostValue);
    ~DF_POSNET_LIB() override;

    // Types 6 to 10 store the callback; 34 replaces the language tools by
    // new ones on the given provider; every other type is ignored.
    void RegisterCallback(KLVCallback callback, int type);
    // Null until the host registers a language provider.
    TMLgExtTools* GetLgTools() const { return LgTools.get(); }

private:
    std::unique_ptr<TMLgExtTools> LgTools;
};
