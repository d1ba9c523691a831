/*
 * Offers each callback to the base class's store and, if that declines a language provider,
 * rebuilds the language tools on it.
 */
#include "drivers/posnet/DF_POSNET_LIB.h"

#include "drivers/framework/KLVDriverText.h"
#include "library/foundation/TMLgExtTools.h"

DF_POSNET_LIB::DF_POSNET_LIB(int hostValue) : TKLVHostLink(hostValue) {}

DF_POSNET_LIB::~DF_POSNET_LIB() = default;

void DF_POSNET_LIB::RegisterCallback(KLVCallback callback, int type) {
    if (StoreCallback(callback, type)) return;
    if (type != KLV_CB_LANGUAGE) return;
    LgTools.reset();
    LgTools = KLVMakeLgTools(callback);
}
