/*
 * Creates the printer module on first request and returns the same one afterwards.
 */
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVWDWykazy.h"

TDmKLVDrukarka* TDmKLVWDWykazy::GetDmDrukarka() {
    if (!FDrukarka) FDrukarka = std::make_shared<TDmKLVDrukarka>();
    return FDrukarka.get();
}
