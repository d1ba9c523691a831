/*
 * Sorts host callbacks by type: the base class takes those it stores, and the language type builds
 * the object behind translated texts.
 */
#include "drivers/framework/DF_THERMAL_LIB.h"

#include "drivers/framework/KLVDriverText.h"
#include "library/foundation/TMLgExtTools.h"

DF_THERMAL_LIB::DF_THERMAL_LIB(int hostValue) : TKLVHostLink(hostValue) {}

DF_THERMAL_LIB::~DF_THERMAL_LIB() = default;

void DF_THERMAL_LIB::RegisterCallback(KLVCallback callback, int type) {
    if (StoreCallback(callback, type)) return;
    if (type != KLV_CB_LANGUAGE) return;
    // Dropping the old object first means a throwing factory leaves null, not the previous
    // language.
    LgTools.reset();
    LgTools = KLVMakeLgTools(callback);
}
