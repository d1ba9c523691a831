/*
 * Sorts the host's callbacks by type; the language callback becomes the object that translates the
 * driver's texts.
 */
#include "drivers/framework/TDFTillro7OnLineLib.h"

#include "drivers/framework/KLVDriverText.h"
#include "library/foundation/TMLgExtTools.h"

TDFTillro7OnLineLib::TDFTillro7OnLineLib(int hostValue) : WartoscHosta(hostValue) {}

TDFTillro7OnLineLib::~TDFTillro7OnLineLib() = default;

void TDFTillro7OnLineLib::RegisterCallback(KLVCallback callback, int type) {
    if (type == KLV_CB_ERROR) {
        CbBlad = reinterpret_cast<KLVCbTekst>(callback);
        return;
    }
    if (type != KLV_CB_LANGUAGE) return;
    // The old language object is destroyed before its successor is made, so the two do not
    // coexist.
    LgTools.reset();
    LgTools = KLVMakeLgTools(callback);
}
