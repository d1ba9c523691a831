#pragma once
// The library object of the pseudo-drivers: the host value, the error
// callback through which a session is refused, and the language object.

#include <memory>

#include "interfaces/KLVDriverApi.h"
#include "platform/TObject.h"

class TMLgExtTools;

class TDFTillro7OnLineLib : public TObject {
    BRL_CLASS(TDFTillro7OnLineLib, TObject)
    explicit TDFTillro7OnLineLib(int hostValue);
    ~TDFTillro7OnLineLib() override;

    // Type 7 stores the error callback; 34 replaces the language object;
    // every other type does nothing.
    void RegisterCallback(KLVCallback callback, int type);
    TMLgExtTools* GetLgTools() const { return LgTools.get(); }

    int WartoscHosta;
    KLVCbTekst CbBlad = nullptr;

private:
    std::unique_ptr<TMLgExtTools> LgTools;
};
