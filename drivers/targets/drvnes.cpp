// drvnes: the Elzab Mera 3.01 printers through the maker's library, on the
// shared Elzab export layer; its session needs DiscountOrSurcharge too.

#include "drivers/devices/Funomega.h"
#include "drivers/targets/elzab/ElzabIdentity.h"
#include "drivers/targets/elzab/KLVElzabDriver.h"

namespace {

constexpr TKLVProperty Properties[] = {
    {1, {"Elzab Mera 3.01"}},
    {2, {"DF_MERA_301"}},
    {3, {ELZAB_LIBRARY_FILE ": 373760B 2013-09-27 09:47\r\nMera ver. MB03.01\r\nMera TE v. 6.02, Zeta"}},
    ELZAB_CAPABILITIES,
};

DF_OMEGA_LIB* NewLibrary(int hostValue) { return new DF_MERA301_LIB(hostValue); }

DF_OMEGA_SES* NewSession(DF_OMEGA_LIB* lib, int hostContext) { return new DF_MERA301_SES(lib, hostContext); }

}  // namespace

const TKLVElzabDriver KLVElzabDriverEntry{
    .Identity = ElzabIdentity("drvnes_DLLMera301", Properties),
    .NewLibrary = NewLibrary,
    .NewSession = NewSession,
};
