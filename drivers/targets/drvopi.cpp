// drvopi: the Elzab Omega printers through the maker's library, on the
// shared Elzab export layer.

#include "drivers/devices/Funomega.h"
#include "drivers/targets/elzab/ElzabIdentity.h"
#include "drivers/targets/elzab/KLVElzabDriver.h"

namespace {

constexpr TKLVProperty Properties[] = {
    {1, {"Elzab Omega 1.3"}},
    {2, {"DF_OMEGA_1.3"}},
    {3, {ELZAB_LIBRARY_FILE ": 138240B 2006-01-04 13:15"}},
    ELZAB_CAPABILITIES,
};

DF_OMEGA_LIB* NewLibrary(int hostValue) { return new DF_OMEGA_LIB(hostValue); }

DF_OMEGA_SES* NewSession(DF_OMEGA_LIB* lib, int hostContext) { return new DF_OMEGA_SES(lib, hostContext); }

}  // namespace

const TKLVElzabDriver KLVElzabDriverEntry{
    .Identity = ElzabIdentity("drvopi_DLLOmega", Properties),
    .NewLibrary = NewLibrary,
    .NewSession = NewSession,
};
